// Micro-benchmark of the event handler's step: many event states, about ten input events
// falling due in each step, every change written to the output event list. The cost of a step
// should follow the events applied and the states changed, not the number of states
// (stepEventStates, argument: the number of states), and the cost of an event should not grow
// with the length of the run (stepEventStatesPerEvent, argument: the number of input events).
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "QUORStringUtils.h"

namespace {

const int kSteps = 100000;
const int kEventsPerStep = 10;
const int kStatesPerEventRun = 1000;

void insertDefinitions(int nrOfStates)
{
    for (int i = 0; i < nrOfStates; i++) {
        EHEventDef_t *definition = EHCreateEventDef();
        definition->eventId = i;
        const std::string name = "EV" + std::to_string(i);
        QUORStringCopy(definition->eventName, EH_LABEL_LENGTH, name.c_str());
        QUORStringCopy(definition->activeLabel, EH_LABEL_LENGTH, (name + "_ON").c_str());
        QUORStringCopy(definition->inactiveLabel, EH_LABEL_LENGTH, (name + "_OFF").c_str());
        // Every tenth event is momentary: it falls back in the step after it occurs.
        definition->eventType = i % 2 == 0 ? EH_EVENT_FIXED : EH_EVENT_PTB;
        definition->stateType = i % 10 == 0 ? EH_STATE_MOMENTARY : EH_STATE_CONTINUOUS;
        EHInsertEventDef(definition);
    }
}

// Ten events per step on states spread over the list; each changes the state it names.
void addInputEvents(int nrOfStates, int nrOfSteps)
{
    std::string lastState(static_cast<size_t>(nrOfStates), 0);
    for (int step = 1; step <= nrOfSteps; step++) {
        for (int k = 0; k < kEventsPerStep; k++) {
            const int index = static_cast<int>((static_cast<long long>(step) * kEventsPerStep + k) * 7919 % nrOfStates);
            EHStateItem_s *stateItem = EHEventStateList[index];
            const int momentary = stateItem->eventDef->stateType == EH_STATE_MOMENTARY;
            EHEventItem_t *event = EHAddInputEvent(stateItem, 0);
            event->isTimed = 1;
            event->time = step - 0.5;
            event->state = momentary ? 1 : !lastState[static_cast<size_t>(index)];
            lastState[static_cast<size_t>(index)] = static_cast<char>(event->state);
        }
    }
}

void prepareRun(int nrOfStates, int nrOfSteps)
{
    static FILE *sink = std::fopen("/dev/null", "w");
    EventHandlerCleanup();
    EHSetErrorFile(sink);
    insertDefinitions(nrOfStates);
    EHInitStateList();
    EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = 1;
    EHFixedEventTarget = EHPTBEventTarget = 1;
    EHCheckOutputEvents();
    addInputEvents(nrOfStates, nrOfSteps);
    EHResortRecords();
    EHCurrentDateTime = 0.0;
    EHProcessInitValues();
    EHComputeEventStates(1);
    EHInitOutputEvents();
}

// Steps the prepared run to its end, timed.
void runEventStateSteps(benchmark::State &state, int nrOfStates, int nrOfSteps)
{
    for (auto _ : state) {
        state.PauseTiming();
        prepareRun(nrOfStates, nrOfSteps);
        state.ResumeTiming();
        for (int step = 1; step <= nrOfSteps; step++) {
            EHCurrentDateTime = step;
            EventHandlerTimeStep();
        }
        benchmark::DoNotOptimize(EHNrOfOutputEvents);
    }
    state.counters["steps"] = nrOfSteps;
    state.counters["output_events"] = EHNrOfOutputEvents;
}

void finishEventStateRun(void)
{
    // No output event file is wanted from the benchmark.
    EHFixedEventTarget = EHPTBEventTarget = 0;
    EventHandlerCleanup();
}

void stepEventStates(benchmark::State &state)
{
    runEventStateSteps(state, static_cast<int>(state.range(0)), kSteps);
    state.counters["time_per_step"] =
        benchmark::Counter(static_cast<double>(kSteps), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    finishEventStateRun();
}
BENCHMARK(stepEventStates)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void stepEventStatesPerEvent(benchmark::State &state)
{
    const int nrOfEvents = static_cast<int>(state.range(0));
    runEventStateSteps(state, kStatesPerEventRun, nrOfEvents / kEventsPerStep);
    state.counters["time_per_event"] =
        benchmark::Counter(static_cast<double>(nrOfEvents), benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
    finishEventStateRun();
}
BENCHMARK(stepEventStatesPerEvent)
    ->Arg(20000)
    ->Arg(500000)
    ->Arg(5000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
