#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes each for a short fixed time: QUOR_FUZZ_SECONDS, 15 by
# default. A crash, sanitizer report, leak or timeout fails; the input that caused it stays in
# build/fuzz/fuzz/runs/<target>/. Expects the packages of scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
build_dir=build/fuzz
cmake -S . -B "$build_dir" -DQUOR_FUZZ=ON -DQUOR_BUILD_TESTS=OFF -DQUOR_BUILD_BENCH=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUOR_FUZZ_SECONDS="${QUOR_FUZZ_SECONDS:-15}"
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
