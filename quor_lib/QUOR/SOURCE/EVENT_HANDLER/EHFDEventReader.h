// The lines of the flight-dynamics event files: fixed columns holding an event code (a POR
// label), a count, a flag, an absolute date-time, for COMBINED events a duration in seconds, and
// a description that selects sub-events and may hold the orbit number. Each line becomes one
// occurrence of the input event list (two for a COMBINED event: its start and its end). The
// file's reference date, start and end come from its lines, so it needs no header.
#ifndef EH_FD_EVENT_READER_H
#define EH_FD_EVENT_READER_H

#include <cstddef>

// Processes one line (trailing blanks removed) in the read context of the innermost file.
void EHProcessFDEventData(const char *line);

// The field of line from column first to column last (counted from 0), cut at the end of the
// line, without leading and trailing blanks; cut to fieldSize - 1 characters.
void EHExtractField(const char *line, int first, int last, char *field, size_t fieldSize);

#endif
