/*
 * Writes two tables from the global planning state: one row per pass with its capacities, and one
 * row per period in which a data store was full. Each report first builds its list of columns and
 * hands that one list to both the header and the rows, so the cells follow the same order.
 * OWUseCSVFormat chooses between comma-separated and fixed-width output, and OWTimeFormat sets
 * both the dates and the layout text above them. The overflow list is a global array that is
 * rebuilt for each overflow report and stays allocated afterwards until OWFreeOverflows.
 */
#include "OWLatencyReports.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "OWColumns.h"
#include "OWReportFiles.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"
#include "TERecordMemory.h"
#include "TEStateHandler.h"

// These widths follow from the printf formats below and must change with them. The four leading
// pass columns take 5+1+25+1+25+1+12+1 = 71 characters and a group of three cells 3*13 = 39, so
// the rule is 71+39-1 = 109 for the overall group, without its last blank, plus 39 per experiment.
#define OW_PASS_HEAD_BLANKS 72
#define OW_PASS_GROUP_DOTS 37
// "Overall" has 7 letters, and 7+30 gives the same 37 characters between the angle brackets as an
// experiment's label with its dots.
#define OW_PASS_OVERALL_DOTS 30
#define OW_PASS_RULE 109
#define OW_PASS_GROUP_RULE 39
// The leading overflow columns take 10+1+25+1+25+1+12+1 = 76 characters, and each store column
// takes a blank and 15 characters.
#define OW_OVERFLOW_RULE 76
#define OW_OVERFLOW_COLUMN_RULE 16
#define OW_SECONDS_PER_HOUR 3600
#define OW_SECONDS_PER_MINUTE 60

// Allocated and filled by OWCollectOverflows and released by OWFreeOverflows; the count below is
// also the write index while the list is filled.
OWOverflow_t* OWOverflows = nullptr;
int32_t OWNrOfOverflows = 0;

// ---- Shared texts ----

// The layout of the dates in the pass and overflow headers.
static const char* OWDateLabel(void)
{
    // A time format other than 0 or 1 gets the last layout.
    return OWTimeFormat == 0 ? "yy.dddThh:mm:ssZ" : OWTimeFormat == 1 ? "yyyy.doyThh:mm:ssZ" : "dd-mmm-yyyy_hh:mm:ss";
}

static std::string OWDateText(double dateTime)
{
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(static_cast<QUORTimeFormat_t>(OWTimeFormat), 0, 0, text, dateTime);
    return text;
}

// A volume in "%.*f" with the format's precision, times its factor (0 below the zero limit),
// independent of the process locale.
static std::string OWVolumeText(const CROutputFormat_t* format, double volume)
{
    char text[OW_VALUE_TEXT_LENGTH];
    OWFormatValueWithParams(CR_FORMAT_FP, 0, format->accuracy, text, OWScaleValue(format, volume));
    return text;
}

// Whole seconds of a duration as hours, minutes and seconds.
static void OWSplitDuration(double seconds, long* hours, long* minutes, long* rest)
{
    // The fraction of a second is cut off, and a zero or negative duration gives 0:0:0. For 3725.9
    // s, whole is 3725, which gives 1 hour, 125/60 = 2 minutes and 3725%60 = 5 seconds. Hours are
    // not folded into days, so 90000 s gives 25 hours.
    const long whole = seconds > 0.0 ? static_cast<long>(seconds) : 0;
    *hours = whole / OW_SECONDS_PER_HOUR;
    *minutes = whole % OW_SECONDS_PER_HOUR / OW_SECONDS_PER_MINUTE;
    *rest = whole % OW_SECONDS_PER_MINUTE;
}

// Falls back to the total format when there is no table of formats per experiment or the index
// lies outside it, so callers need not check the index first.
static const CROutputFormat_t* OWExperimentMemoryFormat(int32_t index)
{
    return OWMemoryOutputFormat != nullptr && index >= 0 && index < TENrOfExperiments ? OWMemoryOutputFormat[index]
                                                                                      : OWMemoryTotalFormat;
}

// ---- passes.out ----

// The downlink experiments of every pass, in order of first appearance.
static std::vector<int32_t> OWPassGroups(void)
{
    // The order found here becomes the column order. Passes holding experiments 2, 0 and then 0, 3
    // give the groups 2, 0, 3.
    std::vector<int32_t> groups;
    for (int32_t p = 0; p < TENrOfPasses; p++) {
        for (int32_t e = 0; e < TEPasses[p].nrOfExperiments; e++) {
            const int32_t index = TEPasses[p].experiments[e].experimentIndex;
            if (std::find(groups.begin(), groups.end(), index) == groups.end()) {
                groups.push_back(index);
            }
        }
    }
    return groups;
}

// An index outside the experiment table gets an empty label, so its columns are still written.
static const char* OWGroupLabel(int32_t index)
{
    return index >= 0 && index < TENrOfExperiments ? TEExperiment[index]->label : "";
}

// Writes four header lines and a rule. The first line names the groups, and the others stack the
// column titles and units under them.
static void OWPrintPassesHeaderFixed(FILE* stream, const std::vector<int32_t>& groups)
{
    const char* totalUnit = OWMemoryTotalFormat->unit;
    fprintf(stream, "%*s<%s%s>", OW_PASS_HEAD_BLANKS, " ", "Overall", std::string(OW_PASS_OVERALL_DOTS, '.').c_str());
    for (int32_t index : groups) {
        const char* label = OWGroupLabel(index);
        // Dots fill the label up to 37 characters, so a label of 3 letters gets 34. A longer label
        // gets none and widens its group, since a negative count would be an invalid string
        // length.
        const int32_t dots = std::max(OW_PASS_GROUP_DOTS - static_cast<int32_t>(strlen(label)), 0);
        fprintf(stream, "<%s%s>", label, std::string(static_cast<size_t>(dots), '.').c_str());
    }
    fputs(OWNewLine, stream);
    fprintf(stream, "%57s %12s ", " ", "Pass");
    // The loop runs to groups.size() inclusive because the overall block comes before those of the
    // experiments: two groups give three blocks.
    for (size_t g = 0; g <= groups.size(); g++) {
        fprintf(stream, "%12s %12s %12s ", "Pass", "Used", "Unused");
    }
    fputs(OWNewLine, stream);
    fprintf(stream, "%5s %25s %25s %12s ", "Pass", "Start Time", "End Time", "Duration");
    for (size_t g = 0; g <= groups.size(); g++) {
        fprintf(stream, "%12s %12s %12s ", "Capacity", "Capacity", "Capacity");
    }
    fputs(OWNewLine, stream);
    fprintf(stream, "%5s %25s %25s %12s ", " ", OWDateLabel(), OWDateLabel(), "[hh:mm:ss]");
    fprintf(stream, "%12s %12s %12s ", totalUnit, totalUnit, totalUnit);
    for (int32_t index : groups) {
        const char* unit = OWExperimentMemoryFormat(index)->unit;
        fprintf(stream, "%12s %12s %12s ", unit, unit, unit);
    }
    fputs(OWNewLine, stream);
    fprintf(stream, "%s%s", std::string(OW_PASS_RULE + OW_PASS_GROUP_RULE * groups.size(), '-').c_str(), OWNewLine);
}

static void OWPrintPassesHeaderCSV(FILE* stream, const std::vector<int32_t>& groups)
{
    const char* totalUnit = OWMemoryTotalFormat->unit;
    fprintf(stream, "%s,%s,%s,%s", "Pass", "Start Time", "End Time", "Duration");
    // Each later cell brings its own leading comma, so any number of groups can be appended after
    // the four fixed columns.
    for (const char* name : {"Overall Pass Capacity", "Overall Used Capacity", "Overall Unused Capacity"}) {
        fprintf(stream, ",%s", name);
    }
    for (int32_t index : groups) {
        const char* label = OWGroupLabel(index);
        fprintf(stream, ",%s Pass Capacity,%s Used Capacity,%s Unused Capacity", label, label, label);
    }
    fputs(OWNewLine, stream);
    fprintf(stream, "%s,%s,%s,%s", " ", OWDateLabel(), OWDateLabel(), "[hh:mm:ss]");
    fprintf(stream, ",%s,%s,%s", totalUnit, totalUnit, totalUnit);
    for (int32_t index : groups) {
        const char* unit = OWExperimentMemoryFormat(index)->unit;
        fprintf(stream, ",%s,%s,%s ", unit, unit, unit);
    }
    fputs(OWNewLine, stream);
}

// Three volume cells; null volumes write "-".
static void OWWritePassCells(FILE* stream, const double* volumes)
{
    // The order is capacity, used, unused, as in the headers. A CSV cell starts with its comma,
    // while a fixed-width cell ends with a blank.
    for (int32_t k = 0; k < 3; k++) {
        const std::string text = volumes != nullptr ? OWVolumeText(OWMemoryTotalFormat, volumes[k]) : "-";
        fprintf(stream, OWUseCSVFormat ? ",%s" : "%12s ", text.c_str());
    }
}

static void OWPrintPassRow(FILE* stream, int32_t number, const TEPass_t* pass, const std::vector<int32_t>& groups)
{
    long hours, minutes, seconds;
    OWSplitDuration(pass->endDateTime - pass->startDateTime, &hours, &minutes, &seconds);
    const std::string start = OWDateText(pass->startDateTime);
    const std::string end = OWDateText(pass->endDateTime);
    // The five blanks before the duration stand for a separator and the padding of the 8-character
    // time to the 12-character column of the header.
    fprintf(stream, OWUseCSVFormat ? "%d,%s,%s,%02ld:%02ld:%02ld" : "%5d %25s %25s     %02ld:%02ld:%02ld ", number,
            start.c_str(), end.c_str(), hours, minutes, seconds);
    // The overall cells are summed over the pass's own entries, independently of the groups, and
    // come before them in the row.
    double overall[3] = {0.0, 0.0, 0.0};
    for (int32_t e = 0; e < pass->nrOfExperiments; e++) {
        overall[0] += pass->experiments[e].capacity;
        overall[1] += pass->experiments[e].used;
        overall[2] += pass->experiments[e].unused;
    }
    OWWritePassCells(stream, overall);
    for (int32_t index : groups) {
        const TEPassExperiment_t* found = nullptr;
        // The search ends at the first entry of the pass for this experiment.
        for (int32_t e = 0; e < pass->nrOfExperiments && found == nullptr; e++) {
            if (pass->experiments[e].experimentIndex == index) {
                found = &pass->experiments[e];
            }
        }
        const double volumes[3] = {found != nullptr ? found->capacity : 0.0, found != nullptr ? found->used : 0.0,
                                   found != nullptr ? found->unused : 0.0};
        // Null marks an experiment that takes no part in this pass, which keeps it apart from one
        // that takes part with zero volumes.
        OWWritePassCells(stream, found != nullptr ? volumes : nullptr);
    }
    fputs(OWNewLine, stream);
}

void OWPrintPassesData(FILE* stream)
{
    // Gathered once for the header and all rows. Without passes the list is empty and the header
    // holds just the overall group.
    const std::vector<int32_t> groups = OWPassGroups();
    if (CRGetQUORBooleanSetting(COMPUTE_PASSES)) {
        if (OWUseCSVFormat) {
            OWPrintPassesHeaderCSV(stream, groups);
        } else {
            OWPrintPassesHeaderFixed(stream, groups);
        }
    }
    for (int32_t p = 0; p < TENrOfPasses; p++) {
        OWPrintPassRow(stream, p + 1, &TEPasses[p], groups);
    }
}

// ---- overflows.out ----

// A column of overflows.out: a data store of a mass-memory experiment.
typedef struct OWOverflowColumn_t {
    // The store label is borrowed from the data store's description and not copied, so a column
    // must not outlive it.
    int32_t experimentIndex;
    const char* store;
} OWOverflowColumn_t;

static std::vector<OWOverflowColumn_t> OWOverflowColumns(void)
{
    std::vector<OWOverflowColumn_t> columns;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        // Experiments without a description or with another kind of dataflow get no columns.
        if (experiment->drExperiment == nullptr || experiment->drExperiment->dataflowType != DR_FLOW_MASS_MEMORY) {
            continue;
        }
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            columns.push_back(OWOverflowColumn_t{i, experiment->dataStores[j]->drDataStore->label});
        }
    }
    return columns;
}

// The full periods of every store of every experiment, sorted stably by their exact start.
static void OWCollectOverflows(void)
{
    // Freeing first sets the count back to 0, which the filling below relies on as its start
    // index; it also keeps a second report from adding to the first one's list.
    OWFreeOverflows();
    // The first walk counts so that the array can be allocated in one piece. The second must visit
    // exactly the same periods, or the write index would run past the end.
    int32_t count = 0;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        for (int32_t j = 0; j < TEExperiment[i]->nrOfDataStores; j++) {
            count += TEExperiment[i]->dataStores[j]->nrOfFullPeriods;
        }
    }
    if (count == 0) {
        return;
    }
    OWOverflows = TENewArray<OWOverflow_t>(count);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            const TEDataStore_t* store = experiment->dataStores[j];
            // Periods are taken from every experiment, while the columns cover the mass-memory
            // ones. An overflow of another experiment therefore gets a row with "-" in each store
            // column.
            for (int32_t k = 0; k < store->nrOfFullPeriods; k++) {
                OWOverflow_t* overflow = &OWOverflows[OWNrOfOverflows++];
                overflow->startDateTime = store->fullPeriods[k].startDateTime;
                overflow->endDateTime = store->fullPeriods[k].endDateTime;
                overflow->lostVolume = store->fullPeriods[k].lostVolume;
                overflow->experimentIndex = i;
                QUORStringCopy(overflow->experiment, sizeof(overflow->experiment), experiment->label);
                QUORStringCopy(overflow->dataStore, sizeof(overflow->dataStore), store->drDataStore->label);
            }
        }
    }
    // Overflows with the same start keep the order in which they were collected: by experiment,
    // then store, then period.
    std::stable_sort(OWOverflows, OWOverflows + OWNrOfOverflows, compareOverflowsStartTimes);
}

bool compareOverflowsStartTimes(const OWOverflow_t& a, const OWOverflow_t& b)
{
    // The comparison has to stay strict, as the sort requires that equal starts order neither way;
    // "<=" would break that.
    return a.startDateTime < b.startDateTime;
}

static void OWPrintOverflowsHeader(FILE* stream, const std::vector<OWOverflowColumn_t>& columns)
{
    // One format serves both header lines, so their leading columns stay aligned. The first line
    // carries experiment labels and the second the store labels below them.
    const char* line1 = OWUseCSVFormat ? "%s,%s,%s,%s" : "%10s %25s %25s %12s ";
    const char* cell = OWUseCSVFormat ? ",%s" : " %15s";
    fprintf(stream, line1, "Overflow", "Start Time", "End Time", "Duration");
    for (const OWOverflowColumn_t& column : columns) {
        fprintf(stream, cell, TEExperiment[column.experimentIndex]->label);
    }
    fputs(OWNewLine, stream);
    fprintf(stream, line1, " ", OWDateLabel(), OWDateLabel(), "[hhhh:mm:ss]");
    for (const OWOverflowColumn_t& column : columns) {
        fprintf(stream, cell, column.store);
    }
    fputs(OWNewLine, stream);
    // The rule belongs to the fixed-width layout; with two columns it is 76+2*16 = 108 dashes
    // long.
    if (!OWUseCSVFormat) {
        fprintf(stream, "%s%s",
                std::string(OW_OVERFLOW_RULE + OW_OVERFLOW_COLUMN_RULE * columns.size(), '-').c_str(), OWNewLine);
    }
}

static void OWPrintOverflowRow(FILE* stream, int32_t number, const OWOverflow_t* overflow,
                               const std::vector<OWOverflowColumn_t>& columns)
{
    long hours, minutes, seconds;
    OWSplitDuration(overflow->endDateTime - overflow->startDateTime, &hours, &minutes, &seconds);
    const std::string start = OWDateText(overflow->startDateTime);
    const std::string end = OWDateText(overflow->endDateTime);
    // Hours have at least four digits, as an overflow can last for days: 90061 s prints as
    // 0025:01:01.
    fprintf(stream, OWUseCSVFormat ? "%d,%s,%s,%04ld:%02ld:%02ld" : "%10d %25s %25s   %04ld:%02ld:%02ld ", number,
            start.c_str(), end.c_str(), hours, minutes, seconds);
    // The lost volume uses the memory format of the experiment that owns the store, not the total
    // format.
    const std::string lost = OWVolumeText(OWExperimentMemoryFormat(overflow->experimentIndex), overflow->lostVolume);
    for (const OWOverflowColumn_t& column : columns) {
        // Both the experiment and the store label have to match, since the label alone would not
        // tell apart equally named stores of two experiments.
        const bool own = column.experimentIndex == overflow->experimentIndex && strcmp(column.store, overflow->dataStore) == 0;
        if (OWUseCSVFormat) {
            fprintf(stream, ",%s", own ? lost.c_str() : "-");
        } else {
            fprintf(stream, own ? " %15s" : " %15.5s", own ? lost.c_str() : "-");
        }
    }
    fputs(OWNewLine, stream);
}

void OWPrintOverflowsData2(FILE* stream)
{
    // The header is written from the columns before the overflows are collected, so it appears
    // even when there are none.
    const std::vector<OWOverflowColumn_t> columns = OWOverflowColumns();
    OWPrintOverflowsHeader(stream, columns);
    OWCollectOverflows();
    for (int32_t i = 0; i < OWNrOfOverflows; i++) {
        OWPrintOverflowRow(stream, i + 1, &OWOverflows[i], columns);
    }
}

void OWFreeOverflows(void)
{
    TEFreeSafeMemory(&OWOverflows);
    // The count has to drop together with the array, because the printing loop takes it as its
    // bound.
    OWNrOfOverflows = 0;
}
