// A folder that must take files before the run starts: the report folder and the output
// directory.
#ifndef QUOR_RUN_WRITABLE_FOLDER_H
#define QUOR_RUN_WRITABLE_FOLDER_H

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "CallWatcher.h"
#include "MadeFolders.h"

namespace quorrun {

class WritableFolder {
public:
    // Why the folder, when it exists, cannot take files; empty when it can or when it does not
    // exist yet. Nothing is created.
    static std::string checkExisting(const std::filesystem::path& folder)
    {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(folder, error);
        if (!std::filesystem::exists(status)) {
            return "";
        }
        return std::filesystem::is_directory(status) ? probe(folder) : std::strerror(ENOTDIR);
    }

    // Creates the folder when it is missing, with every missing folder of its path, as
    // "mkdir -p" does, one part after the other, so that the system takes each ".." after the
    // folder before it (a missing folder before ".." is made); a path that goes through a file is
    // "Not a directory". Then checks that a file can be created in the folder. The folders made
    // are noted in made. Empty when the folder is ready; otherwise why it is not.
    static std::string prepare(const std::filesystem::path& folder, MadeFolders& made)
    {
        std::filesystem::path leading;
        for (const std::filesystem::path& part : folder) {
            leading /= part;
            if (part.empty() || part == "." || part == "..") {
                continue;
            }
            const int error = made.make(leading);
            if (error != 0 && error != EEXIST && folderError(leading) != 0) {
                return std::strerror(error);
            }
        }
        const int error = folderError(folder);
        return error == 0 ? probe(folder) : std::strerror(error);
    }

private:
    // 0 when the path names a folder (a link followed), otherwise why not.
    static int folderError(const std::filesystem::path& path)
    {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) {
            return errno;
        }
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    }

    // Creates and removes a file in the folder, which tells for every user, the superuser
    // included, whether files can be created there. No interruption comes between the two: one
    // that comes meanwhile waits until the file is gone.
    static std::string probe(const std::filesystem::path& folder)
    {
        const std::string probe = (folder / (".quor-run-write-check-" + std::to_string(getpid()))).string();
        int error = 0;
        CallWatcher::changeFilesUninterrupted([&] {
            const int descriptor = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (descriptor < 0) {
                error = errno;
                return;
            }
            CallWatcher::pauseForTests(CallWatcher::MADE_WRITE_PROBE);
            close(descriptor);
            unlink(probe.c_str());
        });
        return error == 0 ? "" : std::strerror(error);
    }
};

}  // namespace quorrun

#endif
