#!/usr/bin/env bash
# The test command. Installs what is missing, then builds the library once with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer (the library also carries libFuzzer's
# coverage), with its tests, the command-line host and the fuzz targets on top of it; runs every
# test through ctest, then fuzzes every reader of outside input for a short time
# (QUOR_FUZZ_SECONDS, 15 by default), as many targets at a time as there are cores. Prints the
# elapsed time of each phase, so that a change that makes the command slower shows.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phase-timer.sh

jobs=$(nproc)
build_dir=build/test

run_phase install bash scripts/install-deps.sh
run_phase configure cmake -S . -B "$build_dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUOR_SANITIZE=ON -DQUOR_FUZZ=ON -DQUOR_FUZZ_SECONDS="${QUOR_FUZZ_SECONDS:-15}"
run_phase build cmake --build "$build_dir" -j "$jobs"
run_phase tests ctest --test-dir "$build_dir" --label-exclude fuzz --output-on-failure -j "$jobs"
run_phase fuzz ctest --test-dir "$build_dir" --label-regex fuzz --output-on-failure -j "$jobs"
print_phase_times
