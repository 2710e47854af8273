// The report writers' output event file writer. The event handler opens the output event file
// and hands it to OWWriteEVFFile, which writes the whole file: a '#' header, the reference date
// (relative times), the time window, the propagation delay, the initial event values and one
// line per occurrence, in the grammar that the event handler reads back as an input event file.
// An XML layout is written instead by a writer that the host registers; without one nothing is
// written. The writer has settings of its own, separate from the report files'.
#ifndef OW_EVENT_FILE_WRITER_H
#define OW_EVENT_FILE_WRITER_H

#include <cstdint>
#include <cstdio>

#include "OutputWriter.h"

// What a registered XML writer is told of the settings.
typedef struct OWEVFSettings_t {
    int32_t timeFormat;
    int32_t alignDate;
    int32_t newLineDOS;
    double generationTime;
} OWEVFSettings_t;

typedef int (*OWEVFXMLWriter_t)(const OWEVFSettings_t* settings, FILE* stream, const char* fileName,
                                double generationTime);

// ---- Settings (values at load) ----
extern int32_t OWEVFTimeType;      // QUORTimeType_t, 1 relative
extern int32_t OWEVFTimeFormat;    // QUORTimeFormat_t, 2 ITL
extern int32_t OWEVFAlignDate;     // relative times: split the reference date into day and time
extern int32_t OWEVFNewLineDOS;
extern int32_t OWEVFUseXMLFormat;  // write through the registered XML writer
extern int32_t OWEVFHasFixedDate;  // a fixed generation date instead of the clock
extern double OWEVFFixedDate;
extern OWEVFXMLWriter_t OWWriteXMLEVFFunction;

void OWSetEVFTimeType(int32_t timeType);
void OWSetEVFTimeFormat(int32_t timeFormat);
void OWSetEVFAlignDate(int32_t alignDate);
void OWSetEVFNewLineDOS(int32_t newLineDOS);
void OWSetEVFFileFormat(int32_t useXML);
void OWSetEVFCreationDate(double date);
void OWResetEVFCreationDate(void);
void OWRegisterEVFXMLWriter(OWEVFXMLWriter_t function);
void OWDeregisterEVFXMLWriter(void);
int32_t OWEVFXMLWriterRegistered(void);

// ---- State of one write ----
extern double OWEVFCurrentTime;
extern char OWEVFCurrentTimeText[OW_TEXT_LENGTH];
extern char OWEVFNewLine[OW_TEXT_LENGTH];
extern double OWEVFReferenceDate;
extern double OWEVFReferenceTime;

// Writes the whole output event file to the open stream, which the caller opens and closes.
// Answers the XML writer's answer (0 without one) or, in the text layout, 0 when every write
// succeeded and -1 otherwise.
int OWWriteEVFFile(FILE* stream, const char* fileName);

// Returns the settings to their values at load.
void OWResetEVFSettings(void);

#endif
