#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AbsTime.h"
#include "AppConfiguration.h"
#include "OutputWriter.h"
#include "InputReader.h"
#include "PlanManagerEngineEx.h"
#include "QUORMemoryUtils.h"
#include "ReportHandler.h"
#include "SessionEngine.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

namespace {


// The orchestrator on the scenario with its event file and input timeline loaded.
class InstrumentRunTest : public ::testing::Test {
protected:
    // Opens the session; a test that changes the scenario's files calls it again.
    void open()
    {
        // The engine core is process-wide: the previous session goes before the next opens.
        engine.reset();
        engine = openEngine(log, scenario);
        ASSERT_EQ(engine->loadInstrumentTimelines("", ""), 0);
        log.getErrorJson();
    }

    void SetUp() override { open(); }

    QuorInstSimulator& simulator() { return *engine->getInstSimulator(); }

    // The profiles of the named payload as (seconds after the timeline start, value) pairs.
    std::map<double, double> profile(const std::string& payload, std::size_t index)
    {
        std::map<double, double> values;
        for (const QuorInstSimulator::payload_s& held : simulator().getPayloads()) {
            if (held.name == payload) {
                for (const auto& [time, value] : held.profiles.at(index).values) {
                    values[time.getSeconds() - simulator().getOpsTimelineStartTime()] = value;
                }
            }
        }
        return values;
    }

    // Replaces the scenario's timeline by one from 00:00:00 to the given end with these entries.
    void writeTimeline(const std::string& end, const std::string& entries)
    {
        scenario.write("TIMELINE/segment.itl", "Version: 1\nRef_date: 1-Jan-2030\nStart_time: 1-Jan-2030_00:00:00\n"
                                               "End_time: 1-Jan-2030_" + end + "\n" + entries);
    }

    SessionScenario scenario;
    ReportHandler log{0};
    std::unique_ptr<PlanManagerEngineEx> engine;
};

// The run logs its settings and its end, samples the instruments past the first five positions
// of the description into change-only profiles, and leaves the executor cleaned up.
TEST_F(InstrumentRunTest, RunSamplesChangesOfTheLaterInstruments)
{
    EXPECT_EQ(engine->executeInstTimeline(), 0);
    EXPECT_EQ(takeLogged(log), (std::vector<std::string>{"SKIFF INFO Starting Simulation",
                                                        "SKIFF INFO Simulation Start Time 2030-01-01T00:00:00",
                                                        "SKIFF INFO Simulation End Time 2030-01-01T12:00:00",
                                                        "SKIFF INFO Simulation Time Step 60s",
                                                        "SKIFF INFO Simulation Output Time Step 60s",
                                                        "SKIFF INFO Simulation Finished"}));
    const std::vector<QuorInstSimulator::payload_s>& payloads = simulator().getPayloads();
    ASSERT_EQ(payloads.size(), 7u);
    const char* names[] = {"CAMERA", "SPECTRO", "MAG", "RADAR", "ALTIM", "DUST", "SCI_SEGMENT"};
    for (std::size_t index = 0; index < payloads.size(); ++index) {
        EXPECT_EQ(payloads[index].name, names[index]);
        ASSERT_EQ(payloads[index].profiles.size(), 2u);
        EXPECT_EQ(payloads[index].profiles[0].name, "DataRate");
        EXPECT_EQ(payloads[index].profiles[1].name, "Power");
        // The first five are never sampled; the segment experiment never leaves 0.
        if (index != 5) {
            EXPECT_TRUE(payloads[index].profiles[0].values.empty()) << names[index];
            EXPECT_TRUE(payloads[index].profiles[1].values.empty()) << names[index];
        }
    }
    EXPECT_EQ(TEExecutionState, TE_STATE_NONE);
}

// A run left unfinished is checked and released when its simulator goes. An internal error met
// by those checks (here an entry still to run that has lost its time) aborts them; the destructor
// releases the engine all the same instead of letting the abort out of it, which would end the
// process, and a later session runs as usual.
TEST_F(InstrumentRunTest, ARunLeftUnfinishedIsReleasedWhenItsEndChecksMeetAnInternalError)
{
    const double start = simulator().getOpsTimelineStartTime();
    ASSERT_EQ(simulator().initTimelineExecution(60, 60, AbsTime(start)), 0);
    for (double time = start; time <= start + 3600.0; time += 60.0) {
        simulator().executeTimelineTimeStep(time);
    }
    ASSERT_EQ(TEExecutionState, TE_STATE_RUNNING);
    IRTimelineEntry_t* last = IRGetTimelineEntry(IRGetNrOfTimelineEntries() - 1);
    IRTimeEntry_t* time = last->timeEntry;
    last->timeEntry = nullptr;
    engine.reset();
    IRFreeSafeMemory(&time);
    const std::string messages = scenario.read("OUTPUT/runtime_errors.log");
    EXPECT_NE(messages.find("An internal error [code 1004] has occurred"), std::string::npos) << messages;
    EXPECT_EQ(TEExecutionState, TE_STATE_NONE);
    EXPECT_EQ(IRGetNrOfTimelineEntries(), 0);
    open();
    EXPECT_EQ(engine->executeInstTimeline(), 0);
}

// Steps at 0, 5 and 10 s: the end falls on the grid and is the executor's last time.
TEST_F(InstrumentRunTest, StepsFromStartToEndAtTheTimeStep)
{
    writeTimeline("00:00:10", "1-Jan-2030_00:00:05 DUST ON\n1-Jan-2030_00:00:10 DUST OFF\n");
    scenario.replace("session.json", "\"timeStep\": 60, \"outputTimeStep\": 60",
                     "\"timeStep\": 5, \"outputTimeStep\": 10");
    open();
    const double start = simulator().getOpsTimelineStartTime();
    ASSERT_EQ(simulator().initTimelineExecution(10, 5, AbsTime(start)), 0);
    EXPECT_EQ(OWReportingInterval, 2);
    EXPECT_EQ(simulator().terminateTimelineExecution(), 0);
    EXPECT_EQ(engine->executeInstTimeline(), 0);
    EXPECT_EQ(TECurrentDateTime, start + 10.0);
}

// Sampling: the call that made the initial pass records every value, later ones only changes
// (a not-a-number always differs); experiments at positions 0 to 4 are never sampled.
TEST_F(InstrumentRunTest, SamplingRecordsChangesOnly)
{
    const double start = simulator().getOpsTimelineStartTime();
    ASSERT_EQ(simulator().initTimelineExecution(60, 60, AbsTime(start)), 0);
    simulator().initOuputProfiles();
    const auto set = [](int32_t index, double dataRate, double power) {
        TEExperiment[index]->dataRate.average = dataRate;
        TEExperiment[index]->power.average = power;
    };
    set(0, 9, 9);
    set(4, 9, 9);
    set(5, 0, 0);
    simulator().initDownlinkData(start + 60);
    set(5, 500, 0);
    simulator().getDownlinkValues(start + 120);
    simulator().getDownlinkValues(start + 180);
    set(5, NAN, 3);
    simulator().getDownlinkValues(start + 240);
    simulator().getDownlinkValues(start + 300);
    EXPECT_EQ(simulator().terminateTimelineExecution(), 0);

    EXPECT_TRUE(profile("CAMERA", 0).empty());
    EXPECT_TRUE(profile("ALTIM", 1).empty());
    const std::map<double, double> dataRate = profile("DUST", 0);
    ASSERT_EQ(dataRate.size(), 4u);
    EXPECT_EQ(dataRate.at(60), 0.0);
    EXPECT_EQ(dataRate.at(120), 500.0);
    EXPECT_TRUE(std::isnan(dataRate.at(240)));
    EXPECT_TRUE(std::isnan(dataRate.at(300)));
    EXPECT_EQ(profile("DUST", 1), (std::map<double, double>{{60, 0.0}, {240, 3.0}}));
    EXPECT_TRUE(profile("SCI_SEGMENT", 0).count(60));
    // A second preparation starts the profiles over.
    open();
    ASSERT_EQ(simulator().initTimelineExecution(60, 60, AbsTime(start)), 0);
    simulator().initOuputProfiles();
    EXPECT_EQ(simulator().getPayloads().size(), 7u);
    EXPECT_TRUE(profile("DUST", 0).empty());
    EXPECT_EQ(simulator().terminateTimelineExecution(), 0);
}

// The reporting interval is the rounded ratio of the output time step to the time step.
TEST_F(InstrumentRunTest, ReportingIntervalRoundsTheRatio)
{
    const struct {
        double outputTimeStep;
        double timeStep;
        int32_t interval;
    } cases[] = {{60, 10, 6}, {25, 10, 3}, {14, 10, 1}, {1e300, 1e-300, INT32_MAX}};
    for (const auto& testCase : cases) {
        open();
        EXPECT_EQ(simulator().initTimelineExecution(testCase.outputTimeStep, testCase.timeStep,
                                                    AbsTime(simulator().getOpsTimelineStartTime())),
                  0);
        EXPECT_EQ(OWReportingInterval, testCase.interval) << testCase.outputTimeStep;
        EXPECT_EQ(simulator().terminateTimelineExecution(), 0);
    }
}

// A time within the tolerance of the executor's time takes no step; a later one does.
TEST_F(InstrumentRunTest, StepWithinToleranceIsSkipped)
{
    const double start = simulator().getOpsTimelineStartTime();
    ASSERT_EQ(simulator().initTimelineExecution(60, 60, AbsTime(start)), 0);
    simulator().initOuputProfiles();
    EXPECT_EQ(simulator().executeTimelineTimeStep(start), 0);
    EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
    EXPECT_EQ(TECurrentDateTime, start);
    EXPECT_EQ(simulator().executeTimelineTimeStep(start + 5e-7), 0);
    EXPECT_EQ(TECurrentDateTime, start);
    EXPECT_EQ(simulator().executeTimelineTimeStep(start + 2e-6), 0);
    EXPECT_EQ(TECurrentDateTime, start + 2e-6);
    EXPECT_EQ(simulator().terminateTimelineExecution(), 0);
}

// A run is finished once: a termination without a prepared run, or a second one, does nothing.
TEST_F(InstrumentRunTest, TerminationWithoutPreparedRunDoesNothing)
{
    EXPECT_EQ(simulator().terminateTimelineExecution(), -1);
    ASSERT_EQ(simulator().initTimelineExecution(60, 60, AbsTime(simulator().getOpsTimelineStartTime())), 0);
    EXPECT_EQ(simulator().terminateTimelineExecution(), 0);
    EXPECT_EQ(simulator().terminateTimelineExecution(), -1);
    EXPECT_TRUE(takeLogged(log).empty());
}

// A time step that would never reach the end: an error and no run.
TEST_F(InstrumentRunTest, UnusableTimeStepRunsNothing)
{
    for (const std::string step : {"0", "-60"}) {
        SessionScenario broken;
        broken.replace("session.json", "\"timeStep\": 60", "\"timeStep\": " + step);
        engine = std::make_unique<PlanManagerEngineEx>(&log);
        auto* configuration = new AppConfiguration(log);
        configuration->rootPath = broken.root();
        configuration->readFromJsonFile(broken.path("session.json"));
        engine->initConfigInterface(configuration);
        ASSERT_EQ(engine->initInstSimulator(), 0);
        ASSERT_EQ(engine->loadInstrumentTimelines("", ""), 0);
        log.getErrorJson();
        EXPECT_EQ(engine->executeInstTimeline(), 0);
        const std::vector<std::string> texts = takeLogged(log);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "SKIFF ERROR timeStep missing or not positive") << step;
        EXPECT_TRUE(simulator().getPayloads().empty());
    }
}

class InstrumentRunSessionTest : public ::testing::Test {
protected:
    void TearDown() override { sgi_close(); }

    nlohmann::json init()
    {
        return nlohmann::json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
    }

    static std::vector<std::string> texts(const nlohmann::json& answer) { return logLines(answer["log"]); }

    SessionScenario scenario;
};

// One run per session: a second one fails without loading or stepping again, and leaves the
// report files of the first as they are.
TEST_F(InstrumentRunSessionTest, SecondRunInOneSessionFails)
{
    ASSERT_TRUE(init()["isSuccessfull"]);
    nlohmann::json first = nlohmann::json::parse(sgi_executeTimeline());
    EXPECT_TRUE(first["isSuccessfull"]);
    EXPECT_EQ(texts(first).back(), "SKIFF INFO Simulation Finished");
    const std::string modes = scenario.read("OUTPUT/modes.out");
    ASSERT_FALSE(modes.empty());
    nlohmann::json second = nlohmann::json::parse(sgi_executeTimeline());
    EXPECT_FALSE(second["isSuccessfull"]);
    EXPECT_EQ(texts(second), std::vector<std::string>{"SKIFF ERROR Timeline already executed in this session"});
    EXPECT_EQ(scenario.read("OUTPUT/modes.out"), modes);
}

// A timeline with errors still answers success; the stopped event handler keeps every step
// from advancing, so nothing is sampled.
TEST_F(InstrumentRunSessionTest, TimelineWithErrorsStillSucceeds)
{
    scenario.replace("TIMELINE/segment.itl", "1-Jan-2030_06:00:00 DUST ON", "1-Jan-2030_06:00:00 NOBODY ON");
    ASSERT_TRUE(init()["isSuccessfull"]);
    nlohmann::json run = nlohmann::json::parse(sgi_executeTimeline());
    EXPECT_TRUE(run["isSuccessfull"]);
    const std::vector<std::string> logged = texts(run);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "SKIFF INFO Simulation Finished"), logged.end());
}

}  // namespace
