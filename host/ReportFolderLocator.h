// Where the library wrote the report files of the run, found from the files themselves: it
// writes them into the report folder that the session file names (never into a folder below it)
// or, when the session file names none, into a folder named from the date below the working
// directory. The files directly in that base folder, and without a report folder in the folders
// just below the working directory, are noted before the run; the report folder is the one where
// the run created or rewrote files. The files that quor-run's own run writes there are no report
// files: the runtime error file (which the library writes at its start whether or not a run
// follows) and the files of quor-run's standard output and error. Without a base folder (a
// session file that the library cannot read, whose start then fails) no file is a report file.
//
// A folder that cannot be read, before the run or after it, leaves the report files of the run
// unknown: never "no report files". Memory that runs out on the way is said as quor-run's own.
#ifndef QUOR_RUN_REPORT_FOLDER_LOCATOR_H
#define QUOR_RUN_REPORT_FOLDER_LOCATOR_H

#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <utility>

#include "CallWatcher.h"
#include "FolderEntries.h"
#include "SessionFilePaths.h"
#include "SessionRecord.h"
#include "StandardStreamFile.h"

namespace quorrun {

// The report folder of a run and how many report files the run created or rewrote there.
struct ReportFiles {
    std::filesystem::path folder;
    int count = 0;
};

class ReportFolderLocator {
public:
    // The endings of the summary line of a run that has no report files to name: the look after
    // the run found none, or could not tell.
    static constexpr const char* NO_REPORT_FILES = "no report files";
    static constexpr const char* REPORT_FILES_UNKNOWN = "report files unknown";

    explicit ReportFolderLocator(const SessionFilePaths& paths)
        : base_(paths.reportFilesBase()),
          withFoldersBelow_(!paths.reportFolder),
          runtimeErrorFile_(paths.runtimeErrorFile),
          before_(files(unreadFolder_))
    {
    }

    // The folder where the run has created or rewritten the most files so far (the base folder
    // when tied); nothing when the run wrote none. A folder that cannot be read is passed over.
    std::optional<ReportFiles> locate() const
    {
        std::string ignored;
        return locateIn(files(ignored));
    }

    // After the run: its report files, as locate() finds them. When a folder could not be read
    // (before the run or now) or memory ran out, they are unknown: nothing, with one line on
    // standard error that says why, counted as an error of quor-run.
    std::optional<ReportFiles> locateAfterRun(SessionRecord& record)
    {
        std::optional<ReportFiles> found;
        try {
            std::string unreadFolder = unreadFolder_;
            const FileTimes after = files(unreadFolder);
            if (unreadFolder.empty()) {
                found = locateIn(after);
                known_ = true;
            } else {
                CallWatcher::printErrorLine("quor-run: cannot look for report files in " + unreadFolder);
                record.countHostError();
            }
        } catch (const std::bad_alloc&) {
            CallWatcher::noteOutOfMemory(record);
        }
        return found;
    }

    // The end of the summary line of a run that has no report files to name: NO_REPORT_FILES
    // when the look after the run found none, REPORT_FILES_UNKNOWN when it could not tell (or
    // never came).
    std::string noReportFilesText() const { return known_ ? NO_REPORT_FILES : REPORT_FILES_UNKNOWN; }

private:
    // When a file was last written: seconds and nanoseconds.
    using WrittenTime = std::pair<long long, long>;
    using FileTimes = std::map<std::filesystem::path, WrittenTime>;

    // The folder where the most of the files are new or rewritten since the look before the run.
    std::optional<ReportFiles> locateIn(const FileTimes& now) const
    {
        std::map<std::filesystem::path, int> written;
        for (const auto& [path, modified] : now) {
            const auto earlier = before_.find(path);
            if (earlier == before_.end() || earlier->second != modified) {
                ++written[path.parent_path()];
            }
        }
        std::optional<ReportFiles> found;
        for (const auto& [folder, count] : written) {
            if (!found || count > found->count || (count == found->count && base_ == folder)) {
                found = ReportFiles{folder, count};
            }
        }
        return found;
    }

    // The regular files directly in the base folder (and in the folders just below it, where the
    // library makes the report folder), with the time each was last written; the first folder
    // that cannot be read, with the reason, goes to unreadFolder when it holds none yet.
    FileTimes files(std::string& unreadFolder) const
    {
        FileTimes found;
        const auto onEntry = [&](const std::filesystem::path& path, const struct stat* status) {
            if (status != nullptr && S_ISREG(status->st_mode) && !isFileOfQuorRun(path, *status)) {
                found.emplace(path, WrittenTime{status->st_mtim.tv_sec, status->st_mtim.tv_nsec});
            }
        };
        const auto onUnread = [&unreadFolder](const std::filesystem::path& folder, int error) {
            if (unreadFolder.empty()) {
                unreadFolder = folder.string() + ": " + std::strerror(error);
            }
        };
        if (base_) {
            FolderEntries::walk(*base_, withFoldersBelow_, onEntry, onUnread);
        }
        return found;
    }

    bool isFileOfQuorRun(const std::filesystem::path& path, const struct stat& status) const
    {
        std::error_code ignored;
        return standardStreamFile(status) != nullptr ||
               (runtimeErrorFile_ && std::filesystem::equivalent(path, *runtimeErrorFile_, ignored));
    }

    std::optional<std::filesystem::path> base_;
    // Whether the library makes the report folder below the base folder.
    bool withFoldersBelow_;
    std::optional<std::filesystem::path> runtimeErrorFile_;
    // The first folder that the look before the run could not read, with the reason.
    std::string unreadFolder_;
    FileTimes before_;
    // Whether the look after the run read every folder.
    bool known_ = false;
};

}  // namespace quorrun

#endif
