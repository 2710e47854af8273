// The three arguments of quor-run and the check, before the run, that each can be used.
#ifndef QUOR_RUN_ARGUMENTS_H
#define QUOR_RUN_ARGUMENTS_H

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FileKind.h"
#include "WritableFolder.h"

namespace quorrun {

struct QuorRunArguments {
    // The files that quor-run writes into the output directory.
    static constexpr const char* SEGMENT_TIMELINE_JSON = "segment_timeline.json";
    static constexpr const char* SEGMENT_TIMELINE_TEXT = "segment_timeline.txt";
    static constexpr const char* SESSION_LOG = "session_log.json";

    std::string scenarioRoot;
    std::string sessionFile;
    std::filesystem::path outputDirectory;

    // Why the command line is not "<scenario root> <session file> <output directory>" (nor
    // --help or -h alone), naming the argument; empty when it is.
    static std::string usageProblem(const std::vector<std::string>& arguments)
    {
        static const char* const names[] = {"<scenario root>", "<session file>", "<output directory>"};
        for (const std::string& argument : arguments) {
            if (argument == "--help" || argument == "-h") {
                return "quor-run: " + argument + " takes no other argument";
            }
            if (argument.size() > 1 && argument[0] == '-') {
                return "quor-run: unknown option " + argument + " (a path that starts with '-' can be written ./" +
                       argument + ")";
            }
        }
        if (arguments.size() > 3) {
            return "quor-run: unexpected argument " + arguments[3] + " after " + names[2];
        }
        if (arguments.size() < 3) {
            std::string missing = names[arguments.size()];
            for (std::size_t name = arguments.size() + 1; name < 3; ++name) {
                missing += (name == 2 ? " and " : ", ") + std::string(names[name]);
            }
            return "quor-run: missing " + missing;
        }
        for (std::size_t argument = 0; argument < 3; ++argument) {
            if (arguments[argument].empty()) {
                return "quor-run: " + std::string(names[argument]) + " is empty";
            }
        }
        return "";
    }

    // One line for each argument that cannot be used, saying which and why:
    // "quor-run: <argument> <path>: <reason>". The output directory is created later, when
    // it is missing; here it is only checked when it exists, with the names of the files that
    // quor-run writes there.
    std::vector<std::string> problems() const
    {
        std::vector<std::string> lines;
        addProblem(lines, "scenario root", scenarioRoot, scenarioRootProblem());
        addProblem(lines, "session file", sessionFile, sessionFileProblem());
        addProblem(lines, "output directory", outputDirectory.string(), WritableFolder::checkExisting(outputDirectory));
        for (const char* name : {SEGMENT_TIMELINE_JSON, SEGMENT_TIMELINE_TEXT, SESSION_LOG}) {
            const std::filesystem::path path = outputDirectory / name;
            addProblem(lines, "output file", path.string(), outputFileProblem(path));
        }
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

    // The session file is read twice (by quor-run for the files of the run, see
    // SessionFilePaths, then by the library, which reads regular files only): a pipe is refused.
    // Whether it can be read, its reading tells.
    std::string sessionFileProblem() const
    {
        std::filesystem::file_status status;
        const std::string problem = missing(sessionFile, status);
        return problem.empty() ? notRegularFileReason(status.type()) : problem;
    }

    // A file of the name is replaced by the run (a link too); anything else would stay in its
    // way, or, a named pipe, hold up its writer for good.
    static std::string outputFileProblem(const std::filesystem::path& path)
    {
        std::error_code error;
        const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
        if (error || type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::symlink) {
            return "";
        }
        return notRegularFileReason(type);
    }
};

}  // namespace quorrun

#endif
