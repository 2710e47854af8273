// What the library writes on standard output and standard error during one call goes to a
// capture file instead, so that quor-run can print each message once after the call. Both
// streams share the capture, in the order written (standard output is line-buffered for that).
//
// Nothing captured is lost: when the process is interrupted during a call (see
// InterruptNotice), or ended by the library during a call, what the capture holds is passed on
// to the real standard output as it was written. The state is process-wide and set before any
// signal handler reads it, so that passing on uses only calls that are safe in a signal handler.
#ifndef QUOR_RUN_OUTPUT_CAPTURE_H
#define QUOR_RUN_OUTPUT_CAPTURE_H

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

// Present only in a build with the sanitizers.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace quorrun {

class OutputCapture {
public:
    // Makes standard output line-buffered, so that no line of it waits in a buffer; called
    // before anything is printed.
    static void lineBufferStandardOutput() { std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ); }

    // Makes the capture file (a temporary file without a name) and keeps the real standard
    // output and error. Empty when ready; otherwise why not.
    static std::string open()
    {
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
        realOutput_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        realError_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        std::atexit(passOnCapturedAtExit);
        // In a build with the sanitizers, a report of theirs ends the process without exit handlers.
        if (__sanitizer_set_death_callback != nullptr) {
            __sanitizer_set_death_callback(passOnCapturedAtExit);
        }
        return "";
    }

    // Sends standard output and standard error to the emptied capture.
    static void begin()
    {
        flushStandardStreams();
        if (ftruncate(captureDescriptor_, 0) != 0 || lseek(captureDescriptor_, 0, SEEK_SET) != 0) {
            return;
        }
        dup2(captureDescriptor_, STDOUT_FILENO);
        dup2(captureDescriptor_, STDERR_FILENO);
        capturing_ = 1;
    }

    // Gives standard output and standard error back; answers what the capture holds.
    static std::string end()
    {
        flushStandardStreams();
        dup2(realOutput_, STDOUT_FILENO);
        dup2(realError_, STDERR_FILENO);
        capturing_ = 0;
        std::string captured;
        char buffer[BUFFER_SIZE];
        for (off_t offset = 0;;) {
            const ssize_t count = pread(captureDescriptor_, buffer, sizeof(buffer), offset);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                break;
            }
            captured.append(buffer, static_cast<std::size_t>(count));
            offset += count;
        }
        return captured;
    }

    // During a call: writes what the capture holds to the real standard output. Safe in a signal
    // handler.
    static void passOnCaptured()
    {
        if (!capturing_ || lseek(captureDescriptor_, 0, SEEK_SET) != 0) {
            return;
        }
        char buffer[BUFFER_SIZE];
        for (;;) {
            const ssize_t count = read(captureDescriptor_, buffer, sizeof(buffer));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0 || !writeAll(realOutput_, buffer, static_cast<std::size_t>(count))) {
                return;
            }
        }
    }

    // The real standard error, also during a call.
    static int realStandardError() { return realError_ >= 0 ? realError_ : STDERR_FILENO; }

    // Writes the whole text to the descriptor; false when it cannot. Safe in a signal handler.
    static bool writeAll(int descriptor, const char* text, std::size_t length)
    {
        std::size_t written = 0;
        while (written < length) {
            const ssize_t count = write(descriptor, text + written, length - written);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                return false;
            }
            written += static_cast<std::size_t>(count);
        }
        return true;
    }

private:
    static constexpr std::size_t BUFFER_SIZE = 4096;

    static void flushStandardStreams()
    {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }

    // The library ended the process during a call (a Fatal message of the engine core, or a
    // sanitizer's report).
    static void passOnCapturedAtExit()
    {
        if (capturing_) {
            flushStandardStreams();
            passOnCaptured();
        }
    }

    inline static int captureDescriptor_ = -1;
    inline static int realOutput_ = -1;
    inline static int realError_ = -1;
    inline static volatile std::sig_atomic_t capturing_ = 0;
};

}  // namespace quorrun

#endif
