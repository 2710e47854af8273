/*
 * Reads the items that follow an action call on a line into the action definition, up to the next
 * call. IRReadActionParameters moves one position over the items; the reader chosen by the
 * parameter's name checks the value, stores it and moves the position past what it used up. Names
 * outside the table become parameters of the action call itself. The first refusal ends the
 * reading and leaves what was already stored in the action, so the caller has to drop the entry.
 * REPEAT and SEPARATION are matched only at the end, since they may come in either order.
 */
#include "IRActionParameters.h"

#include "ConfigReader.h"
#include "IRActionChecks.h"
#include "IRCrossChecks.h"
#include "IRDataHandler.h"
#include "IREntryGrammar.h"
#include "IRErrorHandler.h"
#include "IRFileReader.h"
#include "IRProfileGrammar.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// Inclusive limit. IRCheckRepeatAction may turn each repetition after the first into an entry of
// its own, at most 99998 copies.
const int32_t IR_MAX_REPEAT = 99999;

// The parameters with a meaning of their own. The first five may be given once per action; the
// profiles of modules, flows and PIDs once per module, flow or PID.
enum IRActionParameter_t {
    IR_ACTION_REPEAT,
    IR_ACTION_SEPARATION,
    IR_ACTION_POWER_PROFILE,
    IR_ACTION_DATA_RATE_PROFILE,
    IR_ACTION_OBS_ID,
    IR_ACTION_MODULE_POWER,
    IR_ACTION_MODULE_DATA_RATE,
    IR_ACTION_FLOW_DATA_RATE,
    IR_ACTION_PID_DATA_RATE,
    IR_NR_OF_ACTION_PARAMETERS
};
// The value is 5, the index of the first parameter that may be given more than once. A new single
// parameter has to be placed before IR_ACTION_MODULE_POWER, or it gets no slot in seen.
const int32_t IR_NR_OF_SINGLE_PARAMETERS = IR_ACTION_MODULE_POWER;

// Indexed by IRActionParameter_t, so names and enum values must keep the same order.
const char* const IR_ACTION_PARAMETER[IR_NR_OF_ACTION_PARAMETERS] = {
    "REPEAT", "SEPARATION", "POWER_PROFILE", "DATA_RATE_PROFILE", "OBS_ID",
    "MODULE_POWER", "MODULE_DATA_RATE", "FLOW_DATA_RATE", "PID_DATA_RATE"};

// The parameters of one call while they are read.
struct IRActionParameters {
    IRLineItem_t** items;
    // Every reader that answers 1 must leave this on the next unread item, otherwise the loop in
    // IRReadActionParameters reads an item twice or never ends.
    int32_t position;  // the parameter being read
    int32_t end;       // the index after the last parameter
    IRActionDef_t* action;
    // Flags of the parameters already given; IRCheckRepetition reads the first two after the loop.
    int32_t seen[IR_NR_OF_SINGLE_PARAMETERS];
};

// The answer -1 is not an error; it marks a free parameter of the action call.
int32_t IRFindActionParameter(const char* name)
{
    for (int32_t i = 0; i < IR_NR_OF_ACTION_PARAMETERS; i++) {
        if (QUORCompareLabels(name, IR_ACTION_PARAMETER[i])) {
            return i;
        }
    }
    return -1;
}

int32_t IRReadRepeat(IRActionParameters* p, const IRLineItem_t* item)
{
    const char* value = IRParameterValue(item);
    int32_t count = 0;
    if (!QUORCheckIfInt(value, &count)) {
        return IRRefuseItem(item, "Parameter value %s not an integer", value);
    }
    // 0 and 100000 are refused, 1 and 99999 pass. With 1 the loop in IRCheckRepeatAction makes no
    // copy.
    if (count < 1 || count > IR_MAX_REPEAT) {
        return IRRefuseItem(item, "Parameter value %s out of range", value);
    }
    // hasRepeat is left alone here; IRCheckRepetition sets it once the separation is known to be
    // there too.
    p->action->repeatCount = count;
    p->position++;
    return 1;
}

int32_t IRReadSeparation(IRActionParameters* p, const IRLineItem_t* item)
{
    const char* value = IRParameterValue(item);
    double separation = 0.0;
    if (!IRReadRelativeTimeValue(item, value, &separation)) {
        return 0;
    }
    // IRCheckRepeatAction shifts copy i by i times this value, so a separation of 10 gives shifts
    // of 10, 20 and so on. Zero would put all repetitions at the same time and a negative value
    // would put them before the entry.
    if (separation <= 0.0) {
        return IRRefuseItem(item, "Time value %s not a positive delta time", value);
    }
    p->action->separation = separation;
    p->position++;
    return 1;
}

// POWER_PROFILE and DATA_RATE_PROFILE: the first time is the parameter's value.
int32_t IRReadActionProfile(IRActionParameters* p, const IRLineItem_t* item, const IRProfileKind_t* kind,
                            DRProfileValue_t*** values, int32_t* count)
{
    // Reading starts at the item after the parameter, because the first time is handed over
    // separately as the parameter's own value.
    IRProfileRead_t read = {kind, p->items, p->position + 1, p->end, item, IRParameterValue(item),
                            CRGetQUORBooleanSetting(PROF_ALLOW_NEG_TIME), 0, 0, 0, 0, 0};
    if (!IRReadProfile(&read, values, count)) {
        return 0;
    }
    // Only the profile reader knows how many items the points took, so its position is taken over.
    p->position = read.position;
    return 1;
}

// The points of a module, flow or PID profile, which follow the parameter, or the item RESET.
// A profile without either is refused with format and label.
int32_t IRReadNamedPoints(IRActionParameters* p, const IRProfileKind_t* kind, int32_t allowNegative,
                          DRProfileValue_t*** values, int32_t* count, int32_t* reset)
{
    const int32_t next = p->position + 1;
    // RESET is recognised only directly after the parameter. The test against end comes first, so
    // that an item beyond this call is not read.
    if (next < p->end && IRIsPlainLabel(p->items[next], "RESET")) {
        *reset = 1;
        p->position = next + 1;
        return 1;
    }
    // The parameter's value is a module, flow or PID here and not a time, so no first time is
    // passed and all points come from the items that follow.
    IRProfileRead_t read = {kind, p->items, next, p->end, nullptr, nullptr, 0, allowNegative, 0, 0, 0, 0};
    if (!IRReadProfile(&read, values, count)) {
        return 0;
    }
    p->position = read.position;
    return 1;
}

// Serves the lists of modules and flows alike; null means that the label has no profile yet.
IRFlowProfile_t* IRFindFlowProfile(IRFlowProfile_t* const* list, int32_t count, const char* label)
{
    for (int32_t i = 0; i < count; i++) {
        if (QUORCompareLabels(list[i]->label, label)) {
            return list[i];
        }
    }
    return nullptr;
}

// A new profile of the label in the list, with its points.
int32_t IRReadFlowProfile(IRActionParameters* p, const IRLineItem_t* item, IRFlowProfile_t*** list, int32_t* count,
                          const IRProfileKind_t* kind, int32_t allowNegative, const char* duplicate,
                          const char* noValues)
{
    const char* label = IRParameterValue(item);
    // Has to come before the append, or the new profile would be found as its own duplicate.
    // duplicate and noValues are formats with one %s for the label.
    if (IRFindFlowProfile(*list, *count, label) != nullptr) {
        return IRRefuseItem(item, duplicate, label);
    }
    IRFlowProfile_t* profile = IRCreateDataFlowProfile(label);
    // Appended before its points are read, so that after a failed read the profile already belongs
    // to the action and is not lost.
    IRAppendToList(list, count, profile);
    if (!IRReadNamedPoints(p, kind, allowNegative, &profile->values, &profile->nrOfValues, &profile->reset)) {
        return 0;
    }
    // The points may be read without an error and still be none; that is accepted only together
    // with RESET.
    return profile->nrOfValues > 0 || profile->reset ? 1 : IRRefuseItem(item, noValues, label);
}

int32_t IRReadModuleProfile(IRActionParameters* p, const IRLineItem_t* item, int32_t isPower)
{
    IRActionDef_t* action = p->action;
    const char* module = IRParameterValue(item);
    // The module is checked against the experiment first, so nothing is stored for a refused one.
    if (!IRCrossCheckModule(action->experiment, module)) {
        return 0;
    }
    const char* noValues = "No values defined for profile of module %s";
    if (isPower) {
        return IRReadFlowProfile(p, item, &action->modulePower, &action->nrOfModulePowers, &IRPowerProfile, 0,
                                 "Power profile for module %s already defined", noValues);
    }
    // Whether negative rates are allowed depends on the experiment and module; power and flow
    // profiles pass 0 for this.
    return IRReadFlowProfile(p, item, &action->moduleDataRate, &action->nrOfModuleDataRates, &IRDataRateProfile,
                             IRAllowNegativeDR(action->experiment, module), "DR profile for module %s already defined",
                             noValues);
}

int32_t IRReadFlowDataRate(IRActionParameters* p, const IRLineItem_t* item)
{
    IRActionDef_t* action = p->action;
    const char* flow = IRParameterValue(item);
    // The form of the name is tested before it is looked up in the experiment.
    if (!QUORCheckIfID(flow)) {
        return IRRefuseItem(item, "Invalid flow name %s in data rate profile", flow);
    }
    if (!IRCrossCheckFlow(action->experiment, flow)) {
        return 0;
    }
    return IRReadFlowProfile(p, item, &action->flowDataRate, &action->nrOfFlowDataRates, &IRDataRateProfile, 0,
                             "DR profile for flow %s already defined", "No values defined for profile of flow %s");
}

// Compares the numbers and not the text as written.
IRPIDProfile_t* IRFindPIDProfile(const IRActionDef_t* action, int32_t pid)
{
    for (int32_t i = 0; i < action->nrOfPIDDataRates; i++) {
        if (action->pidDataRate[i]->pid == pid) {
            return action->pidDataRate[i];
        }
    }
    return nullptr;
}

int32_t IRReadPIDDataRate(IRActionParameters* p, const IRLineItem_t* item)
{
    IRActionDef_t* action = p->action;
    const char* value = IRParameterValue(item);
    int32_t pid = 0;
    const int32_t isInteger = QUORCheckIfInt(value, &pid);
    if (!isInteger || pid < 0 || pid > IR_MAX_PID) {
        IRRefuseItem(item, "Invalid PID number %s in data rate profile", value);
        // isInteger has to be tested as well, since pid means nothing when the text is no integer.
        // A value of -1 gets its own Info, any other refused value the allowed range.
        if (isInteger && pid == -1) {
            IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "PID number -1 (no PID) not allowed here");
        } else {
            IRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "PID number must be from 0 to %d", IR_MAX_PID);
        }
        return 0;
    }
    if (!IRCrossCheckPID(action->experiment, pid)) {
        return 0;
    }
    if (IRFindPIDProfile(action, pid) != nullptr) {
        return IRRefuseItem(item, "DR profile for PID %s already defined", value);
    }
    IRPIDProfile_t* profile = IRNewRecord<IRPIDProfile_t>();
    profile->pid = pid;
    IRAppendToList(&action->pidDataRate, &action->nrOfPIDDataRates, profile);
    if (!IRReadNamedPoints(p, &IRDataRateProfile, 0, &profile->values, &profile->nrOfValues, &profile->reset)) {
        return 0;
    }
    if (profile->nrOfValues == 0 && !profile->reset) {
        // This message prints a number, which IRRefuseItem does not take here, so the line of the
        // item is set by hand before the error is reported.
        IRSetExplicitLineNumber(item->lineNumber);
        IRReportErrorInt(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "No values defined for profile of PID %d", pid);
        return 0;
    }
    return 1;
}

// Ends the list of observation identifiers: the first item that fails one of these tests is left
// for the main loop as the next parameter.
int32_t IRIsPlainIdentifier(const IRLineItem_t* item)
{
    return item->isLabel && IRCheckIfValueList(item, 0) && QUORCheckIfID(item->text);
}

// OBS_ID=id and the plain identifiers that follow it.
int32_t IRReadObservationIds(IRActionParameters* p, const IRLineItem_t* item)
{
    IRActionDef_t* action = p->action;
    const char* value = IRParameterValue(item);
    if (!QUORCheckIfID(value)) {
        return IRRefuseItem(item, "Invalid identifier value %s", value);
    }
    IRAppendToList(&action->obsId, &action->nrOfObsIds, IRNewText(value, IR_LABEL_LENGTH));
    // The first step skips the OBS_ID item itself. OBS_ID=A followed by the plain items B and C
    // stores three identifiers and leaves the position after C.
    for (p->position++; p->position < p->end && IRIsPlainIdentifier(p->items[p->position]); p->position++) {
        IRAppendToList(&action->obsId, &action->nrOfObsIds, IRNewText(p->items[p->position]->text, IR_LABEL_LENGTH));
    }
    return 1;
}

// Any other parameter becomes a parameter call of the action.
int32_t IRReadCallParameter(IRActionParameters* p, const IRLineItem_t* item)
{
    IRActionCall_t* actionCall = p->action->actionCall;
    if (!IRAddParameterCall(item, &actionCall->parameter, &actionCall->nrOfParameters)) {
        return 0;
    }
    // Steps by IRNextItemIndex and not by one, so that items belonging to this parameter are
    // passed over as well.
    p->position = IRNextItemIndex(p->items, p->position);
    return 1;
}

int32_t IRReadNamedParameter(IRActionParameters* p, const IRLineItem_t* item, int32_t named)
{
    IRActionDef_t* action = p->action;
    switch (named) {
    case IR_ACTION_REPEAT:
        return IRReadRepeat(p, item);
    case IR_ACTION_SEPARATION:
        return IRReadSeparation(p, item);
    case IR_ACTION_POWER_PROFILE:
        return IRReadActionProfile(p, item, &IRPowerProfile, &action->powerValues, &action->nrOfPowerValues);
    case IR_ACTION_DATA_RATE_PROFILE:
        return IRReadActionProfile(p, item, &IRDataRateProfile, &action->dataRateValues, &action->nrOfDataRateValues);
    case IR_ACTION_OBS_ID:
        return IRReadObservationIds(p, item);
    case IR_ACTION_MODULE_POWER:
    case IR_ACTION_MODULE_DATA_RATE:
        return IRReadModuleProfile(p, item, named == IR_ACTION_MODULE_POWER);
    case IR_ACTION_FLOW_DATA_RATE:
        return IRReadFlowDataRate(p, item);
    // Stands for IR_ACTION_PID_DATA_RATE; a new parameter without a case of its own would end up
    // here.
    default:
        return IRReadPIDDataRate(p, item);
    }
}

int32_t IRReadActionParameter(IRActionParameters* p, const IRLineItem_t* item)
{
    const int32_t named = IRFindActionParameter(item->text);
    if (named < 0) {
        return IRReadCallParameter(p, item);
    }
    // A fresh flag for parameters that may be given again, so the check below finds no earlier
    // use. Their duplicates are refused by module, flow or PID in the profile readers.
    int32_t notSeen = 0;
    int32_t* seen = named < IR_NR_OF_SINGLE_PARAMETERS ? &p->seen[named] : &notSeen;
    const char* label = p->action->actionCall->action;
    // The named reader runs only when the check has accepted the parameter.
    return IRCheckIfParValid(seen, item, IR_OWNER_ACTION, label) && IRReadNamedParameter(p, item, named);
}

// REPEAT and SEPARATION go together.
int32_t IRCheckRepetition(const IRActionParameters* p)
{
    const char* label = p->action->actionCall->action;
    const int32_t repeat = p->seen[IR_ACTION_REPEAT];
    const int32_t separation = p->seen[IR_ACTION_SEPARATION];
    if (repeat && !separation) {
        IRRefuseString("No separation defined for action %s", label);
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Separation must be defined if repeat defined");
        return 0;
    }
    if (separation && !repeat) {
        IRRefuseString("No repeat defined for action %s", label);
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Repeat must be defined if separation defined");
        return 0;
    }
    // Both flags are equal at this point, so hasRepeat also promises a valid separation;
    // IRCheckRepeatAction uses count and separation only when it is set.
    p->action->hasRepeat = repeat;
    return 1;
}

}  // namespace

// The caller must have created action->actionCall, because its label is used in messages and free
// parameters are appended to it.
int32_t IRReadActionParameters(IRLineItem_t** items, int32_t callIndex, IRActionDef_t* action)
{
    // For a call at index 2 whose next call stands at index 7, the items 3 to 6 are read. The
    // empty braces set all seen flags to 0.
    IRActionParameters p = {items, callIndex + 1, IRNextItemIndex(items, callIndex), action, {}};
    while (p.position < p.end) {
        const IRLineItem_t* item = items[p.position];
        if (!IRReadActionParameter(&p, item)) {
            // The reader has already reported the error; this adds where it happened. item was
            // fetched before the reader moved the position, so it still names the parameter that
            // failed.
            IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In parameter %s of action %s", item->text,
                                 action->actionCall->action);
            return 0;
        }
    }
    return IRCheckRepetition(&p);
}
