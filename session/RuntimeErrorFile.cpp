#include "RuntimeErrorFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

RuntimeErrorFile::~RuntimeErrorFile()
{
    close();
}

// Opening without O_NONBLOCK would wait for a reader when a named pipe has the name. A pipe or a
// socket is not taken (a reader that goes away would end the host with SIGPIPE, a slow one would
// hold up the run), nor a folder: the caller then writes on standard output. A device is taken as
// the user meant it (/dev/null throws the messages away) and written as it blocks.
FILE* RuntimeErrorFile::open(const std::string& path)
{
    close();
    path_ = path;
    writeError_ = 0;
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISCHR(status.st_mode)) ||
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    const cookie_io_functions_t functions = {nullptr, &RuntimeErrorFile::write, nullptr,
                                             &RuntimeErrorFile::closeDescriptor};
    descriptor_ = descriptor;
    stream_ = fopencookie(this, "w", functions);
    if (stream_ == nullptr) {
        ::close(descriptor);
        descriptor_ = -1;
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
