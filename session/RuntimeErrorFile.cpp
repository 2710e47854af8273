#include "RuntimeErrorFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include "QUORFileAccess.h"
#include "QUORSessionFiles.h"

RuntimeErrorFile::~RuntimeErrorFile()
{
    close();
}

// A named pipe, a socket or a folder is not taken (a reader that goes away would end the host with
// SIGPIPE, a slow one would hold up the run). A device is taken as the user meant it (/dev/null
// throws the messages away) and written as it blocks. A file that cannot be made, whatever the
// reason (a missing folder, no permission, no descriptor left, the file held by another process),
// leaves the messages to the caller, which writes them elsewhere: only memory that ran out aborts
// the call, as any allocation that fails.
FILE* RuntimeErrorFile::open(const std::string& path)
{
    close();
    path_ = path;
    failure_.clear();
    writeError_ = 0;
    mode_t refusedType = 0;
    const QUORSessionFile_t* conflict = nullptr;
    errno = 0;
    const int descriptor = QUOROpenOutput(path.c_str(), QUOR_OUTPUT_FILES_AND_DEVICES, QUOR_SESSION_RUNTIME_ERROR_FILE,
                                          &refusedType, &conflict);
    if (descriptor < 0) {
        if (errno == ENOMEM) {
            throw std::bad_alloc();
        }
        failure_ = conflict != nullptr ? QUORSessionFileConflict(conflict)
                                       : QUORFileFailure(errno != 0 ? errno : EIO, refusedType);
        return nullptr;
    }
    const cookie_io_functions_t functions = {nullptr, &RuntimeErrorFile::write, nullptr,
                                             &RuntimeErrorFile::closeDescriptor};
    descriptor_ = descriptor;
    opener_ = getpid();
    // Making the stream only allocates it.
    stream_ = fopencookie(this, "w", functions);
    if (stream_ == nullptr) {
        QUORCloseOutput(descriptor, opener_);
        descriptor_ = -1;
        throw std::bad_alloc();
    }
    return stream_;
}

void RuntimeErrorFile::close()
{
    if (stream_ != nullptr) {
        errno = 0;
        if (std::fclose(stream_) != 0) {
            noteError(errno != 0 ? errno : EIO);
        }
        stream_ = nullptr;
    }
    onStandardOutput_ = false;
    unfinishedLine_.clear();
}

int RuntimeErrorFile::takeWriteError()
{
    if (stream_ != nullptr) {
        std::fflush(stream_);
        std::clearerr(stream_);
    }
    if (memoryRanOut_) {
        memoryRanOut_ = false;
        throw std::bad_alloc();
    }
    const int error = writeError_;
    writeError_ = 0;
    return error;
}

void RuntimeErrorFile::printMessagesMovedNotice(const char* action, const std::string& path, const char* reason)
{
    for (const char* piece : {"[WARNING] - Cannot ", action, " runtime error file ", path.c_str(), ": ", reason,
                              "; its messages go to standard output\n"}) {
        std::fputs(piece, stdout);
    }
    std::fflush(stdout);
}

void RuntimeErrorFile::noteError(int error)
{
    if (writeError_ == 0) {
        writeError_ = error;
    }
}

// What stdio hands over is written whole to the file, or, from the first write that fails on (its
// error noted), to standard output: every write is answered as done, so that stdio drops nothing.
ssize_t RuntimeErrorFile::write(void* cookie, const char* buffer, size_t size)
{
    auto* file = static_cast<RuntimeErrorFile*>(cookie);
    if (file->onStandardOutput_) {
        printOnStandardOutput(buffer, size);
        return static_cast<ssize_t>(size);
    }
    size_t written = 0;
    const int error = QUORWriteWhole(file->descriptor_, buffer, size, &written);
    if (error != 0) {
        file->noteError(error);
        file->moveToStandardOutput(error, buffer, written, size);
    } else {
        file->keepUnfinishedLine(buffer, size);
    }
    return static_cast<ssize_t>(size);
}

// The writers flush their messages whole, so that the file's last line usually ends with the
// write and nothing is kept. The keeping runs inside stdio's write, which no exception may leave:
// memory that runs out for it is told after the call (takeWriteError).
void RuntimeErrorFile::keepUnfinishedLine(const char* buffer, size_t size)
{
    const std::string_view written(buffer, size);
    const std::size_t lineEnd = written.rfind('\n');
    try {
        if (lineEnd != std::string_view::npos) {
            unfinishedLine_.assign(written.substr(lineEnd + 1));
        } else {
            unfinishedLine_.append(written);
        }
    } catch (const std::bad_alloc&) {
        memoryRanOut_ = true;
    }
}

void RuntimeErrorFile::moveToStandardOutput(int error, const char* buffer, size_t written, size_t size)
{
    onStandardOutput_ = true;
    printMessagesMovedNotice("write", path_, std::strerror(error));
    const std::size_t lineEnd = std::string_view(buffer, written).rfind('\n');
    const std::size_t lineStart = lineEnd != std::string_view::npos ? lineEnd + 1 : 0;
    if (lineEnd == std::string_view::npos) {
        printOnStandardOutput(unfinishedLine_.data(), unfinishedLine_.size());
    }
    unfinishedLine_.clear();
    printOnStandardOutput(buffer + lineStart, size - lineStart);
}

// The stream that standard output is at the time: a host may have put its own in its place.
void RuntimeErrorFile::printOnStandardOutput(const char* text, size_t size)
{
    std::fwrite(text, 1, size, stdout);
    std::fflush(stdout);
}

int RuntimeErrorFile::closeDescriptor(void* cookie)
{
    auto* file = static_cast<RuntimeErrorFile*>(cookie);
    const int result = QUORCloseOutput(file->descriptor_, file->opener_);
    file->descriptor_ = -1;
    return result;
}
