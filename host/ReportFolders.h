// The folders in which the library made report files, each held from the library's opening of its
// first report file there by a descriptor that only names it, so that quor-run names where the
// run's report files are at its end: the folder that the path named then, wherever it was moved
// since (a user keeps a result by moving the report folder aside while a second run of the
// scenario starts, which makes a new folder of the name), or none where it was removed. A folder
// that cannot be held (no descriptor left) is taken as named. Used by quor-run's main thread.
#ifndef QUOR_RUN_REPORT_FOLDERS_H
#define QUOR_RUN_REPORT_FOLDERS_H

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FileIdentity.h"
#include "RunFiles.h"

namespace quorrun {

class ReportFolders {
public:
    // Where a report folder is at the end of the run.
    enum class Whereabouts { asNamed, moved, movedElsewhere, removed };
    struct Where {
        Whereabouts whereabouts;
        // The folder's path now: as named, or where it was moved (empty where that is not known or
        // it was removed).
        std::filesystem::path path;
    };

    ReportFolders() = default;
    ~ReportFolders()
    {
        for (const Held& held : held_) {
            close(held.descriptor);
        }
    }
    ReportFolders(const ReportFolders&) = delete;
    ReportFolders& operator=(const ReportFolders&) = delete;

    // The folder as quor-run names the folder of a report file that the library opened, from the
    // working directory where the library gives it relative.
    static std::filesystem::path folderOf(const std::string& path)
    {
        return RunFiles::shownFolder(std::filesystem::absolute(std::filesystem::path(path).parent_path()));
    }

    // The library opened a report file at the path: its folder is held from now on, unless it is
    // held already. Memory that runs out throws std::bad_alloc.
    void noteOpened(const std::string& path)
    {
        const std::filesystem::path folder = folderOf(path);
        if (std::any_of(held_.begin(), held_.end(), [&](const Held& held) { return held.folder == folder; })) {
            return;
        }
        held_.reserve(held_.size() + 1);
        const std::filesystem::path opened = std::filesystem::path(path).parent_path();
        const int descriptor = open(opened.empty() ? "." : opened.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (descriptor >= 0) {
            held_.push_back({folder, descriptor, FileIdentity::ofDescriptor(descriptor)});
        }
    }

    // Where the folder that quor-run names so is now. Memory that runs out throws std::bad_alloc.
    Where whereNow(const std::filesystem::path& folder) const
    {
        const auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& one) { return one.folder == folder; });
        if (held == held_.end() || FileIdentity::ofPath(folder) == held->identity) {
            return {Whereabouts::asNamed, folder};
        }
        struct stat status {};
        if (fstat(held->descriptor, &status) == 0 && status.st_nlink == 0) {
            return {Whereabouts::removed, {}};
        }
        // The system keeps the path of the folder that the descriptor names, wherever it went.
        char path[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(held->descriptor);
        const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
        if (length > 0 && path[0] == '/') {
            const std::filesystem::path moved(std::string(path, static_cast<std::size_t>(length)));
            if (FileIdentity::ofPath(moved) == held->identity) {
                return {Whereabouts::moved, RunFiles::shownFolder(moved)};
            }
        }
        return {Whereabouts::movedElsewhere, {}};
    }

private:
    struct Held {
        std::filesystem::path folder;
        int descriptor;
        FileIdentity identity;
    };

    std::vector<Held> held_;
};

}  // namespace quorrun

#endif
