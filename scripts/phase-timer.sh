# Sourced by the scripts that run in phases: run_phase <name> <command...> runs a command and
# notes its elapsed time and the processor time of its processes; print_phase_times lists them.
# A failing phase prints the times so far.
phase_names=()
phase_seconds=()
phase_cpu_milliseconds=()

# Sets children_cpu to the processor milliseconds (user and system) used so far by the finished
# child processes of this shell (read in this shell: a subshell would count only its own).
read_children_cpu() {
    local times_file
    times_file=$(mktemp)
    times > "$times_file"
    children_cpu=$(awk 'NR == 2 {
        total = 0
        for (i = 1; i <= 2; i++) { split($i, part, "m"); total += part[1] * 60 + part[2] }
        printf "%d\n", total * 1000
    }' "$times_file")
    rm -f "$times_file"
}

print_phase_times() {
    local i total=0 total_cpu=0
    echo "Elapsed and processor time by phase:"
    for i in "${!phase_names[@]}"; do
        printf '  %-10s %5d s elapsed %7d s processor\n' "${phase_names[$i]}" "${phase_seconds[$i]}" \
            $(((phase_cpu_milliseconds[i] + 500) / 1000))
        total=$((total + phase_seconds[i]))
        total_cpu=$((total_cpu + phase_cpu_milliseconds[i]))
    done
    printf '  %-10s %5d s elapsed %7d s processor\n' total "$total" $(((total_cpu + 500) / 1000))
}

run_phase() {
    local name=$1 started=$SECONDS cpu_before status=0
    shift
    read_children_cpu
    cpu_before=$children_cpu
    echo "=== $name: $*"
    "$@" || status=$?
    phase_names+=("$name")
    phase_seconds+=($((SECONDS - started)))
    read_children_cpu
    phase_cpu_milliseconds+=($((children_cpu - cpu_before)))
    echo "=== $name: $((SECONDS - started)) s"
    if [ "$status" -ne 0 ]; then
        echo "=== $name failed (exit status $status)"
        print_phase_times
        exit "$status"
    fi
}
