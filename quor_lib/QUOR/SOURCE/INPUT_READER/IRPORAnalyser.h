// The analyser of payload operation request files.
#ifndef IR_POR_ANALYSER_H
#define IR_POR_ANALYSER_H

#include <cstdint>

#include "InputReader.h"

// Processes one logical line of the request file being read: its text (continued lines joined
// by line feeds), and for each of its nrOfPhysicalLines lines its number and the position in
// line where it begins.
void IRHandlePORLine(const char* line, int32_t nrOfPhysicalLines, const int32_t* lineNumbers,
                     const int32_t* startPositions);

// Completes the file whose include level is being closed: the pending operation request is
// completed, or reported when it stopped half-way.
void IRPORFileCompleted(IRFileLevel_t* level);

#endif
