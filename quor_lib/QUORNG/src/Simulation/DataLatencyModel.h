#ifndef QUORNG_DATA_LATENCY_MODEL_H
#define QUORNG_DATA_LATENCY_MODEL_H

#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "AbstractDataStore.h"
#include "DataLatencyPeriod.h"
#include "ObjectWriter.h"

namespace quorng {

// Measures, per pass and per registered cyclic store, how long data waited before downlink:
// each end of pass opens a new latency period for every store, and the end of the run writes a
// row per period with the latencies and shares of every store.
class DataLatencyModel : public ObjectWriter {
public:
    DataLatencyModel();

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool getEnabled() const { return m_enabled; }
    void addDataStore(AbstractDataStore* store);
    void triggerNewLatencyPeriod();
    void resetLatencyModel();
    // Copies the store's periods into the list; false for a store not registered.
    bool getLatencyPeriods(const AbstractDataStore* store, std::vector<DataLatencyPeriod*>& periods);
    void finaliseWriter() override;

private:
    typedef std::pair<AbstractDataStore*, std::vector<std::unique_ptr<DataLatencyPeriod>>> StorePeriods_t;

    std::list<StorePeriods_t> m_stores;
    long m_periodCount = 0;
    bool m_enabled = false;
};

}  // namespace quorng

#endif
