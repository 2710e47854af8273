#include "QUORSessionFiles.h"

#include <cerrno>
#include <cstring>

#include "QUORFileAccess.h"
#include "QUORMemoryUtils.h"

static int32_t QUORSessionFilesKept = 0;
static int32_t QUORSessionFilesNoting = 1;
static QUORSessionFile_t* QUORSessionFiles = nullptr;
static int32_t QUORNrOfSessionFiles = 0;
static int32_t QUORSessionFilesCapacity = 0;

// The first number of entries, doubled each time the list is full.
static const int32_t QUOR_SESSION_FILES_CHUNK = 16;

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

// Whether the entry's path no longer leads to its file: it names no file, or another one. The
// session no longer holds an input or a plain output open, so that its file may have been
// replaced under its name (an input saved by rename, an output removed) and its inode taken by
// another file since. The runtime error file, which the session holds open, keeps its inode
// whatever its name leads to. A look at the path that fails for another reason leaves the entry
// as it is. Allocates nothing.
static int32_t QUORSessionFileGone(const QUORSessionFile_t* noted)
{
    if (noted->role == QUOR_SESSION_RUNTIME_ERROR_FILE) {
        return 0;
    }
    struct stat status;
    if (stat(noted->path, &status) != 0) {
        return QUORNamesNoFile(errno);
    }
    return status.st_dev != noted->device || status.st_ino != noted->inode;
}

// Forgets the entry at the index.
static void QUORDropSessionFile(int32_t index)
{
    QUORFreeMemory(QUORSessionFiles[index].path);
    QUORNrOfSessionFiles--;
    memmove(&QUORSessionFiles[index], &QUORSessionFiles[index + 1],
            static_cast<size_t>(QUORNrOfSessionFiles - index) * sizeof(QUORSessionFile_t));
}

// The index of the entry of the device and inode of the file; -1 when none has them.
static int32_t QUORSessionFileIndex(const struct stat* file)
{
    for (int32_t i = 0; i < QUORNrOfSessionFiles; i++) {
        if (QUORSessionFiles[i].device == file->st_dev && QUORSessionFiles[i].inode == file->st_ino) {
            return i;
        }
    }
    return -1;
}

// The entry of the file, whatever its role; null when the file is not noted. An entry whose path
// no longer leads to its file (QUORSessionFileGone) is of another file that took its inode: it is
// dropped, and the file is not noted.
static QUORSessionFile_t* QUORSessionFileOf(const struct stat* file)
{
    const int32_t index = QUORSessionFileIndex(file);
    if (index >= 0 && QUORSessionFileGone(&QUORSessionFiles[index])) {
        QUORDropSessionFile(index);
        return nullptr;
    }
    return index >= 0 ? &QUORSessionFiles[index] : nullptr;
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

int32_t QUORNoteSessionFile(const struct stat* file, const char* path, int32_t role)
{
    if (!QUORSessionFilesKept || !QUORSessionFilesNoting || !S_ISREG(file->st_mode)) {
        return 1;
    }
    QUORSessionFile_t* noted = QUORSessionFileOf(file);
    if (noted != nullptr) {
        if (role == QUOR_SESSION_RUNTIME_ERROR_FILE && noted->role == QUOR_SESSION_OUTPUT) {
            noted->role = role;
        }
        return 1;
    }
    const size_t pathSize = strlen(path) + 1;
    char* copy = static_cast<char*>(QUORAllocateMemory(QUOR_MEMORY_USER_QUOR, static_cast<int32_t>(pathSize)));
    if (copy == nullptr || !QUORGrowSessionFiles()) {
        QUORFreeMemory(copy);
        return 0;
    }
    QUORSetFileLineTrace(copy, __FILE__, __LINE__);
    memcpy(copy, path, pathSize);
    QUORSessionFiles[QUORNrOfSessionFiles++] = {file->st_dev, file->st_ino, role, copy};
    return 1;
}

const QUORSessionFile_t* QUORFindSessionInput(const struct stat* file)
{
    const QUORSessionFile_t* noted = QUORSessionFileOf(file);
    return noted != nullptr && noted->role == QUOR_SESSION_INPUT ? noted : nullptr;
}

const QUORSessionFile_t* QUORFindSessionOutput(const struct stat* file)
{
    const QUORSessionFile_t* noted = QUORSessionFileOf(file);
    return noted != nullptr && noted->role != QUOR_SESSION_INPUT ? noted : nullptr;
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

void QUORForgetSessionFile(const struct stat* file)
{
    const int32_t index = QUORSessionFileIndex(file);
    if (index >= 0) {
        QUORDropSessionFile(index);
    }
}

std::string QUORSessionFileConflict(const QUORSessionFile_t* file)
{
    switch (file->role) {
    case QUOR_SESSION_INPUT:
        return std::string("it is an input of the session (") + file->path + ")";
    case QUOR_SESSION_RUNTIME_ERROR_FILE:
        return "it is the runtime error file of the session";
    default:
        return std::string("it is an output of the session (") + file->path + ")";
    }
}

void QUORSessionFilesCleanup(void)
{
    for (int32_t i = 0; i < QUORNrOfSessionFiles; i++) {
        QUORFreeMemory(QUORSessionFiles[i].path);
    }
    QUORFreeMemory(QUORSessionFiles);
    QUORSessionFiles = nullptr;
    QUORNrOfSessionFiles = 0;
    QUORSessionFilesCapacity = 0;
    QUORSessionFilesKept = 0;
    QUORSessionFilesNoting = 1;
}
