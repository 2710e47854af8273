// The folders and files that one run of quor-run writes, taken for the run: the report folder,
// the output directory and the runtime error file. A second run that would write into one of
// them (by whatever name) stops before it simulates anything, rather than splice its report
// files into this run's, replace its output files or empty its runtime error file under it and
// take its messages for its own. Each is held by an advisory lock (flock) on an open descriptor
// of the folder or file itself, which the system releases when the descriptor is closed, as the
// end of the process does whatever way it ends (a signal, a crash). Where no lock can be held (a
// file system that keeps no such locks, a folder that the user may write but not read), the run
// goes on without one.
//
// The runtime error file is held open for reading, with its lock or without: quor-run reads the
// engine's messages through that descriptor for the whole run (see RuntimeErrorFile), so that no
// later opening can fail. One that does not exist yet is created, empty, to be held (the library
// opens it anew and empties it in any case); its time of last change is set to the earliest time,
// so that the release of the locks can tell whether the library opened it since, and removes it
// when the library did not (a session whose start failed before).
#ifndef QUOR_RUN_RUN_FILE_LOCKS_H
#define QUOR_RUN_RUN_FILE_LOCKS_H

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorrun {

class RunFileLocks {
public:
    static constexpr const char* HELD_BY_ANOTHER_RUN = "another run of quor-run writes there";

    RunFileLocks() = default;
    ~RunFileLocks() { release(); }

    RunFileLocks(const RunFileLocks&) = delete;
    RunFileLocks& operator=(const RunFileLocks&) = delete;

    // Takes the folder for this run; empty unless another run holds it or it is gone, otherwise
    // why not.
    std::string takeFolder(const std::filesystem::path& folder)
    {
        const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) {
            return errno == ENOENT ? std::strerror(errno) : "";
        }
        return hold(descriptor);
    }

    // Takes the runtime error file for this run, open for reading (see runtimeErrorFile), when it
    // is a regular file or missing (the library writes nothing else of the name: it passes over a
    // folder, pipe or socket, and a device such as /dev/null is not this run's); empty when taken
    // or when there is none to take, otherwise why not: another run holds it, or quor-run cannot
    // open it (no permission, no descriptor left), and could not read the engine's messages.
    std::string takeRuntimeErrorFile(const std::filesystem::path& path)
    {
        std::string problem;
        const int descriptor = openRuntimeErrorFile(path, problem);
        if (descriptor < 0) {
            return problem;
        }
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(descriptor);
            return HELD_BY_ANOTHER_RUN;
        }
        runtimeErrorFile_ = descriptor;
        return "";
    }

    // The runtime error file taken for the run, open for reading; -1 when there is none.
    int runtimeErrorFile() const { return runtimeErrorFile_; }

    // Releases every folder and file held, first removing the runtime error file that this run
    // created and the library never opened.
    void release()
    {
        struct stat status {};
        if (runtimeErrorFile_ >= 0) {
            if (!createdRuntimeErrorFile_.empty() && fstat(runtimeErrorFile_, &status) == 0 &&
                status.st_mtim.tv_sec == 0 && status.st_mtim.tv_nsec == 0 &&
                sameFile(createdRuntimeErrorFile_, status)) {
                unlink(createdRuntimeErrorFile_.c_str());
            }
            close(runtimeErrorFile_);
        }
        runtimeErrorFile_ = -1;
        createdRuntimeErrorFile_.clear();
        for (const Held& held : held_) {
            close(held.descriptor);
        }
        held_.clear();
    }

    // Whether another run holds the folder or file.
    static bool heldByAnotherRun(const std::filesystem::path& path)
    {
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) {
            return false;
        }
        const bool held = flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        close(descriptor);
        return held;
    }

private:
    struct Held {
        int descriptor;
        dev_t device;
        ino_t inode;
    };

    static bool sameFile(const std::filesystem::path& path, const struct stat& held)
    {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 && status.st_dev == held.st_dev && status.st_ino == held.st_ino;
    }

    // Opens the runtime error file for reading, made empty when it is missing; -1 when there is
    // none to read (not a regular file, or missing where it cannot be made: the library cannot make
    // it either, and prints the engine's messages), with the problem when quor-run cannot open it.
    // The system's memory that runs out throws std::bad_alloc.
    int openRuntimeErrorFile(const std::filesystem::path& path, std::string& problem)
    {
        const int created = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created >= 0) {
            const timespec untouched[2] = {{0, UTIME_OMIT}, {0, 0}};
            futimens(created, untouched);
            createdRuntimeErrorFile_ = path;
            return created;
        }
        throwIfOutOfMemory();
        if (errno != EEXIST) {
            // Without a descriptor of its own quor-run could not read the file that the library
            // makes.
            problem = errno == EMFILE || errno == ENFILE ? std::strerror(errno) : "";
            return -1;
        }
        struct stat status {};
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            return -1;
        }
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) {
            throwIfOutOfMemory();
            problem = std::strerror(errno);
        }
        return descriptor;
    }

    // The system's memory that ran out for an opening (errno) is quor-run's own out of memory.
    static void throwIfOutOfMemory()
    {
        if (errno == ENOMEM) {
            throw std::bad_alloc();
        }
    }

    // Holds what the descriptor opens, once however many names the run gives it.
    std::string hold(int descriptor)
    {
        struct stat status {};
        if (fstat(descriptor, &status) != 0) {
            close(descriptor);
            return "";
        }
        for (const Held& held : held_) {
            if (held.device == status.st_dev && held.inode == status.st_ino) {
                close(descriptor);
                return "";
            }
        }
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const bool heldElsewhere = errno == EWOULDBLOCK;
            close(descriptor);
            return heldElsewhere ? HELD_BY_ANOTHER_RUN : "";
        }
        held_.push_back({descriptor, status.st_dev, status.st_ino});
        return "";
    }

    std::vector<Held> held_;
    int runtimeErrorFile_ = -1;
    // The runtime error file when this run created it; empty otherwise.
    std::filesystem::path createdRuntimeErrorFile_;
};

}  // namespace quorrun

#endif
