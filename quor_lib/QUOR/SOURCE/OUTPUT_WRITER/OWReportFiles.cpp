/*
 * Creates, tracks and closes the report files of a run. A table indexed by file id ties each name,
 * title and header kind to the global handle that the writers print to, so opening, clearing and
 * closing all go through the table. OWOpenReportFile sets a handle when the configuration enables
 * the file, and OWCloseReportFiles closes what is open and sets the handles back to null. Failures
 * to create or write a file are reported as messages and do not end the run here.
 * OWCreatedOutputDirectory has to be fixed before the first opening and stay unchanged until the
 * closing, which rebuilds the paths from it.
 */
#include "OWReportFiles.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "ConfigReader.h"
#include "OWFileHeader.h"
#include "OutputWriter.h"
#include "QUORFileAccess.h"
#include "QUORFileUtils.h"
#include "QUORReleaseSteps.h"
#include "QUORWriteStream.h"
#include "TEErrorHandler.h"

// A null handle means that the file is not open. Each handle is reached through its entry in the
// table below, so a new one needs an entry there to be opened, cleared and closed.
FILE* OWModeChangesFilePtr = nullptr;
FILE* OWMSChangesFilePtr = nullptr;
FILE* OWActionChangesFilePtr = nullptr;
FILE* OWSPChangesFilePtr = nullptr;
FILE* OWPowerAvgFilePtr = nullptr;
FILE* OWPowerPeakFilePtr = nullptr;
FILE* OWPowerLowFilePtr = nullptr;
FILE* OWDataRateAvgFilePtr = nullptr;
FILE* OWDataRatePeakFilePtr = nullptr;
FILE* OWDataRateLowFilePtr = nullptr;
FILE* OWDataFlowsFilePtr = nullptr;
FILE* OWConflictsFilePtr = nullptr;
FILE* OWModesFilePtr = nullptr;
FILE* OWModuleStatesFilePtr = nullptr;
FILE* OWActionsFilePtr = nullptr;
FILE* OWStateParamsFilePtr = nullptr;
FILE* OWTimelineFilePtr = nullptr;
FILE* OWVersionsFilePtr = nullptr;
FILE* OWMTLResourcesFilePtr = nullptr;
FILE* OWFinalStatesFilePtr = nullptr;
FILE* OWObsSummaryFilePtr = nullptr;
FILE* OWObsDetailsFilePtr = nullptr;
FILE* OWPTRSummaryFilePtr = nullptr;
FILE* OWPTRDetailsFilePtr = nullptr;
FILE* OWBusTrafficFilePtr = nullptr;
FILE* OWDSTransfersFilePtr = nullptr;
FILE* OWDSLatencyFilePtr = nullptr;
FILE* OWPassesFilePtr = nullptr;
FILE* OWOverflowsFilePtr = nullptr;
FILE* OWResourcesReportFilePtr = nullptr;
FILE* OWDSFillRateFilePtr = nullptr;

// The position in the table is the file id, so entries must not be moved or left out. The empty
// entries at 4 and 8 keep the later ids in place, and their null handle is what the loops below
// test before using an entry.
const OWReportFile_t OWReportFiles[OW_NR_OF_REPORT_FILES] = {
    {"mode_changes.out", "Mode Changes", OW_HEADER_PLAIN, &OWModeChangesFilePtr},
    {"MS_changes.out", "Module State Changes", OW_HEADER_PLAIN, &OWMSChangesFilePtr},
    {"action_changes.out", "Action Changes", OW_HEADER_PLAIN, &OWActionChangesFilePtr},
    {"SP_changes.out", "State Parameter Changes", OW_HEADER_PLAIN, &OWSPChangesFilePtr},
    {nullptr, nullptr, OW_HEADER_NONE, nullptr},
    {"power_avg.out", "Average Power Values", OW_HEADER_PLAIN, &OWPowerAvgFilePtr},
    {"power_peak.out", "Peak Power Values", OW_HEADER_PLAIN, &OWPowerPeakFilePtr},
    {"power_low.out", "Lowe Power Values", OW_HEADER_PLAIN, &OWPowerLowFilePtr},
    {nullptr, nullptr, OW_HEADER_NONE, nullptr},
    {"data_rate_avg.out", "Average Datarate Values", OW_HEADER_PLAIN, &OWDataRateAvgFilePtr},
    {"data_rate_peak.out", "Peak Datarate Values", OW_HEADER_PLAIN, &OWDataRatePeakFilePtr},
    {"data_rate_low.out", "Low Datarate Values", OW_HEADER_PLAIN, &OWDataRateLowFilePtr},
    {"dataflows.out", "Dataflows Values", OW_HEADER_PLAIN, &OWDataFlowsFilePtr},
    {"conflicts.out", "Conflicts List", OW_HEADER_PLAIN, &OWConflictsFilePtr},
    {"modes.out", "Modes Table", OW_HEADER_PLAIN, &OWModesFilePtr},
    {"module_states.out", "Module States Table", OW_HEADER_PLAIN, &OWModuleStatesFilePtr},
    {"actions.out", "Actions Timeline", OW_HEADER_TIMELINE, &OWActionsFilePtr},
    {"state_params.out", "State Parameters Table", OW_HEADER_PLAIN, &OWStateParamsFilePtr},
    {"timeline.out", "Executed Timeline", OW_HEADER_TIMELINE, &OWTimelineFilePtr},
    {"versions.out", "Input File Versions", OW_HEADER_NONE, &OWVersionsFilePtr},
    {"MTL_resources.out", "MTL Resources Usage", OW_HEADER_PLAIN, &OWMTLResourcesFilePtr},
    {"final_states.out", "Final Experiment States", OW_HEADER_NONE, &OWFinalStatesFilePtr},
    {"obs_summary.out", "Observation ID Summary", OW_HEADER_NONE, &OWObsSummaryFilePtr},
    {"obs_details.out", "Observation ID Details", OW_HEADER_NONE, &OWObsDetailsFilePtr},
    {"PTR_summary.out", "Pointing Request Summary", OW_HEADER_NONE, &OWPTRSummaryFilePtr},
    {"PTR_details.out", "Pointing Request Details", OW_HEADER_NONE, &OWPTRDetailsFilePtr},
    {"bus_traffic.out", "Bus Traffic", OW_HEADER_PLAIN, &OWBusTrafficFilePtr},
    {"DS_transfers.out", "Data Store Transfers", OW_HEADER_PLAIN, &OWDSTransfersFilePtr},
    {"DS_latency.out", "Data Store Latency", OW_HEADER_PLAIN, &OWDSLatencyFilePtr},
    {"passes.out", "Passes", OW_HEADER_PLAIN, &OWPassesFilePtr},
    {"overflows.out", "Overflows", OW_HEADER_PLAIN, &OWOverflowsFilePtr},
    {"res_report.out", "Resources Report", OW_HEADER_PLAIN, &OWResourcesReportFilePtr},
    {"DS_fill_rate.out", "Data Store Fill Rate", OW_HEADER_TIMELINE, &OWDSFillRateFilePtr},
};

// Why the report file of the path could not be created: what the name holds when that is not a
// file (only a regular file is created or emptied), else the system's reason for the failed open.
static void OWCreateFailureReason(const char* path, int openError, char* reason, size_t reasonSize)
{
    struct stat status;
    // stat follows symbolic links, so a link is judged by what it leads to. If stat fails, for
    // instance because the directory is missing, the reason of the failed open is used.
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode)) {
            // Takes the system's own wording for a directory, the same that a failed open for
            // writing would give.
            snprintf(reason, reasonSize, "%s", strerror(EISDIR));
        } else {
            snprintf(reason, reasonSize, "Is %s, not a regular file", QUORFileTypeName(status.st_mode & S_IFMT));
        }
        return;
    }
    // An open that failed without setting errno is reported as an I/O error, since the text for 0
    // would read as success.
    snprintf(reason, reasonSize, "%s", strerror(openError != 0 ? openError : EIO));
}

FILE* OWCreateReportFile(const char* directory, const char* fileName)
{
    // Cleared so that a value left by an earlier call cannot be reported as the reason for this
    // failure.
    errno = 0;
    FILE* stream = QUORFileOpen(directory, fileName, QUOR_FILE_WRITE);
    if (stream == nullptr) {
        // Saved at once, because the calls that build the path and examine it may change errno.
        const int openError = errno;
        char path[OW_PATH_LENGTH];
        QUORGetOutputFilePath(directory, fileName, path, sizeof(path));
        char reason[QUOR_MAX_LINE_LENGTH];
        OWCreateFailureReason(path, openError, reason, sizeof(reason));
        TEReportErrorString2(QUOR_WARNING, "Cannot create report file %s: %s", path, reason);
    }
    return stream;
}

// The error number is passed in instead of being read from errno, which the calls made since the
// failure may have changed. The message is given before the cut file is removed.
void OWReportWriteError(const char* path, int32_t errorNumber, const struct stat* written)
{
    TEReportOutputError("Cannot write report file %s: %s", path, strerror(errorNumber));
    QUORRemoveCutOutput(path, written);
}

// Ends the life of the stream whether or not the writing succeeded, so the caller must not use it
// afterwards.
int32_t OWCloseReportFile(FILE* stream, const char* directory, const char* fileName)
{
    QUORWrittenFile_t file;
    // The identity of the file has to be taken while the stream is open, as its descriptor is gone
    // after the finish. It lets the removal tell the file written here from another that has since
    // taken the same path.
    const QUORWrittenFile_t* written = QUORWrittenFile(QUORStreamDescriptor(stream), &file);
    // Buffered output may reach the disk only now, so an error such as a full disk can first show
    // here, after all prints seemed to succeed.
    const int32_t error = QUORFileFinish(stream);
    if (error != 0) {
        char path[OW_PATH_LENGTH];
        QUORGetOutputFilePath(directory, fileName, path, sizeof(path));
        OWReportWriteError(path, error, QUORWrittenStatus(written));
    } else if (written != nullptr) {
        // Recorded as whole only after the finish gave no error, and only when the file could be
        // identified.
        QUORNoteWrittenOutput(written, QUOR_OUTPUT_WHOLE);
    }
    return error;
}

// Forgets the streams without closing them, so it must not be called while files are open;
// OWCloseReportFiles is the way to end those.
void OWClearReportFiles(void)
{
    for (const OWReportFile_t& file : OWReportFiles) {
        if (file.handle != nullptr) {
            *file.handle = nullptr;
        }
    }
}

// The id must be one with an entry, from 0 to 32 but not 4 or 8, because the handle is written
// through without a check. It is set to null first, so a file that is disabled or fails to open
// leaves no old stream behind.
FILE* OWOpenReportFile(int32_t id)
{
    const OWReportFile_t& file = OWReportFiles[id];
    *file.handle = nullptr;
    // The two flags passed on come from the header kind: a timeline header gives 1 and 0, no
    // reference date 0 and 1, and a plain header 0 and 0.
    if (CRGetOutputFileWritten(id)) {
        *file.handle = OWOpenOutputFile(file.fileName, OWCreatedOutputDirectory, file.title,
                                        file.headerKind == OW_HEADER_TIMELINE, file.headerKind == OW_HEADER_NONE);
    }
    return *file.handle;
}

void OWCloseReportFiles(void)
{
    // A file whose write error cannot be reported (memory ran out) is closed all the same, and
    // so are the files after it.
    QUORReleaseSteps release;
    for (const OWReportFile_t& file : OWReportFiles) {
        if (file.handle != nullptr && *file.handle != nullptr) {
            // The handle is set to null before the close, so it never points to a closed stream,
            // even when the close is cut short while reporting an error.
            FILE* const stream = *file.handle;
            *file.handle = nullptr;
            release.run([&] { OWCloseReportFile(stream, OWCreatedOutputDirectory, file.fileName); });
        }
    }
    // Called after the loop, when each open file has had its turn to close.
    release.finish();
}
