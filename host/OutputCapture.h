// What the library writes on standard output and standard error during one call goes to a
// capture file instead, which quor-run reads while the call runs (see CallOutputReader). Both
// streams share the capture, in the order written (standard output is line-buffered for that).
// quor-run itself writes to the real standard output and error, kept aside.
#ifndef QUOR_RUN_OUTPUT_CAPTURE_H
#define QUOR_RUN_OUTPUT_CAPTURE_H

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quorrun {

class OutputCapture {
public:
    // Opens /dev/null on each standard descriptor that the caller left closed (a shell's "<&-" or
    // ">&-"), so that no file or pipe that quor-run opens takes the number of one: its own output
    // and the library's would land there. Called first of all.
    static void openMissingStandardDescriptors()
    {
        for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF) {
                // The lowest free number: this one, as those below it are open.
                const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
                if (opened >= 0 && opened != descriptor) {
                    close(opened);
                }
            }
        }
    }

    // Makes standard output line-buffered, so that no line of it waits in a buffer; called
    // before anything is printed.
    static void lineBufferStandardOutput() { std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ); }

    // Keeps the real standard output and error aside, then makes the capture file (a temporary
    // file without a name). Empty when ready; otherwise why not: without its copies of standard
    // output and error (no descriptor left), quor-run would lose its own lines in the capture.
    static std::string open()
    {
        realOutput_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (realOutput_ < 0) {
            return std::string("cannot keep standard output aside: ") + std::strerror(errno);
        }
        realError_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (realError_ < 0) {
            return std::string("cannot keep standard error aside: ") + std::strerror(errno);
        }
        std::error_code error;
        std::string name = (std::filesystem::temp_directory_path(error) / "quor-run-capture-XXXXXX").string();
        if (error) {
            return "no temporary folder: " + error.message();
        }
        captureDescriptor_ = mkostemp(name.data(), O_CLOEXEC);
        if (captureDescriptor_ < 0) {
            return "cannot make a temporary file " + name + ": " + std::strerror(errno);
        }
        unlink(name.c_str());
        return "";
    }

    // Sends standard output and standard error to the emptied capture, written from its start
    // (the descriptors share one file offset).
    static void begin()
    {
        flushStandardStreams();
        holdsThisCall_ = ftruncate(captureDescriptor_, 0) == 0 && lseek(captureDescriptor_, 0, SEEK_SET) == 0;
        if (holdsThisCall_) {
            dup2(captureDescriptor_, STDOUT_FILENO);
            dup2(captureDescriptor_, STDERR_FILENO);
        }
    }

    // Gives standard output and standard error back; false when the capture could not take all
    // that the library wrote on them (its disk is full, say). Their streams then work again.
    static bool end()
    {
        flushStandardStreams();
        const bool whole = !std::ferror(stdout) && !std::ferror(stderr) && std::cout.good() && std::cerr.good();
        std::clearerr(stdout);
        std::clearerr(stderr);
        std::cout.clear();
        std::cerr.clear();
        dup2(realOutput_, STDOUT_FILENO);
        dup2(realError_, STDERR_FILENO);
        return whole;
    }

    // Appends what the capture holds of the last call from the offset on to the text; answers the
    // offset after it.
    static std::size_t readFrom(std::size_t offset, std::string& text)
    {
        return holdsThisCall_ ? readFrom(captureDescriptor_, offset, text) : offset;
    }

    // Appends what the file holds from the offset on to the text; answers the offset after it.
    // It is read straight into the text, grown by what the file holds beyond the offset, so that
    // no buffer takes room on a small stack (ulimit -s), nor more memory than the text needs.
    static std::size_t readFrom(int descriptor, std::size_t offset, std::string& text)
    {
        for (;;) {
            struct stat status {};
            if (fstat(descriptor, &status) != 0 || static_cast<std::size_t>(status.st_size) <= offset) {
                return offset;
            }
            const std::size_t start = text.size();
            const std::size_t wanted = std::min(static_cast<std::size_t>(status.st_size) - offset, READ_SIZE);
            text.resize(start + wanted);
            const ssize_t count = pread(descriptor, text.data() + start, wanted, static_cast<off_t>(offset));
            text.resize(start + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                return offset;
            }
            offset += static_cast<std::size_t>(count);
        }
    }

    // The real standard output and error, also during a call.
    static int realStandardOutput() { return realOutput_ >= 0 ? realOutput_ : STDOUT_FILENO; }
    static int realStandardError() { return realError_ >= 0 ? realError_ : STDERR_FILENO; }

    // Writes the whole text to the descriptor; false, with errno telling why, when it cannot.
    static bool writeAll(int descriptor, std::string_view text)
    {
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t count = write(descriptor, text.data() + written, text.size() - written);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                errno = count == 0 ? EIO : errno;
                return false;
            }
            written += static_cast<std::size_t>(count);
        }
        return true;
    }

    // Hands what the library's streams buffer to their descriptors.
    static void flushStandardStreams()
    {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }

private:
    static constexpr std::size_t READ_SIZE = 65536;

    inline static int captureDescriptor_ = -1;
    inline static int realOutput_ = -1;
    inline static int realError_ = -1;
    // Whether the capture was emptied for the last call, which then wrote into it.
    inline static bool holdsThisCall_ = false;
};

}  // namespace quorrun

#endif
