/*
 * Drives the event state handler through whole runs and compares states, change marks, output
 * events, trigger calls and printed messages. Start() writes the definitions, hands the
 * occurrences to the external events hook and initialises the module; StepTo() then moves the
 * clock on and processes the input that has come due. Event sources, targets and the kind of start
 * time have to be chosen before Start(), while state items can be looked up only after it.
 * Occurrences and recorded trigger calls are globals because the hooks are plain functions that
 * cannot reach the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EHComputedEvents.h"
#include "EHProperties.h"
#include "QUORMemoryUtils.h"
#include "EHStateHandler.h"
#include "EHTestSupport.h"

namespace {

using ehtest::Lines;

// OBS has three sub-events of 1000 counts each, TICK a single one of two counts, which overflows
// after few activations. FLASH is momentary and therefore has no label for an end.
const char *const kStateDefinitions =
    "10 PASS AOS LOS ACQS LOSS FALSE - 0 FIXED CONTINUOUS INACTIVE\n"
    "11 ECLIPSE ECL_ON ECL_OFF UMBS UMBE TRUE - 0 GLOBAL CONTINUOUS INACTIVE\n"
    "12 ECLIPSE_AB AB_ON AB_OFF UMBS UMBE FALSE AB 4 GLOBAL CONTINUOUS INACTIVE\n"
    "13 ECLIPSE_CD CD_ON CD_OFF UMBS UMBE FALSE CD 4 GLOBAL CONTINUOUS INACTIVE\n"
    "14 FLASH FLASH - FLSH - FALSE - 0 FIXED MOMENTARY INACTIVE\n"
    "20 OBS OBS_ON OBS_OFF - - TRUE 3 1000 PTB CONTINUOUS INACTIVE\n"
    "21 SLEW SLEW_ON SLEW_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n"
    "22 TICK TICK_ON TICK_OFF - - TRUE 1 2 PTB CONTINUOUS INACTIVE\n";

const double kStateRefDate = 1000.0;

// One input occurrence: event name, time after the reference date (-1: an initial value),
// state, count (0: none).
struct Occurrence {
    const char *event;
    double time;
    int state;
    int count;
};

// Has to be filled before EventHandlerInitialise() calls the hook that reads it, and keeps its
// content until the next Start().
std::vector<Occurrence> gOccurrences;

int AddTestOccurrences()
{
    for (const Occurrence &occurrence : gOccurrences) {
        ehtest::AddOccurrence(occurrence.event, occurrence.time, occurrence.state, occurrence.count);
    }
    return 1;
}

// Trigger hook calls as "fire 7" and "deactivate 8".
std::vector<std::string> gTriggerCalls;

// Both trigger hooks append to the same list, so a comparison also checks the order between firing
// and deactivating.
int FireTrigger(unsigned int triggerId, void *)
{
    gTriggerCalls.push_back("fire " + std::to_string(triggerId));
    return 1;
}

int DeactivateTrigger(unsigned int triggerId, void *)
{
    gTriggerCalls.push_back("deactivate " + std::to_string(triggerId));
    return 1;
}

class EHStateHandlerTest : public ehtest::EHTest {
protected:
    void SetUp() override
    {
        EHTest::SetUp();
        EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = 1;
        EHFixedEventTarget = EHGlobalEventTarget = EHPTBEventTarget = EHQUOREventTarget = 1;
        ehtest::UseEventFile(kStateRefDate);
        // With 1 the run starts at the time of the event file; tests that set EHCurrentDateTime as
        // their own start switch this to 0 first.
        EHInitTimeType = 1;
    }

    // Initialises the module with the definitions and the occurrences, which the extension
    // layer's hook adds as input events.
    void Start(const std::vector<Occurrence> &occurrences, const char *definitions = kStateDefinitions)
    {
        // The definitions file and the hook must both be in place before EventHandlerInitialise(),
        // which reads the one and calls the other.
        ehtest::WriteFile(testFolder() + "/events.states.def", definitions);
        EHSetDefDirectory(testFolder().c_str());
        EHSetDefFile("events.states.def");
        gOccurrences = occurrences;
        quorngGenerateExternalEvents = AddTestOccurrences;
        EventHandlerInitialise();
    }

    static void StepTo(double time)
    {
        // Time counts from the reference date. A step may span several occurrences: going straight
        // to 20 handles those at 12 and 15 together.
        EHCurrentDateTime = kStateRefDate + time;
        EventHandlerTimeStep();
    }
};

TEST_F(EHStateHandlerTest, GroupParentIsActiveWhileAMemberIs)
{
    // The parent stands after its sub-events in the second list: the first sub-event then has no
    // group head and the group is walked from itself.
    const std::string parentLast = "12 ECLIPSE_AB AB_ON AB_OFF UMBS UMBE FALSE AB 4 GLOBAL CONTINUOUS INACTIVE\n"
                                   "13 ECLIPSE_CD CD_ON CD_OFF UMBS UMBE FALSE CD 4 GLOBAL CONTINUOUS INACTIVE\n"
                                   "11 ECLIPSE ECL_ON ECL_OFF UMBS UMBE TRUE - 0 GLOBAL CONTINUOUS INACTIVE\n";
    for (const std::string &definitions : {std::string(kStateDefinitions), parentLast}) {
        // gtest calls SetUp() once per test, so each order of the definitions needs its own
        // cleanup and setup here.
        CleanupModule();
        SetUp();
        Start({{"ECLIPSE_AB", 10, 1, 0}, {"ECLIPSE_CD", 20, 1, 0}, {"ECLIPSE_AB", 30, 0, 0}, {"ECLIPSE_CD", 40, 0, 0}},
              definitions.c_str());
        ASSERT_EQ(EHExecutionState, EH_STATE_INITIALISED);
        const EHStateItem_s *parent = ehtest::State("ECLIPSE");
        std::vector<int> states;
        // AB is on from 10 to 30 and CD from 20 to 40, so the parent falls only at 40. Its change
        // mark is set at all four steps, also at 20 and 30 where its own state stays 1, because a
        // member changed; at 50 no member does and the mark drops.
        for (double time : {10.0, 20.0, 30.0, 40.0}) {
            StepTo(time);
            states.push_back(parent->state);
            EXPECT_EQ(parent->changed, 1);
        }
        EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 0}));
        StepTo(50.0);
        EXPECT_EQ(parent->changed, 0);
    }
    // Parents have no output of their own.
    for (const std::string &line : ehtest::OutputEvents()) {
        // The blank after the name matters: without it the lines of ECLIPSE_AB and ECLIPSE_CD
        // would match too.
        EXPECT_EQ(line.find("ECLIPSE "), std::string::npos) << line;
    }
}

TEST_F(EHStateHandlerTest, MultiEventCountSelectsItsSubState)
{
    Start({{"OBS", 10, 1, 2500}, {"OBS", 20, 0, 2501}});
    const EHStateItem_s *obs = ehtest::State("OBS");
    ASSERT_EQ(obs->nrOfSubStates, 3);
    StepTo(10.0);
    // The thousands of the count name the sub-event, counted from one, and the remainder is its
    // own count: 2500 is count 500 of sub-event 2, which stands at index 1. The output events keep
    // the full 2500.
    const EHMultiState_t &second = obs->subStates[1];
    EXPECT_EQ(second.state, 1);
    EXPECT_EQ(second.hasCount, 1);
    EXPECT_EQ(second.count, 500);
    EXPECT_EQ(second.changed, 1);
    EXPECT_EQ(obs->subStates[0].state, 0);
    StepTo(20.0);
    EXPECT_EQ(second.state, 0);
    EXPECT_EQ(second.count, 501);
    EXPECT_EQ(ehtest::OutputEvents(), (Lines{"10 OBS 1 2500", "20 OBS 0 2501"}));
}

TEST_F(EHStateHandlerTest, TriggersFollowTheChangesOfAStep)
{
    QUORNG_PluginAPI = FireTrigger;
    QUORNG_DeactivationPtr = DeactivateTrigger;
    gTriggerCalls.clear();
    Start({{"PASS", 12, 1, 0}, {"PASS", 15, 0, 0}, {"PASS", 30, 1, 0}, {"PASS", 40, 0, 0}});
    EHStateItem_s *pass = ehtest::State("PASS");
    // A change first deactivates the trigger of the opposite direction and then fires its own,
    // that of the state item before that of the definition. The definition gets no deactivation
    // trigger here, so switching off fires 8 alone.
    pass->activationTriggerId = 7;
    pass->deactivationTriggerId = 8;
    pass->eventDef->activationTriggerId = 17;

    // Two opposite events in one step: the second cancels the change, with no trigger and no output.
    StepTo(20.0);
    EXPECT_EQ(pass->state, 0);
    EXPECT_EQ(pass->changed, 0);
    // All three calls stem from the occurrence at 12; the one at 15 puts the state back to 0
    // without adding a call.
    EXPECT_EQ(gTriggerCalls, (std::vector<std::string>{"deactivate 8", "fire 7", "fire 17"}));
    gTriggerCalls.clear();
    StepTo(30.0);
    StepTo(40.0);
    EXPECT_EQ(gTriggerCalls,
              (std::vector<std::string>{"deactivate 8", "fire 7", "fire 17", "deactivate 7", "deactivate 17", "fire 8"}));
    EXPECT_EQ(ehtest::OutputEvents(), (Lines{"30 PASS 1", "40 PASS 0"}));

    // An outside change is reported like an input event.
    gTriggerCalls.clear();
    EventHandlerSetEventState(pass, 1);
    EXPECT_EQ(pass->changed, 1);
    EXPECT_EQ(gTriggerCalls, (std::vector<std::string>{"deactivate 8", "fire 7", "fire 17"}));
}

TEST_F(EHStateHandlerTest, MomentaryEventIsActiveForOneStep)
{
    Start({{"FLASH", 10, 1, 0}, {"FLASH", 30, 1, 4}, {"FLASH", 31, 1, 5}});
    const EHStateItem_s *flash = ehtest::State("FLASH");
    StepTo(10.0);
    EXPECT_EQ(flash->state, 1);
    StepTo(20.0);
    EXPECT_EQ(flash->state, 0);
    EXPECT_EQ(flash->changed, 1);
    // The occurrences at 30 and 31 fall into the same step. The later one decides the count, 5,
    // and a single output event is written, with the time of the step and not of the occurrence.
    StepTo(40.0);
    EXPECT_EQ(flash->state, 1);
    EXPECT_EQ(flash->count, 5);
    StepTo(50.0);
    // A repeated momentary occurrence is no same-state warning; the fall back is not written.
    EXPECT_EQ(Printed(), Lines{});
    EXPECT_EQ(ehtest::OutputEvents(), (Lines{"10 FLASH 1", "40 FLASH 1 5"}));
}

TEST_F(EHStateHandlerTest, SameStateIsAWarning)
{
    // PASS is inactive from the start, so an occurrence with state 0 changes nothing. That is
    // reported, but the module remains usable.
    Start({{"PASS", 10, 0, 0}});
    StepTo(10.0);
    EXPECT_EQ(Printed(), (Lines{"EventHandler: Warning: Input event set to same state LOS",
                                "   Info: At event time " + ehtest::DateText(kStateRefDate + 10.0)}));
    EXPECT_EQ(EHExecutionState, EH_STATE_INITIALISED);
}

TEST_F(EHStateHandlerTest, OutputEventsFollowTheStateList)
{
    // SLEW is handed over before PASS at the same time, yet the output at 10 begins with PASS,
    // which comes first in the definitions.
    Start({{"SLEW", 10, 1, 0}, {"PASS", 10, 1, 7}, {"SLEW", 20, 0, 0}});
    StepTo(10.0);
    StepTo(20.0);
    EXPECT_EQ(ehtest::OutputEvents(), (Lines{"10 PASS 1 7", "10 SLEW 1", "20 SLEW 0"}));
    EXPECT_DOUBLE_EQ(EHOutputRefDate, kStateRefDate);
}

TEST_F(EHStateHandlerTest, StatesBorrowThePropertiesOfTheirLastEvent)
{
    Start({{"PASS", 10, 1, 0}});
    // The occurrence's properties, as the extension layer attaches them.
    EHEventItem_t *event = EHInputEventList[0];
    // Allocated with the module's allocator because the event owns the array and the test does not
    // release it. It has to be attached before the step, which passes the properties on to the
    // state and the output event.
    event->properties = static_cast<EHPropertyValue_t **>(EHAllocateMemory(2 * sizeof(EHPropertyValue_t *), __FILE__, __LINE__));
    event->nrOfProperties = 2;
    const char *const labels[] = {"STATION", "ELEVATION"};
    for (int i = 0; i < 2; i++) {
        event->properties[i] = EHCreatePropertyValue();
        QUORStringCopy(event->properties[i]->label, EH_LABEL_LENGTH, labels[i]);
    }
    EHSetPropertyText(event->properties[0], "KOUROU");
    event->properties[1]->isReal = 1;
    event->properties[1]->realValue = 12.5;
    StepTo(10.0);
    const EHStateItem_s *pass = ehtest::State("PASS");
    EXPECT_EQ(pass->properties, event->properties);
    const EHEventItem_t *output = EHOutputEventList[EHNrOfOutputEvents - 1];
    ASSERT_EQ(output->nrOfProperties, 2);
    EXPECT_STREQ(output->properties[0]->textValue, "KOUROU");
    // The output event has its own copy of the text, unlike the state, which holds the very array
    // of the input event.
    EXPECT_NE(output->properties[0]->textValue, event->properties[0]->textValue);
    EXPECT_DOUBLE_EQ(output->properties[1]->realValue, 12.5);
    EXPECT_EQ(output->properties[1]->textValue, nullptr);

    // The events go with a cleanup of the events; the state no longer points at their properties.
    EHFixedEventTarget = EHGlobalEventTarget = EHPTBEventTarget = EHQUOREventTarget = 0;
    EventHandlerEventsCleanup();
    EXPECT_EQ(pass->nrOfProperties, 0);
    EXPECT_EQ(pass->properties, nullptr);
}

TEST_F(EHStateHandlerTest, OutputSelection)
{
    struct Case {
        const char *config;
        int ptbTargetOnly;
        Lines output;
    };
    // PASS is FIXED and SLEW is PTB, so leaving only the PTB target on drops PASS unless a
    // configured list names it.
    const Case cases[] = {
        {"", 0, {"10 PASS 1", "10 SLEW 1"}},
        {"", 1, {"10 SLEW 1"}},
        {"Output_events: PASS\n", 0, {"10 PASS 1"}},
        {"Output_events: PASS\n", 1, {"10 PASS 1"}},  // a configured list overrides the targets
    };
    for (const Case &c : cases) {
        CleanupModule();
        ConfigReaderCleanup();
        ehtest::ReadConfig(c.config);
        SetUp();
        // SetUp() has just switched all targets on, so they can be cleared only between it and
        // Start().
        if (c.ptbTargetOnly) {
            EHFixedEventTarget = EHGlobalEventTarget = EHQUOREventTarget = 0;
        }
        Start({{"PASS", 10, 1, 0}, {"SLEW", 10, 1, 0}});
        StepTo(10.0);
        EXPECT_EQ(ehtest::OutputEvents(), c.output) << c.config << c.ptbTargetOnly;
    }
}

TEST_F(EHStateHandlerTest, InitialValuesAndEventsBeforeTheStart)
{
    EHInitTimeType = 0;
    EHCurrentDateTime = kStateRefDate + 100.0;
    // The run starts at 100. PASS takes its initial value, while FLASH, being momentary, cannot
    // have one. SLEW at 50 is already past and shows up in the output as an initial value; OBS at
    // 100 falls on the start itself and is written at time 0.
    Start({{"PASS", -1, 1, 0}, {"FLASH", -1, 1, 0}, {"SLEW", 50, 1, 0}, {"OBS", 100, 1, 1001}, {"SLEW", 150, 0, 0}});
    ASSERT_EQ(EHExecutionState, EH_STATE_INITIALISED);
    EXPECT_EQ(Printed(), Lines{"EventHandler: Warning: Initial value for event FLASH ignored"});
    EXPECT_EQ(ehtest::State("PASS")->state, 1);
    EXPECT_EQ(ehtest::State("PASS")->changed, 0);
    // The event before the current second changed its state silently, the one in it with a change.
    EXPECT_EQ(ehtest::State("SLEW")->state, 1);
    EXPECT_EQ(ehtest::State("SLEW")->changed, 0);
    // Output times count from the start of the run.
    EXPECT_EQ(ehtest::OutputEvents(), (Lines{"init PASS 1", "init SLEW 1", "0 OBS 1 1001"}));
    // Entries 0 to 3 are used up by the initialisation; the next one due is SLEW at 150.
    EXPECT_EQ(EHInputEventIndex, 4);
}

TEST_F(EHStateHandlerTest, SimulationMayNotStartBeforeTheEventFile)
{
    EHInitTimeType = 0;
    // Replaces the event file range chosen in SetUp(): the file now begins at 100, after the
    // simulation start at 50. That alone stops the initialisation, although the only occurrence,
    // at 120, lies after both.
    ehtest::UseEventFile(kStateRefDate, 100.0);
    EHCurrentDateTime = kStateRefDate + 50.0;
    Start({{"PASS", 120, 1, 0}});
    EXPECT_EQ(Printed(), (Lines{"EventHandler: Error: Start time before event file start time",
                                "   Info: Simulation start time " + ehtest::DateText(kStateRefDate + 50.0),
                                "   Info: Event file start time " + ehtest::DateText(kStateRefDate + 100.0)}));
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
}

TEST_F(EHStateHandlerTest, NextEventDateSkipsStepsWithoutEvents)
{
    // With a reference date of 0 the absolute dates below equal the occurrence times.
    ehtest::UseEventFile(0.0);
    Start({{"PASS", 35, 1, 0}});
    // Steps of 10 lead to 30, the last step date before the event at 35; the following step to 40
    // then takes it in. A step of zero or less allows no skipping and is simply added once.
    EXPECT_DOUBLE_EQ(EHGetNextEventDate(0.0, 10.0, 1000.0), 30.0);
    EXPECT_DOUBLE_EQ(EventHandlerGetNextDate(30.0, 10.0, 1000.0), 40.0);
    EXPECT_DOUBLE_EQ(EHGetNextEventDate(0.0, 0.0, 1000.0), 0.0);
    EXPECT_DOUBLE_EQ(EHGetNextEventDate(0.0, -5.0, 1000.0), -5.0);
    // Set directly because StepTo() would add kStateRefDate.
    EHCurrentDateTime = 40.0;
    EventHandlerTimeStep();
    // No input event is left: the limit decides.
    EXPECT_DOUBLE_EQ(EHGetNextEventDate(40.0, 10.0, 95.0), 90.0);
    // The date moves on by at least one step, so the result is 50 even though the limit is 45;
    // with a limit of 95 it is 90, the last step date within it.
    EXPECT_DOUBLE_EQ(EHGetNextEventDate(40.0, 10.0, 45.0), 50.0);
}

TEST_F(EHStateHandlerTest, RestartRepeatsTheRun)
{
    Start({{"PASS", -1, 1, 0}, {"SLEW", 10, 1, 0}, {"PASS", 20, 0, 0}});
    StepTo(10.0);
    StepTo(20.0);
    // A copy as text, which outlives the reset; that cuts the output list back to the initial
    // value line.
    const Lines firstRun = ehtest::OutputEvents();
    EXPECT_EQ(firstRun, (Lines{"init PASS 1", "10 SLEW 1", "20 PASS 0"}));

    EventHandlerReset();
    EXPECT_EQ(EHExecutionState, EH_STATE_INITIALISED);
    EXPECT_DOUBLE_EQ(EHCurrentDateTime, kStateRefDate);
    EXPECT_EQ(ehtest::State("SLEW")->state, 0);
    EXPECT_EQ(ehtest::State("PASS")->state, 1);
    EXPECT_EQ(ehtest::OutputEvents(), Lines{"init PASS 1"});
    StepTo(10.0);
    StepTo(20.0);
    EXPECT_EQ(ehtest::OutputEvents(), firstRun);
}

// A computation that turns every record it is given over at each call.
int ToggleComputation(EHStateItem_s *stateItem)
{
    // Only computedState is written. The handler itself carries it over into state, which is how
    // it notices a change and counts it.
    stateItem->computedState = !stateItem->state;
    for (int j = 0; j < stateItem->nrOfSubStates; j++) {
        stateItem->subStates[j].computedState = !stateItem->subStates[j].state;
    }
    return 1;
}

TEST_F(EHStateHandlerTest, ComputedEventsCountTheirActivations)
{
    EHFixedEventSource = EHGlobalEventSource = EHQUOREventSource = 0;
    EHPTBEventSource = 2;
    // Registered before Start(), since the initialisation already runs the computation once.
    EHRegisterComputePTB(ToggleComputation);
    Start({});
    ASSERT_EQ(EHExecutionState, EH_STATE_INITIALISED);
    const EHStateItem_s *slew = ehtest::State("SLEW");
    const EHMultiState_t &tick = ehtest::State("TICK")->subStates[0];
    // The initial computation changes the states silently, without counting.
    EXPECT_EQ(slew->state, 1);
    EXPECT_EQ(slew->count, 0);
    std::vector<int> counts;
    std::vector<int> tickChanged;
    for (double time : {10.0, 20.0, 30.0}) {
        StepTo(time);
        counts.push_back(slew->count);
        tickChanged.push_back(tick.changed);
    }
    // The initial computation left SLEW on with count 0. Step 10 switches it off with count 1,
    // step 20 on with count 2, and step 30 off again, keeping 2.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 2}));
    // The sub-event of TICK spans two count numbers: its second activation overflows and its
    // change is not reported.
    EXPECT_EQ(tick.count, 2);
    EXPECT_EQ(tickChanged, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Printed(), Lines{"EventHandler: Warning: Event count overflow for event TICK"});
}

TEST_F(EHStateHandlerTest, RelatedEventsCloseEveryBaseInterval)
{
    ehtest::ReadConfig("Related_events: PASS SLEW\n");
    SetUp();
    // Each PASS interval shows another case. From 10 to 50 there is no SLEW, so a pair is added
    // with the counts of PASS, 1 and 2. From 100 to 150 SLEW has its own pair and nothing is
    // added. From 200 to 250 it only ends, so a start is added at 200 with the count 7 of that
    // end.
    Start({{"PASS", 10, 1, 1},
           {"PASS", 50, 0, 2},
           {"PASS", 100, 1, 0},
           {"SLEW", 120, 1, 0},
           {"SLEW", 130, 0, 0},
           {"PASS", 150, 0, 0},
           {"PASS", 200, 1, 3},
           {"SLEW", 210, 0, 7},
           {"PASS", 250, 0, 3}});
    ASSERT_EQ(EHExecutionState, EH_STATE_INITIALISED);
    Lines list;
    // Order matters at equal times: an added start stands before the start of PASS and an added
    // end after its end, so SLEW encloses the interval. Nine occurrences plus three added ones
    // make twelve entries.
    for (int i = 0; i < EHNrOfInputEvents; i++) {
        const EHEventItem_t *event = EHInputEventList[i];
        list.push_back(std::to_string(static_cast<int>(event->time)) + " " + event->stateItem->eventDef->eventName + " " +
                       std::to_string(event->state) + (event->hasCount ? " " + std::to_string(event->count) : ""));
    }
    // A slew never seen in a pass interval starts and ends with it; one whose first occurrence is
    // its activation and that ends before the pass gets nothing; one that only ends is started.
    EXPECT_EQ(list, (Lines{"10 SLEW 1 1", "10 PASS 1 1", "50 PASS 0 2", "50 SLEW 0 2", "100 PASS 1", "120 SLEW 1",
                           "130 SLEW 0", "150 PASS 0", "200 SLEW 1 7", "200 PASS 1 3", "210 SLEW 0 7",
                           "250 PASS 0 3"}));
    // The state's indices must point at its events in the list after the insertions: the added
    // events stand at 0, 3 and 8, and the original ones have moved to 5, 6 and 10.
    const EHStateItem_s *slew = ehtest::State("SLEW");
    EXPECT_EQ(std::vector<int>(slew->eventIndices, slew->eventIndices + slew->nrOfEventIndices),
              (std::vector<int>{0, 3, 5, 6, 8, 10}));
}

}  // namespace
