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

# The instruments follow their switching actions and the X-band dump covers the pass (04:00 to
# 06:00 after the events' reference date); the power rows hold each experiment's nominal power
# and their total (5 W mass memory, 40 W X-band, 2 W magnetometer at 04:10).
modes=$(cat "$QUOR_BUILD_DIR/demo/scenario/OUTPUT/modes.out")
expect_line "01-Mar-2031_01:00:00            NOMINAL         PLANNED         NOMINAL        DISABLED        DISABLED              ON              ON              ON" "$modes"
expect_line "01-Mar-2031_04:00:00            NOMINAL         PLANNED         NOMINAL        DUMP_HGA        DISABLED             OFF             OFF              ON" "$modes"
expect_line "01-Mar-2031_06:00:00            NOMINAL         PLANNED         NOMINAL        DISABLED        DISABLED             OFF             OFF              ON" "$modes"
power=$(cat "$QUOR_BUILD_DIR/demo/scenario/OUTPUT/power_avg.out")
expect_line "01-Mar-2031_04:10:00       47.000           0.000           0.000           5.000          40.000           0.000           0.000           0.000           2.000" "$power"

# Segment averages worked out by hand: in APPROACH (00:00-04:00) the camera runs 2 of 4 hours
# (40 kbits/s, 12 W), the spectrometer 3 (8 kbits/s, 6 W), the magnetometer 3 (500 bits/s, 2 W);
# the targets are the segment's parameters named after the instruments.
summary=$(cat "$QUOR_BUILD_DIR/demo/output/segment_timeline.txt")
expect_line "2031-03-01T00:00:00Z - 2031-03-01T04:00:00Z APPROACH" "$summary"
expect_line "  CAM    EUROPA 20000 bits/s" "$summary"
expect_line "  SPEC   EUROPA 4.5 w" "$summary"
expect_line "  MAG    NONE   375 bits/s" "$summary"
expect_line "  MAG    NONE 2 w" "$summary"
