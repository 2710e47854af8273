// The per-step selection of the data rates of an experiment's packet identifiers (PIDs).
#include <cstdio>

#include "InputReader.h"
#include "QUORStringUtils.h"
#include "TEDataFlowHandler.h"
#include "TEErrorHandler.h"
#include "TEResourceSelection.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

// The modelled rate of a PID: the rates of the experiment's flow maps through it.
static void TECheckPIDModelledRate(const TEExperiment_t* experiment, TEPID_t* pid)
{
    int32_t mapped = 0;
    double rate = 0.0;
    for (int32_t i = 0; i < experiment->nrOfFlowMaps; i++) {
        const TEFlowMap* map = experiment->flowMaps[i];
        if (map->flowData.pidNumber == pid->pid) {
            mapped = 1;
            rate += map->rate;
        }
    }
    TECheckStateValue(&pid->modelled, mapped, rate);
}

// Books an enabled PID's taken rate on the experiment's download or upload side.
static void TEAddPIDRate(TEExperiment_t* experiment, const TEPID_t* pid, double rate)
{
    if (pid->state != 1) {
        return;
    }
    if (TEHasLocalMemory(experiment) && !pid->flowData.toHKStore) {
        experiment->downloadRate.average += rate;
    } else {
        experiment->dataRate.average += rate;
    }
}

static void TEComputePIDTotal(TEExperiment_t* experiment, TEPID_t* pid)
{
    TEStateValue* candidates[TE_NR_OF_SOURCES] = {&pid->envelope, &pid->baseline, &pid->profile.current,
                                                  &pid->modelled};
    double value = 0.0;
    pid->source = TESelectSourceValue(candidates, pid->sources, &value);
    char invalidText[TE_CONFLICT_TEXT_LENGTH];
    snprintf(invalidText, sizeof(invalidText), "Invalid data rate in PID %d", pid->pid);
    int32_t taken = 0;
    if (pid->source == TE_SOURCE_NONE) {
        TECheckStateValue(&pid->value, 0, 0.0);
        TERecoverInvalidFigure(experiment, "PID_DR_INVALID", invalidText, &pid->invalid);
    } else if (value < 0.0) {
        char number[QUOR_REAL_TEXT_LENGTH];
        QUORFormatGeneralValue(number, value);
        char text[TE_CONFLICT_TEXT_LENGTH];
        snprintf(text, sizeof(text), "Negative data rate %s in PID %d", number, pid->pid);
        TEReportInvalidFigure(experiment, "PID_DR_NEGATIVE", text, pid->source, &pid->invalid);
        TECheckStateValue(&pid->value, 0, 0.0);
    } else if (value > 0.0 && pid->flowData.kind == TE_FLOW_UNMAPPED && pid->source != TE_SOURCE_MODELLING) {
        char text[TE_CONFLICT_TEXT_LENGTH];
        snprintf(text, sizeof(text), "Unmapped data rate in PID %d", pid->pid);
        TEReportInvalidFigure(experiment, "PID_DR_UNMAPPED", text, pid->source, &pid->invalid);
        TECheckStateValue(&pid->value, 0, 0.0);
    } else {
        TERecoverInvalidFigure(experiment, "PID_DR_INVALID", invalidText, &pid->invalid);
        TECheckStateValue(&pid->value, 1, value);
        if (value != 0.0) {
            value *= TEExpDataRateFactor(experiment);
            TEAddPIDRate(experiment, pid, value);
        }
        taken = 1;
    }
    char text[TE_CONFLICT_TEXT_LENGTH];
    snprintf(text, sizeof(text), "PID %d data rate %s exceeds %s", pid->pid, TE_SOURCE_TEXT[pid->source],
             TE_SOURCE_TEXT[pid->limitSource]);
    const TELimitText limitText = {"PID_DR_LIMIT", text, "DATA_FLOW", "bits/sec", 0};
    const TEFigureLimit limit = {pid->limitSource, &pid->limitExceeded, &pid->maxTime, &pid->maxValue};
    TEStateValue* limitValue = pid->limitSource < TE_NR_OF_SOURCES ? candidates[pid->limitSource] : nullptr;
    TECheckFigureLimit(experiment, &limitText, &limit, limitValue, taken, value, pid->source);
}

void TEComputePIDTotals(int32_t experimentIndex, int32_t restore)
{
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    // The flow maps still hold the rates of the last totals, which the PID totals do not change;
    // bringing them back to the modelling's would drop the routed default and flow rates.
    if (restore) {
        TERestoreExpResources(experiment, &experiment->totalResources);
    }
    for (int32_t i = 0; i < TENrOfPIDs; i++) {
        TEPID_t* pid = TEPID[i];
        if (pid->experimentIndex == experimentIndex) {
            TECheckPIDModelledRate(experiment, pid);
            TEComputePIDTotal(experiment, pid);
        }
    }
}
