// Where the library wrote the report files of the run, found from the files themselves: it
// writes them into the report folder that the session file names or, when the session file
// names none, into a folder named from the date below the working directory (or into the
// working directory itself, as its configuration says). The files directly in that base folder
// and in the folders just below it are noted before the run; the report folder is the one where
// the run created or rewrote files (the runtime error file, which the library writes at its
// start whether or not a run follows, does not count).
#ifndef QUOR_RUN_REPORT_FOLDER_LOCATOR_H
#define QUOR_RUN_REPORT_FOLDER_LOCATOR_H

#include <dirent.h>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace quorrun {

// The report folder of a run and how many report files the run created or rewrote there.
struct ReportFiles {
    std::filesystem::path folder;
    int count = 0;
};

class ReportFolderLocator {
public:
    ReportFolderLocator(const std::optional<std::filesystem::path>& sessionReportFolder,
                        std::optional<std::filesystem::path> runtimeErrorFile)
        : base_(sessionReportFolder ? *sessionReportFolder : currentFolder()),
          runtimeErrorFile_(std::move(runtimeErrorFile)),
          before_(files())
    {
    }

    // The folder where the run has created or rewritten the most files so far (the base folder
    // when tied); nothing when the run wrote none.
    std::optional<ReportFiles> locate() const
    {
        std::map<std::filesystem::path, int> written;
        for (const auto& [path, modified] : files()) {
            const auto earlier = before_.find(path);
            if (earlier == before_.end() || earlier->second != modified) {
                ++written[path.parent_path()];
            }
        }
        std::optional<ReportFiles> found;
        for (const auto& [folder, count] : written) {
            if (!found || count > found->count || (count == found->count && folder == base_)) {
                found = ReportFiles{folder, count};
            }
        }
        return found;
    }

private:
    // When a file was last written: seconds and nanoseconds.
    using WrittenTime = std::pair<long long, long>;
    using FileTimes = std::map<std::filesystem::path, WrittenTime>;

    static std::filesystem::path currentFolder()
    {
        std::error_code ignored;
        return std::filesystem::current_path(ignored);
    }

    // The regular files directly in the base folder and in the folders just below it, with the
    // time each was last written.
    FileTimes files() const
    {
        FileTimes found;
        addFiles(base_, found, true);
        return found;
    }

    // The folder is read with the system's calls: the standard library's iteration over a folder
    // ends the process when memory runs out on the way.
    void addFiles(const std::filesystem::path& folder, FileTimes& found, bool withSubfolders) const
    {
        const std::unique_ptr<DIR, int (*)(DIR*)> entries(opendir(folder.c_str()), closedir);
        if (!entries) {
            return;
        }
        for (const dirent* entry = readdir(entries.get()); entry != nullptr; entry = readdir(entries.get())) {
            const std::string name = entry->d_name;
            const std::filesystem::path path = folder / name;
            struct stat status {};
            if (name == "." || name == ".." || lstat(path.c_str(), &status) != 0) {
                continue;
            }
            if (S_ISREG(status.st_mode) && !isRuntimeErrorFile(path)) {
                found.emplace(path, WrittenTime{status.st_mtim.tv_sec, status.st_mtim.tv_nsec});
            } else if (withSubfolders && S_ISDIR(status.st_mode)) {
                addFiles(path, found, false);
            }
        }
    }

    bool isRuntimeErrorFile(const std::filesystem::path& path) const
    {
        std::error_code ignored;
        return runtimeErrorFile_ && std::filesystem::equivalent(path, *runtimeErrorFile_, ignored);
    }

    std::filesystem::path base_;
    std::optional<std::filesystem::path> runtimeErrorFile_;
    FileTimes before_;
};

}  // namespace quorrun

#endif
