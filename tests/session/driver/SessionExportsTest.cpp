#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "NormalisedRunText.h"
#include "OWFileHeader.h"
#include "QUORMemoryUtils.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"
#include "TEErrorHandler.h"
#include "TimelineExecutor.h"

namespace {

using nlohmann::json;

class SessionExportsTest : public ::testing::Test {
protected:
    void TearDown() override { sgi_close(); }

    json init(const char* root, const char* configuration) { return json::parse(sgi_init(root, configuration)); }
    json init() { return init(scenario.root().c_str(), scenario.path("session.json").c_str()); }

    // The texts of the answer's log entries of one severity.
    static std::vector<std::string> texts(const json& answer, const std::string& severity)
    {
        return answerTexts(answer, severity);
    }

    SessionScenario scenario;
};

TEST_F(SessionExportsTest, VersionTextsAreNewBuffers)
{
    char* application = sgi_getAppVersion();
    char* interface = sgi_getInterfaceVersion();
    EXPECT_STREQ(application, "1.x.x");
    EXPECT_STREQ(interface, "1.0.0");
    free(application);
    free(interface);
}

// A root that is missing, over-long or not given: the two messages of the configuration module,
// compact, in this key order.
TEST_F(SessionExportsTest, MissingScenarioRootAnswersFailure)
{
    const std::string longRoot = "/" + std::string(5000, 'r');
    for (const std::string& root : {std::string("/no/such/root"), longRoot}) {
        EXPECT_EQ(std::string(sgi_init(root.c_str(), "session.json")),
                  "{\"isSuccessfull\":false,\"log\":[{\"module\":\"APPCONFIG\",\"severity\":\"ERROR\",\"text\":"
                  "\"Scenario Root path does't exist\",\"time\":\"\"},{\"module\":\"APPCONFIG\",\"severity\":"
                  "\"INFO\",\"text\":\"Cannot locate path: " +
                      root + "\",\"time\":\"\"}]}");
    }
    json answer = init(nullptr, nullptr);
    EXPECT_FALSE(answer["isSuccessfull"]);
    EXPECT_EQ(texts(answer, "INFO"), std::vector<std::string>{"Cannot locate path: "});
}

TEST_F(SessionExportsTest, NonAsciiTextsStayUnescaped)
{
    const std::string answer = sgi_init("/no/such/r\xC3\xA9pertoire", "session.json");
    EXPECT_NE(answer.find("Cannot locate path: /no/such/r\xC3\xA9pertoire"), std::string::npos);
}

// Session configuration files that cannot be used: the reader's messages, failure.
TEST_F(SessionExportsTest, UnusableSessionConfigurationAnswersFailure)
{
    scenario.write("malformed.json", "{\"sessionConfiguration\": {\"version\" \"1\"}}");
    const struct {
        std::string file;
        std::string firstError;
    } cases[] = {
        {scenario.path("malformed.json"), "Error while parsing configuration file"},
        {scenario.path("missing.json"), "Configuration JSON file does't exist"},
        {"", "Configuration JSON file does't exist"},
    };
    for (const auto& testCase : cases) {
        json answer = init(scenario.root().c_str(), testCase.file.c_str());
        EXPECT_FALSE(answer["isSuccessfull"]) << testCase.file;
        ASSERT_FALSE(texts(answer, "ERROR").empty()) << testCase.file;
        EXPECT_EQ(texts(answer, "ERROR")[0], testCase.firstError);
    }
}

// A valid scenario opens; the answer took the messages, so the log file holds none; the log
// and close answer 0 with or without a session.
TEST_F(SessionExportsTest, ValidScenarioOpensAndCloses)
{
    json answer = init();
    EXPECT_TRUE(answer["isSuccessfull"]);
    EXPECT_TRUE(texts(answer, "ERROR").empty());
    EXPECT_TRUE(std::filesystem::exists(scenario.path("OUTPUT/runtime_errors.log")));

    const std::string logFile = scenario.path("OUTPUT/log.json");
    EXPECT_EQ(sgi_writeJsonLog(logFile.c_str()), 0);
    std::stringstream written;
    written << std::ifstream(logFile).rdbuf();
    EXPECT_EQ(written.str(), "[]\n");

    EXPECT_EQ(sgi_close(), 0);
    EXPECT_EQ(sgi_close(), 0);
    EXPECT_EQ(sgi_writeJsonLog(logFile.c_str()), 0);
    EXPECT_EQ(sgi_writeJsonLog(nullptr), 0);
}

// Running and writing need an open session with a configuration and a simulator; without one,
// the log file is not written and a close does nothing.
TEST_F(SessionExportsTest, RunWithoutSessionAnswersFailure)
{
    const std::string noSession = "{\"isSuccessfull\":false,\"log\":[{\"module\":\"SKIFF\",\"severity\":\"ERROR\","
                                  "\"text\":\"No open session\",\"time\":\"\"}]}";
    EXPECT_EQ(std::string(sgi_executeTimeline()), noSession);
    EXPECT_EQ(std::string(sgi_writeOutputTimeline("out.json", "out.txt")), noSession);
    const std::string logFile = scenario.path("log.json");
    EXPECT_EQ(sgi_writeJsonLog(logFile.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(logFile));
    EXPECT_EQ(sgi_close(), 0);
    init("/no/such/root", "session.json");
    EXPECT_EQ(std::string(sgi_executeTimeline()), noSession);
    init();
    sgi_close();
    EXPECT_EQ(std::string(sgi_writeOutputTimeline(nullptr, nullptr)), noSession);
}

// The run loads the configured files; each answer holds only the messages logged after the
// previous one.
TEST_F(SessionExportsTest, RunLoadsTheConfiguredFiles)
{
    ASSERT_TRUE(init()["isSuccessfull"]);
    json run = json::parse(sgi_executeTimeline());
    EXPECT_TRUE(run["isSuccessfull"]);
    const std::vector<std::string> infos = texts(run, "INFO");
    ASSERT_EQ(infos.size(), 8u);
    EXPECT_EQ(infos[0], "Load Event File: \"input_events.evf\"");
    EXPECT_EQ(infos[1], "Load Timeline File: \"segment.itl\"");
    EXPECT_EQ(infos[2], "Starting Simulation");
    json written = json::parse(sgi_writeOutputTimeline(scenario.path("OUTPUT/segments.json").c_str(),
                                                       scenario.path("NO_DIR/segments.txt").c_str()));
    EXPECT_TRUE(written["isSuccessfull"]);
    EXPECT_EQ(texts(written, "ERROR"),
              std::vector<std::string>{"Cannot open output file: " + scenario.path("NO_DIR/segments.txt") +
                                       ": No such file or directory"});

    scenario.write("TIMELINE/input_events.evf", "Ref_date: 31-Dec-2029_12:00:00\nStart_time: 0_00:00:00\n"
                                                "End_time: 1_00:00:00\n0_13:00:00 NO_SUCH_STATE (COUNT = 1)\n");
    ASSERT_TRUE(init()["isSuccessfull"]);
    EXPECT_FALSE(json::parse(sgi_executeTimeline())["isSuccessfull"]);
}

// Report files that cannot be created reach the run's answer as warnings, one for each file;
// the run itself succeeds.
TEST_F(SessionExportsTest, ReportFilesThatCannotBeCreatedAreWarnedAbout)
{
    scenario.write("OUTPUT/blocked", "a regular file where the report folder should be");
    scenario.replace("session.json", "\"simOutputFilesPath\": \".\"", "\"simOutputFilesPath\": \"blocked\"");
    ASSERT_TRUE(init()["isSuccessfull"]);
    json run = json::parse(sgi_executeTimeline());
    EXPECT_TRUE(run["isSuccessfull"]);
    const std::string prefix = "Cannot create report file " + scenario.path("OUTPUT/blocked") + "/";
    const std::vector<std::string> warnings = texts(run, "WARNING");
    ASSERT_FALSE(warnings.empty());
    std::set<std::string> files;
    for (const std::string& warning : warnings) {
        ASSERT_EQ(warning.rfind(prefix, 0), 0u) << warning;
        const std::string reason = ": Not a directory";
        ASSERT_EQ(warning.substr(warning.size() - reason.size()), reason) << warning;
        files.insert(warning.substr(prefix.size(), warning.size() - prefix.size() - reason.size()));
    }
    EXPECT_EQ(files.size(), warnings.size());  // one warning a file
    EXPECT_EQ(files.count("modes.out"), 1u);
    EXPECT_EQ(files.count("power_avg.out"), 1u);
}

// Observations left open, because the timeline's end drops their OBS_END or because they have
// none, are reported once by the reading; the command-generation layer rebuilds the timeline
// without a trace of them and the run goes on.
TEST_F(SessionExportsTest, ObservationsLeftOpenAreReportedOnceAndTheRunGoesOn)
{
    const struct {
        std::string from;
        std::string to;
        std::vector<std::string> openErrors;
    } cases[] = {
        {"End_time: 1-Mar-2031_08:00:00", "End_time: 1-Mar-2031_03:00:00",
         {"OBS started at 1-March-2031_00:00:00 has no OBS_END marker"}},
        {"1-Mar-2031_08:00:00 SCI_SEGMENT OBS_END DOWNLINK\n", "",
         {"OBS started at 1-March-2031_04:00:00 has no OBS_END marker"}},
    };
    for (const auto& testCase : cases) {
        SessionScenario demo("../demo/scenario");
        demo.replace("TIMELINE/demo.itl", testCase.from, testCase.to);
        ASSERT_TRUE(init(demo.root().c_str(), demo.path("session.json").c_str())["isSuccessfull"]);
        json run = json::parse(sgi_executeTimeline());
        EXPECT_TRUE(run["isSuccessfull"]) << testCase.to;
        std::vector<std::string> openErrors;
        for (const std::string& text : texts(run, "ERROR")) {
            if (text.find("has no OBS_END marker") != std::string::npos) {
                openErrors.push_back(text);
            }
        }
        EXPECT_EQ(openErrors, testCase.openErrors) << testCase.to;
        EXPECT_EQ(texts(run, "INFO").back(), "Simulation Finished") << testCase.to;
        sgi_close();
    }
}

// The reader's messages raised while the command-generation timeline expands (an observation
// shorter than its definition's minimum) reach the message file and the answer before the run,
// with their own severities.
TEST_F(SessionExportsTest, MessagesOfTheExpansionReachTheLogBeforeTheRun)
{
    SessionScenario demo("../demo/scenario");
    demo.replace("CONFIG/observations.def", "Experiment: SCI_SEGMENT\n",
                 "Experiment: SCI_SEGMENT\nMinimumDuration: 05:00:00\n");
    ASSERT_TRUE(init(demo.root().c_str(), demo.path("session.json").c_str())["isSuccessfull"]);
    json run = json::parse(sgi_executeTimeline());
    EXPECT_TRUE(run["isSuccessfull"]);
    const std::string warning = "Observation duration 14400 [s] less than the minimum duration 18000 [s].";
    const std::string scheduled =
        "Observation 'APPROACH' for experiment 'SCI_SEGMENT' scheduled at 1-March-2031_00:00:00";
    EXPECT_EQ(texts(run, "WARNING"), std::vector<std::string>{warning});
    const std::vector<std::string> infos = texts(run, "INFO");
    const auto found = std::find(infos.begin(), infos.end(), scheduled);
    ASSERT_NE(found, infos.end());
    EXPECT_LT(found - infos.begin(), std::find(infos.begin(), infos.end(), "Starting Simulation") - infos.begin());
    sgi_close();
    EXPECT_NE(demo.read("OUTPUT/runtime_errors.log").find("Warning: " + warning + "\n   Info: " + scheduled),
              std::string::npos);
}

// The demo's shared store made cyclic, so that the extension layer models it, and downlinked
// through a virtual channel of the X-band device during the pass: it gets the instruments' data
// whether data latency is computed or not. Over the run 46.14 MB come in (camera 34.33, spectrometer
// 10.30, magnetometer 1.51) and the two-hour pass at 20 kbits/s takes 17.17 MB out.
TEST_F(SessionExportsTest, CyclicStoresFillAndDownlinkWithOrWithoutLatency)
{
    std::vector<std::string> downlinked;  // the device's final memory line of each run, full precision
    for (const std::string latency : {"TRUE", "FALSE"}) {
        SessionScenario demo("../demo/scenario");
        demo.replace("EDF/demo.edf", "DS_SCI [SHARED] 200", "DS_SCI [SHARED] CYCLIC 200");
        demo.replace("EDF/demo.edf", "Dataflow: FROM SSMM\n",
                     "Dataflow: FROM SSMM\nNr_of_virtual_channels: 1\nVirtual_channel: VC_SCI 1\n"
                     "Nr_of_VC_data_stores: 1\nVC_data_store: DS_SCI 1\n");
        demo.write("CONFIG/quor.cfg",
                   "Mission: Kiwi\nOutput_files: FINAL_STATES\nSetting: COMPUTE_DS_LATENCY " + latency + "\n");
        ASSERT_TRUE(init(demo.root().c_str(), demo.path("session.json").c_str())["isSuccessfull"]);
        EXPECT_TRUE(json::parse(sgi_executeTimeline())["isSuccessfull"]);
        sgi_close();
        const std::string states = demo.read("OUTPUT/final_states.out");
        EXPECT_NE(states.find("\nInit_data_store: SSMM DS_SCI   28.97 [Mbytes]   17.17 [Mbytes]\n"), std::string::npos)
            << latency << "\n" << states;
        EXPECT_NE(states.find("\n#Init_memory: XB_LINK    0.00 [Mbytes]   17.17 [Mbytes]\n"), std::string::npos)
            << latency << "\n" << states;
        const std::size_t line = states.find("\nInit_memory: XB_LINK");
        ASSERT_NE(line, std::string::npos) << latency;
        downlinked.push_back(states.substr(line, states.find('\n', line + 1) - line));
    }
    EXPECT_EQ(downlinked[1], downlinked[0]);
}

// Event counts at the ends of the int range, in the timeline and in the event file, with the
// counted entries also timed while the timeline is read: a count of no occurrence is not found,
// a negative count is refused by the file's reader.
TEST_F(SessionExportsTest, EventCountsAtTheEndsOfTheIntRange)
{
    const std::string notFound = "Error: No matching events found for event AOS\n"
                                 "   Info: For event with event count ";
    const struct {
        std::string timelineCount;
        std::string eventFileCount;
        bool success;
        std::string printed;              // by the event handler while it resolves
        std::vector<std::string> errors;  // the answer's ERROR texts about counts
    } cases[] = {
        {"2147483647", "1", true, notFound + "2147483647\n", {}},
        {"-2147483647", "1", true, "", {"Parameter value -2147483647 out of range"}},
        {"1", "2147483647", true, notFound + "1\n", {}},
        {"2147483647", "2147483647", true, "", {}},
        {"1", "-2147483647", false, "",
         {"Parameter COUNT -2147483647 out of range", "Parameter COUNT -2147483647 out of range"}},
    };
    for (const auto& testCase : cases) {
        const std::string name = testCase.timelineCount + " in " + testCase.eventFileCount;
        SessionScenario counts;
        counts.write("CONFIG/quor.cfg", "Mission: Kiwi\nSetting: GET_EVENT_EXEC_TIME TRUE\n");
        counts.replace("TIMELINE/segment.itl", "AOS(COUNT=1)", "AOS(COUNT=" + testCase.timelineCount + ")");
        for (const std::string state : {"AOS", "LOS"}) {
            counts.replace("TIMELINE/input_events.evf", state + " (COUNT = 1)",
                           state + " (COUNT = " + testCase.eventFileCount + ")");
        }
        ASSERT_TRUE(init(counts.root().c_str(), counts.path("session.json").c_str())["isSuccessfull"]);
        ::testing::internal::CaptureStdout();
        json run = json::parse(sgi_executeTimeline());
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(run["isSuccessfull"], testCase.success) << name;
        EXPECT_EQ(printed.find("No matching events") != std::string::npos, !testCase.printed.empty()) << name;
        EXPECT_NE(printed.find(testCase.printed), std::string::npos) << name;
        std::vector<std::string> countErrors;
        for (const std::string& text : texts(run, "ERROR")) {
            if (text.find("2147483647") != std::string::npos) {
                countErrors.push_back(text);
            }
        }
        EXPECT_EQ(countErrors, testCase.errors) << name;
        sgi_close();
    }
}

// A configuration that does not agree with the events fails the run.
TEST_F(SessionExportsTest, ConfigurationCrossCheckFailsTheRun)
{
    scenario.write("CONFIG/quor.cfg", "Mission: Kiwi\nSoP_event: AOS\n");
    ASSERT_TRUE(init()["isSuccessfull"]);
    json run = json::parse(sgi_executeTimeline());
    EXPECT_FALSE(run["isSuccessfull"]);
    EXPECT_EQ(texts(run, "ERROR"),
              std::vector<std::string>{"Either Start Of Pass (SoP_event) or End of Pass (EoP_event) event missing"});
    EXPECT_EQ(texts(run, "INFO"), std::vector<std::string>{"Load Event File: \"input_events.evf\""});
}

// A second initialisation closes the open session first; sessions in one process answer alike,
// as the engine returns to its state at load; earlier answers stay readable.
TEST_F(SessionExportsTest, RepeatedSessionsAnswerAlike)
{
    const char* first = sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str());
    const std::string firstCopy = first;
    const std::string second = sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str());
    EXPECT_EQ(second, firstCopy);
    EXPECT_EQ(std::string(first), firstCopy);
    const std::string firstRun = sgi_executeTimeline();
    sgi_close();
    EXPECT_EQ(std::string(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str())), firstCopy);
    EXPECT_EQ(std::string(sgi_executeTimeline()), firstRun);
}

// The step hook of the run, made to meet a failure after the entries of the first step that
// advances the run.
QUORNGStepHook_t sessionStepHook = nullptr;
void (*stepFailure)() = nullptr;
int failingStepHook(unsigned int code)
{
    const int answer = sessionStepHook(code);
    if (code == 3 && TEExecutionState == TE_STATE_RUNNING) {
        stepFailure();
    }
    return answer;
}

// A failure that the engine core cannot go on from aborts the run instead of ending the process:
// an internal error, a Fatal message (a plug-in's among them), memory that runs out in the
// engine's allocator or above it. The answer is failure with the ERROR, the runtime error file
// holds the engine's lines, and the next session in the process answers and writes its reports
// as one in a fresh process would.
TEST_F(SessionExportsTest, AnAbortedRunAnswersFailureAndTheNextSessionRunsAsUsual)
{
    ASSERT_TRUE(init()["isSuccessfull"]);
    const std::string normalRun = sgi_executeTimeline();
    const std::string normalModes = scenario.read("OUTPUT/modes.out");
    sgi_close();

    const struct {
        const char* name;
        void (*failure)();
        std::string error;
        std::vector<std::string> printed;  // lines of the runtime error file
    } cases[] = {
        {"internal error", [] { TEReportInternalError(1001); }, "An internal error [code 1001] has occurred",
         {"TimelineExecutor: Error: An internal error [code 1001] has occurred",
          "TimelineExecutor: Error: Internal error found"}},
        {"Fatal message", [] { TEReportError(QUOR_FATAL, "plug-in gave up"); }, "plug-in gave up",
         {"TimelineExecutor: Fatal: plug-in gave up"}},
        {"engine allocation", [] { TEAllocateMemory(-1, __FILE__, __LINE__); }, "Out of memory",
         {"TimelineExecutor: Fatal: Out of memory"}},
        {"allocation above the engine", [] { throw std::bad_alloc(); }, "Out of memory", {}},
    };
    for (const auto& testCase : cases) {
        ASSERT_TRUE(init()["isSuccessfull"]) << testCase.name;
        sessionStepHook = quorngFunctionPtr;
        quorngFunctionPtr = failingStepHook;
        stepFailure = testCase.failure;
        json aborted = json::parse(sgi_executeTimeline());
        quorngFunctionPtr = sessionStepHook;
        EXPECT_FALSE(aborted["isSuccessfull"]) << testCase.name;
        EXPECT_EQ(texts(aborted, "ERROR"), std::vector<std::string>{testCase.error}) << testCase.name;
        const std::string messages = scenario.read("OUTPUT/runtime_errors.log");
        for (const std::string& line : testCase.printed) {
            EXPECT_NE(messages.find(line + "\n"), std::string::npos) << testCase.name << ": " << messages;
        }
        EXPECT_TRUE(json::parse(sgi_writeOutputTimeline(scenario.path("OUTPUT/segments.json").c_str(),
                                                        scenario.path("OUTPUT/segments.txt").c_str()))["isSuccessfull"]);
        sgi_close();

        ASSERT_TRUE(init()["isSuccessfull"]) << testCase.name;
        EXPECT_EQ(std::string(sgi_executeTimeline()), normalRun) << testCase.name;
        EXPECT_EQ(normalisedRunText(scenario.read("OUTPUT/modes.out"), scenario.root()),
                  normalisedRunText(normalModes, scenario.root()))
            << testCase.name;
        sgi_close();
    }
}

// A session with observation definitions leaves nothing of them behind: later sessions without
// definitions answer and write their files as they did before it, in a process that had read
// none. Their timeline holds observations that nobody defines, which stay unchecked; an event
// file that counts one event twice is not checked for it either.
TEST_F(SessionExportsTest, DefinitionsOfAnEarlierSessionDoNotReachALaterOne)
{
    const std::string periapsis = "0_18:00:00  PERIAPSIS (COUNT = 1)\n";
    const struct {
        std::string name;
        std::string events;  // replaces the periapsis line of the event file
    } cases[] = {
        {"event counted twice", periapsis + "0_19:00:00  PERIAPSIS (COUNT = 2)\n0_20:00:00  PERIAPSIS (COUNT = 2)\n"},
        {"undefined observations", periapsis},
    };
    // The reports' headers carry the time they were written at: any fixed time will do.
    struct FixedReportClock {
        FixedReportClock() { OWSetClock([]() { return static_cast<time_t>(1741356309); }); }
        ~FixedReportClock() { OWSetClock(nullptr); }
    } clock;
    struct Session {
        std::vector<std::string> answers;
        std::map<std::string, std::string> files;  // the output folder's, by name
    };
    const std::string events = scenario.read("TIMELINE/input_events.evf");
    const auto runWithoutDefinitions = [&](const std::string& eventLines) {
        scenario.write("TIMELINE/input_events.evf", events);
        scenario.replace("TIMELINE/input_events.evf", periapsis, eventLines);
        Session session;
        session.answers = {init().dump(), sgi_executeTimeline(),
                           sgi_writeOutputTimeline(scenario.path("OUTPUT/segments.json").c_str(),
                                                   scenario.path("OUTPUT/segments.txt").c_str())};
        sgi_close();
        for (const auto& file : std::filesystem::directory_iterator(scenario.path("OUTPUT"))) {
            const std::string name = file.path().filename().string();
            session.files[name] = scenario.read("OUTPUT/" + name);
        }
        return session;
    };
    std::vector<Session> fresh;
    for (const auto& testCase : cases) {
        fresh.push_back(runWithoutDefinitions(testCase.events));
        EXPECT_TRUE(json::parse(fresh.back().answers[1])["isSuccessfull"]) << fresh.back().answers[1];
    }

    SessionScenario demo("../demo/scenario", "demo");
    ASSERT_TRUE(init(demo.root().c_str(), demo.path("session.json").c_str())["isSuccessfull"]);
    ASSERT_TRUE(json::parse(sgi_executeTimeline())["isSuccessfull"]);
    sgi_close();

    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const std::string& name = cases[index].name;
        const Session later = runWithoutDefinitions(cases[index].events);
        EXPECT_EQ(later.answers, fresh[index].answers) << name;
        ASSERT_EQ(later.files.size(), fresh[index].files.size()) << name;
        for (const auto& [file, text] : fresh[index].files) {
            const auto found = later.files.find(file);
            ASSERT_NE(found, later.files.end()) << name << ": " << file;
            EXPECT_TRUE(found->second == text) << name << ": " << file;
        }
    }
}

// Broken inputs of the planning engine: an invalid configuration or description, or missing
// event definitions, fail the initialisation with the reader's messages copied as ERROR (the host
// goes on); the units table is read from "units.def" of the configured directory whatever the
// configured name. A run asked for after a failed initialisation answers failure.
TEST_F(SessionExportsTest, BrokenScenarioFiles)
{
    const std::string configDirectory = scenario.path("CONFIG");
    const std::string edfDirectory = scenario.path("CONFIG/../EDF");
    const struct {
        std::string file;
        std::string from;
        std::string to;
        bool success;
        std::string stderrStart;
        std::string stdoutText;
    } cases[] = {
        {"CONFIG/quor.cfg", "Mission: Kiwi", "Mission: Kiwi\nNo_such_keyword: 1", false,
         "Invalid QUOR configuration file, file \"quor.cfg\" in \"" + configDirectory + "\"can not be loaded\n", ""},
        {"EDF/mission.edf", "Nr_of_experiments: 7", "Nr_of_experiments: x", false, "",
         "Invalid QUOR experiment description reader file"},
        // Plug-in libraries are refused: the session itself never switches the extension layer on.
        {"EDF/mission.edf", "Experiment: DUST \"dust analyser\"", "Experiment: DUST \"dust analyser\"\nLoadLibrary: DUSTLIB",
         false, "", "4 - Invalid LOADLIBRARY, not using QUORNG\n"},
        {"session.json", "\"unitFileName\": \"units.def\"", "\"unitFileName\": \"other.def\"", true, "", ""},
        {"session.json", "\"unitFileName\": \"units.def\"", "\"unitFileName\": \"../EDF/units.def\"", false,
         "[ERROR] - Invalid QUOR units definition file, \n[ERROR] - file \"units.def\" in \"" + edfDirectory +
             "\" cannot be loaded\n",
         "Invalid QUOR experiment description reader file"},
        {"session.json", "\"eventDefFileName\": \"events.def\"", "\"eventDefFileName\": \"none.def\"", false, "",
         "EventHandler: Error: Can not open events definition file none.def\n"},
    };
    for (const auto& testCase : cases) {
        SessionScenario broken;
        broken.replace(testCase.file, testCase.from, testCase.to);
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        json answer = init(broken.root().c_str(), broken.path("session.json").c_str());
        const std::string printed = ::testing::internal::GetCapturedStdout();
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer["isSuccessfull"], testCase.success) << testCase.to;
        EXPECT_EQ(errors.substr(0, testCase.stderrStart.size()), testCase.stderrStart) << testCase.to;
        EXPECT_NE(printed.find(testCase.stdoutText), std::string::npos) << testCase.to;
        for (const json& entry : answer["log"]) {
            EXPECT_EQ(entry["module"], "ISE") << entry.dump();
            EXPECT_EQ(entry["severity"], "ERROR") << entry.dump();
        }
        EXPECT_EQ(answer["log"].empty(), testCase.success) << testCase.to;
        if (!testCase.success) {
            // Nothing was loaded that a run could use: the run answers why, and nothing else.
            json run = json::parse(sgi_executeTimeline());
            EXPECT_FALSE(run["isSuccessfull"]) << testCase.to;
            EXPECT_EQ(texts(run, "ERROR"),
                      std::vector<std::string>{"Planning engine not initialised: the session must be initialised again"})
                << run.dump();
        }
    }
}

}  // namespace
