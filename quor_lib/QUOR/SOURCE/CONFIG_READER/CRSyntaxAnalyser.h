#ifndef CR_SYNTAX_ANALYSER_H
#define CR_SYNTAX_ANALYSER_H

// Turns one logical line of a configuration, resource or periods file into its
// keyword and items.

#define CR_LABEL_SIZE 40
#define CR_STRING_SIZE 480

// Component kinds.
enum CRComponentKind_t {
    CR_COMP_STRING = 0,
    CR_COMP_LABEL = 1,
    CR_COMP_OPEN_BRACKET = 2,
    CR_COMP_CLOSE_BRACKET = 3,
    CR_COMP_OPEN_PAREN = 4,
    CR_COMP_CLOSE_PAREN = 5
};

// Item kinds.
enum CRItemKind_t {
    CR_ITEM_KIND_STRING = 0,
    CR_ITEM_KIND_LABEL = 1,
    CR_ITEM_KIND_GROUP = 2
};

// One token of a line.
struct CRLineComponent_t {
    int kind;                    // CRComponentKind_t
    char text[CR_STRING_SIZE];   // a label (up to 39 characters) or a string (up to 479)
    int lineNumber;              // physical line on which the token begins
};

struct CRComponentList_t {
    int nrOfComponents;
    CRLineComponent_t **component;
};

// One item: a label, a quoted string or a group of labels and strings.
struct CRLineItem_t {
    int kind;                    // CRItemKind_t
    char text[CR_STRING_SIZE];   // empty for a group
    int nrOfSubItems;
    CRLineItem_t **subItem;
    int unitFlag;
    char unit[CR_LABEL_SIZE];
    int lineNumber;
};

// What the keyword processing receives.
struct CRKeywordLine_t {
    int keywordFlag;
    char keyword[CR_LABEL_SIZE];
    int nrOfItems;
    CRLineItem_t **item;
};

// Analyses one logical line and, when it is well formed, hands it to the keyword
// processing. lineNumbers and lineStarts hold, for each of the nrOfLines physical
// lines joined, its number and the position in text where it begins.
void CRSyntaxAnalyserProcessLine(const char *text, int mode, CRComponentList_t *components,
                                 CRKeywordLine_t *keywordLine, int nrOfLines,
                                 const int *lineNumbers, const int *lineStarts);

// Tokenises the text and builds the keyword line; 1 when the line is well formed,
// else 0 after reporting. The caller releases with CRSyntaxAnalyserReleaseLine.
int CRSyntaxAnalyserBuildLine(const char *text, CRComponentList_t *components,
                              CRKeywordLine_t *keywordLine, int nrOfLines,
                              const int *lineNumbers, const int *lineStarts);

// Releases the components and items of the last line; the lists become empty
// and keep their arrays for the next line.
void CRSyntaxAnalyserReleaseLine(CRComponentList_t *components, CRKeywordLine_t *keywordLine);

// Releases the arrays of the two lists as well.
void CRSyntaxAnalyserFreeLists(CRComponentList_t *components, CRKeywordLine_t *keywordLine);

// Appends an item made from a label or string component; any other component
// is reported and answers 0.
int CRCheckAndAddItem(const CRLineComponent_t *component, CRKeywordLine_t *keywordLine,
                      CRLineItem_t **lastItem);

// Writes a component for messages.
void CRPrintComponent(const CRLineComponent_t *component, char *buffer);

#endif
