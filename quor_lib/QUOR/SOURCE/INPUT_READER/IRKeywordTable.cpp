/*
 * Holds the constant data that drives the keyword checks: a text for each item type and a row for
 * each keyword. IRFindKeyword turns a name into a row index, and the checks and the processing
 * then index the rows with that same number. The rows must therefore stand in the order of the
 * IR_KEYWORD_ numbers, from Version at 0 to Source_file at 28. Unused item slots of a row are
 * zero, which equals IR_ITEM_LABEL, so the items per dataset, not the type, tell where the list
 * ends.
 */
#include "IRKeywordTable.h"

#include "QUORStringUtils.h"

// Indexed by the IR_ITEM_ numbers without a range test: IR_ITEM_DELTA_TIME, 12, gives "delta
// time". A new item type needs its text at the matching position, since a list that is too short
// would leave a null pointer at the end.
const char* const IRDataTypeLabel[IR_NR_OF_ITEM_TYPES] = {
    "label",     "identifier", "action call", "string",     "integer",    "[SOC]",       "[PTR]",     "[INCLUDE]",
    "[COMMENT]", "[*]",        "time",        "date",       "delta time", "real value",  "param value",
};

// Name, number, section, allowed in POR files, allowed on flight-dynamics embedded lines, stop on
// error, datasets from 1 to 1, items per dataset, and the items (an optional one does not report).
const IRDataKeyword_t IRDataKeyword[IR_NR_OF_KEYWORDS] = {
    {"Version", IR_KEYWORD_VERSION, IR_STATE_HEADER, 0, 0, 1, 1, 1, 1,
     {{IR_ITEM_INTEGER, "", 1}}},
    {"Custom_file", IR_KEYWORD_CUSTOM_FILE, IR_STATE_HEADER, 0, 1, 0, 1, 1, 1,
     {{IR_ITEM_STRING, "", 1}}},
    {"GSEP_file", IR_KEYWORD_GSEP_FILE, IR_STATE_HEADER, 0, 1, 0, 1, 1, 1,
     {{IR_ITEM_STRING, "", 1}}},
    {"Ref_date", IR_KEYWORD_REF_DATE, IR_STATE_HEADER, 0, 1, 1, 1, 1, 1,
     {{IR_ITEM_DATE, "", 1}}},
    {"Start_time", IR_KEYWORD_START_TIME, IR_STATE_HEADER, 0, 1, 1, 1, 1, 1,
     {{IR_ITEM_TIME, "", 1}}},
    {"End_time", IR_KEYWORD_END_TIME, IR_STATE_HEADER, 0, 1, 1, 1, 1, 1,
     {{IR_ITEM_TIME, "", 1}}},
    {"ZEMBLA_FD_start_time", IR_KEYWORD_FD_START_TIME, IR_STATE_HEADER, 0, 1, 0, 1, 1, 2,
     {{IR_ITEM_LABEL, "", 1}, {IR_ITEM_DELTA_TIME, "", 0}}},
    {"ZEMBLA_FD_end_time", IR_KEYWORD_FD_END_TIME, IR_STATE_HEADER, 0, 1, 0, 1, 1, 2,
     {{IR_ITEM_LABEL, "", 1}, {IR_ITEM_DELTA_TIME, "", 0}}},
    {"Cooling_end_time", IR_KEYWORD_COOLING_END_TIME, IR_STATE_HEADER, 0, 1, 0, 1, 1, 1,
     {{IR_ITEM_TIME, "", 1}}},
    {"Init_mode", IR_KEYWORD_INIT_MODE, IR_STATE_HEADER, 1, 0, 0, 1, 1, 2,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_IDENTIFIER, "", 1}}},
    {"Init_SP", IR_KEYWORD_INIT_SP, IR_STATE_HEADER, 1, 0, 0, 1, 1, 3,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_PARAM_VALUE, "", 1}, {IR_ITEM_IDENTIFIER, "", 0}}},
    {"Init_MS", IR_KEYWORD_INIT_MS, IR_STATE_HEADER, 1, 0, 0, 1, 1, 3,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_IDENTIFIER, "", 1}}},
    {"Init_memory", IR_KEYWORD_INIT_MEMORY, IR_STATE_HEADER, 1, 0, 0, 1, 1, 3,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_REAL, "Mbytes", 1}, {IR_ITEM_REAL, "Mbytes", 0}}},
    {"Init_PM", IR_KEYWORD_INIT_PM, IR_STATE_HEADER, 1, 0, 0, 1, 1, 2,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_REAL, "", 1}}},
    {"Init_data_store", IR_KEYWORD_INIT_DATA_STORE, IR_STATE_HEADER, 1, 0, 0, 1, 1, 4,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_REAL, "Mbytes", 1}, {IR_ITEM_REAL, "Mbytes", 0}}},
    {"Init_ds_priority", IR_KEYWORD_INIT_DS_PRIORITY, IR_STATE_HEADER, 1, 0, 0, 1, 1, 3,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_INTEGER, "", 0}}},
    {"Init_FTS_datavolume", IR_KEYWORD_INIT_FTS_DATAVOLUME, IR_STATE_HEADER, 1, 0, 0, 1, 1, 2,
     {{IR_ITEM_INTEGER, "", 1}, {IR_ITEM_REAL, "Mbytes", 1}}},
    {"Init_exp_pid", IR_KEYWORD_INIT_EXP_PID, IR_STATE_HEADER, 1, 0, 0, 1, 1, 2,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_INTEGER, "", 1}}},
    {"Init_module_pid", IR_KEYWORD_INIT_MODULE_PID, IR_STATE_HEADER, 1, 0, 0, 1, 1, 3,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_INTEGER, "", 1}}},
    {"Init_action_pid", IR_KEYWORD_INIT_ACTION_PID, IR_STATE_HEADER, 1, 0, 0, 1, 1, 3,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_INTEGER, "", 1}}},
    {"Init_pid_routing", IR_KEYWORD_INIT_PID_ROUTING, IR_STATE_HEADER, 1, 0, 0, 1, 1, 4,
     {{IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_IDENTIFIER, "", 1}, {IR_ITEM_IDENTIFIER, "", 1}}},
    {"Plugin_parameter", IR_KEYWORD_PLUGIN_PARAMETER, IR_STATE_HEADER, 1, 0, 0, 1, 1, 1,
     {{IR_ITEM_PARAM_VALUE, "", 1}}},
    {"PTR_MTL_commands", IR_KEYWORD_PTR_MTL_COMMANDS, IR_STATE_HEADER, 0, 1, 0, 1, 1, 1,
     {{IR_ITEM_IDENTIFIER, "", 1}}},
    {"Include_file", IR_KEYWORD_INCLUDE_FILE, IR_STATE_INCLUDES, 1, 1, 0, 1, 1, 3,
     {{IR_ITEM_IDENTIFIER, "", 0}, {IR_ITEM_STRING, "", 1}, {IR_ITEM_TIME, "", 0}}},
    {"Include", IR_KEYWORD_INCLUDE, IR_STATE_INCLUDES, 1, 1, 0, 1, 1, 3,
     {{IR_ITEM_IDENTIFIER, "", 0}, {IR_ITEM_STRING, "", 1}, {IR_ITEM_TIME, "", 0}}},
    {"Comment", IR_KEYWORD_COMMENT, IR_STATE_BODY, 1, 1, 0, 1, 1, 2,
     {{IR_ITEM_LABEL, "", 0}, {IR_ITEM_STRING, "", 1}}},
    {"Operator_request", IR_KEYWORD_OPERATOR_REQUEST, IR_STATE_BODY, 1, 1, 0, 1, 1, 2,
     {{IR_ITEM_LABEL, "", 0}, {IR_ITEM_STRING, "", 1}}},
    {"Description", IR_KEYWORD_DESCRIPTION, IR_STATE_BODY, 1, 1, 0, 1, 1, 2,
     {{IR_ITEM_LABEL, "", 0}, {IR_ITEM_STRING, "", 1}}},
    {"Source_file", IR_KEYWORD_SOURCE_FILE, IR_STATE_BODY, 1, 0, 0, 1, 1, 1,
     {{IR_ITEM_STRING, "", 1}}},
};

// Searches from the first row and stops at the first match. For "ref_date" the rows 0 to 2 fail
// and row 3 answers, which is also IR_KEYWORD_REF_DATE. The index is returned, not the row's
// number field, so the two have to agree.
int32_t IRFindKeyword(const char* keyword)
{
    for (int32_t i = 0; i < IR_NR_OF_KEYWORDS; i++) {
        if (QUORCompareLabels(keyword, IRDataKeyword[i].name)) {
            return i;
        }
    }
    // Callers can pass -1 on: IRCheckKeywordItems answers 0 for it, and IRReportKeywordUsage and
    // IRProcessKeywordItems do nothing, because each tests the range before using the table.
    return -1;
}
