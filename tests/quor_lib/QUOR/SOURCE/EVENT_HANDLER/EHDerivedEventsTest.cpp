/*
 * Tests events whose state is computed from two other events. Bind() turns configuration lines
 * into derived events on a small definition set, Start() supplies the input events and computes
 * the initial states, and each EventHandlerTimeStep() then brings the states up to
 * EHCurrentDateTime. Bind() has to come before Start(), and time is moved by hand before each
 * step. Results are read from the state items, the output events and the printed messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "EHDerivedEvents.h"
#include "EHStateHandler.h"
#include "EHTestSupport.h"

namespace {

using ehtest::Lines;

// A to E have a single state. M and N have three sub-states with a multi-event count of 10, and T
// has one sub-state with a multi-event count of 2, small enough to overflow on the second
// activation.
const char *const kDerivedDefinitions =
    "1 A A_ON A_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n"
    "2 B B_ON B_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n"
    "3 C C_ON C_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n"
    "4 D D_ON D_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n"
    "5 E E_ON E_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n"
    "6 M M_ON M_OFF - - TRUE 3 10 PTB CONTINUOUS INACTIVE\n"
    "7 N N_ON N_OFF - - TRUE 3 10 PTB CONTINUOUS INACTIVE\n"
    "8 T T_ON T_OFF - - TRUE 1 2 PTB CONTINUOUS INACTIVE\n";

class EHDerivedEventsTest : public ehtest::EHTest {
protected:
    // Reads the derived events, loads the definitions and builds the states; every source is the
    // input event file and every target is written.
    void Bind(const std::string &config)
    {
        ehtest::ReadConfig(config);
        CRComputeDerivedEvents = 1;
        ehtest::WriteFile(testFolder() + "/events.derived.def", kDerivedDefinitions);
        EHSetDefDirectory(testFolder().c_str());
        EHSetDefFile("events.derived.def");
        EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = 1;
        EHPTBEventTarget = 1;
        // Must come last: it works from the configuration, directory and file name set above.
        EventHandlerInitDefinitions();
    }

    // Sets the input events (time, event, state, count) and computes the initial states.
    static void Start(const std::vector<std::tuple<double, const char *, int, int>> &events)
    {
        ehtest::UseEventFile(0.0);
        EHInitTimeType = 1;
        EventHandlerInitEvents();
        for (const auto &[time, name, state, count] : events) {
            ehtest::AddOccurrence(name, time, state, count);
        }
        // Events may be listed out of time order, as 40 before 35 in one test, so they are sorted
        // before the reset computes the initial states.
        EHResortRecords();
        EventHandlerReset();
    }

    static std::string Target(const EHDerivedEvent_t *derived)
    {
        return derived->stateItem->eventDef->eventName;
    }
};

TEST_F(EHDerivedEventsTest, Rule)
{
    struct Case {
        int unaryGiven, unary, binary, targetActive, left, right, expected;
    };
    // Binary 0 is AND, 1 is OR, and another value gives 0. Unary 1 negates the combined result,
    // and an inactive target label negates it once more. With NOT, AND, an inactive target and
    // both operands true: 1 becomes 0, then 1 again.
    const Case cases[] = {
        {0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 1, 0, 1}, {0, 0, 1, 1, 0, 0, 0},
        {1, 0, 0, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 1, 0}, {1, 1, 1, 1, 0, 0, 1}, {0, 0, 0, 0, 1, 1, 0},
        {1, 1, 0, 0, 1, 1, 1}, {1, 1, 0, 0, 0, 1, 0}, {0, 0, 2, 1, 1, 1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EHComputeDerivedEventTotalCriteria(c.unaryGiven, c.unary, c.binary, c.targetActive, c.left, c.right),
                  c.expected)
            << c.unaryGiven << c.unary << c.binary << c.targetActive << c.left << c.right;
    }
}

TEST_F(EHDerivedEventsTest, NotAndOnTheInactiveLabel)
{
    // D is inactive when NOT (A active AND B inactive) holds, so active exactly when both match.
    Bind("Derived_event: D_OFF NOT A_ON AND B_OFF\n");
    ASSERT_EQ(EHErrorInDerivedEvents, 0);
    Start({{10, "A", 1, 0}, {20, "B", 1, 0}, {30, "B", 0, 0}, {40, "A", 0, 0}, {35, "D", 1, 0}});
    const EHStateItem_s *d = ehtest::State("D");
    std::vector<int> states;
    for (double time : {0.0, 10.0, 20.0, 30.0, 35.0, 40.0}) {
        EHCurrentDateTime = time;
        EventHandlerTimeStep();
        states.push_back(d->state);
    }
    // The input event of the derived target at 35 is passed over.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 0, 1, 1, 0}));
    // The activations are those at 10 and 30. At 35 the state is already 1, so only the count
    // could show that the input event had been taken.
    EXPECT_EQ(d->count, 2);
}

TEST_F(EHDerivedEventsTest, OrderLetsAReaderSeeItsOperandInTheSameStep)
{
    // C reads the target of D, which is configured after it; E reads the target of C.
    Bind("Derived_event: E_ON B_ON OR C_ON\n"
         "Derived_event: C_ON IS A_ON OR D_ON\n"
         "Derived_event: D_ON B_ON AND A_ON\n");
    ASSERT_EQ(EHNrOfDerivedEvents, 3);
    std::vector<std::string> order;
    for (int i = 0; i < EHNrOfDerivedEvents; i++) {
        order.push_back(Target(EHDerivedEventList[i]));
    }
    // C needs D and E needs C, so the configured order E, C, D is turned round. In the configured
    // order, E would be computed at time 10 from the old C, which is still 0, and would follow one
    // step late.
    EXPECT_EQ(order, (std::vector<std::string>{"D", "C", "E"}));
    Start({{10, "A", 1, 0}});
    EHCurrentDateTime = 10.0;
    EventHandlerTimeStep();
    EXPECT_EQ(ehtest::State("C")->state, 1);
    EXPECT_EQ(ehtest::State("E")->state, 1);
    EXPECT_EQ(ehtest::OutputEvents(), (Lines{"10 A 1", "10 C 1 1", "10 E 1 1"}));
}

TEST_F(EHDerivedEventsTest, RingOfDerivedEventsEndsTheOrdering)
{
    Bind("Derived_event: C_ON A_ON AND D_ON\n"
         "Derived_event: D_ON A_ON AND E_ON\n"
         "Derived_event: E_ON A_ON AND C_ON\n");
    // No order can satisfy C reading D, D reading E and E reading C. The ordering still has to
    // finish, keep all three and report no error.
    EXPECT_EQ(EHErrorInDerivedEvents, 0);
    EXPECT_EQ(EHNrOfDerivedEvents, 3);
}

TEST_F(EHDerivedEventsTest, MultiEventTargetWithinItsRange)
{
    Bind("Derived_event: M_ON N_ON AND A_ON 2 3\n");
    ASSERT_EQ(EHErrorInDerivedEvents, 0);
    Start({{10, "A", 1, 0}, {10, "N", 1, 10}, {10, "N", 1, 20}, {10, "N", 1, 30}});
    EHCurrentDateTime = 10.0;
    EventHandlerTimeStep();
    const EHStateItem_s *m = ehtest::State("M");
    // The range 2 3 counts from 1 and selects indexes 1 and 2. Sub-state 0 stays inactive although
    // N's first sub-state and A are both active. In the output, sub-state and count are joined:
    // index 1 with count 1 gives 2 * 10 + 1 = 21.
    EXPECT_EQ(m->subStates[0].state, 0);
    EXPECT_EQ(m->subStates[1].state, 1);
    EXPECT_EQ(m->subStates[2].state, 1);
    EXPECT_EQ(m->subStates[1].count, 1);
    EXPECT_EQ(ehtest::OutputEvents(), (Lines{"10 A 1", "10 M 1 21", "10 M 1 31", "10 N 1 10", "10 N 1 20", "10 N 1 30"}));
}

TEST_F(EHDerivedEventsTest, CountOverflowOfAMultiEventTarget)
{
    Bind("Derived_event: T_ON IS A_ON OR B_ON\n");
    Start({{10, "A", 1, 0}, {20, "A", 0, 0}, {30, "B", 1, 0}});
    std::vector<int> changed;
    for (double time : {10.0, 20.0, 30.0}) {
        EHCurrentDateTime = time;
        EventHandlerTimeStep();
        changed.push_back(ehtest::State("T")->subStates[0].changed);
    }
    // T turns on at 10 with count 1 and off at 20. The activation at 30 would need count 2, which
    // does not fit a multi-event count of 2, so it is dropped with a warning.
    EXPECT_EQ(changed, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(Printed(), Lines{"EventHandler: Warning: Event count overflow for event T"});
}

TEST_F(EHDerivedEventsTest, InitialComputationIsSilent)
{
    Bind("Derived_event: D_ON NOT A_ON AND B_ON\n");
    Start({});
    const EHStateItem_s *d = ehtest::State("D");
    // Neither A nor B is active, so NOT makes D active from the start. That is an initial state
    // and not a change: changed stays 0 and the output is an init line without a time.
    EXPECT_EQ(d->state, 1);
    EXPECT_EQ(d->changed, 0);
    EXPECT_EQ(ehtest::OutputEvents(), Lines{"init D 1"});
}

TEST_F(EHDerivedEventsTest, OneUnboundDerivedEventDisablesAll)
{
    struct Case {
        const char *config;
        int bound;
    };
    const Case cases[] = {
        {"Derived_event: C_ON A_ON AND NO_SUCH\n", 0},
        {"Derived_event: NO_SUCH A_ON AND B_ON\n", 0},
        {"Derived_event: C_ON M_ON AND B_ON\n", 0},  // a multi-event operand of a single target
        {"Derived_event: T_ON M_ON AND B_ON\n", 1},  // enough sub-states for the target
    };
    for (const Case &c : cases) {
        // Both the module and the configuration are cleared, or the derived events of the previous
        // case would still be configured.
        CleanupModule();
        ConfigReaderCleanup();
        Bind(std::string("Derived_event: D_ON A_ON AND B_ON\n") + c.config);
        EXPECT_EQ(EHErrorInDerivedEvents, !c.bound) << c.config;
        // Unless derived events are computed, a target takes its input events again.
        Start({{10, "D", 1, 0}});
        EHCurrentDateTime = 10.0;
        EventHandlerTimeStep();
        // With derived events on, D is A AND B, which is 0, and its input event is ignored. With
        // one of them unbound, the valid definition of D is disabled too and the input event sets
        // D to 1.
        EXPECT_EQ(ehtest::State("D")->state, !c.bound) << c.config;
    }
}

}  // namespace
