/*
 * Checks how the attitude engine answers when it is not ready: operations called before init, init
 * calls that fail early, and an init that gets as far as its definitions file. Results are read in
 * two places, the return value and the "AGE" lines in the log, with captured standard output
 * giving the reason that the log leaves out. Reading the log also empties it, so each expectation
 * covers just the calls since the previous one. The last test changes the process's current folder
 * and the toolkit's loaded kernels, and puts both back itself.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeGenerationEngine.h"
#include "LoggedLines.h"
#include "TestFolder.h"
#include "ToolkitState.h"

namespace fs = std::filesystem;

namespace {

const char* const NOT_INITIALIZED = "Attitude Generation Module not initialized";
const char* const STARTED = "Attitude Generation Module initialization started";
const char* const FAILED = "Attitude Generation Module initialization failed";

class AttitudeGenerationEngineTest : public ToolkitStateTest {
protected:
    AttitudeGenerationEngineTest() : log(0), session(log), engine(log, session) {}

    // The engine's own lines; the wrapper's share the module "AGE".
    LogLines logged() { return takeLogLines(log, "AGE"); }

    // Members are constructed in declaration order: session takes log, and engine takes both, so
    // this order must stay.
    ReportHandler log;
    AppConfiguration session;
    AttitudeGenerationEngine engine;
};

TEST_F(AttitudeGenerationEngineTest, OperationsBeforeInitAnswerMinusOne)
{
    std::string parameters = "params.m";
    std::string attitude = "attitude.txt";
    const char* text = "unchanged";
    orvo::TimelineDefinitions::AttitudeData_s data;
    // Calls are wrapped as functions so that one loop can hold them all to the same answer; they
    // capture by reference, so text is the very variable checked after the loop.
    const std::vector<std::function<int()>> operations = {
        [&] { return engine.buildTimeline("segments.json", "", AbsTime(), AbsTime(), false, nullptr); },
        [&] { return engine.loadTimeline("timeline.xml", AbsTime(), AbsTime(), false, nullptr); },
        [&] { return engine.simTimelineStep(AbsTime(10.0), data); },
        [&] { return engine.simulateTimeline(); },
        [&] { return engine.simulateTimeline(testFolder() + "/simulation.csv"); },
        [&] { return engine.writeTimeline(text); },
        [&] { return engine.wrtiteCKFromTimeline(testFolder(), "attitude.bc", -960000, 1.0); },
        [&] { return engine.writeAttitudeTxtFromTimeline("attitude.txt", 1.0); },
        [&] { return engine.writeWrenInputs(parameters, attitude); },
    };
    // The log is drained on every pass, so an operation that logged twice or not at all fails
    // under its own index.
    for (std::size_t index = 0; index < operations.size(); index++) {
        EXPECT_EQ(operations[index](), -1) << index;
        EXPECT_EQ(logged(), (LogLines{{"ERROR", NOT_INITIALIZED}})) << index;
    }
    EXPECT_STREQ(text, "unchanged");
    // These two return a time, not a code, so an unset time stands for the failure; each still
    // logs its own error, hence two lines below.
    EXPECT_TRUE(engine.getTimelineStartTime().isUnset());
    EXPECT_TRUE(engine.getTimelineEndTime().isUnset());
    EXPECT_EQ(logged(), (LogLines{{"ERROR", NOT_INITIALIZED}, {"ERROR", NOT_INITIALIZED}}));
}

TEST_F(AttitudeGenerationEngineTest, InitFailuresBeforeTheWrapperLeaveTheEngineUninitialised)
{
    AttitudeGenerationEngine withoutSession(log);
    EXPECT_EQ(withoutSession.init("TilletIF"), -1);
    EXPECT_EQ(logged(), (LogLines{{"INFO", STARTED}, {"ERROR", FAILED}}));

    ::testing::internal::CaptureStdout();
    // The reason goes to standard output, while the log holds just the start and failure lines.
    EXPECT_EQ(engine.init("NoSuchType"), -1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("\nERROR - Unknown configuration type\n"), std::string::npos);
    EXPECT_EQ(logged(), (LogLines{{"INFO", STARTED}, {"ERROR", FAILED}}));

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine.init("", "", "", {testFolder() + "/missing.tk"}, "TilletIF"), -1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("ERROR - Cannot load SPICE kernel: "), std::string::npos);
    EXPECT_EQ(logged(), (LogLines{{"INFO", STARTED}, {"ERROR", FAILED}}));

    // A failed init leaves both engines answering as if init had never been called.
    double step = 0.0;
    EXPECT_EQ(engine.simulateTimeline(), -1);
    EXPECT_EQ(withoutSession.writeAttitudeTxtFromTimeline("attitude.txt", step), -1);
    EXPECT_EQ(logged(), (LogLines{{"ERROR", NOT_INITIALIZED}, {"ERROR", NOT_INITIALIZED}}));
}

TEST_F(AttitudeGenerationEngineTest, SessionKernelsAndFilesAreJoinedBelowTheScenarioRoot)
{
    // A relative root is made absolute against the current folder, here the test's folder.
    const fs::path here = fs::current_path();
    fs::current_path(testFolder());
    const fs::path root = "engine_scenario";
    fs::create_directories(root / "kernels");
    fs::create_directories(root / "attitude");
    // The predefined blocks exist, though empty, but definitions.xml is never created, so init
    // gets past the kernels and stops at that file.
    std::ofstream(root / "attitude" / "predefined.xml") << "";
    std::ofstream(root / "kernels" / "relative.tk") << "KPL/PCK\n\\begindata\nENGINE_RELATIVE = 1\n";
    const fs::path absolute = fs::path(testFolder()) / "absolute.tk";
    std::ofstream(absolute) << "KPL/PCK\n\\begindata\nENGINE_ABSOLUTE = 2\n";

    session.rootPath = root;
    auto& attitude = session.sessionConfiguration.atttitudeSimulationConfiguration;
    attitude.kernelsList.baselineRelPath = "kernels";
    // One entry is relative and must be found below root/kernels; the other is absolute and must
    // be used as it stands.
    attitude.kernelsList.fileList = {{"relative.tk", ""}, {absolute, ""}};
    attitude.baselineRelPath = "attitude";
    attitude.userDefinitionFile = "definitions.xml";
    attitude.predefinedBlockFile = "predefined.xml";

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine.init("TilletIF"), -1);
    ::testing::internal::GetCapturedStdout();
    for (const char* name : {"ENGINE_RELATIVE", "ENGINE_ABSOLUTE"}) {
        SpiceInt count = 0;
        SpiceChar type = ' ';
        SpiceBoolean found = SPICEFALSE;
        // Each kernel defines one pool variable of its own, so finding it proves that very file
        // was loaded.
        dtpool_c(name, &found, &count, &type);
        EXPECT_TRUE(found) << name;
    }
    const LogLines lines = logged();
    const fs::path definitions = fs::current_path() / root / "attitude" / "definitions.xml";
    const std::string reading = "Error in reading file: \"" + definitions.string() + "\"";
    // The reading message may stand anywhere among the lines, but the failure line must be the
    // last.
    EXPECT_NE(std::find(lines.begin(), lines.end(), LogLines::value_type{"INFO", reading}), lines.end()) << reading;
    EXPECT_EQ(lines.back(), (LogLines::value_type{"ERROR", FAILED}));
    // The kernels outlive the failed init, so they are unloaded here, by the full paths they were
    // loaded under.
    unload_c((fs::current_path() / root / "kernels" / "relative.tk").c_str());
    unload_c(absolute.c_str());
    fs::current_path(here);
}

} // namespace
