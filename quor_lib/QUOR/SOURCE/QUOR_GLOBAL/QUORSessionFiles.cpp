#include "QUORSessionFiles.h"

#include <cstring>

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

// The entry of the file, whatever its role; null when the file is not noted.
static QUORSessionFile_t* QUORSessionFileOf(const struct stat* file)
{
    for (int32_t i = 0; i < QUORNrOfSessionFiles; i++) {
        if (QUORSessionFiles[i].device == file->st_dev && QUORSessionFiles[i].inode == file->st_ino) {
            return &QUORSessionFiles[i];
        }
    }
    return nullptr;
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
