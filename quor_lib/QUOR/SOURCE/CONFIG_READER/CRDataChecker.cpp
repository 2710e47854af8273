/*
 * Cross-checks the configuration data against the experiment descriptions and the event
 * definitions, after removing the entries of experiments that are not simulated.
 * ConfigReaderCrossCheck drives a run: it empties the error buffer, compacts the resource and
 * output format lists, lets CRCrossCheckData run the description checks, the event checks or both,
 * then publishes the messages and returns the severity. The checks pass their findings on through
 * that shared buffer instead of return codes, so one bad entry does not keep the later checks from
 * running. Several checks also store what they looked up, such as item records and event states,
 * in the configuration records.
 */
#include "CRDataChecker.h"

#include <cstring>
#include <vector>

#include "ConfigReader.h"
#include "CRDataHandler.h"
#include "CRErrorHandler.h"
#include "CRPlanningPeriods.h"
#include "CRResources.h"
#include "DescriptionReader.h"
#include "EventHandler.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

// Flow types of a description record.
#define CR_FLOW_TO 1
#define CR_FLOW_FROM 2
#define CR_FLOW_TO_DS 3
#define CR_FLOW_FROM_DS 4
#define CR_FLOW_FROM_FTS 5

// These three lists run parallel to CRDerivedEvent: slot i holds the states of derived event i. A
// null slot means that the definition was refused. The states themselves belong to the event
// handler; CRCheckDerivedEvents allocates the lists and frees just the lists when it is done.
EHStateItem_s **CRDerivedEventStateList = nullptr;
EHStateItem_s **CRLeftEventStateList = nullptr;
EHStateItem_s **CRRightEventStateList = nullptr;

// Derived events already found to lead to no recursion, while derived events are checked; a
// walk that meets one again stops there, so shared operands are followed once.
static int *CRNoRecursionFrom = nullptr;

// Messages of the checks carry no file trace.
static void CRCheckError(const char *format, const char *text)
{
    CRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, text);
}

static void CRCheckError2(const char *format, const char *text1, const char *text2)
{
    CRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, format, text1, text2);
}

static void CRCheckInfo(const char *format, const char *text)
{
    CRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, format, text);
}

// Looks up a label that names an event state, not an event. Callers that do not need the state
// number pass null for it; the local variable gives the event handler a place to write to in
// either case.
static EHStateItem_s *CRGetEventState(const char *label, int *stateNumber)
{
    int state = 0;
    EHStateItem_s *stateItem = EventHandlerGetEventState(label, "", "", &state);
    if (stateNumber != nullptr) {
        *stateNumber = state;
    }
    return stateItem;
}

// ---------------------------------------------------------------------------------------------
// Entries of experiments that are not simulated
// ---------------------------------------------------------------------------------------------

static int CRIsSimulatedResource(const CRResource_t *resource)
{
    // A resource without an item belongs to no experiment, so it is kept whatever experiments are
    // simulated.
    return resource->itemType == CR_RES_ITEM_NONE || CRCheckIfIncluded(resource->experiment);
}

static int CRIsSimulatedFormat(const CROutputFormat_t *format)
{
    // Only a format with experiment scope can be dropped; for the other scopes the experiment
    // field is not looked at.
    return format->scope != CR_SCOPE_EXPERIMENT || CRCheckIfIncluded(format->experiment);
}

// Compacts the list in place and keeps its order. The write position never passes the read
// position, so no entry is overwritten before it has been looked at. With three resources of which
// the second is not simulated, the third moves from slot 2 to slot 1 and the count becomes 2.
static void CRDropResourcesNotSimulated(void)
{
    int kept = 0;
    for (int i = 0; i < CRNrOfResources; i++) {
        if (CRIsSimulatedResource(CRResource[i])) {
            CRResource[kept++] = CRResource[i];
        } else {
            // The list owns its resources, so a dropped one has to be released here; after the
            // compaction nothing in the list points to it.
            CRFreeResource(CRResource[i]);
        }
    }
    CRNrOfResources = kept;
    // An empty list is represented by a null pointer and a count of 0, so the array itself goes as
    // well.
    if (kept == 0) {
        CRFreeMemory(CRResource);
        CRResource = nullptr;
    }
}

// Works as CRDropResourcesNotSimulated does, except that a format is released as one block of
// memory.
static void CRDropFormatsNotSimulated(void)
{
    int kept = 0;
    for (int i = 0; i < CRNrOfOutputFormats; i++) {
        if (CRIsSimulatedFormat(CROutputFormat[i])) {
            CROutputFormat[kept++] = CROutputFormat[i];
        } else {
            CRFreeMemory(CROutputFormat[i]);
        }
    }
    CRNrOfOutputFormats = kept;
    if (kept == 0) {
        CRFreeMemory(CROutputFormat);
        CROutputFormat = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Descriptions
// ---------------------------------------------------------------------------------------------

static void CRReportResourceItem(const char *format, const char *item, const CRResource_t *resource)
{
    CRCheckError2(format, item, CRGetEnumerationLabel(1, resource->resource));
}

// The description record of the resource's item, or null after reporting.
static void *CRFindResourceItem(const CRResource_t *resource, DRExperiment_t *experiment)
{
    switch (resource->itemType) {
    case CR_RES_ITEM_EXP:
        return experiment;
    case CR_RES_ITEM_MODE: {
        DRMode_t *mode = DRGetModeL(resource->experiment, resource->secondLabel);
        if (mode == nullptr) {
            CRReportResourceItem("Invalid mode item %s for resource %s", resource->secondLabel, resource);
        }
        return mode;
    }
    case CR_RES_ITEM_MS: {
        // The module is looked up first so that the message can tell an unknown module (second
        // label) from an unknown state of a known module (third label).
        if (DRGetModuleL(resource->experiment, resource->secondLabel) == nullptr) {
            CRReportResourceItem("Invalid module item %s for resource %s", resource->secondLabel, resource);
            return nullptr;
        }
        DRModuleState_t *state = DRGetModuleStateL(resource->experiment, resource->secondLabel, resource->thirdLabel);
        if (state == nullptr) {
            CRReportResourceItem("Invalid MS item %s for resource %s", resource->thirdLabel, resource);
        }
        return state;
    }
    case CR_RES_ITEM_ACTION: {
        DRAction_t *action = DRGetActionL(resource->experiment, resource->secondLabel);
        if (action == nullptr) {
            CRReportResourceItem("Invalid action item %s for resource %s", resource->secondLabel, resource);
        }
        return action;
    }
    default:
        return nullptr;
    }
}

// The data-rate resources need an experiment whose data flow fits the rate.
static void CRCheckResourceFlow(const CRResource_t *resource, const DRExperiment_t *experiment)
{
    // Flow types 1 and 3 count as science, while 2, 4 and 5 count as downlink. A value outside
    // this range fits neither, so it is reported for each of the three rates checked below.
    int flow = experiment->dataflowType;
    int isScience = flow == CR_FLOW_TO || flow == CR_FLOW_TO_DS;
    switch (resource->resource) {
    case DOWNLINK_RATE:
        if (flow != CR_FLOW_FROM && flow != CR_FLOW_FROM_DS && flow != CR_FLOW_FROM_FTS) {
            CRCheckError("Item %s is not a valid downlink experiment", resource->experiment);
        }
        break;
    case ACQUISITION_RATE:
        if (!isScience) {
            CRCheckError("Item %s is not a valid science experiment", resource->experiment);
        }
        break;
    case SSMM_DUMP_RATE:
        if (!isScience) {
            // The memory test comes second, so an experiment with the wrong flow gets one message
            // and not two.
            CRCheckError("Item %s is not a valid science experiment", resource->experiment);
        } else if (experiment->localMemory == 0.0) {
            CRCheckError("Item %s has no local memory for SSMM dump", resource->experiment);
        }
        break;
    default:
        break;
    }
}

// Links each resource that has an item to its description record. An unknown experiment ends the
// work on that resource, because the item lookup and the flow check both need the experiment.
static void CRCheckResourceItems(void)
{
    for (int i = 0; i < CRNrOfResources; i++) {
        CRResource_t *resource = CRResource[i];
        if (resource->itemType == CR_RES_ITEM_NONE) {
            continue;
        }
        DRExperiment_t *experiment = DRGetExperimentL(resource->experiment);
        if (experiment == nullptr) {
            CRReportResourceItem("Invalid experiment item %s for resource %s", resource->experiment, resource);
            continue;
        }
        // Null is stored when the mode, module state or action is unknown. The flow check still
        // runs then, since it depends on the experiment alone, so one resource can give two
        // messages.
        resource->itemRecord = CRFindResourceItem(resource, experiment);
        CRCheckResourceFlow(resource, experiment);
    }
}

static void CRCheckOutputFormats(void)
{
    for (int i = 0; i < CRNrOfOutputFormats; i++) {
        const CROutputFormat_t *format = CROutputFormat[i];
        if (format->scope == CR_SCOPE_EXPERIMENT && DRGetExperimentL(format->experiment) == nullptr) {
            CRCheckError("Invalid experiment %s for output format", format->experiment);
        } else if (format->scope == CR_SCOPE_DATA_BUS && DRGetDataBusL(format->dataBus) == nullptr) {
            CRCheckError("Invalid data bus %s for output format", format->dataBus);
        } else {
            // Valid formats leave here, so the Info line below follows only an error and tells
            // which format it was about.
            continue;
        }
        CRCheckInfo("For output format with value type %s",
                    CRGetEnumerationLabel(CR_GROUP_OUTPUT_TYPE, format->outputType));
    }
}

static void CRCheckDoNotExpandExps(void)
{
    for (int i = 0; i < CRNrOfDoNotExpandExps; i++) {
        const char *experiment = CRDoNotExpandExpList[i];
        // A name missing from the descriptions is an error only when the experiment is included in
        // the simulation; an excluded one may stay in the list unreported.
        if (DRGetExperimentL(experiment) == nullptr && CRCheckIfIncluded(experiment)) {
            CRCheckError("Invalid do not expand experiment %s", experiment);
        }
    }
}

// Builds for each report an array of experiment records in which slot j belongs to experiment name
// j. An unknown name is reported and leaves null in its slot, so users of the array must expect
// null entries.
static void CRResolveResourcesReports(void)
{
    for (int i = 0; i < CRNrOfResourcesReportDef; i++) {
        CRResourcesReportDef_t *report = CRResourceReportList[i];
        // The array of an earlier cross-check is released first, so running the check again does
        // not leak it. The pointer must therefore be null or come from CRAllocateMemory on entry.
        // It is cleared at once because a report without experiments keeps no array.
        CRFreeMemory(report->experimentRecord);
        report->experimentRecord = nullptr;
        if (report->nrOfExperiments == 0) {
            continue;
        }
        report->experimentRecord = static_cast<DRExperiment_t **>(
            CRAllocateMemory(report->nrOfExperiments * static_cast<int>(sizeof(DRExperiment_t *)), __FILE__, __LINE__));
        for (int j = 0; j < report->nrOfExperiments; j++) {
            report->experimentRecord[j] = DRGetExperimentL(report->experiment[j]);
            if (report->experimentRecord[j] == nullptr) {
                CRCheckError2("Invalid experiment item %s for resource report %s", report->experiment[j],
                              report->columnName);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------

static const char *const CRDefaultEventProperties[] = {"kelp:station", "kelp:spacecraft", "kelp:rtlt"};

static const EHPropertyDef_t *CRFindEventProperty(const EHEventDef_t *definition, const char *label)
{
    for (int i = 0; i < definition->nrOfProperties; i++) {
        if (QUORCompareLabels(definition->properties[i].label, label)) {
            return &definition->properties[i];
        }
    }
    return nullptr;
}

static int CRIsDefaultEventProperty(const char *label)
{
    for (const char *property : CRDefaultEventProperties) {
        if (QUORCompareLabels(property, label)) {
            return 1;
        }
    }
    return 0;
}

// Checks the property from which an event-based resource takes its value. The property must be
// listed by the event or be a default one, fit the state that the resource names, and not be of
// type label.
static void CRCheckResourceProperty(const CRResource_t *resource, const char *resourceLabel)
{
    int stateNumber = 0;
    EHStateItem_s *state = CRGetEventState(resource->event, &stateNumber);
    if (state == nullptr) {
        CRCheckError2("Invalid event %s defined for resource %s", resource->event, resourceLabel);
        return;
    }
    const EHPropertyDef_t *property = CRFindEventProperty(state->eventDef, resource->property);
    if (property == nullptr) {
        // A default property that the definition does not list has no option or type to test, so
        // the check ends here in both cases. When the definition does list it, the tests below
        // apply to it as well.
        if (!CRIsDefaultEventProperty(resource->property)) {
            CRCheckError2("Invalid event property %s defined for resource %s", resource->property, resourceLabel);
        }
        return;
    }
    // A start property is refused for state number 0 and an end property for state number 1. Other
    // options are accepted with either state.
    if ((property->option == EH_OPTION_START && stateNumber == 0) ||
        (property->option == EH_OPTION_END && stateNumber == 1)) {
        CRCheckError2("Invalid event state for event property %s, defined for resource %s", resource->property,
                      resourceLabel);
    }
    // This test does not depend on the one before, so a property with both a wrong state and the
    // label type gives two messages.
    if (property->type == EH_PROPERTY_LABEL) {
        CRCheckError2("Invalid event property type LABEL for property %s, defined for resource %s",
                      resource->property, resourceLabel);
    }
}

// Resolves the event of each value that is given by event, and then checks the event property of
// resources that are event based.
static void CRCheckResourceEvents(void)
{
    for (int i = 0; i < CRNrOfResources; i++) {
        CRResource_t *resource = CRResource[i];
        const char *resourceLabel = CRGetEnumerationLabel(1, resource->resource);
        for (int j = 0; j < resource->nrOfValues; j++) {
            CRResourceValue_t *record = resource->values[j];
            if (record->kind != CR_RES_VALUE_BY_EVENT) {
                continue;
            }
            int stateNumber = 0;
            EHStateItem_s *state = CRGetEventState(record->event, &stateNumber);
            if (state == nullptr) {
                CRCheckError2("Invalid event %s defined for resource %s", record->event, resourceLabel);
            } else if (state->isMulti) {
                CRCheckError2("Multi-event %s not allowed for resource %s", record->event, resourceLabel);
            } else {
                // The state and its number are stored together and only after both tests have
                // passed. A refused value keeps what it had before, and the error in the buffer is
                // the sign that it was not resolved.
                record->stateItem = state;
                record->stateNumber = stateNumber;
            }
        }
        if (resource->eventBased) {
            CRCheckResourceProperty(resource, resourceLabel);
        }
    }
}

// Texts of the checks of a base or contained event of a related-events definition.
struct CRRelatedTexts_t {
    const char *invalid;
    const char *quor;
    const char *momentary;
    const char *subEvents;
};

static const CRRelatedTexts_t CRBaseEventTexts = {"Invalid base event %s", "Base event %s may not be an QUOR event",
                                                  "Base event %s may not be MOMENTARY",
                                                  "Base event %s may not have sub-events"};
static const CRRelatedTexts_t CRContainedEventTexts = {
    "Invalid contained event %s", "Contained event %s may not be an QUOR event",
    "Contained event %s may not be MOMENTARY", "Contained event %s may not have sub-events"};

// Adds the same Info line to each error and returns 0, so that the caller can report and mark the
// event invalid in one assignment.
static int CRReportRelatedEvent(const char *format, const char *event)
{
    CRCheckError(format, event);
    CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "For related events definition");
    return 0;
}

// Checks a base or contained event of a related-events definition; 1 when it is valid.
static int CRCheckRelatedEvent(const char *event, const CRRelatedTexts_t *texts)
{
    const EHEventDef_t *definition = EventHandlerGetEventLabel(event);
    // The tests below read the definition, so an unknown event has to leave here.
    if (definition == nullptr) {
        return CRReportRelatedEvent(texts->invalid, event);
    }
    int valid = 1;
    // The three tests do not exclude each other. A momentary event with sub-events, for example,
    // gives two errors, each with its own Info line.
    if (definition->eventType == EH_EVENT_QUOR) {
        valid = CRReportRelatedEvent(texts->quor, event);
    }
    if (definition->stateType == EH_STATE_MOMENTARY) {
        valid = CRReportRelatedEvent(texts->momentary, event);
    }
    if (definition->hasSubEvents) {
        valid = CRReportRelatedEvent(texts->subEvents, event);
    }
    return valid;
}

static void CRCheckRelatedEvents(void)
{
    for (int i = 0; i < CRNrOfRelatedEvents; i++) {
        const CRRelatedEventDef_t *related = CRRelatedEvent[i];
        // The contained events are not looked at when the base event is refused. For contained
        // events the return value is not needed, since the error has already been put in the
        // buffer.
        if (!CRCheckRelatedEvent(related->event, &CRBaseEventTexts)) {
            continue;
        }
        for (int j = 0; j < related->nrOfEvents; j++) {
            CRCheckRelatedEvent(related->relatedEvent[j], &CRContainedEventTexts);
        }
    }
}

// The label here names an event, not a state. The states are therefore found by comparing their
// definition pointers, and the event must have exactly one state.
static void CRCheckPointingEvent(void)
{
    if (!CRPointingEventDefined) {
        return;
    }
    const EHEventDef_t *definition = EventHandlerGetEventLabel(CRPointingEventLabel);
    const EHStateItem_s *state = nullptr;
    int nrOfStates = 0;
    for (int i = 0; definition != nullptr && i < EHNrOfEventStates; i++) {
        if (EHEventStateList[i]->eventDef == definition) {
            state = EHEventStateList[i];
            nrOfStates++;
        }
    }
    // An unknown event skips the loop and leaves the count at 0, so it gets the same message as an
    // event with several states. Past this test the count is 1, which means that state has been
    // set and can be read.
    if (nrOfStates != 1) {
        CRCheckError("Invalid pointing event %s", CRPointingEventLabel);
    } else if (state->isMulti) {
        CRCheckError("Pointing event %s may not be a multi-event", CRPointingEventLabel);
    }
}

static void CRCheckResolveToEvent(void)
{
    if (!CRResolveToEventDefined) {
        return;
    }
    EHStateItem_s *state = CRGetEventState(CRResolveToEventLabel, nullptr);
    // The label may name a state or an event. When no state matches, it is tried as an event and
    // replaced by the label of its inactive state, or of its active state when the inactive label
    // is empty.
    if (state == nullptr) {
        const EHEventDef_t *definition = EventHandlerGetEventLabel(CRResolveToEventLabel);
        if (definition != nullptr) {
            state = CRGetEventState(definition->inactiveLabel[0] != '\0' ? definition->inactiveLabel
                                                                         : definition->activeLabel,
                                    nullptr);
        }
    }
    if (state == nullptr) {
        CRCheckError("Invalid resolve to event state %s", CRResolveToEventLabel);
        return;
    }
    if (state->eventDef->eventType == EH_EVENT_PTB) {
        CRCheckError("Resolve to event %s may not be a PTB event", CRResolveToEventLabel);
    } else if (state->eventDef->eventType == EH_EVENT_QUOR) {
        CRCheckError("Resolve to event %s may not be an QUOR event", CRResolveToEventLabel);
    }
}

// ---------------------------------------------------------------------------------------------
// Derived events
// ---------------------------------------------------------------------------------------------

// Texts of the checks of one operand of a derived event.
struct CROperandTexts_t {
    const char *invalid;      // with the operand and the derived event
    const char *quor;
    const char *same;
    const char *multi;
};

static const CROperandTexts_t CRLeftTexts = {"Invalid left event %s in derived event %s",
                                             "Left event %s may not be an QUOR event",
                                             "Left event %s same as derived event",
                                             "Left event %s may not be a multi-event"};
static const CROperandTexts_t CRRightTexts = {"Invalid right event %s in derived event %s",
                                              "Right event %s may not be an QUOR event",
                                              "Right event %s same as derived event",
                                              "Right event %s may not be a multi-event"};

static void CRReportInDerived(const char *format, const char *event, const char *derived)
{
    CRCheckError(format, event);
    CRCheckInfo("In derived event %s", derived);
}

// The state of a left or right operand, or null after reporting.
static EHStateItem_s *CRCheckDerivedOperand(const char *event, const CRDerivedEventDef_t *definition,
                                             const EHStateItem_s *derived, const CROperandTexts_t *texts)
{
    const char *derivedLabel = definition->derivedEvent;
    EHStateItem_s *state = CRGetEventState(event, nullptr);
    // The null test has to come first because the later ones read the state. The first test that
    // fails decides the message, so an operand gets one error at most.
    if (state == nullptr) {
        CRCheckError2(texts->invalid, event, derivedLabel);
        return nullptr;
    }
    if (state->eventDef->eventType == EH_EVENT_QUOR) {
        CRReportInDerived(texts->quor, event, derivedLabel);
        return nullptr;
    }
    // Comparing pointers is enough, as both states come from the same lookup in the event handler.
    // This catches an event derived directly from itself; longer loops are left to
    // CRCheckEventRecursion.
    if (state == derived) {
        CRReportInDerived(texts->same, event, derivedLabel);
        return nullptr;
    }
    // A multi-event operand needs a derived multi-event. The reverse is allowed: a derived
    // multi-event may have a plain operand.
    if (state->isMulti && !derived->isMulti) {
        CRCheckError(texts->multi, event);
        CRCheckInfo("Derived event %s is not a multi-event", derivedLabel);
        return nullptr;
    }
    // Each instance of the derived event needs a matching instance of the operand. A derived event
    // with 4 sub-states is refused with an operand of 3 and accepted with an operand of 4 or 5.
    if (state->isMulti && derived->nrOfSubStates > state->nrOfSubStates) {
        CRCheckError2(texts->invalid, event, derivedLabel);
        CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Multi-event has not enough instances");
        return nullptr;
    }
    return state;
}

static int CRCheckDerivedRange(const CRDerivedEventDef_t *definition, const EHStateItem_s *derived)
{
    // Without an ID range there is nothing to check, also for an event that is not a multi-event.
    if (!definition->idRangeGiven) {
        return 1;
    }
    if (!derived->isMulti) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid use of event ID range");
        CRCheckInfo("Derived event %s is not a multi-event", definition->derivedEvent);
        return 0;
    }
    int valid = 1;
    // IDs count up to and including the number of sub-states: with 4 sub-states an ID of 4 passes
    // and 5 is refused. The first and the last ID are tested separately, so both can be reported.
    if (definition->firstId > derived->nrOfSubStates) {
        CRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "First event ID %d out of range", definition->firstId);
        CRCheckInfo("In derived event %s", definition->derivedEvent);
        valid = 0;
    }
    if (definition->lastId > derived->nrOfSubStates) {
        CRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "Last event ID %d out of range", definition->lastId);
        CRCheckInfo("In derived event %s", definition->derivedEvent);
        valid = 0;
    }
    return valid;
}

// Checks derived event index and keeps its three states when it passes.
static void CRCheckDerivedEvent(int index)
{
    const CRDerivedEventDef_t *definition = CRDerivedEvent[index];
    EHStateItem_s *derived = CRGetEventState(definition->derivedEvent, nullptr);
    if (derived == nullptr) {
        CRCheckError("Invalid derived event %s", definition->derivedEvent);
        return;
    }
    if (derived->eventDef->eventType != EH_EVENT_PTB) {
        CRCheckError("Derived event %s not a PTB event", definition->derivedEvent);
        return;
    }
    EHStateItem_s *left = CRCheckDerivedOperand(definition->leftEvent, definition, derived, &CRLeftTexts);
    if (left == nullptr) {
        return;
    }
    EHStateItem_s *right = CRCheckDerivedOperand(definition->rightEvent, definition, derived, &CRRightTexts);
    if (right == nullptr) {
        return;
    }
    if (right == left) {
        CRCheckError2("Right event %s same as left event %s", definition->rightEvent, definition->leftEvent);
        CRCheckInfo("In derived event %s", definition->derivedEvent);
        return;
    }
    if (!CRCheckDerivedRange(definition, derived)) {
        return;
    }
    // The slots are filled together, after the last test. A non-null derived state therefore means
    // that both operands are present too, while a refused definition keeps the nulls from the
    // allocation.
    CRDerivedEventStateList[index] = derived;
    CRLeftEventStateList[index] = left;
    CRRightEventStateList[index] = right;
}

// The first derived event whose own state is state, -1 when none.
static int CRFindDerivedEventOfState(const EHStateItem_s *state)
{
    for (int i = 0; i < CRNrOfDerivedEvents; i++) {
        // The null test keeps refused definitions out: without it a null state would match the
        // first empty slot.
        if (CRDerivedEventStateList[i] != nullptr && CRDerivedEventStateList[i] == state) {
            return i;
        }
    }
    return -1;
}

// The derived event that the left (side 0) or right (side 1) operand of the derived event is, or -1.
static int CRDerivedOperand(int index, int side)
{
    return CRFindDerivedEventOfState(side == 0 ? CRLeftEventStateList[index] : CRRightEventStateList[index]);
}

// The left operand is followed first, then the right one. The walk keeps the derived events on its
// way in a list instead of a call per level, so that a long chain of derived events costs no depth
// of calls; the depth of an event on the way is the given depth plus its place in the list.
int CRCheckEventRecursion(int index, int depth)
{
    struct CRWalkStep {
        int index;
        int nextSide;  // 0: left operand next, 1: right operand next, 2: both followed
    };
    std::vector<CRWalkStep> way = {{index, 0}};
    while (!way.empty()) {
        // The step is addressed by its place and not by a reference, because adding a step can
        // move the contents of the vector.
        const size_t place = way.size() - 1;
        const int current = way[place].index;
        const int side = way[place].nextSide;
        // Side 0 means that the walk has just arrived at this event, so the length and the known
        // result are tested once per arrival and not again on the way back.
        if (side == 0) {
            if (depth + static_cast<int>(place) > CRNrOfDerivedEvents) {
                return 1;
            }
            if (CRNoRecursionFrom != nullptr && CRNoRecursionFrom[current]) {
                way.pop_back();
                continue;
            }
        }
        if (side < 2) {
            // The side is advanced before the operand is added, so that the walk goes on with the
            // next side when it comes back to this step.
            way[place].nextSide = side + 1;
            const int operand = CRDerivedOperand(current, side);
            // An operand that is not itself a derived event ends the branch, as nothing can be
            // followed from it.
            if (operand >= 0) {
                way.push_back({operand, 0});
            }
            continue;
        }
        // The mark is set only after both operands have been followed to their ends. Setting it on
        // arrival would make a loop back to an event still on the way look like a finished one,
        // and the recursion would be missed. The null test lets the walk work without the marks as
        // well, at the price of following shared operands again.
        if (CRNoRecursionFrom != nullptr) {
            CRNoRecursionFrom[current] = 1;
        }
        way.pop_back();
    }
    return 0;
}

// A zeroed array of one element per derived event.
static void *CRAllocateDerivedArray(size_t elementSize)
{
    int size = CRNrOfDerivedEvents * static_cast<int>(elementSize);
    void *array = CRAllocateMemory(size, __FILE__, __LINE__);
    memset(array, 0, static_cast<size_t>(size));
    return array;
}

// The pointers are cleared as well, since CRNoRecursionFrom is tested for null before use and none
// of the lists may be used once it is freed.
static void CRFreeStateLists(void)
{
    CRFreeMemory(CRDerivedEventStateList);
    CRFreeMemory(CRLeftEventStateList);
    CRFreeMemory(CRRightEventStateList);
    CRFreeMemory(CRNoRecursionFrom);
    CRDerivedEventStateList = nullptr;
    CRLeftEventStateList = nullptr;
    CRRightEventStateList = nullptr;
    CRNoRecursionFrom = nullptr;
}

// Works in two passes. The walk finds operands by searching the derived states, and an operand may
// be defined later in the list than the event that uses it, so all slots must be filled before the
// first walk.
static void CRCheckDerivedEvents(void)
{
    if (CRNrOfDerivedEvents == 0) {
        return;
    }
    CRDerivedEventStateList = static_cast<EHStateItem_s **>(CRAllocateDerivedArray(sizeof(EHStateItem_s *)));
    CRLeftEventStateList = static_cast<EHStateItem_s **>(CRAllocateDerivedArray(sizeof(EHStateItem_s *)));
    CRRightEventStateList = static_cast<EHStateItem_s **>(CRAllocateDerivedArray(sizeof(EHStateItem_s *)));
    CRNoRecursionFrom = static_cast<int *>(CRAllocateDerivedArray(sizeof(int)));
    for (int i = 0; i < CRNrOfDerivedEvents; i++) {
        CRCheckDerivedEvent(i);
    }
    for (int i = 0; i < CRNrOfDerivedEvents; i++) {
        // Refused definitions are skipped because they have no operands to follow. The start depth
        // of 1 counts the event itself.
        if (CRDerivedEventStateList[i] != nullptr && CRCheckEventRecursion(i, 1)) {
            CRCheckError("Recursion found in derived event %s", CRDerivedEvent[i]->derivedEvent);
            // The check stops at the first recursion. Other events of the same loop, or leading
            // into it, would only report it again.
            break;
        }
    }
    CRFreeStateLists();
}

// ---------------------------------------------------------------------------------------------
// Single events
// ---------------------------------------------------------------------------------------------

static void CRCheckOutputEvents(void)
{
    for (int i = 0; i < CRNrOfOutputEvents; i++) {
        if (EventHandlerGetEventLabel(CROutputEvent[i]) == nullptr) {
            CRCheckError("Invalid output event %s", CROutputEvent[i]);
        }
    }
}

// How an event state that a pointing or pass rule names is refused: the Error (filled with
// text1 and, when given, text2) and the Info line of each kind of refusal.
struct CREventStateRule_t {
    const char *error;
    const char *multiInfo;
    const char *subEventsInfo;
    const char *quorInfo;
};

// The state of a label naming a plain event state (not a multi-event, without sub-events, not
// an engine event), or null after reporting.
static EHStateItem_s *CRCheckPlainEventState(const char *label, const CREventStateRule_t *rule, const char *text1,
                                             const char *text2, int *stateNumber)
{
    EHStateItem_s *state = CRGetEventState(label, stateNumber);
    // Stays null for an unknown label, so that case gives the error without an Info line.
    // Otherwise it holds the first rule that the state breaks, and later rules are not reported.
    const char *info = nullptr;
    if (state != nullptr) {
        if (state->isMulti) {
            info = rule->multiInfo;
        } else if (state->eventDef->hasSubEvents) {
            info = rule->subEventsInfo;
        } else if (state->eventDef->eventType == EH_EVENT_QUOR) {
            info = rule->quorInfo;
        } else {
            return state;
        }
    }
    if (text2 != nullptr) {
        CRCheckError2(rule->error, text1, text2);
    } else {
        CRCheckError(rule->error, text1);
    }
    if (info != nullptr) {
        CRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    return nullptr;
}

static const CREventStateRule_t CRFirstResolveRule = {
    "Invalid first %s resolve event %s", "Resolve event may not be a multi-event",
    "Resolve event may not have sub-events", "Resolve event may not be of type QUOR"};
static const CREventStateRule_t CRSecondResolveRule = {
    "Invalid second %s resolve event %s", "Resolve event may not be a multi-event",
    "Resolve event may not have sub-events", "Resolve event may not be of type QUOR"};
static const CREventStateRule_t CRLatencyRule = {
    "Invalid latency EoP event %s", "Latency EoP event may not be a multi-event",
    "Latency EoP event may not have sub-events", "Latency EoP event may not be of type QUOR"};
static const CREventStateRule_t CRPassSoPRule = {
    "Invalid Pass SoP event %s", "Pass SoP event may not be a multi-event", "Pass SoP event may not have sub-events",
    "Pass SoP event may not be of type QUOR"};
static const CREventStateRule_t CRPassEoPRule = {
    "Invalid Pass EoP event %s", "Pass EoP event may not be a multi-event", "Pass EoP event may not have sub-events",
    "Pass EoP event may not be of type QUOR"};
static const CREventStateRule_t CRInertialiseRule = {
    "Invalid inertialise event %s for object %s", "Inertialise event may not be a multi-event",
    "Inertialise event may not have sub-events", "Inertialise event may not be of type QUOR"};

static void CRCheckPTRResolveEvents(void)
{
    for (int i = 0; i < CRNrOfPTRResolves; i++) {
        const CRPTRResolveDef_t *resolve = CRPTRResolve[i];
        const char *flag = CRGetEnumerationLabel(CR_GROUP_PTR_FLAG, resolve->flag);
        // The second event is checked only when the first one is accepted, so a resolve rule gives
        // one error at a time.
        if (CRCheckPlainEventState(resolve->firstEvent, &CRFirstResolveRule, flag, resolve->firstEvent, nullptr) !=
            nullptr) {
            CRCheckPlainEventState(resolve->secondEvent, &CRSecondResolveRule, flag, resolve->secondEvent, nullptr);
        }
    }
}

static void CRCheckPassEvents(void)
{
    if (CRLatencyEoPEventDefined) {
        CRCheckPlainEventState(CRLatencyEoPEventLabel, &CRLatencyRule, CRLatencyEoPEventLabel, nullptr, nullptr);
    }
    // Start and end of pass must be given both or not at all. The labels are compared only when
    // both are defined, as the first branch has already taken the case in which one is missing.
    if (CRPassSoPEventDefined != CRPassEoPEventDefined) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_NONE,
                      "Either Start Of Pass (SoP_event) or End of Pass (EoP_event) event missing");
    } else if (CRPassSoPEventDefined && QUORCompareLabels(CRPassSoPEventLabel, CRPassEoPEventLabel)) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_NONE,
                      "Start Of Pass (SoP_event) and End of Pass (EoP_event) are the same event");
    }
    // Each pass event is still checked on its own after an error about the pair, so a single run
    // shows these problems together.
    if (CRPassSoPEventDefined) {
        CRCheckPlainEventState(CRPassSoPEventLabel, &CRPassSoPRule, CRPassSoPEventLabel, nullptr, nullptr);
    }
    if (CRPassEoPEventDefined) {
        CRCheckPlainEventState(CRPassEoPEventLabel, &CRPassEoPRule, CRPassEoPEventLabel, nullptr, nullptr);
    }
}

static void CRCheckInertialiseEvents(void)
{
    for (int i = 0; i < CRNrOfInertialiseEvents; i++) {
        CRInertialiseEventDef_t *inertialise = CRInertialiseEventList[i];
        int stateNumber = 0;
        EHStateItem_s *state = CRCheckPlainEventState(inertialise->event, &CRInertialiseRule, inertialise->event,
                                                      inertialise->object, &stateNumber);
        // The state and its number are kept for later use, the number serving as the active flag.
        // A refused event leaves both fields as they were.
        if (state != nullptr) {
            inertialise->eventState = state;
            inertialise->isActive = stateNumber;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Cross-check
// ---------------------------------------------------------------------------------------------

void CRCrossCheckData(int checkDescriptions, int checkEvents)
{
    if (checkDescriptions) {
        CRCheckResourceItems();
        CRCheckOutputFormats();
        CRCheckDoNotExpandExps();
        CRResolveResourcesReports();
    }
    if (checkEvents) {
        CRCheckResourceEvents();
        CRCheckRelatedEvents();
        CRCheckPointingEvent();
        CRCheckResolveToEvent();
        CRCheckDerivedEvents();
        CRCheckOutputEvents();
        // The orbit table is built as part of the event checks, and only when a numbering has been
        // defined.
        if (CRNumberingDefined) {
            CRBuildOrbitTable();
        }
        CRCheckPTRResolveEvents();
        CRCheckPassEvents();
        CRCheckInertialiseEvents();
    }
}

QUORErrorSeverity_t ConfigReaderCrossCheck(int checkDescriptions, int checkEvents)
{
    // Emptying the buffer first makes the returned severity cover this run alone.
    CRResetErrorBuffer();
    // The entries are dropped before the checks, so that an experiment left out of the simulation
    // gives no errors for its resources or formats. This happens even when both flags are 0.
    CRDropResourcesNotSimulated();
    CRDropFormatsNotSimulated();
    CRCrossCheckData(checkDescriptions, checkEvents);
    QUORErrorSeverity_t severity = CRGetErrorSeverity();
    // Messages are published only when the run produced something above debug level. The severity
    // returned was read before publishing, so it is the one that the checks left behind.
    if (severity > QUOR_DEBUG) {
        CRPublishErrorBuffer(QUOR_INFO, 2);
    }
    return severity;
}
