/*
 * Works out, from a session file alone, which files a session would read and write.
 * readSessionFileList parses the session file into a throwaway configuration, turns that into
 * inputs through sessionInputFiles, then adds the report folder and the runtime error file with
 * its links. sessionInputPaths flattens such inputs into single paths for callers that need to
 * compare or guard each file. The results hold their own copies of the paths, so they outlive the
 * configuration they came from.
 */
#include "SessionFileList.h"

#include <climits>
#include <system_error>

#include "AppConfiguration.h"
#include "QUORFileAccess.h"
#include "QUORFileUtils.h"
#include "QUORGlobal.h"
#include "QUORSessionFiles.h"
#include "QuorInstSimulator.h"
#include "ReportHandler.h"

namespace fs = std::filesystem;

namespace {

// The path as the system takes it: up to its first NUL.
fs::path asOpened(const fs::path& path)
{
    // An fs::path can hold a NUL and what follows it; rebuilding it from the C string drops that
    // tail.
    return fs::path(path.c_str());
}

// The way to the file at path (SessionFileList::runtimeErrorFileWay).
std::vector<fs::path> wayOf(const fs::path& path)
{
    std::vector<fs::path> way;
    // Captures nothing, so that it converts to a plain function pointer; the vector reaches it
    // through the void pointer instead.
    const auto keep = [](const char* name, void* names) {
        static_cast<std::vector<fs::path>*>(names)->emplace_back(name);
    };
    char end[PATH_MAX];
    if (!QUORWalkLinks(path.c_str(), end, sizeof(end), keep, &way)) {
        // The names kept before the walk failed are dropped, so that a caller gets the whole way
        // or an empty one, not a part.
        way.clear();
    }
    return way;
}

// While it lives, the openers note nothing in the record of an open session.
class NotingPaused {
public:
    NotingPaused() : noting_(QUORSessionFilesSetNoting(0)) {}
    ~NotingPaused() { QUORSessionFilesSetNoting(noting_); }
    NotingPaused(const NotingPaused&) = delete;
    NotingPaused& operator=(const NotingPaused&) = delete;

private:
    // What the constructor's call answered, handed back by the destructor, also when an exception
    // ends the scope.
    const int32_t noting_;
};

}  // namespace

// Each path is split and read as the simulator's loaders split it and have it read.
std::vector<SessionInputFile> sessionInputFiles(const AppConfiguration& configuration)
{
    const AppConfiguration::instumentSimulationConfiguration_s& engine =
        configuration.sessionConfiguration.instumentSimulationConfiguration;
    const AppConfiguration::inputFiles_s& timelines = configuration.sessionConfiguration.inputFiles;
    const struct {
        const char* role;
        const char* key;
        const fs::path& named;
        QuorInstSimulator::engineInput_e input;
    } named[] = {
        {"the units table", "unitFileName", engine.unitFileName, QuorInstSimulator::UNITS_TABLE},
        {"the configuration", "configFileName", engine.configFileName, QuorInstSimulator::CONFIGURATION},
        {"the description", "edfFileName", engine.edfFileName, QuorInstSimulator::DESCRIPTION},
        {"the event definitions", "eventDefFileName", engine.eventDefFileName, QuorInstSimulator::EVENT_DEFINITIONS},
        {"the observation definitions", "observationDefFileName", engine.observationDefFileName,
         QuorInstSimulator::OBSERVATION_DEFINITIONS},
        {"the timeline", "segmentTimelineFilePath", timelines.segmentTimelineFilePath, QuorInstSimulator::TIMELINE},
        {"the event file", "eventTimelineFilePath", timelines.eventTimelineFilePath, QuorInstSimulator::EVENT_FILE},
    };
    std::vector<SessionInputFile> inputs;
    for (const auto& file : named) {
        std::string directory;
        std::string fileName;
        QuorInstSimulator::splitPath(file.named, directory, fileName);
        // Just the observation definitions can be skipped by this test; for the other inputs
        // readPath alone decides whether there is a file.
        const bool read = file.input != QuorInstSimulator::OBSERVATION_DEFINITIONS ||
                          QuorInstSimulator::readsObservationDefinitions(directory, fileName);
        // A name such as "tables/" has no file name, so named stays empty, yet readPath may still
        // give a file; the two are therefore kept apart.
        SessionInputFile input{file.role, file.key, file.named.has_filename() ? asOpened(file.named) : fs::path(),
                               read ? QuorInstSimulator::readPath(file.input, directory, fileName) : std::nullopt};
        if (!input.named.empty() || input.read) {
            inputs.push_back(std::move(input));
        }
    }
    return inputs;
}

std::vector<SessionInputPath> sessionInputPaths(const std::vector<SessionInputFile>& inputs)
{
    std::vector<SessionInputPath> paths;
    for (const SessionInputFile& input : inputs) {
        if (input.read) {
            paths.push_back({input.role, *input.read});
        }
        // An empty read differs from every path, so a named file that is not read is still listed.
        // Paths are compared as text: "/d/a.def" read and named gives one entry, while
        // "/d/units.def" read for "/d/a.def" gives two with the same role.
        if (!input.named.empty() && input.named != input.read) {
            paths.push_back({input.role, input.named});
        }
    }
    return paths;
}

SessionFileList readSessionFileList(const std::string& scenarioRoot, const std::string& sessionFile)
{
    // Takes the messages of this reading, apart from an open session's log; declared before the
    // configuration that refers to it, so that it is destroyed after it.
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
    // Also reached when the file was read but holds no session configuration: unread may then be
    // empty, and the list has the session file alone.
    if (!configured) {
        return files;
    }
    for (SessionInputFile& input : sessionInputFiles(configuration)) {
        files.inputs.push_back(std::move(input));
    }
    const fs::path& reportFolder = configuration.sessionConfiguration.outputFiles.simOutputFilesPath;
    if (reportFolder.empty()) {
        std::error_code noWorkingDirectory;
        // The error code overload does not throw for a missing working directory; reportFolder
        // then holds an empty path, which is not the same as none.
        files.reportFolder = fs::current_path(noWorkingDirectory);
        files.reportFolderBelow = true;
    } else if (AppConfiguration::reportWritersTake(reportFolder)) {
        // The length is checked by reportWritersTake before this fixed buffer is filled; a folder
        // it turns down leaves reportFolder none.
        char written[QUOR_MAX_DIRECTORY_LENGTH];
        QUORGetOutputDirectory(reportFolder.c_str(), written, sizeof(written));
        files.reportFolder = fs::path(written);
    }
    files.runtimeErrorFile = configuration.runtimeErrorFile();
    if (files.runtimeErrorFile) {
        files.runtimeErrorFile = asOpened(*files.runtimeErrorFile);
        files.runtimeErrorFileWay = wayOf(*files.runtimeErrorFile);
    }
    return files;
}
