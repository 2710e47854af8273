// Where the library wrote the report files of the run, found from the files themselves: it
// writes them into the report folder that the session file names or, when the session file
// names none, into a folder named from the date below the working directory (or into the
// working directory itself, as its configuration says). The files directly in that base folder
// and in the folders just below it are noted before the run; the report folder is the one where
// the run created or rewrote files (the runtime error file, which the library writes at its
// start whether or not a run follows, does not count).
#ifndef QUOR_RUN_REPORT_FOLDER_LOCATOR_H
#define QUOR_RUN_REPORT_FOLDER_LOCATOR_H

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>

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
    using FileTimes = std::map<std::filesystem::path, std::filesystem::file_time_type>;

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

    void addFiles(const std::filesystem::path& folder, FileTimes& found, bool withSubfolders) const
    {
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            std::error_code ignored;
            const std::filesystem::file_status status = entry->symlink_status(ignored);
            if (std::filesystem::is_regular_file(status) && !isRuntimeErrorFile(entry->path())) {
                found.emplace(entry->path(), entry->last_write_time(ignored));
            } else if (withSubfolders && std::filesystem::is_directory(status)) {
                addFiles(entry->path(), found, false);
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
