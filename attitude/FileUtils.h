#ifndef ORVO_FILE_UTILS_H
#define ORVO_FILE_UTILS_H

#include <string>

namespace orvo {

// Paths and whole-file access of the attitude generator.
class FileUtils {
public:
    // The working directory, or an empty text when it cannot be obtained.
    static std::string getWorkingDir();
    // 0 on success, -1 on failure.
    static int setWorkingDir(const std::string& path);
    // The part before the last slash or backslash; the whole path when it holds neither.
    static std::string getDirFromPath(const std::string& path);
    // Backslashes turned into slashes, then made canonical and absolute. A path that cannot
    // be resolved (a missing file or directory) comes back with only its slashes turned.
    static std::string getPlatformValidPath(const std::string& path);
    // True when the path names a file, not a directory, that can be opened for reading.
    static bool fileExists(const std::string& path);
    // The file's bytes after any UTF-8 mark, followed by one NUL that counts in the length;
    // an empty text when no byte follows the mark. Raises std::runtime_error "File not
    // found: ", "File cannot be opened: " or, for a UTF-16 mark, "ENCODING UTF16LE not
    // supported for file: " or "ENCODING UTF16BE not supported for file: ", each followed by
    // the path.
    static std::string readFile(const std::string& path);
    // Replaces the file's content with the text; a file that cannot be opened is not written.
    static void writeFile(const std::string& path, const std::string& text);
    // The whole content of a regular file of less than 2 GiB, opened as every input of the
    // library is (QUOROpenInput: noted as an input of the open session); false when it cannot be
    // opened, sized or read completely, error (when given) then holding the error number of the
    // call that failed, EFBIG for a file too large, or 0 when the name is not a regular file or is
    // a file that the open session writes (QUORInputFailure tells which). Memory that runs out
    // throws std::bad_alloc, also when the file cannot be opened for want of it.
    static bool readFileBytes(const std::string& path, std::string& bytes, int* error = nullptr);
};

} // namespace orvo

#endif
