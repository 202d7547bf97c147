#!/bin/sh
# Screenshots of every tab as the program opens after the end-to-end run, in the theme a fresh
# installation starts with, in English and in Russian:
#   tools/after-run-screenshots.sh [build dir] [output folder]
# Runs the end-to-end test (with its own private sound server) keeping the program's data folder,
# then shows each after-run scene of the screenshot tool over a copy of that folder. Needs the
# built e2e_test_station_end_to_end, movra-app and movra-screenshot of the build dir.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/dev}" && pwd)
out=${2:-$top/docs/screenshots}
tabs="chat commands settings messages status"
languages="en ru"

# The theme a fresh installation starts with is the settings' own default.
theme=$(sed -n 's/.*m_theme = QStringLiteral("\([^"]*\)").*/\1/p' "$top/storage/app_settings.h")
if [ -z "$theme" ]; then
    echo "cannot find the default theme in storage/app_settings.h" >&2
    exit 1
fi

work=$(mktemp -d /tmp/movra-after-run.XXXXXX)
. "$top/tools/sound-server.sh"
trap 'stop_sound_server; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
start_sound_server

kept=$work/data
echo "end-to-end run (about two minutes)..."
if ! MOVRA_E2E_KEEP_DATA=$kept QT_QPA_PLATFORM=offscreen \
    "$build/tests/e2e_test_station_end_to_end" >"$work/e2e.log" 2>&1; then
    cat "$work/e2e.log" >&2
    echo "the end-to-end run failed; no screenshots" >&2
    exit 1
fi
if [ ! -d "$kept" ]; then
    cat "$work/e2e.log" >&2
    echo "the end-to-end run kept no data folder (was a peer missing?)" >&2
    exit 1
fi

mkdir -p "$out"
# Under the sanitizers: the system's message-bus library, which the X11 platform loads, keeps a
# buffer to the end; that is not the tool's leak.
printf 'leak:libdbus-1.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp:print_suppressions=0"
for tab in $tabs; do
    for lang in $languages; do
        MOVRA_AFTER_RUN_DATA=$kept "$top/tools/screenshot.sh" "after-run-$tab" "$theme" "$lang" \
            "$out/after-run-$tab-$lang.png" "$build"
    done
done
