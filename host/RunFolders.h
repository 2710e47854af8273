// The folders in which a run writes (the report folders and the output directory), each held by one descriptor for
// the run, so that quor-run tells where the run's files are whatever happens to the folders' paths meanwhile. Those
// that the run takes before it starts (the report folder, or the working directory where the library makes it, and
// the output directory) are locked as well (flock), so that a second run that would write into one by whatever name
// stops before it simulates anything; the system releases the locks when the process ends, whatever way (where no
// lock can be held, as on a file system without such locks, the run goes on without one). A folder in which the
// library opens a report file is the held one of its name or identity, or, where none is (the folder named from the
// date, a folder that the configuration puts elsewhere), held from then on; where the report file is not at its path
// when quor-run comes to take the folder (moved or removed right after the library made the file), quor-run cannot
// find the folder. A folder that cannot be held (no descriptor left) is taken as named. Each descriptor held raises
// the soft limit of descriptors by one where the hard limit allows, so that the library keeps the descriptors that
// it had. Touched under quor-run's lock while the run goes on; read by the end of the run and by the notice of a
// signal.
#ifndef QUOR_RUN_RUN_FOLDERS_H
#define QUOR_RUN_RUN_FOLDERS_H

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "FileIdentity.h"
#include "RunFiles.h"

namespace quorrun {

class RunFolders {
public:
    static constexpr const char* HELD_BY_ANOTHER_RUN = "another run of quor-run writes there";

    // Where a held folder is now: at the path that names it; moved, and found at another path; removed or moved to
    // another file system (which copies and removes: quor-run cannot tell the two apart); or nowhere that the
    // system can tell.
    enum class Whereabouts { asNamed, moved, removedOrMovedAway, unknown };
    struct Where {
        Whereabouts whereabouts;
        // The folder's path now: as named, or where it was moved; empty where its files are not found.
        std::filesystem::path path;
    };

    RunFolders() = default;
    ~RunFolders() { release(); }
    RunFolders(const RunFolders&) = delete;
    RunFolders& operator=(const RunFolders&) = delete;

    // Takes the folder for this run before it starts: held and locked, named as given and as quor-run names the folder
    // of a report file. Empty unless another run holds it or it is gone, otherwise why not. A folder that may be
    // written but not read is held without a lock.
    std::string hold(const std::filesystem::path& folder)
    {
        std::error_code noWorkingDirectory;
        const std::filesystem::path absolute = std::filesystem::absolute(folder, noWorkingDirectory);
        std::vector<std::filesystem::path> names = {folder};
        if (!noWorkingDirectory) {
            names.push_back(RunFiles::shownFolder(absolute));
        }
        return take(folder.c_str(), std::move(names), true);
    }

    // The library opened a report file at the path: its folder is the held one of its name or identity, or held
    // from now on; where the file is not at the path any more (its folder moved or removed since), a folder that
    // quor-run cannot find. Memory that runs out throws std::bad_alloc.
    void noteReportFile(const std::string& path)
    {
        const std::filesystem::path folder = folderOf(path);
        const std::filesystem::path opened = std::filesystem::path(path).parent_path();
        if (heldNamed(folder) != held_.end()) {
            return;
        }
        struct stat file {};
        if (lstat(path.c_str(), &file) == 0) {
            take(opened.empty() ? "." : opened.c_str(), {folder}, false);
        } else {
            held_.push_back({{folder}, -1, {}});
        }
    }

    // The folder as quor-run names the folder of a report file that the library opened, from the working directory
    // where the library gives it relative.
    static std::filesystem::path folderOf(const std::string& path)
    {
        return RunFiles::shownFolder(std::filesystem::absolute(std::filesystem::path(path).parent_path()));
    }

    // Where the held folder that the path names is now; as named where none is held so. Memory that runs out throws
    // std::bad_alloc.
    Where whereNow(const std::filesystem::path& named) const
    {
        const auto held = heldNamed(named);
        if (held == held_.end() || FileIdentity::ofPath(named) == held->identity) {
            return {Whereabouts::asNamed, named};
        }
        // The system keeps the path of the folder that the descriptor holds, wherever it went, and marks it where
        // the folder was removed.
        char path[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(held->descriptor);
        const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
        const std::string now(path, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        if (!now.empty() && now[0] == '/' && FileIdentity::ofPath(now) == held->identity) {
            return {Whereabouts::moved, RunFiles::shownFolder(now)};
        }
        constexpr std::string_view deleted = " (deleted)";
        const bool removed =
            now.size() > deleted.size() && now.compare(now.size() - deleted.size(), deleted.size(), deleted) == 0;
        return {removed ? Whereabouts::removedOrMovedAway : Whereabouts::unknown, {}};
    }

    // The file of the name in the held folder that the path names, looked at through the folder's descriptor (by its
    // path where none is held), its link not followed; none where it is not there, and then error tells why where the
    // look failed for another reason (0 where it did not).
    FileIdentity fileIn(const std::filesystem::path& named, const std::string& name, int& error) const
    {
        const auto held = heldNamed(named);
        struct stat status {};
        const bool found = held == held_.end()
                               ? lstat((named / name).c_str(), &status) == 0
                               : fstatat(held->descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
        error = found || errno == ENOENT || errno == ENOTDIR ? 0 : errno;
        return found ? FileIdentity::of(status) : FileIdentity{};
    }

    // Releases every folder held.
    void release()
    {
        for (const Held& held : held_) {
            if (held.descriptor >= 0) {
                close(held.descriptor);
            }
        }
        held_.clear();
    }

private:
    struct Held {
        // The paths that name the folder, as taken and as quor-run names the folder of a report file.
        std::vector<std::filesystem::path> paths;
        // None (-1, and no identity) for a folder that quor-run cannot find.
        int descriptor;
        FileIdentity identity;
    };

    // The held folder that the path names; none: the end.
    std::vector<Held>::const_iterator heldNamed(const std::filesystem::path& path) const
    {
        return std::find_if(held_.begin(), held_.end(), [&path](const Held& held) {
            return std::find(held.paths.begin(), held.paths.end(), path) != held.paths.end();
        });
    }

    // Holds the folder at the path (locked where asked, where it may be read), named so from now on: the held one
    // of its identity, else by a descriptor of its own, which gives the library one descriptor more in its place.
    // Empty unless another run holds it or it is gone, otherwise why not.
    std::string take(const char* path, std::vector<std::filesystem::path> names, bool lock)
    {
        Held held{std::move(names), -1, FileIdentity::ofPath(path)};
        const auto same =
            std::find_if(held_.begin(), held_.end(), [&](const Held& one) { return one.identity == held.identity; });
        if (same != held_.end()) {
            same->paths.insert(same->paths.end(), held.paths.begin(), held.paths.end());
            return "";
        }
        held_.reserve(held_.size() + 1);
        held.descriptor = lock ? open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        if (held.descriptor < 0 && (!lock || errno == EACCES)) {
            held.descriptor = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (held.descriptor < 0) {
            return lock && errno == ENOENT ? std::strerror(errno) : "";
        }
        held.identity = FileIdentity::ofDescriptor(held.descriptor);
        if (lock && flock(held.descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(held.descriptor);
            return HELD_BY_ANOTHER_RUN;
        }
        held_.push_back(std::move(held));
        struct rlimit descriptors {};
        if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur < descriptors.rlim_max) {
            ++descriptors.rlim_cur;
            setrlimit(RLIMIT_NOFILE, &descriptors);
        }
        return "";
    }

    std::vector<Held> held_;
};

}  // namespace quorrun

#endif
