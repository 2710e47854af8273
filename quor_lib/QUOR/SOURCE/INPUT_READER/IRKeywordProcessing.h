// What each keyword of a timeline file does once its items fit the keyword table: header values,
// attitude and include files, initial states, plug-in parameters and the info lines kept for the
// next entry. Every refusal is an Error with the file trace (Infos without) and drops the line;
// where the header of a file is broken the file stops: its further lines are ignored.
#ifndef IR_KEYWORD_PROCESSING_H
#define IR_KEYWORD_PROCESSING_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"

// Performs keyword number keyword (a row of IRDataKeyword) with its items.
void IRProcessKeywordItems(int32_t keyword, int32_t nrOfItems, IRLineItem_t** items);

// ---- The keyword groups, for IRProcessKeywordItems ----

// Version, Ref_date, Start_time, End_time, ZEMBLA_FD_start_time, ZEMBLA_FD_end_time,
// Cooling_end_time and PTR_MTL_commands.
void IRProcessHeaderKeyword(IRFileLevel_t* level, int32_t keyword, int32_t nrOfItems, IRLineItem_t** items);
// The Init_ keywords.
void IRProcessInitialState(int32_t keyword, int32_t nrOfItems, IRLineItem_t** items);
// Custom_file, GSEP_file, Include_file, Include, Comment, Operator_request, Description,
// Source_file and Plugin_parameter.
void IRProcessFileKeyword(IRFileLevel_t* level, int32_t keyword, int32_t nrOfItems, IRLineItem_t** items);

// ---- Helpers of the groups ----

// The number that the item at index reads as for the item type (a time or date in seconds, a
// real value converted to unit); the item already fits that type.
double IRItemNumber(IRLineItem_t** items, int32_t index, int32_t type, const char* unit);
// 1 when the text reads as an absolute date-time, 0 for a relative time.
int32_t IRIsAbsoluteTimeText(const char* text);
// Reports the Error (format with text) and makes the rest of the file ignored.
void IRStopFile(IRFileLevel_t* level, const char* format, const char* text);

#endif
