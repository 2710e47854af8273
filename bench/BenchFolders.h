// Temporary folders of generated benchmark inputs: one per benchmark and workload size, kept
// while the process runs and removed when it ends.
#ifndef BENCH_FOLDERS_H
#define BENCH_FOLDERS_H

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The folder of the prefix and size in *folder; answers true when it was just made, so that the
// caller writes its files into it, and false when it exists from an earlier run of this process.
inline bool BenchMakeFolder(const std::string &prefix, int size, std::filesystem::path *folder)
{
    struct GeneratedFolders {
        std::vector<std::filesystem::path> made;
        ~GeneratedFolders()
        {
            std::error_code ignored;
            for (const std::filesystem::path &path : made) {
                std::filesystem::remove_all(path, ignored);
            }
        }
    };
    static GeneratedFolders generated;
    *folder = std::filesystem::temp_directory_path() /
              (prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(size));
    if (std::filesystem::exists(*folder)) {
        return false;
    }
    std::filesystem::create_directories(*folder);
    generated.made.push_back(*folder);
    return true;
}

#endif
