/*
 * Observation definition files are read from text and checked for the messages they cause and for
 * the definitions they leave filed under their experiments. Most tests write a scratch file, read
 * it and then look the observation up by experiment and label. Table tests clear the definitions
 * before each case, because labels repeat from case to case. The timeline tests also check the
 * global comparison state, which has to be in force while an observation's timeline is read and
 * gone afterwards, even when the reading ends in an exception.
 */
#include "ObservationDefinitionFile.h"

#include "ActivityDefinitionFile.h"
#include "DRDataHandler.h"
#include "DRRecordMemory.h"
#include "DefinitionFileTestSupport.h"
#include "DescriptionReader.h"
#include "IRCrossCheckerExt.h"
#include "Utils.h"

using quorng::ObservationDefinition;
using quorng::ObservationDefinitionFile;
using quorng::ProfileDefinition;

namespace {

typedef std::vector<std::string> Texts;

class ObservationDefinitionFileTest : public DefinitionFileTest {
};

// The data folder's file includes an observation and an activity file, each read by the reader
// of its own kind; duplicates are dropped and the experiments keep the first definitions.
TEST_F(ObservationDefinitionFileTest, DefinitionFilesOfBothKindsThroughTheCommandGenerationObject)
{
    // Cross checking is off for the reading and turned on again straight after it, before any
    // assertion can leave the test.
    IRSetCrossChecking(0);
    quorng::InputReaderExt* extension = quorng::InputReaderExt::Instance();
    extension->definitionDirectory = DefinitionDataPath();
    extension->definitionFileName = "definitions.def";
    // The expected result is false although two activities without an experiment are reported, so
    // these messages do not change the result.
    EXPECT_FALSE(extension->InputReaderExtInitialise());
    IRSetCrossChecking(1);
    EXPECT_EQ(MessageTexts(), (Texts{"Cannot complete activity:ACT_NO_EXPERIMENTNo experiment defined for activity",
                                     "No experiment defined for Activity: ACT_LAST\n"}));

    ObservationDefinition* a = Observation("EXP", "OBS_A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getObsDefFileName(), DefinitionDataPath() + "/observations.def");
    EXPECT_EQ(a->getVersion(), "2.1");
    EXPECT_EQ(a->getParentSegment(), "SEG_1");
    EXPECT_EQ(a->getDeltaStart(), -300.0);
    EXPECT_EQ(a->getDeltaEnd(), 120.0);
    EXPECT_EQ(a->getMinimumDuration(), 600.0);
    EXPECT_EQ(a->getMaximumDuration(), 3600.0);
    EXPECT_EQ(a->getEventStartAffix(), "_BEGIN");
    EXPECT_EQ(a->getEventEndAffix(), "");
    EXPECT_TRUE(a->getWriteObsInPTRComments());
    EXPECT_EQ(DefinitionParameterTexts(*a), (Texts{"RATE=5", "COUNT=3", "TOTAL=0"}));
    // Operator 2 is the code that MUL gives, and 1500 is the numeric value of a number operand,
    // not a parameter looked up by name.
    ASSERT_EQ(a->getComputedParams().size(), 2u);
    EXPECT_EQ(a->getComputedParams()[0].operator_, 2);
    EXPECT_EQ(a->getComputedParams()[1].operand2Value, 1500.0);
    const std::vector<ProfileDefinition>& power = a->getPowerProfileDefList();
    ASSERT_EQ(power.size(), 1u);
    ASSERT_EQ(power[0].points.size(), 2u);
    // A profile point may name a parameter instead of holding a number. The name RATE is then kept
    // as text with literal false, and RATE has to be among the observation's own parameters.
    EXPECT_EQ(power[0].points[0].valueText, "RATE");
    EXPECT_FALSE(power[0].points[0].literal);
    // The fields are id, kind, content, start delta and end delta. Kind 0 holds the text itself
    // and kind 1 a file name, as for OBS_C below. A delta is a reference followed by seconds, so
    // "2 -600" is 600 seconds before the end. The # inside the block is kept as text and does not
    // begin a comment.
    EXPECT_EQ(SnippetTexts(a), (Texts{"DEFAULT|0| <block ref=\"OBS\">  <attitude/> # kept|0 60|2 -600"}));
    EXPECT_EQ(a->getDefaultObsPTRSnippetId(), "DEFAULT");

    const ObservationDefinition* b = Observation("EXP", "OBS_B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SnippetTexts(b), (Texts{"first|0|<a/>|0 10|1 0", "second|0|<b/>|1 -60|2 0"}));
    // The default is not simply the first snippet in the list, since here the second of the two is
    // given.
    EXPECT_EQ(b->getDefaultObsPTRSnippetId(), "second");

    const ObservationDefinition* c = Observation("OTHER", "OBS_C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(SnippetTexts(c), (Texts{"DEFAULT|1|pointing/obs_c.ptr|1 30|2 0"}));
    ASSERT_EQ(c->getNrOfTimelineEntries(), 2);
    EXPECT_EQ(c->getTimelineEntry(1)->timeEntry->time, 20.0);

    const quorng::ActivityDefinition* activity = Activity("EXP", "ACT_A");
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->getNrOfTimelineEntries(), 2);
    ASSERT_EQ(activity->getNrOfParameters(), 2);
    EXPECT_STREQ(activity->getParameter(0)->value->text, "1");
    // An activity without an experiment is reported and not filed, so it cannot be found under the
    // experiment of its neighbours.
    EXPECT_EQ(Activity("EXP", "ACT_LAST"), nullptr);
    // The timelines read here belong to their definitions and must not leak into the global
    // timeline.
    EXPECT_EQ(IRNrOfTimelineEntries, 0);
}

// One table row: the lines placed behind a common prefix, and the exact messages in the order they
// are reported.
struct MessageCase {
    std::string lines;
    Texts messages;
};

// Reads each row as a file of its own and compares the complete message list, so an additional
// message fails as well as a missing one. An empty list means that the lines are accepted
// silently.
void ExpectMessages(DefinitionFileTest& test, const std::vector<MessageCase>& cases, const std::string& prefix)
{
    int number = 0;
    for (const MessageCase& entry : cases) {
        SCOPED_TRACE(entry.lines);
        // The prefix may define the same observation for each row, which would be a duplicate if
        // the earlier one were still filed.
        CGResetDefinitions();
        const std::string name = "messages" + std::to_string(number++) + ".def";
        EXPECT_EQ(test.ReadText(name, ObservationFile(prefix + entry.lines + "\n")), entry.messages);
    }
}

// Keywords before the first observation change nothing; the two ignored keywords and the stray
// end keywords need no observation. "ComputedParameters:" is never taken for "Parameters:".
TEST_F(ObservationDefinitionFileTest, KeywordsBeforeAnyObservation)
{
    const std::string none = "No observation defined for keyword ";
    // The prefix is empty, so no observation is open when these keywords arrive. The expected
    // texts differ in detail, some with the colon and some without, and have to match exactly.
    ExpectMessages(*this,
                   {{"Experiment: EXP", {none + "Experiment:"}},
                    {"WriteObsInPTRComments: TRUE", {none + "WriteObsInPTRComments"}},
                    {"PTR_StartTimeDelta: START 0", {none + "PTR Start Delta Time:"}},
                    {"PTR_EndTimeDelta: END 0", {none + "PTR End Delta Time:"}},
                    {"ComputedParameters: A ADD B C", {none + "ComputedParameters:"}},
                    {"Parameters: A = 1", {none + "Parameters:"}},
                    {"PTR_Include_File: a.ptr", {none + "PTR_Include_File:"}},
                    {"TimelineStart: +00:00:01 EXP MODE", {none + "TimelineStart:"}},
                    {"Opportunities: any\nConstraints: text", {}},
                    {"PTR_End:", {"No corresponding PTR_Start found for PTR_End entry."}},
                    {"PTR_List_End:", {"No corresponding PTR_List_Start found for PTR_List_End entry."}}},
                   "");
    EXPECT_EQ(quorng::InputReaderExt::Instance()->getExperiment("EXP"), nullptr);
}

TEST_F(ObservationDefinitionFileTest, KeywordValuesAndTheirMessages)
{
    // The prefix opens OBS in EXP, so the rows reach the checks on the values themselves.
    // Durations may be 0 but not negative, while a date is refused for durations and deltas alike
    // because both are relative. Text that is no time at all, such as "5 s", gets a message of its
    // own. Reserved parameter names match whatever their case, so "rider" is refused.
    ExpectMessages(*this,
                   {{"Experiment:", {"No text found after Experiment keyword"}},
                    {"Version: \t", {"No text found after Version keyword"}},
                    {"ParentSegment:", {"No text found after ParentSegment keyword"}},
                    {"WriteObsInPTRComments: yes",
                     {"No boolean found after WriteObsInPTRComments keyword, TRUE or FALSE expected"}},
                    {"MinimumDuration: 0\nMaximumDuration: 1.5", {}},
                    {"MinimumDuration: -00:00:01", {" Wrong [MinimumDuration] time: '-00:00:01' cannot be negative\n"}},
                    {"MaximumDuration: 2030-01-01T00:00:00Z",
                     {" Wrong [MaximumDuration] time: '2030-01-01T00:00:00Z' is not relative"}},
                    {"MinimumDuration: abc", {"Cannot convert [MinimumDuration] time 'abc' into a valid time"}},
                    {"EndDelta: 2030-01-01T00:00:00Z", {"Wrong [EndDelta] time: '2030-01-01T00:00:00Z' is not relative"}},
                    {"StartDelta: 5 s", {"Cannot convert [StartDelta] time '5 s' into a valid time"}},
                    {"PluginTimeline: EXPAND", {"EXPAND not registered in EXP plugin"}},
                    {"PluginPTR: POINT", {"POINT not registered in EXP plugin"}},
                    {"PowerEnvelope: 0 1\nPowerEnvelope: 0 2", {"Observation OBS already has a power envelope"}},
                    {"Parameters: A = 1\nParameters: B = 2", {"Observation OBS already has parameters"}},
                    {"Parameters: X = 1 \\\n  rider = 2",
                     {"Parameter rider of observation OBS is a reserved keyword ( 'PRIME', 'RIDER', 'PTR_SNIPPET_ID' )"}}},
                   "ObservationName: OBS\nExperiment: EXP\n");
}

// A refused keyword leaves the value set before; a refused parameter list leaves none behind for
// the next observation.
TEST_F(ObservationDefinitionFileTest, RefusedValuesLeaveTheObservationAsItWas)
{
    // Five lines are refused: the date as StartDelta, the negative minimum, "maybe", the second
    // power envelope and the parameter PRIME. The empty ObservationName adds no message and opens
    // a second observation.
    EXPECT_EQ(ReadText("kept.def", ObservationFile("ObservationName: OBS\nExperiment: EXP\nStartDelta: 120\n"
                                                   "StartDelta: 2030-01-01T00:00:00Z\nMinimumDuration: 00:01:00\n"
                                                   "MinimumDuration: -5\nWriteObsInPTRComments: TRUE\n"
                                                   "WriteObsInPTRComments: maybe\nPowerEnvelope: 0 1\n"
                                                   "PowerEnvelope: 0 2\nParameters: PRIME = 1\n"
                                                   "ObservationName:\nExperiment: EXP\nParameters: OWN = 2\n"))
                  .size(),
              5u);
    ObservationDefinition* observation = Observation("EXP", "OBS");
    ASSERT_NE(observation, nullptr);
    // Both values are the ones set first: 120 seconds, and 00:01:00 read as 60 seconds.
    EXPECT_EQ(observation->getDeltaStart(), 120.0);
    EXPECT_EQ(observation->getMinimumDuration(), 60.0);
    EXPECT_TRUE(observation->getWriteObsInPTRComments());
    ASSERT_EQ(observation->getPowerProfileDefList().size(), 1u);
    // The refused second envelope would have shown "2" here.
    EXPECT_EQ(observation->getPowerProfileDefList()[0].points[0].valueText, "1");
    EXPECT_EQ(observation->getNrOfParameters(), 0);
    // An observation with an empty label is filed like any other and is found by the empty label.
    // Its list must hold OWN alone, without the PRIME refused before it.
    ObservationDefinition* unnamed = Observation("EXP", "");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(DefinitionParameterTexts(*unnamed), (Texts{"OWN=2"}));
}

// Flow profiles need a described experiment with that flow; each flow, and the default one, has
// one rate profile (a rate or an averaged volume) and one plain volume profile.
class ObservationEnvelopesTest : public DefinitionFileTest {
protected:
    void TearDown() override
    {
        // The description records survive CGResetDefinitions, which the cases below rely on, so
        // they have to be released here at the end of the test.
        DRFreeDescriptionRecords();
        DefinitionFileTest::TearDown();
    }
};

TEST_F(ObservationEnvelopesTest, DataRateAndVolumeEnvelopesPerFlow)
{
    // The experiment is described once for all cases, with SCI as its single flow. That makes the
    // flow HK and the experiment NONE invalid in the table.
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    DRFlowDefinition_t* flow = DRNewRecord<DRFlowDefinition_t>();
    // The label is a fixed-size array, so the copy is given its size.
    QUORStringCopy(flow->label, sizeof(flow->label), "SCI");
    DRAppendToList(&experiment->flowDefinition, &experiment->nrOfFlowDefinitions, flow);
    struct Case {
        std::string lines;
        Texts messages;
        size_t rates;
        size_t volumes;
    };
    // An averaged volume is stored in the volume list but takes the place of the rate profile. In
    // the fifth case the averaged volume comes first, so the rate after it is refused, leaving 0
    // rates and 1 volume. A plain and an averaged volume for SCI can stand together, giving 2
    // volumes. Flow labels match whatever their case, yet the messages repeat the spelling of the
    // file, such as "sci".
    const std::vector<Case> cases = {
        {"Experiment: EXP\nDataRateEnvelope: TO_FLOW sci 0 1", {}, 1, 0},
        {"DataRateEnvelope: TO_FLOW SCI 0 1", {"No observation experiment defined - required when using data flows"}, 0, 0},
        {"Experiment: NONE\nDataVolumeEnvelope: TO_FLOW SCI 0 1", {"Invalid observation experiment NONE"}, 0, 0},
        {"Experiment: EXP\nDataRateEnvelope: TO_FLOW HK 0 1", {"Invalid data flow HK for experiment EXP"}, 0, 0},
        {"DataVolumeEnvelope: AVERAGE 0 1\nDataRateEnvelope: 0 1",
         {"Data rate profile already found for default data flow"}, 0, 1},
        {"DataRateEnvelope: 0 1\nDataVolumeEnvelope: 0 1", {}, 1, 1},
        {"Experiment: EXP\nDataRateEnvelope: TO_FLOW SCI 0 1\nDataVolumeEnvelope: AVERAGE TO_FLOW sci 0 1",
         {"Data volume profile already found for data flow sci"}, 1, 0},
        {"Experiment: EXP\nDataVolumeEnvelope: TO_FLOW SCI 0 1\nDataVolumeEnvelope: AVERAGE TO_FLOW SCI 0 1\n"
         "DataVolumeEnvelope: TO_FLOW Sci 0 2",
         {"Data volume profile already found for data flow Sci"}, 0, 2},
        {"Experiment: EXP\nDataRateEnvelope: TO_FLOW SCI 0 1\nDataRateEnvelope: 0 1\nDataRateEnvelope: TO_FLOW SCI 0 1",
         {"Data rate profile already found for data flow SCI"}, 2, 0},
    };
    int number = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.lines);
        CGResetDefinitions();
        const std::string name = "flows" + std::to_string(number++) + ".def";
        EXPECT_EQ(ReadText(name, ObservationFile("ObservationName: OBS\n" + entry.lines + "\n")), entry.messages);
        // The cases differ in their experiment and some name none, so the first experiment is
        // taken by index. The observation is filed there even when its experiment is invalid.
        quorng::ExperimentDefinition* filed = quorng::InputReaderExt::Instance()->getExperiment(0u);
        ASSERT_NE(filed, nullptr);
        ObservationDefinition* observation = filed->getObservationDefinition("OBS");
        ASSERT_NE(observation, nullptr);
        EXPECT_EQ(observation->getDataRateProfileDefList().size(), entry.rates);
        EXPECT_EQ(observation->getDataVolumeProfileDefList().size(), entry.volumes);
    }
}

}  // namespace

namespace {

// A second timeline of one observation is refused and its lines reach the reader's loop.
TEST_F(ObservationDefinitionFileTest, EmbeddedTimelinesCompareWithTheObservation)
{
    IRSetCrossChecking(0);
    // The first timeline holds one entry and the second is empty. As the second TimelineStart is
    // refused, its TimelineEnd finds no open timeline and gives the second message below.
    WriteScratchFile("timeline.def", ObservationFile("ObservationName: OBS\nExperiment: EXP\nParameters: LEVEL = 1\n"
                           "TimelineStart:\n+00:00:10 EXP MODE_A\nTimelineEnd:\n"
                           "TimelineStart:\nTimelineEnd:\n"));
    // The probe runs during the reading of the timeline. It gives true when the comparison mode is
    // on and LEVEL, declared in the observation just read, is known to the cross checker.
    TimelineRecordingReader<ObservationDefinitionFile> reader("timeline.def", [] {
        return IRCompareWithObservation == 1 && quorng::IRCrossCheckerExt::Instance()->CheckObservationParameter("LEVEL");
    });
    EXPECT_TRUE(reader.process());
    IRSetCrossChecking(1);
    EXPECT_EQ(MessageTexts(), (Texts{"Observation OBS already has a timeline\n",
                                     "No corresponding TimelineStart found for TimelineEnd entry."}));
    // A single value shows that the probe ran for the accepted timeline and not for the refused
    // one.
    EXPECT_EQ(reader.comparing, (std::vector<bool>{true}));
    // Once the reading is over, the mode is off and LEVEL can no longer be found, so later
    // timelines are not checked against this observation.
    EXPECT_EQ(IRCompareWithObservation, 0);
    EXPECT_FALSE(quorng::IRCrossCheckerExt::Instance()->CheckObservationParameter("LEVEL"));
    ObservationDefinition* observation = Observation("EXP", "OBS");
    ASSERT_NE(observation, nullptr);
    EXPECT_EQ(observation->getNrOfTimelineEntries(), 1);
}

// A reading aborted in an observation's timeline (memory that ran out) ends the comparison with
// it, and the reader's level is no longer current: a later reading asks no observation and uses
// no level, which went with the aborted reader.
TEST_F(ObservationDefinitionFileTest, AnAbortedTimelineEndsTheComparisonWithItsObservation)
{
    WriteScratchFile("aborted.def", ObservationFile("ObservationName: OBS\nExperiment: EXP\nParameters: LEVEL = 1\n"
                                                    "TimelineStart:\n+00:00:10 EXP MODE_A\nTimelineEnd:\n"));
    {
        // The return type is written out because a body that only throws would be deduced as void,
        // while the probe has to give a bool.
        TimelineRecordingReader<ObservationDefinitionFile> reader("aborted.def", []() -> bool {
            throw std::bad_alloc();
        });
        // The exception must reach the caller. The reader is destroyed at the end of this block,
        // so the checks after it see the global state without a living reader.
        EXPECT_THROW(reader.process(), std::bad_alloc);
    }
    // A pointer left here would refer to a level that went with the reader.
    EXPECT_EQ(IRCurrentFileLevelInfo, nullptr);
    EXPECT_EQ(IRCompareWithObservation, 0);
    EXPECT_FALSE(quorng::IRCrossCheckerExt::Instance()->CheckObservationParameter("LEVEL"));
}

}  // namespace

// Functions the experiment's plug-in library registered are taken by the observation; the
// library is loaded by the file's own "LoadExpLibrary:" line.
TEST_F(ObservationDefinitionFileTest, RegisteredPluginFunctionsAreTaken)
{
    // Plug-ins have to be enabled before the reading, since the library is loaded from within the
    // file. In the file, LoadExpLibrary comes before the two plug-in keywords, as their names are
    // checked against the functions that the experiment has registered.
    quorng::InputReaderExt::Instance()->setEnablePlugins(true);
    EXPECT_EQ(ReadText("plugins.def", ObservationFile("LoadExpLibrary: EXP quorexpplugin\n"
                                                      "ObservationName: OBS\nExperiment: EXP\n"
                                                      "PluginTimeline: insertAction\nPluginPTR: pointing\n")),
              std::vector<std::string>());
    ObservationDefinition* observation = Observation("EXP", "OBS");
    ASSERT_NE(observation, nullptr);
    EXPECT_EQ(observation->getTimelinePlugin(), "insertAction");
    EXPECT_EQ(observation->getPTRPlugin(), "pointing");
}
