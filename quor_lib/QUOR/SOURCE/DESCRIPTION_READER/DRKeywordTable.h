// Vocabulary of the experiment description file: the keyword table with the items every
// keyword expects, the sections that keywords open, count, link and close, the item types
// and the section stack with the status of every keyword.
#ifndef DR_KEYWORD_TABLE_H
#define DR_KEYWORD_TABLE_H

#include "DRSyntaxAnalyser.h"
#include "DescriptionReader.h"

enum {
    DR_NR_OF_KEYWORDS = 174,
    DR_NR_OF_SECTIONS = 27,
    DR_NR_OF_ITEM_TYPES = 20,
    DR_MAX_ITEM_SPECS = 7,
    DR_UNLIMITED_DATASETS = -1
};

// What a keyword does with the section stack.
typedef enum {
    DR_KIND_COUNT = 0,   // announces the number of instances of a section (Nr_of_...)
    DR_KIND_OPENER = 1,  // opens an instance of a section
    DR_KIND_MEMBER = 2,  // sets fields of the current instance
    DR_KIND_LINK = 3     // reopens an instance defined before
} DRKeywordKind_t;

// Sections, indices into DRSectionLabel.
typedef enum {
    DR_SECTION_ANY = 0,
    DR_SECTION_TOPLEVEL,
    DR_SECTION_DATA_BUS,
    DR_SECTION_EXPERIMENT,
    DR_SECTION_VIRTUAL_CHANNEL,
    DR_SECTION_VC_DATA_STORE,
    DR_SECTION_VC_FILE_STORE,
    DR_SECTION_DATA_STORE,
    DR_SECTION_FLOW_DEFINITION,
    DR_SECTION_PID,
    DR_SECTION_FTS,
    DR_SECTION_FOV,
    DR_SECTION_AREA,
    DR_SECTION_MODULE,
    DR_SECTION_MODULE_STATE,
    DR_SECTION_MS_DATA_RATE,
    DR_SECTION_MS_DR_PARAMETER,
    DR_SECTION_MODE,
    DR_SECTION_NOMINAL_DATA_RATE,
    DR_SECTION_NOMINAL_DR_PARAM,
    DR_SECTION_EQUIVALENT_DR,
    DR_SECTION_PARAMETER,
    DR_SECTION_PARAMETER_VALUE,
    DR_SECTION_ACTION,
    DR_SECTION_ACTION_DATA_RATE,
    DR_SECTION_ACTION_DV,
    DR_SECTION_CONSTRAINT
} DRSectionNumber_t;

// Item types, indices into DRDataTypeLabel. A type of DR_NR_OF_ITEM_TYPES or more accepts
// any item with its parameter list.
typedef enum {
    DR_ITEM_IDENTIFIER = 0,
    DR_ITEM_PARAMETER = 1,
    DR_ITEM_VARIABLE = 2,
    DR_ITEM_ACTION_CALL = 3,
    DR_ITEM_TEXT_VALUE = 4,
    DR_ITEM_IDENTIFIER_UNIT = 5,
    DR_ITEM_LABEL = 6,
    DR_ITEM_STRING = 7,
    DR_ITEM_INTEGER = 8,
    DR_ITEM_UINT_INT = 9,
    DR_ITEM_ENUMERATION = 10,
    DR_ITEM_REAL = 11,
    DR_ITEM_VALUE = 12,
    DR_ITEM_RAW_VALUE = 13,
    DR_ITEM_ENG_VALUE = 14,
    DR_ITEM_ANY_VALUE = 15,
    DR_ITEM_LIMIT_VALUE = 16,
    DR_ITEM_UNIT_TEXT = 17,
    DR_ITEM_DELTA_TIME = 18,
    DR_ITEM_UPDATE = 19
} DRItemType_t;

// Keyword numbers, equal to the rows of DRDataKeyword.
typedef enum {
    DR_KW_MDB_VERSION = 0,
    DR_KW_NR_OF_DATA_BUSES = 1,
    DR_KW_DATA_BUS = 2,
    DR_KW_DATA_BUS_RATE_WARNING = 3,
    DR_KW_DATA_BUS_RATE_LIMIT = 4,
    DR_KW_NR_OF_EXPERIMENTS = 5,
    DR_KW_EXPERIMENT = 6,
    DR_KW_LOADLIBRARY = 7,
    DR_KW_LOCAL_MEMORY = 8,
    DR_KW_DATAFLOW = 9,
    DR_KW_DATAFLOW_PID = 10,
    DR_KW_DATAFLOW_AUX_PID = 11,
    DR_KW_PARAM_DATAFLOW = 12,
    DR_KW_MODULE_PARAM_DATAFLOW = 13,
    DR_KW_DATA_VOLUME_DATA_RATE = 14,
    DR_KW_HK_DATA_VOLUME = 15,
    DR_KW_TM_FRAME_OVERHEAD = 16,
    DR_KW_NR_OF_VIRTUAL_CHANNELS = 17,
    DR_KW_VIRTUAL_CHANNEL = 18,
    DR_KW_NR_OF_VC_DATA_STORES = 19,
    DR_KW_VC_DATA_STORE = 20,
    DR_KW_NR_OF_VC_FILE_STORES = 21,
    DR_KW_VC_FILE_STORE = 22,
    DR_KW_POWER_PROFILE_CHECK = 23,
    DR_KW_DATA_RATE_PROFILE_CHECK = 24,
    DR_KW_EXCLUSIVE_SUBSYSTEMS = 25,
    DR_KW_NR_OF_DATA_STORES = 26,
    DR_KW_DATA_STORE = 27,
    DR_KW_NR_OF_DATAFLOW_DEFS = 28,
    DR_KW_DATAFLOW_DEFINITION = 29,
    DR_KW_NR_OF_PIDS = 30,
    DR_KW_PID = 31,
    DR_KW_NR_OF_FTSS = 32,
    DR_KW_FTS = 33,
    DR_KW_GLOBAL_ACTIONS = 34,
    DR_KW_VSTP_START_ACTIONS = 35,
    DR_KW_VSTP_END_ACTIONS = 36,
    DR_KW_GLOBAL_CONSTRAINTS = 37,
    DR_KW_OUTPUT_EVENTS = 38,
    DR_KW_NR_OF_FOVS = 39,
    DR_KW_FOV = 40,
    DR_KW_FOV_LOOKAT = 41,
    DR_KW_FOV_UPVECTOR = 42,
    DR_KW_FOV_TYPE = 43,
    DR_KW_FOV_ALGORITHM = 44,
    DR_KW_FOV_GEOMETRIC_ANGLES = 45,
    DR_KW_FOV_GEOMETRIC_PIXELS = 46,
    DR_KW_FOV_SUB_VIEW = 47,
    DR_KW_FOV_STRAYLIGHT_ANGLES = 48,
    DR_KW_FOV_STRAYLIGHT_DURATION = 49,
    DR_KW_FOV_ACTIVE = 50,
    DR_KW_FOV_IMAGE_TIMING = 51,
    DR_KW_FOV_IMAGING = 52,
    DR_KW_FOV_PITCH = 53,
    DR_KW_FOV_YAW = 54,
    DR_KW_FOV_ROLL = 55,
    DR_KW_NR_OF_AREAS = 56,
    DR_KW_AREA = 57,
    DR_KW_AREA_ORIENTATION = 58,
    DR_KW_AREA_LIGHTING_ANGLE = 59,
    DR_KW_AREA_LIGHTING_DURATION = 60,
    DR_KW_NR_OF_MODULES = 61,
    DR_KW_MODULE = 62,
    DR_KW_MODULE_LEVEL = 63,
    DR_KW_MODULE_DATAFLOW = 64,
    DR_KW_MODULE_PID = 65,
    DR_KW_MODULE_AUX_PID = 66,
    DR_KW_SUB_MODULES = 67,
    DR_KW_NR_OF_MODULE_STATES = 68,
    DR_KW_MODULE_STATE = 69,
    DR_KW_MS_PID = 70,
    DR_KW_MS_AUX_PID = 71,
    DR_KW_MS_POWER = 72,
    DR_KW_MS_POWER_PARAMETER = 73,
    DR_KW_NR_OF_MS_DATA_RATES = 74,
    DR_KW_MS_DATA_RATE = 75,
    DR_KW_NR_OF_MS_DATA_RATE_PARS = 76,
    DR_KW_MS_DATA_RATE_PARAMETER = 77,
    DR_KW_MS_AUX_DATA_RATE = 78,
    DR_KW_MS_CONSTRAINTS = 79,
    DR_KW_REPEAT_ACTION = 80,
    DR_KW_MS_PITCH = 81,
    DR_KW_MS_YAW = 82,
    DR_KW_MS_ROLL = 83,
    DR_KW_NR_OF_MODES = 84,
    DR_KW_MODE = 85,
    DR_KW_MODE_CLASS = 86,
    DR_KW_MODULE_STATES = 87,
    DR_KW_INTERNAL_CLOCK = 88,
    DR_KW_PID_ENABLE_FLAGS = 89,
    DR_KW_NOMINAL_POWER = 90,
    DR_KW_POWER_PARAMETER = 91,
    DR_KW_NR_OF_NOM_DATA_RATES = 92,
    DR_KW_NOMINAL_DATA_RATE = 93,
    DR_KW_NR_OF_DATA_RATE_PARAMS = 94,
    DR_KW_DATA_RATE_PARAMETER = 95,
    DR_KW_MODE_AUX_DATA_RATE = 96,
    DR_KW_EQUIVALENT_POWER = 97,
    DR_KW_NR_OF_EQUIV_DATA_RATES = 98,
    DR_KW_EQUIVALENT_DATA_RATE = 99,
    DR_KW_MODE_TRANSITIONS = 100,
    DR_KW_MODE_ACTIONS = 101,
    DR_KW_MODE_CONSTRAINTS = 102,
    DR_KW_NR_OF_PARAMETERS = 103,
    DR_KW_PARAMETER = 104,
    DR_KW_PARAMETER_ALIAS = 105,
    DR_KW_STATE_PARAMETER = 106,
    DR_KW_PARAMETER_ACTION = 107,
    DR_KW_RAW_TYPE = 108,
    DR_KW_ENG_TYPE = 109,
    DR_KW_DEFAULT_VALUE = 110,
    DR_KW_UNIT = 111,
    DR_KW_RAW_LIMITS = 112,
    DR_KW_ENG_LIMITS = 113,
    DR_KW_RESOURCE = 114,
    DR_KW_VALUE_ALIAS = 115,
    DR_KW_NR_OF_PARAMETER_VALUES = 116,
    DR_KW_PARAMETER_VALUE = 117,
    DR_KW_PARAMETER_UAS = 118,
    DR_KW_PARAMETER_UWR = 119,
    DR_KW_PARAMETER_RUN = 120,
    DR_KW_NR_OF_ACTIONS = 121,
    DR_KW_ACTION = 122,
    DR_KW_ACTION_ALIAS = 123,
    DR_KW_ACTION_LEVEL = 124,
    DR_KW_ACTION_TYPE = 125,
    DR_KW_ACTION_SUBSYSTEM = 126,
    DR_KW_ACTION_PARAMETERS = 127,
    DR_KW_INTERNAL_VARIABLES = 128,
    DR_KW_COMPUTED_PARAMETERS = 129,
    DR_KW_DURATION = 130,
    DR_KW_MINIMUM_DURATION = 131,
    DR_KW_COMPRESSION = 132,
    DR_KW_SEPARATION = 133,
    DR_KW_ACTION_DATAFLOW = 134,
    DR_KW_ACTION_PID = 135,
    DR_KW_POWER_INCREASE = 136,
    DR_KW_NR_OF_DATA_RATE_INCS = 137,
    DR_KW_DATA_RATE_INCREASE = 138,
    DR_KW_NR_OF_DATA_VOLUMES = 139,
    DR_KW_DATA_VOLUME = 140,
    DR_KW_POWER_PROFILE = 141,
    DR_KW_DATA_RATE_PROFILE = 142,
    DR_KW_WRITE_TO_Z_RECORD = 143,
    DR_KW_ACTION_POWER_CHECK = 144,
    DR_KW_ACTION_DATA_RATE_CHECK = 145,
    DR_KW_OBS_ID = 146,
    DR_KW_UPDATE_AT_START = 147,
    DR_KW_UPDATE_WHEN_READY = 148,
    DR_KW_SAVE_STATE_AT_START = 149,
    DR_KW_SAVE_STATE_WHEN_READY = 150,
    DR_KW_LOAD_STATE_AT_START = 151,
    DR_KW_LOAD_STATE_WHEN_READY = 152,
    DR_KW_ACTION_CONSTRAINTS = 153,
    DR_KW_RUN_TYPE = 154,
    DR_KW_RUN_START_TIME = 155,
    DR_KW_RUN_ACTIONS = 156,
    DR_KW_NR_OF_CONSTRAINTS = 157,
    DR_KW_CONSTRAINT = 158,
    DR_KW_CONSTRAINT_TYPE = 159,
    DR_KW_SEVERITY = 160,
    DR_KW_CONSTRAINT_GROUP = 161,
    DR_KW_CONDITION = 162,
    DR_KW_CONDITION_EXPERIMENT = 163,
    DR_KW_EXPRESSION = 164,
    DR_KW_RESOURCE_CONSTRAINT = 165,
    DR_KW_RESOURCE_MASS_MEMORY = 166,
    DR_KW_RESOURCE_DATA_STORE = 167,
    DR_KW_PARAMETER_CONSTRAINT = 168,
    DR_KW_LINK_SECTION = 169,
    DR_KW_EXP_POWER_FACTOR = 170,
    DR_KW_EXP_POWER_FACTOR_PARAM = 171,
    DR_KW_EXP_DATARATE_FACTOR = 172,
    DR_KW_EXP_DATARATE_FACTOR_PARAM = 173,
} DRKeywordNumber_t;

// The second name of Parameter_uwr.
#define DR_KEYWORD_PARAMETER_UPDATE "Parameter_update"

// One item definition of a keyword.
typedef struct DRItemSpec_t {
    int type;         // DRItemType_t
    int enumeration;  // DR_ITEM_ENUMERATION: the enumeration the item must name
    char unit[DR_LABEL_LENGTH];  // DR_ITEM_REAL: the unit the value must convert to, empty for none
    int mandatory;
} DRItemSpec_t;

typedef struct DRKeyword_t {
    char name[DR_LABEL_LENGTH];
    int kind;           // DRKeywordKind_t
    int id;             // the row of the entry
    int section;        // section in which the keyword stands; DR_SECTION_ANY: every section
    int openedSection;  // count keywords and openers: the section they count or open
    int minDatasets;
    int maxDatasets;    // DR_UNLIMITED_DATASETS for no maximum
    int itemsPerDataset;
    DRItemSpec_t item[DR_MAX_ITEM_SPECS];
} DRKeyword_t;

// Keyword statuses in DRKeywordStatus.
typedef enum {
    DR_STATUS_NOT_ALLOWED = 0,
    DR_STATUS_ALLOWED = 1,
    DR_STATUS_ENCOUNTERED = 2,   // once in the current section instance
    DR_STATUS_SERIES_FOUND = 3   // count keywords: instances were opened without the count
} DRKeywordStatus_t;

// One open section on the section stack.
typedef struct DRSection_t {
    int section;   // DRSectionNumber_t
    int counted;   // instances are counted against a count keyword
    int expected;  // instances announced by the count keyword
    int found;     // instances opened so far
    int skip;      // the current instance is ignored
    int excluded;  // the current instance belongs to an experiment or action excluded by the configuration
} DRSection_t;

extern const DRKeyword_t DRDataKeyword[DR_NR_OF_KEYWORDS];
extern const char DRSectionLabel[DR_NR_OF_SECTIONS][DR_LABEL_LENGTH];
extern const char DRDataTypeLabel[DR_NR_OF_ITEM_TYPES][DR_LABEL_LENGTH];

extern int DRKeywordStatus[DR_NR_OF_KEYWORDS];

// The open sections, the top-level section at level 0 and the innermost at DRSectionLevel;
// null while no description is being read.
extern DRSection_t **DRSection;
extern int DRSectionLevel;

// The row of a keyword text (letter case ignored; "Parameter_update" is Parameter_uwr), or
// -1 when the table has none.
int DRFindKeyword(const char *text);

// The innermost open section, or null while no description is being read.
DRSection_t *DRGetCurrentSection(void);

// Opens the top-level section for a new file and allows the count keywords and openers.
void DRInitialiseSections(void);
// Closes every open section, innermost first, reporting the counts that were not met, and
// releases the stack.
void DRCloseAllSections(void);
// Releases the stack without a message (the state at load).
void DRReleaseSections(void);
// Every keyword not allowed (the state at load).
void DRResetKeywordStatuses(void);

// 1 when the items match the keyword's item definitions, else 0 after reporting.
int DRCheckKeywordItems(int keyword, int nrOfItems, DRLineItem_t **items);

// Single-item checks: 1 pass, 0 fail; with report set a failure is an Error at the item's line.
int DRCheckIfLabelItem(const DRLineItem_t *item, int report);
int DRCheckIfIdentifier(const DRLineItem_t *item, int report);
int DRCheckIfHasValue(const DRLineItem_t *item, int report);
int DRCheckIfNoValue(const DRLineItem_t *item, int report);
int DRCheckIfHasUnit(const DRLineItem_t *item, int report);
int DRCheckIfHasRawEng(const DRLineItem_t *item, int report);
int DRCheckIfIsFixed(const DRLineItem_t *item, int report);
int DRCheckIfHasList(const DRLineItem_t *item, int report);
int DRCheckIfParamText(const DRLineItem_t *item, int report);
int DRCheckIfStringItem(const DRLineItem_t *item, int report);
int DRCheckIfInteger(const DRLineItem_t *item, int report);
int DRCheckIfUIntInt(const DRLineItem_t *item, int report);
int DRCheckIfEnumeration(const DRLineItem_t *item, int report, int enumeration);
int DRCheckIfReal(const DRLineItem_t *item, int report);
int DRCheckIfUnitValid(const DRLineItem_t *item, int report, const char *unit);
int DRCheckIfUnitText(const DRLineItem_t *item, int report);
int DRCheckIfDeltaTime(const DRLineItem_t *item, int report);
int DRCheckIfValueList(const DRLineItem_t *item, int report);

// Reports an Error about an item at the item's own line: the format is filled with the text.
void DRReportItemError(const DRLineItem_t *item, const char *format, const char *text);

#endif
