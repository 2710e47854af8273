// A scratch directory of a test executable for the files its tests write, made at first use
// and removed when the tests end (by the test process itself, not by the child process of a
// death test, which ends while the other tests still need the directory).
#ifndef SCRATCH_DIRECTORY_H
#define SCRATCH_DIRECTORY_H

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string &prefix)
        : owner_(getpid()), path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(owner_)))
    {
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        if (getpid() == owner_) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;

    std::string path() const { return path_.string(); }

private:
    pid_t owner_;
    std::filesystem::path path_;
};

#endif
