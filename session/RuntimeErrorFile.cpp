#include "RuntimeErrorFile.h"

#include <unistd.h>

#include <cerrno>
#include <new>

#include "QUORFileAccess.h"
#include "QUORSessionFiles.h"

RuntimeErrorFile::~RuntimeErrorFile()
{
    close();
}

// A named pipe, a socket or a folder is not taken (a reader that goes away would end the host with
// SIGPIPE, a slow one would hold up the run). A device is taken as the user meant it (/dev/null
// throws the messages away) and written as it blocks. A file that cannot be made, whatever the
// reason (a missing folder, no permission, no descriptor left, the file held by another session),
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
    // Making the stream only allocates it.
    stream_ = fopencookie(this, "w", functions);
    if (stream_ == nullptr) {
        ::close(descriptor);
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
}

int RuntimeErrorFile::takeWriteError()
{
    if (stream_ != nullptr) {
        std::fflush(stream_);
        std::clearerr(stream_);
    }
    const int error = writeError_;
    writeError_ = 0;
    return error;
}

void RuntimeErrorFile::noteError(int error)
{
    if (writeError_ == 0) {
        writeError_ = error;
    }
}

// What stdio hands over is written whole, or the error is noted and the count written answered:
// stdio then marks the stream as failed and drops the rest.
ssize_t RuntimeErrorFile::write(void* cookie, const char* buffer, size_t size)
{
    auto* file = static_cast<RuntimeErrorFile*>(cookie);
    size_t written = 0;
    const int error = QUORWriteWhole(file->descriptor_, buffer, size, &written);
    if (error != 0) {
        file->noteError(error);
    }
    return static_cast<ssize_t>(written);
}

int RuntimeErrorFile::closeDescriptor(void* cookie)
{
    auto* file = static_cast<RuntimeErrorFile*>(cookie);
    const int result = ::close(file->descriptor_);
    file->descriptor_ = -1;
    return result;
}
