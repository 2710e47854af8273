#!/usr/bin/env bash
# Fuzzes one target for a fixed time from its seeds, in its own run folder:
#   run_fuzz_target.sh <target> <run folder> <seconds> <seed list file> [<dictionary>]
# Fails on a crash, a sanitizer report, a leak or a timeout; the input that caused it is left
# in the run folder (crash-*, leak-*, timeout-*, oom-*) until the target's next run.
set -euo pipefail

target=$1
run_dir=$2
seconds=$3
seed_list=$4
dictionary=${5:-}

rm -rf "$run_dir"
mkdir -p "$run_dir/corpus" "$run_dir/seeds"
# Seeds are numbered, so that fixtures of one name from several folders all stay.
number=0
while IFS= read -r seed; do
    if [ -n "$seed" ] && [ -f "$seed" ]; then
        cp "$seed" "$run_dir/seeds/$number-$(basename "$seed")"
        number=$((number + 1))
    fi
done < "$seed_list"

options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1
         -print_final_stats=1 -artifact_prefix="$run_dir/")
if [ -n "$dictionary" ]; then
    options+=(-dict="$dictionary")
fi

cd "$run_dir"
if UBSAN_OPTIONS=print_stacktrace=1 "$target" "${options[@]}" corpus seeds > fuzz.log 2>&1; then
    grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" fuzz.log || tail -n 5 fuzz.log
    echo "$(basename "$target"): $number seeds, no finding"
    exit 0
fi
tail -n 80 fuzz.log
echo "$(basename "$target") failed; the input is kept in:"
ls -1 "$run_dir"/crash-* "$run_dir"/leak-* "$run_dir"/timeout-* "$run_dir"/oom-* 2>/dev/null || true
exit 1
