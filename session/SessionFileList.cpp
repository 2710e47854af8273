#include "SessionFileList.h"

#include <system_error>

#include "AppConfiguration.h"
#include "QUORFileUtils.h"
#include "QUORGlobal.h"
#include "QUORSessionFiles.h"
#include "QUORUnitUtils.h"
#include "ReportHandler.h"

namespace fs = std::filesystem;

namespace {

// The file that the engine core's opener reads for the name in the folder: the name in the first
// folder of the folder's list that holds it; the folder's path joined with the name where none
// does.
fs::path readPath(const fs::path& folder, const fs::path& name)
{
    char read[QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1];
    QUORGetFilePath(folder.c_str(), name.c_str(), read, sizeof(read));
    return QUORCheckIfAbsPath(read) ? fs::path(read) : folder / name;
}

// While it lives, the openers note nothing in the record of an open session.
class NotingPaused {
public:
    NotingPaused() : noting_(QUORSessionFilesSetNoting(0)) {}
    ~NotingPaused() { QUORSessionFilesSetNoting(noting_); }
    NotingPaused(const NotingPaused&) = delete;
    NotingPaused& operator=(const NotingPaused&) = delete;

private:
    const int32_t noting_;
};

}  // namespace

std::vector<SessionInputFile> sessionInputFiles(const AppConfiguration& configuration)
{
    const AppConfiguration::instumentSimulationConfiguration_s& engine =
        configuration.sessionConfiguration.instumentSimulationConfiguration;
    const AppConfiguration::inputFiles_s& timelines = configuration.sessionConfiguration.inputFiles;
    const struct {
        const char* role;
        const char* key;
        const fs::path& named;
    } named[] = {
        {"the units table", "unitFileName", engine.unitFileName},
        {"the configuration", "configFileName", engine.configFileName},
        {"the description", "edfFileName", engine.edfFileName},
        {"the event definitions", "eventDefFileName", engine.eventDefFileName},
        {"the observation definitions", "observationDefFileName", engine.observationDefFileName},
        {"the timeline", "segmentTimelineFilePath", timelines.segmentTimelineFilePath},
        {"the event file", "eventTimelineFilePath", timelines.eventTimelineFilePath},
    };
    std::vector<SessionInputFile> inputs;
    for (const auto& file : named) {
        const bool observations = &file.named == &engine.observationDefFileName;
        if (!file.named.has_filename() || (observations && !AppConfiguration::readsObservationDefinitions(file.named))) {
            continue;
        }
        const bool units = &file.named == &engine.unitFileName;
        const fs::path read = readPath(file.named.parent_path(), units ? QUOR_UNITS_FILE_NAME : file.named.filename());
        inputs.push_back({file.role, file.key, file.named, read});
    }
    return inputs;
}

SessionFileList readSessionFileList(const std::string& scenarioRoot, const std::string& sessionFile)
{
    ReportHandler unusedLog(0);
    AppConfiguration configuration(unusedLog);
    configuration.rootPath = scenarioRoot;
    SessionFileList files;
    files.inputs.push_back({"the session file", "", sessionFile, sessionFile});
    bool configured = false;
    {
        const NotingPaused paused;
        files.unread = configuration.readFilePaths(sessionFile, configured);
    }
    if (!configured) {
        return files;
    }
    for (SessionInputFile& input : sessionInputFiles(configuration)) {
        files.inputs.push_back(std::move(input));
    }
    const fs::path& reportFolder = configuration.sessionConfiguration.outputFiles.simOutputFilesPath;
    if (reportFolder.empty()) {
        std::error_code noWorkingDirectory;
        files.reportFolder = fs::current_path(noWorkingDirectory);
        files.reportFolderBelow = true;
    } else if (AppConfiguration::reportWritersTake(reportFolder)) {
        char written[QUOR_MAX_DIRECTORY_LENGTH];
        QUORGetOutputDirectory(reportFolder.c_str(), written, sizeof(written));
        files.reportFolder = fs::path(written);
    }
    files.runtimeErrorFile = configuration.runtimeErrorFile();
    return files;
}
