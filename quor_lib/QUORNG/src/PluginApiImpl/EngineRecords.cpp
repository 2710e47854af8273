/*
 * Resolves labels to the executor's run-time records in two steps, experiment first and module
 * second, turning a negative index at either step into null.
 */
#include "EngineRecords.h"

namespace quorng {

TEExperiment_t* findExperimentRecord(const char* experiment)
{
    const int32_t index = TEGetExperimentID(experiment);
    return index >= 0 ? TEExperiment[index] : nullptr;
}

TEModule_t* findModuleRecord(const char* experiment, const char* module)
{
    TEExperiment_t* record = findExperimentRecord(experiment);
    const int32_t index = record != nullptr ? TEGetModuleID(experiment, module) : -1;
    return index >= 0 ? record->modules[index] : nullptr;
}

}  // namespace quorng
