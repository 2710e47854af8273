/*
 * Checks how experiments hold activity and observation definitions, derive minimum durations and
 * create event definitions for their observations. Some tests work on a local
 * ExperimentDefinition, others go through the shared reader of the base fixture, which files
 * definitions under their experiment and whose switches decide whether event definitions are made.
 * The event definition table and the event handler's error output are global as well, so the
 * fixture captures the output and clears the table around each test.
 */
#include "ExperimentDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CGDefinitionTestSupport.h"
#include "CapturedStream.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"

namespace {

using quorng::ActivityDefinition;
using quorng::ExperimentDefinition;
using quorng::ObservationDefinition;

class ExperimentDefinitionTest : public CGDefinitionTest {
protected:
    void SetUp() override
    {
        CGDefinitionTest::SetUp();
        // From here on the event handler's messages go to the captured stream, where the tests
        // compare them as whole lines.
        EHSetErrorFile(printed_.file());
    }

    void TearDown() override
    {
        // The event definition table outlives the test. Events left in it would occupy names and
        // identifiers that the next test expects to be free.
        EHCleanupEventDefs();
        EHCleanupErrorBuffer();
        CGDefinitionTest::TearDown();
    }

    static void InsertEvent(int identifier, const std::string& name)
    {
        // The record belongs to the event handler's table once it is inserted, so it is not freed
        // here.
        EHEventDef_t* definition = EHCreateEventDef();
        definition->eventId = identifier;
        QUORStringCopy(definition->eventName, EH_LABEL_LENGTH, name.c_str());
        EHInsertEventDef(definition);
    }

    // A new observation of the experiment; while generation is allowed, its events are named
    // XX_<label> (the mnemonic of an experiment without one), XX_<label>_SO and XX_<label>_EO.
    static ObservationDefinition* EventObservation(const std::string& label, const std::string& experiment = "EXP")
    {
        auto* definition = new ObservationDefinition(label);
        definition->setExperiment(experiment);
        // Finalising gives the observation its event names, so a test that needs them has to allow
        // generation before it calls this method.
        definition->finaliseObservation();
        return definition;
    }

    CapturedStream printed_;
};

TEST_F(ExperimentDefinitionTest, LabelsAndDefinitionsByExactLabel)
{
    EXPECT_STREQ(ExperimentDefinition().getExperimentLabel(), "SOC");
    ExperimentDefinition experiment("EXP");
    EXPECT_STREQ(experiment.getExperimentLabel(), "EXP");

    auto* lower = new ObservationDefinition("obs1");
    auto* upper = new ObservationDefinition("OBS1");
    // The twin is a local object because the experiment refuses it and so does not take it over;
    // the definitions that are accepted are made with new.
    ObservationDefinition twin("obs1");
    // Activities and observations are kept apart, so an activity may have the label of an
    // observation.
    auto* activity = new ActivityDefinition("obs1");
    EXPECT_TRUE(experiment.addObservationDefinition(lower));
    EXPECT_TRUE(experiment.addObservationDefinition(upper));
    EXPECT_FALSE(experiment.addObservationDefinition(&twin));
    EXPECT_TRUE(experiment.addActivityDefinition(activity));

    EXPECT_EQ(experiment.getObservationDefinition("obs1"), lower);
    EXPECT_EQ(experiment.getObservationDefinition("OBS1"), upper);
    EXPECT_EQ(experiment.getObservationDefinition("Obs1"), nullptr);
    EXPECT_EQ(experiment.getActivityDefinition("obs1"), activity);
    EXPECT_EQ(experiment.getActivityDefinition("OBS1"), nullptr);
}

TEST_F(ExperimentDefinitionTest, TheReaderFilesDefinitionsUnderTheirExperiment)
{
    ActivityDefinition* first = AddActivity("EXP", "ACT");
    ObservationDefinition* observation = AddObservation("EXP", "ACT");
    AddActivity("OTHER", "ACT");
    ActivityDefinition twin("ACT");
    twin.setExperiment("EXP");
    EXPECT_FALSE(reader_->addActivityEntry(&twin));

    ASSERT_NE(reader_->getExperiment("EXP"), nullptr);
    EXPECT_EQ(reader_->getExperiment("EXP")->getActivityDefinition("ACT"), first);
    EXPECT_EQ(reader_->getExperiment("EXP")->getObservationDefinition("ACT"), observation);
    // Index 0 is the SOC experiment from the set-up. The others follow in the order in which they
    // first received a definition, so EXP is 1, OTHER is 2, and 3 is past the end.
    EXPECT_STREQ(reader_->getExperiment(0u)->getExperimentLabel(), "SOC");
    EXPECT_STREQ(reader_->getExperiment(2u)->getExperimentLabel(), "OTHER");
    EXPECT_EQ(reader_->getExperiment(3u), nullptr);
    EXPECT_EQ(reader_->getExperiment("exp"), nullptr);
}

// Plain and start-tagged times count, end-tagged and event-based ones do not, and the minimum
// is never lowered.
TEST_F(ExperimentDefinitionTest, ActivityMinimumDurationFromItsTimeline)
{
    ExperimentDefinition experiment("EXP");
    auto* activity = new ActivityDefinition("ACT");
    // This is the largest time of the timeline, so counting it would change the result from 1200
    // to 3600.
    IRTimelineEntry_t* endTagged = CGNewEntry(IR_TIME_TAGGED, IR_REQUEST_ACTION, 3600.0);
    endTagged->tag = IR_TAG_END;
    CGSetTimeline(*activity, {CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION, 600.0),
                              CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION, 300.0),
                              CGNewEntry(IR_TIME_TAGGED, IR_REQUEST_ACTION, 1200.0), endTagged,
                              CGNewEntry(IR_TIME_EVENT, IR_REQUEST_ACTION)});
    experiment.addActivityDefinition(activity);
    experiment.computeMinimumDurations();
    EXPECT_DOUBLE_EQ(activity->getMinimumDuration(), 1200.0);

    // The timeline still gives 1200, which is below the 5000 set here, so the recalculation leaves
    // the value alone.
    activity->setMinimumDuration(5000.0);
    activity->calculateMinDuration();
    EXPECT_DOUBLE_EQ(activity->getMinimumDuration(), 5000.0);
}

TEST_F(ExperimentDefinitionTest, NextEventIdentifierIsTheFirstFreeFrom90000)
{
    struct Case {
        std::vector<int> present;
        int expected;
    };
    // The search fills gaps: with 90000, 90001 and 90003 present it gives 90002. The order of
    // insertion does not matter, and identifiers below 90000 have no influence.
    const std::vector<Case> cases = {
        {{}, 90000},
        {{1, 2, 3}, 90000},
        {{90000, 90001, 90003}, 90002},
        {{90002, 90001, 90000, 90003}, 90004},
        {{89999, 90001}, 90000},
    };
    for (const Case& testCase : cases) {
        int suffix = 0;
        for (int identifier : testCase.present) {
            // The running suffix keeps the names within a case distinct, so the events differ in
            // more than their identifiers.
            InsertEvent(identifier, "EV" + std::to_string(suffix++));
        }
        EXPECT_EQ(ExperimentDefinition::getNextAvailableEventId(), testCase.expected);
        EHCleanupEventDefs();
    }
}

TEST_F(ExperimentDefinitionTest, EventDefinitionsForObservationsThatGenerateEvents)
{
    reader_->setAllowEventDefGeneration(true);
    // The event TAKEN does not clash with the observation TAKEN, because the observation's event
    // would be named XX_TAKEN. The next event, which has exactly that name, does.
    InsertEvent(90000, "TAKEN");
    InsertEvent(90001, "XX_TAKEN");
    InsertEvent(90003, "OTHER");
    ExperimentDefinition experiment("EXP");
    experiment.addObservationDefinition(EventObservation("FIRST"));
    experiment.addObservationDefinition(EventObservation("TAKEN"));
    experiment.addObservationDefinition(EventObservation("SECOND"));

    // The refused name makes the answer false but does not stop the work: SECOND comes after TAKEN
    // and still gets its event.
    EXPECT_FALSE(experiment.generateEventDefinitions());
    EXPECT_EQ(printed_.lines(), std::vector<std::string>{
                                    "EventHandler: Error: Duplicate event - observation cannot create event named XX_TAKEN"});
    // Three events were inserted above, and FIRST and SECOND add one each.
    ASSERT_EQ(EHGetNrOfEventDefs(), 5);
    const EHEventDef_t* first = EHGetEventDefByLabel("XX_FIRST");
    const EHEventDef_t* second = EHGetEventDefByLabel("XX_SECOND");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->eventId, 90002);
    // After 90002 went to FIRST, 90003 is already held by OTHER, so the next free identifier is
    // 90004.
    EXPECT_EQ(second->eventId, 90004);
    EXPECT_STREQ(first->activeLabel, "XX_FIRST_SO");
    EXPECT_STREQ(first->inactiveLabel, "XX_FIRST_EO");
    EXPECT_STREQ(first->porActiveLabel, "");
    EXPECT_EQ(first->eventType, EH_EVENT_PTB);
    EXPECT_EQ(first->stateType, EH_STATE_CONTINUOUS);
    EXPECT_EQ(first->defaultState, 0);
    EXPECT_EQ(first->hasSubEvents, 0);
    EXPECT_EQ(first->nrOfProperties, 0);
}

TEST_F(ExperimentDefinitionTest, NoEventDefinitionUnlessAllowed)
{
    ExperimentDefinition experiment("EXP");
    experiment.addObservationDefinition(EventObservation("FIRST"));
    // Having nothing to make while generation is off counts as success, unlike a refused name.
    EXPECT_TRUE(experiment.generateEventDefinitions());
    EXPECT_EQ(EHGetNrOfEventDefs(), 0);
}

// An over-long observation label gives texts that fill the event record's fields exactly.
TEST_F(ExperimentDefinitionTest, LongEventTextsFitTheRecord)
{
    reader_->setAllowEventDefGeneration(true);
    ExperimentDefinition experiment("EXP");
    ObservationDefinition* observation = EventObservation(std::string(60, 'N'));
    experiment.addObservationDefinition(observation);
    EXPECT_TRUE(experiment.generateEventDefinitions());
    ASSERT_EQ(EHGetNrOfEventDefs(), 1);
    const EHEventDef_t* definition = EHGetEventDefByIndex(0);
    EXPECT_EQ(std::string(definition->eventName), observation->getEventName());
    EXPECT_EQ(std::string(definition->activeLabel), observation->getEventStartLabel());
    // The prefix XX_ and the suffix _EO take three characters each, so EH_LABEL_LENGTH - 7 letters
    // fit and the last place is left for the terminator. The observation's label is cut rather
    // than the suffix, which keeps the start and end labels distinct.
    EXPECT_EQ(std::string(definition->inactiveLabel), "XX_" + std::string(EH_LABEL_LENGTH - 7, 'N') + "_EO");
}

// Every experiment is asked, also after an earlier one refused a name.
TEST_F(ExperimentDefinitionTest, TheReaderGeneratesEventDefinitionsOfEveryExperimentWhenAllowed)
{
    InsertEvent(1, "XX_TAKEN");
    reader_->setAllowEventDefGeneration(true);
    // Both observations are finalised while generation is allowed and so have their event names.
    // Switching it off afterwards affects the generation alone.
    ASSERT_TRUE(reader_->addObservationEntry(EventObservation("TAKEN")));
    ASSERT_TRUE(reader_->addObservationEntry(EventObservation("FREE", "OTHER")));

    reader_->setAllowEventDefGeneration(false);
    EXPECT_TRUE(reader_->generateObsEventDefs());
    EXPECT_EQ(EHGetNrOfEventDefs(), 1);

    reader_->setAllowEventDefGeneration(true);
    EXPECT_FALSE(reader_->generateObsEventDefs());
    EXPECT_EQ(printed_.lines(), std::vector<std::string>{
                                    "EventHandler: Error: Duplicate event - observation cannot create event named XX_TAKEN"});
    ASSERT_NE(EHGetEventDefByLabel("XX_FREE"), nullptr);
    // The inserted event has identifier 1, below the searched range, and the refused name used up
    // no identifier, so the first one generated is 90000.
    EXPECT_EQ(EHGetEventDefByLabel("XX_FREE")->eventId, 90000);
}

TEST_F(ExperimentDefinitionTest, ResetForgetsDefinitionsSwitchesAndLevelOnly)
{
    AddActivity("EXP", "ACT");
    reader_->setAllowEventDefGeneration(true);
    reader_->setAllowEventGeneration(true);
    reader_->setEnablePlugins(false);
    reader_->setDefaultEventCount(5);
    reader_->expansionLevel = 3;
    reader_->definitionDirectory = "DIR";
    reader_->definitionFileName = "FILE";

    // The reader object itself stays, so reader_ remains valid, but even the SOC experiment from
    // the set-up is gone.
    reader_->reset();
    EXPECT_EQ(reader_->getExperiment(0u), nullptr);
    EXPECT_EQ(reader_->getExperiment("EXP"), nullptr);
    EXPECT_FALSE(reader_->getAllowEventDefGeneration());
    EXPECT_FALSE(reader_->getAllowEventGeneration());
    EXPECT_EQ(reader_->expansionLevel, 0u);
    EXPECT_EQ(reader_->definitionDirectory, "");
    EXPECT_EQ(reader_->definitionFileName, "");
    // The plugin switch and the default event count keep the values set above, unlike the two
    // generation switches.
    EXPECT_FALSE(reader_->getEnablePlugins());
    EXPECT_EQ(reader_->getDefaultEventCount(), 5u);
    // The cross-check hook stays in place, whereas deleting the command-generation object clears
    // it.
    EXPECT_EQ(quorngCrossCheckActivity, &QUORNG_CrossCheckActivity);
}

TEST_F(ExperimentDefinitionTest, ResetOfObservationEventCounters)
{
    ExperimentDefinition experiment("EXP");
    auto* observation = new ObservationDefinition("OBS");
    experiment.addObservationDefinition(observation);
    // The counter takes the given value as it is, so the count reads 7 before an event is
    // generated.
    experiment.resetObsEventCounters(7);
    EXPECT_EQ(observation->getEventCount(), 7u);
}

}  // namespace
