/*
 * Observation definitions are built directly in code, without a definition file, and their stored
 * and derived values are checked. Parameters and timeline entries are handed to a definition,
 * which then works out its minimum duration and deltas, or is finalised to name its events and
 * check the names it refers to. Problems found on the way are reported as messages, which the
 * tests take and compare in full. The last test files definitions under their experiments and
 * shows who owns an accepted one and who a refused one.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActivityDefinition.h"
#include "ExperimentDefinition.h"
#include "ObservationTestSupport.h"
#include "QUORValue.h"

using quorng::ActivityDefinition;
using quorng::InputReaderExt;
using quorng::ObservationDefinition;
using quorng::ObsPTRSnippet;
using quorng::ProfileDefinition;
using quorng::ProfilePair;
using quorng::QUORValue;

namespace {

class ObservationDefinitionTest : public ObservationTest {
protected:
    // A tagged own entry at time (START or END tag), or a plain one for tag -1.
    static IRTimelineEntry_t* OwnEntry(int tag, double time)
    {
        // The tag is set after creation. For a plain entry the marker -1 must not be stored, so
        // its tag becomes 0.
        IRTimelineEntry_t* entry = CGNewEntry(tag < 0 ? IR_TIME_PLAIN : IR_TIME_TAGGED, IR_REQUEST_COMMENT, time);
        entry->tag = tag < 0 ? 0 : tag;
        return entry;
    }

    // The two blanks after EXP belong to the expected text.
    static std::string Warning(const std::string& side)
    {
        return "Observation OBS of Experiment EXP  has a timeline action that exceeds the user defined delta " + side +
               " time";
    }
};

TEST_F(ObservationDefinitionTest, DefaultsGettersSnippetsAndOwnership)
{
    ObservationDefinition definition("OBS");
    // A negative maximum stands for no upper limit, whereas the minimum starts at 0.
    EXPECT_EQ(definition.getMaximumDuration(), -1.0);
    EXPECT_EQ(definition.getMinimumDuration(), 0.0);
    EXPECT_EQ(definition.getEventStartAffix(), "_SO");
    EXPECT_EQ(definition.getEventEndAffix(), "_EO");
    EXPECT_EQ(definition.getEventName(), "");
    EXPECT_FALSE(definition.getWriteObsInPTRComments());

    // The user's minimum hides the one set on the definition without replacing it: 80 is given
    // until the reset, and then 50 again.
    definition.setMinimumDuration(50.0);
    definition.setUserDefinedMinDuration(80.0);
    EXPECT_EQ(definition.getMinimumDuration(), 80.0);
    definition.resetUserDefinedMinDuration();
    EXPECT_EQ(definition.getMinimumDuration(), 50.0);

    definition.setEventCount(5);
    definition.incrementEventCount();
    EXPECT_EQ(definition.getEventCount(), 6u);
    // The argument is the value from which counting starts again.
    definition.resetEventCount(0);
    EXPECT_EQ(definition.getEventCount(), 0u);

    // Snippets with the same id are all kept, so the count is 3, but a search gives the first one
    // added. Ids are compared with regard to case.
    definition.addObsPTRSnippet(ObsPTRSnippet("A", ObsPTRSnippet::PTR_TEXT, "first"));
    definition.addObsPTRSnippet(ObsPTRSnippet("B", ObsPTRSnippet::PTR_TEXT, "second"));
    definition.addObsPTRSnippet(ObsPTRSnippet("A", ObsPTRSnippet::PTR_TEXT, "shadowed"));
    EXPECT_TRUE(definition.hasObsPTRSnippet("B"));
    EXPECT_FALSE(definition.hasObsPTRSnippet("b"));
    ASSERT_NE(definition.getObsPTRSnippet("A"), nullptr);
    EXPECT_EQ(definition.getObsPTRSnippet("A")->getValue(), "first");
    EXPECT_EQ(definition.getNrOfObsPTRSnippets(), 3);

    // Owned entries and parameter records are released by the destructor (the sanitizer checks).
    CGSetTimeline(definition, {OwnEntry(-1, 10.0)});
    CGSetParameters(definition, {"P"});
    EXPECT_EQ(definition.getParameter("P")->name, std::string("P"));
    EXPECT_EQ(definition.getParameter("p"), nullptr);
}

TEST_F(ObservationDefinitionTest, GetParametersGivesNewValuesOfValuedRecordsTheLaterDuplicateWinning)
{
    ObservationDefinition definition("OBS");
    // An empty list is a null pointer with count 0, from which IRAppendToList builds it up. The
    // finished list passes to the definition, whose destructor releases it.
    DRParameterCall_t** calls = nullptr;
    int32_t count = 0;
    IRAppendToList(&calls, &count, CGNewCall("A", "1"));
    IRAppendToList(&calls, &count, CGNewCall("NOVALUE", nullptr));
    IRAppendToList(&calls, &count, CGNewCall("A", "2"));
    IRAppendToList(&calls, &count, CGNewCall("B", "text"));
    definition.setParameters(calls, count);

    // Of the four records, NOVALUE has no value and is left out, and the two for A share one key,
    // which leaves 2 values.
    std::map<std::string, QUORValue*> values = definition.getParameters();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_STREQ(values["A"]->getString(), "2");
    EXPECT_STREQ(values["B"]->getString(), "text");
    std::map<std::string, QUORValue*> again = definition.getParameters();
    // The second call creates its values anew. They belong to the caller, which is why both maps
    // are emptied by hand below.
    EXPECT_NE(again["A"], values["A"]);
    for (auto* map : {&values, &again}) {
        for (auto& labelValue : *map) {
            delete labelValue.second;
        }
    }
}

// One row with its input and the results expected after calculateMinDuration. A deltaStart of 0
// acts as if the user had given none.
struct MinDurationCase {
    const char* name;
    std::vector<std::pair<int, double>> entries;  // tag (-1 plain) and time
    double userMinimum;                           // < 0: none
    double deltaStart;
    double expectedMinimum;
    double expectedDeltaStart;
    double expectedDeltaEnd;
    std::vector<std::string> warnings;
};

TEST_F(ObservationDefinitionTest, MinimumDurationAndDeltasFromOwnEntries)
{
    const std::string estimateWarning =
        "Observation label OBS has an estimated miniumum duration (calculated from content) greater than user "
        "specified";
    // The minimum has to hold the parts counted from the start and those counted from the end: an
    // entry at 100 and one 30 before the end need 100 + 30 = 130. Entries before the start move
    // the delta instead, so -90 and -50 give -90. This brings a warning if the user had set 60 and
    // none if the delta was 0. A user delta of -80 already covers an entry at -50 and stays. Of
    // two end entries beyond the end, the later one counts, giving 40.
    const std::vector<MinDurationCase> cases = {
        {"no entries", {}, -1.0, 0.0, 0.0, 0.0, 0.0, {}},
        {"user minimum stays", {}, 600.0, 0.0, 600.0, 0.0, 0.0, {}},
        {"start plus end", {{-1, 100.0}, {IR_TAG_END, -30.0}}, -1.0, 0.0, 130.0, 0.0, 0.0, {}},
        {"user minimum raised", {{-1, 100.0}, {IR_TAG_END, -30.0}}, 100.0, 0.0, 130.0, 0.0, 0.0, {estimateWarning}},
        {"user delta start exceeded", {{IR_TAG_START, -90.0}, {-1, -50.0}}, -1.0, 60.0, 0.0, -90.0, 0.0,
         {Warning("start")}},
        {"no user delta start", {{-1, -90.0}, {-1, -50.0}}, -1.0, 0.0, 0.0, -90.0, 0.0, {}},
        {"negative user delta kept", {{-1, -50.0}}, -1.0, -80.0, 0.0, -80.0, 0.0, {}},
        {"end beyond", {{IR_TAG_END, 40.0}, {IR_TAG_END, 20.0}}, -1.0, 0.0, 0.0, 0.0, 40.0, {}},
    };
    for (const MinDurationCase& c : cases) {
        ObservationDefinition definition("OBS");
        definition.setExperiment("EXP");
        definition.setDeltaStart(c.deltaStart);
        // The setter is left out for a negative value, so that the definition really has no user
        // minimum.
        if (c.userMinimum >= 0.0) {
            definition.setUserDefinedMinDuration(c.userMinimum);
        }
        std::vector<IRTimelineEntry_t*> entries;
        for (const auto& tagTime : c.entries) {
            entries.push_back(OwnEntry(tagTime.first, tagTime.second));
        }
        CGSetTimeline(definition, entries);
        definition.calculateMinDuration();
        EXPECT_EQ(definition.getMinimumDuration(), c.expectedMinimum) << c.name;
        EXPECT_EQ(definition.getDeltaStart(), c.expectedDeltaStart) << c.name;
        EXPECT_EQ(definition.getDeltaEnd(), c.expectedDeltaEnd) << c.name;
        std::vector<IRMessage> expected;
        for (const std::string& text : c.warnings) {
            expected.push_back({QUOR_WARNING, 0, text});
        }
        // Taking the messages also empties the list, so the next row starts without them.
        EXPECT_EQ(TakeMessages(), expected) << c.name;
    }
}

TEST_F(ObservationDefinitionTest, AnActivityEntryCountsWithTheActivitysMinimumDuration)
{
    ActivityDefinition* activity = new ActivityDefinition("ACT");
    activity->setExperiment("EXP");
    activity->setMinimumDuration(50.0);
    // The activity must be filed before the calculation, which finds its duration through the
    // experiment and activity labels of the entry.
    ASSERT_TRUE(InputReaderExt::Instance()->addActivityEntry(activity));

    ObservationDefinition* definition = Define("EXP", "OBS");
    IRTimelineEntry_t* known = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_ACTIVITY, 20.0);
    QUORStringCopy(known->activityDef->experiment, sizeof(known->activityDef->experiment), "EXP");
    QUORStringCopy(known->activityDef->activity, sizeof(known->activityDef->activity), "ACT");
    IRTimelineEntry_t* unknown = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_ACTIVITY, 60.0);
    QUORStringCopy(unknown->activityDef->experiment, sizeof(unknown->activityDef->experiment), "OTHER");
    QUORStringCopy(unknown->activityDef->activity, sizeof(unknown->activityDef->activity), "ACT");
    // The known activity ends at 20 + 50 = 70. The other entry names an experiment that does not
    // have the activity, so it counts with its start of 60 alone, and 70 remains the larger.
    // Matching it by activity label alone would have given 110.
    CGSetTimeline(*definition, {known, unknown});
    definition->calculateMinDuration();
    EXPECT_EQ(definition->getMinimumDuration(), 70.0);
}

TEST_F(ObservationDefinitionTest, FinaliseNamesEventsCuttingLongNamesWithOneWarning)
{
    // Event names are made during finalising only while this switch is on, as the last part of the
    // test shows.
    InputReaderExt::Instance()->setAllowEventDefGeneration(true);
    const std::string longLabel(40, 'L');
    struct Case {
        std::string label;
        std::string endAffix;
        std::string expectedName;
        bool warned;
    };
    // The name is cut so that the affix still fits. For the long label, "XX_" with 33 letters
    // makes 36 characters, and "_EO" brings the event label to 39. An affix of 45 characters
    // leaves no room at all, so the name becomes empty while the affix itself is kept whole.
    const std::vector<Case> cases = {
        {"OBS", "_EO", "XX_OBS", false},
        {longLabel, "_EO", "XX_" + std::string(33, 'L'), true},
        {"OBS", std::string(45, 'E'), "", true},
    };
    for (const Case& c : cases) {
        ObservationDefinition definition(c.label);
        definition.setExperiment("EXP");
        definition.setEventEndAffix(c.endAffix);
        // Cutting the name is a warning and does not make finalising fail.
        EXPECT_TRUE(definition.finaliseObservation());
        EXPECT_EQ(definition.getEventName(), c.expectedName) << c.label;
        EXPECT_EQ(definition.getEventStartLabel(), c.expectedName + "_SO");
        EXPECT_EQ(definition.getEventEndLabel(), c.expectedName + c.endAffix);
        std::vector<IRMessage> expected;
        if (c.warned) {
            expected.push_back(
                {QUOR_WARNING, 0, "Observation label " + c.label + " exceeds event label limit, event name truncated"});
        }
        EXPECT_EQ(TakeMessages(), expected) << c.label;
    }

    // With the switch off, the event labels stay empty.
    InputReaderExt::Instance()->setAllowEventDefGeneration(false);
    ObservationDefinition quiet("OBS");
    quiet.finaliseObservation();
    EXPECT_EQ(quiet.getEventStartLabel(), "");
}

TEST_F(ObservationDefinitionTest, FinaliseChecksComputedParametersAndProfilesByName)
{
    ObservationDefinition definition("OBS");
    // P and R are the names that exist, so any other name used below has to be reported.
    CGSetParameters(definition, {"P", "R"});
    definition.addComputedParameter(Step("R", 0, "P", "MISSING", 1));
    // The operand "2" is a number and is not looked up, so the missing result is the one error of
    // this step.
    definition.addComputedParameter(Step("NORESULT", 2, "P", "2"));
    ProfileDefinition power;
    // The first point is a literal and needs no parameter, WATTS is unknown, and P exists. One
    // error is therefore expected from three points.
    power.points = {ProfilePair{0.0, "12.5", false, true, 1.0}, ProfilePair{0.0, "WATTS", false, false, 1.0},
                    ProfilePair{0.0, "P", false, false, 1.0}};
    definition.addPowerProfileDefinition(power);
    ProfileDefinition rate;
    rate.points = {ProfilePair{0.0, "BITS", false, false, 1.0}};
    definition.addDataRateProfileDefinition(rate);
    ProfileDefinition volume;
    volume.points = {ProfilePair{0.0, "BYTES", true, false, 1.0}};
    definition.addDataVolumeProfileDefinition(volume);

    // The result is true in spite of six errors. They are reported in a fixed order: computed
    // parameters first, then power, data rate and data volume profiles.
    EXPECT_TRUE(definition.finaliseObservation());
    EXPECT_EQ(TakeMessages(),
              (std::vector<IRMessage>{
                  {QUOR_ERROR, 0, "Observation OBS: First item of the first computed parameter may not be an operator"},
                  {QUOR_ERROR, 0, "Parameter MISSING (used in computed parameter) does not exist in observation OBS"},
                  {QUOR_ERROR, 0, "Computed parameter NORESULT does not exist in observation OBS"},
                  {QUOR_ERROR, 0, "Power Profile parameter WATTS does not exist in observation OBS"},
                  {QUOR_ERROR, 0, "Data Rate Profile parameter BITS does not exist in observation OBS"},
                  {QUOR_ERROR, 0, "Data Volume Profile parameter BYTES does not exist in observation OBS"},
              }));
}

TEST_F(ObservationDefinitionTest, ExperimentsCollectDefinitionsOncePerLabel)
{
    InputReaderExt* core = InputReaderExt::Instance();
    ObservationDefinition* first = Define("EXP", "OBS");
    ObservationDefinition* duplicate = new ObservationDefinition("OBS");
    duplicate->setExperiment("EXP");
    // A refused definition stays with the caller, who has to delete it. An accepted one must not
    // be deleted here, as the experiment holds it.
    EXPECT_FALSE(core->addObservationEntry(duplicate));
    delete duplicate;
    // Labels have to be unique within one experiment only, so OBS can be filed again under OTHER.
    Define("OTHER", "OBS");
    ASSERT_NE(core->getExperiment("EXP"), nullptr);
    EXPECT_EQ(core->getExperiment("EXP")->getObservationDefinition("OBS"), first);
    // Experiment labels are compared with regard to case. Access by index follows the order of
    // filing and gives null past the end.
    EXPECT_EQ(core->getExperiment("exp"), nullptr);
    EXPECT_STREQ(core->getExperiment(1u)->getExperimentLabel(), "OTHER");
    EXPECT_EQ(core->getExperiment(2u), nullptr);
}

}  // namespace
