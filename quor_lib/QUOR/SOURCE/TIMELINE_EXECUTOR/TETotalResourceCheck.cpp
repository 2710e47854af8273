/*
 * One resource check clears the spacecraft totals, lets each experiment cap its stored data and
 * add its load, then asks the power model for its verdicts, compares the bus rates with their
 * levels if asked to, and finally recomputes the report entries. The order matters because the
 * power model is given the power total that the experiments have just built up. Conflicts are
 * reported on a change, not on a state: the flags that remember a raised condition live in the
 * stores, the experiments and the TEPrevious variables, while the buses compare their rate with
 * the previous one.
 */
#include "TETotalResourceCheck.h"

#include <cstdio>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "QUORGlobal.h"
#include "TEErrorHandler.h"
#include "TEMemoryHandler.h"
#include "TERecordMemory.h"
#include "TEResourceHandler.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

int32_t TEUseObservationProfiles = 0;
int32_t TEPreviousPowerOverdraw = 0;
int32_t TEPreviousPowerFromBattOverdraw = 0;
int32_t TEPreviousBattDodSoftLimit = 0;
int32_t TEPreviousBattDodHardLimit = 0;
int32_t TEPPowerFromBattOverdrawConflictSeverity = TE_DEFAULT_OVERDRAW_SEVERITY;

namespace {

const char* const TE_MEMORY_GROUP = "MEMORY";
const char* const TE_POWER_GROUP = "POWER";
const char* const TE_OBDH_GROUP = "OBDH";

// A power flag raised (with its severity) or cleared (with the recovery severity) since the
// last step; the previous state follows it.
void TEReportPowerFlagChange(int32_t flag, int32_t* previous, const char* text, int32_t severity,
                             int32_t recoverySeverity)
{
    // An unchanged flag matches neither branch, so a condition that lasts for many steps gives one
    // conflict when it starts and one when it ends.
    if (flag && *previous == 0) {
        TEReportConflict(TE_SPACECRAFT, "POWER_OVERDRAW", text, TE_POWER_GROUP, severity, 0);
        *previous = 1;
    } else if (!flag && *previous == 1) {
        TEReportConflict(TE_SPACECRAFT, "POWER_OVERDRAW", text, TE_POWER_GROUP, recoverySeverity, 1);
        *previous = 0;
    }
}

// "Lost <volume> [<unit>] of <what>", the volume in the experiment's memory output unit.
void TEReportLost(const TEExperiment_t* experiment, const char* type, double lost, const char* what)
{
    const CROutputFormat_t* format = TEMemoryOutputFormat(experiment);
    char text[QUOR_MAX_LINE_LENGTH];
    snprintf(text, sizeof(text), "Lost %g [%s] of %s", lost * format->factor, format->unit, what);
    TEReportConflict(experiment->label, type, text, TE_MEMORY_GROUP, TE_CONFLICT_WARNING, 0);
}

// The open entry lies at index nrOfFullPeriods, just behind the closed ones. The count is left as
// it is here and rises only in TECloseFullPeriod, so it gives the number of closed periods.
void TEOpenFullPeriod(TEDataStore_t* store)
{
    store->fullPeriods = static_cast<TEFullPeriod_t*>(
        TEReallocateMemory(store->fullPeriods, store->nrOfFullPeriods, sizeof(TEFullPeriod_t), __FILE__, __LINE__));
    store->fullPeriods[store->nrOfFullPeriods] = TEFullPeriod_t{TECurrentDateTime, 0.0, 0.0};
    store->inFullPeriod = 1;
}

// The full or recovered conflict of a store; its text is made only when it is reported.
void TEReportDataStoreFull(const TEExperiment_t* experiment, const TEDataStore_t* store, int32_t severity,
                           int32_t recovered)
{
    char fullText[TE_CONFLICT_TEXT_LENGTH];
    snprintf(fullText, sizeof(fullText), "Data store for exp %s full", store->drDataStore->label);
    TEReportConflict(experiment->label, "DATA_STORE_FULL", fullText, TE_MEMORY_GROUP, severity, recovered);
}

// Caps a fill (MB) at its capacity. It becomes full once it passes the capacity by a bit, the
// excess then lost; while full, every excess is added to the loss. Answers 1 when it has just
// become full.
int32_t TECapFill(double capacity, double* fill, int32_t* full, double* lost)
{
    // With a capacity of 10 and a fill of 10.5 the loss is set to 0.5, the fill to 10 and the
    // answer is 1. If the fill is 10.2 at the next call, the loss grows to 0.7 and the answer is
    // 0. The loss is assigned here and not added to, so each full period starts its own count. An
    // excess of less than a bit on a store that is not full is left in place.
    if (!*full && *fill >= capacity + 1.0 / TEBitsPerMegaByte) {
        *full = 1;
        *lost = *fill - capacity;
        *fill = capacity;
        return 1;
    }
    if (*full && *fill > capacity) {
        *lost += *fill - capacity;
        *fill = capacity;
    }
    return 0;
}

// Caps the store at its capacity with the excess lost, raising and recovering its full state.
void TECheckDataStore(const TEExperiment_t* experiment, TEDataStore_t* store)
{
    const double capacity = store->drDataStore->memorySize;
    const int32_t reported = !store->drDataStore->selective;
    if (store->fill < 0.0) {
        store->fill = 0.0;
    }
    // TECapFill has to stand first in the condition: a selective store is capped and marked full
    // like the others, and only its conflict and its full period are left out. With the operands
    // swapped it would grow past its capacity.
    if (TECapFill(capacity, &store->fill, &store->full, &store->lostVolume) && reported) {
        TEReportDataStoreFull(experiment, store, TE_CONFLICT_ERROR, 0);
        if (!store->inFullPeriod) {
            TEOpenFullPeriod(store);
        }
    }
    // Recovery waits until more than one packet of room is free, with the packet size converted
    // from bytes to MB. Without this margin a store hovering around its capacity would raise and
    // recover its conflict again and again. A fill that was capped in this call equals the
    // capacity, so it does not recover in the same step.
    if (store->full && store->fill < capacity - store->packetSize / TEBytesPerMegaByte) {
        if (reported) {
            TEReportDataStoreFull(experiment, store, TE_CONFLICT_INFO, 1);
            if (store->lostVolume > 0.0) {
                char what[TE_CONFLICT_TEXT_LENGTH];
                snprintf(what, sizeof(what), "data store %s memory", store->drDataStore->label);
                TEReportLost(experiment, "DATA_STORE_LOST", store->lostVolume, what);
            }
        }
        // The period is closed while lostVolume still holds the loss of this full state, since
        // TECloseFullPeriod copies it into the entry.
        if (store->inFullPeriod) {
            TECloseFullPeriod(store);
        }
        store->full = 0;
    }
}

// The memory of an experiment with data stores is the sum of their fills.
void TESumDataStores(TEExperiment_t* experiment)
{
    // The sums are rebuilt from zero at each call, so whatever the experiment held in these fields
    // before is overwritten.
    experiment->memory = 0.0;
    experiment->previousAccumulatedMemory = 0.0;
    experiment->accumulatedMemory = 0.0;
    for (int32_t i = 0; i < experiment->nrOfDataStores; i++) {
        TEDataStore_t* store = experiment->dataStores[i];
        // The check comes before the addition so that the sum takes the capped fill. Selective
        // stores count in the memory but not in the accumulated memory.
        TECheckDataStore(experiment, store);
        experiment->memory += store->fill;
        if (!store->drDataStore->selective) {
            experiment->accumulatedMemory += store->accumulated;
        }
    }
}

// Caps the local memory at its described capacity, raising and recovering MEMORY_FULL.
void TECheckLocalMemory(TEExperiment_t* experiment)
{
    const double capacity = experiment->drExperiment->localMemory;
    // A capacity of zero or less means that the local memory has no limit to check.
    if (capacity <= 0.0) {
        return;
    }
    if (TECapFill(capacity, &experiment->memory, &experiment->memoryFull, &experiment->lostMemory)) {
        TEReportConflict(experiment->label, "MEMORY_FULL", "Local memory full", TE_MEMORY_GROUP, TE_CONFLICT_ERROR,
                         0);
    }
    // Unlike a data store, the local memory recovers as soon as it is below its capacity, without
    // a packet of margin. The loss is reported only if there was one.
    if (experiment->memoryFull && experiment->memory < capacity) {
        TEReportConflict(experiment->label, "MEMORY_FULL", "Local memory full", TE_MEMORY_GROUP, TE_CONFLICT_INFO, 1);
        if (experiment->lostMemory > 0.0) {
            TEReportLost(experiment, "MEMORY_LOST", experiment->lostMemory, "experiment local memory");
        }
        experiment->memoryFull = 0;
    }
}

void TEAddValue3(TEValue3_t* total, const TEValue3_t* value)
{
    total->average += value->average;
    total->peak += value->peak;
    total->low += value->low;
}

// The power model takes the load; without one installed the total is the plain sum.
void TEAddPowerLoad(TEExperiment_t* experiment)
{
    if (quorng_PowerModel_addExperimentPowerLoad != nullptr) {
        quorng_PowerModel_addExperimentPowerLoad(&TETotalResources.power, &experiment->power);
    } else {
        TEAddValue3(&TETotalResources.power, &experiment->power);
    }
}

// The stores are summed first because that sets the memory which the following lines clamp, check
// and add to the totals.
void TEAddExperimentTotals(TEExperiment_t* experiment)
{
    if (experiment->nrOfDataStores > 0) {
        TESumDataStores(experiment);
    }
    if (experiment->memory < 0.0) {
        experiment->memory = 0.0;
    }
    const int32_t downlinks = TEIsDownlinkExperiment(experiment);
    if (!downlinks) {
        TECheckLocalMemory(experiment);
    }
    TEAddPowerLoad(experiment);
    // Power has been added for every experiment by now. Downlink experiments and those with the
    // mass memory data flow stop here and add nothing to the rate and memory totals.
    if (downlinks || experiment->drExperiment->dataflowType == DR_FLOW_MASS_MEMORY) {
        return;
    }
    TEAddValue3(&TETotalResources.dataRate, &experiment->dataRate);
    TEAddValue3(&TETotalResources.downloadRate, &experiment->downloadRate);
    TETotalResources.memory += experiment->memory;
    TETotalResources.accumulatedMemory += experiment->accumulatedMemory;
}

// The power model's verdicts on the step; without a model, no power is available and no flag set.
void TECheckPowerModel(void)
{
    // The verdicts start at 0, so without a model a condition raised earlier is reported as
    // recovered.
    QUORBool_t overdraw = 0;
    QUORBool_t battOverdraw = 0;
    QUORBool_t dodSoft = 0;
    QUORBool_t dodHard = 0;
    TEAvailablePower = 0.0;
    if (quorng_PowerModel_update != nullptr) {
        quorng_PowerModel_update(TEDeltaTime, &TETotalResources.power, &TEAvailablePower, &overdraw, &battOverdraw,
                                 &dodSoft, &dodHard);
    }
    TEReportPowerFlagChange(overdraw, &TEPreviousPowerOverdraw, "Total power overdraw", TE_CONFLICT_ERROR,
                            TE_CONFLICT_INFO);
    // With severity 0 the call is skipped altogether, so the remembered state of this conflict
    // stays as it was.
    if (TEPPowerFromBattOverdrawConflictSeverity != 0) {
        TEPowerModelConflictReport(battOverdraw, &TEPreviousPowerFromBattOverdraw, "Power from Battery Overdraw",
                                   TEPPowerFromBattOverdrawConflictSeverity);
    }
    TEPowerModelConflictReport(dodSoft, &TEPreviousBattDodSoftLimit, "DOD has reached the soft limit",
                               TE_CONFLICT_WARNING);
    TEPowerModelConflictReport(dodHard, &TEPreviousBattDodHardLimit, "DOD has reached the hard limit",
                               TE_CONFLICT_ERROR);
}

// One level of a bus: raised when the rate crosses above it, recovered when it crosses back.
void TECheckBusLevel(const TEDataBus_t* bus, double level, const char* type, const char* format, int32_t severity)
{
    // A level of zero or less is not checked.
    if (level <= 0.0) {
        return;
    }
    // A rate equal to the level counts as not above it. With a level of 100, going from 100 to 110
    // raises the conflict, staying at 110 reports nothing, and going from 110 to 100 recovers it.
    const int32_t raised = bus->rate > level && level >= bus->previousRate;
    const int32_t recovered = bus->rate <= level && level < bus->previousRate;
    if (!raised && !recovered) {
        return;
    }
    char text[TE_CONFLICT_TEXT_LENGTH];
    snprintf(text, sizeof(text), format, bus->label);
    TEReportConflict(TE_SPACECRAFT, type, text, TE_OBDH_GROUP, raised ? severity : TE_CONFLICT_INFO, recovered);
}

// The warning and the limit are judged separately, so a rate that jumps past both in one step
// raises both conflicts.
void TECheckDataBuses(void)
{
    TETotalDataBusRate = 0.0;
    for (int32_t i = 0; i < TENrOfDataBuses; i++) {
        const TEDataBus_t* bus = TEDataBus[i];
        TECheckBusLevel(bus, bus->drDataBus->rateWarning, "BUS_RATE_WARNING", "Data bus %s warning level exceeded",
                        TE_CONFLICT_WARNING);
        TECheckBusLevel(bus, bus->drDataBus->rateLimit, "BUS_RATE_LIMIT", "Data bus %s rate limit exceeded",
                        TE_CONFLICT_ERROR);
        TETotalDataBusRate += bus->rate;
    }
}

}  // namespace

void TECheckTotalResources(int32_t checkBuses)
{
    // The experiments only add to the totals, so they must be cleared first or the last step's
    // values would be counted again.
    TETotalResources = TEResources_t{};
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEAddExperimentTotals(TEExperiment[i]);
    }
    TECheckPowerModel();
    // When the buses are not checked, this call leaves TETotalDataBusRate at its earlier value.
    if (checkBuses) {
        TECheckDataBuses();
    }
    TEUpdateResourcesReport();
}

// The store must have an open period, which callers tell from inFullPeriod. Raising the count
// turns the open entry into a closed one and frees the next index for TEOpenFullPeriod.
void TECloseFullPeriod(TEDataStore_t* store)
{
    TEFullPeriod_t* period = &store->fullPeriods[store->nrOfFullPeriods];
    period->endDateTime = TECurrentDateTime;
    period->lostVolume = store->lostVolume;
    store->nrOfFullPeriods++;
    store->inFullPeriod = 0;
}

// The recovery is reported with the same severity as the conflict itself, whereas the total power
// overdraw recovers as information.
void TEPowerModelConflictReport(int32_t flag, int32_t* previous, const char* text, int32_t severity)
{
    TEReportPowerFlagChange(flag, previous, text, severity, severity);
}

void TEUpdateResourcesReport(void)
{
    for (int32_t i = 0; i < TEReportResources.count; i++) {
        TEReportResource_t* entry = &TEReportResources.entries[i];
        // Entries without a compute function keep the value they have.
        if (entry->compute != nullptr) {
            entry->compute(entry);
        }
    }
}

void TESetUseObservationProfiles(int32_t use)
{
    TEUseObservationProfiles = use;
}
