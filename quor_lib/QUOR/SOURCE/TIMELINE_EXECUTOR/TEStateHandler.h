// Run-time experiment records of the timeline executor and their bookkeeping over the run.
//
// One record per described experiment, in description order (the description reader keeps
// its own array sorted by label), with its modules, data stores, data flows, file-transfer
// volumes and fields of view; process-wide lists of data buses and packet identifiers (PIDs);
// the megabyte sizes; the spacecraft totals; the resources report entries. The executor's other
// parts, the report writers and the extension layer read and write these records in place, so
// their fields are part of the executor's interface and their order is fixed.
//
// Also here: the downlink passes, the latency periods with the data blocks of the stores, and
// the completion of open passes, full periods and latency periods at the end of the timeline.
//
// Conventions: labels are char[TE_LABEL_LENGTH]; indices are int, -1 meaning not found and -2
// none defined; lists are a count and an array of record pointers grown geometrically
// (TEReallocateMemory); times in seconds; power in Watts, data rates in bits/s, volumes in
// megabytes.
#ifndef TE_STATE_HANDLER_H
#define TE_STATE_HANDLER_H

#include <cstdint>

#include "DescriptionReader.h"
#include "TEDataFlowHandler.h"
#include "TEResourceHandler.h"

#define TE_LABEL_LENGTH 40
#define TE_NR_OF_DOWNLINK_PRIORITIES 99  // priorities 0 to 98 take part in downlink
#define TE_NOT_FOUND (-1)
#define TE_NONE_DEFINED (-2)

struct EHStateItem_s;
struct CRResourcesReportDef_t;
struct TEFOV_t;
struct TEPendingVolume;
struct TEPluginFlowValue_t;

// Average, peak and low value of a quantity within a step.
typedef struct TEValue3_t {
    double average;
    double peak;
    double low;
} TEValue3_t;

// The resource figures of a step: of an experiment (and its copies taken after modelling and
// after the totals), or of the spacecraft (TETotalResources).
typedef struct TEResources_t {
    TEValue3_t power;
    TEValue3_t dataRate;      // upload side
    TEValue3_t downloadRate;  // download side
    double memory;
    double previousAccumulatedMemory;
    double accumulatedMemory;
} TEResources_t;

// Trace kinds of a value record, named in the value traces.
enum {
    TE_TRACE_MODE_NOMINAL = 0,
    TE_TRACE_MODE_EQUIVALENT = 1,
    TE_TRACE_MODE_OVERRIDE = 2,
    TE_TRACE_MODULE_STATE = 3,
    TE_TRACE_MODULE_OVERRIDE = 4,
    TE_TRACE_ACTION_INCREASE = 5,
    TE_TRACE_ACTION_INCREASE_OVERRIDE = 6,
    TE_TRACE_ACTION_VOLUME = 7,
    TE_TRACE_ACTION_VOLUME_OVERRIDE = 8,
    TE_TRACE_EXPERIMENT_UPLOAD = 9,
    TE_TRACE_EXPERIMENT_DOWNLOAD = 10,
    TE_TRACE_MODULE_UPLOAD = 11,
    TE_TRACE_MODULE_DOWNLOAD = 12,
    TE_TRACE_ACTION_UPLOAD = 13,
    TE_TRACE_ACTION_DOWNLOAD = 14
};

// One data-rate or data-volume value of a mode, module state, action or default flow.
typedef struct TEFlowValue_t {
    DRFlowValue_t* item;     // the described value
    int32_t paramIndex;      // state parameter giving the value, -2 when the value is fixed
    double factor;           // 1, or from the parameter's unit to "bits/sec" ("Watts" for power)
    TESourceFlow sourceFlow; // a route it owns is freed with the record
    int32_t invalid;
    int32_t traceType;       // TE_TRACE_MODE_NOMINAL to TE_TRACE_ACTION_DOWNLOAD
    DRMode_t* drMode;        // the owners named in value traces
    DRModule_t* drModule;
    DRModuleState_t* drModuleState;
    DRAction_t* drAction;
} TEFlowValue_t;

// One file-transfer volume of a mass-memory experiment.
typedef struct TEFTS_t {
    int32_t dataStoreIndex;  // the store of the experiment with the volume's identifier, -1 none
    int32_t enabled;         // 1 enabled
    double volume;           // requested volume, MB
    double requestVolume;    // the described volume at creation, then the volume of the turn, MB
} TEFTS_t;

// One block of stored data of a data store, oldest first.
typedef struct TEDataBlock_t {
    double time;     // seconds after the reference date: arrival of the block's data
    double volume;   // MB
    int32_t period;  // latency period index; -1 for a selective store
    int32_t marker;  // a zero-volume block that marks the start of a latency period
} TEDataBlock_t;

// The latency figure of one data store in one latency period.
typedef struct TELatencyPeriod_t {
    int32_t measured;
    int32_t complete;
    double latency;        // seconds
    double volume;         // MB weighed so far (USE_AVERAGE)
    double firstDataTime;  // ALL_DATA
    int32_t markerReached;
    double markerLatency;
} TELatencyPeriod_t;

// A period in which a data store was full.
typedef struct TEFullPeriod_t {
    double startDateTime;
    double endDateTime;
    double lostVolume;  // MB
} TEFullPeriod_t;

// One data store of an experiment, one per described store, in description order.
typedef struct TEDataStore_t {
    DRDataStore_t* drDataStore;
    int32_t priority;  // lower serves first; 0 to 98 take part in downlink
    double packetSize; // bytes
    // Volumes.
    double inputRate;  // bits/s that entered in the step
    double fill;       // MB
    double accumulated; // MB that left the store by downlink
    double previousFill;
    double previousInputRate;
    int32_t selected;  // chosen in the current downlink turn
    int32_t hasNewData;
    int32_t emptied;
    double fillAtStart;
    double fillAfterInput;
    double fillAtEnd;
    int32_t ftsIndex;  // the file-transfer volume routed to the store, -1 none
    // Latency.
    int32_t lastRateDefined;
    double lastRate;  // bits/s of the newest block
    int32_t nrOfDataBlocks;
    TEDataBlock_t** dataBlocks;  // consumed blocks leave null entries until compaction
    int32_t currentBlock;        // oldest unconsumed block, -1 when it is to be searched
    int32_t nrOfLatencyPeriods;
    TELatencyPeriod_t* latencyPeriods;
    double residualVolume;
    double unmatchedOutput;
    // Full state.
    int32_t full;
    double lostVolume;  // MB lost since the store became full
    TEFullPeriod_t* fullPeriods;  // the completed entries, then the open one
    int32_t nrOfFullPeriods;      // completed entries
    int32_t inFullPeriod;         // the entry after them is open
    double transferredVolume;     // MB moved into the store by data transfers in the step
} TEDataStore_t;

// Internal clock states of a mode.
enum { TE_CLOCK_OFF = 0, TE_CLOCK_RESET = 1, TE_CLOCK_ON = 2 };

// Sources of a mode (modeSource) or module state (stateSource).
enum { TE_SET_BY_ACTION = 0, TE_SET_BY_CONDITION = 1, TE_SET_BY_PLUGIN = 2 };
// The module-state source "set by the mode" has the value of TE_SET_BY_CONDITION.
#define TE_SET_BY_MODE TE_SET_BY_CONDITION

// Profile generation states of an experiment, from the configuration's generation settings.
enum {
    TE_GEN_NONE = 0,
    TE_GEN_COMPUTE = 1,  // COMPUTE or ON
    TE_GEN_PARTIAL = 2,
    TE_GEN_RECOMPUTE = 3,
    TE_GEN_CORRECT = 4,
    TE_GEN_CHECK = 5
};

// One module of an experiment, in the description reader's order.
typedef struct TEModule_t {
    char label[TE_LABEL_LENGTH];
    DRModule_t* drModule;
    TESourceFlow sourceFlow;  // the described source flow; its parent is the experiment's
    int32_t modulePID;
    int32_t moduleAuxPID;
    int32_t statePID;
    int32_t stateAuxPID;
    TESourceFlow nominalSourceFlow;
    TESourceFlow auxSourceFlow;
    DRFlowValue_t uploadItem;  // built-in item of value type DEFAULT
    TEFlowValue_t uploadValue; // trace type 11
    DRFlowValue_t downloadItem;
    TEFlowValue_t downloadValue;  // trace type 12
    int32_t nrOfLinkedModules;
    int32_t* linkedModuleIDs;  // the described sub-modules as module indices
    int32_t stateUndefined;    // the module has no states
    int32_t stateSource;       // TE_SET_BY_ACTION, TE_SET_BY_MODE or TE_SET_BY_PLUGIN
    char stateLabel[TE_LABEL_LENGTH];
    DRModuleState_t* drModuleState;
    int32_t hasDataRateResource;  // any of the next three
    int32_t downlinkRateResource;
    int32_t acquisitionRateResource;
    int32_t dumpRateResource;
    int32_t hasResourceFigures;
    int32_t powerParamID;  // state parameter giving the current state's power, -2 none
    double powerFactor;    // to Watts
    int32_t nrOfStateValues;
    TEFlowValue_t** stateValues;  // trace type 3
    int32_t nrOfStateConstraints;
    int32_t* stateConstraintIDs;
    // The repeat action of the current state, -2 none. Its index is kept also when its start was
    // refused because the action was busy, so a change of state stops it only while it runs on
    // its own.
    int32_t stateActionID;
    int32_t dataRateProfileIsDownload;
    TEProfileValue powerProfile;
    TEProfileValue dataRateProfile;
    TEStateValue downlinkRateValue;
    TEStateValue acquisitionRateValue;
    TEStateValue dumpRateValue;
    int32_t pluginPowerSet;
    double pluginPower;
    int32_t pluginDataRateSet;
    double pluginDataRate;
    int32_t nrOfPluginFlowRates;
    TEPluginFlowValue_t** pluginFlowRates;
} TEModule_t;

// The run-time record of one described experiment.
typedef struct TEExperiment_t {
    char label[TE_LABEL_LENGTH];
    DRExperiment_t* drExperiment;
    TESourceFlow sourceFlow;  // the described Dataflow
    int32_t dataflowPID;      // -1 when not given
    int32_t dataflowAuxPID;
    TESourceFlow nominalSourceFlow;
    TESourceFlow auxSourceFlow;
    DRFlowValue_t uploadItem;
    TEFlowValue_t uploadValue;  // trace type 9
    DRFlowValue_t downloadItem;
    TEFlowValue_t downloadValue;  // trace type 10
    TEFlowData defaultFlowData;
    int32_t defaultFlowIndex;  // -1 when the default route is defaultFlowData
    int32_t defaultToHKStore;
    int32_t powerInvalid;
    int32_t dataRateInvalid;
    int32_t nrOfDataStores;
    TEDataStore_t** dataStores;
    int32_t hasCurrentDataStore;
    TEDataStore_t* currentDataStore;
    int32_t nrOfDataFlows;
    TEDataFlow_t** dataFlows;
    int32_t nrOfFlowMaps;
    TEFlowMap** flowMaps;
    int32_t nrOfFTS;
    TEFTS_t** fts;
    int32_t ftsEnabled;
    int32_t ftsCheckPending;
    int32_t hasHKEvents;
    EHStateItem_s* hkStartEvent;
    int32_t hkStartState;
    double pendingHKVolume;
    EHStateItem_s* hkEndEvent;
    int32_t hkEndState;
    double hkDownlinkVolume;
    int32_t latencyComputed;
    double latencyVolume;
    int32_t hasVirtualChannels;
    int32_t packetInProgress;
    int32_t packetStore;
    int32_t packetPriority;
    double packetRemaining;  // bytes
    int32_t* lastServed;     // TE_NR_OF_DOWNLINK_PRIORITIES store indices, -1 none
    int32_t ftsInProgress;
    int32_t ftsCurrent;
    double ftsTransferred;
    int32_t ftsResume;
    int32_t ftsLastIndex;
    int32_t nrOfConstraints;
    int32_t* constraintIDs;  // the experiment's own constraints, indices in TEConstraint
    int32_t modeUndefined;   // the experiment has no modes
    int32_t modeSource;      // TE_SET_BY_ACTION, TE_SET_BY_CONDITION or TE_SET_BY_PLUGIN
    char modeLabel[TE_LABEL_LENGTH];
    DRMode_t* drMode;
    int32_t modeHasDataRateResource;  // any of the next three
    int32_t modeDownlinkRateResource;
    int32_t modeAcquisitionRateResource;
    int32_t modeDumpRateResource;
    int32_t modePowerParamID;  // -2 none
    double modePowerFactor;
    int32_t nrOfModeValues;
    TEFlowValue_t** modeValues;  // trace type 0
    int32_t nrOfModeEquivalentValues;
    TEFlowValue_t** modeEquivalentValues;  // trace type 1
    int32_t nrOfModeConstraints;
    int32_t* modeConstraintIDs;
    int32_t nrOfModules;
    TEModule_t** modules;
    TEValue3_t power;
    TEValue3_t dataRate;
    TEValue3_t downloadRate;
    double memory;  // MB
    double previousAccumulatedMemory;
    double accumulatedMemory;
    TEResources_t modelledResources;  // taken at the end of each modelling
    TEResources_t totalResources;     // taken at the end of each totals computation
    int32_t hasDataRateResource;      // any of the next three
    int32_t downlinkRateResource;
    int32_t acquisitionRateResource;
    int32_t dumpRateResource;
    int32_t clockState;    // 0 OFF, 1 RESET, 2 ON
    double internalClock;  // seconds
    int32_t nrOfFOVs;
    TEFOV_t** fovs;
    // Per-step flags, cleared by TEResetExperimentChanges.
    int32_t modellingChanged;
    int32_t totalsChanged;
    int32_t pidTotalsChanged;
    int32_t modeChanged;
    int32_t actionsChanged;
    int32_t pluginOutputChanged;
    int32_t stateChanged;
    // The state changed only by starts, ends or restarts of actions that left the modelling as it
    // was: the envelope hooks and the fields of view take it as a state change, the modelling does
    // not.
    int32_t keptModelling;
    int32_t nrOfRunningActions;
    int32_t* runningActions;  // indices in TEAction of the actions that are not idle
    int32_t nrOfStartedActions;
    int32_t* startedActions;  // indices of the actions started in the current step
    double previousMemory;
    int32_t memoryFull;
    double lostMemory;
    int32_t powerProfileGen;  // profile generation states
    int32_t dataRateProfileGen;
    int32_t thirdProfileGen;
    double actionDataVolume;  // MB
    int32_t profileOwner;     // index in TEAction of the action whose profiles are in force, -2 none
    TEStateValue downlinkRateValue;
    TEStateValue acquisitionRateValue;
    TEStateValue dumpRateValue;
    TEStateValue modeDownlinkRateValue;
    TEStateValue modeAcquisitionRateValue;
    TEStateValue modeDumpRateValue;
    TEStateValue powerEnvelope;
    TEStateValue dataRateEnvelope;
    TEStateValue dataVolumeEnvelope;
    TEStateValue powerBaseline;
    TEStateValue dataRateBaseline;
    TEProfileValue powerProfile;
    TEProfileValue dataRateProfile;
    TEStateValue modelledPower;
    TEStateValue modelledDataRate;
    int32_t powerSources[TE_NR_OF_SOURCES];
    TEStateValue powerValue;
    int32_t powerSource;
    int32_t dataRateSources[TE_NR_OF_SOURCES];
    TEStateValue dataRateValue;
    int32_t dataRateSource;
    int32_t powerLimitSource;
    int32_t powerLimitExceeded;
    double powerMaxTime;
    double powerMaxValue;
    int32_t dataRateLimitSource;
    int32_t dataRateLimitExceeded;
    double dataRateMaxTime;
    double dataRateMaxValue;
    int32_t hasModuleProfiles;
    int32_t hasFlowProfiles;
    int32_t hasProfiles;
    int32_t anyModulePowerProfileActive;
    int32_t anyModuleDataRateProfileActive;
    int32_t anyModuleHasDataRateResource;
    int32_t anyActionHasDataRateResource;
    int32_t dataRateResourcesDefined;
    int32_t resourcesChanged;
    int32_t nrOfPendingVolumes;
    TEPendingVolume* pendingVolumes;  // the one-off volumes of the step
} TEExperiment_t;

// One data bus, in description order.
typedef struct TEDataBus_t {
    char label[TE_LABEL_LENGTH];
    DRDataBus_t* drDataBus;  // with its rate warning level and rate limit
    double rate;             // bits/s of the current step
    double previousRate;
} TEDataBus_t;

// One packet identifier; TEPID is sorted by pid.
typedef struct TEPID_t {
    int32_t pid;
    int32_t experimentIndex;
    int32_t state;        // 0 DISABLE, 1 ENABLE
    int32_t dataStoreID;  // the described data-store identifier
    TEFlowData flowData;  // route to its data store
    int32_t invalid;
    TEStateValue envelope;
    TEStateValue baseline;
    TEProfileValue profile;
    TEStateValue modelled;
    int32_t sources[TE_NR_OF_SOURCES];
    TEStateValue value;
    int32_t source;
    double volume;  // MB moved in the step
    int32_t limitSource;
    int32_t limitExceeded;
    double maxTime;
    double maxValue;
} TEPID_t;

// One entry of the resources report.
typedef void (*TEReportResourceAlgorithm_t)(struct TEReportResource_t* entry);
typedef struct TEReportResource_t {
    CRResourcesReportDef_t* definition;
    TEReportResourceAlgorithm_t compute;  // by the definition's kind
    double value;
    TEExperiment_t** experiments;  // null where an experiment has no record
    int32_t nrOfExperiments;
} TEReportResource_t;

typedef struct TEReportResourceList_t {
    int32_t count;
    TEReportResource_t* entries;
} TEReportResourceList_t;

// One downlink experiment's figures in a pass.
typedef struct TEPassExperiment_t {
    int32_t experimentIndex;
    double capacity;  // MB
    double used;
    double unused;
} TEPassExperiment_t;

// One downlink pass.
typedef struct TEPass_t {
    double startDateTime;
    double endDateTime;  // 0 while open
    TEPassExperiment_t* experiments;  // one per downlink experiment, in experiment order
    int32_t nrOfExperiments;
} TEPass_t;

// ---- Module-level data ----
extern TEExperiment_t** TEExperiment;
extern int32_t TENrOfExperiments;
extern TEDataBus_t** TEDataBus;
extern int32_t TENrOfDataBuses;
extern TEPID_t** TEPID;
extern int32_t TENrOfPIDs;
extern TEReportResourceList_t TEReportResources;
extern double TEBitsPerMegaByte;
extern double TEBytesPerMegaByte;
extern TEResources_t TETotalResources;
extern double TEAvailablePower;
extern double TEAvailableDownlink;
extern double TETotalDataBusRate;

// Passes and latency periods. TEPassOngoing is 1 exactly while the element at TENrOfPasses
// holds an open pass (its experiments are freed with the passes).
extern TEPass_t* TEPasses;  // the completed passes, then the open one
extern int32_t TENrOfPasses;
extern int32_t TEPassOngoing;
extern int32_t TELatencyPeriodIndex;  // -1 before the first period
extern double* TELatencyPeriodTime;   // start of each period, seconds after the reference date

// ---- Records ----
// Sets TEBitsPerMegaByte and TEBytesPerMegaByte from the units table ("megabytes" into "bits"
// and into "bytes"), else 8388608 and 1048576.
void TESetMegaByteSizes(void);
void TECreateStates(void);
void TEInitialiseStates(void);
// Frees every record; the module data is as at load.
void TECleanupStates(void);

// ---- Value records ----
// A value record of the item with the trace type: fixed (parameter -2, factor 1), on an own
// route without flow data, not invalid, without owners.
void TEInitFlowValue(TEFlowValue_t* value, DRFlowValue_t* item, int32_t traceType);
TEFlowValue_t* TECreateFlowValue(DRFlowValue_t* item, int32_t traceType);
// A built-in default value: an item of value type DEFAULT, defined, with its value record.
void TEInitDefaultValue(DRFlowValue_t* item, TEFlowValue_t* value, int32_t traceType);
// Frees the records with the routes they own, then the list.
void TEFreeFlowValue(TEFlowValue_t* value);
void TEFreeFlowValues(int32_t* count, TEFlowValue_t*** values);
// Replaces a list of constraint indices by those of the labels in the experiment; an unknown
// label is the internal error of the code.
void TEResolveConstraintIDs(const char* experiment, int32_t nrOfLabels, char** labels, int32_t* nrOfIDs,
                            int32_t** ids, int32_t errorCode);

// The first described record of a label-sorted description list (modes of an experiment,
// states of a module): the one whose description index is 0, else the last record. count
// must be above 0. The executor starts in it; the final states leave it out.
template <typename Record>
Record* TEFirstDescribed(Record** list, int count)
{
    for (int i = 0; i < count; i++) {
        if (list[i]->index == 0) {
            return list[i];
        }
    }
    return list[count - 1];
}

// ---- Lookups: an index, or -1 ----
int32_t TEGetExperimentID(const char* label);
int32_t TEGetModuleID(const char* experiment, const char* module);
int32_t TEGetDataStoreByName(int32_t experimentIndex, const char* label);
int32_t TEGetDataStoreByID(int32_t experimentIndex, int32_t identifier);
int32_t TEGetDataBusID(const char* label);
TEExperiment_t* TEGetExpTEfromExpDR(const DRExperiment_t* experiment);

// ---- Resources report entries ----
void TEinitReportResources(TEReportResourceList_t* entries);
void TEReportResourcesCleanUp(TEReportResourceList_t* entries);

// ---- Per-step resets ----
void TEResetModeChanges(void);
void TEResetModuleStateChanges(void);
void TEResetDataTransfers(void);
void TEResetDataStoreChanges(void);
void TEResetExperimentChanges(void);
// 1 when the experiment's state changed in the step, also by changes that kept its modelling:
// the change the envelope hooks and the fields of view look at.
inline int32_t TEStateChangedInStep(const TEExperiment_t* experiment)
{
    return experiment->stateChanged || experiment->keptModelling;
}
void TEResetAvailableResources(void);

// ---- Passes and latency ----
void TEStartOfPass(void);
void TEEndOfPass(void);
void TENewLatencyPeriod(void);
void TEUpdateDSLatency(TEDataStore_t* store, int32_t immediate);
// Frees the consumed entries and the empty blocks that are not markers at the front of the
// store's blocks, never the last entry; when any went, the oldest block is searched afresh.
void TECompactDataBlocks(TEDataStore_t* store);
void TECompleteLatencyPeriods(void);
void TECompletePasses(void);
void TECompleteOverflows(void);
int32_t TEGetNrOfLatencyPeriods(void);
double TEGetLatencyPeriodTime(int32_t index);

#endif
