/*
 * Writes the headers and the periodic value rows of the power, data-flow and resources reports, as
 * CSV or in a fixed layout depending on OWUseCSVFormat. A header function writes names, units and,
 * in the fixed layouts, a rule. A data function collects the numbers of a row with OWAddRowValue
 * and hands them to OWWriteCachedRow with a static cell writer, which is called back when the row
 * must be formatted. The collected numbers have to cover what the cell writer prints, because the
 * cached text is repeated while they stay equal. Header and cell writer have to agree on the
 * columns and their order.
 */
#include "OWResourceReports.h"

#include <cstring>

#include "OWColumns.h"
#include "OWReportFiles.h"
#include "OWRowCache.h"
#include "OutputWriter.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

#define OW_POWER_TOTAL_MINIMUM 10
#define OW_POWER_EXPERIMENT_MINIMUM 15
#define OW_FLOW_TIME_WIDTH 25
#define OW_FLOW_CELL_WIDTH 26  // "%25.25s "
#define OW_RESOURCE_CELL_WIDTH 26  // " %25s"
#define OW_RESOURCE_DEFAULT_PRECISION 2
#define OW_FIRST_RATE_RESOURCE 2  // resources-report kinds from here on are data rates

// ---- Power ----

// A power-model query; a hook that is not installed answers 0.
static int32_t OWAsk(QUORPowerModelFlagHook_t hook)
{
    // The null test comes first, so a hook that is not installed is not called; an answer other
    // than 1 counts as no.
    return hook != nullptr && hook() == 1;
}

int32_t OWShowBatteryDoD(void)
{
    // The battery is asked about only after the model has answered that it is available.
    return OWAsk(quorng_PowerModel_isAvailable) && OWAsk(quorng_PowerModel_hasBattery);
}

double OWBatteryDoD(void)
{
    return quorng_PowerModel_getBatteryDoD != nullptr ? quorng_PowerModel_getBatteryDoD() : 0.0;
}

// A left-aligned name cell of the fixed layout, or ",%s".
static int32_t OWWriteLeftNameCell(FILE* stream, const char* name, int32_t width)
{
    if (OWUseCSVFormat) {
        return fprintf(stream, ",%s", name);
    }
    // Width is also the precision, so a longer name is cut. The result is 3 spaces plus width, 13
    // characters for a width of 10, which the power header adds to the length of its rule.
    return fprintf(stream, "   %-*.*s", width, width, name);
}

int32_t OWWriteHeaderLabel(FILE* stream, int32_t width, const char* label)
{
    if (OWUseCSVFormat) {
        return fprintf(stream, "%s", label);
    }
    return fprintf(stream, "%-*.*s", width, width, label);
}

void OWPrintPowerHeader(FILE* stream, int32_t width, const char* label1, const char* label2)
{
    const int32_t showDoD = OWShowBatteryDoD();
    const int32_t totalWidth = OWColumnWidth(OWPowerTotalFormat, OW_POWER_TOTAL_MINIMUM);
    const char* totalUnit = OWPowerTotalFormat->unit;
    // The length is summed over the first header line only and becomes the length of the rule, so
    // the unit line below has to use the same widths.
    int32_t length = OWWriteHeaderLabel(stream, width, label1);
    if (OWOutputAvailableResources) {
        length += OWWriteLeftNameCell(stream, "Available", totalWidth);
    }
    if (showDoD) {
        length += OWWriteLeftNameCell(stream, "Batt. DoD", totalWidth);
    }
    length += OWWriteNameCell(stream, OW_TOTAL_LEAD, "Total", totalWidth);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        length += OWWriteNameCell(stream, OW_ITEM_LEAD, TEExperiment[i]->label,
                                  OWColumnWidth(OWPowerOutputFormat[i], OW_POWER_EXPERIMENT_MINIMUM));
    }
    fputs(OWNewLine, stream);
    OWWriteHeaderLabel(stream, width, label2);
    if (OWOutputAvailableResources) {
        OWWriteUnitCell(stream, OW_TOTAL_LEAD, totalUnit, totalWidth);
    }
    if (showDoD) {
        OWWriteUnitCell(stream, OW_TOTAL_LEAD, "%", totalWidth);
    }
    OWWriteUnitCell(stream, OW_TOTAL_LEAD, totalUnit, totalWidth);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const CROutputFormat_t* format = OWPowerOutputFormat[i];
        // CSV takes the bare unit after a comma, one field per experiment, so the fields match the
        // names of the first line.
        if (OWUseCSVFormat) {
            fprintf(stream, ",%s", format->unit);
        } else {
            OWWriteUnitCell(stream, OW_ITEM_LEAD, format->unit, OWColumnWidth(format, OW_POWER_EXPERIMENT_MINIMUM));
        }
    }
    fputs(OWNewLine, stream);
    OWWriteRule(stream, length);
}

// Called back by OWWriteCachedRow with the statistic as its argument. It writes the cells in
// header order, which is available power, battery, total and experiments, and ends the line
// itself, so the line end is part of the cached text.
static void OWWritePowerCells(FILE* stream, int32_t statistic)
{
    const int32_t totalWidth = OWColumnWidth(OWPowerTotalFormat, OW_POWER_TOTAL_MINIMUM);
    if (OWOutputAvailableResources) {
        OWWriteValueCell(stream, OW_TOTAL_LEAD, OWPowerTotalFormat, totalWidth, TEAvailablePower);
    }
    if (OWShowBatteryDoD()) {
        OWWriteValueCell(stream, OW_TOTAL_LEAD, OWPowerTotalFormat, totalWidth, OWBatteryDoD());
    }
    OWWriteValueCell(stream, OW_TOTAL_LEAD, OWPowerTotalFormat, totalWidth,
                     OWStatisticValue(&TETotalResources.power, statistic));
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const CROutputFormat_t* format = OWPowerOutputFormat[i];
        OWWriteValueCell(stream, OW_ITEM_LEAD, format, OWColumnWidth(format, OW_POWER_EXPERIMENT_MINIMUM),
                         OWStatisticValue(&TEExperiment[i]->power, statistic));
    }
    fputs(OWNewLine, stream);
}

void OWPrintPowerData(FILE* stream, const char* timeText, int32_t statistic)
{
    // The statistic is an offset into the cache numbers: OW_STATISTIC_PEAK is 1, so 0 + 1 gives
    // OW_CACHE_POWER_PEAK. This holds while both enums keep the order average, peak, low.
    const int32_t cache = OW_CACHE_POWER_AVG + statistic;
    OWRowValues_t* values = OWStartRowValues(cache);
    const int32_t showDoD = OWShowBatteryDoD();
    // The flag is compared as a value of its own: when the battery column appears or disappears,
    // the row is formatted again even if the depth of discharge is 0 both times.
    OWAddRowValue(values, showDoD);
    OWAddRowValue(values, TEAvailablePower);
    OWAddRowValue(values, showDoD ? OWBatteryDoD() : 0.0);
    OWAddRowValue(values, OWStatisticValue(&TETotalResources.power, statistic));
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        OWAddRowValue(values, OWStatisticValue(&TEExperiment[i]->power, statistic));
    }
    OWWriteCachedRow(cache, stream, nullptr, timeText, OWWritePowerCells, statistic);
}

// ---- Data flows ----

static const char* OWFlowLabel(const TEDataFlow_t* flow)
{
    return flow->drFlow != nullptr ? flow->drFlow->label : "";
}

// The group line of an experiment with flows: "<", the label, dots up to 26 characters per flow.
static void OWWriteFlowGroup(FILE* stream, const TEExperiment_t* experiment)
{
    // One flow gives a span of 26 and three flows give 78. The precision span - 1 leaves room for
    // the "<", so a long label is cut and the text never passes the span.
    const int32_t span = OW_FLOW_CELL_WIDTH * experiment->nrOfDataFlows;
    const int32_t written = fprintf(stream, "<%.*s", span - 1, experiment->label);
    // A 3-letter label over one flow has written 4 characters, so 22 dots follow. With the closing
    // ">" and two spaces the group takes span + 3 characters, as much as the gap and cells of the
    // lines below it.
    for (int32_t i = written; i < span; i++) {
        fputc('.', stream);
    }
    fputs(">  ", stream);
}

void OWPrintDataFlowsHeader(void)
{
    FILE* stream = OWDataFlowsFilePtr;
    if (stream == nullptr) {
        return;
    }
    if (OWUseCSVFormat) {
        fputs(OWTimeLabel1, stream);
        for (int32_t i = 0; i < TENrOfExperiments; i++) {
            for (int32_t f = 0; f < TEExperiment[i]->nrOfDataFlows; f++) {
                // CSV has no group line, so the experiment label is put in front of the flow label
                // to tell the columns apart.
                fprintf(stream, ",%s_%s", TEExperiment[i]->label, OWFlowLabel(TEExperiment[i]->dataFlows[f]));
            }
        }
        fprintf(stream, "%s%s", OWNewLine, OWTimeLabel2);
        for (int32_t i = 0; i < TENrOfExperiments; i++) {
            for (int32_t f = 0; f < TEExperiment[i]->nrOfDataFlows; f++) {
                fprintf(stream, ",%s", OWDataRateOutputFormat[i]->unit);
            }
        }
        fputs(OWNewLine, stream);
        return;
    }
    int32_t nrOfFlows = 0;
    int32_t nrOfGroups = 0;
    // This is 28 characters, two more than the time column of the next lines. The "<" then stands
    // on the last of the three spaces before the group's cells, and the ">" on the space that ends
    // its last cell.
    fprintf(stream, "%-25s   ", "");
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        if (TEExperiment[i]->nrOfDataFlows > 0) {
            OWWriteFlowGroup(stream, TEExperiment[i]);
            nrOfFlows += TEExperiment[i]->nrOfDataFlows;
            nrOfGroups++;
        }
    }
    fprintf(stream, "%s%-25s ", OWNewLine, OWTimeLabel1);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        // The gap is written only for an experiment with flows, because the group line leaves out
        // the others too.
        if (TEExperiment[i]->nrOfDataFlows > 0) {
            fputs("   ", stream);
        }
        for (int32_t f = 0; f < TEExperiment[i]->nrOfDataFlows; f++) {
            fprintf(stream, "%25.25s ", OWFlowLabel(TEExperiment[i]->dataFlows[f]));
        }
    }
    fprintf(stream, "%s%-25s ", OWNewLine, OWTimeLabel2);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        if (TEExperiment[i]->nrOfDataFlows > 0) {
            fputs("   ", stream);
        }
        for (int32_t f = 0; f < TEExperiment[i]->nrOfDataFlows; f++) {
            fprintf(stream, "%25.25s ", OWDataRateOutputFormat[i]->unit);
        }
    }
    fputs(OWNewLine, stream);
    // The time column takes 26 characters, a flow 26 and a group gap 3: three flows in two
    // experiments give 26 + 78 + 6 = 110.
    OWWriteRule(stream, OW_FLOW_CELL_WIDTH + OW_FLOW_CELL_WIDTH * nrOfFlows + 3 * nrOfGroups);
}

// The unnamed argument is there to fit OWRowWriter_t; the flow rows have no variants.
static void OWWriteDataFlowCells(FILE* stream, int32_t)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        if (experiment->nrOfDataFlows > 0 && !OWUseCSVFormat) {
            fputs("   ", stream);
        }
        for (int32_t f = 0; f < experiment->nrOfDataFlows; f++) {
            const TEDataFlow_t* flow = experiment->dataFlows[f];
            // A flow without a defined value keeps the "-", so it can be told from a rate of 0.
            char rate[OW_VALUE_TEXT_LENGTH] = "-";
            if (flow->value.defined) {
                // The rate is scaled with the factor of the same format whose unit is in the
                // header. Width 0 leaves the padding to the fprintf below.
                OWFormatValueWithParams(CR_FORMAT_FP, 0, 2, rate, flow->value.value * OWDataRateOutputFormat[i]->factor);
            }
            fprintf(stream, OWUseCSVFormat ? ",%s" : "%25s ", rate);
        }
    }
    fputs(OWNewLine, stream);
}

void OWPrintDataFlowsData(void)
{
    FILE* stream = OWDataFlowsFilePtr;
    if (stream == nullptr) {
        return;
    }
    OWRowValues_t* values = OWStartRowValues(OW_CACHE_DATA_FLOWS);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        for (int32_t f = 0; f < TEExperiment[i]->nrOfDataFlows; f++) {
            const TEDataFlow_t* flow = TEExperiment[i]->dataFlows[f];
            // Each flow adds two values. The flag separates an undefined flow from a defined 0,
            // which would otherwise compare equal and leave the "-" in the repeated text.
            OWAddRowValue(values, flow->value.defined);
            // An undefined flow adds a fixed 0.0, so a leftover number in its value does not cause
            // the row to be formatted again.
            OWAddRowValue(values, flow->value.defined ? flow->value.value : 0.0);
        }
    }
    OWWriteCachedRow(OW_CACHE_DATA_FLOWS, stream, OWUseCSVFormat ? "%s" : "%-25s ", OWTimeText, OWWriteDataFlowCells,
                     0);
}

// ---- Resources report ----

static const CROutputFormat_t* OWResourceFormat(const CRResourcesReportDef_t* definition)
{
    // Kinds 0 and 1 use the power format, kinds from 2 on the data-rate format; header units and
    // cell precision both come from this choice.
    return definition->parameter < OW_FIRST_RATE_RESOURCE ? OWPowerTotalFormat : OWDataRateTotalFormat;
}

void OWPrintResourcesReportHeader(void)
{
    FILE* stream = OWResourcesReportFilePtr;
    if (stream == nullptr) {
        return;
    }
    // Without a precision a name longer than 25 characters is not cut and moves the columns after
    // it to the right.
    const char* cell = OWUseCSVFormat ? ",%s" : " %25s";
    OWWriteTimeLabel(stream, 1);
    for (int32_t i = 0; i < CRNrOfResourcesReportDef; i++) {
        fprintf(stream, cell, CRResourceReportList[i]->columnName);
    }
    fputs(OWNewLine, stream);
    OWWriteTimeLabel(stream, 2);
    for (int32_t i = 0; i < CRNrOfResourcesReportDef; i++) {
        fprintf(stream, cell, OWResourceFormat(CRResourceReportList[i])->unit);
    }
    fputs(OWNewLine, stream);
    OWWriteRule(stream, OWTimeColumnWidth + OW_RESOURCE_CELL_WIDTH * CRNrOfResourcesReportDef);
}

static void OWWriteResourcesReportCells(FILE* stream, int32_t)
{
    // The cells follow TEReportResources while the header follows CRResourceReportList, so values
    // stand under their names only while both lists have the same order and length.
    for (int32_t i = 0; i < TEReportResources.count; i++) {
        const TEReportResource_t* entry = &TEReportResources.entries[i];
        const int32_t precision = entry->definition != nullptr ? OWResourceFormat(entry->definition)->accuracy
                                                               : OW_RESOURCE_DEFAULT_PRECISION;
        char value[OW_VALUE_TEXT_LENGTH];
        // The fixed width is 26 - 1 = 25 because the fprintf below adds the leading space.
        OWFormatValueWithParams(CR_FORMAT_FP, OWUseCSVFormat ? 0 : OW_RESOURCE_CELL_WIDTH - 1, precision, value,
                                entry->value);
        fprintf(stream, OWUseCSVFormat ? ",%s" : " %s", value);
    }
    fputs(OWNewLine, stream);
}

void OWPrintResourcesReportData(void)
{
    FILE* stream = OWResourcesReportFilePtr;
    // With no entries nothing is written, not even the time text.
    if (stream == nullptr || TEReportResources.count <= 0) {
        return;
    }
    OWRowValues_t* values = OWStartRowValues(OW_CACHE_RESOURCES_REPORT);
    for (int32_t i = 0; i < TEReportResources.count; i++) {
        OWAddRowValue(values, TEReportResources.entries[i].value);
    }
    OWWriteCachedRow(OW_CACHE_RESOURCES_REPORT, stream, nullptr, OWTimeText, OWWriteResourcesReportCells, 0);
}
