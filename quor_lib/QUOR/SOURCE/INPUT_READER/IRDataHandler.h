// The timeline data handler: receives every analysed line of a timeline, pointing or payload
// operation request file, checks keyword lines against the keyword table (file kind, file section
// and items) before they are performed, and hands entry lines to the entry grammar. Beside it the
// item checks that the keyword processing and the entry grammar share.
#ifndef IR_DATA_HANDLER_H
#define IR_DATA_HANDLER_H

#include <cstdint>

#include "IRKeywordTable.h"
#include "IRSyntaxAnalyser.h"

// Owners of name=value parameters (IRCheckIfParValid).
#define IR_OWNER_EVENT 0
#define IR_OWNER_ACTION 1
#define IR_OWNER_OBSERVATION 2

// Empties the reader's lists without releasing them (the caller released them, see
// IRReleaseLists), drops the include stack, and clears the header values with their flags.
// Answers 1.
int32_t IRInitialiseSyntaxData(void);

// Handles one analysed line of the current file; isEmbeddedLine is 1 for the text of a strict
// flight-dynamics CE line. Lines of a file in error and lines without items are ignored.
void IRProcessSyntaxData(IRKeywordLine_t* line, int32_t isEmbeddedLine);

// 1 when the items fit the row of keyword, else 0 after reporting (a row that stops on error
// then makes the rest of the current file ignored).
int32_t IRCheckKeywordItems(int32_t keyword, int32_t nrOfItems, IRLineItem_t** items);
// The Infos that say what the keyword expects ("Keyword %s expects %s" and the item list).
void IRReportKeywordUsage(int32_t keyword);
// 1 when items[index], followed by its parameters, fits the check; a mismatch is reported when
// the check says so. *value (when value is not null) receives the number of an integer, a time
// or date in seconds, or a real value converted to the check's unit.
int32_t IRCheckItem(int32_t index, IRLineItem_t** items, const IRItemCheck_t* check, double* value);
// 1 when the item has no value, unit, RAW/ENG, FIXED or parameters.
int32_t IRCheckIfValueList(const IRLineItem_t* item, int32_t report);
// 1 when the item is a valid name=value parameter of its owner (ownerKind IR_OWNER_EVENT,
// IR_OWNER_ACTION or IR_OWNER_OBSERVATION, owner its label) not given before (*alreadySeen 0);
// sets *alreadySeen.
int32_t IRCheckIfParValid(int32_t* alreadySeen, const IRLineItem_t* item, int32_t ownerKind, const char* owner);
// Reports "Incomplete timeline entry, not enough items" and answers 0.
int32_t IRCheckIfItemsLeft(void);
// The value written after "=" (a long string value when there is one).
const char* IRParameterValue(const IRLineItem_t* item);
// Reports the Error (format with text) at the item's line and answers 0.
int32_t IRRefuseItem(const IRLineItem_t* item, const char* format, const char* text);
int32_t IRRefuseItem2(const IRLineItem_t* item, const char* format, const char* text1, const char* text2);

#endif
