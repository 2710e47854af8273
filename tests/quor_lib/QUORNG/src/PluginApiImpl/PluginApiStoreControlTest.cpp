/*
 * Drives the store and virtual channel calls of the plug-in API against a live extension core and
 * checks two results: the executor's store records and the messages that the logger collected.
 * Each test puts channels, fills or data blocks in place, calls initialiseSimulation() on the core
 * and then makes its API calls. Refused calls answer false and log a message, so the tests compare
 * the whole message list in call order. The API is one shared instance that holds pointers into
 * the fixture, which is why it is reset on both sides of a test.
 */
#include <string>
#include <vector>

#include "../Simulation/QUORNGCoreRig.h"
#include "PluginApiImpl.h"
#include "RecordingLogger.h"
#include "TERecordMemory.h"

using quorng::PluginApiImpl;

namespace {

using Messages = std::vector<std::string>;

// The plug-in API over an extension core with the stores and the downlink experiment TM of the
// core rig; registration is closed, so that the API's messages reach the logger.
class PluginApiStoreControlTest : public QUORNGCoreRig {
protected:
    void SetUp() override
    {
        QUORNGCoreRig::SetUp();
        // The API instance is shared between tests, so it is dropped before Instance() is called;
        // the new one then gets this fixture's core and logger instead of keeping those of an
        // earlier test.
        PluginApiImpl::resetInstance();
        api_ = PluginApiImpl::Instance();
        api_->setCorePtr(&core_);
        api_->initialiseLibraries();
        api_->attachExtLogger(&logger_);
    }

    void TearDown() override
    {
        // The API holds pointers to core_ and logger_, which end with the fixture, so it is reset
        // before the rig is taken down.
        PluginApiImpl::resetInstance();
        QUORNGCoreRig::TearDown();
    }

    // Appends a block of stored data to the executor's store.
    static void AddBlock(TEDataStore_t* store, double volume)
    {
        // The fill is raised along with the list, so that it stays the sum of the block volumes:
        // blocks of 2, 3 and 4 give a fill of 9.
        TEDataBlock_t* block = TENewRecord<TEDataBlock_t>();
        *block = TEDataBlock_t{0.0, volume, 0, 0};
        TEAppendToList(&store->dataBlocks, &store->nrOfDataBlocks, block);
        store->fill += volume;
    }

    static std::vector<double> Volumes(const TEDataStore_t* store)
    {
        std::vector<double> volumes;
        for (int32_t i = 0; i < store->nrOfDataBlocks; i++) {
            volumes.push_back(store->dataBlocks[i]->volume);
        }
        return volumes;
    }

    PluginApiImpl* api_ = nullptr;
    RecordingLogger logger_;
};

TEST_F(PluginApiStoreControlTest, ChannelOperationsChangeTheChannelsOfTheExperimentsDevice)
{
    // VC1 gets a round robin list and VC2, through the last argument, a file transfer list. A
    // channel has one kind or the other, and the calls for the other kind are refused.
    AddChannel("VC1", 1, {{"CYC", 1}});
    AddChannel("VC2", 2, {{"SEL", 1.0}}, true);
    cyc_->fill = 4.0;
    sel_->fill = 4.0;
    core_.initialiseSimulation();
    // VC1 serves SEL instead of CYC; VC2, which would take 1 MB of SEL, is disabled.
    EXPECT_TRUE(api_->removeVCDataStore("TM", "VC1", "CYC"));
    EXPECT_TRUE(api_->setVCDataStorePriority("TM", "VC1", "SEL", 3));
    EXPECT_TRUE(api_->setVCFileTransferListStore("TM", "VC2", "SEL", 2.0));
    EXPECT_TRUE(api_->setVirtualChannelEnableStatus("TM", "VC2", false));
    EXPECT_FALSE(core_.getDeviceByName("TM")->getVirtualChannel("VC2")->getIsActive());
    EXPECT_TRUE(logger_.messages.empty());
    Downlink(80.0);
    Step();
    // CYC keeps its 4 because VC1 no longer serves it, while SEL falls from 4 to 0 through its new
    // place in VC1's list.
    EXPECT_DOUBLE_EQ(cyc_->fill, 4.0);
    EXPECT_DOUBLE_EQ(sel_->fill, 0.0);
}

TEST_F(PluginApiStoreControlTest, ChannelOperationsLogWhatTheyCannotFindAndAnswerFalse)
{
    AddChannel("VC1", 1, {{"CYC", 1}});
    AddChannel("VC2", 2, {{"SEL", 1.0}}, true);
    core_.initialiseSimulation();
    // Each call fails for a different reason and leaves one message, so the order of the calls is
    // the order of the expected list.
    EXPECT_FALSE(api_->setVCFileTransferListStore("TM", "VC1", "CYC", 1.0));
    EXPECT_FALSE(api_->setVCDataStorePriority("TM", "VC2", "CYC", 1));
    EXPECT_FALSE(api_->setVirtualChannelEnableStatus("SSMM", "VC1", true));
    EXPECT_FALSE(api_->removeVCDataStore("TM", "VC9", "CYC"));
    EXPECT_FALSE(api_->removeVCDataStore("TM", "VC1", "PLAIN"));
    // The core is taken away last, since the calls above need it to find their experiment, channel
    // and store.
    api_->setCorePtr(nullptr);
    EXPECT_FALSE(api_->setVirtualChannelEnableStatus("TM", "VC1", true));
    EXPECT_EQ(logger_.messages,
              (Messages{"3 Virtual Channel VC1 has a round robin list, cannot add/modify data store CYC for file transfer",
                        "3 Virtual Channel VC2 has a file transfer list, cannot add/modify data store CYC for round robin",
                        "3 No Experiment with name SSMM valid for virtual channels",
                        "3 Experiment TM does not have a virtual channel with name VC9",
                        "3 Cannot find data store PLAIN (or data store is not Cyclic)",
                        "3 Cannot find QUORNGCore, internal error in PluginApiImpl::setDataStorePriority, contact the "
                        "software devs"}));
}

TEST_F(PluginApiStoreControlTest, AFillSetByThePluginFollowsIntoTheExtensionsOwnStore)
{
    core_.initialiseSimulation();
    double fill = 6.0;
    // The store is found although its name is given in lower case. The answer is false here as
    // well as for the missing store further down, so the two are told apart by the fills and the
    // log.
    EXPECT_FALSE(api_->setDataStoreFillState("SSMM", "cyc", fill));
    EXPECT_DOUBLE_EQ(cyc_->fill, 6.0);
    EXPECT_DOUBLE_EQ(Fill("CYC"), 6.0);
    // A new packet starts the rate: 6 MB of 8 bits in a step of 1 s.
    EXPECT_DOUBLE_EQ(cyc_->lastRate, 48.0);
    EXPECT_EQ(cyc_->lastRateDefined, 1);
    fill = 2.0;
    api_->setDataStoreFillState("SSMM", "CYC", fill);
    EXPECT_DOUBLE_EQ(Fill("CYC"), 2.0);

    // TM has no store CYC: the store of that name in SSMM stays as it is.
    fill = 9.0;
    EXPECT_FALSE(api_->setDataStoreFillState("TM", "CYC", fill));
    EXPECT_DOUBLE_EQ(Fill("CYC"), 2.0);
    EXPECT_DOUBLE_EQ(cyc_->fill, 2.0);
    // Starting from -1 shows that the call really writes the 0, and does not just leave the
    // variable alone.
    double accumulated = -1.0;
    EXPECT_TRUE(api_->getDataStoreAccumState("ssmm", "SEL", accumulated));
    EXPECT_EQ(accumulated, 0.0);
    EXPECT_FALSE(api_->getDataStoreAccumState("SSMM", "NONE", accumulated));
    EXPECT_EQ(logger_.messages,
              (Messages{"3 Invalid data store CYC requested for setting data store memory state",
                        "3 Invalid data store NONE requested for getting data store accumulated memory state"}));
}

TEST_F(PluginApiStoreControlTest, LoweringAFillTakesFromTheCurrentPacketOnwards)
{
    AddBlock(cyc_, 2.0);
    AddBlock(cyc_, 3.0);
    AddBlock(cyc_, 4.0);
    // The blocks add up to 9 and the current one, index 1, holds 3. Lowering the fill to 6
    // therefore takes exactly that block; it stays in the list with volume 0, so the indices of
    // the others do not move.
    cyc_->currentBlock = 1;
    core_.initialiseSimulation();
    double fill = 6.0;
    api_->setDataStoreFillState("SSMM", "CYC", fill);
    EXPECT_EQ(Volumes(cyc_), (std::vector<double>{2.0, 0.0, 4.0}));
    EXPECT_EQ(cyc_->currentBlock, -1) << "the current packet was taken whole";
    // Without a current packet, removal starts at the first one.
    fill = 3.0;
    // Another 3 must go: the first block gives its 2, the second is already empty, and the last
    // gives 1 and keeps 3.
    api_->setDataStoreFillState("SSMM", "CYC", fill);
    EXPECT_EQ(Volumes(cyc_), (std::vector<double>{0.0, 0.0, 3.0}));
    EXPECT_DOUBLE_EQ(Fill("CYC"), 3.0);
    // Raising it again grows the last packet.
    fill = 5.0;
    // The missing 2 are added to the last block, 3 + 2 = 5; the emptied blocks before it are not
    // refilled.
    api_->setDataStoreFillState("SSMM", "CYC", fill);
    EXPECT_EQ(Volumes(cyc_), (std::vector<double>{0.0, 0.0, 5.0}));
}

}  // namespace
