#ifndef QUORNG_I_CONFLICT_REPORTER_H
#define QUORNG_I_CONFLICT_REPORTER_H

#include "Conflict.h"

namespace quorng {

// Receives the conflicts that devices, channels and file-transfer lists raise.
class IConflictReporter {
public:
    virtual ~IConflictReporter() = default;
    virtual void reportConflict(const Conflict& conflict) = 0;
};

}  // namespace quorng

#endif
