/*
 * Makes a text output all or nothing: open takes the descriptor, write appends until something
 * fails, and close decides whether the file stays or goes. The failure text is shared by these
 * steps and also serves as the flag that stops later writes, so after a successful open a caller
 * can write on and check close alone.
 */
#include "OutputTextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "QUORAbortedCall.h"
#include "QUORFileAccess.h"

// Nothing is kept here: keeping a failure may need memory.
OutputTextFile::~OutputTextFile()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
        removeWritten();
    }
}

bool OutputTextFile::open(const std::string& path)
{
    path_ = path;
    mode_t refusedType = 0;
    const QUORSessionFile_t* conflict = nullptr;
    // Cleared so that the reason read below is not left over from an earlier call.
    errno = 0;
    descriptor_ =
        QUOROpenOutput(path.c_str(), QUOR_OUTPUT_FILES_AND_DEVICES, QUOR_SESSION_OUTPUT, &refusedType, &conflict);
    if (descriptor_ < 0) {
        QUORAbortOnOpenOutOfMemory();
        failure_ = conflict != nullptr ? QUORSessionFileConflict(conflict) : QUORFileFailure(errno, refusedType);
        return false;
    }
    regular_ = QUORWrittenFile(descriptor_, &written_) != nullptr && S_ISREG(written_.status.st_mode);
    return true;
}

void OutputTextFile::write(const std::string& text)
{
    if (descriptor_ < 0 || !failure_.empty()) {
        return;
    }
    std::size_t written = 0;
    const int error = QUORWriteWhole(descriptor_, text.data(), text.size(), &written);
    if (error != 0) {
        fail(error);
    }
}

bool OutputTextFile::close()
{
    if (descriptor_ >= 0 && ::close(descriptor_) != 0) {
        fail(errno);
    }
    // Dropped even when the close failed, so that the destructor does not close a number that may
    // by then belong to another file.
    descriptor_ = -1;
    if (!failure_.empty()) {
        removeWritten();
    } else if (regular_) {
        QUORNoteWrittenOutput(&written_, QUOR_OUTPUT_WHOLE);
    }
    return failure_.empty();
}

// A link is followed to the file it names, which is the file written; it is removed only while
// it is still that file.
void OutputTextFile::removeWritten() noexcept
{
    if (regular_) {
        regular_ = false;
        QUORRemoveCutOutput(path_.c_str(), &written_.status);
    }
}

void OutputTextFile::fail(int error)
{
    // The first reason wins: a failing close does not hide the write error before it.
    if (failure_.empty()) {
        failure_ = std::strerror(error);
    }
}
