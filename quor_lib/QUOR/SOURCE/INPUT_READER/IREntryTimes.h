// The times written in a timeline file, checked against the file they stand in (the include
// level on top): absolute dates become times relative to the file's reference date, relative
// times are taken as they are, and both must lie in the file's window; event-based times become
// event references whose search window defaults to the file's window; and the dotted step
// numbers of info lines.
#ifndef IR_ENTRY_TIMES_H
#define IR_ENTRY_TIMES_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"

// A date-time: *relTime receives it relative to the file's reference date. deltaTime is the
// delta that follows the time in an event-relative file (0 for plain times); it counts only for
// the window. Answers 1 when accepted, else 0 after reporting.
int32_t IRCheckAbsoluteTime(const char* text, double* relTime, double deltaTime);
// A relative time, likewise; it needs a reference date unless the file is event based.
int32_t IRCheckRelativeTime(const char* text, double* relTime, double deltaTime);
// Parses a dotted step number (a leading "." continues the step number in force when the file
// was entered) into a new array of sub-numbers, and makes it the file's last step number.
// Answers 1; on an error 0 with no sub-numbers.
int32_t IRGetStepNumber(const char* text, int32_t* nrOfStepNumbers, int32_t** stepNumber);

// The event-based time of an entry line: items[0] is the event state label followed by its
// nrOfParameters name=value parameters. Fills eventEntry (created by the caller with its other
// fields cleared); answers 1 when accepted, else 0 after reporting, with the EXP and ITEM copies
// released. deltaTime as for the times above.
int32_t IRCheckEntryEventTime(IRLineItem_t** items, IREventEntry_t* eventEntry, double deltaTime);

// The data handler's name for the check above. The event checker has a function of this name
// for loaded events, so this one is local to every source file that includes this header.
static inline int32_t IRCheckEventEntry(IRLineItem_t** items, IREventEntry_t* eventEntry, double deltaTime)
{
    return IRCheckEntryEventTime(items, eventEntry, deltaTime);
}

#endif
