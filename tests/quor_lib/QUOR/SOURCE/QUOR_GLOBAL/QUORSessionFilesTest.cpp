#include "QUORSessionFiles.h"
#include "QUORFileAccess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FilesToldApart.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh temporary directory, the current directory while it runs, with the
// record of a session open.
class QUORSessionFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = testFolder();
        previous_ = fs::current_path();
        fs::current_path(root_);
        QUORSessionFilesOpen();
    }

    void TearDown() override
    {
        QUORSessionFilesCleanup();
        fs::current_path(previous_);
    }

    // Writes the file and answers its status.
    static struct stat Write(const std::string& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
        struct stat status = {};
        EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
        return status;
    }

    // Notes the file at path in the role through a descriptor of it, as the openers do; its status.
    static struct stat Note(const std::string& path, int32_t role)
    {
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status = {};
        EXPECT_EQ(fstat(descriptor, &status), 0) << path;
        EXPECT_EQ(QUORNoteSessionFile(descriptor, &status, path.c_str(), role), 1) << path;
        close(descriptor);
        return status;
    }

    // The input that the file at path is, looked at through a descriptor of it.
    static const QUORSessionFile_t* InputAt(const std::string& path)
    {
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status = {};
        EXPECT_EQ(fstat(descriptor, &status), 0) << path;
        const QUORSessionFile_t* input = QUORFindSessionInput(&status, descriptor);
        close(descriptor);
        return input;
    }

    // Saves the file as an editor does: a copy written beside it, then renamed over it.
    static void SaveByRename(const std::string& path)
    {
        Write(path + ".saved", "saved");
        ASSERT_EQ(std::rename((path + ".saved").c_str(), path.c_str()), 0);
    }

    // The name of a file made anew that took the inode, as a freed inode is taken by a file made
    // before the next one is freed (files are made until one takes it, the others left); empty
    // where none of 64 did.
    static std::string MadeWithInode(ino_t inode)
    {
        for (int made = 0; made < 64; made++) {
            const std::string name = "later" + std::to_string(made) + ".txt";
            if (Write(name, "").st_ino == inode) {
                return name;
            }
        }
        return "";
    }

    // The path of the file in the test's folder, as the system resolves it.
    std::string Resolved(const std::string& file) const { return (fs::canonical(root_) / file).string(); }

    fs::path root_;
    fs::path previous_;
};

// An input stays an input of the session by whatever name reaches it: renamed, through a hard
// link left after its name went to another file, and from another working folder, whatever path
// it was noted by, also where the session noted it by its path alone; where the file system tells
// no handle, the file is one that cannot be told from the input. The name that it was read by
// stays an input's name after an editor saved the input there by rename. A missing path notes
// nothing: a file made there later is no input, but where no handle is told and it took the inode
// that an input saved by rename freed (ext4 gives it to the next file made), which counts as that
// input, as no time tells it apart.
TEST_F(QUORSessionFilesTest, AnInputIsFoundByWhateverNameReachesIt)
{
    fs::create_directories("sub");
    Write("renamed.itl", "input");
    Write("linked.itl", "input");
    Write("sub/session.json", "input");
    Write("saved.itl", "input");
    Note("renamed.itl", QUOR_SESSION_INPUT);
    const struct stat linked = Note("linked.itl", QUOR_SESSION_INPUT);
    ASSERT_EQ(QUORNoteSessionPath("sub/session.json", QUOR_SESSION_INPUT), 1);
    const struct stat saved = Note("sub/../saved.itl", QUOR_SESSION_INPUT);
    ASSERT_EQ(QUORNoteSessionPath("missing.itl", QUOR_SESSION_INPUT), 1);

    fs::rename("renamed.itl", "moved.itl");
    fs::create_hard_link("linked.itl", "hard.itl");
    SaveByRename("linked.itl");
    SaveByRename("saved.itl");
    fs::current_path("sub");
    const struct {
        const char* path;  // from the test's folder
        const char* noted;
    } found[] = {{"moved.itl", "renamed.itl"}, {"hard.itl", "linked.itl"}, {"sub/session.json", "sub/session.json"}};
    for (const auto& input : found) {
        const QUORSessionFile_t* noted = InputAt("../" + std::string(input.path));
        ASSERT_NE(noted, nullptr) << input.path;
        EXPECT_EQ(QUORSessionFileConflict(noted),
                  HandlesTold() ? "it is an input of the session (" + std::string(input.noted) + ")"
                                : "it cannot be told from an input of the session (" + std::string(input.noted) +
                                      "): same device and inode, and the file system tells no file handle");
    }
    EXPECT_EQ(InputAt("../saved.itl"), nullptr);
    const QUORSessionFile_t* named = QUORFindSessionInputNamed(Resolved("saved.itl").c_str());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(QUORSessionFileConflict(named), "it is an input of the session (sub/../saved.itl)");
    EXPECT_EQ(QUORFindSessionInputNamed(Resolved("moved.itl").c_str()), nullptr);
    fs::current_path(root_);
    const struct stat made = Write("missing.itl", "made later");
    const bool tookASavedInputsInode = made.st_ino == linked.st_ino || made.st_ino == saved.st_ino;
    EXPECT_EQ(InputAt("missing.itl") != nullptr, tookASavedInputsInode && !HandlesTold());
    EXPECT_EQ(QUORFindSessionInputNamed(Resolved("missing.itl").c_str()), nullptr);
}

// A file that takes the device and inode of an input or an output removed since it was noted is
// another file where the file system tells handles that differ, and, for an output, also where it
// tells birth and modification times that differ (an input copied up by an overlay mount is born and
// modified anew): found as none of the session's files through its descriptor. Without a descriptor, device and inode alone decide, as
// where the file system tells neither a handle nor a birth time.
TEST_F(QUORSessionFilesTest, AFileThatTakesTheInodeOfANotedOneIsAnotherFile)
{
    Write("input.itl", "input");
    Write("modes.out", "report");
    Write("other.txt", "another file");
    const struct stat input = Note("input.itl", QUOR_SESSION_INPUT);
    const struct stat output = Note("modes.out", QUOR_SESSION_OUTPUT);
    const int other = open("other.txt", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_EQ(QUORFindSessionInput(&input, other) == nullptr, HandlesTold());
    EXPECT_EQ(QUORFindSessionOutput(&output, other) == nullptr, ToldApart(TimesOf("modes.out"), TimesOf("other.txt")));
    EXPECT_NE(QUORFindSessionInput(&input, -1), nullptr);
    EXPECT_NE(QUORFindSessionOutput(&output, -1), nullptr);
    EXPECT_EQ(QUORFindSessionInput(&output, -1), nullptr);
    EXPECT_EQ(QUORFindSessionOutput(&input, -1), nullptr);
    close(other);
}

// A file looked at by its path (as a host looks at a file of an output's name before it removes
// it) that took the inode of an input or an output removed since it was noted is another file where
// the file system tells handles that differ, and, for an output, birth and modification times; the input and the output stay found by
// whatever name reaches them. Skipped where the file system gives the new files other inodes.
TEST_F(QUORSessionFilesTest, AFileAtAPathThatTakesTheInodeOfANotedOneIsAnotherFile)
{
    Write("input.itl", "input");
    Write("modes.out", "report");
    const struct stat input = Note("input.itl", QUOR_SESSION_INPUT);
    const struct stat output = Note("modes.out", QUOR_SESSION_OUTPUT);
    fs::rename("input.itl", "renamed.itl");
    fs::create_hard_link("modes.out", "hard.out");
    fs::remove("modes.out");
    EXPECT_NE(QUORFindSessionInputAt("renamed.itl"), nullptr);
    EXPECT_NE(QUORFindSessionOutputAt("hard.out"), nullptr);
    EXPECT_EQ(QUORFindSessionInputAt("hard.out"), nullptr);
    EXPECT_EQ(QUORFindSessionInputAt("missing.itl"), nullptr);

    const FileTimes outputTimes = TimesOf("hard.out");
    fs::remove("renamed.itl");
    const struct stat inputTaker = Write("input.taker", "another file");
    fs::remove("hard.out");
    const struct stat outputTaker = Write("output.taker", "another file");
    if (inputTaker.st_ino != input.st_ino || outputTaker.st_ino != output.st_ino) {
        GTEST_SKIP() << "the file system gave the new files other inodes";
    }
    EXPECT_EQ(QUORFindSessionInputAtOutput("input.taker") == nullptr, HandlesTold());
    EXPECT_EQ(QUORFindSessionOutputAt("output.taker") == nullptr, ToldApart(outputTimes, TimesOf("output.taker")));
}

// An output cut short and removed, whose inode a later output of the session takes: the writing
// noted of the file's device and inode alone (as the writer of a C++ stream notes it at its close)
// is the later output's, which is whole, and the removed one stays not whole. Skipped where the
// file system never gives the inode back, or tells the two files apart by neither a handle nor a
// birth time (they are one entry then).
TEST_F(QUORSessionFilesTest, AnOutputThatTakesTheInodeOfARemovedOneIsWrittenWholeOnItsOwn)
{
    Write("cut.out", "cut short");
    const struct stat cut = Note("cut.out", QUOR_SESSION_REPORT_FILE);
    const FileTimes cutTimes = TimesOf("cut.out");
    QUORNoteSessionOutputWriting(&cut, QUOR_OUTPUT_NOT_WHOLE);
    fs::remove("cut.out");
    const std::string taker = MadeWithInode(cut.st_ino);
    if (taker.empty()) {
        GTEST_SKIP() << "the file system did not give the inode of the removed output back";
    }
    if (!ToldApart(cutTimes, TimesOf(taker))) {
        GTEST_SKIP() << "the file system tells the two files apart by neither a handle nor a birth time";
    }
    const struct stat later = Note(taker, QUOR_SESSION_OUTPUT);
    Write(taker, "written whole");
    QUORNoteSessionOutputWriting(&later, QUOR_OUTPUT_WHOLE);

    ASSERT_NE(QUORSessionFileEntry(1), nullptr);
    EXPECT_EQ(QUORSessionFileEntry(2), nullptr);
    EXPECT_STREQ(QUORSessionFileEntry(0)->path, "cut.out");
    EXPECT_EQ(QUORSessionFileEntry(0)->writing, QUOR_OUTPUT_NOT_WHOLE);
    EXPECT_EQ(QUORSessionFileEntry(1)->path, taker);
    EXPECT_EQ(QUORSessionFileEntry(1)->writing, QUOR_OUTPUT_WHOLE);
}

// A file that is no output of the session takes the inode of an output written whole and removed,
// and is cut short in its turn: its removal tells it by its path, and the removed output stays
// whole. Skipped where the file system never gives the inode back, or tells the two files apart by
// neither a handle nor a birth time.
TEST_F(QUORSessionFilesTest, AFileCutShortThatTakesTheInodeOfARemovedOutputLeavesItWhole)
{
    Write("whole.out", "written whole");
    const struct stat whole = Note("whole.out", QUOR_SESSION_REPORT_FILE);
    const FileTimes wholeTimes = TimesOf("whole.out");
    QUORNoteSessionOutputWriting(&whole, QUOR_OUTPUT_WHOLE);
    fs::remove("whole.out");
    const std::string taker = MadeWithInode(whole.st_ino);
    if (taker.empty()) {
        GTEST_SKIP() << "the file system did not give the inode of the removed output back";
    }
    if (!ToldApart(wholeTimes, TimesOf(taker))) {
        GTEST_SKIP() << "the file system tells the two files apart by neither a handle nor a birth time";
    }
    const struct stat cut = Write(taker, "cut short");
    QUORRemoveCutOutput(taker.c_str(), &cut);

    EXPECT_FALSE(fs::exists(taker));
    ASSERT_NE(QUORSessionFileEntry(0), nullptr);
    EXPECT_EQ(QUORSessionFileEntry(0)->writing, QUOR_OUTPUT_WHOLE);
    EXPECT_EQ(QUORSessionFileEntry(1), nullptr);
}

// The runtime error file is found whatever its name leads to; an output that becomes the runtime
// error file takes that role. An input read by a second name keeps its first in refusals, and
// both names, as the system resolves them (a link's name is its target's), stay inputs' names
// until the file is forgotten.
TEST_F(QUORSessionFilesTest, EntriesKeepTheirRoleAndEveryNameOfAnInput)
{
    Write("errors.log", "");
    const struct stat errors = Note("errors.log", QUOR_SESSION_OUTPUT);
    const int writer = open("errors.log", O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(QUORNoteSessionFile(writer, &errors, "errors.log", QUOR_SESSION_RUNTIME_ERROR_FILE), 1);
    fs::rename("errors.log", "moved.log");
    ASSERT_EQ(QUORFindSessionRuntimeErrorFile(), QUORFindSessionOutput(&errors, -1));
    close(writer);
    EXPECT_EQ(QUORSessionFileConflict(QUORFindSessionRuntimeErrorFile()),
              "it is the runtime error file of the session");

    Write("input.itl", "input");
    fs::create_symlink("input.itl", "include.itl");
    fs::create_hard_link("input.itl", "hard.itl");
    const struct stat input = Note("input.itl", QUOR_SESSION_INPUT);
    Note("include.itl", QUOR_SESSION_INPUT);
    Note("hard.itl", QUOR_SESSION_INPUT);
    EXPECT_EQ(QUORSessionFileConflict(QUORFindSessionInput(&input, -1)), InputRefusalReason("input.itl"));
    ASSERT_NE(QUORFindSessionInputNamed(Resolved("input.itl").c_str()), nullptr);
    EXPECT_STREQ(QUORFindSessionInputNamed(Resolved("input.itl").c_str())->path,
                 QUORFindSessionInput(&input, -1)->path);
    EXPECT_EQ(QUORFindSessionInputNamed(Resolved("include.itl").c_str()), nullptr);
    ASSERT_NE(QUORFindSessionInputNamed(Resolved("hard.itl").c_str()), nullptr);
    EXPECT_EQ(QUORSessionFileConflict(QUORFindSessionInputNamed(Resolved("hard.itl").c_str())),
              "it is an input of the session (hard.itl)");
    QUORForgetSessionFile(&input, -1);
    EXPECT_EQ(QUORFindSessionInput(&input, -1), nullptr);
    EXPECT_EQ(QUORFindSessionInputNamed(Resolved("hard.itl").c_str()), nullptr);
    EXPECT_EQ(QUORSessionFileConflict(QUORAnotherSessionsRuntimeErrorFile()), "another process holds it");
}

}  // namespace
