// The parts of the entry copier that the raster expansion builds its include entry with, and
// that the command-generation layer copies action and activity parts with.
#ifndef PH_ENTRY_CLONE_H
#define PH_ENTRY_CLONE_H

#include "InputReader.h"

// A new entry with a copy of the source's time or event part (and tag), and no kind part.
IRTimelineEntry_t* PHNewEntryAtTimeOf(const IRTimelineEntry_t* source);

// A copy of an event part with new copies of its EXP and ITEM labels.
IREventEntry_t* PHCopyEventEntry(const IREventEntry_t* source);

// New copies of an action or activity part owning every text, list, profile and parameter call
// of the source.
IRActionDef_t* PHCopyActionDef(const IRActionDef_t* source);
IRActivityDef_t* PHCopyActivityDef(const IRActivityDef_t* source);

#endif
