// The lines of pointing timelines that the entry grammar hands over before it reads a time:
// lines of open flight-dynamics request blocks, of open custom pointing blocks and of GSEP
// attitude files go to the pointing request handler; the single-item control lines open those
// blocks, end the file or set the plan header. Beside them the pointing request entries (see
// IRProcessPointingEntry) and the two services that the pointing request handler calls back.
#ifndef IR_POINTING_LINES_H
#define IR_POINTING_LINES_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"

// Answers 1 when the entry line was taken here (*produced then tells whether a pointing
// request was appended); 0 when it is an entry line for the grammar.
int32_t IRHandOverPointingLine(IRKeywordLine_t* line, IRFileLevel_t* level, int32_t* produced);

// A request date of a flight-dynamics block (absolute date-time) widens the current file's
// window and, in the top-level file, the pointing input's.
void IRUpdatePointingDate(double date);

// When a flight-dynamics request block is open in the current file, has the rest of its
// parameters ignored.
void IRIgnoreRemainingParams(void);

#endif
