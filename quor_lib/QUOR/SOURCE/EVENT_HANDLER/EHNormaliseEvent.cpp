// Normalising a counted event reference: the reference moves to the occurrence nearest to the
// time it stands for.
#include <cmath>
#include <vector>

#include "EHResolverSupport.h"
#include "EHStateHandler.h"

// Answers 1 with the count and delta rewritten, or 0 with both untouched when the state is
// unknown, the count is not found or the reference is already nearest. The time meant stays the
// same: count 3 at time 100 with delta 50 means 150, so if count 4 lies at 140 the result is count
// 4 with delta 10.
int EHNormaliseEvent(const char *stateLabel, int *count, double *delta)
{
    int isActive = 0;
    const EHStateItem_s *stateItem = EHGetEventState(stateLabel, nullptr, "", "", &isActive);
    if (stateItem == nullptr) {
        return 0;
    }
    std::vector<const EHEventItem_t *> candidates;
    const EHEventItem_t *referenced = nullptr;
    for (const EHOccurrenceList_t &list : EHGetCountedLists(stateItem, *count)) {
        for (int i = 0; i < list.nrOfIndices; i++) {
            const EHEventItem_t *event = EHInputEventList[list.indices[i]];
            if (!event->hasCount || event->state != isActive) {
                continue;
            }
            candidates.push_back(event);
            referenced = referenced == nullptr && event->count == *count ? event : referenced;
        }
    }
    if (referenced == nullptr) {
        return 0;
    }
    const double time = referenced->time + *delta;
    const EHEventItem_t *nearest = referenced;
    for (const EHEventItem_t *event : candidates) {
        // The comparison is strict, so on a tie the referenced occurrence, or else the earlier
        // candidate, is kept.
        if (std::fabs(time - event->time) < std::fabs(time - nearest->time)) {
            nearest = event;
        }
    }
    if (nearest == referenced) {
        return 0;
    }
    *count = nearest->count;
    *delta = time - nearest->time;
    return 1;
}
