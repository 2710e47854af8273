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
using quorruntest::lastLineOf;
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
            changed += now == after.end() ? " lost " + path.string() : now->second != entry ? " changed " + path.string() : "";
        }
        for (const auto& [path, entry] : after) {
            changed += before.count(path) == 0 ? " gained " + path.string() : "";
        }
        return changed;
    }

    // quor-run run to its end as run() runs it, with the failing-th opening of the path (the text
    // as quor-run passes it to the system) failing with the error number.
    int runWithFailingOpening(const std::string& path, long failing, int error)
    {
        std::vector<std::string> arguments = {path, std::to_string(failing), std::to_string(error)};
        for (const std::string& argument : this->arguments()) {
            arguments.push_back(argument);
        }
        const std::string outFile = (folder_ / "stdout.txt").string();
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile, {}, {},
                                        QUOR_RUN_FAILING_OPENING_PATH);
        EXPECT_TRUE(child.started());
        const int status = child.wait(std::chrono::seconds(300));
        out_ = fileContents(outFile);
        err_ = fileContents(errFile);
        return status;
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

}  // namespace
