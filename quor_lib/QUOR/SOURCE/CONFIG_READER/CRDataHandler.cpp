/*
 * Holds the grammar of the configuration as tables, together with the values and lists that
 * configuration lines fill. A line enters through CRProcessSyntaxData, its keyword is looked up,
 * its items are matched against the definitions of that keyword, and an accepted line passes a
 * chain of dispatchers to the function that stores it. The tables refer to each other by position,
 * so an index found in one is used directly in another. CRInitialiseSyntaxData has to run before a
 * new configuration is read, because it frees the lists, restores defaults and clears the marks
 * that detect repeated lines.
 */
#include "CRDataHandler.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "CRErrorHandler.h"
#include "CRFileReader.h"
#include "CRPlanningPeriods.h"
#include "CRPowerModelParams.h"
#include "CRResources.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"

// Item definitions: mandatory or optional, single or with a maximum count.
#define CR_MANDATORY(type) {type, 0, 1, 1}
// The four values are item type, enumeration group, mandatory flag and maximum count. The group is
// 0 for types other than enumeration; it is not looked at there, although 0 is also a real group
// number.
#define CR_OPTIONAL(type) {type, 0, 0, 1}
#define CR_MANDATORY_ENUM(group) {CR_ITEM_ENUMERATION, group, 1, 1}
#define CR_OPTIONAL_ENUM(group) {CR_ITEM_ENUMERATION, group, 0, 1}
#define CR_NO_MAXIMUM (-1)

// Length at which the list of allowed enumeration labels is cut off in a message. The label that
// crosses the limit is still written in full, so a line can end up longer than this.
#define CR_USAGE_LINE_LIMIT 80

// Indexed by the CR_ITEM_ type of an item definition, so the order has to follow those constants.
// The usage messages add an "s" for the plural, which is why each entry is a singular noun.
const char CRDataTypeLabel[CR_NR_OF_ITEM_TYPES][40] = {
    "identifier", "string", "integer", "enumeration", "value", "date", "time", "unit", "list"};

// Each row holds the label, the keyword number, whether the keyword may be repeated, the number of
// item definitions and the definitions themselves. CRFindKeyword answers the row position and the
// dispatchers compare that position with the CR_KW_ constants, so a row has to stand at the place
// of its own number. In the definitions, optional items may be skipped; Data_path for example may
// be repeated and takes one label of enumeration group 0 followed by one string.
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

// The position in this table is the group number used by CR_MANDATORY_ENUM and CR_OPTIONAL_ENUM,
// so "setting name" is group 3 because it is the fourth entry. Within a group the value of a label
// equals its position, counted from 0; CRGetEnumLabelPriv depends on this when it uses a value as
// an index. A new label therefore goes at the end of its group with the next number, and the count
// in front of the list grows with it.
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

// Type, unit and permission for negative values of each setting, in the order of the labels of
// enumeration group 3. CRProcessSetting uses the label's value as index here, so a new setting
// needs a row at the same position in the label group, in this table and in CRDataSetValue.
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

// Default of each setting: the type, then one field each for a boolean, an unsigned, a signed and
// a real value. Only the field that fits the type in CRDataSetting is copied by CRResetSettings.
// NUMBER_OF_DAY_DIGITS is the one unsigned setting, so its default 3 stands in the second value
// field and its boolean field stays 0.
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

// Current settings, indexed by the value of the setting label. CRResetSettings fills them with
// defaults and CRProcessSetting overwrites single entries.
CRSettingEntry_t CRSetting[CR_NR_OF_SETTINGS];
// Set once a keyword has been seen, also when its items are refused later. CRProcessConfigLine
// reads it to refuse a second line of a keyword that may not be repeated.
int CRKeywordFound[CR_NR_OF_KEYWORDS];
// Marks settings that a line has named already. It is needed besides CRKeywordFound because the
// keyword Setting itself may be repeated while each single setting may not.
int CRSettingFound[CR_NR_OF_SETTINGS];
// Marks the output files named so far, so that a file listed twice is reported. NONE and ALL are
// handled before this array is indexed, as their values 37 and 38 do not stand for files.
int CROutFileFound[CR_NR_OF_OUTPUT_FILES];

// The start values of these switches are written a second time in CRResetEngineSwitches. Both
// places have to agree, otherwise a first run and a run after CRInitialiseSyntaxData would start
// differently; CRDetailLevel is the one that starts at 3 rather than 0.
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
    // An index out of range or a null target ends the call without any sign to the caller, and the
    // target keeps what it held. A caller that can pass a doubtful index should fill its record
    // first.
    if (value == nullptr || index < 0 || index >= CR_NR_OF_SETTINGS) {
        return;
    }
    *value = CRSetting[index].value;
}

// Turns a value back into its label for messages and never answers null, so the result can go
// straight into a format. The three words it makes up have different meanings: UNDEFINED for a bad
// group, UNKNOWN for a bad value and NONE for an entry with an empty label.
static const char *CRGetEnumLabelPriv(int group, int value)
{
    if (group < 0 || group >= CR_NR_OF_ENUMERATIONS) {
        return "UNDEFINED";
    }
    const CREnumerationDef_t *enumeration = &CRDataEnumeration[group];
    // The value serves as array index below, which works because each group numbers its labels 0,
    // 1, 2 and so on without gaps.
    if (value < 0 || value >= enumeration->nrOfValues) {
        return "UNKNOWN";
    }
    // Groups 2 and 13 start with an empty label at value 0. Printing it as it is would leave a
    // hole in the message.
    if (enumeration->value[value].label[0] == '\0') {
        return "NONE";
    }
    return enumeration->value[value].label;
}

const char *CRGetEnumerationLabel(int group, int value)
{
    return CRGetEnumLabelPriv(group, value);
}

// Linear search that answers -1 for a bad group, a null label or an unknown label. Callers use the
// negative result both as an error and as a test whether an optional item is present, as
// CRProcessDerivedEvent and CRSetOutputLayout do.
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
    // The record is cleared first and then only the field that belongs to the setting's type is
    // filled, so the other fields read as 0. The type comes from CRDataSetting and not from the
    // default table; the two have to name the same type or the wrong default field would be
    // copied.
    for (int i = 0; i < CR_NR_OF_SETTINGS; i++) {
        CRSettingEntry_t *entry = &CRSetting[i];
        const CRSettingValue_t *defaultValue = &CRDataSetValue[i];
        // Clearing must come before the index and the type are written, as it wipes the entire
        // entry.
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

// Needed because the switches are plain globals that would otherwise carry over from one
// configuration to the next.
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

// Brings the tables' run-time side back to the state before any line was read. The found marks
// have to be cleared together with the values: a mark left over would make the first line of the
// next configuration look like a repetition.
void CRInitialiseSyntaxData(void)
{
    CRResetSettings();
    CRResetEngineSwitches();
    memset(CRKeywordFound, 0, sizeof(CRKeywordFound));
    memset(CRSettingFound, 0, sizeof(CRSettingFound));
    memset(CROutFileFound, 0, sizeof(CROutFileFound));
    // Also frees the lists of the previous configuration, so pointers into them that are held
    // elsewhere are dangling after this call.
    CRInitialiseKeywordData();
    CRInitialiseResourceData();
    CRInitialisePeriodData();
    // Cleared last, once settings, keyword values, resources and periods are back at their
    // defaults.
    CRConfigFileLoaded = 0;
}

// ---------------------------------------------------------------------------------------------
// Item checks
// ---------------------------------------------------------------------------------------------

// Reports an Error about an item at the item's own physical line.
static void CRReportItemError(const CRLineItem_t *item, const char *format)
{
    // A keyword line can span several physical lines, so the item carries its own number. It has
    // to be set before the report that uses it.
    CRSetExplicitLineNumber(item->lineNumber);
    CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, item->text);
}

// Answers 1 when the item has no unit, which lets the checks return its result directly as their
// own. With report at 0 the item is refused silently, which CRMatchItems needs while it is only
// trying out a definition.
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
    // Answering 1 lets the caller go on with the next label. An empty label would otherwise show
    // up as a lone bar in the list.
    if (label[0] == '\0') {
        return 1;
    }
    size_t length = strlen(line);
    // The bar is written before a label and not after it, so the list has none at its end. Group 2
    // gives "EXP|MODE|MS|ACTION", with its empty first label left out.
    snprintf(line + length, lineSize - length, "%s%s", length > 0 ? "|" : "", label);
    // The length is tested after the label has been added. For the setting names the line grows to
    // 19, 38, 56, 74 and then 92 characters, so the fifth name is the last one shown, the dots
    // follow and the caller stops.
    if (strlen(line) > CR_USAGE_LINE_LIMIT) {
        length = strlen(line);
        snprintf(line + length, lineSize - length, "%s", "...");
        return 0;
    }
    return 1;
}

// Accepts an item whose text is a label of the group. On a refusal with report set it writes the
// Error and then two Info lines, one with the name of the group and one with the allowed labels.
// The unit of the item is not looked at here; CRCheckLabelItem does that afterwards.
int CRCheckIfEnumeration(const CRLineItem_t *item, int report, int group)
{
    if (CRGetEnumerationValue(group, item->text) >= 0) {
        return 1;
    }
    // The group is tested again because it indexes the table below; a bad group is already refused
    // by the lookup above, but without a message.
    if (report && group >= 0 && group < CR_NR_OF_ENUMERATIONS) {
        const CREnumerationDef_t *enumeration = &CRDataEnumeration[group];
        // Room beyond the limit is needed for the label that crosses it, the bar in front of it
        // and the dots.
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

// Dates and times share one parser, and what separates them is the type it finds: a date item
// needs an absolute time, a time item a relative one. A text that parses but has the other type
// gets its own message, which tells the user that the notation and not the number is at fault.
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
    // Reached when text and type are right; a unit behind a date or time is still refused.
    return CRRefuseUnit(item, report);
}

// Checks a label item against an item type other than string and list.
static int CRCheckLabelItem(const CRLineItem_t *item, const CRItemSpec_t *spec, int report)
{
    // Stays null while the text is acceptable. The simple types only choose a message here and
    // share the report and the unit check at the end, while enumerations, values and times report
    // for themselves and return early.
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
        // The enumeration check has already written its own messages, so a refusal returns at once
        // and does not add a second Error.
        if (!CRCheckIfEnumeration(item, report, spec->enumGroup)) {
            return 0;
        }
        break;
    case CR_ITEM_VALUE: {
        double realValue;
        QUORBool_t boolValue;
        // A value item may be a number or a boolean, because at this point it is not known which
        // setting or parameter it belongs to. The exact type is checked later, for a setting in
        // CRCheckIfConfigValue.
        if (!QUORCheckIfReal(item->text, &realValue) && !QUORCheckIfBool(item->text, &boolValue)) {
            if (report) {
                CRReportItemError(item, "Invalid value %s");
            }
            return 0;
        }
        // Returns without the unit check, since this is the item type that may carry a unit.
        // Whether the unit fits is decided where the value is used.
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
    // Identifiers, integers, enumeration labels and unit texts end here once their text is
    // accepted, and none of them may have a unit attached.
    return CRRefuseUnit(item, report);
}

// Compares one item with one definition and answers 1 when it fits. It first sorts by the kind of
// item, string or label, and only a label goes on to the check of its text. With report at 0
// nothing is written, so the same item can be tried against several definitions in turn.
int CRCheckItem(const CRLineItem_t *item, const CRItemSpec_t *spec, int report)
{
    // A list passes unseen here. CRCheckResourcesReport later checks that the item is a group and
    // that its entries are short enough.
    if (spec->itemType == CR_ITEM_LIST) {
        return 1;
    }
    if (spec->itemType == CR_ITEM_STRING) {
        // The kind counts and not the content: a label that would do as text is still refused
        // where a string is wanted.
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
    // Builds the description of one definition and appends it to the usage line. Square brackets
    // mark an optional item and a bar separates items, so Telemetry_check reads "identifier |
    // [integer]" and the second definition of Related_events reads "identifier... (no maximum)".
    char text[CR_LABEL_SIZE * 2];
    const char *label = CRDataTypeLabel[spec->itemType];
    if (spec->maxCount == CR_NO_MAXIMUM) {
        snprintf(text, sizeof(text), "%s... (no maximum)", label);
    } else if (spec->maxCount > 1) {
        snprintf(text, sizeof(text), "%s... (maximum %d)", label, spec->maxCount);
    } else {
        QUORStringCopy(text, sizeof(text), label);
    }
    // The remaining size is passed on, so a long usage line is cut off and does not run over the
    // buffer.
    size_t length = strlen(line);
    snprintf(line + length, lineSize - length, "%s%s%s%s", first ? "" : " | ", spec->mandatory ? "" : "[",
             text, spec->mandatory ? "" : "]");
}

// Reports what the keyword expects.
static void CRReportKeywordUsage(const CRKeywordDef_t *keyword)
{
    char usage[QUOR_MAX_LINE_LENGTH];
    // With a single definition the usage fits into one sentence, for example "a single identifier"
    // for Pointing_event or "a list of enumerations (maximum 37)" for Output_files. Keywords with
    // more definitions get a heading line and then one line with the items.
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
    // The line must start empty because CRAppendSpecUsage looks for its end with strlen.
    usage[0] = '\0';
    for (int j = 0; j < keyword->nrOfItemSpecs; j++) {
        CRAppendSpecUsage(usage, sizeof(usage), &keyword->itemSpec[j], j == 0);
    }
    CRReportError(QUOR_INFO, QUOR_TRACE_NONE, usage);
}

// After the last item: answers the first mandatory item definition from j on that has no item.
static int CRFindMissingMandatory(const CRKeywordDef_t *keyword, int j, int count)
{
    // Reaching the end of the definitions means that each of them was either filled or skipped as
    // optional.
    if (j >= keyword->nrOfItemSpecs) {
        return -1;
    }
    // The definition at j is judged by its count, since it may already have taken items without
    // being full. For "Related_events E A" the matching stops at definition 1 with a count of 1,
    // so nothing is missing there.
    if (keyword->itemSpec[j].mandatory && count == 0) {
        return j;
    }
    // Definitions behind j have not taken an item, so the first mandatory one among them is
    // missing. "Data_path EDF_DATA" stops at j = 1 with a count of 0 and the string is reported as
    // missing.
    for (int k = j + 1; k < keyword->nrOfItemSpecs; k++) {
        if (keyword->itemSpec[k].mandatory) {
            return k;
        }
    }
    return -1;
}

// Walks through items and definitions side by side: i is the current item, j the current
// definition and count the items that definition has taken. A refused item moves on to the next
// definition, an accepted one to the next item. In "Derived_event D A AND B" the label A does not
// fit the optional IS or NOT, so that definition is skipped and A becomes the left event. There is
// no way back, so optional definitions have to be told apart by the form of their items.
static int CRMatchItems(const CRKeywordDef_t *keyword, int nrOfItems, CRLineItem_t **items)
{
    int i = 0;
    int j = 0;
    int count = 0;
    while (i < nrOfItems) {
        // Definitions run out when an item is left over after the last definition has reached its
        // maximum.
        if (j >= keyword->nrOfItemSpecs) {
            CRSetExplicitLineNumber(items[i]->lineNumber);
            CRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Too many or invalid items found");
            return 0;
        }
        const CRItemSpec_t *spec = &keyword->itemSpec[j];
        int isLast = (j == keyword->nrOfItemSpecs - 1);
        // A refusal is final only when no later definition may take the item: at the last
        // definition, or at a mandatory one that has no item yet. In the other cases the check
        // runs silently, because a mismatch just means that an optional or repeated item has
        // ended.
        int report = isLast || (count == 0 && spec->mandatory);
        if (!CRCheckItem(items[i], spec, report)) {
            if (report) {
                return 0;
            }
            // The item index stays where it is, so the same item is tried against the next
            // definition with a fresh count.
            j++;
            count = 0;
            continue;
        }
        i++;
        count++;
        // A definition that is full is left at once. For the usual maximum of 1 this happens after
        // its first item; without a maximum the definition keeps taking items until one does not
        // fit.
        if (spec->maxCount != CR_NO_MAXIMUM && count >= spec->maxCount) {
            j++;
            count = 0;
        }
    }
    // Running out of items is no proof of a complete line, so the mandatory definitions that were
    // not reached are looked up here.
    int missing = CRFindMissingMandatory(keyword, j, count);
    if (missing >= 0) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Missing mandatory %s item",
                            CRDataTypeLabel[keyword->itemSpec[missing].itemType]);
        return 0;
    }
    return 1;
}

// Entry to the matching for one keyword. After any refusal it adds the description of what the
// keyword expects, so the user gets the particular Error first and the general usage as Info
// behind it.
int CRCheckKeywordItems(int keyword, int nrOfItems, CRLineItem_t **items)
{
    // The number is used as table index, so a bad one is refused before the lookup; no message is
    // written for it.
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
    // Parses the number, converts it from the unit written in the configuration to the unit of the
    // definition and checks the sign. The target record is written only after these steps have
    // succeeded, so a refused value leaves the earlier one in place.
    double parsed;
    double converted;
    if (!QUORCheckIfReal(item->text, &parsed)) {
        CRReportItemError(item, "Invalid real value %s");
        return 0;
    }
    // A value without unit is converted from the empty unit, which leaves it to the conversion to
    // decide whether a missing unit fits the definition.
    const char *fromUnit = item->unitFlag ? item->unit : "";
    if (!QUORConvertValue(fromUnit, valueDef->unit, &converted, parsed)) {
        CRSetExplicitLineNumber(item->lineNumber);
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown or incompatible unit %s", fromUnit);
        // The second message depends on the definition: either it names the unit that is wanted or
        // it says that no unit is expected.
        if (valueDef->unit[0] != '\0') {
            CRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Value %s shall have unit %s", item->text,
                                 valueDef->unit);
        } else {
            CRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Value %s shall not have any unit", item->text);
        }
        return 0;
    }
    // The converted number is tested, since that is the one stored and used.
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
    // Each type has its own parser and its own field of the record. The field is chosen by the
    // type, so readers have to look at valueType before they pick a field.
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
    // Signed integers are the remaining case, as the caller passes only the three whole-number
    // types.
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
    // Set after the switch, so a text that does not parse changes neither the value nor the type.
    value->valueType = valueType;
    return 1;
}

// Checks an item against the type and unit of a value definition and stores it in the record.
// Whole values and booleans may not have a unit, while real values go through the unit conversion
// of CRCheckRealValue. Errors are always reported here, as the type is known and there is no other
// definition to try.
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
    // Both items are read below, so a shorter line is dropped before it is touched.
    if (nrOfItems < 2) {
        return;
    }
    // Group 3 holds the setting names. The value found is at the same time the index into the
    // found marks, the definitions and the current settings.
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
    // The mark is set before the value is checked. A setting whose value is refused therefore
    // counts as defined, and a second line for it is reported as a repetition.
    CRSettingFound[index] = 1;
    CRCheckIfConfigValue(items[1], &CRDataSetting[index], &CRSetting[index].value);
}

// Answers the row of the keyword table, which is also the keyword number used in the dispatchers,
// or -1 when the label is unknown.
static int CRFindKeyword(const char *label)
{
    for (int i = 0; i < CR_NR_OF_KEYWORDS; i++) {
        if (QUORCompareLabels(label, CRDataKeyword[i].label)) {
            return i;
        }
    }
    return -1;
}

// Takes a configuration line through its checks in a fixed order: a keyword is present, it is
// known, it may occur here, and its items fit. Each failed step ends the line, so the functions
// behind CRProcessKeywordItems can rely on the number, order and form of the items.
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
    // The first line of a keyword that may not be repeated wins; a later one is reported and has
    // no effect.
    if (CRKeywordFound[keyword] && !CRDataKeyword[keyword].repeatAllowed) {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Keyword %s not allowed multiple times",
                            CRDataKeyword[keyword].label);
        return;
    }
    // Marked before the items are checked, so a line with wrong items uses up the single
    // occurrence as well.
    CRKeywordFound[keyword] = 1;
    // A bare keyword ends here: it counts as found and the values that belong to it stay as they
    // are.
    if (keywordLine->nrOfItems == 0) {
        return;
    }
    if (!CRCheckKeywordItems(keyword, keywordLine->nrOfItems, keywordLine->item)) {
        return;
    }
    CRProcessKeywordItems(keyword, keywordLine->nrOfItems, keywordLine->item);
}

// Sends a line to the reader that belongs to the mode: 1 for resource data, 2 for planning
// periods, and any other number for the configuration itself. The first two do not pass through
// the keyword table of this module.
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

// ---------------------------------------------------------------------------------------------
// Lists and values that the keywords set
// ---------------------------------------------------------------------------------------------

#define CR_DEFAULT_LATENCY_METHOD 2
// The default is the value of OPTIONAL in the group "PTR MTL commands", just as the default
// latency method 2 above is ALL_DATA in its group. These defines have to move along when the
// labels are renumbered.
#define CR_DEFAULT_PTR_MTL_COMMANDS 1
#define CR_PTR_SRC_DST_LENGTH 6
#define CR_XML_LONG_TEXT_MAX 99
// Smallest field width that an Output_format line may ask for, and also the width used when the
// line gives none. It has to stay above CR_DEFAULT_ACCURACY, because the accuracy must be less
// than the width: with 7 and 6 a line that gives neither, or only the width, is still consistent.
#define CR_MIN_FIELD_WIDTH 7
#define CR_MAX_FIELD_WIDTH 30
#define CR_DEFAULT_ACCURACY 6
#define CR_MAX_ALIGNMENT_COLUMN 1279
// Stored when a given conflict level is out of range; by the list in the error message 3 stands
// for ERROR.
#define CR_DEFAULT_OVERDRAW_LEVEL 3.0

// The next defines repeat values from the enumeration groups for output files, output types,
// profiles and generate states, so that the code can name them. They have to be kept equal to the
// numbers in CRDataEnumeration.
#define CR_OUTPUT_FILE_NONE 37
#define CR_OUTPUT_FILE_ALL 38
#define CR_OUTPUT_TYPE_BUS_RATE 3
#define CR_PROFILE_DATA_RATE 1
#define CR_PROFILE_MODES 2
#define CR_STATE_PARTIAL 4
#define CR_STATE_PID 9

char CRMissionID[CR_LABEL_LENGTH] = "Mission";
// The second item of Mission. Whether it was given is held in the flag that follows, so readers
// need not judge by the text.
char CRSpecificSOCLabel[CR_LABEL_LENGTH] = "";
int CRHasSpecificSOCLabel = 0;
// Words of Command_line, each in its own allocated block. The list owns the words and
// CRReleaseKeywordData frees them together with the array.
char **CRCmdLineArg = nullptr;
int CRCmdLineNrOfArgs = 0;
// One fixed entry for each label of the group "path item", found by its value. The entries carry
// their own number, which CRInitialiseNamesAndEvents writes again on each reset.
CRDataPathEntry_t CRDataPath[CR_NR_OF_DATA_PATHS] = {{0, 0, ""}, {1, 0, ""}, {2, 0, ""}};
CRNameDef_t **CRCommandDef = nullptr;
int CRNrOfCommandDefs = 0;
CRNameDef_t **CRSequenceDef = nullptr;
int CRNrOfSequenceDefs = 0;
CROBCPNameDef_t **CROBCPDef = nullptr;
int CRNrOfOBCPDefs = 0;
// A single record, as the keyword may not be repeated; its first field tells whether a key is
// defined at all.
CRTelemetryCheck_t CRTelemetryCheck = {0, "", 0};
CRRelatedEventDef_t **CRRelatedEvent = nullptr;
int CRNrOfRelatedEvents = 0;
char CRPointingEventLabel[CR_LABEL_LENGTH] = "";
int CRPointingEventDefined = 0;
char CRResolveToEventLabel[CR_LABEL_LENGTH] = "";
int CRResolveToEventDefined = 0;
CRDerivedEventDef_t **CRDerivedEvent = nullptr;
int CRNrOfDerivedEvents = 0;
// Label lists such as this one are one block of fixed-size labels, so freeing the block frees the
// labels too. The lists of records in this section are arrays of pointers whose records are freed
// one by one.
CRLabel_t *CROutputEvent = nullptr;
int CRNrOfOutputEvents = 0;
CRExcludeActionDef_t **CRExcludeAction = nullptr;
int CRNrOfExcludeActions = 0;
CRLabel_t *CRDoNotExpandExpList = nullptr;
int CRNrOfDoNotExpandExps = 0;
char CRLatencyEoPEventLabel[CR_LABEL_LENGTH] = "";
int CRLatencyEoPEventDefined = 0;
int CRLatencyMethod = CR_DEFAULT_LATENCY_METHOD;
char CRPassSoPEventLabel[CR_LABEL_LENGTH] = "";
int CRPassSoPEventDefined = 0;
char CRPassEoPEventLabel[CR_LABEL_LENGTH] = "";
int CRPassEoPEventDefined = 0;

// Indexed by template type. A slot exists for each type from the start, and its defined flag tells
// whether the configuration gave a text for it.
CRFileTemplate_t CRFileTemplate[CR_NR_OF_TEMPLATES];
CRReferenceFile_t CRReferenceFile[CR_NR_OF_REFERENCE_FILES];
CRGenerateFormatDef_t **CRGenerateFormat = nullptr;
int CRNrOfGenerateFormats = 0;
CRGenerateProfileDef_t **CRGenerateProfile = nullptr;
int CRNrOfGenerateProfiles = 0;
CRPTRResolveDef_t **CRPTRResolve = nullptr;
int CRNrOfPTRResolves = 0;
int CRPTRMTLCommands = CR_DEFAULT_PTR_MTL_COMMANDS;
char CRPTRSrcDstLabel[CR_LABEL_LENGTH] = "";
int CRPTRSrcDstDefined = 0;
int CRPORWriteSourceFiles = 0;
char CRXMLSchemaFileName[CR_TEMPLATE_LENGTH] = "";
char CRXMLCRFFileAuthor[CR_TEMPLATE_LENGTH] = "";
char CRXMLCRFSource[CR_LABEL_LENGTH] = "";
char CRXMLCRFDestination[CR_LABEL_LENGTH] = "";
char CRXMLEVFSpacecraft[CR_LABEL_LENGTH] = "";
char CRXMLEVFICDVersion[CR_LABEL_LENGTH] = "";
char CRXMLEVFFormatVersion[CR_LABEL_LENGTH] = "";
char CRXMLPowerMnemonic[CR_LABEL_LENGTH] = "";
char CRXMLPowerUnit[CR_LABEL_LENGTH] = "";
char CRXMLDataRateMnemonic[CR_LABEL_LENGTH] = "";
char CRXMLDataRateUnit[CR_LABEL_LENGTH] = "";
char CRXMLDataVolumeMnemonic[CR_LABEL_LENGTH] = "";
char CRXMLDataVolumeUnit[CR_LABEL_LENGTH] = "";
// At load no units table is read, so the profile factors hold their fall-backs.
double CRXMLPowerFactor = 1.0;
// The three profile factors hold the value 1 of the internal unit expressed in the unit of the
// profile. They are computed again whenever the keyword data is initialised and when
// XML_profile_config names other units.
double CRXMLDataRateFactor = 1024.0;
double CRXMLDataVolumeFactor = 8192.0;
CRPORXMLConfigParam_t **CRPORXMLConfigParamList = nullptr;
int CRNrOfPorXmlConfigParams = 0;
CRInertialiseEventDef_t **CRInertialiseEventList = nullptr;
int CRNrOfInertialiseEvents = 0;

int CRPowerAlgorithm = 0;
// A value of -1 means that the parameter was not given. Stored values are 0 or higher, so the two
// cannot be mixed up.
double CRPowerModelParamerList[CR_NR_OF_POWER_MODEL_PARAMS];
CRResourcesReportDef_t **CRResourceReportList = nullptr;
int CRNrOfResourcesReportDef = 0;

// Files written when the configuration has no Output_files line, in the order of the labels of
// group 4. The ones set are POWER_AVG, DATA_RATE_AVG and the run from DATA_FLOWS at 12 to TIMELINE
// at 18.
const int CRDataOutputFile[CR_NR_OF_OUTPUT_FILES] = {
    0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The files to be written in this run. It starts as a copy of the defaults above, and the first
// file named in an Output_files line clears it.
int CRWriteOutputFile[CR_NR_OF_OUTPUT_FILES];
// Standard format for each output type, indexed by the type. The unit in each row is also the base
// unit: CRSetOutputUnit accepts only units that convert from it, so a change here changes which
// units a configuration may use.
const CROutputFormat_t CRDataOutputFormat[CR_NR_OF_OUTPUT_TYPES] = {
    {0, CR_SCOPE_ALL, "", "", "Watts", 1.0, CR_FORMAT_FP, 10, 3},
    {1, CR_SCOPE_ALL, "", "", "bits/second", 1.0, CR_FORMAT_FP, 7, 0},
    {2, CR_SCOPE_ALL, "", "", "Mbytes", 1.0, CR_FORMAT_FP, 7, 2},
    {3, CR_SCOPE_ALL, "", "", "bits/second", 1.0, CR_FORMAT_FP, 7, 0},
    {4, CR_SCOPE_ALL, "", "", "bits/second", 1.0, CR_FORMAT_FP, 15, 0}};
// Formats given by the configuration. At most one record exists for a type and scope, with the
// experiment or data bus counted in, because CRProcessOutputFormat refuses a repetition.
CROutputFormat_t **CROutputFormat = nullptr;
int CRNrOfOutputFormats = 0;
const CROutputAlignment_t CRDataOutAlignment[CR_NR_OF_ALIGNMENT_ITEMS] = {{0, 0, {30, 39, 48}},
                                                                          {1, 0, {15, 27, 39}}};
// Starts with the same columns as the default table above, so that the alignment is usable before
// any initialisation has run.
CROutputAlignment_t CROutputAlignment[CR_NR_OF_ALIGNMENT_ITEMS] = {{0, 0, {30, 39, 48}}, {1, 0, {15, 27, 39}}};

CRLabel_t *CRInclExclList = nullptr;
int CRNrOfInclExclExps = 0;

char CRExecutionDirectory[QUOR_MAX_DIRECTORY_LENGTH] = "";
int CRExecDirectoryDefined = 0;
int CRDataRateResUpdated = 1;

// Grows a list before element number count is added and appends the element.
#define CR_APPEND_TO_LIST(list, count, element)                                                                     \
    do {                                                                                                            \
        (list) = static_cast<std::remove_reference_t<decltype(list)>>(                                             \
            CRReallocateMemory((list), (count), sizeof(*(list)), __FILE__, __LINE__));                                \
        (list)[(count)++] = (element);                                                                              \
    } while (0)

// Grows a label list and appends a bounded copy of the label.
#define CR_APPEND_LABEL(list, count, label)                                                                         \
    do {                                                                                                            \
        (list) = static_cast<CRLabel_t *>(CRReallocateMemory((list), (count), sizeof(CRLabel_t), __FILE__, __LINE__)); \
        QUORStringCopy((list)[(count)++], sizeof(CRLabel_t), (label));                                              \
    } while (0)

// A zero-filled record of the configuration reader.
static void *CRNewRecord(size_t size)
{
    void *record = CRAllocateMemory(static_cast<int32_t>(size), __FILE__, __LINE__);
    // The zeros matter for the records that hold a list of their own: the list pointer starts as
    // null and its count as 0, which is the state that the append macros begin from. Flags such as
    // idRangeGiven also start as not set.
    memset(record, 0, size);
    return record;
}

// Frees every record of a list, the array, and empties the list.
#define CR_FREE_LIST(list, count, freeRecord) \
    do {                                      \
        for (int i_ = 0; i_ < (count); i_++) { \
            freeRecord((list)[i_]);           \
        }                                     \
        CRFreeMemory(list);                   \
        (list) = nullptr;                     \
        (count) = 0;                          \
    } while (0)

// The list of names is a block of its own, so it has to go before the record that holds the only
// pointer to it. The other free functions for records with inner lists follow the same order.
static void CRFreeNameDef(CRNameDef_t *record)
{
    CRFreeMemory(record->name);
    CRFreeMemory(record);
}

static void CRFreeOBCPDef(CROBCPNameDef_t *record)
{
    CRFreeMemory(record->name);
    CRFreeMemory(record);
}

static void CRFreeRelatedEvent(CRRelatedEventDef_t *record)
{
    CRFreeMemory(record->relatedEvent);
    CRFreeMemory(record);
}

static void CRFreeExcludeAction(CRExcludeActionDef_t *record)
{
    CRFreeMemory(record->action);
    CRFreeMemory(record);
}

// Two arrays hang on a report record, the experiment labels and the array in experimentRecord.
// Both are freed ahead of the record.
static void CRFreeReportDef(CRResourcesReportDef_t *record)
{
    CRFreeMemory(record->experimentRecord);
    CRFreeMemory(record->experiment);
    CRFreeMemory(record);
}

// Takes the addresses of the list and its count so that both can be reset for the caller. A list
// left with a stale count would be read past its end by the next search.
static void CRFreeLabelList(CRLabel_t **list, int *count)
{
    CRFreeMemory(*list);
    *list = nullptr;
    *count = 0;
}

// Frees the lists that keyword lines have filled and leaves them empty, so lines can be added
// again afterwards. The single values, flags and fixed tables are not touched here;
// CRSetDefaultValues sets those.
void CRReleaseKeywordData(void)
{
    // A list whose records have no inner block is freed with CRFreeMemory for each element. A
    // record type that gains a list of its own needs its own free function here, or that list
    // would leak.
    CR_FREE_LIST(CRCmdLineArg, CRCmdLineNrOfArgs, CRFreeMemory);
    CR_FREE_LIST(CRCommandDef, CRNrOfCommandDefs, CRFreeNameDef);
    CR_FREE_LIST(CRSequenceDef, CRNrOfSequenceDefs, CRFreeNameDef);
    CR_FREE_LIST(CROBCPDef, CRNrOfOBCPDefs, CRFreeOBCPDef);
    CR_FREE_LIST(CRRelatedEvent, CRNrOfRelatedEvents, CRFreeRelatedEvent);
    CR_FREE_LIST(CRDerivedEvent, CRNrOfDerivedEvents, CRFreeMemory);
    CR_FREE_LIST(CRExcludeAction, CRNrOfExcludeActions, CRFreeExcludeAction);
    CR_FREE_LIST(CRGenerateFormat, CRNrOfGenerateFormats, CRFreeMemory);
    CR_FREE_LIST(CRGenerateProfile, CRNrOfGenerateProfiles, CRFreeMemory);
    CR_FREE_LIST(CRPTRResolve, CRNrOfPTRResolves, CRFreeMemory);
    CR_FREE_LIST(CRPORXMLConfigParamList, CRNrOfPorXmlConfigParams, CRFreeMemory);
    CR_FREE_LIST(CRInertialiseEventList, CRNrOfInertialiseEvents, CRFreeMemory);
    CR_FREE_LIST(CRResourceReportList, CRNrOfResourcesReportDef, CRFreeReportDef);
    CR_FREE_LIST(CROutputFormat, CRNrOfOutputFormats, CRFreeMemory);
    CRFreeLabelList(&CROutputEvent, &CRNrOfOutputEvents);
    CRFreeLabelList(&CRDoNotExpandExpList, &CRNrOfDoNotExpandExps);
    CRFreeLabelList(&CRInclExclList, &CRNrOfInclExclExps);
    // Reset along with the list, as the flag would otherwise speak of experiments that are no
    // longer there.
    CRInclExclExps = 0;
}

// The value 1 of internalUnit expressed in unit.
static int CRComputeUnitFactor(const char *unit, const char *internalUnit, double *factor)
{
    // The internal unit is the source and the given unit the target of the conversion, so
    // multiplying an internal value by the factor gives the value in the given unit. Swapping the
    // two would store the inverse. The result is 0 when the units do not belong together.
    return QUORConvertValue(internalUnit, unit, factor, 1.0);
}

// Default profile factor: a Warning and the fall-back when the units do not convert.
static void CRDefaultProfileFactor(const char *message, const char *unit, const char *internalUnit, double fallBack,
                                   double *factor)
{
    // When the conversion works the factor has been written already and nothing else is to be
    // done.
    if (CRComputeUnitFactor(unit, internalUnit, factor)) {
        return;
    }
    // Only a Warning, unlike the Error in CRSetProfileConfig: here the units are built-in defaults
    // and the user's configuration is not at fault.
    CRReportError(QUOR_WARNING, QUOR_TRACE_NONE, message);
    CRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "When converting unit %s to internal unit %s", unit,
                         internalUnit);
    *factor = fallBack;
}

// The default texts and units of the XML writers. The three unit texts are the input of
// CRComputeXMLFactors, so they have to be set before the factors are computed.
static void CRSetXMLTexts(void)
{
    QUORStringCopy(CRXMLSchemaFileName, sizeof(CRXMLSchemaFileName), "missionPlanningData.xsd");
    QUORStringCopy(CRXMLCRFFileAuthor, sizeof(CRXMLCRFFileAuthor), "Mission SGS");
    QUORStringCopy(CRXMLCRFSource, sizeof(CRXMLCRFSource), "P");
    QUORStringCopy(CRXMLCRFDestination, sizeof(CRXMLCRFDestination), "S");
    QUORStringCopy(CRXMLEVFSpacecraft, sizeof(CRXMLEVFSpacecraft), "SGS");
    QUORStringCopy(CRXMLEVFICDVersion, sizeof(CRXMLEVFICDVersion), "1");
    QUORStringCopy(CRXMLEVFFormatVersion, sizeof(CRXMLEVFFormatVersion), "1");
    QUORStringCopy(CRXMLPowerMnemonic, sizeof(CRXMLPowerMnemonic), "PW");
    QUORStringCopy(CRXMLPowerUnit, sizeof(CRXMLPowerUnit), "Watts");
    QUORStringCopy(CRXMLDataRateMnemonic, sizeof(CRXMLDataRateMnemonic), "DR");
    QUORStringCopy(CRXMLDataRateUnit, sizeof(CRXMLDataRateUnit), "Kbits/sec");
    QUORStringCopy(CRXMLDataVolumeMnemonic, sizeof(CRXMLDataVolumeMnemonic), "VL");
    QUORStringCopy(CRXMLDataVolumeUnit, sizeof(CRXMLDataVolumeUnit), "Kbits");
}

// Converts the default profile units against the internal ones, Watts, bits/sec and Mbytes. The
// same three internal units appear in CRProcessXMLProfileConfig and have to stay the same in both
// places.
static void CRComputeXMLFactors(void)
{
    CRDefaultProfileFactor("Can not compute power profile factor", CRXMLPowerUnit, "Watts", 1.0, &CRXMLPowerFactor);
    CRDefaultProfileFactor("Can not compute data rate profile factor", CRXMLDataRateUnit, "bits/sec", 1024.0,
                           &CRXMLDataRateFactor);
    CRDefaultProfileFactor("Can not compute data volume profile factor", CRXMLDataVolumeUnit, "Mbytes", 8192.0,
                           &CRXMLDataVolumeFactor);
}

// Puts the single names, labels and flags back; the lists are handled by CRReleaseKeywordData. A
// defined flag and its label are reset as a pair, so an event from an earlier configuration can
// neither count as defined nor leave its text behind.
static void CRInitialiseNamesAndEvents(void)
{
    QUORStringCopy(CRMissionID, sizeof(CRMissionID), "Mission");
    CRSpecificSOCLabel[0] = '\0';
    CRHasSpecificSOCLabel = 0;
    for (int i = 0; i < CR_NR_OF_DATA_PATHS; i++) {
        CRDataPath[i].item = i;
        CRDataPath[i].defined = 0;
        CRDataPath[i].directory[0] = '\0';
    }
    memset(&CRTelemetryCheck, 0, sizeof(CRTelemetryCheck));
    CRPointingEventDefined = 0;
    CRPointingEventLabel[0] = '\0';
    CRResolveToEventDefined = 0;
    CRResolveToEventLabel[0] = '\0';
    CRLatencyEoPEventDefined = 0;
    CRLatencyEoPEventLabel[0] = '\0';
    CRLatencyMethod = CR_DEFAULT_LATENCY_METHOD;
    CRPassSoPEventDefined = 0;
    CRPassSoPEventLabel[0] = '\0';
    CRPassEoPEventDefined = 0;
    CRPassEoPEventLabel[0] = '\0';
}

// Slots for templates and reference files are cleared as a whole and then get their own number
// back, since clearing wipes that number too.
static void CRInitialiseFileProduction(void)
{
    for (int i = 0; i < CR_NR_OF_TEMPLATES; i++) {
        memset(&CRFileTemplate[i], 0, sizeof(CRFileTemplate[i]));
        CRFileTemplate[i].templateNumber = i;
    }
    for (int i = 0; i < CR_NR_OF_REFERENCE_FILES; i++) {
        memset(&CRReferenceFile[i], 0, sizeof(CRReferenceFile[i]));
        CRReferenceFile[i].item = i;
    }
    CRPTRMTLCommands = CR_DEFAULT_PTR_MTL_COMMANDS;
    CRPTRSrcDstDefined = 0;
    CRPTRSrcDstLabel[0] = '\0';
    CRPORWriteSourceFiles = 0;
    CRSetXMLTexts();
}

static void CRInitialiseOutputChoices(void)
{
    // Copied from constant tables, so changes made by Output_files and Output_alignment lines
    // never reach the defaults themselves.
    memcpy(CRWriteOutputFile, CRDataOutputFile, sizeof(CRWriteOutputFile));
    memcpy(CROutputAlignment, CRDataOutAlignment, sizeof(CROutputAlignment));
    CRPowerAlgorithm = 0;
    for (int i = 0; i < CR_NR_OF_POWER_MODEL_PARAMS; i++) {
        // Minus one marks the parameter as not given, which CRDODLimitsAgree relies on when it
        // looks at the other limit.
        CRPowerModelParamerList[i] = -1.0;
    }
}

// Kept apart from the release of the lists and from the factors so that it can also run while the
// program is being loaded. It touches only fixed-size globals and copies constants, and needs
// neither the allocated lists nor the unit conversion.
static void CRSetDefaultValues(void)
{
    CRInitialiseNamesAndEvents();
    CRInitialiseFileProduction();
    CRInitialiseOutputChoices();
    CRExecDirectoryDefined = 0;
    CRDataRateResUpdated = 1;
}

// The keyword values hold their defaults from load on, for modules that run without a
// configuration.
static const int CRKeywordDataAtLoad = (CRSetDefaultValues(), 1);

// The lists go first, then the defaults, and the factors last because they are computed from the
// unit texts that the defaults have just set.
void CRInitialiseKeywordData(void)
{
    CRReleaseKeywordData();
    CRSetDefaultValues();
    CRComputeXMLFactors();
}

// ---------------------------------------------------------------------------------------------
// Keyword processing helpers
// ---------------------------------------------------------------------------------------------

static void CRKeywordError(const char *text)
{
    // The small wrappers in this section fix severity and trace, so that the keyword functions
    // report in the same way. Unlike CRReportItemError they do not set the line of a single item.
    CRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, text);
}

static void CRKeywordErrorString(const char *format, const char *text)
{
    CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
}

static void CRKeywordErrorString2(const char *format, const char *text1, const char *text2)
{
    CRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text1, text2);
}

static void CRKeywordErrorInt(const char *format, int value)
{
    CRReportErrorInt(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, value);
}

static void CRKeywordErrorInt2(const char *format, int value1, int value2)
{
    // The text is completed here and passed on as a plain message, as the reporting functions used
    // above take at most one number.
    char text[QUOR_MAX_LINE_LENGTH];
    snprintf(text, sizeof(text), format, value1, value2);
    CRKeywordError(text);
}

static void CRInfoLine(const char *format, const char *text)
{
    CRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, format, text);
}

// The value of an enumeration item; the item check has accepted the label.
static int CREnumItem(const CRLineItem_t *item, int group)
{
    // Answers -1 for a label outside the group. After the item check this cannot happen for a
    // mandatory enumeration, so its result is used directly as index; for optional items the
    // callers test the sign.
    return CRGetEnumerationValue(group, item->text);
}

// 1 and the value when the item is a label holding a signed integer.
static int CRIntegerItem(const CRLineItem_t *item, int *value)
{
    int32_t parsed = 0;
    // Three conditions make an integer item: it is a label and not a string, it has no unit and it
    // parses. The target is written only then, so callers can set a default beforehand. A quoted
    // number does not count, which is how CRProcessPORXMLConfigParam tells a prefix from a width.
    if (item->kind != CR_ITEM_KIND_LABEL || item->unitFlag || !QUORCheckIfInt(item->text, &parsed)) {
        return 0;
    }
    *value = parsed;
    return 1;
}

// Answers the position of the first equal label or -1. The position rather than a yes or no is
// useful because the messages then name the earlier entry as it was written.
static int CRIndexOfLabel(const CRLabel_t *list, int count, const char *label)
{
    for (int i = 0; i < count; i++) {
        if (QUORCompareLabels(list[i], label)) {
            return i;
        }
    }
    return -1;
}

// Copies an item of at most maxLength characters; a longer one is refused with format.
static int CRCopyBoundedItem(char *destination, size_t maxLength, const CRLineItem_t *item, const char *format)
{
    // A text that is too long is refused and not cut, since a shortened name would silently stand
    // for something else. The destination must have room for maxLength characters and the closing
    // zero, and it stays unchanged on a refusal.
    if (strlen(item->text) > maxLength) {
        CRKeywordErrorString(format, item->text);
        return 0;
    }
    QUORStringCopy(destination, maxLength + 1, item->text);
    return 1;
}

// Reads the key position of a name definition from the item at *next when it is an integer;
// answers 0 after the Error when it is outside 0 to 39.
static int CRReadKeyPosition(int nrOfItems, CRLineItem_t **items, int *next, int *position)
{
    *position = 0;
    // No item left, or an item that is not an integer, means that the position was left out. It
    // then stays 0 and next still points at this item, which the caller reads as the first name.
    if (*next >= nrOfItems || !CRIntegerItem(items[*next], position)) {
        return 1;
    }
    (*next)++;
    // The item has been consumed by now, so an integer out of range is an error and is not tried
    // again as a name.
    if (*position < 0 || *position > CR_NAME_KEY_MAX_POSITION) {
        CRKeywordErrorInt("Offset value %d out of range", *position);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Mission, paths, names and events
// ---------------------------------------------------------------------------------------------

static void CRProcessMission(int nrOfItems, CRLineItem_t **items)
{
    QUORStringCopy(CRMissionID, sizeof(CRMissionID), items[0]->text);
    // The second item is optional and its flag is set only here, so without it the label stays
    // empty and marked as not given.
    if (nrOfItems > 1) {
        QUORStringCopy(CRSpecificSOCLabel, sizeof(CRSpecificSOCLabel), items[1]->text);
        CRHasSpecificSOCLabel = 1;
    }
}

// Splits the string at blanks and tabs and appends each word as a separate argument. "-a  -b"
// gives the two words "-a" and "-b", as a run of blanks counts as one separator. Quotes inside the
// string have no special meaning.
static void CRProcessCommandLine(const char *text)
{
    const char *word = text;
    while (*word != '\0') {
        size_t length = strcspn(word, " \t");
        // The length is 0 only for blanks at the start of the string. The step behind this block
        // then skips them, so the loop moves on in that case too.
        if (length > 0) {
            char *argument =
                static_cast<char *>(CRAllocateMemory(static_cast<int32_t>(length + 1), __FILE__, __LINE__));
            memcpy(argument, word, length);
            argument[length] = '\0';
            // The list takes over the word and frees it in CRReleaseKeywordData.
            CR_APPEND_TO_LIST(CRCmdLineArg, CRCmdLineNrOfArgs, argument);
        }
        word += length;
        word += strspn(word, " \t");
    }
}

// Stores a directory in the entry of its path item. The keyword may be repeated so that each item
// can have its own line, but a second line for the same item is refused and the first directory
// stays.
static void CRProcessDataPath(CRLineItem_t **items)
{
    int entry = CREnumItem(items[0], CR_GROUP_PATH_ITEM);
    if (CRDataPath[entry].defined) {
        CRKeywordErrorString("Data path item %s already found", CRGetEnumerationLabel(CR_GROUP_PATH_ITEM, entry));
        return;
    }
    QUORStringCopy(CRDataPath[entry].directory, sizeof(CRDataPath[entry].directory), items[1]->text);
    CRDataPath[entry].defined = 1;
}

// Two definitions clash when both key and position are equal. The same key at another position is
// a different definition, and the experiment is not part of the comparison.
static int CRNameKeyDefined(CRNameDef_t **list, int count, const CRNameDef_t *record)
{
    for (int i = 0; i < count; i++) {
        if (QUORCompareLabels(list[i]->nameKey, record->nameKey) && list[i]->keyPosition == record->keyPosition) {
            return 1;
        }
    }
    return 0;
}

// Command_name_def and Sequence_name_def: experiment, key, [position], names.
static void CRProcessNameDef(CRNameDef_t ***list, int *count, int nrOfItems, CRLineItem_t **items)
{
    // Built on the stack first, so that the checks for position and repetition can return without
    // anything to free. Only an accepted definition is copied into an allocated record.
    CRNameDef_t record = {};
    QUORStringCopy(record.experiment, sizeof(record.experiment), items[0]->text);
    QUORStringCopy(record.nameKey, sizeof(record.nameKey), items[1]->text);
    // Index of the first item behind the experiment and the key. For the items EXP KEY 3 A B the
    // position 3 is read from index 2, next becomes 3, and A and B are the names. Without the 3
    // next stays 2 and the position is 0.
    int next = 2;
    if (!CRReadKeyPosition(nrOfItems, items, &next, &record.keyPosition)) {
        return;
    }
    if (CRNameKeyDefined(*list, *count, &record)) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Name key %s (offset %d) already defined", record.nameKey, record.keyPosition);
        CRKeywordError(text);
        return;
    }
    // The copy brings a null name list and a count of 0 along, so the names can be appended to the
    // stored record directly.
    CRNameDef_t *stored = static_cast<CRNameDef_t *>(CRNewRecord(sizeof(CRNameDef_t)));
    *stored = record;
    // The list and the count may well stay empty, as names are optional.
    for (int i = next; i < nrOfItems; i++) {
        CR_APPEND_LABEL(stored->name, stored->nrOfNames, items[i]->text);
    }
    CR_APPEND_TO_LIST(*list, *count, stored);
}

static void CRProcessOBCPNameDef(int nrOfItems, CRLineItem_t **items)
{
    CROBCPNameDef_t record = {};
    QUORStringCopy(record.nameKey, sizeof(record.nameKey), items[0]->text);
    // This definition has no experiment, so the optional position already stands at index 1, one
    // place earlier than in CRProcessNameDef.
    int next = 1;
    if (!CRReadKeyPosition(nrOfItems, items, &next, &record.keyPosition)) {
        return;
    }
    CROBCPNameDef_t *stored = static_cast<CROBCPNameDef_t *>(CRNewRecord(sizeof(CROBCPNameDef_t)));
    *stored = record;
    for (int i = next; i < nrOfItems; i++) {
        CR_APPEND_LABEL(stored->name, stored->nrOfNames, items[i]->text);
    }
    CR_APPEND_TO_LIST(CROBCPDef, CRNrOfOBCPDefs, stored);
}

static void CRProcessTelemetryCheck(int nrOfItems, CRLineItem_t **items)
{
    // The position goes to a local value first, so an offset out of range leaves the check
    // undefined and not half filled.
    int next = 1;
    int position = 0;
    if (!CRReadKeyPosition(nrOfItems, items, &next, &position)) {
        return;
    }
    QUORStringCopy(CRTelemetryCheck.nameKey, sizeof(CRTelemetryCheck.nameKey), items[0]->text);
    CRTelemetryCheck.keyPosition = position;
    CRTelemetryCheck.defined = 1;
}

// The first item is the base event and the rest are events related to it. An event may neither
// repeat the base event nor occur twice in the line; the first one that does ends the line with an
// Error.
static void CRProcessRelatedEvents(int nrOfItems, CRLineItem_t **items)
{
    CRRelatedEventDef_t *record = static_cast<CRRelatedEventDef_t *>(CRNewRecord(sizeof(CRRelatedEventDef_t)));
    QUORStringCopy(record->event, sizeof(record->event), items[0]->text);
    // The record joins the list before its events are checked. When a later event is refused, the
    // record stays with the events accepted up to there, and being in the list it is also freed
    // with the others.
    CR_APPEND_TO_LIST(CRRelatedEvent, CRNrOfRelatedEvents, record);
    for (int i = 1; i < nrOfItems; i++) {
        const char *event = items[i]->text;
        if (QUORCompareLabels(event, record->event)) {
            CRKeywordErrorString2("Contained event %s same as base event %s", event, record->event);
            return;
        }
        int earlier = CRIndexOfLabel(record->relatedEvent, record->nrOfEvents, event);
        if (earlier >= 0) {
            CRKeywordErrorString2("Contained event %s same as event %s", event, record->relatedEvent[earlier]);
            return;
        }
        CR_APPEND_LABEL(record->relatedEvent, record->nrOfEvents, event);
    }
}

// The label arrives as a pointer, so the size has to be given as CR_LABEL_LENGTH; targets passed
// in must have that size.
static void CRSetEventLabel(char *label, int *defined, const CRLineItem_t *item)
{
    QUORStringCopy(label, CR_LABEL_LENGTH, item->text);
    *defined = 1;
}

// A derived event may be defined more than once only when the definitions are split by identifier
// range. Derived event, left event, expression, right event, first and last identifier make six
// items, so six or more are taken as a sign that a range is given. If either of the two
// definitions has no range, the second is a repetition.
static int CRDerivedEventIsDuplicate(const char *label, int nrOfItems)
{
    for (int i = 0; i < CRNrOfDerivedEvents; i++) {
        const CRDerivedEventDef_t *earlier = CRDerivedEvent[i];
        if (QUORCompareLabels(earlier->derivedEvent, label) && !(earlier->idRangeGiven && nrOfItems >= 6)) {
            return 1;
        }
    }
    return 0;
}

// First and last identifiers of a derived event from the item at next on.
static void CRReadDerivedEventRange(CRDerivedEventDef_t *record, int nrOfItems, CRLineItem_t **items, int next)
{
    int first = 0;
    int last = 0;
    // A text that is no integer leaves the 0 set above, so the test for a value below 1 catches it
    // together with 0 and negative numbers.
    CRIntegerItem(items[next], &first);
    if (first < 1) {
        CRKeywordErrorString2("Invalid first ID %s for derived event %s", items[next]->text, record->derivedEvent);
        return;
    }
    // The range is all or nothing: a first identifier without a last one is an Error.
    if (next + 1 >= nrOfItems) {
        CRKeywordErrorString("Last ID not defined for derived event %s", record->derivedEvent);
        return;
    }
    CRIntegerItem(items[next + 1], &last);
    if (last < 1) {
        CRKeywordErrorString2("Invalid last ID %s for derived event %s", items[next + 1]->text, record->derivedEvent);
        return;
    }
    // Equal numbers pass, so a range of a single identifier such as 5 to 5 can be written.
    if (last < first) {
        CRKeywordErrorString("Invalid ID range for derived event %s", record->derivedEvent);
        return;
    }
    // Both ends and the flag are stored together at the very end. After any of the errors above
    // the record keeps idRangeGiven at 0 and counts as a definition without range.
    record->firstId = first;
    record->lastId = last;
    record->idRangeGiven = 1;
}

// Reads the derived event, an optional IS or NOT, the left event, AND or OR, the right event and
// an optional identifier range. For the items D NOT A AND B 1 5 the relation is 1, next becomes 2,
// A, AND and B are read from 2 to 4, and the range starts at index 5.
static void CRProcessDerivedEvent(int nrOfItems, CRLineItem_t **items)
{
    if (CRDerivedEventIsDuplicate(items[0]->text, nrOfItems)) {
        CRKeywordErrorString("Derived event %s already defined", items[0]->text);
        return;
    }
    CRDerivedEventDef_t *record = static_cast<CRDerivedEventDef_t *>(CRNewRecord(sizeof(CRDerivedEventDef_t)));
    QUORStringCopy(record->derivedEvent, sizeof(record->derivedEvent), items[0]->text);
    // Appended as soon as it has a name, so the list owns the record whatever happens with the
    // items behind it.
    CR_APPEND_TO_LIST(CRDerivedEvent, CRNrOfDerivedEvents, record);
    int next = 1;
    int relation = CREnumItem(items[1], CR_GROUP_EVENT_RELATION);
    // The second item is the relation only when it is one of that group's labels. Otherwise it is
    // already the left event and next stays 1.
    if (relation >= 0) {
        record->relationGiven = 1;
        record->relation = relation;
        next = 2;
    }
    // Left event, expression and right event are read as a block of three, so they must all be
    // there before the first is touched.
    if (next + 2 >= nrOfItems) {
        return;
    }
    QUORStringCopy(record->leftEvent, sizeof(record->leftEvent), items[next]->text);
    record->expression = CREnumItem(items[next + 1], CR_GROUP_EVENT_EXPRESSION);
    QUORStringCopy(record->rightEvent, sizeof(record->rightEvent), items[next + 2]->text);
    next += 3;
    if (next < nrOfItems) {
        CRReadDerivedEventRange(record, nrOfItems, items, next);
    }
}

// Collects the events in the order given. A repetition ends the line with an Error; the events
// before it stay in the list and those behind it are not read.
static void CRProcessOutputEvents(int nrOfItems, CRLineItem_t **items)
{
    for (int i = 0; i < nrOfItems; i++) {
        int earlier = CRIndexOfLabel(CROutputEvent, CRNrOfOutputEvents, items[i]->text);
        if (earlier >= 0) {
            CRKeywordErrorString2("Output event %s same as event %s", items[i]->text, CROutputEvent[earlier]);
            return;
        }
        CR_APPEND_LABEL(CROutputEvent, CRNrOfOutputEvents, items[i]->text);
    }
}

// One record per experiment: a second line for the same experiment is refused as a whole and its
// actions are not merged into the first. Within a line an action may occur only once.
static void CRProcessExcludeActions(int nrOfItems, CRLineItem_t **items)
{
    for (int i = 0; i < CRNrOfExcludeActions; i++) {
        if (QUORCompareLabels(CRExcludeAction[i]->experiment, items[0]->text)) {
            CRKeywordErrorString("Exclude experiment %s already found", items[0]->text);
            return;
        }
    }
    CRExcludeActionDef_t *record = static_cast<CRExcludeActionDef_t *>(CRNewRecord(sizeof(CRExcludeActionDef_t)));
    QUORStringCopy(record->experiment, sizeof(record->experiment), items[0]->text);
    // In the list before the actions are read, so a repeated action leaves a record with the
    // actions up to that point.
    CR_APPEND_TO_LIST(CRExcludeAction, CRNrOfExcludeActions, record);
    for (int i = 1; i < nrOfItems; i++) {
        int earlier = CRIndexOfLabel(record->action, record->nrOfActions, items[i]->text);
        if (earlier >= 0) {
            CRKeywordErrorString2("Exclude action %s same as action %s", items[i]->text, record->action[earlier]);
            return;
        }
        CR_APPEND_LABEL(record->action, record->nrOfActions, items[i]->text);
    }
}

// Works like CRProcessOutputEvents on the list of experiments: the first repetition ends the line
// and what was added before it remains.
static void CRProcessDoNotExpand(int nrOfItems, CRLineItem_t **items)
{
    for (int i = 0; i < nrOfItems; i++) {
        if (CRIndexOfLabel(CRDoNotExpandExpList, CRNrOfDoNotExpandExps, items[i]->text) >= 0) {
            CRKeywordErrorString("Do not expand experiment %s already found", items[i]->text);
            return;
        }
        CR_APPEND_LABEL(CRDoNotExpandExpList, CRNrOfDoNotExpandExps, items[i]->text);
    }
}

// ---------------------------------------------------------------------------------------------
// File templates, generation, pointing options and XML writers
// ---------------------------------------------------------------------------------------------

static void CRProcessFileTemplate(CRLineItem_t **items)
{
    // The value of the label picks one of the fixed slots. The item check has made sure that the
    // label belongs to the group, so the index is in range.
    int type = CREnumItem(items[0], CR_GROUP_TEMPLATE_TYPE);
    CRFileTemplate_t *entry = &CRFileTemplate[type];
    if (entry->defined) {
        CRKeywordErrorString("Template string for type %s already found",
                             CRGetEnumerationLabel(CR_GROUP_TEMPLATE_TYPE, type));
        return;
    }
    // The text must leave room for the closing zero. A text that is too long does not set the
    // slot, so a later line for the same type can still fill it.
    if (strlen(items[1]->text) >= sizeof(entry->text)) {
        CRKeywordError("Template string too long");
        return;
    }
    QUORStringCopy(entry->text, sizeof(entry->text), items[1]->text);
    entry->defined = 1;
}

// The same procedure as for the file templates, on the slots for reference files: first definition
// wins, a name that is too long is refused and not cut.
static void CRProcessReferenceFile(CRLineItem_t **items)
{
    int item = CREnumItem(items[0], CR_GROUP_FILE_ITEM);
    CRReferenceFile_t *entry = &CRReferenceFile[item];
    if (entry->defined) {
        CRKeywordErrorString("Reference file item %s already found", CRGetEnumerationLabel(CR_GROUP_FILE_ITEM, item));
        return;
    }
    if (strlen(items[1]->text) >= sizeof(entry->fileName)) {
        CRKeywordError("Reference file string too long");
        return;
    }
    QUORStringCopy(entry->fileName, sizeof(entry->fileName), items[1]->text);
    entry->defined = 1;
}

// The items are stored as enumeration numbers and an experiment label; no comparison with earlier
// records is made, so each line adds a record.
static void CRProcessGenerateFormat(CRLineItem_t **items)
{
    CRGenerateFormatDef_t *record = static_cast<CRGenerateFormatDef_t *>(CRNewRecord(sizeof(CRGenerateFormatDef_t)));
    record->formatOption = CREnumItem(items[0], CR_GROUP_FORMAT_OPTION);
    QUORStringCopy(record->experiment, sizeof(record->experiment), items[1]->text);
    record->fileType = CREnumItem(items[2], CR_GROUP_FORMAT_FILE_TYPE);
    CR_APPEND_TO_LIST(CRGenerateFormat, CRNrOfGenerateFormats, record);
}

static void CRProcessGenerateProfile(CRLineItem_t **items)
{
    CRGenerateProfileDef_t *record =
        static_cast<CRGenerateProfileDef_t *>(CRNewRecord(sizeof(CRGenerateProfileDef_t)));
    record->generateOption = CREnumItem(items[0], CR_GROUP_GENERATE_OPTION);
    record->profile = CREnumItem(items[1], CR_GROUP_GENERATE_PROFILE);
    QUORStringCopy(record->experiment, sizeof(record->experiment), items[2]->text);
    record->generateState = CREnumItem(items[3], CR_GROUP_GENERATE_STATE);
    CR_APPEND_TO_LIST(CRGenerateProfile, CRNrOfGenerateProfiles, record);
    // Two combinations are not allowed: PARTIAL together with MODES, and PID with anything but
    // DATA_RATE. The record is in the list already, so the Error is what tells the user, not a
    // missing record.
    if (record->profile == CR_PROFILE_MODES && record->generateState == CR_STATE_PARTIAL) {
        CRKeywordError("Generate MODES does not allow PARTIAL");
    } else if (record->generateState == CR_STATE_PID && record->profile != CR_PROFILE_DATA_RATE) {
        CRKeywordError("Generate PID only allowed on DATA_RATE");
    }
}

static void CRProcessPTRResolve(CRLineItem_t **items)
{
    CRPTRResolveDef_t *record = static_cast<CRPTRResolveDef_t *>(CRNewRecord(sizeof(CRPTRResolveDef_t)));
    // Flags are compared by their number and not by text, so the spelling in the configuration
    // plays no part.
    record->flag = CREnumItem(items[0], CR_GROUP_PTR_FLAG);
    for (int i = 0; i < CRNrOfPTRResolves; i++) {
        if (CRPTRResolve[i]->flag == record->flag) {
            CR_APPEND_TO_LIST(CRPTRResolve, CRNrOfPTRResolves, record);
            CRKeywordErrorString("PTR resolve flag %s already found",
                                 CRGetEnumerationLabel(CR_GROUP_PTR_FLAG, record->flag));
            return;
        }
    }
    QUORStringCopy(record->firstEvent, sizeof(record->firstEvent), items[1]->text);
    QUORStringCopy(record->secondEvent, sizeof(record->secondEvent), items[2]->text);
    CR_APPEND_TO_LIST(CRPTRResolve, CRNrOfPTRResolves, record);
}

static void CRProcessPTRSourceDestination(const CRLineItem_t *item)
{
    // The length has to match exactly, as shorter labels are refused as well. On an Error the
    // label stays undefined.
    if (strlen(item->text) != CR_PTR_SRC_DST_LENGTH) {
        CRKeywordError("Invalid PTR source and destination length");
        CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Label shall be exactly 6 characters long");
        return;
    }
    QUORStringCopy(CRPTRSrcDstLabel, sizeof(CRPTRSrcDstLabel), item->text);
    CRPTRSrcDstDefined = 1;
}

// Takes schema file name, author, source and destination in that order. A text that is too long
// ends the line: what was copied before it stays and the remaining values keep their defaults.
static void CRProcessXMLWriterConfig(CRLineItem_t **items)
{
    if (!CRCopyBoundedItem(CRXMLSchemaFileName, CR_XML_LONG_TEXT_MAX, items[0],
                           "XML schema filename string too long")) {
        return;
    }
    if (!CRCopyBoundedItem(CRXMLCRFFileAuthor, CR_XML_LONG_TEXT_MAX, items[1], "CRF author string too long")) {
        return;
    }
    QUORStringCopy(CRXMLCRFSource, sizeof(CRXMLCRFSource), items[2]->text);
    QUORStringCopy(CRXMLCRFDestination, sizeof(CRXMLCRFDestination), items[3]->text);
}

static void CRProcessXMLEVFWriterConfig(CRLineItem_t **items)
{
    // The order of the targets is the order of the items in the line. Each is a label buffer, so
    // one character less than CR_LABEL_LENGTH is the longest text allowed.
    char *const target[] = {CRXMLEVFSpacecraft, CRXMLEVFICDVersion, CRXMLEVFFormatVersion};
    for (int i = 0; i < 3; i++) {
        if (!CRCopyBoundedItem(target[i], CR_LABEL_LENGTH - 1, items[i], "XML EVF writer config string %s too long")) {
            return;
        }
    }
}

// One mnemonic, unit and factor of XML_profile_config; 0 after the messages when the unit
// does not convert from the internal unit.
static int CRSetProfileConfig(char *mnemonic, char *unit, double *factor, CRLineItem_t **items,
                              const char *internalUnit, const char *message)
{
    // Expects items to point at a pair, the mnemonic first and its unit behind it. Mnemonic and
    // unit are taken over before the conversion is tried, so they keep the given texts even if the
    // unit turns out to be unfit and the factor becomes 0.
    QUORStringCopy(mnemonic, CR_LABEL_LENGTH, items[0]->text);
    QUORStringCopy(unit, CR_LABEL_LENGTH, items[1]->text);
    if (CRComputeUnitFactor(unit, internalUnit, factor)) {
        return 1;
    }
    CRKeywordError(message);
    CRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "When converting unit %s to internal unit %s", unit, internalUnit);
    *factor = 0.0;
    return 0;
}

static void CRProcessXMLProfileConfig(CRLineItem_t **items)
{
    // The line holds three such pairs for power, data rate and data volume, read at offsets 0, 2
    // and 4. The first unit that does not convert ends the line, and the pairs behind it keep
    // their defaults.
    if (!CRSetProfileConfig(CRXMLPowerMnemonic, CRXMLPowerUnit, &CRXMLPowerFactor, items, "Watts",
                            "Can not compute power profile factor")) {
        return;
    }
    if (!CRSetProfileConfig(CRXMLDataRateMnemonic, CRXMLDataRateUnit, &CRXMLDataRateFactor, items + 2, "bits/sec",
                            "Can not compute data rate profile factor")) {
        return;
    }
    CRSetProfileConfig(CRXMLDataVolumeMnemonic, CRXMLDataVolumeUnit, &CRXMLDataVolumeFactor, items + 4, "Mbytes",
                       "Can not compute data volume profile factor");
}

// Stores a parameter name with an optional prefix and an optional total width. The two optional
// items are recognised by their form, an integer label being the width and anything else the
// prefix.
static void CRProcessPORXMLConfigParam(int nrOfItems, CRLineItem_t **items)
{
    const char *name = items[0]->text;
    for (int i = 0; i < CRNrOfPorXmlConfigParams; i++) {
        if (QUORCompareLabels(CRPORXMLConfigParamList[i]->name, name)) {
            CRKeywordErrorString("XML config parameter %s is duplicated within the configuration file", name);
            return;
        }
    }
    // Defaults of a parameter: the prefix is one blank and the width 0. They hold when the line
    // gives only the name.
    CRPORXMLConfigParam_t record = {"", " ", 0};
    if (!CRCopyBoundedItem(record.name, CR_LABEL_LENGTH - 1, items[0], "XML config parameter name %s too long")) {
        return;
    }
    CRPORXMLConfigParam_t *stored = static_cast<CRPORXMLConfigParam_t *>(CRNewRecord(sizeof(CRPORXMLConfigParam_t)));
    *stored = record;
    // From here on the record belongs to the list. An error in the prefix or the width therefore
    // leaves the parameter defined with what has been read so far.
    CR_APPEND_TO_LIST(CRPORXMLConfigParamList, CRNrOfPorXmlConfigParams, stored);
    int widthGiven = 0;
    int prefixGiven = 0;
    for (int i = 1; i < nrOfItems; i++) {
        int width = 0;
        if (CRIntegerItem(items[i], &width)) {
            // Tests the old count and raises it in one step, so the first width passes and a
            // second one is refused.
            if (widthGiven++) {
                CRKeywordErrorString("XML config parameter %s has multiple definitions for total width", stored->name);
                return;
            }
            stored->totalWidth = width;
            continue;
        }
        if (prefixGiven++) {
            CRKeywordErrorString("XML config parameter %s has multiple definitions for prefix", stored->name);
            return;
        }
        if (!CRCopyBoundedItem(stored->prefix, CR_LABEL_LENGTH - 1, items[i],
                               "XML config parameter prefix %s too long")) {
            return;
        }
    }
}

static void CRReadTimeMargin(CRInertialiseEventDef_t *record, const CRLineItem_t *item)
{
    // Starts from a plain number and converts it to seconds only when a unit is attached; a number
    // without unit is taken as seconds.
    double margin = 0.0;
    if (!QUORCheckIfReal(item->text, &margin)) {
        CRKeywordErrorString("Invalid PTR time margin value %s", item->text);
        return;
    }
    if (item->unitFlag && !QUORConvertValue(item->unit, "seconds", &margin, margin)) {
        CRKeywordErrorString("Invalid PTR time margin unit %s", item->unit);
        return;
    }
    // Reached only after parsing and conversion, so after an Error the margin keeps the 0 of the
    // fresh record.
    record->timeMargin = margin;
}

static void CRProcessInertialiseEvent(int nrOfItems, CRLineItem_t **items)
{
    // The object is the key: each may be given one event only, and a second line for it is
    // refused.
    for (int i = 0; i < CRNrOfInertialiseEvents; i++) {
        if (QUORCompareLabels(CRInertialiseEventList[i]->object, items[0]->text)) {
            CRKeywordErrorString("Inertialise event object %s already found", items[0]->text);
            return;
        }
    }
    CRInertialiseEventDef_t *record =
        static_cast<CRInertialiseEventDef_t *>(CRNewRecord(sizeof(CRInertialiseEventDef_t)));
    QUORStringCopy(record->object, sizeof(record->object), items[0]->text);
    QUORStringCopy(record->event, sizeof(record->event), items[1]->text);
    // Stored before the margin is read, so the event is kept even when the margin is refused.
    CR_APPEND_TO_LIST(CRInertialiseEventList, CRNrOfInertialiseEvents, record);
    if (nrOfItems > 2) {
        CRReadTimeMargin(record, items[2]);
    }
}

// ---------------------------------------------------------------------------------------------
// Power model and resources report
// ---------------------------------------------------------------------------------------------

// How one power-model parameter is bounded: its name in the messages and its maximum
// (below 0 for none).
struct CRPowerModelBound_t {
    // Put between "Invalid" and the value in the messages of CRPowerModelError.
    const char *name;
    // Also the value that is stored in place of a larger one. The minimum needs no field because
    // it is 0 for each parameter.
    double maximum;
};

// Indexed by the value of the label in the group "Power model parameter", so the rows must keep
// that order. The tenth row has no name because the overdraw conflict level has a message of its
// own; only its maximum of 4 is used. The limits of 100 belong to percentages and those of 1 to
// fractions.
static const CRPowerModelBound_t CRPowerModelBound[CR_NR_OF_POWER_MODEL_PARAMS] = {
    {"battery capacity", -1.0},
    {"battery DOD soft limit", 100.0},
    {"battery DOD hard limit", 100.0},
    {"battery charge efficiency", 1.0},
    {"battery charge auxiliary losses", -1.0},
    {"battery discharge efficiency", 1.0},
    {"battery discharge auxiliary losses", -1.0},
    {"battery max charging power", -1.0},
    {"battery max discharging power", -1.0},
    {"", 4.0},
    {"solar array area", -1.0},
    {"solar array cell area", -1.0},
    {"solar array efficiency", 1.0},
    {"solar array auxiliary losses", -1.0},
    {"solar array max power", -1.0}};

static void CRPowerModelError(const char *name, const char *bound, const char *value)
{
    char format[QUOR_MAX_LINE_LENGTH];
    // The format is built in two steps: the doubled percent sign survives this call as %s and
    // takes the value in the next one. The solar array efficiency for example gives "Invalid solar
    // array efficiency %s, maximum value allowed is 1".
    snprintf(format, sizeof(format), "Invalid %s %%s, %s", name, bound);
    CRKeywordErrorString(format, value);
}

// The soft limit must stay below a hard limit given earlier, the hard limit above a soft one.
static int CRDODLimitsAgree(int parameter, double value, const char *text)
{
    // Both limits start at -1, which means not given, and the comparison with -1 below skips a
    // limit that has not been set yet. The two lines can therefore come in either order, and the
    // check is made when the second one arrives.
    const double soft = CRPowerModelParamerList[CR_PM_BATTERY_DOD_SOFT_LIMIT];
    const double hard = CRPowerModelParamerList[CR_PM_BATTERY_DOD_HARD_LIMIT];
    // Equal limits are refused too. With a hard limit of 80 already stored, a soft limit of 80 or
    // more is dropped and 79 is accepted.
    if (parameter == CR_PM_BATTERY_DOD_SOFT_LIMIT && hard > -1.0 && value >= hard) {
        CRKeywordErrorString("Invalid battery DOD soft limit %s, it cannot be below hard limit", text);
        return 0;
    }
    if (parameter == CR_PM_BATTERY_DOD_HARD_LIMIT && soft > -1.0 && value <= soft) {
        CRKeywordErrorString("Invalid battery DOD hard limit %s, it cannot be above soft limit", text);
        return 0;
    }
    return 1;
}

// Checks one parameter against its bounds and stores it. A value outside the bounds is reported
// and replaced by the nearest bound, so an efficiency of 1.2 is stored as 1. Depth-of-discharge
// limits that contradict each other are reported and not stored at all, as there is no obvious
// value to put in their place.
static void CRSetPowerModelParam(int parameter, double value, const char *text)
{
    const CRPowerModelBound_t *bound = &CRPowerModelBound[parameter];
    // The conflict level is a choice from 0 to 4 and not a quantity, so a value out of range falls
    // back to the default level instead of the nearest bound.
    if (parameter == CR_PM_BATTERY_PW_OVERDRAW_CONFLICT_LEVEL) {
        if (value < 0.0 || value > bound->maximum) {
            CRKeywordErrorString("Invalid power from battery overdraw conflict error level %s, value shall be one of "
                                 "{ 0=NONE, 1=INFO, 2=WARNING, 3=ERROR, 4=FATAL }",
                                 text);
            value = CR_DEFAULT_OVERDRAW_LEVEL;
        }
        CRPowerModelParamerList[parameter] = value;
        return;
    }
    if (value < 0.0) {
        CRPowerModelError(bound->name, "minimum value allowed is 0", text);
        value = 0.0;
    } else if (bound->maximum >= 0.0 && value > bound->maximum) {
        char limit[64];
        // The maxima in the table are whole numbers, so printing them as integers loses nothing.
        snprintf(limit, sizeof(limit), "maximum value allowed is %d", static_cast<int>(bound->maximum));
        CRPowerModelError(bound->name, limit, text);
        value = bound->maximum;
    } else if (!CRDODLimitsAgree(parameter, value, text)) {
        return;
    }
    CRPowerModelParamerList[parameter] = value;
}

static void CRProcessPowerModel(int nrOfItems, CRLineItem_t **items)
{
    int parameter = CREnumItem(items[0], CR_GROUP_POWER_MODEL_PARAM);
    // The value is optional in the keyword table, so its absence is not caught by the item
    // matching and is reported here with the name of the parameter.
    if (nrOfItems < 2) {
        CRKeywordErrorString("Missing power model value for %s",
                             CRGetEnumerationLabel(CR_GROUP_POWER_MODEL_PARAM, parameter));
        return;
    }
    double value = 0.0;
    // The item check also lets booleans through for a value, so the text has to be parsed as a
    // number again.
    if (!QUORCheckIfReal(items[1]->text, &value)) {
        CRKeywordErrorString("Invalid power model value %s", items[1]->text);
        return;
    }
    CRSetPowerModelParam(parameter, value, items[1]->text);
}

// The column name identifies a report definition. It is compared before the new record is stored,
// so a line is never compared with itself.
static int CRReportColumnDefined(const char *columnName)
{
    for (int i = 0; i < CRNrOfResourcesReportDef; i++) {
        if (QUORCompareLabels(CRResourceReportList[i]->columnName, columnName)) {
            return 1;
        }
    }
    return 0;
}

// Checks the column name and the experiments of a Resources_report line before anything is stored.
static int CRCheckResourcesReport(CRLineItem_t **items)
{
    // The name goes into a label buffer. Refusing a long one here prevents two different names
    // from becoming equal by being cut.
    if (strlen(items[1]->text) >= CR_LABEL_LENGTH) {
        CRKeywordErrorString("Resources report column name %s too long", items[1]->text);
        return 0;
    }
    if (CRReportColumnDefined(items[1]->text)) {
        CRKeywordErrorString("Resources report column %s already defined", items[1]->text);
        return 0;
    }
    const CRLineItem_t *group = items[2];
    // The item matching accepts anything for a list, so this is the place where a single label or
    // string instead of a group is found. It has to come before the sub-items are read.
    if (group->kind != CR_ITEM_KIND_GROUP) {
        CRKeywordErrorString("Invalid (non-group) item %s", group->text);
        return 0;
    }
    // The entries are checked up front, so that one bad experiment refuses the line and not just a
    // part of it.
    for (int i = 0; i < group->nrOfSubItems; i++) {
        if (strlen(group->subItem[i]->text) >= CR_LABEL_LENGTH) {
            CRKeywordErrorString("Resources report experiment %s too long", group->subItem[i]->text);
            return 0;
        }
    }
    return 1;
}

static void CRProcessResourcesReport(CRLineItem_t **items)
{
    // Once the check has passed nothing below can fail, so the record can be filled and appended
    // without a way back. A group without entries gives a record with an empty experiment list.
    if (!CRCheckResourcesReport(items)) {
        return;
    }
    CRResourcesReportDef_t *record = static_cast<CRResourcesReportDef_t *>(CRNewRecord(sizeof(CRResourcesReportDef_t)));
    record->parameter = CREnumItem(items[0], CR_GROUP_REPORT_PARAM);
    QUORStringCopy(record->columnName, sizeof(record->columnName), items[1]->text);
    for (int i = 0; i < items[2]->nrOfSubItems; i++) {
        CR_APPEND_LABEL(record->experiment, record->nrOfExperiments, items[2]->subItem[i]->text);
    }
    CR_APPEND_TO_LIST(CRResourceReportList, CRNrOfResourcesReportDef, record);
}

// ---------------------------------------------------------------------------------------------
// Output files, output formats and alignment
// ---------------------------------------------------------------------------------------------

static void CRSetAllOutputFiles(int written)
{
    for (int i = 0; i < CR_NR_OF_OUTPUT_FILES; i++) {
        CRWriteOutputFile[i] = written;
    }
}

// Replaces the default choice of output files by the files named in the line. NONE or ALL standing
// alone switches all files off or on. For "CONFLICTS MODES" the first item clears the defaults and
// sets file 13, the second adds file 14.
static void CRProcessOutputFiles(int nrOfItems, CRLineItem_t **items)
{
    for (int i = 0; i < nrOfItems; i++) {
        int file = CREnumItem(items[i], CR_GROUP_OUTPUT_FILE);
        if (file == CR_OUTPUT_FILE_NONE || file == CR_OUTPUT_FILE_ALL) {
            // Beside other files these two words would contradict the list, so the line is refused
            // from here on. Files named before them stay selected.
            if (nrOfItems != 1) {
                CRKeywordError(file == CR_OUTPUT_FILE_NONE ? "NONE can only be used as single option"
                                                           : "ALL can only be used as single option");
                return;
            }
            CRSetAllOutputFiles(file == CR_OUTPUT_FILE_ALL);
            return;
        }
        // Cleared once, at the first file, and not before the loop: a line with NONE or ALL sets
        // the array itself, and one refused at its first item leaves the defaults as they were.
        if (i == 0) {
            CRSetAllOutputFiles(0);
        }
        // The found mark and not the write flag is tested, because the write flag may also have
        // been set by a default.
        if (CROutFileFound[file]) {
            CRKeywordErrorString("Output file %s defined multiple times",
                                 CRGetEnumerationLabel(CR_GROUP_OUTPUT_FILE, file));
            return;
        }
        CROutFileFound[file] = 1;
        CRWriteOutputFile[file] = 1;
    }
}

// Two rules clash when they speak of the same output type and the same scope. Where the scope is
// an experiment or a data bus its name has to be equal too, so POWER for one experiment and POWER
// for another can stand side by side.
static int CROutputFormatMatches(const CROutputFormat_t *earlier, const CROutputFormat_t *rule)
{
    if (earlier->outputType != rule->outputType || earlier->scope != rule->scope) {
        return 0;
    }
    switch (rule->scope) {
    case CR_SCOPE_EXPERIMENT:
        return QUORCompareLabels(earlier->experiment, rule->experiment);
    case CR_SCOPE_DATA_BUS:
        return QUORCompareLabels(earlier->dataBus, rule->dataBus);
    // ALL and TOTAL have no name to compare, so type and scope decide.
    default:
        return 1;
    }
}

// Gives the word that the user wrote for the scope, for the message about a repeated rule.
static const char *CROutputScopeLabel(const CROutputFormat_t *rule)
{
    switch (rule->scope) {
    case CR_SCOPE_ALL:
        return "ALL";
    case CR_SCOPE_TOTAL:
        return "TOTAL";
    case CR_SCOPE_EXPERIMENT:
        return rule->experiment;
    default:
        return rule->dataBus;
    }
}

// The words ALL and TOTAL are tested first, so an experiment or data bus of that name cannot be
// addressed. Any other word is a data bus for the type BUS_RATE and an experiment for the other
// types, which is why the output type has to be set before this is called.
static void CRSetOutputScope(CROutputFormat_t *rule, const char *item)
{
    if (QUORCompareLabels(item, "ALL")) {
        rule->scope = CR_SCOPE_ALL;
    } else if (QUORCompareLabels(item, "TOTAL")) {
        rule->scope = CR_SCOPE_TOTAL;
    } else if (rule->outputType == CR_OUTPUT_TYPE_BUS_RATE) {
        rule->scope = CR_SCOPE_DATA_BUS;
        QUORStringCopy(rule->dataBus, sizeof(rule->dataBus), item);
    } else {
        rule->scope = CR_SCOPE_EXPERIMENT;
        QUORStringCopy(rule->experiment, sizeof(rule->experiment), item);
    }
}

static int CRSetOutputUnit(CROutputFormat_t *rule, const char *unit)
{
    // The base unit comes from the default formats. The factor is the value 1 of that unit in the
    // wanted one, so asking for Watts on POWER gives 1.
    const char *baseUnit = CRDataOutputFormat[rule->outputType].unit;
    QUORStringCopy(rule->unit, sizeof(rule->unit), unit);
    if (CRComputeUnitFactor(unit, baseUnit, &rule->factor)) {
        return 1;
    }
    CRKeywordErrorString("Invalid format unit text %s", unit);
    CRInfoLine("Unit incompatible with base unit %s", baseUnit);
    return 0;
}

static int CRSetFieldWidth(CROutputFormat_t *rule, const CRLineItem_t *item)
{
    int width = 0;
    // Writes into the 0 set above only when the item is an integer; otherwise the 0 falls below
    // the minimum and is refused.
    CRIntegerItem(item, &width);
    // Tested apart from the minimum only to give a clearer message for a negative number.
    if (width < 0) {
        CRKeywordErrorInt("Invalid negative field width value %d", width);
        return 0;
    }
    if (width < CR_MIN_FIELD_WIDTH) {
        CRKeywordErrorInt2("Field width %d less than minimum %d", width, CR_MIN_FIELD_WIDTH);
        return 0;
    }
    if (width > CR_MAX_FIELD_WIDTH) {
        CRKeywordErrorInt2("Field width %d greater than maximum %d", width, CR_MAX_FIELD_WIDTH);
        return 0;
    }
    // Has to be stored before the accuracy is read, as CRSetAccuracy compares with it. Widths from
    // 7 to 30 get this far.
    rule->fieldWidth = width;
    return 1;
}

static int CRSetAccuracy(CROutputFormat_t *rule, const CRLineItem_t *item)
{
    int accuracy = 0;
    CRIntegerItem(item, &accuracy);
    if (accuracy < 0) {
        CRKeywordErrorInt("Invalid negative accuracy value %d", accuracy);
        return 0;
    }
    // An accuracy equal to the width is refused as well. With a width of 10 the largest accuracy
    // allowed is 9.
    if (accuracy >= rule->fieldWidth) {
        CRKeywordErrorInt2("Accuracy %d not less than field width %d", accuracy, rule->fieldWidth);
        return 0;
    }
    rule->accuracy = accuracy;
    return 1;
}

// Format type, field width and accuracy from item 3 on.
static int CRSetOutputLayout(CROutputFormat_t *rule, int nrOfItems, CRLineItem_t **items)
{
    // The first three items are type, scope and unit. Behind them format type, width and accuracy
    // are optional: for POWER ALL Watts FP 10 3 the type is read at 3, the width at 4 and the
    // accuracy at 5, and without FP width and accuracy move one place forward.
    int next = 3;
    if (next < nrOfItems) {
        // A number is not a label of this group and gives -1, which shows that the format type was
        // left out.
        int formatType = CREnumItem(items[next], CR_GROUP_FORMAT_TYPE);
        if (formatType >= 0) {
            rule->formatType = static_cast<CRFormatType_t>(formatType);
            next++;
        }
    }
    // Raises next only when there is an item, so the accuracy is looked for in the place behind
    // the width.
    if (next < nrOfItems && !CRSetFieldWidth(rule, items[next++])) {
        return 0;
    }
    if (next < nrOfItems && !CRSetAccuracy(rule, items[next])) {
        return 0;
    }
    return 1;
}

static void CRProcessOutputFormat(int nrOfItems, CRLineItem_t **items)
{
    // The rule is completed on the stack and copied to the heap after the last check, so a line
    // with any error adds nothing to the list.
    CROutputFormat_t rule = {};
    rule.outputType = CREnumItem(items[0], CR_GROUP_OUTPUT_TYPE);
    // Layout used when the optional items are missing. It differs from the rows in
    // CRDataOutputFormat, so naming only a unit for a type also changes its format, width and
    // accuracy.
    rule.formatType = CR_FORMAT_AUTO;
    rule.fieldWidth = CR_MIN_FIELD_WIDTH;
    rule.accuracy = CR_DEFAULT_ACCURACY;
    CRSetOutputScope(&rule, items[1]->text);
    // Needs output type and scope to be set. It comes ahead of unit and layout, so a repeated rule
    // gets this one message whatever its other items are.
    for (int i = 0; i < CRNrOfOutputFormats; i++) {
        if (CROutputFormatMatches(CROutputFormat[i], &rule)) {
            CRKeywordErrorString2("Output type %s item %s already found",
                                  CRGetEnumerationLabel(CR_GROUP_OUTPUT_TYPE, rule.outputType),
                                  CROutputScopeLabel(&rule));
            return;
        }
    }
    // The unit is checked first and the layout only if it fits, so a line reports one of the two
    // problems at a time.
    if (!CRSetOutputUnit(&rule, items[2]->text) || !CRSetOutputLayout(&rule, nrOfItems, items)) {
        return;
    }
    CROutputFormat_t *stored = static_cast<CROutputFormat_t *>(CRNewRecord(sizeof(CROutputFormat_t)));
    *stored = rule;
    CR_APPEND_TO_LIST(CROutputFormat, CRNrOfOutputFormats, stored);
}

static void CRProcessOutputAlignment(CRLineItem_t **items)
{
    int item = CREnumItem(items[0], CR_GROUP_ALIGNMENT_ITEM);
    // The syntax check accepts only the listed items; an unknown one must not index the table.
    if (item < 0 || item >= CR_NR_OF_ALIGNMENT_ITEMS) {
        return;
    }
    CROutputAlignment_t *entry = &CROutputAlignment[item];
    if (entry->defined) {
        CRKeywordErrorString("Alignment item %s already found", CRGetEnumerationLabel(CR_GROUP_ALIGNMENT_ITEM, item));
        return;
    }
    // Zeros make an item that does not parse fail the test for positive values below.
    int column[CR_NR_OF_ALIGNMENT_COLUMNS] = {0, 0, 0};
    for (int i = 0; i < CR_NR_OF_ALIGNMENT_COLUMNS; i++) {
        CRIntegerItem(items[i + 1], &column[i]);
    }
    // The three rules are tested for all columns one after another, so the message names the most
    // basic fault first: positive, then not too large, then increasing.
    for (int i = 0; i < CR_NR_OF_ALIGNMENT_COLUMNS; i++) {
        if (column[i] < 1) {
            CRKeywordError("Alignment values must be positive");
            return;
        }
    }
    for (int i = 0; i < CR_NR_OF_ALIGNMENT_COLUMNS; i++) {
        if (column[i] > CR_MAX_ALIGNMENT_COLUMN) {
            CRKeywordError("One or more alignment values too large");
            return;
        }
    }
    // The columns have to increase strictly: 30 39 48 passes and 30 30 48 is refused. Gaps of any
    // size are fine.
    if (column[0] >= column[1] || column[1] >= column[2]) {
        CRKeywordError("Alignment values must be consecutive");
        return;
    }
    // The columns are copied together after the last check, so an entry never holds a mixture of
    // default and given columns.
    memcpy(entry->column, column, sizeof(column));
    entry->defined = 1;
}

// ---------------------------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------------------------

// Each group answers 1 when the keyword is one of its own.
static int CRProcessNamesAndEvents(int keyword, int nrOfItems, CRLineItem_t **items)
{
    // The dispatchers split the keywords between them and no keyword occurs in two of them, so
    // their order in CRProcessKeywordItems does not change the result. A new keyword needs a case
    // in one of them besides its row in the keyword table.
    switch (keyword) {
    case CR_KW_MISSION:
        CRProcessMission(nrOfItems, items);
        return 1;
    case CR_KW_COMMAND_LINE:
        CRProcessCommandLine(items[0]->text);
        return 1;
    case CR_KW_DATA_PATH:
        CRProcessDataPath(items);
        return 1;
    case CR_KW_COMMAND_NAME_DEF:
        // Commands and sequences share one function and differ only in the list that is passed in.
        // A key is therefore compared within its own list, and a command and a sequence may use
        // the same one.
        CRProcessNameDef(&CRCommandDef, &CRNrOfCommandDefs, nrOfItems, items);
        return 1;
    case CR_KW_SEQUENCE_NAME_DEF:
        CRProcessNameDef(&CRSequenceDef, &CRNrOfSequenceDefs, nrOfItems, items);
        return 1;
    case CR_KW_OBCP_NAME_DEF:
        CRProcessOBCPNameDef(nrOfItems, items);
        return 1;
    case CR_KW_TELEMETRY_CHECK:
        CRProcessTelemetryCheck(nrOfItems, items);
        return 1;
    case CR_KW_RELATED_EVENTS:
        CRProcessRelatedEvents(nrOfItems, items);
        return 1;
    case CR_KW_DERIVED_EVENT:
        CRProcessDerivedEvent(nrOfItems, items);
        return 1;
    case CR_KW_OUTPUT_EVENTS:
        CRProcessOutputEvents(nrOfItems, items);
        return 1;
    case CR_KW_EXCLUDE_ACTIONS:
        CRProcessExcludeActions(nrOfItems, items);
        return 1;
    case CR_KW_DO_NOT_EXPAND_EXPS:
        CRProcessDoNotExpand(nrOfItems, items);
        return 1;
    default:
        return 0;
    }
}

static int CRProcessSingleEvents(int keyword, CRLineItem_t **items)
{
    // These keywords hold a single value and may not be repeated, so they overwrite the default
    // without looking for an earlier definition. CRProcessConfigLine has refused a second line by
    // then.
    switch (keyword) {
    case CR_KW_POINTING_EVENT:
        CRSetEventLabel(CRPointingEventLabel, &CRPointingEventDefined, items[0]);
        return 1;
    case CR_KW_RESOLVE_TO_EVENT:
        CRSetEventLabel(CRResolveToEventLabel, &CRResolveToEventDefined, items[0]);
        return 1;
    case CR_KW_LATENCY_EOP_EVENT:
        CRSetEventLabel(CRLatencyEoPEventLabel, &CRLatencyEoPEventDefined, items[0]);
        return 1;
    case CR_KW_LATENCY_METHOD:
        CRLatencyMethod = CREnumItem(items[0], CR_GROUP_LATENCY_METHOD);
        return 1;
    case CR_KW_SOP_EVENT:
        CRSetEventLabel(CRPassSoPEventLabel, &CRPassSoPEventDefined, items[0]);
        return 1;
    case CR_KW_EOP_EVENT:
        CRSetEventLabel(CRPassEoPEventLabel, &CRPassEoPEventDefined, items[0]);
        return 1;
    default:
        return 0;
    }
}

static int CRProcessFileProduction(int keyword, CRLineItem_t **items)
{
    // The two keywords that only choose an enumeration value are stored right here; the others
    // need checks or a record and go to their own function.
    switch (keyword) {
    case CR_KW_FILE_TEMPLATE:
        CRProcessFileTemplate(items);
        return 1;
    case CR_KW_GENERATE_FORMAT:
        CRProcessGenerateFormat(items);
        return 1;
    case CR_KW_REFERENCE_FILE:
        CRProcessReferenceFile(items);
        return 1;
    case CR_KW_GENERATE_PROFILE:
        CRProcessGenerateProfile(items);
        return 1;
    case CR_KW_PTR_RESOLVE:
        CRProcessPTRResolve(items);
        return 1;
    case CR_KW_PTR_MTL_COMMANDS:
        CRPTRMTLCommands = CREnumItem(items[0], CR_GROUP_PTR_MTL_COMMANDS);
        return 1;
    case CR_KW_PTR_SOURCE_DESTINATION:
        CRProcessPTRSourceDestination(items[0]);
        return 1;
    case CR_KW_POR_WRITE_SOURCE_FILES:
        CRPORWriteSourceFiles = CREnumItem(items[0], CR_GROUP_POR_SOURCE_FILES);
        return 1;
    default:
        return 0;
    }
}

static int CRProcessWriterConfig(int keyword, int nrOfItems, CRLineItem_t **items)
{
    // XML_writer_config, XML_EVF_writer_config and XML_profile_config have a fixed number of
    // mandatory items, so their functions need no count. The other two have optional items and
    // take it.
    switch (keyword) {
    case CR_KW_XML_WRITER_CONFIG:
        CRProcessXMLWriterConfig(items);
        return 1;
    case CR_KW_XML_EVF_WRITER_CONFIG:
        CRProcessXMLEVFWriterConfig(items);
        return 1;
    case CR_KW_XML_PROFILE_CONFIG:
        CRProcessXMLProfileConfig(items);
        return 1;
    case CR_KW_PORXML_CONFIG_PARAM:
        CRProcessPORXMLConfigParam(nrOfItems, items);
        return 1;
    case CR_KW_PTR_INERTIALISE_EVENT:
        CRProcessInertialiseEvent(nrOfItems, items);
        return 1;
    default:
        return 0;
    }
}

static int CRProcessOutputAndPower(int keyword, int nrOfItems, CRLineItem_t **items)
{
    switch (keyword) {
    case CR_KW_SETTING:
        CRProcessSetting(nrOfItems, items);
        return 1;
    case CR_KW_OUTPUT_FILES:
        CRProcessOutputFiles(nrOfItems, items);
        return 1;
    case CR_KW_OUTPUT_FORMAT:
        CRProcessOutputFormat(nrOfItems, items);
        return 1;
    case CR_KW_OUTPUT_ALIGNMENT:
        CRProcessOutputAlignment(items);
        return 1;
    case CR_KW_POWER_ALGORITHM:
        CRPowerAlgorithm = CREnumItem(items[0], CR_GROUP_POWER_ALGORITHM);
        return 1;
    case CR_KW_POWER_MODEL:
        CRProcessPowerModel(nrOfItems, items);
        return 1;
    case CR_KW_RESOURCES_REPORT:
        CRProcessResourcesReport(items);
        return 1;
    default:
        return 0;
    }
}

static int CRProcessResourcesAndPeriods(int keyword, int nrOfItems, CRLineItem_t **items)
{
    // These keywords belong to resources and planning periods, whose data is not kept in this
    // module. They are passed on with items that have been matched but not stored.
    switch (keyword) {
    case CR_KW_RESOURCE:
        CRProcessResource(nrOfItems, items);
        return 1;
    case CR_KW_PLANNING_PERIODS:
        CRProcessPlanningPeriods(nrOfItems, items);
        return 1;
    case CR_KW_ORBIT_NUMBERING:
        CRProcessOrbitNumbering(nrOfItems, items);
        return 1;
    case CR_KW_ORBIT_NUMBER_EVENT:
        CRProcessOrbitNumberEvent(nrOfItems, items);
        return 1;
    default:
        return 0;
    }
}

// Keyword numbers above 41 do nothing.
void CRProcessKeywordItems(int keyword, int nrOfItems, CRLineItem_t **items)
{
    // The functions behind the dispatchers read the first item without a test of their own, so a
    // line without items must not reach them.
    if (nrOfItems < 1) {
        return;
    }
    // Each dispatcher answers 1 for a keyword that it owns, whether or not the line was accepted,
    // so the chain stops at the first match and an Error does not send the line on to the next
    // group.
    if (CRProcessNamesAndEvents(keyword, nrOfItems, items) || CRProcessSingleEvents(keyword, items) ||
        CRProcessFileProduction(keyword, items) || CRProcessWriterConfig(keyword, nrOfItems, items) ||
        CRProcessResourcesAndPeriods(keyword, nrOfItems, items)) {
        return;
    }
    // Last in the chain, so its answer is not needed: a number that this group does not know
    // either is simply ignored.
    CRProcessOutputAndPower(keyword, nrOfItems, items);
}
