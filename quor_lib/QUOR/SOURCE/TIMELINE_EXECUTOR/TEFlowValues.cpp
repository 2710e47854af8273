// The computation of one value record of a mode, module, action or default route: its figures,
// the overrides of the default rates, its checks, and its routing into the modelling sums, the
// flow maps and the experiment's figures.
#include <algorithm>
#include <cstdio>

#include "DRDataHandler.h"
#include "TEDataFlowHandler.h"
#include "TEErrorHandler.h"
#include "TEModelling.h"
#include "TEResourceSelection.h"
#include "TEStateHandler.h"

// The three figures of a value in a step.
typedef struct TEFlowFigures {
    // Signed figures: above zero they count as upload, below zero as download, and both the
    // overrides and the booking of peak and low go by that sign.
    double average;
    double peak;
    double low;
} TEFlowFigures;

// Takes the item's fixed figures first and then lets a state parameter replace the average. With
// flat set, the second and third figures of the item are not read and all three figures are the
// same. An item without a fixed value or a parameter gives zeros, which the caller drops.
static TEFlowFigures TEFlowValueFigures(const TEExperiment_t* experiment, const TEFlowValue_t* value, int32_t flat)
{
    const DRFlowValue_t* item = value->item;
    TEFlowFigures figures = {0.0, 0.0, 0.0};
    if (item->isValue) {
        figures.average = item->value[0];
        figures.peak = flat ? item->value[0] : item->value[1];
        figures.low = flat ? item->value[0] : item->value[2];
    }
    // The parameter's number replaces the fixed average, it is not added to it. A parameter of 200
    // with a factor of 0.5 and an experiment rate factor of 1 gives 100.
    if (value->paramIndex != TE_NONE_DEFINED) {
        figures.average =
            TEStateParamNumber(value->paramIndex, 2111) * value->factor * TEExpDataRateFactor(experiment);
        // Without flat, the peak and low keep the item's own figures, or zero when it has no fixed
        // value, even though the average now comes from the parameter.
        if (flat) {
            figures.peak = figures.average;
            figures.low = figures.average;
        }
    }
    return figures;
}

// The overrides of the default rates remove the matching part of a value on that route.
static void TEApplyOverrides(const TEResourceOverrides* overrides, int32_t secondary, int32_t flat,
                             TEFlowFigures* figures)
{
    // A primary override removes the average alone; the peak and low stay as they are.
    if (overrides->primaryUploadSet && figures->average > 0.0) {
        figures->average = 0.0;
    }
    // The minimum with zero removes the upload side and keeps the download side: 5 becomes 0 and
    // -3 stays -3. The peak and low are cut as well only when they are copies of the average.
    if (secondary && overrides->secondaryUploadSet) {
        figures->average = std::min(figures->average, 0.0);
        if (flat) {
            figures->peak = std::min(figures->peak, 0.0);
            figures->low = std::min(figures->low, 0.0);
        }
    }
    // The same two steps mirrored for download: here the negative figures go and the positive ones
    // stay.
    if (overrides->primaryDownloadSet && figures->average < 0.0) {
        figures->average = 0.0;
    }
    if (secondary && overrides->secondaryDownloadSet) {
        figures->average = std::max(figures->average, 0.0);
        if (flat) {
            figures->peak = std::max(figures->peak, 0.0);
            figures->low = std::max(figures->low, 0.0);
        }
    }
}

// "<text> <value type>[ <flow label> | <PID number>]".
static void TEFlowValueText(char* text, size_t size, const char* head, const DRFlowValue_t* item)
{
    const char* type = DRGetEnumerationLabel(DR_ENUM_DATAFLOW_TYPE, item->flowType);
    switch (item->flowType) {
    case DR_DATAFLOW_LOCAL_TO_FLOW:
    case DR_DATAFLOW_TO_FLOW:
        // A null flow label is printed as an empty string, since a null pointer must not reach %s.
        snprintf(text, size, "%s %s %s", head, type, item->flow != nullptr ? item->flow : "");
        break;
    case DR_DATAFLOW_LOCAL_TO_PID:
    case DR_DATAFLOW_TO_PID:
        snprintf(text, size, "%s %s %d", head, type, item->pid);
        break;
    default:
        snprintf(text, size, "%s %s", head, type);
        break;
    }
}

// A conflict about the value, its trace, and the value marked invalid.
static void TEReportFlowValueConflict(TEExperiment_t* experiment, TEFlowValue_t* value, const char* type,
                                      const char* head)
{
    // The conflict goes out before its trace, so that the trace follows the message it explains.
    // The invalid mark keeps the callers from reporting the same value again in later steps;
    // TEComputeFlowValue clears it once the value gets through.
    char text[TE_CONFLICT_TEXT_LENGTH];
    TEFlowValueText(text, sizeof(text), head, value->item);
    TEReportConflict(experiment->label, type, text, TE_DATA_FLOW_GROUP, TE_CONFLICT_ERROR, 0);
    TEReportFlowValueTrace(experiment, value);
    value->invalid = 1;
}

// A negative figure is allowed only as data taken out of the experiment's own memory. The value
// needs its own flow data that leads to that memory, and the experiment must have a local memory
// to take it from.
static int32_t TEAcceptsNegative(const TEExperiment_t* experiment, const TESourceFlow* sourceFlow)
{
    if (sourceFlow->kind != TE_SOURCE_FLOW_OWN || sourceFlow->flowData == nullptr) {
        return 0;
    }
    const TEFlowData* route = sourceFlow->flowData;
    const int32_t ownMemory = (route->kind == TE_FLOW_UNRESOLVED && route->flowType == DR_FLOW_NONE) ||
                              (route->kind == TE_FLOW_TO_EXPERIMENT && !route->toHKStore);
    return ownMemory && TEHasLocalMemory(experiment);
}

// Adds the peak and low to the upload or download side of the experiment's figures.
static void TEAddPeakAndLow(TEExperiment_t* experiment, const TEFlowData* route, const TEFlowFigures* figures)
{
    // A route to the HK store counts here only for an experiment whose default route goes there
    // too.
    if (route->toHKStore && !experiment->defaultToHKStore) {
        return;
    }
    // A route with a PID counts only while that PID is known and in state 1. A negative number
    // means that the route has no PID, and the test is skipped.
    if (route->pidNumber >= 0) {
        const TEPID_t* pid = TEGetPID(route->pidNumber);
        if (pid == nullptr || pid->state != 1) {
            return;
        }
    }
    // Each figure picks its side by its own sign, and the download side is kept positive: a peak
    // of -4 raises the download peak by 4. A zero lands in the else branch and changes nothing.
    if (figures->peak > 0.0) {
        experiment->dataRate.peak += figures->peak;
    } else {
        experiment->downloadRate.peak -= figures->peak;
    }
    if (figures->low > 0.0) {
        experiment->dataRate.low += figures->low;
    } else {
        experiment->downloadRate.low -= figures->low;
    }
}

// A value on one of the experiment's data flows adds to the sums of that flow.
static void TERouteOnDataFlow(TEExperiment_t* experiment, TEFlowValue_t* value, TEModellingSums* sums,
                              const TEFlowFigures* figures)
{
    const TESourceFlow* sourceFlow = &value->sourceFlow;
    const int32_t index = sourceFlow->dataFlowIndex;
    // A value that shares both its parent's and the default route goes into the common data rate
    // and not into the sum of its flow, so it is counted once.
    if (sourceFlow->sameAsParent && sourceFlow->sameAsDefault) {
        sums->dataRate += figures->average;
    } else if (index >= 0 && index < experiment->nrOfDataFlows && sums->flowRates != nullptr) {
        sums->flowRates[index] += figures->average;
        const int32_t onAuxiliary = value->item->flowType == DR_DATAFLOW_LOCAL_TO_FLOW ||
                                    value->item->flowType == DR_DATAFLOW_AUXILIARY;
        // The auxiliary sum comes on top of the flow's sum, as a part of it: a rate of 10 on an
        // auxiliary flow adds 10 to both. The auxiliary array must come with flowRates, because
        // only the latter is tested for null.
        if (onAuxiliary && experiment->dataFlows[index]->hasAux) {
            sums->auxFlowRates[index] += figures->average;
        }
    }
}

// A value with its own flow data: resolved for the experiment and added to its flow map, or to
// the sums when it is on the default route. Answers 0 when it was left out as a conflict.
static int32_t TERouteOwnFlowData(TEExperiment_t* experiment, TEFlowValue_t* value, TEModellingSums* sums,
                                  TEFlowFigures* figures, TEFlowData* route)
{
    const TEFlowData* described = value->sourceFlow.flowData;
    if (described == nullptr || described->kind == TE_FLOW_UNMAPPED) {
        // A zero average on an unmapped route is left out without a conflict. In either case route
        // stays unset, so the caller must stop on the answer 0.
        if (!value->invalid && figures->average != 0.0) {
            TEReportFlowValueConflict(experiment, value, "FLOW_UNMAPPED", "Unmapped data rate in flow");
        }
        return 0;
    }
    *route = *described;
    // The kind is settled on the copy in route, so the value's own description stays as it was for
    // the next step.
    if (TEFlowLeadsToOwnMemory(route)) {
        if (!TEHasLocalMemory(experiment)) {
            // Without a local memory there is nothing to store into, and the data goes direct.
            route->kind = TE_FLOW_DIRECT;
        } else if (route->flowType == DR_FLOW_MASS_MEMORY && experiment->nrOfDataStores > 0) {
            if (!value->invalid) {
                TEReportFlowValueConflict(experiment, value, "FLOW_DS_MEMORY", "Invalid data store memory flow");
            }
            return 0;
        } else if (figures->average >= 0.0) {
            route->kind = TE_FLOW_INTO_LOCAL;
        } else {
            // The direction moves from the sign into the kind: an average of -8 becomes 8 out of
            // local memory. The peak and low keep their sign, which TEAddPeakAndLow still needs to
            // book them as download.
            route->kind = TE_FLOW_OUT_OF_LOCAL;
            figures->average = -figures->average;
        }
    } else if (route->kind == TE_FLOW_UNRESOLVED || route->kind == TE_FLOW_TO_EXPERIMENT) {
        route->kind = TE_FLOW_DIRECT;
    }
    // On the default route the average joins the common data rate and no flow map is touched, as
    // it would otherwise be counted twice.
    if (value->sourceFlow.sameAsDefault) {
        sums->dataRate += figures->average;
        return 1;
    }
    TEFlowMap* map = TEGetOrCreateFlowMap(experiment, route, nullptr);
    map->rate += figures->average;
    map->savedRate += figures->average;
    // Routes with a PID skip this step; their average is kept in the flow map alone.
    if (route->pidNumber < 0) {
        TEAddRoutedAverage(experiment, route, figures->average, 1);
    }
    return 1;
}

// Runs in a fixed order: figures, overrides, checks, routing, then peak and low. The overrides
// come first so that a rate they remove cannot raise a conflict, and the peak and low come last
// because they need the route that the routing settles.
void TEComputeFlowValue(TEExperiment_t* experiment, TEFlowValue_t* value, int32_t flat, TEModellingSums* sums,
                        TEResourceOverrides* overrides, TEResourceOverrides* ownOverrides)
{
    TEFlowFigures figures = TEFlowValueFigures(experiment, value, flat);
    // When the owner has overrides of its own, the default's secondary ones are held back and only
    // its primary ones apply here.
    if (overrides != nullptr && value->sourceFlow.sameAsDefault) {
        TEApplyOverrides(overrides, ownOverrides == nullptr, flat, &figures);
    }
    if (ownOverrides != nullptr && value->sourceFlow.sameAsParent) {
        TEApplyOverrides(ownOverrides, 1, flat, &figures);
    }
    // A value without any rate takes no part in the step. This also leaves an earlier invalid mark
    // in place, so the mark outlasts steps in which the value is zero.
    if (figures.average == 0.0 && figures.peak == 0.0 && figures.low == 0.0) {
        return;
    }
    const int32_t negative = figures.average < 0.0 || figures.peak < 0.0 || figures.low < 0.0;
    if (negative && !TEAcceptsNegative(experiment, &value->sourceFlow)) {
        if (!value->invalid) {
            TEReportFlowValueConflict(experiment, value, "FLOW_NEGATIVE", "Negative data rate in flow");
        }
        return;
    }
    TEFlowData route;
    if (value->sourceFlow.kind == TE_SOURCE_FLOW_DATA_FLOW) {
        TERouteOnDataFlow(experiment, value, sums, &figures);
        const int32_t index = value->sourceFlow.dataFlowIndex;
        if (index >= 0 && index < experiment->nrOfDataFlows) {
            // The peak and low of a value on a data flow are judged by the route of that flow; an
            // index out of range gets a freshly initialised route instead.
            route = experiment->dataFlows[index]->flowData;
        } else {
            TEInitFlowData(&route);
        }
    } else if (!TERouteOwnFlowData(experiment, value, sums, &figures, &route)) {
        return;
    }
    // Reached only when a value marked in an earlier step now passes its checks. It is reported
    // once as information, and clearing the mark lets a later problem raise a new conflict.
    if (value->invalid) {
        char text[TE_CONFLICT_TEXT_LENGTH];
        TEFlowValueText(text, sizeof(text), "Invalid data rate in flow", value->item);
        TEReportConflict(experiment->label, "FLOW_INVALID", text, TE_DATA_FLOW_GROUP, TE_CONFLICT_INFO, 1);
        value->invalid = 0;
    }
    TEAddPeakAndLow(experiment, &route, &figures);
}

// The trace texts by trace kind.
static const char* const TE_VALUE_TRACE_TEXT[] = {
    "In mode %s nominal value",
    "In mode %s equivalent value",
    "In mode %s override value",
    "In module %s MS %s value",
    "In module %s override value",
    "In action %s increase value",
    "In action %s increase override value",
    "In action %s volume value",
    "In action %s volume override value",
    "In experiment default upload value",
    "In experiment default download value",
    "In module %s default upload value",
    "In module %s default download value",
    "In action %s default upload value",
    "In action %s default download value",
};

// Turns a missing label into an empty string, so that the trace texts can print it.
static const char* TEOwnerLabel(const char* label)
{
    return label != nullptr ? label : "";
}

void TEReportFlowValueTrace(TEExperiment_t* experiment, TEFlowValue_t* value)
{
    const int32_t kind = value->traceType;
    // The kind is used as the index into the text table, so the range is tested first. The texts
    // must stay in the order of the trace kinds.
    if (kind < TE_TRACE_MODE_NOMINAL || kind > TE_TRACE_ACTION_DOWNLOAD) {
        return;
    }
    // The format comes from the table, so each case below must pass as many labels as its text has
    // %s: two for a module state, none for the experiment defaults, one for the others.
    const char* format = TE_VALUE_TRACE_TEXT[kind];
    char text[TE_CONFLICT_TEXT_LENGTH];
    const char* module = TEOwnerLabel(value->drModule != nullptr ? value->drModule->label : nullptr);
    switch (kind) {
    case TE_TRACE_MODE_NOMINAL:
    case TE_TRACE_MODE_EQUIVALENT:
    case TE_TRACE_MODE_OVERRIDE:
        snprintf(text, sizeof(text), format, TEOwnerLabel(value->drMode != nullptr ? value->drMode->label : nullptr));
        break;
    case TE_TRACE_MODULE_STATE:
        snprintf(text, sizeof(text), format, module,
                 TEOwnerLabel(value->drModuleState != nullptr ? value->drModuleState->label : nullptr));
        break;
    case TE_TRACE_MODULE_OVERRIDE:
    case TE_TRACE_MODULE_UPLOAD:
    case TE_TRACE_MODULE_DOWNLOAD:
        snprintf(text, sizeof(text), format, module);
        break;
    case TE_TRACE_EXPERIMENT_UPLOAD:
    case TE_TRACE_EXPERIMENT_DOWNLOAD:
        snprintf(text, sizeof(text), "%s", format);
        break;
    // The kinds left over after the range test and the cases above are those of actions.
    default:
        snprintf(text, sizeof(text), format,
                 TEOwnerLabel(value->drAction != nullptr ? value->drAction->label : nullptr));
        break;
    }
    TEReportConflict(experiment->label, "VALUE_TRACE", text, TE_DATA_FLOW_GROUP, TE_CONFLICT_INFO, 0);
}
