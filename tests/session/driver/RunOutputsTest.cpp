// Whole sessions through the exported functions, on the bundled demo and on the generated busy
// run and its quiet variant: every report file, the output timeline (JSON and text), the session
// log and the answers of the calls must equal, byte for byte, the expected files under
// data/run_outputs/<scenario>.
//
// Two run-dependent texts are normalised before the comparison, and nothing else: the wall-clock
// time of the report headers' "# Generation Time: " line, and the scenario root, which the
// headers print inside the path of the input timeline.
//
// After a change that is meant to alter the outputs, run this test once with
// QUOR_WRITE_EXPECTED_OUTPUTS=1 to write the expected files from the current run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "BusyRunScenario.h"
#include "NormalisedRunText.h"
#include "RunOutputFiles.h"
#include "SessionExports.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

std::string runOutputsRead(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class RunOutputsTest : public ::testing::Test {
protected:
    static fs::path demoScenario() { return fs::path(QUOR_TEST_DATA_DIR) / "../demo/scenario"; }

    // The scenario's session through the exported functions; the report files land in
    // run/scenario/OUTPUT, the output timeline and the log in run/output, the answers of the
    // calls in run/output/answers.txt.
    static void runSession(const fs::path& run)
    {
        const fs::path scenario = run / "scenario";
        const fs::path output = run / "output";
        fs::create_directories(output);
        std::string answers = sgi_init(scenario.c_str(), (scenario / "session.json").c_str());
        answers += "\n";
        answers += sgi_executeTimeline();
        answers += "\n";
        answers += sgi_writeOutputTimeline((output / "segment_timeline.json").c_str(),
                                           (output / "segment_timeline.txt").c_str());
        answers += "\n";
        EXPECT_EQ(sgi_writeJsonLog((output / "session_log.json").c_str()), 0);
        EXPECT_EQ(sgi_close(), 0);
        std::ofstream(output / "answers.txt", std::ios::binary) << answers;
    }

    // Compares the run's outputs with the expected ones of the scenario, or writes them.
    static void compareOutputs(const fs::path& run, const std::string& name)
    {
        const fs::path expected = fs::path(QUOR_TEST_DATA_DIR) / "session/driver/data/run_outputs" / name;
        const std::string root = (run / "scenario").string();
        std::set<std::string> written;
        for (const char* folder : {"scenario/OUTPUT", "output"}) {
            for (const std::string& file : runOutputFilesUnder(run / folder)) {
                written.insert(std::string(folder) + "/" + file);
            }
        }
        const char* writeExpected = std::getenv("QUOR_WRITE_EXPECTED_OUTPUTS");
        if (writeExpected != nullptr && std::string(writeExpected) == "1") {
            fs::remove_all(expected);
            for (const std::string& file : written) {
                fs::create_directories((expected / file).parent_path());
                std::ofstream(expected / file, std::ios::binary)
                    << normalisedRunText(runOutputsRead(run / file), root);
            }
            return;
        }
        ASSERT_TRUE(fs::is_directory(expected)) << expected;
        EXPECT_EQ(written, runOutputFilesUnder(expected));
        for (const std::string& file : written) {
            const std::string actual = normalisedRunText(runOutputsRead(run / file), root);
            const std::string wanted = runOutputsRead(expected / file);
            EXPECT_TRUE(actual == wanted) << file << " differs at " << runOutputFirstDifference(actual, wanted);
        }
    }
};

TEST_F(RunOutputsTest, DemoOutputsStayTheSame)
{
    const fs::path run = fs::path(testFolder()) / "demo";
    fs::create_directories(run);
    fs::copy(demoScenario(), run / "scenario", fs::copy_options::recursive);
    fs::create_directories(run / "scenario/OUTPUT");
    runSession(run);
    compareOutputs(run, "demo");
}

TEST_F(RunOutputsTest, BusyRunOutputsStayTheSame)
{
    const fs::path run = fs::path(testFolder()) / "busy";
    busyrun::writeScenario(run / "scenario", demoScenario());
    runSession(run);
    compareOutputs(run, "busy");
}

// The busy run with actions that add nothing to the modelling: their starts, repetitions and ends
// do not compute the modelled figures again.
TEST_F(RunOutputsTest, QuietBusyRunOutputsStayTheSame)
{
    const fs::path run = fs::path(testFolder()) / "quiet";
    busyrun::writeScenario(run / "scenario", demoScenario(), true);
    runSession(run);
    compareOutputs(run, "quiet");
}

}  // namespace
