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

std::string OutputWriterHelper::outputPath(const std::string& fileName)
{
    const char* directory = OutputWriterDirectoryName();
    return directory != nullptr ? std::string(directory) + "/" + fileName : std::string();
}

bool OutputWriterHelper::shouldOpenOutFile(CROutputFileID_t id)
{
    return CRGetOutputFileWritten(id) == 1;
}

bool OutputWriterHelper::openOutFile(const std::string& fileName, const std::string& fileContents, std::ofstream& out)
{
    const std::string path = outputPath(fileName);
    if (path.empty()) {
        return false;
    }
    FILE* stream = OWOpenOutputFile(fileName.c_str(), OutputWriterDirectoryName(), fileContents.c_str(), 0, 0);
    if (stream == nullptr || OWCloseReportFile(stream, OutputWriterDirectoryName(), fileName.c_str()) != 0) {
        return false;
    }
    return QUOROpenStream(out, path, std::ios::out | std::ios::app);
}

bool OutputWriterHelper::openOutFileNoHeader(const std::string& fileName, std::ofstream& out)
{
    const char* directory = OutputWriterDirectoryName();
    return directory != nullptr && createOutFile(directory, fileName, out);
}

bool OutputWriterHelper::openJSONOutFile(const std::string& fileName, std::ofstream& out)
{
    return openOutFileNoHeader(fileName, out);
}

bool OutputWriterHelper::createOutFile(const std::string& directory, const std::string& fileName, std::ofstream& out)
{
    FILE* stream = OWCreateReportFile(directory.c_str(), fileName.c_str());
    if (stream == nullptr || OWCloseReportFile(stream, directory.c_str(), fileName.c_str()) != 0) {
        return false;
    }
    return QUOROpenStream(out, directory + "/" + fileName, std::ios::out | std::ios::app);
}

// A stream that failed keeps what it could not write and tries it again at the close, which then
// fails with the same error; a failure that the close does not repeat leaves no error number.
int OutputWriterHelper::closeStream(std::ofstream& out)
{
    const bool writtenWhole = out.good();
    errno = 0;
    out.close();
    if (writtenWhole && out.good()) {
        return 0;
    }
    return errno != 0 ? errno : EIO;
}

bool OutputWriterHelper::closeOutFile(std::ofstream& out, const std::string& path)
{
    if (!out.is_open()) {
        return true;
    }
    const int error = closeStream(out);
    if (error != 0) {
        OWReportWriteError(path.c_str(), error);
    }
    return error == 0;
}

int OutputWriterHelper::getOutputFileFormat()
{
    return OWGetUseCSVFormat() != 0 ? 1 : 0;
}

// ---- Time texts ----

std::string OutputWriterHelper::getDateTimeLabel()
{
    return relativeTimes() ? "Elapsed time" : "Current time";
}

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
        QUORFormatTimeValue(format, 1, skipZeros, text,
                            TECurrentDateTime - OWGetReferenceDate() - OWGetReferenceTime());
    } else {
        QUORFormatDateValue(format, 1, skipZeros, text, TECurrentDateTime);
    }
    return text;
}

std::string OutputWriterHelper::absDateTimeToStr(double dateTime)
{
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
    return IRGetTimelineStartTime() + (relativeTimes() ? OWGetReferenceTime() : OWGetReferenceDate());
}

double OutputWriterHelper::getTimelineEndTime()
{
    return IRGetTimelineEndTime() + (relativeTimes() ? OWGetReferenceTime() : OWGetReferenceDate());
}

std::string OutputWriterHelper::getTimelineStartTimeAsStr()
{
    return relativeTimes() ? relDateTimeToStr(getTimelineStartTime()) : absDateTimeToStr(getTimelineStartTime());
}

std::string OutputWriterHelper::getTimelineEndTimeAsStr()
{
    return relativeTimes() ? relDateTimeToStr(getTimelineEndTime()) : absDateTimeToStr(getTimelineEndTime());
}

double OutputWriterHelper::getTimelineReferenceDateTime()
{
    return relativeTimes() ? OWGetReferenceDate() : 0.0;
}

std::string OutputWriterHelper::getTimelineReferenceDateTimeAsStr()
{
    return relativeTimes() ? absDateTimeToStr(OWGetReferenceDate()) : std::string();
}

double OutputWriterHelper::getDeltaTime(double time)
{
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
    return CRConfigFileLoaded ? inputFileName(ConfigReaderGetFileName(0), ConfigReaderGetBaseDir()) : std::string();
}

std::string OutputWriterHelper::getModelsFilename()
{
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
    const DRMDBVersion_t* version = DRGetNrOfExperiments() > 0 ? DRGetMDBVersion() : nullptr;
    if (version == nullptr || !version->defined) {
        return std::string();
    }
    std::string text = version->version;
    if (version->hasDescription) {
        text += std::string(" ") + version->description;
    }
    return text;
}

OutputWriterHelper::metadata_t OutputWriterHelper::createMetaData(const std::string& fileName,
                                                                  const std::string& fileContents)
{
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
    const int room = width - static_cast<int>(text.size());
    if (room < 1) {
        return text;
    }
    const int before = room / 2;
    return std::string(static_cast<size_t>(before), ' ') + text + std::string(static_cast<size_t>(room - before), ' ');
}

std::string OutputWriterHelper::truncate(std::string text, size_t maxLength, bool ellipsis)
{
    if (text.size() <= maxLength) {
        return text;
    }
    if (ellipsis && maxLength >= 3) {
        return text.substr(0, maxLength - 3) + "...";
    }
    return text.substr(0, maxLength);
}

}  // namespace quorng
