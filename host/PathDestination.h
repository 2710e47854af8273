// Where a path leads when a file is written through it, as the system takes it: the names on its
// way, from the path's own through the target of each link to the name where it ends, and the
// file there when there is one. A name is a name in a folder known by its device and inode, so
// that two paths that reach it (another path to the folder, a link, "..") give the same name,
// also where no file of the name is there yet.
#ifndef QUOR_RUN_PATH_DESTINATION_H
#define QUOR_RUN_PATH_DESTINATION_H

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <vector>

namespace quorrun {

// A name in a folder, the folder known by its device and inode.
struct NameInFolder {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;

    bool operator==(const NameInFolder& other) const
    {
        return device == other.device && inode == other.inode && name == other.name;
    }

    // The path's last name, in the folder that the rest of the path leads to; nothing when that
    // folder is not there.
    static std::optional<NameInFolder> of(const std::filesystem::path& path)
    {
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
        struct stat status {};
        if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            return std::nullopt;
        }
        return NameInFolder{status.st_dev, status.st_ino, path.filename().string()};
    }
};

class PathDestination {
public:
    explicit PathDestination(const std::filesystem::path& path)
    {
        struct stat status {};
        if (stat(path.c_str(), &status) == 0) {
            file_ = std::make_pair(status.st_dev, status.st_ino);
        }
        std::filesystem::path next = path;
        for (int links = 0; links <= MOST_LINKS; ++links) {
            std::optional<NameInFolder> name = NameInFolder::of(next);
            if (!name) {
                break;
            }
            names_.push_back(std::move(*name));
            struct stat entry {};
            std::error_code error;
            const bool link = lstat(next.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
            const std::filesystem::path target = link ? std::filesystem::read_symlink(next, error) : "";
            if (!link || error) {
                return;
            }
            next = next.parent_path() / target;
        }
        // A folder on the way is not there, or the links go on too long: nothing is written
        // through the path.
        names_.clear();
    }

    // Whether the way passes through the name: what is written through the path goes to the
    // file of that name, also to one made anew under it.
    bool passesThrough(const NameInFolder& name) const
    {
        return std::find(names_.begin(), names_.end(), name) != names_.end();
    }

    // Whether a file opened through the path (a link followed) is the one opened through the
    // other: the same file where both are there, else the same name where they end.
    bool reachesSameFileAs(const PathDestination& other) const
    {
        if (file_ && other.file_) {
            return *file_ == *other.file_;
        }
        return !names_.empty() && !other.names_.empty() && names_.back() == other.names_.back();
    }

    // The name where the way ends; null when nothing can be written through the path.
    const NameInFolder* lastName() const { return names_.empty() ? nullptr : &names_.back(); }

private:
    // The most links that the system follows in a path.
    static constexpr int MOST_LINKS = 40;

    std::vector<NameInFolder> names_;
    std::optional<std::pair<dev_t, ino_t>> file_;
};

}  // namespace quorrun

#endif
