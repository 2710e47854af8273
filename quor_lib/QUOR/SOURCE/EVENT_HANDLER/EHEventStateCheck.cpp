/*
 * Turns a state label and its parameters, already split into line items, into a state record with
 * an active flag and an optional count. Control runs from EHCheckEventState: the label gives the
 * definition, the parameters are gathered in a local EHStateParameters_t, and the definition's
 * type then decides whether EXP and ITEM are required or forbidden before the state record is
 * looked up. The first refusal ends the check, because the helpers answer 0 and their callers pass
 * it on. The result is filled in only after the last check, so a refused line leaves it untouched.
 */
#include "EHEventStateCheck.h"

#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHFileReader.h"
#include "EHStateHandler.h"
#include "QUORStringUtils.h"

namespace {

// The parameters of an event state, as given.
struct EHStateParameters_t {
    const char *experiment;  // null when not given
    const char *item;
    // Kept as the item and not only as a number, so that a later error can quote the count as it
    // was written; null means that no COUNT was accepted.
    const EHLineItem_t *count;
    int countValue;
};

// Buffers an Error about the state item (at its line) and an optional Info; answers 0.
int EHRefuseState(const EHLineItem_t *item, const char *format, const char *text, const char *info)
{
    // The line is set first so that the error that follows is placed at it.
    EHTraceLine(item->lineNumber);
    EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    if (info != nullptr) {
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    return 0;
}

// A parameter value refused: the Error and "In parameter %s of event %s".
int EHRefuseParameter(const EHLineItem_t *parameter, const char *format, const char *stateLabel)
{
    EHRefuseState(parameter, format, parameter->value, nullptr);
    EHReportErrorString2(0, QUOR_INFO, QUOR_TRACE_NONE, "In parameter %s of event %s", parameter->text, stateLabel);
    return 0;
}

// The format takes the event label here, not the value, while the line reported is still that of
// the repeated parameter.
int EHRefuseRepeated(const EHLineItem_t *parameter, const char *format, const char *stateLabel)
{
    return EHRefuseState(parameter, format, stateLabel, nullptr);
}

// An identifier value of EXP or ITEM, given once.
int EHReadLabelParameter(const EHLineItem_t *parameter, const char *stateLabel, const char **value,
                         const char *repeated, const char *invalid)
{
    // A value stored by an earlier parameter marks the repeat, so the caller must start with null;
    // EXP given twice is refused even when both values are equal.
    if (*value != nullptr) {
        return EHRefuseRepeated(parameter, repeated, stateLabel);
    }
    if (!QUORCheckIfID(parameter->value)) {
        return EHRefuseParameter(parameter, invalid, stateLabel);
    }
    *value = parameter->value;
    return 1;
}

// Accepts a whole number from 1 up; 0 is an integer but out of range. The item pointer is set
// last, so a non-null count means that countValue has passed both tests.
int EHReadCountParameter(const EHLineItem_t *parameter, const char *stateLabel, EHStateParameters_t *parameters)
{
    if (parameters->count != nullptr) {
        return EHRefuseRepeated(parameter, "Parameter COUNT multiple defined for event %s", stateLabel);
    }
    if (!QUORCheckIfInt(parameter->value, &parameters->countValue)) {
        return EHRefuseParameter(parameter, "Parameter COUNT %s not an integer", stateLabel);
    }
    if (parameters->countValue < 1) {
        return EHRefuseParameter(parameter, "Parameter COUNT %s out of range", stateLabel);
    }
    parameters->count = parameter;
    return 1;
}

// items must hold the label and then nrOfParameters further pointers, since the loop includes that
// last index. The parameters may come in any order, and the first bad one ends the loop.
int EHReadStateParameters(EHLineItem_t *const *items, EHStateParameters_t *parameters)
{
    const char *stateLabel = items[0]->text;
    for (int i = 1; i <= items[0]->nrOfParameters; i++) {
        const EHLineItem_t *parameter = items[i];
        // Stays 0 for an unknown name, which then leaves through the same exit as a refused value.
        int valid = 0;
        if (QUORCompareLabels(parameter->text, "EXP")) {
            valid = EHReadLabelParameter(parameter, stateLabel, &parameters->experiment,
                                         "Parameter EXP multiple defined for event %s", "Experiment %s not an identifier");
        } else if (QUORCompareLabels(parameter->text, "ITEM")) {
            valid = EHReadLabelParameter(parameter, stateLabel, &parameters->item,
                                         "Parameter ITEM multiple defined for event %s", "Item %s not an identifier");
        } else if (QUORCompareLabels(parameter->text, "COUNT")) {
            valid = EHReadCountParameter(parameter, stateLabel, parameters);
        } else {
            EHTraceLine(parameter->lineNumber);
            EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown parameter %s for event %s",
                                 parameter->text, stateLabel);
        }
        if (!valid) {
            return 0;
        }
    }
    return 1;
}

// EXP and ITEM go together, and only with engine events, which need them.
int EHCheckExperimentAndItem(const EHLineItem_t *item, const EHEventDef_t *definition,
                             const EHStateParameters_t *parameters)
{
    // Indexed by eventType, so the texts must stay in the order of the type values, and a further
    // type that takes no item needs its own text here.
    static const char *const EH_ITEM_NOT_ALLOWED[] = {"Item not allowed for fixed event %s",
                                                      "Item not allowed for global event %s",
                                                      "Item not allowed for PTB event %s"};
    const int hasExperiment = parameters->experiment != nullptr;
    const int hasItem = parameters->item != nullptr;
    if (hasExperiment && !hasItem) {
        return EHRefuseState(item, "No item defined for event %s", item->text,
                             "Item must be defined if experiment defined");
    }
    if (!hasExperiment && hasItem) {
        return EHRefuseState(item, "No experiment defined for event %s", item->text,
                             "Experiment must be defined if item defined");
    }
    // Past the two tests above, EXP and ITEM are either both given or both absent, so
    // hasExperiment alone stands for the pair from here on.
    if (definition->eventType == EH_EVENT_QUOR && !hasExperiment) {
        return EHRefuseState(item, "No item defined for QUOR event %s", item->text,
                             "QUOR events need EXP and ITEM parameters");
    }
    if (definition->eventType != EH_EVENT_QUOR && hasExperiment) {
        return EHRefuseState(item, EH_ITEM_NOT_ALLOWED[definition->eventType], item->text, nullptr);
    }
    return 1;
}

// The state record of the label; a missing one of an engine event whose item the check refuses
// has been reported by the check.
EHStateItem_s *EHFindStateItem(const EHLineItem_t *item, const EHEventDef_t *definition,
                               const EHStateParameters_t *parameters, int *isActive)
{
    EHStateItem_s *stateItem = EHGetEventState(item->text, nullptr, parameters->experiment, parameters->item, isActive);
    if (stateItem != nullptr) {
        return stateItem;
    }
    // The other types were refused earlier if they had EXP or ITEM, so no parameter of the line
    // can explain a missing record.
    if (definition->eventType != EH_EVENT_QUOR) {
        EHReportInternalError(3003);
    }
    EHTraceLine(item->lineNumber);
    // When the check accepts the pair, a record should have existed, hence the internal error.
    if (EHCheckQUORItem(definition->eventId, parameters->experiment, parameters->item)) {
        EHReportInternalError(3002);
    }
    return nullptr;
}

// A multi-event's count must select one of its sub-events.
int EHCheckMultiEventCount(const EHLineItem_t *item, const EHStateItem_s *stateItem,
                           const EHStateParameters_t *parameters)
{
    if (parameters->count == nullptr) {
        return EHRefuseState(item, "No event count defined for multi-event %s", item->text, nullptr);
    }
    // The index counts from 0 and the messages from 1. With an offset of 100 and 3 sub-states,
    // count 203 gives sub-event 2 and passes, 45 gives 0 and is too low, and 412 gives 4 and is
    // too high.
    const int subEvent = EHGetSubStateIndex(stateItem, parameters->countValue) + 1;
    if (subEvent >= 1 && subEvent <= stateItem->nrOfSubStates) {
        return 1;
    }
    EHTraceLine(item->lineNumber);
    EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid event count %s for multi-event %s",
                         parameters->count->value, item->text);
    if (subEvent < 1) {
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Event ID in count number shall be at least 1");
    } else {
        EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "Event ID in count number has maximum %d",
                         stateItem->nrOfSubStates);
    }
    return 0;
}

}  // namespace

int EHCheckEventState(EHLineItem_t *const *items, EHEventStateValue_t *value)
{
    const EHLineItem_t *item = items[0];
    int isActive = 0;
    const EHEventDef_t *definition = EHGetEventDefByState(item->text, nullptr, &isActive, nullptr);
    if (definition == nullptr) {
        return EHRefuseState(item, "Unknown event state %s", item->text, nullptr);
    }
    // This precedes the source test, so such a label is reported even when its states do not come
    // from the input event file.
    if (definition->hasSubEvents && definition->eventType != EH_EVENT_PTB) {
        return EHRefuseState(item, "Event %s not allowed as input event", item->text,
                             "Its sub-events must be used here instead");
    }
    if (EHGetEventSource(definition) != EH_SOURCE_INPUT_FILE) {
        return 0;
    }
    // The nulls and the 0 matter: they let the readers detect repeats, and a line without COUNT
    // ends with hasCount 0 and count 0.
    EHStateParameters_t parameters = {nullptr, nullptr, nullptr, 0};
    if (!EHReadStateParameters(items, &parameters) || !EHCheckExperimentAndItem(item, definition, &parameters)) {
        return 0;
    }
    EHStateItem_s *stateItem = EHFindStateItem(item, definition, &parameters, &isActive);
    // Only a multi-event must have a count; for the others COUNT is optional and is passed on as
    // read.
    if (stateItem == nullptr || (stateItem->isMulti && !EHCheckMultiEventCount(item, stateItem, &parameters))) {
        return 0;
    }
    value->stateItem = stateItem;
    value->state = isActive;
    value->hasCount = parameters.count != nullptr;
    value->count = parameters.countValue;
    return 1;
}

// The integer division drops the part of the count below the offset: with offset 100, count 203
// gives 2 - 1 = 1. A count below the offset gives -1 and a large one can pass the last sub-state,
// so the range must be checked before the answer is used as an index.
int EHGetSubStateIndex(const EHStateItem_s *stateItem, int count)
{
    const int offset = stateItem->eventDef->subEventOffset;
    return stateItem->isMulti && offset > 0 ? count / offset - 1 : 0;
}
