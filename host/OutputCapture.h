// What the library writes on standard output and standard error during one call goes to a
// capture file instead, which quor-run reads while the call runs (see CallOutputReader). Both
// streams share the capture, in the order written (standard output is line-buffered for that).
// quor-run itself writes to the real standard output and error, kept aside.
//
// The library's streams of standard output and error (the C streams stdout and stderr, and
// std::cout, std::cerr and std::clog) write through quor-run: before each of their writes it notes
// the place in the capture that the write starts at, with how far the library has written the
// runtime error file then (see RuntimeErrorFile). So the order in which the library wrote the
// capture and the runtime error file is known exactly, whenever quor-run looks at them (see
// CallWrites). A write that the capture cannot take (its disk is full, a file-size limit) is
// answered as done all the same, so that it never fails the library's call: the failure is noted,
// and quor-run says that messages are missing. What a plug-in writes on descriptors 1 and 2
// itself (write(1, ...)) reaches the capture without quor-run, and takes the system's answer.
#ifndef QUOR_RUN_OUTPUT_CAPTURE_H
#define QUOR_RUN_OUTPUT_CAPTURE_H

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "CStreamBuffer.h"
#include "CallWrites.h"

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
        temporaryFolder_ = std::filesystem::temp_directory_path(error).string();
        if (error) {
            return "no temporary folder: " + error.message();
        }
        std::string name = (std::filesystem::path(temporaryFolder_) / "quor-run-capture-XXXXXX").string();
        captureDescriptor_ = mkostemp(name.data(), O_CLOEXEC);
        if (captureDescriptor_ < 0) {
            return "cannot make a temporary file " + name + ": " + std::strerror(errno);
        }
        unlink(name.c_str());
        writeLibraryStreamsThroughQuorRun();
        return "";
    }

    // Notes the place in the capture where a write of the library starts, before the write (see
    // RuntimeErrorFile::noteWrite); it allocates no text and throws nothing.
    using NoteWrite = std::function<void(std::size_t capturePosition)>;
    // The runtime error file's lines written before the place in the capture (see CallWrites).
    using TakeRuntimeLines = std::function<std::vector<RuntimeLines>(std::size_t capturePosition)>;

    // Sends standard output and standard error to the emptied capture, written from its start
    // (the descriptors share one file offset); the library's streams note each write with the
    // function first. A capture that cannot be emptied is a failure (see failure): the call's
    // output then goes to quor-run's own.
    static void begin(NoteWrite noteWrite)
    {
        flushStandardStreams();
        const std::lock_guard<std::recursive_mutex> lock(order().mutex);
        holdsThisCall_ = ftruncate(captureDescriptor_, 0) == 0 && lseek(captureDescriptor_, 0, SEEK_SET) == 0;
        if (holdsThisCall_) {
            dup2(captureDescriptor_, STDOUT_FILENO);
            dup2(captureDescriptor_, STDERR_FILENO);
        } else {
            noteFailure(errno);
        }
        order().noteWrite = std::move(noteWrite);
    }

    // What the call wrote from the offset of the capture on, in order (see CallWrites), the
    // runtime error file's lines taken with the function.
    static CallWrites takeWrites(std::size_t offset, const TakeRuntimeLines& takeRuntimeLines)
    {
        CallWrites writes;
        std::size_t end = offset;
        {
            const std::lock_guard<std::recursive_mutex> lock(order().mutex);
            end = capturePosition();
            writes.runtime = takeRuntimeLines(end);
        }
        if (holdsThisCall_ && end > offset) {
            const int error = readFrom(captureDescriptor_, offset, end, writes.printed);
            if (error != 0) {
                const std::lock_guard<std::recursive_mutex> lock(order().mutex);
                noteFailure(error);
            }
        }
        return writes;
    }

    // Gives standard output and standard error back.
    static void end()
    {
        flushStandardStreams();
        const std::lock_guard<std::recursive_mutex> lock(order().mutex);
        order().noteWrite = nullptr;
        dup2(realOutput_, STDOUT_FILENO);
        dup2(realError_, STDERR_FILENO);
    }

    // The reason (errno) of the first write or reading of the run that the capture could not
    // take; 0 when it took them all.
    static int failure()
    {
        const std::lock_guard<std::recursive_mutex> lock(order().mutex);
        return failure_;
    }

    // The folder where the capture is.
    static const std::string& temporaryFolder() { return temporaryFolder_; }

    // Appends what the file holds from the offset up to the end offset (or to its end, when it
    // holds less) to the text; answers 0, or the reason (errno) of a reading that failed, which
    // leaves what was read before it. It is read straight into the text, so that no buffer takes
    // room on a small stack (ulimit -s).
    static int readFrom(int descriptor, std::size_t offset, std::size_t end, std::string& text)
    {
        while (offset < end) {
            const std::size_t start = text.size();
            const std::size_t wanted = std::min(end - offset, READ_SIZE);
            text.resize(start + wanted);
            const ssize_t count = pread(descriptor, text.data() + start, wanted, static_cast<off_t>(offset));
            text.resize(start + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
            if (count < 0 && errno != EINTR) {
                return errno;
            }
            if (count == 0) {
                return 0;
            }
            offset += count > 0 ? static_cast<std::size_t>(count) : 0;
        }
        return 0;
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
        std::clog.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }

private:
    static constexpr std::size_t READ_SIZE = 65536;

    // What orders the library's writes: the noting of each before it (during a call), and the
    // streams through which they go. Made once, in storage of its own, and never released, so
    // that the streams work while the process ends.
    struct WriteOrder {
        std::recursive_mutex mutex;
        NoteWrite noteWrite;
        int descriptors[2] = {STDOUT_FILENO, STDERR_FILENO};
        CStreamBuffer* outputBuffer = nullptr;
        CStreamBuffer* errorBuffer = nullptr;
    };

    static WriteOrder& order()
    {
        alignas(WriteOrder) static unsigned char storage[sizeof(WriteOrder)];
        static WriteOrder* const writeOrder = new (storage) WriteOrder();
        return *writeOrder;
    }

    // The capture's offset, where the next write of the library starts.
    static std::size_t capturePosition()
    {
        const off_t position = holdsThisCall_ ? lseek(captureDescriptor_, 0, SEEK_CUR) : 0;
        return position > 0 ? static_cast<std::size_t>(position) : 0;
    }

    // The library's streams of standard output and error become streams of quor-run's (see
    // writeStream) on the same descriptors, buffered as before: standard output by line,
    // standard error not at all.
    static void writeLibraryStreamsThroughQuorRun()
    {
        const cookie_io_functions_t functions = {nullptr, writeStream, nullptr, nullptr};
        WriteOrder& writeOrder = order();
        FILE* output = fopencookie(&writeOrder.descriptors[0], "w", functions);
        FILE* error = fopencookie(&writeOrder.descriptors[1], "w", functions);
        if (output == nullptr || error == nullptr) {
            throw std::bad_alloc();
        }
        std::fflush(stdout);
        std::fflush(stderr);
        std::setvbuf(output, nullptr, _IOLBF, BUFSIZ);
        std::setvbuf(error, nullptr, _IONBF, 0);
        stdout = output;
        stderr = error;
        writeOrder.outputBuffer = new CStreamBuffer(output);
        writeOrder.errorBuffer = new CStreamBuffer(error);
        std::cout.rdbuf(writeOrder.outputBuffer);
        std::cerr.rdbuf(writeOrder.errorBuffer);
        std::clog.rdbuf(writeOrder.errorBuffer);
    }

    // A write of the library's stream: during a call, noted first with its place in the capture;
    // then the text, whole. Answers the count written, or -1 (errno telling why); during a call,
    // a write that the capture cannot take is noted and answered as done.
    static ssize_t writeStream(void* cookie, const char* buffer, std::size_t size)
    {
        WriteOrder& writeOrder = order();
        const std::lock_guard<std::recursive_mutex> lock(writeOrder.mutex);
        const bool duringCall = static_cast<bool>(writeOrder.noteWrite);
        if (duringCall) {
            writeOrder.noteWrite(capturePosition());
        }
        if (writeAll(*static_cast<int*>(cookie), std::string_view(buffer, size))) {
            return static_cast<ssize_t>(size);
        }
        if (!duringCall) {
            return -1;
        }
        noteFailure(errno);
        return static_cast<ssize_t>(size);
    }

    // With the writes held up.
    static void noteFailure(int error) { failure_ = failure_ != 0 ? failure_ : error; }

    inline static int captureDescriptor_ = -1;
    inline static int realOutput_ = -1;
    inline static int realError_ = -1;
    // Whether the capture was emptied for the last call, which then wrote into it.
    inline static bool holdsThisCall_ = false;
    inline static std::string temporaryFolder_;
    inline static int failure_ = 0;
};

}  // namespace quorrun

#endif
