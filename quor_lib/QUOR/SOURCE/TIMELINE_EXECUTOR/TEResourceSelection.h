// The common steps of choosing a resource figure among its sources and checking it: the
// experiment's power and data-rate factors, the source selection, the invalid-figure conflicts
// that are raised once and recovered once, the limit check with its largest value, and the rule
// that books a routed average on the experiment's upload or download side.
#ifndef TE_RESOURCE_SELECTION_H
#define TE_RESOURCE_SELECTION_H

#include <cstdint>

#include "TEStateHandler.h"

// The factor applied to the selected averages: the described figure, or the current value of the
// state parameter that the description names in its place.
double TEExpPowerFactor(const TEExperiment_t* experiment);
double TEExpDataRateFactor(const TEExperiment_t* experiment);

// Tries the sources in the order (TE_SOURCE_NONE ends the search); candidates are indexed by
// source and may be null. Answers the source of the first defined value with the value, else
// TE_SOURCE_NONE.
int32_t TESelectSourceValue(TEStateValue* const candidates[TE_NR_OF_SOURCES], const int32_t order[TE_NR_OF_SOURCES],
                            double* value);

// Unless *invalid is set: the conflict (severity 3) and RESOURCE_VALUE naming the source; then
// *invalid is set.
void TEReportInvalidFigure(const TEExperiment_t* experiment, const char* type, const char* text, int32_t source,
                           int32_t* invalid);
// When *invalid is set: the conflict (severity 1, recovered); then *invalid is cleared.
void TERecoverInvalidFigure(const TEExperiment_t* experiment, const char* type, const char* text, int32_t* invalid);

// The limit state of one figure.
typedef struct TEFigureLimit {
    int32_t limitSource;  // the source whose value caps the figure, TE_SOURCE_NONE when none
    int32_t* exceeded;
    double* maxTime;  // seconds after the timeline reference date
    double* maxValue;
} TEFigureLimit;

// The texts of one limit check: the conflict type, the heading of its text ("<heading> <source>
// exceeds <limit source>", made only when a conflict is raised or recovered), its group and the
// unit of the figure. Power uses the Watt tolerance, rates theirs.
typedef struct TELimitText {
    const char* type;
    const char* heading;
    const char* group;
    const char* unit;
    int32_t isPower;
} TELimitText;

// Checks a taken figure against the limit's value (null or undefined: no limit). The violation is
// reported the first time with LIMIT_VALUE; later steps only keep the largest value; when it no
// longer holds it is recovered with MAXIMUM_VALUE naming the source of this step.
void TECheckFigureLimit(const TEExperiment_t* experiment, const TELimitText* text, const TEFigureLimit* limit,
                        const TEStateValue* limitValue, int32_t taken, double value, int32_t source);

// One data-rate figure of a data flow or a PID: its names in the conflicts, its candidates and
// the state it keeps between steps.
typedef struct TERateFigure {
    const char* typePrefix;           // "FLOW" gives FLOW_DR_INVALID, FLOW_DR_NEGATIVE, ...
    // Named in the texts "<kind> <label>" ("flow <label>"), or "<kind> <number>" when label is
    // null ("PID <number>"); a text it heads starts with a capital ("Flow <label>"). The name is
    // made only for a conflict, not at every step.
    const char* kind;
    const char* label;
    int32_t number;
    TEStateValue* const* candidates;  // indexed by source, may be null
    const int32_t* order;             // the sources in the order they are tried
    int32_t unmapped;                 // its route is unmapped
    int32_t modelledMayBeUnmapped;    // a modelled rate is taken even on an unmapped route
    int32_t* source;
    TEStateValue* value;
    int32_t* invalid;
    TEFigureLimit limit;
} TERateFigure;

// Selects the figure's source and value, then raises or recovers its invalid-figure conflict: no
// defined value, a negative value, or a positive value on an unmapped route. Answers 1 when the
// value is taken (*value holds it, unscaled), else 0 with the figure's value undefined.
int32_t TESelectRateFigure(const TEExperiment_t* experiment, const TERateFigure* figure, double* value);

// The limit check of the figure (TECheckFigureLimit) for its taken, scaled value.
void TECheckRateLimit(const TEExperiment_t* experiment, const TERateFigure* figure, int32_t taken, double value);

// Adds an average carried on a route not through a PID to the experiment's figures: routes to a
// housekeeping store count only when the default route leads to one too (and then on the upload
// side); others go to the download side when the experiment has a local memory and, where
// downloadKindsOnly is set, the route is out of local memory or direct.
void TEAddRoutedAverage(TEExperiment_t* experiment, const TEFlowData* route, double average,
                        int32_t downloadKindsOnly);

// A copy of the experiment's step figures, and their return from a copy. The memory figures are
// not put back: the memory passes of later steps have moved them on since the copy.
void TESaveExpResources(const TEExperiment_t* experiment, TEResources_t* copy);
void TERestoreExpResources(TEExperiment_t* experiment, const TEResources_t* copy);

// The current value of a state parameter as a number (booleans, enumerations and unsigned values
// unsigned, integers signed, reals, dates and times real); another value type is an internal
// error with the code.
double TEStateParamNumber(int32_t paramIndex, int32_t errorCode);

// The index of the record in TEExperiment, -1 when it is not there.
int32_t TEGetExperimentIndex(const TEExperiment_t* experiment);

// 1 when the experiment keeps a local memory.
int32_t TEHasLocalMemory(const TEExperiment_t* experiment);

#endif
