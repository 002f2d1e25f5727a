#!/usr/bin/env bash
# The browser check of the generated web sites (CTest label "browser"):
#   run_browser_check.sh BUILD_DIR SOURCE_DIR
# Builds the sites -- the demo family (media copied, so its TGA and PCX
# pictures are published as PNG), the test family with media referred to in
# place, the test family with copies and without person pages (the album
# copies for itself), the hostile family through kinlore-cli, and the ancestor
# lists (parent links on) and the family book of the demo and the hostile
# family -- and runs check_site.mjs over each. Needs Chromium, Node.js and npm: a missing one is
# a failure; KINLORE_SKIP_BROWSER=1 turns it into a skip (exit 77) on
# machines that cannot have a browser.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
HERE=$SOURCE/tests/browser
CHROMIUM=${CHROMIUM:-/usr/bin/chromium}

for tool in "$CHROMIUM" node npm; do
    if ! command -v "$tool" > /dev/null; then
        if [ "${KINLORE_SKIP_BROWSER:-0}" = 1 ]; then
            echo "Übersprungen: $tool fehlt." >&2
            exit 77
        fi
        echo "$tool fehlt: ./scripts/kinlore.sh test installiert Chromium, Node.js und npm." >&2
        exit 1
    fi
done

# The pinned modules, installed from the lock file beside the build.
MODULES=$BUILD/browser-check
mkdir -p "$MODULES"
if ! cmp -s "$HERE/package-lock.json" "$MODULES/package-lock.json" || [ ! -d "$MODULES/node_modules" ]; then
    cp "$HERE/package.json" "$HERE/package-lock.json" "$MODULES/"
    (cd "$MODULES" && npm ci --no-audit --no-fund --loglevel=error)
fi
cp "$HERE/check_site.mjs" "$MODULES/"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CLI=$BUILD/kinlore-cli
FIXTURE=$BUILD/tests/html/kinlore_html_fixture

"$CLI" create "$WORK/demo/db" --name "Demo-Familie" --media "$WORK/demo/db/Media" > /dev/null
mkdir -p "$WORK/demo/db/Media"
cp -r "$SOURCE/demo/media" "$WORK/demo/db/Media/"
"$CLI" import-gedcom "$WORK/demo/db/Kinlore.kl" "$SOURCE/demo/kinlore-demo.ged" > /dev/null
sed -i "s/^\[Allgemein\]\$/[Allgemein]\nStartPerson=69\nUseStartPerson=1/" "$WORK/demo/db/Kinlore.kl"
printf '\n[Options]\n15=True\n' >> "$WORK/demo/db/Kinlore.kl"
"$CLI" html "$WORK/demo/db/Kinlore.kl" "$WORK/demo/web" 2> /dev/null
printf '18=True\n21=True\n' >> "$WORK/demo/db/Kinlore.kl"
"$CLI" html "$WORK/demo/db/Kinlore.kl" "$WORK/demo/vorfahren" --kind vorfahren > /dev/null 2>&1
"$CLI" html "$WORK/demo/db/Kinlore.kl" "$WORK/demo/ofb" --kind ofb --ort "Bern; Zürich" > /dev/null 2>&1

"$FIXTURE" "$WORK/fixture" > /dev/null
"$FIXTURE" "$WORK/album" --copy --no-person-pages > /dev/null
"$FIXTURE" "$WORK/hostile" --hostile --copy > /dev/null
# The hostile site once more through kinlore-cli: the title comes from the ".kl".
"$CLI" html "$WORK/hostile/db/Kinlore.kl" "$WORK/hostile/cli" 2> /dev/null
sed -i 's/^\[Options\]$/[Options]\n21=True/' "$WORK/hostile/db/Kinlore.kl"
"$CLI" html "$WORK/hostile/db/Kinlore.kl" "$WORK/hostile/vorfahren" --kind vorfahren > /dev/null 2>&1
"$CLI" html "$WORK/hostile/db/Kinlore.kl" "$WORK/hostile/ofb" --kind ofb > /dev/null 2>&1

export CHROMIUM
status=0
check() { echo "== $1"; node "$MODULES/check_site.mjs" "${@:2}" || status=1; }
check demo "$WORK/demo/web"
check fixture "$WORK/fixture/web" --must-land "St. Gallen|Müller & Söhne|O'Brien|Ägeri"
check album "$WORK/album/web"
check hostile "$WORK/hostile/web" --hostile
check hostile-cli "$WORK/hostile/cli" --hostile
check vorfahren "$WORK/demo/vorfahren" --follow '^vorfahren[0-9]+[.]html#[0-9]+$'
check ofb "$WORK/demo/ofb" --follow '^ofb[.]html#[0-9]+$'
check hostile-vorfahren "$WORK/hostile/vorfahren" --hostile
check hostile-ofb "$WORK/hostile/ofb" --hostile
if [ -n "${KINLORE_SCREENSHOTS:-}" ]; then
    node "$MODULES/check_site.mjs" "$WORK/demo/web" --screenshots "$KINLORE_SCREENSHOTS" --prefix html-demo > /dev/null
    node "$MODULES/check_site.mjs" "$WORK/demo/vorfahren" --screenshots "$KINLORE_SCREENSHOTS" --prefix html-demo \
        --shot-page "$(cd "$WORK/demo/vorfahren" && ls -S vorfahren*.html | sed -n 5p)" > /dev/null
    node "$MODULES/check_site.mjs" "$WORK/demo/ofb" --screenshots "$KINLORE_SCREENSHOTS" --prefix html-demo > /dev/null
fi
exit $status
