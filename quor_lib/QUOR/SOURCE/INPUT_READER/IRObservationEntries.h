// Observations and activities in timelines: OBS_START opens an observation, which a matching
// OBS_END of the same experiment closes, possibly in a later file; observations of one
// experiment may only overlap on different modules. An ACTIVITY is a single entry with
// parameters. The list of open observations lives across the files of one reading.
#ifndef IR_OBSERVATION_ENTRIES_H
#define IR_OBSERVATION_ENTRIES_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"

// One open observation; new nodes go to the head of the list.
typedef struct IROpenObservation_t {
    struct IROpenObservation_t* next;
    struct IROpenObservation_t* previous;
    IRTimelineEntry_t* entry;  // the OBS_START entry, owned by the timeline list
    int32_t isEventBased;      // the OBS_START time is not a plain time (event based or tagged)
} IROpenObservation_t;

extern IROpenObservation_t* IRObservationHead;

// Reads the observation identifier items[index] and its parameters into the observation part;
// answers 1 when accepted, 0 after reporting.
int32_t IRCheckObservation(IRLineItem_t** items, int32_t index, IRObservationDef_t* observation);

// Frees every node of the open list (the entries stay).
void IRResetObservations(void);
// Frees the node of the OBS_START entry; nothing when it has none.
void IRRemoveOpenObservation(IRTimelineEntry_t* entry);

#endif
