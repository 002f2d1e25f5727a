#!/usr/bin/env bash
# "kinlore.sh run" without a display: one German line on stderr, nothing on
# stdout, exit code 1, and nothing installed or built before (it stops
# first). "--virtuell" is named in the line as the way out.
set -u
script=$1
out=$(mktemp) err=$(mktemp) stubs=$(mktemp -d)
trap 'rm -rf "$out" "$err" "$stubs"' EXIT
# Whatever the script would install, build or start fails loudly instead.
for tool in apt-get cmake ninja xvfb-run; do
    printf '#!/bin/sh\necho "%s aufgerufen" >&2\nexit 3\n' "$tool" > "$stubs/$tool"
    chmod +x "$stubs/$tool"
done
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$stubs:$PATH" KINLORE_BUILD_DIR="$stubs/build" \
    bash "$script" run > "$out" 2> "$err"
rc=$?
fail() { echo "FAIL: $*"; echo "stdout:"; cat "$out"; echo "stderr:"; cat "$err"; exit 1; }
[ $rc -eq 1 ] || fail "exit code $rc, expected 1"
[ ! -s "$out" ] || fail "stdout not empty"
[ "$(wc -l < "$err")" -eq 1 ] || fail "expected exactly one line on stderr"
grep -q "^Kein Bildschirm gefunden" "$err" || fail "not the display message"
grep -q -- "run --virtuell" "$err" || fail "the way out is not named"
echo "ok: $(cat "$err")"
