/*
 * Decides whether a whole table of event definitions is consistent, stopping at the first
 * definition that breaks a rule. One pass over the table counts the IDs, names and labels; a
 * second pass tests each definition by the rules of its type, then for clashes among its own
 * labels, then for clashes with other definitions by looking in those counts. Each check reports
 * its own Error before it answers 0, so a caller just passes the 0 on. The definitions are read
 * and left unchanged.
 */
#include "EHEventDefChecks.h"

#include <string>
#include <unordered_map>

#include "EHErrorHandler.h"
#include "QUORStringUtils.h"

namespace {

// The first limit bounds the number held in subEventKey, the second the value in subEventOffset,
// both for PTB events that have sub-events.
#define EH_MAX_MULTI_EVENTS 10000
#define EH_MAX_MULTI_EVENT_COUNT 100000

// How often each ID, name and state label occurs among all definitions (labels in upper case),
// and the POR active labels of the definitions that have sub-events (the parents).
struct EHDefCounts_t {
    std::unordered_map<int, int> ids;
    std::unordered_map<std::string, int> names;
    std::unordered_map<std::string, int> stateLabels;
    std::unordered_map<std::string, int> parentLabels;
};

// Gives the key under which a label is counted and looked up. Both sides must go through this
// function: it makes "Abc" and "ABC" the same key and cuts longer text to the size of a label.
std::string EHUpperLabel(const char *label)
{
    char upper[EH_LABEL_LENGTH];
    QUORStringCopy(upper, sizeof(upper), label);
    QUORChangeCharacterCase(upper, 1);
    return upper;
}

void EHStateLabels(const EHEventDef_t *definition, const char *labels[4])
{
    labels[0] = definition->activeLabel;
    labels[1] = definition->inactiveLabel;
    labels[2] = definition->porActiveLabel;
    labels[3] = definition->porInactiveLabel;
}

void EHCountDefinitions(EHEventDef_t *const *definitions, int count, EHDefCounts_t *counts)
{
    for (int i = 0; i < count; i++) {
        const EHEventDef_t *definition = definitions[i];
        counts->ids[definition->eventId]++;
        counts->names[EHUpperLabel(definition->eventName)]++;
        const char *labels[4];
        EHStateLabels(definition, labels);
        for (const char *label : labels) {
            // Empty labels stay out of the counts, since many definitions leave one or more of
            // their labels empty and these must not look like duplicates.
            if (label[0] != '\0') {
                counts->stateLabels[EHUpperLabel(label)]++;
            }
        }
        // A PTB parent has no POR label, so it is counted here under an empty key. That entry does
        // no harm, because EHCheckFixedOrGlobal refuses an empty POR active label before it looks
        // for a parent.
        if (definition->hasSubEvents) {
            counts->parentLabels[EHUpperLabel(definition->porActiveLabel)]++;
        }
    }
}

// Answers 0 so that a check can report and fail in one return statement. The format must hold
// exactly one %s, which receives the event name.
int EHRefuse(const char *format, const EHEventDef_t *definition)
{
    EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_NONE, format, definition->eventName);
    return 0;
}

int EHCheckFixedOrGlobal(const EHEventDef_t *definition, const EHDefCounts_t *counts)
{
    if (definition->porActiveLabel[0] == '\0') {
        return EHRefuse("No active POR label defined for event %s", definition);
    }
    // A momentary event has no inactive state and may not name one. The other state types,
    // COMBINED included, need a POR inactive label.
    if (definition->stateType == EH_STATE_MOMENTARY) {
        if (definition->inactiveLabel[0] != '\0' || definition->porInactiveLabel[0] != '\0') {
            return EHRefuse("Inactive label not allowed for event %s", definition);
        }
    } else if (definition->porInactiveLabel[0] == '\0') {
        return EHRefuse("No inactive POR label defined for event %s", definition);
    }
    if (definition->subEventKey[0] == '\0') {
        return 1;
    }
    // A definition with a sub-event key is itself a sub-event and so cannot be a parent as well;
    // sub-events do not nest.
    if (definition->hasSubEvents) {
        return EHRefuse("Sub-events label not allowed for event %s", definition);
    }
    // A sub-event's parent shares its POR active label and has the sub-events.
    if (counts->parentLabels.count(EHUpperLabel(definition->porActiveLabel)) == 0) {
        return EHRefuse("Sub-event %s has no parent event defined", definition);
    }
    return 1;
}

// A number field of a multi-event between 1 and maximum, with the Info that explains a refusal.
int EHCheckMultiEventNumber(const char *text, int maximum, const char *format, const char *tooSmall,
                            const char *tooLarge, const EHEventDef_t *definition)
{
    int value = 0;
    if (QUORCheckIfInt(text, &value) && value >= 1 && value <= maximum) {
        return 1;
    }
    EHReportErrorString2(1, QUOR_ERROR, QUOR_TRACE_NONE, format, text, definition->eventName);
    // Reached for text that is no integer as well as for a number out of range, and only the
    // latter gets an Info. With a maximum of 10000, "abc" gives just the Error, "0" adds the
    // tooSmall text and "10001" adds the tooLarge text with 10000 filled in.
    if (QUORCheckIfInt(text, &value)) {
        if (value < 1) {
            EHPrintErrorMessage(QUOR_INFO, tooSmall);
        } else {
            EHReportErrorInt(1, QUOR_INFO, QUOR_TRACE_NONE, tooLarge, maximum);
        }
    }
    return 0;
}

// For a PTB event with sub-events the two sub-event fields have another meaning than for FIXED and
// GLOBAL events: subEventKey holds the number of multi-events as text, and subEventOffset holds
// the multi-event count. Without sub-events the key must be empty.
int EHCheckSubEventsOfPTBOrQUOR(const EHEventDef_t *definition)
{
    if (!definition->hasSubEvents) {
        return definition->subEventKey[0] == '\0' ? 1 : EHRefuse("Sub-events label not allowed for event %s", definition);
    }
    if (definition->eventType != EH_EVENT_PTB) {
        return EHRefuse("No sub-events allowed for event %s", definition);
    }
    char count[16];
    // The offset is already an integer, but is written back as text so that it can pass through
    // the same range check and messages as the key.
    snprintf(count, sizeof(count), "%d", definition->subEventOffset);
    return EHCheckMultiEventNumber(definition->subEventKey, EH_MAX_MULTI_EVENTS, "Invalid multi-event number %s for event %s",
                                   "Number of multi-events shall be at least 1", "Number of multi-events has maximum %d",
                                   definition) &&
           EHCheckMultiEventNumber(count, EH_MAX_MULTI_EVENT_COUNT, "Invalid multi-event count %s for event %s",
                                   "Multi-event count shall be at least 1", "Multi-event count has maximum %d",
                                   definition);
}

int EHCheckPTBOrQUOR(const EHEventDef_t *definition)
{
    if (definition->stateType == EH_STATE_COMBINED) {
        return EHRefuse("COMBINED event %s shall be FIXED or GLOBAL", definition);
    }
    if (definition->porActiveLabel[0] != '\0' || definition->porInactiveLabel[0] != '\0') {
        return EHRefuse("POR label not allowed for event %s", definition);
    }
    if (definition->activeLabel[0] == '\0') {
        return EHRefuse("No active QUOR label defined for event %s", definition);
    }
    if (definition->stateType == EH_STATE_MOMENTARY) {
        if (definition->inactiveLabel[0] != '\0') {
            return EHRefuse("Inactive label not allowed for event %s", definition);
        }
    } else if (definition->inactiveLabel[0] == '\0') {
        return EHRefuse("No inactive QUOR label defined for event %s", definition);
    }
    return EHCheckSubEventsOfPTBOrQUOR(definition);
}

// Compares each pair of the four labels once. Empty labels are skipped, as a momentary event
// leaves both inactive labels empty and that is no clash.
int EHCheckOwnLabels(const EHEventDef_t *definition)
{
    const char *labels[4];
    EHStateLabels(definition, labels);
    for (int i = 0; i < 4; i++) {
        for (int j = i + 1; j < 4; j++) {
            if (labels[i][0] != '\0' && QUORCompareLabels(labels[i], labels[j])) {
                EHReportErrorString2(1, QUOR_ERROR, QUOR_TRACE_NONE, "Multiple event state %s for event %s", labels[i],
                                     definition->eventName);
                return 0;
            }
        }
    }
    return 1;
}

// Against every other definition: its ID, its name and its engine labels are its own.
int EHCheckUnique(const EHEventDef_t *definition, const EHDefCounts_t *counts)
{
    // The counts include the definition under test, so 1 means unique and 2 or more means shared.
    // For the same reason at() finds an entry for each ID, name and non-empty label of a
    // definition that was counted.
    if (counts->ids.at(definition->eventId) > 1) {
        EHReportErrorInt(1, QUOR_ERROR, QUOR_TRACE_NONE, "Multiple defined event ID %d", definition->eventId);
        return 0;
    }
    if (counts->names.at(EHUpperLabel(definition->eventName)) > 1) {
        return EHRefuse("Multiple defined event name %s", definition);
    }
    // The own labels are distinct, so a second occurrence of an engine label is another's.
    for (const char *label : {definition->activeLabel, definition->inactiveLabel}) {
        if (label[0] != '\0' && counts->stateLabels.at(EHUpperLabel(label)) > 1) {
            EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_NONE, "Multiple defined event state %s", label);
            return 0;
        }
    }
    return 1;
}

int EHCheckEventDef(const EHEventDef_t *definition, const EHDefCounts_t *counts)
{
    const int typeChecked = definition->eventType == EH_EVENT_FIXED || definition->eventType == EH_EVENT_GLOBAL
                                ? EHCheckFixedOrGlobal(definition, counts)
                                : EHCheckPTBOrQUOR(definition);
    // EHCheckOwnLabels has to run before EHCheckUnique: a label used twice within one definition
    // would also count 2 and be reported as a clash with another one.
    return typeChecked && EHCheckOwnLabels(definition) && EHCheckUnique(definition, counts);
}

}  // namespace

int EHCheckEventDefs(EHEventDef_t *const *definitions, int count)
{
    EHDefCounts_t counts;
    // All definitions are counted before the first is checked, so a sub-event may stand in the
    // table before its parent. An empty table passes.
    EHCountDefinitions(definitions, count, &counts);
    for (int i = 0; i < count; i++) {
        if (!EHCheckEventDef(definitions[i], &counts)) {
            return 0;
        }
    }
    return 1;
}
