/*
 * Builds the latency table of the mass-memory stores in two separate steps, first the header and
 * later the rows. Both steps call OWLatencyColumns afresh, so the experiments, their stores and
 * the labels must be the same at both times, or the cells no longer stand under their headers. The
 * store rules decide which stores feed a maximum and which get a column of their own. For each
 * period, OWColumnCell fetches the latency records behind a column and has them turned into a
 * cell, whose legend number is collected so that the closing legend explains just the markers that
 * occurred.
 */
#include "OWDSLatencyReport.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRDataflowLookups.h"
#include "DescriptionReader.h"
#include "OWColumns.h"
#include "OWLatencyCells.h"
#include "OWReportFiles.h"
#include "OutputWriter.h"
#include "QUORStringUtils.h"

// Seven characters is the length of "Maximum", so that second-line label fits even under a short
// experiment label.
#define OW_LATENCY_MIN_WIDTH 7
#define OW_LATENCY_LEAD "   "

// A column of DS_latency.out: the maximum of an experiment (store -1) or one store of the mass
// memory it takes its data from.
typedef struct OWLatencyColumn_t {
    int32_t experimentIndex;
    int32_t massMemoryIndex;
    int32_t storeIndex;
    const char* headerLabel;  // first header line
    int32_t width;
} OWLatencyColumn_t;

// ---- Store rules ----

static int32_t OWLabelLength(const char* label)
{
    return static_cast<int32_t>(strlen(label));
}

// The 0 for an experiment without a description must not count as a downlink flow, because
// OWLatencyMassMemory reads drExperiment right after that test.
static int32_t OWFlowType(const TEExperiment_t* experiment)
{
    return experiment->drExperiment != nullptr ? experiment->drExperiment->dataflowType : 0;
}

// The mass memory that the experiment's downlink takes its data from, when it holds data
// stores; -1 otherwise.
static int32_t OWLatencyMassMemory(const TEExperiment_t* experiment)
{
    if (!DRIsDownlinkFlow(OWFlowType(experiment))) {
        return -1;
    }
    const char* target = experiment->drExperiment->dataflowTarget;
    const int32_t index = target != nullptr ? TEGetExperimentID(target) : -1;
    return index >= 0 && TEExperiment[index]->nrOfDataStores > 0 ? index : -1;
}

// Selective stores keep their data out of the latency periods, and housekeeping stores stay out
// of the report.
static int32_t OWIsLatencyExcluded(const TEDataStore_t* store)
{
    // The null test has to come first, here and in the callers: the identifier and target rules
    // read drDataStore without checking it again.
    const DRDataStore_t* described = store->drDataStore;
    return described == nullptr || described->selective || described->owner == DR_OWNER_HK;
}

// A store carrying an identifier is one that packet identifiers and file transfers can name.
static int32_t OWHasIdentifier(const TEDataStore_t* store)
{
    return store->drDataStore->hasId;
}

// A store served by a file-transfer entry goes down by file transfer, not by the priority
// downlink.
static int32_t OWIsFileTransferStore(const TEDataStore_t* store)
{
    return store->ftsIndex >= 0;
}

static int32_t OWIsTargetStore(const TEExperiment_t* experiment, const TEDataStore_t* store)
{
    const char* target = experiment->drExperiment->dataflowStore;
    return target != nullptr && QUORCompareLabels(target, store->drDataStore->label);
}

// For DR_FLOW_FROM, a store is left out only when it has an identifier and is also served by file
// transfer. One with an identifier but ftsIndex -1 still goes down with the priority downlink and
// so counts for its maximum.
int32_t OWCheckIfDSIncluded(const TEExperiment_t* experiment, const TEDataStore_t* store)
{
    if (OWIsLatencyExcluded(store)) {
        return 0;
    }
    switch (OWFlowType(experiment)) {
    case DR_FLOW_FROM:
        return !OWHasIdentifier(store) || !OWIsFileTransferStore(store);
    case DR_FLOW_FROM_DS:
        return OWIsTargetStore(experiment, store);
    case DR_FLOW_FROM_FTS:
        return OWHasIdentifier(store) && OWIsFileTransferStore(store);
    default:
        return 0;
    }
}

// Here the identifier alone decides between DR_FLOW_FROM and DR_FLOW_FROM_FTS, unlike in
// OWCheckIfDSIncluded. A store with an identifier and ftsIndex -1 therefore gets its column from
// the DR_FLOW_FROM_FTS experiment, while its latency counts in the maximum of the DR_FLOW_FROM
// one, whose label can then head the column.
int32_t OWCheckIfDSReported(const TEExperiment_t* experiment, const TEDataStore_t* store)
{
    if (OWIsLatencyExcluded(store)) {
        return 0;
    }
    switch (OWFlowType(experiment)) {
    case DR_FLOW_FROM:
        return !OWHasIdentifier(store);
    case DR_FLOW_FROM_DS:
        return OWIsTargetStore(experiment, store);
    case DR_FLOW_FROM_FTS:
        return OWHasIdentifier(store);
    default:
        return 0;
    }
}

// ---- Columns ----

static int32_t OWHasIncludedStore(const TEExperiment_t* experiment, const TEExperiment_t* massMemory)
{
    for (int32_t j = 0; j < massMemory->nrOfDataStores; j++) {
        if (OWCheckIfDSIncluded(experiment, massMemory->dataStores[j])) {
            return 1;
        }
    }
    return 0;
}

// The label of the first experiment taking its data from the mass memory whose latency covers
// the store; empty when none does.
static const char* OWStoreHeaderLabel(int32_t massMemoryIndex, const TEDataStore_t* store)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        if (OWLatencyMassMemory(TEExperiment[i]) == massMemoryIndex && OWCheckIfDSIncluded(TEExperiment[i], store)) {
            return TEExperiment[i]->label;
        }
    }
    return "";
}

// The maximum columns, then the store columns. A store column is as wide as the widest of its
// labels, so that its header and its cells stay aligned.
static std::vector<OWLatencyColumn_t> OWLatencyColumns(void)
{
    std::vector<OWLatencyColumn_t> columns;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const int32_t m = OWLatencyMassMemory(TEExperiment[i]);
        // An experiment whose mass memory has no included store gets no maximum column, so a
        // maximum is taken over at least one record.
        if (m >= 0 && OWHasIncludedStore(TEExperiment[i], TEExperiment[m])) {
            const char* label = TEExperiment[i]->label;
            columns.push_back({i, m, -1, label, std::max(OW_LATENCY_MIN_WIDTH, OWLabelLength(label))});
        }
    }
    // A second pass over the experiments keeps all maximum columns ahead of the store columns.
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const int32_t m = OWLatencyMassMemory(TEExperiment[i]);
        for (int32_t j = 0; m >= 0 && j < TEExperiment[m]->nrOfDataStores; j++) {
            const TEDataStore_t* store = TEExperiment[m]->dataStores[j];
            if (!OWCheckIfDSReported(TEExperiment[i], store)) {
                continue;
            }
            const char* header = OWStoreHeaderLabel(m, store);
            // Labels of 5, 9 and 4 characters give a width of 9; if all are shorter than 7, the
            // minimum applies.
            const int32_t width = std::max({OW_LATENCY_MIN_WIDTH, OWLabelLength(TEExperiment[i]->label),
                                            OWLabelLength(header), OWLabelLength(store->drDataStore->label)});
            columns.push_back({i, m, j, header, width});
        }
    }
    return columns;
}

static const char* OWColumnLabel2(const OWLatencyColumn_t& column)
{
    return column.storeIndex < 0 ? "Maximum"
                                 : TEExperiment[column.massMemoryIndex]->dataStores[column.storeIndex]->drDataStore->label;
}

void OWPrintDSLatencyHeader(void)
{
    FILE* stream = OWDSLatencyFilePtr;
    if (stream == nullptr) {
        return;
    }
    const std::vector<OWLatencyColumn_t> columns = OWLatencyColumns();
    // Only the first line is measured: in the fixed layout the second uses the same widths, so one
    // length serves the rule for both.
    int32_t length = OWWriteTimeLabel(stream, 1);
    for (const OWLatencyColumn_t& column : columns) {
        length += OWWriteNameCell(stream, OW_LATENCY_LEAD, column.headerLabel, column.width);
    }
    fputs(OWNewLine, stream);
    OWWriteTimeLabel(stream, 2);
    for (const OWLatencyColumn_t& column : columns) {
        OWWriteNameCell(stream, OW_LATENCY_LEAD, OWColumnLabel2(column), column.width);
    }
    fputs(OWNewLine, stream);
    OWWriteRule(stream, length);
}

// ---- Body ----

// The store's latency record of the period; null when the store has none for it.
static const TELatencyPeriod_t* OWLatencyRecord(const TEDataStore_t* store, int32_t period)
{
    // A store with fewer periods than the report yields null for the later ones, so its column
    // still gets a cell in every row.
    return store->latencyPeriods != nullptr && period < store->nrOfLatencyPeriods ? &store->latencyPeriods[period]
                                                                                   : nullptr;
}

static OWLatencyCell_t OWColumnCell(const OWLatencyColumn_t& column, int32_t period, int32_t writeMinus)
{
    const TEExperiment_t* massMemory = TEExperiment[column.massMemoryIndex];
    if (column.storeIndex >= 0) {
        return OWStoreLatencyCell(OWLatencyRecord(massMemory->dataStores[column.storeIndex], period), writeMinus);
    }
    std::vector<const TELatencyPeriod_t*> records;
    for (int32_t j = 0; j < massMemory->nrOfDataStores; j++) {
        const TEDataStore_t* store = massMemory->dataStores[j];
        if (OWCheckIfDSIncluded(TEExperiment[column.experimentIndex], store)) {
            // Null records are kept in the list, so the maximum also learns of stores without a
            // record for the period.
            records.push_back(OWLatencyRecord(store, period));
        }
    }
    return OWMaximumLatencyCell(records.data(), static_cast<int32_t>(records.size()), writeMinus);
}

static void OWWriteLatencyCell(FILE* stream, const OWLatencyCell_t& cell, int32_t width, int32_t writeMinus)
{
    if (OWUseCSVFormat) {
        fprintf(stream, ",%s", cell.text);
    } else if (writeMinus) {
        // The last place of the width is kept for the marker. At width 7, the text 3.25 becomes
        // two blanks, 3.25 and then a minus or a blank, so the digits line up either way. The
        // precision cuts longer text to keep the columns in place.
        fprintf(stream, OW_LATENCY_LEAD "%*.*s%c", width - 1, width - 1, cell.text, cell.minus ? '-' : ' ');
    } else {
        fprintf(stream, OW_LATENCY_LEAD "%*.*s", width, width, cell.text);
    }
}

static void OWWriteLatencyLegend(FILE* stream, const int32_t* written, int32_t writeMinus)
{
    // Indexed by the legend number of the cells, so the order must follow those numbers. The null
    // entry is for the value line, whose wording depends on writeMinus and is chosen in the loop.
    static const char* const lines[OW_NR_OF_LEGENDS] = {
        nullptr,
        "# [n-]   No acquired data in period, estimated latency value (in days)",
        "# [+]    No latency computed because not all acquired data downloaded",
        "# [-]    No acquired data in period, no estimated latency available",
        "# [--]   No acquired data in period, no estimated latency available",
    };
    fprintf(stream, "%s#%s", OWNewLine, OWNewLine);
    for (int32_t legend = 0; legend < OW_NR_OF_LEGENDS; legend++) {
        if (!written[legend]) {
            continue;
        }
        const char* line = lines[legend];
        if (legend == OW_LEGEND_VALUE) {
            line = writeMinus ? "# [n]    Latency value (in days) based on acquired data in period"
                              : "# [n]    Latency value (in days) based on acquired data or estimated";
        }
        fprintf(stream, "%s%s", line, OWNewLine);
    }
    fprintf(stream, "#%s", OWNewLine);
}

void OWWriteDSLatencyBody(void)
{
    FILE* stream = OWDSLatencyFilePtr;
    if (stream == nullptr) {
        return;
    }
    // Read once and passed on, so that the cells and the legend follow the same setting.
    const int32_t writeMinus = CRGetQUORBooleanSetting(LATENCY_WRITE_MINUS);
    const std::vector<OWLatencyColumn_t> columns = OWLatencyColumns();
    int32_t written[OW_NR_OF_LEGENDS] = {0};
    int32_t anyWritten = 0;
    const int32_t periods = TEGetNrOfLatencyPeriods();
    for (int32_t period = 0; period < periods; period++) {
        char time[QUOR_TIME_TEXT_SIZE];
        // Each row carries the time of its period, not of the current step, so OWTimeText cannot
        // be used here.
        OWFormatColumnTime(time, TEGetLatencyPeriodTime(period));
        fputs(time, stream);
        for (const OWLatencyColumn_t& column : columns) {
            const OWLatencyCell_t cell = OWColumnCell(column, period, writeMinus);
            OWWriteLatencyCell(stream, cell, column.width, writeMinus);
            written[cell.legend] = 1;
            anyWritten = 1;
        }
        fputs(OWNewLine, stream);
    }
    // Without columns or periods no cell is written, and the legend is dropped too.
    if (anyWritten) {
        OWWriteLatencyLegend(stream, written, writeMinus);
    }
}
