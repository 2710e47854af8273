#ifndef QUORNG_CONFLICT_PRODUCER_H
#define QUORNG_CONFLICT_PRODUCER_H

#include "IConflictReporter.h"

namespace quorng {

// Base of the extension objects that raise conflicts: it holds the reporter they go to, none
// until the creator sets one.
class ConflictProducer {
public:
    void setConflictReporter(IConflictReporter* reporter) { m_reporter = reporter; }
    IConflictReporter* getConflictReporter() const { return m_reporter; }

protected:
    IConflictReporter* m_reporter = nullptr;
};

}  // namespace quorng

#endif
