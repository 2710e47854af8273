// The initial-state keywords of timeline headers: each line is cross-checked against the
// descriptions and becomes one initial-state record, unless a record for the same thing exists
// (a repeat of the same value is a Warning, another value an Error; the first record stays).
#include <cstdio>

#include "DRDataHandler.h"
#include "IRActionChecks.h"
#include "IRCrossChecks.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRKeywordProcessing.h"
#include "IRKeywordTable.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// Upper limit of the accepted range; the limit itself is allowed.
const double IR_MAX_BATTERY_DOD = 100.0;
// The value of BATTERY_DOD in the power-model parameter enumeration.
const int IR_BATTERY_DOD = 1;

// The first record of the list for which matches answers true, or null.
template <typename Record, typename Matches>
Record* IRFindRecord(Record** list, int32_t count, Matches matches)
{
    // With a count of 0 the list is not touched and the answer is null. The returned record still
    // belongs to the list, so callers must not free it.
    for (int32_t i = 0; i < count; i++) {
        if (matches(list[i])) {
            return list[i];
        }
    }
    return nullptr;
}

// The target must hold IR_LABEL_LENGTH characters, because that is the size passed as the limit of
// the copy.
void IRCopyLabel(char* label, const char* text)
{
    QUORStringCopy(label, IR_LABEL_LENGTH, text);
}

// Follow-up lines carry no trace of their own; they belong to the Error or Warning reported just
// before.
void IRReportInfoString(const char* format, const char* text)
{
    IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, format, text);
}

void IRReportInfo2(const char* format, const char* text1, const char* text2)
{
    IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, format, text1, text2);
}

// An Error of fixed text with its Info naming one text.
void IRRefuseStateWithInfo(const char* text, const char* infoFormat, const char* infoText)
{
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, text);
    IRReportInfoString(infoFormat, infoText);
}

// Trailing sizes are optional. With nrOfItems 2, index 1 is read as a number in Mbytes, while
// index 2 gives 0.0 without touching items[2].
double IRMbytes(IRLineItem_t** items, int32_t index, int32_t nrOfItems)
{
    return index < nrOfItems ? IRItemNumber(items, index, IR_ITEM_REAL, "Mbytes") : 0.0;
}

// IRItemNumber delivers a double for integer items too, hence the cast.
int32_t IRInteger(IRLineItem_t** items, int32_t index)
{
    return static_cast<int32_t>(IRItemNumber(items, index, IR_ITEM_INTEGER, ""));
}

// The report functions take texts only, so numbers are formatted first. Callers pass 16
// characters, and the longest value, -2147483648, needs 12 with its terminator.
void IRFormatNumber(char* text, size_t size, int32_t number)
{
    snprintf(text, size, "%d", number);
}

void IRProcessInitMode(IRLineItem_t** items)
{
    const char* experiment = items[0]->text;
    const char* mode = items[1]->text;
    // The cross-check comes before the search for a repeat, so a line that fails it is not also
    // reported as a redefinition.
    if (!IRCrossCheckMode(experiment, mode)) {
        return;
    }
    // An experiment has one initial mode, so the experiment alone is the key and the mode is
    // compared separately below.
    const IRInitMode_t* previous = IRFindRecord(IRInitMode, IRNrOfInitModes, [&](const IRInitMode_t* record) {
        return QUORCompareLabels(record->experiment, experiment);
    });
    if (previous != nullptr) {
        // The same mode again is harmless and only warned about; another mode is an Error that
        // names both. Either way the function returns without changing the first record.
        if (QUORCompareLabels(previous->mode, mode)) {
            IRReportErrorString2(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "Redundant initial mode %s for exp %s", mode,
                                 experiment);
        } else {
            IRRefuseString("Redefinition of initial mode for exp %s", experiment);
            IRReportInfo2("Mode %s incompatible with previous mode %s", mode, previous->mode);
        }
        return;
    }
    IRInitMode_t* record = IRNewRecord<IRInitMode_t>();
    IRCopyLabel(record->experiment, experiment);
    IRCopyLabel(record->mode, mode);
    IRAppendToList(&IRInitMode, &IRNrOfInitModes, record);
}

void IRProcessInitSP(IRLineItem_t** items)
{
    const char* experiment = items[0]->text;
    const char* stateParameter = items[1]->text;
    if (!IRCrossCheckSP(experiment, stateParameter)) {
        return;
    }
    // The key is the pair of experiment and parameter, so one experiment can have a record for
    // each of its parameters.
    const auto sameParameter = [&](const IRInitSP_t* record) {
        return QUORCompareLabels(record->experiment, experiment) && QUORCompareLabels(record->stateParam, stateParameter);
    };
    // A repeat is caught before its value is built, so there is nothing to free on this path. The
    // Warning depends on the key alone; the two values are not compared.
    if (IRFindRecord(IRInitSP, IRNrOfInitSP, sameParameter) != nullptr) {
        IRReportErrorString2(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "Redundant initial state parameter %s for exp %s",
                             stateParameter, experiment);
        return;
    }
    // The value is a separate allocation, made before its check because the check works on the
    // populated call. Until it is attached to a record, this function has to free it.
    DRParameterCall_t* value = IRNewRecord<DRParameterCall_t>();
    IRPopulateParameterCall(items[1], value);
    if (!IRCheckStateParamValue(value, stateParameter, experiment)) {
        // No record refers to the value yet, so it is released here; leaving without this call
        // would leak it.
        DRFreeParameterCall(value);
        return;
    }
    // From here on nothing can be refused. The record takes over the value, which must not be
    // freed separately any more.
    IRInitSP_t* record = IRNewRecord<IRInitSP_t>();
    IRCopyLabel(record->experiment, experiment);
    IRCopyLabel(record->stateParam, stateParameter);
    record->value = value;
    IRAppendToList(&IRInitSP, &IRNrOfInitSP, record);
}

void IRProcessInitMS(IRLineItem_t** items)
{
    const char* experiment = items[0]->text;
    const char* module = items[1]->text;
    const char* moduleState = items[2]->text;
    if (!IRCrossCheckMS(experiment, module, moduleState)) {
        return;
    }
    // The key is experiment and module; the state is left out so that a conflicting state is found
    // as well.
    const IRInitMS_t* previous = IRFindRecord(IRInitMS, IRNrOfInitMSs, [&](const IRInitMS_t* record) {
        return QUORCompareLabels(record->experiment, experiment) && QUORCompareLabels(record->module, module);
    });
    if (previous != nullptr) {
        // The same state gives a Warning with one Info line. Another state gives an Error with
        // two, the second naming the new and the earlier state.
        if (QUORCompareLabels(previous->moduleState, moduleState)) {
            IRReportErrorString(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "Redundant initial module state %s", moduleState);
            IRReportInfo2("for experiment %s module %s", experiment, module);
        } else {
            IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Redefinition of initial module state");
            IRReportInfo2("for experiment %s module %s", experiment, module);
            IRReportInfo2("State %s incompatible with previous state %s", moduleState, previous->moduleState);
        }
        return;
    }
    IRInitMS_t* record = IRNewRecord<IRInitMS_t>();
    IRCopyLabel(record->experiment, experiment);
    IRCopyLabel(record->module, module);
    IRCopyLabel(record->moduleState, moduleState);
    IRAppendToList(&IRInitMS, &IRNrOfInitMSs, record);
}

// The line holds an experiment, then an optional memory value and an optional accumulated value. A
// line with just the experiment is checked and stored with both as 0.
void IRProcessInitMemory(int32_t nrOfItems, IRLineItem_t** items)
{
    const char* experiment = items[0]->text;
    const double memoryValue = IRMbytes(items, 1, nrOfItems);
    const double accumulatedValue = IRMbytes(items, 2, nrOfItems);
    if (!IRCrossCheckMemory(experiment, memoryValue, accumulatedValue)) {
        return;
    }
    // Any second line for the experiment is refused, even with equal values, since the key is the
    // experiment alone.
    if (IRFindRecord(IRInitMemory, IRNrOfInitMemories, [&](const IRInitMemory_t* record) {
            return QUORCompareLabels(record->experiment, experiment);
        }) != nullptr) {
        IRRefuseStateWithInfo("Redefinition of initial memory state", "for mass memory experiment %s", experiment);
        return;
    }
    IRInitMemory_t* record = IRNewRecord<IRInitMemory_t>();
    IRCopyLabel(record->experiment, experiment);
    record->memoryValue = memoryValue;
    record->accumulatedValue = accumulatedValue;
    IRAppendToList(&IRInitMemory, &IRNrOfInitMemories, record);
}

void IRProcessInitPM(IRLineItem_t** items)
{
    const char* name = items[0]->text;
    const double value = IRItemNumber(items, 1, IR_ITEM_REAL, "");
    int parameter = 0;
    // Turns the name into its enumeration number, which is used from here on for the range check,
    // the search for a repeat and the record.
    if (!DRCheckEnumeration(name, DR_ENUM_POWER_MODEL_PARAM, &parameter)) {
        IRRefuseStateWithInfo("Invalid power model initial parameter", "for power model initial param %s", name);
        return;
    }
    // The range applies to this one parameter, and both ends are allowed: 0 and 100 pass, 100.5 is
    // refused. Other parameters are stored with the value as read.
    if (parameter == IR_BATTERY_DOD && (value < 0.0 || value > IR_MAX_BATTERY_DOD)) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Wrong value in power model initial parameter");
        // Prints the item's own text rather than the converted number, so the message shows what
        // the user wrote.
        IRReportInfo2("for power model initial param %s, value: %s, expected: 0..100", name, items[1]->text);
        return;
    }
    // The lookup goes by number, not by the text of the name, because records keep only paramId.
    if (IRGetInitPowerModelParamByParamId(parameter) != nullptr) {
        IRRefuseStateWithInfo("Redefinition of power model initial parameter", "for power model initial param %s", name);
        return;
    }
    IRInitPowerModelParam_t* record = IRNewRecord<IRInitPowerModelParam_t>();
    record->paramId = parameter;
    record->value = value;
    IRAppendToList(&IRInitPowerModelParams, &IRNrOfInitPowerModelParams, record);
}

// Shared by the memory and the priority of a data store, which differ in the Error text but name
// the store and its mass memory alike.
void IRRefuseStoreRedefinition(const char* text, const char* dataStore, const char* experiment)
{
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, text);
    IRReportInfo2("for data store %s in mass memory %s", dataStore, experiment);
}

void IRProcessInitDataStore(int32_t nrOfItems, IRLineItem_t** items)
{
    const char* experiment = items[0]->text;
    const char* dataStore = items[1]->text;
    // The sizes follow the two labels, so their indexes are one higher than in
    // IRProcessInitMemory. Each missing one counts as 0.
    const double memoryValue = IRMbytes(items, 2, nrOfItems);
    const double accumulatedValue = IRMbytes(items, 3, nrOfItems);
    if (!IRCrossCheckDataStore(experiment, dataStore, memoryValue, accumulatedValue)) {
        return;
    }
    // Store names are matched together with their experiment, so two experiments can use the same
    // store name.
    if (IRFindRecord(IRInitDataStore, IRNrOfInitDataStores, [&](const IRInitDataStore_t* record) {
            return QUORCompareLabels(record->experiment, experiment) && QUORCompareLabels(record->dataStore, dataStore);
        }) != nullptr) {
        IRRefuseStoreRedefinition("Redefinition of initial memory state", dataStore, experiment);
        return;
    }
    IRInitDataStore_t* record = IRNewRecord<IRInitDataStore_t>();
    IRCopyLabel(record->experiment, experiment);
    IRCopyLabel(record->dataStore, dataStore);
    record->memoryValue = memoryValue;
    record->accumulatedValue = accumulatedValue;
    IRAppendToList(&IRInitDataStore, &IRNrOfInitDataStores, record);
}

// The priority is optional in the keyword table, yet a line without it sets nothing: it is
// refused as a line that misses a mandatory item.
void IRProcessInitDSPriority(int32_t nrOfItems, IRLineItem_t** items)
{
    // This guard must come before items[2] is read below. Two items pass the keyword table but
    // leave no priority to store.
    if (nrOfItems < 3) {
        IRRefuseString("Missing %s item in dataset", IRDataTypeLabel[IR_ITEM_INTEGER]);
        IRReportKeywordUsage(IR_KEYWORD_INIT_DS_PRIORITY);
        return;
    }
    const char* experiment = items[0]->text;
    const char* dataStore = items[1]->text;
    const int32_t priority = IRInteger(items, 2);
    if (!IRCrossCheckDSpriority(experiment, dataStore, priority)) {
        return;
    }
    // Priorities have a list of their own, so a store can have both an initial memory line and a
    // priority line without counting as a repeat.
    if (IRFindRecord(IRInitDSPriorities, IRNrOfInitDSpriorities, [&](const IRInitDSPriority_t* record) {
            return QUORCompareLabels(record->experiment, experiment) && QUORCompareLabels(record->dataStore, dataStore);
        }) != nullptr) {
        IRRefuseStoreRedefinition("Redefinition of initial memory priority", dataStore, experiment);
        return;
    }
    IRInitDSPriority_t* record = IRNewRecord<IRInitDSPriority_t>();
    IRCopyLabel(record->experiment, experiment);
    IRCopyLabel(record->dataStore, dataStore);
    record->priority = priority;
    IRAppendToList(&IRInitDSPriorities, &IRNrOfInitDSpriorities, record);
}

// The line holds a data store id and an optional volume. No experiment is involved, so the id
// alone is the key.
void IRProcessInitFTSDataVolume(int32_t nrOfItems, IRLineItem_t** items)
{
    const int32_t dataStoreId = IRInteger(items, 0);
    const double volume = IRMbytes(items, 1, nrOfItems);
    if (!IRCrossCheckFTSdatavolume(dataStoreId, volume)) {
        return;
    }
    if (IRFindRecord(IRInitFTSdatavolumes, IRNrOfInitFTSdatavolumes, [&](const IRInitFTSDataVolume_t* record) {
            return record->fts == dataStoreId;
        }) != nullptr) {
        // The id is turned into text only on this path, where the message needs it.
        char number[16];
        IRFormatNumber(number, sizeof(number), dataStoreId);
        IRRefuseStateWithInfo("Redefinition of initial FTS data volume", "for data store id %s", number);
        return;
    }
    IRInitFTSDataVolume_t* record = IRNewRecord<IRInitFTSDataVolume_t>();
    record->fts = dataStoreId;
    record->volume = volume;
    IRAppendToList(&IRInitFTSdatavolumes, &IRNrOfInitFTSdatavolumes, record);
}

// Init_exp_pid (no second label), Init_module_pid and Init_action_pid.
void IRProcessInitPID(int32_t keyword, IRLineItem_t** items)
{
    IRInitPIDDataflows_t* dataflows = &IRinitPIDdataflows;
    const char* experiment = items[0]->text;
    // Decides the layout of the line: with a label the PID is the third item, without one the
    // second. Init_module_pid with the items CAM, OPT and 42 gives the label OPT and the PID 42.
    const int32_t withLabel = keyword != IR_KEYWORD_INIT_EXP_PID;
    const char* label = withLabel ? items[1]->text : "";
    const int32_t pid = IRInteger(items, withLabel ? 2 : 1);
    // Keeps the address of the list pointer rather than the pointer itself, because IRAppendToList
    // at the end works on the original list and count. The defaults fit Init_exp_pid and are
    // replaced for the other two keywords.
    IRInitPID_t*** list = &dataflows->expPID;
    int32_t* count = &dataflows->nrOfExpPIDs;
    const char* info = "for experiment PID dataflow %s";
    int32_t accepted = 0;
    // List, counter, message and cross-check must be chosen together; a mixture would file the
    // record under the wrong kind.
    if (keyword == IR_KEYWORD_INIT_MODULE_PID) {
        list = &dataflows->modulePID;
        count = &dataflows->nrOfModulePIDs;
        info = "for module PID dataflow %s";
        accepted = IRCrossCheckModulePID(experiment, label, pid);
    } else if (keyword == IR_KEYWORD_INIT_ACTION_PID) {
        list = &dataflows->actionPID;
        count = &dataflows->nrOfActionPIDs;
        info = "for action PID dataflow %s";
        accepted = IRCrossCheckActionPID(experiment, label, pid);
    } else {
        accepted = IRCrossCheckExperimentPID(experiment, pid);
    }
    if (!accepted) {
        return;
    }
    // The search covers only the list chosen above, so a module and an action with the same name
    // do not clash.
    if (IRFindRecord(*list, *count, [&](const IRInitPID_t* record) {
            return QUORCompareLabels(record->experiment, experiment) && QUORCompareLabels(record->module, label);
        }) != nullptr) {
        IRRefuseStateWithInfo("Redefinition of initial memory state", info, withLabel ? label : experiment);
        return;
    }
    IRInitPID_t* record = IRNewRecord<IRInitPID_t>();
    IRCopyLabel(record->experiment, experiment);
    // The module member holds the second label for all three kinds, which means the action's name
    // in the action list.
    IRCopyLabel(record->module, label);
    record->pid = pid;
    IRAppendToList(list, count, record);
}

void IRProcessInitPIDRouting(IRLineItem_t** items)
{
    IRInitPIDDataflows_t* dataflows = &IRinitPIDdataflows;
    const char* experiment = items[0]->text;
    int32_t pid = 0;
    int32_t dataStore = 0;
    // The items are experiment, PID, state and data store, and the numbers are checked before the
    // cross-check uses them. A text that is not an integer ends the line here with its own
    // message.
    if (!QUORCheckIfInt(items[1]->text, &pid)) {
        IRRefuseString("Invalid integer value %s", items[1]->text);
        return;
    }
    // Data store 0 is accepted and negative numbers are refused. The test for an integer comes
    // first, so the sign is examined only on a value that was read.
    if (!QUORCheckIfInt(items[3]->text, &dataStore) || dataStore < 0) {
        IRRefuseString("Data store %s out of range", items[3]->text);
        return;
    }
    // Receives the experiment and the PID, but not the data store, which gets no check here beyond
    // the one above.
    if (!IRCrossCheckPIDdataStore(experiment, pid)) {
        return;
    }
    // Prepared before the next two checks because both of their messages name the PID.
    char number[16];
    IRFormatNumber(number, sizeof(number), pid);
    int state = 0;
    if (!DRCheckEnumeration(items[2]->text, DR_ENUM_PID_STATE, &state)) {
        IRRefuseStateWithInfo("Invalid pid state in routing", "for PID routing %s", number);
        return;
    }
    // A PID has one routing per experiment. State and data store are not part of the key, so a
    // second line is refused even when it repeats the first exactly.
    if (IRFindRecord(dataflows->pidRouting, dataflows->nrOfPIDRoutings, [&](const IRInitPIDRouting_t* record) {
            return QUORCompareLabels(record->experiment, experiment) && record->pid == pid;
        }) != nullptr) {
        IRRefuseStateWithInfo("Redefinition of initial pid routing", "for PID routing %s", number);
        return;
    }
    IRInitPIDRouting_t* record = IRNewRecord<IRInitPIDRouting_t>();
    IRCopyLabel(record->experiment, experiment);
    record->pid = pid;
    record->state = state;
    record->dataStore = dataStore;
    IRAppendToList(&dataflows->pidRouting, &dataflows->nrOfPIDRoutings, record);
}

}  // namespace

// nrOfItems goes to the handlers with optional trailing items; the others read a fixed number of
// items unchecked, up to items[3] for the PID routing. The caller must therefore have made sure
// that the mandatory items are present. Keywords not listed are ignored without a report.
void IRProcessInitialState(int32_t keyword, int32_t nrOfItems, IRLineItem_t** items)
{
    switch (keyword) {
    case IR_KEYWORD_INIT_MODE:
        IRProcessInitMode(items);
        break;
    case IR_KEYWORD_INIT_SP:
        IRProcessInitSP(items);
        break;
    case IR_KEYWORD_INIT_MS:
        IRProcessInitMS(items);
        break;
    case IR_KEYWORD_INIT_MEMORY:
        IRProcessInitMemory(nrOfItems, items);
        break;
    case IR_KEYWORD_INIT_PM:
        IRProcessInitPM(items);
        break;
    case IR_KEYWORD_INIT_DATA_STORE:
        IRProcessInitDataStore(nrOfItems, items);
        break;
    case IR_KEYWORD_INIT_DS_PRIORITY:
        IRProcessInitDSPriority(nrOfItems, items);
        break;
    case IR_KEYWORD_INIT_FTS_DATAVOLUME:
        IRProcessInitFTSDataVolume(nrOfItems, items);
        break;
    // The three PID keywords share one handler, which needs the keyword to choose the list and the
    // layout of the line.
    case IR_KEYWORD_INIT_EXP_PID:
    case IR_KEYWORD_INIT_MODULE_PID:
    case IR_KEYWORD_INIT_ACTION_PID:
        IRProcessInitPID(keyword, items);
        break;
    case IR_KEYWORD_INIT_PID_ROUTING:
        IRProcessInitPIDRouting(items);
        break;
    default:
        break;
    }
}
