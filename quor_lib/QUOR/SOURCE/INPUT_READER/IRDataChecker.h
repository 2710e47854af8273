// What the reader does once files are read and whenever the lists change: the checks of the
// flight-dynamics start and end, the sort of the timeline entries and of the pointing requests
// into execution order, the move of profile points that lie before their action to the actions
// before it, the merge of the pointing requests, and the list checks (the time range of inputs
// without header, observations that were never closed).
#ifndef IR_DATA_CHECKER_H
#define IR_DATA_CHECKER_H

#include <cstdint>

#include "InputReader.h"

// Checks the flight-dynamics start and end times against the pointing window, then sorts.
void IRCompleteSyntaxData(void);
// Sorts both lists. keepOrder 0 first numbers each entry's readOrder by its position; 1 keeps
// the numbers of an earlier sort. checkAllMerged goes to the pointing merge.
void IRSortLists(int32_t keepOrder, int32_t checkAllMerged);
// The order of the sort: negative when a goes before b, positive when after. Entries without a
// known time go first (those tagged to an observation before the event-based ones, which are
// ordered by their event keys), then by time; pointing END requests before other requests at
// the same place; then by readOrder. 0 only when a is b or both agree on all of these.
int32_t IRTimelineCompareFunction(const IRTimelineEntry_t* a, const IRTimelineEntry_t* b);
// Moves the points of action power and data-rate profiles that lie before the action's start to
// the actions of the same experiment before it.
void IRRedistributeProfiles(void);
// Derives and rebases the time range of inputs without header, and reports open observations.
void IRCheckLists(void);

#endif
