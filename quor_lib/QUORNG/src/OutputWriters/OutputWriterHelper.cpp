/*
 * Opens and closes report files and turns the state of the run into the texts shown in their
 * headers and rows. The openings by file name let the engine create the file, close that C stream
 * and reopen the path as an ofstream, filling a writtenFile_t that closeOutFile() later needs. The
 * time functions branch on relativeTimes(), so that label, pattern and value agree with each
 * other. The class holds no data: its methods are static and read the engine's getters and globals
 * at each call.
 */
#include "OutputWriterHelper.h"

#include <cerrno>
#include <cstdio>

#include "CRFileReader.h"
#include "DescriptionReader.h"
#include "EventHandler.h"
#include "InputReader.h"
#include "OWColumns.h"
#include "OWFileHeader.h"
#include "OWReportFiles.h"
#include "OutputWriter.h"
#include "QUORAbortedCall.h"
#include "QUORFileUtils.h"
#include "QUORSessionFiles.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"
#include "Utils.h"

namespace quorng {

namespace {

// The year-month-day layout of the helper's own date texts.
const QUORTimeFormat_t kDateLayout = QUOR_PTR_FORMAT;
const int kPowerOutput = 0;

bool relativeTimes()
{
    return OWGetTimeType() == QUOR_RELATIVE_TIME;
}

}  // namespace

// ---- Files ----

bool OutputWriterHelper::shouldOpenOutFile(CROutputFileID_t id)
{
    // Only the value 1 asks for the file; any other answer counts as not wanted.
    return CRGetOutputFileWritten(id) == 1;
}

bool OutputWriterHelper::openOutFile(const std::string& fileName, const std::string& fileContents, std::ofstream& out,
                                     writtenFile_t& written)
{
    const char* directory = OutputWriterDirectoryName();
    if (directory == nullptr) {
        return false;
    }
    // The C stream is closed before the ofstream opens, so the header is already in the file when
    // the first appended text arrives. If that close fails, the file is not reopened and the
    // caller gets false.
    FILE* stream = OWOpenOutputFile(fileName.c_str(), directory, fileContents.c_str(), 0, 0);
    return stream != nullptr && OWCloseReportFile(stream, directory, fileName.c_str()) == 0 &&
           openCreatedFile(directory, fileName, out, written);
}

bool OutputWriterHelper::openOutFileNoHeader(const std::string& fileName, std::ofstream& out, writtenFile_t& written)
{
    const char* directory = OutputWriterDirectoryName();
    // The null test must come first, since createOutFile() takes a std::string, which cannot be
    // built from null.
    return directory != nullptr && createOutFile(directory, fileName, out, written);
}

bool OutputWriterHelper::openJSONOutFile(const std::string& fileName, std::ofstream& out, writtenFile_t& written)
{
    return openOutFileNoHeader(fileName, out, written);
}

bool OutputWriterHelper::openOutFile(const std::string& fileName, const std::string& fileContents, std::ofstream& out)
{
    // The record is dropped on return, so a caller of this form cannot use closeOutFile() with it.
    writtenFile_t written;
    return openOutFile(fileName, fileContents, out, written);
}

bool OutputWriterHelper::openOutFileNoHeader(const std::string& fileName, std::ofstream& out)
{
    writtenFile_t written;
    return openOutFileNoHeader(fileName, out, written);
}

bool OutputWriterHelper::openJSONOutFile(const std::string& fileName, std::ofstream& out)
{
    writtenFile_t written;
    return openJSONOutFile(fileName, out, written);
}

bool OutputWriterHelper::createOutFile(const std::string& directory, const std::string& fileName, std::ofstream& out,
                                       writtenFile_t& written)
{
    FILE* stream = OWCreateReportFile(directory.c_str(), fileName.c_str());
    return stream != nullptr && OWCloseReportFile(stream, directory.c_str(), fileName.c_str()) == 0 &&
           openCreatedFile(directory.c_str(), fileName, out, written);
}

// The creation wrote the file where the directory list and the name lead once normalised, which
// is not the text "directory/fileName" when the directory holds a ";" or a backslash.
bool OutputWriterHelper::openCreatedFile(const char* directory, const std::string& fileName, std::ofstream& out,
                                         writtenFile_t& written)
{
    char path[OW_PATH_LENGTH];
    QUORGetOutputFilePath(directory, fileName.c_str(), path, sizeof(path));
    // Append mode is needed: std::ios::out alone would empty the file and lose the header just
    // written.
    return openStream(out, path, std::ios::out | std::ios::app, written);
}

bool OutputWriterHelper::openStream(std::ofstream& out, const std::string& path, std::ios::openmode mode,
                                    writtenFile_t& written)
{
    if (!QUOROpenStream(out, path, mode)) {
        return false;
    }
    written.path = path;
    // The path is looked up only after the opening. A failed lookup leaves known false but still
    // returns true, because the stream itself can be used; the session is then not told of the
    // file.
    written.known = stat(path.c_str(), &written.file) == 0;
    if (written.known) {
        QUORNoteSessionOutputWriting(&written.file, QUOR_OUTPUT_UNDER_WAY);
    }
    return true;
}

// A stream that failed keeps what it could not write and tries it again at the close, which then
// fails with the same error; a failure that the close does not repeat leaves no error number.
int OutputWriterHelper::closeStream(std::ofstream& out)
{
    // Taken before the close, so that a write which failed earlier is not forgotten.
    const bool writtenWhole = out.good();
    // Without this reset, an error number left by some unrelated earlier call could be returned as
    // the error of this stream.
    errno = 0;
    out.close();
    if (writtenWhole && out.good()) {
        return 0;
    }
    return errno != 0 ? errno : EIO;
}

bool OutputWriterHelper::closeOutFile(std::ofstream& out, const writtenFile_t& written)
{
    // A stream that was never opened, or is already closed, counts as success, so a repeated call
    // reports nothing.
    if (!out.is_open()) {
        return true;
    }
    const int error = closeStream(out);
    if (error != 0) {
        reportWriteError(written, error);
    } else if (written.known) {
        // Ends the under-way mark that openStream() set; a file that failed is reported instead
        // and never marked whole.
        QUORNoteSessionOutputWriting(&written.file, QUOR_OUTPUT_WHOLE);
    }
    return error == 0;
}

void OutputWriterHelper::reportWriteError(const writtenFile_t& written, int error)
{
    OWReportWriteError(written.path.c_str(), error, written.identity());
}

int OutputWriterHelper::getOutputFileFormat()
{
    // Reduces any non-zero setting to 1.
    return OWGetUseCSVFormat() != 0 ? 1 : 0;
}

// ---- Time texts ----

std::string OutputWriterHelper::getDateTimeLabel()
{
    return relativeTimes() ? "Elapsed time" : "Current time";
}

// The pattern describes the text that getCurrentDateTime() writes, so both must follow the same
// time type and format. For relative times the two POR formats share one pattern with a leading
// "s"; for absolute times they differ in the year.
std::string OutputWriterHelper::getDateTimePattern()
{
    const int format = OWGetTimeFormat();
    if (relativeTimes()) {
        return format == QUOR_POR_FORMAT || format == QUOR_POR_YEAR4_FORMAT ? "sddd_hh:mm:ss" : "ddd_hh:mm:ss";
    }
    if (format == QUOR_POR_FORMAT) {
        return "yy.dddThh:mm:ssZ";
    }
    return format == QUOR_POR_YEAR4_FORMAT ? "yyyy.doyThh:mm:ssZ" : "dd-mmm-yyyy_hh:mm:ss";
}

std::string OutputWriterHelper::getCurrentDateTime()
{
    const QUORTimeFormat_t format = static_cast<QUORTimeFormat_t>(OWGetTimeFormat());
    const int skipZeros = OWGetSkipExecZeros();
    char text[QUOR_TIME_TEXT_SIZE];
    if (relativeTimes()) {
        // Elapsed time is what remains after both reference parts are taken off: a current time of
        // 1000 with reference date 900 and reference time 40 gives 60.
        QUORFormatTimeValue(format, 1, skipZeros, text,
                            TECurrentDateTime - OWGetReferenceDate() - OWGetReferenceTime());
    } else {
        QUORFormatDateValue(format, 1, skipZeros, text, TECurrentDateTime);
    }
    return text;
}

std::string OutputWriterHelper::absDateTimeToStr(double dateTime)
{
    // The layout is fixed here, so these texts do not change with the time format chosen for the
    // reports.
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(kDateLayout, 0, 1, text, dateTime);
    return text;
}

std::string OutputWriterHelper::relDateTimeToStr(double time)
{
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatTimeValue(QUOR_POR_FORMAT, 0, 1, text, time);
    return text;
}

std::string OutputWriterHelper::getGenerationTime()
{
    return absDateTimeToStr(OWGetCurrentTime());
}

double OutputWriterHelper::getTimelineStartTime()
{
    // The reader's time is an offset. With a start of 100, reference time 20 and reference date
    // 5000, relative reports get 120 and absolute ones 5100.
    return IRGetTimelineStartTime() + (relativeTimes() ? OWGetReferenceTime() : OWGetReferenceDate());
}

double OutputWriterHelper::getTimelineEndTime()
{
    return IRGetTimelineEndTime() + (relativeTimes() ? OWGetReferenceTime() : OWGetReferenceDate());
}

std::string OutputWriterHelper::getTimelineStartTimeAsStr()
{
    // The formatter has to match the branch taken in getTimelineStartTime(): a relative value is a
    // duration and an absolute one a date.
    return relativeTimes() ? relDateTimeToStr(getTimelineStartTime()) : absDateTimeToStr(getTimelineStartTime());
}

std::string OutputWriterHelper::getTimelineEndTimeAsStr()
{
    return relativeTimes() ? relDateTimeToStr(getTimelineEndTime()) : absDateTimeToStr(getTimelineEndTime());
}

double OutputWriterHelper::getTimelineReferenceDateTime()
{
    // Absolute reports have no reference, which is told as 0.0 here and as an empty text in the
    // string form below.
    return relativeTimes() ? OWGetReferenceDate() : 0.0;
}

std::string OutputWriterHelper::getTimelineReferenceDateTimeAsStr()
{
    return relativeTimes() ? absDateTimeToStr(OWGetReferenceDate()) : std::string();
}

double OutputWriterHelper::getDeltaTime(double time)
{
    // The origin depends on the time type. For time 5160, relative reports with reference date
    // 5000 give 160, while absolute reports with a timeline start of 5100 give 60.
    return relativeTimes() ? time - getTimelineReferenceDateTime() : time - getTimelineStartTime();
}

double OutputWriterHelper::getSimulationTimeStep()
{
    return TEDeltaTime;
}

int OutputWriterHelper::getReportingTimeStep()
{
    return OWReportingInterval;
}

// ---- Versions and input files ----

std::string OutputWriterHelper::getGeneratorVersion()
{
    return "1.0.0";
}

std::string OutputWriterHelper::getQUORVersion()
{
    // A fixed text, which also appears in the header that ModeMSChangesFile::writeFileHeader()
    // writes.
    return "9.2.6.452";
}

std::string OutputWriterHelper::getTemplateConfigVersion()
{
    return "v3.20";
}

std::string OutputWriterHelper::getTemplateModelsVersion()
{
    return "v3.13";
}

std::string OutputWriterHelper::getTemplateTimelineVersion()
{
    return "v3.11";
}

std::string OutputWriterHelper::getTemplateEventsVersion()
{
    return "v3.2";
}

std::string OutputWriterHelper::getPORDefinitionVersion()
{
    return "CRID issue C4";
}

std::string OutputWriterHelper::getZemblaFDEVersion()
{
    return "DDID appendix-H v2.1";
}

std::string OutputWriterHelper::inputFileName(const char* fileName, const char* directory)
{
    // Null is replaced first, because a std::string cannot be built from it. With directory "in"
    // and name "a.txt" the result is "in/a.txt" when WRITE_FILE_DIRS is set, else "a.txt".
    const std::string name = fileName != nullptr ? fileName : "";
    if (!CRGetQUORBooleanSetting(WRITE_FILE_DIRS)) {
        return name;
    }
    return std::string(directory != nullptr ? directory : "") + "/" + name;
}

std::string OutputWriterHelper::getInputTimelineFileName()
{
    return inputFileName(InputReaderGetTimelineName(0), InputReaderGetBaseDir());
}

std::string OutputWriterHelper::getConfigFilename()
{
    // The reader is asked for its names only once a configuration is loaded; otherwise the header
    // value stays empty.
    return CRConfigFileLoaded ? inputFileName(ConfigReaderGetFileName(0), ConfigReaderGetBaseDir()) : std::string();
}

std::string OutputWriterHelper::getModelsFilename()
{
    // No experiments is taken to mean that no models were read, which gives an empty name.
    if (DRGetNrOfExperiments() <= 0) {
        return std::string();
    }
    return inputFileName(DescriptionReaderGetFileName(0), DescriptionReaderGetBaseDir());
}

std::string OutputWriterHelper::getEventsFilename()
{
    if (EHExecutionState == EH_STATE_UNDEFINED) {
        return std::string();
    }
    return inputFileName(EventHandlerGetInFileName(0), EventHandlerGetBaseDir());
}

std::string OutputWriterHelper::getMDBVersion()
{
    // With no experiments the version is not asked for at all; null then leads to the same empty
    // result as an undefined version.
    const DRMDBVersion_t* version = DRGetNrOfExperiments() > 0 ? DRGetMDBVersion() : nullptr;
    if (version == nullptr || !version->defined) {
        return std::string();
    }
    std::string text = version->version;
    if (version->hasDescription) {
        // Version "2" with description "draft" gives "2 draft".
        text += std::string(" ") + version->description;
    }
    return text;
}

OutputWriterHelper::metadata_t OutputWriterHelper::createMetaData(const std::string& fileName,
                                                                  const std::string& fileContents)
{
    // The values are matched to the members of metadata_t by position. Since they are all strings,
    // a swapped pair would still compile and show up only as wrong header lines, so a new member
    // needs its value at the same place here.
    return metadata_t{fileName,
                      fileContents,
                      getGenerationTime(),
                      getGeneratorVersion(),
                      getQUORVersion(),
                      getTemplateConfigVersion(),
                      getTemplateModelsVersion(),
                      getTemplateTimelineVersion(),
                      getTemplateEventsVersion(),
                      getPORDefinitionVersion(),
                      getZemblaFDEVersion(),
                      getInputTimelineFileName(),
                      getConfigFilename(),
                      getModelsFilename(),
                      getEventsFilename(),
                      getMDBVersion()};
}

// ---- Values and texts ----

std::string OutputWriterHelper::formatValue(CRFormatType_t layout, int width, int precision, double value)
{
    char text[OW_VALUE_TEXT_LENGTH];
    OWFormatValueWithParams(layout, width, precision, text, value);
    // The width pads the number with blanks, which are cut off again: 3.5 with layout "%f", width
    // 8 and precision 2 is returned as "3.50".
    return Utils::trim(text, " \t\n\r");
}

std::string OutputWriterHelper::formatTotalPowerValue(double value)
{
    const CROutputFormat_t* format = CRGetOutputFormat(kPowerOutput, CR_SCOPE_TOTAL, nullptr, nullptr);
    return formatValue(format->formatType, format->fieldWidth, format->accuracy, value);
}

// The power output format of the run-time experiment at index experiment.
static const CROutputFormat_t* experimentPowerFormat(int experiment)
{
    // An index outside the table gives a null label instead of a read past its end.
    const char* label = experiment >= 0 && experiment < TENrOfExperiments ? TEExperiment[experiment]->label : nullptr;
    return CRGetOutputFormat(kPowerOutput, CR_SCOPE_EXPERIMENT, label, nullptr);
}

std::string OutputWriterHelper::formatExpPowerValue(int experiment, double value)
{
    const CROutputFormat_t* format = experimentPowerFormat(experiment);
    return formatValue(format->formatType, format->fieldWidth, format->accuracy, value);
}

std::string OutputWriterHelper::expPowerUnit(int experiment)
{
    return experimentPowerFormat(experiment)->unit;
}

std::string OutputWriterHelper::centered(const std::string& text, int width)
{
    // The size is converted to int before the subtraction, so a text longer than width gives a
    // negative room and not a huge unsigned one.
    const int room = width - static_cast<int>(text.size());
    if (room < 1) {
        return text;
    }
    // An odd blank goes to the right: "abc" in width 8 has room 5, so 2 blanks come before it and
    // 3 after.
    const int before = room / 2;
    return std::string(static_cast<size_t>(before), ' ') + text + std::string(static_cast<size_t>(room - before), ' ');
}

std::string OutputWriterHelper::truncate(std::string text, size_t maxLength, bool ellipsis)
{
    if (text.size() <= maxLength) {
        return text;
    }
    // The lower bound keeps the unsigned maxLength - 3 from wrapping round. "abcdefgh" cut to 6
    // gives "abc...", cut to 3 gives "...", and cut to 2 gives the plain "ab".
    if (ellipsis && maxLength >= 3) {
        return text.substr(0, maxLength - 3) + "...";
    }
    return text.substr(0, maxLength);
}

}  // namespace quorng
