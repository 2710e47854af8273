#include "RuntimeErrorFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "QUORAbortedCall.h"
#include "QUORFileAccess.h"

RuntimeErrorFile::~RuntimeErrorFile()
{
    close();
}

namespace {

// After the opening failed with the error number: memory that ran out aborts the call as any
// allocation that fails, any other reason with the Error naming the file and the reason.
[[noreturn]] void abortCreation(const std::string& path, int error)
{
    if (error == ENOMEM) {
        throw std::bad_alloc();
    }
    throw QUORAbortedCall("Cannot create runtime error file " + path + ": " + std::strerror(error != 0 ? error : EIO));
}

}  // namespace

// A named pipe, a socket or a folder is not taken (a reader that goes away would end the host with
// SIGPIPE, a slow one would hold up the run): the caller then writes on standard output. A device
// is taken as the user meant it (/dev/null throws the messages away) and written as it blocks.
// Where no file can be made (a missing folder, a name too long), the messages go to standard
// output as well. A file that cannot be made for any other reason (no permission, no descriptor
// left) is no reason to write elsewhere: the call fails, saying why.
FILE* RuntimeErrorFile::open(const std::string& path)
{
    close();
    path_ = path;
    writeError_ = 0;
    mode_t refusedType = 0;
    errno = 0;
    const int descriptor = QUOROpenOutput(path.c_str(), QUOR_OUTPUT_FILES_AND_DEVICES, &refusedType);
    if (descriptor < 0) {
        const int error = errno;
        if (refusedType != 0 || error == ENOENT || error == ENAMETOOLONG) {
            return nullptr;
        }
        abortCreation(path, error);
    }
    const cookie_io_functions_t functions = {nullptr, &RuntimeErrorFile::write, nullptr,
                                             &RuntimeErrorFile::closeDescriptor};
    descriptor_ = descriptor;
    errno = 0;
    stream_ = fopencookie(this, "w", functions);
    if (stream_ == nullptr) {
        const int error = errno;
        ::close(descriptor);
        descriptor_ = -1;
        abortCreation(path, error);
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
