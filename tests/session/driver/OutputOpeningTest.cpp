// The opening of the session's outputs through the exported functions (sgi_init,
// sgi_executeTimeline, sgi_writeOutputTimeline, sgi_writeJsonLog, sgi_close): a report file, the
// output timeline, the log and the runtime error file. An output that takes the inode of an input
// saved by rename while the session runs is written; an opening that fails after it made its file
// leaves no file, and removes no other (one that another process makes under the name once the
// opening closed its own), and one that fails on a file that was there leaves that file as it was.
// The tests' shim of the calls on descriptors (OpeningFailures.h) gives the inode, the failures and
// the other process's file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "OpeningFailures.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

using nlohmann::json;

// An output of the session: the name of its file in the scenario, and the call that opens it.
enum class OutputKind { reportFile, outputTimeline, log, runtimeErrorFile };

struct Output {
    OutputKind kind;
    std::string file;
};

const std::vector<Output> kOutputs = {
    {OutputKind::reportFile, "OUTPUT/modes.out"},
    {OutputKind::outputTimeline, "OUTPUT/segments.json"},
    {OutputKind::log, "OUTPUT/log.json"},
    {OutputKind::runtimeErrorFile, "OUTPUT/runtime_errors.log"},
};

// What the session's calls answered, what it wrote on standard output, and the log that it wrote
// last (after the output's own), of which the ERROR texts.
struct SessionRun {
    std::vector<json> answers;
    std::string printed;
    std::vector<std::string> lastLogErrors;
};

// Runs the whole session of the scenario, its outputs under OUTPUT (the log at OUTPUT/log.json),
// with the action done just before the call that opens the output (the runtime error file:
// sgi_init) and undone once the call returned. The log is written once more, to
// OUTPUT/last_log.json, to show what the log's own writing reported.
SessionRun runSession(const SessionScenario& scenario, OutputKind opened, const std::function<void()>& start,
                      const std::function<void()>& stop)
{
    SessionRun run;
    const std::string printed = scenario.path("printed.txt");
    std::fflush(stdout);
    const int standardOutput = dup(STDOUT_FILENO);
    const int capture = open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(capture, STDOUT_FILENO);
    close(capture);
    const auto during = [&](OutputKind kind, const std::function<std::string()>& call) {
        if (kind == opened) {
            start();
        }
        const std::string answer = call();
        if (kind == opened) {
            stop();
        }
        return answer;
    };
    run.answers.push_back(json::parse(during(OutputKind::runtimeErrorFile, [&] {
        return sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str());
    })));
    run.answers.push_back(json::parse(during(OutputKind::reportFile, [] { return sgi_executeTimeline(); })));
    run.answers.push_back(json::parse(during(OutputKind::outputTimeline, [&] {
        return sgi_writeOutputTimeline(scenario.path("OUTPUT/segments.json").c_str(),
                                       scenario.path("OUTPUT/segments.txt").c_str());
    })));
    during(OutputKind::log, [&] { return std::to_string(sgi_writeJsonLog(scenario.path("OUTPUT/log.json").c_str())); });
    sgi_writeJsonLog(scenario.path("OUTPUT/last_log.json").c_str());
    sgi_close();
    std::fflush(stdout);
    dup2(standardOutput, STDOUT_FILENO);
    close(standardOutput);
    run.printed = scenario.read("printed.txt");
    const json lastLog = json::parse(scenario.read("OUTPUT/last_log.json"), nullptr, false);
    run.lastLogErrors = lastLog.is_discarded() ? std::vector<std::string>{"no log written"}
                                               : answerTexts(json{{"log", lastLog}}, "ERROR");
    return run;
}

std::string runText(const SessionRun& run)
{
    std::string text;
    for (const json& answer : run.answers) {
        text += answer.dump() + "\n";
    }
    return text + run.printed;
}

// The name of the output's file as the system tells the file of a descriptor.
std::string canonicalPath(const SessionScenario& scenario, const std::string& file)
{
    return std::filesystem::weakly_canonical(scenario.path(file)).string();
}

// The input saved by rename and the device and inode that it had before, for the actions of the
// shim (plain functions).
std::string savedInput;
struct stat savedInputStatus;

// Saves the input as an editor does: a copy of it written beside it, then renamed over it.
void saveInputByRename(const char*)
{
    const std::string copy = savedInput + ".saved";
    std::filesystem::copy_file(savedInput, copy, std::filesystem::copy_options::overwrite_existing);
    std::rename(copy.c_str(), savedInput.c_str());
}

// The output takes the device and inode that the saved input freed.
void takeSavedInputsInode(struct stat* status)
{
    status->st_dev = savedInputStatus.st_dev;
    status->st_ino = savedInputStatus.st_ino;
}

// The session file, an input that the session read at its opening, is saved by rename just
// before an output is made, and the output takes the inode that it freed: the output is written
// and nothing is refused, for a report file, the output timeline and the log.
TEST(OutputOpeningTest, AnOutputThatTakesTheInodeOfASavedInputIsWritten)
{
    for (const Output& output : kOutputs) {
        if (output.kind == OutputKind::runtimeErrorFile) {
            continue;  // opened before any input but the session file, which it cannot follow
        }
        const SessionScenario scenario("session/driver/data/scenario", std::filesystem::path(output.file).stem());
        savedInput = scenario.path("session.json");
        ASSERT_EQ(stat(savedInput.c_str(), &savedInputStatus), 0);
        const std::string openedPath = output.kind == OutputKind::reportFile ? scenario.path("OUTPUT/.//modes.out")
                                                                             : scenario.path(output.file);
        const SessionRun run = runSession(
            scenario, output.kind,
            [&] {
                countOpeningsOf(openedPath.c_str(), 0, 0);
                runAtCountedOpenings(saveInputByRename);
                countDescriptorCallsOf(DescriptorCall::fstat, canonicalPath(scenario, output.file).c_str(), 0, 0);
                runAtCountedStatus(takeSavedInputsInode);
            },
            [] {
                stopCountingOpenings();
                runAtCountedOpenings(nullptr);
                stopCountingDescriptorCalls();
                runAtCountedStatus(nullptr);
            });
        EXPECT_EQ(countedOpenings().size(), 1u) << output.file;
        EXPECT_GT(countedDescriptorCalls(), 0) << output.file;
        for (const json& answer : run.answers) {
            EXPECT_TRUE(answer["isSuccessfull"]) << output.file << "\n" << runText(run);
            EXPECT_EQ(answerTexts(answer, "ERROR"), std::vector<std::string>{}) << output.file;
            EXPECT_EQ(answerTexts(answer, "WARNING"), std::vector<std::string>{}) << output.file;
        }
        EXPECT_EQ(run.lastLogErrors, std::vector<std::string>{}) << output.file;
        EXPECT_FALSE(scenario.read(output.file).empty()) << output.file;
        EXPECT_EQ(scenario.read("OUTPUT/runtime_errors.log").find("input of the session"), std::string::npos);
    }
}

// Whether the texts hold the text.
bool holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The course of the session whose output could not be opened for the reason.
void expectCourse(const SessionScenario& scenario, const Output& output, const SessionRun& run,
                  const std::string& reason)
{
    ASSERT_EQ(run.answers.size(), 3u) << runText(run);
    const std::string path = scenario.path(output.file);
    switch (output.kind) {
    case OutputKind::reportFile:
        EXPECT_TRUE(run.answers[1]["isSuccessfull"]) << runText(run);
        EXPECT_TRUE(holds(answerTexts(run.answers[1], "WARNING"),
                          "Cannot create report file " + scenario.path("OUTPUT/.//modes.out") + ": " + reason))
            << runText(run);
        break;
    case OutputKind::outputTimeline:
        EXPECT_TRUE(run.answers[2]["isSuccessfull"]) << runText(run);
        EXPECT_EQ(answerTexts(run.answers[2], "ERROR"),
                  std::vector<std::string>{"Cannot open output file: " + path + ": " + reason});
        break;
    case OutputKind::log:
        EXPECT_EQ(run.lastLogErrors, std::vector<std::string>{"Cannot write log file " + path + ": " + reason});
        break;
    case OutputKind::runtimeErrorFile:
        EXPECT_TRUE(run.answers[1]["isSuccessfull"]) << runText(run);
        EXPECT_EQ(run.printed.rfind("[WARNING] - Cannot create runtime error file " + path + ": " + reason +
                                        "; its messages go to standard output\n",
                                    0),
                  0u)
            << run.printed;
        break;
    }
}

// The text of a file of the name that was there before the session.
const std::string kEarlierText = "a file that was there before the session\n";

// The opening of each output with its fstat, then its ftruncate, failing (an input/output
// error), where no file of its name was and where one was: the file that it made is removed, and
// the one that was there stays byte for byte. Each output takes its own course: a report file
// fails the run with its error, the output timeline gets its ERROR and the call answers success,
// the log's ERROR goes into the next log, and the runtime error file's messages go to standard
// output after its WARNING.
TEST(OutputOpeningTest, AnOpeningThatFailsLeavesNoFileThatItMadeAndAFileThatWasThereAsItWas)
{
    const std::string reason = std::strerror(EIO);
    for (const Output& output : kOutputs) {
        for (const DescriptorCall call : {DescriptorCall::fstat, DescriptorCall::ftruncate}) {
            for (const bool earlier : {false, true}) {
                const std::string name = std::filesystem::path(output.file).stem().string() +
                                         (call == DescriptorCall::fstat ? "_fstat" : "_ftruncate") +
                                         (earlier ? "_earlier" : "");
                const SessionScenario scenario("session/driver/data/scenario", name);
                if (earlier) {
                    scenario.write(output.file, kEarlierText);
                }
                const std::string path = canonicalPath(scenario, output.file);
                const SessionRun run = runSession(
                    scenario, output.kind, [&] { countDescriptorCallsOf(call, path.c_str(), 1, EIO); },
                    [] { stopCountingDescriptorCalls(); });
                EXPECT_GT(countedDescriptorCalls(), 0) << name;
                if (earlier) {
                    EXPECT_TRUE(scenario.read(output.file) == kEarlierText) << name;
                } else {
                    EXPECT_FALSE(std::filesystem::exists(scenario.path(output.file))) << name;
                }
                expectCourse(scenario, output, run, reason);
            }
        }
    }
}

// The name of the output whose opening fails, and the text of another process's file that takes
// that name, for the action of the shim (a plain function).
std::string otherProcessesPath;
const std::string kOtherProcessesText = "another process's file\n";

// Another process removes the file that the opening made, if it is still there, and makes its own
// under the name: once, at the first close of the file's descriptor.
void makeAnotherProcessesFile()
{
    runAfterClosesOf("", nullptr);
    unlink(otherProcessesPath.c_str());
    std::FILE* other = std::fopen(otherProcessesPath.c_str(), "w");
    std::fputs(kOtherProcessesText.c_str(), other);
    std::fclose(other);
}

// The opening of each output with its ftruncate failing, where no file of its name was, and
// another process that makes its own file of the name as soon as the opening closes its
// descriptor, when that file may take the inode of the one made: the file made is removed, and the
// other process's file stays byte for byte. Each output takes its course as for any failing
// opening.
TEST(OutputOpeningTest, AnOpeningThatFailsRemovesOnlyTheFileThatItMade)
{
    for (const Output& output : kOutputs) {
        const SessionScenario scenario("session/driver/data/scenario", std::filesystem::path(output.file).stem());
        const std::string path = canonicalPath(scenario, output.file);
        otherProcessesPath = path;
        const SessionRun run = runSession(
            scenario, output.kind,
            [&] {
                countDescriptorCallsOf(DescriptorCall::ftruncate, path.c_str(), 1, EIO);
                runAfterClosesOf(path.c_str(), makeAnotherProcessesFile);
            },
            [] {
                stopCountingDescriptorCalls();
                runAfterClosesOf("", nullptr);
            });
        EXPECT_EQ(countedDescriptorCalls(), 1) << output.file;
        EXPECT_TRUE(scenario.read(output.file) == kOtherProcessesText) << output.file;
        expectCourse(scenario, output, run, std::strerror(EIO));
    }
}

}  // namespace
