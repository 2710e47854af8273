// Session settings that no run can use: sgi_init refuses them with an ERROR that names the key,
// instead of a run that never ends or a folder that is read as an empty file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ForkedSessionRun.h"
#include "PlanManagerEngineEx.h"
#include "ReportHandler.h"
#include "SessionEngine.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

using nlohmann::json;

// The steps of the hand-written scenario, as its session file gives them.
const char SCENARIO_STEPS[] = "\"timeStep\": 60, \"outputTimeStep\": 60";

// The session file's steps with one of them replaced.
std::string stepsWith(const std::string& key, const std::string& value)
{
    return key == "timeStep" ? "\"timeStep\": " + value + ", \"outputTimeStep\": 60"
                             : "\"timeStep\": 60, \"outputTimeStep\": " + value;
}

class UnusableSessionSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { sgi_close(); }
};

// The scenario runs in 2030, where doubles lie 2^-23 s (about 0.12 us) apart: 5e-8 s moves no
// time at all, and 1e-6 s moves none far enough for the engine, which takes no step within 1e-6 s
// of its current time. Such a run did not end, or not in any useful time: each whole session
// runs in a child process with a time limit, so that one that still hangs fails the test instead
// of holding it up.
TEST_F(UnusableSessionSettingsTest, StepsThatCannotAdvanceTheTimeAreRefused)
{
    const struct {
        std::string value;
        std::string shown;
    } steps[] = {{"1e-300", "1e-300"}, {"5e-8", "5e-08"}, {"1e-6", "1e-06"}};
    for (const std::string key : {"timeStep", "outputTimeStep"}) {
        for (const auto& step : steps) {
            const std::string name = key + " " + step.value;
            const SessionScenario scenario("session/driver/data/scenario", key + "_" + step.value);
            scenario.replace("session.json", SCENARIO_STEPS, stepsWith(key, step.value));
            const ForkedSessionRun run(scenario.root(), 30);
            ASSERT_TRUE(run.endedNormally()) << name << ": " << run.ending();
            const json init = json::parse(run.answers().substr(0, run.answers().find('\n')));
            EXPECT_FALSE(init["isSuccessfull"]) << name;
            EXPECT_EQ(answerTexts(init, "ERROR"),
                      std::vector<std::string>{key + " of " + step.shown + "s is below the smallest usable step of 1.073e-06s"})
                << name;
        }
    }
}

// Ordinary steps, from two microseconds up to one longer than any scenario, stay accepted.
TEST_F(UnusableSessionSettingsTest, OrdinaryStepsAreAccepted)
{
    for (const std::string key : {"timeStep", "outputTimeStep"}) {
        for (const std::string value : {"2e-6", "0.001", "0.5", "3600", "1e10"}) {
            const SessionScenario scenario("session/driver/data/scenario", key + "_" + value);
            scenario.replace("session.json", SCENARIO_STEPS, stepsWith(key, value));
            const json init = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
            EXPECT_TRUE(init["isSuccessfull"]) << key << " " << value << ": " << init.dump();
            sgi_close();
        }
    }
}

// Every key of the session file that names an input file of the planning engine, given a folder:
// the folder is named with its key. An empty name, or an absent key, still means what it meant
// (a reader's default name in the section's folder, or no observation definitions).
TEST_F(UnusableSessionSettingsTest, FoldersGivenAsFilesAreRefused)
{
    const struct {
        std::string key;
        std::string written;  // the key's value in the scenario's session file
        std::string folder;   // the folder given instead, relative to the section's folder
        std::string joined;   // the path named in the message, below the scenario root
    } cases[] = {
        {"unitFileName", "units.def", "../EDF", "CONFIG/../EDF"},
        {"configFileName", "quor.cfg", ".", "CONFIG/."},
        {"edfFileName", "../EDF/mission.edf", "../TIMELINE", "CONFIG/../TIMELINE"},
        {"eventDefFileName", "events.def", "../OUTPUT", "CONFIG/../OUTPUT"},
        {"observationDefFileName", "", "../TIMELINE", "CONFIG/../TIMELINE"},
        {"segmentTimelineFilePath", "segment.itl", "../CONFIG", "TIMELINE/../CONFIG"},
        {"eventTimelineFilePath", "input_events.evf", "../EDF", "TIMELINE/../EDF"},
    };
    for (const auto& testCase : cases) {
        const SessionScenario scenario("session/driver/data/scenario", testCase.key);
        const std::string written = "\"" + testCase.key + "\": \"" + testCase.written + "\"";
        scenario.replace("session.json", written, "\"" + testCase.key + "\": \"" + testCase.folder + "\"");
        const json init = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        EXPECT_FALSE(init["isSuccessfull"]) << testCase.key;
        const std::string error =
            testCase.key + " names a folder, not a file: \"" + scenario.path(testCase.joined) + "\"";
        EXPECT_EQ(answerTexts(init, "ERROR"), std::vector<std::string>{error});
        sgi_close();

        for (const std::string& unnamed : {"\"" + testCase.key + "\": \"\"", std::string("\"absent\": \"\"")}) {
            const SessionScenario defaults("session/driver/data/scenario", testCase.key + "_defaults");
            defaults.replace("session.json", written, unnamed);
            const std::string answer = sgi_init(defaults.root().c_str(), defaults.path("session.json").c_str());
            EXPECT_EQ(answer.find("names a folder"), std::string::npos) << unnamed << ": " << answer;
            sgi_close();
        }
    }
}

// The observation definitions are read only when both the folder and the name of the path are
// longer than two characters: a shorter name (here ".", ".." or a folder of two characters) is
// not read, so it is not looked at either, and the session runs; a folder of three characters
// would be read, and is refused.
TEST_F(UnusableSessionSettingsTest, ObservationDefinitionsAreLookedAtOnlyWhereTheyAreRead)
{
    for (const std::string name : {".", "..", "ab", "abc"}) {
        const SessionScenario scenario("session/driver/data/scenario", "name_" + std::to_string(name.size()));
        std::filesystem::create_directories(scenario.path("CONFIG/ab"));
        std::filesystem::create_directories(scenario.path("CONFIG/abc"));
        scenario.replace("session.json", "\"observationDefFileName\": \"\"",
                         "\"observationDefFileName\": \"" + name + "\"");
        const json init = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        if (name != "abc") {
            EXPECT_TRUE(init["isSuccessfull"]) << name << ": " << init.dump();
            EXPECT_TRUE(json::parse(sgi_executeTimeline())["isSuccessfull"]) << name;
        } else {
            EXPECT_FALSE(init["isSuccessfull"]);
            EXPECT_EQ(answerTexts(init, "ERROR"),
                      std::vector<std::string>{"observationDefFileName names a folder, not a file: \"" +
                                               scenario.path("CONFIG/abc") + "\""});
        }
        sgi_close();
    }
}

// The keys of the session file that name a file the planning engine reads, with the value that the
// scenario gives and the folder that the value is relative to.
const struct EngineFileKey {
    std::string key;
    std::string written;
    std::string section;
} ENGINE_FILE_KEYS[] = {
    {"unitFileName", "units.def", "CONFIG"},
    {"configFileName", "quor.cfg", "CONFIG"},
    {"edfFileName", "../EDF/mission.edf", "CONFIG"},
    {"eventDefFileName", "events.def", "CONFIG"},
    {"observationDefFileName", "", "CONFIG"},
    {"segmentTimelineFilePath", "segment.itl", "TIMELINE"},
    {"eventTimelineFilePath", "input_events.evf", "TIMELINE"},
};

// A named pipe would keep the reading waiting for another process, and a device would read without end: each is refused with its key, its path
// and what it is. Each session runs in a child process with a time limit, so that one that waits
// fails the test instead of holding it up.
TEST_F(UnusableSessionSettingsTest, NamedPipesAndDevicesGivenAsFilesAreRefused)
{
    for (const EngineFileKey& file : ENGINE_FILE_KEYS) {
        const SessionScenario scenario("session/driver/data/scenario", file.key);
        const std::string pipe = scenario.path(file.section + "/pipe");
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        const struct {
            std::string value;
            std::string path;
            std::string kind;
        } cases[] = {{"pipe", pipe, "a named pipe"}, {"/dev/zero", "/dev/zero", "a character device"}};
        for (const auto& testCase : cases) {
            const std::string name = file.key + " " + testCase.value;
            scenario.write("session.json", SessionScenario().read("session.json"));
            scenario.replace("session.json", "\"" + file.key + "\": \"" + file.written + "\"",
                             "\"" + file.key + "\": \"" + testCase.value + "\"");
            const ForkedSessionRun run(scenario.root(), 30);
            ASSERT_TRUE(run.endedNormally()) << name << ": " << run.ending();
            const json init = json::parse(run.answers().substr(0, run.answers().find('\n')));
            EXPECT_FALSE(init["isSuccessfull"]) << name;
            EXPECT_EQ(answerTexts(init, "ERROR"), std::vector<std::string>{file.key + " names " + testCase.kind +
                                                                           ", not a file: \"" + testCase.path + "\""})
                << name;
        }
    }
}

// Leaves a socket file at the path: a socket bound there through a descriptor of its folder, whose
// name in /proc is short enough for a socket however long the path is (the file stays once its
// descriptor is closed).
void MakeSocketFile(const std::string& path)
{
    const std::filesystem::path file(path);
    const int folder = open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0) << std::strerror(errno);
    const std::string bound = "/proc/self/fd/" + std::to_string(folder) + "/" + file.filename().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(bound.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, bound.c_str(), bound.size() + 1);
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0) << std::strerror(errno);
    const int result = bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int error = errno;
    close(descriptor);
    close(folder);
    ASSERT_EQ(result, 0) << std::strerror(error);
    ASSERT_TRUE(std::filesystem::is_socket(path));
}

// The runtime error file is opened without waiting: a named pipe (which would wait for a reader),
// a folder or a socket is not taken and the executor's messages (here its warnings of ignored mode
// updates) go to standard output, as for a file that cannot be created, after a line that names
// the file and what it is; a device is written as the user meant it, and a device that cannot take
// the messages is named in the run's answer, the messages going to standard output from its first
// write on, after a line that names it and why. Each session runs in a child process with a time
// limit.
TEST_F(UnusableSessionSettingsTest, TheRuntimeErrorFileIsOpenedWithoutWaiting)
{
    const SessionScenario scenario("session/driver/data/scenario", "runtime_error_file");
    ASSERT_EQ(mkfifo(scenario.path("OUTPUT/pipe").c_str(), 0600), 0);
    std::filesystem::create_directories(scenario.path("OUTPUT/folder"));
    ASSERT_NO_FATAL_FAILURE(MakeSocketFile(scenario.path("OUTPUT/socket")));
    const std::string notCreated = "Cannot create runtime error file " + scenario.path("OUTPUT/");
    const std::string full = "Cannot write runtime error file /dev/full: No space left on device";
    const struct {
        std::string value;
        std::string runError;
        // Why the messages go to standard output, as the line before them says it; empty: they do not.
        std::string failure;
    } cases[] = {
        {"pipe", "", notCreated + "pipe: a named pipe, not a file"},
        {"folder", "", notCreated + "folder: a folder, not a file"},
        {"socket", "", notCreated + "socket: a socket, not a file"},
        {"/dev/null", "", ""},
        {"/dev/full", full, full},
    };
    const std::string warning = "Warning: Update of experiment CAMERA to mode ON ignored";
    for (const auto& testCase : cases) {
        scenario.write("session.json", SessionScenario().read("session.json"));
        scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                         "\"runtimeErrorFilePath\": \"" + testCase.value + "\"");
        const ForkedSessionRun run(scenario.root(), 30);
        ASSERT_TRUE(run.endedNormally()) << testCase.value << ": " << run.ending();
        std::istringstream answers(run.answers());
        std::string init;
        std::string execute;
        std::getline(answers, init);
        std::getline(answers, execute);
        EXPECT_TRUE(json::parse(init)["isSuccessfull"]) << testCase.value << ": " << init;
        const std::vector<std::string> errors = answerTexts(json::parse(execute), "ERROR");
        EXPECT_EQ(std::find(errors.begin(), errors.end(), testCase.runError) != errors.end(),
                  !testCase.runError.empty())
            << testCase.value << ": " << ::testing::PrintToString(errors);
        const bool onStandardOutput = !testCase.failure.empty();
        EXPECT_EQ(run.childOutput().find(warning) != std::string::npos, onStandardOutput)
            << testCase.value << ": " << run.childOutput();
        const std::string notice = onStandardOutput
                                       ? "[WARNING] - " + testCase.failure + "; its messages go to standard output\n"
                                       : "its messages go to standard output";
        EXPECT_EQ(run.childOutput().find(notice) != std::string::npos, onStandardOutput)
            << testCase.value << ": " << run.childOutput();
    }
}

// A host that drives the orchestrator itself may give it a configuration with a step that the
// reading refused: the run refuses it too. The run goes in a child process that an alarm ends,
// should it hang.
TEST_F(UnusableSessionSettingsTest, TheOrchestratorRefusesAStepThatCannotAdvanceTheTime)
{
    const SessionScenario scenario;
    ReportHandler log(0);
    const std::unique_ptr<PlanManagerEngineEx> engine = openEngine(log, scenario);
    ASSERT_EQ(engine->loadInstrumentTimelines("", ""), 0);
    engine->getAppConfiguration()->sessionConfiguration.simulationConfiguration.timeStep = 1e-300;
    EXPECT_EXIT(
        {
            alarm(30);
            engine->executeInstTimeline();
            std::cerr << takeLogged(log).back() << std::endl;
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "SKIFF ERROR timeStep of 1e-300s is below the smallest usable step of 1.073e-06s");
}

// A folder, a named pipe or a device reaches the engine's readers by other ways too, here as a
// timeline's include file: it is neither read as an empty or endless file nor waited on, but is a
// file that is there and cannot be read, as one without read permission is: the call fails with
// its path and what it is. The sessions run in child processes with a time limit.
TEST_F(UnusableSessionSettingsTest, AnIncludedFolderPipeOrDeviceFailsTheRunWithItsPathAndWhatItIs)
{
    const struct {
        std::string included;
        std::string path;
        std::string kind;
    } cases[] = {
        {"../EDF", "TIMELINE/../EDF", "a folder"},
        {"pipe.itl", "TIMELINE/pipe.itl", "a named pipe"},
        {"/dev/zero", "", "a character device"},
    };
    for (const auto& c : cases) {
        const SessionScenario scenario("session/driver/data/scenario", c.included.substr(c.included.size() - 3));
        ASSERT_EQ(mkfifo(scenario.path("TIMELINE/pipe.itl").c_str(), 0600), 0);
        scenario.replace("TIMELINE/segment.itl", "End_time: 1-Jan-2030_12:00:00\n",
                         "End_time: 1-Jan-2030_12:00:00\nInclude_file: \"" + c.included + "\"\n");
        const ForkedSessionRun run(scenario.root(), 30);
        ASSERT_TRUE(run.endedNormally()) << c.included << ": " << run.ending();
        std::istringstream answers(run.answers());
        std::string init;
        std::string execute;
        std::getline(answers, init);
        std::getline(answers, execute);
        ASSERT_TRUE(json::parse(init)["isSuccessfull"]) << c.included;
        const json executed = json::parse(execute);
        EXPECT_FALSE(executed["isSuccessfull"]) << c.included;
        const std::string path = c.path.empty() ? c.included : scenario.path(c.path);
        EXPECT_EQ(answerTexts(executed, "ERROR"),
                  std::vector<std::string>{"Cannot read file " + path + ": " + c.kind + ", not a file"});
    }
}

// A runtime error file whose path names an include of an input: the session's opening of it
// emptied the include, which cannot be read as the run means it. The call that reads the include
// fails with its path, instead of a run of an empty include answered as a good one (a timeline's
// entries never executed) or a description refused for a reason that names neither file.
TEST_F(UnusableSessionSettingsTest, ARuntimeErrorFileThatIsAnIncludeFailsTheCallThatReadsIt)
{
    const struct {
        std::string input;
        std::string from;
        std::string include;
        std::string path;  // as the reader finds it from its folder
        bool readAtInit;
    } cases[] = {
        {"TIMELINE/segment.itl", "1-Jan-2030_00:00:00 SCI_SEGMENT", "TIMELINE/inc.itl", "TIMELINE/inc.itl", false},
        {"EDF/mission.edf", "Experiment: ALTIM \"altimeter\"\n", "EDF/inc.edf", "CONFIG/../EDF/inc.edf", true},
    };
    for (const auto& c : cases) {
        const SessionScenario scenario("session/driver/data/scenario", c.include.substr(0, 3));
        const std::string text = scenario.read(c.input);
        const std::size_t moved = text.find(c.from);
        ASSERT_NE(moved, std::string::npos) << c.from;
        const std::string name = std::filesystem::path(c.include).filename().string();
        scenario.write(c.include, text.substr(moved));
        scenario.write(c.input, text.substr(0, moved) + "Include_file: \"" + name + "\"\n");
        scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                         "\"runtimeErrorFilePath\": \"../" + c.include + "\"");
        json answer = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        if (!c.readAtInit) {
            ASSERT_TRUE(answer["isSuccessfull"]) << c.include << ": " << answer.dump();
            answer = json::parse(sgi_executeTimeline());
        }
        EXPECT_FALSE(answer["isSuccessfull"]) << c.include;
        EXPECT_EQ(answerTexts(answer, "ERROR"),
                  std::vector<std::string>{"Cannot read file " + scenario.path(c.path) +
                                           ": it is the runtime error file of the session"})
            << c.include;
        sgi_close();
    }
}

// A file whose reading fails (here the process's own memory, which reads with an input/output
// error from its start) is an Error of its reader that names the file by its path and gives the
// reason, once, with nothing else about the file that could not be read (no guess at its kind, no
// missing header). The call that reads it fails, the run's call too: a timeline that was not read
// whole runs nothing.
TEST_F(UnusableSessionSettingsTest, ReadErrorsAreErrorsOfTheirReaders)
{
    const std::string readError = "Cannot read file /proc/self/mem: Input/output error";
    const struct {
        std::string key;
        std::string written;
        bool readAtInit;
        std::vector<std::string> errors;
    } cases[] = {
        {"configFileName", "quor.cfg", true, {readError}},
        {"edfFileName", "../EDF/mission.edf", true, {readError}},
        {"eventDefFileName", "events.def", true, {readError, "In file mem at line 0"}},
        {"observationDefFileName", "", true, {readError}},
        {"segmentTimelineFilePath", "segment.itl", false, {readError}},
        {"eventTimelineFilePath", "input_events.evf", false, {readError}},
    };
    for (const auto& testCase : cases) {
        const SessionScenario scenario("session/driver/data/scenario", testCase.key);
        scenario.replace("session.json", "\"" + testCase.key + "\": \"" + testCase.written + "\"",
                         "\"" + testCase.key + "\": \"/proc/self/mem\"");
        json answer = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        if (!testCase.readAtInit) {
            ASSERT_TRUE(answer["isSuccessfull"]) << testCase.key;
            answer = json::parse(sgi_executeTimeline());
        }
        EXPECT_FALSE(answer["isSuccessfull"]) << testCase.key;
        EXPECT_EQ(answerTexts(answer, "ERROR"), testCase.errors) << testCase.key;
        EXPECT_EQ(answerTexts(answer, "WARNING"), std::vector<std::string>()) << testCase.key;
        sgi_close();
    }
}

// A units table whose reading fails would convert some values and not others: the
// initialisation fails with the Error naming it by its path, and with nothing about the units
// that the description could then not convert.
TEST_F(UnusableSessionSettingsTest, AUnitsTableThatCannotBeReadFailsTheInitialisation)
{
    const SessionScenario scenario("session/driver/data/scenario");
    std::filesystem::remove(scenario.path("CONFIG/units.def"));
    std::filesystem::create_symlink("/proc/self/mem", scenario.path("CONFIG/units.def"));
    const json answer = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
    EXPECT_FALSE(answer["isSuccessfull"]);
    EXPECT_EQ(answerTexts(answer, "ERROR"), std::vector<std::string>{"Cannot read file " +
                                                                     scenario.path("CONFIG/units.def") +
                                                                     ": Input/output error"});
    sgi_close();
}

}  // namespace
