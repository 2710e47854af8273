#include "QUORSessionFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh temporary directory, the current directory while it runs, with the
// record of a session open.
class QUORSessionFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quor_session_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(root_);
        QUORSessionFilesOpen();
    }

    void TearDown() override
    {
        QUORSessionFilesCleanup();
        fs::current_path(previous_);
        fs::remove_all(root_);
    }

    // Writes the file and answers its status.
    static struct stat Write(const std::string& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
        struct stat status = {};
        EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
        return status;
    }

    // Saves the file as an editor does: a copy written beside it, then renamed over it.
    static void SaveByRename(const std::string& path)
    {
        Write(path + ".saved", "saved");
        ASSERT_EQ(std::rename((path + ".saved").c_str(), path.c_str()), 0);
    }

    fs::path root_;
    fs::path previous_;
};

// An input saved by rename, an output removed and an output renamed away are no longer found by
// the device and inode that they had, which another file may take: their entries are dropped.
// The runtime error file, which the session holds open, is found whatever its name leads to.
TEST_F(QUORSessionFilesTest, AnEntryIsFoundOnlyWhileItsPathLeadsToItsFile)
{
    const struct stat input = Write("input.itl", "input");
    const struct stat removed = Write("removed.out", "report");
    const struct stat renamed = Write("renamed.out", "report");
    const struct stat errors = Write("errors.log", "");
    ASSERT_EQ(QUORNoteSessionFile(&input, "input.itl", QUOR_SESSION_INPUT), 1);
    ASSERT_EQ(QUORNoteSessionFile(&removed, "removed.out", QUOR_SESSION_OUTPUT), 1);
    ASSERT_EQ(QUORNoteSessionFile(&renamed, "renamed.out", QUOR_SESSION_OUTPUT), 1);
    ASSERT_EQ(QUORNoteSessionFile(&errors, "errors.log", QUOR_SESSION_RUNTIME_ERROR_FILE), 1);
    EXPECT_NE(QUORFindSessionInput(&input), nullptr);
    EXPECT_NE(QUORFindSessionOutput(&removed), nullptr);
    EXPECT_NE(QUORFindSessionOutput(&renamed), nullptr);

    SaveByRename("input.itl");
    fs::remove("removed.out");
    fs::rename("renamed.out", "moved.out");
    fs::rename("errors.log", "moved.log");
    EXPECT_EQ(QUORFindSessionInput(&input), nullptr);
    EXPECT_EQ(QUORFindSessionOutput(&removed), nullptr);
    EXPECT_EQ(QUORFindSessionOutput(&renamed), nullptr);
    const QUORSessionFile_t* runtimeErrorFile = QUORFindSessionOutput(&errors);
    ASSERT_NE(runtimeErrorFile, nullptr);
    EXPECT_EQ(QUORSessionFileConflict(runtimeErrorFile), "it is the runtime error file of the session");
}

// A file that another name of the session leads to once an entry's own path no longer does is
// noted anew under that name, which later refusals name: the file stays an input of the session.
TEST_F(QUORSessionFilesTest, AFileNotedAgainAfterItsNameLeftItIsNotedUnderItsNewName)
{
    const struct stat input = Write("input.itl", "input");
    ASSERT_EQ(QUORNoteSessionFile(&input, "input.itl", QUOR_SESSION_INPUT), 1);
    fs::create_hard_link("input.itl", "include.itl");
    SaveByRename("input.itl");
    ASSERT_EQ(QUORNoteSessionFile(&input, "include.itl", QUOR_SESSION_INPUT), 1);
    const QUORSessionFile_t* noted = QUORFindSessionInput(&input);
    ASSERT_NE(noted, nullptr);
    EXPECT_EQ(QUORSessionFileConflict(noted), "it is an input of the session (include.itl)");
    QUORForgetSessionFile(&input);
    EXPECT_EQ(QUORFindSessionInput(&input), nullptr);
}

}  // namespace
