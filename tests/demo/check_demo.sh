#!/usr/bin/env bash
# Runs the bundled demo on this build (QUOR_BUILD_DIR) and checks its exit status and chosen lines
# of what it prints and writes. The run takes a folder of its own, removed afterwards, so that two
# runs of the tests of one build never meet.
set -euo pipefail
cd "$(dirname "$0")/../.."

demo=$(mktemp -d "${TMPDIR:-/tmp}/quor_demo.XXXXXX")
trap 'rm -rf "$demo"' EXIT
export QUOR_DEMO_DIR=$demo/run
status=0
output=$(bash scripts/run-demo.sh) || status=$?
echo "$output"
if [ "$status" -ne 0 ]; then
    echo "the demo ended with exit status $status" >&2
    exit 1
fi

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
expect_line "Summary: 0 errors, 0 warnings, 0 conflicts; report files in $QUOR_DEMO_DIR/scenario/OUTPUT" "$output"
segments=$(cat "$QUOR_DEMO_DIR/output/segment_timeline.json")
expect_line '    "mnemonic": "DEMO",' "$segments"
expect_line '    "trajectory": "DEMO_TRAJECTORY"' "$segments"

# The instruments follow their switching actions and the X-band dump covers the pass (04:00 to
# 06:00 after the events' reference date); the power rows hold each experiment's nominal power
# and their total (5 W mass memory, 40 W X-band, 2 W magnetometer at 04:10).
modes=$(cat "$QUOR_DEMO_DIR/scenario/OUTPUT/modes.out")
expect_line "01-Mar-2031_01:00:00            NOMINAL         PLANNED         NOMINAL        DISABLED        DISABLED              ON              ON              ON" "$modes"
expect_line "01-Mar-2031_04:00:00            NOMINAL         PLANNED         NOMINAL        DUMP_HGA        DISABLED             OFF             OFF              ON" "$modes"
expect_line "01-Mar-2031_06:00:00            NOMINAL         PLANNED         NOMINAL        DISABLED        DISABLED             OFF             OFF              ON" "$modes"
power=$(cat "$QUOR_DEMO_DIR/scenario/OUTPUT/power_avg.out")
expect_line "01-Mar-2031_04:10:00       47.000           0.000           0.000           5.000          40.000           0.000           0.000           0.000           2.000" "$power"

# Segment averages worked out by hand: in APPROACH (00:00-04:00) the camera runs 2 of 4 hours
# (40 kbits/s, 12 W), the spectrometer 3 (8 kbits/s, 6 W), the magnetometer 3 (500 bits/s, 2 W);
# the targets are the segment's parameters named after the instruments.
summary=$(cat "$QUOR_DEMO_DIR/output/segment_timeline.txt")
expect_line "2031-03-01T00:00:00Z - 2031-03-01T04:00:00Z APPROACH" "$summary"
expect_line "  CAM    EUROPA 20000 bits/s" "$summary"
expect_line "  SPEC   EUROPA 4.5 w" "$summary"
expect_line "  MAG    NONE   375 bits/s" "$summary"
expect_line "  MAG    NONE 2 w" "$summary"

# The fill of the instruments' store DS_SCI after the pass, worked out by hand. A row shows the
# store at the end of the 60 s step that starts at its time, so the 07:00 row holds the data up to
# 07:01. In: camera 40000 bits/s x 7200 s (00:30-02:30) = 36,000,000 bytes; spectrometer 8000
# bits/s x 10800 s (01:00-04:00) = 10,800,000 bytes; magnetometer 500 bits/s x 21660 s
# (01:00-07:01) = 1,353,750 bytes. Out: the X-band dump at 20000 bits/s x 7200 s (04:00-06:00) =
# 18,000,000 bytes. Fill 48,153,750 - 18,000,000 = 30,153,750 bytes / 1,048,576 = 28.76 Mbyte
# (mass memory and store), downlinked 18,000,000 / 1,048,576 = 17.17 Mbyte; the instruments'
# columns hold their accumulated data (34.33, 10.30 and 1.29 Mbyte), the X-band device's rate is 0.
rates=$(cat "$QUOR_DEMO_DIR/scenario/OUTPUT/data_rate_avg.out")
expect_line "01-Mar-2031_07:00:00         0       0    0.00    0.00         0       0    0.00    0.00     28.76   17.17     28.76   17.17         0   17.17         0       0    0.00    0.00         0       0    0.00   34.33         0       0    0.00   10.30       500       0    0.00    1.29" "$rates"
