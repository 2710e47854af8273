#ifndef ORVO_FILE_DATA_H
#define ORVO_FILE_DATA_H

#include <memory>
#include <string>

namespace orvo {

// The whole content of one text file, held in memory as a NUL-terminated buffer that the
// object owns until it is cleared, unloaded, loaded again or destroyed.
class FileData {
public:
    FileData();
    explicit FileData(const std::string& path);
    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;

    // Loads the file at the stored path; false (and nothing held) when no path was given,
    // the file cannot be read completely or its content holds a NUL byte. An empty file
    // loads as a lone NUL.
    bool load();
    bool load(const std::string& path);
    // The error number of the last load whose file could not be opened or read (0 when it was, or
    // when no path was given, the name is no file or its text held a NUL byte).
    int loadFailure() const { return failure_; }
    // The loaded text, or null. The buffer may be parsed in place (XML readers do).
    char* getData() const;
    void clear();
    void unload();

private:
    std::string path_;
    bool pathSet_;
    int failure_ = 0;
    std::unique_ptr<char[]> data_;
};

} // namespace orvo

#endif
