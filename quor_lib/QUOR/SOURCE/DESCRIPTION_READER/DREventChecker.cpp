/*
 * Checks the events that descriptions refer to against what the event handler has loaded and
 * writes the findings to the reader's message buffer. DRCheckEvents walks the global experiment
 * list and looks at the constraint conditions of an experiment, then its housekeeping events, then
 * its output events. A condition is first resolved to its event definition, whose type decides
 * between the rules for engine events and those for events with a single state. A place record
 * travels along so that an Error can be followed by an Info naming constraint and experiment.
 * Experiments, event definitions and states must be loaded before the call.
 */
#include "DREventChecker.h"

#include <initializer_list>

#include "DRErrorHandler.h"
#include "DescriptionReader.h"
#include "EventHandler.h"

namespace {

// Faults of a FIXED, GLOBAL or PTB event, by event type.
const char *const DR_NO_EXPERIMENT_FORMAT[] = {
    "No experiment allowed for fixed event %s",
    "No experiment allowed for global event %s",
    "No experiment allowed for PTB event %s",
};
// Both tables are indexed directly with the event type, so the order of their texts has to follow
// the values from EH_EVENT_FIXED to EH_EVENT_PTB; DRCheckCondition lets no other type through to
// that lookup.
const char *const DR_NO_ITEM_FORMAT[] = {
    "No item allowed for fixed event %s",
    "No item allowed for global event %s",
    "No item allowed for PTB event %s",
};

// Where a faulty reference stands, for the Info line that follows its Error.
typedef struct DRConditionPlace_t {
    const DRConstraint_t *constraint;
    const DRExperiment_t *experiment;
} DRConditionPlace_t;

void DRReportConditionPlace(const DRConditionPlace_t *place)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In condition of constraint %s in exp %s",
                         place->constraint->label, place->experiment->label);
}

void DRReportConditionFault(const DRConditionPlace_t *place, const char *format, const char *label)
{
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, label);
    DRReportConditionPlace(place);
}

int DRIsEventCondition(const DRCondition_t *condition)
{
    return condition->type == DR_CONDITION_EVENT || condition->type == DR_CONDITION_EVENT_DT ||
           condition->type == DR_CONDITION_MOMENTARY;
}

// Engine events exist per experiment and item: only EVENT conditions with an item name them,
// and the item must be one of the condition experiment (else of the owning experiment).
void DRCheckEngineEventCondition(const DRConditionPlace_t *place, const DRCondition_t *condition)
{
    if (condition->type == DR_CONDITION_EVENT_DT) {
        DRReportConditionFault(place, "QUOR event %s not allowed on EVENT_DT", condition->event);
        return;
    }
    if (condition->type == DR_CONDITION_MOMENTARY) {
        DRReportConditionFault(place, "QUOR event %s not allowed on MOMENTARY", condition->event);
        return;
    }
    // For engine events event2 holds the item, and the state lookup below cannot find a state
    // without it.
    if (condition->event2[0] == '\0') {
        DRReportConditionFault(place, "Item parameter needed for QUOR event %s", condition->event);
        return;
    }
    const DRConstraint_t *constraint = place->constraint;
    const char *experiment =
        constraint->hasConditionExperiment ? constraint->conditionExperiment : place->experiment->label;
    int isActive = 0;
    // Only a null result counts: no state exists for this combination of event, experiment and
    // item. Whether the event is active at the moment plays no part.
    if (EventHandlerGetEventState(condition->event, experiment, condition->event2, &isActive) == nullptr) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid item %s for QUOR event %s",
                             condition->event2, condition->event);
        DRReportConditionPlace(place);
    }
}

// FIXED, GLOBAL and PTB events have one state for everybody: no experiment, no item, no
// multi-event, and a MOMENTARY condition needs an event that is not CONTINUOUS.
void DRCheckSingleEventCondition(const DRConditionPlace_t *place, const DRCondition_t *condition,
                                 const EHEventDef_t *definition)
{
    if (place->constraint->hasConditionExperiment) {
        DRReportConditionFault(place, DR_NO_EXPERIMENT_FORMAT[definition->eventType], condition->event);
        return;
    }
    if (condition->event2[0] != '\0') {
        DRReportConditionFault(place, DR_NO_ITEM_FORMAT[definition->eventType], condition->event);
        return;
    }
    int isActive = 0;
    const EHStateItem_s *state = EventHandlerGetEventState(condition->event, "", "", &isActive);
    // A missing state is not reported here, as the definition was already found. The test does not
    // return, so a multi-event that is also continuous gets a second Error on a MOMENTARY
    // condition.
    if (state != nullptr && state->isMulti) {
        DRReportConditionFault(place, "Multi-event %s not allowed in condition", condition->event);
    }
    if (condition->type == DR_CONDITION_MOMENTARY && definition->stateType == EH_STATE_CONTINUOUS) {
        DRReportConditionFault(place, "Continuous event %s not allowed on MOMENTARY", condition->event);
    }
}

// Resolves the event name first, because the rule set depends on the event type. A type that is
// neither the engine type nor within the FIXED to PTB range passes without a message.
void DRCheckCondition(const DRConditionPlace_t *place, const DRCondition_t *condition)
{
    int isActive = 0;
    const EHEventDef_t *definition = EventHandlerGetEventDef(condition->event, &isActive);
    if (definition == nullptr) {
        DRReportConditionFault(place, "Unknown event state %s", condition->event);
    } else if (definition->eventType == EH_EVENT_QUOR) {
        DRCheckEngineEventCondition(place, condition);
    } else if (definition->eventType >= EH_EVENT_FIXED && definition->eventType <= EH_EVENT_PTB) {
        DRCheckSingleEventCondition(place, condition, definition);
    }
}

void DRCheckConstraintEvents(const DRExperiment_t *experiment)
{
    for (int c = 0; c < experiment->nrOfConstraints; c++) {
        const DRConditionPlace_t place = {experiment->constraint[c], experiment};
        for (int i = 0; i < place.constraint->nrOfConditions; i++) {
            const DRCondition_t *condition = place.constraint->condition[i];
            if (DRIsEventCondition(condition)) {
                DRCheckCondition(&place, condition);
            }
        }
    }
}

// Answers 0 after reporting the first faulty housekeeping event.
int DRCheckHKEvents(const DRExperiment_t *experiment)
{
    // Without a positive volume the two event labels are not looked up, so an experiment with
    // volume 0.0 passes.
    if (experiment->hkDataVolume <= 0.0) {
        return 1;
    }
    // When a description gives one event, DRProcessHKDataVolume stores it in both fields, so
    // stopping at the first fault also keeps the same event from being reported twice.
    for (const char *label : {experiment->hkDataVolumeId, experiment->hkDataVolumeId2}) {
        int isActive = 0;
        const EHStateItem_s *state = EventHandlerGetEventState(label, "", "", &isActive);
        if (state == nullptr || state->isMulti) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE,
                                state == nullptr ? "Unknown or invalid event state %s"
                                                 : "Multi-event %s not allowed as HK event",
                                label);
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In HK data volume of experiment %s",
                                experiment->label);
            return 0;
        }
    }
    return 1;
}

// Unlike the housekeeping check, this loop goes on after a fault and reports each unknown event.
void DRCheckOutputEvents(const DRExperiment_t *experiment)
{
    for (int i = 0; i < experiment->nrOfOutputEvents; i++) {
        int isActive = 0;
        if (EventHandlerGetEventDef(experiment->outputEvent[i], &isActive) == nullptr) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Unknown event state %s",
                                experiment->outputEvent[i]);
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "As output event in experiment %s",
                                experiment->label);
        }
    }
}

}  // namespace

void DRCheckEvents(void)
{
    for (int e = 0; e < DRNrOfExperiments; e++) {
        const DRExperiment_t *experiment = DRExperiment[e];
        DRCheckConstraintEvents(experiment);
        // A housekeeping fault suppresses the output event check of this experiment only; the loop
        // goes on with the next one.
        if (DRCheckHKEvents(experiment)) {
            DRCheckOutputEvents(experiment);
        }
    }
}
