// The report folder taken by one run of quor-run, so that a second run into the same folder
// (by whatever name) stops before it simulates anything, rather than splice its report files
// into this run's: an advisory lock (flock) on an open descriptor of the folder itself. It
// leaves no file behind, and the system releases it when the descriptor is closed, which the
// end of the process does whatever way it ends (a signal, a crash). Where no lock can be held (a
// file system that keeps no such locks, a folder that the user may write but not read), the run
// goes on without one, as before.
#ifndef QUOR_RUN_REPORT_FOLDER_LOCK_H
#define QUOR_RUN_REPORT_FOLDER_LOCK_H

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace quorrun {

class ReportFolderLock {
public:
    ReportFolderLock() = default;
    ~ReportFolderLock()
    {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }

    ReportFolderLock(const ReportFolderLock&) = delete;
    ReportFolderLock& operator=(const ReportFolderLock&) = delete;

    // Takes the folder for this run; empty unless another run holds it, otherwise why not.
    std::string take(const std::filesystem::path& folder)
    {
        descriptor_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor_ >= 0 && flock(descriptor_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            return "another run of quor-run writes report files there";
        }
        return "";
    }

private:
    int descriptor_ = -1;
};

}  // namespace quorrun

#endif
