// What each keyword of a timeline file does once its items fit the keyword table: header values,
// attitude and include files, initial states, plug-in parameters and the info lines kept for the
// next entry.
#ifndef IR_KEYWORD_PROCESSING_H
#define IR_KEYWORD_PROCESSING_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"

// Performs keyword number keyword (a row of IRDataKeyword) with its items.
void IRProcessKeywordItems(int32_t keyword, int32_t nrOfItems, IRLineItem_t** items);

#endif
