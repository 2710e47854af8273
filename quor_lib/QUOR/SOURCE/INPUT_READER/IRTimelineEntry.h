// Releases of single parts of the reader's records, shared by the reader's sources.
#ifndef IR_TIMELINE_ENTRY_H
#define IR_TIMELINE_ENTRY_H

#include "InputReader.h"
#include "QUORMemoryUtils.h"

// The parts of an entry with what each owns; the copies of entries free a copy cut short with them.
void IRFreeProfileValues(DRProfileValue_t*** values, int32_t* count);
// A flow or PID profile with its points.
template <typename Profile>
void IRFreeProfile(Profile* profile)
{
    IRFreeProfileValues(&profile->values, &profile->nrOfValues);
    IRFreeSafeMemory(&profile);
}
void IRFreeActionCall(IRActionCall_t* call);
void IRFreeActionDef(IRActionDef_t* action);
void IRFreePointingDef(IRPointingDef_t* pointing);
void IRFreeCommentDef(IRCommentDef_t* comment);
void IRFreeObservationDef(IRObservationDef_t* observation);
void IRFreeActivityDef(IRActivityDef_t* activity);
void IRFreeInfoMessage(IRInfoMessage_t* message);
// An event part with its EXP and ITEM labels when it has them.
void IRFreeEventEntry(IREventEntry_t* event);
// An include part with its experiment label.
void IRFreeIncludeDef(IRIncludeDef_t* include);
// A text of the reader.
void IRFreeText(char* text);

#endif
