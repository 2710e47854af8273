#!/usr/bin/env bash
# Runs the library's instrument simulation on the bundled demo scenario (demo/scenario) through
# the command-line host quor-run: installs the packages that are missing, builds the library and
# quor-run only, in Release, in build/demo-release (later runs reuse that build and recompile only
# what changed), runs a fresh copy of the scenario under the build directory, lists the report
# files and prints the segment summary. Ends with quor-run's exit status.
# QUOR_BUILD_DIR names another build directory whose quor-run is used instead (the tests run the
# demo so on their own build); nothing is installed then, and quor-run is built there only when it
# is missing. QUOR_DEMO_DIR names the folder of the run instead of <build directory>/demo (the
# tests give each run a folder of its own).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${QUOR_BUILD_DIR:-}" ]; then
    build_dir=$QUOR_BUILD_DIR
    if [ ! -x "$build_dir/host/quor-run" ]; then
        cmake --build "$build_dir" -j "$(nproc)" --target quor-run
    fi
else
    scripts/install-deps.sh
    build_dir=build/demo-release
    echo "Building the library and quor-run (Release) in $build_dir"
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUOR_BUILD_TESTS=OFF -DQUOR_BUILD_BENCH=OFF
    fi
    cmake --build "$build_dir" -j "$(nproc)" --target quor-run
    echo
fi
host="$build_dir/host/quor-run"

run_dir="${QUOR_DEMO_DIR:-$build_dir/demo}"
rm -rf "$run_dir"
mkdir -p "$run_dir"
cp -r demo/scenario "$run_dir/scenario"

status=0
"$host" "$run_dir/scenario" "$run_dir/scenario/session.json" "$run_dir/output" || status=$?

# The planning engine's report files all end in .out; the runtime error file beside them is none.
if compgen -G "$run_dir/scenario/OUTPUT/*.out" > /dev/null; then
    echo
    echo "Report files of the planning engine ($run_dir/scenario/OUTPUT):"
    (cd "$run_dir/scenario/OUTPUT" && ls -1 -- *.out)
fi
if [ -f "$run_dir/output/segment_timeline.txt" ]; then
    echo
    echo "Output segment timeline summary ($run_dir/output/segment_timeline.txt):"
    cat "$run_dir/output/segment_timeline.txt"
fi
exit "$status"
