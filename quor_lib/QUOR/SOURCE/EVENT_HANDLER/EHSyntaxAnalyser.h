// Line syntax of the engine's event files: one logical line becomes a keyword line (a keyword
// and its colon first, then items) or an event line (items only). An item is a label or a
// string, with either "=" and a value (a label, or a string of fewer than 39 characters), a
// parameter list in "( )" whose parameters are items of their own that follow their owner, or
// a qualifier list in "[ ]" (RAW or ENG, FIXED, a unit). Every syntax Error drops the line.
#ifndef EH_SYNTAX_ANALYSER_H
#define EH_SYNTAX_ANALYSER_H

#include "EventHandler.h"

#define EH_TEXT_LENGTH 100  // a string or label token, at most 99 characters

// Token types: 0 string, 1 label, 2 "(", 3 ")", 4 "[", 5 "]", 6 "=" (QUORLineSyntax.h).
typedef struct EHLineComponent_t {
    int type;
    char text[EH_TEXT_LENGTH];  // empty for the brackets and "="
    int lineNumber;             // the physical line on which the token begins
} EHLineComponent_t;

typedef struct EHComponentList_t {
    int nrOfComponents;
    EHLineComponent_t **component;
} EHComponentList_t;

typedef struct EHLineItem_t {
    int isLabel;  // 1 label, 0 string
    char text[EH_TEXT_LENGTH];
    int hasValue;
    int valueIsLabel;
    char value[EH_LABEL_LENGTH];
    // Set aside by the line grammar: a string value of 39 characters or more (refused here),
    // or several strings joined by line feeds (refused by every item check).
    int hasLongValue;
    char *longValue;
    int hasUnit;
    char unit[EH_LABEL_LENGTH];
    int rawEng;  // 0 none, 1 RAW, 2 ENG
    int fixed;
    int nrOfParameters;  // the parameters are the items that directly follow
    int lineNumber;
} EHLineItem_t;

typedef struct EHKeywordLine_t {
    int isKeyword;
    char keyword[EH_LABEL_LENGTH];
    int nrOfItems;
    EHLineItem_t **item;
} EHKeywordLine_t;

// Analyses one logical line and hands an accepted line to EHProcessSyntaxData. lineNumbers and
// lineStarts give, for each of the nrOfLines physical lines joined into text, its number and
// the position in text where it begins.
void EHSyntaxAnalyserProcessLine(const char *text, int nrOfLines, const int *lineNumbers, const int *lineStarts);

#endif
