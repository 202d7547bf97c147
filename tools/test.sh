#!/bin/sh
# Installs what is needed, builds everything once and runs every test once: one build, with
# warnings as errors, optimised (-O1, so the compiler's flow warnings such as maybe-uninitialized
# run) and under AddressSanitizer and UndefinedBehaviorSanitizer (the tests' own code under
# AddressSanitizer alone).
# Ends with where the time went: each step, and the slowest tests.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. ./tools/step-times.sh
step_begin "install packages"
./tools/install-deps.sh
step_end

jobs=$(nproc 2>/dev/null || echo 4)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs one ctest queue of a build folder at a niceness with so many tests at a time: the log it
# writes, the file that keeps its status, then ctest's own options. The status is kept however
# ctest ends: a failing run still prints where the time went. A script of its own, so that the
# real-time queue can run it in a session of its own (see start_realtime_queue).
ctest_queue_script='dir=$1; niceness=$2; queue_jobs=$3; log=$4; status_file=$5; shift 5
    { result=0
      nice -n "$niceness" ctest --test-dir "$dir" -j "$queue_jobs" --output-on-failure --timeout 600 \
          "$@" 2>&1 || result=$?
      echo "$result" > "$status_file"; } > "$log"'
ctest_queue() {
    sh -c "$ctest_queue_script" ctest-queue "$dir" "$@"
}

# A run must not trust a status or a log of an earlier run in the same build folder.
remove_earlier_results() {
    rm -f "$dir/ctest-realtime-status" "$dir/ctest-other-status" "$dir/ctest-realtime.log" \
        "$dir/ctest-other.log" "$dir/ctest-output.log"
}

# Starts the queue of the real-time tests in the background, and returns once it has read the
# list of tests: what is built after that cannot be half-read by it.
# The queue is the leader of a process group of its own, so that stop_realtime_queue can stop
# it with its tests: stopping ctest alone leaves the test it runs running, and a background job
# of this script ignores the terminal's interrupt (ctest would go on with the next test).
realtime_queue=""
start_realtime_queue() {
    echo "The real-time tests run beside the rest of the build: $dir/ctest-realtime.log"
    setsid --wait sh -c "$ctest_queue_script" realtime-queue "$dir" 0 "$jobs" \
        "$dir/ctest-realtime.log" "$dir/ctest-realtime-status" -L realtime &
    realtime_queue=$!
    while kill -0 "$realtime_queue" 2>/dev/null \
        && ! grep -q ' Start \|No tests were found' "$dir/ctest-realtime.log" 2>/dev/null; do
        sleep 1
    done
}

# Stops the real-time queue's process group, if anything of it still runs: a polite end first,
# then a hard one for what does not end within five seconds.
stop_realtime_queue() {
    [ -n "$realtime_queue" ] || return 0
    kill -TERM "-$realtime_queue" 2>/dev/null || true
    tries=0
    while kill -0 "-$realtime_queue" 2>/dev/null && [ "$tries" -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill -KILL "-$realtime_queue" 2>/dev/null || true
    realtime_queue=""
}

# Waits for both queues and prints their logs; the first failing status is returned.
finish_queues() {
    wait "$realtime_queue" || true
    cat "$dir/ctest-other.log" "$dir/ctest-realtime.log" > "$dir/ctest-output.log"
    cat "$dir/ctest-output.log"
    slowest_tests "$dir/ctest-output.log" 15
    for status_file in "$dir/ctest-other-status" "$dir/ctest-realtime-status"; do
        status=$(cat "$status_file" 2>/dev/null || echo 1)
        [ "$status" -eq 0 ] || return "$status"
    done
}

# One private sound server serves the tests; it goes with the script however it ends, after the
# real-time queue that may still use it.
. ./tools/sound-server.sh
trap 'stop_realtime_queue; stop_sound_server; print_step_times' EXIT
trap 'exit 1' INT TERM
start_sound_server

# Every text the code marks for translation has its finished Russian and English entries.
step_begin "translations"
python3 ./tools/i18n/check-translations.py
step_end

# Line tables (-g1) are all the sanitizers' reports need, at a quarter less compile time than -g.
# The libraries are shared: the test programs then link in a third of the time and take a fifth
# of the disk.
dir=build/sanitize
step_begin "$dir: configure"
cmake -S . -B "$dir" -G Ninja -DMOVRA_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=Debug -DMOVRA_WERROR=ON \
    -DMOVRA_SANITIZE=ON -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
step_end

# No test writes into the source tree: what git sees there is the same after the run as before.
# A git that cannot answer fails the check: its empty answer would pass for an unchanged tree.
source_tree_state() {
    if ! git status --porcelain --untracked-files=all; then
        echo "Cannot check that the tests leave the source tree alone: git status failed." >&2
        return 1
    fi
}

# The tests that play and capture real sound or run the whole program in real time take little
# processor time, but must have it the moment their sound needs it. They are built first and
# run in a queue of their own, beside the rest of the build and then the other tests, which run
# at a lower priority: a slow or busy machine makes the rest slower, never the real-time tests
# late, and their minutes of waiting on real sound overlap the build.
# The compiler's heap asks for huge pages: on a virtual machine the first touch of each small
# page costs much, and one compile touches about half a gigabyte.
hugepage_heap="GLIBC_TUNABLES=glibc.malloc.hugetlb=1"
remove_earlier_results
step_begin "$dir: build of the real-time tests"
env "$hugepage_heap" cmake --build "$dir" -j "$jobs" --target realtime_tests
step_end
tree_before=$(source_tree_state) || exit 1
tests_begin=$(date +%s)
start_realtime_queue
step_begin "$dir: build of the rest, beside them"
build_status=0
nice -n 10 env "$hugepage_heap" cmake --build "$dir" -j "$jobs" || build_status=$?
step_end
build_job_times "$dir"
if [ "$build_status" -eq 0 ]; then
    step_begin "$dir: the other tests"
    # One test more than cores: many of them spend most of their time waiting on timers and
    # peers, and the cores would stand idle while they do.
    ctest_queue 10 $((jobs + 1)) "$dir/ctest-other.log" "$dir/ctest-other-status" -LE realtime
    step_end
else
    echo "$build_status" > "$dir/ctest-other-status"
    echo "The build failed; the real-time tests end first." > "$dir/ctest-other.log"
fi
tests_status=0
finish_queues || tests_status=$?
printf '%-44s %6d s\n' "$dir: tests, from the first" $(( $(date +%s) - tests_begin )) \
    >> "$STEP_TIMES_FILE"
[ "$build_status" -eq 0 ] || exit "$build_status"
tree_after=$(source_tree_state) || exit 1
if [ "$tree_after" != "$tree_before" ]; then
    echo "The test run changed the source tree (git status after the run):" >&2
    echo "$tree_after" >&2
    exit 1
fi
[ "$tests_status" -eq 0 ] || exit "$tests_status"
echo "All tests passed."
