/*
 * Turns the resource parameters of a starting action into changes of the run state, in two phases.
 * TEApplyResourceParameter takes one parameter at a time: run figures and virtual-channel commands
 * take effect at once, while routing, PID definition, file-transfer, deletion and transfer values
 * are only collected in TEResourceSettings_t. TEApplyResourceSettings then checks each collected
 * group for completeness and carries it out. A bad value is reported as a conflict and mostly
 * marks its group as dropped, so that group is skipped while the others still run.
 * TEInitResourceSettings must come before the first parameter and TEFreeResourceSettings after the
 * last use of the settings.
 */
#include "TEActionResources.h"

#include <cstdio>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "InputReader.h"
#include "QUORStringUtils.h"
#include "TEActionProfiles.h"
#include "TEActionStart.h"
#include "TEActionValues.h"
#include "TEErrorHandler.h"
#include "TEMemoryHandler.h"
#include "TERecordMemory.h"

// The parameter's signed number for a signed value, else its unsigned number.
int64_t TEParamNumber(const DRParamValue_t* value)
{
    return value->type == DR_VALUE_INTEGER ? value->intValue : static_cast<int64_t>(value->unsignedValue);
}

// The value's number times the parameter's unit factor.
double TEParamAmount(const TEActionParam_t* param)
{
    return TEParamValueNumber(&param->value) * param->unitFactor;
}

// For a text value the raw value of the first value entry with that engineering label (none is
// the internal error code), else the unsigned number.
uint32_t TEParamIdentifier(const TEActionParam_t* param, int32_t code)
{
    const DRParamValue_t* value = &param->value;
    if (value->type != DR_VALUE_TEXT) {
        return value->unsignedValue;
    }
    const DRParameter_s* parameter = param->description;
    // Entries lacking a label or a number are passed over, and the first match wins, so a later
    // entry with the same label has no effect.
    for (int i = 0; i < parameter->nrOfValues; i++) {
        const DRParamValueDef_t* entry = parameter->value[i];
        if (entry->hasText && entry->text != nullptr && entry->hasNumber && QUORCompareLabels(entry->text, value->text)) {
            return entry->number;
        }
    }
    // No return value follows, so the function counts on this call not coming back. The code
    // passed in tells which kind of parameter had the unknown label.
    TEReportInternalError(code);
}

namespace {

// Highest PID number accepted, both for routing and for a PID definition. It is 64 bits wide so
// that signed and unsigned numbers compare with it without wrapping.
const int64_t TE_MAX_PID_NUMBER = 65535;

// The format must hold one %lld and then one %s, in that order, because the number is passed as
// long long and followed by the parameter label.
void TENumberConflict(const TEAction_t* action, const char* type, const char* format, int64_t number,
                      const TEActionParam_t* param)
{
    char text[QUOR_MAX_LINE_LENGTH];
    snprintf(text, sizeof(text), format, static_cast<long long>(number), param->description->label);
    TEReportActionConflict(action, type, text, TE_CONFLICT_ERROR);
}

// The format takes the value text first and the parameter label second. A format with a single %s
// prints only the value, since printf-style functions ignore surplus arguments.
void TETextConflict(const TEAction_t* action, const char* type, const char* format, const char* value,
                    const TEActionParam_t* param)
{
    char text[QUOR_MAX_LINE_LENGTH];
    snprintf(text, sizeof(text), format, value, param->description->label);
    TEReportActionConflict(action, type, text, TE_CONFLICT_ERROR);
}

void TEStoreIdConflict(const TEAction_t* action, uint32_t identifier, const TEActionParam_t* param)
{
    TENumberConflict(action, "DATA_STORE_ID", "Invalid data store ID %lld in param %s", identifier, param);
}

// A volume of 0 or less: "DATA_VOLUME" with the number before the unit factor; 1 when valid.
int32_t TECheckVolume(const TEAction_t* action, const TEActionParam_t* param)
{
    // Testing for greater than zero, not for zero or less, also rejects a result that is not a
    // number.
    if (TEParamAmount(param) > 0.0) {
        return 1;
    }
    char number[QUOR_REAL_TEXT_LENGTH];
    QUORFormatGeneralValue(number, TEParamValueNumber(&param->value));
    TETextConflict(action, "DATA_VOLUME", "Invalid data volume %s in param %s", number, param);
    return 0;
}

// A flag given as identifier: 1 and the flag when it is 0 or 1, else "BOOLEAN" and 0.
int32_t TECheckFlag(const TEAction_t* action, const TEActionParam_t* param, uint32_t* flag)
{
    *flag = TEParamIdentifier(param, 3081);
    // The flag has already been written when it is refused, so a caller must go by the return
    // value and not by the flag's content.
    if (*flag > 1) {
        TENumberConflict(action, "BOOLEAN", "Invalid boolean value %lld in param %s", *flag, param);
        return 0;
    }
    return 1;
}

// The identifier is the number used in parameters, the index the position in the experiment's
// store array. On failure the index is still written and is negative, so it must not be used when
// null comes back.
TEDataStore_t* TEFindStore(const TEAction_t* action, uint32_t identifier, int32_t* index)
{
    *index = TEGetDataStoreByID(action->experimentIndex, static_cast<int32_t>(identifier));
    return *index >= 0 ? TEExperiment[action->experimentIndex]->dataStores[*index] : nullptr;
}

// The store named by the parameter, or null after "DATA_STORE_ID".
TEDataStore_t* TEFindParamStore(const TEAction_t* action, const TEActionParam_t* param, uint32_t* identifier,
                                int32_t* index)
{
    *identifier = TEParamIdentifier(param, 3070);
    TEDataStore_t* store = TEFindStore(action, *identifier, index);
    if (store == nullptr) {
        TEStoreIdConflict(action, *identifier, param);
    }
    return store;
}

// The slot that file-transfer flags and volumes go into: the current one, else a new one.
TEFTSSlot_t* TECurrentSlot(TEResourceSettings_t* settings)
{
    // The slot count is limited by the experiment's number of file-transfer entries, so an
    // experiment without entries has no slot array and must not reach the indexing below.
    if (settings->nrOfSlots == 0) {
        if (settings->maxSlots == 0) {
            // More slots than file-transfer entries: the setting is dropped.
            TEReportInputInternalError(3010);
            settings->ftsDropped = 1;
            return nullptr;
        }
        settings->nrOfSlots = 1;
    }
    return &settings->slots[settings->nrOfSlots - 1];
}

// The slot that a store or an index goes into: the current one while it has neither.
TEFTSSlot_t* TEAddressSlot(TEResourceSettings_t* settings)
{
    // Slots are filled in parameter order. With store A, enable flag, store B, volume, the flag
    // joins A in slot 0, B finds slot 0 addressed and opens slot 1, and the volume goes to slot 1.
    // A flag given before any store opens slot 0, and the first store then joins it there.
    TEFTSSlot_t* slot = TECurrentSlot(settings);
    if (slot == nullptr || (!slot->hasStore && !slot->hasIndex)) {
        return slot;
    }
    if (settings->nrOfSlots >= settings->maxSlots) {
        TEReportInputInternalError(3010);
        settings->ftsDropped = 1;
        return nullptr;
    }
    // The old count is the index of the new slot: with one slot in use, slots[1] is returned and
    // the count becomes 2. The limit test above must come first, or the index would run past the
    // array.
    return &settings->slots[settings->nrOfSlots++];
}

// Accepts -1 to 65535, so -2 and 65536 are conflicts. Each failure drops the whole routing group,
// so a valid module or action given alongside is not applied either.
void TEApplyPIDNumber(TEAction_t* action, const TEActionParam_t* param, TEResourceSettings_t* settings)
{
    const int64_t number = TEParamNumber(&param->value);
    if (number < -1 || number > TE_MAX_PID_NUMBER) {
        TENumberConflict(action, "PID_NUMBER", "Invalid PID number %lld in param %s", number, param);
        settings->routingDropped = 1;
        return;
    }
    // The value -1 names no PID, so it skips the lookup and the ownership test and is handed on to
    // the routing update as it is.
    if (number >= 0) {
        const TEPID_t* pid = TEGetPID(static_cast<int32_t>(number));
        if (pid == nullptr) {
            TENumberConflict(action, "PID_UNDEFINED", "Undefined PID %lld referenced in param %s", number, param);
            settings->routingDropped = 1;
            return;
        }
        if (pid->experimentIndex != action->experimentIndex) {
            char text[QUOR_MAX_LINE_LENGTH];
            snprintf(text, sizeof(text), "Inconsistent exp %s for PID %lld in param %s",
                     TEExperiment[pid->experimentIndex]->label, static_cast<long long>(number),
                     param->description->label);
            TEReportActionConflict(action, "PID_EXPERIMENT", text, TE_CONFLICT_ERROR);
            settings->routingDropped = 1;
            return;
        }
    }
    settings->pidNumberGiven = 1;
    settings->pidNumber = static_cast<int32_t>(number);
}

// A PID of another experiment is accepted while the experiment collects as a mass memory and
// the PID is routed to it.
int32_t TEPIDRoutedHere(const TEAction_t* action, const TEPID_t* pid)
{
    // The description pointer may be null, so it is tested before its dataflow type is read.
    const TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    return experiment->drExperiment != nullptr && experiment->drExperiment->dataflowType == DR_FLOW_MASS_MEMORY &&
           pid->flowData.targetExperiment == action->experimentIndex;
}

void TEApplyPIDDef(TEAction_t* action, const TEActionParam_t* param, TEResourceSettings_t* settings)
{
    const uint32_t number = param->value.unsignedValue;
    if (number > TE_MAX_PID_NUMBER) {
        TENumberConflict(action, "PID_NUMBER", "Invalid PID number %lld in param %s", number, param);
        settings->pidDefDropped = 1;
        return;
    }
    const TEPID_t* pid = TEGetPID(static_cast<int32_t>(number));
    if (pid == nullptr) {
        TENumberConflict(action, "PID_UNDEFINED", "Undefined PID %lld referenced in param %s", number, param);
        settings->pidDefDropped = 1;
        return;
    }
    // Less strict than the routing number: a PID owned by another experiment passes here when it
    // is routed to this one as a mass memory. TEApplyPIDDefinition relies on this when it flags
    // the owning experiment as changed.
    if (pid->experimentIndex != action->experimentIndex && !TEPIDRoutedHere(action, pid)) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Inconsistent exp %s for PID %u in param %s",
                 TEExperiment[pid->experimentIndex]->label, number, param->description->label);
        TEReportActionConflict(action, "PID_EXPERIMENT", text, TE_CONFLICT_ERROR);
        settings->pidDefDropped = 1;
        return;
    }
    settings->pidDefGiven = 1;
    settings->pidDef = static_cast<int32_t>(number);
}

void TEApplyFTSStore(TEAction_t* action, const TEActionParam_t* param, TEResourceSettings_t* settings)
{
    uint32_t identifier = 0;
    int32_t index = 0;
    const TEDataStore_t* store = TEFindParamStore(action, param, &identifier, &index);
    // A negative file-transfer index marks a store without a file-transfer entry. Refusing it here
    // is what lets TEFindSlotEntry treat a failed search as an internal error.
    if (store != nullptr && store->ftsIndex < 0) {
        TENumberConflict(action, "DATA_STORE_FTS", "Non-FTS data store ID %lld in param %s", identifier, param);
        store = nullptr;
    }
    if (store == nullptr) {
        settings->ftsDropped = 1;
        return;
    }
    TEFTSSlot_t* slot = TEAddressSlot(settings);
    if (slot != nullptr) {
        slot->hasStore = 1;
        // The slot keeps the identifier and not the index, because TEFindSlotEntry later compares
        // it with the described store identifiers.
        slot->storeId = identifier;
    }
}

void TEApplyFTSIndex(TEAction_t* action, const TEActionParam_t* param, TEResourceSettings_t* settings)
{
    const int64_t number = TEParamNumber(&param->value);
    // The index counts from 1. With 4 entries, 1 to 4 are valid and lead to fts[0] to fts[3],
    // while 0 and 5 are conflicts. With no entries each number is refused.
    if (number < 1 || number > TEExperiment[action->experimentIndex]->nrOfFTS) {
        TENumberConflict(action, "FTS_INDEX", "Invalid FTS index %lld in param %s", number, param);
        settings->ftsDropped = 1;
        return;
    }
    TEFTSSlot_t* slot = TEAddressSlot(settings);
    if (slot != nullptr) {
        slot->hasIndex = 1;
        slot->index = static_cast<int32_t>(number);
    }
}

void TEApplyFTSFlag(TEAction_t* action, const TEActionParam_t* param, TEResourceSettings_t* settings, int32_t isUpdate)
{
    uint32_t flag = 0;
    if (!TECheckFlag(action, param, &flag)) {
        settings->ftsDropped = 1;
        return;
    }
    // Flags and volumes stay in the current slot and never open a second one, so a repeated flag
    // overwrites the earlier one until a new store or index starts another slot. On null the group
    // has already been marked as dropped.
    TEFTSSlot_t* slot = TECurrentSlot(settings);
    if (slot == nullptr) {
        return;
    }
    if (isUpdate) {
        slot->hasUpdate = 1;
        slot->update = flag;
    } else {
        slot->hasEnable = 1;
        slot->enable = flag;
    }
}

void TEApplyFTSVolume(TEAction_t* action, const TEActionParam_t* param, TEResourceSettings_t* settings)
{
    if (!TECheckVolume(action, param)) {
        settings->ftsDropped = 1;
        return;
    }
    TEFTSSlot_t* slot = TECurrentSlot(settings);
    if (slot != nullptr) {
        slot->hasVolume = 1;
        slot->volume = TEParamAmount(param);
    }
}

void TEApplyTransferStore(TEAction_t* action, const TEActionParam_t* param, TEResourceSettings_t* settings,
                          int32_t isSource)
{
    uint32_t identifier = 0;
    int32_t index = 0;
    const TEDataStore_t* store = TEFindParamStore(action, param, &identifier, &index);
    if (store != nullptr) {
        // A store without a description counts as non-selective, so it is refused as a source but
        // accepted as a target.
        const int32_t selective = store->drDataStore != nullptr && store->drDataStore->selective;
        if (isSource && !selective) {
            TENumberConflict(action, "SOURCE_STORE", "Non-selective source store %lld in param %s", identifier, param);
            store = nullptr;
        } else if (!isSource && selective) {
            TENumberConflict(action, "TARGET_STORE", "Selective target store %lld in param %s", identifier, param);
            store = nullptr;
        }
    }
    // One bad store cancels the whole transfer, even when the other store is valid or a later
    // parameter names a good one, because the dropped mark is not taken back.
    if (store == nullptr) {
        settings->transferDropped = 1;
    } else if (isSource) {
        settings->sourceGiven = 1;
        settings->sourceId = identifier;
    } else {
        settings->targetGiven = 1;
        settings->targetId = identifier;
    }
}

void TEApplyTransferTime(const TEActionParam_t* param, TETransferTime_t* time)
{
    // Any other value type is passed over without a conflict and the time counts as not given. The
    // date mark is kept because a date still has to be made relative to the timeline reference
    // date later.
    if (param->value.type == DR_VALUE_DATE || param->value.type == DR_VALUE_TIME) {
        time->given = 1;
        time->isDate = param->value.type == DR_VALUE_DATE;
        time->value = param->value.realValue;
    }
}

void TEApplyDeleteStore(TEAction_t* action, const TEActionParam_t* param, TEResourceSettings_t* settings)
{
    uint32_t identifier = 0;
    int32_t index = 0;
    if (TEFindParamStore(action, param, &identifier, &index) == nullptr) {
        settings->deletionDropped = 1;
        return;
    }
    settings->deleteStoreGiven = 1;
    // Keeps the array index, which is what TEDeleteData takes. The transfer stores keep their
    // identifiers instead and are looked up again when the transfer is applied.
    settings->deleteStore = index;
}

void TEOpenVirtualChannelCommand(const TEAction_t* action, const TEActionParam_t* param)
{
    TECreateNewVirtualChannelCommand(0);
    // With an empty list there is no command to fill in, and the index below would be -1.
    if (TENrOfVirtualChannelCommands == 0) {
        return;
    }
    TEVirtualChannelCommand_t* command = &TEVirtualChannelCommandsList[TENrOfVirtualChannelCommands - 1];
    QUORStringCopy(command->experiment, sizeof(command->experiment), action->experimentLabel);
    QUORStringCopy(command->channel, sizeof(command->channel), param->value.text);
    QUORStringCopy(command->action, sizeof(command->action), action->actionLabel);
}

void TEApplyVCPriority(TEAction_t* action, TEActionParam_t* param, const char* format)
{
    const int64_t number = TEParamNumber(&param->value);
    // Priorities start at 1. A refused one leaves the command as it was and drops nothing else, as
    // these commands have no dropped mark.
    if (number > 0) {
        TEUpdateVirtualChannelCommand(param);
    } else {
        TENumberConflict(action, "VC_CHANGE_PRIORITY", format, number, param);
    }
}

// Selector 0 sets the average, 1 the peak, 2 the low value and 3 all three. Callers pass the kind
// minus the first kind of its group, so the kinds of a group must be numbered consecutively in
// this order.
void TESetValue3(TEValue3_t* value, int32_t which, double amount)
{
    if (which == 0 || which == 3) {
        value->average = amount;
    }
    if (which == 1 || which == 3) {
        value->peak = amount;
    }
    if (which == 2 || which == 3) {
        value->low = amount;
    }
}

// Kinds 1 to 20: the run figures of the action and the experiment's current data store.
void TEApplyRunFigure(TEAction_t* action, const TEActionParam_t* param)
{
    // These figures act at once, so parameter order matters: a priority or packet size goes to the
    // store that is current at that moment, and a data store parameter only affects those that
    // come after it.
    const int32_t kind = param->description->resource;
    const double amount = TEParamAmount(param);
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    switch (kind) {
    case DR_RESOURCE_DURATION:
        action->duration = amount;
        break;
    case DR_RESOURCE_MIN_DURATION:
        action->minDuration = amount;
        break;
    case DR_RESOURCE_COMPRESSION:
        action->compression = amount;
        break;
    case DR_RESOURCE_DATA_STORE_PACKET_SIZE:
    case DR_RESOURCE_PRIORITY:
        if (!experiment->hasCurrentDataStore || experiment->currentDataStore == nullptr) {
            // The label is passed as the value because this format has a single %s.
            TETextConflict(action, "NO_DATA_STORE", "No data store for priority param %s", param->description->label,
                           param);
        } else if (kind == DR_RESOURCE_PRIORITY) {
            experiment->currentDataStore->priority = static_cast<int32_t>(param->value.unsignedValue);
        } else {
            experiment->currentDataStore->packetSize = TEParamValueNumber(&param->value);
        }
        break;
    case DR_RESOURCE_REPEAT:
        action->repeatCount = static_cast<int32_t>(TEParamNumber(&param->value));
        action->repeatDefined = 1;
        break;
    case DR_RESOURCE_SEPARATION:
        // A value that is not a time leaves the separation unchanged, without a conflict.
        if (param->value.type == DR_VALUE_TIME) {
            action->separation = param->value.realValue;
        }
        break;
    case DR_RESOURCE_DATA_STORE: {
        uint32_t identifier = 0;
        int32_t index = 0;
        TEDataStore_t* store = TEFindParamStore(action, param, &identifier, &index);
        // After an unknown identifier the previous current store stays in force, and later
        // priority and packet size parameters still go to it.
        if (store != nullptr) {
            experiment->hasCurrentDataStore = 1;
            experiment->currentDataStore = store;
        }
        break;
    }
    default:
        if (kind >= DR_RESOURCE_AVG_POWER_INCREASE && kind <= DR_RESOURCE_ALL_POWER_INCREASE) {
            TESetValue3(&action->powerIncrease, kind - DR_RESOURCE_AVG_POWER_INCREASE, amount);
        } else if (kind >= DR_RESOURCE_AVG_DATA_RATE_INCREASE && kind <= DR_RESOURCE_ALL_DATA_RATE_INCREASE) {
            TESetValue3(&action->dataRateIncrease, kind - DR_RESOURCE_AVG_DATA_RATE_INCREASE, amount);
        } else if (kind >= DR_RESOURCE_AVG_DATA_VOLUME && kind <= DR_RESOURCE_ALL_DATA_VOLUME) {
            TESetValue3(&action->dataVolume, kind - DR_RESOURCE_AVG_DATA_VOLUME, amount);
        }
        break;
    }
}

// Kinds 21 to 26: the routing and the PID definition.
void TEApplyPIDParameter(TEAction_t* action, const TEActionParam_t* param, TEResourceSettings_t* settings)
{
    switch (param->description->resource) {
    case DR_RESOURCE_PID_NUMBER:
        TEApplyPIDNumber(action, param, settings);
        break;
    case DR_RESOURCE_PID_MODULE:
        settings->moduleIndex = TEGetModuleID(action->experimentLabel, param->value.text);
        // The negative index stays in the settings but is not used, since the dropped mark makes
        // TEApplyRouting return before reading it. The action case below works the same way.
        if (settings->moduleIndex < 0) {
            TETextConflict(action, "MODULE", "Invalid module %s in param %s", param->value.text, param);
            settings->routingDropped = 1;
        } else {
            settings->moduleGiven = 1;
        }
        break;
    case DR_RESOURCE_PID_ACTION:
        settings->actionIndex = TEGetActionID(action->experimentLabel, param->value.text);
        if (settings->actionIndex < 0) {
            TETextConflict(action, "ACTION", "Invalid action %s in param %s", param->value.text, param);
            settings->routingDropped = 1;
        } else {
            settings->actionGiven = 1;
        }
        break;
    case DR_RESOURCE_PID_DEF:
        TEApplyPIDDef(action, param, settings);
        break;
    case DR_RESOURCE_PID_ENABLE_FLAG:
        // The flag is written straight into the settings. After a refusal it may hold a number
        // above 1, which the dropped mark keeps from reaching the PID state.
        if (TECheckFlag(action, param, &settings->enable)) {
            settings->enableGiven = 1;
        } else {
            settings->pidDefDropped = 1;
        }
        break;
    default:  // DR_RESOURCE_PID_DATA_STORE
        // The identifier is not looked up here. TEUpdatePIDDataStore judges it later, and a
        // refusal is reported from TEApplyPIDDefinition.
        settings->pidStoreGiven = 1;
        settings->pidStore = TEParamIdentifier(param, 3070);
        break;
    }
}

// Kinds 27 to 39: file transfers, deletion and transfer.
void TEApplyStoreParameter(TEAction_t* action, const TEActionParam_t* param, TEResourceSettings_t* settings)
{
    switch (param->description->resource) {
    case DR_RESOURCE_FTS_DATA_STORE:
        TEApplyFTSStore(action, param, settings);
        break;
    case DR_RESOURCE_FTS_INDEX:
        TEApplyFTSIndex(action, param, settings);
        break;
    case DR_RESOURCE_FTS_UPDATE_FLAG:
    case DR_RESOURCE_FTS_ENABLE_FLAG:
        TEApplyFTSFlag(action, param, settings, param->description->resource == DR_RESOURCE_FTS_UPDATE_FLAG);
        break;
    case DR_RESOURCE_FTS_DATA_VOLUME:
        TEApplyFTSVolume(action, param, settings);
        break;
    case DR_RESOURCE_SOURCE_STORE:
    case DR_RESOURCE_TARGET_STORE:
        TEApplyTransferStore(action, param, settings, param->description->resource == DR_RESOURCE_SOURCE_STORE);
        break;
    case DR_RESOURCE_DELETE_DATA_STORE:
        TEApplyDeleteStore(action, param, settings);
        break;
    case DR_RESOURCE_START_TIME:
        TEApplyTransferTime(param, &settings->start);
        break;
    case DR_RESOURCE_END_TIME:
        TEApplyTransferTime(param, &settings->end);
        break;
    case DR_RESOURCE_DELTA_TIME:
        if (param->value.type == DR_VALUE_TIME) {
            settings->deltaGiven = 1;
            settings->delta = param->value.realValue;
        }
        break;
    case DR_RESOURCE_TRANSFER_VOLUME:
        // A refused volume cancels the transfer instead of leaving it without a limit, which would
        // otherwise turn a bad number into a transfer with no volume bound.
        if (TECheckVolume(action, param)) {
            settings->volumeGiven = 1;
            settings->volume = TEParamAmount(param);
        } else {
            settings->transferDropped = 1;
        }
        break;
    default:  // DR_RESOURCE_DELETE_VOLUME
        if (TECheckVolume(action, param)) {
            settings->deleteVolumeGiven = 1;
            settings->deleteVolume = TEParamAmount(param);
        } else {
            settings->deletionDropped = 1;
        }
        break;
    }
}

// Kinds 40 to 46: virtual-channel commands.
void TEApplyVirtualChannelParameter(TEAction_t* action, TEActionParam_t* param)
{
    switch (param->description->resource) {
    case DR_RESOURCE_VIRTUAL_CHANNEL_ID:
        TEOpenVirtualChannelCommand(action, param);
        break;
    case DR_RESOURCE_VC_PRIORITY:
        TEApplyVCPriority(action, param, "Invalid virtual channel priority %lld in param %s");
        break;
    case DR_RESOURCE_VC_STORE_PRIORITY:
        TEApplyVCPriority(action, param, "Invalid virtual channel data store priority %lld in param %s");
        break;
    case DR_RESOURCE_VC_DATA_VOLUME:
        // A refused volume skips only this parameter; the command opened before stays in the list
        // with its other values.
        if (TECheckVolume(action, param)) {
            TEUpdateVirtualChannelCommand(param);
        }
        break;
    default:  // DR_RESOURCE_VC_ENABLE_FLAG, DR_RESOURCE_VC_STORE_ID, DR_RESOURCE_VC_ENTRY_UPDATE_FLAG
        TEUpdateVirtualChannelCommand(param);
        break;
    }
}

// The format must take the label as %s first and the PID number as %d second.
void TERoutingFailure(const TEAction_t* action, const char* type, const char* format, const char* label, int32_t pid)
{
    char text[QUOR_MAX_LINE_LENGTH];
    snprintf(text, sizeof(text), format, label, pid);
    TEReportActionConflict(action, type, text, TE_CONFLICT_ERROR);
}

// The PID number is required, and what accompanies it selects the target: a module, an action, or
// the whole experiment when it stands alone. A module or action without a number, or both
// together, is an input error and changes nothing.
void TEApplyRouting(const TEAction_t* action, const TEResourceSettings_t* settings)
{
    if (settings->routingDropped || (!settings->pidNumberGiven && !settings->moduleGiven && !settings->actionGiven)) {
        return;
    }
    if (!settings->pidNumberGiven || (settings->moduleGiven && settings->actionGiven)) {
        TEReportInputInternalError(3076);
        return;
    }
    const int32_t pid = settings->pidNumber;
    if (settings->moduleGiven) {
        if (!TEUpdateModulePID(action->experimentIndex, settings->moduleIndex, pid)) {
            TERoutingFailure(action, "MODULE_PID", "Module %s PID %d causes invalid routing",
                             TEExperiment[action->experimentIndex]->modules[settings->moduleIndex]->label, pid);
        }
    } else if (settings->actionGiven) {
        if (!TEUpdateActionPID(settings->actionIndex, pid)) {
            TERoutingFailure(action, "ACTION_PID", "Action %s PID %d causes invalid routing",
                             TEAction[settings->actionIndex]->actionLabel, pid);
        }
    } else if (!TEUpdateExpPID(action->experimentIndex, pid)) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Experiment PID %d causes invalid routing", pid);
        TEReportActionConflict(action, "EXPERIMENT_PID", text, TE_CONFLICT_ERROR);
    }
}

// Needs the PID and at least one of enable flag and store. A PID alone, or a flag or store without
// a PID, is an input error.
void TEApplyPIDDefinition(const TEAction_t* action, const TEResourceSettings_t* settings)
{
    if (settings->pidDefDropped || (!settings->pidDefGiven && !settings->enableGiven && !settings->pidStoreGiven)) {
        return;
    }
    if (!settings->pidDefGiven || (!settings->enableGiven && !settings->pidStoreGiven)) {
        TEReportInputInternalError(3077);
        return;
    }
    // Used without a null test because TEApplyPIDDef marks the PID as given only after this same
    // lookup succeeded.
    TEPID_t* pid = TEGetPID(settings->pidDef);
    if (settings->enableGiven) {
        pid->state = static_cast<int32_t>(settings->enable);
    }
    // The new state has been set by now and stays in force even when the store is refused. The
    // conflict is reported as an error followed by an information line with the consequence.
    if (settings->pidStoreGiven && !TEUpdatePIDDataStore(settings->pidDef, static_cast<int32_t>(settings->pidStore))) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Invalid data store ID %u for PID %d", settings->pidStore, settings->pidDef);
        TEReportActionConflict(action, "PID_DATA_STORE", text, TE_CONFLICT_ERROR);
        TEReportActionConflict(action, "PID_DATA_STORE", "PID data store causes invalid routing", TE_CONFLICT_INFO);
    }
    // The PID may belong to another experiment that routes to this one. That experiment is flagged
    // because its PID was changed by an action that is not its own.
    if (pid->experimentIndex != action->experimentIndex) {
        TEExperiment[pid->experimentIndex]->actionsChanged = 1;
        TEExperiment[pid->experimentIndex]->stateChanged = 1;
    }
}

// The file-transfer entry of a slot, or null after the slot's Error.
TEFTS_t* TEFindSlotEntry(const TEExperiment_t* experiment, const TEFTSSlot_t* slot)
{
    // The equality holds when both or neither of store and index are given, so exactly one is
    // demanded. An enable flag or a volume must be there too; an update flag alone is not enough.
    if (slot->hasStore == slot->hasIndex || (!slot->hasEnable && !slot->hasVolume)) {
        TEReportInputInternalError(3078);
        return nullptr;
    }
    if (slot->hasIndex) {
        return experiment->fts[slot->index - 1];
    }
    // Entries whose store index is out of range, or whose store has no described identifier,
    // cannot match and are passed over. The first matching entry is taken.
    for (int32_t i = 0; i < experiment->nrOfFTS; i++) {
        TEFTS_t* entry = experiment->fts[i];
        const int32_t store = entry->dataStoreIndex;
        if (store >= 0 && store < experiment->nrOfDataStores) {
            const DRDataStore_t* described = experiment->dataStores[store]->drDataStore;
            if (described != nullptr && described->hasId && static_cast<uint32_t>(described->id) == slot->storeId) {
                return entry;
            }
        }
    }
    TEReportInternalError(3034);
}

void TEApplyFileTransfers(const TEAction_t* action, const TEResourceSettings_t* settings)
{
    // One refused file-transfer value cancels all slots, including those filled correctly.
    if (settings->ftsDropped) {
        return;
    }
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    int32_t handled = 0;
    for (int32_t i = 0; i < settings->nrOfSlots; i++) {
        const TEFTSSlot_t* slot = &settings->slots[i];
        // A slot with nothing in it is skipped quietly; TEFindSlotEntry would report it as an
        // input error.
        if (!slot->hasStore && !slot->hasIndex && !slot->hasUpdate && !slot->hasEnable && !slot->hasVolume) {
            continue;
        }
        TEFTS_t* entry = TEFindSlotEntry(experiment, slot);
        if (entry == nullptr) {
            continue;
        }
        // Set before the update flag is looked at, so an update flag of 0 leaves the entry
        // untouched but still enables file transfers and requests the check below. Without an
        // update flag the changes are applied.
        handled = 1;
        if (slot->hasUpdate && slot->update == 0) {
            continue;
        }
        if (slot->hasEnable) {
            entry->enabled = static_cast<int32_t>(slot->enable);
        }
        if (slot->hasVolume) {
            TEUpdateFTSDataVolume(slot->volume, entry);
        }
    }
    if (handled) {
        experiment->ftsEnabled = 1;
        experiment->ftsCheckPending = 1;
    }
}

// A transfer time in seconds after the timeline reference date.
double TERelativeTransferTime(const TETransferTime_t* time)
{
    // With a reference date of 1000, a date of 1600 becomes 600, whereas a relative time of 600 is
    // returned unchanged.
    return time->isDate ? time->value - IRGetTimelineRefDate() : time->value;
}

double TEClampToTimeline(double time)
{
    const double start = IRGetTimelineStartTime();
    const double end = IRGetTimelineEndTime();
    return time < start ? start : (time > end ? end : time);
}

void TETransferTimingConflicts(const TEAction_t* action, const char* reason)
{
    TEReportActionConflict(action, "TRANSFER_TIMING", "Invalid data transfer timing parameters", TE_CONFLICT_ERROR);
    TEReportActionConflict(action, "TRANSFER_TIMING", reason, TE_CONFLICT_INFO);
}

// Needs both stores and exactly one limit out of end time, duration and volume; the start time is
// optional. The window is cut to the timeline before the data is moved.
void TEApplyTransfer(const TEAction_t* action, const TEResourceSettings_t* settings)
{
    const int32_t anyGiven = settings->sourceGiven || settings->targetGiven || settings->start.given ||
                             settings->end.given || settings->deltaGiven || settings->volumeGiven;
    if (!anyGiven || settings->transferDropped) {
        return;
    }
    // The given marks are 0 or 1, so their sum counts the limits. An end time together with a
    // volume gives 2 and is refused, as is no limit at all.
    const int32_t limits = settings->end.given + settings->deltaGiven + settings->volumeGiven;
    if (!settings->sourceGiven || !settings->targetGiven || limits != 1) {
        TEReportInputInternalError(3080);
        return;
    }
    CRSettingValue_t latency = {};
    CRGetSetting(COMPUTE_DS_LATENCY, &latency);
    const int32_t timed = settings->start.given || settings->end.given || settings->deltaGiven;
    // Without latency modelling only a transfer limited by volume and without a start time gets
    // past this point. It then runs with the full timeline as its window.
    if (!latency.boolValue && timed) {
        TETransferTimingConflicts(action, "Latency modelling required for data timing");
        return;
    }
    const double timelineStart = IRGetTimelineStartTime();
    double start = timelineStart;
    if (latency.boolValue && settings->start.given) {
        const double given = TERelativeTransferTime(&settings->start);
        start = given < timelineStart ? timelineStart : given;
    }
    // A start after the timeline is pulled back to its end. With a timeline end of 1000, a start
    // of 1200 and an end of 1100 both become 1000, which gives an empty window and no timing
    // conflict.
    if (start > IRGetTimelineEndTime()) {
        start = IRGetTimelineEndTime();
    }
    double end = IRGetTimelineEndTime();
    if (settings->end.given) {
        end = TEClampToTimeline(TERelativeTransferTime(&settings->end));
    } else if (settings->deltaGiven) {
        // The duration counts from the start after cutting. For a timeline from 0 to 1000, a start
        // of -50 and a duration of 100 give the window 0 to 100, not 0 to 50.
        end = TEClampToTimeline(start + settings->delta);
    }
    // Equal times pass. This catches an end time before the start inside the timeline, for example
    // start 500 and end 300, and also a negative duration.
    if (end < start) {
        TETransferTimingConflicts(action, "Transfer end time before start time");
        return;
    }
    int32_t source = 0;
    int32_t target = 0;
    // Both identifiers were resolved when their parameters were read, so a failure now is an
    // internal error. The lookup is repeated to get the indexes that TETransferData takes.
    if (TEFindStore(action, settings->sourceId, &source) == nullptr) {
        TEReportInternalError(3094);
    }
    if (TEFindStore(action, settings->targetId, &target) == nullptr) {
        TEReportInternalError(3095);
    }
    // A volume of 0 stands for no volume limit, which is why TECheckVolume must keep a given
    // volume above 0.
    TETransferData(action->experimentIndex, source, target, start, end, settings->volumeGiven ? settings->volume : 0.0);
}

}  // namespace

// Overwrites the settings without freeing, so settings that still own slots must go through
// TEFreeResourceSettings first. The slot code reads marks before setting them, so new slots have
// to start zeroed.
void TEInitResourceSettings(const TEAction_t* action, TEResourceSettings_t* settings)
{
    *settings = TEResourceSettings_t{};
    settings->maxSlots = TEExperiment[action->experimentIndex]->nrOfFTS;
    if (settings->maxSlots > 0) {
        settings->slots = TENewArray<TEFTSSlot_t>(settings->maxSlots);
    }
}

// The maximum slot count keeps its value although the slots are gone, so the settings need
// TEInitResourceSettings again before they can collect further parameters.
void TEFreeResourceSettings(TEResourceSettings_t* settings)
{
    TEFreeSafeMemory(&settings->slots);
    settings->nrOfSlots = 0;
}

void TEApplyResourceParameter(TEAction_t* action, TEActionParam_t* param, TEResourceSettings_t* settings)
{
    const int32_t kind = param->description->resource;
    if (kind == DR_RESOURCE_NONE || !param->valueSet) {
        return;
    }
    // Only upper bounds are tested, so the kinds must stay numbered group by group in this order.
    // A new kind has to be placed inside the range of the function that handles it; kinds above
    // the last bound are ignored.
    if (kind <= DR_RESOURCE_ALL_DATA_VOLUME) {
        TEApplyRunFigure(action, param);
    } else if (kind <= DR_RESOURCE_PID_DATA_STORE) {
        TEApplyPIDParameter(action, param, settings);
    } else if (kind <= DR_RESOURCE_DELETE_VOLUME) {
        TEApplyStoreParameter(action, param, settings);
    } else if (kind <= DR_RESOURCE_VC_ENTRY_UPDATE_FLAG) {
        TEApplyVirtualChannelParameter(action, param);
    }
}

void TEApplyResourceSettings(TEAction_t* action, TEResourceSettings_t* settings)
{
    TEApplyRouting(action, settings);
    TEApplyPIDDefinition(action, settings);
    TEApplyFileTransfers(action, settings);
    // Deletion and transfer exclude each other: a complete, valid deletion suppresses a transfer
    // given in the same action. An incomplete or dropped deletion falls through to
    // TEApplyTransfer, which does nothing when no transfer value was given.
    if (settings->deleteVolumeGiven && settings->deleteStoreGiven && !settings->deletionDropped) {
        TEDeleteData(action->experimentIndex, settings->deleteStore, settings->deleteVolume);
    } else {
        TEApplyTransfer(action, settings);
    }
}
