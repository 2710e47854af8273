// Releases of single parts of the reader's records, shared by the reader's sources.
#ifndef IR_TIMELINE_ENTRY_H
#define IR_TIMELINE_ENTRY_H

#include "InputReader.h"

// An event part with its EXP and ITEM labels when it has them.
void IRFreeEventEntry(IREventEntry_t* event);
// An include part with its experiment label.
void IRFreeIncludeDef(IRIncludeDef_t* include);
// A text of the reader.
void IRFreeText(char* text);

#endif
