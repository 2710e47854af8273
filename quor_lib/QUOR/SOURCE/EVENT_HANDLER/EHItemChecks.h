// The keywords of the engine's event files with the dataset each takes, the checks of one item
// against an item type, and the matching of a keyword line's items against its keyword. Every
// check reports its mismatch as an Error at the item's line when asked to.
#ifndef EH_ITEM_CHECKS_H
#define EH_ITEM_CHECKS_H

#include "EHSyntaxAnalyser.h"

// Item types (indexes of EHItemTypeLabel).
#define EH_ITEM_EVENT_STATE 0
#define EH_ITEM_REAL_VALUE 1
#define EH_ITEM_TIME 2
#define EH_ITEM_DATE 3
#define EH_ITEM_DELTA_TIME 4
#define EH_ITEM_STRING 5
#define EH_ITEM_INTEGER 6
#define EH_NR_OF_ITEM_TYPES 7

extern const char *const EHItemTypeLabel[EH_NR_OF_ITEM_TYPES];

// Keyword numbers (rows of EHKeywords).
#define EH_KEYWORD_REF_DATE 0
#define EH_KEYWORD_START_TIME 1
#define EH_KEYWORD_END_TIME 2
#define EH_KEYWORD_PROPAGATION_DELAY 3
#define EH_KEYWORD_INIT_VALUE 4
#define EH_KEYWORD_INCLUDE_FILE 5
#define EH_KEYWORD_INCLUDE 6
#define EH_NR_OF_KEYWORDS 7

#define EH_MAX_DATASET_ITEMS 4

typedef struct EHItemDef_t {
    int type;
    int mandatory;
} EHItemDef_t;

typedef struct EHKeyword_t {
    char name[EH_LABEL_LENGTH];
    int minDatasets;
    int maxDatasets;
    int itemsPerDataset;
    EHItemDef_t item[EH_MAX_DATASET_ITEMS];
} EHKeyword_t;

extern const EHKeyword_t EHKeywords[EH_NR_OF_KEYWORDS];

// The number of a keyword (letter case ignored), -1 when unknown.
int EHFindKeyword(const char *keyword);
// 1 when items[0] with its parameters is of the type.
int EHCheckItem(EHLineItem_t *const *items, int type, int report);
// 1 when the line's items fit the keyword's datasets; otherwise the Error and the Infos on what
// the keyword expects are reported.
int EHCheckKeywordItems(const EHKeyword_t *keyword, const EHKeywordLine_t *line);

#endif
