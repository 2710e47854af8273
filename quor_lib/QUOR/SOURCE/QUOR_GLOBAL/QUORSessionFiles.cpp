#include "QUORSessionFiles.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "QUORMemoryUtils.h"

static int32_t QUORSessionFilesKept = 0;
static int32_t QUORSessionFilesNoting = 1;
static QUORSessionFile_t* QUORSessionFiles = nullptr;
static int32_t QUORNrOfSessionFiles = 0;
static int32_t QUORSessionFilesCapacity = 0;

// The first number of entries, doubled each time the list is full.
static const int32_t QUOR_SESSION_FILES_CHUNK = 16;

static_assert(QUOR_FILE_HANDLE_SIZE == MAX_HANDLE_SZ, "a file handle of the system fits the record's");

// A file in question: its status, and the handle that the open descriptor tells, taken at the
// first comparison that needs it.
typedef struct {
    const struct stat* status;
    int descriptor;
    int32_t handleTaken;
    QUORFileHandle_t handle;
} QUORFileInQuestion_t;

void QUORSessionFilesOpen(void)
{
    QUORSessionFilesKept = 1;
    QUORSessionFilesNoting = 1;
}

int32_t QUORSessionFilesSetNoting(int32_t noting)
{
    const int32_t before = QUORSessionFilesNoting;
    QUORSessionFilesNoting = noting;
    return before;
}

// The handle of the file that the descriptor opens, or, with the descriptor -1, of the file that
// path leads to; size 0 where the file system tells none. errno stays as it was. Allocates nothing.
static void QUORTakeHandle(int descriptor, const char* path, QUORFileHandle_t* handle)
{
    const int error = errno;
    alignas(struct file_handle) unsigned char space[sizeof(struct file_handle) + MAX_HANDLE_SZ];
    struct file_handle* taken = reinterpret_cast<struct file_handle*>(space);
    taken->handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    const int answer = descriptor >= 0 ? name_to_handle_at(descriptor, "", taken, &mount, AT_EMPTY_PATH)
                                       : name_to_handle_at(AT_FDCWD, path, taken, &mount, AT_SYMLINK_FOLLOW);
    handle->size = 0;
    if (answer == 0 && taken->handle_bytes <= MAX_HANDLE_SZ) {
        handle->type = taken->handle_type;
        handle->size = taken->handle_bytes;
        memcpy(handle->bytes, taken->f_handle, taken->handle_bytes);
    }
    errno = error;
}

// Whether the entry is of the file in question: the same device and inode and, where both handles
// are told, the same handle. Allocates nothing.
static int32_t QUORIsNotedFile(const QUORSessionFile_t* noted, QUORFileInQuestion_t* file)
{
    if (noted->device != file->status->st_dev || noted->inode != file->status->st_ino) {
        return 0;
    }
    if (noted->handle.size == 0) {
        return 1;
    }
    if (!file->handleTaken) {
        file->handleTaken = 1;
        file->handle.size = 0;
        if (file->descriptor >= 0) {
            QUORTakeHandle(file->descriptor, nullptr, &file->handle);
        }
    }
    const QUORFileHandle_t* handle = &file->handle;
    return handle->size == 0 || (handle->type == noted->handle.type && handle->size == noted->handle.size &&
                                 memcmp(handle->bytes, noted->handle.bytes, handle->size) == 0);
}

// The index of the first entry of the file from the index on; -1 when none is of it.
static int32_t QUORSessionFileIndex(QUORFileInQuestion_t* file, int32_t from)
{
    for (int32_t i = from; i < QUORNrOfSessionFiles; i++) {
        if (QUORIsNotedFile(&QUORSessionFiles[i], file)) {
            return i;
        }
    }
    return -1;
}

// Makes room for one more entry; 0 when no memory could be had.
static int32_t QUORGrowSessionFiles(void)
{
    if (QUORNrOfSessionFiles < QUORSessionFilesCapacity) {
        return 1;
    }
    const int32_t capacity = QUORSessionFilesCapacity == 0 ? QUOR_SESSION_FILES_CHUNK : 2 * QUORSessionFilesCapacity;
    const int32_t bytes = capacity * static_cast<int32_t>(sizeof(QUORSessionFile_t));
    void* grown = QUORSessionFiles == nullptr ? QUORAllocateMemory(QUOR_MEMORY_USER_QUOR, bytes)
                                              : QUORReallocateMemory(QUORSessionFiles, bytes);
    if (grown == nullptr) {
        return 0;
    }
    QUORSetFileLineTrace(grown, __FILE__, __LINE__);
    QUORSessionFiles = static_cast<QUORSessionFile_t*>(grown);
    QUORSessionFilesCapacity = capacity;
    return 1;
}

// A copy of the text in the record's memory; null when memory ran out.
static char* QUORCopyText(const char* text)
{
    const size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(QUORAllocateMemory(QUOR_MEMORY_USER_QUOR, static_cast<int32_t>(size)));
    if (copy != nullptr) {
        QUORSetFileLineTrace(copy, __FILE__, __LINE__);
        memcpy(copy, text, size);
    }
    return copy;
}

// Whether the file has an entry that stands for this noting: any entry of an output, an input's
// only where it was read by the same name (name null: not resolved). An output that becomes the
// runtime error file takes that role, and the runtime error file the descriptor of this opening.
static int32_t QUORNotedAlready(QUORFileInQuestion_t* file, const char* name, int32_t role)
{
    for (int32_t i = QUORSessionFileIndex(file, 0); i >= 0; i = QUORSessionFileIndex(file, i + 1)) {
        QUORSessionFile_t* noted = &QUORSessionFiles[i];
        if (noted->role != QUOR_SESSION_INPUT || role != QUOR_SESSION_INPUT) {
            if (role == QUOR_SESSION_RUNTIME_ERROR_FILE && noted->role != QUOR_SESSION_INPUT) {
                noted->role = role;
                noted->descriptor = file->descriptor;
            }
            return 1;
        }
        if ((name == nullptr && noted->name == nullptr) ||
            (name != nullptr && noted->name != nullptr && strcmp(name, noted->name) == 0)) {
            return 1;
        }
    }
    return 0;
}

// Notes the file in question with its handle, taken already where it could be.
static int32_t QUORNoteFile(QUORFileInQuestion_t* file, const char* path, int32_t role)
{
    char resolved[PATH_MAX];
    const char* name = role == QUOR_SESSION_INPUT ? realpath(path, resolved) : nullptr;
    if (QUORNotedAlready(file, name, role)) {
        return 1;
    }
    char* pathCopy = QUORCopyText(path);
    char* nameCopy = name != nullptr ? QUORCopyText(name) : nullptr;
    if (pathCopy == nullptr || (name != nullptr && nameCopy == nullptr) || !QUORGrowSessionFiles()) {
        QUORFreeMemory(pathCopy);
        QUORFreeMemory(nameCopy);
        return 0;
    }
    const int descriptor = role == QUOR_SESSION_RUNTIME_ERROR_FILE ? file->descriptor : -1;
    QUORSessionFiles[QUORNrOfSessionFiles++] = {file->status->st_dev, file->status->st_ino, role, pathCopy, nameCopy,
                                                file->handle, descriptor};
    return 1;
}

// Whether the record notes a file opened now.
static int32_t QUORNotesNow(void)
{
    return QUORSessionFilesKept && QUORSessionFilesNoting;
}

int32_t QUORNoteSessionFile(int descriptor, const struct stat* file, const char* path, int32_t role)
{
    if (!QUORNotesNow() || !S_ISREG(file->st_mode)) {
        return 1;
    }
    QUORFileInQuestion_t noted = {file, descriptor, 1, {}};
    QUORTakeHandle(descriptor, nullptr, &noted.handle);
    return QUORNoteFile(&noted, path, role);
}

// The handle is taken between two looks at the path: where they see different files, it may be of
// either, and none is kept.
int32_t QUORNoteSessionPath(const char* path, int32_t role)
{
    struct stat before;
    struct stat after;
    if (!QUORNotesNow() || stat(path, &before) != 0 || !S_ISREG(before.st_mode)) {
        return 1;
    }
    QUORFileInQuestion_t noted = {&after, -1, 1, {}};
    QUORTakeHandle(-1, path, &noted.handle);
    if (stat(path, &after) != 0 || !S_ISREG(after.st_mode)) {
        return 1;
    }
    if (after.st_dev != before.st_dev || after.st_ino != before.st_ino) {
        noted.handle.size = 0;
    }
    return QUORNoteFile(&noted, path, role);
}

const QUORSessionFile_t* QUORFindSessionInput(const struct stat* file, int descriptor)
{
    QUORFileInQuestion_t inQuestion = {file, descriptor, 0, {}};
    for (int32_t i = QUORSessionFileIndex(&inQuestion, 0); i >= 0; i = QUORSessionFileIndex(&inQuestion, i + 1)) {
        if (QUORSessionFiles[i].role == QUOR_SESSION_INPUT) {
            return &QUORSessionFiles[i];
        }
    }
    return nullptr;
}

const QUORSessionFile_t* QUORFindSessionInputNamed(const char* name)
{
    for (int32_t i = 0; i < QUORNrOfSessionFiles; i++) {
        const QUORSessionFile_t* noted = &QUORSessionFiles[i];
        if (noted->role == QUOR_SESSION_INPUT && noted->name != nullptr && strcmp(noted->name, name) == 0) {
            return noted;
        }
    }
    return nullptr;
}

const QUORSessionFile_t* QUORFindSessionOutput(const struct stat* file, int descriptor)
{
    QUORFileInQuestion_t inQuestion = {file, descriptor, 0, {}};
    for (int32_t i = QUORSessionFileIndex(&inQuestion, 0); i >= 0; i = QUORSessionFileIndex(&inQuestion, i + 1)) {
        if (QUORSessionFiles[i].role != QUOR_SESSION_INPUT) {
            return &QUORSessionFiles[i];
        }
    }
    return nullptr;
}

const QUORSessionFile_t* QUORFindSessionRuntimeErrorFile(void)
{
    for (int32_t i = 0; i < QUORNrOfSessionFiles; i++) {
        if (QUORSessionFiles[i].role == QUOR_SESSION_RUNTIME_ERROR_FILE) {
            return &QUORSessionFiles[i];
        }
    }
    return nullptr;
}

const QUORSessionFile_t* QUORAnotherSessionsRuntimeErrorFile(void)
{
    static const QUORSessionFile_t another = {0, 0, QUOR_SESSION_ANOTHER_SESSIONS_RUNTIME_ERROR_FILE, nullptr, nullptr,
                                              {}, -1};
    return &another;
}

void QUORForgetSessionFile(const struct stat* file, int descriptor)
{
    QUORFileInQuestion_t inQuestion = {file, descriptor, 0, {}};
    for (int32_t i = QUORSessionFileIndex(&inQuestion, 0); i >= 0; i = QUORSessionFileIndex(&inQuestion, i)) {
        QUORFreeMemory(QUORSessionFiles[i].path);
        QUORFreeMemory(QUORSessionFiles[i].name);
        QUORNrOfSessionFiles--;
        memmove(&QUORSessionFiles[i], &QUORSessionFiles[i + 1],
                static_cast<size_t>(QUORNrOfSessionFiles - i) * sizeof(QUORSessionFile_t));
    }
}

std::string QUORSessionFileConflict(const QUORSessionFile_t* file)
{
    switch (file->role) {
    case QUOR_SESSION_INPUT:
        return std::string("it is an input of the session (") + file->path + ")";
    case QUOR_SESSION_RUNTIME_ERROR_FILE:
        return "it is the runtime error file of the session";
    case QUOR_SESSION_ANOTHER_SESSIONS_RUNTIME_ERROR_FILE:
        return "another process holds it";
    default:
        return std::string("it is an output of the session (") + file->path + ")";
    }
}

void QUORSessionFilesCleanup(void)
{
    for (int32_t i = 0; i < QUORNrOfSessionFiles; i++) {
        QUORFreeMemory(QUORSessionFiles[i].path);
        QUORFreeMemory(QUORSessionFiles[i].name);
    }
    QUORFreeMemory(QUORSessionFiles);
    QUORSessionFiles = nullptr;
    QUORNrOfSessionFiles = 0;
    QUORSessionFilesCapacity = 0;
    QUORSessionFilesKept = 0;
    QUORSessionFilesNoting = 1;
}
