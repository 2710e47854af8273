#include "QUORFileUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QUORAbortedCall.h"
#include "QUORFileAccess.h"
#include "QUORStringUtils.h"
#include "QUORWriteStream.h"

static const char* const QUOR_DEFAULT_DIRECTORY = ".";
static const size_t QUOR_PATH_LENGTH = QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1;

// The normalised directory list and file name of an open or a look-up.
typedef struct {
    char directories[QUOR_MAX_DIRECTORY_LENGTH];
    char name[QUOR_MAX_FILENAME_LENGTH];
    int32_t absolute;
} QUORFileRequest_t;

void QUORFixPath(const char* source, char* destination, size_t destinationSize)
{
    if (destinationSize == 0) {
        return;
    }
    size_t length = 0;
    for (const char* c = source; *c != '\0' && length < destinationSize - 1; c++) {
        destination[length++] = *c == '\\' && c[1] != ' ' ? '/' : *c;
    }
    destination[length] = '\0';
}

int32_t QUORCheckIfAbsPath(const char* name)
{
    if (name[0] == '/') {
        return 1;
    }
    const char drive = name[0];
    const int32_t letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    return letter && name[1] == ':' && name[2] == '\\';
}

static void QUORPrepareRequest(const char* baseDirs, const char* fileName, QUORFileRequest_t* request)
{
    QUORFixPath(baseDirs, request->directories, sizeof(request->directories));
    if (request->directories[0] == '\0') {
        QUORStringCopy(request->directories, sizeof(request->directories), QUOR_DEFAULT_DIRECTORY);
    }
    QUORFixPath(fileName, request->name, sizeof(request->name));
    request->absolute = QUORCheckIfAbsPath(request->name);
}

// Copies the next ";"-separated entry of *list into entry and moves *list past it; 0 at the end.
static int32_t QUORNextDirectory(const char** list, char* entry, size_t entrySize)
{
    if (**list == '\0') {
        return 0;
    }
    const size_t length = strcspn(*list, ";");
    snprintf(entry, entrySize, "%.*s", static_cast<int>(length), *list);
    *list += length;
    if (**list == ';') {
        (*list)++;
    }
    return 1;
}

// After an opening failed, errno telling why: an input that exists but cannot be read aborts the
// call (QUORAbortOnUnreadableFile), an output only when memory ran out; any other failure is the
// caller's to report.
static void QUORAbortOnOpenFailure(const char* path, int32_t mode)
{
    if (mode == QUOR_FILE_READ) {
        QUORAbortOnUnreadableFile(path);
    } else {
        QUORAbortOnOpenOutOfMemory();
    }
}

// Only a regular file (or a link to one) is opened for reading. A folder would read as an empty
// file, a named pipe would keep the opening or the reading waiting for another process, and a
// device would read without end: each counts as not opened. What the name is is looked at first,
// so that a device is never opened; the opening itself does not wait, in case a named pipe came
// in place of the file in between, and the descriptor is made blocking once it is known to be a
// file's. An output of the session, which it emptied and writes (its runtime error file, a report
// file), would be read as what the session wrote: it is refused too.
int QUOROpenInput(const char* path, mode_t* refusedType, const QUORSessionFile_t** output)
{
    *refusedType = 0;
    *output = nullptr;
    struct stat status;
    errno = 0;
    if (stat(path, &status) != 0) {
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        *refusedType = status.st_mode & S_IFMT;
        errno = 0;
        return -1;
    }
    errno = 0;
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    errno = 0;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(descriptor);
        *refusedType = error == 0 ? status.st_mode & S_IFMT : 0;
        errno = error;
        return -1;
    }
    *output = QUORFindSessionOutput(&status, descriptor);
    if (*output != nullptr || !QUORNoteSessionFile(descriptor, &status, path, QUOR_SESSION_INPUT)) {
        close(descriptor);
        errno = *output != nullptr ? 0 : ENOMEM;
        return -1;
    }
    return descriptor;
}

// A file of the session that the opening would take the other way aborts the call: an input that
// the session writes would be read as what it wrote, and an output that is an input (or the
// session's runtime error file) would replace it. The engine core writes its report files only.
[[noreturn]] static void QUORAbortOnSessionFile(const char* path, int32_t mode, const QUORSessionFile_t* file)
{
    const std::string reason = QUORSessionFileConflict(file);
    if (mode == QUOR_FILE_READ) {
        QUORAbortUnreadableInput(path, reason);
    }
    throw QUORAbortedCall(std::string("Cannot create report file ") + path + ": " + reason);
}

// Opens an input as QUOROpenInput does, or creates an output through the output opener
// (QUOROpenOutput: a regular file only). An input that does not exist is not opened; one that
// exists but cannot be opened (no descriptor left, no permission) aborts the call, as a stream
// that cannot be made for want of memory does, and so does a file of the session opened the
// other way. A name that is something else than a file leaves its file type bits in *refusedType.
static FILE* QUOROpenPath(const char* path, int32_t mode, mode_t* refusedType)
{
    const QUORSessionFile_t* sessionFile = nullptr;
    const int descriptor =
        mode == QUOR_FILE_WRITE
            ? QUOROpenOutput(path, QUOR_OUTPUT_FILES_ONLY, QUOR_SESSION_REPORT_FILE, refusedType, &sessionFile)
            : QUOROpenInput(path, refusedType, &sessionFile);
    if (sessionFile != nullptr) {
        QUORAbortOnSessionFile(path, mode, sessionFile);
    }
    FILE* stream = nullptr;
    if (descriptor >= 0) {
        errno = 0;
        stream = mode == QUOR_FILE_WRITE ? QUORWriteStreamOpen(descriptor) : fdopen(descriptor, "rb");
        if (stream == nullptr) {
            const int error = errno;
            close(descriptor);
            errno = error != 0 ? error : EIO;
        }
    }
    if (stream == nullptr && errno != 0) {
        QUORAbortOnOpenFailure(path, mode);
    }
    return stream;
}

// The first non-empty entry of a normalised directory list, empty when it holds none.
static void QUORFirstDirectory(const char* list, char* directory, size_t directorySize)
{
    while (QUORNextDirectory(&list, directory, directorySize)) {
        if (directory[0] != '\0') {
            return;
        }
    }
    directory[0] = '\0';
}

// The path of a request under which a file is written: the name itself when it is absolute, else
// the first non-empty directory joined with it; 0 when the list holds no directory.
static int32_t QUOROutputPath(const QUORFileRequest_t* request, char* path, size_t pathSize)
{
    if (request->absolute) {
        QUORStringCopy(path, pathSize, request->name);
        return 1;
    }
    char directory[QUOR_MAX_DIRECTORY_LENGTH];
    QUORFirstDirectory(request->directories, directory, sizeof(directory));
    if (directory[0] == '\0') {
        return 0;
    }
    snprintf(path, pathSize, "%s/%s", directory, request->name);
    return 1;
}

// Whether the arguments of an opening or a look-up name a file at all.
static int32_t QUORNamesAFile(const char* baseDirs, const char* fileName)
{
    return baseDirs != nullptr && fileName != nullptr && fileName[0] != '\0';
}

// Opens an input as QUORFileOpen does; where nothing was opened, the first name of the directories
// held by something else than a file aborts the call when nonFileAborts is set.
static FILE* QUORFileOpenRead(const QUORFileRequest_t* request, int32_t nonFileAborts)
{
    char refusedPath[QUOR_PATH_LENGTH] = "";
    mode_t refusedType = 0;
    FILE* stream = nullptr;
    if (request->absolute) {
        stream = QUOROpenPath(request->name, QUOR_FILE_READ, &refusedType);
        QUORStringCopy(refusedPath, sizeof(refusedPath), request->name);
    } else {
        const char* list = request->directories;
        char entry[QUOR_MAX_DIRECTORY_LENGTH];
        while (stream == nullptr && QUORNextDirectory(&list, entry, sizeof(entry))) {
            if (entry[0] == '\0') {
                continue;
            }
            char path[QUOR_PATH_LENGTH];
            snprintf(path, sizeof(path), "%s/%s", entry, request->name);
            mode_t type = 0;
            stream = QUOROpenPath(path, QUOR_FILE_READ, &type);
            if (stream == nullptr && type != 0 && refusedType == 0) {
                refusedType = type;
                QUORStringCopy(refusedPath, sizeof(refusedPath), path);
            }
        }
    }
    if (stream == nullptr && nonFileAborts && refusedType != 0) {
        QUORAbortUnreadableFile(refusedPath, 0, refusedType);
    }
    return stream;
}

FILE* QUORFileOpen(const char* baseDirs, const char* fileName, int32_t mode)
{
    if (!QUORNamesAFile(baseDirs, fileName) || (mode != QUOR_FILE_READ && mode != QUOR_FILE_WRITE)) {
        return nullptr;
    }
    QUORFileRequest_t request;
    QUORPrepareRequest(baseDirs, fileName, &request);
    if (mode == QUOR_FILE_READ) {
        return QUORFileOpenRead(&request, 0);
    }
    char path[QUOR_PATH_LENGTH];
    mode_t refusedType = 0;
    return QUOROutputPath(&request, path, sizeof(path)) ? QUOROpenPath(path, mode, &refusedType) : nullptr;
}

FILE* QUORFileOpenPath(const char* path)
{
    mode_t refusedType = 0;
    return QUOROpenPath(path, QUOR_FILE_READ, &refusedType);
}

FILE* QUORFileOpenInput(const char* baseDirs, const char* fileName)
{
    if (!QUORNamesAFile(baseDirs, fileName)) {
        return nullptr;
    }
    QUORFileRequest_t request;
    QUORPrepareRequest(baseDirs, fileName, &request);
    return QUORFileOpenRead(&request, 1);
}

int32_t QUORFileClose(FILE* stream)
{
    return fclose(stream);
}

// The error number of a call that failed; errno is never left at 0 by one, but a failure must
// not pass for a success should it be.
static int32_t QUORLastError(void)
{
    return errno != 0 ? errno : EIO;
}

// A failed write drops what it could not write and sets the stream's error flag: when nothing
// written after it waits in the buffer, the flush succeeds and only the flag is left, and only the
// close of a stream of QUORWriteStreamOpen still tells the write's reason.
int32_t QUORFileFinish(FILE* stream)
{
    errno = 0;
    const int32_t flushError = fflush(stream) != 0 ? QUORLastError() : 0;
    const int32_t flagged = ferror(stream);
    errno = 0;
    const int32_t closeError = fclose(stream) != 0 ? QUORLastError() : 0;
    if (flushError != 0) {
        return flushError;
    }
    return closeError != 0 ? closeError : flagged ? EIO : 0;
}

// Looked up without opening the file, so that a reader that holds it open needs no second
// descriptor: QUORFileOpen reads the first regular file of the name, and aborts the call when one
// of the name exists there but cannot be opened.
const char* QUORGetFileDir(const char* baseDirs, const char* fileName)
{
    static char directory[QUOR_MAX_DIRECTORY_LENGTH];
    if (baseDirs == nullptr || fileName == nullptr) {
        return nullptr;
    }
    directory[0] = '\0';
    QUORFileRequest_t request;
    QUORPrepareRequest(baseDirs, fileName, &request);
    if (request.name[0] == '\0' || request.absolute) {
        return directory;
    }
    const char* list = request.directories;
    while (QUORNextDirectory(&list, directory, sizeof(directory))) {
        if (directory[0] == '\0') {
            continue;
        }
        char path[QUOR_PATH_LENGTH];
        snprintf(path, sizeof(path), "%s/%s", directory, request.name);
        struct stat status;
        if (stat(path, &status) == 0 && S_ISREG(status.st_mode)) {
            return directory;
        }
    }
    directory[0] = '\0';
    return directory;
}

void QUORGetFilePath(const char* baseDirs, const char* fileName, char* path, size_t pathSize)
{
    const char* directory = QUORGetFileDir(baseDirs, fileName);
    if (directory == nullptr || directory[0] == '\0') {
        QUORGetOutputFilePath(baseDirs, fileName, path, pathSize);
        return;
    }
    char name[QUOR_MAX_FILENAME_LENGTH];
    QUORFixPath(fileName, name, sizeof(name));
    snprintf(path, pathSize, "%s/%s", directory, name);
}

void QUORGetOutputFilePath(const char* baseDirs, const char* fileName, char* path, size_t pathSize)
{
    if (pathSize == 0) {
        return;
    }
    path[0] = '\0';
    if (!QUORNamesAFile(baseDirs, fileName)) {
        return;
    }
    QUORFileRequest_t request;
    QUORPrepareRequest(baseDirs, fileName, &request);
    QUOROutputPath(&request, path, pathSize);
}

void QUORGetOutputDirectory(const char* baseDirs, char* directory, size_t directorySize)
{
    if (directorySize == 0) {
        return;
    }
    directory[0] = '\0';
    if (baseDirs == nullptr) {
        return;
    }
    QUORFileRequest_t request;
    QUORPrepareRequest(baseDirs, "", &request);
    QUORFirstDirectory(request.directories, directory, directorySize);
}

void QUORLetOwnerUseFolder(const char* path)
{
    const int error = errno;
    struct stat made;
    if (lstat(path, &made) == 0 && S_ISDIR(made.st_mode) && (made.st_mode & S_IRWXU) != S_IRWXU) {
        chmod(path, (made.st_mode & 07777) | S_IRWXU);
    }
    errno = error;
}

int32_t QUORCreateDirectory(const char* path)
{
    if (mkdir(path, 0755) == 0) {
        QUORLetOwnerUseFolder(path);
        return 1;
    }
    struct stat status;
    return errno == EEXIST && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// ---------------------------------------------------------------------------------------------
// Sniffers

static void QUORTrimTrailingWhiteSpace(char* line)
{
    size_t length = strlen(line);
    while (length > 0 && strchr("\t\n\r ", line[length - 1]) != nullptr) {
        line[--length] = '\0';
    }
}

static int32_t QUORIsCommentLetter(char c)
{
    return c == 'C' || c == 'c';
}

int32_t QUORCheckLine(char* line)
{
    line[strnlen(line, QUOR_MAX_LINE_LENGTH - 1)] = '\0';
    int32_t inQuotes = 0;
    for (char* c = line; *c != '\0'; c++) {
        if (*c == '"') {
            inQuotes = !inQuotes;
        } else if (*c == '#' && !inQuotes) {
            *c = '\0';
            break;
        }
    }
    if (QUORIsCommentLetter(line[0]) && line[1] == ' ') {
        line[0] = '\0';
        return 0;
    }
    QUORTrimTrailingWhiteSpace(line);
    if (line[0] == '\0') {
        return 0;
    }
    if (QUORIsCommentLetter(line[0]) && line[1] == '\0') {
        line[0] = '\0';
        return 0;
    }
    return 1;
}

// Reads lines until one holds content; 1 with that line in line, 0 at the end of the stream.
static int32_t QUORReadContentLine(FILE* stream, char* line)
{
    rewind(stream);
    while (fgets(line, QUOR_MAX_LINE_LENGTH, stream) != nullptr) {
        if (QUORCheckLine(line)) {
            return 1;
        }
    }
    return 0;
}

// 1 when text begins with prefix (upper case letters), letter case of text ignored.
static int32_t QUORBeginsWith(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; text++, prefix++) {
        const char c = *text >= 'a' && *text <= 'z' ? static_cast<char>(*text - 'a' + 'A') : *text;
        if (c != *prefix) {
            return 0;
        }
    }
    return 1;
}

int32_t QUORCheckIfPOR(FILE* stream)
{
    char line[QUOR_MAX_LINE_LENGTH];
    if (!QUORReadContentLine(stream, line)) {
        return 0;
    }
    return strlen(line) >= 12 && line[4] == ' ' && line[10] == ' ' &&
           (QUORBeginsWith(line, "POR_") || QUORBeginsWith(line, "LOR_"));
}

int32_t QUORCheckIfEVF(FILE* stream)
{
    static const int32_t QUOR_EVF_BLANKS[] = {4, 5, 16, 17, 19, 20, 41, 42};
    char line[QUOR_MAX_LINE_LENGTH];
    if (!QUORReadContentLine(stream, line) || strlen(line) < 44) {
        return 0;
    }
    for (int32_t position : QUOR_EVF_BLANKS) {
        if (line[position] != ' ') {
            return 0;
        }
    }
    return line[18] == 'P' || line[18] == 'R' || line[18] == 'L';
}

int32_t QUORCheckIfXMLFile(FILE* stream)
{
    char line[QUOR_MAX_LINE_LENGTH];
    rewind(stream);
    while (fgets(line, sizeof(line), stream) != nullptr) {
        if (strspn(line, " \t\r\n") == strlen(line)) {
            continue;
        }
        const char* text = line + strspn(line, " \t");
        QUORTrimTrailingWhiteSpace(line);
        return strlen(text) > 3 && (QUORBeginsWith(text, "<!--") || QUORBeginsWith(text, "<?XML"));
    }
    return 0;
}

int32_t QUORReadWholeFile(FILE* stream, void* (*allocate)(int32_t size, const char* file, int32_t line),
                          void (*release)(void* block), char** text)
{
    if (fseek(stream, 0, SEEK_END) != 0) {
        return QUOR_WHOLE_FILE_NO_ACCESS;
    }
    const long size = ftell(stream);
    if (size < 0 || size >= INT32_MAX) {
        return QUOR_WHOLE_FILE_NO_SIZE;
    }
    if (size == 0) {
        return QUOR_WHOLE_FILE_EMPTY;
    }
    rewind(stream);
    char* content = static_cast<char*>(allocate(static_cast<int32_t>(size) + 1, __FILE__, __LINE__));
    if (fread(content, 1, static_cast<size_t>(size), stream) < static_cast<size_t>(size)) {
        // A reading that failed leaves its reason for the caller, which tells it by ferror.
        const int error = errno;
        release(content);
        errno = error;
        return QUOR_WHOLE_FILE_NOT_READ;
    }
    content[size] = '\0';
    *text = content;
    return QUOR_WHOLE_FILE_READ;
}
