#include "FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>

#include "QUORFileUtils.h"
#include "StringUtils.h"

namespace orvo {

namespace {

const std::size_t WORKING_DIR_SIZE = 1024;
const char UTF8_MARK[] = "\xEF\xBB\xBF";
const std::size_t UTF8_MARK_LENGTH = 3;

bool startsWith(const std::string& bytes, const char* mark, std::size_t length)
{
    return bytes.compare(0, length, mark, length) == 0;
}

// A descriptor closed when the reading ends, also when memory runs out on the way.
struct OpenDescriptor {
    int descriptor;
    ~OpenDescriptor()
    {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
};

// Reads the file from its start into the whole of content: 0, or the error number of the read
// that failed (EIO when the file ended first).
int readWhole(int descriptor, std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t count = pread(descriptor, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return count < 0 ? errno : EIO;
        }
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

} // namespace

std::string FileUtils::getWorkingDir()
{
    char directory[WORKING_DIR_SIZE];
    if (getcwd(directory, sizeof(directory)) == nullptr) {
        return "";
    }
    return directory;
}

int FileUtils::setWorkingDir(const std::string& path)
{
    return (chdir(path.c_str()) == 0) ? 0 : -1;
}

std::string FileUtils::getDirFromPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) {
        return path;
    }
    return path.substr(0, separator);
}

std::string FileUtils::getPlatformValidPath(const std::string& path)
{
    const std::string slashed = StringUtils::replace(path, "\\", "/");
    const std::unique_ptr<char, decltype(&free)> resolved(realpath(slashed.c_str(), nullptr), &free);
    if (resolved == nullptr) {
        return slashed;
    }
    return resolved.get();
}

bool FileUtils::fileExists(const std::string& path)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        return false;
    }
    // Without blocking, so that a pipe with no writer is answered at once.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
}

// The file is opened by the engine core's input opener, as every input of the library is: a
// regular file only, noted as an input of the open session, and never a file that the session
// writes, which is refused as a name that is no file is (error 0; QUORInputFailure tells which).
bool FileUtils::readFileBytes(const std::string& path, std::string& bytes, int* error)
{
    int ignored = 0;
    int& failure = error != nullptr ? *error : ignored;
    mode_t refusedType = 0;
    const QUORSessionFile_t* output = nullptr;
    errno = 0;
    const OpenDescriptor file{QUOROpenInput(path.c_str(), &refusedType, &output)};
    if (file.descriptor < 0) {
        // A file that could not be opened for want of memory is not a missing or unreadable one.
        if (errno == ENOMEM) {
            throw std::bad_alloc();
        }
        failure = errno;
        return false;
    }
    const off_t size = lseek(file.descriptor, 0, SEEK_END);
    if (size < 0 || size > INT32_MAX) {
        failure = size < 0 ? errno : EFBIG;
        return false;
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    failure = readWhole(file.descriptor, content);
    if (failure != 0) {
        return false;
    }
    bytes.swap(content);
    return true;
}

std::string FileUtils::readFile(const std::string& path)
{
    if (!fileExists(path)) {
        throw std::runtime_error("File not found: " + path);
    }
    std::string bytes;
    if (!readFileBytes(path, bytes)) {
        throw std::runtime_error("File cannot be opened: " + path);
    }
    if (startsWith(bytes, "\xFF\xFE", 2)) {
        throw std::runtime_error("ENCODING UTF16LE not supported for file: " + path);
    }
    if (startsWith(bytes, "\xFE\xFF", 2)) {
        throw std::runtime_error("ENCODING UTF16BE not supported for file: " + path);
    }
    if (startsWith(bytes, UTF8_MARK, UTF8_MARK_LENGTH)) {
        bytes.erase(0, UTF8_MARK_LENGTH);
    }
    if (!bytes.empty()) {
        bytes.push_back('\0');
    }
    return bytes;
}

void FileUtils::writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

} // namespace orvo
