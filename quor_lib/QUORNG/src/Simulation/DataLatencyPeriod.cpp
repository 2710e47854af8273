#include "DataLatencyPeriod.h"

namespace quorng {

DataLatencyPeriod::DataLatencyPeriod(double startDate, ITimeKeeper* timeKeeper)
    : m_startDate(startDate), m_timeKeeper(timeKeeper)
{
}

// Not complete yet: the period does not account its volumes until the latency model is built.
void DataLatencyPeriod::addData(double) {}

void DataLatencyPeriod::downlinkData(double) {}

void DataLatencyPeriod::overwriteData(double) {}

}  // namespace quorng
