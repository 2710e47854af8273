// quor-run's checks before the run and what it tells of the files of the run: a refused run
// leaves every file and folder that was there, a report file, the session file or the runtime
// error file that cannot serve the run stops it before it simulates anything, and a folder that
// quor-run could not read is never said to hold no report files.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FileContents.h"
#include "QuorRunChild.h"
#include "QuorRunFixture.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::replaceInScenarioCopy;

class QuorRunStartTest : public quorruntest::QuorRunTest {
protected:
    void changeSessionFile(const std::string& from, const std::string& to)
    {
        replaceInScenarioCopy(scenario() / "session.json", from, to);
    }

    // What the test's folder holds, each entry by its path below the folder: a folder, a link
    // with its target, or a file with its bytes; quor-run's standard output and error, which each
    // run writes anew, left out.
    std::map<fs::path, std::string> folderTree() const
    {
        std::map<fs::path, std::string> tree;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
            const fs::path path = fs::relative(entry.path(), folder_);
            if (path == "stdout.txt" || path == "stderr.txt") {
                continue;
            }
            if (entry.is_symlink()) {
                tree[path] = "link to " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_directory()) {
                tree[path] = "folder";
            } else {
                tree[path] = "file: " + fileContents(entry.path().string());
            }
        }
        return tree;
    }

    // The entries that the test's folder gained, lost or holds otherwise than before, by their
    // paths; empty when it holds what it held.
    std::string changedEntries(const std::map<fs::path, std::string>& before) const
    {
        const std::map<fs::path, std::string> after = folderTree();
        std::string changed;
        for (const auto& [path, entry] : before) {
            const auto now = after.find(path);
            if (now == after.end()) {
                changed += " lost " + path.string();
            } else if (now->second != entry) {
                changed += " changed " + path.string();
            }
        }
        for (const auto& [path, entry] : after) {
            if (before.count(path) == 0) {
                changed += " gained " + path.string();
            }
        }
        return changed;
    }

    // The standard output of a run that stopped before it simulated anything, for one error.
    static std::string refusedRunOutput() { return "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n"; }
};

// A report folder or an output directory whose path goes up with ".." and then through an
// existing file is refused with "Not a directory", and the refused run leaves every file and
// folder that was there as it was and removes the folders that it made itself (the report folder
// "OUTPUT" before the "..", the output directory "output" or "newdir"). It unlinked the file (the
// timeline, the session file, the units table, or the user's "f.txt"), and an existing empty
// folder on the path, as folders that it had made.
TEST_F(QuorRunStartTest, RefusedRunRemovesOnlyTheFoldersItMade)
{
    const struct {
        const char* reportFolder;  // null: the demo's
        const char* outputDirectory;
        std::string error;
    } cases[] = {
        {"../TIMELINE/demo.itl/x/y", "output",
         "quor-run: cannot write report files in " + (scenario() / "TIMELINE/demo.itl/x/y").string() +
             ": Not a directory"},
        {"../session.json/x", "output",
         "quor-run: cannot write report files in " + (scenario() / "session.json/x").string() + ": Not a directory"},
        {"../CONFIG/units.def/x", "output",
         "quor-run: cannot write report files in " + (scenario() / "CONFIG/units.def/x").string() +
             ": Not a directory"},
        {"../EMPTY/../session.json/x", "output",
         "quor-run: cannot write report files in " + (scenario() / "session.json/x").string() + ": Not a directory"},
        {nullptr, "newdir/../f.txt/a", "quor-run: output directory newdir/../f.txt/a: Not a directory"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directory(scenario() / "EMPTY");
        std::ofstream(folder_ / "f.txt") << "the user's own file\n";
        if (testCase.reportFolder != nullptr) {
            changeSessionFile("\"simOutputFilesPath\": \".\"",
                              "\"simOutputFilesPath\": \"" + std::string(testCase.reportFolder) + "\"");
        }
        const std::map<fs::path, std::string> before = folderTree();
        EXPECT_EQ(run({"scenario", "scenario/session.json", testCase.outputDirectory}), 1) << testCase.error;
        EXPECT_EQ(err_, testCase.error + "\n");
        EXPECT_EQ(out_, refusedRunOutput()) << testCase.error;
        EXPECT_EQ(changedEntries(before), "") << testCase.error;
    }
}

// A report file that the run would write and that is one of its inputs, compared as files
// whatever their names (a link followed), stops the run before it simulates anything, naming
// both, and the input stays as it was: the timeline kept as the report file "modes.out", the
// session file as "timeline.out", a link "conflicts.out" to the event file, and the timeline as
// "modes.out" of a folder just below the report folder (where the planning engine's
// configuration may send the report files). The run wrote its report over them and was called
// good. An input of another name in the report folder is no report file: that run goes on.
TEST_F(QuorRunStartTest, ReportFileThatIsAnInput)
{
    const fs::path reportFolder = this->reportFolder();
    const fs::path timeline = scenario() / "TIMELINE" / "demo.itl";
    const fs::path events = scenario() / "TIMELINE" / "demo_events.evf";
    const struct {
        const char* name;
        std::string sessionFile;
        fs::path input;
        std::string error;  // empty: the run goes on
    } cases[] = {
        {"timeline kept as modes.out", "scenario/session.json", reportFolder / "modes.out",
         "quor-run: report file " + (reportFolder / "modes.out").string() + ": is an input of the run (the timeline " +
             (scenario() / "TIMELINE" / "../OUTPUT/modes.out").string() + ")"},
        {"session file kept as timeline.out", "scenario/OUTPUT/timeline.out", reportFolder / "timeline.out",
         "quor-run: report file " + (reportFolder / "timeline.out").string() +
             ": is an input of the run (the session file scenario/OUTPUT/timeline.out)"},
        {"link conflicts.out to the event file", "scenario/session.json", events,
         "quor-run: report file " + (reportFolder / "conflicts.out").string() +
             ": is an input of the run (the event file " + events.string() + ")"},
        {"timeline kept as modes.out in a folder below", "scenario/session.json", reportFolder / "below" / "modes.out",
         "quor-run: report file " + (reportFolder / "below" / "modes.out").string() +
             ": is an input of the run (the timeline " +
             (scenario() / "TIMELINE" / "../OUTPUT/below/modes.out").string() + ")"},
        {"session file of another name in the report folder", "scenario/OUTPUT/session.json",
         reportFolder / "session.json", ""},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directories(reportFolder / "below");
        const fs::path relativeTimeline = fs::relative(testCase.input, scenario() / "TIMELINE");
        if (testCase.input.extension() == ".out" && testCase.sessionFile == "scenario/session.json") {
            fs::rename(timeline, testCase.input);
            changeSessionFile("\"segmentTimelineFilePath\": \"demo.itl\"",
                              "\"segmentTimelineFilePath\": \"" + relativeTimeline.string() + "\"");
        } else if (testCase.input == events) {
            fs::create_symlink(events, reportFolder / "conflicts.out");
        } else {
            fs::copy_file(scenario() / "session.json", testCase.input);
        }
        const std::string input = fileContents(testCase.input.string());
        const std::map<fs::path, std::string> before = folderTree();
        const int status = run({"scenario", testCase.sessionFile, "output"});
        EXPECT_EQ(fileContents(testCase.input.string()), input) << testCase.name;
        if (testCase.error.empty()) {
            EXPECT_EQ(status, 0) << testCase.name << "\n" << out_ << err_;
            continue;
        }
        EXPECT_EQ(status, 1) << testCase.name;
        EXPECT_EQ(err_, testCase.error + "\n") << testCase.name;
        EXPECT_EQ(out_, refusedRunOutput()) << testCase.name;
        EXPECT_EQ(changedEntries(before), "") << testCase.name;
    }
}

// A folder that quor-run cannot read when it looks for the run's report files (here its opening
// fails, before the run or after it) is never said to hold no report files: one line on standard
// error says why, the summary ends in "report files unknown", and the run fails; memory that runs
// out there is "quor-run: out of memory". The run's other files are written all the same. The
// scan gave up without a word, and the run ended 0 with "no report files" while all nine report
// files were on disk.
TEST_F(QuorRunStartTest, ReportFolderThatCannotBeRead)
{
    const std::string folder = reportFolder().string();
    const struct {
        long failing;
        int error;
        std::string errorLine;
    } cases[] = {
        {1, EACCES, "quor-run: cannot look for report files in " + folder + ": Permission denied"},
        {2, EACCES, "quor-run: cannot look for report files in " + folder + ": Permission denied"},
        {2, EMFILE, "quor-run: cannot look for report files in " + folder + ": Too many open files"},
        {2, ENOMEM, "quor-run: out of memory"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directories(reportFolder());
        EXPECT_EQ(runWithFailingOpening(folder, testCase.failing, testCase.error), 1) << testCase.errorLine;
        EXPECT_EQ(err_, testCase.errorLine + "\n");
        EXPECT_EQ(out_.substr(out_.find("written:")),
                  "written:\n  output/segment_timeline.json\n  output/segment_timeline.txt\n  output/session_log.json\n"
                  "Summary: 1 error, 0 warnings, 0 conflicts; report files unknown\n")
            << testCase.errorLine;
        for (const char* file : {"actions.out", "conflicts.out", "data_rate_avg.out", "dataflows.out", "modes.out",
                                 "module_states.out", "power_avg.out", "state_params.out", "timeline.out"}) {
            EXPECT_TRUE(fs::exists(reportFolder() / file)) << file;
        }
    }
}

// quor-run reads the session file once for all it needs; when that reading fails (no descriptor
// left, no permission: here the opening fails), the run stops before it simulates anything,
// saying why. It went on without the report folder and the runtime error file, and ended 0.
TEST_F(QuorRunStartTest, SessionFileThatCannotBeRead)
{
    const struct {
        int error;
        const char* reason;
    } cases[] = {{EMFILE, "Too many open files"}, {EACCES, "Permission denied"}};
    for (const auto& testCase : cases) {
        freshScenario();
        EXPECT_EQ(runWithFailingOpening("scenario/session.json", 1, testCase.error), 1) << testCase.reason;
        EXPECT_EQ(err_, "quor-run: session file scenario/session.json: " + std::string(testCase.reason) + "\n");
        EXPECT_EQ(out_, refusedRunOutput()) << testCase.reason;
        EXPECT_FALSE(fs::exists(reportFolder())) << testCase.reason;
        EXPECT_FALSE(fs::exists(output())) << testCase.reason;
    }
}

// A start that fails with standard output and error in files of the working directory counts no
// file as a report file: not when the report folder is not known (a session file that the
// library cannot parse: a byte-order mark, a trailing comma), nor quor-run's own output when the
// library chooses the report folder (no "outputFiles"). The summary named the working directory
// and "written:" one report file, quor-run's own standard output.
TEST_F(QuorRunStartTest, FailedStartCountsNoFileOfTheWorkingDirectory)
{
    const struct {
        const char* name;
        const char* from;
        const char* to;
        const char* file;
    } cases[] = {
        {"byte-order mark", "{", "\xEF\xBB\xBF{", "session.json"},
        {"trailing comma", "\"DEMO_TRAJECTORY\" }", "\"DEMO_TRAJECTORY\", }", "session.json"},
        {"no outputFiles and an unknown keyword", "Mission: Kiwi", "Mission: Kiwi\nBogus_keyword: 1",
         "CONFIG/quor.cfg"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        replaceInScenarioCopy(scenario() / testCase.file, testCase.from, testCase.to);
        if (testCase.file == std::string("CONFIG/quor.cfg")) {
            changeSessionFile("\"outputFiles\": {", "\"otherFiles\": {");
        }
        EXPECT_EQ(run(), 1) << testCase.name << "\n" << out_ << err_;
        EXPECT_EQ(out_.substr(out_.find("written:")),
                  "written:\n  output/session_log.json\n" + refusedRunOutput())
            << testCase.name;
    }
}

// A runtime error file that is quor-run's own standard output or error, by whatever name
// (/dev/stdout, /dev/stderr, the path of the file that standard output goes to), stops the run
// before it starts, saying so. quor-run followed it as the runtime error file: it read and
// printed its own output again (the phase lines four times), spliced messages together and
// counted 3 errors for 1.
TEST_F(QuorRunStartTest, RuntimeErrorFileThatIsQuorRunsOwnOutput)
{
    const std::string stdoutFile = (folder_ / "stdout.txt").string();
    const struct {
        std::string path;
        const char* stream;
    } cases[] = {
        {"/dev/stdout", "standard output"},
        {"/dev/stderr", "standard error"},
        {stdoutFile, "standard output"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        changeSessionFile("\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                          "\"runtimeErrorFilePath\": \"" + testCase.path + "\"");
        EXPECT_EQ(run(), 1) << testCase.path;
        EXPECT_EQ(err_, "quor-run: runtime error file " + testCase.path + ": is quor-run's " + testCase.stream + "\n");
        EXPECT_EQ(out_, refusedRunOutput()) << testCase.path;
        EXPECT_FALSE(fs::exists(reportFolder())) << testCase.path;
    }
}

}  // namespace
