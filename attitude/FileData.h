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
    // The loaded text, or null. The buffer may be parsed in place (XML readers do).
    char* getData() const;
    void clear();
    void unload();

private:
    std::string path_;
    bool pathSet_;
    std::unique_ptr<char[]> data_;
};

} // namespace orvo

#endif
