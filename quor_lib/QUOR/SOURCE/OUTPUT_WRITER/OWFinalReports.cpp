/*
 * Writes three text reports to global streams, and a writer whose stream is null does nothing. The
 * versions report walks the loaded files of four readers. The command resources table has a
 * heading and rows that must agree column by column, in CSV or fixed width; both kinds of period
 * are first gathered into one record, so a single routine prints them. The final states are
 * collected as text lines from the global run tables, and a block is written only once its lines
 * are known, because its title and count come first and an empty block leaves no trace.
 */
#include "OWFinalReports.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "CRFileReader.h"
#include "ConfigReader.h"
#include "DRFileReader.h"
#include "EHFileReader.h"
#include "IRFileReader.h"
#include "OWColumns.h"
#include "OWConflicts.h"
#include "OWParamValues.h"
#include "OWReportFiles.h"
#include "OWResourceReports.h"
#include "OutputWriter.h"
#include "QUORStringUtils.h"
#include "TEActionHandler.h"
#include "TEDataFlowHandler.h"
#include "TEStateParameters.h"
#include "TEStateHandler.h"
#include "TETimelineHandler.h"

// Limits the text of one formatted line, terminator included. OWLine cuts longer text here; state
// parameter lines are joined as strings instead and have no such limit.
#define OW_LINE_LENGTH 1024
// Holds any 32-bit count: at most ten digits and the terminator.
#define OW_MTL_CELL_LENGTH 16
// Together with the 3 added in the rule sum this is the width of the first two count columns: lead
// 3 and 10 characters, then lead 1 and 10, makes 24.
#define OW_MTL_COMMAND_RULE 21
// Two more cells with the same leads and widths, 3 + 10 + 1 + 10.
#define OW_MTL_REDUNDANCY_RULE 24
// The width of one experiment group, 5 blanks and 18 characters between two bars in the heading,
// and 6 + 5 + 3 + 5 + 6 in a row. Changing either format string means changing this number too.
#define OW_MTL_EXPERIMENT_RULE 25

// ---- versions.out ----

typedef const QUORLoadedFile_t* (*OWLoadedFileGetter_t)(int index);

// The loaded files of one reader in reading order, indented by include level.
static void OWWriteLoadedFiles(FILE* stream, int count, OWLoadedFileGetter_t getFile)
{
    for (int i = 0; i < count; i++) {
        const QUORLoadedFile_t* file = getFile(i);
        if (file == nullptr) {
            continue;
        }
        // Counting starts at 1, so a file of include level 1 stands at the margin and one of level
        // 3 gets two indents, six blanks.
        for (int32_t level = 1; level < file->includeLevel; level++) {
            fputs("   ", stream);
        }
        fputs(file->fileName, stream);
        if (file->versionFound) {
            fprintf(stream, " (%s)", file->version);
        }
        fputs(OWNewLine, stream);
    }
}

void OWWriteVersionsFile(void)
{
    FILE* stream = OWVersionsFilePtr;
    if (stream == nullptr) {
        return;
    }
    OWWriteLoadedFiles(stream, CRGetNrOfLoadedFiles(), CRGetLoadedFile);
    OWWriteLoadedFiles(stream, DRGetNrOfLoadedFiles(), DRGetLoadedFile);
    OWWriteLoadedFiles(stream, IRGetNrOfLoadedFiles(), IRGetLoadedFile);
    OWWriteLoadedFiles(stream, EHGetNrOfLoadedFiles(), EHGetLoadedFile);
}

// ---- MTL_resources.out ----

static int32_t OWMTLUsesRedundancy(void)
{
    // The heading and each row ask for this setting separately, so it has to stay the same for the
    // whole file or the columns no longer line up.
    return CRGetQUORBooleanSetting(MTL_USES_REDUNDANCY);
}

// Two heading lines with the same number of fields. An experiment owns two columns, so its label
// is written twice above "Total" and "Period".
static void OWPrintMTLResourcesHeaderCSV(FILE* stream, int32_t redundancy)
{
    fprintf(stream, "%s,Allocated,Timeline%s", OWTimeLabel1, redundancy ? ",Total,Redundant" : "");
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        fprintf(stream, ",%s,%s", TEExperiment[i]->label, TEExperiment[i]->label);
    }
    fputs(OWNewLine, stream);
    fprintf(stream, "%s,MTL cmds,MTL cmds%s", OWTimeLabel2, redundancy ? ",MTL cmds,MTL cmds" : "");
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        fputs(",Total,Period", stream);
    }
    fputs(OWNewLine, stream);
}

// The time labels are padded and also cut to the time column width, and experiment labels to 18
// characters, so a long label cannot push the later columns out of place.
static void OWPrintMTLResourcesHeaderFixed(FILE* stream, int32_t redundancy)
{
    const int32_t width = OWTimeColumnWidth;
    fprintf(stream, "%-*.*s    Allocated   Timeline%s", width, width, OWTimeLabel1,
            redundancy ? "        Total  Redundant" : "");
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        fprintf(stream, "     |%-18.18s|", TEExperiment[i]->label);
    }
    fputs(OWNewLine, stream);
    fprintf(stream, "%-*.*s     MTL cmds   MTL cmds%s", width, width, OWTimeLabel2,
            redundancy ? "     MTL cmds   MTL cmds" : "");
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        fprintf(stream, "     |%-9.9s%-9.9s|", "Total", "Period");
    }
    fputs(OWNewLine, stream);
    // The rule has to cover the full row: with redundancy and two experiments it is the time width
    // + 3 + 21 + 24 + 50, so the time width plus 98.
    OWWriteRule(stream, width + 3 + OW_MTL_COMMAND_RULE + (redundancy ? OW_MTL_REDUNDANCY_RULE : 0) +
                            OW_MTL_EXPERIMENT_RULE * TENrOfExperiments);
}

void OWPrintMTLResourcesHeader(void)
{
    FILE* stream = OWMTLResourcesFilePtr;
    if (stream == nullptr) {
        return;
    }
    if (OWUseCSVFormat) {
        OWPrintMTLResourcesHeaderCSV(stream, OWMTLUsesRedundancy());
    } else {
        OWPrintMTLResourcesHeaderFixed(stream, OWMTLUsesRedundancy());
    }
}

// One command period as a row reads it; a null total leaves the total and redundant cells "-".
typedef struct OWMTLPeriod_t {
    // When 0 there is no time to show, and OWWriteMTLTime writes a placeholder without reading the
    // time.
    int32_t hasTime;
    double time;
    // When 0 the value is not read and its cell shows "-".
    int32_t defined;
    uint32_t value;
    uint32_t nrOfCmds;
    const uint32_t* total;
    // This array and the next are indexed like TEExperiment and need an entry for each experiment;
    // a null array is printed as zeros.
    const uint32_t* expTotal;
    const uint32_t* expNrOfCmds;
} OWMTLPeriod_t;

// The text buffer must have at least OW_MTL_CELL_LENGTH bytes, since that size is assumed here and
// not passed in.
static void OWFormatCount(char* text, uint32_t count)
{
    snprintf(text, OW_MTL_CELL_LENGTH, "%u", count);
}

// A count cell: lead and the text right-aligned in 10, or ",%s".
static void OWWriteMTLCell(FILE* stream, const char* lead, const char* text)
{
    // The precision of 10 cuts nothing from a count, as the largest one, 4294967295, has exactly
    // ten digits.
    if (OWUseCSVFormat) {
        fprintf(stream, ",%s", text);
    } else {
        fprintf(stream, "%s%10.10s", lead, text);
    }
}

// A missing time still occupies its column. Fixed width shows a right-aligned "-", while CSV
// writes nothing, so the comma of the next cell leaves an empty first field.
static void OWWriteMTLTime(FILE* stream, const OWMTLPeriod_t* period)
{
    char text[QUOR_TIME_TEXT_SIZE];
    if (period->hasTime) {
        OWFormatColumnTime(text, period->time);
        fputs(text, stream);
    } else if (!OWUseCSVFormat) {
        fprintf(stream, "%*s", OWTimeColumnWidth, "-");
    }
}

// The two numbers of a group sit under "Total" and "Period". In fixed width the five-character
// cells keep the group at OW_MTL_EXPERIMENT_RULE characters; CSV writes the counts in full.
static void OWWriteMTLExperiments(FILE* stream, const OWMTLPeriod_t* period)
{
    char total[OW_MTL_CELL_LENGTH];
    char nrOfCmds[OW_MTL_CELL_LENGTH];
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        OWFormatCount(total, period->expTotal != nullptr ? period->expTotal[i] : 0);
        OWFormatCount(nrOfCmds, period->expNrOfCmds != nullptr ? period->expNrOfCmds[i] : 0);
        if (OWUseCSVFormat) {
            fprintf(stream, ",%s,%s", total, nrOfCmds);
        } else {
            fprintf(stream, "      %5.5s   %5.5s      ", total, nrOfCmds);
        }
    }
}

// Prints the cells in the order of the heading: time, allocated value, command count, the optional
// redundancy pair, then the experiments. A new column has to be added to both heading routines as
// well.
static void OWReportMTLResources(FILE* stream, const OWMTLPeriod_t* period)
{
    char text[OW_MTL_CELL_LENGTH];
    OWWriteMTLTime(stream, period);
    if (period->defined) {
        OWFormatCount(text, period->value);
    } else {
        strcpy(text, "-");
    }
    OWWriteMTLCell(stream, "   ", text);
    OWFormatCount(text, period->nrOfCmds);
    OWWriteMTLCell(stream, " ", text);
    // The pair of cells is written even without a total, because the heading already has the two
    // columns and the experiment groups must stay under their labels.
    if (OWMTLUsesRedundancy()) {
        if (period->total != nullptr) {
            OWFormatCount(text, *period->total);
            OWWriteMTLCell(stream, "   ", text);
            // The redundant commands are what the total holds beyond the period's own commands: a
            // total of 12 with 9 commands gives 3. The subtraction is unsigned, so it relies on
            // the total not being the smaller one.
            OWFormatCount(text, *period->total - period->nrOfCmds);
            OWWriteMTLCell(stream, " ", text);
        } else {
            OWWriteMTLCell(stream, "   ", "-");
            OWWriteMTLCell(stream, " ", "-");
        }
    }
    OWWriteMTLExperiments(stream, period);
    fputs(OWNewLine, stream);
}

static void OWReportClosedPeriod(FILE* stream)
{
    // The initialiser goes by position, so its order must follow the fields of OWMTLPeriod_t;
    // swapping two counts would still compile. A closed period always has a time, hence the
    // leading 1.
    const OWMTLPeriod_t period = {1,
                                  TEMTLResourcesTime,
                                  TEMTLResourcesDefined,
                                  TEMTLResourcesValue,
                                  TEMTLResourcesNrOfCmds,
                                  &TEMTLResourcesTotal,
                                  TEMTLExpResourcesTotal,
                                  TEMTLExpResourcesNrOfCmds};
    OWReportMTLResources(stream, &period);
}

static void OWReportLastPeriod(FILE* stream)
{
    // A default last period has no time of its own and gets the placeholder. The null total makes
    // both redundancy cells "-" for this row.
    const OWMTLPeriod_t period = {!TELastResourcesDefault,
                                  TELastResourcesTime,
                                  TELastResourcesDefined,
                                  TELastResourcesValue,
                                  TELastResourcesNrOfCmds,
                                  nullptr,
                                  TEExpLastResourcesTotal,
                                  TEExpLastResourcesNrOfCmds};
    OWReportMTLResources(stream, &period);
}

// Depends on TEReportMTLResources being set for the current step; without it the call writes
// nothing.
void OWWriteMTLResourcesRow(void)
{
    if (OWMTLResourcesFilePtr != nullptr && TEReportMTLResources) {
        OWReportClosedPeriod(OWMTLResourcesFilePtr);
    }
}

void OWWriteMTLResourcesFinish(void)
{
    FILE* stream = OWMTLResourcesFilePtr;
    if (stream == nullptr) {
        return;
    }
    if (TEReportMTLResources) {
        OWReportClosedPeriod(stream);
        // The conflicts follow the row they belong to. If a last period row comes as well, this
        // row asks for OW_MTL_FIRST_ONLY and the other for OW_MTL_ALL_BUT_FIRST; a row that stands
        // alone asks for OW_MTL_ALL.
        OWWriteConflicts(stream, 0, OWTimeText, 1, TEReportLastResources ? OW_MTL_FIRST_ONLY : OW_MTL_ALL, 0);
    }
    if (TEReportLastResources) {
        OWReportLastPeriod(stream);
        OWWriteConflicts(stream, 0, OWTimeText, 1, TEReportMTLResources ? OW_MTL_ALL_BUT_FIRST : OW_MTL_ALL, 0);
    }
}

// ---- final_states.out ----

#define OW_FULL_WIDTH 30
// Used with the width of 30 for the second Init_memory line, which shows far more digits than the
// experiment's own display format may do.
#define OW_FULL_PRECISION 20
#define OW_SP_INDENT 12  // "Init_SP: " and " = " around the two labels

// The lines of one block, written under its title and count once the block is complete.
typedef std::vector<std::string> OWLines_t;

// The line end is added after the formatting, so a text cut at OW_LINE_LENGTH still ends its line
// properly and does not run into the next one.
static std::string OWLine(const char* format, ...)
{
    char buffer[OW_LINE_LENGTH];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return std::string(buffer) + OWNewLine;
}

// A block with at least one line: title, count, the lines and an empty line. countText holds
// one "%d", filled with count.
static void OWWriteBlock(FILE* stream, const char* title, const char* countText, int32_t count,
                         const OWLines_t& lines, const char* comment = nullptr)
{
    // Without lines not even the title and count appear, so callers need no check of their own.
    if (lines.empty()) {
        return;
    }
    fprintf(stream, "%s%s", title, OWNewLine);
    // The count is passed separately because it need not equal the number of lines: a memory state
    // takes two of them.
    fprintf(stream, countText, count);
    fputs(OWNewLine, stream);
    if (comment != nullptr) {
        fprintf(stream, "%s%s", comment, OWNewLine);
    }
    for (const std::string& line : lines) {
        fputs(line.c_str(), stream);
    }
    fputs(OWNewLine, stream);
}

// Whether label is not the first described entry of a label-sorted description list (the one
// a timeline starts in), or the list is empty.
template <typename Described>
static int32_t OWIsNotFirst(const char* label, int count, Described** list)
{
    // The count is tested first, so TEFirstDescribed is not called for an empty list. An empty
    // list counts as "not first", which makes the callers report the label.
    return count <= 0 || !QUORCompareLabels(TEFirstDescribed(list, count)->label, label);
}

static void OWCollectModes(OWLines_t* lines)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        const DRExperiment_t* described = experiment->drExperiment;
        // A mode is left out when it is undefined or is the first described one, since a new
        // timeline starts in that anyway. An experiment without a description has nothing to
        // compare with, so its mode is reported.
        if (experiment->modeUndefined ||
            (described != nullptr && !OWIsNotFirst(experiment->modeLabel, described->nrOfModes, described->mode))) {
            continue;
        }
        lines->push_back(OWLine("Init_mode: %s %s", experiment->label, experiment->modeLabel));
    }
}

static void OWCollectModuleStates(OWLines_t* lines)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfModules; j++) {
            const TEModule_t* module = experiment->modules[j];
            const DRModule_t* described = module->drModule;
            // The same rule as for modes, applied to the module's own description: undefined and
            // starting states are left out, and a module without a description is reported.
            if (module->stateUndefined || (described != nullptr && !OWIsNotFirst(module->stateLabel,
                                                                                described->nrOfModuleStates,
                                                                                described->moduleState))) {
                continue;
            }
            lines->push_back(
                OWLine("Init_MS: %s %s %s", experiment->label, module->label, module->stateLabel));
        }
    }
}

// A memory value of the experiment's format, scaled by its factor.
static std::string OWMemoryText(const CROutputFormat_t* format, int32_t width, int32_t precision, double value)
{
    char text[OW_VALUE_TEXT_LENGTH];
    // The width and precision come from the caller, not from the format, so that one value can be
    // written both for display and with full digits.
    OWFormatValueWithParams(format->formatType, width, precision, text, value * format->factor);
    return text;
}

static void OWCollectMemories(OWLines_t* lines)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        // Experiments with data stores are left to OWCollectDataStores. For the others one
        // non-zero value of the two is enough to report both.
        if (experiment->nrOfDataStores > 0 || (experiment->memory == 0.0 && experiment->accumulatedMemory == 0.0)) {
            continue;
        }
        const CROutputFormat_t* format = OWMemoryOutputFormat[i];
        const int32_t widths[2][2] = {{format->fieldWidth, format->accuracy}, {OW_FULL_WIDTH, OW_FULL_PRECISION}};
        // The first pass writes a '#' line in the experiment's display format for the reader, the
        // second the same values at width 30 and precision 20 without '#'. OWWriteNonDefaultStates
        // relies on this pairing when it halves the line count.
        for (int32_t k = 0; k < 2; k++) {
            const std::string memory = OWMemoryText(format, widths[k][0], widths[k][1], experiment->memory);
            const std::string accumulated =
                OWMemoryText(format, widths[k][0], widths[k][1], experiment->accumulatedMemory);
            lines->push_back(OWLine("%sInit_memory: %s %s [%s] %s [%s]", k == 0 ? "#" : "", experiment->label,
                                    memory.c_str(), format->unit, accumulated.c_str(), format->unit));
        }
    }
}

static void OWCollectDataStores(OWLines_t* lines)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        const CROutputFormat_t* format = OWMemoryOutputFormat[i];
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            const TEDataStore_t* store = experiment->dataStores[j];
            // Only a store with both values exactly zero is skipped; an emptied store that once
            // held data still has its accumulated value and is written.
            if (store->fill == 0.0 && store->accumulated == 0.0) {
                continue;
            }
            const std::string fill = OWMemoryText(format, format->fieldWidth, format->accuracy, store->fill);
            const std::string accumulated =
                OWMemoryText(format, format->fieldWidth, format->accuracy, store->accumulated);
            lines->push_back(OWLine("Init_data_store: %s %s %s [%s] %s [%s]", experiment->label,
                                    store->drDataStore->label, fill.c_str(), format->unit, accumulated.c_str(),
                                    format->unit));
        }
    }
}

static void OWCollectPowerModel(OWLines_t* lines)
{
    if (!OWShowBatteryDoD()) {
        return;
    }
    const double depth = OWBatteryDoD();
    // The negated comparison also turns away a NaN, which a plain test for "zero or less" would
    // let through. Tiny positive depths below OW_ZERO_LIMIT are treated as zero.
    if (!(depth > 0.0) || depth < OW_ZERO_LIMIT) {
        return;
    }
    char text[OW_VALUE_TEXT_LENGTH];
    OWFormatValueWithParams(OWPowerTotalFormat->formatType, OWPowerTotalFormat->fieldWidth,
                            OWPowerTotalFormat->accuracy, text, depth);
    lines->push_back(OWLine("Init_PM: %s %s", "BATTERY_DOD", text));
}

// A quoted text of several lines, written over continuation lines indented under the value.
static int32_t OWIsSeveralLineText(const DRParamValue_t* value)
{
    // Only untyped and octet string values that are strings qualify; any other value, or one
    // without a line feed, goes through OWFormatParamValue.
    return (value->type == DR_VALUE_UNTYPED || value->type == DR_VALUE_OCTET_STRING) && value->isString &&
           strchr(OWValueText(value), '\n') != nullptr;
}

// Splits the text at its line feeds and puts each part, quoted, on a line of its own, with a
// backslash ending the line before it. "ab", line feed, "cd" becomes a backslash, a new line with
// "ab" and another backslash, and a new line with "cd".
static std::string OWSeveralLineValue(const TEStateParam_t* parameter)
{
    const std::string indent(strlen(parameter->experimentLabel) + strlen(parameter->parameterLabel) + OW_SP_INDENT,
                             ' ');
    std::string value;
    const char* line = OWValueText(&parameter->value);
    while (true) {
        const char* end = strchr(line, '\n');
        const size_t length = end != nullptr ? static_cast<size_t>(end - line) : strlen(line);
        value += std::string("\\") + OWNewLine + indent + "\"" + std::string(line, length) + "\" ";
        if (end == nullptr) {
            break;
        }
        // After a line feed at the very end this points at the terminator, and the next pass adds
        // an empty quoted part before it stops.
        line = end + 1;
    }
    return value;
}

static void OWCollectStateParams(OWLines_t* lines)
{
    for (int32_t i = 0; i < TENrOfStateParams; i++) {
        const TEStateParam_t* parameter = TEStateParam[i];
        std::string value;
        if (OWIsSeveralLineText(&parameter->value)) {
            value = OWSeveralLineValue(parameter);
        } else {
            OWFormatParamValue(&value, &parameter->value, OWTimeFormat);
        }
        // The qualifier is appended to the finished value, so after a text of several lines it
        // follows the last quoted part.
        if (OWQualifierApplies(&parameter->value, parameter->description)) {
            OWAddQualifier(&value, &parameter->value, OWHasRawAndEng(parameter->description));
        }
        // Joined without OWLine, because a value of several lines may be longer than
        // OW_LINE_LENGTH and must not be cut.
        lines->push_back(std::string("Init_SP: ") + parameter->experimentLabel + " " + parameter->parameterLabel +
                         " = " + value + OWNewLine);
    }
}

// Priorities have no default to compare with here, so every data store gets a line. The count is
// the size of the list, which therefore has to be empty on entry.
static void OWCollectPriorities(OWLines_t* lines, int32_t* count)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            const TEDataStore_t* store = experiment->dataStores[j];
            lines->push_back(OWLine("Init_ds_priority: %s %s %d", experiment->label, store->drDataStore->label,
                                    store->priority));
        }
    }
    *count = static_cast<int32_t>(lines->size());
}

static void OWCollectFTSVolumes(OWLines_t* lines)
{
    char volume[QUOR_REAL_TEXT_LENGTH];
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfFTS; j++) {
            const TEFTS_t* fts = experiment->fts[j];
            // The index is checked before it is used, and a transfer that points to no store of
            // its experiment is left out.
            if (fts->dataStoreIndex < 0 || fts->dataStoreIndex >= experiment->nrOfDataStores) {
                continue;
            }
            const DRDataStore_t* store = experiment->dataStores[fts->dataStoreIndex]->drDataStore;
            // The line names the store by its id alone, so a store without one cannot be written.
            if (!store->hasId) {
                continue;
            }
            QUORFormatRealValue(volume, fts->volume);
            lines->push_back(OWLine("Init_FTS_datavolume: %d %s %s", store->id, volume, "[Mbytes]"));
        }
    }
}

static void OWCollectPIDs(OWLines_t* experiments, OWLines_t* modules, OWLines_t* actions, OWLines_t* routing)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        // A negative PID means none is set; 0 is a valid PID and is written. The same test serves
        // modules and actions below.
        if (experiment->dataflowPID >= 0) {
            experiments->push_back(OWLine("Init_exp_pid: %s %d", experiment->label, experiment->dataflowPID));
        }
        for (int32_t j = 0; j < experiment->nrOfModules; j++) {
            const TEModule_t* module = experiment->modules[j];
            if (module->modulePID >= 0) {
                modules->push_back(
                    OWLine("Init_module_pid: %s %s %d", experiment->label, module->label, module->modulePID));
            }
        }
    }
    for (int32_t i = 0; i < TENrOfActions; i++) {
        const TEAction_t* action = TEAction[i];
        if (action->actionPID >= 0) {
            actions->push_back(
                OWLine("Init_action_pid: %s %s %d", action->experimentLabel, action->actionLabel, action->actionPID));
        }
    }
    char state[TE_LABEL_LENGTH];
    for (int32_t i = 0; i < TENrOfPIDs; i++) {
        const TEPID_t* pid = TEPID[i];
        // An unknown state or experiment becomes an empty text and the entry is kept, so the
        // number of routing lines stays equal to TENrOfPIDs, the count printed above them.
        if (!TEGetPIDStateLabel(pid->state, state)) {
            state[0] = '\0';
        }
        const char* experiment =
            pid->experimentIndex >= 0 && pid->experimentIndex < TENrOfExperiments ? TEExperiment[pid->experimentIndex]->label : "";
        routing->push_back(OWLine("Init_pid_routing: %s %d %s %d", experiment, pid->pid, state, pid->dataStoreID));
    }
}

// Modes, module states, memories, data stores and the power model: the states that differ from
// the defaults of a timeline without header lines.
static void OWWriteNonDefaultStates(FILE* stream)
{
    // One list serves all the blocks, so it has to be cleared after each of them or earlier lines
    // would appear again under the next title.
    OWLines_t lines;
    OWCollectModes(&lines);
    OWWriteBlock(stream, "# Final Mode Settings", "# (%d final modes)", static_cast<int32_t>(lines.size()), lines);
    lines.clear();
    OWCollectModuleStates(&lines);
    OWWriteBlock(stream, "# Final Module State Settings", "# (%d final module states)",
                 static_cast<int32_t>(lines.size()), lines);
    lines.clear();
    OWCollectMemories(&lines);
    OWWriteBlock(stream, "# Final Memory Settings", "# (%d final memory states)",
                 static_cast<int32_t>(lines.size() / 2), lines,
                 "# Init_memory: <experiment label> <current memory[[Mbytes]]> [<accumulated memory[[Mbytes]]>]");
    lines.clear();
    OWCollectDataStores(&lines);
    OWWriteBlock(stream, "# Final Data Store Settings", "# (%d final data store states)",
                 static_cast<int32_t>(lines.size()), lines,
                 "# Init_data_store: <mass memory label> <experiment label> <current memory[[Mbytes]]> "
                 "[<accumulated memory[[Mbytes]]>]");
    lines.clear();
    OWCollectPowerModel(&lines);
    // The collector adds one line at most, so the count is fixed at 1; with no line the block is
    // skipped and the 1 is never printed.
    OWWriteBlock(stream, "# Final Power Model Settings", "# (%d final Power Model Settings)", 1, lines);
}

void OWWriteFinalStates(void)
{
    FILE* stream = OWFinalStatesFilePtr;
    if (stream == nullptr) {
        return;
    }
    OWWriteNonDefaultStates(stream);
    OWLines_t lines;
    OWCollectStateParams(&lines);
    // Each parameter adds exactly one list entry, even when its text spans several lines, so the
    // table size is the right count.
    OWWriteBlock(stream, "# Final Init SP Settings", "# (%d final init SP)", TENrOfStateParams, lines);
    lines.clear();
    int32_t nrOfStores = 0;
    OWCollectPriorities(&lines, &nrOfStores);
    OWWriteBlock(stream, "# Final DS priority Settings", "# (%d final init DS priorities)", nrOfStores, lines);
    lines.clear();
    OWCollectFTSVolumes(&lines);
    OWWriteBlock(stream, "# Final FTS data volume Settings", "# (%d final init FTS data volume)",
                 static_cast<int32_t>(lines.size()), lines);
    OWLines_t experiments, modules, actions, routing;
    OWCollectPIDs(&experiments, &modules, &actions, &routing);
    OWWriteBlock(stream, "# Final PID experiments dataflow Settings", "# (%d final init PID experiments dataflow)",
                 static_cast<int32_t>(experiments.size()), experiments);
    OWWriteBlock(stream, "# Final PID modules dataflow Settings", "# (%d final init PID modules dataflow)",
                 static_cast<int32_t>(modules.size()), modules);
    OWWriteBlock(stream, "# Final PID actions dataflow Settings", "# (%d final init PID actions dataflow)",
                 static_cast<int32_t>(actions.size()), actions);
    OWWriteBlock(stream, "# Final PID routing Settings", "# (%d final init PID routing)", TENrOfPIDs, routing);
}
