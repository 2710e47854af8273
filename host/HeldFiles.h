// The folders that a run of quor-run takes for itself: the output directory and the report folder, made when
// missing, checked with a write probe and held for the run (RunFolders), so that a second run that would write into
// one (by whatever name) stops before it simulates anything; and a look at the runtime error file where it is there,
// which the library locks for its session once it opens it: that no other process holds it. What the run made is
// known by its device and inode, never by its path alone; a run that the library never entered gives back the
// folders that it made (giveBack), innermost first, while each is still the one made, empty and not taken by another
// run since. Used by quor-run's main thread, and by the give-back of the thread that ends quor-run on a signal under
// quor-run's lock before the library's first call.
#ifndef QUOR_RUN_HELD_FILES_H
#define QUOR_RUN_HELD_FILES_H

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FileIdentity.h"
#include "Interruption.h"
#include "QUORFileUtils.h"
#include "RunFolders.h"

namespace quorrun {

class HeldFiles {
public:
    // As the library says it of a runtime error file that it finds locked (QUORSessionFileConflict).
    static constexpr const char* HELD_BY_ANOTHER_PROCESS = "another process holds it";

    HeldFiles() = default;

    HeldFiles(const HeldFiles&) = delete;
    HeldFiles& operator=(const HeldFiles&) = delete;

    // Makes the folder when it is missing, with every missing folder of its path, one part after
    // the other, so that the system takes each ".." after the folder before it (a missing folder
    // before ".." is made); a path that goes through a file is "Not a directory". Then checks that
    // a file can be created there. Empty when the folder is ready; otherwise why it is not.
    std::string prepareFolder(const std::filesystem::path& folder)
    {
        std::filesystem::path leading;
        for (const std::filesystem::path& part : folder) {
            leading /= part;
            const int error = part.empty() || part == "." || part == ".." ? 0 : makeFolder(leading);
            if (error != 0 && error != EEXIST && folderError(leading) != 0) {
                return std::strerror(error);
            }
        }
        const int error = folderError(folder);
        return error == 0 ? probe(folder) : std::strerror(error);
    }

    // Looks whether another process holds the runtime error file that the path leads to (another
    // session, or any program that locked it), where it is a regular file that quor-run can open:
    // HELD_BY_ANOTHER_PROCESS when one does, else empty. quor-run reads nothing of the file; where
    // it cannot look (no permission, no descriptor left), the library takes its own course with the
    // file. No memory: std::bad_alloc.
    static std::string checkRuntimeErrorFile(const std::filesystem::path& path)
    {
        errno = 0;
        if (!FileIdentity::ofPath(path).isRegularFile()) {
            return errno == ENOMEM ? throw std::bad_alloc() : "";
        }
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) {
            return errno == ENOMEM ? throw std::bad_alloc() : "";
        }
        const bool heldElsewhere = heldByAnotherRun(descriptor);
        close(descriptor);
        return heldElsewhere ? HELD_BY_ANOTHER_PROCESS : "";
    }

    // The folders that the run holds.
    RunFolders& folders() { return folders_; }

    // A run that the library never entered gives back all that it made and held: each folder made
    // while the path still names it. Allocates nothing.
    void giveBack()
    {
        folders_.release();
        for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) {
            const FileIdentity now = FileIdentity::ofPath(folder->path, false);
            const int descriptor = now.type == S_IFDIR ? open(folder->path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
            if (descriptor >= 0 && now == folder->identity && !heldByAnotherRun(descriptor)) {
                rmdir(folder->path.c_str());
            }
            if (descriptor >= 0) {
                close(descriptor);
            }
        }
        madeFolders_.clear();
    }

private:
    struct Made {
        std::filesystem::path path;
        FileIdentity identity;
    };

    // Makes the folder (its parent must exist) and notes it; 0 when made, otherwise the error
    // number (EEXIST when something of the name is there). Its owner may read, write and search it
    // whatever the umask left: the run writes its files there.
    int makeFolder(const std::filesystem::path& folder)
    {
        // Noted before it is made, so that nothing made is left unnoted when memory runs out.
        madeFolders_.push_back({folder, {}});
        if (mkdir(folder.c_str(), 0777) != 0) {
            const int error = errno;
            madeFolders_.pop_back();
            return error;
        }
        madeFolders_.back().identity = FileIdentity::ofPath(folder, false);
        QUORLetOwnerUseFolder(folder.c_str());
        return 0;
    }

    // 0 when the path names a folder (a link followed), otherwise why not.
    static int folderError(const std::filesystem::path& path)
    {
        struct stat status {};
        return stat(path.c_str(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    }

    // Creates and removes a file of a name that no other run meets in the folder, which tells for
    // every user, the superuser included, whether files can be created there. No interruption
    // comes between the two: one that comes meanwhile waits until the file is gone. A file that
    // cannot be removed is said.
    static std::string probe(const std::filesystem::path& folder)
    {
        std::string probe = (folder / ".quor-run-write-check-XXXXXX").string();
        const Interruption::Hold hold;
        const int descriptor = mkostemp(probe.data(), O_CLOEXEC);
        if (descriptor < 0) {
            return std::strerror(errno);
        }
        Interruption::pauseForTests(Interruption::MADE_WRITE_PROBE);
        close(descriptor);
        if (unlink(probe.c_str()) != 0) {
            return "cannot remove the write probe " + std::filesystem::path(probe).filename().string() + ": " +
                   std::strerror(errno);
        }
        return "";
    }

    // Whether another run holds what the descriptor opens, by a shared lock tried and given back at once.
    static bool heldByAnotherRun(int descriptor)
    {
        const bool held = flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        flock(descriptor, LOCK_UN);
        return held;
    }

    std::vector<Made> madeFolders_;
    RunFolders folders_;
};

}  // namespace quorrun

#endif
