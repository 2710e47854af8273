// The files that only the library knows, guarded by the library itself as quor-run runs it: an
// include of the timeline is never replaced by a report file of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileContents.h"
#include "QuorRunFixture.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::lastLineOf;
using quorruntest::QuorRunTest;
using quorruntest::replaceInScenarioCopy;

class LibraryGuardsItsFilesTest : public QuorRunTest {};

// An include of the timeline kept in the report folder under the name of a report file of the
// run: the run fails with the ERROR that names the report file and the include, which stays byte
// for byte as it was, instead of a run that ended with "0 errors" and the include replaced by the
// report (and a next run that read the report as its include).
TEST_F(LibraryGuardsItsFilesTest, AReportFileNeverReplacesAnIncludeOfTheTimeline)
{
    for (const std::string name : {"modes.out", "actions.out"}) {
        freshScenario();
        const fs::path timeline = scenario() / "TIMELINE" / "demo.itl";
        const std::string text = fileContents(timeline.string());
        const std::size_t moved = text.find("1-Mar-2031_00:00:00 SCI_SEGMENT OBS_START");
        ASSERT_NE(moved, std::string::npos);
        const std::string include = text.substr(moved);
        fs::create_directories(reportFolder());
        std::ofstream(reportFolder() / name) << include;
        replaceInScenarioCopy(timeline, include, "Include_file: \"../OUTPUT/" + name + "\"\n");

        EXPECT_EQ(run(), 1) << name << "\n" << out_ << err_;
        EXPECT_TRUE(fileContents((reportFolder() / name).string()) == include) << name;
        const std::string error = "Cannot create report file " + fs::absolute(reportFolder() / name).string() +
                                  ": it is an input of the session (" +
                                  fs::absolute(scenario() / "TIMELINE/../OUTPUT" / name).string() + ")";
        EXPECT_EQ(linesHolding(error), 1) << name << "\n" << out_;
        EXPECT_EQ(linesHolding("[ERROR]"), 1) << name << "\n" << out_;
        EXPECT_EQ(lastLineOf(out_).rfind("Summary: 1 error, ", 0), 0u) << name << "\n" << out_;
    }
}

// An include of the timeline kept in the output directory under the name of an output file is
// not removed by quor-run, which replaces the earlier files of those names: the library refuses to
// write the output timeline there, quor-run to write its session log, each saying why, and the
// include stays byte for byte as it was. quor-run removed it before the library's writer could
// see it.
TEST_F(LibraryGuardsItsFilesTest, AnOutputFileNeverReplacesAnIncludeOfTheTimeline)
{
    for (const std::string name : {"segment_timeline.json", "session_log.json"}) {
        freshScenario();
        const fs::path timeline = scenario() / "TIMELINE" / "demo.itl";
        const std::string text = fileContents(timeline.string());
        const std::string include = text.substr(text.find("1-Mar-2031_00:00:00 SCI_SEGMENT OBS_START"));
        fs::create_directories(output());
        std::ofstream(output() / name) << include;
        replaceInScenarioCopy(timeline, include, "Include_file: \"../../output/" + name + "\"\n");

        EXPECT_EQ(run(), 1) << name << "\n" << out_ << err_;
        EXPECT_TRUE(fileContents((output() / name).string()) == include) << name;
        const std::string refusal = name == "session_log.json"
                                        ? "quor-run: cannot write the session log output/" + name + ": it is an input of the session ("
                                        : "Cannot open output file: output/" + name + ": it is an input of the session (";
        EXPECT_EQ(linesHolding(refusal), 1) << name << "\n" << out_ << err_;
        EXPECT_EQ(linesHolding("  output/" + name), 0) << name << "\n" << out_;
    }
}

}  // namespace
