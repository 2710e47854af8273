// The files of the report folder before the run, so that quor-run can tell whether the run
// wrote report files there (the folder may hold an earlier run's).
#ifndef QUOR_RUN_REPORT_FOLDER_SNAPSHOT_H
#define QUOR_RUN_REPORT_FOLDER_SNAPSHOT_H

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>

namespace quorrun {

class ReportFolderSnapshot {
public:
    // The folder's files now; the runtime error file, which the library writes at its start
    // whether or not a run follows, does not count as a report file.
    ReportFolderSnapshot(std::optional<std::filesystem::path> folder, std::optional<std::filesystem::path> runtimeErrorFile)
        : folder_(std::move(folder)), runtimeErrorFile_(std::move(runtimeErrorFile)), before_(files())
    {
    }

    // Whether a report file was created or rewritten since the snapshot.
    bool reportFilesWritten() const
    {
        for (const auto& [path, modified] : files()) {
            const auto earlier = before_.find(path);
            if (earlier == before_.end() || earlier->second != modified) {
                return true;
            }
        }
        return false;
    }

private:
    std::map<std::filesystem::path, std::filesystem::file_time_type> files() const
    {
        std::map<std::filesystem::path, std::filesystem::file_time_type> found;
        std::error_code error;
        if (!folder_) {
            return found;
        }
        for (std::filesystem::directory_iterator entry(*folder_, error), end; !error && entry != end;
             entry.increment(error)) {
            std::error_code ignored;
            if (entry->is_regular_file(ignored) && !isRuntimeErrorFile(entry->path())) {
                found.emplace(entry->path(), entry->last_write_time(ignored));
            }
        }
        return found;
    }

    bool isRuntimeErrorFile(const std::filesystem::path& path) const
    {
        std::error_code ignored;
        return runtimeErrorFile_ && std::filesystem::equivalent(path, *runtimeErrorFile_, ignored);
    }

    std::optional<std::filesystem::path> folder_;
    std::optional<std::filesystem::path> runtimeErrorFile_;
    std::map<std::filesystem::path, std::filesystem::file_time_type> before_;
};

}  // namespace quorrun

#endif
