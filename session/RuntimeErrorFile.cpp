#include "RuntimeErrorFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

RuntimeErrorFile::~RuntimeErrorFile()
{
    close();
}

// Without O_NONBLOCK, opening a named pipe that came in place of the file after the look would
// wait for a reader; the look before the opening leaves a device alone.
FILE* RuntimeErrorFile::open(const std::string& path)
{
    close();
    path_ = path;
    writeError_ = 0;
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return nullptr;
    }
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return nullptr;
    }
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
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
