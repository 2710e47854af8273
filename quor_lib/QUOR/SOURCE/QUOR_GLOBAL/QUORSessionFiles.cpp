#include "QUORSessionFiles.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "QUORMemoryUtils.h"

static int32_t QUORSessionFilesKept = 0;
static int32_t QUORSessionFilesNoting = 1;
static QUORSessionFile_t* QUORSessionFiles = nullptr;
static int32_t QUORNrOfSessionFiles = 0;
static int32_t QUORSessionFilesCapacity = 0;

QUORSessionOutputHook_t QUORSessionOutputHook = nullptr;

// The record is changed by the session's thread only; a host may walk it from any thread
// (QUORVisitSessionFiles). Each change takes the lock, so that a walk never meets an array that
// moved or an entry half made; the session's own looks need none. The order of locks that holds
// with a host: this lock is the last taken. The library takes no other lock and never calls its
// host (the output hook, the host's messageWritten and outputOpened) while it holds it, so that a
// host may ask for the answer of the session's outputs (a walk) while it holds a lock of its own
// that its calls from the library take too. A change that calls out under this lock, or takes it
// around a fork, would set an order with the host's locks that a host can break. A child that the
// host forked without exec may inherit it held by a thread that it has not got: it never takes it,
// as every call of the library there answers failure at once (the session is its parent's).
static std::mutex QUORSessionFilesLock;

// The first number of entries, doubled each time the list is full.
static const int32_t QUOR_SESSION_FILES_CHUNK = 16;

static_assert(QUOR_FILE_HANDLE_SIZE == MAX_HANDLE_SZ, "a file handle of the system fits the record's");

// A file in question: its status, and its handle, times and size (-1 where not told with the
// times), taken at the first comparison that needs them from the open descriptor or, with the
// descriptor -1, from the path that led to the file when its status was taken (null: from nowhere,
// as where the file system tells nothing).
typedef struct {
    const struct stat* status;
    int descriptor;
    const char* path;
    int32_t identityTaken;
    QUORFileHandle_t handle;
    QUORFileTimes_t times;
    int64_t size;
} QUORFileInQuestion_t;

static QUORFileInQuestion_t QUORFileInQuestion(const struct stat* status, int descriptor, const char* path)
{
    return {status, descriptor, path, 0, {}, {}, -1};
}

// The entry that stands for an input in a refusal where the file in question cannot be told from
// it (QUORInputAsTold): the last one answered, for the session's thread.
static QUORSessionFile_t QUORUntoldInput;

void QUORSessionFilesOpen(void)
{
    const std::lock_guard<std::mutex> change(QUORSessionFilesLock);
    QUORSessionFilesKept = 1;
    QUORSessionFilesNoting = 1;
}

int32_t QUORSessionFilesSetNoting(int32_t noting)
{
    const int32_t before = QUORSessionFilesNoting;
    QUORSessionFilesNoting = noting;
    return before;
}

// The handle of the file in question (from its descriptor, else its path); size 0 where the file
// system tells none.
static void QUORTakeHandle(QUORFileInQuestion_t* file)
{
    alignas(struct file_handle) unsigned char space[sizeof(struct file_handle) + MAX_HANDLE_SZ];
    struct file_handle* taken = reinterpret_cast<struct file_handle*>(space);
    taken->handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    const int answer = file->descriptor >= 0
                           ? name_to_handle_at(file->descriptor, "", taken, &mount, AT_EMPTY_PATH)
                           : name_to_handle_at(AT_FDCWD, file->path, taken, &mount, AT_SYMLINK_FOLLOW);
    file->handle.size = 0;
    if (answer == 0 && taken->handle_bytes <= MAX_HANDLE_SZ) {
        file->handle.type = taken->handle_type;
        file->handle.size = taken->handle_bytes;
        memcpy(file->handle.bytes, taken->f_handle, taken->handle_bytes);
    }
}

// The times and size of the file in question (from its descriptor, else its path); 0 where the
// system tells none of the file that its status is of (its path leads to another file by now).
static int32_t QUORTakeTimes(QUORFileInQuestion_t* file)
{
    struct statx taken;
    const unsigned int wanted = STATX_INO | STATX_MTIME | STATX_BTIME | STATX_SIZE;
    const int answer = file->descriptor >= 0 ? statx(file->descriptor, "", AT_EMPTY_PATH, wanted, &taken)
                                             : statx(AT_FDCWD, file->path, 0, wanted, &taken);
    if (answer != 0 || (file->descriptor < 0 && (makedev(taken.stx_dev_major, taken.stx_dev_minor) !=
                                                     file->status->st_dev ||
                                                 taken.stx_ino != file->status->st_ino))) {
        return 0;
    }
    file->times.birthTold = (taken.stx_mask & STATX_BTIME) != 0;
    file->times.birth = taken.stx_btime;
    file->times.modified = taken.stx_mtime;
    file->size = static_cast<int64_t>(taken.stx_size);
    return 1;
}

// Takes the handle and times of the file in question, once. From a path, the handle is taken
// between two looks at it, that at the file's status and that at its times: where they see
// different files, the handle may be of either, and nothing is told. errno stays as it was.
// Allocates nothing.
static void QUORTakeIdentity(QUORFileInQuestion_t* file)
{
    const int32_t taken = file->identityTaken;
    file->identityTaken = 1;
    if (taken || (file->descriptor < 0 && file->path == nullptr)) {
        return;
    }
    const int error = errno;
    QUORTakeHandle(file);
    if (!QUORTakeTimes(file)) {
        file->handle.size = 0;
        file->times.birthTold = 0;
    }
    errno = error;
}

static int32_t QUORSameTime(const struct statx_timestamp* time, const struct statx_timestamp* other)
{
    return time->tv_sec == other->tv_sec && time->tv_nsec == other->tv_nsec;
}

// Whether the entry is of the file in question: the same device and inode and, beyond them, as far
// as both tell: the same handle. Where either tells no handle, an input's entry is of every file of
// its device and inode: an overlay mount's copy of a file of its lower layer, made where the file
// is written, renamed or linked, keeps the inode number but is born and modified anew, so that no
// time tells an input from a file that took its inode (an output that the session makes anew is
// told apart where it is opened). An output's entry, noted from the descriptor that the session
// writes it by, is of the file born or last modified when it was (or, where neither tells a birth
// time, of every file of its device and inode). Allocates nothing.
static int32_t QUORIsNotedFile(const QUORSessionFile_t* noted, QUORFileInQuestion_t* file)
{
    if (noted->device != file->status->st_dev || noted->inode != file->status->st_ino) {
        return 0;
    }
    if (noted->handle.size == 0 && (noted->role == QUOR_SESSION_INPUT || !noted->times.birthTold)) {
        return 1;
    }
    QUORTakeIdentity(file);
    if (noted->handle.size != 0 && file->handle.size != 0) {
        return file->handle.type == noted->handle.type && file->handle.size == noted->handle.size &&
               memcmp(file->handle.bytes, noted->handle.bytes, file->handle.size) == 0;
    }
    return noted->role == QUOR_SESSION_INPUT || !noted->times.birthTold || !file->times.birthTold ||
           QUORSameTime(&file->times.birth, &noted->times.birth) ||
           QUORSameTime(&file->times.modified, &noted->times.modified);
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

// Whether the file has an entry that stands for this noting: of an output, any entry of an output;
// of an input, any entry of an output, an input's only where it was read by the same name (name
// null: not resolved). An input's entry never stands for an output: the file is an output that took
// the inode of an input gone since. An output that becomes the runtime error file takes that role.
static int32_t QUORNotedAlready(QUORFileInQuestion_t* file, const char* name, int32_t role)
{
    for (int32_t i = QUORSessionFileIndex(file, 0); i >= 0; i = QUORSessionFileIndex(file, i + 1)) {
        QUORSessionFile_t* noted = &QUORSessionFiles[i];
        if (noted->role != QUOR_SESSION_INPUT) {
            if (role == QUOR_SESSION_RUNTIME_ERROR_FILE) {
                const std::lock_guard<std::mutex> change(QUORSessionFilesLock);
                noted->role = role;
            }
            return 1;
        }
        const int32_t sameName = name == nullptr ? noted->name == nullptr
                                                 : noted->name != nullptr && strcmp(name, noted->name) == 0;
        if (role == QUOR_SESSION_INPUT && sameName) {
            return 1;
        }
    }
    return 0;
}

// The output entry of the file in question; null when it has none. Of a file whose device and
// inode several outputs had in turn (a file made where an output was removed), the last one
// noted: the file in question where no handle or time tells them apart.
static QUORSessionFile_t* QUORSessionOutputEntry(QUORFileInQuestion_t* file)
{
    QUORSessionFile_t* output = nullptr;
    for (int32_t i = QUORSessionFileIndex(file, 0); i >= 0; i = QUORSessionFileIndex(file, i + 1)) {
        if (QUORSessionFiles[i].role != QUOR_SESSION_INPUT) {
            output = &QUORSessionFiles[i];
        }
    }
    return output;
}

// An output noted for an opening: its writing starts, and the hook learns of it.
static void QUORStartOutput(QUORFileInQuestion_t* file, const char* path, int32_t role)
{
    if (role == QUOR_SESSION_INPUT) {
        return;
    }
    QUORSessionFile_t* output = QUORSessionOutputEntry(file);
    if (output != nullptr) {
        const std::lock_guard<std::mutex> change(QUORSessionFilesLock);
        output->writing = QUOR_OUTPUT_UNDER_WAY;
    }
    if (QUORSessionOutputHook != nullptr) {
        QUORSessionOutputHook(role, path);
    }
}

// Notes the file in question with its handle and times, taken already.
static int32_t QUORNoteFile(QUORFileInQuestion_t* file, const char* path, int32_t role)
{
    char resolved[PATH_MAX];
    const char* name = role == QUOR_SESSION_INPUT ? realpath(path, resolved) : nullptr;
    if (QUORNotedAlready(file, name, role)) {
        QUORStartOutput(file, path, role);
        return 1;
    }
    char* pathCopy = QUORCopyText(path);
    char* nameCopy = name != nullptr ? QUORCopyText(name) : nullptr;
    {
        const std::lock_guard<std::mutex> change(QUORSessionFilesLock);
        if (pathCopy == nullptr || (name != nullptr && nameCopy == nullptr) || !QUORGrowSessionFiles()) {
            QUORFreeMemory(pathCopy);
            QUORFreeMemory(nameCopy);
            return 0;
        }
        QUORSessionFiles[QUORNrOfSessionFiles++] = {file->status->st_dev, file->status->st_ino, role, pathCopy,
                                                    nameCopy, file->handle, file->times,
                                                    file->status->st_nlink > 1 ? file->size : -1,
                                                    QUOR_OUTPUT_UNDER_WAY};
    }
    QUORStartOutput(file, path, role);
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
    QUORFileInQuestion_t noted = QUORFileInQuestion(file, descriptor, nullptr);
    QUORTakeIdentity(&noted);
    return QUORNoteFile(&noted, path, role);
}

int32_t QUORNoteSessionPath(const char* path, int32_t role)
{
    struct stat status;
    if (!QUORNotesNow() || stat(path, &status) != 0 || !S_ISREG(status.st_mode)) {
        return 1;
    }
    QUORFileInQuestion_t noted = QUORFileInQuestion(&status, -1, path);
    QUORTakeIdentity(&noted);
    return QUORNoteFile(&noted, path, role);
}

// The entry of the file in question that is an input (inputs 1) or an output (inputs 0): the first
// entry of an output; the first entry of an input noted after the last entry of an output of the
// file, as an output noted after an input of its device and inode took that inode once the input
// was gone (an input's entry is of every file of its device and inode where no handle is told).
static const QUORSessionFile_t* QUORFindFile(QUORFileInQuestion_t* file, int32_t inputs)
{
    const QUORSessionFile_t* input = nullptr;
    for (int32_t i = QUORSessionFileIndex(file, 0); i >= 0; i = QUORSessionFileIndex(file, i + 1)) {
        const QUORSessionFile_t* noted = &QUORSessionFiles[i];
        if (noted->role != QUOR_SESSION_INPUT) {
            if (!inputs) {
                return noted;
            }
            input = nullptr;
        } else if (input == nullptr) {
            input = noted;
        }
    }
    return inputs ? input : nullptr;
}

// Whether the file in question, looked at through its descriptor or path, tells no handle; 0 for a
// file that is not looked at (device and inode alone decide).
static int32_t QUORTellsNoHandle(QUORFileInQuestion_t* file)
{
    if (file->descriptor < 0 && file->path == nullptr) {
        return 0;
    }
    QUORTakeIdentity(file);
    return file->handle.size == 0;
}

// The input's entry as a refusal tells it: the entry itself where both it and the file in question
// tell a handle (and the handles agreed), or where the file is not looked at; else, as the file
// cannot be told from the input, an entry that stands for the input in the role (a stand-in that
// the next look replaces).
static const QUORSessionFile_t* QUORInputAsTold(const QUORSessionFile_t* input, QUORFileInQuestion_t* file,
                                                int32_t role)
{
    if (input->handle.size != 0 && !QUORTellsNoHandle(file)) {
        return input;
    }
    QUORUntoldInput = *input;
    QUORUntoldInput.role = role;
    return &QUORUntoldInput;
}

// The input noted without a handle and with a second link (its size kept) that had the size and
// modification time of the file in question when it was read, where the file tells no handle
// either: an overlay mount's copy of a file of its lower layer that has a second link there takes
// an inode number of its own, and, where the mount's layers lie on two file systems, the device
// that the mount shows for its upper layer, but keeps the size and modification time (a file with
// one link keeps its device and inode number). So the device is not looked at: a file of the size
// and time of such an input on any device (a copy that kept them, on another mount too) is taken
// for it. Null when there is none. The file's handle is looked for only where an input has its
// size and time.
static const QUORSessionFile_t* QUORInputOfSizeAndTime(QUORFileInQuestion_t* file)
{
    const struct timespec* modified = &file->status->st_mtim;
    for (int32_t i = 0; i < QUORNrOfSessionFiles; i++) {
        const QUORSessionFile_t* noted = &QUORSessionFiles[i];
        if (noted->role == QUOR_SESSION_INPUT && noted->handle.size == 0 && noted->size == file->status->st_size &&
            noted->times.modified.tv_sec == modified->tv_sec && noted->times.modified.tv_nsec == modified->tv_nsec) {
            return QUORTellsNoHandle(file) ? noted : nullptr;
        }
    }
    return nullptr;
}

// The input of the session that the file in question is (QUORFindFile), as a refusal tells it; or,
// where the file is no noted file of the session, the input with a second link that it cannot be
// told from by its size and modification time.
static const QUORSessionFile_t* QUORFindInput(QUORFileInQuestion_t* file)
{
    const QUORSessionFile_t* input = QUORFindFile(file, 1);
    if (input != nullptr) {
        return QUORInputAsTold(input, file, QUOR_SESSION_INPUT_UNTOLD_BY_INODE);
    }
    input = QUORInputOfSizeAndTime(file);
    return input != nullptr && QUORFindFile(file, 0) == nullptr
               ? QUORInputAsTold(input, file, QUOR_SESSION_INPUT_UNTOLD_BY_SIZE_AND_TIME)
               : nullptr;
}

// The input (inputs 1, as QUORFindInput answers it) or output entry of the file that path leads to
// now.
static const QUORSessionFile_t* QUORFindFileAt(const char* path, int32_t inputs)
{
    struct stat status;
    if (stat(path, &status) != 0) {
        return nullptr;
    }
    QUORFileInQuestion_t inQuestion = QUORFileInQuestion(&status, -1, path);
    return inputs ? QUORFindInput(&inQuestion) : QUORFindFile(&inQuestion, 0);
}

const QUORSessionFile_t* QUORFindSessionInput(const struct stat* file, int descriptor)
{
    QUORFileInQuestion_t inQuestion = QUORFileInQuestion(file, descriptor, nullptr);
    return QUORFindInput(&inQuestion);
}

const QUORSessionFile_t* QUORFindSessionInputAt(const char* path)
{
    return QUORFindFileAt(path, 1);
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
    QUORFileInQuestion_t inQuestion = QUORFileInQuestion(file, descriptor, nullptr);
    return QUORFindFile(&inQuestion, 0);
}

const QUORSessionFile_t* QUORFindSessionOutputAt(const char* path)
{
    return QUORFindFileAt(path, 0);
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
                                              {}, {}};
    return &another;
}

void QUORForgetSessionFile(const struct stat* file, int descriptor)
{
    QUORFileInQuestion_t inQuestion = QUORFileInQuestion(file, descriptor, nullptr);
    const std::lock_guard<std::mutex> change(QUORSessionFilesLock);
    for (int32_t i = QUORSessionFileIndex(&inQuestion, 0); i >= 0; i = QUORSessionFileIndex(&inQuestion, i)) {
        QUORFreeMemory(QUORSessionFiles[i].path);
        QUORFreeMemory(QUORSessionFiles[i].name);
        QUORNrOfSessionFiles--;
        memmove(&QUORSessionFiles[i], &QUORSessionFiles[i + 1],
                static_cast<size_t>(QUORNrOfSessionFiles - i) * sizeof(QUORSessionFile_t));
    }
}

const QUORWrittenFile_t* QUORWrittenFile(int descriptor, QUORWrittenFile_t* written)
{
    if (fstat(descriptor, &written->status) != 0) {
        return nullptr;
    }
    QUORFileInQuestion_t file = QUORFileInQuestion(&written->status, descriptor, nullptr);
    QUORTakeIdentity(&file);
    written->handle = file.handle;
    written->times = file.times;
    return written;
}

// Notes the writing of the output entry of the file in question, where it has one.
static void QUORNoteOutputWriting(QUORFileInQuestion_t* file, int32_t writing)
{
    QUORSessionFile_t* output = QUORSessionOutputEntry(file);
    if (output == nullptr || (writing == QUOR_OUTPUT_WHOLE && output->writing == QUOR_OUTPUT_NOT_WHOLE)) {
        return;
    }
    const std::lock_guard<std::mutex> change(QUORSessionFilesLock);
    output->writing = writing;
}

void QUORNoteWrittenOutput(const QUORWrittenFile_t* written, int32_t writing)
{
    QUORFileInQuestion_t file = {&written->status, -1, nullptr, 1, written->handle, written->times, -1};
    QUORNoteOutputWriting(&file, writing);
}

void QUORNoteSessionOutputWritingAt(const char* path, const struct stat* file, int32_t writing)
{
    QUORFileInQuestion_t inQuestion = QUORFileInQuestion(file, -1, path);
    QUORNoteOutputWriting(&inQuestion, writing);
}

void QUORNoteSessionOutputWriting(const struct stat* file, int32_t writing)
{
    QUORFileInQuestion_t inQuestion = QUORFileInQuestion(file, -1, nullptr);
    QUORNoteOutputWriting(&inQuestion, writing);
}

const QUORSessionFile_t* QUORSessionFileEntry(int32_t index)
{
    return QUORSessionFilesKept && index >= 0 && index < QUORNrOfSessionFiles ? &QUORSessionFiles[index] : nullptr;
}

std::string QUORSessionFileConflict(const QUORSessionFile_t* file)
{
    switch (file->role) {
    case QUOR_SESSION_INPUT:
        return std::string("it is an input of the session (") + file->path + ")";
    case QUOR_SESSION_INPUT_UNTOLD_BY_INODE:
        return std::string("it cannot be told from an input of the session (") + file->path +
               "): same device and inode, and the file system tells no file handle";
    case QUOR_SESSION_INPUT_UNTOLD_BY_SIZE_AND_TIME:
        return std::string("it cannot be told from an input of the session (") + file->path +
               "): same size and modification time as that input had when it was read, and the file system tells "
               "no file handle";
    case QUOR_SESSION_RUNTIME_ERROR_FILE:
        return "it is the runtime error file of the session";
    case QUOR_SESSION_ANOTHER_SESSIONS_RUNTIME_ERROR_FILE:
        return "another process holds it";
    default:
        return std::string("it is an output of the session (") + file->path + ")";
    }
}

void QUORVisitSessionFiles(void (*visit)(const QUORSessionFile_t* file, void* context), void* context)
{
    const std::lock_guard<std::mutex> walk(QUORSessionFilesLock);
    for (int32_t i = 0; QUORSessionFilesKept && i < QUORNrOfSessionFiles; i++) {
        visit(&QUORSessionFiles[i], context);
    }
}

void QUORSessionFilesCleanup(void)
{
    const std::lock_guard<std::mutex> change(QUORSessionFilesLock);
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
