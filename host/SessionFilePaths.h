// The files of a run that the session file names, found as the library finds them: where the
// engine's output goes (the report folder, where the planning engine writes its report files,
// and the runtime error file, where the engine core writes its messages) and the inputs that the
// run reads. quor-run reads the session file with the library's own rules (RapidJSON, the same
// parsing, the first member of a name, a text only where the library takes a text), so that both
// find the same paths whatever the file holds: texts that are not valid UTF-8, a section given
// twice.
#ifndef QUOR_RUN_SESSION_FILE_PATHS_H
#define QUOR_RUN_SESSION_FILE_PATHS_H

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#include "FileKind.h"
#include "FileUtils.h"
#include "JsonDocument.h"
#include "JsonText.h"
#include "ParsedJson.h"

namespace quorrun {

// An input of the run: what it is to the run ("the timeline") and its path.
struct RunInput {
    const char* role;
    std::filesystem::path path;
};

struct SessionFilePaths {
    // The paths as the library opens them: the system resolves each ".." after the links and
    // folders before it (so "R1/x/.." needs a folder "x").
    std::optional<std::filesystem::path> reportFolder;
    std::optional<std::filesystem::path> runtimeErrorFile;
    // A session file without "outputFiles": the library chooses the report folder.
    bool reportFolderChosenByLibrary = false;
    // The session file, then the planning engine's inputs that it names.
    std::vector<RunInput> inputs;

    // Reads the paths from the session file into paths: the scenario root joined with the
    // "outputFiles" section's "baselineRelPath" and its "simOutputFilesPath" (the report folder)
    // or "runtimeErrorFilePath" (an absolute part replaces what stands before it), made absolute;
    // the inputs likewise from their sections. No report folder and no runtime error file when
    // the session file has no such section (the library then chooses the report folder, and
    // prints its messages) or cannot be parsed (the library's start reports why). This is
    // quor-run's only reading of the file. Empty when the file was read, whatever it holds;
    // otherwise why it could not be read.
    static std::string read(const std::string& scenarioRoot, const std::string& sessionFile, SessionFilePaths& paths)
    {
        paths.inputs.push_back({"the session file", sessionFile});
        std::string text;
        int error = 0;
        if (!orvo::FileUtils::readFileBytes(sessionFile, text, &error)) {
            return error != 0 ? std::strerror(error) : notRegularFileReason(std::filesystem::file_type::unknown);
        }
        const ParsedJson parsed(text.c_str());
        const quorng::JsonValue* configuration =
            parsed.valid() ? jsonObjectMember(parsed.root(), "sessionConfiguration") : nullptr;
        if (configuration == nullptr) {
            return "";
        }
        paths.addInputs(scenarioRoot, *configuration);
        const quorng::JsonValue* outputFiles = jsonObjectMember(*configuration, "outputFiles");
        paths.reportFolderChosenByLibrary = outputFiles == nullptr;
        if (outputFiles != nullptr) {
            const std::filesystem::path base = baseOf(scenarioRoot, *outputFiles);
            paths.reportFolder = absolute(base / jsonTextMember(*outputFiles, "simOutputFilesPath"));
            paths.runtimeErrorFile = absolute(base / jsonTextMember(*outputFiles, "runtimeErrorFilePath"));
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

    // The input that the path names as a file (the same device and inode, a link followed when
    // followLink is true); null when none does.
    const RunInput* inputAt(const std::filesystem::path& path, bool followLink) const
    {
        struct stat output {};
        if ((followLink ? stat(path.c_str(), &output) : lstat(path.c_str(), &output)) != 0) {
            return nullptr;
        }
        for (const RunInput& input : inputs) {
            struct stat status {};
            if (stat(input.path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                status.st_dev == output.st_dev && status.st_ino == output.st_ino) {
                return &input;
            }
        }
        return nullptr;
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

    // The scenario root joined with the section's "baselineRelPath".
    static std::filesystem::path baseOf(const std::string& scenarioRoot, const quorng::JsonValue& section)
    {
        return std::filesystem::path(scenarioRoot) / jsonTextMember(section, "baselineRelPath");
    }

    // The files that the planning engine reads, as the library names them; the units table is
    // always "units.def" in the folder of "unitFileName".
    void addInputs(const std::string& scenarioRoot, const quorng::JsonValue& configuration)
    {
        if (const quorng::JsonValue* engine = jsonObjectMember(configuration, "instumentSimulationConfiguration")) {
            const std::filesystem::path base = baseOf(scenarioRoot, *engine);
            const std::filesystem::path units = absolute(base / jsonTextMember(*engine, "unitFileName"));
            inputs.push_back({"the units table", units.parent_path() / "units.def"});
            const std::pair<const char*, const char*> files[] = {
                {"the configuration", "configFileName"},
                {"the description", "edfFileName"},
                {"the event definitions", "eventDefFileName"},
                {"the observation definitions", "observationDefFileName"},
            };
            for (const auto& [role, key] : files) {
                inputs.push_back({role, absolute(base / jsonTextMember(*engine, key))});
            }
        }
        if (const quorng::JsonValue* files = jsonObjectMember(configuration, "inputFiles")) {
            const std::filesystem::path base = baseOf(scenarioRoot, *files);
            inputs.push_back({"the timeline", absolute(base / jsonTextMember(*files, "segmentTimelineFilePath"))});
            inputs.push_back({"the event file", absolute(base / jsonTextMember(*files, "eventTimelineFilePath"))});
        }
    }
};

}  // namespace quorrun

#endif
