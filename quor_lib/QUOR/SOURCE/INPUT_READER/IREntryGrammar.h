// The grammar of the entry lines of timeline and pointing files: time, window, experiment and
// body of each line become timeline entries, pointing requests or an include read at once.
// The bodies of actions, observations, activities and pointing requests have sources of their
// own; they share the line under construction below.
#ifndef IR_ENTRY_GRAMMAR_H
#define IR_ENTRY_GRAMMAR_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"

// Non-zero when the entry line produced something; every refusal is reported and leaves no
// entry behind.
int32_t IRProcessTimelineEntry(IRKeywordLine_t* line);

// One entry line while its body is read. The entry belongs to the body reader, which appends it
// to its list or frees it.
typedef struct IREntryLine_t {
    IRLineItem_t** items;
    int32_t nrOfItems;
    int32_t index;  // the item being read
    IRFileLevel_t* level;
    IRTimelineEntry_t* entry;
    int32_t hasExperiment;
    char experiment[IR_LABEL_LENGTH];
    int32_t isSOC;  // the line named the SOC label in place of an experiment
} IREntryLine_t;

// A new entry without time or kind part; it takes over the file's pending info messages.
IRTimelineEntry_t* IRNewLineEntry(IRFileLevel_t* level);
// The item being read.
IRLineItem_t* IRCurrentLineItem(const IREntryLine_t* line);
// Frees the entry under construction (with the info messages it took over); answers 0.
int32_t IRDropLineEntry(IREntryLine_t* line);
// Appends the entry under construction to IRTimelineEntry; answers 1.
int32_t IRAppendLineEntry(IREntryLine_t* line);
// Moves to the item after the current one and its parameters.
void IRAdvanceLine(IREntryLine_t* line);

// The index of the item after items[index] and its parameters.
int32_t IRNextItemIndex(IRLineItem_t** items, int32_t index);
// 1 when items[index] fits the item type (IRDataTypeLabel); nothing is reported. *value (when
// not null) receives the number of a time, date or integer.
int32_t IRItemFits(IRLineItem_t** items, int32_t index, int32_t type, double* value);

// The bodies; each answers 1 when it appended something.
// Mode and action calls from line->index on (the mode item, or "*").
int32_t IRProcessActionBody(IREntryLine_t* line);
// OBS_START, OBS_END and ACTIVITY at line->index.
int32_t IRProcessObservationStart(IREntryLine_t* line);
int32_t IRProcessObservationEnd(IREntryLine_t* line);
int32_t IRProcessActivity(IREntryLine_t* line);
// A pointing request whose mode item is at line->index (after PTR in a timeline file).
int32_t IRProcessPointingEntry(IREntryLine_t* line);

// Expands a repeated action into separate entries when repetitions are resolved; the entry is
// already appended to IRTimelineEntry.
void IRCheckRepeatAction(IRTimelineEntry_t* entry);

#endif
