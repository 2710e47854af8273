/*
 * Checks how a session configuration is read from JSON: the return code, 0 or -1, the logged
 * entries and the fields that result. The fixture ties one AppConfiguration to one ReportHandler
 * and sets the root to /scn. Tests read a stored file from DATA_DIR or a text that readText writes
 * to a scratch file, then compare the log and the fields. A result of -1 does not mean that
 * nothing was read: after bad filter times or missing time steps the other sections are still
 * filled.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AppConfiguration.h"
#include "ReportHandler.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

namespace {

using LogLines = std::vector<std::pair<std::string, std::string>>;

const std::string DATA_DIR = std::string(QUOR_TEST_DATA_DIR) + "/session/config_log/data/";

// In the order in which they are logged when both steps are bad; the step cases below pick single
// entries by index.
const LogLines STEP_ERRORS = {
    {"ERROR", "timeStep missing or not positive"},
    {"ERROR", "outputTimeStep missing or not positive"},
};

class AppConfigurationTest : public ::testing::Test {
protected:
    // The fixed root makes the joined paths predictable, such as /scn/in/segment.json.
    AppConfigurationTest() : log(0), config(log) { config.rootPath = "/scn"; }

    int read(const std::string& fileName) { return config.readFromJsonFile(fileName); }

    // Writes the text to a file of its own and reads it.
    int readText(const std::string& text)
    {
        const std::string fileName = testFolder() + "/app_configuration_case.json";
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before it is read. Binary mode keeps line ends as given, on which the expected
        // columns depend.
        std::ofstream(fileName, std::ios::binary) << text;
        return read(fileName);
    }

    // Severity and text of every entry logged so far, under the module "APPCONFIG".
    LogLines logged()
    {
        LogLines lines;
        // Tests that read several times on one handler expect just the entries of the latest read
        // here, so earlier ones must be gone by then.
        for (const auto& entry : log.getErrorJson()) {
            EXPECT_EQ(entry["module"], "APPCONFIG");
            EXPECT_EQ(entry["time"], "");
            lines.emplace_back(entry["severity"], entry["text"]);
        }
        return lines;
    }

    const AppConfiguration::simulationConfiguration_s& simulation()
    {
        return config.sessionConfiguration.simulationConfiguration;
    }

    // The configuration is constructed with this handler, so the handler has to be declared before
    // it.
    ReportHandler log;
    AppConfiguration config;
};

TEST_F(AppConfigurationTest, MissingFileIsReportedAndLeavesTheDefaults)
{
    // A missing file gives an error and, as a separate entry, the path that was tried.
    EXPECT_EQ(read(DATA_DIR + "no_such_file.json"), -1);
    EXPECT_EQ(logged(), (LogLines{{"ERROR", "Configuration JSON file does't exist"},
                                  {"INFO", "Cannot locate path: " + DATA_DIR + "no_such_file.json"}}));

    const AppConfiguration::sessionConfiguration_s& session = config.sessionConfiguration;
    EXPECT_TRUE(session.sessionID.empty());
    EXPECT_TRUE(session.source.trajectory.empty());
    EXPECT_TRUE(session.atttitudeSimulationConfiguration.kernelsList.fileList.empty());
    EXPECT_TRUE(session.outputFiles.runtimeErrorFilePath.empty());
    EXPECT_TRUE(simulation().filterStartTime.isUnset());
    EXPECT_TRUE(simulation().filterStartTime.isInvalid());
    EXPECT_TRUE(simulation().filterEndTime.isUnset());
    EXPECT_TRUE(simulation().filterEndTime.isInvalid());
    EXPECT_EQ(simulation().timeStep, 0.0);
    // The timeline is simulated unless a file says otherwise, whereas the time step has no usable
    // default: 0.0 is refused as not positive.
    EXPECT_TRUE(simulation().simulateTimeline);
}

// A name that reaches no file as no entry of the name does: through a regular file, through a link
// that leads to itself, or too long to name one.
TEST_F(AppConfigurationTest, PathsThatReachNoFileAreMissingFiles)
{
    const fs::path loop = fs::path(testFolder()) / "app_configuration_loop";
    // The target is the link's own name, relative to its folder, so following it leads back to
    // itself. Creating it fails if the link already exists.
    fs::create_symlink(loop.filename(), loop);
    // The throwing form of std::filesystem::exists raises an exception for the loop and for the
    // name of over 300 characters, so a bare call to it could not give the result expected here.
    for (const std::string& name : {DATA_DIR + "full_session.json/session.json", loop.string(), loop.string() + "/session.json",
                                    DATA_DIR + std::string(300, 'n') + ".json"}) {
        EXPECT_EQ(read(name), -1);
        EXPECT_EQ(logged(), (LogLines{{"ERROR", "Configuration JSON file does't exist"},
                                      {"INFO", "Cannot locate path: " + name}}));
    }
}

// Covers each section once, together with the values a file may get wrong: a number in place of a
// name, a flag given as 1, and a name given twice. None of these makes the read fail or adds a log
// entry.
TEST_F(AppConfigurationTest, ReadsEverySectionOfAFullFile)
{
    ASSERT_EQ(read(DATA_DIR + "full_session.json"), 0);
    EXPECT_TRUE(logged().empty());
    const AppConfiguration::sessionConfiguration_s& session = config.sessionConfiguration;

    EXPECT_EQ(session.sessionID, "session-042");
    EXPECT_EQ(session.version, "1.3");
    EXPECT_EQ(session.source.plan_id, "P17");
    EXPECT_EQ(session.source.mnemonic, "CRUISE_A");
    EXPECT_EQ(session.source.name, "Cruise segment A");
    EXPECT_EQ(session.source.description, "First cruise checkout");
    EXPECT_EQ(session.source.trajectory, "CREMA_5_1");

    EXPECT_EQ(simulation().timeStep, 10.0);
    EXPECT_EQ(simulation().outputTimeStep, 60.5);
    EXPECT_EQ(simulation().filterStartTime.getSeconds(), 946728000.0);
    EXPECT_EQ(simulation().filterEndTime.getSeconds(), 946728000.25);
    // The text is kept exactly as the file has it, with the fraction and the Z.
    EXPECT_EQ(simulation().filterEndTime.getText(), "2030-01-01T00:00:00.250Z");
    EXPECT_FALSE(simulation().filterEndTime.isInvalid());
    EXPECT_FALSE(simulation().resizePtrBlocks); // 1 is not the literal true
    EXPECT_FALSE(simulation().simulateTimeline);

    // The attitude paths and the kernel list are kept as written.
    const AppConfiguration::atttitudeSimulationConfiguration_s& attitude = session.atttitudeSimulationConfiguration;
    EXPECT_EQ(attitude.kernelsList.id, "kernels-7");
    EXPECT_EQ(attitude.kernelsList.version, "v2");
    EXPECT_EQ(attitude.kernelsList.baselineRelPath, "../kernels");
    // Entries with an empty path or description stay in the list, so code that uses it has to
    // expect them.
    ASSERT_EQ(attitude.kernelsList.fileList.size(), 3u);
    EXPECT_EQ(attitude.kernelsList.fileList[0].fileRelPath, "lsk/naif0012.tls");
    EXPECT_EQ(attitude.kernelsList.fileList[0].description, "leap seconds");
    EXPECT_EQ(attitude.kernelsList.fileList[1].fileRelPath, "spk/orbit.bsp");
    EXPECT_EQ(attitude.kernelsList.fileList[1].description, "");
    EXPECT_EQ(attitude.kernelsList.fileList[2].fileRelPath, "");
    EXPECT_EQ(attitude.kernelsList.fileList[2].description, "no file");
    EXPECT_EQ(attitude.baselineRelPath, "./attitude");
    EXPECT_EQ(attitude.ageConfigFileName, "age.json");
    EXPECT_EQ(attitude.userDefinitionFile, "defs/user.xml");
    EXPECT_EQ(attitude.predefinedBlockFile, "/abs/blocks.xml");
    EXPECT_EQ(attitude.eventDefinitionsFile, "events.xml");

    // Instrument, input and output names are joined to the root and their section's base.
    const AppConfiguration::instumentSimulationConfiguration_s& instrument = session.instumentSimulationConfiguration;
    EXPECT_EQ(instrument.baselineRelPath, "inst");
    // Built from the root /scn, the section's base inst and the name units.csv.
    EXPECT_EQ(instrument.unitFileName, "/scn/inst/units.csv");
    EXPECT_EQ(instrument.configFileName, "/scn/inst/"); // a number is no file name
    // An absolute name stands by itself; neither root nor base is put in front.
    EXPECT_EQ(instrument.edfFileName, "/data/exp.edf"); // the first of two occurrences
    EXPECT_EQ(instrument.eventDefFileName, "/scn/inst/events.def");
    // Parent steps are kept as they are, not resolved.
    EXPECT_EQ(instrument.observationDefFileName, "/scn/inst/../obs/obs.def");

    const AppConfiguration::inputFiles_s& inputs = session.inputFiles;
    EXPECT_EQ(inputs.baselineRelPath, "input");
    // These two stay empty, while the event timeline below becomes the bare folder /scn/input/.
    // Code that tests for a missing name has to know which of the two forms a field takes.
    EXPECT_TRUE(inputs.jsonSegmentFilePath.empty());
    EXPECT_TRUE(inputs.xmlPtrPath.empty());
    EXPECT_EQ(inputs.segmentTimelineFilePath, "/scn/input/segment.itl");
    EXPECT_EQ(inputs.eventTimelineFilePath, "/scn/input/");

    const AppConfiguration::outputFiles_s& outputs = session.outputFiles;
    // An absolute base replaces the root, so the output paths start at /out and not at /scn.
    EXPECT_EQ(outputs.baselineRelPath, "/out");
    EXPECT_EQ(outputs.simOutputFilesPath, "/out/reports");
    EXPECT_EQ(outputs.ckAttitudeFilePath, "/out/att.bc");
    EXPECT_EQ(outputs.txtAttitudeFilePath, "/out/att.txt");
    EXPECT_EQ(outputs.attitudeXmlPtr, "/out/ptr.xml");
    EXPECT_EQ(outputs.simDataFilePath, "/out/sim.dat");
    EXPECT_EQ(outputs.runtimeErrorFilePath, "/out/errors.log");
}

// The parser's message is logged with a line and a column counted from 1, after the error itself
// and the path of the file.
TEST_F(AppConfigurationTest, SyntaxErrorsGiveLineAndColumn)
{
    struct SyntaxCase {
        const char* file;
        const char* position;
    };
    const SyntaxCase cases[] = {
        {"trailing_comma.json", "Line: 3 - Column: 1: Missing a name for object member."},
        {"missing_colon.json", "Line: 1 - Column: 5: Missing a colon after a name of object member."},
    };
    for (const SyntaxCase& c : cases) {
        const std::string fileName = DATA_DIR + c.file;
        EXPECT_EQ(read(fileName), -1) << c.file;
        EXPECT_EQ(logged(), (LogLines{{"ERROR", "Error while parsing configuration file"},
                                      {"INFO", "File path: \"" + fileName + "\""},
                                      {"INFO", c.position}}));
    }
    EXPECT_EQ(readText(""), -1);
    // With no character to point at, the column is 0.
    EXPECT_EQ(logged().back(), (std::pair<std::string, std::string>("INFO", "Line: 1 - Column: 0: The document is empty.")));
    EXPECT_EQ(readText("{\n\"a\": 1,\n\"b\": x}"), -1);
    // The x is the sixth character of the third line, so the count starts again after each line
    // break.
    EXPECT_EQ(logged().back().second, "Line: 3 - Column: 6: Invalid value.");
    // Nesting deeper than the stack could hold is a syntax error like any other.
    EXPECT_EQ(readText(std::string(1000000, '[')), -1);
    // The text ends where another value is expected, and the column given is that of the last
    // character.
    EXPECT_EQ(logged().back().second, "Line: 1 - Column: 1000000: Invalid value.");
}

// The first date does not exist, and the second has a blank where the T belongs. Both are reported
// in one read, which goes on after the first error.
TEST_F(AppConfigurationTest, BadFilterTimesFailButTheRestIsRead)
{
    EXPECT_EQ(read(DATA_DIR + "bad_filter_times.json"), -1);
    EXPECT_EQ(logged(), (LogLines{{"ERROR", "filterStartTime wrong date format: \"2030-02-30T00:00:00\""},
                                  {"ERROR", "filterEndTime wrong date format: \"2030-01-01 00:00:00\""}}));
    EXPECT_TRUE(simulation().filterStartTime.isInvalid());
    // A refused text leaves the time as constructed, at zero and without text, so the invalid mark
    // alone tells it from a real time at the origin.
    EXPECT_EQ(simulation().filterStartTime.getSeconds(), 0.0);
    EXPECT_TRUE(simulation().filterStartTime.getText().empty());
    EXPECT_EQ(config.sessionConfiguration.inputFiles.jsonSegmentFilePath, "/scn/in/segment.json");
    EXPECT_EQ(config.sessionConfiguration.inputFiles.xmlPtrPath, "/scn/in/ptr.xml");
    EXPECT_EQ(config.sessionConfiguration.outputFiles.simOutputFilesPath, "/scn/out/reports");
}

// A missing step, one of zero or below, and one written as a string share the same message. Only
// the faulty step is named, and both are named for an empty section.
TEST_F(AppConfigurationTest, MissingOrNonPositiveTimeStepsAreRefused)
{
    struct StepCase {
        const char* simulation;
        LogLines errors;
    };
    const StepCase cases[] = {
        {R"({"timeStep": 0, "outputTimeStep": 60})", {STEP_ERRORS[0]}},
        {R"({"timeStep": -5, "outputTimeStep": 60})", {STEP_ERRORS[0]}},
        {R"({"timeStep": 1, "outputTimeStep": -60})", {STEP_ERRORS[1]}},
        {R"({"timeStep": 1})", {STEP_ERRORS[1]}},
        {R"({"timeStep": "10", "outputTimeStep": 60})", {STEP_ERRORS[0]}},
        {R"({})", STEP_ERRORS},
    };
    for (const StepCase& c : cases) {
        // A new object for each case, so that a step read earlier cannot stand in for one missing
        // now. The root is left unset, since no paths are read.
        AppConfiguration fresh(log);
        const std::string fileName = testFolder() + "/app_configuration_steps.json";
        std::ofstream(fileName) << R"({"sessionConfiguration": {"simulationConfiguration": )" << c.simulation
                                << "}}";
        EXPECT_EQ(fresh.readFromJsonFile(fileName), -1) << c.simulation;
        EXPECT_EQ(logged(), c.errors) << c.simulation;
    }
}

// A step too small to move the simulation time far enough for the engine names the smallest
// step that does; that step is accepted.
TEST_F(AppConfigurationTest, TooSmallStepsNameTheSmallestUsableStep)
{
    // The static check returns the message, or an empty text for a usable step.
    EXPECT_EQ(AppConfiguration::stepError("outputTimeStep", 1.0728e-6),
              "outputTimeStep of 1.0728e-06s is below the smallest usable step of 1.073e-06s");
    // This step passes although it is below the 1.073e-06 named above. The limit lies between the
    // two tested values, and the message gives it with fewer digits as a slightly larger number,
    // so a user who copies that number gets a step that works.
    EXPECT_EQ(AppConfiguration::stepError("timeStep", 1.0729e-6), "");
}

// All four texts are valid JSON, so no syntax error is logged. A root or session of another type
// counts as one without entries, and just the two missing steps are reported.
TEST_F(AppConfigurationTest, DocumentsWithoutASessionObjectHaveNoTimeSteps)
{
    const char* texts[] = {"{}", R"({"sessionConfiguration": []})", "[1, 2]", "42"};
    for (const char* text : texts) {
        EXPECT_EQ(readText(text), -1) << text;
        EXPECT_EQ(logged(), STEP_ERRORS) << text;
    }
}

TEST_F(AppConfigurationTest, FileWithOnlyInputFilesLeavesTheRestAsConstructed)
{
    // The result is -1 because the steps are missing, yet the input section has been read.
    EXPECT_EQ(read(DATA_DIR + "only_input_files.json"), -1);
    EXPECT_EQ(logged(), STEP_ERRORS);
    const AppConfiguration::sessionConfiguration_s& session = config.sessionConfiguration;
    EXPECT_EQ(session.inputFiles.segmentTimelineFilePath, "/scn/in/timeline.itl");
    EXPECT_TRUE(session.sessionID.empty());
    // A section that is absent leaves its names empty; they are not joined to the root, which
    // would give a folder path.
    EXPECT_TRUE(session.instumentSimulationConfiguration.unitFileName.empty());
    EXPECT_TRUE(session.outputFiles.simOutputFilesPath.empty());
    EXPECT_TRUE(simulation().filterEndTime.isUnset());
}

// A value of the wrong type is passed over without an error, and the field keeps its default: the
// session ID stays empty, and "yes" leaves simulateTimeline at true.
TEST_F(AppConfigurationTest, FlagsAndTypeMismatches)
{
    ASSERT_EQ(readText(R"({"sessionConfiguration": {"sessionID": 5, "version": "2",
        "simulationConfiguration": {"timeStep": 2.5, "outputTimeStep": 30, "resizePtrBlocks": true,
                                    "simulateTimeline": "yes"}}})"),
              0);
    EXPECT_TRUE(config.sessionConfiguration.sessionID.empty());
    EXPECT_EQ(config.sessionConfiguration.version, "2");
    EXPECT_EQ(simulation().timeStep, 2.5);
    EXPECT_TRUE(simulation().resizePtrBlocks);
    EXPECT_TRUE(simulation().simulateTimeline);
}

TEST_F(AppConfigurationTest, EmptyRootResolvesAgainstTheCurrentDirectory)
{
    config.rootPath.clear();
    // The result is not checked: the text has no time steps, so the read reports failure although
    // the path is set.
    readText(R"({"sessionConfiguration": {"inputFiles": {"baselineRelPath": "in", "segmentTimelineFilePath": "t.itl"}}})");
    // The relative base is completed with the working directory of the process, so the same file
    // gives other paths when run from elsewhere.
    EXPECT_EQ(config.sessionConfiguration.inputFiles.segmentTimelineFilePath, fs::current_path() / "in/t.itl");
}

// A folder passes the check for existence but cannot be read as a file, which reaches the error
// after the one for missing paths.
TEST_F(AppConfigurationTest, UnreadableFileIsRefused)
{
    const std::string& directory = testFolder();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(read(directory), -1);
    // The message has to appear on standard output as well as in the log. Fetching the captured
    // text also ends the capture, so it is done once, right after the read.
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Error in reading the file: " + directory + "\n"),
              std::string::npos);
    EXPECT_EQ(logged(), (LogLines{{"ERROR", "Error in reading the file: " + directory},
                                  {"INFO", "Cannot read file " + directory + ": a folder, not a file"}}));
}

} // namespace
