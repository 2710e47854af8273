#ifndef QUORNG_DATA_LATENCY_PERIOD_H
#define QUORNG_DATA_LATENCY_PERIOD_H

#include "ITimeKeeper.h"

namespace quorng {

// The data of one cyclic store written between two ends of pass: what was added to it, and
// how much of that was downlinked or lost to overwriting (megabytes).
class DataLatencyPeriod {
public:
    DataLatencyPeriod(double startDate, ITimeKeeper* timeKeeper);

    void addData(double volume);
    void downlinkData(double volume);
    void overwriteData(double volume);

    double getStartDate() const { return m_startDate; }

private:
    double m_startDate;
    ITimeKeeper* m_timeKeeper;
};

}  // namespace quorng

#endif
