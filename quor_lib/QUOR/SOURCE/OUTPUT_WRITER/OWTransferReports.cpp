/*
 * Writes three tables from the executor's state: the rate on each data bus, the transfers between
 * data stores, and the fill rates of mass-memory stores. Each table has a header function, which
 * runs at initialise once the file is open and the formats and time column are fixed, and a row
 * function, which runs during the steps. Header and rows take their column widths from the same
 * small helpers, so a width changed there moves both together. Bus rows go through the row cache,
 * while transfer and fill-rate rows are written straight from the executor's arrays.
 * OWUseCSVFormat switches each table between padded columns and comma-separated cells.
 */
#include "OWTransferReports.h"

#include <cstring>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "OWColumns.h"
#include "OWReportFiles.h"
#include "OWRowCache.h"
#include "OutputWriter.h"
#include "TEActionProfiles.h"
#include "TEMemoryHandler.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

#define OW_BUS_TOTAL_MINIMUM 10
#define OW_BUS_MINIMUM 12
#define OW_MASS_MEMORY_WIDTH 12
#define OW_STORE_WIDTH 15
#define OW_VOLUME_MINIMUM 12
// The sum is 12 + 1 for the mass memory and 15 + 1 + 15 + 3 for the two stores, which gives 47. It
// has to follow the format strings of the header and row writers, because the length of the rule
// is computed from it.
#define OW_TRANSFER_LABELS_WIDTH 47  // "%*.*s " in 12 and "%*.*s %*.*s   " in 15 and 15

// ---- Bus traffic ----

static int32_t OWBusWidth(int32_t bus)
{
    return OWColumnWidth(OWBusRateOutputFormat[bus], OW_BUS_MINIMUM);
}

// Writes one cell of the unit line. CSV takes the bare unit after a comma, so the lead and the
// width count only for the padded layout.
static int32_t OWWriteBusUnit(FILE* stream, const char* lead, const char* unit, int32_t width)
{
    if (OWUseCSVFormat) {
        return fprintf(stream, ",%s", unit);
    }
    return OWWriteUnitCell(stream, lead, unit, width);
}

void OWPrintBusTrafficHeader(void)
{
    FILE* stream = OWBusTrafficFilePtr;
    if (stream == nullptr) {
        return;
    }
    const int32_t totalWidth = OWColumnWidth(OWBusRateTotalFormat, OW_BUS_TOTAL_MINIMUM);
    // Only the first header line is measured. The second uses the same leads and widths, so this
    // length serves for the rule under both.
    int32_t length = OWWriteTimeLabel(stream, 1);
    length += OWWriteNameCell(stream, OW_TOTAL_LEAD, "Total", totalWidth);
    for (int32_t i = 0; i < TENrOfDataBuses; i++) {
        length += OWWriteNameCell(stream, OW_ITEM_LEAD, TEDataBus[i]->label, OWBusWidth(i));
    }
    fputs(OWNewLine, stream);
    OWWriteTimeLabel(stream, 2);
    OWWriteBusUnit(stream, OW_TOTAL_LEAD, OWBusRateTotalFormat->unit, totalWidth);
    for (int32_t i = 0; i < TENrOfDataBuses; i++) {
        OWWriteBusUnit(stream, OW_ITEM_LEAD, OWBusRateOutputFormat[i]->unit, OWBusWidth(i));
    }
    fputs(OWNewLine, stream);
    OWWriteRule(stream, length);
}

// Writes the part of a bus row after the time, total first and then the buses in TEDataBus order,
// as in the header. The unnamed parameter is there to fit the callback type that OWWriteCachedRow
// takes.
static void OWWriteBusTrafficCells(FILE* stream, int32_t)
{
    OWWriteValueCell(stream, OW_TOTAL_LEAD, OWBusRateTotalFormat, OWColumnWidth(OWBusRateTotalFormat, OW_BUS_TOTAL_MINIMUM),
                     TETotalDataBusRate);
    for (int32_t i = 0; i < TENrOfDataBuses; i++) {
        OWWriteValueCell(stream, OW_ITEM_LEAD, OWBusRateOutputFormat[i], OWBusWidth(i), TEDataBus[i]->rate);
    }
    fputs(OWNewLine, stream);
}

void OWPrintBusTrafficData(void)
{
    FILE* stream = OWBusTrafficFilePtr;
    if (stream == nullptr) {
        return;
    }
    // The row cache is given the same numbers, in the same order, that OWWriteBusTrafficCells
    // prints. A column added to the cell writer must be added here too, or the cache would not
    // know about its value.
    OWRowValues_t* values = OWStartRowValues(OW_CACHE_BUS_TRAFFIC);
    OWAddRowValue(values, TETotalDataBusRate);
    for (int32_t i = 0; i < TENrOfDataBuses; i++) {
        OWAddRowValue(values, TEDataBus[i]->rate);
    }
    OWWriteCachedRow(OW_CACHE_BUS_TRAFFIC, stream, nullptr, OWTimeText, OWWriteBusTrafficCells, 0);
}

// ---- Data-store transfers ----

static int32_t OWVolumeWidth(void)
{
    return OWColumnWidth(OWMemoryTotalFormat, OW_VOLUME_MINIMUM);
}

// One line of the fixed transfer header.
static void OWWriteTransferHeaderLine(FILE* stream, const char* label, const char* massMemory, const char* source,
                                      const char* target, const char* volume, const char* acquisition1,
                                      const char* acquisition2, int32_t latency)
{
    const int32_t w = OWTimeColumnWidth;
    const int32_t v = OWVolumeWidth();
    fprintf(stream, "%-*.*s   ", w, w, label);
    fprintf(stream, "%*.*s ", OW_MASS_MEMORY_WIDTH, OW_MASS_MEMORY_WIDTH, massMemory);
    fprintf(stream, "%*.*s %*.*s   ", OW_STORE_WIDTH, OW_STORE_WIDTH, source, OW_STORE_WIDTH, OW_STORE_WIDTH, target);
    fprintf(stream, "%*.*s", v, v, volume);
    if (latency) {
        // Three blanks and a time width, twice, add the 2 * OWTimeColumnWidth + 6 characters by
        // which the header's rule grows when latency is on.
        fprintf(stream, "   %*.*s   %*.*s", w, w, acquisition1, w, w, acquisition2);
    }
    fputs(OWNewLine, stream);
}

// Writes the two title lines of the transfer table. The two acquisition columns depend on
// COMPUTE_DS_LATENCY, which OWWriteDSTransfers reads again for the rows, so the setting must not
// change during a run or rows and header would differ in columns.
void OWPrintDSTransfersHeader(void)
{
    FILE* stream = OWDSTransfersFilePtr;
    if (stream == nullptr) {
        return;
    }
    const int32_t latency = CRGetQUORBooleanSetting(COMPUTE_DS_LATENCY);
    const char* unit = OWMemoryTotalFormat->unit;
    if (OWUseCSVFormat) {
        // The three empty cells stand over Mass Memory, Source Store and Target Store, so that
        // "Data Volume" lands in the fifth column, above its unit.
        fprintf(stream, "%s,,,,Data Volume%s%s", OWTimeLabel1, latency ? ",Acquisition,Acquisition" : "", OWNewLine);
        fprintf(stream, "%s,Mass Memory,Source Store,Target Store,(%s)%s%s", OWTimeLabel2, unit,
                latency ? ",Start Time,End Time" : "", OWNewLine);
        return;
    }
    char unitText[OW_TEXT_LENGTH + 2];
    // Two characters of the width are kept for the brackets. In a column of 12 the unit is cut to
    // 10 characters, and the closing bracket survives a long unit.
    snprintf(unitText, sizeof(unitText), "(%.*s)", OWVolumeWidth() - 2, unit);
    OWWriteTransferHeaderLine(stream, OWTimeLabel1, "", "", "", "Data Volume", "Acquisition", "Acquisition", latency);
    OWWriteTransferHeaderLine(stream, OWTimeLabel2, "Mass Memory", "Source Store", "Target Store", unitText,
                              "Start Time", "End Time", latency);
    const int32_t length = OWTimeColumnWidth + 3 + OW_TRANSFER_LABELS_WIDTH + OWVolumeWidth();
    OWWriteRule(stream, latency ? length + 2 * OWTimeColumnWidth + 6 : length);
}

// Writes one transfer as a line. The volume is scaled and formatted once, to the column width, and
// both layouts print that same text. The mass-memory column shows the transfer's experiment label.
static void OWWriteDSTransfer(FILE* stream, const TEDataTransfer_t* transfer, int32_t latency)
{
    char volume[OW_VALUE_TEXT_LENGTH];
    OWFormatScaledValue(OWMemoryTotalFormat, OWVolumeWidth(), volume, transfer->volume);
    if (OWUseCSVFormat) {
        fprintf(stream, "%s,%s,%s,%s,%s", OWTimeText, transfer->experiment, transfer->sourceStore,
                transfer->targetStore, volume);
    } else {
        fprintf(stream, "%s   %*.*s ", OWTimeText, OW_MASS_MEMORY_WIDTH, OW_MASS_MEMORY_WIDTH, transfer->experiment);
        fprintf(stream, "%*.*s %*.*s   ", OW_STORE_WIDTH, OW_STORE_WIDTH, transfer->sourceStore, OW_STORE_WIDTH,
                OW_STORE_WIDTH, transfer->targetStore);
        fprintf(stream, "%*s", OWVolumeWidth(), volume);
    }
    if (latency) {
        char start[QUOR_TIME_TEXT_SIZE];
        char end[QUOR_TIME_TEXT_SIZE];
        // A transfer without a latency model has no acquisition times. Both cells are still
        // filled, with a formatted zero value instead of a time, so that each line keeps the same
        // number of columns.
        if (transfer->latencyModelled) {
            OWFormatColumnTime(start, transfer->oldestDataTime);
            OWFormatColumnTime(end, transfer->newestDataTime);
        } else {
            OWFormatColumnValue(start, 0.0);
            OWFormatColumnValue(end, 0.0);
        }
        fprintf(stream, OWUseCSVFormat ? ",%s,%s" : "   %s   %s", start, end);
    }
    fputs(OWNewLine, stream);
}

void OWWriteDSTransfers(void)
{
    FILE* stream = OWDSTransfersFilePtr;
    if (stream == nullptr) {
        return;
    }
    const int32_t latency = CRGetQUORBooleanSetting(COMPUTE_DS_LATENCY);
    for (int32_t i = 0; i < TENrOfDataTransfers; i++) {
        OWWriteDSTransfer(stream, &TEDataTransfer[i], latency);
    }
}

// ---- Fill rate ----

static int32_t OWIsMassMemory(const TEExperiment_t* experiment)
{
    // An experiment gets fill-rate columns only if it has a description, its data flow is mass
    // memory and it owns at least one store. Headers and rows all use this test; if one of them
    // chose differently, values would stand under the wrong labels.
    return experiment->drExperiment != nullptr && experiment->drExperiment->dataflowType == DR_FLOW_MASS_MEMORY &&
           experiment->nrOfDataStores > 0;
}

// A store without a description has an empty label, which keeps its column in place and spares the
// callers a null check.
static const char* OWStoreLabel(const TEDataStore_t* store)
{
    return store->drDataStore != nullptr ? store->drDataStore->label : "";
}

// The width of a store's fill-rate column: its format width, widened to the label and its marks.
static int32_t OWFillRateWidth(int32_t experiment, const TEDataStore_t* store)
{
    // The 2 is for the "<" and ">" around the label. A label of 10 characters needs 12, so a
    // format width of 8 is widened to 12 while one of 15 stays 15. The result is never below 2.
    const int32_t labelWidth = static_cast<int32_t>(strlen(OWStoreLabel(store))) + 2;
    const int32_t formatWidth = OWDSFillRateOutputFormat[experiment]->fieldWidth;
    return formatWidth >= labelWidth ? formatWidth : labelWidth;
}

// "<" + the label cut to width - 2 and centred with dots + ">".
static void OWWriteCentredGroup(FILE* stream, const char* label, int32_t width)
{
    char text[OW_VALUE_TEXT_LENGTH];
    // The room is held to what the text buffer can take with its terminating null. It cannot be
    // negative, since the widths passed in are sums of OWFillRateWidth results, each at least 2.
    const int32_t room = width - 2 < OW_VALUE_TEXT_LENGTH - 1 ? width - 2 : OW_VALUE_TEXT_LENGTH - 1;
    snprintf(text, sizeof(text), "%.*s", room, label);
    OWCentreText(text, room);
    fprintf(stream, "<%s>", text);
}

static void OWPrintFixedFillRateHeader(FILE* stream)
{
    fprintf(stream, "%-*.*s  ", OWTimeColumnWidth, OWTimeColumnWidth, OWTimeLabel1);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        if (!OWIsMassMemory(experiment)) {
            continue;
        }
        // The experiment's group spans exactly its stores' columns: stores of widths 12 and 15
        // give a group of 27, marks included. The columns have no blanks between them, so nothing
        // is added for gaps.
        int32_t width = 0;
        for (int32_t s = 0; s < experiment->nrOfDataStores; s++) {
            width += OWFillRateWidth(i, experiment->dataStores[s]);
        }
        OWWriteCentredGroup(stream, experiment->label, width);
    }
    // The indent equals the time column plus the two blanks that follow it in the line above and
    // in each row.
    fprintf(stream, "%s%*s", OWNewLine, OWTimeColumnWidth + 2, "");
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        if (!OWIsMassMemory(TEExperiment[i])) {
            continue;
        }
        for (int32_t s = 0; s < TEExperiment[i]->nrOfDataStores; s++) {
            const TEDataStore_t* store = TEExperiment[i]->dataStores[s];
            OWWriteCentredGroup(stream, OWStoreLabel(store), OWFillRateWidth(i, store));
        }
    }
    fputs(OWNewLine, stream);
}

// Repeats the experiment label over each of its stores, because a CSV cell cannot span columns.
// The second line begins with a comma, which leaves the cell under the time label empty.
static void OWPrintCSVFillRateHeader(FILE* stream)
{
    fputs(OWTimeLabel1, stream);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        // The mass-memory test sits in the loop condition, so an experiment that fails it adds no
        // cells.
        for (int32_t s = 0; OWIsMassMemory(TEExperiment[i]) && s < TEExperiment[i]->nrOfDataStores; s++) {
            fprintf(stream, ",%s", TEExperiment[i]->label);
        }
    }
    fputs(OWNewLine, stream);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        for (int32_t s = 0; OWIsMassMemory(TEExperiment[i]) && s < TEExperiment[i]->nrOfDataStores; s++) {
            fprintf(stream, ",%s", OWStoreLabel(TEExperiment[i]->dataStores[s]));
        }
    }
    fputs(OWNewLine, stream);
}

void OWPrintDSFillRateHeader(void)
{
    FILE* stream = OWDSFillRateFilePtr;
    if (stream == nullptr) {
        return;
    }
    if (OWUseCSVFormat) {
        OWPrintCSVFillRateHeader(stream);
    } else {
        OWPrintFixedFillRateHeader(stream);
    }
}

// One row: the record holds the rate of every store of every experiment with stores, so each
// mass-memory column reads its own store's position.
static void OWPrintFillRateRow(FILE* stream, const TEDataStoreChange_t* change)
{
    char text[QUOR_TIME_TEXT_SIZE];
    OWFormatColumnTime(text, change->time);
    fprintf(stream, OWUseCSVFormat ? "%s" : "%s  ", text);
    int32_t position = 0;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        const int32_t massMemory = OWIsMassMemory(experiment);
        // The position advances for skipped experiments too. If the first experiment has 2 stores
        // but no mass memory and the second is a mass memory with 3, the second reads values 2 to
        // 4.
        for (int32_t s = 0; s < experiment->nrOfDataStores; s++, position++) {
            if (!massMemory) {
                continue;
            }
            // A store beyond the end of the record is shown with rate 0, which avoids reading past
            // the values and keeps the row complete.
            const double rate = position < change->nrOfValues ? change->values[position] : 0.0;
            const int32_t width = OWFillRateWidth(i, experiment->dataStores[s]);
            char value[OW_VALUE_TEXT_LENGTH];
            OWFormatScaledValue(OWDSFillRateOutputFormat[i], width, value, rate);
            if (OWUseCSVFormat) {
                fprintf(stream, ",%s", value);
            } else {
                fprintf(stream, "%*.*s", width, width, value);
            }
        }
    }
    fputs(OWNewLine, stream);
}

// Rows carry the time of each change rather than the step's time text, so one step can add several
// rows with different times. The stream is used without a null test; OutputWriterTimeStep makes
// that test before the call.
void OWPrintDSFillRateData(FILE* stream)
{
    for (int32_t i = 0; i < TENrOfDataStoreChanges; i++) {
        OWPrintFillRateRow(stream, &TEDataStoreChange[i]);
    }
}
