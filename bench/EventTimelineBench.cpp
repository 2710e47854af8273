// Micro-benchmarks of the event timeline that command-generation plug-ins see: building it from
// the event handler's input events and sorting all its instances by time, and pairing the start
// and end occurrences of one event into time windows. Both should grow no worse than n log n.
#include <cstdio>
#include <list>
#include <string>

#include <benchmark/benchmark.h>

#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "EventTimeline.h"
#include "QUORStringUtils.h"

namespace {

const int kNrOfEvents = 100;

// Events EV0 to EV99, each with the states EVi_ON and EVi_OFF; the input events span the
// occurrences' times.
void defineEvents(int nrOfOccurrences)
{
    static FILE *sink = std::fopen("/dev/null", "w");
    EventHandlerCleanup();
    EHSetErrorFile(sink);
    for (int i = 0; i < kNrOfEvents; i++) {
        EHEventDef_t *definition = EHCreateEventDef();
        definition->eventId = i + 1;
        const std::string name = "EV" + std::to_string(i);
        QUORStringCopy(definition->eventName, EH_LABEL_LENGTH, name.c_str());
        QUORStringCopy(definition->activeLabel, EH_LABEL_LENGTH, (name + "_ON").c_str());
        QUORStringCopy(definition->inactiveLabel, EH_LABEL_LENGTH, (name + "_OFF").c_str());
        definition->eventType = EH_EVENT_FIXED;
        definition->stateType = EH_STATE_CONTINUOUS;
        EHInsertEventDef(definition);
    }
    EHInitStateList();
    EHEventRefDate = 0.0;
    EHEventStartTime = 0.0;
    EHEventEndTime = nrOfOccurrences + 1.0;
}

// An input occurrence of event index, counted with count when count is above 0.
void addOccurrence(int index, double time, int state, int count)
{
    int nrOfStates = 0;
    EHStateItem_s *stateItem = EHGetFirstStateOfDef(index, &nrOfStates);
    EHEventItem_t *occurrence = EHAddInputEvent(stateItem, 0);
    occurrence->isTimed = 1;
    occurrence->time = time;
    occurrence->state = state;
    occurrence->hasCount = count > 0;
    occurrence->count = count;
}

// n occurrences spread over the events, in an order scattered in time, each event alternating
// between its two states.
void buildEventTimeline(benchmark::State &state)
{
    const int nrOfOccurrences = static_cast<int>(state.range(0));
    defineEvents(nrOfOccurrences);
    for (int i = 0; i < nrOfOccurrences; i++) {
        const long long scattered = static_cast<long long>(i) * 7919 % nrOfOccurrences;
        addOccurrence(i % kNrOfEvents, static_cast<double>(scattered), (i / kNrOfEvents) % 2 == 0, 0);
    }
    quorng::EventTimeline timeline;
    size_t offered = 0;
    for (auto _ : state) {
        timeline.initialise();
        offered = timeline.getInstances().size();
        benchmark::DoNotOptimize(offered);
    }
    if (offered != static_cast<size_t>(nrOfOccurrences)) {
        state.SkipWithError("not every occurrence was offered");
    }
    state.SetComplexityN(nrOfOccurrences);
    state.counters["occurrences"] = nrOfOccurrences;
    timeline.clearEventInstances();
    EventHandlerCleanup();
}

// n counted windows of one event, two of them open at a time: start k, start k+1, end k,
// end k+1, ...; the instances of the event are taken once, the pairing is timed.
void pairTimeWindows(benchmark::State &state)
{
    const int nrOfPairs = static_cast<int>(state.range(0));
    defineEvents(2 * nrOfPairs);
    for (int k = 0; k < nrOfPairs; k += 2) {
        const double time = 2.0 * k;
        addOccurrence(0, time, 1, k + 1);
        addOccurrence(0, time + 1.0, 1, k + 2);
        addOccurrence(0, time + 2.0, 0, k + 1);
        addOccurrence(0, time + 3.0, 0, k + 2);
    }
    quorng::EventTimeline timeline;
    timeline.initialise();
    std::list<quorng::IEventInstance *> occurrences = timeline.getInstances("EV0");
    size_t windows = 0;
    for (auto _ : state) {
        windows = timeline.getTimeWindowVector(occurrences).size();
        benchmark::DoNotOptimize(windows);
    }
    if (windows != static_cast<size_t>(nrOfPairs)) {
        state.SkipWithError("the windows do not pair as built");
    }
    state.SetComplexityN(nrOfPairs);
    state.counters["pairs"] = nrOfPairs;
    timeline.clearEventInstances();
    EventHandlerCleanup();
}

} // namespace

BENCHMARK(buildEventTimeline)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(pairTimeWindows)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
