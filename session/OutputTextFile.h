#ifndef OUTPUT_TEXT_FILE_H
#define OUTPUT_TEXT_FILE_H

#include <string>

#include "QUORSessionFiles.h"

// A text file that a call of the session writes: the output timeline's two files and the
// session log's file. It is opened without waiting (a folder, a named pipe or a socket of the
// name is refused, and so are an input and the runtime error file of the session, which stay as
// they are; a device such as /dev/null is written), and every failure, of the opening, a write or
// the close, is kept with the system's reason for the caller to report. A file that
// could not be written whole is not left under its name: its close removes it, and so does the
// end of one still open when its call ends early (memory ran out for its text).
class OutputTextFile {
public:
    OutputTextFile() = default;
    // Closes a file still open and removes the regular file it wrote, without keeping a failure.
    ~OutputTextFile();
    OutputTextFile(const OutputTextFile&) = delete;
    OutputTextFile& operator=(const OutputTextFile&) = delete;

    // Creates or empties the file at path, or opens the device of that name; false, with the
    // reason, when it cannot be opened. One that cannot be opened for want of memory throws
    // std::bad_alloc.
    bool open(const std::string& path);
    // Writes the text after what was written; after a failure nothing more is written.
    void write(const std::string& text);
    // Closes the file; false, with the reason of the first failure, when the text could not be
    // written whole or the close failed: the regular file it wrote is then removed, so that no
    // empty or cut file is left in place of the text (a device stays).
    bool close();

    // Whether the file was opened and is not closed yet.
    bool isOpen() const { return descriptor_ >= 0; }
    // Why the file could not be opened or written; empty while nothing failed.
    const std::string& failure() const { return failure_; }
    // The regular file opened, as its descriptor told it then; null for a device, or once it was removed.
    const struct stat* writtenStatus() const { return regular_ ? &written_.status : nullptr; }

private:
    void fail(int error);
    // Removes the regular file that was written, when its name still leads to it; allocates
    // nothing, keeps no failure.
    void removeWritten() noexcept;

    int descriptor_ = -1;
    bool regular_ = false;
    // The regular file opened, told as the record of the session's files tells it.
    QUORWrittenFile_t written_ = {};
    std::string path_;
    std::string failure_;
};

#endif
