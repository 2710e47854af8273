// The pointing request flags NORTH, FLAGCOMMS, HGA, ECLIPTIC and YDIR set from the configured
// pairs of event states: each "PTR_resolve" entry follows its two states along the input events,
// and every request takes, for the flag of the entry's kind, the value that holds at its start.
#include <vector>

#include "ConfigReader.h"
#include "EHErrorHandler.h"
#include "EHEventResolver.h"
#include "EHStateHandler.h"
#include "PHParamTables.h"
#include "QUORStringUtils.h"

namespace {

// Flag kinds of a "PTR_resolve" entry.
enum EHPTRFlagKind_t {
    EH_FLAG_NORTH = 0,
    EH_FLAG_NORTH_EARTH = 1,
    EH_FLAG_NORTH_NADIR = 2,
    EH_FLAG_COMMS = 3,
    EH_FLAG_HGA = 4,
    EH_FLAG_ECLIPTIC = 5,
    EH_FLAG_YAXIS = 6
};

// The working record of one "PTR_resolve" entry.
struct EHPTRResolve_t {
    int kind;
    const EHStateItem_s *firstItem;
    int firstIsActiveLabel;
    int firstHolds;  // the flag is to be 1
    const EHStateItem_s *secondItem;
    int secondIsActiveLabel;
    int secondHolds;  // the flag is to be 2
};

// Which flags a request may take from the events.
struct EHEligibility_t {
    int north;
    int comms;
    int hga;
    int ecliptic;
    int yAxis;
};

// 0 after the Error of a pointing input outside the input events.
int EHCheckFlagRange(void)
{
    const double start = IRPointingRefDate + IRPointingStartTime;
    const double end = IRPointingRefDate + IRPointingEndTime;
    const char *reason = start < EHEventRefDate + EHEventStartTime ? "PTR start time before event start time"
                         : end > EHEventRefDate + EHEventEndTime   ? "PTR end time after event end time"
                                                                   : nullptr;
    if (reason != nullptr) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE, "Could not resolve PTR flags");
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, reason);
        return 0;
    }
    return 1;
}

std::vector<EHPTRResolve_t> EHBuildResolveRecords(void)
{
    std::vector<EHPTRResolve_t> records;
    for (int i = 0; i < CRNrOfPTRResolves; i++) {
        const CRPTRResolveDef_t *entry = CRPTRResolve[i];
        EHPTRResolve_t record = {};
        record.kind = entry->flag;
        record.firstItem = EventHandlerGetEventState(entry->firstEvent, "", "", &record.firstIsActiveLabel);
        record.secondItem = EventHandlerGetEventState(entry->secondEvent, "", "", &record.secondIsActiveLabel);
        if (record.firstItem == nullptr || record.secondItem == nullptr) {
            continue;  // the configuration's cross-check refused the entry
        }
        record.secondHolds = record.secondItem->eventDef->defaultState == record.secondIsActiveLabel;
        record.firstHolds = !record.secondHolds;
        records.push_back(record);
    }
    return records;
}

void EHApplyEvent(std::vector<EHPTRResolve_t> *records, const EHEventItem_t *event)
{
    for (EHPTRResolve_t &record : *records) {
        if (record.firstItem == event->stateItem) {
            record.firstHolds = event->state == record.firstIsActiveLabel;
            record.secondHolds = !record.firstHolds;
        }
    }
    for (EHPTRResolve_t &record : *records) {
        if (record.secondItem == event->stateItem) {
            record.secondHolds = event->state == record.secondIsActiveLabel;
            record.firstHolds = !record.secondHolds;
        }
    }
}

// An inertial pointing of the HGA (or of the X axis) to the Earth.
int EHIsEarthHGARequest(const IRPTRRequest_t *request)
{
    if (request->pointingMode != PH_MODE_INERT || request->inertTarget != 2 ||
        !QUORCompareLabels(request->inertObject, "EARTH")) {
        return 0;
    }
    return request->objectToBePointedDefined ? QUORCompareLabels(request->objectToBePointed, "HGA")
                                             : request->pointingAxis == 1;
}

EHEligibility_t EHGetEligibility(const IRPTRRequest_t *request)
{
    EHEligibility_t eligible = {};
    if (!CRPTRStricktZEMBLAOutput) {
        return eligible;
    }
    const int ruff = CRGetQUORBooleanSetting(USE_RUFF_PTR_FORMAT);
    const int skua = CRGetQUORBooleanSetting(USE_SKUA_PTR_FORMAT);
    const int mode = request->pointingMode;
    const int earthHGA = EHIsEarthHGARequest(request);
    if (skua) {
        eligible.north = (mode == PH_MODE_NADIR && request->rollMode != 0) || earthHGA;
        eligible.hga = earthHGA;
        eligible.ecliptic = earthHGA;
        eligible.yAxis = mode == PH_MODE_TRACK || mode == PH_MODE_LIMB || mode == PH_MODE_SPECULAR;
    } else if (ruff) {
        eligible.north = mode == PH_MODE_NADIR || mode == PH_MODE_WARMUP || earthHGA;
        eligible.comms = earthHGA;
    } else {
        eligible.yAxis = 1;
    }
    return eligible;
}

// One flag of a request: its value, whether it is fixed, whether the request may take it.
struct EHFlagSlot_t {
    int32_t *value;  // null when the entry's kind does not apply to the request
    int fixed;
    int eligible;
};

EHFlagSlot_t EHSelectFlag(IRPTRRequest_t *request, int kind, const EHEligibility_t &eligible)
{
    const int mode = request->pointingMode;
    const EHFlagSlot_t north = {&request->north, request->northFixed, eligible.north};
    switch (kind) {
    case EH_FLAG_NORTH:
        return north;
    case EH_FLAG_NORTH_EARTH:
        return mode == PH_MODE_WARMUP || (mode == PH_MODE_INERT && request->inertTarget == 2) ? north
                                                                                               : EHFlagSlot_t{};
    case EH_FLAG_NORTH_NADIR:
        return mode == PH_MODE_NADIR ? north : EHFlagSlot_t{};
    case EH_FLAG_COMMS:
        return {&request->flagComms, request->flagCommsFixed, eligible.comms};
    case EH_FLAG_HGA:
        return {&request->hga, request->hgaFixed, eligible.hga};
    case EH_FLAG_ECLIPTIC:
        return {&request->ecliptic, request->eclipticFixed, eligible.ecliptic};
    case EH_FLAG_YAXIS:
        return {&request->yDir, request->yDirFixed, eligible.yAxis};
    default:
        return {};
    }
}

void EHSetRequestFlags(IRPTRRequest_t *request, const std::vector<EHPTRResolve_t> &records)
{
    const EHEligibility_t eligible = EHGetEligibility(request);
    for (const EHPTRResolve_t &record : records) {
        const EHFlagSlot_t slot = EHSelectFlag(request, record.kind, eligible);
        if (slot.value == nullptr || slot.fixed || (!slot.eligible && *slot.value == 0)) {
            continue;
        }
        *slot.value = record.firstHolds ? 1 : (record.secondHolds ? 2 : 0);
    }
}

// The absolute start of a request: its time, or the execution time of its event part; 0 when it
// has neither.
int EHGetRequestStart(const IRTimelineEntry_t *entry, double *start)
{
    if (entry->timeType == IR_TIME_PLAIN) {
        *start = IRPointingRefDate + entry->timeEntry->time;
        return 1;
    }
    if (entry->timeType == IR_TIME_EVENT && entry->eventEntry->hasExecutionTime) {
        *start = IRPointingRefDate + entry->eventEntry->executionTime;
        return 1;
    }
    return 0;
}

}  // namespace

void EHResolvePTRFlags(void)
{
    if (CRNrOfPTRResolves == 0 || IRNrOfPointingRequests == 0 || !EHAnySourceIs(EH_SOURCE_INPUT_FILE) ||
        !EHCheckFlagRange()) {
        return;
    }
    std::vector<EHPTRResolve_t> records = EHBuildResolveRecords();
    int next = 0;
    for (; next < EHNrOfInputEvents && !EHInputEventList[next]->isTimed; next++) {
        EHApplyEvent(&records, EHInputEventList[next]);
    }
    for (int32_t i = 0; i < IRNrOfPointingRequests; i++) {
        const IRTimelineEntry_t *entry = IRPointingRequest[i];
        double start = 0.0;
        if (entry == nullptr || entry->pointingDef == nullptr || !EHGetRequestStart(entry, &start)) {
            continue;
        }
        for (; next < EHNrOfInputEvents && EHEventRefDate + EHInputEventList[next]->time <= start + EH_TIME_TOLERANCE;
             next++) {
            EHApplyEvent(&records, EHInputEventList[next]);
        }
        EHSetRequestFlags(&entry->pointingDef->body.ptrRequest, records);
    }
}
