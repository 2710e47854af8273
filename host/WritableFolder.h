// A folder that must take files before the run starts: the report folder and the output
// directory.
#ifndef QUOR_RUN_WRITABLE_FOLDER_H
#define QUOR_RUN_WRITABLE_FOLDER_H

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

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
    // "mkdir -p" does (so that a ".." after a missing folder finds it), and checks that a file can
    // be created in it, adding the folders it creates to those made, outermost first. Empty when
    // the folder is ready; otherwise why it is not.
    static std::string prepare(const std::filesystem::path& folder, std::vector<std::filesystem::path>& made)
    {
        const std::size_t outermost = made.size();
        for (std::filesystem::path missing = folder; isMissing(missing); missing = missing.parent_path()) {
            // "." and ".." name a folder of the path before them, which is made (or was there).
            if (missing.filename() != "." && missing.filename() != "..") {
                made.insert(made.begin() + static_cast<long>(outermost), missing);
            }
        }
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            return error.message();
        }
        if (!std::filesystem::is_directory(folder, error)) {
            return std::strerror(ENOTDIR);
        }
        return probe(folder);
    }

    // Removes the folders made that are still empty, innermost first, so that a run that does
    // not start leaves none behind.
    static void removeMade(const std::vector<std::filesystem::path>& made)
    {
        for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
            std::error_code ignored;
            std::filesystem::remove(*folder, ignored);
        }
    }

private:
    // Whether nothing of the name exists: false also when that cannot be told.
    static bool isMissing(const std::filesystem::path& path)
    {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
        return !path.empty() && status.type() == std::filesystem::file_type::not_found;
    }

    // Creates and removes a file in the folder, which tells for every user, the superuser
    // included, whether files can be created there.
    static std::string probe(const std::filesystem::path& folder)
    {
        const std::string probe = (folder / (".quor-run-write-check-" + std::to_string(getpid()))).string();
        const int descriptor = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            return std::strerror(errno);
        }
        close(descriptor);
        unlink(probe.c_str());
        return "";
    }
};

}  // namespace quorrun

#endif
