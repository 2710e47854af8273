// What the lines of an engine event file do: a keyword line is checked against its keyword and
// takes effect (the header's reference date and window, the propagation delay, an initial
// value, an include); an event line (a time and an event state) becomes a timed occurrence of
// the input event list. Lines of a file whose header failed are skipped.
#ifndef EH_SYNTAX_DATA_H
#define EH_SYNTAX_DATA_H

#include "EHSyntaxAnalyser.h"

void EHProcessSyntaxData(const EHKeywordLine_t *line);

#endif
