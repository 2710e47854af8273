#ifndef QUORNG_ENGINE_RECORDS_H
#define QUORNG_ENGINE_RECORDS_H

#include "TEStateHandler.h"

namespace quorng {

// The executor's run-time record of an experiment by label, null when it has none.
TEExperiment_t* findExperimentRecord(const char* experiment);
// The run-time record of a module of an experiment by labels, null when either is unknown.
TEModule_t* findModuleRecord(const char* experiment, const char* module);

}  // namespace quorng

#endif
