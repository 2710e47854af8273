/*
 * Writes the column header and the value rows of the data-rate report files. One routine,
 * OWWriteRateGroups, walks the column groups in order, and the line number in its OWRateLine_t
 * decides whether the groups write labels, names, units or values. Header and rows therefore share
 * the same choice of groups and the same width sums, which keeps the columns aligned. The header
 * runs this walk three times and ends with a rule. A row first collects its values and then hands
 * them to the row cache with a callback that runs the walk for the cells.
 */
#include "OWDataRateReports.h"

#include <cstring>

#include "DRDataHandler.h"
#include "DRDataflowLookups.h"
#include "OWColumns.h"
#include "OWResourceReports.h"
#include "OWRowCache.h"
#include "OutputWriter.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

#define OW_TOTAL_CELL_MINIMUM 10
#define OW_PLAIN_CELL_MINIMUM 15
#define OW_ROUTED_CELL_MINIMUM 12
#define OW_ROUTED_UNIT_CUT 8     // the routed rate unit of the peak and low files
#define OW_ROUTED_UNIT_WIDTH 13  // rate widths from here on cut it to the width minus 2

// The lines of the column header and the value row.
enum { OW_GROUP_LINE = 0, OW_NAME_LINE, OW_UNIT_LINE, OW_VALUE_LINE };

// Experiment kinds by their described data-flow type.
enum { OW_PLAIN_EXPERIMENT = 0, OW_ROUTED_EXPERIMENT, OW_MASS_MEMORY_EXPERIMENT };

// What a line writer needs: the file, its kind, the line and the statistic of the values.
typedef struct OWRateLine_t {
    FILE* stream;
    // Nonzero for the average file, which gets memory and accumulated-data columns. The header
    // must be told the same kind that OWWriteRateCells later derives from the statistic.
    int32_t averageFile;
    int32_t line;
    int32_t statistic;
    // Runs on across groups and lines, because nothing here sets it back to zero; the line end is
    // not counted.
    int32_t length;  // characters written on the line
} OWRateLine_t;

// An experiment without a description counts as type 0. Mass memory is tested first, so that type
// never reaches the downlink test.
static int32_t OWExperimentKind(const TEExperiment_t* experiment)
{
    const int32_t type = experiment->drExperiment != nullptr ? experiment->drExperiment->dataflowType : 0;
    if (type == DR_FLOW_MASS_MEMORY) {
        return OW_MASS_MEMORY_EXPERIMENT;
    }
    return DRIsDownlinkFlow(type) ? OW_ROUTED_EXPERIMENT : OW_PLAIN_EXPERIMENT;
}

static int32_t OWMax(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

static void OWPut(OWRateLine_t* line, const char* text)
{
    line->length += fprintf(line->stream, "%s", text);
}

// "(unit)" with the unit cut to room characters.
static void OWUnitText(char* text, size_t size, const char* unit, int32_t room)
{
    // A negative precision would make printf ignore the limit and print the whole unit, so room is
    // held at zero or more. With unit "kbps" a room of 2 gives "(kb)" and a room of -1 gives "()".
    snprintf(text, size, "(%.*s)", room > 0 ? room : 0, unit);
}

// A value scaled and formatted by its format, unpadded.
static void OWValueText(char* text, const CROutputFormat_t* format, double value)
{
    // No size is passed on, so text must be an array of OW_VALUE_TEXT_LENGTH characters, as it is
    // at each call here.
    OWFormatScaledValue(format, 0, text, value);
}

// One text right-aligned in a cell after three blanks; comma-separated one field.
static void OWCell(OWRateLine_t* line, int32_t cell, const char* text)
{
    // The comma leads the field, so a group can follow the time column or another group without
    // knowing which.
    if (OWUseCSVFormat) {
        line->length += fprintf(line->stream, ",%s", text);
    } else {
        // The width is a minimum: a longer text is printed whole and pushes the rest of the line
        // to the right.
        line->length += fprintf(line->stream, "   %*s", cell, text);
    }
}

// A single memory or accumulated-data cell: " %*s".
static void OWItemCell(OWRateLine_t* line, int32_t width, const char* text)
{
    if (OWUseCSVFormat) {
        line->length += fprintf(line->stream, ",%s", text);
    } else {
        line->length += fprintf(line->stream, " %*s", width, text);
    }
}

// Two texts joined in their widths (names cut to them), right-aligned in a cell; comma-separated
// two fields.
static void OWPairCell(OWRateLine_t* line, int32_t cell, int32_t width1, const char* text1, int32_t width2,
                       const char* text2)
{
    if (OWUseCSVFormat) {
        line->length += fprintf(line->stream, ",%s,%s", text1, text2);
        return;
    }
    // Room for two full value texts, the blank between them and the terminator; snprintf cuts
    // whatever larger widths would add.
    char joined[2 * OW_VALUE_TEXT_LENGTH + 2];
    // Values are padded but not cut, since a number with digits missing would read as another
    // number. Names and units are cut: "Download" in a width of 6 becomes "Downlo".
    if (line->line == OW_VALUE_LINE) {
        snprintf(joined, sizeof(joined), "%*s %*s", width1, text1, width2, text2);
    } else {
        snprintf(joined, sizeof(joined), "%*.*s %*.*s", width1, width1, text1, width2, width2, text2);
    }
    line->length += fprintf(line->stream, "   %*s", cell, joined);
}

// The group line of the fixed layout: "<", the label cut to the span, dots, and the closing mark
// over span characters, after the lead.
static void OWGroupSpan(OWRateLine_t* line, const char* lead, const char* label, int32_t span, char close)
{
    // Two of the span characters go to "<" and the closing mark. With span 12 and label "ABC",
    // four characters are written first, seven dots bring the count to 11, and the closing mark
    // makes 12.
    const int32_t room = span - 2;
    // The lead is taken off the count, because span measures only the part from "<" to the closing
    // mark.
    int32_t written = fprintf(line->stream, "%s<%.*s", lead, room, label) - static_cast<int32_t>(strlen(lead));
    for (; written < span - 1; written++) {
        fputc('.', line->stream);
    }
    fputc(close, line->stream);
    line->length += static_cast<int32_t>(strlen(lead)) + span;
}

// The comma-separated group line: the label once per value column.
static void OWRepeatLabel(OWRateLine_t* line, const char* label, int32_t columns)
{
    // The number of columns must equal the number of fields that the group writes on its other
    // lines, or the labels stand over the wrong fields.
    for (int32_t i = 0; i < columns; i++) {
        line->length += fprintf(line->stream, ",%s", label);
    }
}

// ---- Groups ----

static void OWAvailableGroup(OWRateLine_t* line)
{
    const int32_t rate = OWDataRateTotalFormat->fieldWidth;
    // Wide enough for two rates and a blank, as in the total group: a rate width of 4 gives 9 and
    // is raised to 10, a width of 7 gives 15.
    const int32_t cell = OWMax(OW_TOTAL_CELL_MINIMUM, 2 * rate + 1);
    char text[OW_VALUE_TEXT_LENGTH];
    switch (line->line) {
    case OW_GROUP_LINE:
        if (OWUseCSVFormat) {
            OWRepeatLabel(line, "Available", 1);
        } else {
            // Width and precision are both the cell, so a short label is padded and a long one cut
            // to exactly that many characters.
            line->length += fprintf(line->stream, "   %*.*s", cell, cell, "Available");
        }
        break;
    case OW_NAME_LINE:
        OWCell(line, cell, "Uplink");
        break;
    case OW_UNIT_LINE:
        // Two characters of the cell go to the parentheses. Comma-separated fields have no width,
        // so there the unit is limited only by the text buffer.
        OWUnitText(text, sizeof(text), OWDataRateTotalFormat->unit, OWUseCSVFormat ? OW_VALUE_TEXT_LENGTH : cell - 2);
        OWCell(line, cell, text);
        break;
    default: {
        char value[OW_VALUE_TEXT_LENGTH];
        OWValueText(value, OWDataRateTotalFormat, TEAvailableDownlink);
        snprintf(text, sizeof(text), "%*s", OWUseCSVFormat ? 0 : rate, value);
        OWCell(line, cell, text);
        break;
    }
    }
}

// A rate pair with, in the average file, memory and accumulated data: the total group and the
// group of a plain experiment.
static void OWRatePairGroup(OWRateLine_t* line, const char* label, int32_t minimum, const CROutputFormat_t* rateFormat,
                            const CROutputFormat_t* memoryFormat, const TEValue3_t* upload, const TEValue3_t* download,
                            double memory, double accumulated)
{
    const int32_t rate = rateFormat->fieldWidth;
    const int32_t memoryWidth = memoryFormat->fieldWidth;
    const int32_t cell = OWMax(minimum, 2 * rate + 1);
    // Fields per line: two rates, and in the average file also memory and accumulated data.
    const int32_t columns = line->averageFile ? 4 : 2;
    char first[OW_VALUE_TEXT_LENGTH];
    char second[OW_VALUE_TEXT_LENGTH];
    switch (line->line) {
    case OW_GROUP_LINE:
        if (OWUseCSVFormat) {
            OWRepeatLabel(line, label, columns);
        } else if (line->averageFile) {
            // The span covers the rate pair and two memory cells, each with its leading blank.
            // With minimum 10, rate width 7 and memory width 8 the cell is 15 and the span 15 + 2
            // * 9 = 33, which is what the lines below occupy after their three blanks.
            OWGroupSpan(line, "   ", label, cell + 2 * (memoryWidth + 1), '>');
        } else {
            line->length += fprintf(line->stream, "   %*.*s", cell, cell, label);
        }
        return;
    case OW_NAME_LINE:
        // The longer "Download" takes one character from "Upload", and the widths still add up to
        // two rates. At rate width 7 they are 6 and 8, which fits both words exactly.
        OWPairCell(line, cell, rate - 1, "Upload", rate + 1, "Download");
        if (line->averageFile) {
            OWItemCell(line, memoryWidth, "Memory");
            OWItemCell(line, memoryWidth, "Accum");
        }
        return;
    case OW_UNIT_LINE:
        // Separate fields each need their unit, so it is written twice; in the fixed layout one
        // unit serves both rates.
        if (OWUseCSVFormat) {
            OWUnitText(first, sizeof(first), rateFormat->unit, OW_VALUE_TEXT_LENGTH);
            OWPairCell(line, cell, 0, first, 0, first);
        } else {
            OWUnitText(first, sizeof(first), rateFormat->unit, cell - 2);
            OWCell(line, cell, first);
        }
        if (line->averageFile) {
            OWUnitText(first, sizeof(first), memoryFormat->unit, OWUseCSVFormat ? OW_VALUE_TEXT_LENGTH : memoryWidth - 2);
            OWItemCell(line, memoryWidth, first);
            OWItemCell(line, memoryWidth, first);
        }
        return;
    default:
        // Only the rates are picked by statistic; memory and accumulated data arrive as single
        // values.
        OWValueText(first, rateFormat, OWStatisticValue(upload, line->statistic));
        OWValueText(second, rateFormat, OWStatisticValue(download, line->statistic));
        OWPairCell(line, cell, rate, first, rate, second);
        if (line->averageFile) {
            OWValueText(first, memoryFormat, memory);
            OWItemCell(line, memoryWidth, first);
            OWValueText(first, memoryFormat, accumulated);
            OWItemCell(line, memoryWidth, first);
        }
        return;
    }
}

// The total's dataRate goes into the upload column and its downloadRate into the download column,
// as for a plain experiment, so both share one layout.
static void OWTotalGroup(OWRateLine_t* line)
{
    OWRatePairGroup(line, "Total", OW_TOTAL_CELL_MINIMUM, OWDataRateTotalFormat, OWMemoryTotalFormat,
                    &TETotalResources.dataRate, &TETotalResources.downloadRate, TETotalResources.memory,
                    TETotalResources.accumulatedMemory);
}

// The index selects the experiment and its two formats alike, so the format arrays must run in
// step with TEExperiment.
static void OWPlainGroup(OWRateLine_t* line, int32_t index)
{
    const TEExperiment_t* experiment = TEExperiment[index];
    OWRatePairGroup(line, experiment->label, OW_PLAIN_CELL_MINIMUM, OWDataRateOutputFormat[index],
                    OWMemoryOutputFormat[index], &experiment->dataRate, &experiment->downloadRate, experiment->memory,
                    experiment->accumulatedMemory);
}

// An experiment routed into a mass memory: its downlink (upload) rate and, in the average file,
// its accumulated data.
static void OWRoutedGroup(OWRateLine_t* line, int32_t index)
{
    const TEExperiment_t* experiment = TEExperiment[index];
    const CROutputFormat_t* rateFormat = OWDataRateOutputFormat[index];
    const CROutputFormat_t* memoryFormat = OWMemoryOutputFormat[index];
    const int32_t rate = rateFormat->fieldWidth;
    const int32_t memoryWidth = memoryFormat->fieldWidth;
    // The average file joins the rate and the accumulated data with a blank: widths 6 and 8 give
    // 15. The other files hold the rate alone, so width 6 is raised to the minimum of 12.
    const int32_t cell = line->averageFile ? OWMax(OW_ROUTED_CELL_MINIMUM, rate + memoryWidth + 1)
                                           : OWMax(OW_ROUTED_CELL_MINIMUM, rate);
    char first[OW_VALUE_TEXT_LENGTH];
    char second[OW_VALUE_TEXT_LENGTH];
    switch (line->line) {
    case OW_GROUP_LINE:
        if (OWUseCSVFormat) {
            OWRepeatLabel(line, experiment->label, line->averageFile ? 2 : 1);
        } else if (line->averageFile) {
            OWGroupSpan(line, "   ", experiment->label, cell, '>');
        } else {
            line->length += fprintf(line->stream, "   %*.*s", cell, cell, experiment->label);
        }
        return;
    case OW_NAME_LINE:
        if (line->averageFile) {
            // One character moves from "Accum" to the longer "Downlink", leaving the sum of the
            // two widths unchanged.
            OWPairCell(line, cell, rate + 1, "Downlink", memoryWidth - 1, "Accum");
        } else {
            OWCell(line, cell, "Downlink");
        }
        return;
    case OW_UNIT_LINE: {
        // Zero stands for the fixed layout, where the column widths set the room; otherwise this
        // is the room itself.
        const int32_t wide = OWUseCSVFormat ? OW_VALUE_TEXT_LENGTH : 0;
        if (line->averageFile) {
            OWUnitText(first, sizeof(first), rateFormat->unit, wide ? wide : rate - 2);
            OWUnitText(second, sizeof(second), memoryFormat->unit, wide ? wide : memoryWidth - 2);
            OWPairCell(line, cell, rate, first, memoryWidth, second);
        } else {
            // A rate width of 10 gives room for 8 characters and a width of 13 gives 11. Below 13
            // the unit with its parentheses takes at most 10 characters and so fits the minimum
            // cell of 12.
            const int32_t room = rate < OW_ROUTED_UNIT_WIDTH ? OW_ROUTED_UNIT_CUT : rate - 2;
            OWUnitText(first, sizeof(first), rateFormat->unit, wide ? wide : room);
            OWCell(line, cell, first);
        }
        return;
    }
    default:
        OWValueText(first, rateFormat, OWStatisticValue(&experiment->dataRate, line->statistic));
        if (line->averageFile) {
            OWValueText(second, memoryFormat, experiment->accumulatedMemory);
            OWPairCell(line, cell, rate, first, memoryWidth, second);
        } else {
            OWCell(line, cell, first);
        }
        return;
    }
}

// One memory pair (memory and accumulated data) of a mass memory: the experiment's own or a
// store's.
static void OWMemoryPair(OWRateLine_t* line, int32_t cell, const CROutputFormat_t* format, double memory,
                         double accumulated)
{
    const int32_t width = format->fieldWidth;
    char first[OW_VALUE_TEXT_LENGTH];
    char second[OW_VALUE_TEXT_LENGTH];
    // The group line must not come here, because the default case would print values on it;
    // OWMassMemoryGroup turns it aside first.
    switch (line->line) {
    case OW_NAME_LINE:
        OWPairCell(line, cell, width, "Memory", width, "Accum");
        return;
    case OW_UNIT_LINE:
        OWUnitText(first, sizeof(first), format->unit, OWUseCSVFormat ? OW_VALUE_TEXT_LENGTH : width - 2);
        OWPairCell(line, cell, width, first, width, first);
        return;
    default:
        OWValueText(first, format, memory);
        OWValueText(second, format, accumulated);
        OWPairCell(line, cell, width, first, width, second);
        return;
    }
}

// Draws the labels of the mass memory and its stores as one connected band or, comma-separated,
// repeats a label over each field. There a store is named together with its experiment, for
// example "MEM S1", so that a column can be told without its neighbours.
static void OWMassMemoryGroupLine(OWRateLine_t* line, const TEExperiment_t* experiment, int32_t cell)
{
    if (OWUseCSVFormat) {
        OWRepeatLabel(line, experiment->label, 2);
        for (int32_t s = 0; s < experiment->nrOfDataStores; s++) {
            const char* store = experiment->dataStores[s]->drDataStore->label;
            for (int32_t c = 0; c < 2; c++) {
                line->length += fprintf(line->stream, ",%s %s", experiment->label, store);
            }
        }
        return;
    }
    // Without stores the band closes at once. With stores it runs on in dots: the "..." lead fills
    // the three blanks that separate the cells below, and each store's span covers its own pair.
    OWGroupSpan(line, "   ", experiment->label, cell, experiment->nrOfDataStores > 0 ? '.' : '>');
    for (int32_t s = 0; s < experiment->nrOfDataStores; s++) {
        OWGroupSpan(line, "...", experiment->dataStores[s]->drDataStore->label, cell, '>');
    }
    // The mass memory's own closing mark follows that of the last store, so a band with stores
    // ends in ">>".
    if (experiment->nrOfDataStores > 0) {
        OWPut(line, ">");
    }
}

// The mass memory (average file only): its memory and accumulated data, then each store's.
static void OWMassMemoryGroup(OWRateLine_t* line, int32_t index)
{
    // Leaving before the line kind is looked at keeps the header and the rows of the peak and low
    // files in step.
    if (!line->averageFile) {
        return;
    }
    const TEExperiment_t* experiment = TEExperiment[index];
    const CROutputFormat_t* format = OWMemoryOutputFormat[index];
    const int32_t cell = OWMax(OW_ROUTED_CELL_MINIMUM, 2 * format->fieldWidth + 1);
    if (line->line == OW_GROUP_LINE) {
        OWMassMemoryGroupLine(line, experiment, cell);
        return;
    }
    OWMemoryPair(line, cell, format, experiment->memory, experiment->accumulatedMemory);
    // The stores share the format of the mass memory, so one cell width holds for each pair.
    for (int32_t s = 0; s < experiment->nrOfDataStores; s++) {
        const TEDataStore_t* store = experiment->dataStores[s];
        OWMemoryPair(line, cell, format, store->fill, store->accumulated);
    }
}

// Every group of a line, in column order.
static void OWWriteRateGroups(OWRateLine_t* line)
{
    // The flags are read again for each line, so they must not change between the header and the
    // last row, or the columns no longer match their headings.
    if (line->averageFile && OWOutputAvailableResources) {
        OWAvailableGroup(line);
    }
    if (!OWMassMemoryDefined) {
        OWTotalGroup(line);
    }
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        switch (OWExperimentKind(TEExperiment[i])) {
        case OW_MASS_MEMORY_EXPERIMENT:
            OWMassMemoryGroup(line, i);
            break;
        case OW_ROUTED_EXPERIMENT:
            OWRoutedGroup(line, i);
            break;
        default:
            OWPlainGroup(line, i);
            break;
        }
    }
    fputs(OWNewLine, line->stream);
}

void OWPrintDataRateHeader(FILE* stream, int32_t averageFile, int32_t width, const char* label1, const char* label2)
{
    // The header prints no values, so the statistic given here has no effect.
    OWRateLine_t line = {stream, averageFile, OW_GROUP_LINE, OW_STATISTIC_AVERAGE, 0};
    // Blanks stand over the time column. A comma-separated line starts with the comma of its first
    // group instead, which leaves the time field empty.
    if (!OWUseCSVFormat) {
        line.length = fprintf(stream, "%*s", width, "");
    }
    OWWriteRateGroups(&line);
    // Taken before the next walks, which go on adding to line.length. With a time column of 20 and
    // a single group of 36 characters the rule length is 56.
    const int32_t ruleLength = line.length;
    line.line = OW_NAME_LINE;
    OWWriteHeaderLabel(stream, width, label1);
    OWWriteRateGroups(&line);
    line.line = OW_UNIT_LINE;
    OWWriteHeaderLabel(stream, width, label2);
    OWWriteRateGroups(&line);
    OWWriteRule(stream, ruleLength);
}

// The callback that writes the cells of a row for OWWriteCachedRow. It works out the kind of file
// from the statistic, since it gets no separate flag for it.
static void OWWriteRateCells(FILE* stream, int32_t statistic)
{
    OWRateLine_t line = {stream, statistic == OW_STATISTIC_AVERAGE, OW_VALUE_LINE, statistic, 0};
    OWWriteRateGroups(&line);
}

static void OWAddStatistics(OWRowValues_t* values, const TEValue3_t* upload, const TEValue3_t* download,
                            int32_t statistic, double memory, double accumulated)
{
    OWAddRowValue(values, OWStatisticValue(upload, statistic));
    OWAddRowValue(values, OWStatisticValue(download, statistic));
    OWAddRowValue(values, memory);
    OWAddRowValue(values, accumulated);
}

// Collects the values behind a row and passes them on under the file's cache number. The cells are
// not printed from this list: OWWriteRateCells reads the experiments and totals again, so both
// must see the same state.
void OWPrintDataRateData(FILE* stream, const char* timeText, int32_t statistic)
{
    // Found by addition, so the cache numbers must follow one another in the order of the
    // statistics.
    const int32_t cache = OW_CACHE_DATA_RATE_AVG + statistic;
    OWRowValues_t* values = OWStartRowValues(cache);
    // The list is built alike for each file and may hold values that the file does not show, such
    // as the memory in the peak file.
    OWAddRowValue(values, TEAvailableDownlink);
    OWAddStatistics(values, &TETotalResources.dataRate, &TETotalResources.downloadRate, statistic,
                    TETotalResources.memory, TETotalResources.accumulatedMemory);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        OWAddStatistics(values, &experiment->dataRate, &experiment->downloadRate, statistic, experiment->memory,
                        experiment->accumulatedMemory);
        for (int32_t s = 0; s < experiment->nrOfDataStores; s++) {
            OWAddRowValue(values, experiment->dataStores[s]->fill);
            OWAddRowValue(values, experiment->dataStores[s]->accumulated);
        }
    }
    OWWriteCachedRow(cache, stream, nullptr, timeText, OWWriteRateCells, statistic);
}
