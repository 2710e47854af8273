// Files that cannot be opened, and few descriptors, through the exported functions. An input
// that is there but cannot be opened (no descriptor left, no permission) fails the call that opens
// it with "Cannot read file <path>: <reason>"; an opening that finds no file (no entry of the
// name, a name too long, a path through a file or through a loop of links) takes the course of a
// missing file, which each input has its own of; a runtime error file that cannot be made, for
// whatever reason, leaves the engine's messages to standard output after a line that says why;
// and no input is opened a second time while it is held, so that a process with a descriptor for
// one input at a time reads them all. Each session runs in a child process, with its openings
// counted and one of them failing, or with its descriptors limited, or with a path of the session
// file that reaches no file.
#include "OpeningFailureDefinitions.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AddressSanitizerBuild.h"
#include "FilesToldApart.h"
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

// What a session in a child process answered, the openings it counted, what it printed on
// standard output and standard error, and what its runtime error file held at its end.
struct ChildSession {
    std::string ending;
    std::vector<json> answers;
    std::vector<CountedOpening> openings;
    std::string printed;
    std::string messages;
};

// The session's calls (sgi_init, sgi_executeTimeline when the initialisation succeeded,
// sgi_close) between prepare and finish in a child process, which writes its answers and counted
// openings into a file of the scenario once finish has run: not on a pipe (runForkedCalls), since
// prepare may close every descriptor but the standard streams. Its standard output and error go
// to another file of the scenario.
ChildSession sessionInChild(const SessionScenario& scenario, const std::function<void()>& prepare,
                            const std::function<void()>& finish)
{
    const std::string resultPath = scenario.path("child_result.txt");
    const std::string printedPath = scenario.path("child_printed.txt");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int printed = open(printedPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(printed, STDOUT_FILENO);
        dup2(printed, STDERR_FILENO);
        close(printed);
        std::vector<std::string> answers;
        prepare();
        answers.push_back(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        if (answers.back().find("\"isSuccessfull\":true") != std::string::npos) {
            answers.push_back(sgi_executeTimeline());
        }
        sgi_close();
        finish();
        std::fflush(nullptr);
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
    session.printed = scenario.read("child_printed.txt");
    session.messages = scenario.read("OUTPUT/runtime_errors.log");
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

// The session as its files stand.
ChildSession sessionAsItStands(const SessionScenario& scenario)
{
    return sessionInChild(scenario, [&] { scenario.clearOutputs(); }, [] {});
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

std::string answersText(const std::vector<json>& answers)
{
    std::string text;
    for (const json& answer : answers) {
        text += answer.dump() + "\n";
    }
    return text;
}

// Whether each answer succeeded, in order.
std::vector<bool> successes(const std::vector<json>& answers)
{
    std::vector<bool> succeeded;
    for (const json& answer : answers) {
        succeeded.push_back(answer["isSuccessfull"]);
    }
    return succeeded;
}

// The line that the session prints on standard output, before the engine's messages that go
// there, when its runtime error file cannot be made.
std::string runtimeErrorFileNotice(const std::string& path, const std::string& reason)
{
    return "[WARNING] - Cannot create runtime error file " + path + ": " + reason +
           "; its messages go to standard output\n";
}

// What a session does about a file that it does not find: whether sgi_init and then
// sgi_executeTimeline succeed, an ERROR of the last answer's log (none when empty), and texts of
// what the session printed or of its runtime error file.
struct MissingFileCourse {
    std::vector<bool> answers;
    std::string error;
    std::vector<std::string> messages;
};

// The configuration reader's warning and the fall-back that it names, which it prints.
const std::vector<std::string> DEFAULT_CONFIGURATION_MESSAGES = {
    "ConfigReader: Warning: Can not open configuration file quor.cfg\n", "   Info: Default configuration used\n"};

// The course that the demo session takes when the opening of the file (its path in the scenario)
// finds no file, with the error number of the opening; lastOpening tells whether the session
// opens the file again after it (the event file and the timeline are opened first to find their
// kind).
MissingFileCourse demoMissingFileCourse(const SessionScenario& demo, const std::string& path, bool lastOpening,
                                        int error)
{
    const std::string fileName = std::filesystem::path(path).filename().string();
    if (fileName == "session.json") {
        return {{false}, "Configuration JSON file does't exist", {}};
    }
    if (fileName == "runtime_errors.log") {
        return {{true, true}, "", {runtimeErrorFileNotice(path, std::strerror(error))}};
    }
    if (fileName == "units.def") {
        // The session goes on without units, which the demo's description needs.
        return {{false}, "Unknown or incompatible unit W", {"[ERROR] - Invalid QUOR units definition file, \n"}};
    }
    if (fileName == "quor.cfg") {
        return {{true, true}, "", DEFAULT_CONFIGURATION_MESSAGES};
    }
    if (fileName == "demo.edf") {
        return {{false}, "Can not open description file demo.edf", {}};
    }
    if (fileName == "events.def") {
        return {{false}, "Can not open events definition file events.def", {}};
    }
    if (fileName == "observations.def") {
        return {{false}, "Could not open file: " + demo.path("CONFIG/observations.def"), {}};
    }
    // The event file and the timeline are first opened to find their kind: their readers take
    // the kind of the name when they find none there, and read the file at their next opening.
    if (!lastOpening) {
        return {{true, true}, "", {}};
    }
    if (fileName == "demo_events.evf") {
        return {{true, false}, "Can not open input event file demo_events.evf", {}};
    }
    // A timeline with errors runs no step, and the run answers success.
    return {{true, true}, "Can not open timeline file " + path, {}};
}

// Whether the session opens the path again after its i-th opening.
bool opensAgain(const std::vector<CountedOpening>& openings, size_t i)
{
    for (size_t later = i + 1; later < openings.size(); later++) {
        if (openings[later].path == openings[i].path) {
            return true;
        }
    }
    return false;
}

// Runs the demo once for each error and each opening of an input (or of the runtime error file)
// that the session counted, that opening failing with the error; hands the opening and its run
// to check.
void forEachFailingInputOpening(const SessionScenario& demo, const ChildSession& counted,
                                std::initializer_list<int> errors,
                                const std::function<void(int, size_t, const ChildSession&)>& check)
{
    const std::string runtimeErrorFile = demo.path("OUTPUT/runtime_errors.log");
    for (const int error : errors) {
        for (size_t i = 0; i < counted.openings.size(); i++) {
            const CountedOpening& opening = counted.openings[i];
            if (!opening.forReading && opening.path != runtimeErrorFile) {
                continue;
            }
            const ChildSession failed = sessionWithFailingOpening(demo, static_cast<long>(i + 1), error);
            ASSERT_EQ(failed.ending, "exit status 0") << opening.path;
            check(error, i, failed);
        }
    }
}

// Each opening of the demo session that reads an input, and that of the runtime error file,
// fails in turn with "too many open files" and with "permission denied". The call that opens an
// input fails and says which file and why; the session's own configuration file keeps the
// answer "Error in reading the file: <path>", with the reason in the entry after it. The runtime
// error file is written on standard output instead, after a line that says why, and the session
// runs.
TEST(OpeningFailureTest, EachInputThatCannotBeOpenedFailsItsCallWithTheFileAndTheReason)
{
    const SessionScenario demo("../demo/scenario");
    const ChildSession counted = sessionWithFailingOpening(demo, 0, 0);
    ASSERT_EQ(counted.ending, "exit status 0");
    ASSERT_EQ(counted.answers.size(), 2u);
    ASSERT_TRUE(counted.answers[1]["isSuccessfull"]) << answersText(counted.answers);
    const std::string runtimeErrorFile = demo.path("OUTPUT/runtime_errors.log");
    int checked = 0;
    forEachFailingInputOpening(demo, counted, {EMFILE, EACCES}, [&](int error, size_t i, const ChildSession& failed) {
        const CountedOpening& opening = counted.openings[i];
        const std::string reason = std::strerror(error);
        if (opening.path == demo.path("session.json")) {
            const json& log = failed.answers.at(0)["log"];
            ASSERT_TRUE(failsWith(failed.answers, "Error in reading the file: " + opening.path))
                << answersText(failed.answers);
            EXPECT_EQ(log.back()["severity"], "INFO");
            EXPECT_EQ(log.back()["text"], "Cannot read file " + opening.path + ": " + reason);
        } else if (opening.path == runtimeErrorFile) {
            EXPECT_EQ(successes(failed.answers), (std::vector<bool>{true, true})) << answersText(failed.answers);
            EXPECT_EQ(failed.printed.rfind(runtimeErrorFileNotice(opening.path, reason), 0), 0u) << failed.printed;
        } else {
            const std::string expected = "Cannot read file " + opening.path + ": " + reason;
            EXPECT_TRUE(failsWith(failed.answers, expected)) << expected << "\n" << answersText(failed.answers);
        }
        checked++;
    });
    EXPECT_GT(checked, 20);
}

// An opening that finds no file there, for any of the reasons that say so, takes the course of a
// missing file: the fall-back of its input with its warning (the defaults of the configuration, a
// runtime error file on standard output), or the failure of its call with its input's own
// message. The observation definitions, opened twice (once to find their kind), fail the
// initialisation at either opening: a file removed between the two is not read as an empty one.
TEST(OpeningFailureTest, AnOpeningThatFindsNoFileTakesTheCourseOfAMissingFile)
{
    const SessionScenario demo("../demo/scenario");
    const ChildSession counted = sessionWithFailingOpening(demo, 0, 0);
    ASSERT_EQ(counted.answers.size(), 2u) << counted.ending;
    int observationDefinitionOpenings = 0;
    const auto check = [&](int error, size_t i, const ChildSession& failed) {
        const CountedOpening& opening = counted.openings[i];
        const MissingFileCourse course =
            demoMissingFileCourse(demo, opening.path, !opensAgain(counted.openings, i), error);
        const std::string context = opening.path + " (" + std::strerror(error) + ")\n" +
                                    answersText(failed.answers) + failed.printed + failed.messages;
        EXPECT_EQ(successes(failed.answers), course.answers) << context;
        if (!course.error.empty()) {
            const std::vector<std::string> errors = answerTexts(failed.answers.back(), "ERROR");
            EXPECT_NE(std::find(errors.begin(), errors.end(), course.error), errors.end()) << context;
        }
        for (const std::string& message : course.messages) {
            EXPECT_NE((failed.printed + failed.messages).find(message), std::string::npos) << message << context;
        }
        observationDefinitionOpenings += opening.path == demo.path("CONFIG/observations.def");
    };
    forEachFailingInputOpening(demo, counted, {ENOENT, ENAMETOOLONG, ENOTDIR, ELOOP}, check);
    EXPECT_EQ(observationDefinitionOpenings, 4 * 2);
}

// Paths of the session file that reach no file, through a regular file (ENOTDIR) or through a
// link that leads to itself (ELOOP), as a missing file's: the configuration's defaults with the
// warning, the runtime error file on standard output after a line that says why, the session file
// refused as missing. A runtime error file in a folder that may not be written goes to standard
// output in the same way (root may write there: the failing opening of the test above carries
// that case).
TEST(OpeningFailureTest, PathsThatReachNoFileAreMissingFiles)
{
    const SessionScenario demo("../demo/scenario");
    std::filesystem::create_symlink("loop", demo.path("CONFIG/loop"));
    std::filesystem::create_symlink("loop", demo.path("loop"));
    const std::string session = demo.read("session.json");
    for (const std::string configuration : {"quor.cfg/quor.cfg", "loop/quor.cfg", "loop"}) {
        demo.write("session.json", session);
        demo.replace("session.json", "\"quor.cfg\"", "\"" + configuration + "\"");
        const ChildSession run = sessionAsItStands(demo);
        EXPECT_EQ(successes(run.answers), (std::vector<bool>{true, true})) << configuration << run.printed;
        const std::string warning = "ConfigReader: Warning: Can not open configuration file " +
                                    std::filesystem::path(configuration).filename().string() + "\n";
        EXPECT_NE(run.printed.find(warning), std::string::npos) << run.printed;
        EXPECT_NE(run.printed.find(DEFAULT_CONFIGURATION_MESSAGES[1]), std::string::npos) << run.printed;
    }
    struct RuntimeErrorFileCase {
        std::string name;
        int error;
    };
    const std::vector<RuntimeErrorFileCase> runtimeErrorFiles = {
        {"../TIMELINE/demo.itl/runtime_errors.log", ENOTDIR},
        {"../loop", ELOOP},
        {"../loop/runtime_errors.log", ELOOP},
        {"../READ_ONLY/runtime_errors.log", EACCES},
    };
    std::filesystem::create_directory(demo.path("READ_ONLY"));
    chmod(demo.path("READ_ONLY").c_str(), 0555);
    for (const RuntimeErrorFileCase& file : runtimeErrorFiles) {
        if (file.error == EACCES && geteuid() == 0) {
            continue;
        }
        demo.write("session.json", session);
        demo.replace("session.json", "\"runtime_errors.log\"", "\"" + file.name + "\"");
        const ChildSession run = sessionAsItStands(demo);
        EXPECT_EQ(successes(run.answers), (std::vector<bool>{true, true})) << file.name << run.printed;
        const std::string path = demo.path("OUTPUT/" + file.name);
        EXPECT_EQ(run.printed.rfind(runtimeErrorFileNotice(path, std::strerror(file.error)), 0), 0u) << run.printed;
    }
    for (const std::string sessionFile : {"session.json/session.json", "loop/session.json"}) {
        const json answer = json::parse(sgi_init(demo.root().c_str(), demo.path(sessionFile).c_str()));
        sgi_close();
        EXPECT_EQ(answerTexts(answer, "ERROR"), std::vector<std::string>{"Configuration JSON file does't exist"})
            << sessionFile;
    }
}

// A configuration file that its user may not read fails the initialisation with the reason,
// where the defaults would have been taken for a missing one. Root reads a file of mode 000 all
// the same: there, the first test carries the case with its failing opening.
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

// The session file and the report file's name that it is linked to, for the action at the
// opening (a plain function).
std::string linkedInput;
std::string linkedName;

// An input of the session that takes the name of a report file between the writer's look at the
// name and its opening (another process links it there): the run fails naming the report file and
// the input, which stays as it was. The opening emptied it, as it empties any report file.
TEST(OpeningFailureTest, AnInputThatTakesAReportFilesNameAsItIsOpenedStaysAsItWas)
{
    const SessionScenario scenario;
    const std::string text = scenario.read("session.json");
    linkedInput = scenario.path("session.json");
    linkedName = scenario.path("OUTPUT/.//modes.out");
    const ChildSession session = sessionInChild(
        scenario,
        [&] {
            scenario.clearOutputs();
            countOpeningsOf(linkedName.c_str(), 0, 0);
            runAtCountedOpenings([](const char*) { link(linkedInput.c_str(), linkedName.c_str()); });
        },
        [] {
            stopCountingOpenings();
            runAtCountedOpenings(nullptr);
        });
    ASSERT_EQ(session.answers.size(), 2u) << session.ending;
    EXPECT_TRUE(failsWith(session.answers, "Cannot create report file " + linkedName + ": " +
                                               InputRefusalReason(linkedInput, scenario.root())))
        << answersText(session.answers);
    EXPECT_TRUE(scenario.read("session.json") == text);
}

}  // namespace
