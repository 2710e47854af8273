#include "AppConfiguration.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "FileUtils.h"
#include "MessageOutput.h"
#include "QUORAbortedCall.h"
#include "QUORFileAccess.h"
#include "QUORGlobal.h"
#include "SessionFileList.h"
#include "TimeUtils.h"

namespace fs = std::filesystem;

AppConfiguration::AppConfiguration(ReportHandler& reportHandler) : ReportHelper("APPCONFIG", &reportHandler)
{
}

AppConfiguration::FileReading AppConfiguration::readDocument(const std::string& fileName, std::string& text,
                                                             quorng::JsonDocument& document, int& error)
{
    if (!orvo::FileUtils::readFileBytes(fileName, text, &error)) {
        return FileReading::unread;
    }
    // The iterative parser reads the same strict JSON with the same errors, but keeps its
    // nesting on the heap, so that a deeply nested file cannot overflow the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    return document.HasParseError() ? FileReading::unparsed : FileReading::parsed;
}

const quorng::JsonValue* AppConfiguration::sessionSection(const quorng::JsonDocument& document)
{
    if (!document.IsObject()) {
        return nullptr;
    }
    auto session = document.FindMember("sessionConfiguration");
    return session != document.MemberEnd() && session->value.IsObject() ? &session->value : nullptr;
}

int AppConfiguration::readFromJsonFile(const std::string& fileName)
{
    std::string text;
    quorng::JsonDocument document;
    int error = 0;
    switch (readDocument(fileName, text, document, error)) {
    case FileReading::unread:
        reportUnreadFile(fileName, error);
        return -1;
    case FileReading::unparsed:
        reportParseError(fileName, text, document.GetErrorOffset(), rapidjson::GetParseError_En(document.GetParseError()));
        return -1;
    case FileReading::parsed:
        break;
    }
    bool filterTimesValid = true;
    if (const quorng::JsonValue* session = sessionSection(document)) {
        parseSections(*session, filterTimesValid);
    }
    const bool timeStepsValid = checkTimeSteps();
    const bool inputFilesValid = checkInputFiles();
    const bool reportFolderValid = checkReportFolder();
    return (filterTimesValid && timeStepsValid && inputFilesValid && reportFolderValid) ? 0 : -1;
}

std::string AppConfiguration::readFilePaths(const std::string& fileName, bool& configured)
{
    std::string text;
    quorng::JsonDocument document;
    int error = 0;
    const FileReading reading = readDocument(fileName, text, document, error);
    if (reading == FileReading::unread) {
        configured = false;
        return QUORInputFailure(fileName.c_str(), error);
    }
    const quorng::JsonValue* session = reading == FileReading::parsed ? sessionSection(document) : nullptr;
    configured = session != nullptr;
    if (configured) {
        parseFileSections(*session);
    }
    return std::string();
}

// A name that reaches no file (QUORNamesNoFile: none of the name, a name too long, a path through
// a file or a loop of links), when the reading looks or when it opens, is a missing file; one that
// is there but cannot be read is named, and the reason follows in the entry after the Error: the
// system's, or what the name is instead of a file.
void AppConfiguration::reportUnreadFile(const std::string& fileName, int error)
{
    if (QUORNamesNoFile(error)) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Configuration JSON file does't exist");
        logMessage(MessageInstance::SEVERITY_INFO, "Cannot locate path: " + fileName);
    } else {
        MessageOutput::writeLine(stdout, "Error in reading the file: " + fileName);
        logMessage(MessageInstance::SEVERITY_ERROR, "Error in reading the file: " + fileName);
        logMessage(MessageInstance::SEVERITY_INFO,
                   "Cannot read file " + fileName + ": " + QUORInputFailure(fileName.c_str(), error));
    }
}

// Reports the parse error with its line and column: on the first line the column is the
// byte offset from the start, on later lines the distance from the preceding line feed.
void AppConfiguration::reportParseError(const std::string& fileName, const std::string& text, std::size_t offset,
                                        const char* message)
{
    std::size_t line = 1;
    std::size_t lastLineFeed = std::string::npos;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t pos = 0; pos < end; ++pos) {
        if (text[pos] == '\n') {
            ++line;
            lastLineFeed = pos;
        }
    }
    const std::size_t column = (lastLineFeed == std::string::npos) ? offset : offset - lastLineFeed;

    logMessage(MessageInstance::SEVERITY_ERROR, "Error while parsing configuration file");
    logMessage(MessageInstance::SEVERITY_INFO, "File path: \"" + fileName + "\"");
    logMessage(MessageInstance::SEVERITY_INFO, fmt::format("Line: {} - Column: {}: {}", line, column, message));
}

namespace {

// The value of the first member named key when it is an object, else null.
const quorng::JsonValue* findObject(const quorng::JsonValue& parent, const char* key)
{
    auto member = parent.FindMember(key);
    if (member == parent.MemberEnd() || !member->value.IsObject()) {
        return nullptr;
    }
    return &member->value;
}

} // namespace

void AppConfiguration::parseSections(const quorng::JsonValue& session, bool& filterTimesValid)
{
    parseElement(session, "sessionID", sessionConfiguration.sessionID);
    parseElement(session, "version", sessionConfiguration.version);
    if (const quorng::JsonValue* source = findObject(session, "source")) {
        parseSource(*source);
    }
    if (const quorng::JsonValue* simulation = findObject(session, "simulationConfiguration")) {
        filterTimesValid = parseSimulationConfiguration(*simulation);
    }
    if (const quorng::JsonValue* attitude = findObject(session, "atttitudeSimulationConfiguration")) {
        parseAtttitudeSimulationConfiguration(*attitude);
    }
    parseFileSections(session);
}

void AppConfiguration::parseFileSections(const quorng::JsonValue& session)
{
    if (const quorng::JsonValue* instrument = findObject(session, "instumentSimulationConfiguration")) {
        parseInstumentSimulationConfiguration(*instrument);
    }
    if (const quorng::JsonValue* inputs = findObject(session, "inputFiles")) {
        parseInputFiles(*inputs);
    }
    if (const quorng::JsonValue* outputs = findObject(session, "outputFiles")) {
        parseOutputFiles(*outputs);
    }
}

void AppConfiguration::parseSource(const quorng::JsonValue& source)
{
    source_s& target = sessionConfiguration.source;
    if (const quorng::JsonValue* segmentation = findObject(source, "segmentation_info")) {
        parseElement(*segmentation, "plan_id", target.plan_id);
        parseElement(*segmentation, "mnemonic", target.mnemonic);
        parseElement(*segmentation, "name", target.name);
        parseElement(*segmentation, "description", target.description);
    }
    if (const quorng::JsonValue* trajectory = findObject(source, "trajectory_info")) {
        parseElement(*trajectory, "trajectory", target.trajectory);
    }
}

bool AppConfiguration::parseSimulationConfiguration(const quorng::JsonValue& section)
{
    simulationConfiguration_s& target = sessionConfiguration.simulationConfiguration;
    auto timeStep = section.FindMember("timeStep");
    if (timeStep != section.MemberEnd() && timeStep->value.IsNumber()) {
        target.timeStep = timeStep->value.GetDouble();
    }
    auto outputTimeStep = section.FindMember("outputTimeStep");
    if (outputTimeStep != section.MemberEnd() && outputTimeStep->value.IsNumber()) {
        target.outputTimeStep = outputTimeStep->value.GetDouble();
    }

    bool result = parseFilterTime(section, "filterStartTime", target.filterStartTime);
    result = parseFilterTime(section, "filterEndTime", target.filterEndTime) && result;

    auto resize = section.FindMember("resizePtrBlocks");
    if (resize != section.MemberEnd()) {
        target.resizePtrBlocks = resize->value.IsTrue();
    }
    auto simulate = section.FindMember("simulateTimeline");
    target.simulateTimeline = (simulate == section.MemberEnd() || !simulate->value.IsBool())
                                  ? true
                                  : simulate->value.GetBool();
    return result;
}

// A filter time given as text that cannot be read is an error; an absent one is none.
bool AppConfiguration::parseFilterTime(const quorng::JsonValue& section, const char* key, AbsTime& time)
{
    std::string text;
    if (!parseElement(section, key, text)) {
        return true;
    }
    time.setFromText(text);
    if (time.isInvalid()) {
        logMessage(MessageInstance::SEVERITY_ERROR, std::string(key) + " wrong date format: \"" + text + "\"");
        return false;
    }
    return true;
}

namespace {

// The planning engine takes no step to a time that lies within this many seconds after its own.
const double ENGINE_TIME_TOLERANCE = 1e-6;

// The end of the last valid year: the valid time farthest from the origin (the start of the
// first valid year lies as far before it), where doubles lie farthest apart.
double latestValidTime()
{
    const int lastYear = orvo::TimeUtils::JULIAN_REF_YEAR + orvo::TimeUtils::MAX_JULIAN_YEAR - 1;
    double lastDay = 0.0;
    orvo::TimeUtils::calendarToJulianDate(lastYear, 12, 31, lastDay);
    return lastDay + orvo::TimeUtils::SECONDS_PER_DAY;
}

// A run adds the step to an absolute time until it passes the end, and the engine follows only
// when the sum lies more than its tolerance after its own time. A sum is rounded to the doubles
// around it, which lie up to 2^-22 s (about 0.24 us) apart at the valid dates: a step that moves
// the latest valid time by more than the tolerance moves every valid time by more than it.
bool isUsableStep(double seconds)
{
    const double latest = latestValidTime();
    return (latest + seconds) - latest > ENGINE_TIME_TOLERANCE;
}

// The smallest step that isUsableStep accepts (about 1.073e-6 s), found once by bisection: the
// rounding of the sums makes it a little more than the tolerance.
double smallestUsableStep()
{
    static const double smallest = [] {
        double unusable = 0.0;
        double usable = 1.0;
        for (int halving = 0; halving < 200 && std::nextafter(unusable, usable) < usable; ++halving) {
            const double middle = unusable + (usable - unusable) / 2.0;
            (isUsableStep(middle) ? usable : unusable) = middle;
        }
        return usable;
    }();
    return smallest;
}

}  // namespace

std::string AppConfiguration::stepError(const std::string& key, double seconds)
{
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        return key + " missing or not positive";
    }
    if (!isUsableStep(seconds)) {
        return fmt::format("{} of {}s is below the smallest usable step of {:.4g}s", key, seconds,
                           smallestUsableStep());
    }
    return std::string();
}

// The session steps by timeStep and divides by it; the report writers' interval is outputTimeStep
// over timeStep: both must be steps that a run can take.
bool AppConfiguration::checkTimeSteps()
{
    const simulationConfiguration_s& simulation = sessionConfiguration.simulationConfiguration;
    const std::string errors[] = {stepError("timeStep", simulation.timeStep),
                                  stepError("outputTimeStep", simulation.outputTimeStep)};
    bool valid = true;
    for (const std::string& error : errors) {
        if (!error.empty()) {
            logMessage(MessageInstance::SEVERITY_ERROR, error);
            valid = false;
        }
    }
    return valid;
}

namespace {

// What the path names when that is neither a regular file, nor a link to one, nor nothing (a
// missing file is left to the readers); empty otherwise.
std::string notAFile(const fs::path& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        return std::string();
    }
    return QUORFileTypeName(status.st_mode & S_IFMT);
}

}  // namespace

// Only a regular file is read where the planning engine reads one: a folder would be read as an
// empty file, a named pipe would keep the reading waiting for a writer, a device would read
// without end. A name that ends with a separator (an empty or absent one among them) names no
// file: the readers take their default name in that folder. The observation definitions are
// looked at only where they are read.
bool AppConfiguration::checkInputFiles()
{
    bool valid = true;
    for (const SessionInputFile& input : sessionInputFiles(*this)) {
        if (input.named.empty() || !input.read) {
            continue;
        }
        const std::string kind = notAFile(input.named);
        if (!kind.empty()) {
            logMessage(MessageInstance::SEVERITY_ERROR,
                       std::string(input.key) + " names " + kind + ", not a file: \"" + input.named.string() + "\"");
            valid = false;
        }
    }
    return valid;
}

bool AppConfiguration::reportWritersTake(const fs::path& folder)
{
    return folder.native().size() < QUOR_MAX_DIRECTORY_LENGTH;
}

// The report writers would write the session's report files into the working directory, over any
// files of their names there, while every call answers success.
bool AppConfiguration::checkReportFolder()
{
    const fs::path& folder = sessionConfiguration.outputFiles.simOutputFilesPath;
    if (reportWritersTake(folder)) {
        return true;
    }
    logMessage(MessageInstance::SEVERITY_ERROR,
               fmt::format("simOutputFilesPath names a folder of {} bytes, longer than the report writers take "
                           "(at most {}): \"{}\"",
                           folder.native().size(), QUOR_MAX_DIRECTORY_LENGTH - 1, folder.string()));
    return false;
}

std::optional<fs::path> AppConfiguration::runtimeErrorFile() const
{
    const fs::path& file = sessionConfiguration.outputFiles.runtimeErrorFilePath;
    return file.has_filename() ? std::optional<fs::path>(file) : std::nullopt;
}

void AppConfiguration::parseAtttitudeSimulationConfiguration(const quorng::JsonValue& section)
{
    atttitudeSimulationConfiguration_s& target = sessionConfiguration.atttitudeSimulationConfiguration;
    if (const quorng::JsonValue* kernels = findObject(section, "kernelsList")) {
        kernelsList_s& list = target.kernelsList;
        parseElement(*kernels, "id", list.id);
        parseElement(*kernels, "version", list.version);
        parseElement(*kernels, "baselineRelPath", list.baselineRelPath);
        auto files = kernels->FindMember("fileList");
        if (files != kernels->MemberEnd() && files->value.IsArray()) {
            for (const quorng::JsonValue& element : files->value.GetArray()) {
                // Elements that are not objects carry no kernel.
                if (!element.IsObject()) {
                    continue;
                }
                fileList_s entry;
                parseElement(element, "fileRelPath", entry.fileRelPath);
                parseElement(element, "description", entry.description);
                list.fileList.push_back(entry);
            }
        }
    }
    parseElement(section, "baselineRelPath", target.baselineRelPath);
    parseElement(section, "ageConfigFileName", target.ageConfigFileName);
    parseElement(section, "userDefinitionFile", target.userDefinitionFile);
    parseElement(section, "predefinedBlockFile", target.predefinedBlockFile);
    parseElement(section, "eventDefinitionsFile", target.eventDefinitionsFile);
}

void AppConfiguration::parseInstumentSimulationConfiguration(const quorng::JsonValue& section)
{
    instumentSimulationConfiguration_s& target = sessionConfiguration.instumentSimulationConfiguration;
    parseElement(section, "baselineRelPath", target.baselineRelPath);
    joinElement(section, "unitFileName", target.baselineRelPath, target.unitFileName);
    joinElement(section, "configFileName", target.baselineRelPath, target.configFileName);
    joinElement(section, "edfFileName", target.baselineRelPath, target.edfFileName);
    joinElement(section, "eventDefFileName", target.baselineRelPath, target.eventDefFileName);
    joinElement(section, "observationDefFileName", target.baselineRelPath, target.observationDefFileName);
}

void AppConfiguration::parseInputFiles(const quorng::JsonValue& section)
{
    inputFiles_s& target = sessionConfiguration.inputFiles;
    parseElement(section, "baselineRelPath", target.baselineRelPath);
    // The two attitude inputs are optional: they are joined only when given.
    parseElement(section, "jsonSegmentFilePath", target.jsonSegmentFilePath);
    if (!target.jsonSegmentFilePath.empty()) {
        target.jsonSegmentFilePath = joinPath(target.baselineRelPath, target.jsonSegmentFilePath);
    }
    joinElement(section, "segmentTimelineFilePath", target.baselineRelPath, target.segmentTimelineFilePath);
    joinElement(section, "eventTimelineFilePath", target.baselineRelPath, target.eventTimelineFilePath);
    parseElement(section, "xmlPtrPath", target.xmlPtrPath);
    if (!target.xmlPtrPath.empty()) {
        target.xmlPtrPath = joinPath(target.baselineRelPath, target.xmlPtrPath);
    }
}

void AppConfiguration::parseOutputFiles(const quorng::JsonValue& section)
{
    outputFiles_s& target = sessionConfiguration.outputFiles;
    parseElement(section, "baselineRelPath", target.baselineRelPath);
    joinElement(section, "simOutputFilesPath", target.baselineRelPath, target.simOutputFilesPath);
    joinElement(section, "ckAttitudeFilePath", target.baselineRelPath, target.ckAttitudeFilePath);
    joinElement(section, "txtAttitudeFilePath", target.baselineRelPath, target.txtAttitudeFilePath);
    joinElement(section, "attitudeXmlPtr", target.baselineRelPath, target.attitudeXmlPtr);
    joinElement(section, "simDataFilePath", target.baselineRelPath, target.simDataFilePath);
    joinElement(section, "runtimeErrorFilePath", target.baselineRelPath, target.runtimeErrorFilePath);
}

bool AppConfiguration::parseElement(const quorng::JsonValue& section, const char* key, std::string& field)
{
    auto member = section.FindMember(key);
    if (member == section.MemberEnd() || !member->value.IsString()) {
        return false;
    }
    field.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

void AppConfiguration::parseElement(const quorng::JsonValue& section, const char* key, fs::path& field)
{
    std::string text;
    if (parseElement(section, key, text)) {
        field = text;
    }
}

void AppConfiguration::joinElement(const quorng::JsonValue& section, const char* key, const fs::path& baselineRelPath,
                                   fs::path& field) const
{
    parseElement(section, key, field);
    field = joinPath(baselineRelPath, field);
}

// rootPath / baselineRelPath / name, placed under the current directory while still
// relative; "." and ".." parts and links are kept as they are.
fs::path AppConfiguration::joinPath(const fs::path& baselineRelPath, const fs::path& name) const
{
    fs::path joined = rootPath / baselineRelPath / name;
    if (joined.is_absolute()) {
        return joined;
    }
    std::error_code currentError;
    const fs::path current = fs::current_path(currentError);
    QUORAbortOnErrorOutOfMemory(currentError);
    return currentError ? joined : current / joined;
}
