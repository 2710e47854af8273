#include "StagedKernelFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "SpiceUsr.h"

namespace {

// Room for the toolkit's long error message and its terminating NUL.
const int TOOLKIT_MESSAGE_SIZE = 1841;

// Whether a refused link means a file system that makes no hard links (EOPNOTSUPP is ENOTSUP
// here), or one that does not know the call at all (ENOSYS: a file system in user space on older
// kernels), which is taken alike. The kernel has one name, so that a limit on the names of a file
// (EMLINK) refuses every second name too.
bool hardLinksRefused(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// Whether a rename that does not replace is unknown to the file system (EINVAL) or to the
// kernel (ENOSYS).
bool noReplaceRenameRefused(int error)
{
    return error == EINVAL || error == ENOSYS;
}

}  // namespace

StagedKernelFile::StagedKernelFile(std::string finalPath, Placement placement)
    : finalPath_(std::move(finalPath)), placement_(placement)
{
}

// Left while memory ran out or the toolkit signalled an error: the toolkit closes nothing while
// its error stands, and what it signals cannot be kept here.
StagedKernelFile::~StagedKernelFile()
{
    try {
        if (handle_ != 0 && !return_c()) {
            dafcls_c(handle_);
        }
    } catch (...) {
        // The file is removed all the same.
    }
    if (!stagedPath_.empty()) {
        unlink(stagedPath_.c_str());
    }
}

// The free name is found by making a file of it (with a random part that no other writer picks),
// which the toolkit then makes anew, refusing a name that came to exist in between. From then on
// the name is this kernel's: a kernel that its creation left cut is removed with it. An entry of
// the final name that is kept is refused before anything is made, as the toolkit refuses to create
// a kernel over an existing file; its status is read without following a link or opening a pipe.
bool StagedKernelFile::open(const std::string& internalName)
{
    struct stat entry;
    if (placement_ == Placement::KeepEntry && lstat(finalPath_.c_str(), &entry) == 0) {
        failure_ = std::strerror(EEXIST);
        return false;
    }
    std::string staged = finalPath_ + ".XXXXXX";
    const int descriptor = mkstemp(staged.data());
    if (descriptor < 0) {
        failure_ = std::strerror(errno);
        return false;
    }
    close(descriptor);
    unlink(staged.c_str());
    stagedPath_ = staged;
    SpiceInt handle = 0;
    ckopn_c(stagedPath_.c_str(), internalName.c_str(), 0, &handle);
    if (failed_c()) {
        failure_ = toolkitMessage("LONG");
        reset_c();
        closeAndRemove();
        return false;
    }
    handle_ = handle;
    return true;
}

bool StagedKernelFile::commit()
{
    ckcls_c(handle_);
    if (failed_c()) {
        discard();
        return false;
    }
    handle_ = 0;
    if (!takeFinalName()) {
        failure_ = std::strerror(errno);
        closeAndRemove();
        return false;
    }
    stagedPath_.clear();
    return true;
}

// An entry that is kept and came to be while the kernel was written makes the link to the final
// name fail, and stays as it was. Where the file system makes no hard links, a rename that does
// not replace keeps it alike.
bool StagedKernelFile::takeFinalName()
{
    if (placement_ == Placement::ReplaceEntry) {
        return std::rename(stagedPath_.c_str(), finalPath_.c_str()) == 0;
    }
    if (link(stagedPath_.c_str(), finalPath_.c_str()) == 0) {
        unlink(stagedPath_.c_str());
        return true;
    }
    if (!hardLinksRefused(errno)) {
        return false;
    }
    if (renameat2(AT_FDCWD, stagedPath_.c_str(), AT_FDCWD, finalPath_.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    return noReplaceRenameRefused(errno) && renameToFreeName();
}

// Where the file system can neither link nor rename without replacing, the kernel takes its name
// by a plain rename once no entry has the name. An entry that comes to be between that look and
// the rename is replaced: a window that no call of such a file system closes.
bool StagedKernelFile::renameToFreeName()
{
    struct stat entry;
    if (lstat(finalPath_.c_str(), &entry) == 0) {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && std::rename(stagedPath_.c_str(), finalPath_.c_str()) == 0;
}

void StagedKernelFile::discard()
{
    if (failed_c()) {
        failure_ = toolkitMessage("LONG");
        reset_c();
    }
    closeAndRemove();
}

// A close that fails is not told: the file is removed all the same.
void StagedKernelFile::closeAndRemove()
{
    if (handle_ != 0) {
        dafcls_c(handle_);
        reset_c();
        handle_ = 0;
    }
    unlink(stagedPath_.c_str());
    stagedPath_.clear();
}

std::string StagedKernelFile::toolkitMessage(const char* option)
{
    char message[TOOLKIT_MESSAGE_SIZE] = "";
    getmsg_c(option, sizeof message, message);
    return message;
}
