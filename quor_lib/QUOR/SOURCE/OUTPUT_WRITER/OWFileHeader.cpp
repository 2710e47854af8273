/*
 * Creates report files and writes the '#' header, the reference date and the time window at their
 * top. OWOpenOutputFile does this in order and gives back the open stream for the rows that
 * follow. The version lines, input file lines, line end and generation time take their line end or
 * time format as arguments, so the output event file writer uses them too. To show a file's
 * revision, the header searches the records that the four readers keep of their loaded files.
 */
#include "OWFileHeader.h"

#include "CRFileReader.h"
#include "ConfigReader.h"
#include "DRFileReader.h"
#include "DescriptionReader.h"
#include "EHFileReader.h"
#include "EventHandler.h"
#include "IRFileReader.h"
#include "InputReader.h"
#include "OWReportFiles.h"
#include "OutputWriter.h"
#include "QUORFileUtils.h"
#include "QUORStringUtils.h"

static const char* const OWEngineVersion = "9.2.6.452";

static OWClock_t OWClock = nullptr;

// Passing null goes back to the system clock. The function must count seconds from the start of
// 1970, as time does.
void OWSetClock(OWClock_t clock)
{
    OWClock = clock;
}

// The start of 1970 is parsed into the engine's own date scale, and the clock's seconds are added
// to it. A clock answer of 86400 therefore gives 2 January 1970, 00:00:00.
double OWGetCurrentTime(void)
{
    QUORTimeType_t type = QUOR_ABSOLUTE_TIME;
    QUORTimeFormat_t format = QUOR_ITL_FORMAT;
    double epoch = 0.0;
    QUORCheckIfDateTime("1-January-1970_00:00:00", &type, &format, &epoch);
    const time_t now = OWClock != nullptr ? OWClock() : time(nullptr);
    return epoch + static_cast<double>(now);
}

// The array must hold OW_TEXT_LENGTH characters. The codes 13 and 10 are carriage return and line
// feed.
void OWMakeNewLine(char* newLine, int32_t dos)
{
    if (dos) {
        snprintf(newLine, OW_TEXT_LENGTH, "%c%c", 13, 10);
    } else {
        snprintf(newLine, OW_TEXT_LENGTH, "%c", 10);
    }
}

void OWFormatGenerationTime(char* text, int32_t format, double time)
{
    char date[QUOR_TIME_TEXT_SIZE];
    // Formatted first in a buffer of the date text's own size, then copied within the limit of
    // text, which must hold OW_TEXT_LENGTH characters.
    QUORFormatDateValue(static_cast<QUORTimeFormat_t>(format), 0, 0, date, time);
    QUORStringCopy(text, OW_TEXT_LENGTH, date);
}

// The loaded-file records of a reader, through its count and its getter.
static int32_t OWNrOfLoadedFiles(int32_t reader)
{
    switch (reader) {
    case OW_READER_CONFIG:
        return CRGetNrOfLoadedFiles();
    case OW_READER_DESCRIPTION:
        return DRGetNrOfLoadedFiles();
    case OW_READER_TIMELINE:
        return IRGetNrOfLoadedFiles();
    case OW_READER_EVENTS:
        return EHGetNrOfLoadedFiles();
    default:
        return 0;
    }
}

static const QUORLoadedFile_t* OWLoadedFile(int32_t reader, int32_t index)
{
    switch (reader) {
    case OW_READER_CONFIG:
        return CRGetLoadedFile(index);
    case OW_READER_DESCRIPTION:
        return DRGetLoadedFile(index);
    case OW_READER_TIMELINE:
        return IRGetLoadedFile(index);
    // Any other number is taken for the event reader. OWNrOfLoadedFiles answers 0 for an unknown
    // reader, so the loop in OWGetFileVersion does not get here with one.
    default:
        return EHGetLoadedFile(index);
    }
}

// Answers 1 and fills revision, or answers 0 and leaves it untouched. The revision array must hold
// QUOR_MAX_REVISION_LENGTH characters.
int32_t OWGetFileVersion(const char* fileName, int32_t reader, char* revision)
{
    const int32_t count = OWNrOfLoadedFiles(reader);
    for (int32_t i = 0; i < count; i++) {
        const QUORLoadedFile_t* file = OWLoadedFile(reader, i);
        // Files with an include level of 2 or more are passed over, even when their name matches.
        if (file == nullptr || file->includeLevel > 1 || !QUORCompareLabels(file->fileName, fileName)) {
            continue;
        }
        // The first matching record decides: if it has no version, a later one of the same name is
        // not tried.
        if (!file->versionFound) {
            return 0;
        }
        QUORStringCopy(revision, QUOR_MAX_REVISION_LENGTH, file->version);
        return 1;
    }
    return 0;
}

// The line end is an argument because the report files and the output event file each have their
// own.
void OWWriteVersionLines(FILE* stream, const char* newLine)
{
    fprintf(stream, "# QUOR Version:     %s%s", OWEngineVersion, newLine);
    fprintf(stream, "#%s", newLine);
    fprintf(stream, "# CFG Template:    %s%s", "v3.20", newLine);
    fprintf(stream, "# EDF Template:    %s%s", "v3.13", newLine);
    fprintf(stream, "# ITL Template:    %s%s", "v3.11", newLine);
    fprintf(stream, "# EVF Template:    %s%s", "v3.2", newLine);
    fprintf(stream, "#%s", newLine);
    fprintf(stream, "# POR Definition:  %s%s", "CRID issue C4", newLine);
    fprintf(stream, "# EVF (ZEMBLA FD):   %s%s", "DDID appendix-H v2.1", newLine);
    fprintf(stream, "#%s", newLine);
}

// The first format must take three strings (path, revision, line end) and the second two (path,
// line end), in that order.
void OWWriteInputFileLine(FILE* stream, const char* formatWithRevision, const char* formatPlain,
                          const char* fileName, const char* directory, int32_t reader, const char* newLine)
{
    char path[OW_PATH_LENGTH];
    if (CRGetQUORBooleanSetting(WRITE_FILE_DIRS)) {
        // A path longer than the buffer is cut. The revision lookup below uses the bare fileName,
        // so it works the same with or without directories.
        snprintf(path, sizeof(path), "%s/%s", directory, fileName);
    } else {
        QUORStringCopy(path, sizeof(path), fileName);
    }
    char revision[QUOR_MAX_REVISION_LENGTH];
    if (OWGetFileVersion(fileName, reader, revision)) {
        fprintf(stream, formatWithRevision, path, revision, newLine);
    } else {
        fprintf(stream, formatPlain, path, newLine);
    }
}

// The mission-database version line of the description, when it gives one.
static void OWWriteMDBVersionLine(FILE* stream)
{
    const DRMDBVersion_t* version = DRGetMDBVersion();
    if (version == nullptr || !version->defined) {
        return;
    }
    if (version->hasDescription) {
        fprintf(stream, "# MDB version:     %s \"%s\"%s", version->version, version->description, OWNewLine);
    } else {
        fprintf(stream, "# MDB version:     %s%s", version->version, OWNewLine);
    }
}

// Needs OWNewLine and OWCurrentTimeText set before the call. The timeline is named in each header,
// the other inputs only when their conditions below hold.
void OWWriteGeneralHeader(const char* fileName, const char* title, FILE* stream)
{
    fprintf(stream, "#%s", OWNewLine);
    fprintf(stream, "# Output Filename: %s%s", fileName, OWNewLine);
    fprintf(stream, "# Generation Time: %s (UTC)%s", OWCurrentTimeText, OWNewLine);
    fprintf(stream, "# File Contents:   %s%s", title, OWNewLine);
    fprintf(stream, "#%s", OWNewLine);
    OWWriteVersionLines(stream, OWNewLine);
    OWWriteInputFileLine(stream, "# Input Timeline:  %s (%s)%s", "# Input Timeline:  %s%s",
                         InputReaderGetTimelineName(0), InputReaderGetBaseDir(), OW_READER_TIMELINE, OWNewLine);
    if (CRConfigFileLoaded) {
        OWWriteInputFileLine(stream, "# Input CFG:       %s (%s)%s", "# Input CFG:       %s%s",
                             ConfigReaderGetFileName(0), ConfigReaderGetBaseDir(), OW_READER_CONFIG, OWNewLine);
    }
    if (DRGetNrOfExperiments() > 0) {
        OWWriteInputFileLine(stream, "# Input EDF:       %s (%s)%s", "# Input EDF:       %s%s",
                             DescriptionReaderGetFileName(0), DescriptionReaderGetBaseDir(), OW_READER_DESCRIPTION,
                             OWNewLine);
        // Asked for only with the description line, since the database version comes from the
        // description.
        OWWriteMDBVersionLine(stream);
    }
    if (EHExecutionState != EH_STATE_UNDEFINED) {
        OWWriteInputFileLine(stream, "# Input EVF:       %s (%s)%s", "# Input EVF:       %s%s",
                             EventHandlerGetInFileName(0), EventHandlerGetBaseDir(), OW_READER_EVENTS, OWNewLine);
    }
    fprintf(stream, "#%s", OWNewLine);
    fprintf(stream, "%s", OWNewLine);
}

// The reference date and the time window of a report file.
static void OWWriteTimeWindow(FILE* stream, int32_t timelineHeader)
{
    const QUORTimeFormat_t format = static_cast<QUORTimeFormat_t>(OWTimeFormat);
    char start[QUOR_TIME_TEXT_SIZE];
    char end[QUOR_TIME_TEXT_SIZE];
    // For relative times the reference date is written even without a timeline header, since the
    // times in the file cannot be placed without it. Absolute times need no reference, so in that
    // case nothing is written.
    if (OWTimeType == QUOR_RELATIVE_TIME) {
        char reference[QUOR_TIME_TEXT_SIZE];
        QUORFormatDateValue(format, 0, 1, reference, OWReferenceDate);
        // In a comma-separated file the line gets a leading '#', like the header lines above it.
        fprintf(stream, OWUseCSVFormat ? "#Ref_date: %s%s" : "Ref_date: %s%s", reference, OWNewLine);
        if (!timelineHeader) {
            return;
        }
        // Relative times are shifted by OWReferenceTime, while the absolute ones below are made by
        // adding OWReferenceDate.
        QUORFormatTimeValue(format, 0, 1, start, IRGetTimelineStartTime() + OWReferenceTime);
        QUORFormatTimeValue(format, 0, 1, end, IRGetTimelineEndTime() + OWReferenceTime);
    } else {
        if (!timelineHeader) {
            return;
        }
        QUORFormatDateValue(format, 0, 1, start, IRGetTimelineStartTime() + OWReferenceDate);
        QUORFormatDateValue(format, 0, 1, end, IRGetTimelineEndTime() + OWReferenceDate);
    }
    fprintf(stream, "Start_time: %s%s", start, OWNewLine);
    fprintf(stream, "End_time: %s%s", end, OWNewLine);
}

// Answers null when the file could not be created. Otherwise the caller gets the open stream,
// placed after whatever header was written.
FILE* OWOpenOutputFile(const char* fileName, const char* directory, const char* title, int32_t timelineHeader,
                       int32_t noTimeWindow)
{
    FILE* stream = OWCreateReportFile(directory, fileName);
    if (stream == nullptr) {
        return nullptr;
    }
    // With headers switched off the file starts directly with what the caller writes.
    if (!CRGetQUORBooleanSetting(WRITE_FILES_HEADERS)) {
        return stream;
    }
    OWWriteGeneralHeader(fileName, title, stream);
    // Both cases stop after the general header, so the version line, the window and the empty line
    // after it are left out together.
    if (noTimeWindow || CRITLHasNoHeader) {
        return stream;
    }
    if (timelineHeader) {
        fprintf(stream, "Version: %u%s", static_cast<unsigned int>(IRGetTimelineVersion()), OWNewLine);
    }
    OWWriteTimeWindow(stream, timelineHeader);
    fprintf(stream, "%s", OWNewLine);
    return stream;
}
