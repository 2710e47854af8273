// The analyser of payload operation request files.
#ifndef IR_POR_ANALYSER_H
#define IR_POR_ANALYSER_H

#include "InputReader.h"

// Completes the file whose include level is being closed: the pending operation request is
// completed, or reported when it stopped half-way.
void IRPORFileCompleted(IRFileLevel_t* level);

#endif
