#include "RuntimeErrorFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "QUORAbortedCall.h"

RuntimeErrorFile::~RuntimeErrorFile()
{
    close();
}

namespace {

// Whether the opening failed with the error number because no file can be made there (a missing
// folder, a name too long) or because a folder, a named pipe or a socket has the name: what the
// runtime error file passes over for standard output.
bool passedOver(const std::string& path, int error)
{
    struct stat status;
    return error == ENOENT || error == ENAMETOOLONG ||
           (::stat(path.c_str(), &status) == 0 &&
            (S_ISDIR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)));
}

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

// Opening without O_NONBLOCK would wait for a reader when a named pipe has the name. A pipe or a
// socket is not taken (a reader that goes away would end the host with SIGPIPE, a slow one would
// hold up the run), nor a folder: the caller then writes on standard output. A device is taken as
// the user meant it (/dev/null throws the messages away) and written as it blocks. Where no file
// can be made (a missing folder), the messages go to standard output as well. A file that cannot
// be made for any other reason (no permission, no descriptor left) is no reason to write
// elsewhere: the call fails, saying why.
FILE* RuntimeErrorFile::open(const std::string& path)
{
    close();
    path_ = path;
    writeError_ = 0;
    errno = 0;
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        const int error = errno;
        if (passedOver(path, error)) {
            return nullptr;
        }
        abortCreation(path, error);
    }
    struct stat status;
    if (::fstat(descriptor, &status) == 0 && !(S_ISREG(status.st_mode) || S_ISCHR(status.st_mode))) {
        ::close(descriptor);
        return nullptr;
    }
    const cookie_io_functions_t functions = {nullptr, &RuntimeErrorFile::write, nullptr,
                                             &RuntimeErrorFile::closeDescriptor};
    errno = 0;
    if (::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0) {
        descriptor_ = descriptor;
        stream_ = fopencookie(this, "w", functions);
    }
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
    while (written < size) {
        const ssize_t count = ::write(file->descriptor_, buffer + written, size - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            file->noteError(count < 0 ? errno : EIO);
            return static_cast<ssize_t>(written);
        }
        written += static_cast<size_t>(count);
    }
    return static_cast<ssize_t>(size);
}

int RuntimeErrorFile::closeDescriptor(void* cookie)
{
    auto* file = static_cast<RuntimeErrorFile*>(cookie);
    const int result = ::close(file->descriptor_);
    file->descriptor_ = -1;
    return result;
}
