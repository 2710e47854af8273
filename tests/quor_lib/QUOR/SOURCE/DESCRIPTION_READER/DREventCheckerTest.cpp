/*
 * Checks that event names used in a description, in constraint conditions, housekeeping volumes
 * and output events, exist and are allowed where they stand. The fixture installs a fixed list of
 * events, and the tests then describe experiments line by line and compare the messages of the
 * event check. The order in the set-up matters, because the engine event takes its states from the
 * fields of view present when it is added. Events and description are separate global states:
 * tests replace the description between cases and keep the events, unless they uninstall them on
 * purpose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../CONFIG_READER/CREventTestSupport.h"
#include "CapturedStream.h"
#include "DREventChecker.h"
#include "DRKeywordTestSupport.h"

namespace {

// Events of every kind that a description may name: a fixed and two global events, a PTB
// multi-event, a momentary PTB event and an engine event with one state per experiment and
// field of view.
class DREventCheckerTest : public DRKeywordTest {
protected:
    void SetUp() override
    {
        DRKeywordTest::SetUp();
        // The engine event has its states from the fields of view described when the events are
        // built: a description made for that alone and released before the tests describe theirs.
        DRAddFOV(DRAddExperiment("EXP"), "CAM");
        DRAddFOV(DRAddExperiment("EXP2"), "NAV");
        // Has to follow the direct additions above and come before the events are built from them.
        DRResortRecords();
        events_.AddEvent("ECLIPSE", "ECL_START", "ECL_END", EH_EVENT_FIXED);
        events_.AddEvent("GS_PASS", "AOS", "LOS", EH_EVENT_GLOBAL, EH_STATE_COMBINED);
        events_.AddEvent("GLOBAL", "G_ON", "G_OFF", EH_EVENT_GLOBAL);
        // Its states SCAN_ON and SCAN_OFF are known names but are refused in conditions and as
        // housekeeping events, because they belong to a multi-event.
        events_.AddMultiEvent("SCAN", "SCAN_ON", "SCAN_OFF", 2);
        events_.AddEvent("FLASH", "FLASH", "", EH_EVENT_PTB, EH_STATE_MOMENTARY);
        events_.AddEvent("IN_VIEW", "IN_FOV", "OUT_FOV", EH_EVENT_QUOR);
        // Removes the helper experiments, so that EXP and EXP2 in the tests come from the tests'
        // own lines. The events added above remain.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
    }

    // The messages of the event check over a description made of the lines.
    std::vector<DRMessage> Check(const std::vector<std::string> &lines)
    {
        // The buffer is reset twice: here so that faults in the lines show up by themselves, and
        // after reading so that the result holds the messages of the event check alone.
        DRResetErrorBuffer();
        Lines(lines);
        // An EXPECT, since the fatal ASSERT forms cannot be used in a function that returns a
        // value.
        EXPECT_EQ(DRBufferedMessages(), std::vector<DRMessage>{}) << "the description lines are faulty";
        DRResetErrorBuffer();
        DRCheckEvents();
        return DRBufferedMessages();
    }

    // The messages of one constraint of experiment EXP with the given lines.
    std::vector<DRMessage> CheckConstraint(const std::vector<std::string> &constraintLines)
    {
        // The given lines follow the opening of C1, so they can set Condition_experiment before
        // the condition that depends on it.
        std::vector<std::string> lines = {"Experiment: EXP", "Constraint: C1"};
        lines.insert(lines.end(), constraintLines.begin(), constraintLines.end());
        return Check(lines);
    }

    crtest::EventList events_;
};

// The trace names C1 and EXP, which matches the constraint that CheckConstraint describes.
std::vector<DRMessage> InCondition(int severity, const std::string &fault)
{
    return {{severity, fault}, {DR_INFO, "In condition of constraint C1 in exp EXP"}};
}

TEST_F(DREventCheckerTest, EventConditionsAreCheckedByEventType)
{
    struct Case {
        std::vector<std::string> lines;
        std::vector<DRMessage> expected;
    };
    const std::vector<DRMessage> none;
    // Each entry holds the lines of one constraint and its complete messages. Names are matched
    // without regard to case, as los and cam show. On MOMENTARY the state kind given in the set-up
    // decides: AOS was added as EH_STATE_COMBINED and FLASH as EH_STATE_MOMENTARY, and both pass,
    // while G_ON was added without a kind and is refused as continuous. EVENT_DT accepts the same
    // G_ON.
    const Case cases[] = {
        {{"Condition: EVENT IS ECL_START"}, none},
        {{"Condition: EVENT NOT los"}, none},
        {{"Condition: EVENT IS NOWHERE"}, InCondition(DR_ERROR, "Unknown event state NOWHERE")},
        {{"Condition: EVENT_DT IS NOWHERE 00:01:00"}, InCondition(DR_ERROR, "Unknown event state NOWHERE")},
        {{"Condition: MOMENTARY IS NOWHERE"}, InCondition(DR_ERROR, "Unknown event state NOWHERE")},
        // Engine events: only on EVENT, with an item of the experiment.
        {{"Condition: EVENT IS IN_FOV CAM"}, none},
        {{"Condition: EVENT IS OUT_FOV cam"}, none},
        {{"Condition: EVENT_DT IS IN_FOV 00:01:00"},
         InCondition(DR_ERROR, "QUOR event IN_FOV not allowed on EVENT_DT")},
        {{"Condition: MOMENTARY IS IN_FOV"}, InCondition(DR_ERROR, "QUOR event IN_FOV not allowed on MOMENTARY")},
        {{"Condition: EVENT IS IN_FOV"}, InCondition(DR_ERROR, "Item parameter needed for QUOR event IN_FOV")},
        {{"Condition: EVENT IS IN_FOV NAV"}, InCondition(DR_ERROR, "Invalid item NAV for QUOR event IN_FOV")},
        // The condition experiment, not the owner, has the item.
        {{"Condition_experiment: EXP2", "Condition: EVENT IS IN_FOV NAV"}, none},
        {{"Condition_experiment: EXP2", "Condition: EVENT IS IN_FOV CAM"},
         InCondition(DR_ERROR, "Invalid item CAM for QUOR event IN_FOV")},
        // Fixed, global and PTB events: neither experiment nor item.
        {{"Condition_experiment: EXP2", "Condition: EVENT IS ECL_START"},
         InCondition(DR_ERROR, "No experiment allowed for fixed event ECL_START")},
        {{"Condition_experiment: EXP2", "Condition: EVENT IS G_ON"},
         InCondition(DR_ERROR, "No experiment allowed for global event G_ON")},
        {{"Condition_experiment: EXP2", "Condition: MOMENTARY IS FLASH"},
         InCondition(DR_ERROR, "No experiment allowed for PTB event FLASH")},
        {{"Condition: EVENT IS ECL_START CAM"}, InCondition(DR_ERROR, "No item allowed for fixed event ECL_START")},
        {{"Condition: EVENT IS AOS CAM"}, InCondition(DR_ERROR, "No item allowed for global event AOS")},
        {{"Condition: EVENT IS SCAN_ON CAM"}, InCondition(DR_ERROR, "No item allowed for PTB event SCAN_ON")},
        {{"Condition: EVENT IS SCAN_ON"}, InCondition(DR_ERROR, "Multi-event SCAN_ON not allowed in condition")},
        {{"Condition: EVENT_DT IS SCAN_OFF 00:00:10"},
         InCondition(DR_ERROR, "Multi-event SCAN_OFF not allowed in condition")},
        // MOMENTARY conditions need an event that is not CONTINUOUS.
        {{"Condition: MOMENTARY IS AOS"}, none},
        {{"Condition: MOMENTARY IS FLASH 00:00:05"}, none},
        {{"Condition: MOMENTARY IS G_ON"}, InCondition(DR_ERROR, "Continuous event G_ON not allowed on MOMENTARY")},
        {{"Condition: EVENT_DT IS G_ON 00:00:10"}, none},
    };
    for (const Case &c : cases) {
        // Every case describes EXP and C1 anew, so the records of the case before have to go
        // first.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        // The last line of a case is its Condition line, which identifies the case when it fails.
        EXPECT_EQ(CheckConstraint(c.lines), c.expected) << c.lines.back();
    }
}

TEST_F(DREventCheckerTest, EveryFaultyConditionIsReportedAndOtherKindsAreNotLookedUp)
{
    // Puts several conditions on one line. NOWHERE is unknown everywhere, but it stands under
    // MODE, MS, ACTION and POINTING, which do not refer to events, so it gives no message here.
    const std::vector<DRMessage> messages = Check(
        {"Experiment: EXP", "Constraint: C1",
         "Condition: MODE IS NOWHERE MS IS MOD NOWHERE EVENT IS UNKNOWN1 ACTION IS NOWHERE MOMENTARY IS SCAN_ON",
         "Constraint: C2", "Condition: POINTING IS NOWHERE EVENT IS UNKNOWN2"});
    // SCAN_ON under MOMENTARY breaks two rules and gets two errors, so the first fault does not
    // end the check of a condition. Each error is followed by its own trace line, and the check
    // goes on to C2.
    const std::vector<DRMessage> expected = {
        {DR_ERROR, "Unknown event state UNKNOWN1"},
        {DR_INFO, "In condition of constraint C1 in exp EXP"},
        {DR_ERROR, "Multi-event SCAN_ON not allowed in condition"},
        {DR_INFO, "In condition of constraint C1 in exp EXP"},
        {DR_ERROR, "Continuous event SCAN_ON not allowed on MOMENTARY"},
        {DR_INFO, "In condition of constraint C1 in exp EXP"},
        {DR_ERROR, "Unknown event state UNKNOWN2"},
        {DR_INFO, "In condition of constraint C2 in exp EXP"},
    };
    EXPECT_EQ(messages, expected);
}

TEST_F(DREventCheckerTest, FirstFaultyHousekeepingEventEndsTheChecksOfItsExperiment)
{
    struct Case {
        std::string hkLine;
        std::vector<DRMessage> expected;
    };
    // Expected where the housekeeping events give no fault, because the check then reaches the
    // output events, accepts AOS and reports NO_OUT.
    const std::vector<DRMessage> unknownOutput = {{DR_ERROR, "Unknown event state NO_OUT"},
                                                  {DR_INFO, "As output event in experiment EXP"}};
    // A volume of 0 leaves its event names unchecked: NOWHERE and SCAN_ON pass there, and the
    // output fault is reported instead. With a volume of 2 the first bad name ends the checks of
    // EXP, so ALSO_NOWHERE and NO_OUT are not reported.
    const Case cases[] = {
        {"HK_data_volume: 2 ECL_START G_OFF", unknownOutput},
        {"HK_data_volume: 0 NOWHERE SCAN_ON", unknownOutput},
        {"HK_data_volume: 2 NOWHERE ALSO_NOWHERE",
         {{DR_ERROR, "Unknown or invalid event state NOWHERE"}, {DR_INFO, "In HK data volume of experiment EXP"}}},
        {"HK_data_volume: 2 ECL_START SCAN_ON",
         {{DR_ERROR, "Multi-event SCAN_ON not allowed as HK event"},
          {DR_INFO, "In HK data volume of experiment EXP"}}},
        {"HK_data_volume: 2 IN_FOV",
         {{DR_ERROR, "Unknown or invalid event state IN_FOV"}, {DR_INFO, "In HK data volume of experiment EXP"}}},
    };
    for (const Case &c : cases) {
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        // Copied because the table is constant and the messages of EXP2 are still to be added.
        std::vector<DRMessage> expected = c.expected;
        // A fault in EXP does not keep EXP2 from being checked, so these two messages close the
        // list in every case.
        expected.push_back({DR_ERROR, "Unknown event state NO_OUT"});
        expected.push_back({DR_INFO, "As output event in experiment EXP2"});
        EXPECT_EQ(Check({"Experiment: EXP", c.hkLine, "Output_events: AOS NO_OUT", "Experiment: EXP2",
                         "Output_events: NO_OUT FLASH"}),
                  expected)
            << c.hkLine;
    }
}

TEST_F(DREventCheckerTest, FacadeEmptiesTheBufferPublishesAndAnswersTheHighestSeverity)
{
    CapturedStream published;
    DRSetErrorFile(published.file());
    Lines({"Experiment: EXP", "Output_events: AOS"});
    // Stands for an error of earlier work. The QUOR_OK below shows that the buffer is emptied
    // before the check, since this error would otherwise raise the answer.
    DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Left from an earlier pass");
    EXPECT_EQ(DescriptionReaderCheckEvents(), QUOR_OK);
    EXPECT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    EXPECT_EQ(published.text(), "");

    // Makes AOS unknown without touching the description, so the same call now finds a fault,
    // publishes it and answers with its severity.
    events_.Uninstall();
    EXPECT_EQ(DescriptionReaderCheckEvents(), QUOR_ERROR);
    EXPECT_EQ(published.lines(), (std::vector<std::string>{"DescriptionReader: Error: Unknown event state AOS",
                                                           "   Info: As output event in experiment EXP"}));
    // The description is still complete after a failed check, down to the name that was reported.
    ASSERT_EQ(DRNrOfExperiments, 1);
    ASSERT_EQ(DRExperiment[0]->nrOfOutputEvents, 1);
    EXPECT_STREQ(DRExperiment[0]->outputEvent[0], "AOS");
    // Also lets go of the error file, which must not outlive the captured stream of this test.
    DRCleanupErrorBuffer();
}

TEST_F(DREventCheckerTest, WithoutEventsEveryReferenceIsUnknown)
{
    // Undoes the set-up's installation. The same condition passes in the table of event types, so
    // the missing events are what makes ECL_START unknown.
    events_.Uninstall();
    EXPECT_EQ(CheckConstraint({"Condition: EVENT IS ECL_START"}),
              InCondition(DR_ERROR, "Unknown event state ECL_START"));
}

}  // namespace
