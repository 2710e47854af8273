#ifndef QUORNG_ABSTRACT_DATA_STORE_H
#define QUORNG_ABSTRACT_DATA_STORE_H

#include <string>

#include "ITimeKeeper.h"
#include "TEStateHandler.h"

namespace quorng {

class DataLatencyPeriod;

// The extension's model of one mass-memory data store, found by its described label. Volumes
// are in megabytes and date-times in absolute seconds.
class AbstractDataStore {
public:
    // Data that a transfer takes out of a store: the data written from start to end, at most
    // amount megabytes when bound.
    struct DataTransfer_t {
        double start;
        double end;
        double amount;
        bool bound;
    };

    // Below this a volume counts as nothing.
    static constexpr double NEGLIGIBLE_VOLUME = 1.19e-7;

    // A capacity that is not a positive number holds nothing.
    AbstractDataStore(TEDataStore_t* record, double capacity, const std::string& name);
    virtual ~AbstractDataStore() = default;
    AbstractDataStore(const AbstractDataStore&) = delete;
    AbstractDataStore& operator=(const AbstractDataStore&) = delete;

    virtual void updateStoreState() = 0;
    virtual double getFillState() = 0;
    virtual bool addDataToStore(const double& volume) = 0;
    virtual bool removeDataFromStore(const double& volume) = 0;
    virtual void setInitialFillState(double fill, double dateTime) = 0;
    virtual void resetDataStore() = 0;
    virtual bool performBoundTransfer(DataTransfer_t transfer) = 0;
    virtual void setPacketSize(const double& size);
    virtual const double& getPacketSize();
    virtual void newLatencyPeriod(DataLatencyPeriod* period) = 0;

    TEDataStore_t* getEngineRecord() const { return m_engineRecord; }
    double getCapacity() const { return m_capacity; }
    const std::string& getName() const { return m_name; }
    void setTimeKeeper(ITimeKeeper* timeKeeper) { m_timeKeeper = timeKeeper; }
    ITimeKeeper* getTimeKeeper() const { return m_timeKeeper; }

protected:
    TEDataStore_t* m_engineRecord;
    double m_capacity;
    ITimeKeeper* m_timeKeeper = nullptr;
    double m_packetSize = 0.0;
    std::string m_name;
};

}  // namespace quorng

#endif
