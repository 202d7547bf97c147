#!/bin/sh
# Writes a PNG of one scene of the window under a private virtual display:
#   tools/screenshot.sh <scene> <theme> <en|ru> <out.png> [build dir]
# tools/screenshot.sh --list lists the scenes.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${5:-$top/build/dev}
tool=$build/tools/screenshot/movra-screenshot
if [ "$1" = "--list" ]; then
    QT_QPA_PLATFORM=offscreen exec "$tool" --list
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb \
    "$tool" --scene "$1" --theme "$2" --lang "$3" --out "$4"
