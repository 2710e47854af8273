#include "QUORFileAccess.h"

#include <fcntl.h>
#include <sys/file.h>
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

// The links that the system follows for one name at most.
static const int32_t QUOR_MAX_LINKS = 40;
// How often an opening looks for the file again after one of the name appeared while it made its
// own; bounded, so that another process that makes and removes it in turn cannot hold it up.
static const int32_t QUOR_OUTPUT_OPENING_TRIES = 8;

// Copies the name into the buffer from the offset on; 0 with errno ENAMETOOLONG when it does not
// fit.
static int32_t QUORCopyNameAt(char* buffer, size_t bufferSize, size_t offset, const char* name)
{
    const size_t length = strlen(name);
    if (offset + length >= bufferSize) {
        errno = ENAMETOOLONG;
        return 0;
    }
    memcpy(buffer + offset, name, length + 1);
    return 1;
}

int32_t QUORWalkLinks(const char* path, char* end, size_t endSize, void (*visit)(const char* name, void* context),
                      void* context)
{
    int32_t found = QUORCopyNameAt(end, endSize, 0, path);
    for (int32_t links = 0; found; links++) {
        if (visit != nullptr) {
            visit(end, context);
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(end, target, sizeof(target));
        if (length < 0) {
            break;
        }
        if (links == QUOR_MAX_LINKS || static_cast<size_t>(length) == sizeof(target)) {
            errno = links == QUOR_MAX_LINKS ? ELOOP : ENAMETOOLONG;
            found = 0;
        } else {
            target[length] = '\0';
            const char* slash = strrchr(end, '/');
            const size_t folderLength = target[0] == '/' || slash == nullptr ? 0 : static_cast<size_t>(slash - end + 1);
            found = QUORCopyNameAt(end, endSize, folderLength, target);
        }
    }
    return found;
}

// The name at which a creation through path makes its file: path itself, or, where path is a link
// (dangling, as the name holds no file), the name at the end of its links (QUORWalkLinks). 0 with
// errno set when the links are more than the system follows (ELOOP) or a name is too long.
// Allocates nothing.
static int32_t QUORLinkEnd(const char* path, char* end, size_t endSize)
{
    return QUORWalkLinks(path, end, endSize, nullptr, nullptr);
}

// Opens the file of the name for writing as it is, or, where there is none, makes it at the name
// that the name leads to (QUORLinkEnd), which made then holds; made is empty when the file was
// there. The file is made only where no entry of that name is (O_EXCL): one that appears in
// between is opened again, as it is. missing tells that a look at the name found no entry there:
// the file is made at once.
static int QUOROpenOrMake(const char* path, int32_t missing, char* made, size_t madeSize)
{
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
    int descriptor = -1;
    for (int32_t tries = 0; descriptor < 0 && tries < QUOR_OUTPUT_OPENING_TRIES; tries++) {
        made[0] = '\0';
        descriptor = missing ? -1 : open(path, flags);
        if (!missing && (descriptor >= 0 || errno != ENOENT)) {
            break;
        }
        missing = 0;
        if (!QUORLinkEnd(path, made, madeSize)) {
            break;
        }
        descriptor = open(made, flags | O_CREAT | O_EXCL, 0666);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        made[0] = '\0';
    }
    return descriptor;
}

// Removes the regular file at name, a name with no link at its end, while it is the file of the
// identity. Allocates nothing.
static void QUORRemoveFileAt(const char* name, const struct stat* identity)
{
    struct stat status;
    if (lstat(name, &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == identity->st_dev &&
        status.st_ino == identity->st_ino) {
        unlink(name);
    }
}

// Gives back an opening that hands its caller no file: removes the file that the opening made
// (made names it; empty when the file was there, which stays as it was) while the name still holds
// it, then closes the descriptor. The name is looked at while the descriptor holds the file made,
// so that no other file can have taken its inode: the file removed is the one opened (its identity
// in *opened) or, where its identity could not be taken (opened null), the empty file that the
// opening made a moment ago. errno stays as it was. Allocates nothing.
static void QUORAbandonOutput(int descriptor, const char* made, const struct stat* opened)
{
    const int error = errno;
    struct stat status;
    if (made[0] != '\0' && opened == nullptr && lstat(made, &status) == 0 && status.st_size == 0) {
        opened = &status;
    }
    if (made[0] != '\0' && opened != nullptr) {
        QUORRemoveFileAt(made, opened);
    }
    QUORCloseOutput(descriptor);
    errno = error;
}

// The input of the session that was read by the name where an output at path writes: the name at
// the end of its links (QUORLinkEnd) in its folder as the system resolves it. Null when it is none
// or cannot be told (a folder missing, a loop of links, where the opening fails).
static const QUORSessionFile_t* QUORInputAtOutputName(const char* path)
{
    char end[PATH_MAX];
    if (!QUORLinkEnd(path, end, sizeof(end))) {
        return nullptr;
    }
    const char* folderName = ".";
    const char* base = end;
    char* slash = strrchr(end, '/');
    if (slash != nullptr) {
        *slash = '\0';
        folderName = slash == end ? "/" : end;
        base = slash + 1;
    }
    char folder[PATH_MAX];
    char name[PATH_MAX];
    if (realpath(folderName, folder) == nullptr ||
        snprintf(name, sizeof(name), "%s%s%s", folder, strcmp(folder, "/") == 0 ? "" : "/", base) >=
            static_cast<int>(sizeof(name))) {
        return nullptr;
    }
    return QUORFindSessionInputNamed(name);
}

// The file of the session that an output opened in the role may not be: an input, or the session's
// runtime error file, which only its own opening takes. A file that the opening made (made names
// it; empty when the file was there) is no input, whatever inode it took. Null when it is none.
// Allocates nothing.
static const QUORSessionFile_t* QUOROutputConflict(const struct stat* file, int descriptor, const char* made,
                                                   int32_t role)
{
    const QUORSessionFile_t* input = made[0] == '\0' ? QUORFindSessionInput(file, descriptor) : nullptr;
    if (input != nullptr || role == QUOR_SESSION_RUNTIME_ERROR_FILE) {
        return input;
    }
    const QUORSessionFile_t* output = QUORFindSessionOutput(file, descriptor);
    return output != nullptr && output->role == QUOR_SESSION_RUNTIME_ERROR_FILE ? output : nullptr;
}

// Refuses the output for being a file of a session: answers -1 with errno 0.
static int QUORRefuseSessionFile(const QUORSessionFile_t* file, const QUORSessionFile_t** conflict)
{
    *conflict = file;
    errno = 0;
    return -1;
}

// Lets the owner of a runtime error file that the opening made read it, whatever the creation's
// mode left (a umask that takes the owner's reading away): a host follows the engine's messages
// there. Where the mode cannot be changed, the file stays as it was made: the session writes it
// all the same.
static void QUORLetOwnerRead(int descriptor, const struct stat* made)
{
    if ((made->st_mode & S_IRUSR) == 0) {
        const int error = errno;
        fchmod(descriptor, (made->st_mode & 07777) | S_IRUSR);
        errno = error;
    }
}

// Takes the file that the opening opened (made names it where the opening made it) for the output
// in the role: answers its descriptor, or -1 once the opening is given back, as QUOROpenOutput
// answers.
static int QUORTakeOutput(int descriptor, const char* made, const char* path, int32_t devices, int32_t role,
                          mode_t* refusedType, const QUORSessionFile_t** conflict)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        QUORAbandonOutput(descriptor, made, nullptr);
        return -1;
    }
    if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        QUORAbandonOutput(descriptor, made, &status);
        return -1;
    }
    const QUORSessionFile_t* sessionFile = QUOROutputConflict(&status, descriptor, made, role);
    if (!QUOROutputTypeTaken(status.st_mode & S_IFMT, devices) || sessionFile != nullptr) {
        QUORAbandonOutput(descriptor, made, &status);
        return sessionFile != nullptr ? QUORRefuseSessionFile(sessionFile, conflict)
                                      : QUORRefuseOutput(status.st_mode & S_IFMT, refusedType);
    }
    // The runtime error file belongs to one session from its opening on: one that another process
    // holds (another session, or any program that locked it) is neither emptied nor noted, nor
    // removed where this opening made it (it is the other process's now). A file system without
    // such locks leaves the file unlocked.
    if (role == QUOR_SESSION_RUNTIME_ERROR_FILE && S_ISREG(status.st_mode) &&
        flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(descriptor);
        return QUORRefuseSessionFile(QUORAnotherSessionsRuntimeErrorFile(), conflict);
    }
    // The file is noted before it is emptied, and emptied only once its descriptor shows that it
    // is no input of the session: an opening that fails leaves a file that was there as it was.
    const int32_t notedBefore = QUORFindSessionOutput(&status, descriptor) != nullptr;
    if (!QUORNoteSessionFile(descriptor, &status, path, role)) {
        errno = ENOMEM;
        QUORAbandonOutput(descriptor, made, &status);
        return -1;
    }
    if (S_ISREG(status.st_mode) && ftruncate(descriptor, 0) != 0) {
        const int error = errno;
        if (!notedBefore) {
            QUORForgetSessionFile(&status, descriptor);
        }
        errno = error;
        QUORAbandonOutput(descriptor, made, &status);
        return -1;
    }
    if (role == QUOR_SESSION_RUNTIME_ERROR_FILE && made[0] != '\0') {
        QUORLetOwnerRead(descriptor, &status);
    }
    return descriptor;
}

int QUOROpenOutput(const char* path, int32_t devices, int32_t role, mode_t* refusedType,
                   const QUORSessionFile_t** conflict)
{
    *refusedType = 0;
    *conflict = nullptr;
    struct stat status;
    errno = 0;
    const int looked = stat(path, &status);
    if (looked == 0 && !QUOROutputTypeTaken(status.st_mode & S_IFMT, devices)) {
        return QUORRefuseOutput(status.st_mode & S_IFMT, refusedType);
    }
    const int32_t missing = looked != 0 && errno == ENOENT;
    const QUORSessionFile_t* namedInput = QUORInputAtOutputName(path);
    if (namedInput != nullptr) {
        return QUORRefuseSessionFile(namedInput, conflict);
    }
    char made[PATH_MAX];
    const int descriptor = QUOROpenOrMake(path, missing, made, sizeof(made));
    return descriptor < 0 ? -1 : QUORTakeOutput(descriptor, made, path, devices, role, refusedType, conflict);
}

int QUORCloseOutput(int descriptor)
{
    flock(descriptor, LOCK_UN);
    return close(descriptor);
}

const QUORSessionFile_t* QUORFindSessionInputAtOutput(const char* path)
{
    const QUORSessionFile_t* named = QUORInputAtOutputName(path);
    return named != nullptr ? named : QUORFindSessionInputAt(path);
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
    const QUORSessionFile_t* output = error == 0 ? QUORFindSessionOutputAt(path) : nullptr;
    if (output != nullptr) {
        return QUORSessionFileConflict(output);
    }
    return QUORFileFailure(error, error == 0 ? status.st_mode & S_IFMT : 0);
}

int32_t QUORNamesNoFile(int error)
{
    return error == ENOENT || error == ENAMETOOLONG || error == ENOTDIR || error == ELOOP;
}

void QUORRemoveCutOutput(const char* path, const struct stat* written)
{
    if (written != nullptr) {
        QUORNoteSessionOutputWritingAt(path, written, QUOR_OUTPUT_NOT_WHOLE);
    }
    char resolved[PATH_MAX];
    if (written != nullptr && realpath(path, resolved) != nullptr) {
        QUORRemoveFileAt(resolved, written);
    }
}
