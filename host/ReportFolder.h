// The scenario's report folder, where the planning engine writes its report files: found from
// the session file as the library finds it, and made ready before the run.
#ifndef QUOR_RUN_REPORT_FOLDER_H
#define QUOR_RUN_REPORT_FOLDER_H

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace quorrun {

// The text of a member of the object, or empty when it is not a text.
inline std::string sessionText(const nlohmann::json& object, const char* key)
{
    const auto member = object.find(key);
    return member != object.end() && member->is_string() ? member->get<std::string>() : std::string();
}

// The report folder that the session file names: the scenario root joined with the "outputFiles"
// section's "baselineRelPath" and "simOutputFilesPath" (an absolute part replaces what stands
// before it), made absolute. Nothing when the session file cannot be read: the library's start
// reports why.
inline std::optional<std::filesystem::path> findReportFolder(const std::string& scenarioRoot,
                                                             const std::string& sessionFile)
{
    std::ifstream file(sessionFile);
    const nlohmann::json session = nlohmann::json::parse(file, nullptr, false);
    if (!session.is_object()) {
        return std::nullopt;
    }
    nlohmann::json outputFiles = nlohmann::json::object();
    const auto configuration = session.find("sessionConfiguration");
    if (configuration != session.end() && configuration->is_object()) {
        const auto section = configuration->find("outputFiles");
        if (section != configuration->end() && section->is_object()) {
            outputFiles = *section;
        }
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(
        std::filesystem::path(scenarioRoot) / sessionText(outputFiles, "baselineRelPath") /
            sessionText(outputFiles, "simOutputFilesPath"),
        error);
    folder = folder.lexically_normal();
    return folder.has_filename() ? folder : folder.parent_path();
}

// Creates the folder when it is missing and checks that a file can be created in it (by creating
// and removing one, which holds for every user, the superuser included). Empty when the folder is
// ready; otherwise why it is not.
inline std::string prepareReportFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return error.message();
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return "not a directory";
    }
    const std::string probe = (folder / (".quor-run-write-check-" + std::to_string(getpid()))).string();
    const int descriptor = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return std::strerror(errno);
    }
    close(descriptor);
    unlink(probe.c_str());
    return "";
}

}  // namespace quorrun

#endif
