#!/bin/sh
# Installs what is needed, then builds and runs every test twice: a normal build with
# warnings as errors, and a build under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
./tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 4)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_build() {
    dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
}

# One private sound server serves both builds; it goes with the script however it ends.
. ./tools/sound-server.sh
trap stop_sound_server EXIT
trap 'exit 1' INT TERM
start_sound_server

run_build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOVRA_WERROR=ON
run_build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DMOVRA_WERROR=ON -DMOVRA_SANITIZE=ON -DCMAKE_CXX_FLAGS=-O1
echo "All tests passed."
