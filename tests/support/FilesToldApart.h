// What the file system tells of a file beyond its device and inode, by which the record of the
// session's files tells apart two files that had one device and inode in turn: a handle, else
// birth and modification times.
#ifndef FILES_TOLD_APART_H
#define FILES_TOLD_APART_H

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

// Whether the file system of the folder tells a handle of a file.
inline bool HandlesTold(const std::string& folder = ".")
{
    alignas(struct file_handle) unsigned char space[sizeof(struct file_handle) + MAX_HANDLE_SZ];
    auto* handle = reinterpret_cast<struct file_handle*>(space);
    handle->handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    return name_to_handle_at(AT_FDCWD, folder.c_str(), handle, &mount, 0) == 0;
}

// The reason of a refusal of an output at the file that an input of the session (read by path) is,
// found by its device and inode in the folder: the input itself where the file system tells handles,
// else a file that the record cannot tell from the input (an overlay mount, as a container's root
// and temporary folder are).
inline std::string InputRefusalReason(const std::string& path, const std::string& folder = ".")
{
    return HandlesTold(folder) ? "it is an input of the session (" + path + ")"
                               : "it cannot be told from an input of the session (" + path +
                                     "): same device and inode, and the file system tells no file handle";
}

// When the file at path was born (-1 where the file system tells none) and last modified, in
// nanoseconds since the epoch.
struct FileTimes {
    long long birth;
    long long modified;
};

inline FileTimes TimesOf(const std::string& path)
{
    struct statx status = {};
    const bool told = statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) == 0 &&
                      (status.stx_mask & STATX_BTIME) != 0;
    return {told ? status.stx_btime.tv_sec * 1000000000LL + status.stx_btime.tv_nsec : -1,
            status.stx_mtime.tv_sec * 1000000000LL + status.stx_mtime.tv_nsec};
}

// Whether the record tells apart two files of one device and inode in the folder: where the file
// system tells handles, or where both were born and last modified at other times (files made in
// one tick of the system's clock may have one birth time).
inline bool ToldApart(const FileTimes& file, const FileTimes& other, const std::string& folder = ".")
{
    return HandlesTold(folder) ||
           (file.birth >= 0 && other.birth >= 0 && file.birth != other.birth && file.modified != other.modified);
}

#endif
