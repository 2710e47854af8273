/*
 * Steps a core over hand-built executor records and checks what it writes back into them: store
 * fills, downlinked volumes, conflicts and output files. A test describes channels and initial
 * fills, calls initialiseSimulation, and then plays the executor by changing the records before
 * each Step. Hooks, settings, event labels and output switches are process globals. The rig resets
 * some of them, and tests that change others often put them back at their end.
 */
#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../../../QUOR/SOURCE/CONFIG_READER/CREventTestSupport.h"
#include "QUORNGCoreRig.h"
#include "CRDataHandler.h"
#include "CyclicDataStore.h"
#include "ExtensionFileText.h"
#include "OutputWriter.h"
#include "PluginApiImpl.h"
#include "PowerModelMgr.h"
#include "QUORNGCore.h"
#include "TEActionProfiles.h"
#include "TestFolder.h"

using quorng::QUORNGCore;

namespace {

int powerUpdates = 0;

// The hook is a plain function pointer with no room for a test's own state, so the count lives in
// a file-level variable that SetUp sets back to zero.
int CountPowerUpdate(double, TEValue3_t*, double*, QUORBool_t*, QUORBool_t*, QUORBool_t*, QUORBool_t*)
{
    powerUpdates++;
    return 0;
}

class QUORNGCoreTest : public QUORNGCoreRig {
protected:
    void SetUp() override
    {
        QUORNGCoreRig::SetUp();
        powerUpdates = 0;
    }
};

TEST_F(QUORNGCoreTest, InitInstallsThePowerHooksAndOneModelPerProcess)
{
    core_.init();
    // A repeated init of the same core, like the init of a second core, must not leave one more
    // model behind, or the load below would be summed more than once.
    core_.init();
    QUORNGCore second;
    second.init();
    EXPECT_TRUE(core_.isInitialised());
    EXPECT_EQ(quorng_PowerModel_addExperimentPowerLoad, &quorng::PowerModelMgr::QUORNG_PowerModel_addExperimentPowerLoad);
    EXPECT_EQ(quorng_PowerModel_getBatteryDoD, &quorng::PowerModelMgr::QUORNG_PowerModel_getBatteryDoD);
    TEValue3_t total = {};
    TEValue3_t load = {5.0, 5.0, 5.0};
    quorng_PowerModel_addExperimentPowerLoad(&total, &load);
    EXPECT_EQ(total.average, 5.0) << "the second core's model replaced the first";
    // The rig's TearDown clears only the update hook, so the others, and the model behind them,
    // are taken out here.
    quorng_PowerModel_init = nullptr;
    quorng_PowerModel_addExperimentPowerLoad = nullptr;
    quorng_PowerModel_isAvailable = nullptr;
    quorng_PowerModel_hasBattery = nullptr;
    quorng_PowerModel_getBatteryDoD = nullptr;
    quorng::PowerModelMgr::instance()->removePowerModels();
}

TEST_F(QUORNGCoreTest, TheCoreRegistersWithThePluginApiWhileItLives)
{
    EXPECT_EQ(quorng::PluginApiImpl::Instance()->getCorePtr(), &core_);
    {
        QUORNGCore other;
        EXPECT_EQ(quorng::PluginApiImpl::Instance()->getCorePtr(), &other);
    }
    // The registration does not nest: the end of the inner core clears it and does not bring back
    // core_, although core_ is still alive.
    EXPECT_EQ(quorng::PluginApiImpl::Instance()->getCorePtr(), nullptr);
}

TEST_F(QUORNGCoreTest, OnlyCyclicStoresAreModelledAndFoundByTheirExactName)
{
    AddChannel("VC1", 1);
    // The fill has to be set before initialiseSimulation, which takes it over as the starting
    // content of the modelled store.
    cyc_->fill = 4.0;
    core_.initialiseSimulation();
    ASSERT_NE(core_.getStore("CYC"), nullptr);
    EXPECT_EQ(Fill("CYC"), 4.0) << "the initial fill";
    EXPECT_NE(core_.getStore("SEL"), nullptr);
    EXPECT_EQ(core_.getStore("PLAIN"), nullptr);
    // Store names must match in case, whereas the device lookup below finds TM under "tm".
    EXPECT_EQ(core_.getStore("cyc"), nullptr);
    ASSERT_NE(core_.getDeviceByName("tm"), nullptr);
    EXPECT_EQ(core_.getDeviceByName("tm")->getDeviceName(), "TM");
    // SSMM is an experiment as well, but without virtual channels it does not become a device.
    EXPECT_EQ(core_.getDeviceByName("SSMM"), nullptr);
}

TEST_F(QUORNGCoreTest, WithoutStoresOrChannelsTheStepStillRunsTheExecutorChecks)
{
    // With no virtual channels and no cyclic store there is nothing to downlink, but the power
    // update must still be called once in each step.
    tm_->hasVirtualChannels = 0;
    cyc_->drDataStore->cyclic = 0;
    sel_->drDataStore->cyclic = 0;
    quorng_PowerModel_update = CountPowerUpdate;
    core_.initialiseSimulation();
    Step();
    Step();
    EXPECT_EQ(powerUpdates, 2);
}

TEST_F(QUORNGCoreTest, AStepMovesTheExecutorsDataThroughTheStoresAndTheDownlink)
{
    CRSetting[COMPUTE_DS_LATENCY].value.boolValue = 1;
    // The name MISSING belongs to no store; the channel goes on with CYC and the unknown entry
    // takes no share of the downlink.
    AddChannel("VC1", 1, {{"CYC", 1}, {"MISSING", 2}});
    core_.initialiseSimulation();

    // 10 MB from the memory passes and 2 MB transferred in; 5 MB of downlink capacity.
    cyc_->fillAfterInput = 10.0;
    // The store receives 10 + 2 = 12 MB. At 40 bits/s and 8 bits to the MB the one-second step
    // downlinks 5 MB, which leaves 7 MB.
    cyc_->transferredVolume = 2.0;
    cyc_->fill = 12.0;
    Downlink(40.0);
    Step();
    EXPECT_DOUBLE_EQ(Fill("CYC"), 7.0);
    EXPECT_DOUBLE_EQ(cyc_->fill, 7.0);
    EXPECT_DOUBLE_EQ(cyc_->fillAtEnd, 7.0);
    EXPECT_DOUBLE_EQ(cyc_->accumulated, 5.0);
    EXPECT_DOUBLE_EQ(tm_->accumulatedMemory, 5.0);
    EXPECT_TRUE(core_.getDeviceByName("TM")->getDownlinkActive());

    // No pass: nothing moves and the device goes inactive.
    cyc_->fillAtStart = cyc_->fillAfterInput = 7.0;
    cyc_->transferredVolume = 0.0;
    Downlink(0.0);
    Step();
    EXPECT_DOUBLE_EQ(Fill("CYC"), 7.0);
    EXPECT_DOUBLE_EQ(cyc_->accumulated, 5.0);
    EXPECT_FALSE(core_.getDeviceByName("TM")->getDownlinkActive());

    // 24 bits/s downlink 3 MB more.
    Downlink(24.0);
    Step();
    EXPECT_DOUBLE_EQ(cyc_->fill, 4.0);
    // The accumulated volumes run over the whole simulation: 5 MB from the first step and 3 MB
    // from this one.
    EXPECT_DOUBLE_EQ(cyc_->accumulated, 8.0);
    EXPECT_DOUBLE_EQ(tm_->accumulatedMemory, 8.0);
}

TEST_F(QUORNGCoreTest, AChannelWithoutStoreListDrainsEveryModelledStore)
{
    AddChannel("VC1", 1);
    cyc_->fill = 3.0;
    sel_->fill = 2.0;
    core_.initialiseSimulation();
    // The step could carry 10 MB but the two stores hold only 5 MB, so both run empty and the
    // device counts what was really sent, not its capacity.
    Downlink(80.0);
    Step();
    EXPECT_DOUBLE_EQ(cyc_->fill, 0.0);
    EXPECT_DOUBLE_EQ(sel_->fill, 0.0);
    EXPECT_DOUBLE_EQ(cyc_->accumulated + sel_->accumulated, 5.0);
    EXPECT_DOUBLE_EQ(tm_->accumulatedMemory, 5.0);
}

TEST_F(QUORNGCoreTest, FileTransferListsTakeBytesSkipUnknownStoresAndFollowTheSingleShotSetting)
{
    // With this setting the transfer of 2 out of CYC is sent once, although the step could carry
    // 10, so CYC keeps 3 of its 5.
    CRSetting[SINGLE_SHOT_FTS].value.boolValue = 1;
    AddChannel("VC1", 1, {{"MISSING", 4.0}, {"CYC", 2.0}}, true);
    cyc_->fill = 5.0;
    core_.initialiseSimulation();
    Downlink(80.0);
    Step();
    EXPECT_DOUBLE_EQ(cyc_->fill, 3.0);
    EXPECT_DOUBLE_EQ(tm_->accumulatedMemory, 2.0);
}

TEST_F(QUORNGCoreTest, DataTransferRequestsReachTheirSourceStoreFromTheTimelineReference)
{
    // Request times count from this date, so 601.0 to 601.5 means 1001.0 to 1001.5 on the
    // executor's clock.
    IRTimelineRefDate = 400.0;
    core_.initialiseSimulation();
    sel_->fillAfterInput = 10.0;
    sel_->fill = 10.0;
    Step();  // written from 1001 to 1002
    sel_->fillAtStart = 10.0;
    // The requests mirror each other over the same half second, one for each direction between CYC
    // and SEL, so just one of them has SEL as its source.
    TEDataTransferRequest_t requests[2] = {{601.0, 601.5, 0, 0.0, cyc_, sel_}, {601.0, 601.5, 0, 0.0, sel_, cyc_}};
    TEDataTransferRequest = requests;
    TENrOfDataTransferRequests = 2;
    auto* store = dynamic_cast<quorng::CyclicDataStore*>(core_.getStore("SEL"));
    ASSERT_NE(store, nullptr);
    EXPECT_DOUBLE_EQ(store->getOldestUndownlinkedData(), 1001.0);
    Step();
    // The first half second of SEL's data has been transferred, so the oldest data still waiting
    // now begins at 1001.5.
    EXPECT_DOUBLE_EQ(store->getOldestUndownlinkedData(), 1001.5);
}

TEST_F(QUORNGCoreTest, VirtualChannelCommandsChangeChannelsOrRaiseUpdateConflicts)
{
    AddChannel("VC1", 1, {{"CYC", 1}});
    AddChannel("VC2", 2, {{"SEL", 1.0}}, true);
    core_.initialiseSimulation();
    auto command = [](const char* experiment, const char* channel) {
        TEVirtualChannelCommand_t record = {};
        QUORStringCopy(record.experiment, sizeof(record.experiment), experiment);
        QUORStringCopy(record.channel, sizeof(record.channel), channel);
        QUORStringCopy(record.action, sizeof(record.action), "ACT");
        return record;
    };
    auto storeCommand = [&](const char* channel, const char* store) {
        TEVirtualChannelCommand_t record = command("TM", channel);
        record.storeGiven = 1;
        QUORStringCopy(record.store, sizeof(record.store), store);
        return record;
    };
    // The first five commands fail, each for its own reason: unknown experiment, unknown channel,
    // unknown store, and twice a store of the kind the channel does not use. The last two are
    // carried out.
    TEVirtualChannelCommand_t commands[7] = {command("XX", "VC1"), command("tm", "VC9"), storeCommand("VC1", "NOPE"),
                                             storeCommand("VC2", "CYC"), storeCommand("VC1", "SEL"),
                                             command("TM", "VC1"), command("TM", "VC2")};
    // A given store priority makes the command one for a round-robin store, which VC2 refuses as a
    // file-transfer channel; a given volume makes the next one a file transfer, which VC1 refuses.
    commands[3].storePriorityGiven = 1;
    commands[4].volumeGiven = 1;
    commands[4].volume = 3.0;
    commands[5].priorityGiven = 1;
    commands[5].priority = 2;
    // The enable value itself stays 0 from the empty record, so this command switches VC2 off.
    commands[6].enableGiven = 1;
    TEVirtualChannelCommandsList = commands;
    TENrOfVirtualChannelCommands = 7;
    Step();

    std::vector<std::string> expected = {
        "XX|Experiment XX requested in action ACT does not have virtual channels",
        "TM|Action ACT: Could not find Virtual Channel VC9 in experiment tm",
        "TM|Action ACT: Could not find Data Store NOPE",
        "TM|Action ACT: Cannot update Round Robin store CYC to virtual channel VC2 as it already has a File Transfer",
        "TM|Action ACT: Cannot add File Transfer store SEL to virtual channel VC1 as it already has a Round Robin store"};
    std::vector<std::string> conflicts;
    for (int i = 0; i < TENrOfConflicts; i++) {
        // The executor keeps the text cut to its conflict record.
        conflicts.push_back(std::string(TEConflict[i].experiment) + "|" + TEConflict[i].text);
        // The expected text is cut in the same way: the experiment's name, the bar and at most
        // TE_CONFLICT_TEXT_LENGTH - 1 characters of text.
        expected[static_cast<size_t>(i)].resize(
            std::min(expected[static_cast<size_t>(i)].size(), std::strlen(TEConflict[i].experiment) + 1 +
                                                                    TE_CONFLICT_TEXT_LENGTH - 1));
        EXPECT_STREQ(TEConflict[i].type, "UPDATE_VC");
        EXPECT_STREQ(TEConflict[i].group, "ACTION");
        EXPECT_EQ(TEConflict[i].severity, 3);
        EXPECT_EQ(TEConflict[i].recovered, 0);
    }
    EXPECT_EQ(conflicts, expected);

    // VC1 took the priority of VC2, which the priority check moved on; VC2 is disabled.
    std::string order;
    for (const auto& entry : core_.getDeviceByName("TM")->getVirtualChannels()) {
        order += entry.channel->getChannelName() + " " + std::to_string(entry.priority) +
                 (entry.channel->getIsActive() ? "+ " : "- ");
    }
    // VC1 asks for priority 2, which VC2 already holds; VC1 gets it and VC2 moves to 3, so no two
    // channels share a priority.
    EXPECT_EQ(order, "VC1 2+ VC2 3- ");
}

TEST_F(QUORNGCoreTest, AStoreRemovedFromItsChannelIsNoLongerDownlinked)
{
    AddChannel("VC1", 1, {{"CYC", 1}, {"SEL", 1}});
    cyc_->fill = 4.0;
    sel_->fill = 4.0;
    core_.initialiseSimulation();
    TEVirtualChannelCommand_t command = {};
    QUORStringCopy(command.experiment, sizeof(command.experiment), "TM");
    QUORStringCopy(command.channel, sizeof(command.channel), "VC1");
    command.storeGiven = 1;
    QUORStringCopy(command.store, sizeof(command.store), "CYC");
    // The update is given but its value is left at 0, which takes CYC out of the channel's list.
    command.entryUpdateGiven = 1;
    TEVirtualChannelCommandsList = &command;
    TENrOfVirtualChannelCommands = 1;
    Downlink(80.0);
    Step();
    EXPECT_EQ(TENrOfConflicts, 0);
    // The capacity of 10 MB would have emptied both stores; CYC keeps its 4 MB because no channel
    // serves it any more.
    EXPECT_DOUBLE_EQ(cyc_->fill, 4.0);
    EXPECT_DOUBLE_EQ(sel_->fill, 0.0);
}

TEST_F(QUORNGCoreTest, DataRateRowsFollowTheReportingIntervalOfTheCoresOwnSteps)
{
    const int savedInterval = OWReportingInterval;
    CRWriteOutputFile[33] = 1;
    CRWriteOutputFile[34] = 1;
    struct Case {
        int interval;
        int steps;
        size_t rows;  // the last one written at the end of the run
    };
    // The first step writes a row, then every interval-th one, and the end adds one more. With
    // interval 2 and 5 steps that is steps 1, 3 and 5 plus the last, so 4 rows; interval 0 acts
    // like 1.
    const Case cases[] = {{1, 3, 4}, {0, 3, 4}, {2, 5, 4}, {100, 5, 2}};
    for (const Case& c : cases) {
        QUORStringCopy(OWCreatedOutputDirectory, sizeof(OWCreatedOutputDirectory), testFolder().c_str());
        OWReportingInterval = c.interval;
        core_.setGenerateOutputFiles(true);
        // The same core runs all the cases, and the count of steps starts anew here. With interval
        // 100 the first step therefore writes a row in the last case too.
        core_.initialiseSimulation();
        for (int i = 0; i < c.steps; i++) {
            Step();
        }
        core_.finaliseSimulation();
        const std::string rates = fileContents(testFolder() + "/pid_data_rates.out");
        // Three header lines stand above the rows.
        EXPECT_EQ(std::count(rates.begin(), rates.end(), '\n'), static_cast<long>(3 + c.rows)) << c.interval;
        const std::string oldest = fileContents(testFolder() + "/ds_oldest_data.out");
        EXPECT_EQ(oldest.substr(0, oldest.find('\n')), "Time,CYC,CYC,CYC,CYC,SEL,SEL,SEL,SEL") << "no pass ended";
        EXPECT_EQ(std::count(oldest.begin(), oldest.end(), '\n'), 4);
    }
    // Without an output directory no file is opened.
    std::filesystem::remove(testFolder() + "/pid_data_rates.out");
    OWCreatedOutputDirectory[0] = '\0';
    core_.initialiseSimulation();
    Step();
    core_.finaliseSimulation();
    EXPECT_FALSE(std::filesystem::exists(testFolder() + "/pid_data_rates.out"));
    OWReportingInterval = savedInterval;
    CRWriteOutputFile[33] = 0;
    CRWriteOutputFile[34] = 0;
}

TEST_F(QUORNGCoreTest, AnEndOfPassOpensALatencyPeriodAndWritesAnOldestDataRow)
{
    crtest::EventList events;
    events.AddEvent("PASS", "AOS", "LOS");
    // The label names the end of the pass, LOS, so the core watches that event for a pass being
    // over.
    QUORStringCopy(CRLatencyEoPEventLabel, sizeof(CRLatencyEoPEventLabel), "LOS");
    CRLatencyEoPEventDefined = 1;
    QUORStringCopy(OWCreatedOutputDirectory, sizeof(OWCreatedOutputDirectory), testFolder().c_str());
    CRWriteOutputFile[33] = 1;
    CRWriteOutputFile[35] = 1;
    core_.setGenerateOutputFiles(true);
    core_.initialiseSimulation();
    int isActive = 1;
    EHStateItem_s* pass = EventHandlerGetEventState("LOS", nullptr, nullptr, &isActive);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(isActive, 0);

    cyc_->fillAfterInput = 3.0;
    cyc_->fill = 3.0;
    Step();
    // State 0 together with the changed mark is an end of pass happening in this step. The mark is
    // taken away before the next step, which would otherwise count a second end.
    pass->state = 0;
    pass->changed = 1;
    Step();  // at 1002
    pass->changed = 0;
    Step();
    core_.finaliseSimulation();

    const std::string oldest = fileContents(testFolder() + "/ds_oldest_data.out");
    // Three header lines, one row for the pass that ended at 1002 and one written by
    // finaliseSimulation make 5.
    EXPECT_EQ(std::count(oldest.begin(), oldest.end(), '\n'), 5) << "header, the end of pass and the last row";
    const std::string latency = fileContents(testFolder() + "/cyclic_ds_latency.out");
    EXPECT_EQ(std::count(latency.begin(), latency.end(), '\n'), 3) << latency;
    // The line break in front makes sure that the date of the end of pass begins a line.
    EXPECT_NE(latency.find("\n" + extensionDateText(1002.0)), std::string::npos) << latency;

    // The rig does not reset the event settings or the output switches, and later tests would
    // still see an end-of-pass event.
    CRLatencyEoPEventDefined = 0;
    CRLatencyEoPEventLabel[0] = '\0';
    CRWriteOutputFile[33] = 0;
    CRWriteOutputFile[35] = 0;
}

TEST_F(QUORNGCoreTest, ConflictsOfTheExtensionReachTheExecutorAsRaisedOrRecovered)
{
    quorng::Conflict conflict;
    conflict.experiment = "TM";
    conflict.conflictType = "FTS_OVERRUN";
    // The percent sign has to arrive unchanged, which it would not if the text were used as a
    // printf format.
    conflict.text = "100% used";
    conflict.group = "DATA";
    conflict.severity = 2;
    conflict.active = true;
    core_.reportConflict(conflict);
    conflict.active = false;
    // The recovery does not alter the first record; it adds a second one marked as recovered.
    core_.reportConflict(conflict);
    ASSERT_EQ(TENrOfConflicts, 2);
    EXPECT_STREQ(TEConflict[0].text, "100% used");
    EXPECT_EQ(TEConflict[0].severity, 2);
    EXPECT_EQ(TEConflict[0].recovered, 0);
    EXPECT_EQ(TEConflict[1].recovered, 1);
}

}  // namespace
