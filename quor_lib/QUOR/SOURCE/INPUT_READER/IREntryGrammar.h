// The grammar of the entry lines of timeline and pointing files: time, window, experiment and
// body of each line become timeline entries, pointing requests or an include read at once.
#ifndef IR_ENTRY_GRAMMAR_H
#define IR_ENTRY_GRAMMAR_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"

// Non-zero when the entry line produced something; every refusal is reported.
int32_t IRProcessTimelineEntry(IRKeywordLine_t* line);

#endif
