// The latency records of one period that the report writer tests build: complete after a
// delay, pending, estimated at a delay, and none. Delays are in seconds.
#ifndef OW_LATENCY_RECORDS_H
#define OW_LATENCY_RECORDS_H

#include "TEStateHandler.h"

namespace owtest {

constexpr double kDay = 86400.0;

inline TELatencyPeriod_t Complete(double seconds) { return TELatencyPeriod_t{1, 1, seconds, 0.0, 0.0, 0, 0.0}; }
inline TELatencyPeriod_t Pending() { return TELatencyPeriod_t{1, 0, 0.0, 0.0, 0.0, 0, 0.0}; }
inline TELatencyPeriod_t Estimate(double seconds) { return TELatencyPeriod_t{0, 0, 0.0, 0.0, 0.0, 1, seconds}; }
inline TELatencyPeriod_t Nothing() { return TELatencyPeriod_t{}; }

}  // namespace owtest

#endif
