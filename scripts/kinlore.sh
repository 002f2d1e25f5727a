#!/usr/bin/env bash
# Kinlore set-up: installs what is missing on Debian 12, builds, and then
#   run             starts Kinlore on the demo family (created on first start
#                   in the user's data directory, reused afterwards)
#   run --leer      starts Kinlore on an empty database instead
#   run DATEI.kl    starts Kinlore on that database
#   run --virtuell [--leer | DATEI.kl]
#                   starts Kinlore on an invisible virtual display (xvfb-run),
#                   for machines without a screen; without this option "run"
#                   refuses to start when no display is set
#   test            runs the whole test suite
#   build           only builds
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${KINLORE_BUILD_DIR:-$ROOT/build}

PACKAGES=(
    cmake ninja-build g++ ccache pkg-config
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev qt6-multimedia-dev
    qt6-image-formats-plugins qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    libsqlite3-dev sqlite3 libzip-dev libexpected-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox fonts-dejavu-core fonts-liberation2 poppler-utils
    gstreamer1.0-plugins-base libxkbcommon-dev
    chromium nodejs
)

# One dpkg-query call for the whole list (one call per package cost about
# 1.4 s of every start). Packages dpkg does not know are missing as well.
install_missing() {
    local name missing=()
    local -A installed=()
    while read -r name; do
        installed[$name]=1
    done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null |
             awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }')
    for p in "${PACKAGES[@]}"; do
        [ -n "${installed[$p]:-}" ] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Es fehlen Pakete. Bitte einmal als Administrator ausführen:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        echo "oder: sudo $0 ${1:-run}" >&2
        exit 1
    fi
    echo "Installiere: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=300 update -qq
    apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "${missing[@]}"
}

build() {
    if [ ! -f "$BUILD_DIR/build.ninja" ]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$BUILD_DIR" -j "$(nproc)"
}

# The demo database: a new database filled from demo/kinlore-demo.ged, with
# its pictures in the media directory. It opens on the window of Thomas
# Keller (1942), the main person of the youngest generation: the import
# numbers persons in file order, so @I69@ becomes person 69
# (tests/gedcom/test_demo_family.cpp checks this). The tip of the day is off
# in the demo only. A failed first start removes what it made, so the next
# start begins afresh.
DEMO_START_PERSON=69
create_demo() {
    local target=$1
    echo "Lege die Demo-Datenbank an: $target"
    rm -rf "$target"
    if ! { "$BUILD_DIR/kinlore-cli" create "$target" --name "Demo-Familie" --media "$target/Media" > /dev/null &&
           mkdir -p "$target/Media" && cp -r "$ROOT/demo/media" "$target/Media/" &&
           "$BUILD_DIR/kinlore-cli" import-gedcom "$target/Kinlore.kl" "$ROOT/demo/kinlore-demo.ged" \
               > "$target/GedImport.txt" &&
           sed -i "s/^\[Allgemein\]\$/[Allgemein]\nStartPerson=$DEMO_START_PERSON\nUseStartPerson=1/" "$target/Kinlore.kl" &&
           printf '\n[Options]\n8=False\n' >> "$target/Kinlore.kl"; }; then
        echo "Die Demo-Datenbank konnte nicht angelegt werden." >&2
        rm -rf "$target"
        exit 2
    fi
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
    run)
        VIRTUAL=0
        if [ "${1:-}" = "--virtuell" ]; then
            VIRTUAL=1
            shift
        fi
        if [ $VIRTUAL -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
           [ -z "${QT_QPA_PLATFORM:-}" ]; then
            echo "Kein Bildschirm gefunden (DISPLAY ist leer): Kinlore startet nur in einer grafischen Sitzung, oder unsichtbar mit: $0 run --virtuell" >&2
            exit 1
        fi
        install_missing run
        build
        DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}/Kinlore
        case "${1:-}" in
            "")
                KL=$DATA_HOME/Demo/Kinlore.kl
                [ -f "$KL" ] || create_demo "$DATA_HOME/Demo"
                set -- "$KL"
                ;;
            --leer)
                KL=$DATA_HOME/Leer/Kinlore.kl
                [ -f "$KL" ] || "$BUILD_DIR/kinlore-cli" create "$DATA_HOME/Leer" --name "Neue Datenbank" > /dev/null
                set -- "$KL"
                ;;
        esac
        if [ $VIRTUAL -eq 1 ]; then
            exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/kinlore" "$@"
        fi
        exec "$BUILD_DIR/kinlore" "$@"
        ;;
    test)
        install_missing test
        # The browser check (tests/browser) runs npm; Debian ships it apart
        # from nodejs, other nodejs packages bring their own.
        if ! command -v npm > /dev/null; then
            PACKAGES=(npm)
            install_missing test
        fi
        build
        cd "$BUILD_DIR"
        ctest --output-on-failure -j "$(nproc)"
        ;;
    build)
        install_missing build
        build
        ;;
    *)
        echo "Aufruf: $0 run [--virtuell] [--leer | DATEI.kl] | test | build" >&2
        exit 2
        ;;
esac
