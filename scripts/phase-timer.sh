# Sourced by the scripts that run in phases: run_phase <name> <command...> runs a command and
# notes its elapsed time; print_phase_times lists them. A failing phase prints the times so far.
phase_names=()
phase_seconds=()

print_phase_times() {
    local i total=0
    echo "Elapsed time by phase:"
    for i in "${!phase_names[@]}"; do
        printf '  %-10s %5d s\n' "${phase_names[$i]}" "${phase_seconds[$i]}"
        total=$((total + phase_seconds[i]))
    done
    printf '  %-10s %5d s\n' total "$total"
}

run_phase() {
    local name=$1 started=$SECONDS status=0
    shift
    echo "=== $name: $*"
    "$@" || status=$?
    phase_names+=("$name")
    phase_seconds+=($((SECONDS - started)))
    echo "=== $name: $((SECONDS - started)) s"
    if [ "$status" -ne 0 ]; then
        echo "=== $name failed (exit status $status)"
        print_phase_times
        exit "$status"
    fi
}
