#!/usr/bin/env bash
# Installs what is missing, builds the library and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test through ctest, then fuzzes every reader of outside
# input for a short time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
build_dir=build/sanitize
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DQUOR_SANITIZE=ON
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

scripts/fuzz.sh
