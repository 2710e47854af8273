#include "CRDataHandler.h"

#include <cstdio>
#include <cstring>

#include "CRErrorHandler.h"
#include "CRFileReader.h"
#include "CRPlanningPeriods.h"
#include "CRResources.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"

// Item specifications: mandatory or optional, single or with a maximum count.
#define CR_MANDATORY(type) {type, 0, 1, 1}
#define CR_OPTIONAL(type) {type, 0, 0, 1}
#define CR_MANDATORY_ENUM(group) {CR_ITEM_ENUMERATION, group, 1, 1}
#define CR_OPTIONAL_ENUM(group) {CR_ITEM_ENUMERATION, group, 0, 1}
#define CR_NO_MAXIMUM (-1)

#define CR_USAGE_LINE_LIMIT 80

const char CRDataTypeLabel[CR_NR_OF_ITEM_TYPES][40] = {
    "identifier", "string", "integer", "enumeration", "value", "date", "time", "unit", "list"};

const CRKeywordDef_t CRDataKeyword[CR_NR_OF_KEYWORDS] = {
    {"Mission", CR_KW_MISSION, 0, 2,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_OPTIONAL(CR_ITEM_IDENTIFIER)}},
    {"Command_line", CR_KW_COMMAND_LINE, 0, 1, {CR_MANDATORY(CR_ITEM_STRING)}},
    {"Data_path", CR_KW_DATA_PATH, 1, 2, {CR_MANDATORY_ENUM(0), CR_MANDATORY(CR_ITEM_STRING)}},
    {"Resource", CR_KW_RESOURCE, 1, 7,
     {CR_MANDATORY_ENUM(1), CR_OPTIONAL_ENUM(2), {CR_ITEM_IDENTIFIER, 0, 0, 3},
      CR_OPTIONAL(CR_ITEM_VALUE), CR_OPTIONAL(CR_ITEM_STRING), CR_OPTIONAL(CR_ITEM_INTEGER),
      {CR_ITEM_IDENTIFIER, 0, 0, 2}}},
    {"Setting", CR_KW_SETTING, 1, 2, {CR_MANDATORY_ENUM(3), CR_MANDATORY(CR_ITEM_VALUE)}},
    {"Output_files", CR_KW_OUTPUT_FILES, 0, 1, {{CR_ITEM_ENUMERATION, 4, 1, 37}}},
    {"Output_format", CR_KW_OUTPUT_FORMAT, 1, 5,
     {CR_MANDATORY_ENUM(5), CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_MANDATORY(CR_ITEM_UNIT),
      CR_OPTIONAL_ENUM(6), {CR_ITEM_INTEGER, 0, 0, 2}}},
    {"Output_alignment", CR_KW_OUTPUT_ALIGNMENT, 1, 4,
     {CR_MANDATORY_ENUM(7), CR_MANDATORY(CR_ITEM_INTEGER), CR_MANDATORY(CR_ITEM_INTEGER),
      CR_MANDATORY(CR_ITEM_INTEGER)}},
    {"Command_name_def", CR_KW_COMMAND_NAME_DEF, 1, 4,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_OPTIONAL(CR_ITEM_INTEGER),
      {CR_ITEM_IDENTIFIER, 0, 0, CR_NO_MAXIMUM}}},
    {"Sequence_name_def", CR_KW_SEQUENCE_NAME_DEF, 1, 4,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_OPTIONAL(CR_ITEM_INTEGER),
      {CR_ITEM_IDENTIFIER, 0, 0, CR_NO_MAXIMUM}}},
    {"OBCP_name_def", CR_KW_OBCP_NAME_DEF, 1, 3,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_OPTIONAL(CR_ITEM_INTEGER),
      {CR_ITEM_IDENTIFIER, 0, 0, CR_NO_MAXIMUM}}},
    {"Telemetry_check", CR_KW_TELEMETRY_CHECK, 0, 2,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_OPTIONAL(CR_ITEM_INTEGER)}},
    {"Related_events", CR_KW_RELATED_EVENTS, 1, 2,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), {CR_ITEM_IDENTIFIER, 0, 1, CR_NO_MAXIMUM}}},
    {"Pointing_event", CR_KW_POINTING_EVENT, 0, 1, {CR_MANDATORY(CR_ITEM_IDENTIFIER)}},
    {"Resolve_to_event", CR_KW_RESOLVE_TO_EVENT, 0, 1, {CR_MANDATORY(CR_ITEM_IDENTIFIER)}},
    {"Derived_event", CR_KW_DERIVED_EVENT, 1, 7,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_OPTIONAL_ENUM(8), CR_MANDATORY(CR_ITEM_IDENTIFIER),
      CR_MANDATORY_ENUM(9), CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_OPTIONAL(CR_ITEM_INTEGER),
      CR_OPTIONAL(CR_ITEM_INTEGER)}},
    {"Output_events", CR_KW_OUTPUT_EVENTS, 0, 1, {{CR_ITEM_IDENTIFIER, 0, 1, CR_NO_MAXIMUM}}},
    {"Exclude_actions", CR_KW_EXCLUDE_ACTIONS, 1, 2,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), {CR_ITEM_IDENTIFIER, 0, 1, CR_NO_MAXIMUM}}},
    {"Planning_periods", CR_KW_PLANNING_PERIODS, 0, 4,
     {CR_MANDATORY(CR_ITEM_DATE), CR_MANDATORY(CR_ITEM_TIME), CR_MANDATORY(CR_ITEM_INTEGER),
      CR_OPTIONAL(CR_ITEM_STRING)}},
    {"Orbit_numbering", CR_KW_ORBIT_NUMBERING, 0, 3,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_OPTIONAL(CR_ITEM_TIME)}},
    {"Orbit_number_event", CR_KW_ORBIT_NUMBER_EVENT, 0, 2,
     {CR_MANDATORY_ENUM(10), CR_OPTIONAL(CR_ITEM_INTEGER)}},
    {"File_template", CR_KW_FILE_TEMPLATE, 1, 2, {CR_MANDATORY_ENUM(11), CR_MANDATORY(CR_ITEM_STRING)}},
    {"Generate_format", CR_KW_GENERATE_FORMAT, 1, 3,
     {CR_MANDATORY_ENUM(12), CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_MANDATORY_ENUM(13)}},
    {"Reference_file", CR_KW_REFERENCE_FILE, 1, 2, {CR_MANDATORY_ENUM(14), CR_MANDATORY(CR_ITEM_STRING)}},
    {"Generate_profile", CR_KW_GENERATE_PROFILE, 1, 4,
     {CR_MANDATORY_ENUM(15), CR_MANDATORY_ENUM(16), CR_MANDATORY(CR_ITEM_IDENTIFIER),
      CR_MANDATORY_ENUM(17)}},
    {"PTR_resolve", CR_KW_PTR_RESOLVE, 1, 3,
     {CR_MANDATORY_ENUM(18), CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_MANDATORY(CR_ITEM_IDENTIFIER)}},
    {"PTR_MTL_commands", CR_KW_PTR_MTL_COMMANDS, 0, 1, {CR_MANDATORY_ENUM(19)}},
    {"Do_not_expand_exps", CR_KW_DO_NOT_EXPAND_EXPS, 0, 1, {{CR_ITEM_IDENTIFIER, 0, 1, CR_NO_MAXIMUM}}},
    {"PTR_source_destination", CR_KW_PTR_SOURCE_DESTINATION, 0, 1, {CR_MANDATORY(CR_ITEM_IDENTIFIER)}},
    {"POR_write_source_files", CR_KW_POR_WRITE_SOURCE_FILES, 0, 1, {CR_MANDATORY_ENUM(20)}},
    {"Latency_EoP_event", CR_KW_LATENCY_EOP_EVENT, 0, 1, {CR_MANDATORY(CR_ITEM_IDENTIFIER)}},
    {"Latency_method", CR_KW_LATENCY_METHOD, 0, 1, {CR_MANDATORY_ENUM(21)}},
    {"SoP_event", CR_KW_SOP_EVENT, 0, 1, {CR_MANDATORY(CR_ITEM_IDENTIFIER)}},
    {"EoP_event", CR_KW_EOP_EVENT, 0, 1, {CR_MANDATORY(CR_ITEM_IDENTIFIER)}},
    {"XML_writer_config", CR_KW_XML_WRITER_CONFIG, 0, 4,
     {CR_MANDATORY(CR_ITEM_STRING), CR_MANDATORY(CR_ITEM_STRING), CR_MANDATORY(CR_ITEM_IDENTIFIER),
      CR_MANDATORY(CR_ITEM_IDENTIFIER)}},
    {"XML_EVF_writer_config", CR_KW_XML_EVF_WRITER_CONFIG, 0, 3,
     {CR_MANDATORY(CR_ITEM_STRING), CR_MANDATORY(CR_ITEM_STRING), CR_MANDATORY(CR_ITEM_STRING)}},
    {"XML_profile_config", CR_KW_XML_PROFILE_CONFIG, 0, 6,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_MANDATORY(CR_ITEM_UNIT), CR_MANDATORY(CR_ITEM_IDENTIFIER),
      CR_MANDATORY(CR_ITEM_UNIT), CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_MANDATORY(CR_ITEM_UNIT)}},
    {"PORXML_config_param", CR_KW_PORXML_CONFIG_PARAM, 1, 3,
     {CR_MANDATORY(CR_ITEM_STRING), CR_OPTIONAL(CR_ITEM_STRING), CR_OPTIONAL(CR_ITEM_INTEGER)}},
    {"PTR_inertialise_event", CR_KW_PTR_INERTIALISE_EVENT, 1, 3,
     {CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_MANDATORY(CR_ITEM_IDENTIFIER), CR_OPTIONAL(CR_ITEM_VALUE)}},
    {"Power_algorithm", CR_KW_POWER_ALGORITHM, 0, 1, {CR_MANDATORY_ENUM(22)}},
    {"Power_model", CR_KW_POWER_MODEL, 1, 2, {CR_MANDATORY_ENUM(23), CR_OPTIONAL(CR_ITEM_VALUE)}},
    {"Resources_report", CR_KW_RESOURCES_REPORT, 1, 3,
     {CR_MANDATORY_ENUM(24), CR_MANDATORY(CR_ITEM_STRING), CR_MANDATORY(CR_ITEM_LIST)}},
};

const CREnumerationDef_t CRDataEnumeration[CR_NR_OF_ENUMERATIONS] = {
    {"path item", 3,
     {{"EDF_DATA", 0}, {"ITL_DATA", 1}, {"EVF_DATA", 2}}},
    {"resource name", 10,
     {{"TOTAL_POWER", 0}, {"DOWNLINK_RATE", 1}, {"ACQUISITION_RATE", 2}, {"SSMM_DUMP_RATE", 3},
      {"MAX_MTL_SIZE", 4}, {"MAX_MTL_RATE", 5}, {"MAX_OBCP_EXEC", 6}, {"PM_SA_CELL_COUNT", 7},
      {"PM_SA_CELL_EFFICIENCY", 8}, {"PM_BATTERY_CAPACITY", 9}}},
    {"resource item type", 5,
     {{"", 0}, {"EXP", 1}, {"MODE", 2}, {"MS", 3}, {"ACTION", 4}}},
    {"setting name", 116,
     {{"CHECK_GLOBAL_ACTION", 0}, {"CHECK_GLOBAL_PARAM", 1}, {"CHECK_GLOBAL_UNIT", 2},
      {"CHECK_GLOBAL_LIST", 3}, {"IGNORE_SAME_PARAM", 4}, {"OUTFILES_IN_SUBDIR", 5},
      {"MTL_CMD_IS_GLOBAL", 6}, {"WRITE_FILE_DIRS", 7}, {"WRITE_FILES_HEADERS", 8},
      {"IGNORE_DIRECT_SEQS", 9}, {"IGNORE_DEF_CDF_VAL", 10}, {"USE_MDB_REFERENCES", 11},
      {"USE_CMD_IN_REF_SEQ", 12}, {"SEQ_RUN_TYPE_REL", 13}, {"ACTION_RUN_TYPE_MDB", 14},
      {"ACTION_RUN_TYPE_REL", 15}, {"GEN_COMMAND_ALIAS", 16}, {"GEN_CMD_PAR_ALIAS", 17},
      {"GEN_SEQUENCE_ALIAS", 18}, {"GEN_SEQ_PAR_ALIAS", 19}, {"USE_ALIAS_IN_PARS", 20},
      {"WRITE_PAR_COMMENT", 21}, {"USE_ALIAS_IN_SEQS", 22}, {"WRITE_SEQ_COMMENT", 23},
      {"VERSIONS_MAY_DIFFER", 24}, {"SEQS_MAY_OVERLAP", 25}, {"CMDS_MAY_OVERLAP", 26},
      {"MDB_LONG_CCF_DESCR", 27}, {"MDB_CCF_SUBSCH_DEF", 28}, {"PTR_IN_ITL_IGNORED", 29},
      {"CHECK_PAR_ENUM_VALS", 30}, {"USE_RUFF_PTR_FORMAT", 31}, {"GET_EVENT_EXEC_TIME", 32},
      {"CORRECT_CPC_UNITS", 33}, {"USE_SKUA_PTR_FORMAT", 34}, {"ALLOW_CMD_SEQ_UNIT", 35},
      {"MTP_ITL_PTR_SUMMARY", 36}, {"CUSTOM_FILE_WARNING", 37}, {"ALWAYS_USE_CSF_PLAN", 38},
      {"CHECK_RAW_PAR_VALUE", 39}, {"WARN_INVALID_OCTAL", 40}, {"CHECK_SEQ_UNIT_CONV", 41},
      {"CMD_LVL_NEEDS_VALUE", 42}, {"SEQ_LVL_NEEDS_VALUE", 43}, {"PITCH_YAW_POW_OPT", 44},
      {"GEN_COPY_INIT_VALS", 45}, {"GSEP_FILE_WARNING", 46}, {"ALLOW_RUFF_FLAGCOMMS", 47},
      {"FORCE_POR_EVENT_DT", 48}, {"ALLOW_MULTIPLE_SEQS", 49}, {"ALLOW_MULTIPLE_CMDS", 50},
      {"MATCH_SEQ_CMD_VALS", 51}, {"ALLOW_SEQ_FIXED_CMD", 52}, {"CHECK_CMD_EDIT_PARS", 53},
      {"CHECK_SEQ_PAR_ORDER", 54}, {"CHECK_SEQ_PARS_USED", 55}, {"FORCE_PAR_RAW_TYPE", 56},
      {"ALLOW_RAW_VAL_UNITS", 57}, {"CHECK_STRICT_RADIX", 58}, {"ERROR_INVALID_OCTAL", 59},
      {"WARN_OCTAL_VALUES", 60}, {"ERROR_OCTAL_VALUES", 61}, {"SEQ_CMD_EXACT_UNITS", 62},
      {"STRICT_POR_FORMAT", 63}, {"DELETE_USED_PARTIAL", 64}, {"SEQUENCE_IS_GLOBAL", 65},
      {"GEN_SPLIT_MODELLING", 66}, {"WRITE_ZERO_EVENT_DT", 67}, {"PROF_ALLOW_NEG_TIME", 68},
      {"WRITE_FD_SLEW_FLAGS", 69}, {"WRITE_RUFF_FLAGCOMMS", 70}, {"ALLOW_Z_RECORD_DAYS", 71},
      {"ORBIT_KEEP_ACTIVITY", 72}, {"PTR_WRITE_SRC_FILES", 73}, {"EXTRACT_NESTED_SEQS", 74},
      {"CHECK_CMD_PAR_ORDER", 75}, {"CHECK_UNITS_DEFINED", 76}, {"CHECK_PAR_VAL_RADIX", 77},
      {"ROUND_PROFILE_VALS", 78}, {"PTR_C_CHAR_COMMENT", 79}, {"NESTED_SEQ_EXEC_MDB", 80},
      {"POR_HEADER_USE_HTA", 81}, {"POR_HEADER_USE_HTR", 82}, {"REPORT_NO_HTR_ERROR", 83},
      {"MDB_USE_MIB_ICD_V69", 84}, {"MDB_USE_MIB_HRN_CFG", 85}, {"MDB_USE_AV_CCS_HACK", 86},
      {"MTL_USES_REDUNDANCY", 87}, {"OBS_ID_USE_ABS_TIME", 88}, {"COMPUTE_DS_LATENCY", 89},
      {"COMPUTE_PASSES", 90}, {"LATENCY_WRITE_MINUS", 91}, {"WRITE_FILE_VERSION", 92},
      {"RESOLVE_REPEAT_SEQS", 93}, {"POR_LITE_PER_PERIOD", 94}, {"CP_FILES_IN_SUBDIR", 95},
      {"CHECK_MODE_IN_SIM", 96}, {"OVERRIDE_UNIQUE_ID", 97}, {"NUMBER_OF_DAY_DIGITS", 98},
      {"SEQ_NR_INC_PER_EXP", 99}, {"DUMP_ENTIRE_PACKETS", 100}, {"OUTPUT_CSV_FORMAT", 101},
      {"OUTPUT_JSON_PRETTY_FORMAT", 102}, {"SINGLE_SHOT_FTS", 103},
      {"WRITE_ITL_SOURCE_FILES", 104}, {"WRITE_FULL_JULIAN", 105},
      {"FIRST_PROFILE_VALUE_NEW_LINE", 106}, {"OUTPUT_AVAIL_RESOURCES", 107},
      {"TO_SSMM_NO_DEF_FLOW", 108}, {"IGNORE_XML_POR_SRC", 109}, {"PRE_SLEW_GS", 110},
      {"POST_SLEW_GS", 111}, {"PRE_POINTING_GS", 112}, {"POST_POINTING_GS", 113},
      {"SET_MAINTENANCE_GS", 114}, {"SET_OCM_GS", 115}}},
    {"output file", 39,
     {{"MODE_CHANGES", 0}, {"MS_CHANGES", 1}, {"ACTION_CHANGES", 2}, {"SP_CHANGES", 3},
      {"MODE_MS_CHANGES", 4}, {"POWER_AVG", 5}, {"POWER_PEAK", 6}, {"POWER_LOW", 7},
      {"POWER_AVG_MODULES", 8}, {"DATA_RATE_AVG", 9}, {"DATA_RATE_PEAK", 10},
      {"DATA_RATE_LOW", 11}, {"DATA_FLOWS", 12}, {"CONFLICTS", 13}, {"MODES", 14},
      {"MODULE_STATES", 15}, {"ACTIONS", 16}, {"STATE_PARAMS", 17}, {"TIMELINE", 18},
      {"VERSIONS", 19}, {"MTL_RESOURCES", 20}, {"FINAL_STATES", 21}, {"OBS_SUMMARY", 22},
      {"OBS_DETAILS", 23}, {"PTR_SUMMARY", 24}, {"PTR_DETAILS", 25}, {"BUS_TRAFFIC", 26},
      {"DS_TRANSFERS", 27}, {"DS_LATENCY", 28}, {"PASSES", 29}, {"OVERFLOWS", 30},
      {"POWER_REPORT", 31}, {"DS_FILLRATE", 32}, {"DATA_RATE_AGE", 33}, {"DATA_RATE_PID", 34},
      {"CYCLIC_DS_LATENCY", 35}, {"DATA_RATE_PID_OPT", 36}, {"NONE", 37}, {"ALL", 38}}},
    {"output type", 5,
     {{"POWER", 0}, {"DATA_RATE", 1}, {"MEMORY", 2}, {"BUS_RATE", 3}, {"DS_FILLRATE", 4}}},
    {"format type", 5,
     {{"FP", 0}, {"EXP", 1}, {"EXP_CAP", 2}, {"AUTO", 3}, {"AUTO_CAP", 4}}},
    {"alignment item", 2,
     {{"ITL", 0}, {"OUT", 1}}},
    {"event relation", 2,
     {{"IS", 0}, {"NOT", 1}}},
    {"event expression", 2,
     {{"AND", 0}, {"OR", 1}}},
    {"orbit event", 3,
     {{"APO_BEFORE", 0}, {"PERI", 1}, {"APO_AFTER", 2}}},
    {"template type", 26,
     {{"MTP_EXP_ITL", 0}, {"MTP_EXP_ITL2", 1}, {"MTP_PL_ITL", 2}, {"MTP_PL_PTR", 3},
      {"CP_SUB_DIR", 4}, {"CP_EXP_MOD", 5}, {"CP_EXP_MOD2", 6}, {"CP_EXP_ITL", 7},
      {"CP_EXP_ITL2", 8}, {"CP_EXP_POR", 9}, {"CP_EXP_POR2", 10}, {"CP_EXP_XML", 11},
      {"CP_EXP_XML2", 12}, {"CP_EXP_RBF", 13}, {"CP_EXP_EVF", 14}, {"CP_EXP_EVF2", 15},
      {"CP_PL_EVF", 16}, {"CP_PL_ITL", 17}, {"TLIS_PL_ITL", 18}, {"TLIS_PL_EVF", 19},
      {"ORB_ITL", 20}, {"ORB_ITL2", 21}, {"ORB_POR", 22}, {"ORB_POR2", 23}, {"ORB_XML", 24},
      {"ORB_XML2", 25}}},
    {"format option", 2,
     {{"PIOR", 0}, {"PORG", 1}}},
    {"format file type", 4,
     {{"", 0}, {"ITL", 1}, {"POR", 2}, {"XML", 3}}},
    {"file item", 3,
     {{"ORBIT", 0}, {"EVENT", 1}, {"TMSS", 2}}},
    {"generate option", 5,
     {{"PIOR", 0}, {"PORG", 1}, {"PORL", 2}, {"EXEC", 3}, {"EXE2", 4}}},
    {"generate profile", 3,
     {{"POWER", 0}, {"DATA_RATE", 1}, {"MODES", 2}}},
    {"generate state", 10,
     {{"KEEP", 0}, {"OFF", 1}, {"COMPUTE", 2}, {"ON", 3}, {"PARTIAL", 4}, {"RECOMPUTE", 5},
      {"CORRECT", 6}, {"CHECK", 7}, {"REMOVE", 8}, {"PID", 9}}},
    {"PTR flag", 7,
     {{"NORTH", 0}, {"NORTH_EARTH", 1}, {"NORTH_NADIR", 2}, {"COMMS", 3}, {"HGA", 4},
      {"ECLIPTIC", 5}, {"YAXIS", 6}}},
    {"PTR MTL commands", 4,
     {{"MANDATORY", 0}, {"OPTIONAL", 1}, {"IGNORE", 2}, {"NEVER", 3}}},
    {"POR source files", 4,
     {{"ZL_REC", 0}, {"QUOR_SF", 1}, {"COMMENT", 2}, {"NONE", 3}}},
    {"Latency method", 4,
     {{"FIRST_DATA", 0}, {"LAST_DATA", 1}, {"ALL_DATA", 2}, {"USE_AVERAGE", 3}}},
    {"Power algorithm", 3,
     {{"DEFAULT", 0}, {"ZEMBLA_MODEL", 1}, {"HERON_SIMPLIFIED_MODEL", 2}}},
    {"Power model parameter", 15,
     {{"BATTERY_CAPACITY", 0}, {"BATTERY_DOD_SOFT_LIMIT", 1}, {"BATTERY_DOD_HARD_LIMIT", 2},
      {"BATTERY_CHARGE_EFF", 3}, {"BATTERY_CHARGE_AUXLOSSES", 4}, {"BATTERY_DISCHARGE_EFF", 5},
      {"BATTERY_DISCHARGE_AUXLOSSES", 6}, {"BATTERY_MAX_CHARGE_POWER", 7},
      {"BATTERY_MAX_DISCHARGE_POWER", 8}, {"BATTERY_PW_OVERDRAW_CONFLICT_LEVEL", 9},
      {"SA_AREA", 10}, {"SA_CELL_AREA", 11}, {"SA_EFFICIENCY", 12}, {"SA_AUXLOSSES", 13},
      {"SA_MAXPOWER", 14}}},
    {"Resources Report Parameters", 2,
     {{"POWER_AVAILABLE", 0}, {"POWER_TOTAL", 1}}},
};

const CRValueDef_t CRDataSetting[CR_NR_OF_SETTINGS] = {
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_GLOBAL_ACTION
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_GLOBAL_PARAM
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_GLOBAL_UNIT
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_GLOBAL_LIST
    {CR_VALUE_BOOLEAN, "", 0},  // IGNORE_SAME_PARAM
    {CR_VALUE_BOOLEAN, "", 0},  // OUTFILES_IN_SUBDIR
    {CR_VALUE_BOOLEAN, "", 0},  // MTL_CMD_IS_GLOBAL
    {CR_VALUE_BOOLEAN, "", 0},  // WRITE_FILE_DIRS
    {CR_VALUE_BOOLEAN, "", 0},  // WRITE_FILES_HEADERS
    {CR_VALUE_BOOLEAN, "", 0},  // IGNORE_DIRECT_SEQS
    {CR_VALUE_BOOLEAN, "", 0},  // IGNORE_DEF_CDF_VAL
    {CR_VALUE_BOOLEAN, "", 0},  // USE_MDB_REFERENCES
    {CR_VALUE_BOOLEAN, "", 0},  // USE_CMD_IN_REF_SEQ
    {CR_VALUE_BOOLEAN, "", 0},  // SEQ_RUN_TYPE_REL
    {CR_VALUE_BOOLEAN, "", 0},  // ACTION_RUN_TYPE_MDB
    {CR_VALUE_BOOLEAN, "", 0},  // ACTION_RUN_TYPE_REL
    {CR_VALUE_BOOLEAN, "", 0},  // GEN_COMMAND_ALIAS
    {CR_VALUE_BOOLEAN, "", 0},  // GEN_CMD_PAR_ALIAS
    {CR_VALUE_BOOLEAN, "", 0},  // GEN_SEQUENCE_ALIAS
    {CR_VALUE_BOOLEAN, "", 0},  // GEN_SEQ_PAR_ALIAS
    {CR_VALUE_BOOLEAN, "", 0},  // USE_ALIAS_IN_PARS
    {CR_VALUE_BOOLEAN, "", 0},  // WRITE_PAR_COMMENT
    {CR_VALUE_BOOLEAN, "", 0},  // USE_ALIAS_IN_SEQS
    {CR_VALUE_BOOLEAN, "", 0},  // WRITE_SEQ_COMMENT
    {CR_VALUE_BOOLEAN, "", 0},  // VERSIONS_MAY_DIFFER
    {CR_VALUE_BOOLEAN, "", 0},  // SEQS_MAY_OVERLAP
    {CR_VALUE_BOOLEAN, "", 0},  // CMDS_MAY_OVERLAP
    {CR_VALUE_BOOLEAN, "", 0},  // MDB_LONG_CCF_DESCR
    {CR_VALUE_BOOLEAN, "", 0},  // MDB_CCF_SUBSCH_DEF
    {CR_VALUE_BOOLEAN, "", 0},  // PTR_IN_ITL_IGNORED
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_PAR_ENUM_VALS
    {CR_VALUE_BOOLEAN, "", 0},  // USE_RUFF_PTR_FORMAT
    {CR_VALUE_BOOLEAN, "", 0},  // GET_EVENT_EXEC_TIME
    {CR_VALUE_BOOLEAN, "", 0},  // CORRECT_CPC_UNITS
    {CR_VALUE_BOOLEAN, "", 0},  // USE_SKUA_PTR_FORMAT
    {CR_VALUE_BOOLEAN, "", 0},  // ALLOW_CMD_SEQ_UNIT
    {CR_VALUE_BOOLEAN, "", 0},  // MTP_ITL_PTR_SUMMARY
    {CR_VALUE_BOOLEAN, "", 0},  // CUSTOM_FILE_WARNING
    {CR_VALUE_BOOLEAN, "", 0},  // ALWAYS_USE_CSF_PLAN
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_RAW_PAR_VALUE
    {CR_VALUE_BOOLEAN, "", 0},  // WARN_INVALID_OCTAL
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_SEQ_UNIT_CONV
    {CR_VALUE_BOOLEAN, "", 0},  // CMD_LVL_NEEDS_VALUE
    {CR_VALUE_BOOLEAN, "", 0},  // SEQ_LVL_NEEDS_VALUE
    {CR_VALUE_BOOLEAN, "", 0},  // PITCH_YAW_POW_OPT
    {CR_VALUE_BOOLEAN, "", 0},  // GEN_COPY_INIT_VALS
    {CR_VALUE_BOOLEAN, "", 0},  // GSEP_FILE_WARNING
    {CR_VALUE_BOOLEAN, "", 0},  // ALLOW_RUFF_FLAGCOMMS
    {CR_VALUE_BOOLEAN, "", 0},  // FORCE_POR_EVENT_DT
    {CR_VALUE_BOOLEAN, "", 0},  // ALLOW_MULTIPLE_SEQS
    {CR_VALUE_BOOLEAN, "", 0},  // ALLOW_MULTIPLE_CMDS
    {CR_VALUE_BOOLEAN, "", 0},  // MATCH_SEQ_CMD_VALS
    {CR_VALUE_BOOLEAN, "", 0},  // ALLOW_SEQ_FIXED_CMD
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_CMD_EDIT_PARS
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_SEQ_PAR_ORDER
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_SEQ_PARS_USED
    {CR_VALUE_BOOLEAN, "", 0},  // FORCE_PAR_RAW_TYPE
    {CR_VALUE_BOOLEAN, "", 0},  // ALLOW_RAW_VAL_UNITS
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_STRICT_RADIX
    {CR_VALUE_BOOLEAN, "", 0},  // ERROR_INVALID_OCTAL
    {CR_VALUE_BOOLEAN, "", 0},  // WARN_OCTAL_VALUES
    {CR_VALUE_BOOLEAN, "", 0},  // ERROR_OCTAL_VALUES
    {CR_VALUE_BOOLEAN, "", 0},  // SEQ_CMD_EXACT_UNITS
    {CR_VALUE_BOOLEAN, "", 0},  // STRICT_POR_FORMAT
    {CR_VALUE_BOOLEAN, "", 0},  // DELETE_USED_PARTIAL
    {CR_VALUE_BOOLEAN, "", 0},  // SEQUENCE_IS_GLOBAL
    {CR_VALUE_BOOLEAN, "", 0},  // GEN_SPLIT_MODELLING
    {CR_VALUE_BOOLEAN, "", 0},  // WRITE_ZERO_EVENT_DT
    {CR_VALUE_BOOLEAN, "", 0},  // PROF_ALLOW_NEG_TIME
    {CR_VALUE_BOOLEAN, "", 0},  // WRITE_FD_SLEW_FLAGS
    {CR_VALUE_BOOLEAN, "", 0},  // WRITE_RUFF_FLAGCOMMS
    {CR_VALUE_BOOLEAN, "", 0},  // ALLOW_Z_RECORD_DAYS
    {CR_VALUE_BOOLEAN, "", 0},  // ORBIT_KEEP_ACTIVITY
    {CR_VALUE_BOOLEAN, "", 0},  // PTR_WRITE_SRC_FILES
    {CR_VALUE_BOOLEAN, "", 0},  // EXTRACT_NESTED_SEQS
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_CMD_PAR_ORDER
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_UNITS_DEFINED
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_PAR_VAL_RADIX
    {CR_VALUE_BOOLEAN, "", 0},  // ROUND_PROFILE_VALS
    {CR_VALUE_BOOLEAN, "", 0},  // PTR_C_CHAR_COMMENT
    {CR_VALUE_BOOLEAN, "", 0},  // NESTED_SEQ_EXEC_MDB
    {CR_VALUE_BOOLEAN, "", 0},  // POR_HEADER_USE_HTA
    {CR_VALUE_BOOLEAN, "", 0},  // POR_HEADER_USE_HTR
    {CR_VALUE_BOOLEAN, "", 0},  // REPORT_NO_HTR_ERROR
    {CR_VALUE_BOOLEAN, "", 0},  // MDB_USE_MIB_ICD_V69
    {CR_VALUE_BOOLEAN, "", 0},  // MDB_USE_MIB_HRN_CFG
    {CR_VALUE_BOOLEAN, "", 0},  // MDB_USE_AV_CCS_HACK
    {CR_VALUE_BOOLEAN, "", 0},  // MTL_USES_REDUNDANCY
    {CR_VALUE_BOOLEAN, "", 0},  // OBS_ID_USE_ABS_TIME
    {CR_VALUE_BOOLEAN, "", 0},  // COMPUTE_DS_LATENCY
    {CR_VALUE_BOOLEAN, "", 0},  // COMPUTE_PASSES
    {CR_VALUE_BOOLEAN, "", 0},  // LATENCY_WRITE_MINUS
    {CR_VALUE_BOOLEAN, "", 0},  // WRITE_FILE_VERSION
    {CR_VALUE_BOOLEAN, "", 0},  // RESOLVE_REPEAT_SEQS
    {CR_VALUE_BOOLEAN, "", 0},  // POR_LITE_PER_PERIOD
    {CR_VALUE_BOOLEAN, "", 0},  // CP_FILES_IN_SUBDIR
    {CR_VALUE_BOOLEAN, "", 0},  // CHECK_MODE_IN_SIM
    {CR_VALUE_BOOLEAN, "", 0},  // OVERRIDE_UNIQUE_ID
    {CR_VALUE_UNSIGNED, "", 0},  // NUMBER_OF_DAY_DIGITS
    {CR_VALUE_BOOLEAN, "", 0},  // SEQ_NR_INC_PER_EXP
    {CR_VALUE_BOOLEAN, "", 0},  // DUMP_ENTIRE_PACKETS
    {CR_VALUE_BOOLEAN, "", 0},  // OUTPUT_CSV_FORMAT
    {CR_VALUE_BOOLEAN, "", 0},  // OUTPUT_JSON_PRETTY_FORMAT
    {CR_VALUE_BOOLEAN, "", 0},  // SINGLE_SHOT_FTS
    {CR_VALUE_BOOLEAN, "", 0},  // WRITE_ITL_SOURCE_FILES
    {CR_VALUE_BOOLEAN, "", 0},  // WRITE_FULL_JULIAN
    {CR_VALUE_BOOLEAN, "", 0},  // FIRST_PROFILE_VALUE_NEW_LINE
    {CR_VALUE_BOOLEAN, "", 0},  // OUTPUT_AVAIL_RESOURCES
    {CR_VALUE_BOOLEAN, "", 0},  // TO_SSMM_NO_DEF_FLOW
    {CR_VALUE_BOOLEAN, "", 0},  // IGNORE_XML_POR_SRC
    {CR_VALUE_BOOLEAN, "", 0},  // PRE_SLEW_GS
    {CR_VALUE_BOOLEAN, "", 0},  // POST_SLEW_GS
    {CR_VALUE_BOOLEAN, "", 0},  // PRE_POINTING_GS
    {CR_VALUE_BOOLEAN, "", 0},  // POST_POINTING_GS
    {CR_VALUE_BOOLEAN, "", 0},  // SET_MAINTENANCE_GS
    {CR_VALUE_BOOLEAN, "", 0},  // SET_OCM_GS
};

const CRSettingValue_t CRDataSetValue[CR_NR_OF_SETTINGS] = {
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // CHECK_GLOBAL_ACTION
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // CHECK_GLOBAL_PARAM
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // CHECK_GLOBAL_UNIT
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // CHECK_GLOBAL_LIST
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // IGNORE_SAME_PARAM
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // OUTFILES_IN_SUBDIR
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // MTL_CMD_IS_GLOBAL
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // WRITE_FILE_DIRS
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // WRITE_FILES_HEADERS
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // IGNORE_DIRECT_SEQS
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // IGNORE_DEF_CDF_VAL
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // USE_MDB_REFERENCES
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // USE_CMD_IN_REF_SEQ
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // SEQ_RUN_TYPE_REL
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // ACTION_RUN_TYPE_MDB
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // ACTION_RUN_TYPE_REL
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // GEN_COMMAND_ALIAS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // GEN_CMD_PAR_ALIAS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // GEN_SEQUENCE_ALIAS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // GEN_SEQ_PAR_ALIAS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // USE_ALIAS_IN_PARS
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // WRITE_PAR_COMMENT
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // USE_ALIAS_IN_SEQS
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // WRITE_SEQ_COMMENT
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // VERSIONS_MAY_DIFFER
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // SEQS_MAY_OVERLAP
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // CMDS_MAY_OVERLAP
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // MDB_LONG_CCF_DESCR
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // MDB_CCF_SUBSCH_DEF
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // PTR_IN_ITL_IGNORED
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // CHECK_PAR_ENUM_VALS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // USE_RUFF_PTR_FORMAT
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // GET_EVENT_EXEC_TIME
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CORRECT_CPC_UNITS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // USE_SKUA_PTR_FORMAT
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // ALLOW_CMD_SEQ_UNIT
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // MTP_ITL_PTR_SUMMARY
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CUSTOM_FILE_WARNING
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // ALWAYS_USE_CSF_PLAN
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // CHECK_RAW_PAR_VALUE
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // WARN_INVALID_OCTAL
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // CHECK_SEQ_UNIT_CONV
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // CMD_LVL_NEEDS_VALUE
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // SEQ_LVL_NEEDS_VALUE
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // PITCH_YAW_POW_OPT
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // GEN_COPY_INIT_VALS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // GSEP_FILE_WARNING
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // ALLOW_RUFF_FLAGCOMMS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // FORCE_POR_EVENT_DT
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // ALLOW_MULTIPLE_SEQS
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // ALLOW_MULTIPLE_CMDS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // MATCH_SEQ_CMD_VALS
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // ALLOW_SEQ_FIXED_CMD
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CHECK_CMD_EDIT_PARS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CHECK_SEQ_PAR_ORDER
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CHECK_SEQ_PARS_USED
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // FORCE_PAR_RAW_TYPE
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // ALLOW_RAW_VAL_UNITS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CHECK_STRICT_RADIX
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // ERROR_INVALID_OCTAL
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // WARN_OCTAL_VALUES
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // ERROR_OCTAL_VALUES
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // SEQ_CMD_EXACT_UNITS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // STRICT_POR_FORMAT
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // DELETE_USED_PARTIAL
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // SEQUENCE_IS_GLOBAL
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // GEN_SPLIT_MODELLING
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // WRITE_ZERO_EVENT_DT
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // PROF_ALLOW_NEG_TIME
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // WRITE_FD_SLEW_FLAGS
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // WRITE_RUFF_FLAGCOMMS
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // ALLOW_Z_RECORD_DAYS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // ORBIT_KEEP_ACTIVITY
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // PTR_WRITE_SRC_FILES
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // EXTRACT_NESTED_SEQS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CHECK_CMD_PAR_ORDER
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CHECK_UNITS_DEFINED
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CHECK_PAR_VAL_RADIX
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // ROUND_PROFILE_VALS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // PTR_C_CHAR_COMMENT
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // NESTED_SEQ_EXEC_MDB
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // POR_HEADER_USE_HTA
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // POR_HEADER_USE_HTR
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // REPORT_NO_HTR_ERROR
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // MDB_USE_MIB_ICD_V69
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // MDB_USE_MIB_HRN_CFG
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // MDB_USE_AV_CCS_HACK
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // MTL_USES_REDUNDANCY
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // OBS_ID_USE_ABS_TIME
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // COMPUTE_DS_LATENCY
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // COMPUTE_PASSES
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // LATENCY_WRITE_MINUS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // WRITE_FILE_VERSION
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // RESOLVE_REPEAT_SEQS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // POR_LITE_PER_PERIOD
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CP_FILES_IN_SUBDIR
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // CHECK_MODE_IN_SIM
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // OVERRIDE_UNIQUE_ID
    {CR_VALUE_UNSIGNED, 0, 3, 0, 0.0},  // NUMBER_OF_DAY_DIGITS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // SEQ_NR_INC_PER_EXP
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // DUMP_ENTIRE_PACKETS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // OUTPUT_CSV_FORMAT
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // OUTPUT_JSON_PRETTY_FORMAT
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // SINGLE_SHOT_FTS
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // WRITE_ITL_SOURCE_FILES
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // WRITE_FULL_JULIAN
    {CR_VALUE_BOOLEAN, 1, 0, 0, 0.0},  // FIRST_PROFILE_VALUE_NEW_LINE
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // OUTPUT_AVAIL_RESOURCES
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // TO_SSMM_NO_DEF_FLOW
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // IGNORE_XML_POR_SRC
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // PRE_SLEW_GS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // POST_SLEW_GS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // PRE_POINTING_GS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // POST_POINTING_GS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // SET_MAINTENANCE_GS
    {CR_VALUE_BOOLEAN, 0, 0, 0, 0.0},  // SET_OCM_GS
};

CRSettingEntry_t CRSetting[CR_NR_OF_SETTINGS];
int CRKeywordFound[CR_NR_OF_KEYWORDS];
int CRSettingFound[CR_NR_OF_SETTINGS];
int CROutFileFound[CR_NR_OF_OUTPUT_FILES];

int CRComputePointingEvents = 0;
int CRComputeDerivedEvents = 0;
int CRITLHasNoHeader = 0;
int CRSkipIncludeFileParser = 0;
int CRCheckStrictPORFormat = 0;
int CRPTRStricktZEMBLAInput = 0;
int CRPTRStricktZEMBLAOutput = 0;
int CRPTRStricktZEMBLANoSlew = 0;
int CRKeepEventOrdering = 0;
int CRIngoreInvalidModes = 0;
int CRResolveRepeatActions = 0;
int CRPerformProfileCheck = 0;
int CRGenerateModelling = 0;
int CRGenerateProfiles = 0;
int CRFormatFileType = 0;
int CRInclExclExps = 0;
int CRDetailLevel = 3;
int CRUseExe2ForProfiles = 0;

// ---------------------------------------------------------------------------------------------
// Queries of the vocabulary
// ---------------------------------------------------------------------------------------------

void CRGetSetting(int index, CRSettingValue_t *value)
{
    if (value == nullptr || index < 0 || index >= CR_NR_OF_SETTINGS) {
        return;
    }
    *value = CRSetting[index].value;
}

static const char *CRGetEnumLabelPriv(int group, int value)
{
    if (group < 0 || group >= CR_NR_OF_ENUMERATIONS) {
        return "UNDEFINED";
    }
    const CREnumerationDef_t *enumeration = &CRDataEnumeration[group];
    if (value < 0 || value >= enumeration->nrOfValues) {
        return "UNKNOWN";
    }
    if (enumeration->value[value].label[0] == '\0') {
        return "NONE";
    }
    return enumeration->value[value].label;
}

const char *CRGetEnumerationLabel(int group, int value)
{
    return CRGetEnumLabelPriv(group, value);
}

int CRGetEnumerationValue(int group, const char *label)
{
    if (group < 0 || group >= CR_NR_OF_ENUMERATIONS || label == nullptr) {
        return -1;
    }
    const CREnumerationDef_t *enumeration = &CRDataEnumeration[group];
    for (int i = 0; i < enumeration->nrOfValues; i++) {
        if (QUORCompareLabels(label, enumeration->value[i].label)) {
            return enumeration->value[i].value;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Reset
// ---------------------------------------------------------------------------------------------

static void CRResetSettings(void)
{
    for (int i = 0; i < CR_NR_OF_SETTINGS; i++) {
        CRSettingEntry_t *entry = &CRSetting[i];
        const CRSettingValue_t *defaultValue = &CRDataSetValue[i];
        memset(entry, 0, sizeof(*entry));
        entry->index = i;
        entry->value.valueType = CRDataSetting[i].valueType;
        switch (entry->value.valueType) {
        case CR_VALUE_BOOLEAN:
            entry->value.boolValue = defaultValue->boolValue;
            break;
        case CR_VALUE_UNSIGNED:
            entry->value.uintValue = defaultValue->uintValue;
            break;
        case CR_VALUE_INTEGER:
            entry->value.intValue = defaultValue->intValue;
            break;
        case CR_VALUE_REAL:
            entry->value.realValue = defaultValue->realValue;
            break;
        default:
            break;
        }
    }
}

static void CRResetEngineSwitches(void)
{
    CRComputePointingEvents = 0;
    CRComputeDerivedEvents = 0;
    CRITLHasNoHeader = 0;
    CRSkipIncludeFileParser = 0;
    CRCheckStrictPORFormat = 0;
    CRPTRStricktZEMBLAInput = 0;
    CRPTRStricktZEMBLAOutput = 0;
    CRPTRStricktZEMBLANoSlew = 0;
    CRKeepEventOrdering = 0;
    CRIngoreInvalidModes = 0;
    CRResolveRepeatActions = 0;
    CRPerformProfileCheck = 0;
    CRGenerateModelling = 0;
    CRGenerateProfiles = 0;
    CRFormatFileType = 0;
    CRInclExclExps = 0;
    CRDetailLevel = 3;
    CRUseExe2ForProfiles = 0;
}

// Settings hold their defaults from load on, for modules that run without a configuration.
static const int CRSettingsAtLoad = (CRResetSettings(), 1);

void CRInitialiseSyntaxData(void)
{
    CRResetSettings();
    CRResetEngineSwitches();
    memset(CRKeywordFound, 0, sizeof(CRKeywordFound));
    memset(CRSettingFound, 0, sizeof(CRSettingFound));
    memset(CROutFileFound, 0, sizeof(CROutFileFound));
    CRInitialiseResourceData();
    CRInitialisePeriodData();
    CRConfigFileLoaded = 0;
}

// ---------------------------------------------------------------------------------------------
// Item checks
// ---------------------------------------------------------------------------------------------

// Reports an Error about an item at the item's own physical line.
static void CRReportItemError(const CRLineItem_t *item, const char *format)
{
    CRSetExplicitLineNumber(item->lineNumber);
    CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, item->text);
}

static int CRRefuseUnit(const CRLineItem_t *item, int report)
{
    if (!item->unitFlag) {
        return 1;
    }
    if (report) {
        CRReportItemError(item, "No unit allowed for item %s");
    }
    return 0;
}

// Appends a label to a usage line of at most CR_USAGE_LINE_LIMIT characters; answers 0
// once the line is past the limit.
static int CRAppendEnumLabel(char *line, size_t lineSize, const char *label)
{
    if (label[0] == '\0') {
        return 1;
    }
    size_t length = strlen(line);
    snprintf(line + length, lineSize - length, "%s%s", length > 0 ? "|" : "", label);
    if (strlen(line) > CR_USAGE_LINE_LIMIT) {
        length = strlen(line);
        snprintf(line + length, lineSize - length, "%s", "...");
        return 0;
    }
    return 1;
}

int CRCheckIfEnumeration(const CRLineItem_t *item, int report, int group)
{
    if (CRGetEnumerationValue(group, item->text) >= 0) {
        return 1;
    }
    if (report && group >= 0 && group < CR_NR_OF_ENUMERATIONS) {
        const CREnumerationDef_t *enumeration = &CRDataEnumeration[group];
        char line[CR_USAGE_LINE_LIMIT + 2 * CR_LABEL_SIZE + 8] = "";
        CRReportItemError(item, "Invalid enumeration %s");
        CRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Enumeration %s should be of: ", enumeration->name);
        for (int i = 0; i < enumeration->nrOfValues; i++) {
            if (!CRAppendEnumLabel(line, sizeof(line), enumeration->value[i].label)) {
                break;
            }
        }
        CRReportError(QUOR_INFO, QUOR_TRACE_NONE, line);
    }
    return 0;
}

static int CRCheckTimeItem(const CRLineItem_t *item, int wantedType, int report)
{
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double value;
    if (!QUORCheckIfDateTime(item->text, &type, &format, &value)) {
        if (report) {
            CRReportItemError(item, "Invalid time value %s");
        }
        return 0;
    }
    if (type != wantedType) {
        if (report) {
            CRReportItemError(item, wantedType == QUOR_ABSOLUTE_TIME ? "Invalid absolute time %s"
                                                                     : "Invalid relative time %s");
        }
        return 0;
    }
    return CRRefuseUnit(item, report);
}

// Checks a label item against an item type other than string and list.
static int CRCheckLabelItem(const CRLineItem_t *item, const CRItemSpec_t *spec, int report)
{
    const char *invalidFormat = nullptr;
    switch (spec->itemType) {
    case CR_ITEM_IDENTIFIER:
        if (!QUORCheckIfID(item->text)) {
            invalidFormat = "Invalid identifier %s";
        }
        break;
    case CR_ITEM_INTEGER: {
        int32_t intValue;
        if (!QUORCheckIfInt(item->text, &intValue)) {
            invalidFormat = "Invalid integer value %s";
        }
        break;
    }
    case CR_ITEM_ENUMERATION:
        if (!CRCheckIfEnumeration(item, report, spec->enumGroup)) {
            return 0;
        }
        break;
    case CR_ITEM_VALUE: {
        double realValue;
        QUORBool_t boolValue;
        if (!QUORCheckIfReal(item->text, &realValue) && !QUORCheckIfBool(item->text, &boolValue)) {
            if (report) {
                CRReportItemError(item, "Invalid value %s");
            }
            return 0;
        }
        return 1;
    }
    case CR_ITEM_DATE:
        return CRCheckTimeItem(item, QUOR_ABSOLUTE_TIME, report);
    case CR_ITEM_TIME:
        return CRCheckTimeItem(item, QUOR_RELATIVE_TIME, report);
    case CR_ITEM_UNIT:
        if (!QUORCheckIfUnit(item->text)) {
            invalidFormat = "Invalid unit text %s";
        }
        break;
    default:
        return 1;
    }
    if (invalidFormat != nullptr) {
        if (report) {
            CRReportItemError(item, invalidFormat);
        }
        return 0;
    }
    return CRRefuseUnit(item, report);
}

int CRCheckItem(const CRLineItem_t *item, const CRItemSpec_t *spec, int report)
{
    if (spec->itemType == CR_ITEM_LIST) {
        return 1;
    }
    if (spec->itemType == CR_ITEM_STRING) {
        if (item->kind != CR_ITEM_KIND_STRING) {
            if (report) {
                CRReportItemError(item, "Invalid (non-string) item %s");
            }
            return 0;
        }
        return CRRefuseUnit(item, report);
    }
    if (item->kind != CR_ITEM_KIND_LABEL) {
        if (report) {
            CRReportItemError(item, "Invalid (non-label) item %s");
        }
        return 0;
    }
    return CRCheckLabelItem(item, spec, report);
}

// ---------------------------------------------------------------------------------------------
// Keyword item matching
// ---------------------------------------------------------------------------------------------

static void CRAppendSpecUsage(char *line, size_t lineSize, const CRItemSpec_t *spec, int first)
{
    char text[CR_LABEL_SIZE * 2];
    const char *label = CRDataTypeLabel[spec->itemType];
    if (spec->maxCount == CR_NO_MAXIMUM) {
        snprintf(text, sizeof(text), "%s... (no maximum)", label);
    } else if (spec->maxCount > 1) {
        snprintf(text, sizeof(text), "%s... (maximum %d)", label, spec->maxCount);
    } else {
        QUORStringCopy(text, sizeof(text), label);
    }
    size_t length = strlen(line);
    snprintf(line + length, lineSize - length, "%s%s%s%s", first ? "" : " | ", spec->mandatory ? "" : "[",
             text, spec->mandatory ? "" : "]");
}

// Reports what the keyword expects.
static void CRReportKeywordUsage(const CRKeywordDef_t *keyword)
{
    char usage[QUOR_MAX_LINE_LENGTH];
    if (keyword->nrOfItemSpecs == 1) {
        const CRItemSpec_t *spec = &keyword->itemSpec[0];
        const char *label = CRDataTypeLabel[spec->itemType];
        if (spec->maxCount == CR_NO_MAXIMUM) {
            snprintf(usage, sizeof(usage), "a list of %ss (no maximum)", label);
        } else if (spec->maxCount < 2) {
            snprintf(usage, sizeof(usage), "a single %s", label);
        } else {
            snprintf(usage, sizeof(usage), "a list of %ss (maximum %d)", label, spec->maxCount);
        }
        CRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Keyword %s expects %s", keyword->label, usage);
        return;
    }
    CRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Keyword %s expects %s", keyword->label,
                         "the following data items:");
    usage[0] = '\0';
    for (int j = 0; j < keyword->nrOfItemSpecs; j++) {
        CRAppendSpecUsage(usage, sizeof(usage), &keyword->itemSpec[j], j == 0);
    }
    CRReportError(QUOR_INFO, QUOR_TRACE_NONE, usage);
}

// After the last item: answers the first mandatory specification from j on that has no item.
static int CRFindMissingMandatory(const CRKeywordDef_t *keyword, int j, int count)
{
    if (j >= keyword->nrOfItemSpecs) {
        return -1;
    }
    if (keyword->itemSpec[j].mandatory && count == 0) {
        return j;
    }
    for (int k = j + 1; k < keyword->nrOfItemSpecs; k++) {
        if (keyword->itemSpec[k].mandatory) {
            return k;
        }
    }
    return -1;
}

static int CRMatchItems(const CRKeywordDef_t *keyword, int nrOfItems, CRLineItem_t **items)
{
    int i = 0;
    int j = 0;
    int count = 0;
    while (i < nrOfItems) {
        if (j >= keyword->nrOfItemSpecs) {
            CRSetExplicitLineNumber(items[i]->lineNumber);
            CRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Too many or invalid items found");
            return 0;
        }
        const CRItemSpec_t *spec = &keyword->itemSpec[j];
        int isLast = (j == keyword->nrOfItemSpecs - 1);
        int report = isLast || (count == 0 && spec->mandatory);
        if (!CRCheckItem(items[i], spec, report)) {
            if (report) {
                return 0;
            }
            j++;
            count = 0;
            continue;
        }
        i++;
        count++;
        if (spec->maxCount != CR_NO_MAXIMUM && count >= spec->maxCount) {
            j++;
            count = 0;
        }
    }
    int missing = CRFindMissingMandatory(keyword, j, count);
    if (missing >= 0) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Missing mandatory %s item",
                            CRDataTypeLabel[keyword->itemSpec[missing].itemType]);
        return 0;
    }
    return 1;
}

int CRCheckKeywordItems(int keyword, int nrOfItems, CRLineItem_t **items)
{
    if (keyword < 0 || keyword >= CR_NR_OF_KEYWORDS) {
        return 0;
    }
    const CRKeywordDef_t *definition = &CRDataKeyword[keyword];
    if (CRMatchItems(definition, nrOfItems, items)) {
        return 1;
    }
    CRReportKeywordUsage(definition);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Value check
// ---------------------------------------------------------------------------------------------

static int CRCheckRealValue(const CRLineItem_t *item, const CRValueDef_t *valueDef, CRSettingValue_t *value)
{
    double parsed;
    double converted;
    if (!QUORCheckIfReal(item->text, &parsed)) {
        CRReportItemError(item, "Invalid real value %s");
        return 0;
    }
    const char *fromUnit = item->unitFlag ? item->unit : "";
    if (!QUORConvertValue(fromUnit, valueDef->unit, &converted, parsed)) {
        CRSetExplicitLineNumber(item->lineNumber);
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown or incompatible unit %s", fromUnit);
        if (valueDef->unit[0] != '\0') {
            CRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Value %s shall have unit %s", item->text,
                                 valueDef->unit);
        } else {
            CRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Value %s shall not have any unit", item->text);
        }
        return 0;
    }
    if (converted < 0.0 && !valueDef->negativeAllowed) {
        CRReportItemError(item, "Real value %s not allowed to be negative");
        return 0;
    }
    value->valueType = CR_VALUE_REAL;
    value->realValue = converted;
    return 1;
}

// Parses a boolean, unsigned or integer value into the record; 0 when it does not parse.
static int CRParseWholeValue(const CRLineItem_t *item, int valueType, CRSettingValue_t *value)
{
    switch (valueType) {
    case CR_VALUE_BOOLEAN: {
        QUORBool_t parsed;
        if (!QUORCheckIfBool(item->text, &parsed)) {
            CRReportItemError(item, "Invalid boolean value %s");
            return 0;
        }
        value->boolValue = parsed;
        break;
    }
    case CR_VALUE_UNSIGNED: {
        uint32_t parsed;
        if (!QUORCheckIfUInt(item->text, &parsed)) {
            CRReportItemError(item, "Invalid unsigned integer value %s");
            return 0;
        }
        value->uintValue = parsed;
        break;
    }
    default: {
        int32_t parsed;
        if (!QUORCheckIfInt(item->text, &parsed)) {
            CRReportItemError(item, "Invalid integer value %s");
            return 0;
        }
        value->intValue = parsed;
        break;
    }
    }
    value->valueType = valueType;
    return 1;
}

int CRCheckIfConfigValue(const CRLineItem_t *item, const CRValueDef_t *valueDef, CRSettingValue_t *value)
{
    switch (valueDef->valueType) {
    case CR_VALUE_BOOLEAN:
    case CR_VALUE_UNSIGNED:
    case CR_VALUE_INTEGER:
        if (!CRParseWholeValue(item, valueDef->valueType, value)) {
            return 0;
        }
        if (item->unitFlag) {
            CRReportItemError(item, "Value %s shall not have any unit");
            return 0;
        }
        return 1;
    case CR_VALUE_REAL:
        return CRCheckRealValue(item, valueDef, value);
    default:
        return 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Line processing
// ---------------------------------------------------------------------------------------------

void CRProcessSetting(int nrOfItems, CRLineItem_t **items)
{
    if (nrOfItems < 2) {
        return;
    }
    int index = CRGetEnumerationValue(3, items[0]->text);
    if (index < 0) {
        return;
    }
    if (CRSettingFound[index]) {
        CRSetExplicitLineNumber(items[0]->lineNumber);
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Setting %s defined multiple times",
                            CRDataEnumeration[3].value[index].label);
        return;
    }
    CRSettingFound[index] = 1;
    CRCheckIfConfigValue(items[1], &CRDataSetting[index], &CRSetting[index].value);
}

static int CRFindKeyword(const char *label)
{
    for (int i = 0; i < CR_NR_OF_KEYWORDS; i++) {
        if (QUORCompareLabels(label, CRDataKeyword[i].label)) {
            return i;
        }
    }
    return -1;
}

static void CRProcessConfigLine(CRKeywordLine_t *keywordLine)
{
    if (!keywordLine->keywordFlag) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "No keyword defined in config line");
        return;
    }
    int keyword = CRFindKeyword(keywordLine->keyword);
    if (keyword < 0) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown keyword %s found", keywordLine->keyword);
        return;
    }
    if (CRKeywordFound[keyword] && !CRDataKeyword[keyword].repeatAllowed) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Keyword %s not allowed multiple times",
                            CRDataKeyword[keyword].label);
        return;
    }
    CRKeywordFound[keyword] = 1;
    if (keywordLine->nrOfItems == 0) {
        return;
    }
    if (!CRCheckKeywordItems(keyword, keywordLine->nrOfItems, keywordLine->item)) {
        return;
    }
    CRProcessKeywordItems(keyword, keywordLine->nrOfItems, keywordLine->item);
}

void CRProcessSyntaxData(CRKeywordLine_t *keywordLine, int mode)
{
    switch (mode) {
    case 1:
        CRProcessResourceData(keywordLine);
        break;
    case 2:
        CRProcessPeriodsData(keywordLine);
        break;
    default:
        CRProcessConfigLine(keywordLine);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Keyword processing
// ---------------------------------------------------------------------------------------------

// Not complete yet: Setting, Resource and the planning-period keywords are stored; the other
// keywords are accepted and stored nowhere.
void CRProcessKeywordItems(int keyword, int nrOfItems, CRLineItem_t **items)
{
    switch (keyword) {
    case CR_KW_SETTING:
        CRProcessSetting(nrOfItems, items);
        break;
    case CR_KW_RESOURCE:
        CRProcessResource(nrOfItems, items);
        break;
    case CR_KW_PLANNING_PERIODS:
        CRProcessPlanningPeriods(nrOfItems, items);
        break;
    case CR_KW_ORBIT_NUMBERING:
        CRProcessOrbitNumbering(nrOfItems, items);
        break;
    case CR_KW_ORBIT_NUMBER_EVENT:
        CRProcessOrbitNumberEvent(nrOfItems, items);
        break;
    default:
        break;
    }
}
