#include "QUORFileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Whether an output may be a name of the file type.
static int32_t QUOROutputTypeTaken(mode_t type, int32_t devices)
{
    return type == S_IFREG || (devices == QUOR_OUTPUT_FILES_AND_DEVICES && type == S_IFCHR);
}

// Refuses a name that is something else than an output may be: answers -1 with errno 0.
static int QUORRefuseOutput(mode_t type, mode_t* refusedType)
{
    *refusedType = type;
    errno = 0;
    return -1;
}

int QUOROpenOutput(const char* path, int32_t devices, int32_t role, mode_t* refusedType,
                   const QUORSessionFile_t** input)
{
    *refusedType = 0;
    *input = nullptr;
    struct stat status;
    if (stat(path, &status) == 0 && !QUOROutputTypeTaken(status.st_mode & S_IFMT, devices)) {
        return QUORRefuseOutput(status.st_mode & S_IFMT, refusedType);
    }
    // The file is emptied only once its descriptor shows that it is no input of the session.
    const int descriptor = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return -1;
    }
    if (fstat(descriptor, &status) != 0 || fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(descriptor);
        errno = error;
        return -1;
    }
    *input = QUORFindSessionInput(&status);
    if (!QUOROutputTypeTaken(status.st_mode & S_IFMT, devices) || *input != nullptr) {
        close(descriptor);
        return QUORRefuseOutput(*input != nullptr ? 0 : status.st_mode & S_IFMT, refusedType);
    }
    const bool emptied = !S_ISREG(status.st_mode) || ftruncate(descriptor, 0) == 0;
    if (!emptied || !QUORNoteSessionFile(&status, path, role)) {
        const int error = emptied ? ENOMEM : errno;
        close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

// A write that writes nothing without an error would be tried for ever: it counts as an
// input/output error.
int QUORWriteWhole(int descriptor, const char* data, size_t size, size_t* written)
{
    *written = 0;
    while (*written < size) {
        const ssize_t count = write(descriptor, data + *written, size - *written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return count < 0 ? errno : EIO;
        }
        *written += static_cast<size_t>(count);
    }
    return 0;
}

const char* QUORFileTypeName(mode_t type)
{
    switch (type) {
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a named pipe";
    case S_IFCHR:
        return "a character device";
    case S_IFBLK:
        return "a block device";
    case S_IFSOCK:
        return "a socket";
    default:
        return "an entry of an unknown kind";
    }
}

std::string QUORFileFailure(int error, mode_t type)
{
    if (type != 0) {
        return std::string(QUORFileTypeName(type)) + ", not a file";
    }
    return std::strerror(error);
}

std::string QUORInputFailure(const char* path, int error)
{
    struct stat status = {};
    if (error == 0 && stat(path, &status) != 0) {
        error = errno;
    }
    const QUORSessionFile_t* output = error == 0 ? QUORFindSessionOutput(&status) : nullptr;
    if (output != nullptr) {
        return QUORSessionFileConflict(output);
    }
    return QUORFileFailure(error, error == 0 ? status.st_mode & S_IFMT : 0);
}

int32_t QUORNamesNoFile(int error)
{
    return error == ENOENT || error == ENAMETOOLONG || error == ENOTDIR || error == ELOOP;
}

const struct stat* QUORWrittenFile(int descriptor, struct stat* written)
{
    return fstat(descriptor, written) == 0 ? written : nullptr;
}

void QUORRemoveCutOutput(const char* path, const struct stat* written)
{
    char resolved[PATH_MAX];
    struct stat status;
    if (written == nullptr || realpath(path, resolved) == nullptr || stat(resolved, &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return;
    }
    if (status.st_dev == written->st_dev && status.st_ino == written->st_ino) {
        unlink(resolved);
    }
}
