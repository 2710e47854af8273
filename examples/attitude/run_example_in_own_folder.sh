#!/usr/bin/env bash
# Runs the attitude example as its test does: its attitude kernel written into an output folder of
# its own, made unique and removed afterwards, so that two runs of the tests of one build never
# meet. usage: run_example_in_own_folder.sh <attitude_example> <inputs> <kernels>
set -euo pipefail
folder=$(mktemp -d "${TMPDIR:-/tmp}/quor_attitude_example.XXXXXX")
trap 'rm -rf "$folder"' EXIT
"$1" "$2" "$3" "$folder/output"
