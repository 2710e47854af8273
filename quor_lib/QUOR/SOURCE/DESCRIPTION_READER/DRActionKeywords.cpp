// Keyword processing of the sections Action, Action data rate and Action DV: the action with
// its parameters, variables, computed parameters, durations, data flow, power and data-rate
// figures and profiles, state updates with their conditions, saved and loaded states, and
// the actions it runs.
#include <cstdint>
#include <cstring>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRFileReader.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {


// Profile times must start at or after -1 ms and grow by at least 1 ms; the tolerance keeps
// times read to the millisecond from failing these limits by a rounding error.
const double DR_PROFILE_TIME_STEP = 0.001;
// The tolerance is a millionth of the 1 ms step, so it absorbs rounding but cannot let two times
// that are equal to the millisecond pass as increasing.
const double DR_PROFILE_TIME_TOLERANCE = 1e-9;

// Save and load operations of a state parameter.
enum {
    // The save and load keywords write the same member, stateOperation, so an action holds one of
    // these operations at a time and the last accepted line decides which.
    DR_SAVE_AT_START = 1,
    DR_SAVE_WHEN_READY = 2,
    DR_LOAD_AT_START = 3,
    DR_LOAD_WHEN_READY = 4
};

// For faults of the line as a whole; a fault that belongs to one item goes through
// DRReportItemError instead, which also gets the item.
void DRReportLineError(const char *text)
{
    DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, text);
}

// The item's text as a relative time in seconds (the item check accepted it).
double DRReadDeltaTime(const DRLineItem_t *item)
{
    // The type and format are handed over by address, preset to a relative time. The answer of the
    // check is not looked at: seconds starts at 0.0, and that is the result if the call does not
    // set it.
    QUORTimeType_t type = QUOR_RELATIVE_TIME;
    QUORTimeFormat_t format = QUOR_POR_FORMAT;
    double seconds = 0.0;
    QUORCheckIfDateTime(item->text, &type, &format, &seconds);
    return seconds;
}

// Starts an action from its name and optional description, hangs it in the current experiment and
// makes it the current action, to which DRProcessActionMember adds what the following keywords
// give.
void DRProcessAction(int nrOfItems, DRLineItem_t **items)
{
    // The name is compared only when an exclusion is set. An excluded action is not created and
    // DRCurrentAction keeps its earlier value, so the members of an excluded section must not
    // reach DRProcessActionMember: they would land in the action before it.
    if (DRCurrentExcludeAction != nullptr &&
        CRCheckIfExcludeAction(DRCurrentExcludeAction, items[0]->text)) {
        DRSection_t *section = DRGetCurrentSection();
        section->excluded = 1;
        section->counted = 0;
        return;
    }
    DRAction_t *action = DRCreateAction(items[0]->text);
    if (nrOfItems > 1) {
        QUORStringCopy(action->description, sizeof(action->description), items[1]->text);
    }
    DRAppendToList(&DRCurrentExperiment->action, &DRCurrentExperiment->nrOfActions, action,
                   DRFreePlainRecord<DRAction_t>);
    // The experiment's list holds the record; DRCurrentAction merely points into it and must not
    // be used to free it.
    DRCurrentAction = action;
    // The data-rate record of the previous action must not stay current, or keywords that refer to
    // it would change that action instead of the new one.
    DRCurrentActionDataRate = nullptr;
}

// Fills the parameter list or the internal variables of an action, one entry per item. The old
// list is freed first, so a repeated keyword replaces the earlier entries rather than adding to
// them.
void DRSetParameterCalls(DRParameterCall_t ***list, int *count, int nrOfItems, DRLineItem_t **items)
{
    DRFreeList(list, count, DRFreeParameterCall);
    for (int i = 0; i < nrOfItems; i++) {
        // In the list before it is filled: a call aborted on the way leaves it to the cleanup.
        DRParameterCall_t *call = DRNewRecord<DRParameterCall_t>();
        DRAppendToList(list, count, call, DRFreeParameterCall);
        DRGetParameterCall(items[i], call);
    }
}

// An operand is a number when it reads as a real.
void DRSetOperand(const DRLineItem_t *item, char *operand, int *isNumber, double *value)
{
    // The function sees just a pointer, so the buffer behind operand must hold DR_LABEL_LENGTH
    // characters. The text is kept for numbers too: 2.5 gives the operand text 2.5, isNumber 1 and
    // the value 2.5, while a parameter name gives isNumber 0.
    QUORStringCopy(operand, DR_LABEL_LENGTH, item->text);
    *isNumber = QUORCheckIfReal(item->text, value) ? 1 : 0;
}

// Groups of a result, an operator and two operands.
void DRProcessComputedParameters(DRAction_t *action, int nrOfItems, DRLineItem_t **items)
{
    DRFreeList(&action->computedParam, &action->nrOfComputedParams,
               DRFreePlainRecord<DRComputedParam_t>);
    // The bound i + 3 keeps the last operand inside the list. Eight items give groups at 0 and 4;
    // with seven items the second group is incomplete and its three items are passed over without
    // a message here.
    for (int i = 0; i + 3 < nrOfItems; i += 4) {
        DRComputedParam_t *computed = DRNewRecord<DRComputedParam_t>();
        QUORStringCopy(computed->result, sizeof(computed->result), items[i]->text);
        // The result position may hold an operator word instead of a parameter name. The answer of
        // the check becomes the flag that tells the two apart; the text is stored in both cases.
        computed->resultIsOperator =
            DRCheckEnumeration(items[i]->text, DR_ENUM_OPERATOR, &computed->resultOperator);
        DRCheckEnumeration(items[i + 1]->text, DR_ENUM_OPERATOR, &computed->operator_);
        DRSetOperand(items[i + 2], computed->operand1, &computed->operand1IsNumber,
                     &computed->operand1Value);
        DRSetOperand(items[i + 3], computed->operand2, &computed->operand2IsNumber,
                     &computed->operand2Value);
        DRAppendToList(&action->computedParam, &action->nrOfComputedParams, computed,
                       DRFreePlainRecord<DRComputedParam_t>);
    }
}

// Keeps strictly positive separations only. A zero or negative time is reported and leaves 0.0, so
// a separation from an earlier line does not survive a bad one.
void DRProcessSeparation(DRAction_t *action, const DRLineItem_t *item)
{
    action->separation = DRReadDeltaTime(item);
    if (action->separation <= 0.0) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "%s time %s shall be a positive value",
                             "Separation", item->text);
        action->separation = 0.0;
    }
}

// Stores up to three power figures. With fewer items the remaining elements of powerIncrease keep
// what they had.
void DRProcessPowerIncrease(DRAction_t *action, int keyword, int nrOfItems, DRLineItem_t **items)
{
    // Must come before the loop: the units are completed over the whole item list, whereas
    // DRKeywordValue gets one item at a time and could not look at its neighbours.
    DRCompleteUnits(nrOfItems, items);
    for (int i = 0; i < nrOfItems && i < 3; i++) {
        action->powerIncrease[i] = DRKeywordValue(keyword, 0, items[i]);
    }
}

// Data_rate_increase and Data_volume: a flow value of up to three values that becomes the
// current data-rate record.
void DRProcessActionFlowValue(DRAction_t *action, int keyword, int nrOfItems, DRLineItem_t **items)
{
    // The two keywords differ in the default text for the unit and in the list that takes the
    // record. Repeated lines add records here, unlike the parameter lists and profiles, which are
    // replaced. The list owns the record; DRCurrentActionDataRate is a second pointer to it.
    if (keyword == DR_KW_DATA_RATE_INCREASE) {
        DRCurrentActionDataRate = DRNewValueFlow(nrOfItems, items, "bits/sec", 3);
        DRAppendToList(&action->dataRateIncrease, &action->nrOfDataRateIncreases, DRCurrentActionDataRate,
                       DRFreeFlowValue);
    } else {
        DRCurrentActionDataRate = DRNewValueFlow(nrOfItems, items, "bytes", 3);
        DRAppendToList(&action->dataVolume, &action->nrOfDataVolumes, DRCurrentActionDataRate, DRFreeFlowValue);
    }
}

// The messages of one profile keyword.
typedef struct DRProfileMessages_t {
    // Both texts carry one %s, which is filled with the text of the item in error, so a new
    // message must keep exactly that placeholder.
    const char *invalidTime;
    const char *invalidValue;
} DRProfileMessages_t;

const DRProfileMessages_t DR_POWER_PROFILE_MESSAGES = {"Invalid power profile delta time %s",
                                                       "Invalid power profile value %s"};
const DRProfileMessages_t DR_DATA_RATE_PROFILE_MESSAGES = {
    "Invalid data rate profile delta time %s", "Invalid data rate profile value %s"};

// Answers 0 after the messages when the time of a pair does not follow the previous one.
int DRCheckProfileTime(const DRLineItem_t *item, double time, const DRProfileValue_t *previous,
                       const DRProfileMessages_t *messages)
{
    // With a previous time of 2.000 the least is 2.001: a time of 2.001 passes even when it was
    // read as 2.0009999999, and a repeated 2.000 fails. Without a previous pair the limit is
    // -0.001.
    double least = previous == nullptr ? -DR_PROFILE_TIME_STEP
                                       : previous->deltaTime + DR_PROFILE_TIME_STEP;
    if (time >= least - DR_PROFILE_TIME_TOLERANCE) {
        return 1;
    }
    const char *reason = previous == nullptr ? "First time value should be non-negative"
                                             : "Delta time values should be increasing";
    DRReportItemError(item, messages->invalidTime, item->text);
    DRReportInfo(reason);
    return 0;
}

// Pairs of a relative time and a value; the first pair in error ends the line.
void DRProcessProfile(int keyword, int nrOfItems, DRLineItem_t **items, DRProfileValue_t ***profile,
                      int *count)
{
    const DRProfileMessages_t *messages = keyword == DR_KW_POWER_PROFILE
                                              ? &DR_POWER_PROFILE_MESSAGES
                                              : &DR_DATA_RATE_PROFILE_MESSAGES;
    // The old profile goes before the new one is checked, so after an error the action keeps the
    // pairs that preceded the faulty one and nothing of an earlier line.
    DRFreeList(profile, count, DRFreePlainRecord<DRProfileValue_t>);
    // Five items make two pairs; the bound i + 1 leaves a fifth item without a partner unread.
    for (int i = 0; i + 1 < nrOfItems; i += 2) {
        double time = DRReadDeltaTime(items[i]);
        // The previous pair is the last one stored. Because a faulty pair ends the loop, that is
        // also the last one read, and null stands for the first pair of the line.
        const DRProfileValue_t *previous = *count > 0 ? (*profile)[*count - 1] : nullptr;
        if (!DRCheckProfileTime(items[i], time, previous, messages)) {
            return;
        }
        double value = DRKeywordValue(keyword, 1, items[i + 1]);
        // Zero is a valid value; the time has been checked by now, so a pair with both parts wrong
        // gets the messages for its time only.
        if (value < 0.0) {
            DRReportItemError(items[i + 1], messages->invalidValue, items[i + 1]->text);
            DRReportInfo("Profile value shall not be negative");
            return;
        }
        DRProfileValue_t *entry = DRNewRecord<DRProfileValue_t>();
        entry->deltaTime = time;
        entry->value = value;
        DRAppendToList(profile, count, entry, DRFreePlainRecord<DRProfileValue_t>);
    }
}

// A text that is neither TRUE nor FALSE is reported and leaves the flag as it was.
void DRProcessWriteToZRecord(DRAction_t *action, const DRLineItem_t *item)
{
    if (QUORCompareLabels(item->text, "TRUE")) {
        action->writeToZRecord = 1;
    } else if (QUORCompareLabels(item->text, "FALSE")) {
        action->writeToZRecord = 0;
    } else {
        DRReportItemError(item, "Invalid boolean value %s", item->text);
        DRReportInfo("Boolean value should be of: TRUE|FALSE");
    }
}

// How many identifiers each flow type of an action takes after the type, and the messages
// for too few and too many of them.
typedef struct DRActionFlowRule_t {
    // The type is the number that DRCheckEnumeration gives for DR_ENUM_FLOW_TYPE, and the limits
    // count the identifiers without the type item itself. A rule with minimum 0 cannot be
    // undercut, so it needs no tooFew text.
    int type;
    int minimum;
    int maximum;
    const char *tooFew;
    const char *tooMany;
} DRActionFlowRule_t;

// The table also decides which flow types an action may have at all: a type without a row here,
// such as 5 or 6, is refused by DRProcessActionDataflow.
const DRActionFlowRule_t DR_ACTION_FLOW_RULES[] = {
    {1, 1, 2, "Dataflow SEND needs a target exp", "Too many identifiers for dataflow SEND"},
    {2, 1, 2, "Dataflow RECEIVE needs a source exp", "Too many identifiers for dataflow RECEIVE"},
    {3, 2, 3, "Flow SEND_DS needs a target exp and DS", nullptr},
    {4, 2, 3, "Flow RECEIVE_DS needs a source exp and DS", nullptr},
    {7, 0, 0, nullptr, "Exp not allowed for dataflow COMPRESS"},
    {8, 0, 0, nullptr, "Exp not allowed for dataflow RESET"},
    {9, 1, 1, "Dataflow COMPRESS_DS needs a target exp", "Data bus not allowed on flow COMPRESS_DS"},
    {10, 1, 1, "Dataflow RESET_DS needs a source exp", "Data bus not allowed on flow RESET_DS"},
    {11, 1, 1, "Dataflow TO_FLOW needs a target flow", "Too many identifiers for dataflow TO_FLOW"},
};

// Answers null for a type without a rule, which includes the 0 that DRProcessActionDataflow starts
// from.
const DRActionFlowRule_t *DRFindActionFlowRule(int type)
{
    for (const DRActionFlowRule_t &rule : DR_ACTION_FLOW_RULES) {
        if (rule.type == type) {
            return &rule;
        }
    }
    return nullptr;
}

// Has to run before DRStoreActionDataflow, which assigns new labels without freeing old ones and
// sets only the members its flow uses. Without this step a former label would leak, or a former
// store or bus would remain with the new flow.
void DRClearActionDataflow(DRAction_t *action)
{
    DRFreeText(&action->dataflowTarget);
    DRFreeText(&action->dataflowStore);
    DRFreeText(&action->dataflowFlow);
    DRFreeText(&action->dataBus);
    action->hasDataBus = 0;
}

// Stores the identifiers of an accepted flow: target or flow, then the data store of the
// store types, then the data bus.
void DRStoreActionDataflow(DRAction_t *action, int nrOfIds, DRLineItem_t **ids)
{
    // next walks through the identifiers. For a store type, A B C become target A, store B and bus
    // C, and A B leave the flow without a bus. For a type without a store, the second of two
    // identifiers is the bus.
    int next = 0;
    if (nrOfIds > next) {
        // Picks the member that takes the first identifier, as the TO_FLOW type names a flow where
        // the other types name a target.
        char **first = action->dataflowType == DR_FLOW_TO_FLOW ? &action->dataflowFlow
                                                                 : &action->dataflowTarget;
        *first = DRNewLabel(ids[next++]->text);
    }
    if ((action->dataflowType == DR_FLOW_TO_DS || action->dataflowType == DR_FLOW_FROM_DS) &&
        nrOfIds > next) {
        action->dataflowStore = DRNewLabel(ids[next++]->text);
    }
    if (nrOfIds > next) {
        action->dataBus = DRNewLabel(ids[next]->text);
        action->hasDataBus = 1;
    }
}

// Replaces the dataflow of the action. The old one is cleared before the checks, so a refused line
// leaves the action with dataflowType 0 and no labels.
void DRProcessActionDataflow(DRAction_t *action, int nrOfItems, DRLineItem_t **items)
{
    DRClearActionDataflow(action);
    action->dataflowType = 0;
    int type = 0;
    DRCheckEnumeration(items[0]->text, DR_ENUM_FLOW_TYPE, &type);
    const DRActionFlowRule_t *rule = DRFindActionFlowRule(type);
    if (rule == nullptr) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Action dataflow %s not allowed",
                            items[0]->text);
        return;
    }
    // The first item is the flow type; the limits of the rule apply to what follows it.
    int nrOfIds = nrOfItems - 1;
    if (nrOfIds < rule->minimum) {
        DRReportLineError(rule->tooFew);
        return;
    }
    if (nrOfIds > rule->maximum) {
        DRReportLineError(rule->tooMany);
        return;
    }
    // The type is set once the counts are accepted and before the labels are stored, because
    // DRStoreActionDataflow reads it from the action to tell target, flow and store apart.
    action->dataflowType = type;
    DRStoreActionDataflow(action, nrOfIds, items + 1);
}

// Frees the entry and closes the gap, keeping the order of the rest. The array itself is not
// shrunk: removing position 0 of three entries leaves two, and the third slot still holds an old
// pointer that lies beyond nrOfParameters and must not be used. position must be a valid index.
void DRRemoveCallParameter(DRActionCall_t *call, int position)
{
    DRFreeParameterCall(call->parameter[position]);
    for (int i = position + 1; i < call->nrOfParameters; i++) {
        call->parameter[i - 1] = call->parameter[i];
    }
    call->nrOfParameters--;
}

// The range mark of a condition parameter, taken from the unit of its value and removed there.
int DRTakeRangeMark(DRParameterCall_t *parameter)
{
    // The value pointer is followed only when hasValue is set, so a parameter without a value
    // simply has no mark.
    if (!parameter->hasValue || !parameter->value->hasUnit) {
        return DR_RANGE_NONE;
    }
    int mark = QUORCompareLabels(parameter->value->unit, DR_RANGE_START_UNIT) ? DR_RANGE_START
               : QUORCompareLabels(parameter->value->unit, DR_RANGE_END_UNIT) ? DR_RANGE_END
                                                                              : DR_RANGE_NONE;
    // An ordinary unit stays with the value. A range word is no unit, so it is taken off here and
    // later users of the value do not meet it as one; the mark survives in callInfo.
    if (mark != DR_RANGE_NONE) {
        parameter->value->hasUnit = 0;
        parameter->value->unit[0] = '\0';
        parameter->callInfo[DR_CALL_INFO_RANGE_MARK] = mark;
    }
    return mark;
}

// The message for a parameter with the given mark, or null when it fits the range state.
const char *DRCheckRangeMark(int mark, int isNot, int inRange)
{
    // NOT is tested first, so a negated parameter with a misplaced mark gets the NOT message.
    if (isNot && mark != DR_RANGE_NONE) {
        return "NOT relation combined with RANGE invalid";
    }
    if (mark == DR_RANGE_START && inRange) {
        return "Can not define RANGE_START inside range";
    }
    if (mark == DR_RANGE_END && !inRange) {
        return "RANGE_END not allowed outside range";
    }
    // Inside a range the very next parameter has to carry the end mark. A range is therefore two
    // neighbouring parameters, start then end, with nothing between them.
    if (mark == DR_RANGE_NONE && inRange) {
        return "No RANGE_END found after RANGE_START";
    }
    return nullptr;
}

// Turns NOT items into flags on the parameters they precede and the RANGE_START / RANGE_END
// units into range marks; answers 0 after a message when they do not fit together.
int DRMarkConditionParameters(DRActionCall_t *condition)
{
    // notPending and inRange carry what the previous entry demands of the next. NOT A B ends as
    // two parameters: A with its NOT flag 1 and B with 0.
    int notPending = 0;
    int inRange = 0;
    int position = 0;
    while (position < condition->nrOfParameters) {
        DRParameterCall_t *parameter = condition->parameter[position];
        if (QUORCompareLabels(parameter->name, DR_NOT_LABEL)) {
            // Refusing a NOT in last place also means that notPending cannot still be set when the
            // loop ends, so no check for it is needed after the loop.
            const char *fault = notPending ? "NOT relation not allowed on NOT label"
                                : position == condition->nrOfParameters - 1
                                    ? "Invalid NOT relation at end of condition"
                                    : nullptr;
            if (fault != nullptr) {
                DRReportLineError(fault);
                return 0;
            }
            // The removal moves the next parameter into this position, so the loop goes on without
            // advancing; counting up here would skip the very parameter that the NOT applies to.
            DRRemoveCallParameter(condition, position);
            notPending = 1;
            continue;
        }
        int mark = DRTakeRangeMark(parameter);
        parameter->callInfo[DR_CALL_INFO_NOT_FLAG] = notPending;
        const char *fault = DRCheckRangeMark(mark, notPending, inRange);
        if (fault != nullptr) {
            DRReportLineError(fault);
            return 0;
        }
        // An end mark or an unmarked parameter both give 0 here; DRCheckRangeMark has already
        // refused those that do not fit.
        inRange = mark == DR_RANGE_START;
        notPending = 0;
        position++;
    }
    // Catches a start mark on the last parameter, where no further entry comes along to reveal the
    // missing end.
    if (inRange) {
        DRReportLineError("No RANGE_END found after RANGE_START");
        return 0;
    }
    return 1;
}

// A label of an update that carries neither parameter list nor value.
int DRCheckPlainUpdateLabel(const DRLineItem_t *item)
{
    // Callers take 0 as a refusal and give up the update entry, so both checks have to accept the
    // item.
    return DRCheckIfHasList(item, 1) && DRCheckIfHasValue(item, 1);
}

// Reads nrOfLabels plain labels from items[next] into fields; answers the position after them,
// or -1 after a message.
int DRReadUpdateLabels(int keyword, const char *expects, DRLineItem_t **items, int next,
                       int nrOfItems, int nrOfLabels, char *const *fields)
{
    // Tests the whole group before reading any of it: with two items and next at 1, two labels
    // would need position 3, which is past the end. The text in expects takes the keyword name
    // through its %s.
    if (next + nrOfLabels > nrOfItems) {
        DRReportKeywordError(keyword, expects);
        return -1;
    }
    for (int i = 0; i < nrOfLabels; i++) {
        if (!DRCheckPlainUpdateLabel(items[next + i])) {
            return -1;
        }
        // Every field must point to a buffer of DR_LABEL_LENGTH characters. A label copied before
        // a later one fails stays in the update, which is harmless because DRReadUpdateEntry then
        // discards it.
        QUORStringCopy(fields[i], DR_LABEL_LENGTH, items[next + i]->text);
    }
    return next + nrOfLabels;
}

// SP: a parameter with a value, or without value followed by its source parameter.
int DRReadActionStateUpdate(int keyword, DRUpdate_t *update, DRLineItem_t **items, int next,
                            int nrOfItems)
{
    if (next >= nrOfItems) {
        DRReportKeywordError(keyword, "Keyword %s type SP expects 1 or 2 labels");
        return -1;
    }
    const DRLineItem_t *parameter = items[next];
    QUORStringCopy(update->parameter, sizeof(update->parameter), parameter->text);
    // The value decides between the two forms and so how many items are used: one with a value,
    // two without. valueGiven records which form it was.
    if (parameter->hasValue) {
        DRGetValueFromValue(parameter, &update->value);
        update->valueGiven = 1;
        return next + 1;
    }
    if (next + 1 >= nrOfItems) {
        DRReportKeywordError(keyword, "Keyword %s type SP expects 2 labels");
        return -1;
    }
    QUORStringCopy(update->sourceParameter, sizeof(update->sourceParameter), items[next + 1]->text);
    return next + 2;
}

// Reads the items of an update of an action from items[next]; answers the position after them,
// or -1 after a message.
int DRReadActionUpdate(int keyword, DRUpdate_t *update, DRLineItem_t **items, int next,
                       int nrOfItems)
{
    // The type set by DRReadUpdateEntry determines the number of items taken, and the returned
    // position is where the next entry of the line starts. For MODE that is next + 1; for MS, MP,
    // MSP and PID it is next + 2.
    switch (update->type) {
    case DR_UPDATE_MODE: {
        // The field lists here and below give the destinations in the order of the labels on the
        // line.
        char *const fields[] = {update->mode};
        return DRReadUpdateLabels(keyword, "Keyword %s type MODE expects 1 label", items, next,
                                  nrOfItems, 1, fields);
    }
    case DR_UPDATE_MS: {
        char *const fields[] = {update->module, update->moduleState};
        return DRReadUpdateLabels(keyword, "Keyword %s type MS expects 2 labels", items, next,
                                  nrOfItems, 2, fields);
    }
    case DR_UPDATE_MP: {
        // MP puts its second label in moduleState, the member that MS uses as well; the update
        // type tells how to read it.
        char *const fields[] = {update->parameter, update->moduleState};
        return DRReadUpdateLabels(keyword, "Keyword %s type MP expects 2 labels", items, next,
                                  nrOfItems, 2, fields);
    }
    case DR_UPDATE_MSP: {
        char *const fields[] = {update->module, update->parameter};
        return DRReadUpdateLabels(keyword, "Keyword %s type MSP expects 2 labels", items, next,
                                  nrOfItems, 2, fields);
    }
    case DR_UPDATE_PID:
        if (next + 2 > nrOfItems) {
            DRReportKeywordError(keyword, "Keyword %s type PID expects 2 values");
            return -1;
        }
        // The order matters: both items are checked as plain labels before DRReadUpdatePID gets to
        // interpret them.
        if (!DRCheckPlainUpdateLabel(items[next]) || !DRCheckPlainUpdateLabel(items[next + 1]) ||
            !DRReadUpdatePID(update, items[next], items[next + 1])) {
            return -1;
        }
        return next + 2;
    case DR_UPDATE_SP:
        return DRReadActionStateUpdate(keyword, update, items, next, nrOfItems);
    default:
        return -1;
    }
}

// Reads a CONDITION item with its parameters from items[next] into *condition; answers the
// position after them, or -1 after a message.
int DRReadUpdateCondition(DRLineItem_t **items, int next, int nrOfItems,
                          DRActionCall_t **condition)
{
    *condition = DRNewRecord<DRActionCall_t>();
    // *condition is set before the first check can fail, so the caller owns the record even when
    // the answer is -1 and has to free it.
    DRGetActionCall(items, next, *condition);
    // The step uses the count of the item, not that of the condition, since
    // DRMarkConditionParameters removes the NOT entries from the latter. A condition of NOT and A
    // takes three items on the line but keeps one parameter.
    next += 1 + items[next]->nrOfParameters;
    if (!DRMarkConditionParameters(*condition)) {
        return -1;
    }
    if (next >= nrOfItems) {
        DRReportLineError("No update type defined after CONDITION");
        return -1;
    }
    return next;
}

// Reads one update entry, optionally led by a condition, from items[next]; answers the
// position after it, or -1 after a message with nothing appended.
int DRReadUpdateEntry(int keyword, DRUpdate_t ***list, int *count, DRLineItem_t **items, int next,
                      int nrOfItems)
{
    DRActionCall_t *condition = nullptr;
    if (QUORCompareLabels(items[next]->text, DR_CONDITION_LABEL)) {
        next = DRReadUpdateCondition(items, next, nrOfItems, &condition);
    }
    // A failed condition leaves next at -1, so the item is fetched only for a valid position; the
    // null test below must stay first for the same reason.
    const DRLineItem_t *typeItem = next >= 0 ? items[next] : nullptr;
    if (typeItem == nullptr || !DRCheckPlainUpdateLabel(typeItem) ||
        !DRCheckIfEnumeration(typeItem, 1, DR_ENUM_UPDATE_TYPE)) {
        // No owner has been set up yet at this point, so the condition is freed by hand, including
        // one whose own reading failed.
        if (condition != nullptr) {
            DRFreeActionCall(condition);
        }
        return -1;
    }
    // From here on the owners free the condition and the update on every early return.
    QUOROwned<DRActionCall_t> conditionOwner(condition, DRFreeActionCall);
    QUOROwned<DRUpdate_t> update(DRNewUpdate(), DRFreeUpdate);
    DRCheckEnumeration(typeItem->text, DR_ENUM_UPDATE_TYPE, &update->type);
    // The update takes over the condition. The plain pointer is still good for the null test on
    // the next line, but it no longer stands for ownership.
    update->condition = conditionOwner.release();
    update->hasCondition = condition != nullptr;
    next = DRReadActionUpdate(keyword, update.get(), items, next + 1, nrOfItems);
    if (next < 0) {
        return -1;
    }
    // The list becomes the owner only now, after the whole entry has been read, so a half-read
    // update never appears in the action.
    DRAppendToList(list, count, update.release(), DRFreeUpdate);
    return next;
}

void DRProcessActionUpdates(DRAction_t *action, int keyword, int nrOfItems, DRLineItem_t **items)
{
    DRUpdate_t ***list = keyword == DR_KW_UPDATE_AT_START ? &action->updateAtStart
                                                          : &action->updateWhenReady;
    int *count = keyword == DR_KW_UPDATE_AT_START ? &action->nrOfUpdatesAtStart
                                                  : &action->nrOfUpdatesWhenReady;
    // A repeated keyword replaces the updates of its own list; the list of the other keyword is
    // left alone.
    DRFreeList(list, count, DRFreeUpdate);
    int next = 0;
    // An entry in error answers -1 and ends the line, while the entries before it stay. An
    // accepted entry takes at least its type and one more item, so the loop always moves on.
    while (next >= 0 && next < nrOfItems) {
        next = DRReadUpdateEntry(keyword, list, count, items, next, nrOfItems);
    }
}

// Save_state_at_start and Save_state_when_ready: MODE with a state parameter, or MS with a
// module and a state parameter.
void DRProcessSaveState(DRAction_t *action, int keyword, int nrOfItems, DRLineItem_t **items)
{
    const char *name = DRDataKeyword[keyword].name;
    // Checked before the kind is looked at, so that items[0] and items[1] exist in both branches
    // below.
    if (nrOfItems < 2) {
        DRReportKeywordError(keyword, "At least 2 values expected for keyword: %s");
        return;
    }
    if (QUORCompareLabels(items[0]->text, "MODE")) {
        if (nrOfItems != 2) {
            DRReportKeywordError(
                keyword, "Too many values after '%s: MODE ...', just a state parameter is expected.");
            return;
        }
        // MODE has no module; emptying the member removes one that an earlier MS line may have
        // left.
        action->stateModule[0] = '\0';
        QUORStringCopy(action->stateParameter, sizeof(action->stateParameter), items[1]->text);
    } else if (QUORCompareLabels(items[0]->text, "MS")) {
        if (nrOfItems != 3) {
            DRReportKeywordError(keyword, "Wrong values after '%s: MS ...', expecting module name and "
                                          "state parameter label.");
            return;
        }
        QUORStringCopy(action->stateModule, sizeof(action->stateModule), items[1]->text);
        QUORStringCopy(action->stateParameter, sizeof(action->stateParameter), items[2]->text);
    } else {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY,
                             "Invalid value '%s' found after '%s:', expected MODE or MS.",
                             items[0]->text, name);
        return;
    }
    // Reached only by accepted lines, so a refused line leaves the operation, module and parameter
    // of the action as they were.
    action->stateOperation =
        keyword == DR_KW_SAVE_STATE_AT_START ? DR_SAVE_AT_START : DR_SAVE_WHEN_READY;
}

void DRProcessLoadState(DRAction_t *action, int keyword, int nrOfItems, DRLineItem_t **items)
{
    if (nrOfItems != 1) {
        DRReportKeywordError(keyword,
                             "Invalid values after keyword: %s , just a state parameter is expected.");
        return;
    }
    // The label goes into the same stateParameter as that of the save keywords, so a load line
    // after a save line replaces its label as well as its operation.
    QUORStringCopy(action->stateParameter, sizeof(action->stateParameter), items[0]->text);
    action->stateOperation =
        keyword == DR_KW_LOAD_STATE_AT_START ? DR_LOAD_AT_START : DR_LOAD_WHEN_READY;
}

// Entries of an optional relative time followed by an action call; telemetry checks are
// not run and are dropped.
void DRProcessRunActions(DRAction_t *action, int nrOfItems, DRLineItem_t **items)
{
    // A repeated keyword replaces the run actions. For a time, a call and the two parameters of
    // that call, next goes from 0 to 1 past the time and then to 4, where the next entry begins.
    DRFreeList(&action->runAction, &action->nrOfRunActions, DRFreeActionCall);
    int next = 0;
    while (next < nrOfItems) {
        int hasDeltaTime = DRCheckIfDeltaTime(items[next], 0);
        double deltaTime = hasDeltaTime ? DRReadDeltaTime(items[next]) : 0.0;
        // The flag doubles as the step, so it has to be exactly 1 when the item is a time and 0
        // when it is not.
        next += hasDeltaTime;
        // A time with no call behind it ends the line without a message and adds nothing.
        if (next >= nrOfItems) {
            return;
        }
        QUOROwned<DRActionCall_t> call(DRNewRecord<DRActionCall_t>(), DRFreeActionCall);
        DRGetActionCall(items, next, call.get());
        call->hasDeltaTime = hasDeltaTime;
        call->deltaTime = deltaTime;
        // Done for dropped telemetry checks too; otherwise their parameters would be read as
        // further calls. A dropped call is freed by its owner at the end of the turn.
        next += 1 + items[next]->nrOfParameters;
        if (!CRCheckIfTMCheck(call->action)) {
            DRAppendToList(&action->runAction, &action->nrOfRunActions, call.release(), DRFreeActionCall);
        }
    }
}

// Members that hold a single label or enumeration value.
void DRProcessActionSetting(DRAction_t *action, int keyword, const DRLineItem_t *item)
{
    // These members are overwritten by a repeated keyword. A keyword without a case here is
    // ignored silently, as this is the last stop of DRProcessActionMember.
    switch (keyword) {
    case DR_KW_ACTION_ALIAS:
        QUORStringCopy(action->alias, sizeof(action->alias), item->text);
        break;
    case DR_KW_ACTION_LEVEL:
        DRCheckEnumeration(item->text, DR_ENUM_ACTION_LEVEL, &action->level);
        break;
    case DR_KW_ACTION_TYPE:
        DRCheckEnumeration(item->text, DR_ENUM_ACTION_TYPE, &action->type);
        break;
    case DR_KW_ACTION_SUBSYSTEM:
        // Sets the label together with its flag, so the presence of the subsystem is told by
        // hasSubsystem; the run start time works the same way.
        DRSetOptionalLabel(&action->subsystem, &action->hasSubsystem, item);
        break;
    case DR_KW_RUN_TYPE:
        DRCheckEnumeration(item->text, DR_ENUM_RUN_TYPE, &action->runType);
        break;
    case DR_KW_RUN_START_TIME:
        DRSetOptionalLabel(&action->runStartTime, &action->hasRunStartTime, item);
        break;
    case DR_KW_ACTION_POWER_CHECK:
        DRCheckEnumeration(item->text, DR_ENUM_PROFILE_CHECK, &action->powerCheck);
        break;
    case DR_KW_ACTION_DATA_RATE_CHECK:
        DRCheckEnumeration(item->text, DR_ENUM_PROFILE_CHECK, &action->dataRateCheck);
        break;
    case DR_KW_ACTION_PID:
        DRReadPIDNumber(item, "Invalid PID number %s", &action->pid);
        break;
    case DR_KW_DURATION:
        action->duration = DRKeywordValue(keyword, 0, item);
        break;
    case DR_KW_MINIMUM_DURATION:
        action->minimumDuration = DRKeywordValue(keyword, 0, item);
        break;
    case DR_KW_COMPRESSION:
        QUORCheckIfReal(item->text, &action->compression);
        break;
    case DR_KW_SEPARATION:
        DRProcessSeparation(action, item);
        break;
    case DR_KW_WRITE_TO_Z_RECORD:
        DRProcessWriteToZRecord(action, item);
        break;
    default:
        break;
    }
}

void DRProcessActionMember(int keyword, int nrOfItems, DRLineItem_t **items)
{
    // Needs a current action, so an Action keyword must have been processed before any member
    // keyword.
    DRAction_t *action = DRCurrentAction;
    switch (keyword) {
    case DR_KW_OBS_ID:
        DRSetLabelList(&action->obsId, &action->nrOfObsIds, nrOfItems, items);
        break;
    case DR_KW_ACTION_CONSTRAINTS:
        DRSetLabelList(&action->constraint, &action->nrOfConstraints, nrOfItems, items);
        break;
    case DR_KW_ACTION_PARAMETERS:
        DRSetParameterCalls(&action->parameter, &action->nrOfParameters, nrOfItems, items);
        break;
    case DR_KW_INTERNAL_VARIABLES:
        DRSetParameterCalls(&action->variable, &action->nrOfVariables, nrOfItems, items);
        break;
    case DR_KW_COMPUTED_PARAMETERS:
        DRProcessComputedParameters(action, nrOfItems, items);
        break;
    case DR_KW_POWER_INCREASE:
        DRProcessPowerIncrease(action, keyword, nrOfItems, items);
        break;
    case DR_KW_DATA_RATE_INCREASE:
    case DR_KW_DATA_VOLUME:
        DRProcessActionFlowValue(action, keyword, nrOfItems, items);
        break;
    case DR_KW_POWER_PROFILE:
        DRProcessProfile(keyword, nrOfItems, items, &action->powerProfile,
                         &action->nrOfPowerProfile);
        break;
    case DR_KW_DATA_RATE_PROFILE:
        DRProcessProfile(keyword, nrOfItems, items, &action->dataRateProfile,
                         &action->nrOfDataRateProfile);
        break;
    case DR_KW_ACTION_DATAFLOW:
        DRProcessActionDataflow(action, nrOfItems, items);
        break;
    case DR_KW_UPDATE_AT_START:
    case DR_KW_UPDATE_WHEN_READY:
        DRProcessActionUpdates(action, keyword, nrOfItems, items);
        break;
    case DR_KW_SAVE_STATE_AT_START:
    case DR_KW_SAVE_STATE_WHEN_READY:
        DRProcessSaveState(action, keyword, nrOfItems, items);
        break;
    case DR_KW_LOAD_STATE_AT_START:
    case DR_KW_LOAD_STATE_WHEN_READY:
        DRProcessLoadState(action, keyword, nrOfItems, items);
        break;
    case DR_KW_RUN_ACTIONS:
        DRProcessRunActions(action, nrOfItems, items);
        break;
    // Passes on the first item alone, so the line must have at least one, and further items are
    // not looked at. A new keyword that takes a list needs its own case above.
    default:
        DRProcessActionSetting(action, keyword, items[0]);
        break;
    }
}

}  // namespace

// The one entry point of this code for the rest of the reader. It relies on the item checks having
// run, as the functions behind it read items[0] without testing the count.
void DRProcessActionKeyword(int keyword, int nrOfItems, DRLineItem_t **items)
{
    if (keyword == DR_KW_ACTION) {
        DRProcessAction(nrOfItems, items);
    } else {
        DRProcessActionMember(keyword, nrOfItems, items);
    }
}
