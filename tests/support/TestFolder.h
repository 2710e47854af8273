// Folders for the files that tests write, so that two runs of a test executable on one machine
// never meet: each is made with a unique name under the temporary folder that the environment
// names (TEST_TMPDIR, which ctest sets to a folder of the build, else TMPDIR, else /tmp) and
// removed with everything in it by the process that made it, never by the child of a death test
// or of a fork, which ends while the folder is still in use.
//
// Every test has a folder of its own, testFolder(), made when the test starts and removed when it
// ends, failed or not. A TestFolder of its own holds files that the tests of a process share,
// such as a kit of kernels written once; it needs no test framework, so benchmarks use it too.
#ifndef TEST_FOLDER_H
#define TEST_FOLDER_H

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

class TestFolder {
public:
    // A new folder named prefix followed by six characters; its path is empty when it cannot be
    // made, and failure() says why.
    explicit TestFolder(const std::string& prefix) : owner_(getpid())
    {
        std::string pattern = temporaryFolder() + "/" + prefix + "XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            failure_ = "Cannot make a folder " + pattern + ": " + std::strerror(errno);
            return;
        }
        path_ = pattern;
    }

    ~TestFolder()
    {
        if (getpid() != owner_ || path_.empty()) {
            return;
        }
        letOwnerRemove(path_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // Without a closing slash.
    const std::string& path() const { return path_; }
    const std::string& failure() const { return failure_; }

private:
    // Without a closing slash.
    static std::string temporaryFolder()
    {
        for (const char* variable : {"TEST_TMPDIR", "TMPDIR"}) {
            std::string value = std::getenv(variable) != nullptr ? std::getenv(variable) : "";
            while (value.size() > 1 && value.back() == '/') {
                value.pop_back();
            }
            if (!value.empty()) {
                return value;
            }
        }
        return "/tmp";
    }

    // A test that took the owner's rights from a folder of its files (to make it unreadable, say)
    // leaves it so when it fails half-way: the rights come back before the removal.
    static void letOwnerRemove(const std::filesystem::path& folder)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
        fs::directory_iterator entry(folder, error);
        for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
            if (fs::is_directory(entry->symlink_status(error))) {
                letOwnerRemove(entry->path());
            }
        }
    }

    pid_t owner_;
    std::string path_;
    std::string failure_;
};

// The folder of the running test, without a closing slash.
const std::string& testFolder();

#endif
