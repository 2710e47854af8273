// Where the session file sends the engine's output, found as the library finds it: the report
// folder, where the planning engine writes its report files, and the runtime error file, where
// the engine core writes its messages.
#ifndef QUOR_RUN_SESSION_FILE_OUTPUTS_H
#define QUOR_RUN_SESSION_FILE_OUTPUTS_H

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "JsonText.h"

namespace quorrun {

struct SessionFileOutputs {
    // The paths as the library opens them: the system resolves each ".." after the links and
    // folders before it (so "R1/x/.." needs a folder "x").
    std::optional<std::filesystem::path> reportFolder;
    std::optional<std::filesystem::path> runtimeErrorFile;

    // The scenario root joined with the "outputFiles" section's "baselineRelPath" and its
    // "simOutputFilesPath" (the report folder) or "runtimeErrorFilePath" (an absolute part
    // replaces what stands before it), made absolute. Nothing when the session file has no such
    // section (the library then chooses the report folder, and prints its messages) or cannot be
    // read (the library's start reports why).
    static SessionFileOutputs read(const std::string& scenarioRoot, const std::string& sessionFile)
    {
        const std::optional<nlohmann::json> outputFiles = outputFilesSection(sessionFile);
        if (!outputFiles) {
            return {};
        }
        const std::filesystem::path base =
            std::filesystem::path(scenarioRoot) / jsonTextMember(*outputFiles, "baselineRelPath");
        return {absolute(base / jsonTextMember(*outputFiles, "simOutputFilesPath")),
                absolute(base / jsonTextMember(*outputFiles, "runtimeErrorFilePath"))};
    }

    // The folder's path without "." and ".." parts and without a separator at its end.
    static std::filesystem::path plainFolder(const std::filesystem::path& folder)
    {
        const std::filesystem::path plain = folder.lexically_normal();
        return plain.has_filename() ? plain : plain.parent_path();
    }

    // The folder, once it exists, as quor-run names it: its plain path, or its canonical path
    // where the links on the way make the plain path name another folder.
    static std::filesystem::path shownFolder(const std::filesystem::path& folder)
    {
        const std::filesystem::path plain = plainFolder(folder);
        std::error_code error;
        if (std::filesystem::equivalent(plain, folder, error)) {
            return plain;
        }
        const std::filesystem::path canonical = std::filesystem::canonical(folder, error);
        return error ? plain : canonical;
    }

private:
    static std::filesystem::path absolute(const std::filesystem::path& path)
    {
        std::error_code ignored;
        return std::filesystem::absolute(path, ignored);
    }

    // The "outputFiles" section, or nothing when the file has none or is not a JSON object.
    static std::optional<nlohmann::json> outputFilesSection(const std::string& sessionFile)
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(sessionFile, error)) {
            return std::nullopt;
        }
        nlohmann::json session;
        try {
            std::ifstream file(sessionFile);
            session = nlohmann::json::parse(file, nullptr, false);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (!session.is_object()) {
            return std::nullopt;
        }
        const auto configuration = session.find("sessionConfiguration");
        if (configuration != session.end() && configuration->is_object()) {
            const auto section = configuration->find("outputFiles");
            if (section != configuration->end() && section->is_object()) {
                return *section;
            }
        }
        return std::nullopt;
    }
};

}  // namespace quorrun

#endif
