// The checks common to the custom attitude blocks and the blocks of a GSEP attitude file: the
// records of a block follow each other in time, the block spans its first to its last record
// and overlaps no earlier valid block of its list; and the coverage of a request by a block.
#ifndef EH_ATTITUDE_BLOCKS_H
#define EH_ATTITUDE_BLOCKS_H

#include "InputReader.h"

// Validates block index of the list, marking it valid when its records are in order; gsepFile
// names the GSEP file of the list (its messages), null for the custom blocks.
void EHValidateAttitudeBlock(IRCustomBlock_t *const *blocks, int32_t index, const char *gsepFile);
// 1 when some valid block of the list holds both times (relative to IRPointingRefDate).
int EHIsCoveredByBlock(IRCustomBlock_t *const *blocks, int32_t nrOfBlocks, double start, double end);
// The START requests with a duration of the pointing list, in list order: their pointing part and
// their start time relative to IRPointingRefDate (a request with an unresolved event part is
// passed over); answers null after the last one, index being the position to go on from.
IRPointingDef_t *EHNextTimedStartRequest(int32_t *index, double *start);
// Buffered Info "For request with start time %s end time %s" (times relative to IRPointingRefDate).
void EHReportRequestSpan(double start, double end);

#endif
