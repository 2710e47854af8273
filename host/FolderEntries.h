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
#include <sys/stat.h>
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

    // Walks the folder as quor-run looks for report files: onEntry(path, status) for each entry
    // (its status read without following a link; null when it cannot be read) but, with
    // subfolders, for the entries of each folder just below it in place of that folder;
    // onUnread(folder, error) for each folder that is there but cannot be read. Memory that runs
    // out throws std::bad_alloc.
    template <typename OnEntry, typename OnUnread>
    static void walk(const std::filesystem::path& folder, bool withSubfolders, OnEntry& onEntry, OnUnread& onUnread)
    {
        std::vector<std::string> names;
        const int error = read(folder, names);
        if (error != 0 && error != ENOENT && error != ENOTDIR) {
            onUnread(folder, error);
        }
        for (const std::string& name : names) {
            const std::filesystem::path path = folder / name;
            struct stat status {};
            const bool known = lstat(path.c_str(), &status) == 0;
            if (withSubfolders && known && S_ISDIR(status.st_mode)) {
                walk(path, false, onEntry, onUnread);
            } else {
                onEntry(path, known ? &status : nullptr);
            }
        }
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
