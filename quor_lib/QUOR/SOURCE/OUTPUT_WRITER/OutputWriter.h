// Public face of the report writer: the four calls through which the session driver has one
// simulated run written as report files (initialise after the executor's initialise, a step
// after every executor step, the finish after the executor's finish, the cleanup last), the
// settings that act at the next initialise, the output directory, and the state fixed at
// initialise that the report files and the extension layer's writers share.
//
// Every report file has a handle, null when the file is not written; every write to a null
// handle is skipped. The file table is in OWReportFiles.h, the output directory in
// OWOutputDirectory.h, the header in OWFileHeader.h, the columns in OWColumns.h, the conflicts
// in OWConflicts.h and the output event file in OWEventFileWriter.h.
#ifndef OUTPUT_WRITER_H
#define OUTPUT_WRITER_H

#include <cstdint>
#include <cstdio>

#include "ConfigReader.h"
#include "QUORGlobal.h"
#include "QUORTimeUtils.h"

#define OW_TEXT_LENGTH 40
#define OW_DEFAULT_REPORTING_INTERVAL 100
// Room for a base directory, a slash and a file name.
#define OW_PATH_LENGTH (QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1)

// ---- Settings (values at load; each setter acts at the next initialise) ----
extern int32_t OWTimeType;        // QUORTimeType_t of the time column, 1 relative
extern int32_t OWTimeFormat;      // QUORTimeFormat_t of every time text, 2 ITL
extern int32_t OWAlignDate;       // relative times: split the reference date into day and time
extern int32_t OWKeepLabels;      // action and parameter labels as the timeline wrote them
extern int32_t OWForceAliases;    // otherwise the description's alias where one is defined
extern int32_t OWNewLineDOS;      // CR LF line ends
extern char OWOutputDirectory[QUOR_MAX_DIRECTORY_LENGTH];
extern int32_t OWOutputDirectorySet;
// Steps between two value rows of the periodic reports, written by the session driver; a value
// below 1 counts as 1.
extern int32_t OWReportingInterval;

void OWSetTimeType(int32_t timeType);
void OWSetTimeFormat(int32_t timeFormat);
void OWSetAlignDate(int32_t alignDate);
void OWSetLabelPolicy(int32_t keepLabels, int32_t forceAliases);
void OWSetNewLineDOS(int32_t newLineDOS);
// A directory of 480 characters or more is ignored.
void OutputWriterSetOutputDir(const char* directory);

// ---- State fixed by the initialise ----
extern int32_t OWUseCSVFormat;
extern int32_t OWOutputAvailableResources;
extern double OWCurrentTime;  // generation time of the reports
extern char OWCurrentTimeText[OW_TEXT_LENGTH];
extern char OWNewLine[OW_TEXT_LENGTH];
// Reference of every time written: a step time t is written as the relative time
// t + OWReferenceTime or as the date t + OWReferenceDate + OWReferenceTime.
extern double OWReferenceDate;
extern double OWReferenceTime;
extern char OWCreatedOutputDirectory[QUOR_MAX_DIRECTORY_LENGTH];

// Output formats (records of the configuration reader); the arrays have one entry per run-time
// experiment (per data bus), null when there is none.
extern const CROutputFormat_t* OWPowerTotalFormat;
extern const CROutputFormat_t* OWDataRateTotalFormat;
extern const CROutputFormat_t* OWMemoryTotalFormat;
extern const CROutputFormat_t* OWBusRateTotalFormat;
extern const CROutputFormat_t** OWPowerOutputFormat;
extern const CROutputFormat_t** OWDataRateOutputFormat;
extern const CROutputFormat_t** OWMemoryOutputFormat;
extern const CROutputFormat_t** OWDSFillRateOutputFormat;
extern const CROutputFormat_t** OWBusRateOutputFormat;
extern int32_t OWMassMemoryDefined;

// Counters of the run.
extern int32_t OWPowerCounter;
extern int32_t OWDataRateCounter;
extern int32_t OWBusTrafficCounter;
extern int32_t OWFirstTimeStep;
extern int32_t OWNrOfWrittenActions;    // action lines of the step in actions.out
extern int32_t OWNrOfWrittenTLActions;  // and in timeline.out

// Whether a periodic report writes a value row at this count of steps seen (0 for the first
// step): every OWReportingInterval-th step from the first.
int32_t OWReportingStepDue(int32_t counter);

// ---- Lifecycle ----
void OutputWriterInitialise(void);
void OutputWriterTimeStep(void);
void OutputWriterFinish(void);
void OutputWriterCleanup(void);

// ---- Getters for the extension layer ----
// OWCreatedOutputDirectory, or null before the first initialise.
const char* OutputWriterDirectoryName(void);
int32_t OWGetTimeType(void);
int32_t OWGetTimeFormat(void);
double OWGetReferenceTime(void);
double OWGetReferenceDate(void);
int32_t OWGetUseCSVFormat(void);
int32_t OWGetSkipExecZeros(void);

// Returns the settings, the output directory and the reporting interval to their values at
// load (for tests and a second session in one process).
void OutputWriterResetSettings(void);

#endif
