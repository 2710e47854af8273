// The one picture of the files of a run: the inputs, the runtime error file, the names of the
// report folder that the library may give its report files, the output files, and quor-run's own
// standard output and error, each known once by its identity (FileIdentity) taken before the run.
// The checks before the run are one table over them: each file that the run writes against every
// other file. The report folder is read once before the run, for its names and for the files
// already there, so that the folder where the run wrote its report files is found from the files
// themselves after it.
#ifndef QUOR_RUN_RUN_FILES_H
#define QUOR_RUN_RUN_FILES_H

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "FileIdentity.h"
#include "QuorRunArguments.h"
#include "SessionFiles.h"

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
        if (folder.type != S_IFDIR) {
            return std::nullopt;
        }
        return NameInFolder{folder, path.filename().string()};
    }
};

// The report folder of a run and how many report files the run created or rewrote there.
struct ReportFiles {
    std::filesystem::path folder;
    int count = 0;
};

class RunFiles {
public:
    // Takes the picture, the report folder (or without one the working directory) read once.
    // Memory that runs out, the system's included, throws std::bad_alloc.
    RunFiles(const QuorRunArguments& arguments, const SessionFiles& session)
        : reportFolder_(session.reportFolder),
          base_(session.reportFilesBase()),
          withFoldersBelow_(!session.reportFolder)
    {
        addStreams();
        if (session.runtimeErrorFile) {
            runtimeErrorFileWay_ = wayOf(*session.runtimeErrorFile);
            add(Kind::runtimeErrorFile, session.runtimeErrorFile->string(),
                FileIdentity::ofPath(session.runtimeErrorFile->string()));
        }
        for (const char* name : QuorRunArguments::OUTPUT_FILES) {
            const std::filesystem::path path = arguments.outputDirectory / name;
            add(Kind::outputFile, path.string(), FileIdentity::ofPath(path, false), NameInFolder::of(path));
        }
        before_ = look(base_);
        if (reportFolder_) {
            addReportFileNames();
        }
        for (const RunInput& input : session.inputs) {
            const FileIdentity identity = FileIdentity::ofPath(input.path);
            add(Kind::input, input.path.string(), identity.isRegularFile() ? identity : FileIdentity{});
            files_.back().role = input.role;
        }
    }

    // One line for each file that the run writes over another of its files (a row of the table
    // and a kind of file it meets), naming both; first, a report folder that cannot be read, whose
    // files cannot be compared. Empty when the run can start.
    std::vector<std::string> problems() const
    {
        std::vector<std::string> lines;
        if (reportFolder_ && !before_.unread.empty()) {
            lines.push_back(unreadLine(before_.unread));
        }
        for (const Kind rowKind : {Kind::runtimeErrorFile, Kind::reportFileName, Kind::outputFile}) {
            for (const File& row : files_) {
                if (row.kind == rowKind) {
                    addConflicts(row, lines);
                }
            }
        }
        return lines;
    }

    // Whether the report folder could not be read before the run.
    bool reportFolderUnread() const { return reportFolder_ && !before_.unread.empty(); }

    // Where the runtime error file's links lead: the path where the library makes it when it is
    // missing.
    std::optional<std::filesystem::path> runtimeErrorFileEnd() const
    {
        return runtimeErrorFileWay_.empty() ? std::nullopt : std::optional(runtimeErrorFileWay_.back().first);
    }

    // The runtime error file as quor-run holds it open for the run (an identity that does not
    // exist: none).
    void holdRuntimeErrorFile(const FileIdentity& identity)
    {
        for (File& file : files_) {
            if (file.kind == Kind::runtimeErrorFile && identity.exists()) {
                file.identity = identity;
            }
        }
    }

    // The folder where the run has created or rewritten the most files so far (the base folder
    // when tied); nothing when the run wrote none. unreadLine, when given, takes the line that
    // names the first folder that could not be read (before the run or now) and why: the report
    // files are then unknown.
    std::optional<ReportFiles> locate(std::string* unreadLine = nullptr) const
    {
        const FolderLook now = look(base_ ? std::optional(SessionFiles::shownFolder(*base_)) : std::nullopt);
        const std::string& unread = !before_.unread.empty() ? before_.unread : now.unread;
        if (unreadLine != nullptr) {
            *unreadLine = unread.empty() ? "" : RunFiles::unreadLine(unread);
        }
        std::map<std::string, int> written;
        for (const auto& [file, time] : now.files) {
            const auto earlier = before_.files.find(file);
            if (earlier == before_.files.end() || earlier->second != time) {
                ++written[file.first];
            }
        }
        std::optional<ReportFiles> found;
        for (const auto& [folder, count] : written) {
            if (!found || count > found->count || (count == found->count && folder.empty())) {
                found = ReportFiles{folder, count};
            }
        }
        if (found) {
            found->folder = SessionFiles::shownFolder(*base_) / found->folder;
            found->folder = found->folder.has_filename() ? found->folder : found->folder.parent_path();
        }
        return found;
    }

private:
    enum class Kind { runtimeErrorFile, reportFileName, outputFile, standardOutput, standardError, input };

    struct File {
        Kind kind;
        std::string path;
        FileIdentity identity;
        // Where the run writes it: its name in its folder.
        std::optional<NameInFolder> entry;
        const char* role = "";
    };

    // The regular files of a folder (and of the folders just below it, where the library makes
    // the report folder), by the folder below ("" for the folder itself) and name, with the time
    // each was last written; the files of quor-run's own run left out. unread names the first
    // folder that could not be read, with the reason.
    using WrittenTime = std::pair<long long, long>;
    struct FolderLook {
        std::map<std::pair<std::string, std::string>, WrittenTime> files;
        std::vector<std::string> names;
        std::string unread;
    };

    static std::string unreadLine(const std::string& unread)
    {
        return "quor-run: cannot look for report files in " + unread;
    }

    void add(Kind kind, std::string path, const FileIdentity& identity,
             std::optional<NameInFolder> entry = std::nullopt)
    {
        files_.push_back({kind, std::move(path), identity, std::move(entry)});
    }

    void addStreams()
    {
        add(Kind::standardOutput, "", FileIdentity::ofDescriptor(STDOUT_FILENO));
        add(Kind::standardError, "", FileIdentity::ofDescriptor(STDERR_FILENO));
    }

    // The names of the report folder that end as every report file of the library does (those of
    // the engine's table, of its extension layer and of each experiment alike): which of them a
    // run writes depends on its configuration and description, which quor-run does not read, so
    // the library may write any of them. The runtime error file's own name there counts too.
    void addReportFileNames()
    {
        const std::filesystem::path shown = SessionFiles::shownFolder(*reportFolder_);
        const FileIdentity folder = FileIdentity::ofPath(reportFolder_->string());
        std::vector<std::string> names = before_.names;
        if (!runtimeErrorFileWay_.empty() && runtimeErrorFileWay_.back().second.folder == folder) {
            names.push_back(runtimeErrorFileWay_.back().second.name);
        }
        for (const std::string& name : names) {
            const bool known = std::any_of(files_.begin(), files_.end(), [&](const File& file) {
                return file.kind == Kind::reportFileName && file.entry->name == name;
            });
            if (isReportFileName(name) && !known) {
                add(Kind::reportFileName, (shown / name).string(), FileIdentity::ofPath((*reportFolder_ / name)),
                    NameInFolder{folder, name});
            }
        }
    }

    static bool isReportFileName(const std::string& name)
    {
        static constexpr std::string_view ending = ".out";
        return name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
    }

    // The lines of the row: one for each kind of file that it meets (quor-run's standard output
    // and error are one kind: its own output).
    void addConflicts(const File& row, std::vector<std::string>& lines) const
    {
        const std::vector<std::vector<Kind>> columnKinds = {
            {Kind::standardOutput, Kind::standardError}, {Kind::outputFile}, {Kind::reportFileName}, {Kind::input}};
        for (const std::vector<Kind>& kinds : columnKinds) {
            for (const File& column : files_) {
                if (std::find(kinds.begin(), kinds.end(), column.kind) != kinds.end() && &column != &row &&
                    meets(row, column)) {
                    lines.push_back(refusalLine(rowText(row), columnText(row, column)));
                    break;
                }
            }
        }
    }

    // Whether the run's writing of the row reaches the column's file: the same file, or for the
    // runtime error file (whose links the library follows, also to a file not made yet) a name on
    // its way.
    bool meets(const File& row, const File& column) const
    {
        if (row.kind == Kind::runtimeErrorFile && column.kind == Kind::outputFile) {
            return column.entry && passesThrough(*column.entry);
        }
        if (row.kind == Kind::runtimeErrorFile && column.kind == Kind::reportFileName) {
            return row.identity == column.identity ||
                   (!runtimeErrorFileWay_.empty() && runtimeErrorFileWay_.back().second == *column.entry);
        }
        const bool writtenFileMet = column.kind == Kind::standardOutput || column.kind == Kind::standardError ||
                                    column.kind == Kind::input;
        return writtenFileMet && row.identity == column.identity;
    }

    bool passesThrough(const NameInFolder& name) const
    {
        return std::any_of(runtimeErrorFileWay_.begin(), runtimeErrorFileWay_.end(),
                           [&name](const auto& step) { return step.second == name; });
    }

    static std::string rowText(const File& row)
    {
        switch (row.kind) {
        case Kind::runtimeErrorFile:
            return "runtime error file " + row.path;
        case Kind::reportFileName:
            return "file " + row.path + " in the report folder";
        default:
            break;
        }
        return "output file " + row.path;
    }

    static std::string columnText(const File& row, const File& column)
    {
        switch (column.kind) {
        case Kind::standardOutput:
        case Kind::standardError: {
            const std::string stream = column.kind == Kind::standardOutput ? "output" : "error";
            const char* rule = row.kind == Kind::reportFileName
                                   ? " (the .out names of the report folder are kept for the library's report files)"
                                   : "";
            return "is quor-run's standard " + stream + rule;
        }
        case Kind::outputFile:
            return "is an output of the run (output file " + column.path + ")";
        case Kind::reportFileName:
            return "the library may write a report file there (" + column.path + ")";
        default:
            break;
        }
        return "is an input of the run (" + std::string(column.role) + " " + column.path + ")";
    }

    // The names that a file written through the path passes, from the path's own through the
    // target of each link to the name where it ends, with the path of each; empty when a folder
    // on the way is not there or the links go on too long: nothing is written through the path.
    static std::vector<std::pair<std::filesystem::path, NameInFolder>> wayOf(const std::filesystem::path& path)
    {
        std::vector<std::pair<std::filesystem::path, NameInFolder>> way;
        std::filesystem::path next = path;
        for (int links = 0; links <= MOST_LINKS; ++links) {
            std::optional<NameInFolder> name = NameInFolder::of(next);
            if (!name) {
                break;
            }
            way.emplace_back(next, std::move(*name));
            struct stat entry {};
            std::error_code error;
            const bool link = lstat(next.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
            const std::filesystem::path target = link ? std::filesystem::read_symlink(next, error) : "";
            if (!link || error) {
                return way;
            }
            next = next.parent_path() / target;
        }
        return {};
    }

    // Reads the folder as quor-run looks for report files.
    FolderLook look(const std::optional<std::filesystem::path>& folder) const
    {
        FolderLook found;
        if (folder) {
            lookInto(*folder, "", found);
        }
        return found;
    }

    void lookInto(const std::filesystem::path& folder, const std::string& below, FolderLook& found) const
    {
        std::vector<std::string> names;
        const int error = readNames(folder, names);
        if (error != 0 && error != ENOENT && error != ENOTDIR && found.unread.empty()) {
            found.unread = SessionFiles::shownFolder(folder).string() + ": " + std::strerror(error);
        }
        for (const std::string& name : names) {
            struct stat status {};
            const bool known = lstat((folder / name).c_str(), &status) == 0;
            if (below.empty() && withFoldersBelow_ && known && S_ISDIR(status.st_mode)) {
                lookInto(folder / name, name, found);
            } else if (known && S_ISREG(status.st_mode) && !isFileOfQuorRun(FileIdentity::of(status))) {
                found.files.emplace(std::make_pair(below, name), WrittenTime{status.st_mtim.tv_sec, status.st_mtim.tv_nsec});
            }
            if (below.empty()) {
                found.names.push_back(name);
            }
        }
    }

    // The runtime error file and the files of quor-run's standard output and error are no report
    // files.
    bool isFileOfQuorRun(const FileIdentity& identity) const
    {
        return std::any_of(files_.begin(), files_.end(), [&identity](const File& file) {
            return (file.kind == Kind::runtimeErrorFile || file.kind == Kind::standardOutput ||
                    file.kind == Kind::standardError) &&
                   file.identity == identity;
        });
    }

    // Appends the names of the folder's entries but "." and ".." to names, read with the
    // system's calls (the standard library's iteration over a folder ends the process when memory
    // runs out on the way); 0 when the folder was read whole, otherwise the error number.
    static int readNames(const std::filesystem::path& folder, std::vector<std::string>& names)
    {
        const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* const entries = descriptor >= 0 ? fdopendir(descriptor) : nullptr;
        if (entries == nullptr) {
            const int error = errno;
            if (descriptor >= 0) {
                close(descriptor);
            }
            return failure(error);
        }
        const std::unique_ptr<DIR, int (*)(DIR*)> closing(entries, closedir);
        errno = 0;
        for (const dirent* entry = readdir(entries); entry != nullptr; entry = readdir(entries)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
            errno = 0;
        }
        return failure(errno);
    }

    // Memory that the system ran out of is quor-run's own out of memory.
    static int failure(int error)
    {
        if (error == ENOMEM) {
            throw std::bad_alloc();
        }
        return error;
    }

    // The most links that the system follows in a path.
    static constexpr int MOST_LINKS = 40;

    std::optional<std::filesystem::path> reportFolder_;
    std::optional<std::filesystem::path> base_;
    // Whether the library makes the report folder below the base folder.
    bool withFoldersBelow_;
    std::vector<File> files_;
    std::vector<std::pair<std::filesystem::path, NameInFolder>> runtimeErrorFileWay_;
    FolderLook before_;
};

}  // namespace quorrun

#endif
