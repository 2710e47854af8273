// The runtime error file that the session file names, where the engine core writes its
// messages: quor-run reads what the library adds to it while each call runs, through the one
// descriptor that it opened before the run (see RunFileLocks). The library opens the file anew,
// which empties it and leaves it the same file, so that the descriptor reads what it writes. What
// the file held before the run (an earlier run's messages) is left out until then: until the
// library opens it, its size and time of last change stay those seen before the run.
//
// Before each write of the library's streams quor-run notes only the file's size, with the place
// in the capture where the write starts (noteWrite); when it looks, it reads the file up to each
// size noted, whole lines only, each group of lines written before its place (takeLines). A
// reading that fails is noted (failure); the lines that it could not read come with the next
// reading that succeeds.
#ifndef QUOR_RUN_RUNTIME_ERROR_FILE_H
#define QUOR_RUN_RUNTIME_ERROR_FILE_H

#include <cerrno>
#include <cstddef>
#include <new>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "CallWrites.h"
#include "OutputCapture.h"

namespace quorrun {

class RuntimeErrorFile {
public:
    // The file at the path, open for reading on the descriptor; -1 when there is none to read.
    RuntimeErrorFile(std::string path, int descriptor) : path_(std::move(path)), descriptor_(descriptor)
    {
        if (descriptor_ >= 0 && fstat(descriptor_, &beforeTheRun_) != 0) {
            noteFailure(errno);
            descriptor_ = -1;
        }
    }

    const std::string& path() const { return path_; }

    // Notes the file's size before a write of the library that starts at the place in the
    // capture, when the library has added to it since. Allocates no text and throws nothing:
    // memory that runs out is said at the next look.
    void noteWrite(std::size_t capturePosition)
    {
        std::size_t size = 0;
        if (!sizeNow(size) || size == notedSize_) {
            return;
        }
        try {
            noted_.push_back({capturePosition, size});
            notedSize_ = size;
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
        }
    }

    // The whole lines that the library wrote since the last look, in groups, each with the place
    // in the capture before which it wrote them; the place where quor-run looks closes the last.
    // std::bad_alloc when memory ran out, here or for a size noted; the next look reads the lines.
    std::vector<RuntimeLines> takeLines(std::size_t capturePosition)
    {
        if (std::exchange(outOfMemory_, false)) {
            throw std::bad_alloc();
        }
        std::size_t size = 0;
        if (sizeNow(size)) {
            noted_.push_back({capturePosition, size});
            notedSize_ = size;
        }
        std::vector<RuntimeLines> groups;
        std::size_t offset = offset_;
        for (const NotedSize& noted : noted_) {
            std::string lines;
            // A file emptied again is read from its start.
            offset = noted.size < offset ? 0 : offset;
            offset += readWholeLines(offset, noted.size, lines);
            if (!lines.empty()) {
                groups.push_back({noted.capturePosition, std::move(lines)});
            }
        }
        offset_ = offset;
        noted_.clear();
        return groups;
    }

    // The reason (errno) of the first reading of the run that failed; 0 when none did.
    int failure() const { return failure_; }

private:
    struct NotedSize {
        std::size_t capturePosition;
        std::size_t size;
    };

    // The file's size, once the library has opened it in this run; false before, or when it
    // cannot be told (the failure noted).
    bool sizeNow(std::size_t& size)
    {
        struct stat status {};
        if (descriptor_ < 0) {
            return false;
        }
        if (fstat(descriptor_, &status) != 0) {
            noteFailure(errno);
            return false;
        }
        openedInThisRun_ = openedInThisRun_ || status.st_size != beforeTheRun_.st_size ||
                           status.st_mtim.tv_sec != beforeTheRun_.st_mtim.tv_sec ||
                           status.st_mtim.tv_nsec != beforeTheRun_.st_mtim.tv_nsec;
        size = static_cast<std::size_t>(status.st_size);
        return openedInThisRun_;
    }

    // Reads the whole lines that the file holds from the offset up to the end offset into the
    // text; answers their length. A reading that fails reads none (the failure noted).
    std::size_t readWholeLines(std::size_t offset, std::size_t end, std::string& text)
    {
        const int error = OutputCapture::readFrom(descriptor_, offset, end, text);
        const std::size_t lastLineEnd = text.rfind('\n');
        text.resize(error != 0 || lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
        if (error != 0) {
            noteFailure(error);
        }
        return text.size();
    }

    void noteFailure(int error) { failure_ = failure_ != 0 ? failure_ : error; }

    std::string path_;
    int descriptor_;
    struct stat beforeTheRun_ {};
    bool openedInThisRun_ = false;
    // The sizes noted since the last look, in order, and the last one noted.
    std::vector<NotedSize> noted_;
    std::size_t notedSize_ = 0;
    // Where the lines not read yet start.
    std::size_t offset_ = 0;
    bool outOfMemory_ = false;
    int failure_ = 0;
};

}  // namespace quorrun

#endif
