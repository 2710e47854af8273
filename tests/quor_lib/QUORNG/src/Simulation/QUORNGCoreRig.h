// Shared set-up of the tests that drive an extension core: hand-built executor records (see
// TEMemoryTest) and a core over them.
#ifndef QUORNG_CORE_RIG_H
#define QUORNG_CORE_RIG_H

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "../../../QUOR/SOURCE/TIMELINE_EXECUTOR/TEMemoryTestSupport.h"
#include "OutputWriter.h"
#include "QUORNGCore.h"
#include "TEActionProfiles.h"

// A mass memory "SSMM" with a cyclic store CYC, a selective cyclic store SEL and a plain store
// PLAIN, and a downlink experiment "TM" whose virtual channels a test describes. Megabytes of 8
// bits and 1 byte and steps of one second, so that a rate of 8 bits/s downlinks 1 MB a step.
class QUORNGCoreRig : public TEMemoryTest {
protected:
    void SetUp() override
    {
        TEMemoryTest::SetUp();
        TECurrentDateTime = 1000.0;
        AddExperiment("SSMM");
        cyc_ = AddStore(0, "CYC");
        sel_ = AddStore(0, "SEL");
        AddStore(0, "PLAIN");
        cyc_->drDataStore->cyclic = 1;
        sel_->drDataStore->cyclic = 1;
        sel_->drDataStore->selective = 1;
        tm_ = AddExperiment("TM");
        tm_->hasVirtualChannels = 1;
    }

    void TearDown() override
    {
        TEVirtualChannelCommandsList = nullptr;
        TENrOfVirtualChannelCommands = 0;
        TEDataTransferRequest = nullptr;
        TENrOfDataTransferRequests = 0;
        OWCreatedOutputDirectory[0] = '\0';
        quorng_PowerModel_update = nullptr;
        TEResetConflicts();
        TEMemoryTest::TearDown();
    }

    struct Channel {
        DRVirtualChannel_t record = {};
        std::vector<std::string> names;
        std::vector<char*> labels;
        std::vector<int> priorities;
        std::vector<double> sizes;
    };

    // A channel of TM with round-robin stores (name, priority) or file-transfer stores (name,
    // bytes), or with no store list.
    void AddChannel(const char* label, int priority, const std::vector<std::pair<std::string, double>>& stores = {},
                    bool fileTransfer = false)
    {
        channels_.emplace_back();
        Channel& channel = channels_.back();
        QUORStringCopy(channel.record.label, sizeof(channel.record.label), label);
        channel.record.priority = priority;
        for (const auto& store : stores) {
            channel.names.push_back(store.first);
            channel.priorities.push_back(static_cast<int>(store.second));
            channel.sizes.push_back(store.second);
        }
        for (std::string& name : channel.names) {
            channel.labels.push_back(&name[0]);
        }
        channel.record.store = channel.labels.data();
        (fileTransfer ? channel.record.nrOfFileStores : channel.record.nrOfDataStores) =
            static_cast<int>(stores.size());
        channel.record.dataStorePriority = channel.priorities.data();
        channel.record.fileStoreSize = channel.sizes.data();
        channelPointers_.push_back(&channel.record);
        tm_->drExperiment->virtualChannel = channelPointers_.data();
        tm_->drExperiment->nrOfVirtualChannels = static_cast<int>(channelPointers_.size());
    }

    // TM downlinks in the next step at the rate (bits/s) that the executor's memory passes
    // leave for its data.
    void Downlink(double rate) { tm_->latencyVolume = rate; }

    void Step()
    {
        TECurrentDateTime += TEDeltaTime;
        core_.simulationTimeStep();
    }

    double Fill(const char* store) { return core_.getStore(store)->getFillState(); }

    quorng::QUORNGCore core_;
    TEDataStore_t* cyc_ = nullptr;
    TEDataStore_t* sel_ = nullptr;
    TEExperiment_t* tm_ = nullptr;
    std::deque<Channel> channels_;
    std::vector<DRVirtualChannel_t*> channelPointers_;
};

#endif
