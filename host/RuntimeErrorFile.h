// The runtime error file that the session file names, where the engine core writes its
// messages: quor-run reads what the library adds to it while each call runs. What the file held
// before the run (an earlier run's messages) is left out until the library opens the file anew,
// which empties it. An opening that fails for want of memory throws std::bad_alloc, which the
// reader of the call's messages reports as quor-run's out of memory.
#ifndef QUOR_RUN_RUNTIME_ERROR_FILE_H
#define QUOR_RUN_RUNTIME_ERROR_FILE_H

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "OutputCapture.h"

namespace quorrun {

class RuntimeErrorFile {
public:
    explicit RuntimeErrorFile(std::optional<std::filesystem::path> path)
        : path_(std::move(path)), earlierRun_(currentState())
    {
    }

    // The whole lines added since the last call; empty when the file is not there or still
    // holds only what it held before the run.
    std::string takeNewLines()
    {
        const State state = currentState();
        if (!state.regularFile || (!opened_ && state == earlierRun_)) {
            return "";
        }
        opened_ = true;
        if (state.size < offset_) {
            offset_ = 0;
        }
        const int descriptor = open(path_->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) {
            // The system's memory ran out: quor-run's own failure (the next look reads the lines).
            if (errno == ENOMEM) {
                throw std::bad_alloc();
            }
            return "";
        }
        std::string text;
        OutputCapture::readFrom(descriptor, offset_, text);
        close(descriptor);
        const std::size_t lastLineEnd = text.rfind('\n');
        text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
        offset_ += text.size();
        return text;
    }

private:
    // What tells an earlier run's file from the one the library opened in this run.
    struct State {
        bool regularFile = false;
        ino_t inode = 0;
        std::size_t size = 0;
        long long modifiedSeconds = 0;
        long modifiedNanoseconds = 0;

        bool operator==(const State& other) const
        {
            return regularFile == other.regularFile && inode == other.inode && size == other.size &&
                   modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
        }
    };

    State currentState() const
    {
        struct stat status {};
        if (!path_ || stat(path_->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            return {};
        }
        return {true, status.st_ino, static_cast<std::size_t>(status.st_size),
                static_cast<long long>(status.st_mtim.tv_sec), status.st_mtim.tv_nsec};
    }

    std::optional<std::filesystem::path> path_;
    State earlierRun_;
    bool opened_ = false;
    std::size_t offset_ = 0;
};

}  // namespace quorrun

#endif
