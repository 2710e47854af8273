#!/usr/bin/env bash
# Runs the bundled demo on this build (QUOR_BUILD_DIR) and checks chosen lines of what it prints
# and writes.
set -euo pipefail
cd "$(dirname "$0")/../.."

output=$(bash scripts/run-demo.sh)
echo "$output"

expect_line() {
    if ! grep -qxF -- "$1" <<<"$2"; then
        echo "missing line: $1" >&2
        exit 1
    fi
}

for phase in "[1/5] init: ok" "[2/5] execute timeline: ok" "[3/5] write output timeline: ok" \
             "[4/5] write log: ok" "[5/5] close: ok"; do
    expect_line "$phase" "$output"
done
segments=$(cat "$QUOR_BUILD_DIR/demo/output/segment_timeline.json")
expect_line '    "mnemonic": "DEMO",' "$segments"
expect_line '    "trajectory": "DEMO_TRAJECTORY"' "$segments"
