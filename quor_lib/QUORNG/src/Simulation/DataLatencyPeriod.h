#ifndef QUORNG_DATA_LATENCY_PERIOD_H
#define QUORNG_DATA_LATENCY_PERIOD_H

#include "ITimeKeeper.h"
#include "IWritableObject.h"

namespace quorng {

// The data of one cyclic store written between two ends of pass: what was added to it, and
// how much of that was downlinked or lost to overwriting (megabytes), with the date-times of
// its first data and of its first and last downlink. Its row gives the latencies in whole days
// and the shares remaining, overwritten and downlinked.
class DataLatencyPeriod : public IWritableObject {
public:
    DataLatencyPeriod(double startDate, ITimeKeeper* timeKeeper);

    void addData(double volume);
    void downlinkData(double volume);
    void overwriteData(double volume);

    int writeDataRow(std::stringstream& stream) override;
    int writeRowHeader(std::stringstream& stream) override;
    int writeRowLegend(std::stringstream& stream) override;
    int writeRowUnits(std::stringstream& stream) override;

    double getDataDownlinked() const { return m_dataDownlinked; }
    double getDataOverwritten() const { return m_dataOverwritten; }
    double getTimeFirstDataDownlinked() const { return m_timeFirstDataDownlinked; }
    double getTimeLastDataDownlinked() const { return m_timeLastDataDownlinked; }
    double getRemainingData() const { return m_remainingData; }
    double getTimeFirstDataAdded() const { return m_timeFirstDataAdded; }
    double getStartDate() const { return m_startDate; }

private:
    // Lowers the remaining data by a volume that left the store.
    void takeFromRemaining(double volume);
    void writeLatency(std::stringstream& stream, double downlinkTime);
    void writeShare(std::stringstream& stream, double volume);

    double m_remainingData = 0.0;
    double m_dataDownlinked = 0.0;
    double m_dataOverwritten = 0.0;
    double m_totalAdded = 0.0;
    double m_startDate;
    bool m_downlinkSeen = false;
    double m_timeFirstDataDownlinked = 0.0;
    double m_timeLastDataDownlinked = 0.0;
    bool m_dataSeen = false;
    double m_timeFirstDataAdded = 0.0;
    ITimeKeeper* m_timeKeeper;
};

}  // namespace quorng

#endif
