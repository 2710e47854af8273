// What the library writes during a call, kept in memory in the order written: what it prints on
// its standard streams (stdout, stderr, std::cout, std::cerr, std::clog), which become quor-run's
// and write to descriptors 1 and 2 between calls, and what it adds to the runtime error file,
// which quor-run reads before each print, so that the two come in the order in which the library
// wrote them, whenever quor-run looks (take). A print during a call is always answered as done;
// one that memory cannot take is lost, and the writes taken say where. What a plug-in writes on
// descriptors 1 and 2 itself goes to quor-run's own standard output and error as it comes, unread.
#ifndef QUOR_RUN_LIBRARY_OUTPUT_H
#define QUOR_RUN_LIBRARY_OUTPUT_H

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <new>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "FileIdentity.h"
#include "QUORSessionFiles.h"
#include "QuorRunStreams.h"

namespace quorrun {

// A piece of what the library wrote: printed, or added to the runtime error file. A printed
// piece may come after prints that memory could not take (afterLoss), led by the line end that
// the last of them ended in, if any.
struct LibraryWrite {
    bool toRuntimeErrorFile;
    std::string text;
    bool afterLoss = false;
};

// The runtime error file, read from its start once the library, whose opening empties it, has it
// open (its record of the session's files tells which file: QUORFindSessionRuntimeErrorFile),
// through a descriptor opened on the library's path. Whole lines are read, up to the offset of the
// descriptor that the library writes by, as the record names it: not what another program writing
// the file at its own offset (quor-run ... | tee <that file>) wrote beyond it. Where quor-run's own
// output was written over the library's lines before quor-run read them
// (QuorRunStreams::ownOutputIn), nothing from that line on is read (receivesOwnOutput). A reading
// that fails is noted (failure); what it could not read comes with the next.
class RuntimeErrorFile {
public:
    // The library's file once it has one open, as its record names it; none before.
    const FileIdentity& libraryFile() const { return libraryFile_; }

    // The library's runtime error file (null while it has none open) is read from now on; a file
    // that quor-run cannot open, or that is no longer at the path, is noted as a failure, with the
    // reason of the call that failed. Allocates nothing and never throws: it runs inside the
    // library's writes.
    void follow(const QUORSessionFile_t* libraryFile)
    {
        if (libraryFile == nullptr) {
            return;
        }
        libraryFile_ = {S_IFREG, libraryFile->device, libraryFile->inode};
        const auto isLibraryFile = [libraryFile](int descriptor) {
            struct stat status {};
            errno = fstat(descriptor, &status) != 0 ? errno : ENOENT;
            return status.st_dev == libraryFile->device && status.st_ino == libraryFile->inode;
        };
        // A copy of the descriptor that the library writes by, which tells how far it wrote, also
        // once the library has closed its own.
        if (libraryFile->descriptor >= 0 && isLibraryFile(libraryFile->descriptor)) {
            writer_ = fcntl(libraryFile->descriptor, F_DUPFD_CLOEXEC, 0);
        }
        const int opened = open(libraryFile->path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (opened >= 0 && isLibraryFile(opened)) {
            descriptor_ = opened;
            return;
        }
        noteFailure(errno);
        if (opened >= 0) {
            close(opened);
        }
    }

    // Appends the whole lines that the library added to the file since the last reading to the
    // text, read straight into it, so that no buffer takes room on a small stack (ulimit -s).
    void readNew(std::string& text)
    {
        struct stat status {};
        if (descriptor_ < 0 || receivesOwnOutput_) {
            return;
        }
        if (fstat(descriptor_, &status) != 0) {
            noteFailure(errno);
            return;
        }
        const std::size_t size = static_cast<std::size_t>(status.st_size);
        const off_t written = writer_ >= 0 ? lseek(writer_, 0, SEEK_CUR) : -1;
        const std::size_t end = written >= 0 ? std::min(size, static_cast<std::size_t>(written)) : size;
        // A file emptied again is read from its start.
        offset_ = size < offset_ ? 0 : offset_;
        const std::size_t start = text.size();
        std::size_t read = 0;
        while (offset_ + read < end) {
            text.resize(start + end - offset_);
            const ssize_t count = pread(descriptor_, text.data() + start + read, end - offset_ - read,
                                        static_cast<off_t>(offset_ + read));
            if (count <= 0 && !(count < 0 && errno == EINTR)) {
                noteFailure(count < 0 ? errno : 0);
                break;
            }
            read += static_cast<std::size_t>(std::max<ssize_t>(count, 0));
        }
        const std::string_view lines(text.data() + start, read);
        const std::size_t own = QuorRunStreams::ownOutputIn(lines, offset_);
        receivesOwnOutput_ = own != std::string_view::npos;
        const std::size_t taken = own == 0 ? 0 : lines.rfind('\n', receivesOwnOutput_ ? own - 1 : read) + 1;
        text.resize(start + taken);
        offset_ += taken;
    }

    // The reason (errno) of the first reading of the run that failed; 0 when none did.
    int failure() const { return failure_; }

    // Whether the file was found to receive quor-run's own output written over the library's.
    bool receivesOwnOutput() const { return receivesOwnOutput_; }

private:
    void noteFailure(int error) { failure_ = failure_ != 0 ? failure_ : error; }

    // The descriptor read, and the copy of the library's, once the library has the file open; -1
    // before (or where none could be had).
    int descriptor_ = -1;
    int writer_ = -1;
    FileIdentity libraryFile_;
    bool receivesOwnOutput_ = false;
    // Where the bytes not read yet start.
    std::size_t offset_ = 0;
    int failure_ = 0;
};

class LibraryOutput {
public:
    // The library's standard streams become quor-run's, buffered as before: standard output by
    // line, standard error not at all; the runtime error file is read once the library has it open
    // (see RuntimeErrorFile). Called once, before the library's first call.
    static void takeLibraryStreams()
    {
        const cookie_io_functions_t functions = {nullptr, writeStream, nullptr, nullptr};
        State& output = state();
        FILE* standardOutput = fopencookie(&output.descriptors[0], "w", functions);
        FILE* standardError = fopencookie(&output.descriptors[1], "w", functions);
        if (standardOutput == nullptr || standardError == nullptr) {
            throw std::bad_alloc();
        }
        std::fflush(stdout);
        std::fflush(stderr);
        std::setvbuf(standardOutput, nullptr, _IOLBF, BUFSIZ);
        std::setvbuf(standardError, nullptr, _IONBF, 0);
        stdout = standardOutput;
        stderr = standardError;
        output.outputBuffer = new CStreamBuffer(standardOutput);
        output.errorBuffer = new CStreamBuffer(standardError);
        std::cout.rdbuf(output.outputBuffer);
        std::cerr.rdbuf(output.errorBuffer);
        std::clog.rdbuf(output.errorBuffer);
        output.runtimeErrorFile.emplace();
    }

    // The runtime error file as read so far (see RuntimeErrorFile): one that follows none before
    // the library's streams are taken.
    static RuntimeErrorFile runtimeErrorFile()
    {
        const std::lock_guard<std::recursive_mutex> lock(state().mutex);
        return state().runtimeErrorFile.value_or(RuntimeErrorFile());
    }

    // A call starts (or ends): what the library writes is kept, with what it adds to the runtime
    // error file (or written to descriptors 1 and 2 again). What an earlier call wrote and that
    // memory left no room to take is lost (it was said), not taken for this call's.
    static void setDuringCall(bool duringCall)
    {
        flushStandardStreams();
        const std::lock_guard<std::recursive_mutex> lock(state().mutex);
        state().duringCall = duringCall;
        if (duringCall) {
            emptyPieces(state());
        }
    }

    // What the call wrote since the last time, in order, with what it has added to the runtime
    // error file up to now, and where prints were lost. std::bad_alloc when memory runs out here:
    // all is kept for the next time.
    static std::vector<LibraryWrite> take()
    {
        State& output = state();
        const std::lock_guard<std::recursive_mutex> lock(output.mutex);
        readNewRuntimeErrors(output);
        std::vector<LibraryWrite> writes;
        std::size_t start = 0;
        for (const auto& [toRuntimeErrorFile, length, afterLoss] : output.pieces) {
            writes.push_back({toRuntimeErrorFile, output.text.substr(start, length), afterLoss});
            start += length;
        }
        if (output.lostPrint != LostPrint::none) {
            writes.push_back({false, output.lostPrint == LostPrint::atLineEnd ? "\n" : "", true});
        }
        emptyPieces(output);
        return writes;
    }

    // Hands what the library's streams buffer on, and reads the runtime error file from the time
    // that the library has it open. On the thread of the library's calls only, whose record of the
    // session's files that is.
    static void flushStandardStreams()
    {
        std::cout.flush();
        std::cerr.flush();
        std::clog.flush();
        std::fflush(stdout);
        std::fflush(stderr);
        const std::lock_guard<std::recursive_mutex> lock(state().mutex);
        followRuntimeErrorFile(state());
    }

private:
    // The buffer of a C++ standard stream that hands what it writes to a C stream at once, so
    // that the library's C++ and C output to a standard stream go one way.
    class CStreamBuffer : public std::streambuf {
    public:
        explicit CStreamBuffer(FILE* file) : file_(file) {}

    protected:
        int_type overflow(int_type character) override
        {
            if (traits_type::eq_int_type(character, traits_type::eof())) {
                return traits_type::not_eof(character);
            }
            return std::fputc(traits_type::to_char_type(character), file_) == EOF ? traits_type::eof() : character;
        }
        std::streamsize xsputn(const char* text, std::streamsize count) override
        {
            return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
        }
        int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

    private:
        FILE* file_;
    };

    // A piece of the text (see LibraryWrite), by its length.
    struct Piece {
        bool toRuntimeErrorFile;
        std::size_t length;
        bool afterLoss;
    };

    // Prints lost since the last piece printed: none, or the last of them within a line or at its end.
    enum class LostPrint { none, withinLine, atLineEnd };

    // Never released (the streams work while the process ends); touched under its mutex by both threads.
    struct State {
        std::recursive_mutex mutex;
        int descriptors[2] = {STDOUT_FILENO, STDERR_FILENO};
        CStreamBuffer* outputBuffer = nullptr;
        CStreamBuffer* errorBuffer = nullptr;
        std::optional<RuntimeErrorFile> runtimeErrorFile;
        bool duringCall = false;
        // What the call wrote since the last look, and the pieces of it; the prints lost since
        // the last piece printed.
        std::string text;
        std::vector<Piece> pieces;
        LostPrint lostPrint = LostPrint::none;
    };

    static State& state() { return lastingState<State>(); }

    // Emptied, not released, so that the library's writes allocate alike whenever quor-run looks.
    static void emptyPieces(State& output)
    {
        output.text.clear();
        output.pieces.clear();
        output.lostPrint = LostPrint::none;
    }

    // Appends what the addition appends to the text as a piece written the way given (a print
    // after prints lost is a piece of its own); memory that runs out leaves both as they were.
    template <typename Addition>
    static void addPiece(State& output, bool toRuntimeErrorFile, Addition addition)
    {
        const bool afterLoss = !toRuntimeErrorFile && output.lostPrint != LostPrint::none;
        const bool newPiece =
            output.pieces.empty() || output.pieces.back().toRuntimeErrorFile != toRuntimeErrorFile || afterLoss;
        if (newPiece) {
            output.pieces.push_back({toRuntimeErrorFile, 0, afterLoss});
        }
        const std::size_t before = output.text.size();
        try {
            addition(output.text);
        } catch (...) {
            output.text.resize(before);
            output.pieces.resize(output.pieces.size() - (newPiece ? 1 : 0));
            throw;
        }
        output.pieces.back().length += output.text.size() - before;
        output.pieces.resize(output.pieces.size() - (output.pieces.back().length == 0 ? 1 : 0));
    }

    static void followRuntimeErrorFile(State& output)
    {
        if (output.runtimeErrorFile && !output.runtimeErrorFile->libraryFile().exists()) {
            output.runtimeErrorFile->follow(QUORFindSessionRuntimeErrorFile());
        }
    }

    static void readNewRuntimeErrors(State& output)
    {
        if (output.runtimeErrorFile) {
            addPiece(output, true, [&output](std::string& text) { output.runtimeErrorFile->readNew(text); });
        }
    }

    // A write of the library's stream: during a call, kept after what the runtime error file
    // gained before it (lost when memory cannot take both, for the next printed piece to say),
    // and answered as done; otherwise written whole to the descriptor, or -1 (errno telling why).
    static ssize_t writeStream(void* cookie, const char* buffer, std::size_t size)
    {
        State& output = state();
        const std::lock_guard<std::recursive_mutex> lock(output.mutex);
        if (!output.duringCall) {
            return QuorRunStreams::writeWhole(*static_cast<int*>(cookie), std::string_view(buffer, size))
                       ? static_cast<ssize_t>(size)
                       : -1;
        }
        try {
            followRuntimeErrorFile(output);
            readNewRuntimeErrors(output);
            addPiece(output, false, [&output, buffer, size](std::string& text) {
                text.append(output.lostPrint == LostPrint::atLineEnd ? "\n" : "").append(buffer, size);
            });
            output.lostPrint = LostPrint::none;
        } catch (const std::bad_alloc&) {
            output.lostPrint = size > 0 && buffer[size - 1] == '\n' ? LostPrint::atLineEnd : LostPrint::withinLine;
        }
        return static_cast<ssize_t>(size);
    }
};

}  // namespace quorrun

#endif
