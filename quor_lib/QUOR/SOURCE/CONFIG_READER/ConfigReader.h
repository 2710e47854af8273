#ifndef CONFIG_READER_H
#define CONFIG_READER_H

// Public face of the configuration reader: the value of a setting, the setting
// indices, the enumeration labels and the engine-wide switches that every engine
// module reads, the lists that the configuration file defines and the queries over them, and
// the facade that reads the configuration.

#include "QUORGlobal.h"

// Value of a configuration setting or of a resource. Only the field of the value
// type is meaningful; value type 4 marks a resource value that holds no value.
struct CRSettingValue_t {
    int valueType;  // 0 boolean, 1 unsigned, 2 integer, 3 real, 4 no value
    int boolValue;
    unsigned int uintValue;
    int intValue;
    double realValue;
};

enum CRValueType_t {
    CR_VALUE_BOOLEAN = 0,
    CR_VALUE_UNSIGNED = 1,
    CR_VALUE_INTEGER = 2,
    CR_VALUE_REAL = 3,
    CR_VALUE_NONE = 4
};

#define CR_NR_OF_SETTINGS 116

// Setting indices, equal to the values of the "setting name" enumeration.
enum CRSettingName_t {
    CHECK_GLOBAL_ACTION = 0,
    CHECK_GLOBAL_PARAM,
    CHECK_GLOBAL_UNIT,
    CHECK_GLOBAL_LIST,
    IGNORE_SAME_PARAM,
    OUTFILES_IN_SUBDIR,
    MTL_CMD_IS_GLOBAL,
    WRITE_FILE_DIRS,
    WRITE_FILES_HEADERS,
    IGNORE_DIRECT_SEQS,
    IGNORE_DEF_CDF_VAL,
    USE_MDB_REFERENCES,
    USE_CMD_IN_REF_SEQ,
    SEQ_RUN_TYPE_REL,
    ACTION_RUN_TYPE_MDB,
    ACTION_RUN_TYPE_REL,
    GEN_COMMAND_ALIAS,
    GEN_CMD_PAR_ALIAS,
    GEN_SEQUENCE_ALIAS,
    GEN_SEQ_PAR_ALIAS,
    USE_ALIAS_IN_PARS,
    WRITE_PAR_COMMENT,
    USE_ALIAS_IN_SEQS,
    WRITE_SEQ_COMMENT,
    VERSIONS_MAY_DIFFER,
    SEQS_MAY_OVERLAP,
    CMDS_MAY_OVERLAP,
    MDB_LONG_CCF_DESCR,
    MDB_CCF_SUBSCH_DEF,
    PTR_IN_ITL_IGNORED,
    CHECK_PAR_ENUM_VALS,
    USE_RUFF_PTR_FORMAT,
    GET_EVENT_EXEC_TIME,
    CORRECT_CPC_UNITS,
    USE_SKUA_PTR_FORMAT,
    ALLOW_CMD_SEQ_UNIT,
    MTP_ITL_PTR_SUMMARY,
    CUSTOM_FILE_WARNING,
    ALWAYS_USE_CSF_PLAN,
    CHECK_RAW_PAR_VALUE,
    WARN_INVALID_OCTAL,
    CHECK_SEQ_UNIT_CONV,
    CMD_LVL_NEEDS_VALUE,
    SEQ_LVL_NEEDS_VALUE,
    PITCH_YAW_POW_OPT,
    GEN_COPY_INIT_VALS,
    GSEP_FILE_WARNING,
    ALLOW_RUFF_FLAGCOMMS,
    FORCE_POR_EVENT_DT,
    ALLOW_MULTIPLE_SEQS,
    ALLOW_MULTIPLE_CMDS,
    MATCH_SEQ_CMD_VALS,
    ALLOW_SEQ_FIXED_CMD,
    CHECK_CMD_EDIT_PARS,
    CHECK_SEQ_PAR_ORDER,
    CHECK_SEQ_PARS_USED,
    FORCE_PAR_RAW_TYPE,
    ALLOW_RAW_VAL_UNITS,
    CHECK_STRICT_RADIX,
    ERROR_INVALID_OCTAL,
    WARN_OCTAL_VALUES,
    ERROR_OCTAL_VALUES,
    SEQ_CMD_EXACT_UNITS,
    STRICT_POR_FORMAT,
    DELETE_USED_PARTIAL,
    SEQUENCE_IS_GLOBAL,
    GEN_SPLIT_MODELLING,
    WRITE_ZERO_EVENT_DT,
    PROF_ALLOW_NEG_TIME,
    WRITE_FD_SLEW_FLAGS,
    WRITE_RUFF_FLAGCOMMS,
    ALLOW_Z_RECORD_DAYS,
    ORBIT_KEEP_ACTIVITY,
    PTR_WRITE_SRC_FILES,
    EXTRACT_NESTED_SEQS,
    CHECK_CMD_PAR_ORDER,
    CHECK_UNITS_DEFINED,
    CHECK_PAR_VAL_RADIX,
    ROUND_PROFILE_VALS,
    PTR_C_CHAR_COMMENT,
    NESTED_SEQ_EXEC_MDB,
    POR_HEADER_USE_HTA,
    POR_HEADER_USE_HTR,
    REPORT_NO_HTR_ERROR,
    MDB_USE_MIB_ICD_V69,
    MDB_USE_MIB_HRN_CFG,
    MDB_USE_AV_CCS_HACK,
    MTL_USES_REDUNDANCY,
    OBS_ID_USE_ABS_TIME,
    COMPUTE_DS_LATENCY,
    COMPUTE_PASSES,
    LATENCY_WRITE_MINUS,
    WRITE_FILE_VERSION,
    RESOLVE_REPEAT_SEQS,
    POR_LITE_PER_PERIOD,
    CP_FILES_IN_SUBDIR,
    CHECK_MODE_IN_SIM,
    OVERRIDE_UNIQUE_ID,
    NUMBER_OF_DAY_DIGITS,
    SEQ_NR_INC_PER_EXP,
    DUMP_ENTIRE_PACKETS,
    OUTPUT_CSV_FORMAT,
    OUTPUT_JSON_PRETTY_FORMAT,
    SINGLE_SHOT_FTS,
    WRITE_ITL_SOURCE_FILES,
    WRITE_FULL_JULIAN,
    FIRST_PROFILE_VALUE_NEW_LINE,
    OUTPUT_AVAIL_RESOURCES,
    TO_SSMM_NO_DEF_FLOW,
    IGNORE_XML_POR_SRC,
    PRE_SLEW_GS,
    POST_SLEW_GS,
    PRE_POINTING_GS,
    POST_POINTING_GS,
    SET_MAINTENANCE_GS,
    SET_OCM_GS
};

// Copies the current value of setting index (0 to 115); any other index leaves
// the caller's record untouched.
void CRGetSetting(int index, CRSettingValue_t *value);

// Label of a value of a configuration enumeration group: "UNDEFINED" for an
// unknown group, "UNKNOWN" for a value outside the group, "NONE" for an empty label.
const char *CRGetEnumerationLabel(int group, int value);

// Engine-wide switches that no keyword sets: the reset gives them their values
// and nothing changes them afterwards.
extern int CRComputePointingEvents;
extern int CRComputeDerivedEvents;
extern int CRITLHasNoHeader;
extern int CRSkipIncludeFileParser;
extern int CRCheckStrictPORFormat;
extern int CRPTRStricktZEMBLAInput;
extern int CRPTRStricktZEMBLAOutput;
extern int CRPTRStricktZEMBLANoSlew;
extern int CRKeepEventOrdering;
extern int CRIngoreInvalidModes;
extern int CRResolveRepeatActions;
extern int CRPerformProfileCheck;
extern int CRGenerateModelling;
extern int CRGenerateProfiles;
extern int CRFormatFileType;
// Experiment selection mode: 0 none, include or exclude the listed experiments.
extern int CRInclExclExps;
#define CR_INCLUDE_EXPERIMENTS 1
#define CR_EXCLUDE_EXPERIMENTS 2
extern int CRDetailLevel;
extern int CRUseExe2ForProfiles;

// ---------------------------------------------------------------------------------------------
// Records and lists that the keyword processing fills and other modules read in place. Lists
// are arrays of record pointers with a count; label lists are arrays of labels.
// ---------------------------------------------------------------------------------------------

#define CR_LABEL_LENGTH 40
#define CR_NAME_KEY_MAX_POSITION 39
#define CR_NR_OF_DATA_PATHS 3
#define CR_NR_OF_TEMPLATES 26
#define CR_TEMPLATE_LENGTH 100
#define CR_NR_OF_REFERENCE_FILES 3
#define CR_NR_OF_POWER_MODEL_PARAMS 15
#define CR_NR_OF_OUTPUT_FILES 37
#define CR_NR_OF_OUTPUT_TYPES 5
#define CR_NR_OF_ALIGNMENT_ITEMS 2
#define CR_NR_OF_ALIGNMENT_COLUMNS 3

typedef char CRLabel_t[CR_LABEL_LENGTH];

// Mission identifier and the operations-centre label.
extern char CRMissionID[CR_LABEL_LENGTH];
extern char CRSpecificSOCLabel[CR_LABEL_LENGTH];
extern int CRHasSpecificSOCLabel;

// Words of the Command_line keyword, each allocated to its length.
extern char **CRCmdLineArg;
extern int CRCmdLineNrOfArgs;

// Data directories: 0 EDF_DATA, 1 ITL_DATA, 2 EVF_DATA.
#define CR_DATA_PATH_EDF 0
#define CR_DATA_PATH_ITL 1
#define CR_DATA_PATH_EVF 2
struct CRDataPathEntry_t {
    int item;
    int defined;
    char directory[QUOR_MAX_DIRECTORY_LENGTH];
};
extern CRDataPathEntry_t CRDataPath[CR_NR_OF_DATA_PATHS];

// A name matches when it holds nameKey at keyPosition, or equals one of the explicit names.
struct CRNameDef_t {
    char experiment[CR_LABEL_LENGTH];
    char nameKey[CR_LABEL_LENGTH];
    int keyPosition;
    int nrOfNames;
    CRLabel_t *name;
};
extern CRNameDef_t **CRCommandDef;
extern int CRNrOfCommandDefs;
extern CRNameDef_t **CRSequenceDef;
extern int CRNrOfSequenceDefs;

struct CROBCPNameDef_t {
    char nameKey[CR_LABEL_LENGTH];
    int keyPosition;
    int nrOfNames;
    CRLabel_t *name;
};
extern CROBCPNameDef_t **CROBCPDef;
extern int CRNrOfOBCPDefs;

struct CRTelemetryCheck_t {
    int defined;
    char nameKey[CR_LABEL_LENGTH];
    int keyPosition;
};
extern CRTelemetryCheck_t CRTelemetryCheck;

struct CRRelatedEventDef_t {
    char event[CR_LABEL_LENGTH];
    int nrOfEvents;
    CRLabel_t *relatedEvent;
};
extern CRRelatedEventDef_t **CRRelatedEvent;
extern int CRNrOfRelatedEvents;

extern char CRPointingEventLabel[CR_LABEL_LENGTH];
extern int CRPointingEventDefined;
extern char CRResolveToEventLabel[CR_LABEL_LENGTH];
extern int CRResolveToEventDefined;

struct CRDerivedEventDef_t {
    char derivedEvent[CR_LABEL_LENGTH];
    int relationGiven;
    int relation;      // 0 IS, 1 NOT
    char leftEvent[CR_LABEL_LENGTH];
    int expression;    // 0 AND, 1 OR
    char rightEvent[CR_LABEL_LENGTH];
    int idRangeGiven;
    int firstId;
    int lastId;
};
extern CRDerivedEventDef_t **CRDerivedEvent;
extern int CRNrOfDerivedEvents;

extern CRLabel_t *CROutputEvent;
extern int CRNrOfOutputEvents;

struct CRExcludeActionDef_t {
    char experiment[CR_LABEL_LENGTH];
    int nrOfActions;
    CRLabel_t *action;
};
extern CRExcludeActionDef_t **CRExcludeAction;
extern int CRNrOfExcludeActions;

extern CRLabel_t *CRDoNotExpandExpList;
extern int CRNrOfDoNotExpandExps;

extern char CRLatencyEoPEventLabel[CR_LABEL_LENGTH];
extern int CRLatencyEoPEventDefined;
extern int CRLatencyMethod;
extern char CRPassSoPEventLabel[CR_LABEL_LENGTH];
extern int CRPassSoPEventDefined;
extern char CRPassEoPEventLabel[CR_LABEL_LENGTH];
extern int CRPassEoPEventDefined;

// File production and pointing requests.
struct CRFileTemplate_t {
    int templateNumber;
    int defined;
    char text[CR_TEMPLATE_LENGTH];
};
extern CRFileTemplate_t CRFileTemplate[CR_NR_OF_TEMPLATES];

struct CRReferenceFile_t {
    int item;   // 0 ORBIT, 1 EVENT, 2 TMSS
    int defined;
    char fileName[CR_TEMPLATE_LENGTH];
};
extern CRReferenceFile_t CRReferenceFile[CR_NR_OF_REFERENCE_FILES];

struct CRGenerateFormatDef_t {
    int formatOption;   // 0 PIOR, 1 PORG
    char experiment[CR_LABEL_LENGTH];
    int fileType;       // 0 none, 1 ITL, 2 POR, 3 XML
};
extern CRGenerateFormatDef_t **CRGenerateFormat;
extern int CRNrOfGenerateFormats;

struct CRGenerateProfileDef_t {
    int generateOption;   // PIOR, PORG, PORL, EXEC, EXE2
    int profile;          // 0 POWER, 1 DATA_RATE, 2 MODES
    char experiment[CR_LABEL_LENGTH];
    int generateState;    // KEEP, OFF, COMPUTE, ON, PARTIAL, RECOMPUTE, CORRECT, CHECK, REMOVE, PID
};
extern CRGenerateProfileDef_t **CRGenerateProfile;
extern int CRNrOfGenerateProfiles;

struct CRPTRResolveDef_t {
    int flag;   // NORTH, NORTH_EARTH, NORTH_NADIR, COMMS, HGA, ECLIPTIC, YAXIS
    char firstEvent[CR_LABEL_LENGTH];
    char secondEvent[CR_LABEL_LENGTH];
};
extern CRPTRResolveDef_t **CRPTRResolve;
extern int CRNrOfPTRResolves;

extern int CRPTRMTLCommands;
extern char CRPTRSrcDstLabel[CR_LABEL_LENGTH];
extern int CRPTRSrcDstDefined;
extern int CRPORWriteSourceFiles;

extern char CRXMLSchemaFileName[CR_TEMPLATE_LENGTH];
extern char CRXMLCRFFileAuthor[CR_TEMPLATE_LENGTH];
extern char CRXMLCRFSource[CR_LABEL_LENGTH];
extern char CRXMLCRFDestination[CR_LABEL_LENGTH];
extern char CRXMLEVFSpacecraft[CR_LABEL_LENGTH];
extern char CRXMLEVFICDVersion[CR_LABEL_LENGTH];
extern char CRXMLEVFFormatVersion[CR_LABEL_LENGTH];
extern char CRXMLPowerMnemonic[CR_LABEL_LENGTH];
extern char CRXMLPowerUnit[CR_LABEL_LENGTH];
extern char CRXMLDataRateMnemonic[CR_LABEL_LENGTH];
extern char CRXMLDataRateUnit[CR_LABEL_LENGTH];
extern char CRXMLDataVolumeMnemonic[CR_LABEL_LENGTH];
extern char CRXMLDataVolumeUnit[CR_LABEL_LENGTH];
extern double CRXMLPowerFactor;
extern double CRXMLDataRateFactor;
extern double CRXMLDataVolumeFactor;

struct CRPORXMLConfigParam_t {
    char name[CR_LABEL_LENGTH];
    char prefix[CR_LABEL_LENGTH];
    int totalWidth;
};
extern CRPORXMLConfigParam_t **CRPORXMLConfigParamList;
extern int CRNrOfPorXmlConfigParams;

// The event state record and whether the label names the active state are bound by the
// cross-check once events are loaded.
struct CRInertialiseEventDef_t {
    char object[CR_LABEL_LENGTH];
    char event[CR_LABEL_LENGTH];
    double timeMargin;   // seconds
    struct EHStateItem_s *eventState;
    int isActive;
};
extern CRInertialiseEventDef_t **CRInertialiseEventList;
extern int CRNrOfInertialiseEvents;

// Power model and resources report.
extern int CRPowerAlgorithm;
extern double CRPowerModelParamerList[CR_NR_OF_POWER_MODEL_PARAMS];

struct CRResourcesReportDef_t {
    int parameter;   // 0 POWER_AVAILABLE, 1 POWER_TOTAL
    char columnName[CR_LABEL_LENGTH];
    int nrOfExperiments;
    CRLabel_t *experiment;
    // One description record per experiment (null when unknown), filled by the cross-check.
    struct DRExperiment_t **experimentRecord;
};
extern CRResourcesReportDef_t **CRResourceReportList;
extern int CRNrOfResourcesReportDef;

// Report files and how values are printed.
enum CROutputFileID_t {
    MODE_CHANGES = 0,
    MS_CHANGES,
    ACTION_CHANGES,
    SP_CHANGES,
    MODE_MS_CHANGES,
    POWER_AVG,
    POWER_PEAK,
    POWER_LOW,
    POWER_AVG_MODULES,
    DATA_RATE_AVG,
    DATA_RATE_PEAK,
    DATA_RATE_LOW,
    DATA_FLOWS,
    CONFLICTS,
    MODES,
    MODULE_STATES,
    ACTIONS,
    STATE_PARAMS,
    TIMELINE,
    VERSIONS,
    MTL_RESOURCES,
    FINAL_STATES,
    OBS_SUMMARY,
    OBS_DETAILS,
    PTR_SUMMARY,
    PTR_DETAILS,
    BUS_TRAFFIC,
    DS_TRANSFERS,
    DS_LATENCY,
    PASSES,
    OVERFLOWS,
    POWER_REPORT,
    DS_FILLRATE,
    DATA_RATE_AGE,
    DATA_RATE_PID,
    CYCLIC_DS_LATENCY,
    DATA_RATE_PID_OPT
};

enum CRFormatType_t { CR_FORMAT_FP = 0, CR_FORMAT_EXP, CR_FORMAT_EXP_CAP, CR_FORMAT_AUTO, CR_FORMAT_AUTO_CAP };

// Scopes of a printing rule.
enum CROutputScope_t { CR_SCOPE_ALL = 0, CR_SCOPE_TOTAL, CR_SCOPE_EXPERIMENT, CR_SCOPE_DATA_BUS };

struct CROutputFormat_t {
    int outputType;   // 0 POWER, 1 DATA_RATE, 2 MEMORY, 3 BUS_RATE, 4 DS_FILLRATE
    int scope;        // CROutputScope_t
    char experiment[CR_LABEL_LENGTH];
    char dataBus[CR_LABEL_LENGTH];
    char unit[CR_LABEL_LENGTH];
    double factor;    // printed value = internal value * factor
    CRFormatType_t formatType;
    int fieldWidth;
    int accuracy;
};

struct CROutputAlignment_t {
    int item;   // 0 ITL, 1 OUT
    int defined;
    int column[CR_NR_OF_ALIGNMENT_COLUMNS];
};

extern const int CRDataOutputFile[CR_NR_OF_OUTPUT_FILES];
extern int CRWriteOutputFile[CR_NR_OF_OUTPUT_FILES];
extern const CROutputFormat_t CRDataOutputFormat[CR_NR_OF_OUTPUT_TYPES];
extern CROutputFormat_t **CROutputFormat;
extern int CRNrOfOutputFormats;
extern const CROutputAlignment_t CRDataOutAlignment[CR_NR_OF_ALIGNMENT_ITEMS];
extern CROutputAlignment_t CROutputAlignment[CR_NR_OF_ALIGNMENT_ITEMS];

// Include or exclude selection of experiments: mode 0 none, 1 include, 2 exclude.
extern CRLabel_t *CRInclExclList;
extern int CRNrOfInclExclExps;

// ---------------------------------------------------------------------------------------------
// Facade
// ---------------------------------------------------------------------------------------------

extern char CRExecutionDirectory[QUOR_MAX_DIRECTORY_LENGTH];
extern int CRExecDirectoryDefined;
// Current simulation time (absolute date-time), written by the caller before each step.
extern double CRCurrentDateTime;
// Set when a data-rate resource may have changed at this step.
extern int CRDataRateResUpdated;

void ConfigReaderSetBaseDir(const char *directory);
void ConfigReaderSetFileName(const char *fileName);
// Reads the configuration; answers the highest severity reported (Error and above: invalid).
QUORErrorSeverity_t ConfigReaderInitialise(void);
const char *ConfigReaderGetBaseDir(void);
// "quor.cfg" when no name was chosen or useDefault is non-zero, else the chosen name.
const char *ConfigReaderGetFileName(int useDefault);
void ConfigReaderSetDefaults(void);
void ConfigReaderReset(void);
int ConfigReaderTimeStep(void);
void ConfigReaderCleanup(void);

// ---------------------------------------------------------------------------------------------
// Queries. Labels compare without regard to letter case; list walks take the first match.
// ---------------------------------------------------------------------------------------------

// experimentOut receives CR_LABEL_LENGTH bytes when experiment is null and a definition matched.
int CRCheckIfCommand(const char *name, const char *experiment, int *experimentKnown, char *experimentOut);
int CRCheckIfSequence(const char *name, const char *experiment, int *experimentKnown, char *experimentOut);
int CRCheckIfOBCP(const char *name);
int CRCheckIfTMCheck(const char *name);
const char *CRGetExperimentMnemonic(const char *experiment);

int CRGetNrOfRelatedEvents(void);
CRRelatedEventDef_t *CRGetRelatedEvent(int index);
int CRGetNrOfDerivedEvents(void);
CRDerivedEventDef_t *CRGetDerivedEvent(int index);
int CRHasOutputEvents(void);
int CRGetNrOfOutputEvents(void);
const char *CRGetOutputEvent(int index);

CRExcludeActionDef_t *CRGetExcludeAction(const char *experiment);
int CRCheckIfExcludeAction(const CRExcludeActionDef_t *record, const char *action);
int CRIsExcludeAction(const char *experiment, const char *action);
const char *CRGetSOCLabel(void);
int CRIsSOCLabel(const char *label);
int CRGetQUORBooleanSetting(int index);

int CRFileTemplateDefined(int type);
// Builds a file name of at most 99 characters into buffer (CR_TEMPLATE_LENGTH bytes); 1 when
// every field could be filled and the result fits.
int CRGetFileNameString(int type, int a, int b, int c, int m, int n, char p, int q, int t, char u, char v,
                        const char *experiment, int y, int z, char *buffer);
int CRGetGenFormatFileType(int option, const char *experiment);
int CRGetFileGenState(int option, int profile, const char *experiment);
int CRGenerateExpProfile(int option, int profile, const char *experiment);
int CRFileGenNeedsExec(int option, const char *experiment);

int CRCheckIfNotExpanded(const char *experiment);
int CRGetPTRMTLCommands(void);
// textOut receives CR_LABEL_LENGTH bytes.
int ConfigReaderGetPORXMLConfigParam(const char *name, char *textOut, int *intOut);
CRInertialiseEventDef_t *ConfigReaderGetObjectEventDef(const char *eventLabel);
int CRCheckIfIncluded(const char *experiment);
int CRGetInclExclExps(const char *text);

// Switch of report file `file` (0 to 36); 0 for any other value.
int CRGetOutputFileWritten(int file);
// The printing rule of an output type for a scope; never null for a valid output type.
const CROutputFormat_t *CRGetOutputFormat(int outputType, int scope, const char *experiment,
                                          const char *dataBus);

#endif
