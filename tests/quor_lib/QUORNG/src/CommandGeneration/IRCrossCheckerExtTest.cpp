/*
 * Tests the hook functions through which the engine core asks the QUORNG layer about activities,
 * observations and their parameters. The first fixture calls the hooks directly; the second calls
 * the reader's own checks, which reach them once InputReaderExtInitialise has installed them.
 * Placeholder checks answer from the current definition, set with setActivity or setObservation,
 * while cross-checks look up an entry by its experiment and label. The tests also hold the two
 * apart: a lookup must not change which definition is current.
 */
#include "IRCrossCheckerExt.h"

#include <gtest/gtest.h>

#include "../../../QUOR/SOURCE/INPUT_READER/IRDescriptionTestSupport.h"
#include "CGDefinitionTestSupport.h"
#include "IRObservationChecks.h"

namespace {

using quorng::ActivityDefinition;
using quorng::IRCrossCheckerExt;
using quorng::ObservationDefinition;

// EXP defines observation OBS with parameters DURATION and FILTER and activity ACT with
// parameter COUNT.
class IRCrossCheckerExtTest : public CGDefinitionTest {
protected:
    void SetUp() override
    {
        CGDefinitionTest::SetUp();
        observation_ = AddObservation("EXP", "OBS", {"DURATION", "FILTER"});
        activity_ = AddActivity("EXP", "ACT", {"COUNT"});
    }

    static IRCrossCheckerExt* Checker() { return IRCrossCheckerExt::Instance(); }

    // Both serve as the current definition in some tests, and activity_ also supplies the expected
    // parameter record. The fixture does not delete them.
    ObservationDefinition* observation_ = nullptr;
    ActivityDefinition* activity_ = nullptr;
};

TEST_F(IRCrossCheckerExtTest, TheCommandGenerationObjectInstallsTheFiveHooks)
{
    // SetUp has already installed the hooks, so they are cleared first. The null check after
    // Instance() then shows that making the object is not enough and that InputReaderExtInitialise
    // sets these five.
    CGResetDefinitions();
    quorng::InputReaderExt::Instance();
    EXPECT_EQ(quorngCheckActivityParameter, nullptr);
    quorng::InputReaderExt::Instance()->InputReaderExtInitialise();
    EXPECT_EQ(quorngCheckActivityParameter, &QUORNG_CheckActivityParameter);
    EXPECT_EQ(quorngCheckObservationParameter, &QUORNG_CheckObservationParameter);
    EXPECT_EQ(quorngCrossCheckObservation, &QUORNG_CrossCheckObservation);
    EXPECT_EQ(quorngCrossCheckActivity, &QUORNG_CrossCheckActivity);
    EXPECT_EQ(quorngGetActivityParameter, &QUORNG_GetActivityParameter);
}

// Parameter names of the definition being read are compared byte for byte.
TEST_F(IRCrossCheckerExtTest, PlaceholdersNameAParameterOfTheCurrentDefinition)
{
    // No definition is current yet, so the answer is 0 even for names that EXP does define.
    EXPECT_EQ(QUORNG_CheckActivityParameter("COUNT"), 0);
    EXPECT_EQ(QUORNG_CheckObservationParameter("FILTER"), 0);
    Checker()->setActivity(activity_);
    Checker()->setObservation(observation_);
    EXPECT_EQ(QUORNG_CheckActivityParameter("COUNT"), 1);
    EXPECT_EQ(QUORNG_CheckActivityParameter("count"), 0);
    // FILTER belongs to the observation, which is current too, yet the activity check must not
    // find it: each check looks only at its own kind of definition.
    EXPECT_EQ(QUORNG_CheckActivityParameter("FILTER"), 0);
    EXPECT_EQ(QUORNG_CheckObservationParameter("FILTER"), 1);
    EXPECT_EQ(QUORNG_CheckObservationParameter("Filter"), 0);
}

TEST_F(IRCrossCheckerExtTest, ObservationsAndActivitiesOfTheDefinitionFiles)
{
    DRParameterCall_t* known = CGNewCall("FILTER", "RED");
    DRParameterCall_t* unknown = CGNewCall("filter", "RED");
    // A null parameter asks only whether the observation exists; otherwise its name must also be
    // one of the observation's parameters.
    struct Case {
        const char* experiment;
        const char* observation;
        DRParameterCall_t* parameter;
        int32_t expected;
    };
    const Case cases[] = {
        {"EXP", "OBS", nullptr, 1}, {"EXP", "OBS", known, 1},   {"EXP", "OBS", unknown, 0},
        {"EXP", "obs", nullptr, 0}, {"exp", "OBS", nullptr, 0}, {"NONE", "OBS", known, 0},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(QUORNG_CrossCheckObservation(testCase.experiment, testCase.observation, testCase.parameter),
                  testCase.expected)
            << testCase.experiment << " " << testCase.observation;
    }
    EXPECT_EQ(QUORNG_CrossCheckActivity("EXP", "ACT"), 1);
    // OBS exists in EXP, but as an observation, so it does not count as an activity.
    EXPECT_EQ(QUORNG_CrossCheckActivity("EXP", "OBS"), 0);
    EXPECT_EQ(QUORNG_CrossCheckActivity("NONE", "ACT"), 0);
    DRFreeParameterCall(known);
    DRFreeParameterCall(unknown);
}

TEST_F(IRCrossCheckerExtTest, ActivityParameterIsTheDefinitionsOwnRecord)
{
    DRParameterCall_t* asked = CGNewCall("COUNT", "3");
    // The pointers themselves are compared: the answer is the record held by the definition,
    // neither a copy nor the caller's own call. Only the asked call is freed below.
    EXPECT_EQ(QUORNG_GetActivityParameter("EXP", "ACT", asked), activity_->getParameter("COUNT"));
    EXPECT_EQ(QUORNG_GetActivityParameter("EXP", "NONE", asked), nullptr);
    EXPECT_EQ(QUORNG_GetActivityParameter("NONE", "ACT", asked), nullptr);
    QUORStringCopy(asked->name, sizeof(asked->name), "count");
    EXPECT_EQ(QUORNG_GetActivityParameter("EXP", "ACT", asked), nullptr);
    DRFreeParameterCall(asked);
}

// A nested ACTIVITY or OBS entry asked about while a definition is read leaves the definitions
// being read current, so the placeholders of the rest of its timeline are still recognised.
TEST_F(IRCrossCheckerExtTest, QuestionsLeaveTheCurrentDefinitionsAsTheyWere)
{
    ObservationDefinition* other = AddObservation("EXP", "OTHER", {"GAIN"});
    Checker()->setActivity(activity_);
    Checker()->setObservation(observation_);
    DRParameterCall_t* gain = CGNewCall("GAIN", "1");
    DRParameterCall_t* count = CGNewCall("COUNT", "1");
    // GAIN is a parameter of OTHER alone, so 1 shows that OTHER was searched although OBS is
    // current.
    EXPECT_EQ(QUORNG_CrossCheckObservation("EXP", "OTHER", gain), 1);
    EXPECT_EQ(QUORNG_GetActivityParameter("EXP", "ACT", count), activity_->getParameter("COUNT"));
    // A lookup that fails at the experiment must leave the current definitions alone as well.
    EXPECT_EQ(QUORNG_CrossCheckObservation("NONE", "OTHER", gain), 0);
    EXPECT_EQ(QUORNG_CheckObservationParameter("FILTER"), 1);
    // This would give 1 if OTHER had stayed current after the lookup.
    EXPECT_EQ(QUORNG_CheckObservationParameter("GAIN"), 0);
    EXPECT_EQ(QUORNG_CheckActivityParameter("COUNT"), 1);
    EXPECT_NE(other, nullptr);
    DRFreeParameterCall(gain);
    DRFreeParameterCall(count);
}

// The input timeline reader asks the hooks while it checks entries and values.
class IRCrossCheckerExtReaderTest : public IRDescriptionTest {
protected:
    void SetUp() override
    {
        IRDescriptionTest::SetUp();
        Describe({"Experiment: EXP"});
        auto* activity = new ActivityDefinition("ACT");
        activity->setExperiment("EXP");
        CGSetParameters(*activity, {"COUNT"});
        // Installs the hooks that the reader's checks call; without a definition file it also
        // leaves an error behind, which the next line removes so that tests see only their own
        // messages.
        quorng::InputReaderExt::Instance()->InputReaderExtInitialise();
        IRResetErrorBuffer();  // there is no definition file to open
        quorng::InputReaderExt::Instance()->addActivityEntry(activity);
        activity_ = activity;
    }

    void TearDown() override
    {
        // This switch is global and would otherwise carry over into the next test.
        // CGResetDefinitions likewise clears the installed hooks.
        IRCompareWithActivity = 0;
        CGResetDefinitions();
        IRDescriptionTest::TearDown();
    }

    ActivityDefinition* activity_ = nullptr;
};

TEST_F(IRCrossCheckerExtReaderTest, UndefinedObservationIsRefused)
{
    IRObservationDef_t* observation = IRCreateNewObsDefinition();
    QUORStringCopy(observation->experiment, IR_LABEL_LENGTH, "EXP");
    QUORStringCopy(observation->obsId, IR_LABEL_LENGTH, "NOPE");
    EXPECT_EQ(IRCrossCheckObservation(observation), 0);
    // The whole buffer is compared, so a second message would fail the test as well.
    EXPECT_EQ(IRBufferedMessages(), std::vector<IRMessage>{IRError("Undefined observation NOPE in experiment EXP")});
    IRFreePlainRecord(observation);
}

TEST_F(IRCrossCheckerExtReaderTest, ValuesNamingAParameterOfTheActivityBeingReadArePlaceholders)
{
    DRParamValue_t value = IRWrittenValue("COUNT");
    IRCompareWithActivity = 1;
    // The same value is checked three times and only the current activity changes: none gives 0,
    // ACT gives 1 because it defines COUNT, and null gives 0 again.
    EXPECT_EQ(IRCheckParameterReplace(&value), 0);
    IRCrossCheckerExt::Instance()->setActivity(activity_);
    EXPECT_EQ(IRCheckParameterReplace(&value), 1);
    IRCrossCheckerExt::Instance()->setActivity(nullptr);
    EXPECT_EQ(IRCheckParameterReplace(&value), 0);
}

}  // namespace
