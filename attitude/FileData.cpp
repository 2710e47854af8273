/*
 * Loads a whole file into one owned buffer, dropping the old text first, so a failed load leaves
 * nothing behind and pointers from getData() end with the next load.
 */
#include "FileData.h"

#include <cstring>

#include "FileUtils.h"

namespace orvo {

FileData::FileData() : pathSet_(false) {}

FileData::FileData(const std::string& path) : path_(path), pathSet_(true) {}

bool FileData::load()
{
    clear();
    failure_ = 0;
    std::string content;
    if (!pathSet_ || !FileUtils::readFileBytes(path_, content, &failure_)) {
        return false;
    }
    // An embedded NUL would make readers of the C string stop early.
    if (content.find('\0') != std::string::npos) {
        return false;
    }
    // One byte more for the terminator, which c_str() supplies to the copy.
    data_ = std::make_unique<char[]>(content.size() + 1);
    std::memcpy(data_.get(), content.c_str(), content.size() + 1);
    return true;
}

bool FileData::load(const std::string& path)
{
    path_ = path;
    pathSet_ = true;
    return load();
}

char* FileData::getData() const
{
    return data_.get();
}

void FileData::clear()
{
    data_.reset();
}

void FileData::unload()
{
    clear();
}

} // namespace orvo
