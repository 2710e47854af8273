// The folders that quor-run made for a run, each known by what it made (the folder's device and
// inode), never by the text of its path alone: a path with ".." may name another folder, or a
// file, once the folders before the ".." exist. Unless the run keeps them, they are removed again
// when this record ends, innermost first (also when an exception ends the checks before the
// run): only a folder that is still the one made and empty goes, never a file or a folder that
// was there before, and not one that another run has taken since (it may write there by now).
#ifndef QUOR_RUN_MADE_FOLDERS_H
#define QUOR_RUN_MADE_FOLDERS_H

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "RunFileLocks.h"

namespace quorrun {

class MadeFolders {
public:
    MadeFolders() = default;
    ~MadeFolders()
    {
        if (!kept_) {
            removeAll();
        }
    }

    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;

    // Makes the folder (its parent must exist) and notes it; 0 when made, otherwise the error
    // number (EEXIST when something of the name is there).
    int make(const std::filesystem::path& folder)
    {
        // Noted before it is made, so that nothing made is left unnoted when memory runs out.
        folders_.push_back({folder, 0, 0});
        if (mkdir(folder.c_str(), 0777) != 0) {
            const int error = errno;
            folders_.pop_back();
            return error;
        }
        struct stat status {};
        if (lstat(folder.c_str(), &status) == 0) {
            folders_.back().device = status.st_dev;
            folders_.back().inode = status.st_ino;
        }
        return 0;
    }

    // The run goes on: its folders stay.
    void keep() { kept_ = true; }

private:
    struct Made {
        std::filesystem::path path;
        dev_t device;
        ino_t inode;
    };

    void removeAll() const
    {
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
            struct stat status {};
            if (lstat(folder->path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
                status.st_dev == folder->device && status.st_ino == folder->inode &&
                !RunFileLocks::heldByAnotherRun(folder->path)) {
                rmdir(folder->path.c_str());
            }
        }
    }

    std::vector<Made> folders_;
    bool kept_ = false;
};

}  // namespace quorrun

#endif
