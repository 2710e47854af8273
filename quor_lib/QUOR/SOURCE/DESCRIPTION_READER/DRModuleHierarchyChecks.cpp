#include "DRModuleHierarchyChecks.h"

#include <unordered_map>

#include "DRErrorHandler.h"
#include "DRLabelChecks.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

namespace {

const int DR_MAX_SUB_MODULE_LEVEL = 999;

// The walk from the base: the labels from the base to the current level, and whether a
// finding stopped it.
char *DRModuleChain = nullptr;
int32_t DRModuleChainCapacity = 0;
int DRHierarchyErrorFound = 0;

// The deepest level at which a module's subtree was walked without a finding during the current
// walk. Walking it again at that level or above cannot find anything (its subtree holds neither
// a loop nor a module of the chain above it), so it is skipped: a hierarchy whose branches meet
// again is walked in time that grows with its size, not with its number of paths.
std::unordered_map<const DRModule_t *, int> DRCleanWalkLevel;

void DRSetChainEntry(int level, const char *label)
{
    DRModuleChain = static_cast<char *>(
        DRMaxAllocateMemory(DRModuleChain, level, &DRModuleChainCapacity, DR_LABEL_LENGTH, __FILE__, __LINE__));
    QUORStringCopy(DRModuleChain + static_cast<size_t>(level) * DR_LABEL_LENGTH, DR_LABEL_LENGTH, label);
}

void DREndModuleWalk(void)
{
    DRFreeMemory(DRModuleChain);
    DRModuleChain = nullptr;
    DRModuleChainCapacity = 0;
    std::unordered_map<const DRModule_t *, int>().swap(DRCleanWalkLevel);
}

int DRWasWalkedClean(const DRModule_t *module, int level)
{
    const auto found = DRCleanWalkLevel.find(module);
    return found != DRCleanWalkLevel.end() && found->second >= level;
}

// A direct sub-module must have at least the detail of its parent and no other parent; answers 0
// after the finding.
int DRAdoptSubModule(const DRModule_t *parent, DRModule_t *subModule, const char *experiment, const char *base)
{
    const char *error = nullptr;
    if (subModule->level < parent->level) {
        error = "Module %s has less detail than parent";
    } else if (subModule->noParent == 0) {
        error = "Module %s has multiple parents";
    }
    if (error != nullptr) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, error, subModule->label);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by module %s in exp %s", base, experiment);
        return 0;
    }
    subModule->noParent = 0;
    return 1;
}

void DRWalkSubModules(const DRModule_t *module, const char *experiment, const char *base, int level)
{
    for (int i = 0; i < module->nrOfSubModules; i++) {
        DRModule_t *subModule = DRGetModuleL(experiment, module->subModule[i]);
        if (subModule == nullptr) {
            // Below the base an unknown module is left to the walk whose base is its parent.
            if (level > 0) {
                continue;
            }
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Unknown module %s", module->subModule[i]);
            DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by exp %s module %s", experiment, module->label);
            DRHierarchyErrorFound = 1;
            return;
        }
        if (level == 0 && !DRAdoptSubModule(module, subModule, experiment, base)) {
            DRHierarchyErrorFound = 1;
            return;
        }
        if (DRWasWalkedClean(subModule, level + 1)) {
            continue;
        }
        DRCheckModuleHierarchy(subModule, experiment, base, level + 1);
        if (DRHierarchyErrorFound) {
            return;
        }
        DRCleanWalkLevel[subModule] = level + 1;
    }
}

}  // namespace

void DRCheckModuleHierarchy(DRModule_t *module, const char *experiment, const char *base, int level)
{
    if (level == 0) {
        DRHierarchyErrorFound = 0;
        DRSetChainEntry(0, module->label);
    } else if (level >= DR_MAX_SUB_MODULE_LEVEL) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Too many sub-module levels");
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In base module %s in exp %s", base, experiment);
        DRHierarchyErrorFound = 1;
        return;
    } else {
        DRSetChainEntry(level, module->label);
        if (DRCheckLabelReoccurance(DRModuleChain, level + 1, DR_LABELS_SUB_MODULE_CHAIN, experiment, base)) {
            DRHierarchyErrorFound = 1;
            return;
        }
    }
    DRWalkSubModules(module, experiment, base, level);
    if (level == 0) {
        DREndModuleWalk();
    }
}
