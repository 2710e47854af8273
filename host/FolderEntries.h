// The names in a folder, read with the system's calls: the standard library's iteration over a
// folder ends the process when memory runs out on the way, and tells a folder that it could not
// read from one that holds nothing only by an error code that is easily dropped.
#ifndef QUOR_RUN_FOLDER_ENTRIES_H
#define QUOR_RUN_FOLDER_ENTRIES_H

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace quorrun {

class FolderEntries {
public:
    // Appends the names of the folder's entries but "." and ".." to names; 0 when the folder was
    // read whole, otherwise the error number (ENOENT or ENOTDIR when there is no such folder).
    // Memory that runs out, the system's included, throws std::bad_alloc.
    static int read(const std::filesystem::path& folder, std::vector<std::string>& names)
    {
        const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) {
            return failure(errno);
        }
        const std::unique_ptr<DIR, int (*)(DIR*)> entries(fdopendir(descriptor), closedir);
        if (!entries) {
            const int error = errno;
            close(descriptor);
            return failure(error);
        }
        errno = 0;
        for (const dirent* entry = readdir(entries.get()); entry != nullptr; entry = readdir(entries.get())) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
            errno = 0;
        }
        return failure(errno);
    }

private:
    static int failure(int error)
    {
        if (error == ENOMEM) {
            throw std::bad_alloc();
        }
        return error;
    }
};

}  // namespace quorrun

#endif
