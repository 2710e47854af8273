// The files that a host names for the exported functions to write (the output timeline's two files
// and the session log's file): each is opened without waiting, and one that cannot be written is
// named with the reason where the host sees it and is not left cut under its name. The calls run in child processes with a time
// limit, so that a call that waits fails the test instead of holding it up.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FileContents.h"
#include "ForkedCalls.h"
#include "OutputTextFile.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

using nlohmann::json;

const int TIME_LIMIT_SECONDS = 60;

// An answer of a call that writes no file the test looks at: the output timeline thrown away.
std::string answerWritingNothing()
{
    return sgi_writeOutputTimeline("/dev/null", "/dev/null");
}

// Each answer's success flag and the texts of its ERROR entries, as "true: text | text".
std::vector<std::string> outcomes(const ForkedCalls& run)
{
    std::vector<std::string> texts;
    for (const std::string& line : run.lines) {
        const json answer = json::parse(line);
        std::string text = answer["isSuccessfull"] ? "true:" : "false:";
        for (const std::string& error : answerTexts(answer, "ERROR")) {
            text += " " + error + " |";
        }
        texts.push_back(text);
    }
    return texts;
}

class OutputFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        std::filesystem::create_directories(folder);
    }

    SessionScenario scenario;
    const std::string pipe = scenario.path("OUTPUT/pipe");
    const std::string folder = scenario.path("OUTPUT/folder");
};

// A named pipe that nobody reads would keep an opening for writing waiting, and a folder cannot be
// written: the output timeline and the session log refuse each, naming it and what it is; the
// log's refusal reaches the next answer. A device such as /dev/null is written.
TEST_F(OutputFilesTest, PipesAndFoldersAreRefusedWithoutWaiting)
{
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            send(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
            send(sgi_executeTimeline());
            send(sgi_writeOutputTimeline(pipe.c_str(), folder.c_str()));
            send(sgi_writeOutputTimeline(folder.c_str(), pipe.c_str()));
            sgi_writeJsonLog(pipe.c_str());
            send(answerWritingNothing());
            sgi_writeJsonLog("/dev/null");
            sgi_writeJsonLog(folder.c_str());
            send(answerWritingNothing());
            sgi_close();
        },
        TIME_LIMIT_SECONDS);
    ASSERT_EQ(run.ending, "exit status 0");
    const std::string pipeRefused = pipe + ": a named pipe, not a file";
    const std::string folderRefused = folder + ": a folder, not a file";
    EXPECT_EQ(outcomes(run), (std::vector<std::string>{
                                 "true:",
                                 "true:",
                                 "true: Cannot open output file: " + pipeRefused +
                                     " | Cannot open output file: " + folderRefused + " |",
                                 "true: Cannot open output file: " + folderRefused +
                                     " | Cannot open output file: " + pipeRefused + " |",
                                 "true: Cannot write log file " + pipeRefused + " |",
                                 "true: Cannot write log file " + folderRefused + " |",
                             }));
    struct stat status;
    ASSERT_EQ(stat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A session log that cannot be written (its folder missing, a full device, no descriptor left, a
// file-size limit met on the way) is named with the reason in the next answer, and no empty or cut file is left in
// place of the log: the earlier log of that name is gone rather than passing for this one. A
// link is written through, as any output, and the file it names is the one removed; the link
// stays.
TEST_F(OutputFilesTest, ALogThatCannotBeWrittenIsNamedInTheNextAnswerAndLeavesNoFile)
{
    const std::string missingFolder = scenario.path("NO_DIR/log.json");
    const std::string noDescriptor = scenario.path("OUTPUT/no_descriptor.json");
    const std::string log = scenario.path("OUTPUT/log.json");
    const std::string linked = scenario.path("OUTPUT/linked.json");
    const std::string target = scenario.path("OUTPUT/target.json");
    scenario.write("OUTPUT/log.json", "[\"an earlier log\"]\n");
    scenario.write("OUTPUT/target.json", "[\"an earlier log\"]\n");
    std::filesystem::create_symlink(target, linked);
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            send(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
            sgi_writeJsonLog(missingFolder.c_str());
            send(answerWritingNothing());
            sgi_writeJsonLog("/dev/full");
            send(answerWritingNothing());
            // No descriptor is left once the limit is the lowest free one.
            const int lowestFree = dup(STDIN_FILENO);
            close(lowestFree);
            struct rlimit descriptors;
            getrlimit(RLIMIT_NOFILE, &descriptors);
            const rlim_t allowed = descriptors.rlim_cur;
            descriptors.rlim_cur = static_cast<rlim_t>(lowestFree);
            setrlimit(RLIMIT_NOFILE, &descriptors);
            sgi_writeJsonLog(noDescriptor.c_str());
            descriptors.rlim_cur = allowed;
            setrlimit(RLIMIT_NOFILE, &descriptors);
            send(answerWritingNothing());
            // The log now holds the refusal of the missing folder, and then each time the failure
            // of the last writing, longer than the limit.
            sgi_writeJsonLog(missingFolder.c_str());
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t unlimited = limit.rlim_cur;
            limit.rlim_cur = 64;
            setrlimit(RLIMIT_FSIZE, &limit);
            sgi_writeJsonLog(log.c_str());
            sgi_writeJsonLog(linked.c_str());
            limit.rlim_cur = unlimited;
            setrlimit(RLIMIT_FSIZE, &limit);
            send(answerWritingNothing());
            sgi_close();
        },
        TIME_LIMIT_SECONDS);
    ASSERT_EQ(run.ending, "exit status 0");
    EXPECT_EQ(outcomes(run), (std::vector<std::string>{
                                 "true:",
                                 "true: Cannot write log file " + missingFolder + ": No such file or directory |",
                                 "true: Cannot write log file /dev/full: No space left on device |",
                                 "true: Cannot write log file " + noDescriptor + ": Too many open files |",
                                 "true: Cannot write log file " + linked + ": File too large |",
                             }));
    EXPECT_FALSE(std::filesystem::exists(noDescriptor));
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    EXPECT_FALSE(std::filesystem::exists(scenario.path("NO_DIR")));
}

// An output timeline file that a file-size limit (with SIGXFSZ ignored, as "ulimit -f" in a shell
// that ignores the signal) cuts short is named with the reason of the write that failed, and is
// not left under its name, as the session log is not: the earlier whole file of that name is gone
// rather than passing for this one. Here the demo's document is cut, written in one piece larger
// than a stream's buffer, while its text summary fits and is written whole. Through a link, the
// file it names is removed and the link stays; a device such as /dev/null is written.
TEST_F(OutputFilesTest, OutputTimelineFilesCutByAFileSizeLimitAreNamedAndRemoved)
{
    const SessionScenario demo("../demo/scenario", "demo");
    const std::string jsonPath = demo.path("OUTPUT/segments.json");
    const std::string textPath = demo.path("OUTPUT/segments.txt");
    const std::string linked = demo.path("OUTPUT/linked.json");
    const std::string target = demo.path("OUTPUT/target.json");
    const std::string earlier = "{\"an earlier\": \"output timeline\"}\n";
    for (const std::string& path : {jsonPath, textPath, target}) {
        std::ofstream(path) << earlier;
    }
    std::filesystem::create_symlink(target, linked);
    const rlim_t fileSizeLimit = 1024;
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            send(sgi_init(demo.root().c_str(), demo.path("session.json").c_str()));
            send(sgi_executeTimeline());
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            send(sgi_writeOutputTimeline(jsonPath.c_str(), textPath.c_str()));
            send(sgi_writeOutputTimeline(linked.c_str(), "/dev/null"));
            sgi_close();
        },
        TIME_LIMIT_SECONDS);
    ASSERT_EQ(run.ending, "exit status 0");
    ASSERT_EQ(run.lines.size(), 4u);
    const std::vector<std::string> answers = outcomes(run);
    EXPECT_EQ(answers[2], "true: Cannot write output file: " + jsonPath + ": File too large |");
    EXPECT_EQ(answers[3], "true: Cannot write output file: " + linked + ": File too large |");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(jsonPath)));
    const std::string text = fileContents(textPath);
    EXPECT_EQ(text.rfind("2031-03-01T", 0), 0u) << text;
    EXPECT_LT(text.size(), fileSizeLimit);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// A file still open when its writer goes, as when its call ended early for want of memory, is not
// left empty or cut under its name: the regular file is removed (through a link, the file the link
// names), a device stays. A file closed whole stays.
TEST_F(OutputFilesTest, AFileLeftOpenByItsCallIsRemoved)
{
    const std::string earlier = "an earlier whole file\n";
    const std::string plain = scenario.path("OUTPUT/plain.json");
    const std::string target = scenario.path("OUTPUT/target.json");
    const std::string linked = scenario.path("OUTPUT/linked.json");
    const std::string whole = scenario.path("OUTPUT/whole.json");
    for (const std::string& path : {plain, target, whole}) {
        std::ofstream(path) << earlier;
    }
    std::filesystem::create_symlink(target, linked);
    for (const std::string& path : {plain, linked, std::string("/dev/null")}) {
        OutputTextFile file;
        ASSERT_TRUE(file.open(path)) << path << ": " << file.failure();
        file.write("the beginning of a text");
    }
    EXPECT_FALSE(std::filesystem::exists(plain));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    {
        OutputTextFile file;
        ASSERT_TRUE(file.open(whole)) << file.failure();
        file.write("a whole text\n");
        EXPECT_TRUE(file.close()) << file.failure();
    }
    EXPECT_EQ(fileContents(whole), "a whole text\n");
}

}  // namespace
