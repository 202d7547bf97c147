#!/usr/bin/env python3
"""Runs every test program of a build many times at once, to find tests whose timing holds
only on a quiet machine: each test starts in several copies side by side, the whole run pinned
to a few cores, and every copy that fails is listed with its output kept.

    tools/sweep/sweep.py build/sanitize --copies 4 --slots 8 --cores 0,1 [--filter REGEX]

Run it from the shell that has the test environment (tools/test.sh's variables and sound
server); it prints one line per failed copy and a summary, and ends with status 1 when any
copy failed. Each copy gets its test's own TIMEOUT (--timeout for tests without one). Tests
marked RUN_SERIAL run after the others, one copy at a time and alone, as ctest runs them."""
import argparse
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor


def tests_of(build, pattern):
    shown = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                           check=True, capture_output=True, text=True).stdout
    found = []
    for test in json.loads(shown)["tests"]:
        if pattern and not re.search(pattern, test["name"]):
            continue
        # A test whose program is not there (not built, or not for this configuration) has
        # nothing to run.
        if not test.get("command"):
            print("sweep: %s has no command; skipped" % test["name"], file=sys.stderr)
            continue
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = dict(os.environ)
        for item in props.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        found.append({"name": test["name"], "command": test["command"], "env": env,
                      "cwd": props.get("WORKING_DIRECTORY", build),
                      "timeout": own_timeout(props),
                      "serial": bool(props.get("RUN_SERIAL", False))})
    return found


def own_timeout(props):
    """The test's TIMEOUT property in seconds, or None when it has none (0 means none too)."""
    try:
        seconds = float(props.get("TIMEOUT", 0))
    except (TypeError, ValueError):
        return None
    return seconds if seconds > 0 else None


def run_copy(test, copy, cores, default_timeout, keep):
    command = (["taskset", "-c", cores] if cores else []) + test["command"]
    timeout = test["timeout"] or default_timeout
    began = time.monotonic()
    try:
        done = subprocess.run(command, env=test["env"], cwd=test["cwd"], capture_output=True,
                              timeout=timeout)
        status, output = done.returncode, done.stdout + done.stderr
    except subprocess.TimeoutExpired as expired:
        status, output = "timeout", (expired.stdout or b"") + (expired.stderr or b"")
    seconds = time.monotonic() - began
    if status != 0:
        path = os.path.join(keep, "%s.%d.log" % (test["name"], copy))
        with open(path, "wb") as log:
            log.write(output)
        print("FAIL %s copy %d (status %s, %.0f s): %s" % (test["name"], copy, status, seconds,
                                                          path), flush=True)
    return test["name"], status == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--copies", type=int, default=4, help="copies of each test at once")
    parser.add_argument("--slots", type=int, default=8, help="test processes at once")
    parser.add_argument("--cores", default="", help="taskset core list, e.g. 0,1")
    parser.add_argument("--filter", default="", help="only tests whose name matches")
    parser.add_argument("--timeout", type=int, default=900,
                        help="seconds per copy for tests without a TIMEOUT of their own")
    parser.add_argument("--keep", default="", help="folder for failed copies' output")
    args = parser.parse_args()
    keep = args.keep or tempfile.mkdtemp(prefix="movra-sweep.")
    os.makedirs(keep, exist_ok=True)
    tests = tests_of(args.build, args.filter)
    # The copies of one test stand side by side in the queue, so they run at the same time.
    random.shuffle(tests)
    side_by_side = [(t, c) for t in tests if not t["serial"] for c in range(args.copies)]
    alone = [(t, c) for t in tests if t["serial"] for c in range(args.copies)]
    run = lambda job: run_copy(job[0], job[1], args.cores, args.timeout, keep)
    began = time.monotonic()
    with ThreadPoolExecutor(max_workers=args.slots) as pool:
        results = list(pool.map(run, side_by_side))
    # Only after the pool has ended, so nothing else runs beside them.
    results += [run(job) for job in alone]
    failed = {}
    for name, passed in results:
        if not passed:
            failed[name] = failed.get(name, 0) + 1
    print("sweep: %d tests x %d copies, %d slots, cores %s, %.0f s: %d copies failed in %d tests"
          % (len(tests), args.copies, args.slots, args.cores or "all",
             time.monotonic() - began, sum(failed.values()), len(failed)))
    for name, count in sorted(failed.items()):
        print("  %s: %d of %d" % (name, count, args.copies))
    print("output of failed copies: %s" % keep)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
