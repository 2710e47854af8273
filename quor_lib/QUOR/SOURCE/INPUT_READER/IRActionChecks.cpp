/*
 * Checks action calls of timelines and requests against the described experiments, and builds the
 * parameter-call records those checks read. IRAddParameterCall turns a parsed line item into an
 * owned record on a list. IRCrossCheckAction later takes the finished call through experiment,
 * mode, action, observation and parameter rules, stopping at the first refusal, and then starts
 * the hierarchy check. The parameter checks share one IRCallCheck, and they may change the call
 * itself, by rewriting a value's text or setting hasParamReplace. An answer of 1 means accepted
 * and 0 refused; with IRDoCrossChecking off most rules are skipped.
 */
#include "IRActionChecks.h"

#include <cstring>

#include "ConfigReader.h"
#include "DRActionCallHelpers.h"
#include "DRDataHandler.h"
#include "DRKeywordProcessing.h"
#include "DRValueChecks.h"
#include "IRActionHierarchy.h"
#include "IRCrossChecks.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRObservationChecks.h"
#include "IRRecordMemory.h"
#include "IRValueChecks.h"
#include "QUORStringUtils.h"

namespace {

// A value of an E record that reads as 0 stands for this date.
const char IR_E_RECORD_ZERO_DATE[] = "00-001T12:00:00Z";

// Meant to follow an Error already reported: it adds an explaining line and carries no trace of
// its own.
void IRReportInfo(const char* text)
{
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, text);
}

int32_t IRIsOfType(const DRAction_t* action, int type1, int type2, int type3, int type4)
{
    return action->type == type1 || action->type == type2 || action->type == type3 || action->type == type4;
}

// One call under check: its experiment, the call, its described action, the source of its
// values and whether the strict request format applies.
struct IRCallCheck {
    const char* experiment;
    IRActionCall_t* call;
    DRAction_t* action;
    int32_t source;
    // Set only for request sources with STRICT_POR_FORMAT on; parameters must then stand in the
    // described order and be complete.
    int32_t strict;
};

// A refusal of a call parameter: the Error naming the parameter, then the context Info.
int32_t IRRefuseCallParameter(const IRCallCheck* check, const char* format, const char* name)
{
    // The Error has to come first, since the Info after it only says where it happened. The
    // constant 0 lets a caller refuse and return in one statement.
    IRRefuseString(format, name);
    IRReportInfoActionError(check->experiment, check->call->action);
    return 0;
}

// ---- Mode and observation rules ----

// A label of a list, taken by its described action's label when there is one.
int32_t IRListNamesAction(const char* experiment, char** labels, int32_t count, const DRAction_t* action)
{
    for (int32_t i = 0; i < count; i++) {
        const DRAction_t* listed = DRGetActionL(experiment, labels[i]);
        // A listed label without a described action is compared as written, so a missing
        // description does not end the search.
        if (QUORCompareLabels(listed != nullptr ? listed->label : labels[i], action->label)) {
            return 1;
        }
    }
    return 0;
}

// Commands, procedures, modelling actions and BLOCKs running commands may be called in any
// mode; other actions must be global or belong to the mode.
int32_t IRCheckActionInMode(const char* experiment, const char* mode, DRAction_t* action, const char* label)
{
    // The block is searched for commands only when the type is BLOCK, because the type test stands
    // before the call in the condition.
    if (IRIsOfType(action, DR_ACTION_TYPE_COMMAND, DR_ACTION_TYPE_OBCP, DR_ACTION_TYPE_MODELLING,
                   DR_ACTION_TYPE_MODELLING_BLOCKING) ||
        (action->type == DR_ACTION_TYPE_BLOCK && IRBlockCallsMTLCommands(action, experiment, 0))) {
        return 1;
    }
    // Both records are used without a null test. IRCrossCheckAction has already found the
    // experiment and the mode by the time it calls this, and any new caller must do the same.
    const DRExperiment_t* record = DRGetExperimentL(experiment);
    const DRMode_t* modeRecord = DRGetModeL(experiment, mode);
    if (IRListNamesAction(experiment, record->globalAction, record->nrOfGlobalActions, action) ||
        IRListNamesAction(experiment, modeRecord->transition, modeRecord->nrOfTransitions, action) ||
        IRListNamesAction(experiment, modeRecord->modeAction, modeRecord->nrOfModeActions, action)) {
        return 1;
    }
    return IRRefuseString2("Action %s not allowed for mode %s", label, mode);
}

// A count of 0 passes for every action type; the type matters only once at least one observation
// ID is given.
int32_t IRCheckObservationIds(const DRAction_t* action, const char* label, int32_t nrOfObsIds)
{
    if (nrOfObsIds == 0 || IRIsOfType(action, DR_ACTION_TYPE_BLOCK, DR_ACTION_TYPE_SEQUENCE, DR_ACTION_TYPE_COMMAND,
                                      DR_ACTION_TYPE_OBCP)) {
        return 1;
    }
    IRRefuseString("Observation ID not allowed on action %s", label);
    IRReportInfo("Only BLOCK, SEQUENCE and COMMAND actions");
    IRReportInfo("may have an observation ID being defined");
    return 0;
}

// ---- Call parameters ----

// The position of the parameter in the action's list, or -1.
int32_t IRPositionInAction(const IRCallCheck* check, const DRParameter_s* parameter)
{
    // Labels are compared, not pointers. The index found is what the strict format compares with
    // the place in the call, so the third described parameter answers 2.
    for (int32_t j = 0; j < check->action->nrOfParameters; j++) {
        const char* label = DRGetCallParameterLabel(check->experiment, check->action->parameter[j], check->action);
        if (QUORCompareLabels(label, parameter->label)) {
            return j;
        }
    }
    return -1;
}

// A parameter of a request E record holds a raw DATE; a decimal 0 stands for the zero date.
int32_t IRCheckERecordParameter(const IRCallCheck* check, DRParameterCall_t* given, const DRParameter_s* parameter)
{
    // The raw type is checked even when no value was given; the text of the Error tells a wrong
    // type from a missing one.
    if (parameter->rawType != DR_RAW_DATE) {
        IRRefuseString(parameter->rawType != DR_RAW_NOT_GIVEN ? "Invalid raw type for parameter %s"
                                                        : "No raw type defined for parameter %s",
                 given->name);
        IRReportInfo("DATE type expected for E-record parameter");
        IRReportInfoActionError(check->experiment, check->call->action);
        return 0;
    }
    if (!given->hasValue) {
        return 1;
    }
    DRParamValue_t* value = given->value;
    if (value->rawEng == DR_QUALIFIER_ENG) {
        IRRefuseString("No ENG value allowed for parameter %s", given->name);
        IRReportInfo("E-record param applies to raw DATE value");
        IRReportInfoActionError(check->experiment, check->call->action);
        return 0;
    }
    uint32_t number = 0;
    const int32_t decimal = value->radix != DR_RADIX_OCTAL && value->radix != DR_RADIX_HEX;
    // Octal and hexadecimal values are left as written, even when they are zero. A decimal "0" is
    // overwritten in place with "00-001T12:00:00Z", so the later value check sees a date.
    if (decimal && QUORGetPORDecimal(value->text, &number) && number == 0) {
        QUORStringCopy(value->text, sizeof(value->text), IR_E_RECORD_ZERO_DATE);
    }
    return 1;
}

// One call parameter at position i; its described label goes into label.
int32_t IRCheckCallParameter(const IRCallCheck* check, int32_t i, char* label)
{
    DRParameterCall_t* given = check->call->parameter[i];
    DRParameter_s* parameter = DRGetParameterAC(check->experiment, given, check->action);
    if (parameter == nullptr) {
        return IRRefuseCallParameter(check, "Invalid action call parameter %s", given->name);
    }
    // The described label is kept rather than the name as given, so the later search for
    // duplicates compares like with like.
    QUORStringCopy(label, IR_LABEL_LENGTH, parameter->label);
    const int32_t position = IRPositionInAction(check, parameter);
    if (position < 0) {
        return IRRefuseCallParameter(check, "Action call parameter %s not defined", given->name);
    }
    // Must run before the value check below, because it may replace a zero by the date that check
    // is to read.
    if (given->hasProfile && !IRCheckERecordParameter(check, given, parameter)) {
        return 0;
    }
    if (given->hasValue) {
        // A replacement has no final value to check here, so the call is only flagged and
        // IRCheckParamValue is skipped.
        if (IRCheckParameterReplace(given->value)) {
            check->call->hasParamReplace = 1;
        } else if (!IRCheckParamValue(given->value, parameter, check->source, given->name, check->experiment,
                                      check->call->action, check->action)) {
            return 0;
        }
    }
    // With described parameters A, B, C and a call giving A, C, the C at i = 1 has position 2 and
    // is refused, with B named as expected. Past the end of the described list there is no label
    // to name, so that Info is left out.
    if (check->strict && position != i) {
        IRRefuseString("Invalid order of call parameter %s", given->name);
        if (i < check->action->nrOfParameters) {
            IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Expected call parameter %s here",
                                DRGetCallParameterLabel(check->experiment, check->action->parameter[i], check->action));
        }
        IRReportInfoActionError(check->experiment, check->call->action);
        return 0;
    }
    return 1;
}

// Needed besides the order check: a call giving only the first two of three parameters has each in
// its right place, and the missing third is noticed only here.
int32_t IRCheckCallCount(const IRCallCheck* check)
{
    const int32_t found = check->call->nrOfParameters;
    const int32_t expected = check->action->nrOfParameters;
    if (!check->strict || found == expected) {
        return 1;
    }
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY,
                  found < expected ? "Not enough call parameters defined" : "Too many call parameters defined");
    IRReportErrorInt2(QUOR_INFO, QUOR_TRACE_NONE, "Found %d expected %d call parameters", found, expected);
    IRReportInfoActionError(check->experiment, check->call->action);
    return 0;
}

// Every call parameter, their count under the strict format, then no parameter twice.
int32_t IRCheckCallParameters(const IRCallCheck* check)
{
    // One block holds all labels, the one for parameter i starting at i * IR_LABEL_LENGTH. It
    // stays null for a call without parameters.
    const int32_t count = check->call->nrOfParameters;
    char* labels = count > 0 ? static_cast<char*>(IRAllocateMemory(count * IR_LABEL_LENGTH, __FILE__, __LINE__))
                             : nullptr;
    int32_t accepted = 1;
    for (int32_t i = 0; i < count && accepted; i++) {
        accepted = IRCheckCallParameter(check, i, labels + static_cast<size_t>(i) * IR_LABEL_LENGTH);
    }
    // The duplicate search comes last because it reads every label slot, and these are all filled
    // only when each parameter was accepted.
    accepted = accepted && IRCheckCallCount(check) &&
               !IRCheckLabelReoccurance(labels, count, 1, check->experiment, check->call->action);
    // Reached on acceptance and refusal alike; an early return above would leak the label block.
    IRFreeBlock(&labels);
    return accepted;
}

// The described action of a request operation for the kind, in the first experiment that has
// one; answers 1 with the experiment's label, else 0 after the Error.
int32_t IRFindDescribedOperation(const char* label, char* experiment, int32_t kind)
{
    // The first experiment describing the label decides. If its action is not global or has the
    // wrong type, the operation is refused without trying later experiments.
    for (int32_t i = 0; i < DRGetNrOfExperiments(); i++) {
        const DRExperiment_t* record = DRGetExperiment(i);
        const DRAction_t* action = DRGetActionL(record->label, label);
        if (action == nullptr) {
            continue;
        }
        if (!action->isGlobal) {
            return IRRefuseString("Action %s is not a global action", label);
        }
        // Modelling actions pass for either kind. IR_OPERATION_EITHER meets neither type test
        // below, so any global action is accepted for it.
        const int32_t modelling =
            action->type == DR_ACTION_TYPE_MODELLING || action->type == DR_ACTION_TYPE_MODELLING_BLOCKING;
        if (kind == IR_OPERATION_SEQUENCE && action->type != DR_ACTION_TYPE_SEQUENCE && !modelling) {
            return IRRefuseString("Action %s is not defined as SEQUENCE", label);
        }
        if (kind == IR_OPERATION_COMMAND && action->type != DR_ACTION_TYPE_COMMAND && !modelling) {
            return IRRefuseString("Action %s is not defined as COMMAND", label);
        }
        QUORStringCopy(experiment, IR_LABEL_LENGTH, record->label);
        return 1;
    }
    return IRRefuseString("Undefined action %s", label);
}

}  // namespace

// The text kept for a string value: up to its first line feed or 36 characters, then "...".
void IRKeepShortText(DRParamValue_t* value, const char* text)
{
    // The buffer needs room for DR_VALUE_TEXT_KEPT characters, three dots and the terminator.
    // "AB\nCD" becomes "AB...", while a single line of exactly the limit is kept whole without
    // dots.
    size_t kept = strcspn(text, "\n");
    if (kept > DR_VALUE_TEXT_KEPT) {
        kept = DR_VALUE_TEXT_KEPT;
    }
    memcpy(value->text, text, kept);
    value->text[kept] = '\0';
    if (text[kept] != '\0') {
        strcat(value->text, "...");
    }
}

void IRReportInfoActionError(const char* experiment, const char* action)
{
    if (action == nullptr || action[0] == '\0') {
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In experiment %s", experiment);
    } else {
        IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In experiment %s action %s", experiment, action);
    }
}

int32_t IRCrossCheckAction(const char* experiment, const char* mode, IRActionCall_t* call, int32_t nrOfPowerValues,
                           int32_t nrOfDataRateValues, int32_t nrOfObsIds, int32_t source)
{
    (void)nrOfPowerValues;
    (void)nrOfDataRateValues;
    // Answers 0 without reporting an Error from here.
    if (!CRCheckIfIncluded(experiment)) {
        return 0;
    }
    // With cross-checking off the call is accepted unseen, so its parameters are not checked and
    // hasParamReplace is not set here.
    if (!IRDoCrossChecking) {
        return 1;
    }
    if (DRGetExperimentL(experiment) == nullptr) {
        return IRRefuseString("Undefined experiment %s", experiment);
    }
    // A null or empty mode skips both the mode lookup and the rule on actions allowed in a mode.
    const int32_t hasMode = mode != nullptr && mode[0] != '\0';
    if (hasMode && DRGetModeL(experiment, mode) == nullptr) {
        return IRRefuseString2("Undefined mode %s for experiment %s", mode, experiment);
    }
    // Without a call, only the experiment and the mode are checked.
    if (call == nullptr) {
        return 1;
    }
    DRAction_t* action = DRGetActionAC(experiment, call);
    if (action == nullptr) {
        return IRRefuseString2("Undefined action %s for experiment %s", call->action, experiment);
    }
    if (!action->isGlobal) {
        return IRRefuseString("Action %s is not a global action", call->action);
    }
    if (!IRCheckObservationIds(action, call->action, nrOfObsIds) ||
        (hasMode && !IRCheckActionInMode(experiment, mode, action, call->action))) {
        return 0;
    }
    const int32_t request = source == IR_SOURCE_POR || source == IR_SOURCE_POR_VARIANT;
    const IRCallCheck check = {experiment, call, action, source, request && CRGetQUORBooleanSetting(STRICT_POR_FORMAT)};
    if (!IRCheckCallParameters(&check)) {
        return 0;
    }
    // Runs only for a call whose own parameters were accepted; the answer stays 1 whatever it
    // finds.
    IRCheckActionHierarchy(call, 0, 0, nullptr, experiment, call->action, nullptr);
    return 1;
}

int32_t IRGetActionExperiment(const char* label, char* experiment, int32_t kind)
{
    const int32_t sequence = kind == IR_OPERATION_SEQUENCE || kind == IR_OPERATION_EITHER;
    const int32_t command = kind == IR_OPERATION_COMMAND || kind == IR_OPERATION_EITHER;
    // Configured sequences and commands take precedence over described actions, and for
    // IR_OPERATION_EITHER the sequence is tried first.
    if ((sequence && CRCheckIfSequence(label, nullptr, nullptr, experiment)) ||
        (command && CRCheckIfCommand(label, nullptr, nullptr, experiment))) {
        return 1;
    }
    if (!IRDoCrossChecking) {
        // Accepted without a known experiment, so callers must be ready for an empty label.
        experiment[0] = '\0';
        return 1;
    }
    return IRFindDescribedOperation(label, experiment, kind);
}

int32_t IRCheckStateParamValue(DRParameterCall_t* call, const char* stateParameter, const char* experiment)
{
    DRParameter_s* parameter = DRGetStateParameterL(experiment, stateParameter);
    if (parameter == nullptr) {
        return IRRefuseString("Undefined state parameter %s", stateParameter);
    }
    // A call without a value answers 0, with no Error reported here.
    return call->hasValue &&
           IRCheckParamValue(call->value, parameter, IR_SOURCE_TIMELINE, stateParameter, experiment, "", nullptr);
}

// Expects a fresh record: for an item without a value, call->value is not assigned, so hasValue
// must be tested before value is read.
void IRPopulateParameterCall(const IRLineItem_t* item, DRParameterCall_t* call)
{
    QUORStringCopy(call->name, sizeof(call->name), item->text);
    call->fixed = 0;
    call->cachedParameter = nullptr;
    call->callInfo[0] = 0;
    call->hasValue = item->hasValue;
    if (!item->hasValue) {
        return;
    }
    DRParamValue_t* value = IRNewRecord<DRParamValue_t>();
    call->value = value;
    // A label value is the one case that leaves isString unset. A long value keeps a shortened
    // text for display and its own full copy in longText.
    if (item->valueIsLabel) {
        QUORStringCopy(value->text, sizeof(value->text), item->value);
    } else if (item->hasLongValue) {
        IRKeepShortText(value, item->longValue);
        value->hasLongText = 1;
        value->longText = IRDuplicateText(item->longValue);
        value->isString = 1;
    } else {
        QUORStringCopy(value->text, sizeof(value->text), item->value);
        value->isString = 1;
    }
    value->rawEng = item->rawEng;
    if (item->hasUnit) {
        value->hasUnit = 1;
        QUORStringCopy(value->unit, sizeof(value->unit), item->unit);
    }
    value->fixed = item->fixed;
}

int32_t IRAddParameterCall(const IRLineItem_t* item, DRParameterCall_t*** list, int32_t* count)
{
    // Both refusals come before anything is allocated, so a bad item leaves the list and its count
    // unchanged.
    if (!QUORCheckIfID(item->text)) {
        return IRRefuseItem(item, "Invalid identifier %s", item->text);
    }
    if (!item->hasValue && item->hasUnit) {
        return IRRefuseItem(item, "No unit allowed for item %s", item->text);
    }
    // The owner frees the record if filling it is cut short. After release() it no longer does,
    // and the record passes to the append together with its freeing function.
    QUOROwned<DRParameterCall_t> call(IRNewRecord<DRParameterCall_t>(), DRFreeParameterCall);
    IRPopulateParameterCall(item, call.get());
    IRAppendToList(list, count, call.release(), DRFreeParameterCall);
    return 1;
}
