// Files that exist but cannot be opened, and few descriptors, through the exported functions:
// an input that cannot be opened for another reason than its absence (no descriptor left, no
// permission) fails the call that opens it with "Cannot read file <path>: <reason>", where a
// missing file takes its documented course; a runtime error file that cannot be made fails the
// initialisation with its reason; and no input is opened a second time while it is held, so that
// a process with a descriptor for one input at a time reads them all. Each session runs in a
// child process, with its openings counted and one of them failing, or with its descriptors
// limited.
#include "OpeningFailureDefinitions.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AddressSanitizerBuild.h"
#include "ProgramRun.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

using nlohmann::json;

const int kChildTimeLimitSeconds = 60;

// Whether a limit of the process's descriptors leaves the checks of the build working: the
// undefined-behaviour sanitizer makes a pipe to look at memory.
const bool PROCESS_DESCRIPTOR_LIMITS_APPLY = !kAddressSanitizerBuild;

// What a session in a child process answered, and the openings it counted.
struct ChildSession {
    std::string ending;
    std::vector<json> answers;
    std::vector<CountedOpening> openings;
};

// The session's calls (sgi_init, sgi_executeTimeline when the initialisation succeeded,
// sgi_close) between prepare and finish in a child process, which writes its answers and counted
// openings into a file of the scenario once finish has run: not on a pipe (runForkedCalls), since
// prepare may close every descriptor but the standard streams.
ChildSession sessionInChild(const SessionScenario& scenario, const std::function<void()>& prepare,
                            const std::function<void()>& finish)
{
    const std::string resultPath = scenario.path("child_result.txt");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> answers;
        prepare();
        answers.push_back(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        if (answers.back().find("\"isSuccessfull\":true") != std::string::npos) {
            answers.push_back(sgi_executeTimeline());
        }
        sgi_close();
        finish();
        std::ofstream result(resultPath, std::ios::trunc);
        for (const std::string& answer : answers) {
            result << "A " << answer << "\n";
        }
        for (const CountedOpening& opening : countedOpenings()) {
            result << (opening.forReading ? "R " : "W ") << opening.path << "\n";
        }
        result.close();
        _exit(0);
    }
    ChildSession session;
    if (!waitForChildProcess(child, kChildTimeLimitSeconds, session.ending)) {
        return session;
    }
    std::ifstream result(resultPath);
    for (std::string line; std::getline(result, line);) {
        if (line.rfind("A ", 0) == 0) {
            session.answers.push_back(json::parse(line.substr(2)));
        } else {
            session.openings.push_back({line.substr(2), line[0] == 'R'});
        }
    }
    return session;
}

// The session with the failing-th of its openings failing with the error number.
ChildSession sessionWithFailingOpening(const SessionScenario& scenario, long failing, int error)
{
    return sessionInChild(
        scenario,
        [&] {
            scenario.clearOutputs();
            countOpenings(failing, error);
        },
        [] { stopCountingOpenings(); });
}

// Whether one of the answers is a failure whose log holds the ERROR; and whether any answer's log
// holds it.
bool failsWith(const std::vector<json>& answers, const std::string& error)
{
    for (const json& answer : answers) {
        const std::vector<std::string> errors = answerTexts(answer, "ERROR");
        if (!answer["isSuccessfull"] && std::find(errors.begin(), errors.end(), error) != errors.end()) {
            return true;
        }
    }
    return false;
}

bool logsError(const std::vector<json>& answers, const std::string& error)
{
    for (const json& answer : answers) {
        const std::vector<std::string> errors = answerTexts(answer, "ERROR");
        if (std::find(errors.begin(), errors.end(), error) != errors.end()) {
            return true;
        }
    }
    return false;
}

std::string answersText(const std::vector<json>& answers)
{
    std::string text;
    for (const json& answer : answers) {
        text += answer.dump() + "\n";
    }
    return text;
}

// Each opening of the demo session that reads an input, and that of the runtime error file,
// fails in turn with "too many open files" and with "permission denied": the call that makes it
// fails and says which file and why. The session's own configuration file keeps its documented
// answer for a file that cannot be read. Failing with "no such file", each takes the documented
// course of a missing file instead.
TEST(OpeningFailureTest, EachInputThatCannotBeOpenedFailsItsCallWithTheFileAndTheReason)
{
    const SessionScenario demo("../demo/scenario");
    const ChildSession counted = sessionWithFailingOpening(demo, 0, 0);
    ASSERT_EQ(counted.ending, "exit status 0");
    ASSERT_EQ(counted.answers.size(), 2u);
    ASSERT_TRUE(counted.answers[1]["isSuccessfull"]) << answersText(counted.answers);
    const std::string runtimeErrorFile = demo.path("OUTPUT/runtime_errors.log");
    int checked = 0;
    for (const int error : {EMFILE, EACCES, ENOENT}) {
        for (size_t i = 0; i < counted.openings.size(); i++) {
            const CountedOpening& opening = counted.openings[i];
            std::string expected = "Cannot read file " + opening.path + ": " + std::strerror(error);
            if (opening.path == demo.path("session.json")) {
                expected = "Error in reading the file: " + opening.path;
            } else if (opening.path == runtimeErrorFile) {
                expected = "Cannot create runtime error file " + opening.path + ": " + std::strerror(error);
            } else if (!opening.forReading) {
                continue;
            }
            const ChildSession failed = sessionWithFailingOpening(demo, static_cast<long>(i + 1), error);
            ASSERT_EQ(failed.ending, "exit status 0") << opening.path;
            if (error != ENOENT) {
                EXPECT_TRUE(failsWith(failed.answers, expected)) << expected << "\n" << answersText(failed.answers);
            } else if (opening.path != demo.path("session.json")) {
                EXPECT_FALSE(logsError(failed.answers, expected)) << expected << "\n" << answersText(failed.answers);
            }
            checked++;
        }
    }
    EXPECT_GT(checked, 10);
}

// A configuration file that its user may not read fails the initialisation with the reason,
// where the defaults would have been taken for a missing one. Root reads a file of mode 000 all
// the same: there, the test above carries the case with its failing opening.
TEST(OpeningFailureTest, AConfigurationFileThatMayNotBeReadFailsTheInitialisation)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads a file of mode 000";
    }
    const SessionScenario demo("../demo/scenario");
    const std::string configuration = demo.path("CONFIG/quor.cfg");
    ASSERT_EQ(chmod(configuration.c_str(), 0), 0);
    const json answer = json::parse(sgi_init(demo.root().c_str(), demo.path("session.json").c_str()));
    sgi_close();
    chmod(configuration.c_str(), 0644);
    EXPECT_FALSE(answer["isSuccessfull"]);
    EXPECT_EQ(answerTexts(answer, "ERROR"),
              std::vector<std::string>{"Cannot read file " + configuration + ": " + std::strerror(EACCES)});
}

// With descriptors for the standard streams, the runtime error file and one input at a time,
// every input is read (none is opened a second time while it is held): the initialisation
// answers as without the limit, the observation definitions among what it read, and the run
// meets every observation of the timeline defined. The process's limit (RLIMIT_NOFILE) holds
// for the sanitizers' own descriptors too, which their checks need: under them only the limit of
// the openings of the library applies.
TEST(OpeningFailureTest, ADescriptorForOneInputAtATimeReadsEveryInput)
{
    const SessionScenario demo("../demo/scenario");
    const ChildSession unlimited = sessionInChild(demo, [&] { demo.clearOutputs(); }, [] {});
    ASSERT_EQ(unlimited.answers.size(), 2u) << unlimited.ending;
    const rlim_t kDescriptors = 5;
    struct rlimit saved = {};
    getrlimit(RLIMIT_NOFILE, &saved);
    for (const bool processLimit : {false, PROCESS_DESCRIPTOR_LIMITS_APPLY}) {
        const ChildSession limited = sessionInChild(
            demo,
            [&] {
                demo.clearOutputs();
                close_range(3, ~0U, 0);
                const struct rlimit limit = {kDescriptors, saved.rlim_max};
                if (processLimit) {
                    setrlimit(RLIMIT_NOFILE, &limit);
                } else {
                    countOpenings(0, 0);
                    limitDescriptors(static_cast<int>(kDescriptors));
                }
            },
            [&] {
                setrlimit(RLIMIT_NOFILE, &saved);
                stopCountingOpenings();
            });
        ASSERT_EQ(limited.ending, "exit status 0") << processLimit;
        ASSERT_EQ(limited.answers.size(), 2u) << processLimit;
        EXPECT_EQ(limited.answers[0], unlimited.answers[0]) << processLimit;
        EXPECT_TRUE(limited.answers[1]["isSuccessfull"]) << limited.answers[1].dump();
        EXPECT_EQ(answerTexts(limited.answers[1], "ERROR"), answerTexts(unlimited.answers[1], "ERROR"))
            << processLimit;
    }
}

}  // namespace
