/*
 * Drives the writing of all reports for one run and holds the settings and shared state that the
 * report writers read. Initialise fixes the texts, directory and formats, opens the files and
 * writes the headers; each step then adds rows in a set order; finish writes what can only be
 * known at the end; cleanup closes the files and frees the format arrays. Three counters decide
 * which steps get rows in the periodic tables. Each of the four calls ends its own writing with an
 * optional hook of the extension layer, except that cleanup still has memory to free after it.
 */
#include "OutputWriter.h"

#include <cstring>

#include "DRDataHandler.h"
#include "DescriptionReader.h"
#include "InputReader.h"
#include "OWActionLines.h"
#include "OWChangeReports.h"
#include "OWColumns.h"
#include "OWConflicts.h"
#include "OWDSLatencyReport.h"
#include "OWFileHeader.h"
#include "OWFinalReports.h"
#include "OWLatencyReports.h"
#include "OWOutputDirectory.h"
#include "OWReportFiles.h"
#include "OWDataRateReports.h"
#include "OWResourceReports.h"
#include "OWRowCache.h"
#include "OWSummaryReports.h"
#include "OWTransferReports.h"
#include "QUORMemoryUtils.h"
#include "QUORReleaseSteps.h"
#include "QUORStringUtils.h"
#include "TEErrorHandler.h"
#include "TEStateHandler.h"


// Output types and scopes of the format look-ups.
enum { OW_TYPE_POWER = 0, OW_TYPE_DATA_RATE, OW_TYPE_MEMORY, OW_TYPE_BUS_RATE, OW_TYPE_DS_FILL_RATE };

int32_t OWTimeType = QUOR_RELATIVE_TIME;
int32_t OWTimeFormat = QUOR_ITL_FORMAT;
int32_t OWAlignDate = 1;
int32_t OWKeepLabels = 1;
int32_t OWForceAliases = 0;
int32_t OWNewLineDOS = 0;
char OWOutputDirectory[QUOR_MAX_DIRECTORY_LENGTH] = "";
int32_t OWOutputDirectorySet = 0;
int32_t OWReportingInterval = OW_DEFAULT_REPORTING_INTERVAL;

int32_t OWUseCSVFormat = 0;
int32_t OWOutputAvailableResources = 0;
double OWCurrentTime = 0.0;
char OWCurrentTimeText[OW_TEXT_LENGTH] = "";
char OWNewLine[OW_TEXT_LENGTH] = "";
double OWReferenceDate = 0.0;
double OWReferenceTime = 0.0;
char OWCreatedOutputDirectory[QUOR_MAX_DIRECTORY_LENGTH] = "";

const CROutputFormat_t* OWPowerTotalFormat = nullptr;
const CROutputFormat_t* OWDataRateTotalFormat = nullptr;
const CROutputFormat_t* OWMemoryTotalFormat = nullptr;
const CROutputFormat_t* OWBusRateTotalFormat = nullptr;
const CROutputFormat_t** OWPowerOutputFormat = nullptr;
const CROutputFormat_t** OWDataRateOutputFormat = nullptr;
const CROutputFormat_t** OWMemoryOutputFormat = nullptr;
const CROutputFormat_t** OWDSFillRateOutputFormat = nullptr;
const CROutputFormat_t** OWBusRateOutputFormat = nullptr;
int32_t OWMassMemoryDefined = 0;

int32_t OWPowerCounter = 0;
int32_t OWDataRateCounter = 0;
int32_t OWBusTrafficCounter = 0;
int32_t OWFirstTimeStep = 0;
int32_t OWNrOfWrittenActions = 0;
int32_t OWNrOfWrittenTLActions = 0;

// ---- Settings ----

void OWSetTimeType(int32_t timeType)
{
    OWTimeType = timeType;
}

void OWSetTimeFormat(int32_t timeFormat)
{
    OWTimeFormat = timeFormat;
}

void OWSetAlignDate(int32_t alignDate)
{
    OWAlignDate = alignDate;
}

// The two flags are set together because they form one policy: whether labels stay as the timeline
// wrote them, and whether an alias replaces them.
void OWSetLabelPolicy(int32_t keepLabels, int32_t forceAliases)
{
    OWKeepLabels = keepLabels;
    OWForceAliases = forceAliases;
}

void OWSetNewLineDOS(int32_t newLineDOS)
{
    OWNewLineDOS = newLineDOS;
}

void OutputWriterSetOutputDir(const char* directory)
{
    // The buffer must also hold the terminating null, so a length equal to its size is already too
    // long. A rejected name leaves the earlier directory and its flag untouched.
    if (directory == nullptr || strlen(directory) >= sizeof(OWOutputDirectory)) {
        return;
    }
    QUORStringCopy(OWOutputDirectory, sizeof(OWOutputDirectory), directory);
    OWOutputDirectorySet = 1;
}

// Repeats the initial values given at the definitions above, so a new setting has to be entered in
// both places. Clearing the created directory makes OutputWriterDirectoryName return null again.
// Counters and formats are not touched here; initialise and cleanup look after them.
void OutputWriterResetSettings(void)
{
    OWTimeType = QUOR_RELATIVE_TIME;
    OWTimeFormat = QUOR_ITL_FORMAT;
    OWAlignDate = 1;
    OWKeepLabels = 1;
    OWForceAliases = 0;
    OWNewLineDOS = 0;
    OWOutputDirectory[0] = '\0';
    OWOutputDirectorySet = 0;
    OWReportingInterval = OW_DEFAULT_REPORTING_INTERVAL;
    OWCreatedOutputDirectory[0] = '\0';
}

// ---- Getters ----

const char* OutputWriterDirectoryName(void)
{
    // The caller gets a pointer into the shared buffer, not a copy, so the text changes when the
    // buffer is next written or reset.
    return OWCreatedOutputDirectory[0] != '\0' ? OWCreatedOutputDirectory : nullptr;
}

int32_t OWGetTimeType(void)
{
    return OWTimeType;
}

int32_t OWGetTimeFormat(void)
{
    return OWTimeFormat;
}

double OWGetReferenceTime(void)
{
    return OWReferenceTime;
}

double OWGetReferenceDate(void)
{
    return OWReferenceDate;
}

int32_t OWGetUseCSVFormat(void)
{
    return OWUseCSVFormat;
}

int32_t OWGetSkipExecZeros(void)
{
    // A constant answer: no setting stands behind it.
    return 0;
}

// ---- Initialise ----

// The generation time and its text, the line end and the reference of the times written.
static void OWFixRunTexts(void)
{
    OWCurrentTime = OWGetCurrentTime();
    OWFormatGenerationTime(OWCurrentTimeText, OWTimeFormat, OWCurrentTime);
    OWMakeNewLine(OWNewLine, OWNewLineDOS);
    const double referenceDate = IRGetTimelineRefDate();
    // Only aligned relative times, in a timeline with a header, split the reference. With a
    // reference at 06:00 the time part is then added to relative times, so step time 0 is written
    // as 06:00. In the other cases the whole reference stays in the date part and relative times
    // start from 0.
    if (OWTimeType == QUOR_RELATIVE_TIME && OWAlignDate && !CRITLHasNoHeader) {
        QUORSplitDateTime(&OWReferenceDate, &OWReferenceTime, referenceDate);
    } else {
        OWReferenceDate = referenceDate;
        OWReferenceTime = 0.0;
    }
}

// One format per run-time experiment of the output type, or null without experiments.
static const CROutputFormat_t** OWExperimentFormats(int32_t outputType)
{
    if (TENrOfExperiments <= 0) {
        return nullptr;
    }
    // Only the array is allocated here; its entries point to records of the configuration reader.
    // OutputWriterCleanup therefore frees the array and leaves the records alone.
    const CROutputFormat_t** formats = static_cast<const CROutputFormat_t**>(TEAllocateMemory(
        TENrOfExperiments * static_cast<int32_t>(sizeof(CROutputFormat_t*)), __FILE__, __LINE__));
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        // The index is the one used in TEExperiment, so report code can use the same i for an
        // experiment and its format.
        formats[i] = CRGetOutputFormat(outputType, CR_SCOPE_EXPERIMENT, TEExperiment[i]->label, nullptr);
    }
    return formats;
}

// Must run before any header that takes its widths or units from these formats. The bus and
// transfer headers, for example, read the total formats without a null check.
static void OWLookUpOutputFormats(void)
{
    OWPowerTotalFormat = CRGetOutputFormat(OW_TYPE_POWER, CR_SCOPE_TOTAL, nullptr, nullptr);
    OWDataRateTotalFormat = CRGetOutputFormat(OW_TYPE_DATA_RATE, CR_SCOPE_TOTAL, nullptr, nullptr);
    OWMemoryTotalFormat = CRGetOutputFormat(OW_TYPE_MEMORY, CR_SCOPE_TOTAL, nullptr, nullptr);
    OWBusRateTotalFormat = CRGetOutputFormat(OW_TYPE_BUS_RATE, CR_SCOPE_TOTAL, nullptr, nullptr);
    OWPowerOutputFormat = OWExperimentFormats(OW_TYPE_POWER);
    OWDataRateOutputFormat = OWExperimentFormats(OW_TYPE_DATA_RATE);
    OWMemoryOutputFormat = OWExperimentFormats(OW_TYPE_MEMORY);
    OWDSFillRateOutputFormat = OWExperimentFormats(OW_TYPE_DS_FILL_RATE);
    // Without buses no array is needed, as the report loops over the buses then run zero times and
    // never index it.
    if (TENrOfDataBuses <= 0) {
        return;
    }
    OWBusRateOutputFormat = static_cast<const CROutputFormat_t**>(TEAllocateMemory(
        TENrOfDataBuses * static_cast<int32_t>(sizeof(CROutputFormat_t*)), __FILE__, __LINE__));
    for (int32_t i = 0; i < TENrOfDataBuses; i++) {
        OWBusRateOutputFormat[i] = CRGetOutputFormat(OW_TYPE_BUS_RATE, CR_SCOPE_DATA_BUS, nullptr, TEDataBus[i]->label);
    }
}

// Looks only at the described data flow and stops at the first match. Unlike the test for
// fill-rate columns it does not ask for stores, so the flag can be 1 while that table has no
// columns.
static int32_t OWFindMassMemory(void)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const DRExperiment_t* described = TEExperiment[i]->drExperiment;
        if (described != nullptr && described->dataflowType == DR_FLOW_MASS_MEMORY) {
            return 1;
        }
    }
    return 0;
}

// The power and data-rate files with their column headers, and the data-flow file.
static void OWOpenResourceFiles(void)
{
    // The loop relies on the file ids of average, peak and low following each other. An id placed
    // between them would be opened here and given a power header.
    for (int32_t id = POWER_AVG; id <= POWER_LOW; id++) {
        FILE* stream = OWOpenReportFile(id);
        if (stream != nullptr) {
            OWPrintPowerHeader(stream, OWTimeColumnWidth, OWTimeLabel1, OWTimeLabel2);
        }
    }
    // Fixed before the data-rate and data-flow headers, so that code reading the flag from there
    // on sees the value of this run.
    OWMassMemoryDefined = OWFindMassMemory();
    for (int32_t id = DATA_RATE_AVG; id <= DATA_RATE_LOW; id++) {
        FILE* stream = OWOpenReportFile(id);
        if (stream != nullptr) {
            // The flag passed on is 1 for the average file alone, which lets its header differ
            // from those of the peak and low files.
            OWPrintDataRateHeader(stream, id == DATA_RATE_AVG, OWTimeColumnWidth, OWTimeLabel1, OWTimeLabel2);
        }
    }
    OWOpenReportFile(DATA_FLOWS);
    OWPrintDataFlowsHeader();
}

// The files of conflicts, tables, timelines, versions, command resources, final states and
// summaries; then the transfer, latency, fill-rate, pass, overflow and resources-report files.
static void OWOpenRemainingFiles(void)
{
    // Opens each id in the range, so the position of a new id in the enumeration decides whether
    // it is opened here.
    for (int32_t id = CONFLICTS; id <= PTR_DETAILS; id++) {
        OWOpenReportFile(id);
    }
    OWPrintStateTableHeaders();
    OWWriteVersionsFile();
    OWPrintMTLResourcesHeader();
    OWOpenReportFile(BUS_TRAFFIC);
    OWOpenReportFile(DS_TRANSFERS);
    OWOpenReportFile(DS_LATENCY);
    // These headers come after the files are opened because they return at once on a null handle;
    // called earlier, they would leave the tables without titles.
    OWPrintBusTrafficHeader();
    OWPrintDSTransfersHeader();
    OWPrintDSLatencyHeader();
    OWOpenReportFile(DS_FILLRATE);
    OWPrintDSFillRateHeader();
    OWOpenReportFile(PASSES);
    OWOpenReportFile(OVERFLOWS);
    OWOpenReportFile(POWER_REPORT);
    if (CRNrOfResourcesReportDef > 0) {
        OWPrintResourcesReportHeader();
    }
}

// The order matters. The CSV flag and the line end are needed by the first header, old handles are
// cleared before any file is opened, and formats and time column must be ready before
// OWOpenResourceFiles. The extension hook runs last, when all shared state is fixed.
void OutputWriterInitialise(void)
{
    OWUseCSVFormat = CRGetQUORBooleanSetting(OUTPUT_CSV_FORMAT);
    OWOutputAvailableResources = CRGetQUORBooleanSetting(OUTPUT_AVAIL_RESOURCES);
    OWFixRunTexts();
    OWFixOutputDirectory();
    OWClearReportFiles();
    for (int32_t id = MODE_CHANGES; id <= SP_CHANGES; id++) {
        OWOpenReportFile(id);
    }
    OWLookUpOutputFormats();
    OWFixTimeColumn();
    OWOpenResourceFiles();
    OWOpenRemainingFiles();
    OWBuildConflictEventReferences();
    OWFirstTimeStep = 1;
    // With the counters at 0 the first step is due in each periodic report, also in a second run
    // of the same process.
    OWPowerCounter = 0;
    OWDataRateCounter = 0;
    OWBusTrafficCounter = 0;
    if (quorngOutputWritersInit != nullptr) {
        quorngOutputWritersInit();
    }
}

// ---- Step ----

int32_t OWReportingStepDue(int32_t counter)
{
    // An interval below 1 becomes 1, which avoids a division by zero and writes a row at each
    // step. With 100, counts 0, 100 and 200 are due, which are the 1st, 101st and 201st steps.
    const int32_t interval = OWReportingInterval < 1 ? 1 : OWReportingInterval;
    return counter % interval == 0;
}

static void OWWritePeriodicRows(void)
{
    // The arrays are indexed by statistic, so their order must match the OW_STATISTIC constants.
    FILE* const powerFiles[] = {OWPowerAvgFilePtr, OWPowerPeakFilePtr, OWPowerLowFilePtr};
    FILE* const dataRateFiles[] = {OWDataRateAvgFilePtr, OWDataRatePeakFilePtr, OWDataRateLowFilePtr};
    if (OWReportingStepDue(OWPowerCounter)) {
        for (int32_t statistic = OW_STATISTIC_AVERAGE; statistic <= OW_STATISTIC_LOW; statistic++) {
            if (powerFiles[statistic] != nullptr) {
                OWPrintPowerData(powerFiles[statistic], OWTimeText, statistic);
            }
        }
        // The resources report shares the power counter, and the data flows below share the
        // data-rate counter, so their rows fall on the same steps.
        OWPrintResourcesReportData();
    }
    // Counts steps seen, not rows written, so it advances whether or not a row was due.
    OWPowerCounter++;
    if (OWReportingStepDue(OWDataRateCounter)) {
        for (int32_t statistic = OW_STATISTIC_AVERAGE; statistic <= OW_STATISTIC_LOW; statistic++) {
            if (dataRateFiles[statistic] != nullptr) {
                OWPrintDataRateData(dataRateFiles[statistic], OWTimeText, statistic);
            }
        }
        OWPrintDataFlowsData();
    }
    OWDataRateCounter++;
}

// The action lines of the step and the conflicts under them, in actions.out and timeline.out.
static void OWWriteTimelineFiles(void)
{
    // Has to come first, since the two counts of written lines are tested below. Each file has its
    // own count because the same step can leave lines in one and none in the other.
    OWWriteActionLines();
    if (OWActionsFilePtr != nullptr) {
        OWWriteConflicts(OWActionsFilePtr, OWNrOfWrittenActions == 0, OWTimeText, 0, OW_MTL_ALL, 0);
    }
    if (OWTimelineFilePtr != nullptr) {
        OWWriteConflicts(OWTimelineFilePtr, OWNrOfWrittenTLActions == 0, OWTimeText, 0, OW_MTL_ALL, 0);
    }
}

void OutputWriterTimeStep(void)
{
    // Comes before all writers because they print OWTimeText, which would otherwise still hold the
    // previous step's time.
    OWFormatStepTimes();
    OWWriteChangeLines();
    OWWritePeriodicRows();
    OWReportConflicts(0);
    OWWriteStateTableRows();
    OWWriteTimelineFiles();
    OWWriteMTLResourcesRow();
    if (TENrOfConflicts > 0 && OWMTLResourcesFilePtr != nullptr) {
        OWWriteConflicts(OWMTLResourcesFilePtr, 0, OWTimeText, 1, OW_MTL_ALL, 0);
    }
    if (OWReportingStepDue(OWBusTrafficCounter)) {
        OWPrintBusTrafficData();
    }
    OWBusTrafficCounter++;
    // Transfers and store changes are events, so they are written at each step; tying them to the
    // reporting interval would lose those in between.
    OWWriteDSTransfers();
    if (OWDSFillRateFilePtr != nullptr) {
        OWPrintDSFillRateData(OWDSFillRateFilePtr);
    }
    // Cleared before the hook is called, so an extension writer that reads the flag finds 0 even
    // in the first step.
    OWFirstTimeStep = 0;
    if (quorngOutputWritersTimeStep != nullptr) {
        quorngOutputWritersTimeStep();
    }
}

// ---- Finish and cleanup ----

void OutputWriterFinish(void)
{
    // The time texts are made anew because the executor's finish has run since the last step, and
    // the closing conflicts and final states should carry the current time.
    OWFormatStepTimes();
    OWReportConflicts(0);
    OWWriteMTLResourcesFinish();
    OWWriteFinalStates();
    OWWriteObsSummaries();
    OWWritePTRSummaries();
    // The latency report is split: its header was written at initialise, and its body follows only
    // now.
    OWWriteDSLatencyBody();
    if (OWPassesFilePtr != nullptr) {
        OWPrintPassesData(OWPassesFilePtr);
    }
    if (OWOverflowsFilePtr != nullptr) {
        OWPrintOverflowsData2(OWOverflowsFilePtr);
    }
    if (quorngOutputWritersFinish != nullptr) {
        quorngOutputWritersFinish();
    }
}

void OutputWriterCleanup(void)
{
    // The extension layer's writers are cleaned up also when a report file's error could not be
    // reported, so that none of their files stays open.
    QUORReleaseSteps release;
    release.run(OWCloseReportFiles);
    if (quorngOutputWritersCleanup != nullptr) {
        release.run(quorngOutputWritersCleanup);
    }
    TEFreeSafeMemory(&OWPowerOutputFormat);
    TEFreeSafeMemory(&OWDataRateOutputFormat);
    TEFreeSafeMemory(&OWMemoryOutputFormat);
    TEFreeSafeMemory(&OWDSFillRateOutputFormat);
    TEFreeSafeMemory(&OWBusRateOutputFormat);
    OWFreeConflictEventReferences();
    OWFreeOverflows();
    OWFreeRowCaches();
    // Comes last, so that the arrays, event references, overflows and row caches are already freed
    // when the release steps are concluded.
    release.finish();
}
