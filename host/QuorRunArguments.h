// The three arguments of quor-run and the check, before the run, that each can be used.
#ifndef QUOR_RUN_ARGUMENTS_H
#define QUOR_RUN_ARGUMENTS_H

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <vector>

#include "FileIdentity.h"
#include "QUORFileUtils.h"

namespace quorrun {

// The line of a check before the run that stops it: "quor-run: <what it is> <path>: <why>".
inline std::string refusalLine(const std::string& subject, const std::string& reason)
{
    return "quor-run: " + subject + ": " + reason;
}

struct QuorRunArguments {
    // The files that quor-run writes into the output directory: the output timeline, which the
    // library writes, and the session log.
    static constexpr const char* SEGMENT_TIMELINE_JSON = "segment_timeline.json";
    static constexpr const char* SEGMENT_TIMELINE_TEXT = "segment_timeline.txt";
    static constexpr const char* SESSION_LOG = "session_log.json";
    static constexpr const char* OUTPUT_FILES[] = {SEGMENT_TIMELINE_JSON, SEGMENT_TIMELINE_TEXT, SESSION_LOG};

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
        const std::string rootProblem = kindProblem(scenarioRoot, S_IFDIR);
        addProblem(lines, "scenario root", scenarioRoot, rootProblem.empty() ? readAsAnotherFolder() : rootProblem);
        // The session file is read twice (by the library's answer of the files of the run, then by
        // its session, both of which read regular files only): a pipe is refused. Whether it can be
        // read, its reading tells.
        addProblem(lines, "session file", sessionFile, kindProblem(sessionFile, S_IFREG));
        // Whether the output directory takes files, its preparation tells.
        addProblem(lines, "output directory", outputDirectory.string(),
                   FileIdentity::ofPath(outputDirectory).exists() ? kindProblem(outputDirectory, S_IFDIR) : "");
        for (const char* name : OUTPUT_FILES) {
            const std::filesystem::path path = outputDirectory / name;
            addProblem(lines, "output file", path.string(), outputFileProblem(path));
        }
        return lines;
    }

private:
    // Why the library's file opener would read the scenario root as another folder than its path
    // names (every path of the session starts there, and the opener cuts a longer path and takes
    // ";" and "\" otherwise than the system); empty when it reads it as it is.
    std::string readAsAnotherFolder() const
    {
        std::error_code ignored;
        const std::filesystem::path root = std::filesystem::absolute(scenarioRoot, ignored);
        char read[QUOR_MAX_DIRECTORY_LENGTH];
        if (root.native().size() >= sizeof(read)) {
            return "an absolute path of " + std::to_string(root.native().size()) + " bytes, longer than the " +
                   "library's file opener takes (at most " + std::to_string(sizeof(read) - 1) + ")";
        }
        QUORGetOutputDirectory(root.c_str(), read, sizeof(read));
        return root == read ? "" : "the library's file opener takes this path as " + std::string(read) +
                                       " (it takes ';' as a separator of folders and '\\' as '/')";
    }

    static void addProblem(std::vector<std::string>& lines, const char* argument, const std::string& path,
                           const std::string& problem)
    {
        if (!problem.empty()) {
            lines.push_back(refusalLine(std::string(argument) + " " + path, problem));
        }
    }

    // Why the path does not name a file of the type (S_IFDIR or S_IFREG, a link followed): it
    // names nothing (a path through a file as one of a missing name), or something else ("Not a
    // directory", what it is instead of a file); empty when it does.
    static std::string kindProblem(const std::filesystem::path& path, mode_t type)
    {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) {
            return std::strerror(errno == ENOTDIR ? ENOENT : errno);
        }
        const mode_t found = status.st_mode & S_IFMT;
        return found == type ? "" : type == S_IFDIR ? std::strerror(ENOTDIR) : notRegularFileReason(found);
    }

    // A file of the name is replaced by the run (a link too); anything else would stay in its
    // way, or, a named pipe, hold up its writer for good.
    static std::string outputFileProblem(const std::filesystem::path& path)
    {
        const FileIdentity entry = FileIdentity::ofPath(path, false);
        return !entry.exists() || entry.type == S_IFLNK ? "" : notRegularFileReason(entry.type);
    }
};

}  // namespace quorrun

#endif
