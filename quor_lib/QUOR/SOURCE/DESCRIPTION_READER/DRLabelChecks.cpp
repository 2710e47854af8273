/*
 * Finds repeated labels in an array of fixed-size entries and reports each finding with the
 * messages of its list kind. DRCheckLabelReoccurance rejects short lists and unknown kinds, then
 * picks one of three tests: last entry against the rest for chains, a search in collection order
 * for global parameters, and sort-then-compare-neighbours for the other kinds. Reports go through
 * DRReportRepeat, which reads a table indexed by kind. The append and free functions build and
 * release the arrays that callers hand in. The sort mode is shared through a global flag, which
 * must be set before each sort.
 */
#include "DRLabelChecks.h"

#include <cstdlib>

#include "ConfigReader.h"
#include "DRErrorHandler.h"
#include "DRSameValueChecks.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

// qsort hands its comparison function two entries and nothing else, so the entry layout reaches
// DRLabelCompareFunction through this global. DRCheckSortedList sets it anew before each sort, so
// a value left by an earlier list does no harm.
int DRListContainsTwoLabels = 0;

namespace {

// The messages of a kind: the Error takes the repeated label; the Infos take text 1 and text 2,
// or text 2 and text 1 when swapped.
struct DRRepeatMessages {
    const char *error;
    const char *info;
    const char *secondInfo;
    // Needed where the callers' order differs from the wording: raw values pass experiment then
    // parameter, while their message names the parameter first.
    int swapTexts;
};

// The row number is the kind, so the rows must stay in the order of DRLabelListKind_t, and a new
// kind needs its row at the same position. The last row is empty because
// DR_LABELS_CALLED_PARAMETERS answers before anything is reported.
const DRRepeatMessages DR_REPEAT_MESSAGES[DR_NR_OF_LABEL_LIST_KINDS] = {
    {"Reoccurrance of label %s", "In data bus label at top level", nullptr, 0},
    {"Reoccurrance of label %s", "In experiment label at top level", nullptr, 0},
    {"Reoccurrance of label %s", "In FOV label in exp %s", nullptr, 0},
    {"Reoccurrance of label %s", "In area label in exp %s", nullptr, 0},
    {"Reoccurrance of label %s", "In module label in exp %s", nullptr, 0},
    {"Reoccurrance of label %s", "In MS label in exp %s module %s", nullptr, 0},
    {"Reoccurrance of label %s", "In mode label in exp %s", nullptr, 0},
    {"Reoccurrance of label %s", "In parameter or alias label in exp %s", nullptr, 0},
    {"Reoccurrance of label %s", "In parameter or alias label in exp %s", nullptr, 0},
    {"Reoccurrance of label %s", "In action or alias label in exp %s", nullptr, 0},
    {"Reoccurrance of label %s", "In constraint label in exp %s", nullptr, 0},
    {"State redefinition for module %s", "In module state list in exp %s mode %s", nullptr, 0},
    {"Recursive sub-module %s", "In module hierarchy in exp %s", nullptr, 0},
    {"Reoccurrance of value %s", "In raw value of parameter %s in exp %s", nullptr, 1},
    {"Reoccurrance of label %s", "In eng value of parameter %s in exp %s", nullptr, 1},
    {"Recursive action call %s", nullptr, nullptr, 0},
    {"Reoccurrance of parameter %s", "In parameter list of action call", nullptr, 0},
    {"Reoccurrance of parameter %s", "In parameters of action %s in exp %s", nullptr, 1},
    {"Reoccurrance of variable %s", "In variables of action %s in exp %s", nullptr, 1},
    {"Reoccurrance of label %s", "In update field of action %s in exp %s", nullptr, 0},
    {"Reoccurrance of label %s", "In global parameter label", nullptr, 0},
    {"Reoccurrance of label %s", "In global action label", "Globals must be unique across experiments", 0},
    {"Reoccurrance of virtual channel %s", "In virtual channels of experiment %s", nullptr, 0},
    {"Reoccurrance of VC data store %s", "In data stores of VC %s in exp %s", nullptr, 0},
    {"Reoccurrance of VC file store %s", "In file stores of VC %s in exp %s", nullptr, 0},
    {"Reoccurrance of data store %s", "In data stores of experiment %s", nullptr, 0},
    {"Reoccurrance of dataflow definition %s", "In dataflow definitions of experiment %s", nullptr, 0},
    {nullptr, nullptr, nullptr, 0},
};

const char *DRTextOrEmpty(const char *text)
{
    return text != nullptr ? text : "";
}

void DRReportRepeat(int kind, const char *label, const char *text1, const char *text2)
{
    const DRRepeatMessages *messages = &DR_REPEAT_MESSAGES[kind];
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, messages->error, label);
    if (messages->info != nullptr) {
        // Callers may pass null texts, as the global parameters do, so these are turned into empty
        // strings before they reach the formatter.
        const char *first = DRTextOrEmpty(messages->swapTexts ? text2 : text1);
        const char *second = DRTextOrEmpty(messages->swapTexts ? text1 : text2);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, messages->info, first, second);
    }
    if (messages->secondInfo != nullptr) {
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, messages->secondInfo);
    }
}

const char *DREntry(const char *list, int index, int entryLength)
{
    // Both factors are widened before the multiplication, so the offset of a long list is not
    // computed in int.
    return list + static_cast<size_t>(index) * static_cast<size_t>(entryLength);
}

// Sorted lists: every pair of neighbours that are equal is a repeat.
int DRCheckSortedList(char *list, int nrOfEntries, int kind, const char *text1, const char *text2)
{
    const int pairs = kind == DR_LABELS_BOUND_PARAMETERS;
    const int entryLength = pairs ? DR_LABEL_PAIR_LENGTH : DR_LABEL_LENGTH;
    // Must precede qsort: with pairs, entries equal in both labels become neighbours only if the
    // second label takes part in the order.
    DRListContainsTwoLabels = pairs;
    qsort(list, static_cast<size_t>(nrOfEntries), static_cast<size_t>(entryLength), DRLabelCompareFunction);
    int found = 0;
    for (int i = 1; i < nrOfEntries; i++) {
        const char *entry = DREntry(list, i, entryLength);
        const char *previous = DREntry(list, i - 1, entryLength);
        // For pairs both halves must match: (P1, A1) next to (P1, A2) is no repeat, while (P1, A1)
        // twice is one. Three equal entries give two reports, one for each neighbouring pair.
        if (!QUORCompareLabels(entry, previous) ||
            (pairs && !QUORCompareLabels(entry + DR_LABEL_LENGTH, previous + DR_LABEL_LENGTH))) {
            continue;
        }
        // This kind has no messages in the table, so it has to leave before DRReportRepeat.
        if (kind == DR_LABELS_CALLED_PARAMETERS) {
            return 1;
        }
        DRReportRepeat(kind, entry, text1, text2);
        found = 1;
    }
    return found;
}

// A chain is tested at each step of its walk, which stops at the first repeat, so only the last
// entry can repeat an earlier one.
int DRCheckChain(const char *list, int nrOfEntries, int kind, const char *text1, const char *base)
{
    const char *last = DREntry(list, nrOfEntries - 1, DR_LABEL_LENGTH);
    for (int i = 0; i < nrOfEntries - 1; i++) {
        if (QUORCompareLabels(DREntry(list, i, DR_LABEL_LENGTH), last)) {
            // With base A, the chain A, B, A is reported because the loop returns to the base. The
            // chain A, B, C, B answers 1 without a message, which still lets the caller stop its
            // walk before it circles forever.
            if (QUORCompareLabels(last, DRTextOrEmpty(base))) {
                DRReportRepeat(kind, last, text1, base);
            }
            return 1;
        }
    }
    return 0;
}

// Returns the lowest index before position that holds the same label, or -1 if there is none. A
// linear search is used because the list is not sorted.
int DRFindEarlierLabel(const char *list, int position)
{
    for (int i = 0; i < position; i++) {
        if (QUORCompareLabels(DREntry(list, i, DR_LABEL_LENGTH), DREntry(list, position, DR_LABEL_LENGTH))) {
            return i;
        }
    }
    return -1;
}

// Global parameters in collection order, with the parallel list of their experiments.
int DRCheckGlobalParameters(const char *list, int nrOfEntries, const char *experiments)
{
    // Sorting would break the match between list and experiments, where index i in one belongs to
    // index i in the other. Each entry is therefore compared with its first occurrence: in X, Y,
    // X, X the entries 2 and 3 are both checked against entry 0.
    CRSettingValue_t ignoreSame = {};
    CRGetSetting(IGNORE_SAME_PARAM, &ignoreSame);
    int found = 0;
    for (int i = 1; i < nrOfEntries; i++) {
        const int earlier = DRFindEarlierLabel(list, i);
        if (earlier < 0) {
            continue;
        }
        // Set before the definitions are compared, so the answer is 1 even when the repeat is then
        // accepted without a message.
        found = 1;
        const char *label = DREntry(list, i, DR_LABEL_LENGTH);
        if (ignoreSame.boolValue && experiments != nullptr &&
            DRIsSameParameterDefinition(DREntry(experiments, earlier, DR_LABEL_LENGTH),
                                        DREntry(list, earlier, DR_LABEL_LENGTH), DREntry(experiments, i, DR_LABEL_LENGTH),
                                        label)) {
            continue;
        }
        DRReportRepeat(DR_LABELS_GLOBAL_PARAMETERS, label, nullptr, nullptr);
        if (ignoreSame.boolValue) {
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Duplicate global parameters not ignored");
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Parameter definitions are not compatible");
        } else {
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Globals must be unique across experiments");
        }
    }
    return found;
}

void DRAppendEntry(char **list, int *count, int entryLength, const char *first, const char *second)
{
    *list = static_cast<char *>(DRReallocateMemory(*list, *count, entryLength, __FILE__, __LINE__));
    // The new entry goes at index *count, the first free one, and the count is raised only after
    // the copy. One list must keep the same entryLength throughout, as offsets are computed from
    // it.
    char *entry = *list + static_cast<size_t>(*count) * static_cast<size_t>(entryLength);
    QUORStringCopy(entry, DR_LABEL_LENGTH, first);
    if (second != nullptr) {
        QUORStringCopy(entry + DR_LABEL_LENGTH, DR_LABEL_LENGTH, second);
    }
    (*count)++;
}

}  // namespace

int DRCheckLabelReoccurance(char *labelList, int nrOfEntries, int kind, const char *text1, const char *text2)
{
    // The range test on kind protects the table lookup in DRReportRepeat, and the minimum of two
    // entries means the tests below have a pair to compare.
    if (nrOfEntries < 2 || labelList == nullptr || kind < 0 || kind >= DR_NR_OF_LABEL_LIST_KINDS) {
        return 0;
    }
    switch (kind) {
    case DR_LABELS_SUB_MODULE_CHAIN:
    case DR_LABELS_ACTION_CALL_CHAIN:
        return DRCheckChain(labelList, nrOfEntries, kind, text1, text2);
    case DR_LABELS_GLOBAL_PARAMETERS:
        // For this kind text1 is not a message text but the parallel array of experiment labels.
        return DRCheckGlobalParameters(labelList, nrOfEntries, text1);
    default:
        return DRCheckSortedList(labelList, nrOfEntries, kind, text1, text2);
    }
}

int DRLabelCompareFunction(const void *first, const void *second)
{
    const char *firstLabel = static_cast<const char *>(first);
    const char *secondLabel = static_cast<const char *>(second);
    const int order = QUORStrCmpLabels(firstLabel, secondLabel);
    // Second labels are read only in pair mode; in a list of single labels that address would be
    // the next entry, or past the end for the last one.
    if (order != 0 || DRListContainsTwoLabels != 1) {
        return order;
    }
    return QUORStrCmpLabels(firstLabel + DR_LABEL_LENGTH, secondLabel + DR_LABEL_LENGTH);
}

void DRAppendLabelEntry(char **list, int *count, const char *label)
{
    DRAppendEntry(list, count, DR_LABEL_LENGTH, label, nullptr);
}

void DRAppendLabelPairEntry(char **list, int *count, const char *first, const char *second)
{
    DRAppendEntry(list, count, DR_LABEL_PAIR_LENGTH, first, second);
}

void DRFreeLabelEntries(char **list, int *count)
{
    // The pointer and count are cleared together so that the list can be filled again from empty.
    // DRLabelEntries_t also calls this with a null list when nothing was collected.
    DRFreeMemory(*list);
    *list = nullptr;
    *count = 0;
}
