// The three arguments of quor-run and the check, before the run, that each can be used.
#ifndef QUOR_RUN_ARGUMENTS_H
#define QUOR_RUN_ARGUMENTS_H

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "WritableFolder.h"

namespace quorrun {

struct QuorRunArguments {
    std::string scenarioRoot;
    std::string sessionFile;
    std::filesystem::path outputDirectory;

    // One line for each argument that cannot be used, saying which and why:
    // "quor-run: <argument> <path>: <reason>". The output directory is created later, when
    // it is missing; here it is only checked when it exists.
    std::vector<std::string> problems() const
    {
        std::vector<std::string> lines;
        addProblem(lines, "scenario root", scenarioRoot, scenarioRootProblem());
        addProblem(lines, "session file", sessionFile, sessionFileProblem());
        addProblem(lines, "output directory", outputDirectory.string(), WritableFolder::checkExisting(outputDirectory));
        return lines;
    }

private:
    static void addProblem(std::vector<std::string>& lines, const char* argument, const std::string& path,
                           const std::string& problem)
    {
        if (!problem.empty()) {
            lines.push_back("quor-run: " + std::string(argument) + " " + path + ": " + problem);
        }
    }

    // Empty when the path names something; otherwise why not.
    static std::string missing(const std::string& path, std::filesystem::file_status& status)
    {
        std::error_code error;
        status = std::filesystem::status(path, error);
        if (!std::filesystem::exists(status)) {
            return error ? error.message() : std::strerror(ENOENT);
        }
        return "";
    }

    std::string scenarioRootProblem() const
    {
        std::filesystem::file_status status;
        const std::string problem = missing(scenarioRoot, status);
        if (!problem.empty()) {
            return problem;
        }
        return std::filesystem::is_directory(status) ? "" : std::strerror(ENOTDIR);
    }

    std::string sessionFileProblem() const
    {
        std::filesystem::file_status status;
        const std::string problem = missing(sessionFile, status);
        if (!problem.empty()) {
            return problem;
        }
        if (std::filesystem::is_directory(status)) {
            return std::strerror(EISDIR);
        }
        const int descriptor = open(sessionFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) {
            return std::strerror(errno);
        }
        close(descriptor);
        return "";
    }
};

}  // namespace quorrun

#endif
