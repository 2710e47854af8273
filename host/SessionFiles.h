// The files of a run that the session file names, as the library takes them: the report folder,
// the runtime error file and the inputs. quor-run reads the session file with the library's own
// rules (RapidJSON, the first member of a name, a text only where the library takes a text),
// joins its paths as the library does, and resolves them with the library's own file opener,
// which reads a ";" in a folder's path as a separator of folders and a "\" as "/".
#ifndef QUOR_RUN_SESSION_FILES_H
#define QUOR_RUN_SESSION_FILES_H

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "FileIdentity.h"
#include "FileUtils.h"
#include "ParsedJson.h"
#include "QUORFileUtils.h"

namespace quorrun {

// An input of the run: what it is to the run ("the timeline") and its path.
struct RunInput {
    const char* role;
    std::filesystem::path path;
};

struct SessionFiles {
    std::optional<std::filesystem::path> reportFolder;
    std::optional<std::filesystem::path> runtimeErrorFile;
    // A session file without "outputFiles": the library chooses the report folder.
    bool reportFolderChosenByLibrary = false;
    // The session file, then the planning engine's inputs that it names.
    std::vector<RunInput> inputs;

    // Reads the paths from the session file, quor-run's only reading of it: the scenario root
    // joined with the "outputFiles" section's "baselineRelPath" and its "simOutputFilesPath" (the
    // report folder) or "runtimeErrorFilePath", made absolute; the inputs likewise from their
    // sections. None of these without such a section (the library then chooses the report folder,
    // and prints its messages) or a file that cannot be parsed (the library's start says why).
    // Empty when the file was read, whatever it holds; otherwise why it could not be read.
    std::string read(const std::string& scenarioRoot, const std::string& sessionFile)
    {
        inputs.push_back({"the session file", sessionFile});
        std::string text;
        int error = 0;
        if (!orvo::FileUtils::readFileBytes(sessionFile, text, &error)) {
            return error != 0 ? std::strerror(error) : notRegularFileReason(0);
        }
        const ParsedJson parsed(text.c_str());
        const quorng::JsonValue* configuration =
            parsed.valid() ? jsonObjectMember(parsed.root(), "sessionConfiguration") : nullptr;
        if (configuration == nullptr) {
            return "";
        }
        addInputs(scenarioRoot, *configuration);
        const quorng::JsonValue* outputFiles = jsonObjectMember(*configuration, "outputFiles");
        reportFolderChosenByLibrary = outputFiles == nullptr;
        if (outputFiles != nullptr) {
            const std::filesystem::path base = baseOf(scenarioRoot, *outputFiles);
            reportFolder = libraryOutputFolder(absolute(base / jsonTextMember(*outputFiles, "simOutputFilesPath")));
            runtimeErrorFile = absolute(base / jsonTextMember(*outputFiles, "runtimeErrorFilePath"));
        }
        return "";
    }

    // Where the report files of the run go: the report folder or, when the library chooses it,
    // the working directory, where the library makes it; nothing when the session file does not
    // tell (it cannot be parsed, or holds no "sessionConfiguration": the library's start fails).
    std::optional<std::filesystem::path> reportFilesBase() const
    {
        if (reportFolder || !reportFolderChosenByLibrary) {
            return reportFolder;
        }
        std::error_code ignored;
        return std::filesystem::current_path(ignored);
    }

    // Why the library would read the scenario root as another folder than its path names (every
    // path of the session starts there, and the library's opener takes ";" and "\" otherwise
    // than the system); empty when it reads it as it is.
    static std::string scenarioRootProblem(const std::string& scenarioRoot)
    {
        const std::filesystem::path root = absolute(scenarioRoot);
        const std::filesystem::path read = libraryOutputFolder(root);
        return read == root ? "" : "the library's file opener takes this path as " + read.string() +
                                       " (it takes ';' as a separator of folders and '\\' as '/')";
    }

    // The folder's path without "." and ".." parts and without a separator at its end.
    static std::filesystem::path plainFolder(const std::filesystem::path& folder)
    {
        const std::filesystem::path plain = folder.lexically_normal();
        return plain.has_filename() ? plain : plain.parent_path();
    }

    // The folder as quor-run names it: its plain path, or where the links on the way make the
    // plain path name another place, the path as the system resolves it (canonical as far as it
    // exists, a folder that cannot be made named where it would be).
    static std::filesystem::path shownFolder(const std::filesystem::path& folder)
    {
        const std::filesystem::path plain = plainFolder(folder);
        std::error_code error;
        if (std::filesystem::equivalent(plain, folder, error)) {
            return plain;
        }
        const std::filesystem::path resolved = plainFolder(std::filesystem::weakly_canonical(folder, error));
        if (error) {
            return plain;
        }
        const std::filesystem::path plainResolved = plainFolder(std::filesystem::weakly_canonical(plain, error));
        return !error && plainResolved == resolved ? plain : resolved;
    }

private:
    static std::filesystem::path absolute(const std::filesystem::path& path)
    {
        std::error_code ignored;
        return std::filesystem::absolute(path, ignored);
    }

    // The folder into which the library's opener writes a file of the folder's path.
    static std::filesystem::path libraryOutputFolder(const std::filesystem::path& folder)
    {
        char written[QUOR_MAX_DIRECTORY_LENGTH];
        QUORGetOutputDirectory(folder.c_str(), written, sizeof(written));
        return written;
    }

    // The file that the library's opener reads for the path: the name in the first folder of the
    // path's folder list that holds it; the path as it is where none does.
    static std::filesystem::path libraryInput(const std::filesystem::path& path)
    {
        char read[QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1];
        QUORGetFilePath(path.parent_path().c_str(), path.filename().c_str(), read, sizeof(read));
        return read[0] == '/' ? std::filesystem::path(read) : path;
    }

    // The scenario root joined with the section's "baselineRelPath".
    static std::filesystem::path baseOf(const std::string& scenarioRoot, const quorng::JsonValue& section)
    {
        return std::filesystem::path(scenarioRoot) / jsonTextMember(section, "baselineRelPath");
    }

    // The files that the planning engine reads; the units table is always "units.def" in the
    // folder of "unitFileName".
    void addInputs(const std::string& scenarioRoot, const quorng::JsonValue& configuration)
    {
        const auto add = [this](const char* role, const std::filesystem::path& path) {
            inputs.push_back({role, libraryInput(absolute(path))});
        };
        if (const quorng::JsonValue* engine = jsonObjectMember(configuration, "instumentSimulationConfiguration")) {
            const std::filesystem::path base = baseOf(scenarioRoot, *engine);
            add("the units table", absolute(base / jsonTextMember(*engine, "unitFileName")).parent_path() / "units.def");
            add("the configuration", base / jsonTextMember(*engine, "configFileName"));
            add("the description", base / jsonTextMember(*engine, "edfFileName"));
            add("the event definitions", base / jsonTextMember(*engine, "eventDefFileName"));
            add("the observation definitions", base / jsonTextMember(*engine, "observationDefFileName"));
        }
        if (const quorng::JsonValue* files = jsonObjectMember(configuration, "inputFiles")) {
            const std::filesystem::path base = baseOf(scenarioRoot, *files);
            add("the timeline", base / jsonTextMember(*files, "segmentTimelineFilePath"));
            add("the event file", base / jsonTextMember(*files, "eventTimelineFilePath"));
        }
    }
};

}  // namespace quorrun

#endif
