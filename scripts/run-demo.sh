#!/usr/bin/env bash
# Runs the library's instrument simulation on the bundled demo scenario (demo/scenario) through
# the command-line host quor-run: builds the host when it is missing, runs a fresh copy of the
# scenario under the build directory, lists the files written and prints the segment summary.
# The build directory is build/sanitize (the test command's) unless QUOR_BUILD_DIR names another.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${QUOR_BUILD_DIR:-build/sanitize}"
host="$build_dir/host/quor-run"
if [ ! -x "$host" ]; then
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DQUOR_SANITIZE=ON
    fi
    cmake --build "$build_dir" -j "$(nproc)" --target quor-run
fi

run_dir="$build_dir/demo"
rm -rf "$run_dir"
mkdir -p "$run_dir"
cp -r demo/scenario "$run_dir/scenario"
mkdir -p "$run_dir/scenario/OUTPUT"

"$host" "$run_dir/scenario" "$run_dir/scenario/session.json" "$run_dir/output"

echo
echo "Report files of the planning engine ($run_dir/scenario/OUTPUT):"
ls -1 "$run_dir/scenario/OUTPUT"
echo
echo "Output segment timeline summary ($run_dir/output/segment_timeline.txt):"
cat "$run_dir/output/segment_timeline.txt"
