#include "IRObservationChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IRDescriptionTestSupport.h"
#include "IRRecordMemory.h"

namespace {

using Messages = std::vector<IRMessage>;

// The command-generation layer's definitions, faked: observation OBS of EXP with parameter
// KNOWN, activity ACT of EXP with parameter KNOWN, and the parameter SLOT of the definition
// being read.
int32_t FakeCrossCheckObservation(const char* experiment, const char* observation, DRParameterCall_t* parameter)
{
    return std::string(experiment) == "EXP" && std::string(observation) == "OBS" &&
           (parameter == nullptr || std::string(parameter->name) == "KNOWN");
}

int32_t FakeCrossCheckActivity(const char* experiment, const char* activity)
{
    return std::string(experiment) == "EXP" && std::string(activity) == "ACT";
}

DRParameterCall_t* FakeGetActivityParameter(const char*, const char*, DRParameterCall_t* parameter)
{
    return std::string(parameter->name) == "KNOWN" ? parameter : nullptr;
}

int32_t FakeNamesObservationSlot(const char* text)
{
    return std::string(text) == "SLOT";
}

int32_t FakeNamesActivitySlot(const char* text)
{
    return std::string(text) == "ASLOT";
}

class IRObservationChecksTest : public IRDescriptionTest {
protected:
    void SetUp() override
    {
        IRDescriptionTest::SetUp();
        Describe({"Experiment: EXP", "Module: CAM"});
        observation_ = IRCreateNewObsDefinition();
        QUORStringCopy(observation_->experiment, IR_LABEL_LENGTH, "EXP");
        QUORStringCopy(observation_->obsId, IR_LABEL_LENGTH, "OBS");
        observation_->hasModule = 0;
        activity_ = IRNewRecord<IRActivityDef_t>();
        QUORStringCopy(activity_->experiment, IR_LABEL_LENGTH, "EXP");
        QUORStringCopy(activity_->activity, IR_LABEL_LENGTH, "ACT");
    }

    void TearDown() override
    {
        IRFreeList(&observation_->parameter, &observation_->nrOfParameters, DRFreeParameterCall);
        IRFreePlainRecord(observation_);
        IRFreeList(&activity_->parameter, &activity_->nrOfParameters, DRFreeParameterCall);
        IRFreePlainRecord(activity_);
        InstallHooks(false);
        IRCompareWithObservation = 0;
        IRCompareWithActivity = 0;
        IRDescriptionTest::TearDown();
    }

    static void InstallHooks(bool installed)
    {
        quorngCrossCheckObservation = installed ? FakeCrossCheckObservation : nullptr;
        quorngCrossCheckActivity = installed ? FakeCrossCheckActivity : nullptr;
        quorngGetActivityParameter = installed ? FakeGetActivityParameter : nullptr;
        quorngCheckObservationParameter = installed ? FakeNamesObservationSlot : nullptr;
        quorngCheckActivityParameter = installed ? FakeNamesActivitySlot : nullptr;
    }

    // Adds name=value to the parameter list.
    static void AddParameter(DRParameterCall_t*** list, int32_t* count, const char* name, const char* value)
    {
        DRParameterCall_t* parameter = IRNewRecord<DRParameterCall_t>();
        QUORStringCopy(parameter->name, sizeof(parameter->name), name);
        parameter->hasValue = 1;
        parameter->value = IRNewRecord<DRParamValue_t>();
        QUORStringCopy(parameter->value->text, sizeof(parameter->value->text), value);
        IRAppendToList(list, count, parameter);
    }

    IRObservationDef_t* observation_ = nullptr;
    IRActivityDef_t* activity_ = nullptr;
};

TEST_F(IRObservationChecksTest, WithoutHooksTheReaderChecksWhatItKnows)
{
    AddParameter(&observation_->parameter, &observation_->nrOfParameters, "ANY", "1");
    QUORStringCopy(observation_->obsId, IR_LABEL_LENGTH, "WHATEVER");
    observation_->hasModule = 1;
    QUORStringCopy(observation_->module, IR_LABEL_LENGTH, "CAM");
    EXPECT_EQ(IRCrossCheckObservation(observation_), 1);
    QUORStringCopy(observation_->module, IR_LABEL_LENGTH, "LENS");
    EXPECT_EQ(IRCrossCheckObservation(observation_), 0);
    QUORStringCopy(observation_->experiment, IR_LABEL_LENGTH, "NONE");
    EXPECT_EQ(IRCrossCheckObservation(observation_), 0);
    observation_->isSOC = 1;
    EXPECT_EQ(IRCrossCheckObservation(observation_), 0);
    observation_->hasModule = 0;
    EXPECT_EQ(IRCrossCheckObservation(observation_), 1);
    EXPECT_EQ(TakeMessages(), (Messages{IRError("Invalid module LENS for observation WHATEVER"),
                                        IRError("Invalid experiment NONE for observation WHATEVER"),
                                        IRError("Invalid module on generic observation WHATEVER")}));
    EXPECT_EQ(IRCrossCheckActivity(activity_), 1);
    QUORStringCopy(activity_->experiment, IR_LABEL_LENGTH, "NONE");
    EXPECT_EQ(IRCrossCheckActivity(activity_), 0);
    EXPECT_EQ(TakeMessages(), Messages{IRError("Invalid experiment NONE for activity ACT")});
    IRSetCrossChecking(0);
    EXPECT_EQ(IRCrossCheckActivity(activity_), 1);
}

TEST_F(IRObservationChecksTest, HooksJudgeDefinitionsAndParameters)
{
    InstallHooks(true);
    AddParameter(&observation_->parameter, &observation_->nrOfParameters, "KNOWN", "1");
    EXPECT_EQ(IRCrossCheckObservation(observation_), 1);
    AddParameter(&observation_->parameter, &observation_->nrOfParameters, "ODD", "1");
    AddParameter(&observation_->parameter, &observation_->nrOfParameters, "ODDER", "1");
    EXPECT_EQ(IRCrossCheckObservation(observation_), 0);
    QUORStringCopy(observation_->obsId, IR_LABEL_LENGTH, "OTHER");
    EXPECT_EQ(IRCrossCheckObservation(observation_), 0);
    EXPECT_EQ(TakeMessages(), (Messages{IRError("Invalid parameter ODD for observation OBS"),
                                        IRError("Invalid parameter ODDER for observation OBS"),
                                        IRError("Undefined observation OTHER in experiment EXP")}));

    AddParameter(&activity_->parameter, &activity_->nrOfParameters, "KNOWN", "SLOT");
    EXPECT_EQ(IRCrossCheckActivity(activity_), 1);
    EXPECT_EQ(activity_->hasParamReplace, 1);
    AddParameter(&activity_->parameter, &activity_->nrOfParameters, "ONE", "1");
    AddParameter(&activity_->parameter, &activity_->nrOfParameters, "TWO", "2");
    EXPECT_EQ(IRCrossCheckActivity(activity_), 0);
    QUORStringCopy(activity_->activity, IR_LABEL_LENGTH, "NOPE");
    EXPECT_EQ(IRCrossCheckActivity(activity_), 0);
    EXPECT_EQ(TakeMessages(), (Messages{IRError("Invalid parameter ONE for activity ACT"),
                                        IRError("Invalid parameter TWO for activity ACT"),
                                        IRError("Undefined activity NOPE in experiment EXP")}));
}

TEST_F(IRObservationChecksTest, PlaceholdersOfTheDefinitionBeingRead)
{
    DRParamValue_t slot = IRWrittenValue("SLOT");
    DRParamValue_t activitySlot = IRWrittenValue("ASLOT");
    EXPECT_EQ(IRCheckParameterReplace(&slot), 0);
    InstallHooks(true);
    EXPECT_EQ(IRCheckParameterReplace(&slot), 0);
    IRCompareWithObservation = 1;
    EXPECT_EQ(IRCheckParameterReplace(&slot), 1);
    EXPECT_EQ(IRCheckParameterReplace(&activitySlot), 0);
    IRCompareWithObservation = 0;
    IRCompareWithActivity = 1;
    EXPECT_EQ(IRCheckParameterReplace(&slot), 0);
    EXPECT_EQ(IRCheckParameterReplace(&activitySlot), 1);
    quorngCheckActivityParameter = nullptr;
    EXPECT_EQ(IRCheckParameterReplace(&activitySlot), 0);
}

}  // namespace
