/*
 * Feeds short configuration texts to the configuration reader and compares what its cross check
 * reports and binds with expected messages and pointers. The fixture builds a small set of
 * description records and a list of events, and CheckConfig reads a text, expects the reading
 * itself to be silent, then runs the cross check and hands back the messages. Reader tables such
 * as CRResource and the description records are global, so they are set up and released around
 * each test. Table-driven tests reset the reader between cases but keep the fixture's events, so a
 * case must not depend on configuration left by the one before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRDataChecker.h"
#include "CREventTestSupport.h"
#include "CRPlanningPeriods.h"
#include "CRResources.h"
#include "CRTestSupport.h"
#include "DRDataHandler.h"
#include "DescriptionReader.h"
#include "SmallStackRun.h"

namespace {

using crtest::Messages;
using Lines = std::vector<std::string>;

// Flow types of the description records used here.
const int kFlowTo = 1;
// The flow type decides which resources an experiment may carry: EXP_D with kFlowFrom is accepted
// for DOWNLINK_RATE and refused as a science experiment, while EXP_S with kFlowTo is accepted for
// ACQUISITION_RATE and refused as a downlink experiment.
const int kFlowFrom = 2;

// Holds one downlink experiment with a mode and one science experiment with a module state and an
// action, which gives one record for each way a resource line can name its item. The names used
// here (EXP_D, M1, EXP_S, MOD, ST, ACT) are the valid ones; the tests use names such as EXP_X or
// M9 for items that do not exist.
class CRDataCheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader is reset before anything else, and the records are initialised before the
        // first experiment is added. The resort follows the last addition, so a new record belongs
        // above it.
        crtest::ResetReader();
        DRInitialiseRecords();
        downlink_ = DRAddExperiment("EXP_D");
        downlink_->dataflowType = kFlowFrom;
        downlinkMode_ = DRAddMode(downlink_, "M1");
        science_ = DRAddExperiment("EXP_S");
        science_->dataflowType = kFlowTo;
        DRModule_t *module = DRAddModule(science_, "MOD");
        scienceState_ = DRAddModuleState(module, "ST");
        scienceAction_ = DRAddAction(science_, "ACT");
        DRResortRecords();
        AddEvents();
    }

    void TearDown() override
    {
        // Checked resources hold pointers to description records, so the reader's data is cleaned
        // up first and the records it points to are freed after it.
        ConfigReaderCleanup();
        DRFreeDescriptionRecords();
    }

    // The events of these tests: plain ones and one of each kind that some rules refuse.
    void AddEvents()
    {
        // The attributes given here decide the expected messages further down. MULTI has 3
        // instances and DM has 5, so DM can serve as operand of an event derived for MULTI, but
        // not the other way round. Both are accepted as derived events, as D1 and D2 are, whereas
        // PASS is refused as not being a PTB event.
        events_.AddEvent("PASS", "AOS", "LOS");
        events_.AddEvent("ECLIPSE", "ECL_ON", "ECL_OFF", EH_EVENT_GLOBAL, EH_STATE_MOMENTARY);
        events_.AddParentEvent("SUBS", "SUB_ON", "SUB_OFF");
        events_.AddMultiEvent("MULTI", "MULTI_ON", "MULTI_OFF", 3);
        events_.AddEvent("ENGINE", "ENG_ON", "ENG_OFF", EH_EVENT_QUOR);
        events_.AddEvent("D1", "D1_ON", "D1_OFF", EH_EVENT_PTB);
        events_.AddEvent("D2", "D2_ON", "D2_OFF", EH_EVENT_PTB);
        events_.AddMultiEvent("DM", "DM_ON", "DM_OFF", 5);
    }

    // Runs the two stages of a check and returns the messages of the second. Because the messages
    // must be empty after the read, a text with a syntax error fails here and is not mistaken for
    // a result of the cross check. The two switches turn on the lookups in the description records
    // and in the events; tests set one of them to 0 to keep the other kind of message out. The
    // return code of the cross check is dropped, so tests that need it call ConfigReaderCrossCheck
    // themselves.
    static Lines CheckConfig(const std::string &config, int checkDescriptions = 1, int checkEvents = 1)
    {
        crtest::ReadText(config);
        EXPECT_EQ(Messages(), Lines{}) << config;
        ConfigReaderCrossCheck(checkDescriptions, checkEvents);
        return Messages();
    }

    // The pointers are set in SetUp and compared by address with what the cross check binds. They
    // are not to be used after TearDown has freed the records.
    DRExperiment_t *downlink_ = nullptr;
    DRMode_t *downlinkMode_ = nullptr;
    DRExperiment_t *science_ = nullptr;
    DRModuleState_t *scienceState_ = nullptr;
    DRAction_t *scienceAction_ = nullptr;
    crtest::EventList events_;
};

TEST_F(CRDataCheckerTest, ResourcesAreBoundToTheirDescriptionRecords)
{
    // Each line has its own value, so an answer taken from the wrong entry shows up as a wrong
    // number.
    crtest::ReadText("Resource: TOTAL_POWER 100\n"
                     "Resource: DOWNLINK_RATE EXP_D 10\n"
                     "Resource: DOWNLINK_RATE MODE EXP_D M1 20\n"
                     "Resource: ACQUISITION_RATE MS EXP_S MOD ST 30\n"
                     "Resource: ACQUISITION_RATE ACTION EXP_S ACT 40\n");
    ASSERT_EQ(Messages(), Lines{});
    EXPECT_EQ(ConfigReaderCrossCheck(1, 1), QUOR_OK);
    EXPECT_EQ(Messages(), Lines{});
    struct Query {
        int resource;
        const void *record;
        double value;
    };
    // The record pointer selects among entries of the same resource: DOWNLINK_RATE yields 10 for
    // the experiment and 20 for its mode. TOTAL_POWER belongs to no item and is asked for with a
    // null record.
    const Query queries[] = {{TOTAL_POWER, nullptr, 100.0},
                             {DOWNLINK_RATE, downlink_, 10.0},
                             {DOWNLINK_RATE, downlinkMode_, 20.0},
                             {ACQUISITION_RATE, scienceState_, 30.0},
                             {ACQUISITION_RATE, scienceAction_, 40.0}};
    for (const Query &query : queries) {
        CRSettingValue_t value = {};
        ASSERT_EQ(CRGetResourceValue(query.resource, query.record, &value, nullptr), 1) << query.value;
        EXPECT_DOUBLE_EQ(value.realValue, query.value);
    }
    // The downlink experiment has a DOWNLINK_RATE entry but none for ACQUISITION_RATE, so the
    // query must return 0 and not fall back on another entry.
    CRSettingValue_t value = {};
    EXPECT_EQ(CRGetResourceValue(ACQUISITION_RATE, downlink_, &value, nullptr), 0);
}

TEST_F(CRDataCheckerTest, UnknownItemsAndUnfitExperimentsAreReported)
{
    // Eight lines give ten messages, in the order of the lines. A failed item lookup does not end
    // the check of its line: ACT9 is reported and then EXP_S for its missing local memory, and M1
    // is reported and then EXP_S as no downlink experiment. An unknown experiment such as EXP_X
    // gives one message only.
    Lines messages = CheckConfig("Resource: DOWNLINK_RATE EXP_X 1\n"
                                 "Resource: DOWNLINK_RATE MODE EXP_D M9 1\n"
                                 "Resource: ACQUISITION_RATE MS EXP_S MOD9 ST 1\n"
                                 "Resource: ACQUISITION_RATE MS EXP_S MOD ST9 2\n"
                                 "Resource: SSMM_DUMP_RATE ACTION EXP_S ACT9 1\n"
                                 "Resource: DOWNLINK_RATE MODE EXP_S M1 1\n"
                                 "Resource: ACQUISITION_RATE EXP_D 1\n"
                                 "Resource: SSMM_DUMP_RATE EXP_D 1\n",
                                 1, 0);
    EXPECT_EQ(messages, (Lines{"Error: Invalid experiment item EXP_X for resource DOWNLINK_RATE",
                               "Error: Invalid mode item M9 for resource DOWNLINK_RATE",
                               "Error: Invalid module item MOD9 for resource ACQUISITION_RATE",
                               "Error: Invalid MS item ST9 for resource ACQUISITION_RATE",
                               "Error: Invalid action item ACT9 for resource SSMM_DUMP_RATE",
                               "Error: Item EXP_S has no local memory for SSMM dump",
                               "Error: Invalid mode item M1 for resource DOWNLINK_RATE",
                               "Error: Item EXP_S is not a valid downlink experiment",
                               "Error: Item EXP_D is not a valid science experiment",
                               "Error: Item EXP_D is not a valid science experiment"}));
    EXPECT_EQ(CRErrorSeverity, QUOR_ERROR);
}

TEST_F(CRDataCheckerTest, WithoutTheDescriptionSwitchNothingIsLookedUp)
{
    // EXP_D does exist, so its null itemRecord shows that the lookup is skipped as a whole, not
    // just that its errors are kept quiet.
    Lines messages = CheckConfig("Resource: DOWNLINK_RATE EXP_X 1\nResource: DOWNLINK_RATE EXP_D 1\n", 0, 0);
    EXPECT_EQ(messages, Lines{});
    EXPECT_EQ(CRResource[0]->itemRecord, nullptr);
    EXPECT_EQ(CRResource[1]->itemRecord, nullptr);
}

TEST_F(CRDataCheckerTest, EntriesOfExperimentsNotSimulatedAreDroppedSilently)
{
    // The exclusion is set before the configuration is read and checked. It turns EXP_X from an
    // unknown experiment, which the next test shows to be an error, into one whose entries are
    // removed without a message.
    ASSERT_EQ(CRGetInclExclExps("-EXP_X"), 1);
    Lines messages = CheckConfig("Resource: DOWNLINK_RATE EXP_X 1\n"
                                 "Resource: DOWNLINK_RATE EXP_D 2\n"
                                 "Output_format: POWER EXP_X Watts\n"
                                 "Do_not_expand_exps: EXP_X\n");
    EXPECT_EQ(messages, Lines{});
    // Removal closes the gap: the EXP_D entry, second in the text, is now at index 0. When the
    // last output format goes, the list pointer itself becomes null.
    ASSERT_EQ(CRNrOfResources, 1);
    EXPECT_STREQ(CRResource[0]->experiment, "EXP_D");
    EXPECT_EQ(CRNrOfOutputFormats, 0);
    EXPECT_EQ(CROutputFormat, nullptr);
}

TEST_F(CRDataCheckerTest, OutputFormatsDoNotExpandListAndResourcesReports)
{
    // Errors of output formats are followed by an info line with the value type, since the error
    // alone does not tell which format is meant. The lines with known names, such as POWER EXP_D,
    // stay silent.
    Lines messages = CheckConfig("Output_format: POWER EXP_X Watts\n"
                                 "Output_format: POWER EXP_D Watts\n"
                                 "Output_format: BUS_RATE BUS_X bits/sec\n"
                                 "Do_not_expand_exps: EXP_D EXP_X\n"
                                 "Resources_report: POWER_TOTAL \"column\" (EXP_S EXP_X)\n",
                                 1, 0);
    EXPECT_EQ(messages, (Lines{"Error: Invalid experiment EXP_X for output format",
                               "Info: For output format with value type POWER",
                               "Error: Invalid data bus BUS_X for output format",
                               "Info: For output format with value type BUS_RATE",
                               "Error: Invalid do not expand experiment EXP_X",
                               "Error: Invalid experiment item EXP_X for resource report column"}));
    ASSERT_EQ(CRNrOfResourcesReportDef, 1);
    // The array must exist before it is indexed, hence the ASSERT. EXP_S is bound at index 0, and
    // the refused EXP_X leaves index 1 null.
    ASSERT_NE(CRResourceReportList[0]->experimentRecord, nullptr);
    EXPECT_EQ(CRResourceReportList[0]->experimentRecord[0], science_);
    EXPECT_EQ(CRResourceReportList[0]->experimentRecord[1], nullptr);
    // A second check (another event file) builds the records anew.
    ConfigReaderCrossCheck(1, 0);
    EXPECT_EQ(CRResourceReportList[0]->experimentRecord[0], science_);
}

TEST_F(CRDataCheckerTest, ResourceValuesByEventAreBoundToEventStates)
{
    // The data file is written before the configuration that names it is read. Its first two
    // entries are valid; the other two are a multi-event and an unknown event, which the check
    // refuses one by one without giving up the entries before them.
    crtest::WriteFile(testFolder() + "/pass.dat", "AOS 100\nLOS 50\nMULTI_ON 7\nNO_SUCH 3\n");
    Lines messages = CheckConfig("Resource: TOTAL_POWER \"pass.dat\"\n", 0, 1);
    EXPECT_EQ(messages, (Lines{"Error: Multi-event MULTI_ON not allowed for resource TOTAL_POWER",
                               "Error: Invalid event NO_SUCH defined for resource TOTAL_POWER"}));
    const CRResource_t *power = CRResource[0];
    // AOS and LOS are the two states of one event, so both entries point to the same PASS item and
    // only stateNumber tells them apart: 1 for the start, 0 for the end. The refused MULTI_ON
    // keeps a null stateItem.
    EXPECT_EQ(power->values[0]->stateItem, events_.State("PASS"));
    EXPECT_EQ(power->values[0]->stateNumber, 1);
    EXPECT_EQ(power->values[1]->stateItem, events_.State("PASS"));
    EXPECT_EQ(power->values[1]->stateNumber, 0);
    EXPECT_EQ(power->values[2]->stateItem, nullptr);

    // The bound values follow the event from the first step on.
    events_.State("PASS")->state = 0;
    // PASS is put into state 0 before the reset and the update, so the entry with stateNumber 0
    // applies and the value is 50 from LOS, not 100 from AOS.
    CRResetResources();
    CRUpdateResources();
    CRSettingValue_t value = {};
    ASSERT_EQ(CRGetResourceValue(TOTAL_POWER, nullptr, &value, nullptr), 1);
    EXPECT_DOUBLE_EQ(value.realValue, 50.0);
}

TEST_F(CRDataCheckerTest, ResourcePropertiesOfEvents)
{
    // A property is valid only at the event states its option names: STATION at AOS, RANGE at LOS.
    // NAME is allowed at both, so its refusal below can only come from its LABEL type.
    events_.SetProperties("PASS", {{"STATION", EH_PROPERTY_VALUE, EH_OPTION_START},
                                  {"NAME", EH_PROPERTY_LABEL, EH_OPTION_BOTH},
                                  {"RANGE", EH_PROPERTY_VALUE, EH_OPTION_END}});
    struct Case {
        const char *line;
        Lines messages;
    };
    // The event is looked up before its property: NO_SUCH with STATION yields only the message on
    // the event.
    const Case cases[] = {
        {"Resource: TOTAL_POWER 1 AOS STATION", {}},
        {"Resource: TOTAL_POWER 1 LOS RANGE", {}},
        {"Resource: TOTAL_POWER 1 LOS STATION",
         {"Error: Invalid event state for event property STATION, defined for resource TOTAL_POWER"}},
        {"Resource: TOTAL_POWER 1 AOS RANGE",
         {"Error: Invalid event state for event property RANGE, defined for resource TOTAL_POWER"}},
        {"Resource: TOTAL_POWER 1 AOS NAME",
         {"Error: Invalid event property type LABEL for property NAME, defined for resource TOTAL_POWER"}},
        {"Resource: TOTAL_POWER 1 AOS ELEVATION",
         {"Error: Invalid event property ELEVATION defined for resource TOTAL_POWER"}},
        {"Resource: TOTAL_POWER 1 NO_SUCH STATION", {"Error: Invalid event NO_SUCH defined for resource TOTAL_POWER"}},
    };
    for (const Case &c : cases) {
        // Without this reset the resources and messages of earlier cases would mix with those of
        // the current one. The events and the properties of PASS belong to the fixture and stay.
        crtest::ResetReader();
        EXPECT_EQ(CheckConfig(std::string(c.line) + "\n", 0, 1), c.messages) << c.line;
    }
    // The default properties of every event need no definition.
    crtest::ResetReader();
    crtest::ReadText("Resource: TOTAL_POWER 1 AOS ELEVATION\n");
    // The name is written over ELEVATION after the read. The table above shows ELEVATION to be
    // refused at AOS, so the accepted check rests on the new name.
    QUORStringCopy(CRResource[0]->property, sizeof(CRResource[0]->property), "kelp:rtlt");
    EXPECT_EQ(ConfigReaderCrossCheck(0, 1), QUOR_OK);
}

TEST_F(CRDataCheckerTest, RelatedEvents)
{
    // A refused base event ends the check of its line: ENGINE after NO_SUCH is not reported,
    // although the third line shows that it may not be contained. Contained events are checked one
    // by one, so that line gives four further errors after ECLIPSE is refused... and D1, a PTB
    // event, passes.
    EXPECT_EQ(CheckConfig("Related_events: NO_SUCH ENGINE\n"
                          "Related_events: ECLIPSE PASS\n"
                          "Related_events: PASS ECLIPSE SUBS ENGINE NO_SUCH D1\n",
                          0, 1),
              (Lines{"Error: Invalid base event NO_SUCH", "Info: For related events definition",
                     "Error: Base event ECLIPSE may not be MOMENTARY", "Info: For related events definition",
                     "Error: Contained event ECLIPSE may not be MOMENTARY", "Info: For related events definition",
                     "Error: Contained event SUBS may not have sub-events", "Info: For related events definition",
                     "Error: Contained event ENGINE may not be an QUOR event", "Info: For related events definition",
                     "Error: Invalid contained event NO_SUCH", "Info: For related events definition"}));
}

TEST_F(CRDataCheckerTest, DerivedEvents)
{
    struct Case {
        const char *line;
        Lines messages;
    };
    // Operands are compared by event and not by state, so D1_OFF counts as the same event as
    // D1_ON, and LOS as the same as AOS. Instance counts matter for multi-events: MULTI_ON (3) may
    // use DM_ON (5), but DM_ON may not use MULTI_ON. An ID range needs a multi-event as the
    // derived one and must lie within its instances: 1 2 fits MULTI, while 6 7 exceeds the 5 of DM
    // and both ends are reported.
    const Case cases[] = {
        {"Derived_event: D1_ON AOS AND ECL_ON", {}},
        {"Derived_event: MULTI_ON NOT DM_ON OR AOS 1 2", {}},
        {"Derived_event: NO_SUCH AOS AND ECL_ON", {"Error: Invalid derived event NO_SUCH"}},
        {"Derived_event: AOS D1_ON AND ECL_ON", {"Error: Derived event AOS not a PTB event"}},
        {"Derived_event: D1_ON NO_SUCH AND ECL_ON", {"Error: Invalid left event NO_SUCH in derived event D1_ON"}},
        {"Derived_event: D1_ON D1_OFF AND ECL_ON",
         {"Error: Left event D1_OFF same as derived event", "Info: In derived event D1_ON"}},
        {"Derived_event: D1_ON MULTI_ON AND ECL_ON",
         {"Error: Left event MULTI_ON may not be a multi-event", "Info: Derived event D1_ON is not a multi-event"}},
        {"Derived_event: DM_ON MULTI_ON AND ECL_ON",
         {"Error: Invalid left event MULTI_ON in derived event DM_ON", "Info: Multi-event has not enough instances"}},
        {"Derived_event: D1_ON AOS AND NO_SUCH", {"Error: Invalid right event NO_SUCH in derived event D1_ON"}},
        {"Derived_event: D1_ON AOS AND D1_ON",
         {"Error: Right event D1_ON same as derived event", "Info: In derived event D1_ON"}},
        {"Derived_event: D1_ON AOS AND LOS",
         {"Error: Right event LOS same as left event AOS", "Info: In derived event D1_ON"}},
        {"Derived_event: D1_ON AOS AND ECL_ON 1 2",
         {"Error: Invalid use of event ID range", "Info: Derived event D1_ON is not a multi-event"}},
        {"Derived_event: DM_ON AOS AND ECL_ON 6 7",
         {"Error: First event ID 6 out of range", "Info: In derived event DM_ON",
          "Error: Last event ID 7 out of range", "Info: In derived event DM_ON"}},
    };
    for (const Case &c : cases) {
        crtest::ResetReader();
        EXPECT_EQ(CheckConfig(std::string(c.line) + "\n", 0, 1), c.messages) << c.line;
    }
    // This looks at the state after the last case, whose definition was refused: no list of
    // derived states is left behind.
    EXPECT_EQ(CRDerivedEventStateList, nullptr);
}

TEST_F(CRDataCheckerTest, RecursionOfDerivedEventsIsReportedOnce)
{
    // Each line is valid alone; only together do they close the loop D1_ON, D2_ON, D1_ON. Both
    // events lie on it, yet a single message is expected, naming the first one defined.
    EXPECT_EQ(CheckConfig("Derived_event: D1_ON D2_ON AND AOS\n"
                          "Derived_event: D2_ON D1_ON AND AOS\n",
                          0, 1),
              Lines{"Error: Recursion found in derived event D1_ON"});
    EXPECT_EQ(CRLeftEventStateList, nullptr);
}

TEST_F(CRDataCheckerTest, SharedOperandsOfDerivedEventsAreFollowedOnce)
{
    // Thirty levels of two derived events that both use the two events of the next level:
    // a walk along every path would take 2^30 steps.
    const int levels = 30;
    std::vector<std::string> names;
    std::string config;
    // The bound is inclusive because level 29 refers to the events of level 30. That makes 31
    // levels of events but only 30 of definitions, and A30 and B30 end the walk as plain operands.
    for (int level = 0; level <= levels; level++) {
        for (const char *side : {"A", "B"}) {
            names.push_back(side + std::to_string(level));
            events_.AddEvent(names.back().c_str(), (names.back() + "_ON").c_str(), "", EH_EVENT_PTB);
        }
    }
    // The first line built reads "Derived_event: A0_ON A1_ON AND B1_ON", and B0_ON has the same
    // operands. Each event is thus reached from two sides without there being a loop, so no
    // recursion may be reported.
    for (int level = 0; level < levels; level++) {
        std::string next = std::to_string(level + 1);
        for (const char *side : {"A", "B"}) {
            config += "Derived_event: " + std::string(side) + std::to_string(level) + "_ON A" + next + "_ON AND B" +
                      next + "_ON\n";
        }
    }
    EXPECT_EQ(CheckConfig(config, 0, 1), Lines{});
}

TEST_F(CRDataCheckerTest, ALongChainOfDerivedEventsIsFollowedInALoop)
{
    // Each derived event of the chain uses the next one: the walk that looks for recursion follows
    // the chain to its end without a depth of calls that grows with it.
    const int count = 1000;
    std::vector<std::string> names;
    std::string config;
    for (int i = 0; i < count; i++) {
        const std::string name = "C" + std::to_string(i);
        names.push_back(name);
        // The last event, C999, takes ECL_ON as its left operand, so the chain ends at an event
        // that is not derived and holds no loop.
        const std::string left = i + 1 < count ? "C" + std::to_string(i + 1) + "_ON" : "ECL_ON";
        config += "Derived_event: " + name + "_ON " + left + " AND AOS\n";
    }
    events_.AddPTBEvents(names);
    // The placeholder makes the comparison fail if the function is not run to its assignment.
    Lines messages = {"not checked"};
    // With 64 * 1024 bytes for 1000 events, a walk that nested one call per event would have about
    // 65 bytes for each and would run out of stack.
    runWithSmallStack([&] { messages = CheckConfig(config, 0, 1); }, 64 * 1024);
    EXPECT_EQ(messages, Lines{});
}

TEST_F(CRDataCheckerTest, SingleEventsOfTheConfiguration)
{
    struct Case {
        const char *config;
        Lines messages;
    };
    // Resolve_to_event takes an event name (PASS) or a state name (AOS). SoP_event and EoP_event
    // must come as a pair: one alone gives the message on the missing partner and then its own
    // check. The pair is compared by state and without regard to letter case, so AOS with LOS is
    // fine while AOS with aos is refused. In PTR_resolve a refused first event hides the second:
    // SUB_ON after MULTI_ON is not reported.
    const Case cases[] = {
        {"Pointing_event: D1\nResolve_to_event: PASS\nOutput_events: PASS ECLIPSE\n"
         "PTR_resolve: NORTH AOS LOS\nLatency_EoP_event: LOS\nSoP_event: AOS\nEoP_event: LOS\n",
         {}},
        {"Pointing_event: NO_SUCH\n", {"Error: Invalid pointing event NO_SUCH"}},
        {"Pointing_event: MULTI\n", {"Error: Pointing event MULTI may not be a multi-event"}},
        {"Resolve_to_event: AOS\n", {}},
        {"Resolve_to_event: NO_SUCH\n", {"Error: Invalid resolve to event state NO_SUCH"}},
        {"Resolve_to_event: D1\n", {"Error: Resolve to event D1 may not be a PTB event"}},
        {"Output_events: PASS NO_SUCH\n", {"Error: Invalid output event NO_SUCH"}},
        {"PTR_resolve: HGA NO_SUCH LOS\n", {"Error: Invalid first HGA resolve event NO_SUCH"}},
        {"PTR_resolve: HGA MULTI_ON SUB_ON\n",
         {"Error: Invalid first HGA resolve event MULTI_ON", "Info: Resolve event may not be a multi-event"}},
        {"PTR_resolve: HGA AOS SUB_ON\n",
         {"Error: Invalid second HGA resolve event SUB_ON", "Info: Resolve event may not have sub-events"}},
        {"Latency_EoP_event: SUB_OFF\n",
         {"Error: Invalid latency EoP event SUB_OFF", "Info: Latency EoP event may not have sub-events"}},
        {"SoP_event: MULTI_ON\n",
         {"Error: Either Start Of Pass (SoP_event) or End of Pass (EoP_event) event missing",
          "Error: Invalid Pass SoP event MULTI_ON", "Info: Pass SoP event may not be a multi-event"}},
        {"EoP_event: NO_SUCH\n",
         {"Error: Either Start Of Pass (SoP_event) or End of Pass (EoP_event) event missing",
          "Error: Invalid Pass EoP event NO_SUCH"}},
        {"SoP_event: AOS\nEoP_event: aos\n",
         {"Error: Start Of Pass (SoP_event) and End of Pass (EoP_event) are the same event"}},
        {"PTR_inertialise_event: OBJ NO_SUCH\n", {"Error: Invalid inertialise event NO_SUCH for object OBJ"}},
        {"PTR_inertialise_event: OBJ SUB_ON\n",
         {"Error: Invalid inertialise event SUB_ON for object OBJ", "Info: Inertialise event may not have sub-events"}},
    };
    for (const Case &c : cases) {
        crtest::ResetReader();
        EXPECT_EQ(CheckConfig(c.config, 0, 1), c.messages) << c.config;
    }
}

TEST_F(CRDataCheckerTest, InertialiseEventsAreBoundToTheirState)
{
    EXPECT_EQ(CheckConfig("PTR_inertialise_event: OBJ LOS\n", 0, 1), Lines{});
    ASSERT_EQ(CRNrOfInertialiseEvents, 1);
    // LOS is the end state of PASS, and the binding goes to the event's shared state item, the
    // same one that AOS would give. The event starts out inactive.
    EXPECT_EQ(CRInertialiseEventList[0]->eventState, events_.State("PASS"));
    EXPECT_EQ(CRInertialiseEventList[0]->isActive, 0);
}

TEST_F(CRDataCheckerTest, OrbitTableIsBuiltWhenNumberingIsDefined)
{
    events_.AddEvent("PERICENTRE", "PERI", "");
    // One PERICENTRE occurrence between two passes gives one orbit. The 4 passed with that
    // occurrence becomes the number of the first orbit.
    events_.AddOccurrence("PASS", 0.0, 1);
    events_.AddOccurrence("PERICENTRE", 100.0, 1, 4);
    events_.AddOccurrence("PASS", 200.0, 1);
    EXPECT_EQ(CheckConfig("Orbit_numbering: PERI AOS\n", 0, 1), Lines{});
    EXPECT_EQ(CRNrOfOrbits, 1);
    EXPECT_EQ(CRFirstOrbit, 4);

    // The occurrences survive this reset, so the orbit count of 0 below comes from the refused
    // event name and not from an empty event list.
    crtest::ResetReader();
    EXPECT_EQ(CheckConfig("Orbit_numbering: PERI NO_SUCH\n", 0, 1),
              Lines{"Error: Invalid orbit start event state NO_SUCH"});
    EXPECT_EQ(CRErrorSeverity, QUOR_ERROR);
    EXPECT_EQ(CRNrOfOrbits, 0);
}

}  // namespace
