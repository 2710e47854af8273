/*
 * Moves and deletes data between two stores of one mass memory and checks fills, transfer records
 * and the split of data blocks, then checks how parameters are gathered into virtual channel
 * commands. The transfer tests work on global experiment, request and transfer tables and on the
 * current time, which the fixture resets after each test. The command tests need no experiment:
 * they feed single parameters to the updater and look at the global command list, which grows when
 * a field is given again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TEActionProfiles.h"
#include "TEMemoryTestSupport.h"

namespace {

// A mass memory with a source store S1 and a target store S2.
class TEDataTransfersTest : public TEMemoryTest {
protected:
    void SetUp() override
    {
        TEMemoryTest::SetUp();
        AddExperiment("M", 0.0, DR_FLOW_MASS_MEMORY);
        source_ = AddStore(0, "S1");
        target_ = AddStore(0, "S2");
    }

    void TearDown() override
    {
        // The transfer tables and the clock are global, so they are put back before the base
        // fixture takes down the rest.
        TEResetDataTransfers();
        TECurrentDateTime = 0.0;
        TEMemoryTest::TearDown();
    }

    // 10 MB in the source that arrived evenly from 0 s to now, 100 s.
    void FillWithOneBlock()
    {
        // The block carries its start time 0 s and its volume 10 MB; as the last block it spans up
        // to the current time.
        TEDataBlock_t* block = TENewRecord<TEDataBlock_t>();
        *block = TEDataBlock_t{0.0, 10.0, -1, 0};
        TEAppendToList(&source_->dataBlocks, &source_->nrOfDataBlocks, block);
        // The fill has to agree with the sum of the block volumes, since the tests expect both to
        // shrink together.
        source_->fill = 10.0;
        TECurrentDateTime = 100.0;
    }

    TEDataStore_t* source_ = nullptr;
    TEDataStore_t* target_ = nullptr;
};

TEST_F(TEDataTransfersTest, AVolumeAboveTheFillMovesTheFill)
{
    source_->fill = 4.0;
    // The arguments are the experiment, the source and target store indexes, the start and end of
    // the window, and the volume.
    TETransferData(0, 0, 1, 0.0, 100.0, 10.0);
    EXPECT_DOUBLE_EQ(source_->fill, 0.0);
    EXPECT_DOUBLE_EQ(source_->accumulated, 4.0);
    EXPECT_DOUBLE_EQ(target_->fill, 4.0);
    EXPECT_DOUBLE_EQ(target_->transferredVolume, 4.0);
    ASSERT_EQ(TENrOfDataTransferRequests, 1);
    EXPECT_EQ(TEDataTransferRequest[0].volumeLimited, 1);
    // The request keeps the 10 MB asked for, while the transfer below records the 4 MB that were
    // there to move.
    EXPECT_DOUBLE_EQ(TEDataTransferRequest[0].volume, 10.0);
    ASSERT_EQ(TENrOfDataTransfers, 1);
    EXPECT_STREQ(TEDataTransfer[0].sourceStore, "S1");
    EXPECT_STREQ(TEDataTransfer[0].targetStore, "S2");
    EXPECT_EQ(TEDataTransfer[0].latencyModelled, 0);
    EXPECT_DOUBLE_EQ(TEDataTransfer[0].volume, 4.0);
    EXPECT_DOUBLE_EQ(TETotalResources.memory, 0.0);  // a mass memory is not counted in the totals
    // The experiment's own memory is unchanged by a move between its stores: 0 + 4 = 4 MB.
    EXPECT_DOUBLE_EQ(TEExperiment[0]->memory, 4.0);
}

TEST_F(TEDataTransfersTest, AWindowOverHalfABlocksSpanMovesHalfItsVolume)
{
    CRSetting[COMPUTE_DS_LATENCY].value.boolValue = 1;
    TELatencyPeriodIndex = -1;
    FillWithOneBlock();
    // A volume of 0 sets no limit, so the window alone decides: 50 s of the block's 100 s are 10 *
    // 50 / 100 = 5 MB.
    TETransferData(0, 0, 1, 0.0, 50.0, 0.0);
    EXPECT_DOUBLE_EQ(source_->fill, 5.0);
    EXPECT_DOUBLE_EQ(target_->fill, 5.0);
    EXPECT_EQ(target_->hasNewData, 1);
    ASSERT_EQ(TENrOfDataTransfers, 1);
    EXPECT_EQ(TEDataTransfer[0].latencyModelled, 1);
    EXPECT_DOUBLE_EQ(TEDataTransfer[0].oldestDataTime, 0.0);
    EXPECT_DOUBLE_EQ(TEDataTransfer[0].newestDataTime, 50.0);
    ASSERT_EQ(source_->nrOfDataBlocks, 1);  // the moved half was freed
    // What stays behind starts where the window ended, so the block's start time moves from 0 s to
    // 50 s along with its halved volume.
    EXPECT_DOUBLE_EQ(source_->dataBlocks[0]->time, 50.0);
    EXPECT_DOUBLE_EQ(source_->dataBlocks[0]->volume, 5.0);
    EXPECT_EQ(TEDataTransferRequest[0].volumeLimited, 0);
}

TEST_F(TEDataTransfersTest, ALimitedVolumeSplitsTheBlockWhereItIsReached)
{
    CRSetting[COMPUTE_DS_LATENCY].value.boolValue = 1;
    FillWithOneBlock();
    TETransferData(0, 0, 1, 20.0, 100.0, 3.0);  // 3 MB of the data that arrived from 20 s on
    EXPECT_DOUBLE_EQ(TEDataTransfer[0].volume, 3.0);
    EXPECT_DOUBLE_EQ(TEDataTransfer[0].oldestDataTime, 20.0);
    // The block arrived at 10 MB / 100 s = 0.1 MB/s, so 3 MB take 30 s and the moved part ends at
    // 20 + 30 = 50 s, well before the window does.
    EXPECT_DOUBLE_EQ(TEDataTransfer[0].newestDataTime, 50.0);
    EXPECT_DOUBLE_EQ(source_->fill, 7.0);
}

TEST_F(TEDataTransfersTest, DeletionTakesAtMostTheFill)
{
    source_->fill = 1.5;
    TEDeleteData(0, 0, 2.0);
    EXPECT_DOUBLE_EQ(source_->fill, 0.0);
    // Deleting from an empty store leaves it at 0 and never drives the fill negative.
    TEDeleteData(0, 0, 2.0);
    EXPECT_DOUBLE_EQ(source_->fill, 0.0);
    target_->fill = 5.0;
    TEDeleteData(0, 1, 2.0);
    EXPECT_DOUBLE_EQ(target_->fill, 3.0);
    // The fill from before the deletion is kept beside the new one.
    EXPECT_DOUBLE_EQ(target_->previousFill, 5.0);
}

// Holds the parameters that the tests pass by pointer and empties the global command list
// afterwards; the count is cleared together with the list so that the two agree for the next test.
class TEVirtualChannelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        TEFreeSafeMemory(&TEVirtualChannelCommandsList);
        TENrOfVirtualChannelCommands = 0;
    }

    // A parameter of the resource kind with an unsigned value (or a text).
    TEActionParam_t* Param(int32_t resource, uint32_t value, const char* text = nullptr)
    {
        descriptions_.emplace_back();
        descriptions_.back().resource = resource;
        params_.emplace_back();
        TEActionParam_t& param = params_.back();
        // The description must be in place before the pointer is handed out, because its resource
        // selects the command field to fill.
        param.description = &descriptions_.back();
        param.unitFactor = 1.0;
        param.value.type = text != nullptr ? DR_VALUE_TEXT : DR_VALUE_UNSIGNED;
        param.value.unsignedValue = value;
        param.value.realValue = value;
        if (text != nullptr) {
            // Copies at most one character less than the buffer holds, leaving its last byte for
            // the terminator.
            strncpy(param.value.text, text, sizeof(param.value.text) - 1);
        }
        return &param;
    }

    // A deque keeps its elements in place when more are appended, so the pointers returned by
    // Param() and the description pointers inside the parameters stay valid; a vector would move
    // them.
    std::deque<DRParameter_s> descriptions_;
    std::deque<TEActionParam_t> params_;
};

TEST_F(TEVirtualChannelTest, AFieldGivenTwiceOpensACopyThatTakesTheValue)
{
    TEUpdateVirtualChannelCommand(Param(DR_RESOURCE_VC_PRIORITY, 3));  // no command: nothing
    EXPECT_EQ(TENrOfVirtualChannelCommands, 0);
    TECreateNewVirtualChannelCommand(0);
    strcpy(TEVirtualChannelCommandsList[0].experiment, "D");
    strcpy(TEVirtualChannelCommandsList[0].channel, "VC1");
    // Three different fields go into the same command, as none of them has been given before.
    TEUpdateVirtualChannelCommand(Param(DR_RESOURCE_VC_PRIORITY, 3));
    TEUpdateVirtualChannelCommand(Param(DR_RESOURCE_VC_STORE_ID, 0, "S1"));
    TEUpdateVirtualChannelCommand(Param(DR_RESOURCE_VC_DATA_VOLUME, 100));
    for (int32_t i = 0; i < 70; i++) {  // the list moves while commands are appended
        // The first command already has store S1, so the first S2 opens a copy, and each further
        // S2 finds the store given again and opens another: 1 + 70 = 71 commands.
        TEUpdateVirtualChannelCommand(Param(DR_RESOURCE_VC_STORE_ID, 0, "S2"));
    }
    ASSERT_EQ(TENrOfVirtualChannelCommands, 71);
    // References into the list are taken only after the loop, since appending can move it.
    const TEVirtualChannelCommand_t& first = TEVirtualChannelCommandsList[0];
    EXPECT_EQ(first.priorityGiven, 1);
    EXPECT_EQ(first.priority, 3);
    EXPECT_STREQ(first.store, "S1");
    EXPECT_DOUBLE_EQ(first.volume, 100.0);
    const TEVirtualChannelCommand_t& last = TEVirtualChannelCommandsList[70];
    EXPECT_STREQ(last.experiment, "D");
    EXPECT_STREQ(last.channel, "VC1");
    EXPECT_STREQ(last.store, "S2");
    // A copy takes over the experiment and channel but not the fields given to its predecessor, so
    // the priority is not set here.
    EXPECT_EQ(last.priorityGiven, 0);

    // An unusable flag value is marked as invalid but does not count as given: the following 2
    // still goes into command 70, and only the 1 after it opens a new command.
    TEUpdateVirtualChannelCommand(Param(DR_RESOURCE_VC_ENTRY_UPDATE_FLAG, 3));
    EXPECT_EQ(TEVirtualChannelCommandsList[70].entryUpdateInvalid, 1);
    TEUpdateVirtualChannelCommand(Param(DR_RESOURCE_VC_ENTRY_UPDATE_FLAG, 2));
    EXPECT_EQ(TENrOfVirtualChannelCommands, 71);
    EXPECT_EQ(TEVirtualChannelCommandsList[70].entryUpdate, 2);
    TEUpdateVirtualChannelCommand(Param(DR_RESOURCE_VC_ENTRY_UPDATE_FLAG, 1));
    EXPECT_EQ(TENrOfVirtualChannelCommands, 72);
    EXPECT_EQ(TEVirtualChannelCommandsList[71].entryUpdate, 1);
}

}  // namespace
