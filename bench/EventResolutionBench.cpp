// Micro-benchmark of the event resolution: counted references of timeline entries resolved
// against a million input events of one event. Each reference finds its occurrence at the
// position its count gives, so the cost should grow linearly in the references.
#include <cstdio>

#include <benchmark/benchmark.h>

#include "EHErrorHandler.h"
#include "EHEventLists.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "InputReader.h"
#include "PassEventDefinition.h"
#include "QUORStringUtils.h"

namespace {

const int kPasses = 500000;  // an AOS and a LOS each: 10^6 occurrences
const double kPassPeriod = 10.0;

void loadPasses(void)
{
    static FILE *sink = std::fopen("/dev/null", "w");
    EventHandlerCleanup();
    EHSetErrorFile(sink);
    IRSetErrorFile(sink);
    insertPassEventDefinition();
    EHInitStateList();
    EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = 1;
    for (int n = 1; n <= kPasses; n++) {
        for (int state = 1; state >= 0; state--) {
            EHEventItem_t *event = EHAddInputEvent(EHEventStateList[0], 0);
            event->isTimed = 1;
            event->time = n * kPassPeriod + (state ? 0.0 : kPassPeriod / 2);
            event->state = state;
            event->hasCount = 1;
            event->count = n;
        }
    }
    EHResortRecords();
    EHEventRefDate = 0.0;
    EHEventStartTime = 0.0;
    EHEventEndTime = (kPasses + 2) * kPassPeriod;
}

// One action entry per reference, each counting a different pass.
void addReferences(int nrOfReferences)
{
    IRReleaseLists();
    IRInitialiseSyntaxData();
    IRTimelineRefDate = 0.0;
    IRTimelineStartTime = 0.0;
    IRTimelineEndTime = (kPasses + 1) * kPassPeriod;
    for (int k = 0; k < nrOfReferences; k++) {
        IRTimelineEntry_t *entry = IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_ACTION);
        *entry->eventEntry = IREventEntry_t{};
        *entry->actionDef = IRActionDef_t{};
        QUORStringCopy(entry->eventEntry->eventLabel, IR_LABEL_LENGTH, k % 2 == 0 ? "AOS" : "LOS");
        entry->eventEntry->resolveType = IR_RESOLVE_COUNTED;
        entry->eventEntry->count = 1 + static_cast<int>(static_cast<long long>(k) * kPasses / nrOfReferences);
    }
}

void resolveCountedReferences(benchmark::State &state)
{
    const int nrOfReferences = static_cast<int>(state.range(0));
    loadPasses();
    for (auto _ : state) {
        state.PauseTiming();
        addReferences(nrOfReferences);
        EHExecutionState = EH_STATE_UNDEFINED;
        state.ResumeTiming();
        EHResolveEvents(1, 0);
        if (IRNrOfTimelineEntries != nrOfReferences) {
            state.SkipWithError("references left unresolved");
        }
    }
    state.SetComplexityN(nrOfReferences);
    IRReleaseLists();
    EventHandlerCleanup();
}

}  // namespace

BENCHMARK(resolveCountedReferences)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
