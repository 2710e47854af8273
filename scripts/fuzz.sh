#!/usr/bin/env bash
# Fuzzes every reader of outside input on the test command's build (build/test, made by
# scripts/test.sh), as many targets at a time as there are cores, each for QUOR_FUZZ_SECONDS
# (15 by default). A crash, sanitizer report, leak or timeout fails; the input that caused it
# stays in build/test/fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build/test
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    echo "no test build in $build_dir: run scripts/test.sh first" >&2
    exit 2
fi
cmake -S . -B "$build_dir" -DQUOR_FUZZ_SECONDS="${QUOR_FUZZ_SECONDS:-15}"
cmake --build "$build_dir" -j "$(nproc)"
ctest --test-dir "$build_dir" --label-regex fuzz --output-on-failure -j "$(nproc)"
