/*
 * Owns the table of event definitions and finds entries in it by position, event name or state
 * label. EHInitialiseEventDefs fills it in a fixed order: choose the directory and file, load,
 * check, build the indexes, then mark the orbit-numbering event, which already needs a lookup. The
 * two sorted indexes hold copies of the labels with table positions, so they stay correct when the
 * table grows and moves. If the checks fail no index is built: access by position still works, but
 * names and labels are not found. The last functions answer questions about FOV items from the
 * experiment descriptions.
 */
#include "EHEventDefs.h"

#include <algorithm>
#include <cstring>

#include "CRPlanningPeriods.h"
#include "ConfigReader.h"
#include "DescriptionReader.h"
#include "EHErrorHandler.h"
#include "EHEventDefChecks.h"
#include "EHEventDefReader.h"
#include "EHProperties.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

namespace {

#define EH_DEF_DATA_VARIABLE "QUOR_DATA"

// One entry of the event name index.
struct EHNameIndex_t {
    char name[EH_LABEL_LENGTH];
    int index;
};

// One entry of the state label index: a label, whether it names the active state, whether it
// is a POR label, and the position of its definition in the table.
struct EHStateIndex_t {
    char label[EH_LABEL_LENGTH];
    int isActive;
    int isPOR;
    int index;
};

// The table owns the definitions it points to. They stay at their address while the array itself
// is reallocated, so a pointer handed out remains valid until EHCleanupEventDefs.
EHEventDef_t **EHEventDefList = nullptr;
int EHNrOfEventDefs = 0;
EHNameIndex_t *EHNameIndex = nullptr;
int EHNrOfNameIndexEntries = 0;
EHStateIndex_t *EHStateIndex = nullptr;
int EHNrOfStateIndexEntries = 0;

// The separate flags tell a value that was set, even an empty one, from one that was not.
char EHDefDirectory[QUOR_MAX_DIRECTORY_LENGTH] = "";
int EHDefDirectorySet = 0;
char EHDefFileName[QUOR_MAX_DIRECTORY_LENGTH] = "";
int EHDefFileNameSet = 0;

// Sorting, insertion and search must all use this same order, or the binary searches would miss
// entries that are present. The same holds for EHStateBefore and the state index.
bool EHNameBefore(const EHNameIndex_t &a, const EHNameIndex_t &b)
{
    return QUORStrCmpLabels(a.name, b.name) < 0;
}

bool EHStateBefore(const EHStateIndex_t &a, const EHStateIndex_t &b)
{
    return QUORStrCmpLabels(a.label, b.label) < 0;
}

// Puts the entry at the end, which breaks the sorted order until the caller sorts the index or
// calls EHPlaceLastEntry.
void EHAddNameEntry(const EHEventDef_t *definition, int index)
{
    EHNameIndex = static_cast<EHNameIndex_t *>(
        EHReallocateMemory(EHNameIndex, EHNrOfNameIndexEntries, sizeof(EHNameIndex_t), __FILE__, __LINE__));
    EHNameIndex_t *entry = &EHNameIndex[EHNrOfNameIndexEntries++];
    QUORStringCopy(entry->name, sizeof(entry->name), definition->eventName);
    entry->index = index;
}

// Answers 1 when the label was added, 0 for an empty label.
int EHAddStateEntry(const char *label, int isActive, int isPOR, int index)
{
    if (label[0] == '\0') {
        return 0;
    }
    EHStateIndex = static_cast<EHStateIndex_t *>(
        EHReallocateMemory(EHStateIndex, EHNrOfStateIndexEntries, sizeof(EHStateIndex_t), __FILE__, __LINE__));
    EHStateIndex_t *entry = &EHStateIndex[EHNrOfStateIndexEntries++];
    QUORStringCopy(entry->label, sizeof(entry->label), label);
    entry->isActive = isActive;
    entry->isPOR = isPOR;
    entry->index = index;
    return 1;
}

void EHReleaseIndexes(void)
{
    EHFreeMemory(EHNameIndex);
    EHNameIndex = nullptr;
    EHNrOfNameIndexEntries = 0;
    EHFreeMemory(EHStateIndex);
    EHStateIndex = nullptr;
    EHNrOfStateIndexEntries = 0;
}

// Both indexes in table order, each sorted by label; equal labels keep table order.
void EHBuildIndexes(void)
{
    // The add functions extend whatever is there, so the old entries must go first or each
    // definition would be listed twice.
    EHReleaseIndexes();
    for (int i = 0; i < EHNrOfEventDefs; i++) {
        const EHEventDef_t *definition = EHEventDefList[i];
        EHAddNameEntry(definition, i);
        EHAddStateEntry(definition->activeLabel, 1, 0, i);
        EHAddStateEntry(definition->inactiveLabel, 0, 0, i);
        EHAddStateEntry(definition->porActiveLabel, 1, 1, i);
        EHAddStateEntry(definition->porInactiveLabel, 0, 1, i);
    }
    // The sort has to be stable because several definitions may share a POR label and
    // EHSelectPORDefinition takes the first that fits; table order thus decides between them.
    std::stable_sort(EHNameIndex, EHNameIndex + EHNrOfNameIndexEntries, EHNameBefore);
    std::stable_sort(EHStateIndex, EHStateIndex + EHNrOfStateIndexEntries, EHStateBefore);
}

// Moves the last entry of a sorted index to its place after every entry of the same label.
template <typename Entry>
void EHPlaceLastEntry(Entry *index, int count, bool (*before)(const Entry &, const Entry &))
{
    if (count < 2) {
        return;
    }
    // Saved before the move, which overwrites the last position. For the labels A, C, C, B the
    // place of B is position 1: both C entries move up by one and B is written there. Everything
    // before the last entry must already be sorted. Moving raw bytes is allowed as the entries are
    // plain arrays and integers.
    Entry last = index[count - 1];
    Entry *place = std::upper_bound(index, index + count - 1, last, before);
    memmove(place + 1, place, static_cast<size_t>(index + count - 1 - place) * sizeof(Entry));
    *place = last;
}

void EHAppendToTable(EHEventDef_t *definition)
{
    // Receives the present number of entries and must give room for one more, which the next
    // statement fills. The two index arrays grow in the same way.
    EHEventDefList = static_cast<EHEventDef_t **>(
        EHReallocateMemory(EHEventDefList, EHNrOfEventDefs, sizeof(EHEventDef_t *), __FILE__, __LINE__));
    EHEventDefList[EHNrOfEventDefs++] = definition;
}

// The directory of the definition file: the set one, else the environment's, else "."; null
// after the Error of an over-long environment value.
const char *EHChooseDefDirectory(void)
{
    if (EHDefDirectorySet) {
        return EHDefDirectory;
    }
    return EHGetEnvironmentDirectory(EH_DEF_DATA_VARIABLE);
}

// Marks the orbit-numbering event when orbit numbers come from flight-dynamics descriptions.
void EHMarkOrbitNumberingEvent(void)
{
    if (!CRNumberingDefined || !CRUseEventDescription) {
        return;
    }
    const char *label = CROrbitNumberEvent == CR_ORBIT_PERI ? CRPericenterEventLabel : CRStartEventLabel;
    int isActive = 0;
    // Without a description the label can match an engine label, or a POR label of a definition
    // that has no sub-event key. The search uses the state index, so this must run after
    // EHBuildIndexes.
    EHEventDef_t *definition = EHGetEventDefByState(label, nullptr, &isActive, nullptr);
    if (definition == nullptr) {
        EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_NONE, "Invalid orbit numbering event %s", label);
        return;
    }
    definition->countFromDescription = 1;
    definition->descriptionOffset = CRDescriptionOffset;
}

// The sub-event key of a description: from the offset up to the first blank, underscore or end.
void EHReadDescriptionKey(const char *description, int offset, char *key)
{
    const size_t length = strlen(description);
    // An offset beyond the end gives an empty key instead of reading past the text. With offset 4
    // the description "ABC_12 X" gives the key "12".
    const char *start = static_cast<size_t>(offset) < length ? description + offset : description + length;
    size_t keyLength = strcspn(start, " _");
    if (keyLength > EH_LABEL_LENGTH - 1) {
        keyLength = EH_LABEL_LENGTH - 1;
    }
    memcpy(key, start, keyLength);
    key[keyLength] = '\0';
}

// Among the POR entries first..last of one label, the definition that the description selects.
int EHSelectPORDefinition(int first, int last, const char *description, int *isActive, char *key)
{
    // The entry at last is not included. Without a description, only a definition without a
    // sub-event key fits, which may be a parent. With one, parents are passed over and a
    // definition fits if it has no key or if its key equals the one read from the description. For
    // keys A and B at offset 0, the description "B_1" passes the parent and A and selects B.
    for (int i = first; i < last; i++) {
        const EHEventDef_t *definition = EHEventDefList[EHStateIndex[i].index];
        int selected = definition->subEventKey[0] == '\0' && (description == nullptr || !definition->hasSubEvents);
        if (!selected && description != nullptr && !definition->hasSubEvents) {
            char read[EH_LABEL_LENGTH];
            EHReadDescriptionKey(description, definition->subEventOffset, read);
            selected = QUORCompareLabels(read, definition->subEventKey);
            // Remembers the key that was read but not matched, so that after a failure the caller
            // can name it. A later match empties it again.
            if (!selected && key != nullptr) {
                QUORStringCopy(key, EH_LABEL_LENGTH, read);
            }
        }
        if (selected) {
            if (key != nullptr) {
                key[0] = '\0';
            }
            *isActive = EHStateIndex[i].isActive;
            return EHStateIndex[i].index;
        }
    }
    return -1;
}

// The error number shows which function asked: 2001 for EHGetQUORNrOfItems, 2003 for
// EHGetQUORItem.
DRExperiment_t *EHGetItemExperiment(const char *experimentLabel, int internalError)
{
    DRExperiment_t *experiment = DRGetExperimentL(experimentLabel);
    if (experiment == nullptr) {
        EHReportInternalError(internalError);
    }
    return experiment;
}

}  // namespace

// Only stores the choice; it takes effect at the next EHInitialiseEventDefs. The same goes for
// EHSetDefFile.
void EHSetDefDirectory(const char *directory)
{
    QUORStringCopy(EHDefDirectory, sizeof(EHDefDirectory), directory);
    EHDefDirectorySet = 1;
}

void EHSetDefFile(const char *name)
{
    QUORStringCopy(EHDefFileName, sizeof(EHDefFileName), name);
    EHDefFileNameSet = 1;
}

// After this, EHInitialiseEventDefs takes the directory from the environment and the file name
// from the mission again. A loaded table is not touched.
void EHResetEventDefFile(void)
{
    EHDefDirectory[0] = '\0';
    EHDefDirectorySet = 0;
    EHDefFileName[0] = '\0';
    EHDefFileNameSet = 0;
}

// Loading appends to the table, so EHCleanupEventDefs must come before a second call; otherwise
// the old definitions remain and the same events clash with themselves in the checks.
void EHInitialiseEventDefs(void)
{
    const char *directory = EHChooseDefDirectory();
    if (directory == nullptr) {
        return;
    }
    char fileName[QUOR_MAX_DIRECTORY_LENGTH];
    if (EHDefFileNameSet) {
        QUORStringCopy(fileName, sizeof(fileName), EHDefFileName);
    } else {
        char mission[QUOR_MAX_LABEL_LENGTH];
        // Works on a copy, so that changing to lower case leaves CRMissionID as it is. A mission
        // "ABC" gives the file name "events.abc.def".
        QUORStringCopy(mission, sizeof(mission), CRMissionID);
        QUORChangeCharacterCase(mission, 0);
        snprintf(fileName, sizeof(fileName), "events.%s.def", mission);
    }
    // Answers nothing: after a faulty line, the definitions read before it are still in the table
    // and go on to the checks.
    EHLoadEventDefs(directory, fileName);
    if (!EHCheckEventDefs(EHEventDefList, EHNrOfEventDefs)) {
        return;
    }
    EHBuildIndexes();
    EHMarkOrbitNumberingEvent();
}

// Every definition pointer obtained earlier becomes invalid. Counts and pointers are reset so that
// the table can be filled again, while the chosen directory and file name are kept.
void EHCleanupEventDefs(void)
{
    for (int i = 0; i < EHNrOfEventDefs; i++) {
        EHFreeEventDef(EHEventDefList[i]);
    }
    EHFreeMemory(EHEventDefList);
    EHEventDefList = nullptr;
    EHNrOfEventDefs = 0;
    EHReleaseIndexes();
}

int EHGetNrOfEventDefs(void)
{
    return EHNrOfEventDefs;
}

EHEventDef_t *EHGetEventDefByIndex(int index)
{
    // The lookups answer -1 when they find nothing, and this range test turns that into a null
    // pointer. EHGetEventDefByLabel and EHGetEventDefByState rely on it.
    return index >= 0 && index < EHNrOfEventDefs ? EHEventDefList[index] : nullptr;
}

int EHGetEventDefIndexByLabel(const char *eventName)
{
    if (eventName == nullptr) {
        return -1;
    }
    EHNameIndex_t wanted = {};
    QUORStringCopy(wanted.name, sizeof(wanted.name), eventName);
    const EHNameIndex_t *end = EHNameIndex + EHNrOfNameIndexEntries;
    // The cast gives both ends of the range the same pointer type, which the template needs. The
    // search finds the first name that is not before the wanted one, which may be a different
    // name, hence the comparison that follows.
    const EHNameIndex_t *found = std::lower_bound(static_cast<const EHNameIndex_t *>(EHNameIndex), end, wanted,
                                                  EHNameBefore);
    return found != end && QUORStrCmpLabels(found->name, eventName) == 0 ? found->index : -1;
}

EHEventDef_t *EHGetEventDefByLabel(const char *eventName)
{
    return EHGetEventDefByIndex(EHGetEventDefIndexByLabel(eventName));
}

int EHGetEventDefIndexByState(const char *stateLabel, const char *description, int *isActive, char *key)
{
    // Emptied before the first return, so that the caller finds a defined key on every path.
    if (key != nullptr) {
        key[0] = '\0';
    }
    if (stateLabel == nullptr || stateLabel[0] == '\0') {
        return -1;
    }
    // equal_range finds all entries with this label, since definitions may share a POR label. The
    // caller's isActive may be null; a local variable then takes its place so that the code below
    // can write without testing.
    EHStateIndex_t wanted = {};
    QUORStringCopy(wanted.label, sizeof(wanted.label), stateLabel);
    EHStateIndex_t *end = EHStateIndex + EHNrOfStateIndexEntries;
    std::pair<EHStateIndex_t *, EHStateIndex_t *> range = std::equal_range(EHStateIndex, end, wanted, EHStateBefore);
    int active = 0;
    if (isActive == nullptr) {
        isActive = &active;
    }
    for (const EHStateIndex_t *entry = range.first; entry != range.second; entry++) {
        // An engine label identifies its definition by itself, so a description given with it
        // means no match. Only when all entries are POR labels does the description take part in
        // the choice.
        if (!entry->isPOR) {
            if (description != nullptr) {
                return -1;
            }
            *isActive = entry->isActive;
            return entry->index;
        }
    }
    return EHSelectPORDefinition(static_cast<int>(range.first - EHStateIndex),
                                 static_cast<int>(range.second - EHStateIndex), description, isActive, key);
}

EHEventDef_t *EHGetEventDefByState(const char *stateLabel, const char *description, int *isActive, char *key)
{
    return EHGetEventDefByIndex(EHGetEventDefIndexByState(stateLabel, description, isActive, key));
}

// Leaves the indexes as they are, which suits the reader because EHBuildIndexes runs after
// loading. A definition added later has to go through EHInsertEventDef to be found by label.
void EHAppendEventDef(EHEventDef_t *definition)
{
    EHAppendToTable(definition);
}

// Adds a definition to the table while the indexes are in use. Each new entry is moved to its
// place before the next is added, because EHPlaceLastEntry expects all entries but the last to be
// sorted. Only the name and the two engine labels are indexed, not the POR labels, and
// EHCheckEventDefs is not run.
int EHInsertEventDef(EHEventDef_t *definition)
{
    EHAppendToTable(definition);
    const int index = EHNrOfEventDefs - 1;
    EHAddNameEntry(definition, index);
    EHPlaceLastEntry(EHNameIndex, EHNrOfNameIndexEntries, EHNameBefore);
    if (EHAddStateEntry(definition->activeLabel, 1, 0, index)) {
        EHPlaceLastEntry(EHStateIndex, EHNrOfStateIndexEntries, EHStateBefore);
    }
    if (EHAddStateEntry(definition->inactiveLabel, 0, 0, index)) {
        EHPlaceLastEntry(EHStateIndex, EHNrOfStateIndexEntries, EHStateBefore);
    }
    return 1;
}

EHEventDef_t *EHCreateEventDef(void)
{
    EHEventDef_t *definition = static_cast<EHEventDef_t *>(EHAllocateMemory(sizeof(EHEventDef_t), __FILE__, __LINE__));
    // The zeros are the starting values the reader counts on: labels empty, optional fields
    // absent, and no properties. They also let EHFreeEventDef take a definition that was only
    // partly read.
    memset(definition, 0, sizeof(*definition));
    return definition;
}

// Frees the properties first, as the pointer to them is in the definition. It does not take the
// definition out of the table, so one that was added there must be left to EHCleanupEventDefs.
void EHFreeEventDef(EHEventDef_t *definition)
{
    if (definition == nullptr) {
        return;
    }
    EHFreePropertyDefs(definition->properties, definition->nrOfProperties);
    EHFreeMemory(definition);
}

int EHGetQUORNrOfItems(int eventId, const char *experimentLabel)
{
    // The experiment is looked up before the event ID is tested, so an unknown experiment is
    // reported for every event. Events other than the FOV event have no items to count and get -1.
    DRExperiment_t *experiment = EHGetItemExperiment(experimentLabel, 2001);
    return eventId == EH_FOV_EVENT_ID ? DRGetNrOfFOVs(experiment) : -1;
}

void *EHGetQUORItem(int eventId, const char *experimentLabel, int index, char *itemLabel)
{
    DRExperiment_t *experiment = EHGetItemExperiment(experimentLabel, 2003);
    if (eventId != EH_FOV_EVENT_ID) {
        EHReportInternalError(2005);
    }
    DRFOV_t *fov = DRGetFOV(experiment, index);
    if (fov == nullptr) {
        EHReportInternalError(2004);
    }
    // The caller's buffer must have room for EH_LABEL_LENGTH characters. The answer is the very
    // pointer DRGetFOV gave, not a copy.
    QUORStringCopy(itemLabel, EH_LABEL_LENGTH, fov->label);
    return fov;
}

int EHCheckQUORItem(int eventId, const char *experimentLabel, const char *itemLabel)
{
    // An experiment that is not included gives 0 without any message, unlike an unknown experiment
    // or FOV, which are reported as Errors. The test therefore has to come first.
    if (!CRCheckIfIncluded(experimentLabel)) {
        return 0;
    }
    if (DRGetExperimentL(experimentLabel) == nullptr) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown experiment %s in event argument",
                            experimentLabel);
        return 0;
    }
    if (eventId != EH_FOV_EVENT_ID) {
        EHReportInternalError(2006);
    }
    if (DRGetFOVL(experimentLabel, itemLabel) == nullptr) {
        EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "FOV %s not defined for experiment %s", itemLabel,
                             experimentLabel);
        return 0;
    }
    return 1;
}
