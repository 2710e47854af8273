#include "RuntimeErrorFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include "MessageOutput.h"
#include "QUORFileAccess.h"
#include "QUORSessionFiles.h"

RuntimeErrorFile* RuntimeErrorFile::firstOpen_ = nullptr;

namespace {

// The room for the bytes of the last message and of those that go on with it.
const std::size_t LAST_MESSAGE_ROOM = 64 * 1024;

}  // namespace

RuntimeErrorFile::~RuntimeErrorFile()
{
    close();
}

// A named pipe, a socket or a folder is not taken (a reader that goes away would end the host with
// SIGPIPE, a slow one would hold up the run). A device is taken as the user meant it (/dev/null
// throws the messages away) and written as it blocks. A file that cannot be made, whatever the
// reason (a missing folder, no permission, no descriptor left, the file held by another process),
// leaves the messages to the caller, which writes them elsewhere: only memory that ran out aborts
// the call, as any allocation that fails.
FILE* RuntimeErrorFile::open(const std::string& path)
{
    close();
    path_ = path;
    failure_.clear();
    writeError_ = 0;
    failed_ = false;
    mode_t refusedType = 0;
    const QUORSessionFile_t* conflict = nullptr;
    errno = 0;
    const int descriptor = QUOROpenOutput(path.c_str(), QUOR_OUTPUT_FILES_AND_DEVICES, QUOR_SESSION_RUNTIME_ERROR_FILE,
                                          &refusedType, &conflict);
    if (descriptor < 0) {
        if (errno == ENOMEM) {
            throw std::bad_alloc();
        }
        failure_ = conflict != nullptr ? QUORSessionFileConflict(conflict)
                                       : QUORFileFailure(errno != 0 ? errno : EIO, refusedType);
        return nullptr;
    }
    const cookie_io_functions_t functions = {nullptr, &RuntimeErrorFile::write, nullptr,
                                             &RuntimeErrorFile::closeDescriptor};
    descriptor_ = descriptor;
    opener_ = getpid();
    // Making the stream only allocates it, and so does the room for the last message.
    stream_ = fopencookie(this, "w", functions);
    try {
        if (stream_ == nullptr) {
            throw std::bad_alloc();
        }
        lastMessage_.reserve(LAST_MESSAGE_ROOM);
    } catch (const std::bad_alloc&) {
        close();
        throw;
    }
    // A write to the stream reaches the file at once, in its order among the messages.
    setvbuf(stream_, nullptr, _IONBF, 0);
    nextOpen_ = firstOpen_;
    firstOpen_ = this;
    MessageOutput::takeEngineMessages();
    return stream_;
}

void RuntimeErrorFile::close()
{
    stopListing();
    if (stream_ != nullptr) {
        errno = 0;
        if (std::fclose(stream_) != 0) {
            noteError(errno != 0 ? errno : EIO);
        }
        stream_ = nullptr;
    } else if (descriptor_ >= 0) {
        QUORCloseOutput(descriptor_);
        descriptor_ = -1;
    }
    onStandardOutput_ = false;
    lastMessage_.clear();
    lastMessageKept_ = false;
}

void RuntimeErrorFile::stopListing() noexcept
{
    for (RuntimeErrorFile** open = &firstOpen_; *open != nullptr; open = &(*open)->nextOpen_) {
        if (*open == this) {
            *open = nextOpen_;
            break;
        }
    }
    nextOpen_ = nullptr;
}

RuntimeErrorFile* RuntimeErrorFile::ofStream(FILE* stream) noexcept
{
    for (RuntimeErrorFile* open = firstOpen_; open != nullptr; open = open->nextOpen_) {
        if (open->stream_ == stream) {
            return open;
        }
    }
    return nullptr;
}

int RuntimeErrorFile::takeWriteError()
{
    const int error = writeError_;
    writeError_ = 0;
    return error;
}

void RuntimeErrorFile::printMessagesMovedNotice(const char* action, const std::string& path, const char* reason)
{
    MessageText text;
    for (const char* piece : {"Cannot ", action, " runtime error file ", path.c_str(), ": ", reason,
                              "; its messages go to standard output"}) {
        text.append(piece);
    }
    MessageOutput::writeNotice(stdout, "WARNING", text.bytes());
}

void RuntimeErrorFile::noteError(int error)
{
    failed_ = true;
    if (writeError_ == 0) {
        writeError_ = error;
    }
}

// What is written to the stream directly is a message of its own: every write is answered as
// done, so that stdio drops nothing. In another process than the opener (a child of a host's fork,
// whose exit() writes out every C stream that it inherited) nothing is written: the file is its
// opener's. The library's own messages come through writeMessage, which only the library's calls
// reach, and those answer failure at once in such a child.
ssize_t RuntimeErrorFile::write(void* cookie, const char* buffer, size_t size)
{
    auto* file = static_cast<RuntimeErrorFile*>(cookie);
    if (file->opener_ == getpid()) {
        file->writeMessage(std::string_view(buffer, size), false);
    }
    return static_cast<ssize_t>(size);
}

bool RuntimeErrorFile::writeMessage(std::string_view bytes, bool continues) noexcept
{
    if (onStandardOutput_) {
        MessageOutput::printMovedBytes(bytes);
        return true;
    }
    size_t written = 0;
    const int error = QUORWriteWhole(descriptor_, bytes.data(), bytes.size(), &written);
    if (error != 0) {
        noteError(error);
        moveToStandardOutput(error, bytes, continues);
        return true;
    }
    keepWritten(bytes, continues);
    return false;
}

// The room is taken at the opening: a message and those that go on with it that pass it (far
// more than the lines of any engine message) are not printed again at a failure, their lines in
// the file staying where they are.
void RuntimeErrorFile::keepWritten(std::string_view bytes, bool continues) noexcept
{
    if (!continues) {
        lastMessage_.clear();
        lastMessageKept_ = true;
    }
    if (lastMessageKept_ && lastMessage_.size() + bytes.size() <= lastMessage_.capacity()) {
        lastMessage_.append(bytes);
    } else {
        lastMessageKept_ = false;
    }
}

void RuntimeErrorFile::moveToStandardOutput(int error, std::string_view bytes, bool continues) noexcept
{
    onStandardOutput_ = true;
    QUORWrittenFile_t written;
    if (QUORWrittenFile(descriptor_, &written) != nullptr) {
        QUORNoteWrittenOutput(&written, QUOR_OUTPUT_NOT_WHOLE);
    }
    try {
        printMessagesMovedNotice("write", path_, std::strerror(error));
    } catch (const std::bad_alloc&) {
        // A path that the system opened fits the notice's room on the stack: nothing to tell.
    }
    if (continues && lastMessageKept_) {
        MessageOutput::printMovedBytes(lastMessage_);
    }
    lastMessage_.clear();
    lastMessageKept_ = false;
    MessageOutput::printMovedBytes(bytes);
}

// The record of the session's files learns whether the file was written whole.
int RuntimeErrorFile::closeDescriptor(void* cookie)
{
    auto* file = static_cast<RuntimeErrorFile*>(cookie);
    QUORWrittenFile_t told;
    const QUORWrittenFile_t* written = QUORWrittenFile(file->descriptor_, &told);
    const int result = QUORCloseOutput(file->descriptor_);
    file->descriptor_ = -1;
    if (written != nullptr) {
        const bool whole = result == 0 && !file->failed_;
        QUORNoteWrittenOutput(written, whole ? QUOR_OUTPUT_WHOLE : QUOR_OUTPUT_NOT_WHOLE);
    }
    return result;
}
