// The per-step selection of the data rates of an experiment's packet identifiers (PIDs).
#include <cstdio>
#include <vector>

#include "InputReader.h"
#include "TEDataFlowHandler.h"
#include "TEErrorHandler.h"
#include "TEResourceSelection.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

namespace {

// The positions in TEPID of each experiment's PIDs, in table order, and the table they were
// taken from; a table set up in another way is walked whole.
std::vector<std::vector<int32_t>> TEPIDGroups;
const TEPID_t* const* TEGroupedPIDTable = nullptr;
int32_t TEGroupedPIDCount = 0;

int32_t TEPIDGroupsCover(int32_t experimentIndex)
{
    return TEGroupedPIDTable == TEPID && TEGroupedPIDCount == TENrOfPIDs && experimentIndex >= 0 &&
           experimentIndex < static_cast<int32_t>(TEPIDGroups.size());
}

}  // namespace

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
    // The modelled rate is the flow maps' through the PID, so it is mapped wherever it is booked.
    const TERateFigure figure = {
        "PID", "PID", nullptr, pid->pid, candidates, pid->sources, pid->flowData.kind == TE_FLOW_UNMAPPED, 1, &pid->source,
        &pid->value, &pid->invalid, {pid->limitSource, &pid->limitExceeded, &pid->maxTime, &pid->maxValue}};
    double value = 0.0;
    const int32_t taken = TESelectRateFigure(experiment, &figure, &value);
    if (taken && value != 0.0) {
        value *= TEExpDataRateFactor(experiment);
        TEAddPIDRate(experiment, pid, value);
    }
    TECheckRateLimit(experiment, &figure, taken, value);
}

void TEComputePIDTotals(int32_t experimentIndex, int32_t restore)
{
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    // The flow maps still hold the rates of the last totals, which the PID totals do not change;
    // bringing them back to the modelling's would drop the routed default and flow rates.
    if (restore) {
        TERestoreExpResources(experiment, &experiment->totalResources);
    }
    if (TEPIDGroupsCover(experimentIndex)) {
        for (const int32_t i : TEPIDGroups[static_cast<size_t>(experimentIndex)]) {
            TECheckPIDModelledRate(experiment, TEPID[i]);
            TEComputePIDTotal(experiment, TEPID[i]);
        }
        return;
    }
    for (int32_t i = 0; i < TENrOfPIDs; i++) {
        TEPID_t* pid = TEPID[i];
        if (pid->experimentIndex == experimentIndex) {
            TECheckPIDModelledRate(experiment, pid);
            TEComputePIDTotal(experiment, pid);
        }
    }
}

void TEGroupPIDsByExperiment(void)
{
    TEPIDGroups.assign(static_cast<size_t>(TENrOfExperiments), std::vector<int32_t>());
    for (int32_t i = 0; i < TENrOfPIDs; i++) {
        const int32_t experimentIndex = TEPID[i]->experimentIndex;
        if (experimentIndex >= 0 && experimentIndex < TENrOfExperiments) {
            TEPIDGroups[static_cast<size_t>(experimentIndex)].push_back(i);
        }
    }
    TEGroupedPIDTable = TEPID;
    TEGroupedPIDCount = TENrOfPIDs;
}

void TEReleasePIDGroups(void)
{
    TEPIDGroups.clear();
    TEGroupedPIDTable = nullptr;
    TEGroupedPIDCount = 0;
}
