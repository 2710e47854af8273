#include "ConfigReader.h"

#include <cstring>

#include "QUORGlobal.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

// A selection label holds fewer characters than a label field.
#define CR_SELECTION_LABEL_LIMIT (QUOR_MAX_LABEL_LENGTH - 1)

// The experiments of the selection, in the order given.
static char **CRInclExclList = nullptr;
static int CRNrOfInclExclExps = 0;

// Not complete yet: no "Exclude_actions" line is stored, so no experiment has excluded actions.
const CRExcludeActionDef_t *CRGetExcludeAction(const char *experiment)
{
    (void)experiment;
    return nullptr;
}

// Not complete yet: no "Exclude_actions" line is stored, so no record lists an action.
int CRCheckIfExcludeAction(const CRExcludeActionDef_t *record, const char *action)
{
    (void)record;
    (void)action;
    return 0;
}

// Not complete yet: no "Telemetry_check" line is stored, so no name is a telemetry check.
int CRCheckIfTMCheck(const char *name)
{
    (void)name;
    return 0;
}

int CRGetQUORBooleanSetting(int index)
{
    CRSettingValue_t value = {};
    CRGetSetting(index, &value);
    return value.boolValue;
}

static int CRIsInSelection(const char *experiment)
{
    for (int i = 0; i < CRNrOfInclExclExps; i++) {
        if (QUORCompareLabels(CRInclExclList[i], experiment)) {
            return 1;
        }
    }
    return 0;
}

int CRCheckIfIncluded(const char *experiment)
{
    switch (CRInclExclExps) {
    case CR_SELECTION_INCLUDE:
        return CRIsInSelection(experiment);
    case CR_SELECTION_EXCLUDE:
        return !CRIsInSelection(experiment);
    default:
        return 1;
    }
}

static void CRClearSelection(void)
{
    for (int i = 0; i < CRNrOfInclExclExps; i++) {
        CRFreeMemory(CRInclExclList[i]);
    }
    CRFreeMemory(CRInclExclList);
    CRInclExclList = nullptr;
    CRNrOfInclExclExps = 0;
    CRInclExclExps = CR_SELECTION_NONE;
}

static void CRAppendToSelection(const char *label, size_t length)
{
    char *copy = static_cast<char *>(CRAllocateMemory(QUOR_MAX_LABEL_LENGTH, __FILE__, __LINE__));
    memcpy(copy, label, length);
    copy[length] = '\0';
    CRInclExclList = static_cast<char **>(
        CRReallocateMemory(CRInclExclList, CRNrOfInclExclExps, sizeof(char *), __FILE__, __LINE__));
    CRInclExclList[CRNrOfInclExclExps++] = copy;
}

// Reads one label at text, led by its sign or taking the mode read so far (include for the
// first); answers the position after it, or null when the label does not fit the selection.
static const char *CRReadSelectionLabel(const char *text)
{
    int mode = CRInclExclExps != CR_SELECTION_NONE ? CRInclExclExps : CR_SELECTION_INCLUDE;
    if (*text == '+' || *text == '-') {
        mode = *text == '+' ? CR_SELECTION_INCLUDE : CR_SELECTION_EXCLUDE;
        text++;
    }
    size_t length = strcspn(text, " \t");
    if (length == 0 || length >= CR_SELECTION_LABEL_LIMIT ||
        (CRInclExclExps != CR_SELECTION_NONE && CRInclExclExps != mode)) {
        return nullptr;
    }
    CRInclExclExps = mode;
    CRAppendToSelection(text, length);
    return text + length;
}

int CRGetInclExclExps(const char *text)
{
    CRClearSelection();
    const char *next = text + strspn(text, " \t");
    while (*next != '\0') {
        next = CRReadSelectionLabel(next);
        if (next == nullptr) {
            CRClearSelection();
            return 0;
        }
        next += strspn(next, " \t");
    }
    if (CRNrOfInclExclExps == 0) {
        CRClearSelection();
        return 0;
    }
    return 1;
}
