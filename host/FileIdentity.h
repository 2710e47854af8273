// What quor-run knows of a file: what it is and which file it is, told once, so that every name
// of one file (a link, a hard link, "..", /dev/stdout) is the same file. A file is known by its
// device and inode, a character device by its device number (a terminal by any of its names,
// /dev/tty by the terminal that it is).
#ifndef QUOR_RUN_FILE_IDENTITY_H
#define QUOR_RUN_FILE_IDENTITY_H

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace quorrun {

struct FileIdentity {
    mode_t type = 0;  // the file type bits (S_IFMT); 0 where there is no file
    dev_t device = 0;
    ino_t inode = 0;
    dev_t deviceNumber = 0;  // of a character device

    static FileIdentity of(const struct stat& status)
    {
        return {static_cast<mode_t>(status.st_mode & S_IFMT), status.st_dev, status.st_ino, status.st_rdev};
    }

    // The file that the descriptor has open; a terminal by the terminal it is.
    static FileIdentity ofDescriptor(int descriptor)
    {
        struct stat status {};
        if (fstat(descriptor, &status) != 0) {
            return {};
        }
        FileIdentity identity = of(status);
        unsigned int terminal = 0;
        if (identity.type == S_IFCHR && isatty(descriptor) && ioctl(descriptor, TIOCGDEV, &terminal) == 0) {
            identity.deviceNumber = static_cast<dev_t>(terminal);
        }
        return identity;
    }

    // The file that the path names, its link followed or not; allocates nothing. /dev/tty is
    // looked at through an opening of its own: its device number is that of every process's
    // terminal.
    static FileIdentity ofPath(const std::filesystem::path& path, bool followLink = true)
    {
        struct stat status {};
        if ((followLink ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) != 0) {
            return {};
        }
        FileIdentity identity = of(status);
        if (identity.type == S_IFCHR && identity.deviceNumber == makedev(5, 0)) {
            const int terminal = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            identity = terminal >= 0 ? ofDescriptor(terminal) : FileIdentity{};
            if (terminal >= 0) {
                close(terminal);
            }
        }
        return identity;
    }

    bool exists() const { return type != 0; }
    bool isRegularFile() const { return type == S_IFREG; }
    // The null device keeps nothing: it is no file of the run, whatever its name.
    bool isNullDevice() const { return type == S_IFCHR && deviceNumber == makedev(1, 3); }

    bool operator==(const FileIdentity& other) const
    {
        if (!exists() || !other.exists() || isNullDevice() || other.isNullDevice()) {
            return false;
        }
        if (type == S_IFCHR || other.type == S_IFCHR) {
            return type == other.type && deviceNumber == other.deviceNumber;
        }
        return device == other.device && inode == other.inode;
    }
};

// Why something of the type is not taken for a file to read or write, in the manner of the
// system's texts ("Is a directory"); empty for a regular file. A pipe is not taken: what it holds
// can be read once only, and a pipe that nobody reads holds up its writer.
inline std::string notRegularFileReason(mode_t type)
{
    static constexpr std::pair<mode_t, const char*> reasons[] = {
        {S_IFREG, ""}, {S_IFDIR, "Is a directory"}, {S_IFIFO, "Is a pipe, not a regular file"},
        {S_IFSOCK, "Is a socket, not a regular file"}, {S_IFCHR, "Is a character device, not a regular file"},
        {S_IFBLK, "Is a block device, not a regular file"}};
    for (const auto& [kind, reason] : reasons) {
        if (kind == type) {
            return reason;
        }
    }
    return "Not a regular file";
}

}  // namespace quorrun

#endif
