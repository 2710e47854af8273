/*
 * Checks the entries of a mode's module-state set in one pass over the list. Each entry is first
 * looked up by module and state; a known entry that follows a condition start is then compared
 * with the earlier entries of its group. For an unconditional set the module labels are gathered
 * during the pass and checked for repeats once it is over. Findings of the pass are an error
 * followed by an info line that names the experiment and mode.
 */
#include "DRModuleStateSetChecks.h"

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRLabelChecks.h"
#include "QUORStringUtils.h"

namespace {

void DRReportModeReference(const char *experiment, const char *mode)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by exp %s mode %s", experiment, mode);
}

// 1 when the entry's module and state exist, else 0 after the finding.
int DRCheckEntryKnown(const DRModuleStateRef_t *entry, const char *experiment, const char *mode)
{
    // The module is looked up first, so an unknown module gives one error and not a second one for
    // its state.
    if (DRGetModuleL(experiment, entry->module) == nullptr) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Unknown module %s for MS %s", entry->module,
                             entry->moduleState);
        DRReportModeReference(experiment, mode);
        return 0;
    }
    if (DRGetModuleStateL(experiment, entry->module, entry->moduleState) == nullptr) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Unknown MS %s in module %s", entry->moduleState,
                             entry->module);
        DRReportModeReference(experiment, mode);
        return 0;
    }
    return 1;
}

// Compares entries[position] with the earlier entries of its condition group, nearest first;
// the first of the same module decides.
void DRCheckWithinGroup(DRModuleStateRef_t **entries, int groupStart, int position, const char *experiment,
                        const char *mode)
{
    const DRModuleStateRef_t *entry = entries[position];
    for (int i = position - 1; i >= groupStart; i--) {
        const DRModuleStateRef_t *earlier = entries[i];
        if (!QUORCompareLabels(earlier->module, entry->module)) {
            continue;
        }
        // A differing NOT is an error whatever the two states are; the states are compared only
        // when both entries agree on NOT.
        if (earlier->isNot != entry->isNot) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid use of NOT relation for module %s", entry->module);
            DRReportModeReference(experiment, mode);
        } else if (QUORCompareLabels(earlier->moduleState, entry->moduleState)) {
            DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "MS %s %s already defined in same condition",
                                 entry->module, entry->moduleState);
            DRReportModeReference(experiment, mode);
        }
        return;
    }
}

}  // namespace

void DRCheckModuleStateList(int nrOfEntries, DRModuleStateRef_t **entries, DRExperiment_t *experiment,
                            const char *experimentLabel, const char *mode)
{
    const int unconditional = experiment->moduleStateSetKind == DR_SET_KIND_UNCONDITIONAL;
    DRLabelEntries_t modules;
    // Stays -1 until a condition entry is met; entries before that are looked up but not compared
    // within a group.
    int groupStart = -1;
    for (int i = 0; i < nrOfEntries; i++) {
        const DRModuleStateRef_t *entry = entries[i];
        // The label is gathered before the lookup, so unknown modules take part in the check for
        // repeats too.
        if (unconditional) {
            DRAppendLabelEntry(&modules.list, &modules.count, entry->module);
        }
        const int known = DRCheckEntryKnown(entry, experimentLabel, mode);
        // A condition entry opens a group and is its first member, even when it is unknown. With
        // condition entries at 0 and 3, entry 2 is compared with 1 and 0, but entry 4 only with 3.
        if (entry->isCondition) {
            groupStart = i;
        } else if (known && groupStart >= 0) {
            DRCheckWithinGroup(entries, groupStart, i, experimentLabel, mode);
        }
    }
    if (unconditional) {
        DRCheckLabelReoccurance(modules.list, modules.count, DR_LABELS_MODULE_STATE_SET, experimentLabel, mode);
    }
}
