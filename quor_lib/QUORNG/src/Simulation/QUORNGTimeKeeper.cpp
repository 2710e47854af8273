/*
 * Answers both clock queries from the executor's own variables, caching nothing between calls.
 */
#include "QUORNGTimeKeeper.h"

#include "TimelineExecutor.h"

namespace quorng {

double QUORNGTimeKeeper::getTimestepDuration()
{
    return TEDeltaTime;
}

double QUORNGTimeKeeper::getCurrentDateTime()
{
    return TECurrentDateTime;
}

}  // namespace quorng
