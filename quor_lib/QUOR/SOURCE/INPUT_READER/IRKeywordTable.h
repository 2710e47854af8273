// The keyword table of the timeline files: every keyword with the file section it belongs to,
// the file kinds that allow it, whether an item error stops the file, and the items it expects;
// and the item types that an item check may require.
#ifndef IR_KEYWORD_TABLE_H
#define IR_KEYWORD_TABLE_H

#include <cstdint>

#include "InputReader.h"

// Item types (indexes of IRDataTypeLabel).
#define IR_ITEM_LABEL 0
#define IR_ITEM_IDENTIFIER 1
#define IR_ITEM_ACTION_CALL 2
#define IR_ITEM_STRING 3
#define IR_ITEM_INTEGER 4
#define IR_ITEM_SOC 5
#define IR_ITEM_PTR 6
#define IR_ITEM_INCLUDE 7
#define IR_ITEM_COMMENT 8
#define IR_ITEM_WILDCARD 9
#define IR_ITEM_TIME 10
#define IR_ITEM_DATE 11
#define IR_ITEM_DELTA_TIME 12
#define IR_ITEM_REAL 13
#define IR_ITEM_PARAM_VALUE 14
#define IR_NR_OF_ITEM_TYPES 15

extern const char* const IRDataTypeLabel[IR_NR_OF_ITEM_TYPES];

// What an item check requires: the type, the unit a real value converts to (empty: none), and
// whether a mismatch is reported (1) or only answered (0). In the keyword table the flag marks
// a mandatory item.
typedef struct IRItemCheck_t {
    int32_t type;
    char unit[IR_LABEL_LENGTH];
    int32_t report;
} IRItemCheck_t;

// Keyword numbers (rows of IRDataKeyword).
#define IR_KEYWORD_VERSION 0
#define IR_KEYWORD_CUSTOM_FILE 1
#define IR_KEYWORD_GSEP_FILE 2
#define IR_KEYWORD_REF_DATE 3
#define IR_KEYWORD_START_TIME 4
#define IR_KEYWORD_END_TIME 5
#define IR_KEYWORD_FD_START_TIME 6
#define IR_KEYWORD_FD_END_TIME 7
#define IR_KEYWORD_COOLING_END_TIME 8
#define IR_KEYWORD_INIT_MODE 9
#define IR_KEYWORD_INIT_SP 10
#define IR_KEYWORD_INIT_MS 11
#define IR_KEYWORD_INIT_MEMORY 12
#define IR_KEYWORD_INIT_PM 13
#define IR_KEYWORD_INIT_DATA_STORE 14
#define IR_KEYWORD_INIT_DS_PRIORITY 15
#define IR_KEYWORD_INIT_FTS_DATAVOLUME 16
#define IR_KEYWORD_INIT_EXP_PID 17
#define IR_KEYWORD_INIT_MODULE_PID 18
#define IR_KEYWORD_INIT_ACTION_PID 19
#define IR_KEYWORD_INIT_PID_ROUTING 20
#define IR_KEYWORD_PLUGIN_PARAMETER 21
#define IR_KEYWORD_PTR_MTL_COMMANDS 22
#define IR_KEYWORD_INCLUDE_FILE 23
#define IR_KEYWORD_INCLUDE 24
#define IR_KEYWORD_COMMENT 25
#define IR_KEYWORD_OPERATOR_REQUEST 26
#define IR_KEYWORD_DESCRIPTION 27
#define IR_KEYWORD_SOURCE_FILE 28
#define IR_NR_OF_KEYWORDS 29

#define IR_MAX_ITEM_CHECKS 4

typedef struct IRDataKeyword_t {
    char name[IR_LABEL_LENGTH];
    int32_t number;
    int32_t section;         // IR_STATE_HEADER, IR_STATE_INCLUDES or IR_STATE_BODY
    int32_t allowedInPOR;    // in payload operation request files
    int32_t allowedInFDPTR;  // on the embedded lines of flight-dynamics pointing files
    int32_t stopOnError;     // an item error makes the rest of the file ignored
    int32_t minDatasets;
    int32_t maxDatasets;
    int32_t itemsPerDataset;
    IRItemCheck_t item[IR_MAX_ITEM_CHECKS];
} IRDataKeyword_t;

extern const IRDataKeyword_t IRDataKeyword[IR_NR_OF_KEYWORDS];

// The row of a keyword (letter case ignored), or -1.
int32_t IRFindKeyword(const char* keyword);

#endif
