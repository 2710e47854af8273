/*
 * Exercises the loading, reading, writing and path handling of files against real files under the
 * test folder. SetUp resolves that folder once per test, write() puts the input bytes in it, and
 * the test hands the returned path to FileData or FileUtils. FileData reports a failure as false
 * with a null buffer, while readFile raises a runtime error whose text readError() turns into a
 * comparable string. The session test and the working directory test also change state outside
 * their fixture, so they end by undoing it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "FileData.h"
#include "FileUtils.h"
#include "QUORFileAccess.h"
#include "QUORFileUtils.h"
#include "TestFolder.h"

using orvo::FileData;
using orvo::FileUtils;

namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The canonical form has no symbolic links left, so it can be compared directly with the
        // working directory and the resolved paths that FileUtils returns.
        root_ = fs::canonical(testFolder()).string();
    }

    // Writes the bytes as a file of the test folder and answers its path.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = root_ + "/" + name;
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before its path is returned. Binary mode keeps bytes such as \r\n
        // as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The runtime error that readFile raises, or an empty text.
    static std::string readError(const std::string& path)
    {
        try {
            FileUtils::readFile(path);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        // An empty result means that nothing was raised. An exception of another type is not
        // caught here and fails the test.
        return "";
    }

    std::string root_;
};

TEST_F(FileUtilsTest, FileDataLoadsTextWithATerminatingNul)
{
    FileData data(write("abc.txt", "abc"));
    EXPECT_EQ(data.getData(), nullptr);
    ASSERT_TRUE(data.load());
    EXPECT_STREQ(data.getData(), "abc");

    // An empty file still loads: the buffer then holds just the NUL, which differs from the null
    // pointer of an object with nothing loaded.
    ASSERT_TRUE(data.load(write("empty.txt", "")));
    ASSERT_NE(data.getData(), nullptr);
    EXPECT_EQ(data.getData()[0], '\0');

    data.unload();
    EXPECT_EQ(data.getData(), nullptr);
}

TEST_F(FileUtilsTest, FileDataRefusesWhatIsNotACompleteTextFile)
{
    FileData data;
    EXPECT_FALSE(data.load());

    ASSERT_TRUE(data.load(write("abc.txt", "abc")));
    // The length 4 is given because a plain literal would end at its inner NUL and write only
    // "ab". The refused load also drops the "abc" held from before.
    EXPECT_FALSE(data.load(write("inner_nul.txt", std::string("ab\0c", 4))));
    EXPECT_EQ(data.getData(), nullptr);
    EXPECT_FALSE(data.load(root_ + "/missing.txt"));
    EXPECT_FALSE(data.load(root_));
    EXPECT_EQ(data.getData(), nullptr);
}

TEST_F(FileUtilsTest, ReadFileHandlesTheByteOrderMarks)
{
    // readFile counts its closing NUL in the size of the string, so the expected texts need it
    // appended: "ab" comes back as 3 characters. Without any text, as for an empty file or a lone
    // mark, no NUL is added.
    const std::string nul(1, '\0');
    EXPECT_EQ(FileUtils::readFile(write("utf8.xml", "\xEF\xBB\xBF<prm/>")), "<prm/>" + nul);
    EXPECT_EQ(FileUtils::readFile(write("plain.xml", "<prm/>\r\n")), "<prm/>\r\n" + nul);
    EXPECT_EQ(FileUtils::readFile(write("two.txt", "ab")), "ab" + nul);
    EXPECT_EQ(FileUtils::readFile(write("one.txt", "a")), "a" + nul);
    // Two of the three bytes of the UTF-8 mark are no mark and stay in the text.
    EXPECT_EQ(FileUtils::readFile(write("half_mark.txt", "\xEF\xBB")), "\xEF\xBB" + nul);
    EXPECT_EQ(FileUtils::readFile(write("inner_nul.txt", std::string("a\0b", 3))), std::string("a\0b", 3) + nul);
    EXPECT_EQ(FileUtils::readFile(write("empty.txt", "")), "");
    EXPECT_EQ(FileUtils::readFile(write("only_mark.txt", "\xEF\xBB\xBF")), "");
}

TEST_F(FileUtilsTest, ReadFileRaisesItsErrors)
{
    // The explicit length of 6 covers the two mark bytes and two characters of two bytes each,
    // whose zero bytes would otherwise cut the string short.
    const std::string little = write("le.xml", std::string("\xFF\xFE<\0p\0", 6));
    const std::string big = write("be.xml", std::string("\xFE\xFF\0<\0p", 6));
    EXPECT_EQ(readError(little), "ENCODING UTF16LE not supported for file: " + little);
    EXPECT_EQ(readError(big), "ENCODING UTF16BE not supported for file: " + big);
    const std::string markOnly = write("le_mark_only.xml", "\xFF\xFE");
    EXPECT_EQ(readError(markOnly), "ENCODING UTF16LE not supported for file: " + markOnly);
    EXPECT_EQ(readError(root_ + "/missing.xml"), "File not found: " + root_ + "/missing.xml");
    EXPECT_EQ(readError(root_), "File not found: " + root_);

    // A pipe opens for reading but is no file of known size.
    const std::string pipe = root_ + "/pipe";
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait here
    // forever instead of failing.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_TRUE(FileUtils::fileExists(pipe));
    EXPECT_EQ(readError(pipe), "File cannot be opened: " + pipe);
    EXPECT_FALSE(FileData(pipe).load());
}

TEST_F(FileUtilsTest, UnreadableFilesAreNotFound)
{
    const std::string locked = write("locked.xml", "<prm/>");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // A privileged user can read a file of mode 0, and then the expectations below cannot hold.
    if (access(locked.c_str(), R_OK) == 0) {
        GTEST_SKIP() << "running with rights to read any file";
    }
    EXPECT_FALSE(FileUtils::fileExists(locked));
    EXPECT_EQ(readError(locked), "File not found: " + locked);
    EXPECT_FALSE(FileData(locked).load());
}

// The whole-file reading of the library's readers (the session file, the attitude front end's
// inputs) is the one opening of every input: during a session, a file that the session writes is
// refused as a name that is no file is, and the reason names it, and the file read is an input
// that no output of the session replaces.
TEST_F(FileUtilsTest, WholeFilesAreReadAsInputsOfTheSession)
{
    const std::string errors = write("errors.log", "");
    const std::string definitions = write("definitions.xml", "<definitions/>");
    QUORSessionFilesOpen();
    mode_t refusedType = 0;
    const QUORSessionFile_t* input = nullptr;
    const int descriptor = QUOROpenOutput(errors.c_str(), QUOR_OUTPUT_FILES_AND_DEVICES,
                                          QUOR_SESSION_RUNTIME_ERROR_FILE, &refusedType, &input);
    ASSERT_GE(descriptor, 0);
    std::string bytes = "kept";
    // Starting at -1 shows that the call sets the value: 0 afterwards means a refusal without a
    // system error, and QUORInputFailure turns it into the reason.
    int error = -1;
    EXPECT_FALSE(FileUtils::readFileBytes(errors, bytes, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(QUORInputFailure(errors.c_str(), error), "it is the runtime error file of the session");
    EXPECT_FALSE(FileData(errors).load());

    ASSERT_TRUE(FileUtils::readFileBytes(definitions, bytes, &error));
    EXPECT_EQ(bytes, "<definitions/>");
    // The successful read above is what made this file an input, so opening it as an output now
    // fails and input points to the entry in conflict.
    EXPECT_EQ(QUOROpenOutput(definitions.c_str(), QUOR_OUTPUT_FILES_AND_DEVICES, QUOR_SESSION_OUTPUT, &refusedType, &input), -1);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(QUORSessionFileConflict(input), "it is an input of the session (" + definitions + ")");
    QUORSessionFilesCleanup();
    close(descriptor);
    // With the session's records cleaned up the same file is readable again, and it is empty
    // because nothing was written to the descriptor.
    EXPECT_EQ(FileUtils::readFile(errors), "");
}

TEST_F(FileUtilsTest, WrittenTextReadsBackWithItsNul)
{
    const std::string path = root_ + "/written.txt";
    FileUtils::writeFile(path, "first\nsecond");
    // The second, shorter write replaces the first one whole: 5 bytes plus the NUL give the 6
    // expected below, with no rest of "second".
    FileUtils::writeFile(path, "line\n");
    EXPECT_TRUE(FileUtils::fileExists(path));
    EXPECT_EQ(FileUtils::readFile(path), std::string("line\n\0", 6));
    // A missing folder is neither created nor reported by an exception.
    FileUtils::writeFile(root_ + "/no_folder/out.txt", "text");
    EXPECT_FALSE(FileUtils::fileExists(root_ + "/no_folder/out.txt"));
    EXPECT_FALSE(FileUtils::fileExists(root_));
}

TEST_F(FileUtilsTest, DirectoryPartOfPaths)
{
    // The cut is at the last separator of either kind. A name without one comes back whole, and a
    // file directly under the root gives an empty text.
    EXPECT_EQ(FileUtils::getDirFromPath("a/b/c.xml"), "a/b");
    EXPECT_EQ(FileUtils::getDirFromPath("a\\b\\c.xml"), "a\\b");
    EXPECT_EQ(FileUtils::getDirFromPath("a\\b/c.xml"), "a\\b");
    EXPECT_EQ(FileUtils::getDirFromPath("c.xml"), "c.xml");
    EXPECT_EQ(FileUtils::getDirFromPath("/c.xml"), "");
}

TEST_F(FileUtilsTest, WorkingDirectoryAndPlatformPaths)
{
    // The working directory belongs to the whole process, so it is kept here and set back at the
    // end for the tests that follow.
    const std::string previous = FileUtils::getWorkingDir();
    ASSERT_FALSE(previous.empty());
    fs::create_directory(root_ + "/sub");
    write("sub/file.xml", "");

    ASSERT_EQ(FileUtils::setWorkingDir(root_), 0);
    EXPECT_EQ(FileUtils::getWorkingDir(), root_);
    EXPECT_EQ(FileUtils::getPlatformValidPath("sub\\..\\sub\\file.xml"), root_ + "/sub/file.xml");
    EXPECT_EQ(FileUtils::getPlatformValidPath("."), root_);
    // A path that cannot be resolved keeps its form with only the backslashes turned.
    EXPECT_EQ(FileUtils::getPlatformValidPath("sub\\..\\missing.xml"), "sub/../missing.xml");
    // A failed change returns -1 and leaves the current directory in place.
    EXPECT_EQ(FileUtils::setWorkingDir(root_ + "/missing"), -1);
    EXPECT_EQ(FileUtils::getWorkingDir(), root_);
    EXPECT_EQ(FileUtils::setWorkingDir(previous), 0);
}

} // namespace
