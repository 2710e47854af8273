// Hand-built experiments, data stores, PIDs and buses for the tests of data movement and of the
// totals: records owned by the fixture, installed in the executor's lists, with one megabyte of
// 8 bits and 1 byte and steps of one second so that volumes read as plain numbers.
#ifndef TE_MEMORY_TEST_SUPPORT_H
#define TE_MEMORY_TEST_SUPPORT_H

#include <deque>
#include <string>
#include <vector>

#include "DRDataHandler.h"
#include "QUORStringUtils.h"
#include "TEMemoryHandler.h"
#include "TERecordMemory.h"
#include "TETestSupport.h"

// The deques own the records because appending to a deque leaves references to its elements valid,
// while the executor's globals point at vectors of pointers that are published again after each
// addition. An experiment has to be added before its stores, and a store before its transfer
// entry, since later calls find earlier records by position without a range check.
class TEMemoryTest : public TEExecutorTest {
protected:
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        // Saved after the base set-up and put back before the base tear-down, so the changed units
        // and step stay within one test.
        savedBits_ = TEBitsPerMegaByte;
        savedBytes_ = TEBytesPerMegaByte;
        savedDelta_ = TEDeltaTime;
        TEBitsPerMegaByte = 8.0;
        TEBytesPerMegaByte = 1.0;
        TEDeltaTime = 1.0;
        TEAvailableDownlink = 0.0;
    }

    void TearDown() override
    {
        TEResetDataStoreChanges();
        // Only the arrays attached to the records are released here. The records themselves are
        // elements of the deques and go with the fixture.
        for (Experiment& experiment : experiments_) {
            TEFreeSafeMemory(&experiment.record.pendingVolumes);
        }
        for (Store& store : stores_) {
            TEFreeList(&store.record.dataBlocks, &store.record.nrOfDataBlocks, TEFreePlainRecord<TEDataBlock_t>);
            TEFreeSafeMemory(&store.record.latencyPeriods);
            TEFreeSafeMemory(&store.record.fullPeriods);
        }
        // The lists point into this fixture's vectors, so they are emptied before the base
        // tear-down runs and cannot outlive the records behind them.
        TEExperiment = nullptr;
        TENrOfExperiments = 0;
        TEDataBus = nullptr;
        TENrOfDataBuses = 0;
        TEBitsPerMegaByte = savedBits_;
        TEBytesPerMegaByte = savedBytes_;
        TEDeltaTime = savedDelta_;
        TEExecutorTest::TearDown();
    }

    // The executor record points at the description beside it, so a pair must stay at one address
    // once AddStore has linked the two.
    struct Store {
        DRDataStore_t described = {};
        TEDataStore_t record = {};
    };

    // Holds the storage behind the record's lastServed, dataStores and fts pointers. A copy would
    // still point into the original, which is why experiments are built in place.
    struct Experiment {
        DRExperiment_t described = {};
        TEExperiment_t record = {};
        // Has no initialiser; AddExperiment fills it before the record refers to it.
        int32_t lastServed[TE_NR_OF_DOWNLINK_PRIORITIES];
        std::vector<TEDataStore_t*> stores;
        std::vector<TEFTS_t*> fts;
    };

    // An experiment with the local memory capacity (MB) and described flow type.
    TEExperiment_t* AddExperiment(const char* label, double localMemory = 0.0, int32_t flowType = DR_FLOW_NONE)
    {
        experiments_.emplace_back();
        Experiment& experiment = experiments_.back();
        QUORStringCopy(experiment.described.label, sizeof(experiment.described.label), label);
        experiment.described.localMemory = localMemory;
        experiment.described.dataflowType = flowType;
        QUORStringCopy(experiment.record.label, sizeof(experiment.record.label), label);
        experiment.record.drExperiment = &experiment.described;
        for (int32_t& served : experiment.lastServed) {
            served = TE_NOT_FOUND;
        }
        experiment.record.lastServed = experiment.lastServed;
        experiment.record.ftsEnabled = 1;
        pointers_.push_back(&experiment.record);
        // The push may have moved the vector's storage, so the global pointer is renewed along
        // with the count.
        TEExperiment = pointers_.data();
        TENrOfExperiments = static_cast<int32_t>(pointers_.size());
        return &experiment.record;
    }

    // A store of the experiment (by position) with capacity (MB), priority and packet size (bytes).
    TEDataStore_t* AddStore(int32_t experimentIndex, const char* label, double capacity = 100.0,
                            int32_t priority = 0, double packetSize = 0.0)
    {
        stores_.emplace_back();
        Store& store = stores_.back();
        QUORStringCopy(store.described.label, sizeof(store.described.label), label);
        // The capacity is set in the description only, whereas the packet size goes into both the
        // description and the record.
        store.described.memorySize = capacity;
        store.described.packetSize = packetSize;
        store.record.drDataStore = &store.described;
        store.record.priority = priority;
        store.record.packetSize = packetSize;
        // The store has no transfer entry until AddFTS links one.
        store.record.ftsIndex = TE_NOT_FOUND;
        store.record.currentBlock = -1;
        Experiment& experiment = experiments_[static_cast<size_t>(experimentIndex)];
        experiment.stores.push_back(&store.record);
        // Renewed after each push for the same reason as the global list: growth can move the
        // array.
        experiment.record.dataStores = experiment.stores.data();
        experiment.record.nrOfDataStores = static_cast<int32_t>(experiment.stores.size());
        return &store.record;
    }

    // A file-transfer entry of the experiment on its store with the requested volume.
    TEFTS_t* AddFTS(int32_t experimentIndex, int32_t storeIndex, double volume, int32_t enabled = 1)
    {
        // The volume fills both of the last two fields, so an entry starts with them equal.
        fts_.push_back(TEFTS_t{storeIndex, enabled, volume, volume});
        Experiment& experiment = experiments_[static_cast<size_t>(experimentIndex)];
        experiment.fts.push_back(&fts_.back());
        experiment.record.fts = experiment.fts.data();
        experiment.record.nrOfFTS = static_cast<int32_t>(experiment.fts.size());
        // The link back from the store is the position of the entry just added: the first gives 0,
        // the second 1. A second entry for the same store replaces the link.
        experiment.record.dataStores[storeIndex]->ftsIndex = experiment.record.nrOfFTS - 1;
        return &fts_.back();
    }

    // Adds a bus with its warning and limit rates. Every bus gets the label BUS, so tests tell
    // them apart by the returned pointer or by position.
    TEDataBus_t* AddBus(double warning, double limit)
    {
        buses_.emplace_back();
        Bus& bus = buses_.back();
        bus.described.rateWarning = warning;
        bus.described.rateLimit = limit;
        QUORStringCopy(bus.record.label, sizeof(bus.record.label), "BUS");
        bus.record.drDataBus = &bus.described;
        busPointers_.push_back(&bus.record);
        TEDataBus = busPointers_.data();
        TENrOfDataBuses = static_cast<int32_t>(busPointers_.size());
        return &bus.record;
    }

    // A resolved route of the kind and flow type to the target experiment and store.
    static TEFlowData Route(int32_t kind, int32_t flowType, int32_t target = -1, int32_t store = -1,
                            double compression = 1.0)
    {
        TEFlowData route;
        // Fills the route with its initial values first; the assignments below then replace only
        // the fields a test chooses.
        TEInitFlowData(&route);
        route.kind = kind;
        route.flowType = flowType;
        route.targetExperiment = target;
        route.targetStore = store;
        // A factor of exactly 1.0 means no compression: the default leaves the flag false, while
        // 2.0 sets it.
        route.compressed = compression != 1.0;
        route.compression = compression;
        return route;
    }

    struct Bus {
        DRDataBus_t described = {};
        TEDataBus_t record = {};
    };

    // These must remain containers that keep their elements in place on growth; with vectors, the
    // pointers already handed to tests and to the executor would dangle.
    std::deque<Experiment> experiments_;
    std::deque<Store> stores_;
    std::deque<TEFTS_t> fts_;
    std::deque<Bus> buses_;
    std::vector<TEExperiment_t*> pointers_;
    std::vector<TEDataBus_t*> busPointers_;
    double savedBits_ = 0.0;
    double savedBytes_ = 0.0;
    double savedDelta_ = 0.0;
};

#endif
