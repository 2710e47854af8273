/*
 * Writes summaries and detail lists of the executed observations and pointing requests from the
 * records of the timeline executor. For a summary the records are gathered into an OWSummaryTable,
 * with a row per observation identifier or group tag and a column per experiment, and printed as a
 * table of counts and, where wanted, one of durations. A detail list has a line per record, in
 * record order. Texts are measured before anything is printed, because header, rule and rows share
 * the same widths. The tables live only during a call, and the output files must already be open;
 * a null file pointer skips that report.
 */
#include "OWSummaryReports.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CRPlanningPeriods.h"
#include "ConfigReader.h"
#include "InputReader.h"
#include "OWReportFiles.h"
#include "OutputWriter.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"
#include "TEStateHandler.h"
#include "TETimelineHandler.h"

#define OW_SUMMARY_LABEL_MINIMUM 15
#define OW_SUMMARY_COLUMN_MINIMUM 7
#define OW_DOY_OFFSET 3  // after "yy." in a date of format 0
#define OW_NO_GROUP_TAG "<none>"

// ---- Working tables ----

// One row of a summary: an observation identifier or a group tag.
struct OWSummaryEntry {
    std::string label;
    int32_t count = 0;
    double duration = 0.0;
    std::vector<int32_t> counts;
    std::vector<double> durations;
};

// The rows, kept in the engine's label order, and the labels of the columns.
struct OWSummaryTable {
    const char* heading;
    std::vector<std::string> columns;
    std::vector<OWSummaryEntry> entries;
};

// The row of label, inserted at its place when new.
static OWSummaryEntry* OWFindOrAddEntry(OWSummaryTable* table, const char* label)
{
    // The binary search finds the first row not below the label. It relies on the rows being
    // sorted by QUORStrCmpLabels, which inserting at that place preserves.
    auto place = std::lower_bound(
        table->entries.begin(), table->entries.end(), label,
        [](const OWSummaryEntry& entry, const char* key) { return QUORStrCmpLabels(entry.label.c_str(), key) < 0; });
    // Labels that compare equal share a row, which keeps the spelling of the first one met.
    if (place == table->entries.end() || QUORStrCmpLabels(place->label.c_str(), label) != 0) {
        OWSummaryEntry entry;
        entry.label = label;
        entry.counts.assign(table->columns.size(), 0);
        entry.durations.assign(table->columns.size(), 0.0);
        place = table->entries.insert(place, std::move(entry));
    }
    // The pointer refers into the vector and holds only until the next row is inserted, so callers
    // use it at once and do not keep it.
    return &*place;
}

static void OWCountInstance(OWSummaryEntry* entry, size_t column, int32_t durationKnown, double duration)
{
    entry->count++;
    entry->counts[column]++;
    // An instance that has not ended is counted but adds no time, so a row can show a count of 1
    // and a duration of zero.
    if (durationKnown) {
        entry->duration += duration;
        entry->durations[column] += duration;
    }
}

// ---- Texts ----

// Length D of a relative time in the duration columns.
static int32_t OWDurationWidth(void)
{
    char text[QUOR_TIME_TEXT_SIZE];
    // The width is measured from the text of a zero duration in the current format, so it follows
    // OWTimeFormat.
    QUORFormatTimeValue(static_cast<QUORTimeFormat_t>(OWTimeFormat), 1, 1, text, 0.0);
    return static_cast<int32_t>(strlen(text));
}

static int32_t OWDateWidth(void)
{
    char text[QUOR_TIME_TEXT_SIZE];
    // Measured from a formatted date like the duration width, so that the "Start time" heading is
    // as wide as the dates below it.
    QUORFormatDateValue(static_cast<QUORTimeFormat_t>(OWTimeFormat), 1, 0, text, 0.0);
    return static_cast<int32_t>(strlen(text));
}

static void OWWriteDate(FILE* stream, double dateTime)
{
    QUORPrintDateValue(static_cast<QUORTimeFormat_t>(OWTimeFormat), 1, 0, stream, dateTime);
}

static void OWWriteDuration(FILE* stream, int32_t width, double duration)
{
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatTimeValue(static_cast<QUORTimeFormat_t>(OWTimeFormat), 1, 1, text, duration);
    // The text is right-aligned, and one longer than width loses its last characters instead of
    // moving the next columns.
    fprintf(stream, "%*.*s", width, width, text);
}

static void OWWriteMTP(FILE* stream, double dateTime)
{
    const int mtp = CRGetMTPNumber(dateTime);
    // A number of 0 means the date has no MTP. Up to 999 both branches write 6 characters, such as
    // "007   " or "---   ", the width of the "MTP   " heading.
    if (mtp != 0) {
        fprintf(stream, "%03d   ", mtp);
    } else {
        fputs("---   ", stream);
    }
}

// The MTP, start date and duration cells that lead a detail row (duration 0 while not ended).
static void OWWriteStartCells(FILE* stream, double startTime, int32_t durationWidth, int32_t ended, double duration)
{
    // Record times count from the timeline reference date; the MTP lookup and the date text need
    // the absolute time.
    const double start = IRGetTimelineRefDate() + startTime;
    OWWriteMTP(stream, start);
    OWWriteDate(stream, start);
    fputs("   ", stream);
    OWWriteDuration(stream, durationWidth, ended ? duration : 0.0);
}

static int32_t OWWidestLabel(int32_t width, const char* label)
{
    return std::max(width, static_cast<int32_t>(strlen(label)));
}

static void OWWriteRuleOf(FILE* stream, int32_t length)
{
    // The caller leaves its header line open, and this line end closes it before the rule.
    fputs(OWNewLine, stream);
    // A negative length, as a failed fprintf returns, would become a huge size when cast, so it is
    // raised to 0.
    fputs(std::string(static_cast<size_t>(std::max(length, 0)), '-').c_str(), stream);
    fputs(OWNewLine, stream);
}

// ---- Tables ----

// The width of each column with an instance, 0 for the others.
static std::vector<int32_t> OWShownColumnWidths(const OWSummaryTable* table, int32_t minimum)
{
    std::vector<int32_t> widths(table->columns.size(), 0);
    for (const OWSummaryEntry& entry : table->entries) {
        for (size_t c = 0; c < widths.size(); c++) {
            // A single row with an instance is enough to show the column. Width 0 marks a hidden
            // column, and the table writers below skip it in header and rows alike.
            if (entry.counts[c] > 0) {
                // A 5-letter label gets 7 with a minimum of 0, but 12 when the durations need 12,
                // so that neither label nor value is cut.
                widths[c] = std::max(OWWidestLabel(OW_SUMMARY_COLUMN_MINIMUM, table->columns[c].c_str()), minimum);
            }
        }
    }
    return widths;
}

static int32_t OWLabelWidth(const OWSummaryTable* table)
{
    int32_t width = OW_SUMMARY_LABEL_MINIMUM;
    for (const OWSummaryEntry& entry : table->entries) {
        width = OWWidestLabel(width, entry.label.c_str());
    }
    return width;
}

// The header line and its rule; totalWidth is the width of the total column.
static void OWWriteTableHeader(FILE* stream, const OWSummaryTable* table, int32_t labelWidth, int32_t totalWidth,
                               const std::vector<int32_t>& widths)
{
    // The returned counts add up to the rule: a label width of 15 and a total of 7 give 15 + 3 + 7
    // = 25, and a shown column of width 7 adds 10.
    int32_t length = fprintf(stream, "%-*.*s   %*.*s", labelWidth, labelWidth, table->heading, totalWidth,
                             totalWidth, "Total");
    for (size_t c = 0; c < widths.size(); c++) {
        if (widths[c] > 0) {
            length += fprintf(stream, "   %*.*s", widths[c], widths[c], table->columns[c].c_str());
        }
    }
    OWWriteRuleOf(stream, length);
}

static void OWWriteCountTable(FILE* stream, const OWSummaryTable* table)
{
    const int32_t labelWidth = OWLabelWidth(table);
    // Counts pass a minimum of 0, so the label and the general column minimum decide the width.
    const std::vector<int32_t> widths = OWShownColumnWidths(table, 0);
    OWWriteTableHeader(stream, table, labelWidth, OW_SUMMARY_COLUMN_MINIMUM, widths);
    for (const OWSummaryEntry& entry : table->entries) {
        fprintf(stream, "%-*.*s   %*d", labelWidth, labelWidth, entry.label.c_str(), OW_SUMMARY_COLUMN_MINIMUM,
                entry.count);
        for (size_t c = 0; c < widths.size(); c++) {
            if (widths[c] > 0) {
                fprintf(stream, "   %*d", widths[c], entry.counts[c]);
            }
        }
        fputs(OWNewLine, stream);
    }
}

static void OWWriteDurationTable(FILE* stream, const OWSummaryTable* table)
{
    const int32_t durationWidth = OWDurationWidth();
    const int32_t labelWidth = OWLabelWidth(table);
    const int32_t totalWidth = std::max(OW_SUMMARY_COLUMN_MINIMUM, durationWidth);
    // Columns are chosen by count and not by duration, so this table shows the same columns as the
    // count table, even where no instance has ended.
    const std::vector<int32_t> widths = OWShownColumnWidths(table, durationWidth);
    fprintf(stream, "%sTotal duration:%s%s", OWNewLine, OWNewLine, OWNewLine);
    OWWriteTableHeader(stream, table, labelWidth, totalWidth, widths);
    for (const OWSummaryEntry& entry : table->entries) {
        fprintf(stream, "%-*.*s   ", labelWidth, labelWidth, entry.label.c_str());
        OWWriteDuration(stream, totalWidth, entry.duration);
        for (size_t c = 0; c < widths.size(); c++) {
            if (widths[c] > 0) {
                fputs("   ", stream);
                OWWriteDuration(stream, widths[c], entry.durations[c]);
            }
        }
        fputs(OWNewLine, stream);
    }
}

// ---- Records ----

static const char* OWExperimentLabel(int32_t index)
{
    // An index outside the run-time experiments gives an empty label, so the detail rows can print
    // any record without testing it first.
    return index >= 0 && index < TENrOfExperiments ? TEExperiment[index]->label : "";
}

// The group tag of a merged pointing request, empty when it has none.
static const char* OWGroupTag(int32_t pointingIndex)
{
    const IRPTRRequest_t* request = IRGetPTRRequest(pointingIndex);
    // The tag is returned as a pointer into the request and not copied.
    return request != nullptr && request->groupTagDefined ? request->groupTag : "";
}

static const char* OWObservationGroupTag(const TEObservationID_t* observation)
{
    // The pointing index is used only when the observation says it has one.
    return observation->pointingDefined ? OWGroupTag(observation->pointingIndex) : "";
}

static void OWAddExperimentColumns(OWSummaryTable* table)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        table->columns.push_back(TEExperiment[i]->label);
    }
}

// ---- Observations ----

static void OWBuildObsTable(OWSummaryTable* table)
{
    table->heading = "Observation ID";
    OWAddExperimentColumns(table);
    for (int32_t i = 0; i < TENrOfObservationIDs; i++) {
        const TEObservationID_t* observation = TEObservationID[i];
        // The row is made before the experiment is tested, so an identifier whose observations
        // have no valid experiment is still listed, with a total of 0.
        OWSummaryEntry* entry = OWFindOrAddEntry(table, observation->observationID);
        if (observation->experimentIndex >= 0 && observation->experimentIndex < TENrOfExperiments) {
            OWCountInstance(entry, static_cast<size_t>(observation->experimentIndex), observation->ended,
                            observation->duration);
        }
    }
}

static void OWWriteObsSummary(FILE* stream, const OWSummaryTable* table, int32_t absoluteTimes)
{
    // Without absolute times the file holds just the count table, so the title that would separate
    // two tables is left out.
    if (absoluteTimes) {
        fprintf(stream, "Instance count:%s%s", OWNewLine, OWNewLine);
    }
    OWWriteCountTable(stream, table);
    if (absoluteTimes) {
        OWWriteDurationTable(stream, table);
    }
}

static void OWWriteObsDetailsAbsolute(FILE* stream, int32_t idWidth, int32_t experimentWidth, int32_t tagWidth)
{
    const int32_t dateWidth = OWDateWidth();
    const int32_t durationWidth = OWDurationWidth();
    // The widths here have to match those of the rows: OWWriteStartCells writes the first three
    // cells and the fprintf in the loop the others, with three spaces between cells.
    const int32_t length = fprintf(stream, "MTP   %-*.*s   %*.*s   %-*.*s   %-*.*s   %-*.*s", dateWidth, dateWidth,
                                   "Start time", durationWidth, durationWidth, "Duration", experimentWidth,
                                   experimentWidth, "Experiment", idWidth, idWidth, "Observation ID", tagWidth,
                                   tagWidth, "Group tag");
    OWWriteRuleOf(stream, length);
    for (int32_t i = 0; i < TENrOfObservationIDs; i++) {
        const TEObservationID_t* observation = TEObservationID[i];
        OWWriteStartCells(stream, observation->startTime, durationWidth, observation->ended, observation->duration);
        fprintf(stream, "   %-*.*s   %-*.*s   %-*.*s%s", experimentWidth, experimentWidth,
                OWExperimentLabel(observation->experimentIndex), idWidth, idWidth, observation->observationID,
                tagWidth, tagWidth, OWObservationGroupTag(observation), OWNewLine);
    }
}

static void OWWriteObsDetailsRelative(FILE* stream, int32_t idWidth, int32_t experimentWidth)
{
    const int32_t length = fprintf(stream, "MTP   Orbit   DOY   %-*.*s   %-*.*s", experimentWidth, experimentWidth,
                                   "Experiment", idWidth, idWidth, "Observation ID");
    OWWriteRuleOf(stream, length);
    char date[QUOR_TIME_TEXT_SIZE];
    for (int32_t i = 0; i < TENrOfObservationIDs; i++) {
        const TEObservationID_t* observation = TEObservationID[i];
        const double start = IRGetTimelineRefDate() + observation->startTime;
        OWWriteMTP(stream, start);
        const int orbit = CRGetOrbitNumber(start);
        if (orbit != 0) {
            // Five digits and three spaces fill the 8 characters of "Orbit   ": orbit 123 gives
            // "00123   ", and an orbit number of 0 gives dashes.
            fprintf(stream, "%05d   ", orbit);
        } else {
            fputs("-----   ", stream);
        }
        // The format is fixed here and does not follow OWTimeFormat, because the offset below fits
        // only a date that starts with "yy.".
        QUORFormatDateValue(QUOR_POR_FORMAT, 1, 0, date, start);
        // Skipping 3 characters and printing at most 3 takes "131" out of a date that starts with
        // "24.131".
        fprintf(stream, "%-3.3s   %-*.*s   %-*.*s%s", date + OW_DOY_OFFSET, experimentWidth, experimentWidth,
                OWExperimentLabel(observation->experimentIndex), idWidth, idWidth, observation->observationID,
                OWNewLine);
    }
}

static void OWWriteObsDetails(FILE* stream, int32_t idWidth, int32_t absoluteTimes)
{
    int32_t experimentWidth = OW_SUMMARY_LABEL_MINIMUM;
    int32_t tagWidth = OW_SUMMARY_LABEL_MINIMUM;
    // A first pass over the records finds the widest texts, since the header is written before any
    // row.
    for (int32_t i = 0; i < TENrOfObservationIDs; i++) {
        experimentWidth = OWWidestLabel(experimentWidth, OWExperimentLabel(TEObservationID[i]->experimentIndex));
        tagWidth = OWWidestLabel(tagWidth, OWObservationGroupTag(TEObservationID[i]));
    }
    if (absoluteTimes) {
        OWWriteObsDetailsAbsolute(stream, idWidth, experimentWidth, tagWidth);
    } else {
        OWWriteObsDetailsRelative(stream, idWidth, experimentWidth);
    }
}

void OWWriteObsSummaries(void)
{
    if (OWObsSummaryFilePtr == nullptr && OWObsDetailsFilePtr == nullptr) {
        return;
    }
    // One setting governs both files: it adds the duration table to the summary and picks the
    // layout of the details.
    const int32_t absoluteTimes = CRGetQUORBooleanSetting(OBS_ID_USE_ABS_TIME);
    OWSummaryTable table;
    // The table is also needed when only the details file is open, because its widest label gives
    // the width of the identifier column.
    OWBuildObsTable(&table);
    if (OWObsSummaryFilePtr != nullptr) {
        OWWriteObsSummary(OWObsSummaryFilePtr, &table, absoluteTimes);
    }
    if (OWObsDetailsFilePtr != nullptr) {
        OWWriteObsDetails(OWObsDetailsFilePtr, OWLabelWidth(&table), absoluteTimes);
    }
}

// ---- Pointing requests ----

// The pointing entry of an executed request: the first pointing entry from the request's own
// position on whose pointing part is the merged request; null when there is none.
static const IRPointingDef_t* OWFindPointingEntry(const TEPointingRequest_t* record)
{
    const IRPTRRequest_t* request = IRGetPTRRequest(record->pointingIndex);
    if (request == nullptr) {
        return nullptr;
    }
    // The search runs forward from the record's own index, so an entry before that position is not
    // found; a negative index starts at 0.
    for (int32_t i = std::max(record->pointingIndex, 0); i < IRNrOfPointingRequests; i++) {
        const IRTimelineEntry_t* entry = IRPointingRequest[i];
        if (entry != nullptr && entry->requestType == IR_REQUEST_POINTING && entry->pointingDef != nullptr &&
            &entry->pointingDef->body.ptrRequest == request) {
            return entry->pointingDef;
        }
    }
    return nullptr;
}

// The requesting party of an entry: the operations centre when it names no experiment.
static const char* OWRequestingLabel(const IRPointingDef_t* pointing)
{
    if (pointing == nullptr) {
        return "";
    }
    // An entry without an experiment falls to the operations centre; OWRequestingColumn makes the
    // same distinction, so details and summary agree on the requester.
    return pointing->hasExperiment && pointing->experiment != nullptr ? pointing->experiment : CRGetSOCLabel();
}

// The column of the requesting party: 0 for the operations centre, the experiment index plus 1;
// -1 when there is no entry or its experiment is not a run-time experiment.
static int32_t OWRequestingColumn(const IRPointingDef_t* pointing)
{
    if (pointing == nullptr) {
        return -1;
    }
    if (!pointing->hasExperiment || pointing->experiment == nullptr) {
        return 0;
    }
    const int32_t index = TEGetExperimentID(pointing->experiment);
    // Column 0 is taken by the operations centre, so experiment 2 goes to column 3. An unknown
    // experiment gives -1, which the caller has to test before using it as an index.
    return index >= 0 ? index + 1 : -1;
}

static const char* OWRequestGroup(const TEPointingRequest_t* record)
{
    const char* tag = OWGroupTag(record->pointingIndex);
    // The placeholder gives requests without a tag a row of their own in the summary; the details
    // use OWGroupTag directly and leave the cell empty.
    return tag[0] != '\0' ? tag : OW_NO_GROUP_TAG;
}

static void OWBuildPTRTable(OWSummaryTable* table)
{
    table->heading = "Group tag";
    // The operations centre has to be the first column, followed by the experiments in index
    // order, because OWRequestingColumn computes its numbers from that order.
    table->columns.push_back(CRGetSOCLabel());
    OWAddExperimentColumns(table);
    for (int32_t i = 0; i < TENrOfPointingRequests; i++) {
        const TEPointingRequest_t* record = TEPointingRequest[i];
        OWSummaryEntry* entry = OWFindOrAddEntry(table, OWRequestGroup(record));
        const int32_t column = OWRequestingColumn(OWFindPointingEntry(record));
        // A request without a usable column is not counted, but its group row has already been
        // added and stays in the table.
        if (column >= 0) {
            OWCountInstance(entry, static_cast<size_t>(column), record->ended, record->duration);
        }
    }
}

static void OWWritePTRDetails(FILE* stream)
{
    int32_t experimentWidth = OW_SUMMARY_LABEL_MINIMUM;
    int32_t tagWidth = OW_SUMMARY_LABEL_MINIMUM;
    // The requesters are kept from the measuring pass because finding one scans the pointing
    // entries. Element i belongs to record i, and the pointers are borrowed, not owned.
    std::vector<const char*> requesters(static_cast<size_t>(std::max(TENrOfPointingRequests, 0)));
    for (int32_t i = 0; i < TENrOfPointingRequests; i++) {
        requesters[i] = OWRequestingLabel(OWFindPointingEntry(TEPointingRequest[i]));
        experimentWidth = OWWidestLabel(experimentWidth, requesters[i]);
        tagWidth = OWWidestLabel(tagWidth, OWGroupTag(TEPointingRequest[i]->pointingIndex));
    }
    const int32_t dateWidth = OWDateWidth();
    const int32_t durationWidth = OWDurationWidth();
    const int32_t length =
        fprintf(stream, "MTP   %-*.*s   %*.*s   %-*.*s   %-*.*s", dateWidth, dateWidth, "Start time", durationWidth,
                durationWidth, "Duration", experimentWidth, experimentWidth, "Experiment", tagWidth, tagWidth,
                "Group tag");
    OWWriteRuleOf(stream, length);
    for (int32_t i = 0; i < TENrOfPointingRequests; i++) {
        const TEPointingRequest_t* record = TEPointingRequest[i];
        // A request that has not ended is still listed, with a duration of zero.
        OWWriteStartCells(stream, record->startTime, durationWidth, record->ended, record->duration);
        fprintf(stream, "   %-*.*s   %-*.*s%s", experimentWidth, experimentWidth, requesters[i], tagWidth, tagWidth,
                OWGroupTag(record->pointingIndex), OWNewLine);
    }
}

void OWWritePTRSummaries(void)
{
    // The two files are independent: the details measure their own widths and need no table, so
    // the table is built only for the summary.
    if (OWPTRSummaryFilePtr != nullptr) {
        OWSummaryTable table;
        OWBuildPTRTable(&table);
        fprintf(OWPTRSummaryFilePtr, "Instance count:%s%s", OWNewLine, OWNewLine);
        OWWriteCountTable(OWPTRSummaryFilePtr, &table);
        OWWriteDurationTable(OWPTRSummaryFilePtr, &table);
    }
    if (OWPTRDetailsFilePtr != nullptr) {
        OWWritePTRDetails(OWPTRDetailsFilePtr);
    }
}
