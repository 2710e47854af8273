// The one picture of the files of a run: the inputs, the runtime error file, the names of the
// report folder that the library may give its report files, the output files and quor-run's own
// standard output and error, each known once by its identity, taken before the run. The checks
// before the run are one table over them.
#ifndef QUOR_RUN_RUN_FILES_H
#define QUOR_RUN_RUN_FILES_H

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "FileIdentity.h"
#include "QuorRunArguments.h"
#include "SessionFileList.h"

namespace quorrun {

// A name in a folder, the folder known by its identity, so that two paths that reach it (another
// path to the folder, a link, "..") give the same name, also where no file of the name is there.
struct NameInFolder {
    FileIdentity folder;
    std::string name;

    bool operator==(const NameInFolder& other) const { return folder == other.folder && name == other.name; }

    // The path's last name, in the folder that the rest of the path leads to; nothing when that
    // folder is not there.
    static std::optional<NameInFolder> of(const std::filesystem::path& path)
    {
        const FileIdentity folder = FileIdentity::ofPath(path.has_parent_path() ? path.parent_path() : ".");
        return folder.type == S_IFDIR ? std::optional(NameInFolder{folder, path.filename().string()}) : std::nullopt;
    }
};

class RunFiles {
public:
    // Takes the picture of the files that the library answers for the session file, the names of
    // the report folder read once. Memory that runs out, the system's included, throws
    // std::bad_alloc.
    RunFiles(const QuorRunArguments& arguments, const SessionFileList& session)
        : reportFolder_(session.reportFolderBelow ? std::nullopt : session.reportFolder)
    {
        add(Kind::ownOutput, "", "is quor-run's standard output", FileIdentity::ofDescriptor(STDOUT_FILENO));
        add(Kind::ownOutput, "", "is quor-run's standard error", FileIdentity::ofDescriptor(STDERR_FILENO));
        if (session.runtimeErrorFile) {
            runtimeErrorFileWay_ = namesOnTheWay(session.runtimeErrorFileWay);
            add(Kind::runtimeErrorFile, "runtime error file " + session.runtimeErrorFile->string(), "",
                FileIdentity::ofPath(*session.runtimeErrorFile));
        }
        if (reportFolder_) {
            addReportFileNames();
        }
        for (const char* name : QuorRunArguments::OUTPUT_FILES) {
            const std::filesystem::path path = arguments.outputDirectory / name;
            const std::string subject = "output file " + path.string();
            const std::string object = "is an output of the run (" + subject + ")";
            add(Kind::outputFile, subject, object, FileIdentity::ofPath(path, false), NameInFolder::of(path));
        }
        for (const SessionInputPath& input : sessionInputPaths(session.inputs)) {
            const FileIdentity identity = FileIdentity::ofPath(input.path);
            add(Kind::input, "", "is an input of the run (" + std::string(input.role) + " " + input.path.string() + ")",
                identity.isRegularFile() ? identity : FileIdentity{});
        }
    }

    // One line for each file that the run writes over another of its files (a row of the table
    // and a kind of file it meets), naming both; first, a report folder that cannot be read, whose
    // files cannot be compared. Empty when the run can start.
    std::vector<std::string> problems() const
    {
        std::vector<std::string> lines;
        if (reportFolderUnread()) {
            lines.push_back("quor-run: cannot look for report files in " + reportFolderUnread_);
        }
        for (const File& row : files_) {
            if (row.kind != Kind::ownOutput && row.kind != Kind::input) {
                addConflicts(row, lines);
            }
        }
        return lines;
    }

    // Whether the report folder could not be read before the run.
    bool reportFolderUnread() const { return !reportFolderUnread_.empty(); }

    // Whether quor-run's standard error (the second file of the table) was sent into a file of the
    // run's folders, where the lines that refuse the run would go unseen.
    bool writesOverStandardError() const
    {
        return std::any_of(files_.begin(), files_.end(), [this](const File& row) {
            return (row.kind == Kind::reportFileName || row.kind == Kind::outputFile) && meets(row, files_[1]);
        });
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
    // quor-run's standard output and error are one kind: its own output.
    enum class Kind { ownOutput, runtimeErrorFile, outputFile, reportFileName, input };

    // A file of the run: what a line of the table says of it as the file written (subject) and
    // as the file that another meets (object), and where the run writes it (entry).
    struct File {
        Kind kind;
        std::string subject;
        std::string object;
        FileIdentity identity;
        std::optional<NameInFolder> entry;
    };

    void add(Kind kind, std::string subject, std::string object, const FileIdentity& identity,
             std::optional<NameInFolder> entry = std::nullopt)
    {
        files_.push_back({kind, std::move(subject), std::move(object), identity, std::move(entry)});
    }

    // The names of the report folder that end as every report file of the library does (those of
    // the engine's table, of its extension layer and of each experiment alike): which of them a
    // run writes depends on its configuration and description, which quor-run does not read, so
    // the library may write any of them. The runtime error file's own name there counts too.
    void addReportFileNames()
    {
        const std::filesystem::path shown = shownFolder(*reportFolder_);
        const FileIdentity folder = FileIdentity::ofPath(*reportFolder_);
        std::vector<std::string> names;
        const int error = readNames(*reportFolder_, names);
        if (error != 0 && error != ENOENT && error != ENOTDIR) {
            reportFolderUnread_ = shown.string() + ": " + std::strerror(error);
        }
        if (!runtimeErrorFileWay_.empty() && runtimeErrorFileWay_.back().folder == folder) {
            names.push_back(runtimeErrorFileWay_.back().name);
        }
        for (const std::string& name : names) {
            const NameInFolder entry{folder, name};
            const bool known =
                std::any_of(files_.begin(), files_.end(), [&](const File& file) { return file.entry == entry; });
            if (!known && name.size() > 4 && name.compare(name.size() - 4, 4, ".out") == 0) {
                const std::string path = (shown / name).string();
                add(Kind::reportFileName, "file " + path + " in the report folder",
                    "the library may write a report file there (" + path + ")",
                    FileIdentity::ofPath(*reportFolder_ / name), entry);
            }
        }
    }

    static constexpr const char* OUT_NAMES_RULE =
        " (the .out names of the report folder are kept for the library's report files)";

    // The lines of the row: one for each kind of file that it meets.
    void addConflicts(const File& row, std::vector<std::string>& lines) const
    {
        for (const Kind kind : {Kind::ownOutput, Kind::outputFile, Kind::reportFileName, Kind::input}) {
            const auto met = std::find_if(files_.begin(), files_.end(), [&](const File& column) {
                return column.kind == kind && meets(row, column);
            });
            if (met != files_.end()) {
                const char* rule = kind == Kind::ownOutput && row.kind == Kind::reportFileName ? OUT_NAMES_RULE : "";
                lines.push_back(refusalLine(row.subject, met->object + rule));
            }
        }
    }

    // Whether the run's writing of the row reaches the column's file: the same file, or for the
    // runtime error file (whose links the library follows, also to a file not made yet) a name on
    // its way. Files that the run writes meet each other only so.
    bool meets(const File& row, const File& column) const
    {
        const auto& way = runtimeErrorFileWay_;
        const auto onTheWay = [&way](const std::optional<NameInFolder>& name, bool atItsEnd) {
            const auto from = atItsEnd && !way.empty() ? way.end() - 1 : way.begin();
            return name && std::any_of(from, way.end(), [&](const NameInFolder& step) { return step == *name; });
        };
        switch (column.kind) {
        case Kind::outputFile:
            return row.kind == Kind::runtimeErrorFile && onTheWay(column.entry, false);
        case Kind::reportFileName:
            return row.kind == Kind::runtimeErrorFile &&
                   (row.identity == column.identity || onTheWay(column.entry, true));
        case Kind::runtimeErrorFile:
            return false;
        default:
            break;
        }
        return row.identity == column.identity;
    }

    // The names that a file written through the runtime error file passes, by the way that the
    // library answers; empty where a folder on the way is not there: nothing is written there.
    static std::vector<NameInFolder> namesOnTheWay(const std::vector<std::filesystem::path>& way)
    {
        std::vector<NameInFolder> names;
        for (const std::filesystem::path& step : way) {
            std::optional<NameInFolder> name = NameInFolder::of(step);
            if (!name) {
                return {};
            }
            names.push_back(std::move(*name));
        }
        return names;
    }

    // Appends the names of the folder's entries but "." and ".." to names, read with the
    // system's calls (the standard library's iteration over a folder ends the process when memory
    // runs out on the way); 0 when the folder was read whole, otherwise the error number. Memory
    // that the system runs out of is quor-run's own out of memory.
    static int readNames(const std::filesystem::path& folder, std::vector<std::string>& names)
    {
        const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* const entries = descriptor >= 0 ? fdopendir(descriptor) : nullptr;
        int error = errno;
        if (entries == nullptr && descriptor >= 0) {
            close(descriptor);
        }
        const std::unique_ptr<DIR, int (*)(DIR*)> closing(entries, closedir);
        for (errno = 0; entries != nullptr; errno = 0) {
            const dirent* entry = readdir(entries);
            error = errno;
            if (entry == nullptr) {
                break;
            }
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names.push_back(entry->d_name);
            }
        }
        if (error == ENOMEM) {
            throw std::bad_alloc();
        }
        return error;
    }

    // The report folder that the session file names; none where the library chooses it.
    std::optional<std::filesystem::path> reportFolder_;
    std::vector<File> files_;
    std::vector<NameInFolder> runtimeErrorFileWay_;
    // Why the report folder could not be read: "<folder>: <reason>"; empty when it was.
    std::string reportFolderUnread_;
};

}  // namespace quorrun

#endif
