// What the check of a request against the previous one of its file and the merge of the sorted
// list share: request times, sameness and experiments of two requests, the pairing of
// event-timed START and END requests, and the refusals with their explanatory lines (an Error
// with the given trace, then Infos that describe the two requests).
#ifndef PH_REQUEST_ORDER_H
#define PH_REQUEST_ORDER_H

#include <cstdint>

#include "InputReader.h"

// Two starts closer than this are at the same time; a start this far before the end of a
// previous pointing lies inside its execution window.
#define PH_SAME_START_TOLERANCE 0.9999

// The time of a request that is not event-timed (seconds relative to the pointing reference
// date).
double PHRequestTime(const IRTimelineEntry_t* entry);
int32_t PHIsEventTimed(const IRTimelineEntry_t* entry);
int32_t PHIsEndRequest(const IRTimelineEntry_t* entry);
int32_t PHHasDuration(const IRTimelineEntry_t* entry);
// The same pointing mode and, unless one is an END request, the same pointing.
int32_t PHSameRequests(const IRTimelineEntry_t* current, const IRTimelineEntry_t* previous);
// Whether the experiments (the science operations centre's where a request names none) agree.
int32_t PHSameExperiment(const IRTimelineEntry_t* current, const IRTimelineEntry_t* previous);
// Whether end closes start: an event-timed END after an event-timed START of its mode, neither
// paired yet. PHPairRequests then links the two both ways.
int32_t PHCanPair(const IRTimelineEntry_t* start, const IRTimelineEntry_t* end);
void PHPairRequests(IRTimelineEntry_t* start, IRTimelineEntry_t* end);

// The refusals; each answers 0.
int32_t PHRefuseEndAtStart(int32_t traceKind, const IRTimelineEntry_t* end);
int32_t PHRefuseEndOfOtherMode(int32_t traceKind, const IRTimelineEntry_t* start, const IRTimelineEntry_t* end);
int32_t PHRefuseExplicitEnd(int32_t traceKind, const IRTimelineEntry_t* start, const IRTimelineEntry_t* end);
int32_t PHRefuseEndExperiment(int32_t traceKind, const IRTimelineEntry_t* start, const IRTimelineEntry_t* end);
int32_t PHRefuseSameStart(int32_t traceKind, const IRTimelineEntry_t* current, const IRTimelineEntry_t* previous);
int32_t PHRefuseStartInside(int32_t traceKind, const IRTimelineEntry_t* current, const IRTimelineEntry_t* previous);

#endif
