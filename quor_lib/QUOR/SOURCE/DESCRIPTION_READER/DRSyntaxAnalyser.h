// Line syntax of the experiment description files: one logical line becomes a keyword
// and an ordered list of items. Items carry an optional value after "=", a unit list in
// "[ ]" (a unit and the qualifiers RAW, ENG and FIXED) and a parameter list in "( )"
// whose parameters are items of their own that follow their owner directly.
#ifndef DR_SYNTAX_ANALYSER_H
#define DR_SYNTAX_ANALYSER_H

enum {
    DR_COMPONENT_TEXT_LENGTH = 100,  // string and label texts, at most 99 characters
    DR_ITEM_VALUE_LENGTH = 40,       // a short value: a label or a string of at most 38
    DR_MULTI_STRING_MAX = 767        // a value joined from several strings
};

typedef enum {
    DR_COMPONENT_STRING = 0,
    DR_COMPONENT_LABEL = 1,
    DR_COMPONENT_OPEN_PARENTHESIS = 2,
    DR_COMPONENT_CLOSE_PARENTHESIS = 3,
    DR_COMPONENT_OPEN_BRACKET = 4,
    DR_COMPONENT_CLOSE_BRACKET = 5,
    DR_COMPONENT_EQUALS = 6
} DRComponentType_t;

typedef struct DRLineComponent_t {
    int type;  // DRComponentType_t
    char text[DR_COMPONENT_TEXT_LENGTH];
    int lineNumber;
} DRLineComponent_t;

typedef struct DRComponentList_t {
    int nrOfComponents;
    DRLineComponent_t **component;
} DRComponentList_t;

typedef struct DRLineItem_t {
    int isLabel;
    char text[DR_COMPONENT_TEXT_LENGTH];
    int hasValue;
    int valueIsLabel;
    char value[DR_ITEM_VALUE_LENGTH];
    int hasLongValue;
    char *longValue;  // owned
    int hasUnit;
    char unit[DR_ITEM_VALUE_LENGTH];
    int rawEng;  // 0 none, 1 RAW, 2 ENG
    int fixed;
    int nrOfParameters;
    int lineNumber;
} DRLineItem_t;

typedef struct DRKeywordLine_t {
    char keyword[DR_ITEM_VALUE_LENGTH];
    int nrOfItems;
    DRLineItem_t **item;
} DRKeywordLine_t;

// Analyses one logical line and hands it to the data handler, or reads the file that an
// include line names. lineNumbers and lineStarts give, for each of the nrOfLines physical
// lines joined into text, its number and the position in text where it begins.
void DRSyntaxAnalyserProcessLine(const char *text, DRComponentList_t *components,
                                 DRKeywordLine_t *keywordLine, int nrOfLines,
                                 const int *lineNumbers, const int *lineStarts);

// The analysis alone: answers 1 when keywordLine holds an accepted line (the caller frees
// it with DRFreeItems), 0 when the line is empty or was dropped. The component list is
// empty on return in both cases.
int DRSyntaxAnalyserAnalyseLine(const char *text, DRComponentList_t *components,
                                DRKeywordLine_t *keywordLine, int nrOfLines,
                                const int *lineNumbers, const int *lineStarts);

void DRCheckAndAddItem(DRLineComponent_t *component, DRKeywordLine_t *keywordLine,
                       DRLineItem_t **currentItem);
int DRCheckAndAddParameter(DRLineComponent_t *component, DRKeywordLine_t *keywordLine,
                           DRLineItem_t **currentItem, DRLineItem_t *owningItem);
int DRCheckAndAddValue(DRLineComponent_t *component, DRLineItem_t *item);
int DRCheckAndAddUnit(DRLineComponent_t *component, DRLineItem_t *item);
// text receives at most DR_COMPONENT_TEXT_LENGTH characters with the terminator.
void DRPrintComponent(const DRLineComponent_t *component, char *text);
void DRFreeItems(DRKeywordLine_t *keywordLine);

#endif
