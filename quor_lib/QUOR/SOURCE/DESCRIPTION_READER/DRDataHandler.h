// Data handler of the description reader: builds the description records from analysed
// keyword lines, orders them once the description is complete, and holds the
// enumerations of the description vocabulary.
#ifndef DR_DATA_HANDLER_H
#define DR_DATA_HANDLER_H

#include "DRSyntaxAnalyser.h"
#include "DescriptionReader.h"

// Words of the description's values that several keywords and checks compare against.
inline constexpr char DR_DATA_RATE_UNIT[] = "bits/sec";
inline constexpr char DR_DEGREES[] = "degrees";
inline constexpr char DR_PIXELS[] = "pixels";
inline constexpr char DR_CONDITION_LABEL[] = "CONDITION";
inline constexpr char DR_NOT_LABEL[] = "NOT";
inline constexpr char DR_RANGE_START_UNIT[] = "RANGE_START";
inline constexpr char DR_RANGE_END_UNIT[] = "RANGE_END";

// Record kinds of DRAddRecord.
typedef enum {
    DR_RECORD_EXPERIMENT = 0,
    DR_RECORD_FOV = 1,
    DR_RECORD_AREA = 2,
    DR_RECORD_MODULE = 3,
    DR_RECORD_MODULE_STATE = 4,
    DR_RECORD_MODE = 5,
    DR_RECORD_PARAMETER = 6,
    DR_RECORD_ACTION = 7,
    DR_RECORD_CONSTRAINT = 8
} DRRecordKind_t;

// The enumerations of the description vocabulary, by number.
typedef enum {
    DR_ENUM_FLOW_TYPE = 0,
    DR_ENUM_FLOW_DEFINITION = 1,
    DR_ENUM_FOV_TYPE = 2,
    DR_ENUM_FOV_EDGE_TYPE = 3,
    DR_ENUM_FOV_STATE = 4,
    DR_ENUM_FOV_TIMING = 5,
    DR_ENUM_FOV_ANGLE_TYPE = 6,
    DR_ENUM_DATAFLOW_TYPE = 7,
    DR_ENUM_DATAFLOW_TYPE_PRINT = 8,
    DR_ENUM_MODULE_LEVEL = 9,
    DR_ENUM_MODE_CLASS = 10,
    DR_ENUM_CLOCK_STATE = 11,
    DR_ENUM_PID_STATE = 12,
    DR_ENUM_FTS_STATE = 13,
    DR_ENUM_STATE_PARAM = 14,
    DR_ENUM_RAW_TYPE = 15,
    DR_ENUM_ENG_TYPE = 16,
    DR_ENUM_RESOURCE = 17,
    DR_ENUM_POWER_MODEL_PARAM = 18,
    DR_ENUM_ACTION_LEVEL = 19,
    DR_ENUM_ACTION_TYPE = 20,
    DR_ENUM_OPERATOR = 21,
    DR_ENUM_UPDATE_TYPE = 22,
    DR_ENUM_RUN_TYPE = 23,
    DR_ENUM_CONSTRAINT_TYPE = 24,
    DR_ENUM_SEVERITY = 25,
    DR_ENUM_CONDITION_TYPE = 26,
    DR_ENUM_RELATION = 27,
    DR_ENUM_EXPRESSION = 28,
    DR_ENUM_RESOURCE_TYPE = 29,
    DR_ENUM_MATH_RELATION = 30,
    DR_ENUM_SECTION = 31,
    DR_ENUM_PROFILE_CHECK = 32,
    DR_NR_OF_ENUMERATIONS = 33
} DREnumerationNumber_t;

enum { DR_MAX_ENUM_LABELS = 60 };

// Values of the enumerations that the checks of the description test by name.
// "FOV type":
enum {
    DR_FOV_WIDTH_ONLY = 0,
    DR_FOV_RECTANGULAR = 1,
    DR_FOV_SQUARE = 2,
    DR_FOV_CIRCULAR = 3,
    DR_FOV_DYNAMIC = 4
};
// "FOV edge type" and "FOV angle type" (MS only for angles):
enum { DR_FOV_CONST = 1, DR_FOV_SP = 2, DR_FOV_MS = 3 };
// "FOV state":
enum { DR_STATE_MODE = 0, DR_STATE_MS = 1, DR_STATE_ACTION = 2 };
// "flow type" of experiments, modules and actions; 6 has no label and marks a mass memory:
enum {
    DR_FLOW_NONE = 0,
    DR_FLOW_TO = 1,
    DR_FLOW_FROM = 2,
    DR_FLOW_TO_DS = 3,
    DR_FLOW_FROM_DS = 4,
    DR_FLOW_FROM_FTS = 5,
    DR_FLOW_MASS_MEMORY = 6,
    DR_FLOW_COMPRESS = 7,
    DR_FLOW_RESET = 8,
    DR_FLOW_COMPRESS_DS = 9,
    DR_FLOW_RESET_DS = 10,
    DR_FLOW_TO_FLOW = 11
};
// "flow definition":
enum {
    DR_FLOWDEF_TO_LOCAL = 1,
    DR_FLOWDEF_LOCAL_TO_DS = 2,
    DR_FLOWDEF_LOCAL_TO_EXP_DS = 3,
    DR_FLOWDEF_LOCAL_TO_PID = 4,
    DR_FLOWDEF_LOCAL_TO_EXP_PID = 5,
    DR_FLOWDEF_TO_DS = 6,
    DR_FLOWDEF_TO_EXP_DS = 7,
    DR_FLOWDEF_TO_PID = 8,
    DR_FLOWDEF_TO_EXP_PID = 9
};
// "dataflow type" of data-rate and data-volume values:
enum {
    DR_DATAFLOW_TO_LOCAL = 1,
    DR_DATAFLOW_LOCAL_TO_FLOW = 2,
    DR_DATAFLOW_LOCAL_TO_PID = 3,
    DR_DATAFLOW_TO_FLOW = 4,
    DR_DATAFLOW_TO_PID = 5,
    DR_DATAFLOW_DEFAULT = 6,
    DR_DATAFLOW_AUXILIARY = 7
};
// Owners of a data store:
enum { DR_OWNER_OWN = 0, DR_OWNER_OTHER_EXPERIMENT = 1, DR_OWNER_SHARED = 2, DR_OWNER_HK = 3 };
// Kinds of the module-state sets of an experiment's modes (moduleStateSetKind):
enum { DR_SET_KIND_NONE = 0, DR_SET_KIND_UNCONDITIONAL = 1, DR_SET_KIND_CONDITIONAL = 2 };
// "state param":
enum { DR_STATE_PARAM_NO = 0, DR_STATE_PARAM_YES = 1 };
// "action type":
enum {
    DR_ACTION_TYPE_NONE = 0,
    DR_ACTION_TYPE_BLOCK = 1,
    DR_ACTION_TYPE_SEQUENCE = 2,
    DR_ACTION_TYPE_COMMAND = 3,
    DR_ACTION_TYPE_OBCP = 4,
    DR_ACTION_TYPE_INTERNAL = 5,
    DR_ACTION_TYPE_BACKGROUND = 6,
    DR_ACTION_TYPE_MODELLING = 7,
    DR_ACTION_TYPE_MODELLING_BLOCKING = 8
};
// "run type":
enum { DR_RUN_SEQUENTIAL = 0, DR_RUN_PARALLEL = 1, DR_RUN_RELATIVE = 2, DR_RUN_ABSOLUTE = 3 };
// "resource type" of constraints:
enum {
    DR_RESOURCE_TYPE_NONE = 0,
    DR_RESOURCE_TYPE_POWER = 1,
    DR_RESOURCE_TYPE_MEMORY = 2,
    DR_RESOURCE_TYPE_ACCUMULATED = 3,
    DR_RESOURCE_TYPE_UPLOAD_DR = 4,
    DR_RESOURCE_TYPE_DOWNLOAD_DR = 5,
    DR_RESOURCE_TYPE_DS_MEMORY = 6,
    DR_RESOURCE_TYPE_DS_ACCUMULATED = 7
};
// "resource":
enum {
    DR_RESOURCE_NONE = 0,
    DR_RESOURCE_DURATION = 1,
    DR_RESOURCE_MIN_DURATION = 2,
    DR_RESOURCE_COMPRESSION = 3,
    DR_RESOURCE_DATA_STORE_PACKET_SIZE = 4,
    DR_RESOURCE_REPEAT = 5,
    DR_RESOURCE_SEPARATION = 6,
    DR_RESOURCE_DATA_STORE = 7,
    DR_RESOURCE_PRIORITY = 8,
    DR_RESOURCE_AVG_POWER_INCREASE = 9,
    DR_RESOURCE_PEAK_POWER_INCREASE = 10,
    DR_RESOURCE_LOW_POWER_INCREASE = 11,
    DR_RESOURCE_ALL_POWER_INCREASE = 12,
    DR_RESOURCE_AVG_DATA_RATE_INCREASE = 13,
    DR_RESOURCE_PEAK_DATA_RATE_INCREASE = 14,
    DR_RESOURCE_LOW_DATA_RATE_INCREASE = 15,
    DR_RESOURCE_ALL_DATA_RATE_INCREASE = 16,
    DR_RESOURCE_AVG_DATA_VOLUME = 17,
    DR_RESOURCE_PEAK_DATA_VOLUME = 18,
    DR_RESOURCE_LOW_DATA_VOLUME = 19,
    DR_RESOURCE_ALL_DATA_VOLUME = 20,
    DR_RESOURCE_PID_NUMBER = 21,
    DR_RESOURCE_PID_MODULE = 22,
    DR_RESOURCE_PID_ACTION = 23,
    DR_RESOURCE_PID_DEF = 24,
    DR_RESOURCE_PID_ENABLE_FLAG = 25,
    DR_RESOURCE_PID_DATA_STORE = 26,
    DR_RESOURCE_FTS_DATA_STORE = 27,
    DR_RESOURCE_FTS_INDEX = 28,
    DR_RESOURCE_FTS_UPDATE_FLAG = 29,
    DR_RESOURCE_FTS_ENABLE_FLAG = 30,
    DR_RESOURCE_FTS_DATA_VOLUME = 31,
    DR_RESOURCE_SOURCE_STORE = 32,
    DR_RESOURCE_TARGET_STORE = 33,
    DR_RESOURCE_DELETE_DATA_STORE = 34,
    DR_RESOURCE_START_TIME = 35,
    DR_RESOURCE_END_TIME = 36,
    DR_RESOURCE_DELTA_TIME = 37,
    DR_RESOURCE_TRANSFER_VOLUME = 38,
    DR_RESOURCE_DELETE_VOLUME = 39,
    DR_RESOURCE_VIRTUAL_CHANNEL_ID = 40,
    DR_RESOURCE_VC_PRIORITY = 41,
    DR_RESOURCE_VC_ENABLE_FLAG = 42,
    DR_RESOURCE_VC_STORE_ID = 43,
    DR_RESOURCE_VC_STORE_PRIORITY = 44,
    DR_RESOURCE_VC_DATA_VOLUME = 45,
    DR_RESOURCE_VC_ENTRY_UPDATE_FLAG = 46
};

typedef struct DREnumLabel_t {
    char label[DR_LABEL_LENGTH];  // empty: a placeholder that only the empty text matches
    int value;
} DREnumLabel_t;

typedef struct DREnumeration_t {
    char name[DR_LABEL_LENGTH];
    int nrOfLabels;
    DREnumLabel_t label[DR_MAX_ENUM_LABELS];
} DREnumeration_t;

extern const DREnumeration_t DRDataEnumeration[DR_NR_OF_ENUMERATIONS];

// Looks text up among the labels of an enumeration (letter case ignored); on the first
// match stores its value and answers 1, else answers 0 and leaves value untouched.
int DRCheckEnumeration(const char *text, int enumeration, int *value);
// The label stored at position value of an enumeration: "UNDEFINED" for an unknown
// enumeration, "UNKNOWN" for a position outside it, "NONE" for an empty label.
const char *DRGetEnumLabelPriv(int enumeration, int value);

// An owned copy of text, allocated by the reader.
char *DRDuplicateText(const char *text);

// Record builders. Labels and descriptions longer than their fields are cut; a null
// description leaves the field empty.
DRExperiment_t *DRCreateExperiment(const char *label, const char *description);
DRModule_t *DRAddModuleToExperiment(DRExperiment_t *experiment, const char *label,
                                    const char *description);
DRParameter_s *DRAddParameterToExperiment(DRExperiment_t *experiment, const char *label,
                                          const char *description);
DRAction_t *DRCreateAction(const char *label);
// kind: DRRecordKind_t. parent: the experiment, the module for a module state, ignored for
// an experiment. Answers null and changes nothing for any other kind.
void *DRAddRecord(int kind, void *parent, const char *label);

void DRGetValueFromValue(const DRLineItem_t *item, DRParamValue_t *value);
void DRGetParameterCall(const DRLineItem_t *item, DRParameterCall_t *call);
// Fills call from items[index] (the action label) and its nrOfParameters parameter items.
void DRGetActionCall(DRLineItem_t **items, int index, DRActionCall_t *call);
void DRFreeActionCall(DRActionCall_t *call);
// Free a record with everything it owns; a null value is allowed.
void DRFreeParamValue(DRParamValue_t *value);
void DRFreeParameterCall(DRParameterCall_t *call);
void DRFreeUpdate(DRUpdate_t *update);
void DRFreeParamValueDef(DRParamValueDef_t *definition);
// A new update with every field zero but the conversion factor, which is 1 until the
// consistency check finds the factor of the update's units.
DRUpdate_t *DRNewUpdate(void);
void DRFreeFlowValue(DRFlowValue_t *flowValue);
void DRFreeConstraint(DRConstraint_t *constraint);

// Orders for qsort over arrays of record pointers.
int DRInstanceCompareFunction(const void *first, const void *second);
int DRParameterCompareFunction(const void *first, const void *second);
int DRAliasCompareFunction(const void *first, const void *second);

// Prepares an empty description for a new file (the lists are forgotten, not freed).
void DRInitialiseSyntaxData(void);
// Handles one analysed keyword line that is not an include.
void DRProcessSyntaxData(DRKeywordLine_t *keywordLine);
// Completes the description once the file is read: numbers and sorts every list,
// rebuilds the alias records and marks the description sorted.
void DRCompleteSyntaxData(void);
// Numbers and sorts the lists and rebuilds the alias records.
void DRSortDescriptionRecords(void);
// Frees every description record and forgets the lists.
void DRFreeDescriptionRecords(void);

#endif
