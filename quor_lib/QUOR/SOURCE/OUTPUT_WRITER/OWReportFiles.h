// The report files of a run: one handle per file (null when the file is not written), and the
// table of their names, titles and header kinds by file id (CROutputFileID_t). Ids 4, 8 and 33
// to 36 are written elsewhere or not at all and have no entry.
#ifndef OW_REPORT_FILES_H
#define OW_REPORT_FILES_H

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#define OW_NR_OF_REPORT_FILES 33  // ids 0 to 32

extern FILE* OWModeChangesFilePtr;
extern FILE* OWMSChangesFilePtr;
extern FILE* OWActionChangesFilePtr;
extern FILE* OWSPChangesFilePtr;
extern FILE* OWPowerAvgFilePtr;
extern FILE* OWPowerPeakFilePtr;
extern FILE* OWPowerLowFilePtr;
extern FILE* OWDataRateAvgFilePtr;
extern FILE* OWDataRatePeakFilePtr;
extern FILE* OWDataRateLowFilePtr;
extern FILE* OWDataFlowsFilePtr;
extern FILE* OWConflictsFilePtr;
extern FILE* OWModesFilePtr;
extern FILE* OWModuleStatesFilePtr;
extern FILE* OWActionsFilePtr;
extern FILE* OWStateParamsFilePtr;
extern FILE* OWTimelineFilePtr;
extern FILE* OWVersionsFilePtr;
extern FILE* OWMTLResourcesFilePtr;
extern FILE* OWFinalStatesFilePtr;
extern FILE* OWObsSummaryFilePtr;
extern FILE* OWObsDetailsFilePtr;
extern FILE* OWPTRSummaryFilePtr;
extern FILE* OWPTRDetailsFilePtr;
extern FILE* OWBusTrafficFilePtr;
extern FILE* OWDSTransfersFilePtr;
extern FILE* OWDSLatencyFilePtr;
extern FILE* OWPassesFilePtr;
extern FILE* OWOverflowsFilePtr;
extern FILE* OWResourcesReportFilePtr;
extern FILE* OWDSFillRateFilePtr;

// Header kinds of a report file.
enum {
    OW_HEADER_PLAIN = 0,     // general header, then the reference date with relative times
    OW_HEADER_TIMELINE = 1,  // also the timeline version and the time window
    OW_HEADER_NONE = 2       // general header only
};

typedef struct OWReportFile_t {
    const char* fileName;  // null: no report file of this id
    const char* title;
    int32_t headerKind;
    FILE** handle;
} OWReportFile_t;

extern const OWReportFile_t OWReportFiles[OW_NR_OF_REPORT_FILES];

// Creates fileName in directory for writing and answers the stream. A file that cannot be created
// answers null and gives the Warning "Cannot create report file %s: %s" with its path and the
// reason (what the name holds when it is not a file, else the system's reason) on the executor's
// message stream, so that a lost report never goes unnoticed. Every report file of a
// run, the extension layer's included, is created here, under the path that
// QUORGetOutputFilePath gives (directory and name normalised, the first of ";"-separated
// directories), which its messages name.
FILE* OWCreateReportFile(const char* directory, const char* fileName);
// A file of the run that could not be written whole: the Error "Cannot write report file %s: %s"
// with the path it was written to and the reason of the error number, on the executor's message
// stream, and the file written (written, QUORWrittenStatus) is removed when the path still leads to
// it (QUORRemoveCutOutput), so that no cut report stays under its name; the run goes on. Every
// file of the run, the extension layer's included, is reported here.
void OWReportWriteError(const char* path, int32_t errorNumber, const struct stat* written);
// Closes a report file of directory and reports it when it could not be written whole; 0 when
// it was, else the error number. The file removed then is the one the stream wrote.
int32_t OWCloseReportFile(FILE* stream, const char* directory, const char* fileName);
// Sets every handle to null.
void OWClearReportFiles(void);
// Opens the file of the id in OWCreatedOutputDirectory with its header when its output-file key
// is enabled, sets its handle and answers it; null when it is not enabled or not created.
FILE* OWOpenReportFile(int32_t id);
// Closes every open report file in id order, reporting each that could not be written whole, and
// sets its handle to null.
void OWCloseReportFiles(void);

#endif
