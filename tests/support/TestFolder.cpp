#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Makes the folder of each test when the test starts and removes it when the test ends.
class TestFolderListener : public ::testing::EmptyTestEventListener {
public:
    static const std::string& current()
    {
        if (folder_ == nullptr) {
            stop("testFolder() is called outside a test");
        }
        return folder_->path();
    }

private:
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        folder_ = std::make_unique<TestFolder>("test_");
        if (folder_->path().empty()) {
            stop(std::string("No folder for test ") + test.test_suite_name() + "." + test.name() + ": " +
                 folder_->failure());
        }
    }

    // Without a folder of its own a test would write where another run may write too, or at the
    // root of the file system: the run stops, saying why.
    [[noreturn]] static void stop(const std::string& why)
    {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::exit(EXIT_FAILURE);
    }

    void OnTestEnd(const ::testing::TestInfo&) override { folder_.reset(); }

    static std::unique_ptr<TestFolder> folder_;
};

std::unique_ptr<TestFolder> TestFolderListener::folder_;

// Installed when the executable starts, before the tests run; the listeners' list owns it.
struct ListenerInstaller {
    ListenerInstaller() { ::testing::UnitTest::GetInstance()->listeners().Append(new TestFolderListener); }
} listenerInstaller;

}  // namespace

const std::string& testFolder()
{
    return TestFolderListener::current();
}
