// The parameters of an OBS_START: the module, the prime and rider flags, the pointing snippet,
// the resource profiles and envelopes of the observation and of its flows, and every other
// parameter as a parameter call for the command-generation layer.
#include "IRActionChecks.h"
#include "IRCrossChecks.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRObservationEntries.h"
#include "IRProfileGrammar.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// The parameters with a meaning of their own; the first seven groups may be given once.
enum IRObservationParameter_t {
    // The order carries meaning: values below IR_OBS_FLOW_DATA_RATE index the seen array and may
    // be given once, the ones from there on may be repeated for different flows. A new single
    // parameter has to go before IR_OBS_FLOW_DATA_RATE.
    IR_OBS_MODULE,
    IR_OBS_PRIME,
    IR_OBS_RIDER,
    IR_OBS_PTR_SNIPPET_ID,
    IR_OBS_POWER,
    IR_OBS_DATA_RATE,
    IR_OBS_DATA_VOLUME,
    IR_OBS_FLOW_DATA_RATE,
    IR_OBS_FLOW_DATA_VOLUME,
    IR_NR_OF_OBS_PARAMETERS
};
// Enumerators count from 0, so this is 7 and the single parameters are 0 to 6.
const int32_t IR_NR_OF_SINGLE_OBS_PARAMETERS = IR_OBS_FLOW_DATA_RATE;

// Profile and envelope names share one value and with it one seen mark, so POWER_PROFILE and
// POWER_ENVELOPE count as the same parameter given twice.
const struct {
    const char* name;
    int32_t parameter;
} IR_OBS_PARAMETER_NAMES[] = {
    {"OBS_MODULE", IR_OBS_MODULE},
    {"PRIME", IR_OBS_PRIME},
    {"RIDER", IR_OBS_RIDER},
    {"PTR_SNIPPET_ID", IR_OBS_PTR_SNIPPET_ID},
    {"POWER_PROFILE", IR_OBS_POWER},
    {"POWER_ENVELOPE", IR_OBS_POWER},
    {"DATA_RATE_PROFILE", IR_OBS_DATA_RATE},
    {"DATA_RATE_ENVELOPE", IR_OBS_DATA_RATE},
    {"DATA_VOLUME_PROFILE", IR_OBS_DATA_VOLUME},
    {"DATA_VOLUME_ENVELOPE", IR_OBS_DATA_VOLUME},
    {"FLOW_DATA_RATE", IR_OBS_FLOW_DATA_RATE},
    {"FLOW_DATA_VOLUME", IR_OBS_FLOW_DATA_VOLUME},
};

// The parameters of one observation while they are read.
struct IRObservationParameters {
    IRLineItem_t** items;
    // A reader that accepts its parameter must move this forward past everything it used, or the
    // loop in IRCheckObservation would read the same item again.
    int32_t position;  // the parameter being read
    int32_t end;       // the index after the last parameter
    IRObservationDef_t* observation;
    int32_t seen[IR_NR_OF_SINGLE_OBS_PARAMETERS];
};

// Answers -1 for a name not in the table, which is no error: the caller then keeps the item as an
// ordinary parameter call.
int32_t IRFindObservationParameter(const char* name)
{
    for (const auto& entry : IR_OBS_PARAMETER_NAMES) {
        if (QUORCompareLabels(name, entry.name)) {
            return entry.parameter;
        }
    }
    return -1;
}

// Reports the refusal and then the reason as an information line; answers 0 so that callers can
// return it directly.
int32_t IRRefuseItemWithInfo(const IRLineItem_t* item, const char* format, const char* text, const char* info)
{
    IRRefuseItem(item, format, text);
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    return 0;
}

int32_t IRReadModule(IRObservationParameters* p, const IRLineItem_t* item)
{
    const char* module = IRParameterValue(item);
    if (!QUORCheckIfID(module)) {
        return IRRefuseItem(item, "Invalid observation module identifier %s", module);
    }
    // Set only after the identifier was accepted, because the cross-check and the concurrency test
    // read module whenever hasModule is set.
    p->observation->hasModule = 1;
    QUORStringCopy(p->observation->module, sizeof(p->observation->module), module);
    p->position++;
    return 1;
}

// Only TRUE and FALSE are accepted; any other value leaves the flag as it was and the position
// where it is.
int32_t IRReadFlag(IRObservationParameters* p, const IRLineItem_t* item, int32_t* flag)
{
    const char* value = IRParameterValue(item);
    if (QUORCompareLabels(value, "TRUE")) {
        *flag = 1;
    } else if (QUORCompareLabels(value, "FALSE")) {
        *flag = 0;
    } else {
        return IRRefuseItem(item, "Invalid value %s (expected <TRUE|FALSE>)", value);
    }
    p->position++;
    return 1;
}

// A profile of the observation; the first time (or tag) is the parameter's value when firstItem
// is set, else the profile begins after the parameter.
int32_t IRReadObservationProfile(IRObservationParameters* p, IRProfileRead_t* read, const IRLineItem_t* firstItem,
                                 DRProfileValue_t*** values, int32_t* count)
{
    read->items = p->items;
    // The profile's items start right after the parameter: a parameter at position 4 hands over
    // from 5, with the end of the whole parameter list as limit.
    read->position = p->position + 1;
    read->end = p->end;
    read->firstTimeItem = firstItem;
    read->firstTime = firstItem != nullptr ? IRParameterValue(firstItem) : nullptr;
    read->endTags = 1;
    if (!IRReadProfile(read, values, count)) {
        return 0;
    }
    // The profile reader leaves its position behind the last item it used, which is where the next
    // parameter of the observation begins. After a failure the position is not taken over, as
    // reading stops anyway.
    p->position = read->position;
    return 1;
}

int32_t IRReadPlainProfile(IRObservationParameters* p, const IRLineItem_t* item, int32_t parameter)
{
    IRObservationDef_t* observation = p->observation;
    IRProfileRead_t read = {};
    if (parameter == IR_OBS_POWER) {
        read.kind = &IRPowerProfile;
        return IRReadObservationProfile(p, &read, item, &observation->powerValues, &observation->nrOfPowerValues);
    }
    if (parameter == IR_OBS_DATA_RATE) {
        // A data-rate profile and an average data-volume profile exclude each other. This covers
        // the order volume first, rate second; averageRefused below covers the reverse.
        if (observation->dvUseAverage && observation->nrOfDataVolumes > 0) {
            return IRRefuseItemWithInfo(item, "%s", "Data date profile not allowed",
                                    "Average data volume profile already available");
        }
        read.kind = &IRDataRateProfile;
        return IRReadObservationProfile(p, &read, item, &observation->dataRateValues,
                                        &observation->nrOfDataRateValues);
    }
    // Only the data volume is left here, since the two other plain profiles have returned above.
    read.kind = &IRDataVolumeProfile;
    read.averageTag = 1;
    // Must be set before the read, because the AVERAGE mark turns up only inside the profile.
    read.averageRefused = observation->nrOfDataRateValues > 0;
    const int32_t accepted =
        IRReadObservationProfile(p, &read, item, &observation->dataVolumeValues, &observation->nrOfDataVolumes);
    observation->dvUseAverage |= read.averageSeen;
    return accepted;
}

// With averageOnly set, a flow that has only a profile without AVERAGE mark is passed over and the
// search goes on, since a flow may have one of each kind in the volume list.
IRFlowProfile_t* IRFindFlow(IRFlowProfile_t* const* list, int32_t count, const char* flow, int32_t averageOnly)
{
    for (int32_t i = 0; i < count; i++) {
        if (QUORCompareLabels(list[i]->label, flow) && (!averageOnly || list[i]->isAverage)) {
            return list[i];
        }
    }
    return nullptr;
}

// The flow of FLOW_DATA_RATE or FLOW_DATA_VOLUME: an identifier that the descriptions know.
int32_t IRCheckFlowName(const IRObservationParameters* p, const IRLineItem_t* item, const char* format)
{
    const char* flow = IRParameterValue(item);
    if (!QUORCheckIfID(flow)) {
        return IRRefuseItem(item, format, flow);
    }
    // The flow is looked up under the observation's experiment, which the entry reader has filled
    // in before the parameters are read.
    return IRCrossCheckFlow(p->observation->experiment, flow);
}

int32_t IRReadFlowDataRate(IRObservationParameters* p, const IRLineItem_t* item)
{
    IRObservationDef_t* observation = p->observation;
    const char* flow = IRParameterValue(item);
    if (!IRCheckFlowName(p, item, "Invalid flow name %s in data rate profile")) {
        return 0;
    }
    const char* duplicate = "DR profile for flow %s already defined";
    // FLOW_DATA_RATE may be repeated, so the seen marks do not catch a second one for the same
    // flow; this search does.
    if (IRFindFlow(observation->flowDataRate, observation->nrOfFlowDataRates, flow, 0) != nullptr) {
        return IRRefuseItem(item, duplicate, flow);
    }
    // An average volume profile counts as a data rate for the flow, so it blocks a rate profile,
    // while a volume profile without the mark may stand beside one.
    if (IRFindFlow(observation->flowDataVolume, observation->nrOfFlowDataVolumes, flow, 1) != nullptr) {
        return IRRefuseItemWithInfo(item, duplicate, flow, "In average data volume converted to data rate");
    }
    IRFlowProfile_t* profile = IRCreateDataFlowProfile(flow);
    // The profile joins the observation before its values are read, so after a failed read it
    // still belongs to the observation and is not freed here.
    IRAppendToList(&observation->flowDataRate, &observation->nrOfFlowDataRates, profile);
    IRProfileRead_t read = {};
    read.kind = &IRDataRateProfile;
    if (!IRReadObservationProfile(p, &read, nullptr, &profile->values, &profile->nrOfValues)) {
        return 0;
    }
    return profile->nrOfValues > 0 ? 1 : IRRefuseItem(item, "No values defined for profile of flow %s", flow);
}

// A data-volume profile of a flow: one per flow and AVERAGE mark; an AVERAGE one only for a flow
// without data-rate profile.
int32_t IRCheckFlowVolume(const IRObservationDef_t* observation, const IRLineItem_t* item,
                          const IRFlowProfile_t* profile)
{
    const char* duplicate = "DV profile for flow %s already defined";
    for (int32_t i = 0; i < observation->nrOfFlowDataVolumes; i++) {
        const IRFlowProfile_t* other = observation->flowDataVolume[i];
        // For one flow a plain and an AVERAGE profile may coexist, but a second plain or a second
        // AVERAGE one is refused.
        if (QUORCompareLabels(other->label, profile->label) && other->isAverage == profile->isAverage) {
            return IRRefuseItem(item, duplicate, profile->label);
        }
    }
    if (profile->isAverage &&
        IRFindFlow(observation->flowDataRate, observation->nrOfFlowDataRates, profile->label, 0) != nullptr) {
        return IRRefuseItemWithInfo(item, duplicate, profile->label, "In average data volume converted to data rate");
    }
    return 1;
}

// Reads into a profile of its own and appends it only when accepted, because whether it is an
// average, and so what it conflicts with, is known only after reading.
int32_t IRReadFlowDataVolume(IRObservationParameters* p, const IRLineItem_t* item)
{
    IRObservationDef_t* observation = p->observation;
    if (!IRCheckFlowName(p, item, "Invalid flow name %s in data volume profile")) {
        return 0;
    }
    IRFlowProfile_t* profile = IRCreateDataFlowProfile(IRParameterValue(item));
    IRProfileRead_t read = {};
    read.kind = &IRDataVolumeProfile;
    read.averageTag = 1;
    int32_t accepted = IRReadObservationProfile(p, &read, nullptr, &profile->values, &profile->nrOfValues);
    // Has to be stored before IRCheckFlowVolume, which compares this mark with the profiles
    // already there.
    profile->isAverage = read.averageSeen;
    if (accepted && profile->nrOfValues == 0) {
        accepted = IRRefuseItem(item, "No values defined for profile of flow %s", profile->label);
    }
    if (!accepted || !IRCheckFlowVolume(observation, item, profile)) {
        // The profile is not in the observation's list yet, so it is released here, the values
        // first because the profile holds the only pointer to them.
        IRFreeList(&profile->values, &profile->nrOfValues, IRFreePlainRecord<DRProfileValue_t>);
        IRFreePlainRecord(profile);
        return 0;
    }
    // From here on the observation holds the profile. Appending it before the check would make it
    // find itself as a duplicate.
    IRAppendToList(&observation->flowDataVolume, &observation->nrOfFlowDataVolumes, profile);
    return 1;
}

// Any other parameter is kept for the command-generation layer.
int32_t IRReadOtherParameter(IRObservationParameters* p, const IRLineItem_t* item)
{
    if (!IRAddParameterCall(item, &p->observation->parameter, &p->observation->nrOfParameters)) {
        return 0;
    }
    // An ordinary parameter is a single item, so one step is enough, unlike a profile that spans
    // several.
    p->position++;
    return 1;
}

int32_t IRReadNamedParameter(IRObservationParameters* p, const IRLineItem_t* item, int32_t parameter)
{
    IRObservationDef_t* observation = p->observation;
    switch (parameter) {
    case IR_OBS_MODULE:
        return IRReadModule(p, item);
    case IR_OBS_PRIME:
        return IRReadFlag(p, item, &observation->isPrime);
    case IR_OBS_RIDER:
        return IRReadFlag(p, item, &observation->isRider);
    case IR_OBS_PTR_SNIPPET_ID:
        QUORStringCopy(observation->ptrSnippetId, sizeof(observation->ptrSnippetId), IRParameterValue(item));
        p->position++;
        return 1;
    case IR_OBS_FLOW_DATA_RATE:
        return IRReadFlowDataRate(p, item);
    case IR_OBS_FLOW_DATA_VOLUME:
        return IRReadFlowDataVolume(p, item);
    // Takes the power, data-rate and data-volume profiles; a new enumerator without a case of its
    // own would end up there and be read as a data volume.
    default:
        return IRReadPlainProfile(p, item, parameter);
    }
}

int32_t IRReadObservationParameter(IRObservationParameters* p, const IRLineItem_t* item)
{
    const int32_t parameter = IRFindObservationParameter(item->text);
    if (parameter < 0) {
        return IRReadOtherParameter(p, item);
    }
    // A flow parameter gets a fresh zero mark on every call, so the shared validity check does not
    // treat its second use as a repeat.
    int32_t notSeen = 0;
    int32_t* seen = parameter < IR_NR_OF_SINGLE_OBS_PARAMETERS ? &p->seen[parameter] : &notSeen;
    // The parameter is read only when the validity check passed; the readers then take its value
    // without testing for it again.
    return IRCheckIfParValid(seen, item, IR_OWNER_OBSERVATION, p->observation->obsId) &&
           IRReadNamedParameter(p, item, parameter);
}

}  // namespace

int32_t IRCheckObservation(IRLineItem_t** items, int32_t index, IRObservationDef_t* observation)
{
    QUORStringCopy(observation->obsId, sizeof(observation->obsId), items[index]->text);
    // With the identifier at index 2 and three parameter items, reading starts at 3 and ends
    // before 6. The empty braces clear the seen marks, so they hold for this observation only.
    IRObservationParameters p = {items, index + 1, index + 1 + items[index]->nrOfParameters, observation, {}};
    while (p.position < p.end) {
        const IRLineItem_t* item = items[p.position];
        if (!IRReadObservationParameter(&p, item)) {
            // Follows the message of the reader that refused, adding which parameter of which
            // observation it concerns. Reading stops here, so later parameters are not looked at.
            IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In parameter %s of observation %s", item->text,
                                 observation->obsId);
            return 0;
        }
    }
    return 1;
}
