// Data flows and packet identifiers of the timeline executor: the route of a data rate (flow
// data), the default routes of experiments, modules and actions (source flows), the records of
// the described data flows, the per-route sums of a step (flow maps), the computation and
// routing of one value, and the lookups and re-routing of the packet identifiers (PIDs).
#ifndef TE_DATA_FLOW_HANDLER_H
#define TE_DATA_FLOW_HANDLER_H

#include <cstdint>

#include "DescriptionReader.h"
#include "TEResourceHandler.h"

struct TEExperiment_t;
struct TEPID_t;
struct TEFlowValue_t;
struct TEModellingSums;
struct TEResourceOverrides;

// Kinds of a route.
enum {
    TE_FLOW_UNRESOLVED = 0,     // an unresolved default
    TE_FLOW_TO_EXPERIMENT = 1,  // to another experiment's local memory or one of its data stores
    TE_FLOW_FROM_EXPERIMENT = 2,  // downlink from another experiment or data store
    TE_FLOW_COMPRESS = 3,       // compress or reset
    TE_FLOW_INTO_LOCAL = 4,     // into the experiment's local memory
    TE_FLOW_OUT_OF_LOCAL = 5,   // out of the experiment's local memory
    TE_FLOW_DIRECT = 6,         // the experiment keeps no local memory on this route
    TE_FLOW_UNMAPPED = 7
};

// One route.
typedef struct TEFlowData {
    int32_t kind;              // TE_FLOW_UNRESOLVED to TE_FLOW_UNMAPPED
    int32_t flowType;          // the description's flow type (DR_FLOW_NONE to DR_FLOW_TO_FLOW)
    int32_t targetExperiment;  // index in TEExperiment, -1 none
    int32_t targetStore;       // index in the target's data stores, -1 for its local memory
    int32_t toHKStore;         // the target data store is of kind "HK"
    int32_t viaBus;            // the route crosses a data bus
    int32_t busIndex;          // index in TEDataBus
    int32_t pidNumber;         // PID the route goes through, -1 none
    int32_t pidIndex;          // index of that PID in TEPID
    int32_t compressed;
    double compression;
} TEFlowData;

// Kinds of a source flow.
enum { TE_SOURCE_FLOW_DATA_FLOW = 0, TE_SOURCE_FLOW_OWN = 1 };

// The default route of an experiment, module or action, and the route of a value record.
typedef struct TESourceFlow {
    int32_t kind;           // TE_SOURCE_FLOW_DATA_FLOW or TE_SOURCE_FLOW_OWN
    int32_t dataFlowIndex;  // for a data-flow source flow
    int32_t ownsFlowData;   // flowData belongs to this source flow and is freed with it
    TEFlowData* flowData;   // for an own source flow
    int32_t sameAsParent;   // the route equals the owner's nominal route
    int32_t sameAsDefault;  // the route equals the experiment's default route
} TESourceFlow;

// The run-time record of one described data flow of an experiment, in description order.
typedef struct TEDataFlow_t {
    DRFlowDefinition_t* drFlow;  // its label first
    TEFlowData flowData;         // main route
    int32_t hasAux;
    TEFlowData auxFlowData;  // auxiliary route
    int32_t invalid;
    TEStateValue envelope;
    TEStateValue volumeEnvelope;
    TEStateValue baseline;
    TEProfileValue profile;
    TEStateValue modelled;
    TEStateValue auxModelled;
    int32_t sources[TE_NR_OF_SOURCES];
    TEStateValue value;
    int32_t source;
    int32_t auxSplit;
    double volume;  // megabytes moved in the step
    int32_t limitSource;
    int32_t limitExceeded;
    double maxTime;
    double maxValue;
} TEDataFlow_t;

// The rate of a step on one route of one owner.
typedef struct TEFlowMap {
    TEFlowData flowData;  // a copy
    TEDataFlow_t* owner;  // the data flow whose route it is, or null
    double rate;          // bits/s of the step
    double savedRate;
} TEFlowMap;

// 1 when some PID has an active data-rate profile.
extern int32_t TEHasActivePIDProfiles;

// A route with no target, store, bus or PID, not compressed (compression 1), unresolved.
void TEInitFlowData(TEFlowData* flowData);
// An own source flow without flow data (data-flow index -1).
void TEInitSourceFlow(TESourceFlow* sourceFlow);

// PID lookups over TEPID, kept sorted by PID number (binary searches).
TEPID_t* TEGetPID(int32_t pidNumber);
int32_t TEGetPIDIndex(int32_t pidNumber);
// Ascending PID number, for qsort over an array of TEPID_t pointers.
int TEPIDCompareFunction(const void* first, const void* second);
// Copies the label of the "PID state" value; 1 when it is known.
int32_t TEGetPIDStateLabel(int32_t state, char* label);
int32_t TEGetDataFlowDefIndex(TEExperiment_t* experiment, const char* flowLabel);

void TEUpdatePIDrouting(int32_t experimentIndex, int32_t pidNumber, int32_t state, int32_t dataStoreID);
void TEUpdatePIDFlowData(TEPID_t* pid);
int32_t TEUpdatePIDDataStore(int32_t pidNumber, int32_t dataStoreID);
int32_t TEUpdateExpPID(int32_t experimentIndex, int32_t pidNumber);
int32_t TEUpdateModulePID(int32_t experimentIndex, int32_t moduleIndex, int32_t pidNumber);
int32_t TEUpdateActionPID(int32_t actionIndex, int32_t pidNumber);
int32_t TEUpdateExpFlowData(int32_t experimentIndex);

// 1 for an unresolved default route (flow type none or default) and a route to another
// experiment's memory that is not a housekeeping store: both mean the owner's own memory.
int32_t TEFlowLeadsToOwnMemory(const TEFlowData* flowData);
void TEResolveFlowData(TEExperiment_t* experiment, TEFlowData* flowData);
int32_t TECompareFlowData(const TEFlowData* first, const TEFlowData* second);
void TESetupSourceFlow(TESourceFlow* sourceFlow, int32_t flowType, const char* targetExperiment,
                       const char* targetStore, const char* targetFlow, int32_t viaBus, const char* bus,
                       int32_t unmapped, TESourceFlow* parent, TEExperiment_t* experiment);
int32_t TESetNomAuxSourceFlow(TESourceFlow* sourceFlow, TESourceFlow* described, int32_t pidNumber,
                              TESourceFlow* parent, TESourceFlow* defaultFlow, TEExperiment_t* experiment);
int32_t TESetValueSourceFlow(TESourceFlow* sourceFlow, TESourceFlow* nominal, TESourceFlow* auxiliary,
                             DRFlowValue_t* value, TESourceFlow* defaultFlow, TEExperiment_t* experiment);
// Frees the flow data that a source flow owns and leaves it without one.
void TEExtCleanupSourceFlow(TESourceFlow* sourceFlow);

TEFlowMap* TEGetOrCreateFlowMap(TEExperiment_t* experiment, TEFlowData* flowData, TEDataFlow_t* owner);
// Brings the maps back to their state right after the modelling: those with a positive saved
// rate keep it as their rate, the others are freed.
void TERestoreFlowMap(TEExperiment_t* experiment);
// Frees every flow map of the experiment.
void TEFreeFlowMaps(TEExperiment_t* experiment);
void TEComputeFlowValue(TEExperiment_t* experiment, TEFlowValue_t* value, int32_t flat, TEModellingSums* sums,
                        TEResourceOverrides* overrides, TEResourceOverrides* ownOverrides);
void TEReportFlowValueTrace(TEExperiment_t* experiment, TEFlowValue_t* value);
void TEComputePIDTotals(int32_t experimentIndex, int32_t restore);
// Groups the PIDs of the table by experiment (made with the table), so that the totals of a step
// visit each PID once; TEReleasePIDGroups forgets the groups with the table.
void TEGroupPIDsByExperiment(void);
void TEReleasePIDGroups(void);

#endif
