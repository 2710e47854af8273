// Readings of the run's inputs that fail, through the exported functions: each reading of the
// timeline, of a file that it includes and of the event file failing in turn with an input/output
// error fails the run's call with one Error that names the file and the reason. Nothing runs on the
// part that was read: no report file is written. The tests' shim of the calls on descriptors
// (OpeningFailures.h) fails the reading.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "OpeningFailures.h"
#include "RunOutputFiles.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

using nlohmann::json;

struct RunWithFailingReading {
    json answer;
    // The readings of the file that were counted during the run's call.
    long readings = 0;
    // The files under OUTPUT after the session.
    std::set<std::string> outputs;
};

// A session on the scenario whose run has the failing-th reading of the file failing with the
// error number (0: none).
RunWithFailingReading runWithFailingReading(const SessionScenario& scenario, const std::string& file, long failing,
                                            int error)
{
    scenario.clearOutputs();
    const json init = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
    EXPECT_TRUE(init["isSuccessfull"]) << init.dump();
    const std::string path = std::filesystem::weakly_canonical(scenario.path(file)).string();
    RunWithFailingReading run;
    countDescriptorCallsOf(DescriptorCall::streamRead, path.c_str(), failing, error);
    run.answer = json::parse(sgi_executeTimeline());
    stopCountingDescriptorCalls();
    run.readings = countedDescriptorCalls();
    sgi_close();
    run.outputs = runOutputFilesUnder(scenario.path("OUTPUT"));
    return run;
}

// The demo with its timeline's entries in a file that the timeline includes.
TEST(RunInputReadingFailureTest, EachReadingOfTheTimelineOrTheEventFileThatFailsFailsTheRun)
{
    const SessionScenario demo("../demo/scenario");
    const std::string timeline = demo.read("TIMELINE/demo.itl");
    const std::size_t moved = timeline.find("1-Mar-2031_00:00:00 SCI_SEGMENT");
    ASSERT_NE(moved, std::string::npos);
    demo.write("TIMELINE/entries.itl", timeline.substr(moved));
    demo.write("TIMELINE/demo.itl", timeline.substr(0, moved) + "Include_file: \"entries.itl\"\n");
    for (const std::string file : {"TIMELINE/demo.itl", "TIMELINE/entries.itl", "TIMELINE/demo_events.evf"}) {
        const RunWithFailingReading unfailed = runWithFailingReading(demo, file, 0, 0);
        ASSERT_TRUE(unfailed.answer["isSuccessfull"]) << file << "\n" << unfailed.answer.dump();
        ASSERT_GT(unfailed.outputs.size(), 1u) << file;
        ASSERT_GT(unfailed.readings, 0) << file;
        const std::string expected = "Cannot read file " + demo.path(file) + ": " + std::strerror(EIO);
        for (long failing = 1; failing <= unfailed.readings; failing++) {
            const RunWithFailingReading run = runWithFailingReading(demo, file, failing, EIO);
            EXPECT_GE(run.readings, failing) << file;
            EXPECT_FALSE(run.answer["isSuccessfull"]) << file << ", reading " << failing << "\n" << run.answer.dump();
            EXPECT_EQ(answerTexts(run.answer, "ERROR"), std::vector<std::string>{expected})
                << file << ", reading " << failing << " of " << unfailed.readings;
            EXPECT_EQ(run.outputs, std::set<std::string>{"runtime_errors.log"})
                << file << ", reading " << failing << " of " << unfailed.readings;
        }
    }
}

}  // namespace
