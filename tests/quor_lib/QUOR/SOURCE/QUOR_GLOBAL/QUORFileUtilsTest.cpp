#include "QUORFileUtils.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FilesToldApart.h"
#include "QUORAbortedCall.h"
#include "QUORFileAccess.h"
#include "QUORMemoryUtils.h"
#include "QUORSessionFiles.h"
#include "QUORWriteStream.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh temporary directory, the current directory while it runs.
class QUORFileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = testFolder();
        previous_ = fs::current_path();
        fs::current_path(root_);
    }

    void TearDown() override
    {
        fs::current_path(previous_);
    }

    static void Write(const std::string& path, const std::string& content)
    {
        fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    // The content of the file behind an open stream, which is closed.
    static std::string ReadAndClose(FILE* stream)
    {
        char text[256] = "";
        size_t read = fread(text, 1, sizeof(text) - 1, stream);
        text[read] = '\0';
        QUORFileClose(stream);
        return text;
    }

    // A stream over the given text, for the sniffers.
    static FILE* StreamOf(const std::string& content)
    {
        FILE* stream = tmpfile();
        fwrite(content.data(), 1, content.size(), stream);
        return stream;
    }

    fs::path root_;
    fs::path previous_;
};

TEST_F(QUORFileUtilsTest, FilesAreFoundInTheListOfBaseDirectories)
{
    Write("b/f.cfg", "in b");
    FILE* stream = QUORFileOpen("a;;b", "f.cfg", QUOR_FILE_READ);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadAndClose(stream), "in b");

    Write("a/f.cfg", "in a");
    EXPECT_EQ(ReadAndClose(QUORFileOpen(";a;b;", "f.cfg", QUOR_FILE_READ)), "in a");
    EXPECT_EQ(QUORFileOpen("a;b", "missing.cfg", QUOR_FILE_READ), nullptr);
    EXPECT_STREQ(QUORGetFileDir("x;;b;a", "f.cfg"), "b");
    EXPECT_STREQ(QUORGetFileDir("x", "f.cfg"), "");
    EXPECT_EQ(QUORGetFileDir(nullptr, "f.cfg"), nullptr);
}

// The path under which an input is read: the file that the opening reads, where it finds one; else
// the first name that it tries; nothing where it tries none.
TEST_F(QUORFileUtilsTest, TheReadPathIsWhereTheOpeningReads)
{
    Write("b/f.cfg", "in b");
    Write("b/sub/f.cfg", "in b/sub");
    const std::string absolute = (root_ / "b" / "f.cfg").string();
    const struct {
        const char* directories;
        std::string name;
        std::string path;
    } cases[] = {
        {"a;;b", "f.cfg", "b/f.cfg"},     {"x;y", "f.cfg", "x/f.cfg"},       {";x;y", "f.cfg", "x/f.cfg"},
        {"", "f.cfg", "./f.cfg"},         {";", "f.cfg", ""},                {"b", "", ""},
        {"x", absolute, absolute},        {"b", "sub\\f.cfg", "b/sub/f.cfg"}, {"x\\y;b", "f.cfg", "b/f.cfg"},
        {"x\\y", "f.cfg", "x/y/f.cfg"},
    };
    for (const auto& c : cases) {
        char path[256];
        QUORGetFilePath(c.directories, c.name.c_str(), path, sizeof(path));
        EXPECT_EQ(path, c.path) << c.directories << " " << c.name;
        if (fs::exists(c.path)) {
            std::ifstream file(c.path);
            EXPECT_EQ(ReadAndClose(QUORFileOpen(c.directories, c.name.c_str(), QUOR_FILE_READ)),
                      std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        }
    }
}

TEST_F(QUORFileUtilsTest, AnEmptyListMeansTheCurrentDirectory)
{
    Write("here.cfg", "here");
    EXPECT_EQ(ReadAndClose(QUORFileOpen("", "here.cfg", QUOR_FILE_READ)), "here");
    EXPECT_STREQ(QUORGetFileDir("", "here.cfg"), ".");
    EXPECT_EQ(QUORFileOpen("", "", QUOR_FILE_READ), nullptr);
    EXPECT_EQ(QUORFileOpen(nullptr, "here.cfg", QUOR_FILE_READ), nullptr);
}

TEST_F(QUORFileUtilsTest, AbsoluteNamesIgnoreTheDirectories)
{
    Write("a/abs.cfg", "relative");
    const std::string absolute = (root_ / "abs.cfg").string();
    EXPECT_EQ(QUORFileOpen("a;b", absolute.c_str(), QUOR_FILE_READ), nullptr);
    Write("abs.cfg", "absolute");
    EXPECT_EQ(ReadAndClose(QUORFileOpen("a;b", absolute.c_str(), QUOR_FILE_READ)), "absolute");
    EXPECT_STREQ(QUORGetFileDir("a", absolute.c_str()), "");

    EXPECT_TRUE(QUORCheckIfAbsPath("/x/f.cfg"));
    EXPECT_TRUE(QUORCheckIfAbsPath("c:\\x"));
    EXPECT_FALSE(QUORCheckIfAbsPath("c:/x"));
    EXPECT_FALSE(QUORCheckIfAbsPath("1:\\x"));
    EXPECT_FALSE(QUORCheckIfAbsPath("x/f.cfg"));
}

// A folder of the name is passed over as if nothing of that name were there, so that it is never
// read as an empty file.
TEST_F(QUORFileUtilsTest, FoldersAreNotOpenedForReading)
{
    fs::create_directories("a/f.cfg");
    Write("b/f.cfg", "in b");
    EXPECT_EQ(ReadAndClose(QUORFileOpen("a;b", "f.cfg", QUOR_FILE_READ)), "in b");
    EXPECT_STREQ(QUORGetFileDir("a;b", "f.cfg"), "b");
    EXPECT_EQ(QUORFileOpen("b", "..", QUOR_FILE_READ), nullptr);
    EXPECT_EQ(QUORFileOpen("b", (root_ / "a").c_str(), QUOR_FILE_READ), nullptr);
    EXPECT_EQ(QUORFileOpen("a", "f.cfg", QUOR_FILE_WRITE), nullptr);
}

// Nor is a named pipe or a device: a pipe would keep the opening or the reading waiting for
// another process, a device would read without end. Neither is opened for writing either, and
// nothing waits.
TEST_F(QUORFileUtilsTest, NamedPipesAndDevicesAreNeitherReadNorWritten)
{
    alarm(10);  // an opening that waits ends the tests instead of holding them up
    fs::create_directories("a");
    ASSERT_EQ(mkfifo("a/f.cfg", 0600), 0);
    Write("b/f.cfg", "in b");
    EXPECT_EQ(ReadAndClose(QUORFileOpen("a;b", "f.cfg", QUOR_FILE_READ)), "in b");
    EXPECT_STREQ(QUORGetFileDir("a;b", "f.cfg"), "b");
    EXPECT_EQ(QUORFileOpen("a", "f.cfg", QUOR_FILE_READ), nullptr);
    EXPECT_EQ(QUORFileOpen("a", "f.cfg", QUOR_FILE_WRITE), nullptr);
    EXPECT_EQ(QUORFileOpen("b", "/dev/zero", QUOR_FILE_READ), nullptr);
    EXPECT_EQ(QUORFileOpen("b", "/dev/null", QUOR_FILE_WRITE), nullptr);
    EXPECT_EQ(QUORFileOpen("/dev", "zero", QUOR_FILE_READ), nullptr);
    EXPECT_STREQ(QUORGetFileDir("/dev", "zero"), "");
    alarm(0);
}

// A path that reaches no file, through a regular file (ENOTDIR) or through a link that leads to
// itself (ELOOP), is a missing file as a name that is nowhere is: it is not opened, the call is
// not aborted, and reading goes on with the next directory.
TEST_F(QUORFileUtilsTest, PathsThatReachNoFileAreMissingFiles)
{
    Write("a/f.cfg", "in a");
    Write("b/f.cfg", "in b");
    fs::create_symlink("loop", "loop");
    for (const std::string& directories : {std::string("a/f.cfg"), std::string("loop"), (root_ / "loop").string()}) {
        EXPECT_EQ(QUORFileOpen(directories.c_str(), "f.cfg", QUOR_FILE_READ), nullptr) << directories;
    }
    EXPECT_EQ(QUORFileOpen("a", "f.cfg/f.cfg", QUOR_FILE_READ), nullptr);
    EXPECT_EQ(QUORFileOpen("b", (root_ / "loop").c_str(), QUOR_FILE_READ), nullptr);
    EXPECT_EQ(ReadAndClose(QUORFileOpen("loop;a/f.cfg;b", "f.cfg", QUOR_FILE_READ)), "in b");
}

// Where a reader takes a name held by something else than a file for a file that cannot be read,
// the first directory in which the name is a folder, a named pipe or a device aborts the call with
// its path and what it is there; a name that is nowhere, or that reaches no file, does not.
TEST_F(QUORFileUtilsTest, ANameHeldByNoFileAbortsWhereTheReaderAsks)
{
    fs::create_directories("a/f.cfg");
    fs::create_directories("b");
    ASSERT_EQ(mkfifo("b/f.cfg", 0600), 0);
    fs::create_symlink("loop", "loop");
    const struct {
        const char* directories;
        const char* name;
        std::string error;
    } cases[] = {
        {"a;b", "f.cfg", "Cannot read file a/f.cfg: a folder, not a file"},
        {"missing;;b", "f.cfg", "Cannot read file b/f.cfg: a named pipe, not a file"},
        {"a", "/dev/zero", "Cannot read file /dev/zero: a character device, not a file"},
        {"a;b", "g.cfg", ""},
        {"a;b", "loop", ""},
        {".", "loop/f.cfg", ""},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(QUORFileOpenInput(c.directories, c.name), nullptr) << c.name;
            EXPECT_EQ(c.error, "") << c.name;
        } catch (const QUORAbortedCall& aborted) {
            EXPECT_EQ(aborted.what(), c.error);
        }
    }
}

TEST_F(QUORFileUtilsTest, WritingUsesOnlyTheFirstDirectory)
{
    fs::create_directory("other");
    FILE* stream = QUORFileOpen(";out;other", "f.txt", QUOR_FILE_WRITE);
    EXPECT_EQ(stream, nullptr);  // out does not exist; other is never tried
    EXPECT_FALSE(fs::exists("other/f.txt"));

    fs::create_directory("out");
    stream = QUORFileOpen("out;other", "f.txt", QUOR_FILE_WRITE);
    ASSERT_NE(stream, nullptr);
    fputs("written", stream);
    QUORFileClose(stream);
    EXPECT_EQ(ReadAndClose(QUORFileOpen("out", "f.txt", QUOR_FILE_READ)), "written");
}

// The path that an output is written to is where the opening's normalised directory list and
// name lead, which is what its messages name: not the text "directories/name" where the list
// holds a ";" or a backslash.
TEST_F(QUORFileUtilsTest, TheOutputPathIsWhereTheOpeningWrites)
{
    fs::create_directories("a/b");
    const struct {
        const char* directories;
        const char* name;
        std::string path;
    } cases[] = {
        {"a;b", "f.out", "a/f.out"},
        {";;a;b", "f.out", "a/f.out"},
        {"a\\b/", "f.out", "a/b//f.out"},
        {"a", "b\\f.out", "a/b/f.out"},
        {"", "f.out", "./f.out"},
        {"a;b", "/tmp/f.out", "/tmp/f.out"},
        {";;", "f.out", ""},
        {"a", "", ""},
        {nullptr, "f.out", ""},
    };
    for (const auto& c : cases) {
        char path[64] = "previous";
        QUORGetOutputFilePath(c.directories, c.name, path, sizeof(path));
        EXPECT_EQ(path, c.path) << c.name;
        FILE* stream = c.path.empty() || c.path[0] == '/' ? nullptr : QUORFileOpen(c.directories, c.name, QUOR_FILE_WRITE);
        if (stream != nullptr) {
            QUORFileClose(stream);
            EXPECT_TRUE(fs::exists(c.path)) << c.name;
            fs::remove(c.path);
        }
    }
}

// The folder into which the opening writes a file is the first folder of the list, as the opening
// takes it: what the command-line host makes, checks and names as the report folder.
TEST_F(QUORFileUtilsTest, TheOutputDirectoryIsWhereTheOpeningWrites)
{
    const struct {
        const char* directories;
        std::string directory;
    } cases[] = {
        {"a;b", "a"}, {";;a;b", "a"}, {"a\\b/", "a/b/"}, {"a\\ b", "a\\ b"}, {"", "."}, {";;", ""}, {nullptr, ""},
    };
    for (const auto& c : cases) {
        char directory[64] = "previous";
        QUORGetOutputDirectory(c.directories, directory, sizeof(directory));
        EXPECT_EQ(directory, c.directory) << (c.directories != nullptr ? c.directories : "null");
        char path[64] = "";
        QUORGetOutputFilePath(c.directories, "f.out", path, sizeof(path));
        EXPECT_EQ(path, c.directory.empty() ? "" : c.directory + "/f.out");
    }
}

// The text of the call aborted by the opening; empty when the opening did not abort.
template <typename Opening>
std::string AbortOf(Opening opening)
{
    try {
        FILE* stream = opening();
        if (stream != nullptr) {
            QUORFileClose(stream);
        }
    } catch (const QUORAbortedCall& aborted) {
        return aborted.what();
    }
    return "";
}

// The session's runtime error file was emptied when the session opened it: an input that is that
// file, under its own name or another one, aborts the call instead of being read as empty, for
// every opening of an input. A device of that name, or a file outside a session, compares with
// nothing.
TEST_F(QUORFileUtilsTest, TheRuntimeErrorFileIsNoInput)
{
    Write("in/errors.log", "");
    Write("in/other.itl", "other");
    fs::create_symlink("errors.log", "in/link.itl");
    QUORSessionFilesOpen();
    mode_t refusedType = 0;
    const QUORSessionFile_t* input = nullptr;
    const int descriptor = QUOROpenOutput("in/errors.log", QUOR_OUTPUT_FILES_AND_DEVICES,
                                          QUOR_SESSION_RUNTIME_ERROR_FILE, &refusedType, &input);
    ASSERT_GE(descriptor, 0);
    for (const char* name : {"errors.log", "link.itl"}) {
        const std::string path = std::string("in/") + name;
        const std::string error = "Cannot read file " + path + ": it is the runtime error file of the session";
        EXPECT_EQ(AbortOf([name] { return QUORFileOpen("missing;in", name, QUOR_FILE_READ); }), error);
        EXPECT_EQ(AbortOf([name] { return QUORFileOpenInput("in", name); }), error);
        EXPECT_EQ(AbortOf([&path] { return QUORFileOpenPath(path.c_str()); }), error);
        const QUORSessionFile_t* output = nullptr;
        errno = 0;
        EXPECT_EQ(QUOROpenInput(path.c_str(), &refusedType, &output), -1);
        EXPECT_EQ(errno, 0);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(QUORSessionFileConflict(output), "it is the runtime error file of the session");
        EXPECT_EQ(QUORInputFailure(path.c_str(), 0), "it is the runtime error file of the session");
    }
    EXPECT_EQ(ReadAndClose(QUORFileOpen("in", "other.itl", QUOR_FILE_READ)), "other");
    QUORSessionFilesCleanup();
    EXPECT_EQ(ReadAndClose(QUORFileOpen("in", "link.itl", QUOR_FILE_READ)), "");
    close(descriptor);

    QUORSessionFilesOpen();
    const int device = QUOROpenOutput("/dev/null", QUOR_OUTPUT_FILES_AND_DEVICES, QUOR_SESSION_RUNTIME_ERROR_FILE,
                                      &refusedType, &input);
    ASSERT_GE(device, 0);
    EXPECT_EQ(ReadAndClose(QUORFileOpen("in", "errors.log", QUOR_FILE_READ)), "");
    QUORSessionFilesCleanup();
    close(device);
}

// An input and an output of the session are never one file, by whatever name: a report file
// whose name leads to an input aborts the call naming both and leaves the input as it was, and an
// input that is a report file of the session aborts the call that reads it. Outside a session a
// file may be read and written.
TEST_F(QUORFileUtilsTest, AnInputAndAnOutputOfTheSessionAreNeverOneFile)
{
    Write("in/include.itl", "include");
    fs::create_hard_link("in/include.itl", "in/hard.out");
    fs::create_symlink("include.itl", "in/link.out");
    fs::create_directory("out");
    QUORSessionFilesOpen();
    EXPECT_EQ(ReadAndClose(QUORFileOpen("in", "include.itl", QUOR_FILE_READ)), "include");
    EXPECT_EQ(ReadAndClose(QUORFileOpen("in", "include.itl", QUOR_FILE_READ)), "include");
    for (const char* name : {"include.itl", "hard.out", "link.out"}) {
        // The input's name and a link to it are refused by the name that the input was read by;
        // a second name of its file by its device and inode.
        const std::string reason = std::string(name) == "hard.out" ? InputRefusalReason("in/include.itl", "in")
                                                                   : "it is an input of the session (in/include.itl)";
        EXPECT_EQ(AbortOf([name] { return QUORFileOpen("in;other", name, QUOR_FILE_WRITE); }),
                  std::string("Cannot create report file in/") + name + ": " + reason);
        mode_t refusedType = 0;
        const QUORSessionFile_t* input = nullptr;
        errno = 0;
        const std::string path = std::string("in/") + name;
        EXPECT_EQ(QUOROpenOutput(path.c_str(), QUOR_OUTPUT_FILES_AND_DEVICES, QUOR_SESSION_OUTPUT, &refusedType, &input), -1);
        EXPECT_EQ(errno, 0);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(QUORSessionFileConflict(input), reason);
    }
    EXPECT_EQ(ReadAndClose(QUORFileOpen("in", "include.itl", QUOR_FILE_READ)), "include");

    FILE* report = QUORFileOpen("out;in", "modes.out", QUOR_FILE_WRITE);
    ASSERT_NE(report, nullptr);
    fputs("report", report);
    EXPECT_EQ(QUORFileFinish(report), 0);
    EXPECT_EQ(AbortOf([] { return QUORFileOpen("out", "modes.out", QUOR_FILE_READ); }),
              "Cannot read file out/modes.out: it is an output of the session (out/modes.out)");
    EXPECT_EQ(QUORInputFailure("out/modes.out", 0), "it is an output of the session (out/modes.out)");
    report = QUORFileOpen("out", "modes.out", QUOR_FILE_WRITE);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(QUORFileFinish(report), 0);

    QUORSessionFilesCleanup();
    report = QUORFileOpen("in", "hard.out", QUOR_FILE_WRITE);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(QUORFileFinish(report), 0);
    EXPECT_EQ(ReadAndClose(QUORFileOpen("out", "modes.out", QUOR_FILE_READ)), "");
}

// The runtime error file is locked for its session from its opening on: one that another process
// holds (a lock on another description of the file) is refused and stays as it is, not noted; a
// device is not locked, so that each session may write /dev/null. Other outputs take no lock.
TEST_F(QUORFileUtilsTest, ARuntimeErrorFileHeldByAnotherSessionIsLeftAsItIs)
{
    Write("errors.log", "another session's messages\n");
    const int another = open("errors.log", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(another, LOCK_EX | LOCK_NB), 0);
    QUORSessionFilesOpen();
    mode_t refusedType = 0;
    const QUORSessionFile_t* conflict = nullptr;
    errno = 0;
    EXPECT_EQ(QUOROpenOutput("errors.log", QUOR_OUTPUT_FILES_AND_DEVICES, QUOR_SESSION_RUNTIME_ERROR_FILE, &refusedType,
                             &conflict),
              -1);
    EXPECT_EQ(errno, 0);
    ASSERT_NE(conflict, nullptr);
    EXPECT_EQ(QUORSessionFileConflict(conflict), "another process holds it");
    EXPECT_EQ(QUORFindSessionRuntimeErrorFile(), nullptr);
    std::ifstream kept("errors.log");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
              "another session's messages\n");
    const int output = QUOROpenOutput("errors.log", QUOR_OUTPUT_FILES_AND_DEVICES, QUOR_SESSION_OUTPUT, &refusedType,
                                      &conflict);
    EXPECT_GE(output, 0);
    close(output);
    close(another);

    const int first = QUOROpenOutput("/dev/null", QUOR_OUTPUT_FILES_AND_DEVICES, QUOR_SESSION_RUNTIME_ERROR_FILE,
                                     &refusedType, &conflict);
    const int second = QUOROpenOutput("/dev/null", QUOR_OUTPUT_FILES_AND_DEVICES, QUOR_SESSION_RUNTIME_ERROR_FILE,
                                      &refusedType, &conflict);
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    close(first);
    close(second);
    QUORSessionFilesCleanup();
}

// A runtime error file that the opening makes can be read by its owner whatever the umask, so that
// a host follows the messages there; other outputs, and a runtime error file that was there, keep
// the mode that they have.
TEST_F(QUORFileUtilsTest, ARuntimeErrorFileMadeIsReadableByItsOwner)
{
    Write("earlier.log", "");
    chmod("earlier.log", 0200);
    const mode_t umaskBefore = umask(0444);
    struct Case {
        const char* path;
        int32_t role;
        mode_t mode;
    };
    for (const Case& output : {Case{"made.log", QUOR_SESSION_RUNTIME_ERROR_FILE, 0622},
                               Case{"earlier.log", QUOR_SESSION_RUNTIME_ERROR_FILE, 0200},
                               Case{"made.out", QUOR_SESSION_OUTPUT, 0222}}) {
        mode_t refusedType = 0;
        const QUORSessionFile_t* conflict = nullptr;
        const int descriptor =
            QUOROpenOutput(output.path, QUOR_OUTPUT_FILES_ONLY, output.role, &refusedType, &conflict);
        EXPECT_GE(descriptor, 0) << output.path;
        struct stat status = {};
        EXPECT_EQ(stat(output.path, &status), 0) << output.path;
        EXPECT_EQ(status.st_mode & 07777, output.mode) << output.path;
        close(descriptor);
    }
    umask(umaskBefore);
}

// An output whose name is a dangling link is made where the link leads, through links relative
// to their own folders, as the system makes a file through a link, and the links stay: as many
// links as the system follows, and no more.
TEST_F(QUORFileUtilsTest, AnOutputThroughDanglingLinksIsMadeWhereTheyLead)
{
    fs::create_directories("links");
    fs::create_directories("made");
    fs::create_symlink("links/first", "out.log");
    fs::create_symlink("../made/file.log", "links/first");
    const int kLinksFollowed = 40;
    for (int i = 0; i <= kLinksFollowed; i++) {
        fs::create_symlink("chain" + std::to_string(i + 1), "links/chain" + std::to_string(i));
    }
    struct Case {
        const char* path;
        const char* made;
    };
    for (const Case& output : {Case{"out.log", "made/file.log"}, Case{"links/chain1", "links/chain41"}}) {
        mode_t refusedType = 0;
        const QUORSessionFile_t* input = nullptr;
        const int descriptor =
            QUOROpenOutput(output.path, QUOR_OUTPUT_FILES_ONLY, QUOR_SESSION_OUTPUT, &refusedType, &input);
        ASSERT_GE(descriptor, 0) << output.path << ": " << strerror(errno);
        ASSERT_EQ(write(descriptor, "written", 7), 7);
        close(descriptor);
        std::ifstream made(output.made);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(made), std::istreambuf_iterator<char>()), "written");
        EXPECT_TRUE(fs::is_symlink(output.path));
    }
    mode_t refusedType = 0;
    const QUORSessionFile_t* input = nullptr;
    EXPECT_EQ(QUOROpenOutput("links/chain0", QUOR_OUTPUT_FILES_ONLY, QUOR_SESSION_OUTPUT, &refusedType, &input), -1);
    EXPECT_EQ(errno, ELOOP);
}

// A written stream is finished with the reason why it could not be written whole: the error of
// the flush (what waited in the buffer), or, when an earlier write failed and left nothing that
// the flush could fail on, the reason of that write where the stream keeps it (a stream of the
// library's for writing), else EIO.
TEST_F(QUORFileUtilsTest, FinishingAStreamTellsWhyItWasNotWrittenWhole)
{
    FILE* stream = QUORFileOpen("", "whole.txt", QUOR_FILE_WRITE);
    ASSERT_NE(stream, nullptr);
    fputs("written", stream);
    EXPECT_EQ(QUORFileFinish(stream), 0);

    stream = fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    fputs("lost", stream);
    EXPECT_EQ(QUORFileFinish(stream), ENOSPC);

    stream = fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    setvbuf(stream, nullptr, _IONBF, 0);
    fputs("lost", stream);
    EXPECT_EQ(QUORFileFinish(stream), EIO);

    stream = QUORWriteStreamOpen(open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_NE(stream, nullptr);
    setvbuf(stream, nullptr, _IONBF, 0);
    fputs("lost", stream);
    fputs("lost too", stream);
    EXPECT_EQ(QUORFileFinish(stream), ENOSPC);
}

// The file written, as its name leads to it now.
struct stat FileOf(const char* path)
{
    struct stat status = {};
    EXPECT_EQ(stat(path, &status), 0) << path;
    return status;
}

// An output cut short is removed: a regular file, or through a link the file the link names (the
// link stays), only while the name still leads to the file written; a device, a folder and a
// name of nothing stay as they are, and so does every file when the file written is not known.
TEST_F(QUORFileUtilsTest, AnOutputCutShortIsRemovedWhereItIsAFile)
{
    Write("cut.out", "cut");
    Write("target.out", "cut");
    fs::create_symlink("target.out", "link.out");
    fs::create_directory("folder.out");
    for (const char* path : {"cut.out", "link.out", "folder.out", "/dev/null"}) {
        const struct stat written = FileOf(path);
        QUORRemoveCutOutput(path, &written);
    }
    const struct stat anyFile = FileOf("folder.out");
    QUORRemoveCutOutput("missing.out", &anyFile);
    EXPECT_FALSE(fs::exists(fs::symlink_status("cut.out")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("target.out")));
    EXPECT_TRUE(fs::is_symlink("link.out"));
    EXPECT_TRUE(fs::is_directory("folder.out"));
    EXPECT_TRUE(fs::exists("/dev/null"));

    Write("unknown.out", "cut");
    QUORRemoveCutOutput("unknown.out", nullptr);
    EXPECT_TRUE(fs::exists("unknown.out"));
}

// Another file has taken the name since the file was written: it stays. The file written is told
// by the descriptor that wrote it.
TEST_F(QUORFileUtilsTest, AnOutputCutShortIsRemovedOnlyAsTheFileWritten)
{
    FILE* stream = QUORFileOpen(".", "written.out", QUOR_FILE_WRITE);
    ASSERT_NE(stream, nullptr);
    QUORWrittenFile_t file;
    const struct stat* written = QUORWrittenStatus(QUORWrittenFile(QUORStreamDescriptor(stream), &file));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(QUORFileFinish(stream), 0);
    fs::rename("written.out", "kept.out");
    Write("written.out", "another");
    QUORRemoveCutOutput("written.out", written);
    EXPECT_TRUE(fs::exists("written.out"));
    QUORRemoveCutOutput("kept.out", written);
    EXPECT_FALSE(fs::exists("kept.out"));
    EXPECT_EQ(QUORWrittenFile(-1, &file), nullptr);
}

TEST_F(QUORFileUtilsTest, BackslashesBecomeSlashes)
{
    Write("d/sub/f.cfg", "sub");
    EXPECT_EQ(ReadAndClose(QUORFileOpen("d", "sub\\f.cfg", QUOR_FILE_READ)), "sub");
    EXPECT_EQ(ReadAndClose(QUORFileOpen("d\\sub\\", "f.cfg", QUOR_FILE_READ)), "sub");

    char fixed[32];
    QUORFixPath("a\\b\\ c\\", fixed, sizeof(fixed));
    EXPECT_STREQ(fixed, "a/b\\ c/");
    QUORFixPath("abcdef", fixed, 4);
    EXPECT_STREQ(fixed, "abc");
}

TEST_F(QUORFileUtilsTest, OverlongNamesAreCut)
{
    // A directory list is cut to 479 characters: the entry after it is never reached.
    Write("b/f.cfg", "b");
    const std::string longDirectories = std::string(478, 'x') + ";b";
    EXPECT_EQ(QUORFileOpen(longDirectories.c_str(), "f.cfg", QUOR_FILE_READ), nullptr);
    const std::string shorter = std::string(476, 'x') + ";b";
    EXPECT_EQ(ReadAndClose(QUORFileOpen(shorter.c_str(), "f.cfg", QUOR_FILE_READ)), "b");
    EXPECT_EQ(QUORFileOpen("b", std::string(5000, 'n').c_str(), QUOR_FILE_READ), nullptr);
}

TEST_F(QUORFileUtilsTest, DirectoriesAreCreatedOrFound)
{
    EXPECT_TRUE(QUORCreateDirectory("made"));
    EXPECT_TRUE(fs::is_directory("made"));
    EXPECT_EQ(fs::status("made").permissions() & fs::perms::owner_all, fs::perms::owner_all);
    EXPECT_TRUE(QUORCreateDirectory("made"));
    Write("plain", "");
    EXPECT_FALSE(QUORCreateDirectory("plain"));
    EXPECT_FALSE(QUORCreateDirectory("missing/child"));
}

// A folder that the library makes under a umask that takes reading, writing or everything away
// may be listed, written and searched by its owner, who writes the report files there and looks
// there for them; the rest of the mode is the umask's.
TEST_F(QUORFileUtilsTest, AFolderMadeIsUsableByItsOwner)
{
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{0444, 0711}, {0222, 0755}, {0777, 0700}, {0022, 0755}};
    for (const auto& testCase : cases) {
        const std::string folder = "made" + std::to_string(testCase.umask);
        const mode_t umaskBefore = umask(testCase.umask);
        const int32_t made = QUORCreateDirectory(folder.c_str());
        umask(umaskBefore);
        ASSERT_TRUE(made) << std::oct << testCase.umask;
        struct stat status = {};
        ASSERT_EQ(stat(folder.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, testCase.mode) << std::oct << testCase.umask;
    }
}

TEST_F(QUORFileUtilsTest, PayloadRequestFilesAreRecognisedByTheirFirstContentLine)
{
    const struct {
        const char* content;
        int32_t isPOR;
    } cases[] = {
        {"POR_ ABCDE rest\n", 1},
        {"# comment first\n\nlor_ 12345 more\n", 1},
        {"C a comment line\nC\nPOR_ ABCDE x\n", 1},
        {"POR_ ABCDE \n", 0},  // under 12 characters once trailing blanks are gone
        {"PORX ABCDE rest\n", 0},
        {"POR_ABCDEF rest\n", 0},
        {"\"#\" POR_ ABCDE rest\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        FILE* stream = StreamOf(c.content);
        EXPECT_EQ(QUORCheckIfPOR(stream), c.isPOR) << c.content;
        fclose(stream);
    }
}

TEST_F(QUORFileUtilsTest, EventFilesAreRecognisedByTheirColumns)
{
    //                       0    5    10        20        30        40
    const std::string line = "2024  01-001T00:  P  00:00:00 AOS_STATION  x";
    ASSERT_EQ(line.size(), 44u);
    FILE* stream = StreamOf("# events\n" + line + "\n");
    EXPECT_TRUE(QUORCheckIfEVF(stream));
    fclose(stream);

    std::string wrongKind = line;
    wrongKind[18] = 'Q';
    stream = StreamOf(wrongKind + "\n");
    EXPECT_FALSE(QUORCheckIfEVF(stream));
    fclose(stream);

    stream = StreamOf(line.substr(0, 43) + "\n");
    EXPECT_FALSE(QUORCheckIfEVF(stream));
    fclose(stream);
}

TEST_F(QUORFileUtilsTest, XmlFilesAreRecognisedByTheirFirstText)
{
    const struct {
        const char* content;
        int32_t isXML;
    } cases[] = {
        {"\n  \r\n\t  <?XML version=\"1.0\"?>\n", 1},
        {"\r \t\n<?xml version=\"1.0\"?>\n", 1},
        {"<!-- a comment -->\n<a/>\n", 1},
        {"<a/>\n", 0},
        {"<?x\n", 0},
        {"\n\n", 0},
    };
    for (const auto& c : cases) {
        FILE* stream = StreamOf(c.content);
        EXPECT_EQ(QUORCheckIfXMLFile(stream), c.isXML) << c.content;
        fclose(stream);
    }
}

TEST_F(QUORFileUtilsTest, LineFilterRemovesCommentsAndTrailingWhiteSpace)
{
    const struct {
        const char* line;
        int32_t content;
        const char* kept;
    } cases[] = {
        {"value \"a # b\" # note\r\n", 1, "value \"a # b\""},
        {"# only a comment\n", 0, ""},
        {"c comment line", 0, ""},
        {"C\n", 0, ""},
        {"Cx value", 1, "Cx value"},
        {" \t\n", 0, ""},
    };
    for (const auto& c : cases) {
        char line[QUOR_MAX_LINE_LENGTH];
        snprintf(line, sizeof(line), "%s", c.line);
        EXPECT_EQ(QUORCheckLine(line), c.content) << c.line;
        EXPECT_STREQ(line, c.kept) << c.line;
    }
}

TEST_F(QUORFileUtilsTest, WholeFilesAreReadIntoOneText)
{
    FILE* stream = StreamOf("<?xml?>\n<a/>\n");
    char* text = nullptr;
    ASSERT_EQ(QUORReadWholeFile(stream, CRAllocateMemory, CRFreeMemory, &text), QUOR_WHOLE_FILE_READ);
    EXPECT_STREQ(text, "<?xml?>\n<a/>\n");
    CRFreeMemory(text);
    fclose(stream);

    stream = StreamOf("");
    text = nullptr;
    EXPECT_EQ(QUORReadWholeFile(stream, CRAllocateMemory, CRFreeMemory, &text), QUOR_WHOLE_FILE_EMPTY);
    EXPECT_EQ(text, nullptr);
    fclose(stream);
}

} // namespace
