#!/bin/sh
# Installs what is needed, builds the program (and nothing else) and starts the station window
# (movra-app).
# Without a display the window is started on a private virtual display (Xvfb); a screenshot of
# it is written and its path printed, and the program runs until Ctrl-C.
# Arguments are handed to the program.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
./tools/install-deps.sh
# Only the program is built: the tests and tools are built by tools/test.sh or on demand.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOVRA_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc 2>/dev/null || echo 4)" --target movra-app
app=build/release/app/movra-app

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" "$@"
fi

frames=$(mktemp -d)
shot="$top/build/release/movra-app-screen.png"
# Xvfb picks a free display itself and writes its number once it accepts clients. It runs in a
# session of its own: Ctrl-C in the terminal then reaches the program alone, which ends the
# orderly way with its display still there, and the display is stopped after it.
own_session=""
if command -v setsid >/dev/null 2>&1; then own_session=setsid; fi
$own_session Xvfb -displayfd 3 -screen 0 1280x800x24 -fbdir "$frames" -nolisten tcp \
    3>"$frames/display" >/dev/null 2>&1 &
xvfb=$!
app_pid=""
stop() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$frames"
}
# HUP too: closing the terminal must not leave the virtual display behind.
trap 'stop; exit 0' HUP INT TERM
trap stop EXIT

tries=0
until [ -s "$frames/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then echo "the virtual display did not start" >&2; exit 1; fi
    sleep 0.1
done
number=$(head -n 1 "$frames/display")

echo "No display: starting the station window on the virtual display :$number"
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$app" "$@" &
app_pid=$!
if DISPLAY=":$number" timeout 60 xdotool search --sync --name "MOVRA App" >/dev/null; then
    sleep 2
    xwdtopnm "$frames/Xvfb_screen0" 2>/dev/null | pnmtopng > "$shot"
    echo "The window is up; a screenshot of it: $shot"
else
    echo "The window did not appear within a minute" >&2
fi
echo "Running until Ctrl-C."
wait "$app_pid"
status=$?
app_pid=""
exit "$status"
