// A data store for the downlink tests: a plain fill level with a packet size, whose removals
// are written to a shared log as "<name><volume>" so that a test reads the serving order.
#ifndef FAKE_DATA_STORE_H
#define FAKE_DATA_STORE_H

#include <algorithm>
#include <sstream>
#include <string>

#include "AbstractDataStore.h"

class FakeDataStore : public quorng::AbstractDataStore {
public:
    FakeDataStore(const std::string& name, double fill, double packetSize, std::string* log)
        : AbstractDataStore(nullptr, 1e12, name), m_fill(fill), m_log(log)
    {
        setPacketSize(packetSize);
    }

    void updateStoreState() override {}
    double getFillState() override { return m_fill; }
    bool addDataToStore(const double& volume) override
    {
        m_fill += volume;
        return true;
    }
    bool removeDataFromStore(const double& volume) override
    {
        if (m_log != nullptr) {
            std::ostringstream entry;
            entry << (m_log->empty() ? "" : " ") << getName() << volume;
            *m_log += entry.str();
        }
        m_fill = std::max(0.0, m_fill - volume);
        return true;
    }
    void setInitialFillState(double fill, double) override { m_fill = fill; }
    void resetDataStore() override { m_fill = 0.0; }
    bool performBoundTransfer(DataTransfer_t) override { return false; }
    void newLatencyPeriod(quorng::DataLatencyPeriod*) override {}

private:
    double m_fill;
    std::string* m_log;
};

#endif
