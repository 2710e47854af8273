/*
 * Reports what happened in a time step in two forms: one text line per change, and tables whose
 * rows show the full state. The change lines come from the change arrays, the table rows from the
 * current experiments, modules and state parameters, with the change counts only deciding whether
 * a row is due. Headers and rows walk the same arrays in the same order, which keeps each value
 * under its name. OWFixTimeColumn has to run before the headers are written, and OWFormatStepTimes
 * before the lines and rows of a step.
 */
#include "OWChangeReports.h"

#include <cstdio>
#include <string>

#include "OWColumns.h"
#include "OWParamValues.h"
#include "OWReportFiles.h"
#include "TEActionHandler.h"
#include "TEActionStart.h"
#include "OutputWriter.h"
#include "TEModeHandler.h"
#include "TEStateParameters.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

// Has to match the fixed cell of OWWriteTableCell, one blank and 15 characters, because the rule
// length is worked out from it.
#define OW_TABLE_CELL_WIDTH 16  // " %15.15s"
// State parameters that hold times are written in this format, whatever OWTimeFormat says.
#define OW_STATE_PARAM_TIME_FORMAT QUOR_ITL_FORMAT

static const char* OWModeSourceText(int32_t source)
{
    // A source that is neither an action nor a condition comes out as the trigger text.
    return source == TE_SET_BY_ACTION ? "ACTION" : source == TE_SET_BY_CONDITION ? "MS condition" : "QUORNG Trigger";
}

static const char* OWModuleStateSourceText(int32_t source)
{
    return source == TE_SET_BY_ACTION ? "ACTION" : source == TE_SET_BY_MODE ? "MODE" : "QUORNG Trigger";
}

static void OWWriteModeChanges(FILE* stream)
{
    for (int32_t i = 0; i < TENrOfModeChanges; i++) {
        const TEModeChange_t* change = &TEModeChange[i];
        fprintf(stream, "%s   Experiment %s mode changed from %s to %s", OWTimeText, change->experiment,
                change->previousMode, change->newMode);
        fprintf(stream, " updated from %s%s", OWModeSourceText(change->source), OWNewLine);
    }
}

static void OWWriteModuleStateChanges(FILE* stream)
{
    for (int32_t i = 0; i < TENrOfModuleStateChanges; i++) {
        const TEModuleStateChange_t* change = &TEModuleStateChange[i];
        fprintf(stream, "%s   Experiment %s module %s state changed from %s to %s", OWTimeText, change->experiment,
                change->module, change->previousState, change->newState);
        fprintf(stream, " updated from %s%s", OWModuleStateSourceText(change->source), OWNewLine);
    }
}

static void OWWriteActionChanges(FILE* stream)
{
    for (int32_t i = 0; i < TENrOfActionChanges; i++) {
        const TEActionChange_t* change = &TEActionChange[i];
        fprintf(stream, "%s   Experiment %s action %s source %s changed to %s", OWTimeText, change->experiment,
                change->action, change->isRepeating ? "REPEATING" : "TIMELINE", change->state ? "RUNNING" : "IDLE");
        fprintf(stream, " at call level %d%s", change->callLevel, OWNewLine);
    }
}

static void OWWriteStateParamChanges(FILE* stream)
{
    std::string value;
    for (int32_t i = 0; i < TENrOfStateParamChanges; i++) {
        const TEStateParamChange_t* change = &TEStateParamChange[i];
        // The string is reused for each change, so it is emptied first to keep the previous value
        // out of the line.
        value.clear();
        OWFormatParamValue(&value, &change->value, OW_STATE_PARAM_TIME_FORMAT);
        fprintf(stream, "%s   Experiment %s state parameter %s changed to %s%s", OWTimeText, change->experiment,
                change->parameter, value.c_str(), OWNewLine);
    }
}

void OWWriteChangeLines(void)
{
    // Each file is optional: a null pointer skips its changes while the other files are still
    // written.
    if (OWModeChangesFilePtr != nullptr) {
        OWWriteModeChanges(OWModeChangesFilePtr);
    }
    if (OWMSChangesFilePtr != nullptr) {
        OWWriteModuleStateChanges(OWMSChangesFilePtr);
    }
    if (OWActionChangesFilePtr != nullptr) {
        OWWriteActionChanges(OWActionChangesFilePtr);
    }
    if (OWSPChangesFilePtr != nullptr) {
        OWWriteStateParamChanges(OWSPChangesFilePtr);
    }
}

// ---- Tables ----

// A table cell: " %15.15s", comma-separated ",%s".
static void OWWriteTableCell(FILE* stream, const char* text)
{
    // In the fixed layout a longer text is cut to its first 15 characters and a shorter one is
    // right-aligned; comma-separated cells keep the full text.
    fprintf(stream, OWUseCSVFormat ? ",%s" : " %15.15s", text);
}

// The first two header lines' start: the time label, in the fixed layout followed by three blanks.
static void OWWriteTableLabel(FILE* stream, int32_t line)
{
    OWWriteTimeLabel(stream, line);
    if (!OWUseCSVFormat) {
        // OWWriteRowStart puts the same three blanks after the time, so header and rows begin
        // their first cell in one column.
        fputs("   ", stream);
    }
}

static void OWWriteTableRule(FILE* stream, int32_t nrOfColumns)
{
    // The 3 counts the blanks after the time. A 20-character time and 4 columns give 20 + 3 + 64 =
    // 87 dashes; comma-separated output gets no rule.
    OWWriteRule(stream, OWTimeColumnWidth + 3 + OW_TABLE_CELL_WIDTH * nrOfColumns);
}

static void OWPrintModesHeader(FILE* stream)
{
    OWWriteTableLabel(stream, 1);
    if (!OWUseCSVFormat) {
        // Modes have only one line of names, so the first line is filled with blanks, 48 of them
        // for 3 experiments.
        fprintf(stream, "%*s", OW_TABLE_CELL_WIDTH * TENrOfExperiments, "");
    }
    fputs(OWNewLine, stream);
    OWWriteTableLabel(stream, 2);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        OWWriteTableCell(stream, TEExperiment[i]->label);
    }
    fputs(OWNewLine, stream);
    OWWriteTableRule(stream, TENrOfExperiments);
}

// Gives the column count of the module table, one for each module over all experiments, which sets
// the length of its rule.
static int32_t OWNrOfModules(void)
{
    int32_t count = 0;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        count += TEExperiment[i]->nrOfModules;
    }
    return count;
}

static void OWPrintModuleStatesHeader(FILE* stream)
{
    OWWriteTableLabel(stream, 1);
    // The experiment label is repeated above each of its modules, so an experiment with 3 modules
    // takes 3 cells and one without modules takes none.
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        for (int32_t m = 0; m < TEExperiment[i]->nrOfModules; m++) {
            OWWriteTableCell(stream, TEExperiment[i]->label);
        }
    }
    fputs(OWNewLine, stream);
    OWWriteTableLabel(stream, 2);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        for (int32_t m = 0; m < TEExperiment[i]->nrOfModules; m++) {
            OWWriteTableCell(stream, TEExperiment[i]->modules[m]->label);
        }
    }
    fputs(OWNewLine, stream);
    OWWriteTableRule(stream, OWNrOfModules());
}

static void OWPrintStateParamsHeader(FILE* stream)
{
    OWWriteTableLabel(stream, 1);
    for (int32_t i = 0; i < TENrOfStateParams; i++) {
        OWWriteTableCell(stream, TEStateParam[i]->experimentLabel);
    }
    fputs(OWNewLine, stream);
    OWWriteTableLabel(stream, 2);
    for (int32_t i = 0; i < TENrOfStateParams; i++) {
        OWWriteTableCell(stream, TEStateParam[i]->parameterLabel);
    }
    fputs(OWNewLine, stream);
    OWWriteTableRule(stream, TENrOfStateParams);
}

// The table files must be open by now, as a table whose file pointer is null gets no header.
void OWPrintStateTableHeaders(void)
{
    if (OWModesFilePtr != nullptr) {
        OWPrintModesHeader(OWModesFilePtr);
    }
    if (OWModuleStatesFilePtr != nullptr) {
        OWPrintModuleStatesHeader(OWModuleStatesFilePtr);
    }
    if (OWStateParamsFilePtr != nullptr) {
        OWPrintStateParamsHeader(OWStateParamsFilePtr);
    }
}

static void OWWriteModesRow(FILE* stream)
{
    OWWriteRowStart(stream);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        // The flag is looked at first, so the label is used only while the mode is defined.
        OWWriteTableCell(stream, experiment->modeUndefined ? "UNDEFINED" : experiment->modeLabel);
    }
    fputs(OWNewLine, stream);
}

static void OWWriteModuleStatesRow(FILE* stream)
{
    OWWriteRowStart(stream);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        // Has to loop just as OWPrintModuleStatesHeader does, or states would land under the wrong
        // module.
        for (int32_t m = 0; m < TEExperiment[i]->nrOfModules; m++) {
            const TEModule_t* module = TEExperiment[i]->modules[m];
            OWWriteTableCell(stream, module->stateUndefined ? "UNDEFINED" : module->stateLabel);
        }
    }
    fputs(OWNewLine, stream);
}

static void OWWriteStateParamsRow(FILE* stream)
{
    std::string value;
    OWWriteRowStart(stream);
    for (int32_t i = 0; i < TENrOfStateParams; i++) {
        value.clear();
        OWFormatParamValue(&value, &TEStateParam[i]->value, OW_STATE_PARAM_TIME_FORMAT);
        OWWriteTableCell(stream, value.c_str());
    }
    fputs(OWNewLine, stream);
}

void OWWriteStateTableRows(void)
{
    // The first step gives a row even without changes, so the table starts with the initial state.
    // A later step with a single changed mode still writes the mode of every experiment.
    if (OWModesFilePtr != nullptr && (OWFirstTimeStep || TENrOfModeChanges > 0)) {
        OWWriteModesRow(OWModesFilePtr);
    }
    if (OWModuleStatesFilePtr != nullptr && (OWFirstTimeStep || TENrOfModuleStateChanges > 0)) {
        OWWriteModuleStatesRow(OWModuleStatesFilePtr);
    }
    if (OWStateParamsFilePtr != nullptr && (OWFirstTimeStep || TENrOfStateParamChanges > 0)) {
        OWWriteStateParamsRow(OWStateParamsFilePtr);
    }
}
