#ifndef CONFIG_READER_H
#define CONFIG_READER_H

// Public face of the configuration reader: the value of a setting, the setting
// indices, the enumeration labels and the engine-wide switches that every engine
// module reads.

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

// The current simulation date-time (absolute), written by the caller before each step.
extern double CRCurrentDateTime;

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
extern int CRInclExclExps;
extern int CRDetailLevel;
extern int CRUseExe2ForProfiles;

#endif
