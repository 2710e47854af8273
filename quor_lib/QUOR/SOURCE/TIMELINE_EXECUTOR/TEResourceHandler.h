// Experiment resources of the timeline executor: the tracked values and time profiles that hold
// every resource figure, the value sources a figure is chosen from, and the resource phase of an
// executor step (per-experiment profiles, envelopes, configured resources, modelling and totals).
#ifndef TE_RESOURCE_HANDLER_H
#define TE_RESOURCE_HANDLER_H

#include <cstdint>

#include "DescriptionReader.h"

struct TEExperiment_t;
struct TEReportResource_t;

// A figure that may be present or absent.
typedef struct TEStateValue {
    int32_t defined;  // 1 when the figure has a value
    double value;     // meaningful only when defined
    int32_t changed;  // 1 when the last check changed defined or value
} TEStateValue;

// Time profile states.
enum {
    TE_PROFILE_NOT_STARTED = 0,
    TE_PROFILE_BEFORE_FIRST = 1,
    TE_PROFILE_BETWEEN = 2,
    TE_PROFILE_FINISHED = 3
};

// A step function of time: the value of the last point reached, or a default before the first.
typedef struct TEProfileValue {
    int32_t active;  // 1 when the profile applies
    int32_t nrOfPoints;
    DRProfileValue_t** points;  // delta time after startTime and value; not owned
    double startTime;           // seconds after the timeline reference date
    int32_t hasDefault;         // a value applies before the first point
    double defaultValue;
    int32_t state;      // TE_PROFILE_NOT_STARTED to TE_PROFILE_FINISHED
    int32_t nextIndex;  // first point not yet reached
    TEStateValue current;
} TEProfileValue;

// Sources of a figure, tried in an order of four; TE_SOURCE_NONE ends the search.
typedef enum : int32_t {
    TE_SOURCE_ENVELOPE = 0,
    TE_SOURCE_BASELINE = 1,
    TE_SOURCE_PROFILE = 2,
    TE_SOURCE_MODELLING = 3,
    TE_SOURCE_NONE = 4
} TEValueSource;

#define TE_NR_OF_SOURCES 4

// Words of the sources, indexed by source: "envelope", "baseline", "profile", "modelling",
// "none", and "overall".
extern const char* const TE_SOURCE_TEXT[6];

// 0 until the first resource phase after initialisation has run.
extern int32_t TEInitialResourcesComputed;

// The resource phase of one executor step (the last part of the step).
void TEComputeResources(void);
// Sets a tracked value; its changed flag tells whether defined or value moved.
void TECheckStateValue(TEStateValue* tracked, int32_t defined, double value);
// Evaluates a profile at time (seconds after the timeline reference date).
void TEUpdateProfileValue(TEProfileValue* profile, double time);
void TECheckExpProfiles(TEExperiment_t* experiment);
void TECheckExpEnvelopes(int32_t experimentIndex, int32_t all);
void TECheckExpResources(TEExperiment_t* experiment);
void TEComputeExpTotals(TEExperiment_t* experiment, int32_t restore);
// 1 for an experiment that downlinks (described flow type FROM, FROM_DS or FROM_FTS).
int32_t TEIsDownlinkExperiment(const TEExperiment_t* experiment);
// The computing functions of the resources report entries.
void TEUpdateRepAlgPowerAvailble(TEReportResource_t* entry);
void TEUpdateRepAlgPowerTotal(TEReportResource_t* entry);

#endif
