#include <gtest/gtest.h>

#include "TEActionProfiles.h"
#include "TEMemoryTestSupport.h"

namespace {

// One experiment with two modules and two actions (0 and 1) of it.
class TEActionProfilesTest : public TEMemoryTest {
protected:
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
            actions_[i].startTime = 100.0 * (i + 1);
            actionPointers_[i] = &actions_[i];
        }
        experiment_->modules = modulePointers_;
        experiment_->nrOfModules = 2;
        TEAction = actionPointers_;
        TENrOfActions = 2;
    }

    void TearDown() override
    {
        TEAction = nullptr;
        TENrOfActions = 0;
        TEMemoryTest::TearDown();
    }

    TEExperiment_t* experiment_ = nullptr;
    TEModule_t modules_[2] = {};
    TEModule_t* modulePointers_[2] = {};
    DRAction_t described_[2] = {};
    TEAction_t actions_[2] = {};
    TEAction_t* actionPointers_[2] = {};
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
    actions_[0].nrOfPowerProfilePoints = 2;
    actions_[0].powerProfile = pointList_;
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(experiment_->profileOwner, 0);
    EXPECT_EQ(experiment_->powerProfile.active, 1);
    EXPECT_EQ(experiment_->powerProfile.nrOfPoints, 2);
    EXPECT_DOUBLE_EQ(experiment_->powerProfile.startTime, 100.0);
    EXPECT_EQ(experiment_->hasProfiles, 1);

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
    DRActionCall_t* calls[1] = {nullptr};
    described_[0].type = DR_ACTION_TYPE_SEQUENCE;
    described_[0].nrOfRunActions = 1;
    described_[0].runAction = calls;
    described_[0].nrOfPowerProfile = 2;
    described_[0].powerProfile = pointList_;
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(experiment_->powerProfile.active, 0);
    described_[0].writeToZRecord = 1;
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(experiment_->powerProfile.active, 1);
}

TEST_F(TEActionProfilesTest, AModuleResetStopsOnlyThatModule)
{
    IRFlowProfile_t first = {"M1", 2, pointList_, 0, 0};
    IRFlowProfile_t second = {"m2", 2, pointList_, 0, 0};
    IRFlowProfile_t* both[2] = {&first, &second};
    actions_[0].nrOfModulePowerProfiles = 2;
    actions_[0].modulePowerProfiles = both;
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(modules_[0].powerProfile.active, 1);
    EXPECT_EQ(modules_[1].powerProfile.active, 1);
    EXPECT_EQ(experiment_->anyModulePowerProfileActive, 1);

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
    experiment_->powerProfileGen = TE_GEN_RECOMPUTE;
    actions_[0].nrOfPowerProfilePoints = 2;
    actions_[0].powerProfile = pointList_;
    TECheckProfileAction(0, nullptr);
    EXPECT_EQ(experiment_->powerProfile.active, 0);
    EXPECT_EQ(experiment_->hasProfiles, 0);
}

}  // namespace
