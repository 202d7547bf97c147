# Where a test run's time goes, sourced by tools/test.sh: the wall time of each step, the build's
# job time by kind (from Ninja's log), and the slowest tests. Everything is printed at the end.

STEP_TIMES_FILE=$(mktemp /tmp/movra-step-times.XXXXXX)
STEP_NAME=""
STEP_START=0

# Starts timing a step.
step_begin() {
    STEP_NAME=$1
    STEP_START=$(date +%s)
}

# Ends the step begun last and records its wall time.
step_end() {
    now=$(date +%s)
    printf '%-44s %6d s\n' "$STEP_NAME" $((now - STEP_START)) >> "$STEP_TIMES_FILE"
}

# Records a build's job time by kind: compiling, moc (Qt's code generator) and linking, summed
# over Ninja's jobs (jobs run side by side, so the sum exceeds the build's wall time).
build_job_times() {
    log="$1/.ninja_log"
    [ -f "$log" ] || return 0
    awk -v dir="$1" '
        NR > 1 && !seen[$1 " " $2 " " $3]++ {
            ms = $2 - $1; out = $4
            if (out ~ /_autogen\/(timestamp|mocs_compilation\.cpp)$/ || out ~ /\.moc$/) kind = "moc"
            else if (out ~ /\.gch$/ || out ~ /\.o$/) kind = "compile"
            else kind = "link"
            sum[kind] += ms; count[kind]++
        }
        END {
            for (k in sum)
                printf "  %-30s %6d s in %d jobs\n", dir ": " k, sum[k] / 1000, count[k]
        }' "$log" | sort >> "$STEP_TIMES_FILE"
}

# Records the slowest tests of a ctest output.
slowest_tests() {
    {
        echo "  slowest tests of $1:"
        grep -E 'Test +#[0-9]+: ' "$1" \
            | sed -nE 's/.*Test +#[0-9]+: (.+) \.+ *[^ .].* ([0-9.]+) sec.*/\2 \1/p' \
            | sort -rn | head -n "$2" \
            | awk '{ t = $1; sub(/^[^ ]+ /, ""); printf "    %8.1f s  %s\n", t, $0 }'
    } >> "$STEP_TIMES_FILE"
}

# Prints what was recorded.
print_step_times() {
    echo
    echo "Where the time went:"
    cat "$STEP_TIMES_FILE"
    rm -f "$STEP_TIMES_FILE"
}
