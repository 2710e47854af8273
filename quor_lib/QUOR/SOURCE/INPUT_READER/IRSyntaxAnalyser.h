// Line syntax of the timeline files: one logical line becomes an ordered list of items, marked
// as a keyword line (a keyword and its colon first) or as an entry line, and goes to the
// timeline data handler. Items are those of the description files: a label or a string with an
// optional value after "=", a parameter list in "( )" whose parameters follow their owner, and
// a unit list in "[ ]" (a unit and the qualifiers RAW, ENG and FIXED). In a strict
// flight-dynamics pointing file a single quote also delimits strings and commas, "[" and "]"
// separate items like blanks. The command-generation layer calls the analyser directly with
// lists of its own.
#ifndef IR_SYNTAX_ANALYSER_H
#define IR_SYNTAX_ANALYSER_H

#include <cstdint>

#include "InputReader.h"

#define IR_ITEM_VALUE_LENGTH 40  // a short value: a label or a string of at most 38 characters

// Component types: 0 string, 1 label, 2 "(", 3 ")", 4 "[", 5 "]", 6 "=" (QUORLineSyntax.h).
typedef struct IRLineComponent_t {
    int32_t type;
    char text[IR_TEXT_LENGTH];  // a string or label, at most 99 characters; empty for 2 to 6
    int32_t lineNumber;         // the physical line on which the component begins
} IRLineComponent_t;

// Emptied (components and array released) before the analyser returns, on every path.
typedef struct IRComponentList_t {
    int32_t nrOfComponents;
    IRLineComponent_t** component;
} IRComponentList_t;

// One item; the parameters of its "( )" list are items of their own that follow it directly.
typedef struct IRLineItem_t {
    int32_t isLabel;  // 1 label, 0 string; always 1 for a parameter
    char text[IR_TEXT_LENGTH];
    int32_t hasValue;
    int32_t valueIsLabel;
    char value[IR_ITEM_VALUE_LENGTH];
    int32_t hasLongValue;  // the value is in longValue: a string of 39 or more characters, or several strings
    char* longValue;       // owned; several strings are joined by line feeds (at most 767 characters)
    int32_t hasUnit;
    char unit[IR_ITEM_VALUE_LENGTH];
    int32_t rawEng;  // 0 none, 1 RAW, 2 ENG
    int32_t fixed;
    int32_t nrOfParameters;
    int32_t lineNumber;
} IRLineItem_t;

// The analysed line that the data handler receives.
typedef struct IRKeywordLine_t {
    int32_t isKeywordLine;  // 1 keyword line, 0 entry line
    char keyword[IR_LABEL_LENGTH];  // without its colon; keyword lines only
    int32_t nrOfItems;
    IRLineItem_t** item;
} IRKeywordLine_t;

// A cursor over the items of an analysed line.
typedef struct IRSyntaxElements_t {
    int32_t nrOfItems;
    IRLineItem_t** item;
    int32_t position;  // -1 before the first item
} IRSyntaxElements_t;

// Analyses one logical line and hands it to IRProcessSyntaxData with ceFlag. lineNumbers and
// startPositions give, for each of the nrOfPhysicalLines lines joined into text, its number and
// the position in text where it begins. fileKind is IR_FILE_POR, IR_FILE_ITL, IR_FILE_PTR or
// IR_FILE_RBF; ceFlag is 1 for the text of a strict flight-dynamics CE line. Errors drop the
// line; both lists are empty on return.
void IRSyntaxAnalyserProcessLine(const char* text, IRComponentList_t* componentList, IRKeywordLine_t* keywordLine,
                                 int32_t nrOfPhysicalLines, const int32_t* lineNumbers,
                                 const int32_t* startPositions, int32_t fileKind, int32_t ceFlag);

// The analysis alone: answers 1 when keywordLine holds an accepted line (the caller frees it
// with IRFreeItems), 0 when the line is empty or was dropped. The component list is empty on
// return in both cases.
int32_t IRSyntaxAnalyserAnalyseLine(const char* text, IRComponentList_t* componentList, IRKeywordLine_t* keywordLine,
                                    int32_t nrOfPhysicalLines, const int32_t* lineNumbers,
                                    const int32_t* startPositions, int32_t fileKind);

void IRCheckAndAddItem(IRLineComponent_t* component, IRKeywordLine_t* keywordLine, IRLineItem_t** currentItem);
int32_t IRCheckAndAddParameter(IRLineComponent_t* component, IRKeywordLine_t* keywordLine,
                               IRLineItem_t** currentItem, IRLineItem_t* owningItem);
int32_t IRCheckAndAddValue(IRLineComponent_t* component, IRLineItem_t* item);
int32_t IRCheckAndAddUnit(IRLineComponent_t* component, IRLineItem_t* item);
// text receives at most IR_TEXT_LENGTH characters with the terminator.
void IRPrintComponent(const IRLineComponent_t* component, char* text);
void IRFreeComponents(IRComponentList_t* componentList);
void IRFreeItems(IRKeywordLine_t* keywordLine);

void IRinitSyntaxElements(IRSyntaxElements_t* cursor, IRLineItem_t** items, int32_t nrOfItems);
// The next item, or null past the last one or for a null cursor.
IRLineItem_t* IRgetNextSyntaxElement(IRSyntaxElements_t* cursor);

#endif
