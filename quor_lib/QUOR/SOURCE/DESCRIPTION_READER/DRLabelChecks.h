// The uniqueness test of the description's labels. A caller collects the labels of one list
// into an array of fixed-size entries and names the list by its kind, which selects how the list
// is compared and which messages report a repeat. Two kinds make it the recursion test of a
// hierarchy chain; global parameters repeated across experiments may be accepted when their
// definitions are the same.
#ifndef DR_LABEL_CHECKS_H
#define DR_LABEL_CHECKS_H

#include "DescriptionReader.h"

// An entry of a list of label pairs (a parameter or alias label, then its action's label).
const int DR_LABEL_PAIR_LENGTH = 2 * DR_LABEL_LENGTH;

// The lists DRCheckLabelReoccurance knows; text 1 and text 2 fill the messages as noted.
typedef enum {
    DR_LABELS_DATA_BUSES = 0,
    DR_LABELS_EXPERIMENTS = 1,
    DR_LABELS_FOVS = 2,               // text 1 experiment
    DR_LABELS_AREAS = 3,              // text 1 experiment
    DR_LABELS_MODULES = 4,            // text 1 experiment
    DR_LABELS_MODULE_STATES = 5,      // text 1 experiment, text 2 module
    DR_LABELS_MODES = 6,              // text 1 experiment
    DR_LABELS_BOUND_PARAMETERS = 7,   // label pairs; text 1 experiment
    DR_LABELS_PARAMETERS = 8,         // text 1 experiment
    DR_LABELS_ACTIONS = 9,            // text 1 experiment
    DR_LABELS_CONSTRAINTS = 10,       // text 1 experiment
    DR_LABELS_MODULE_STATE_SET = 11,  // modules of an unconditional set; text 1 experiment, text 2 mode
    DR_LABELS_SUB_MODULE_CHAIN = 12,  // text 1 experiment, text 2 the base module
    DR_LABELS_RAW_VALUES = 13,        // text 1 experiment, text 2 parameter
    DR_LABELS_TEXT_VALUES = 14,       // text 1 experiment, text 2 parameter
    DR_LABELS_ACTION_CALL_CHAIN = 15, // text 2 the base action
    DR_LABELS_CALL_PARAMETERS = 16,
    DR_LABELS_ACTION_PARAMETERS = 17,    // text 1 experiment, text 2 action
    DR_LABELS_ACTION_VARIABLES = 18,     // text 1 experiment, text 2 action
    DR_LABELS_UPDATE_MODULES = 19,       // text 1 action, text 2 experiment
    DR_LABELS_GLOBAL_PARAMETERS = 20,    // text 1 the parallel list of their experiments
    DR_LABELS_GLOBAL_ACTIONS = 21,
    DR_LABELS_VIRTUAL_CHANNELS = 22,     // text 1 experiment
    DR_LABELS_VC_DATA_STORES = 23,       // text 1 channel, text 2 experiment
    DR_LABELS_VC_FILE_STORES = 24,       // text 1 channel, text 2 experiment
    DR_LABELS_DATA_STORES = 25,          // text 1 experiment
    DR_LABELS_FLOW_DEFINITIONS = 26,     // text 1 experiment
    DR_LABELS_CALLED_PARAMETERS = 27,    // silent
    DR_NR_OF_LABEL_LIST_KINDS = 28
} DRLabelListKind_t;

// 1 while a sort orders equal first labels by the second label of a pair.
extern int DRListContainsTwoLabels;

// Tests a list of nrOfEntries entries of DR_LABEL_LENGTH characters (DR_LABEL_PAIR_LENGTH for
// the bound parameters) and reports each repeat; answers 1 when a repeat was found. Lists are
// sorted in place except the two chains and the global parameters, which keep their order.
// A chain holds no repeat before its last entry: only that entry is tested, and its repeat is
// reported only when it is the base. The global parameters are accepted silently when the
// setting IGNORE_SAME_PARAM is on and their definitions are the same. Silent for kind 27,
// which answers at the first repeat. Fewer than two entries answer 0.
int DRCheckLabelReoccurance(char *labelList, int nrOfEntries, int kind, const char *text1, const char *text2);

// The order of the sort: labels ignoring letter case, then second labels when
// DRListContainsTwoLabels is 1.
int DRLabelCompareFunction(const void *first, const void *second);

// Working lists: an entry appended to an array grown in the reader's chunks (labels are cut to
// their field), and the array freed and forgotten.
void DRAppendLabelEntry(char **list, int *count, const char *label);
void DRAppendLabelPairEntry(char **list, int *count, const char *first, const char *second);
void DRFreeLabelEntries(char **list, int *count);

// A working list of label entries, freed when the block that collects it ends, also when a
// Fatal message aborts the call on the way.
struct DRLabelEntries_t {
    DRLabelEntries_t() = default;
    ~DRLabelEntries_t() { DRFreeLabelEntries(&list, &count); }
    DRLabelEntries_t(const DRLabelEntries_t &) = delete;
    DRLabelEntries_t &operator=(const DRLabelEntries_t &) = delete;

    char *list = nullptr;
    int count = 0;
};

// Tests the labels of count records (each with a `label` field) as a list of the kind.
template <typename Record>
int DRCheckRecordLabels(Record *const *records, int count, int kind, const char *text1, const char *text2)
{
    DRLabelEntries_t labels;
    for (int i = 0; i < count; i++) {
        DRAppendLabelEntry(&labels.list, &labels.count, records[i]->label);
    }
    return DRCheckLabelReoccurance(labels.list, labels.count, kind, text1, text2);
}

#endif
