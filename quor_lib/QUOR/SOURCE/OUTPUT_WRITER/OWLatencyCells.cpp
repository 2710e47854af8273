/*
 * Turns latency records into report cells: a text, a minus flag and the legend entry that explains
 * it. One function handles a single record, the other reduces several to their maximum, and both
 * rank acquired data above marker estimates. Latencies are shown in whole days, so the maximum
 * also compares days when it decides whether its number counts as an estimate.
 */
#include "OWLatencyCells.h"

#include <cstdio>
#include <cstring>

#define OW_SECONDS_PER_DAY 86400.0

// Records hold: measured (data acquired in the period), complete (all of them downloaded),
// latency (based on acquired data), markerReached (an estimate exists) and markerLatency.

static int32_t OWDays(double seconds)
{
    // The cast drops the fraction: 180000 seconds are 2.08 days and show as 2.
    return static_cast<int32_t>(seconds / OW_SECONDS_PER_DAY);
}

static OWLatencyCell_t OWDaysCell(double seconds, int32_t minus, int32_t legend)
{
    OWLatencyCell_t cell{};
    snprintf(cell.text, sizeof(cell.text), "%d", OWDays(seconds));
    cell.minus = minus;
    cell.legend = legend;
    return cell;
}

static OWLatencyCell_t OWTextCell(const char* text, int32_t minus, int32_t legend)
{
    OWLatencyCell_t cell{};
    snprintf(cell.text, sizeof(cell.text), "%s", text);
    cell.minus = minus;
    cell.legend = legend;
    return cell;
}

OWLatencyCell_t OWStoreLatencyCell(const TELatencyPeriod_t* record, int32_t writeMinus)
{
    // Measured data wins over a marker estimate, even while its download is incomplete and only
    // "+" can be shown.
    if (record != nullptr && record->measured) {
        return record->complete ? OWDaysCell(record->latency, 0, OW_LEGEND_VALUE)
                                : OWTextCell("+", 0, OW_LEGEND_PENDING);
    }
    if (record != nullptr && record->markerReached) {
        return OWDaysCell(record->markerLatency, writeMinus, writeMinus ? OW_LEGEND_ESTIMATE : OW_LEGEND_VALUE);
    }
    return OWTextCell("-", writeMinus, writeMinus ? OW_LEGEND_NONE_MINUS : OW_LEGEND_NONE);
}

OWLatencyCell_t OWMaximumLatencyCell(const TELatencyPeriod_t* const* records, int32_t count, int32_t writeMinus)
{
    int32_t hasValue = 0;
    double value = 0.0;
    int32_t pending = 0;
    int32_t estimated = 0;
    for (int32_t i = 0; i < count; i++) {
        const TELatencyPeriod_t* record = records[i];
        if (record != nullptr && record->measured && record->complete) {
            if (!hasValue || record->latency > value) {
                hasValue = 1;
                value = record->latency;
                estimated = 0;
            } else if (OWDays(record->latency) == OWDays(value)) {
                // A measured latency on the same day as a larger estimate confirms the shown
                // number: 175000 and 180000 seconds both give 2, so the minus is dropped.
                estimated = 0;
            }
        } else if (record != nullptr && record->measured) {
            pending = 1;
            if (!hasValue) {
                estimated = 0;
            }
        } else if (record != nullptr && record->markerReached) {
            if (!hasValue) {
                hasValue = 1;
                value = record->markerLatency;
                estimated = 1;
            } else if (record->markerLatency > value) {
                // A larger estimate raises the maximum but marks it as estimated only if the shown
                // day changes.
                if (OWDays(record->markerLatency) != OWDays(value)) {
                    estimated = 1;
                }
                value = record->markerLatency;
            }
        } else if (!hasValue && !pending) {
            // A missing record counts as an estimate only while neither a value nor pending data
            // has been found.
            estimated = 1;
        }
    }
    if (hasValue) {
        const int32_t minus = writeMinus && estimated;
        return OWDaysCell(value, minus, minus ? OW_LEGEND_ESTIMATE : OW_LEGEND_VALUE);
    }
    // Pending data shows only if no record gave a value.
    if (pending) {
        return OWTextCell("+", 0, OW_LEGEND_PENDING);
    }
    const int32_t minus = writeMinus && estimated;
    return OWTextCell("-", minus, minus ? OW_LEGEND_NONE_MINUS : OW_LEGEND_NONE);
}
