#!/usr/bin/env bash
# The allocation-failure sweep: the demo session, the session of a scenario whose observations
# carry resources (the tests' resources_scenario) and the attitude example, each run once for every
# allocation N of its process with allocation N failing and once with every allocation from N on
# failing, each followed by a clean run compared with a fresh process (the test programs
# allocation_failure_session and allocation_failure_attitude; the test command runs a spread of N
# only, and for the resources scenario the allocations of its resource baseline's experiments). Runs on the test command's build unless another build folder with the tests is given
# (a build without the sanitizers runs five to fifteen times faster), with as many programs at a
# time as there are cores (or SWEEP_JOBS). Sweep options after the subject replace the default
# --every: the attitude example makes some 70,000 allocations, "--step 25" takes every 25th.
#
# usage: scripts/allocation-failure-sweep.sh [build folder] [session|resources|attitude|all] [sweep options]
# Prints each run with a problem and the totals; the full output stays in <build>/allocation_sweep/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/test}
subjects=${2:-all}
shift $(($# < 2 ? $# : 2))
sweep_options=("$@")
if [ ${#sweep_options[@]} -eq 0 ]; then
    sweep_options=(--every)
fi
jobs=${SWEEP_JOBS:-$(nproc)}
tests_dir="$build_dir/tests"
work_root="$build_dir/allocation_sweep"
if [ ! -x "$tests_dir/allocation_failure_session" ]; then
    echo "no allocation_failure_session in $tests_dir: build the tests first" >&2
    exit 2
fi
rm -rf "$work_root"
mkdir -p "$work_root"

# The command of a subject's program, up to its work folder; and the options that follow it.
subject_command() {
    case $1 in
        session) echo "$tests_dir/allocation_failure_session demo/scenario" ;;
        resources) echo "$tests_dir/allocation_failure_session tests/session/driver/data/resources_scenario" ;;
        attitude) echo "$tests_dir/allocation_failure_attitude examples/attitude/data $build_dir/examples/attitude/kernels" ;;
    esac
}
subject_options() {
    if [ "$1" = resources ]; then
        echo "--as-is"
    fi
}

# Runs a subject's sweep in $jobs shards of its allocations; prints its problems and totals.
sweep_subject() {
    local subject=$1
    shift
    local command options count shard first last started
    command=$(subject_command "$subject")
    options=$(subject_options "$subject")
    count=$($command "$work_root/$subject-count" $options --count | tail -1)
    started=$(date +%s)
    for ((shard = 0; shard < jobs; shard++)); do
        first=$((count * shard / jobs + 1))
        last=$((count * (shard + 1) / jobs))
        $command "$work_root/$subject-$shard" $options "${sweep_options[@]}" --from "$first" --to "$last" \
            > "$work_root/$subject-$shard.log" 2>&1 &
    done
    wait || true
    grep -h '^allocation ' "$work_root/$subject"-*.log | sort -t' ' -k2,2n || true
    awk -v subject="$subject" -v count="$count" -v seconds=$(($(date +%s) - started)) '
        / runs, / { runs += $1; problems += $3 }
        END { printf "%s: %d allocations, %d runs, %d with a problem, %d s\n", subject, count, runs, problems, seconds }
    ' "$work_root/$subject"-*.log
}

case $subjects in
    all) sweep_subject session; sweep_subject resources; sweep_subject attitude ;;
    session | resources | attitude) sweep_subject "$subjects" ;;
    *) echo "unknown subject $subjects: session, resources, attitude or all" >&2; exit 2 ;;
esac
