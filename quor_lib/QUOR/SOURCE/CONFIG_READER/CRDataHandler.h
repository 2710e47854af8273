#ifndef CR_DATA_HANDLER_H
#define CR_DATA_HANDLER_H

// Vocabulary of the configuration file: item types, keywords with the items each
// expects, enumerations and settings; the checks every item passes before it is
// stored, and the dispatch of one analysed line to the keyword processing.

#include "ConfigReader.h"
#include "CRSyntaxAnalyser.h"

#define CR_NR_OF_ITEM_TYPES 9
#define CR_NR_OF_KEYWORDS 42
#define CR_NR_OF_ENUMERATIONS 25
#define CR_MAX_ENUM_VALUES 128
#define CR_MAX_ITEM_SPECS 7

// Item types, indices into CRDataTypeLabel.
enum CRItemType_t {
    CR_ITEM_IDENTIFIER = 0,
    CR_ITEM_STRING = 1,
    CR_ITEM_INTEGER = 2,
    CR_ITEM_ENUMERATION = 3,
    CR_ITEM_VALUE = 4,
    CR_ITEM_DATE = 5,
    CR_ITEM_TIME = 6,
    CR_ITEM_UNIT = 7,
    CR_ITEM_LIST = 8
};

// Keyword numbers, equal to the rows of CRDataKeyword.
enum CRKeywordNumber_t {
    CR_KW_MISSION = 0,
    CR_KW_COMMAND_LINE,
    CR_KW_DATA_PATH,
    CR_KW_RESOURCE,
    CR_KW_SETTING,
    CR_KW_OUTPUT_FILES,
    CR_KW_OUTPUT_FORMAT,
    CR_KW_OUTPUT_ALIGNMENT,
    CR_KW_COMMAND_NAME_DEF,
    CR_KW_SEQUENCE_NAME_DEF,
    CR_KW_OBCP_NAME_DEF,
    CR_KW_TELEMETRY_CHECK,
    CR_KW_RELATED_EVENTS,
    CR_KW_POINTING_EVENT,
    CR_KW_RESOLVE_TO_EVENT,
    CR_KW_DERIVED_EVENT,
    CR_KW_OUTPUT_EVENTS,
    CR_KW_EXCLUDE_ACTIONS,
    CR_KW_PLANNING_PERIODS,
    CR_KW_ORBIT_NUMBERING,
    CR_KW_ORBIT_NUMBER_EVENT,
    CR_KW_FILE_TEMPLATE,
    CR_KW_GENERATE_FORMAT,
    CR_KW_REFERENCE_FILE,
    CR_KW_GENERATE_PROFILE,
    CR_KW_PTR_RESOLVE,
    CR_KW_PTR_MTL_COMMANDS,
    CR_KW_DO_NOT_EXPAND_EXPS,
    CR_KW_PTR_SOURCE_DESTINATION,
    CR_KW_POR_WRITE_SOURCE_FILES,
    CR_KW_LATENCY_EOP_EVENT,
    CR_KW_LATENCY_METHOD,
    CR_KW_SOP_EVENT,
    CR_KW_EOP_EVENT,
    CR_KW_XML_WRITER_CONFIG,
    CR_KW_XML_EVF_WRITER_CONFIG,
    CR_KW_XML_PROFILE_CONFIG,
    CR_KW_PORXML_CONFIG_PARAM,
    CR_KW_PTR_INERTIALISE_EVENT,
    CR_KW_POWER_ALGORITHM,
    CR_KW_POWER_MODEL,
    CR_KW_RESOURCES_REPORT
};

// What one or more consecutive items of a keyword line must be.
struct CRItemSpec_t {
    int itemType;    // CRItemType_t
    int enumGroup;   // enumeration group of an enumeration item
    int mandatory;   // 1 when at least one item must match
    int maxCount;    // consecutive items allowed, -1 for no maximum
};

struct CRKeywordDef_t {
    char label[40];
    int number;
    int repeatAllowed;
    int nrOfItemSpecs;
    CRItemSpec_t itemSpec[CR_MAX_ITEM_SPECS];
};

struct CREnumValue_t {
    char label[40];
    int value;
};

struct CREnumerationDef_t {
    char name[40];
    int nrOfValues;
    CREnumValue_t value[CR_MAX_ENUM_VALUES];
};

// Type, unit and sign rule of a setting or resource value.
struct CRValueDef_t {
    int valueType;        // as in CRSettingValue_t
    char unit[40];        // empty for none
    int negativeAllowed;
};

struct CRSettingEntry_t {
    int index;
    CRSettingValue_t value;
};

extern const char CRDataTypeLabel[CR_NR_OF_ITEM_TYPES][40];
extern const CRKeywordDef_t CRDataKeyword[CR_NR_OF_KEYWORDS];
extern const CREnumerationDef_t CRDataEnumeration[CR_NR_OF_ENUMERATIONS];
extern const CRValueDef_t CRDataSetting[CR_NR_OF_SETTINGS];
extern const CRSettingValue_t CRDataSetValue[CR_NR_OF_SETTINGS];

// Current setting values and what the configuration read so far has defined.
extern CRSettingEntry_t CRSetting[CR_NR_OF_SETTINGS];
extern int CRKeywordFound[CR_NR_OF_KEYWORDS];
extern int CRSettingFound[CR_NR_OF_SETTINGS];
extern int CROutFileFound[CR_NR_OF_OUTPUT_FILES];

// Processes one analysed line in the reading mode of the file reader: 1 a
// resource-file line, 2 a periods-file line, any other mode a configuration line.
void CRProcessSyntaxData(CRKeywordLine_t *keywordLine, int mode);

// 1 when the items fit the keyword's item definitions, else 0 after messages.
int CRCheckKeywordItems(int keyword, int nrOfItems, CRLineItem_t **items);

// 1 when the item fits one item definition; messages only when report is set.
int CRCheckItem(const CRLineItem_t *item, const CRItemSpec_t *spec, int report);

// 1 when the item's text is a label of the enumeration group.
int CRCheckIfEnumeration(const CRLineItem_t *item, int report, int group);

// 1 and the value when the item is a valid value of the definition's type and unit.
int CRCheckIfConfigValue(const CRLineItem_t *item, const CRValueDef_t *valueDef,
                         CRSettingValue_t *value);

// Value of an enumeration label of a group (letter case ignored), -1 when none.
int CRGetEnumerationValue(int group, const char *label);

// Resets every value a configuration can set to its default.
void CRInitialiseSyntaxData(void);

// Stores a Setting line whose items passed the keyword check.
void CRProcessSetting(int nrOfItems, CRLineItem_t **items);

// Stores one configuration line whose items passed the keyword check.
void CRProcessKeywordItems(int keyword, int nrOfItems, CRLineItem_t **items);

// Sets every value and list of the keywords to its reset state, releasing what an earlier
// configuration left.
void CRInitialiseKeywordData(void);

// Releases every list the keywords built and empties it.
void CRReleaseKeywordData(void);

// Stores one line of a resource data file.
void CRProcessResourceData(CRKeywordLine_t *keywordLine);

// Stores one line of a planning-periods file.
void CRProcessPeriodsData(CRKeywordLine_t *keywordLine);

// Enumeration groups of the keyword items.
enum CREnumGroup_t {
    CR_GROUP_PATH_ITEM = 0,
    CR_GROUP_OUTPUT_FILE = 4,
    CR_GROUP_OUTPUT_TYPE = 5,
    CR_GROUP_FORMAT_TYPE = 6,
    CR_GROUP_ALIGNMENT_ITEM = 7,
    CR_GROUP_EVENT_RELATION = 8,
    CR_GROUP_EVENT_EXPRESSION = 9,
    CR_GROUP_TEMPLATE_TYPE = 11,
    CR_GROUP_FORMAT_OPTION = 12,
    CR_GROUP_FORMAT_FILE_TYPE = 13,
    CR_GROUP_FILE_ITEM = 14,
    CR_GROUP_GENERATE_OPTION = 15,
    CR_GROUP_GENERATE_PROFILE = 16,
    CR_GROUP_GENERATE_STATE = 17,
    CR_GROUP_PTR_FLAG = 18,
    CR_GROUP_PTR_MTL_COMMANDS = 19,
    CR_GROUP_POR_SOURCE_FILES = 20,
    CR_GROUP_LATENCY_METHOD = 21,
    CR_GROUP_POWER_ALGORITHM = 22,
    CR_GROUP_POWER_MODEL_PARAM = 23,
    CR_GROUP_REPORT_PARAM = 24
};

#endif
