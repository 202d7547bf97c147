#!/bin/sh
# Installs what is needed, builds the program and starts it.
# Arguments are handed to the program.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
./tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc 2>/dev/null || echo 4)"
exec build/release/tools/frame-wav/movra-frame-wav "$@"
