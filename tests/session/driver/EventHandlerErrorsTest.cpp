// Errors of the event handler met through the exported functions. Event definitions with an Error
// fail the initialisation with the handler's messages, and no later call of the session reaches
// the engine; the inputs that once met internal errors of the handler after such a failure run
// with valid definitions; an internal error of the handler aborts the call it happens in; and
// after each the next session of the process answers and writes as a fresh one. The handler's
// messages of the resolution of the timeline's events reach the run's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "EHErrorHandler.h"
#include "EventHandler.h"
#include "QUORGlobal.h"
#include "RunOutputFiles.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

using nlohmann::json;
using Lines = std::vector<std::string>;

const char DEMO[] = "../demo/scenario";
const char NOT_INITIALISED[] = "SKIFF ERROR Planning engine not initialised: the session must be initialised again";

// What a whole session of a scenario answered and wrote (the texts that differ from run to run
// normalised).
struct WholeSession {
    Lines answers;
    std::map<std::string, std::string> files;
};

// Initialises, runs, writes the output timeline into OUTPUT and closes.
WholeSession runWholeSession(const SessionScenario& scenario)
{
    scenario.clearOutputs();
    WholeSession session;
    session.answers = {sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()),
                       sgi_executeTimeline(),
                       sgi_writeOutputTimeline(scenario.path("OUTPUT/segments.json").c_str(),
                                               scenario.path("OUTPUT/segments.txt").c_str())};
    sgi_close();
    session.files = scenario.normalisedOutputs();
    return session;
}

void expectSameSession(const WholeSession& later, const WholeSession& fresh, const std::string& name)
{
    EXPECT_EQ(later.answers, fresh.answers) << name;
    EXPECT_EQ(runOutputsFirstDifference(later.files, fresh.files), "") << name;
}

// The demo's camera gets the field of view WIDE, the definitions the field-of-view event and the
// event file its first occurrence, on that field of view.
void addFieldOfViewEvent(const SessionScenario& scenario)
{
    scenario.replace("EDF/demo.edf", "Experiment: CAM \"camera\"\n",
                     "Experiment: CAM \"camera\"\nNr_of_FOVs: 1\nFOV: WIDE \"wide angle\"\nFOV_geometric_angles: 2 1\n");
    scenario.write("CONFIG/events.def", scenario.read("CONFIG/events.def") +
                                            "4900 FOV_VIEW FOV_ON FOV_OFF - - FALSE - 0 QUOR CONTINUOUS INACTIVE\n");
    scenario.replace("TIMELINE/demo_events.evf", "0_02:00:00", "0_01:00:00  FOV_ON (EXP = CAM ITEM = WIDE)\n0_02:00:00");
}

// The demo's events in a flight-dynamics event file, named by their POR labels; its first and last
// events span the timeline.
void useFlightDynamicsEventFile(const SessionScenario& scenario)
{
    std::string lines;
    for (const auto& [code, count, time] :
         {std::tuple{"PERI", 1, "2031-060T00:00:00Z"}, std::tuple{"ACQS", 1, "2031-060T04:00:00Z"},
          std::tuple{"LOSS", 1, "2031-060T06:00:00Z"}, std::tuple{"PERI", 2, "2031-060T09:00:00Z"}}) {
        char line[64];
        std::snprintf(line, sizeof(line), "%-4s  %10d  P  %s\n", code, count, time);
        lines += line;
    }
    scenario.write("TIMELINE/EVTF_demo", lines);
    scenario.replace("session.json", "\"demo_events.evf\"", "\"EVTF_demo\"");
}

void appendFaultyDefinition(const SessionScenario& scenario)
{
    scenario.write("CONFIG/events.def", scenario.read("CONFIG/events.def") + "99 BROKEN\n");
}

class EventHandlerErrorsTest : public ::testing::Test {
protected:
    void TearDown() override { sgi_close(); }
};

// Before, such a session answered success at the initialisation, failure at the first run
// ("Execution state not undefined at init"), and a retried run met internal errors of the event
// handler that ended the process: 3003 for the engine's own event file, 3001 for a
// flight-dynamics one, 3002 for an occurrence on a field of view, 2006 for an engine event of an
// identifier other than the field-of-view event's.
TEST_F(EventHandlerErrorsTest, DefinitionsWithAnErrorFailTheInitialisationAndEveryLaterCall)
{
    SessionScenario demo(DEMO, "demo");
    const WholeSession fresh = runWholeSession(demo);
    const Lines faultyLine = {"ISE ERROR Invalid number of elements 2",
                              "ISE ERROR See format in default event definition file",
                              "ISE ERROR In file events.def at line 5"};
    const struct {
        std::string name;
        std::function<void(const SessionScenario&)> prepare;
        Lines initLog;
    } cases[] = {
        {"a line of two fields", appendFaultyDefinition, faultyLine},
        {"a missing file",
         [](const SessionScenario& scenario) {
             scenario.replace("session.json", "\"events.def\"", "\"none.def\"");
         },
         {}},
        {"a repeated identifier",
         [](const SessionScenario& scenario) {
             scenario.write("CONFIG/events.def", scenario.read("CONFIG/events.def") +
                                                     "10 OTHER O_ON O_OFF - - FALSE - 0 PTB CONTINUOUS INACTIVE\n");
         },
         {"ISE ERROR Multiple defined event ID 10"}},
        {"an engine event of another identifier",
         [](const SessionScenario& scenario) {
             addFieldOfViewEvent(scenario);
             scenario.replace("CONFIG/events.def", "4900 FOV_VIEW", "4901 FOV_VIEW");
         },
         {"ISE ERROR Event FOV_VIEW is not a recognised QUOR event"}},
        {"a field-of-view event and a faulty line",
         [](const SessionScenario& scenario) {
             addFieldOfViewEvent(scenario);
             appendFaultyDefinition(scenario);
         },
         {faultyLine[0], faultyLine[1], "ISE ERROR In file events.def at line 6"}},
        {"a flight-dynamics event file and a faulty line",
         [](const SessionScenario& scenario) {
             useFlightDynamicsEventFile(scenario);
             appendFaultyDefinition(scenario);
         },
         faultyLine},
    };
    for (const auto& testCase : cases) {
        SessionScenario broken(DEMO, "broken");
        testCase.prepare(broken);
        Lines initLog = testCase.initLog;
        if (initLog.empty()) {
            initLog = {"ISE ERROR Can not open events definition file none.def",
                       "ISE ERROR In base directory " + broken.path("CONFIG"),
                       "ISE ERROR Check if environment variable QUOR_DATA defined"};
        }
        ::testing::internal::CaptureStdout();
        const json init = json::parse(sgi_init(broken.root().c_str(), broken.path("session.json").c_str()));
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(init["isSuccessfull"]) << testCase.name;
        EXPECT_EQ(logLines(init["log"]), initLog) << testCase.name;
        // The handler printed them as well, where it always prints.
        EXPECT_NE(printed.find("EventHandler: Error: " + initLog[0].substr(std::string("ISE ERROR ").size())),
                  std::string::npos)
            << printed;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const json run = json::parse(sgi_executeTimeline());
            EXPECT_FALSE(run["isSuccessfull"]) << testCase.name;
            EXPECT_EQ(logLines(run["log"]), Lines{NOT_INITIALISED}) << testCase.name;
        }
        EXPECT_EQ(sgi_close(), 0);
        expectSameSession(runWholeSession(demo), fresh, testCase.name);
    }
}

// The inputs of the cases above that met internal errors, with valid definitions: a field of
// view's occurrence and a flight-dynamics event file are read, and the session runs.
TEST_F(EventHandlerErrorsTest, FieldOfViewEventsAndFlightDynamicsEventFilesRun)
{
    for (const auto& prepare : {addFieldOfViewEvent, useFlightDynamicsEventFile}) {
        SessionScenario scenario(DEMO);
        prepare(scenario);
        const json run = scenario.runToCompletion();
        EXPECT_EQ(logLines(run["log"]).back(), "SKIFF INFO Simulation Finished");
        for (const std::string& line : logLines(run["log"])) {
            EXPECT_EQ(line.find(" ERROR "), std::string::npos) << line;
        }
    }
}

// Hooks of the extension layer that the event handler calls, made to meet an internal error of
// the handler: in the initialisation (the definitions hook), the loading of the event file (the
// events hook, after its work) and a run step (the plug-in trigger of a state that becomes
// active).
QUORNGEventHook_t savedEventsHook = nullptr;
QUORNGTriggerHook_t savedTriggerHook = nullptr;

int inconsistentDefinitionsHook()
{
    EHReportInternalError(4001);
}

int inconsistentEventsHook()
{
    savedEventsHook();
    EHReportInternalError(3003);
}

int inconsistentTriggerHook(unsigned int, void*)
{
    EHReportInternalError(4006);
}

// Before, each ended the process. The handler's lines reach the answer before the abort's own;
// a retried run answers that the session must be initialised again, or, after an aborted run,
// that the timeline was executed; the next session runs as a fresh one.
// The event handler's messages of the resolution of the timeline's event-relative entries reach
// the run's answer with their severities (before, they were printed only): an event count that no
// occurrence has, and an event file that starts after the first entry to resolve. The run answers
// success all the same, as for other errors of the timeline, and takes no step.
TEST_F(EventHandlerErrorsTest, MessagesOfTheResolutionReachTheRunsAnswer)
{
    const struct {
        std::string name;
        std::string file;
        std::vector<std::pair<std::string, std::string>> changes;
        Lines resolution;
    } cases[] = {
        {"count",
         "TIMELINE/demo.itl",
         {{"AOS(COUNT=1)", "AOS(COUNT=5)"}},
         {"ISE ERROR No matching events found for event AOS", "ISE INFO For event with event count 5",
          "ISE INFO When resolving timeline entry events"}},
        {"start",
         "TIMELINE/demo_events.evf",
         {{"Start_time:  0_00:00:00", "Start_time:  0_03:00:00"}, {"0_02:00:00  PERIAPSIS (COUNT = 1)\n", ""}},
         {"ISE ERROR Resolver start time before event start time", "ISE INFO In resolving input timeline events",
          "ISE INFO Resolver start time 1-March-2031_00:00:00",
          "ISE INFO Event input file start time 1-March-2031_03:00:00"}},
    };
    for (const auto& testCase : cases) {
        const SessionScenario scenario(DEMO, testCase.name);
        for (const auto& [from, to] : testCase.changes) {
            scenario.replace(testCase.file, from, to);
        }
        ASSERT_TRUE(json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()))
                        ["isSuccessfull"]);
        const json run = json::parse(sgi_executeTimeline());
        EXPECT_TRUE(run["isSuccessfull"]) << testCase.name;
        const Lines logged = logLines(run["log"]);
        const auto loaded = std::find(logged.begin(), logged.end(), "SKIFF INFO Load Timeline File: \"demo.itl\"");
        ASSERT_NE(loaded, logged.end());
        EXPECT_EQ(Lines(loaded + 1, loaded + 1 + std::min<std::ptrdiff_t>(logged.end() - loaded - 1,
                                                                         testCase.resolution.size())),
                  testCase.resolution)
            << ::testing::PrintToString(logged);
        sgi_close();
    }
}

TEST_F(EventHandlerErrorsTest, AnInternalErrorAbortsTheCallItHappensIn)
{
    SessionScenario demo(DEMO, "demo");
    const WholeSession fresh = runWholeSession(demo);
    const struct {
        std::string name;
        int code;
        bool inInitialisation;
        std::function<void()> inject;  // before the initialisation, or after it
        std::function<void()> remove;
        std::string retried;
    } cases[] = {
        {"initialisation", 4001, true, [] { quorngGenerateExternalEventDefs = inconsistentDefinitionsHook; },
         [] { quorngGenerateExternalEventDefs = nullptr; }, NOT_INITIALISED},
        {"loading of the event file", 3003, false,
         [] {
             savedEventsHook = quorngGenerateExternalEvents;
             quorngGenerateExternalEvents = inconsistentEventsHook;
         },
         [] {
             if (quorngGenerateExternalEvents == inconsistentEventsHook) {
                 quorngGenerateExternalEvents = savedEventsHook;
             }
         },
         NOT_INITIALISED},
        {"run", 4006, false,
         [] {
             EventHandlerGetEventLabel("PASS")->activationTriggerId = 1;
             savedTriggerHook = QUORNG_PluginAPI;
             QUORNG_PluginAPI = inconsistentTriggerHook;
         },
         [] { QUORNG_PluginAPI = savedTriggerHook; }, "SKIFF ERROR Timeline already executed in this session"},
    };
    for (const auto& testCase : cases) {
        SessionScenario scenario(DEMO);
        const std::string error = "An internal error [code " + std::to_string(testCase.code) + "] has occurred";
        const Lines lines = {"ISE ERROR " + error, "ISE ERROR This is caused by internal data inconsistency",
                             "ISE ERROR Please forward this error and all related info",
                             "ISE ERROR to the QUOR software maintenance team", "ISE ERROR Internal error found",
                             "ISE ERROR " + error};
        if (testCase.inInitialisation) {
            testCase.inject();
        }
        ::testing::internal::CaptureStdout();
        const json init = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        EXPECT_EQ(init["isSuccessfull"], !testCase.inInitialisation) << testCase.name;
        if (!testCase.inInitialisation) {
            testCase.inject();
        }
        const json run = json::parse(sgi_executeTimeline());
        const json retried = json::parse(sgi_executeTimeline());
        const std::string printed = ::testing::internal::GetCapturedStdout();
        testCase.remove();
        const Lines logged = logLines((testCase.inInitialisation ? init : run)["log"]);
        const auto first = std::find(logged.begin(), logged.end(), lines[0]);
        ASSERT_LE(lines.size(), static_cast<std::size_t>(logged.end() - first)) << testCase.name;
        EXPECT_EQ(Lines(first, first + static_cast<long>(lines.size())), lines) << testCase.name;
        EXPECT_NE(printed.find("EventHandler: Error: " + error + "\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("EventHandler: Error: Internal error found\n"), std::string::npos) << printed;
        if (testCase.retried == NOT_INITIALISED) {
            EXPECT_FALSE(run["isSuccessfull"]) << testCase.name;
        }
        EXPECT_FALSE(retried["isSuccessfull"]) << testCase.name;
        EXPECT_EQ(logLines(retried["log"]), Lines{testCase.retried}) << testCase.name;
        EXPECT_EQ(sgi_close(), 0);
        expectSameSession(runWholeSession(demo), fresh, testCase.name);
    }
}

}  // namespace
