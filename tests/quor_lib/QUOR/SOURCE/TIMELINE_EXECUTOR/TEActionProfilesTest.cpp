/*
 * Checks how starting an action brings power and data rate profiles into force on an experiment,
 * its modules, data flows and PIDs, and how those profiles stop, continue or get cut. The fixtures
 * build a small experiment from their own members and publish it through globals such as TEAction
 * and TEPID, so TECheckProfileAction needs a finished SetUp before it. A start is played by
 * filling the profile fields of an action and calling TECheckProfileAction with its index; the
 * effect is then read from the experiment, module, flow or PID. When a timeline entry is passed as
 * well, the points written into that entry are compared too.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "IRRecordMemory.h"
#include "InputReader.h"
#include "TEActionProfiles.h"
#include "TEMemoryTestSupport.h"

namespace {

// One experiment with two modules and two actions (0 and 1) of it.
class TEActionProfilesTest : public TEMemoryTest {
protected:
    // The base SetUp has to run first, because AddExperiment builds on it. The arrays hooked in
    // here are members of the fixture, so no list needs freeing, and both actions begin as global
    // commands, a kind that may carry profiles.
    void SetUp() override
    {
        TEMemoryTest::SetUp();
        experiment_ = AddExperiment("A");
        for (int32_t i = 0; i < 2; i++) {
            QUORStringCopy(modules_[i].label, sizeof(modules_[i].label), i == 0 ? "M1" : "M2");
            modulePointers_[i] = &modules_[i];
            described_[i].type = DR_ACTION_TYPE_COMMAND;
            described_[i].isGlobal = 1;
            actions_[i].description = &described_[i];
            // Action 0 starts at 100 s and action 1 at 200 s; tests compare these values with the
            // startTime of an applied profile.
            actions_[i].startTime = 100.0 * (i + 1);
            actionPointers_[i] = &actions_[i];
        }
        experiment_->modules = modulePointers_;
        experiment_->nrOfModules = 2;
        TEAction = actionPointers_;
        TENrOfActions = 2;
    }

    // The action globals point into this fixture object, which is gone after the test, so they are
    // cleared before the base class tears down the rest.
    void TearDown() override
    {
        TEAction = nullptr;
        TENrOfActions = 0;
        TEMemoryTest::TearDown();
    }

    // The action's power profile (0 s, 10 W), (60 s, 20 W) from its timeline entry.
    void GivePowerProfile(int32_t action)
    {
        // Both actions can share the same points, since the list belongs to the fixture and is
        // only referenced. The count and the pointer must be set together.
        actions_[action].nrOfPowerProfilePoints = 2;
        actions_[action].powerProfile = pointList_;
    }

    TEExperiment_t* experiment_ = nullptr;
    TEModule_t modules_[2] = {};
    TEModule_t* modulePointers_[2] = {};
    DRAction_t described_[2] = {};
    TEAction_t actions_[2] = {};
    TEAction_t* actionPointers_[2] = {};
    // The first number is the time since the profile's start, the second the value from then on.
    // With a start at 100 s, the 20 W begin at 160 s.
    DRProfileValue_t points_[2] = {{0.0, 10.0}, {60.0, 20.0}};
    DRProfileValue_t* pointList_[2] = {&points_[0], &points_[1]};
};

TEST_F(TEActionProfilesTest, OnlyTimelineStartsOfProfileCapableActionsMayCarryProfiles)
{
    struct Case {
        int32_t type;
        int32_t isGlobal;
        int32_t isNested;
        int32_t may;
    };
    // A command needs isGlobal, while a block passes without it. A nested sequence is refused, and
    // isGlobal does not help a modelling or internal action.
    const Case cases[] = {
        {DR_ACTION_TYPE_COMMAND, 1, 0, 1},     {DR_ACTION_TYPE_COMMAND, 0, 0, 0},
        {DR_ACTION_TYPE_BLOCK, 0, 0, 1},       {DR_ACTION_TYPE_SEQUENCE, 0, 1, 0},
        {DR_ACTION_TYPE_MODELLING, 1, 0, 0},   {DR_ACTION_TYPE_INTERNAL, 1, 0, 0},
    };
    for (const Case& entry : cases) {
        described_[0].type = entry.type;
        described_[0].isGlobal = entry.isGlobal;
        actions_[0].isNested = entry.isNested;
        EXPECT_EQ(TEGetActionMayHaveProfiles(&actions_[0], &described_[0]), entry.may) << entry.type;
    }
}

TEST_F(TEActionProfilesTest, AProfileAppliesFromTheStartAndANextActionWithoutOneClearsIt)
{
    GivePowerProfile(0);
    // The null second argument means that there is no timeline entry to write points back to.
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(experiment_->profileOwner, 0);
    EXPECT_EQ(experiment_->powerProfile.active, 1);
    EXPECT_EQ(experiment_->powerProfile.nrOfPoints, 2);
    EXPECT_DOUBLE_EQ(experiment_->powerProfile.startTime, 100.0);
    EXPECT_EQ(experiment_->hasProfiles, 1);

    // Puts a current value in place by hand, so that the next start has something to clear and
    // must report changed totals. Action 1 has no profile points, which is what ends the profile
    // of action 0.
    experiment_->powerProfile.current = {1, 10.0, 0};
    TECheckProfileAction(1, nullptr);
    EXPECT_EQ(experiment_->powerProfile.active, 0);
    EXPECT_EQ(experiment_->powerProfile.current.defined, 0);
    EXPECT_EQ(experiment_->totalsChanged, 1);
    EXPECT_EQ(experiment_->hasProfiles, 0);
    EXPECT_EQ(experiment_->profileOwner, TE_NONE_DEFINED);
}

TEST_F(TEActionProfilesTest, ASequenceWithRunActionsAppliesItsDescribedProfileOnlyForTheZRecord)
{
    // The single run action is a null pointer: the test sets up a count of one but no call to
    // follow. The points sit in the description and not in the action itself, so only the
    // described profile can become active.
    DRActionCall_t* calls[1] = {nullptr};
    described_[0].type = DR_ACTION_TYPE_SEQUENCE;
    described_[0].nrOfRunActions = 1;
    described_[0].runAction = calls;
    described_[0].nrOfPowerProfile = 2;
    described_[0].powerProfile = pointList_;
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(experiment_->powerProfile.active, 0);
    // The same action is started again with just this flag changed, so the flag alone accounts for
    // the different result.
    described_[0].writeToZRecord = 1;
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(experiment_->powerProfile.active, 1);
}

TEST_F(TEActionProfilesTest, AModuleResetStopsOnlyThatModule)
{
    IRFlowProfile_t first = {"M1", 2, pointList_, 0, 0};
    // The lower-case label must still find module M2, so labels are matched without regard to
    // case.
    IRFlowProfile_t second = {"m2", 2, pointList_, 0, 0};
    IRFlowProfile_t* both[2] = {&first, &second};
    actions_[0].nrOfModulePowerProfiles = 2;
    actions_[0].modulePowerProfiles = both;
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(modules_[0].powerProfile.active, 1);
    EXPECT_EQ(modules_[1].powerProfile.active, 1);
    EXPECT_EQ(experiment_->anyModulePowerProfileActive, 1);

    // A reset has no points, and its fourth field is 1. Only M1 is named, so M2 keeps its profile
    // and the experiment's hasProfiles stays 1.
    IRFlowProfile_t reset = {"M1", 0, nullptr, 1, 0};
    IRFlowProfile_t* resets[1] = {&reset};
    actions_[1].nrOfModulePowerProfiles = 1;
    actions_[1].modulePowerProfiles = resets;
    TECheckProfileAction(1, nullptr);
    EXPECT_EQ(modules_[0].powerProfile.active, 0);
    EXPECT_EQ(modules_[1].powerProfile.active, 1);
    EXPECT_EQ(experiment_->hasProfiles, 1);
}

TEST_F(TEActionProfilesTest, RecomputeSwitchesAnAppliedProfileOffAtOnce)
{
    // The start still goes through the normal path, but in this state the profile must be inactive
    // again by the time the call returns.
    experiment_->powerProfileGen = TE_GEN_RECOMPUTE;
    GivePowerProfile(0);
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(experiment_->powerProfile.active, 0);
    EXPECT_EQ(experiment_->hasProfiles, 0);
}

TEST_F(TEActionProfilesTest, PartialSwitchesTheExperimentProfileOffOnlyBesideActiveModuleProfiles)
{
    // The first start has no module profile beside it, so the experiment's profile stays active.
    // The second brings both kinds, and then only the module's survives; hasProfiles remains 1
    // because of it.
    experiment_->powerProfileGen = TE_GEN_PARTIAL;
    GivePowerProfile(0);
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(experiment_->powerProfile.active, 1);

    IRFlowProfile_t module = {"M1", 2, pointList_, 0, 0};
    IRFlowProfile_t* modules[1] = {&module};
    GivePowerProfile(1);
    actions_[1].nrOfModulePowerProfiles = 1;
    actions_[1].modulePowerProfiles = modules;
    TECheckProfileAction(1, nullptr);
    EXPECT_EQ(modules_[0].powerProfile.active, 1);
    EXPECT_EQ(experiment_->powerProfile.active, 0);
    EXPECT_EQ(experiment_->hasProfiles, 1);
}

TEST_F(TEActionProfilesTest, AModuleDataRateProfileIsMarkedDownloadByTheSignsOfItsPoints)
{
    DRProfileValue_t negative = {0.0, -5.0};
    DRProfileValue_t* negativeOnly[1] = {&negative};
    struct Case {
        int32_t nrOfPoints;
        DRProfileValue_t** points;
        int32_t reset;
        double localMemory;
        int32_t download;
    };
    // Negative points count as download only while the experiment has local memory, positive
    // points even without it. The order matters: row two must take back the mark set by row one,
    // and the reset in row four must clear both the mark and the active profile left by row three.
    const Case cases[] = {
        {1, negativeOnly, 0, 10.0, 1},
        {1, negativeOnly, 0, 0.0, 0},
        {2, pointList_, 0, 0.0, 1},
        {0, nullptr, 1, 10.0, 0},
    };
    for (const Case& entry : cases) {
        experiment_->drExperiment->localMemory = entry.localMemory;
        IRFlowProfile_t profile = {"M2", entry.nrOfPoints, entry.points, entry.reset, 0};
        IRFlowProfile_t* profiles[1] = {&profile};
        actions_[0].nrOfModuleDataRateProfiles = 1;
        actions_[0].moduleDataRateProfiles = profiles;
        TECheckProfileAction(0, nullptr);
        EXPECT_EQ(modules_[1].dataRateProfileIsDownload, entry.download) << entry.localMemory;
        EXPECT_EQ(modules_[1].dataRateProfile.active, !entry.reset);
    }
}

// One data flow SCI and one PID 7 of the experiment.
class TEFlowAndPIDProfilesTest : public TEActionProfilesTest {
protected:
    // The base SetUp creates experiment_, so it must come before the data flow is attached to it.
    void SetUp() override
    {
        TEActionProfilesTest::SetUp();
        QUORStringCopy(flowDefinition_.label, sizeof(flowDefinition_.label), "SCI");
        flow_.drFlow = &flowDefinition_;
        experiment_->dataFlows = flows_;
        experiment_->nrOfDataFlows = 1;
        pid_.pid = 7;
        TEPID = pids_;
        TENrOfPIDs = 1;
    }

    void TearDown() override
    {
        TEPID = nullptr;
        TENrOfPIDs = 0;
        // This flag is global and a test may leave it set, so it is reset here to keep one test
        // from influencing the next.
        TEHasActivePIDProfiles = 0;
        TEActionProfilesTest::TearDown();
    }

    // The action needs a pointer to a list, so the single flow and PID pointers are parked in
    // fixture slots, one per action. The profiles themselves stay with the caller and must outlive
    // the TECheckProfileAction call.
    void Give(int32_t action, IRFlowProfile_t* flow, IRPIDProfile_t* pid)
    {
        flowProfiles_[action] = flow;
        pidProfiles_[action] = pid;
        actions_[action].nrOfFlowDataRateProfiles = 1;
        actions_[action].flowDataRateProfiles = &flowProfiles_[action];
        actions_[action].nrOfPIDDataRateProfiles = 1;
        actions_[action].pidDataRateProfiles = &pidProfiles_[action];
    }

    DRFlowDefinition_t flowDefinition_ = {};
    TEDataFlow_t flow_ = {};
    TEDataFlow_t* flows_[1] = {&flow_};
    TEPID_t pid_ = {};
    TEPID_t* pids_[1] = {&pid_};
    IRFlowProfile_t* flowProfiles_[2] = {};
    IRPIDProfile_t* pidProfiles_[2] = {};
};

TEST_F(TEFlowAndPIDProfilesTest, FlowAndPIDProfilesApplyAndResetsClearTheirFlags)
{
    // The label differs from the flow's "SCI" only in case and must still match.
    IRFlowProfile_t flow = {"sci", 2, pointList_, 0, 0};
    IRPIDProfile_t pid = {7, 2, pointList_, 0};
    Give(0, &flow, &pid);
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(flow_.profile.active, 1);
    EXPECT_DOUBLE_EQ(flow_.profile.startTime, 100.0);
    EXPECT_EQ(pid_.profile.active, 1);
    EXPECT_EQ(experiment_->hasFlowProfiles, 1);
    EXPECT_EQ(experiment_->hasProfiles, 1);
    EXPECT_EQ(TEHasActivePIDProfiles, 1);

    // Current values are planted in both profiles so that the two resets have something to drop;
    // the checks below then expect totalsChanged and pidTotalsChanged to be raised.
    flow_.profile.current = {1, 10.0, 0};
    pid_.profile.current = {1, 10.0, 0};
    IRFlowProfile_t flowReset = {"SCI", 0, nullptr, 1, 0};
    IRPIDProfile_t pidReset = {7, 0, nullptr, 1};
    Give(1, &flowReset, &pidReset);
    TECheckProfileAction(1, nullptr);
    EXPECT_EQ(flow_.profile.active, 0);
    EXPECT_EQ(flow_.profile.current.defined, 0);
    EXPECT_EQ(experiment_->totalsChanged, 1);
    EXPECT_EQ(experiment_->pidTotalsChanged, 1);
    EXPECT_EQ(experiment_->hasFlowProfiles, 0);
    EXPECT_EQ(experiment_->hasProfiles, 0);
    EXPECT_EQ(TEHasActivePIDProfiles, 0);
}

TEST_F(TEFlowAndPIDProfilesTest, AProfileOfAnUnknownFlowOrPIDIsAnInternalError)
{
    IRFlowProfile_t unknownFlow = {"HK", 2, pointList_, 0, 0};
    IRFlowProfile_t flow = {"SCI", 2, pointList_, 0, 0};
    IRPIDProfile_t unknownPID = {8, 2, pointList_, 0};
    const struct {
        IRFlowProfile_t* flow;
        int32_t code;
    } cases[] = {{&unknownFlow, 2132}, {&flow, 2133}};
    for (const auto& entry : cases) {
        Give(0, entry.flow, &unknownPID);
        ExpectInternalError(entry.code, [] { TECheckProfileAction(0, nullptr); });
    }
}

using TEPoints = std::vector<std::pair<double, double>>;

// Timeline entries whose profiles are written back under the CORRECT and CHECK generation states.
// Action 0 starts at 100 s from entry 0 with the power profile (0 s, 10 W), (60 s, 20 W),
// (120 s, 5 W) and brings it into force, as its start from the timeline does.
class TEProfileWriteBackTest : public TEActionProfilesTest {
protected:
    // The order counts: the generation state and the points of entry 0 must be there before Start,
    // which hands the entry's list to the action. The owner is cleared first so that action 0 has
    // no earlier profile to continue. The current value is set last, since it belongs to the
    // profile that Start has just applied.
    void SetUp() override
    {
        TEActionProfilesTest::SetUp();
        experiment_->profileOwner = TE_NONE_DEFINED;
        experiment_->powerProfileGen = TE_GEN_CORRECT;
        for (const auto& point : TEPoints{{0.0, 10.0}, {60.0, 20.0}, {120.0, 5.0}}) {
            TECreatePowerProfileEntry(&entries_[0], point.first, point.second);
        }
        Start(0, 100.0, &entries_[0]);
        experiment_->powerProfile.current = {1, 10.0, 0};
    }

    // The entries own their points, whether created by a test or written back by a start, so both
    // lists of each entry are freed here. Actions and the experiment may still point at them, so
    // no start may follow.
    void TearDown() override
    {
        for (IRActionDef_t& entry : entries_) {
            IRFreeList(&entry.powerValues, &entry.nrOfPowerValues, IRFreePlainRecord<DRProfileValue_t>);
            IRFreeList(&entry.dataRateValues, &entry.nrOfDataRateValues, IRFreePlainRecord<DRProfileValue_t>);
        }
        TEActionProfilesTest::TearDown();
    }

    // A start from the entry: the action takes the entry's profiles as its start context.
    void Start(int32_t index, double startTime, IRActionDef_t* entry)
    {
        TEAction_t* action = &actions_[index];
        // The old start time must be saved before it is overwritten. A restarted action needs it
        // to tell how far its previous run got: from 130 s to 160 s, 30 s have passed.
        action->previousStartTime = action->startTime;
        action->startTime = startTime;
        // The action refers to the entry's own list and makes no copy. For an empty entry the
        // count is 0 here, and the call below fills both the entry and these fields when it writes
        // points back.
        action->nrOfPowerProfilePoints = entry->nrOfPowerValues;
        action->powerProfile = entry->powerValues;
        action->nrOfDataRateProfilePoints = entry->nrOfDataRateValues;
        action->dataRateProfile = entry->dataRateValues;
        TECheckProfileAction(index, entry);
    }

    // Copies the points into pairs so that lists compare by value and not by pointer. A count of 0
    // gives an empty result without touching the pointer.
    static TEPoints Points(int32_t count, DRProfileValue_t** points)
    {
        TEPoints result;
        for (int32_t i = 0; i < count; i++) {
            result.emplace_back(points[i]->deltaTime, points[i]->value);
        }
        return result;
    }

    IRActionDef_t entries_[3] = {};
};

TEST_F(TEProfileWriteBackTest, AnActionWithoutProfileContinuesTheProfileInForceFromItsStart)
{
    EXPECT_EQ(Points(entries_[0].nrOfPowerValues, entries_[0].powerValues),
              (TEPoints{{0.0, 10.0}, {60.0, 20.0}, {120.0, 5.0}}));
    // Action 0 has run for 70 s by now, so its points at 0 s and 60 s are past and 20 W is in
    // force. The point at 120 s moves to 120 - 70 = 50 s.
    Start(1, 170.0, &entries_[1]);
    // The points passed by 170 s fold into one point at 0 holding the value then in force.
    EXPECT_EQ(Points(entries_[1].nrOfPowerValues, entries_[1].powerValues), (TEPoints{{0.0, 20.0}, {50.0, 5.0}}));
    EXPECT_EQ(experiment_->profileOwner, 1);
    EXPECT_EQ(actions_[1].profileTarget, &entries_[1]);
    EXPECT_EQ(actions_[1].powerProfile, entries_[1].powerValues);
    EXPECT_EQ(actions_[1].nrOfPowerProfilePoints, 2);
    const TEProfileValue& profile = experiment_->powerProfile;
    EXPECT_EQ(profile.active, 1);
    // Pointer equality is intended: experiment, action and entry must all refer to the same
    // written-back list.
    EXPECT_EQ(profile.points, entries_[1].powerValues);
    EXPECT_EQ(profile.nrOfPoints, 2);
    EXPECT_DOUBLE_EQ(profile.startTime, 170.0);
    EXPECT_EQ(profile.hasDefault, 1);
    // The default equals the current value planted in SetUp, not the 20 W of the folded first
    // point.
    EXPECT_DOUBLE_EQ(profile.defaultValue, 10.0);
    EXPECT_EQ(experiment_->hasProfiles, 1);
}

TEST_F(TEProfileWriteBackTest, TheSameActionStartedAgainContinuesItsPreviousTarget)
{
    // After 30 s only the point at 0 s is past, so 10 W stays first and the others move from 60 s
    // and 120 s to 30 s and 90 s.
    Start(1, 130.0, &entries_[1]);
    EXPECT_EQ(Points(entries_[1].nrOfPowerValues, entries_[1].powerValues),
              (TEPoints{{0.0, 10.0}, {30.0, 20.0}, {90.0, 5.0}}));
    // Another 30 s later, the point lying exactly at 30 s already counts as passed: its 20 W moves
    // to 0 and the last point goes from 90 s to 60 s.
    Start(1, 160.0, &entries_[2]);
    EXPECT_EQ(Points(entries_[2].nrOfPowerValues, entries_[2].powerValues), (TEPoints{{0.0, 20.0}, {60.0, 5.0}}));
    EXPECT_EQ(actions_[1].profileTarget, &entries_[2]);
    // Continuing from entry 1 only reads it; all three of its points must remain.
    EXPECT_EQ(Points(entries_[1].nrOfPowerValues, entries_[1].powerValues).size(), 3u);
}

TEST_F(TEProfileWriteBackTest, WithNothingInForceTheEntryStartsFromZeroAndOtherStatesWriteNothing)
{
    // Wipes what SetUp brought into force. Power is then in a state that writes nothing, so its
    // entry stays empty, while data rate is in CHECK and gets a single zero point. No current
    // value exists, hence no default, yet action 1 becomes the owner all the same.
    experiment_->profileOwner = TE_NONE_DEFINED;
    experiment_->powerProfile = TEProfileValue{};
    experiment_->powerProfileGen = TE_GEN_COMPUTE;
    experiment_->dataRateProfileGen = TE_GEN_CHECK;
    Start(1, 130.0, &entries_[1]);
    EXPECT_EQ(entries_[1].nrOfPowerValues, 0);
    EXPECT_EQ(experiment_->powerProfile.active, 0);
    EXPECT_EQ(Points(entries_[1].nrOfDataRateValues, entries_[1].dataRateValues), (TEPoints{{0.0, 0.0}}));
    EXPECT_EQ(experiment_->dataRateProfile.active, 1);
    EXPECT_EQ(experiment_->dataRateProfile.hasDefault, 0);
    EXPECT_EQ(experiment_->profileOwner, 1);
}

TEST_F(TEProfileWriteBackTest, AProfileThatTakesOverCutsTheWrittenBackPointsWhereItBegins)
{
    struct Case {
        double startTime;
        double firstDelta;
        TEPoints kept;
    };
    // Entry 1 runs from 130 s with points at 0 s, 30 s and 90 s. The cut lies at startTime +
    // firstDelta - 130, and points at or after it go. The first row gives 40, dropping only the
    // point at 90 s; the last gives 170, beyond every point, so nothing is lost.
    const Case cases[] = {
        {160.0, 10.0, {{0.0, 10.0}, {30.0, 20.0}}},  // cut from 30 + 10 s of entry 1's run
        {130.0, 30.0, {{0.0, 10.0}}},                // the point at 30 s goes
        {130.0, 0.0, {{0.0, 10.0}}},                 // everything would go: the first point stays
        {300.0, 0.0, {{0.0, 10.0}, {30.0, 20.0}, {90.0, 5.0}}},
    };
    for (const Case& entry : cases) {
        // Entry 1 must be empty again, or action 1 would start with the points of the previous
        // case and not continue those of action 0. Entry 2 is emptied so that it holds just the
        // one point added below.
        IRFreeList(&entries_[1].powerValues, &entries_[1].nrOfPowerValues, IRFreePlainRecord<DRProfileValue_t>);
        IRFreeList(&entries_[2].powerValues, &entries_[2].nrOfPowerValues, IRFreePlainRecord<DRProfileValue_t>);
        // Puts entry 0 back in force, so each case begins from the same profile.
        Start(0, 100.0, &entries_[0]);
        Start(1, 130.0, &entries_[1]);
        // The point has to exist before Start, which takes over the entry's count and list as they
        // are at that moment.
        TECreatePowerProfileEntry(&entries_[2], entry.firstDelta, 7.0);
        Start(0, entry.startTime, &entries_[2]);
        EXPECT_EQ(Points(entries_[1].nrOfPowerValues, entries_[1].powerValues), entry.kept) << entry.startTime;
        // The cut happens while action 0 starts, but the count held by action 1 has to shrink
        // along with its entry.
        EXPECT_EQ(actions_[1].nrOfPowerProfilePoints, entries_[1].nrOfPowerValues);
        EXPECT_EQ(experiment_->profileOwner, 0);
        // The entry that takes over keeps its own point unchanged; no point at 0 s is added when
        // its first one comes later.
        EXPECT_EQ(Points(entries_[2].nrOfPowerValues, entries_[2].powerValues), (TEPoints{{entry.firstDelta, 7.0}}));
    }
}

}  // namespace
