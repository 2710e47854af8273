// The header of the report files: creating a headed report file, the '#' block that names the
// file, its generation time, the engine and template versions and the input files of the run,
// the revisions of those input files, and the wall-clock generation time. The output event file
// shares the version and input-file lines.
#ifndef OW_FILE_HEADER_H
#define OW_FILE_HEADER_H

#include <cstdint>
#include <cstdio>
#include <ctime>

// Readers whose loaded files OWGetFileVersion searches.
enum {
    OW_READER_CONFIG = 0,
    OW_READER_DESCRIPTION = 1,
    OW_READER_TIMELINE = 2,
    OW_READER_EVENTS = 3
};

// Creates fileName in directory, writes its header (the general header; unless noTimeWindow,
// the timeline version with timelineHeader, the reference date with relative times and the time
// window with timelineHeader) and answers the open stream, or null when it cannot be created
// (OWCreateReportFile).
FILE* OWOpenOutputFile(const char* fileName, const char* directory, const char* title, int32_t timelineHeader,
                       int32_t noTimeWindow);
void OWWriteGeneralHeader(const char* fileName, const char* title, FILE* stream);

// Copies into revision (QUOR_MAX_REVISION_LENGTH bytes) the revision of the reader's first
// top-level file named fileName (letter case ignored) and answers 1; 0 when there is none.
int32_t OWGetFileVersion(const char* fileName, int32_t reader, char* revision);

// The engine version, template and document lines of a header, each ended by newLine.
void OWWriteVersionLines(FILE* stream, const char* newLine);
// One input-file line: the name (joined to directory when WRITE_FILE_DIRS is set) with
// formatWithRevision ("...%s (%s)%s") when the reader has its revision, else with formatPlain
// ("...%s%s").
void OWWriteInputFileLine(FILE* stream, const char* formatWithRevision, const char* formatPlain,
                          const char* fileName, const char* directory, int32_t reader, const char* newLine);

// The line end "\r\n" (dos) or "\n" into newLine (OW_TEXT_LENGTH bytes).
void OWMakeNewLine(char* newLine, int32_t dos);
// A generation time as a date in the format, neither padded nor short, into text
// (OW_TEXT_LENGTH bytes).
void OWFormatGenerationTime(char* text, int32_t format, double time);

// The wall-clock time in seconds on the engine's time scale.
double OWGetCurrentTime(void);
// The clock that OWGetCurrentTime reads (seconds since 1970); null restores the system clock.
typedef time_t (*OWClock_t)(void);
void OWSetClock(OWClock_t clock);

#endif
