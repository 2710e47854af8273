// A small file system of a child process's own, for the course of a full disk: a tmpfs that the
// child mounts at a folder in a mount namespace of its own, then fills but for a number of free
// blocks (inodes left, as on the usual full disk, so that files are still made). Where the system
// does not let the child mount one, the test that asked for it skips itself.
#ifndef SMALL_FILE_SYSTEM_H
#define SMALL_FILE_SYSTEM_H

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

// The size of a block of the file system.
const long kSmallFileSystemBlockSize = 4096;
// What the answer of mountSmallFileSystem starts with where the system does not let the child
// mount a file system of its own.
const char kNoFileSystem[] = "no file system of its own: ";

// In a child process: makes a mount namespace of the child's own, its mounts private. 0 when done,
// else the error number.
inline int makeOwnMountNamespace()
{
    const bool made = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return made ? 0 : errno;
}

// In a child process: makes a mount namespace of the child's own, its mounts private, and mounts a
// tmpfs at the folder, which must exist, with the options (null: none). 0 when done, else the
// error number.
inline int mountOwnTmpfs(const std::string& folder, const char* options)
{
    if (const int error = makeOwnMountNamespace()) {
        return error;
    }
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0 ? 0 : errno;
}

// In a child process: mounts a tmpfs of the size ("size=16k") at the folder, which must exist, in
// a mount namespace of the child's own, then fills it but for that many free blocks. Empty when
// done, else why not.
inline std::string mountSmallFileSystem(const std::string& folder, const char* size, long freeBlocks)
{
    if (const int error = mountOwnTmpfs(folder, size)) {
        return kNoFileSystem + std::string(std::strerror(error));
    }
    const int filler = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::vector<char> zeros(kSmallFileSystemBlockSize, 0);
    off_t filled = 0;
    for (ssize_t count = 0; (count = write(filler, zeros.data(), zeros.size())) > 0;) {
        filled += count;
    }
    const bool full = errno == ENOSPC && ftruncate(filler, filled - freeBlocks * kSmallFileSystemBlockSize) == 0;
    close(filler);
    return full ? "" : std::string("the file system could not be filled: ") + std::strerror(errno);
}

#endif
