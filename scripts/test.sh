#!/usr/bin/env bash
# The test command. Installs what is missing, then builds the library with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer (the library also carries libFuzzer's coverage), with its tests,
# the command-line host and the fuzz targets on top of it; runs every test through ctest and says
# how many tests skipped themselves and why, then fuzzes every reader of outside input for a short
# time (QUOR_FUZZ_SECONDS, 15 by default), as many targets at a time as there are cores. First it
# builds the library and quor-run alone without the sanitizers and unoptimised (the fastest build),
# for the host's tests under limits of the address space or of the descriptors, which a process
# with the sanitizers cannot meet. Both builds have the standard library's bounds checks
# (_GLIBCXX_ASSERTIONS). Prints the elapsed time of each phase, so that a change that
# makes the command slower shows.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phase-timer.sh

jobs=$(nproc)
build_dir=build/test
plain_dir=build/test-plain
results_dir="$PWD/$build_dir/test-results"

build_plain_quor_run() {
    cmake -S . -B "$plain_dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUOR_BUILD_TESTS=OFF \
        -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS &&
        cmake --build "$plain_dir" -j "$jobs" --target quor-run
}

# ctest counts a test that skipped itself as passed: each GoogleTest suite writes its report into
# the results folder, from which the skipped tests are counted with their reasons.
run_tests() {
    local status=0
    rm -rf "$results_dir"
    GTEST_OUTPUT="xml:$results_dir/" ctest --test-dir "$build_dir" --label-exclude fuzz --output-on-failure \
        -j "$jobs" || status=$?
    python3 scripts/skipped-tests.py "$results_dir"
    return "$status"
}

run_phase install bash scripts/install-deps.sh
run_phase plain build_plain_quor_run
run_phase configure cmake -S . -B "$build_dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUOR_SANITIZE=ON -DQUOR_FUZZ=ON -DQUOR_FUZZ_SECONDS="${QUOR_FUZZ_SECONDS:-15}" \
    -DQUOR_PLAIN_QUOR_RUN="$PWD/$plain_dir/host/quor-run"
run_phase build cmake --build "$build_dir" -j "$jobs"
run_phase tests run_tests
run_phase fuzz ctest --test-dir "$build_dir" --label-regex fuzz --output-on-failure -j "$jobs"
print_phase_times
