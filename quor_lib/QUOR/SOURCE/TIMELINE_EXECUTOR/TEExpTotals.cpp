// The totals of one experiment: its power, default data rate and data-flow rates chosen among
// their sources, with the invalid-figure and limit conflicts.
#include <cstdio>

#include "QUORStringUtils.h"
#include "TEErrorHandler.h"
#include "TEResourceHandler.h"
#include "TEResourceSelection.h"
#include "TEStateHandler.h"

// "<format with one %s>" filled with a number written as "%g".
static void TEFormatNumberText(char* text, size_t size, const char* format, double value)
{
    char number[QUOR_REAL_TEXT_LENGTH];
    QUORFormatGeneralValue(number, value);
    snprintf(text, size, format, number);
}

// Chooses the default power, checks it, scales it and adds it to the experiment's average, then
// passes it on to the limit check. A missing or negative figure adds nothing, but the limit check
// still runs with taken at 0.
static void TEComputeDefaultPower(TEExperiment_t* experiment)
{
    // The order is the source numbering: the limit check below indexes this array by
    // powerLimitSource, so moving an entry would compare against another source's figure.
    TEStateValue* candidates[TE_NR_OF_SOURCES] = {&experiment->powerEnvelope, &experiment->powerBaseline,
                                                  &experiment->powerProfile.current, &experiment->modelledPower};
    double value = 0.0;
    experiment->powerSource = TESelectSourceValue(candidates, experiment->powerSources, &value);
    int32_t taken = 0;
    if (experiment->powerSource == TE_SOURCE_NONE) {
        TECheckStateValue(&experiment->powerValue, 0, 0.0);
        // Having no source is not an invalid figure, so the invalid-power conflict is recovered
        // here just as for a good value.
        TERecoverInvalidFigure(experiment, "DEF_PW_INVALID", "Invalid power value", &experiment->powerInvalid);
    } else if (value < 0.0) {
        char text[TE_CONFLICT_TEXT_LENGTH];
        TEFormatNumberText(text, sizeof(text), "Negative power value %s", value);
        TEReportInvalidFigure(experiment, "DEF_PW_NEGATIVE", text, experiment->powerSource, &experiment->powerInvalid);
        TECheckStateValue(&experiment->powerValue, 0, 0.0);
    } else {
        TERecoverInvalidFigure(experiment, "DEF_PW_INVALID", "Invalid power value", &experiment->powerInvalid);
        // The value is checked before the factor is applied. With 40 W and a factor of 0.5,
        // powerValue is given 40, while the average and the limit check below get 20.
        TECheckStateValue(&experiment->powerValue, 1, value);
        value *= TEExpPowerFactor(experiment);
        experiment->power.average += value;
        taken = 1;
    }
    const TELimitText limitText = {"POWER_LIMIT", "Power", "POWER", "Watts", 1};
    const TEFigureLimit limit = {experiment->powerLimitSource, &experiment->powerLimitExceeded,
                                 &experiment->powerMaxTime, &experiment->powerMaxValue};
    // A limit source of TE_NR_OF_SOURCES or above has no entry in candidates, so the check
    // receives null instead of a read past the array.
    TEStateValue* limitValue =
        experiment->powerLimitSource < TE_NR_OF_SOURCES ? candidates[experiment->powerLimitSource] : nullptr;
    TECheckFigureLimit(experiment, &limitText, &limit, limitValue, taken, value, experiment->powerSource);
}

// 1 when the experiment's default route is one of its data flows.
static int32_t TEDefaultOnDataFlow(const TEExperiment_t* experiment)
{
    // The index must lie within the range that the loop in TEComputeExpTotals visits. A rate
    // answered for an index outside it would reach no flow and be missing from the totals.
    return experiment->defaultFlowIndex >= 0 && experiment->defaultFlowIndex < experiment->nrOfDataFlows;
}

// Routes the taken default rate (scaled) into the default route's flow map and the figures.
static void TERouteDefaultRate(TEExperiment_t* experiment, double rate)
{
    // The flow map takes the rate on both kinds of route. A route with a PID number stops there
    // and leaves the experiment's averages untouched.
    TEGetOrCreateFlowMap(experiment, &experiment->defaultFlowData, nullptr)->rate += rate;
    if (experiment->defaultFlowData.pidNumber >= 0) {
        return;
    }
    // With local memory the default rate counts as download, unless the default route goes to the
    // HK store; then, or without local memory, it counts as direct data rate.
    if (TEHasLocalMemory(experiment) && !experiment->defaultToHKStore) {
        experiment->downloadRate.average += rate;
    } else {
        experiment->dataRate.average += rate;
    }
}

// Selects and checks the default rate. A rate taken for a default route on a data flow is
// answered instead of routed: the flow's total carries it, with the factor applied there.
static double TEComputeDefaultDataRate(TEExperiment_t* experiment)
{
    double onDataFlow = 0.0;
    TEStateValue* candidates[TE_NR_OF_SOURCES] = {&experiment->dataRateEnvelope, &experiment->dataRateBaseline,
                                                  &experiment->dataRateProfile.current,
                                                  &experiment->modelledDataRate};
    double value = 0.0;
    experiment->dataRateSource = TESelectSourceValue(candidates, experiment->dataRateSources, &value);
    const char* invalidText = "Invalid data rate in default flow";
    int32_t taken = 0;
    if (experiment->dataRateSource == TE_SOURCE_NONE) {
        TECheckStateValue(&experiment->dataRateValue, 0, 0.0);
        TERecoverInvalidFigure(experiment, "DEF_DR_INVALID", invalidText, &experiment->dataRateInvalid);
    } else if (value < 0.0) {
        char text[TE_CONFLICT_TEXT_LENGTH];
        TEFormatNumberText(text, sizeof(text), "Negative data rate %s in default flow", value);
        TEReportInvalidFigure(experiment, "DEF_DR_NEGATIVE", text, experiment->dataRateSource,
                              &experiment->dataRateInvalid);
        TECheckStateValue(&experiment->dataRateValue, 0, 0.0);
    } else if (value > 0.0 && experiment->defaultFlowData.kind == TE_FLOW_UNMAPPED) {
        // An unmapped route is a conflict only for a positive rate. A rate of 0 passes to the last
        // branch, where it is taken as valid and routes nothing.
        TEReportInvalidFigure(experiment, "DEF_DR_UNMAPPED", "Unmapped data rate in default flow",
                              experiment->dataRateSource, &experiment->dataRateInvalid);
        TECheckStateValue(&experiment->dataRateValue, 0, 0.0);
    } else {
        TERecoverInvalidFigure(experiment, "DEF_DR_INVALID", invalidText, &experiment->dataRateInvalid);
        TECheckStateValue(&experiment->dataRateValue, 1, value);
        if (value > 0.0) {
            const double scaled = value * TEExpDataRateFactor(experiment);
            if (TEDefaultOnDataFlow(experiment)) {
                // The unscaled value is handed over because TEComputeFlowTotal applies the factor
                // itself. With 1000 bits/sec and a factor of 0.5 the flow adds 500; handing over
                // 500 would leave 250.
                onDataFlow = value;
            } else {
                TERouteDefaultRate(experiment, scaled);
            }
            // From here on value is the scaled rate, so the limit check compares the same figure
            // whether the rate was routed here or is carried by a data flow.
            value = scaled;
        }
        taken = 1;
    }
    const TELimitText limitText = {"DATA_RATE_LIMIT", "Data rate", "DATA_FLOW", "bits/sec", 0};
    const TEFigureLimit limit = {experiment->dataRateLimitSource, &experiment->dataRateLimitExceeded,
                                 &experiment->dataRateMaxTime, &experiment->dataRateMaxValue};
    TEStateValue* limitValue =
        experiment->dataRateLimitSource < TE_NR_OF_SOURCES ? candidates[experiment->dataRateLimitSource] : nullptr;
    TECheckFigureLimit(experiment, &limitText, &limit, limitValue, taken, value, experiment->dataRateSource);
    return onDataFlow;
}

// Adds a positive part of a flow's rate on one of its routes.
static void TEAddFlowPart(TEExperiment_t* experiment, TEDataFlow_t* flow, TEFlowData* route, double rate,
                          int32_t mainPart)
{
    // As with the default route, a PID route is entered in the flow map alone, while a route
    // without a PID number also adds to the averages.
    TEGetOrCreateFlowMap(experiment, route, flow)->rate += rate;
    if (route->pidNumber < 0) {
        TEAddRoutedAverage(experiment, route, rate, mainPart);
    }
}

// The flow's total; defaultRate is the experiment's default rate carried on this flow, added to
// its modelled rate for this selection only (the modelled value itself stays the modelling's).
static void TEComputeFlowTotal(TEExperiment_t* experiment, TEDataFlow_t* flow, double defaultRate)
{
    // Working on a copy keeps repeated computations from adding the default rate again. A modelled
    // 300 with a default of 200 gives 500, and an undefined one gives 200. Since just this
    // candidate carries the default rate, it has no part in the total when an envelope, baseline
    // or profile value is selected.
    TEStateValue modelled = flow->modelled;
    if (defaultRate > 0.0) {
        modelled.value = modelled.defined ? modelled.value + defaultRate : defaultRate;
        modelled.defined = 1;
    }
    TEStateValue* candidates[TE_NR_OF_SOURCES] = {&flow->envelope, &flow->baseline, &flow->profile.current,
                                                  &modelled};
    const TERateFigure figure = {
        "FLOW", "flow", flow->drFlow->label, 0, candidates, flow->sources, flow->flowData.kind == TE_FLOW_UNMAPPED, 0, &flow->source,
        &flow->value, &flow->invalid, {flow->limitSource, &flow->limitExceeded, &flow->maxTime, &flow->maxValue}};
    double value = 0.0;
    const int32_t taken = TESelectRateFigure(experiment, &figure, &value);
    // Read after the selection, which settles flow->source. The auxiliary share is known for
    // modelled rates alone, so a total from another source goes undivided to the main route.
    flow->auxSplit = flow->source == TE_SOURCE_MODELLING && flow->hasAux && flow->auxModelled.defined;
    if (taken) {
        const double factor = TEExpDataRateFactor(experiment);
        value *= factor;
        const double auxiliary = flow->auxSplit ? factor * flow->auxModelled.value : 0.0;
        // The auxiliary rate is part of the total, not an extra. A total of 1000 with 200
        // auxiliary and a factor of 0.5 gives 500, split into 400 main and 100 auxiliary.
        const double main = value - auxiliary;
        if (main > 0.0) {
            TEAddFlowPart(experiment, flow, &flow->flowData, main, 1);
        }
        if (auxiliary != 0.0) {
            TEAddFlowPart(experiment, flow, &flow->auxFlowData, auxiliary, 1);
        }
    }
    // The limit applies to the whole scaled total, before its split over the two routes.
    TECheckRateLimit(experiment, &figure, taken, value);
}

// Computes power, default rate and flow totals in that order; the default rate must precede the
// flows because one of them may carry it.
void TEComputeExpTotals(TEExperiment_t* experiment, int32_t restore)
{
    // The steps below add to the figures with +=, so a recomputation first puts back the modelled
    // resources and the flow map. Without that, earlier totals would be counted twice.
    if (restore) {
        TERestoreExpResources(experiment, &experiment->modelledResources);
        TERestoreFlowMap(experiment);
    }
    TEComputeDefaultPower(experiment);
    const double defaultRate = TEComputeDefaultDataRate(experiment);
    for (int32_t i = 0; i < experiment->nrOfDataFlows; i++) {
        TEComputeFlowTotal(experiment, experiment->dataFlows[i], i == experiment->defaultFlowIndex ? defaultRate : 0.0);
    }
    // Saved after the last flow, so that the stored totals include the default figures and all
    // flow parts.
    TESaveExpResources(experiment, &experiment->totalResources);
    experiment->pidTotalsChanged = 1;
}
