// The steps of the merge after the walk over the requests: clipping the pointing request list to
// the pointing input's time range, compacting it, the timing records with their pointing events,
// and the slews between consecutive pointings.
#ifndef PH_MERGE_TIMING_H
#define PH_MERGE_TIMING_H

// Cuts or removes the plain-time requests that lie before the pointing start time or reach
// past the pointing end time.
void PHClipToPointingRange(void);
// Removes the emptied slots of IRPointingRequest, keeping the order.
void PHCompactPointingRequests(void);
// Rebuilds IRPTRRequest from the plain-time requests with their absolute timing, and the
// pointing events when the configuration asks for them.
void PHBuildTimingList(void);
// Rebuilds IRPTRSlews between consecutive timing records, when the mission format asks for them.
void PHBuildSlews(void);

#endif
