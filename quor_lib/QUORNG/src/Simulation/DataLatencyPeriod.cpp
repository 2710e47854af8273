/*
 * Keeps the account of the data added during one period and turns it into five table columns.
 * Added volume raises both the total and the remaining data; downlinks and overwriting lower the
 * remaining data and raise their own sums. The row then sets those volumes against the total and
 * the downlink times against the time of the first data. Times are in seconds, as the division
 * into days requires.
 */
#include "DataLatencyPeriod.h"

#include <cmath>

#include "AbstractDataStore.h"

namespace quorng {

namespace {

const double SECONDS_PER_DAY = 86400.0;

}  // namespace

DataLatencyPeriod::DataLatencyPeriod(double startDate, ITimeKeeper* timeKeeper)
    : m_startDate(startDate), m_timeKeeper(timeKeeper)
{
}

void DataLatencyPeriod::addData(double volume)
{
    m_remainingData += volume;
    m_totalAdded += volume;
    // Only the first addition sets the time; both latencies are counted from it.
    if (!m_dataSeen) {
        m_dataSeen = true;
        m_timeFirstDataAdded = m_timeKeeper->getCurrentDateTime();
    }
}

void DataLatencyPeriod::takeFromRemaining(double volume)
{
    // Rounding must not leave a negative or tiny rest, so a remainder below the negligible volume
    // becomes exactly zero.
    if (m_remainingData <= volume || m_remainingData - volume < AbstractDataStore::NEGLIGIBLE_VOLUME) {
        m_remainingData = 0.0;
    } else {
        m_remainingData -= volume;
    }
}

void DataLatencyPeriod::downlinkData(double volume)
{
    m_dataDownlinked += volume;
    takeFromRemaining(volume);
    // Every downlink moves the last time on, while the first time is copied from it once.
    m_timeLastDataDownlinked = m_timeKeeper->getCurrentDateTime();
    if (!m_downlinkSeen) {
        m_downlinkSeen = true;
        m_timeFirstDataDownlinked = m_timeLastDataDownlinked;
    }
}

void DataLatencyPeriod::overwriteData(double volume)
{
    m_dataOverwritten += volume;
    takeFromRemaining(volume);
}

void DataLatencyPeriod::writeLatency(std::stringstream& stream, double downlinkTime)
{
    stream << ",";
    if (m_downlinkSeen) {
        // Part days are cut off, so 2.9 days is written as 2. Without a downlink, "+" means data
        // was added and is still waiting or lost, and "-" that there was practically none.
        stream << static_cast<long long>(std::trunc((downlinkTime - m_timeFirstDataAdded) / SECONDS_PER_DAY));
    } else {
        stream << (m_totalAdded > AbstractDataStore::NEGLIGIBLE_VOLUME ? "+" : "-");
    }
}

void DataLatencyPeriod::writeShare(std::stringstream& stream, double volume)
{
    // A negligible volume gives 0 without dividing, so a period that saw no data does not compute
    // 0/0. Otherwise 30 out of 120 added gives 25.
    stream << "," << (volume <= AbstractDataStore::NEGLIGIBLE_VOLUME ? 0.0 : volume / m_totalAdded * 100.0);
}

int DataLatencyPeriod::writeDataRow(std::stringstream& stream)
{
    // The order and number of these values must match the titles in writeRowHeader.
    writeLatency(stream, m_timeFirstDataDownlinked);
    writeLatency(stream, m_timeLastDataDownlinked);
    writeShare(stream, m_remainingData);
    writeShare(stream, m_dataOverwritten);
    writeShare(stream, m_dataDownlinked);
    return 5;
}

int DataLatencyPeriod::writeRowHeader(std::stringstream& stream)
{
    stream << ",first data downlinked (days),last data downlinked (days),% remaining"
              ",% overwritten,% downlinked";
    return 5;
}

int DataLatencyPeriod::writeRowLegend(std::stringstream&)
{
    return 0;
}

int DataLatencyPeriod::writeRowUnits(std::stringstream&)
{
    return 0;
}

}  // namespace quorng
