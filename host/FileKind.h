// What a file is, as the checks before the run name it when it cannot be used as a file.
#ifndef QUOR_RUN_FILE_KIND_H
#define QUOR_RUN_FILE_KIND_H

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace quorrun {

// Why something of the type is not taken for a file to read or write, in the manner of the
// system's texts ("Is a directory"); empty for a regular file. A pipe is not taken: what it holds
// can be read once only, and a pipe that nobody reads holds up its writer.
inline std::string notRegularFileReason(std::filesystem::file_type type)
{
    switch (type) {
    case std::filesystem::file_type::regular:
        return "";
    case std::filesystem::file_type::directory:
        return std::strerror(EISDIR);
    case std::filesystem::file_type::fifo:
        return "Is a pipe, not a regular file";
    case std::filesystem::file_type::socket:
        return "Is a socket, not a regular file";
    case std::filesystem::file_type::character:
        return "Is a character device, not a regular file";
    case std::filesystem::file_type::block:
        return "Is a block device, not a regular file";
    default:
        break;
    }
    return "Not a regular file";
}

}  // namespace quorrun

#endif
