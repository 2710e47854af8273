// Which of quor-run's own standard streams a file is: the real standard output or error that
// quor-run writes to (also while a call of the library has them captured), compared as files.
#ifndef QUOR_RUN_STANDARD_STREAM_FILE_H
#define QUOR_RUN_STANDARD_STREAM_FILE_H

#include <sys/stat.h>
#include <utility>

#include "OutputCapture.h"

namespace quorrun {

// Whether the two statuses are of one file: the same device and inode, or for character devices
// the same device number (a terminal by any of its names).
inline bool isSameFileOrDevice(const struct stat& one, const struct stat& other)
{
    if (S_ISCHR(one.st_mode) && S_ISCHR(other.st_mode)) {
        return one.st_rdev == other.st_rdev;
    }
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the file is the null device, which every program may write to and which keeps nothing.
inline bool isNullDevice(const struct stat& file)
{
    struct stat null {};
    return S_ISCHR(file.st_mode) && stat("/dev/null", &null) == 0 && isSameFileOrDevice(file, null);
}

// "standard output" or "standard error" when the file (its status) is the one that quor-run's
// standard output or error goes to, whatever it is (a regular file, a pipe, a terminal); null
// otherwise, and for the null device.
inline const char* standardStreamFile(const struct stat& file)
{
    if (isNullDevice(file)) {
        return nullptr;
    }
    const std::pair<int, const char*> streams[] = {{OutputCapture::realStandardOutput(), "standard output"},
                                                   {OutputCapture::realStandardError(), "standard error"}};
    for (const auto& [descriptor, name] : streams) {
        struct stat stream {};
        if (fstat(descriptor, &stream) == 0 && isSameFileOrDevice(stream, file)) {
            return name;
        }
    }
    return nullptr;
}

}  // namespace quorrun

#endif
