// Additions to the executor benchmark's routed run for the movement of stored data: every
// experiment also sends at a constant rate through a third PID into one of six stores of the mass
// memory (beside the hourly changing PID profiles of the routed run); two stores share the first
// downlink priority, two more of the next priority are dumped in packets, and the last two are
// drained by a file-transfer list. Once per orbit (an hour) a pass opens and closes with the
// events AOS and LOS, and the two downlink devices (TM, by priority with a frame overhead, and
// TM_FTS, by the file-transfer list) are switched on for its 15 minutes by mode updates of the
// timeline; LOS also begins a new latency period of the stores, whose latency is computed.
#ifndef EXECUTOR_DOWNLINK_SCENARIO_H
#define EXECUTOR_DOWNLINK_SCENARIO_H

#include <vector>

#include "ExecutorBenchScenario.h"

#include "EHErrorHandler.h"
#include "EHEventLists.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "PassEventDefinition.h"
#include "TEMemoryHandler.h"

namespace executorbench {

const double kPassLength = 900.0;
const int kStoredStores = 6;  // STORE_0 to STORE_3, then the file-transfer stores FTS_4 and FTS_5
const double kConstantRate = 2000.0;  // bits/s per experiment
const double kPriorityDownlinkRate = 2.0e5;
const double kFileTransferDownlinkRate = 1.0e5;

// STORE_0 and STORE_1 share priority 1; STORE_2 and STORE_3 have priority 2 and 4 KB packets;
// FTS_4 and FTS_5 are drained 50 MB at a time by the mass memory's file-transfer list.
inline void describeStoredMemory(DRExperiment_t* memory)
{
    for (int s = 0; s < kStores; s++) {
        memory->dataStore[s]->priority = s < 2 ? 1 : 2;
        memory->dataStore[s]->packetSize = s < 2 ? 0.0 : 4096.0;
    }
    for (int s = kStores; s < kStoredStores; s++) {
        DRDataStore_t* store = DRNewRecord<DRDataStore_t>();
        QUORStringCopy(store->label, sizeof(store->label), label("FTS_", s).c_str());
        store->hasId = 1;
        store->id = s;
        store->memorySize = 1000.0;
        store->priority = 3;
        DRAppendToList(&memory->dataStore, &memory->nrOfDataStores, store);
        DRFTS_t* transfer = DRNewRecord<DRFTS_t>();
        transfer->dataStoreId = s;
        transfer->state = 1;
        transfer->dataVolume = 50.0;
        DRAppendToList(&memory->fts, &memory->nrOfFTSs, transfer);
    }
}

// Every mode of the experiment also sends at the constant rate through the PID 300 + number, into
// the store with the ID number modulo 6.
inline void describeConstantRate(DRExperiment_t* experiment, int number)
{
    DRPID_t* pid = DRNewRecord<DRPID_t>();
    pid->number = kFirstConstantRatePID + number;
    pid->state = 1;
    pid->dataStoreId = number % kStoredStores;
    DRAppendToList(&experiment->pidDefinition, &experiment->nrOfPIDs, pid);
    for (int m = 0; m < experiment->nrOfModes; m++) {
        addModeRate(experiment->mode[m], DR_DATAFLOW_TO_PID, kConstantRate, nullptr, pid->number);
    }
}

// A downlink device from the mass memory, idle in TM_OFF and downlinking at the rate in TM_ON.
inline void describeDownlinkDevice(const char* name, int flowType, double rate, double frameOverhead)
{
    DRExperiment_t* device = DRAddExperiment(name);
    device->dataflowType = flowType;
    device->dataflowTarget = DRDuplicateText("SSMM");
    device->tmFrameOverhead = frameOverhead;
    DRAddMode(device, "TM_OFF");
    addModeRate(DRAddMode(device, "TM_ON"), DR_DATAFLOW_DEFAULT, rate);
}

// Called between describeRun (with flows) and initialiseRun.
inline void describeStoredData(void)
{
    describeStoredMemory(DRGetExperimentL("SSMM"));
    for (int e = 0; e < kExperiments; e++) {
        describeConstantRate(DRGetExperimentL(label("EXP_", e).c_str()), e);
    }
    describeDownlinkDevice("TM", DR_FLOW_FROM, kPriorityDownlinkRate, 1000.0);
    describeDownlinkDevice("TM_FTS", DR_FLOW_FROM_FTS, kFileTransferDownlinkRate, 0.0);
}

// The devices' mode updates of every hour, for generateTimeline.
inline std::vector<HourlyModeUpdate> passModeUpdates(void)
{
    return {{0.0, "TM", "TM_ON"},
            {0.0, "TM_FTS", "TM_ON"},
            {kPassLength, "TM", "TM_OFF"},
            {kPassLength, "TM_FTS", "TM_OFF"}};
}

// The event PASS (AOS while a pass is open, LOS after it) with one pass per hour over the run,
// and the configuration that keeps passes and latency periods by it. Called after describeRun and
// before initialiseRun.
inline void loadPassEvents(double length)
{
    static FILE* sink = std::fopen("/dev/null", "w");
    EventHandlerCleanup();
    EHSetErrorFile(sink);
    insertPassEventDefinition();
    EHFixedEventSource = 1;  // the events are read from an input event file
    EHInitStateList();
    for (double hour = 0.0; hour < length; hour += kHour) {
        for (int open = 1; open >= 0; open--) {
            EHEventItem_t* event = EHAddInputEvent(EHEventStateList[0], 0);
            event->isTimed = 1;
            event->time = hour + (open ? 0.5 : kPassLength + 0.5);
            event->state = open;
        }
    }
    EHResortRecords();
    EHEventRefDate = kRunStart;
    EHCurrentDateTime = kRunStart;
    EHProcessInitValues();
    EHComputeEventStates(1);

    CRSetting[COMPUTE_PASSES].value.boolValue = 1;
    CRSetting[COMPUTE_DS_LATENCY].value.boolValue = 1;
    QUORStringCopy(CRPassSoPEventLabel, CR_LABEL_LENGTH, "AOS");
    QUORStringCopy(CRPassEoPEventLabel, CR_LABEL_LENGTH, "LOS");
    QUORStringCopy(CRLatencyEoPEventLabel, CR_LABEL_LENGTH, "LOS");
    CRPassSoPEventDefined = CRPassEoPEventDefined = CRLatencyEoPEventDefined = 1;
    CRLatencyMethod = 3;  // USE_AVERAGE
}

// The step of the event handler before the executor's, as the session driver runs it.
inline void stepPassEvents(void)
{
    EHCurrentDateTime = TECurrentDateTime;
    EventHandlerTimeStep();
}

// The extension layer's part of the step: the stores' latency after the downlink.
inline void completeStoredDataStep(void)
{
    TEUpdateDataValues(2, 0);
}

inline void releasePassEvents(void)
{
    EventHandlerCleanup();
}

}  // namespace executorbench

#endif
