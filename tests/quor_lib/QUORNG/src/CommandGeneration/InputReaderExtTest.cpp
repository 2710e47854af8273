/*
 * Tests InputReaderExt as the link between the engine core's global timeline, the experiment
 * definitions and the plug-in functions. Its hooks are installed partly on construction and partly
 * when definitions are read, and are cleared when the object is deleted. Definitions and libraries
 * have to be added before expand, modifyTimeline or the experiment plug-in calls can use them.
 * Results are read back from the core's global timeline and error buffer, which the fixture's
 * helpers turn into plain strings. A plug-in function that refuses ends the run with an
 * abort_simulation exception and leaves the same text in the error buffer.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CGDefinitionTestSupport.h"
#include "ConfigReader.h"
#include "IRErrorHandler.h"
#include "OutputWriters.h"
#include "QUORNGEventsChecker.h"
#include "QUORNGExtLoggers.h"
#include "ResourceBaselineGenerator.h"
#include "abort_simulation.h"

using quorng::InputReaderExt;

namespace {

class InputReaderExtTest : public CGDefinitionTest {
protected:
    void SetUp() override
    {
        CGDefinitionTest::SetUp();
        // Starts with an empty error buffer, so that a message or severity read later comes from
        // the test itself.
        IRResetErrorBuffer();
    }

    // An OBS_START / OBS_END pair of the observation in the engine core's timeline.
    static void AddObservationPair(const char* observation, double start, double duration)
    {
        // Writes straight into the core's global timeline, which keeps the entries until
        // IRReleaseLists or a similar clearing.
        IRTimelineEntry_t* begin = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
        IRTimelineEntry_t* end = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION);
        for (IRTimelineEntry_t* entry : {begin, end}) {
            QUORStringCopy(entry->observationDef->experiment, sizeof(entry->observationDef->experiment), "EXP");
            QUORStringCopy(entry->observationDef->obsId, sizeof(entry->observationDef->obsId), observation);
        }
        begin->timeEntry->time = start;
        begin->observationDef->duration = duration;
        // The start entry carries the duration and points to the record of its end, while the end
        // is marked by isEnd and has its own absolute time. A start of 10 with duration 20 puts
        // the end at 30.
        begin->observationDef->endDef = end->observationDef;
        end->timeEntry->time = start + duration;
        end->observationDef->isEnd = 1;
    }

    // The engine core's observation entries as "label count", "-" for an entry not renumbered.
    static std::vector<std::string> ObservationEventReferences()
    {
        std::vector<std::string> references;
        for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
            const IRTimeEntry_t* time = IRTimelineEntry[i]->timeEntry;
            // Other requests are skipped, so positions in the result count observation entries
            // only. A label OBS_SO with count 1 becomes "OBS_SO 1".
            if (IRTimelineEntry[i]->requestType == IR_REQUEST_OBSERVATION) {
                references.push_back(time->hasEventRef ? std::string(time->eventLabel) + " " +
                                                             std::to_string(time->eventCount)
                                                       : "-");
            }
        }
        return references;
    }

    static std::string LastReaderMessage()
    {
        // The count is tested first because an empty buffer would otherwise be indexed at -1.
        return IRNrOfErrorMessages > 0 ? IRErrorMessage[IRNrOfErrorMessages - 1].text : "";
    }
};

// The five cross-check hooks come with the reading of the definitions (see SetUp). Deleting
// the object clears all seventeen, so that the engine core runs without the layer until the
// next object is made.
TEST_F(InputReaderExtTest, TheConstructorInstallsItsHooksAndDestructionForgetsTheObjectAndThem)
{
    EXPECT_EQ(quorngCheckActivityParameter, &QUORNG_CheckActivityParameter);
    EXPECT_EQ(quorngCheckObservationParameter, &QUORNG_CheckObservationParameter);
    EXPECT_EQ(quorngCrossCheckObservation, &QUORNG_CrossCheckObservation);
    EXPECT_EQ(quorngCrossCheckActivity, &QUORNG_CrossCheckActivity);
    EXPECT_EQ(quorngGetActivityParameter, &QUORNG_GetActivityParameter);
    // These twelve come with the object itself and, with the five above, make up the seventeen
    // checked after deletion.
    EXPECT_EQ(quorngWriteBaselineFile, &quorng::ResourceBaselineGenerator::writeBaselineFile);
    EXPECT_EQ(quorngGenerateExternalEventDefs, &QUORNG_GenerateExternalEventDefs);
    EXPECT_EQ(quorngGenerateExternalEvents, &QUORNG_GenerateExternalEvents);
    EXPECT_EQ(quorngCheckEvents, &quorng::QUORNGEventsChecker::checkAndReportOnEvents);
    EXPECT_EQ(quorngGenerateEventFile, &QUORNG_GenerateEventFile);
    EXPECT_EQ(quorngResolveEventBasedObs, &QUORNG_ResolveEventBasedObs);
    EXPECT_EQ(quorngStoreEventBasedObs, &QUORNG_StoreEventBasedObs);
    EXPECT_EQ(quorngLogMsg, &quorng::QUORNGExtLoggers::logMessages);
    EXPECT_EQ(quorngOutputWritersInit, &quorng::OutputWriters::init);
    EXPECT_EQ(quorngOutputWritersTimeStep, &quorng::OutputWriters::timeStep);
    EXPECT_EQ(quorngOutputWritersFinish, &quorng::OutputWriters::finish);
    EXPECT_EQ(quorngOutputWritersCleanup, &quorng::OutputWriters::cleanup);

    // The writer list is static and outlives the object. Its size is kept to show at the end that
    // deleting and remaking the object leaves the number of writers unchanged.
    const size_t writers = quorng::OutputWriters::s_outputWriters.size();
    EXPECT_GT(writers, 0u);
    // Any value other than 0 would do: reading 0 later proves that a new object was made.
    reader_->setDefaultEventCount(7);
    CGResetDefinitions();
    // Collected in one vector so that a failure shows by position which hooks are still set.
    const std::vector<bool> installed{quorngCheckActivityParameter != nullptr,
                                      quorngCheckObservationParameter != nullptr,
                                      quorngCrossCheckObservation != nullptr,
                                      quorngCrossCheckActivity != nullptr,
                                      quorngGetActivityParameter != nullptr,
                                      quorngWriteBaselineFile != nullptr,
                                      quorngGenerateExternalEventDefs != nullptr,
                                      quorngGenerateExternalEvents != nullptr,
                                      quorngCheckEvents != nullptr,
                                      quorngGenerateEventFile != nullptr,
                                      quorngResolveEventBasedObs != nullptr,
                                      quorngStoreEventBasedObs != nullptr,
                                      quorngLogMsg != nullptr,
                                      quorngOutputWritersInit != nullptr,
                                      quorngOutputWritersTimeStep != nullptr,
                                      quorngOutputWritersFinish != nullptr,
                                      quorngOutputWritersCleanup != nullptr};
    EXPECT_EQ(installed, std::vector<bool>(17, false));
    // The old pointer is dangling after CGResetDefinitions, so the object has to be fetched again
    // before reader_ is used.
    reader_ = InputReaderExt::Instance();
    EXPECT_EQ(reader_->getDefaultEventCount(), 0u);
    EXPECT_EQ(reader_->getExperiment(0u), nullptr);
    EXPECT_EQ(quorng::OutputWriters::s_outputWriters.size(), writers);
}

TEST_F(InputReaderExtTest, ExperimentsAreMadeOnFirstUseAndFoundByExactLabelOrIndex)
{
    EXPECT_FALSE(reader_->InputReaderExtInitialise());  // no file: a second default experiment all the same
    ASSERT_NE(reader_->getExperiment(1u), nullptr);
    // With two default experiments in the list, the lookup by label gives the one at index 0.
    EXPECT_EQ(reader_->getExperiment(CRGetSOCLabel()), reader_->getExperiment(0u));
    EXPECT_EQ(reader_->getExperiment(2u), nullptr);

    AddObservation("EXP", "OBS");
    // Adding an observation for the new label EXP made one experiment, at index 2, so index 3 is
    // still free.
    EXPECT_EQ(reader_->getExperiment(3u), nullptr);
    ASSERT_NE(reader_->getExperiment("EXP"), nullptr);
    EXPECT_EQ(reader_->getExperiment("exp"), nullptr);
    // A second OBS in EXP is refused. The reader does not take over a refused definition, so the
    // caller has to delete it.
    auto* again = new quorng::ObservationDefinition("OBS");
    again->setExperiment("EXP");
    EXPECT_FALSE(reader_->addObservationEntry(again));
    delete again;

    EXPECT_TRUE(reader_->addExpTimelinePlugin("EXP", "f"));
    // Adding the same name again is accepted too. Adding only notes the name: f is still not a
    // registered function, as no library was loaded for EXP here.
    EXPECT_TRUE(reader_->addExpTimelinePlugin("EXP", "f"));
    EXPECT_TRUE(reader_->addExpPTRPlugin("EXP", "g"));
    EXPECT_FALSE(reader_->isExpTimelinePluginRegistered("EXP", "f"));
    // Functions for the whole timeline are stricter than those of an experiment: a name that no
    // library provides is refused at once.
    EXPECT_FALSE(reader_->addModificationTimelinePlugin("unknown"));
}

// The third registered function stops the modification: the abort names it and the library
// that registered it; without a refusal the timeline is replaced by the modified one.
TEST_F(InputReaderExtTest, ATimelineModificationFunctionThatStopsEndsTheSimulation)
{
    // The library comes first, because the function names added next are looked up in it.
    ASSERT_TRUE(reader_->addLibrary("quorcgplugin"));
    ASSERT_TRUE(reader_->addModificationTimelinePlugin("adjust"));
    IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    reader_->modifyTimeline();
    // The working timeline is gone: the plug-ins' queries find none.
    EXPECT_TRUE(reader_->getCommandingPlugin()->getAllActions(-1.0e9, 1.0e9).empty());
    // Earlier registrations stay, so the order is now adjust, adjust, stop, and the last one
    // causes the abort.
    ASSERT_TRUE(reader_->addModificationTimelinePlugin("adjust"));
    ASSERT_TRUE(reader_->addModificationTimelinePlugin("stop"));
    try {
        reader_->modifyTimeline();
        // FAIL returns from the test, so the checks after the try block run only when the abort
        // was thrown and caught.
        FAIL() << "no abort";
    } catch (const quorng::abort_simulation& aborted) {
        EXPECT_STREQ(aborted.what(), "User exited the execution of 'stop' function in quorcgplugin");
    }
    EXPECT_EQ(LastReaderMessage(), "User exited the execution of 'stop' function in quorcgplugin");
    EXPECT_EQ(IRGetErrorSeverity(), QUOR_ERROR);

    // The stop function is still registered, so the absence of an abort shows that the switch
    // keeps it from being called.
    reader_->setEnablePlugins(false);
    EXPECT_NO_THROW(reader_->modifyTimeline());
}

TEST_F(InputReaderExtTest, ExperimentPluginFunctionsRunOnlyWhilePluginsAreEnabled)
{
    ASSERT_TRUE(reader_->addExpLibrary("EXP", "quorexpplugin"));
    // Loading the library is enough to register its pointing function; no addExpPTRPlugin call is
    // needed.
    EXPECT_TRUE(reader_->isExpPTRPluginRegistered("EXP", "pointing"));
    EXPECT_EQ(reader_->createExpPTR("EXP", "pointing", nullptr), "pointing of []");

    // Without a timeline the function cannot insert its action and refuses.
    try {
        reader_->modifyExpTimeline("EXP", "insertAction", nullptr, nullptr);
        FAIL() << "no abort";
    } catch (const quorng::abort_simulation& aborted) {
        EXPECT_STREQ(aborted.what(), "User exited the execution of 'insertAction' function for experiment: EXP");
    }
    EXPECT_EQ(LastReaderMessage(), "User exited the execution of 'insertAction' function for experiment: EXP");
    // Clearing the timelines makes the interface forget the instance of its last call.
    reader_->resetInstances();
    EXPECT_EQ(reader_->getExperimentPlugin()->getInstanceLabel(), "");

    // With plug-ins off the same calls are no errors: the timeline function that refused above is
    // not run, and the pointing text is empty.
    reader_->setEnablePlugins(false);
    EXPECT_NO_THROW(reader_->modifyExpTimeline("EXP", "insertAction", nullptr, nullptr));
    EXPECT_EQ(reader_->createExpPTR("EXP", "pointing", nullptr), "");
}

// Renumbering needs both generation switches: each OBS_START takes its observation's next count,
// its OBS_END the same count (the write-back makes the OBS_END from the start's instance).
TEST_F(InputReaderExtTest, ExpansionRenumbersObservationsOnlyWithBothSwitches)
{
    quorng::ObservationDefinition* observation = AddObservation("EXP", "OBS");
    observation->setEventStartLabel("OBS_SO");
    observation->setEventEndLabel("OBS_EO");
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both);
        // Drops the entries of the previous round; without this the second round would see twelve
        // observation entries instead of six.
        IRReleaseLists();
        AddObservationPair("OBS", 10.0, 20.0);
        AddObservationPair("OBS", 100.0, 20.0);
        AddObservationPair("UNKNOWN", 200.0, 20.0);
        // Event generation is on in both rounds, so the difference in the result comes from the
        // definition switch alone.
        reader_->setAllowEventGeneration(true);
        reader_->setAllowEventDefGeneration(both);
        reader_->expand();
        // The three pairs give six entries. Both ends of a pair show the start label, so OBS_EO
        // does not appear, and the count rises per pair from 1 to 2. UNKNOWN has no definition and
        // keeps "-" even with both switches on.
        const std::vector<std::string> expected =
            both ? std::vector<std::string>{"OBS_SO 1", "OBS_SO 1", "OBS_SO 2", "OBS_SO 2", "-", "-"}
                 : std::vector<std::string>(6, "-");
        EXPECT_EQ(ObservationEventReferences(), expected);
        // One instance per pair, UNKNOWN included. It is still 3 in the second round, so expand
        // replaces the instances of the previous one rather than adding to them.
        EXPECT_EQ(reader_->getInstances(TIMELINE_INSTANCE_OBSERVATION).size(), 3u);
        reader_->generateResources();
    }
    reader_->resetInstances();
    EXPECT_TRUE(reader_->getInstances(TIMELINE_INSTANCE_OBSERVATION).empty());
}

// reset forgets definitions and switches; plug-in switch and default count stay.
TEST_F(InputReaderExtTest, ResetForgetsTheDefinitionsAndTheGenerationSwitches)
{
    AddObservation("EXP", "OBS");
    // Everything is set to a value that reset would visibly change, such as level 3 going to 0, so
    // that what is forgotten can be told from what is kept.
    reader_->definitionFileName = "x.def";
    reader_->expansionLevel = 3;
    reader_->setAllowEventGeneration(true);
    reader_->setAllowEventDefGeneration(true);
    reader_->setEnablePlugins(false);
    reader_->setDefaultEventCount(9);
    reader_->reset();
    EXPECT_EQ(reader_->getExperiment(0u), nullptr);
    EXPECT_EQ(reader_->definitionFileName, "");
    EXPECT_EQ(reader_->expansionLevel, 0u);
    EXPECT_FALSE(reader_->getAllowEventGeneration());
    EXPECT_FALSE(reader_->getAllowEventDefGeneration());
    EXPECT_FALSE(reader_->getEnablePlugins());
    EXPECT_EQ(reader_->getDefaultEventCount(), 9u);
    // Having no definitions left and both switches off is not a failure for this call.
    EXPECT_TRUE(reader_->generateObsEventDefs());
}

}  // namespace
