/*
 * Counts the MTL commands of each step, of each resource period and of the whole run, checks them
 * against the maximum size and rate, and leaves the figures in globals for the reports. A period
 * runs from one change of the MAX_MTL_SIZE resource to the next; with the redundancy setting, a
 * closed period is held back until its successor closes, so that the two can be checked together.
 * TEInitialiseMTLCommands has to come first, as it allocates the arrays per experiment. In each
 * step TEUpdateMTLPeriods clears the step's counts and TECountMTLCommands then adds them to the
 * sums. TEFinishMTLPeriods reports what is still open at the end.
 */
#include "TEMTLCommands.h"

#include <algorithm>
#include <cstdio>

#include "CRResources.h"
#include "InputReader.h"
#include "PHParamTables.h"
#include "QUORMemoryUtils.h"
#include "TEErrorHandler.h"
#include "TERecordMemory.h"
#include "TETimelineHandler.h"
#include "TimelineExecutor.h"

// The count of the current step only; TEUpdateMTLPeriods sets it back to zero.
uint32_t TENrOfExecutedMTLCmds = 0;
uint32_t* TEExpNrOfExecutedMTLCmds = nullptr;
// The other figures of the current period have a meaning only while this is 1, which is from the
// first change of the resource on.
int32_t TEHasCurrentPeriod = 0;
double TECurrentPeriodTime = 0.0;
int32_t TECurrentHasResource = 0;
uint32_t TECurrentResourceValue = 0;
uint32_t TECurrentNrOfMTLCmds = 0;
uint32_t* TEExpNrOfMTLCmds = nullptr;
// The previous period is filled only with the redundancy setting; without it, a closed period is
// reported at once.
int32_t TEHasPreviousPeriod = 0;
double TEPreviousPeriodTime = 0.0;
int32_t TEPreviousHasResource = 0;
uint32_t TEPreviousResourceValue = 0;
uint32_t TEPreviousNrOfMTLCmds = 0;
uint32_t* TEExpPreviousNrOfMTLCmds = nullptr;
// The run totals as they stood when the previous period closed; the live totals go on growing
// until that period is reported.
uint32_t* TEExpPreviousTotalNrOfMTLCmds = nullptr;
uint32_t TETotalNrOfMTLCmds = 0;
uint32_t* TEExpTotalNrOfMTLCmds = nullptr;
// Set when the TEMTLResources figures were filled in this step, and cleared at the start of the
// next one.
int32_t TEReportMTLResources = 0;
double TEMTLResourcesTime = 0.0;
int32_t TEMTLResourcesDefined = 0;
uint32_t TEMTLResourcesValue = 0;
uint32_t TEMTLResourcesNrOfCmds = 0;
uint32_t TEMTLResourcesTotal = 0;
uint32_t* TEMTLExpResourcesNrOfCmds = nullptr;
uint32_t* TEMTLExpResourcesTotal = nullptr;
int32_t TEReportLastResources = 0;
// 1 when no period was ever opened and the maximum is held against the whole run.
int32_t TELastResourcesDefault = 0;
double TELastResourcesTime = 0.0;
int32_t TELastResourcesDefined = 0;
uint32_t TELastResourcesValue = 0;
uint32_t TELastResourcesNrOfCmds = 0;
uint32_t* TEExpLastResourcesNrOfCmds = nullptr;
uint32_t* TEExpLastResourcesTotal = nullptr;

namespace {

// The timeline's PTR_MTL_commands values: 0 not given, then the configuration's policies + 1.
const int32_t TE_TIMELINE_POLICY_NOT_GIVEN = 0;

// A period being reported: its figures and, per experiment, its counts and run totals.
struct TEMTLPeriodFigures {
    double time;
    int32_t hasMaximum;
    uint32_t maximum;
    uint32_t count;
    // With redundancy the commands of this period and the next one together, otherwise the same as
    // count.
    uint32_t total;
    // Both arrays are borrowed for the call; TEReportMTLPeriod copies them.
    const uint32_t* expCounts;
    const uint32_t* expTotals;
};

// Allocation and release both walk this table, so a new array per experiment has to be listed here
// to be set up at all.
uint32_t** TEPerExperimentArrays[] = {&TEExpNrOfExecutedMTLCmds, &TEExpNrOfMTLCmds,
                                       &TEExpPreviousNrOfMTLCmds, &TEExpPreviousTotalNrOfMTLCmds,
                                       &TEExpTotalNrOfMTLCmds,    &TEMTLExpResourcesNrOfCmds,
                                       &TEMTLExpResourcesTotal,   &TEExpLastResourcesNrOfCmds,
                                       &TEExpLastResourcesTotal};

void TECopyCounts(uint32_t* target, const uint32_t* source)
{
    std::copy(source, source + TENrOfExperiments, target);
}

// The resource's current value when it is an unsigned number.
int32_t TEGetUnsignedResource(int resource, uint32_t* value, int* changed)
{
    CRSettingValue_t setting = {};
    setting.valueType = CR_VALUE_NONE;
    const int available = CRGetResourceValue(resource, nullptr, &setting, changed);
    // On failure the value is left untouched, which is why the callers set it to 0 beforehand.
    if (!available || setting.valueType != CR_VALUE_UNSIGNED) {
        return 0;
    }
    *value = setting.uintValue;
    return 1;
}

void TECheckMTLMaximum(int32_t hasMaximum, uint32_t maximum, uint32_t count)
{
    // Reaching the maximum is allowed: with a maximum of 10, ten commands pass and eleven are
    // reported.
    if (hasMaximum && maximum < count) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Exceeded maximum %u MTL commands (actual %u)", maximum, count);
        TEReportConflict(TE_SPACECRAFT, "MAX_MTL_COMMANDS", text, "TIMELINE", TE_CONFLICT_ERROR, 0);
    }
}

// Hands the period to the MTL resources report of this step.
void TEReportMTLPeriod(const TEMTLPeriodFigures& period)
{
    TEReportMTLResources = 1;
    TEMTLResourcesTime = period.time;
    TEMTLResourcesDefined = period.hasMaximum;
    TEMTLResourcesValue = period.maximum;
    TEMTLResourcesNrOfCmds = period.count;
    TEMTLResourcesTotal = period.total;
    TECopyCounts(TEMTLExpResourcesNrOfCmds, period.expCounts);
    TECopyCounts(TEMTLExpResourcesTotal, period.expTotals);
}

// Reports the period held for the redundancy check together with the open one.
void TEReportPreviousPeriod(void)
{
    // The held period needs room for its own commands and those of the period after it. With a
    // maximum of 100, 60 commands fit, but followed by 50 more they make 110 and the redundancy is
    // lost.
    const uint32_t total = TEPreviousNrOfMTLCmds + TECurrentNrOfMTLCmds;
    TEReportMTLPeriod({TEPreviousPeriodTime, TEPreviousHasResource, TEPreviousResourceValue, TEPreviousNrOfMTLCmds,
                       total, TEExpPreviousNrOfMTLCmds, TEExpPreviousTotalNrOfMTLCmds});
    if (!TEPreviousHasResource) {
        return;
    }
    // A period that is too large by itself gets the plain conflict alone, without the one about
    // redundancy.
    if (TEPreviousResourceValue < TEPreviousNrOfMTLCmds) {
        TECheckMTLMaximum(1, TEPreviousResourceValue, TEPreviousNrOfMTLCmds);
    } else if (TEPreviousResourceValue < total) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "No redundant MTL period (maximum %u actual %u)", TEPreviousResourceValue,
                 total);
        // The missing redundancy is a warning while the following period has a maximum of its own,
        // and an error when it has none.
        TEReportConflict(TE_SPACECRAFT, "REDUNDANT_MTL_CMDS", text, "TIMELINE",
                         TECurrentHasResource ? TE_CONFLICT_WARNING : TE_CONFLICT_ERROR, 0);
    }
}

void TECloseCurrentPeriod(void)
{
    if (!CRGetQUORBooleanSetting(MTL_USES_REDUNDANCY)) {
        if (TEHasCurrentPeriod) {
            TEReportMTLPeriod({TECurrentPeriodTime, TECurrentHasResource, TECurrentResourceValue,
                               TECurrentNrOfMTLCmds, TECurrentNrOfMTLCmds, TEExpNrOfMTLCmds, TEExpTotalNrOfMTLCmds});
            TECheckMTLMaximum(TECurrentHasResource, TECurrentResourceValue, TECurrentNrOfMTLCmds);
        }
        return;
    }
    // The held period has to be reported before the closing one takes its place, while the current
    // figures still belong to its successor.
    if (TEHasPreviousPeriod) {
        TEReportPreviousPeriod();
    }
    // At the first change of the resource there is no current period yet, so nothing is held.
    TEHasPreviousPeriod = TEHasCurrentPeriod;
    if (TEHasCurrentPeriod) {
        TEPreviousPeriodTime = TECurrentPeriodTime;
        TEPreviousHasResource = TECurrentHasResource;
        TEPreviousResourceValue = TECurrentResourceValue;
        TEPreviousNrOfMTLCmds = TECurrentNrOfMTLCmds;
        // The counts are copied because TEOpenPeriod clears the current ones right afterwards.
        TECopyCounts(TEExpPreviousNrOfMTLCmds, TEExpNrOfMTLCmds);
        TECopyCounts(TEExpPreviousTotalNrOfMTLCmds, TEExpTotalNrOfMTLCmds);
    }
}

// Starts the new period with the resource's value of this moment. The counts of the period begin
// at zero, while the run totals carry on.
void TEOpenPeriod(void)
{
    TEHasCurrentPeriod = 1;
    TECurrentPeriodTime = TECurrentTime;
    TECurrentResourceValue = 0;
    TECurrentHasResource = TEGetUnsignedResource(MAX_MTL_SIZE, &TECurrentResourceValue, nullptr);
    TECurrentNrOfMTLCmds = 0;
    std::fill(TEExpNrOfMTLCmds, TEExpNrOfMTLCmds + TENrOfExperiments, 0u);
}

// Fills a set of globals separate from those of TEReportMTLPeriod, so that at the end of the run
// the held period and the last one can both be reported.
void TEReportLastPeriod(int32_t isDefault, double time, int32_t hasMaximum, uint32_t maximum, uint32_t count)
{
    TEReportLastResources = 1;
    TELastResourcesDefault = isDefault;
    TELastResourcesTime = time;
    TELastResourcesDefined = hasMaximum;
    TELastResourcesValue = maximum;
    TELastResourcesNrOfCmds = count;
    TECopyCounts(TEExpLastResourcesNrOfCmds, TEExpNrOfMTLCmds);
    TECopyCounts(TEExpLastResourcesTotal, TEExpTotalNrOfMTLCmds);
    TECheckMTLMaximum(hasMaximum, maximum, count);
}

}  // namespace

int32_t TEGetMTLPolicy(void)
{
    const int32_t timelinePolicy = IRGetPTRMTLCommands();
    if (timelinePolicy != TE_TIMELINE_POLICY_NOT_GIVEN) {
        // The timeline's values lie one above the configuration's because 0 means not given: a
        // timeline value of 1 stands for policy 0.
        return timelinePolicy - 1;
    }
    return CRGetPTRMTLCommands();
}

// The later points of a mosaic neither need a number of commands nor add one to the step's count.
int32_t TEIsMosaicFollowPoint(const IRPTRRequest_t* request)
{
    return request->mosaicType == PH_MOSAIC_INTER || request->mosaicType == PH_MOSAIC_END;
}

void TECheckMTLPolicy(void)
{
    const int32_t policy = TEGetMTLPolicy();
    // The other policies put no demand on the requests, so there is nothing to check.
    if (policy != TE_MTL_MANDATORY && policy != TE_MTL_NEVER) {
        return;
    }
    int32_t invalid = 0;
    for (int32_t i = 0; i < IRGetNrOfPTRRequests(); i++) {
        const IRPTRRequest_t* request = IRGetPTRRequest(i);
        // The mandatory policy looks for requests without a number, apart from later mosaic
        // points; the other one looks for a number on any request, those points included.
        if (policy == TE_MTL_MANDATORY ? !request->nrOfMTLCommandsDefined && !TEIsMosaicFollowPoint(request)
                                       : request->nrOfMTLCommandsDefined) {
            invalid++;
        }
    }
    if (invalid > 0) {
        TEReportErrorInt(QUOR_ERROR, "%d invalid pointing requests found", invalid);
        TEReportError(QUOR_INFO, policy == TE_MTL_MANDATORY ? "NR_OF_MTL_COMMANDS is mandatary for all PTRs"
                                                            : "NR_OF_MTL_COMMANDS is not allowed on any PTR");
    }
}

void TEInitialiseMTLCommands(void)
{
    // Releases the arrays of an earlier run first, so that the set-up can be repeated.
    TEFreeMTLCommands();
    // At least one entry is allocated, so the arrays exist even without experiments.
    for (uint32_t** array : TEPerExperimentArrays) {
        *array = TENewArray<uint32_t>(std::max(TENrOfExperiments, 1));
    }
    TENrOfExecutedMTLCmds = 0;
    TETotalNrOfMTLCmds = 0;
    TEHasCurrentPeriod = 0;
    TECurrentNrOfMTLCmds = 0;
    TEHasPreviousPeriod = 0;
    TEPreviousNrOfMTLCmds = 0;
    TEReportMTLResources = 0;
    TEReportLastResources = 0;
}

void TEFreeMTLCommands(void)
{
    for (uint32_t** array : TEPerExperimentArrays) {
        TEFreeSafeMemory(array);
    }
}

void TEUpdateMTLPeriods(void)
{
    TENrOfExecutedMTLCmds = 0;
    std::fill(TEExpNrOfExecutedMTLCmds, TEExpNrOfExecutedMTLCmds + TENrOfExperiments, 0u);
    TEReportMTLResources = 0;
    TEReportLastResources = 0;
    int changed = 0;
    // Asks only whether the resource changed; its value is read when the period opens.
    CRGetResourceValue(MAX_MTL_SIZE, nullptr, nullptr, &changed);
    if (changed) {
        // The old period must be closed first, since opening clears its counts. The commands of
        // this step are counted later and so belong to the new period.
        TECloseCurrentPeriod();
        TEOpenPeriod();
    }
}

void TECountMTLCommands(int32_t requestBecameCurrent, const IRPTRRequest_t* request)
{
    const int32_t policy = TEGetMTLPolicy();
    // A request counts in the step in which it becomes current and not again while it lasts. The
    // flag is tested before the request is read.
    if ((policy == TE_MTL_MANDATORY || policy == TE_MTL_OPTIONAL) && requestBecameCurrent &&
        request->nrOfMTLCommandsDefined && !TEIsMosaicFollowPoint(request)) {
        TENrOfExecutedMTLCmds += static_cast<uint32_t>(request->nrOfMTLCommands);
    }
    uint32_t maximumRate = 0;
    // The maximum rate is compared with the commands of this single step, not with those of the
    // period.
    if (TEGetUnsignedResource(MAX_MTL_RATE, &maximumRate, nullptr) && maximumRate < TENrOfExecutedMTLCmds) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Exceeded maximum MTL rate %u (actual %u)", maximumRate, TENrOfExecutedMTLCmds);
        TEReportConflict(TE_SPACECRAFT, "MAX_MTL_RATE", text, "TIMELINE", TE_CONFLICT_ERROR, 0);
    }
    // Before the first period opens, the commands go into the run totals alone.
    if (TEHasCurrentPeriod) {
        TECurrentNrOfMTLCmds += TENrOfExecutedMTLCmds;
        for (int32_t i = 0; i < TENrOfExperiments; i++) {
            TEExpNrOfMTLCmds[i] += TEExpNrOfExecutedMTLCmds[i];
        }
    }
    TETotalNrOfMTLCmds += TENrOfExecutedMTLCmds;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEExpTotalNrOfMTLCmds[i] += TEExpNrOfExecutedMTLCmds[i];
    }
}

void TEFinishMTLPeriods(void)
{
    TEReportMTLResources = 0;
    TEReportLastResources = 0;
    // The held period goes first, checked together with the period that is still open.
    if (TEHasPreviousPeriod) {
        TEReportPreviousPeriod();
    }
    uint32_t maximum = 0;
    if (TEHasCurrentPeriod) {
        TEReportLastPeriod(0, TECurrentPeriodTime, TECurrentHasResource, TECurrentResourceValue,
                           TECurrentNrOfMTLCmds);
    } else if (TEGetUnsignedResource(MAX_MTL_SIZE, &maximum, nullptr)) {
        // The resource had a value but never changed, so that value is held against the commands
        // of the whole run.
        TEReportLastPeriod(1, 0.0, 1, maximum, TETotalNrOfMTLCmds);
    }
}

// A negative index asks for the count of all commands. An index past the last experiment, or a
// call while the array does not exist, gives 0.
uint32_t TETimelineGetMTLCmdsPeriod(int32_t experimentIndex)
{
    if (experimentIndex < 0) {
        return TECurrentNrOfMTLCmds;
    }
    return experimentIndex < TENrOfExperiments && TEExpNrOfMTLCmds != nullptr ? TEExpNrOfMTLCmds[experimentIndex] : 0;
}

// Takes the index in the same way, but answers for the whole run, including the commands before
// the first period.
uint32_t TETimelineGetMTLCmdsTotal(int32_t experimentIndex)
{
    if (experimentIndex < 0) {
        return TETotalNrOfMTLCmds;
    }
    return experimentIndex < TENrOfExperiments && TEExpTotalNrOfMTLCmds != nullptr
               ? TEExpTotalNrOfMTLCmds[experimentIndex]
               : 0;
}
