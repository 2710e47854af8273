// quor-run's checks before the run and what it tells of the files of the run: a refused run
// leaves every file and folder that was there, a report file, the session file or the runtime
// error file that cannot serve the run stops it before it simulates anything, and a folder that
// quor-run could not read is never said to hold no report files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "FileContents.h"
#include "QuorRunChild.h"
#include "QuorRunFixture.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::lastLineOf;
using quorruntest::replaceInScenarioCopy;

// An opening of quor-run's that the system refuses, for want of a descriptor or of permission,
// with the reason that quor-run then gives.
struct OpeningRefusal {
    int error;
    const char* reason;
};
const OpeningRefusal OPENING_REFUSALS[] = {{EMFILE, "Too many open files"}, {EACCES, "Permission denied"}};

// What one of quor-run's standard streams goes to.
enum class StreamKind { file, pipe, terminal, null };

const char* streamKindText(StreamKind kind)
{
    switch (kind) {
    case StreamKind::pipe:
        return "pipe";
    case StreamKind::terminal:
        return "terminal";
    case StreamKind::null:
        return "null device";
    default:
        break;
    }
    return "file";
}

// A pseudo-terminal that a child takes as its terminal by the path of its terminal side; the test
// reads what the child wrote there on the other side.
class PseudoTerminal {
public:
    PseudoTerminal() : controller_(posix_openpt(O_RDWR | O_NOCTTY))
    {
        const char* name = controller_ >= 0 && grantpt(controller_) == 0 && unlockpt(controller_) == 0
                               ? ptsname(controller_)
                               : nullptr;
        path_ = name != nullptr ? name : "";
        // Held open here as well, so that the terminal stays when a child closes it.
        terminal_ = path_.empty() ? -1 : open(path_.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal()
    {
        for (const int descriptor : {controller_, terminal_}) {
            if (descriptor >= 0) {
                close(descriptor);
            }
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool opened() const { return terminal_ >= 0; }
    const std::string& path() const { return path_; }

    // What was written to the terminal since the last time, without the carriage return that the
    // terminal puts before each line end; it waits for a second without anything more.
    std::string take()
    {
        std::string text;
        pollfd ready = {controller_, POLLIN, 0};
        char buffer[4096];
        while (poll(&ready, 1, 1000) > 0) {
            const ssize_t count = read(controller_, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(count));
        }
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }

private:
    int controller_;
    int terminal_ = -1;
    std::string path_;
};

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

    // quor-run run to its end as run() runs it, with its standard output and error on what the
    // kinds say (standard error not on a pipe); out_ and err_ hold what came on each.
    int runWithStreams(StreamKind output, StreamKind error, PseudoTerminal& terminal)
    {
        const auto target = [&](StreamKind kind, const char* file) {
            switch (kind) {
            case StreamKind::pipe:
                return std::string();
            case StreamKind::terminal:
                return terminal.path();
            case StreamKind::null:
                return std::string("/dev/null");
            default:
                break;
            }
            return (folder_ / file).string();
        };
        const std::string outFile = target(output, "stdout.txt");
        const std::string errFile = target(error, "stderr.txt");
        quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, outFile);
        EXPECT_TRUE(child.started());
        out_.clear();
        for (std::string line; child.readLine(line);) {
            out_ += line + "\n";
        }
        const int status = child.wait(std::chrono::seconds(300));
        const std::string shown =
            output == StreamKind::terminal || error == StreamKind::terminal ? terminal.take() : "";
        out_ = output == StreamKind::terminal ? shown : output == StreamKind::file ? fileContents(outFile) : out_;
        err_ = error == StreamKind::terminal ? shown : error == StreamKind::file ? fileContents(errFile) : "";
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
// folder on the path, as folders that it had made. A report folder with a link before a ".." is
// named as the system resolves it: it was named by a path that does not exist ("scenario/x/y"
// for "other/x/y").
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
        {"../link/../x/y", "output",
         "quor-run: cannot write report files in " + (fs::canonical(folder_) / "other/x/y").string() +
             ": Not a directory"},
        {nullptr, "newdir/../f.txt/a", "quor-run: output directory newdir/../f.txt/a: Not a directory"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directory(scenario() / "EMPTY");
        fs::create_directories(folder_ / "other" / "sub");
        std::ofstream(folder_ / "other" / "x") << "the user's own file\n";
        fs::create_directory_symlink("../other/sub", scenario() / "link");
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

// A file of the report folder that the library may write as a report file (a name that ends in
// ".out") and that is one of the run's inputs, compared as files whatever their names (a link
// followed), stops the run before it simulates anything, naming both, and the input stays as it
// was: the timeline kept as "modes.out", the session file as "timeline.out", a link
// "conflicts.out" to the event file. The run wrote its report over them and was called good. An
// input of another name in the report folder, or named so in a folder below it (where the
// library writes no report file), is left alone: that run goes on; the one below was refused.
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
         "quor-run: file " + (reportFolder / "modes.out").string() +
             " in the report folder: is an input of the run (the timeline " +
             (scenario() / "TIMELINE" / "../OUTPUT/modes.out").string() + ")"},
        {"session file kept as timeline.out", "scenario/OUTPUT/timeline.out", reportFolder / "timeline.out",
         "quor-run: file " + (reportFolder / "timeline.out").string() +
             " in the report folder: is an input of the run (the session file scenario/OUTPUT/timeline.out)"},
        {"link conflicts.out to the event file", "scenario/session.json", events,
         "quor-run: file " + (reportFolder / "conflicts.out").string() +
             " in the report folder: is an input of the run (the event file " + events.string() + ")"},
        {"timeline kept as modes.out in a folder below", "scenario/session.json", reportFolder / "below" / "modes.out",
         ""},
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

// quor-run reads the session file once for all it needs; when that reading fails (no descriptor
// left, no permission: here the opening fails), the run stops before it simulates anything,
// saying why. It went on without the report folder and the runtime error file, and ended 0.
TEST_F(QuorRunStartTest, SessionFileThatCannotBeRead)
{
    for (const OpeningRefusal& testCase : OPENING_REFUSALS) {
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

// A runtime error file that is quor-run's own standard output or error, by whatever name and
// whatever they are (a file, a pipe, a terminal), stops the run before it starts, saying so, and
// leaves the inputs and outputs as they were; the null device, which keeps nothing, stays
// allowed, also as the standard output that the name leads to. quor-run followed such a file as
// the runtime error file: it read and printed its own output again (the phase lines four times),
// spliced messages together and counted 3 errors for 1; the names of a pipe or a terminal were
// not refused at all.
TEST_F(QuorRunStartTest, RuntimeErrorFileThatIsQuorRunsOwnOutput)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.opened());
    const std::string stdoutFile = (folder_ / "stdout.txt").string();
    const struct {
        std::string path;
        StreamKind output;
        StreamKind error;
        const char* stream;  // null: the run goes on
    } cases[] = {
        {"/dev/stdout", StreamKind::file, StreamKind::file, "standard output"},
        {"/dev/stderr", StreamKind::file, StreamKind::file, "standard error"},
        {stdoutFile, StreamKind::file, StreamKind::file, "standard output"},
        {"/dev/stdout", StreamKind::pipe, StreamKind::file, "standard output"},
        {"/dev/fd/1", StreamKind::pipe, StreamKind::file, "standard output"},
        {"/proc/self/fd/1", StreamKind::pipe, StreamKind::file, "standard output"},
        {"/dev/stdout", StreamKind::terminal, StreamKind::file, "standard output"},
        {"/proc/self/fd/1", StreamKind::terminal, StreamKind::file, "standard output"},
        {terminal.path(), StreamKind::terminal, StreamKind::file, "standard output"},
        {"/dev/stderr", StreamKind::file, StreamKind::terminal, "standard error"},
        {"/dev/null", StreamKind::pipe, StreamKind::file, nullptr},
        {"/dev/stdout", StreamKind::null, StreamKind::file, nullptr},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        const std::string name = testCase.path + " with standard output a " + streamKindText(testCase.output) +
                                 " and standard error a " + streamKindText(testCase.error);
        changeSessionFile("\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                          "\"runtimeErrorFilePath\": \"" + testCase.path + "\"");
        const std::map<fs::path, std::string> before = folderTree();
        const int status = runWithStreams(testCase.output, testCase.error, terminal);
        if (testCase.stream == nullptr) {
            EXPECT_EQ(status, 0) << name << "\n" << out_ << err_;
            EXPECT_EQ(err_, "") << name;
            continue;
        }
        EXPECT_EQ(status, 1) << name;
        EXPECT_EQ(err_, "quor-run: runtime error file " + testCase.path + ": is quor-run's " + testCase.stream + "\n")
            << name;
        EXPECT_EQ(out_, refusedRunOutput()) << name;
        EXPECT_EQ(changedEntries(before), "") << name;
    }
}

// A runtime error file that is another output of the run stops the run before it starts, naming
// both, and leaves the inputs and outputs as they were: a name in the report folder that the
// library may give a report file, the session log or an output timeline file of the output
// directory, by whatever name (a link to a file not made yet, another name of the same file).
// Named "modes.out", the report writer overwrote the engine's messages and the run ended 0 with
// "0 warnings"; named "session_log.json" in the output directory, quor-run printed its own log
// as messages. The same name in another folder is no output of the run: that run goes on.
TEST_F(QuorRunStartTest, RuntimeErrorFileThatIsAnOutputOfTheRun)
{
    const std::string runtimeErrorFile = (reportFolder() / "errors.log").string();
    const struct {
        const char* name;
        std::string runtimeErrorFilePath;
        std::string outputDirectory;
        std::string reason;  // empty: the run goes on
    } cases[] = {
        {"report file", "modes.out", "output",
         "the library may write a report file there (" + (reportFolder() / "modes.out").string() + ")"},
        {"another name the library may give a report file", "plan.out", "output",
         "the library may write a report file there (" + (reportFolder() / "plan.out").string() + ")"},
        {"hard link to a report file", "errors.log", "output",
         "the library may write a report file there (" + (reportFolder() / "modes.out").string() + ")"},
        {"session log, the output directory the report folder", "session_log.json", "scenario/OUTPUT",
         "is an output of the run (output file scenario/OUTPUT/session_log.json)"},
        {"output timeline file by another path", "../../output/segment_timeline.txt", "output",
         "is an output of the run (output file output/segment_timeline.txt)"},
        {"link to the session log not made yet", "errors.log", "./output",
         "is an output of the run (output file ./output/session_log.json)"},
        {"session log's name in the report folder", "session_log.json", "output", ""},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directories(reportFolder());
        if (testCase.name == std::string("hard link to a report file")) {
            std::ofstream(reportFolder() / "modes.out") << "an earlier run's modes\n";
            fs::create_hard_link(reportFolder() / "modes.out", runtimeErrorFile);
        } else if (testCase.name == std::string("link to the session log not made yet")) {
            fs::create_symlink("../../output/session_log.json", runtimeErrorFile);
        }
        changeSessionFile("\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                          "\"runtimeErrorFilePath\": \"" + testCase.runtimeErrorFilePath + "\"");
        const std::map<fs::path, std::string> before = folderTree();
        const int status = run({"scenario", "scenario/session.json", testCase.outputDirectory});
        if (testCase.reason.empty()) {
            EXPECT_EQ(status, 0) << testCase.name << "\n" << out_ << err_;
            continue;
        }
        EXPECT_EQ(status, 1) << testCase.name;
        EXPECT_EQ(err_, "quor-run: runtime error file " + (reportFolder() / testCase.runtimeErrorFilePath).string() +
                            ": " + testCase.reason + "\n")
            << testCase.name;
        EXPECT_EQ(out_, refusedRunOutput()) << testCase.name;
        EXPECT_EQ(changedEntries(before), "") << testCase.name;
    }
}

// A folder just below the report folder that quor-run cannot read (here its opening fails, or its
// mode is 0 where the user is not the superuser) leaves the run as it is: the library writes no
// report file there, and quor-run no longer looks there. It refused the run, or ended it with
// "report files unknown".
TEST_F(QuorRunStartTest, FolderBelowTheReportFolderThatCannotBeRead)
{
    ASSERT_EQ(run(), 0) << out_ << err_;
    const std::string usualOutput = out_;
    const fs::path below = reportFolder() / "private";
    const struct {
        std::string openedPath;  // empty: the folder's mode is 0
        long failing;
    } cases[] = {
        {(reportFolder() / "." / "private").string(), 1},
        {below.string(), 1},
        {below.string(), 2},
        {"", 0},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directories(below);
        int status = 0;
        if (testCase.openedPath.empty()) {
            if (getuid() == 0) {
                continue;
            }
            fs::permissions(below, fs::perms::none);
            status = run();
            fs::permissions(below, fs::perms::owner_all);
        } else {
            status = runWithFailingOpening(testCase.openedPath, testCase.failing, EACCES);
        }
        EXPECT_EQ(status, 0) << testCase.openedPath << "\n" << out_ << err_;
        EXPECT_EQ(err_, "") << testCase.openedPath;
        EXPECT_EQ(out_, usualOutput) << testCase.openedPath;
    }
}

// A report folder that quor-run cannot read before the run, where it looks for report files
// that are inputs, stops the run, saying so with the folder's plain path; the summary ends in
// "report files unknown", never "no report files". Under "ulimit -n 8" the line named
// ".../OUTPUT/." and the summary "no report files".
TEST_F(QuorRunStartTest, ReportFolderThatCannotBeReadBeforeTheRun)
{
    for (const OpeningRefusal& testCase : OPENING_REFUSALS) {
        freshScenario();
        EXPECT_EQ(runWithFailingOpening((reportFolder() / ".").string(), 1, testCase.error), 1) << testCase.reason;
        EXPECT_EQ(err_, "quor-run: cannot look for report files in " + reportFolder().string() + ": " +
                            testCase.reason + "\n");
        EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; report files unknown\n") << testCase.reason;
        EXPECT_FALSE(fs::exists(reportFolder())) << testCase.reason;
    }
}

// quor-run's standard output or error sent into a file that the run writes stops the run before
// it starts, naming the file and its rule, and leaves it as it was: a name of the report folder
// that the library may give a report file (kept for the library's report files, whether or not
// this run writes one of that name), and a file of the output directory. quor-run's lines
// overwrote the report ("> OUTPUT/modes.out": the summary counted 8 report files, exit status 0),
// or the session log replaced them. Standard error sent there takes the line that refuses the run,
// which standard output shows as well: the terminal showed the summary alone, without a reason.
TEST_F(QuorRunStartTest, StandardStreamsIntoFilesOfTheRun)
{
    const std::string rule = " (the .out names of the report folder are kept for the library's report files)";
    const struct {
        fs::path file;
        bool standardError;
        std::string line;
    } cases[] = {
        {reportFolder() / "modes.out", false,
         "quor-run: file " + reportFolder().string() + "/modes.out in the report folder: is quor-run's standard output" +
             rule},
        {reportFolder() / "notes.out", true,
         "quor-run: file " + reportFolder().string() + "/notes.out in the report folder: is quor-run's standard error" +
             rule},
        {output() / "session_log.json", false, "quor-run: output file output/session_log.json: is quor-run's standard output"},
        {output() / "segment_timeline.txt", true,
         "quor-run: output file output/segment_timeline.txt: is quor-run's standard error"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directories(testCase.file.parent_path());
        const std::string other = (folder_ / "other.txt").string();
        const std::string outFile = testCase.standardError ? other : testCase.file.string();
        const std::string errFile = testCase.standardError ? testCase.file.string() : other;
        quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, outFile);
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.wait(std::chrono::seconds(300)), 1) << testCase.line;
        EXPECT_EQ(fileContents(errFile), testCase.line + "\n");
        EXPECT_EQ(fileContents(outFile), (testCase.standardError ? testCase.line + "\n" : "") + refusedRunOutput())
            << testCase.line;
        EXPECT_FALSE(fs::exists(reportFolder() / "runtime_errors.log")) << testCase.line;
    }
}

// /dev/tty as the runtime error file, in a terminal that is quor-run's standard output, is
// quor-run's own standard output by another name, and stops the run as its other names do: the
// engine's messages went raw onto the screen, neither printed by quor-run, logged nor counted.
TEST_F(QuorRunStartTest, RuntimeErrorFileThatIsTheTerminal)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.opened());
    changeSessionFile("\"runtimeErrorFilePath\": \"runtime_errors.log\"", "\"runtimeErrorFilePath\": \"/dev/tty\"");
    // setsid makes the terminal, on standard input, quor-run's controlling terminal.
    std::vector<std::string> arguments = {"-c", "exec /usr/bin/setsid -c \"$@\" <\"$0\"", terminal.path(), QUOR_RUN_PATH};
    for (const std::string& argument : this->arguments()) {
        arguments.push_back(argument);
    }
    quorruntest::QuorRunChild child(arguments, folder_.string(), terminal.path(), terminal.path(), {}, {}, "/bin/sh");
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait(std::chrono::seconds(300)), 1);
    EXPECT_EQ(terminal.take(), "quor-run: runtime error file /dev/tty: is quor-run's standard output\n" + refusedRunOutput());
    EXPECT_FALSE(fs::exists(reportFolder()));
}

// The library's file opener takes a ";" in a folder's path as a separator of folders (it writes
// into the first) and a "\" as "/": quor-run takes the report folder as the library does, makes,
// checks, holds and names that one, and a report file's name there that is an input stops the
// run. A scenario root that the opener would take as another folder, where the library could not
// find the scenario's files, stops the run, saying how the library takes it. quor-run made,
// checked, held and named the folder of the text ("no report files", exit status 0, a
// configuration kept as OUTPUT/a/modes.out overwritten), and such a scenario root failed the
// library's start with messages that named files that were there.
TEST_F(QuorRunStartTest, PathsThatTheLibraryTakesOtherwise)
{
    for (const auto& [text, folder] : {std::pair<std::string, std::string>{"a;b", "a"}, {"a\\\\b", "a/b"}}) {
        freshScenario();
        changeSessionFile("\"simOutputFilesPath\": \".\"", "\"simOutputFilesPath\": \"" + text + "\"");
        EXPECT_EQ(run(), 0) << text << "\n" << out_ << err_;
        const fs::path written = reportFolder() / folder;
        EXPECT_EQ(quorruntest::lastLineOf(out_),
                  "Summary: 0 errors, 0 warnings, 0 conflicts; report files in " + written.string());
        EXPECT_TRUE(fs::exists(written / "modes.out")) << text;
    }

    freshScenario();
    changeSessionFile("\"simOutputFilesPath\": \".\"", "\"simOutputFilesPath\": \"a;b\"");
    fs::create_directories(reportFolder() / "a");
    fs::copy_file(scenario() / "CONFIG" / "quor.cfg", reportFolder() / "a" / "modes.out");
    changeSessionFile("\"configFileName\": \"quor.cfg\"", "\"configFileName\": \"../OUTPUT/a/modes.out\"");
    const std::string configuration = fileContents((reportFolder() / "a" / "modes.out").string());
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(err_, "quor-run: file " + (reportFolder() / "a" / "modes.out").string() +
                        " in the report folder: is an input of the run (the configuration " +
                        (scenario() / "CONFIG" / "../OUTPUT/a/modes.out").string() + ")\n");
    EXPECT_EQ(fileContents((reportFolder() / "a" / "modes.out").string()), configuration);

    freshScenario();
    fs::create_directories(folder_ / "run;2");
    fs::rename(scenario(), folder_ / "run;2" / "scenario");
    EXPECT_EQ(run({"run;2/scenario", "run;2/scenario/session.json", "output"}), 1);
    EXPECT_EQ(err_, "quor-run: scenario root run;2/scenario: the library's file opener takes this path as " +
                        (folder_ / "run").string() + " (it takes ';' as a separator of folders and '\\' as '/')\n");
    EXPECT_EQ(out_, refusedRunOutput());
    EXPECT_FALSE(fs::exists(output()));
}

// A scenario root longer than the library's file opener takes, which it would cut short, stops the
// run, saying so. It was said to be taken as its first 479 bytes "(it takes ';' as a separator of
// folders and '\' as '/')", though it held neither.
TEST_F(QuorRunStartTest, ScenarioRootTooLongForTheLibrary)
{
    const fs::path deep = fs::path(std::string(200, 'd')) / std::string(200, 'e') / std::string(200, 'f');
    fs::create_directories(folder_ / deep);
    fs::rename(scenario(), folder_ / deep / "scenario");
    const std::string root = (deep / "scenario").string();
    EXPECT_EQ(run({root, root + "/session.json", "output"}), 1);
    EXPECT_EQ(err_, "quor-run: scenario root " + root + ": an absolute path of " +
                        std::to_string((folder_ / root).string().size()) +
                        " bytes, longer than the library's file opener takes (at most 479)\n");
    EXPECT_EQ(out_, refusedRunOutput());
    EXPECT_FALSE(fs::exists(output()));
}

// Two runs into the report folder that a ";" names and into the folder of its first part are
// two runs into one folder: the second stops. Both ran and spliced their rows into one
// power_avg.out.
TEST_F(QuorRunStartTest, SecondRunIntoTheFolderThatASeparatorNames)
{
    changeSessionFile("\"timeStep\": 60", "\"timeStep\": 0.001");
    changeSessionFile("\"simOutputFilesPath\": \".\"", "\"simOutputFilesPath\": \"a;b\"");
    quorruntest::QuorRunChild first(arguments(), folder_.string(), (folder_ / "first.txt").string());
    ASSERT_TRUE(first.started());
    for (std::string line; line != "[1/5] init: ok";) {
        ASSERT_TRUE(first.readLine(line)) << "the first run ended before its start";
    }
    changeSessionFile("\"simOutputFilesPath\": \"a;b\"", "\"simOutputFilesPath\": \"a\"");
    EXPECT_EQ(run({"scenario", "scenario/session.json", "second"}), 1);
    EXPECT_EQ(err_, "quor-run: cannot write report files in " + (reportFolder() / "a").string() +
                        ": another run of quor-run writes report files there\n");
    kill(first.pid(), SIGINT);
    for (std::string line; first.readLine(line);) {
    }
    EXPECT_EQ(first.wait(std::chrono::seconds(60)), 1000 + SIGINT);
}

// The write probe has a name that no other run meets: a probe that a killed run left under the
// name of quor-run's process (here process 1, in a namespace of processes of its own, as in a
// container) is no obstacle. Every later run with that process number stopped with "output
// directory output: File exists".
TEST_F(QuorRunStartTest, WriteProbeLeftByAnEarlierRun)
{
    if (!namespaceOfProcessesAvailable()) {
        GTEST_SKIP() << NO_NAMESPACE_OF_PROCESSES;
    }
    for (const fs::path& folder : {output(), reportFolder()}) {
        fs::create_directories(folder);
        std::ofstream(folder / ".quor-run-write-check-1") << "left by a killed run\n";
    }
    std::vector<std::string> arguments = {"--pid", "--fork", QUOR_RUN_PATH};
    for (const std::string& argument : this->arguments()) {
        arguments.push_back(argument);
    }
    const std::string outFile = (folder_ / "stdout.txt").string();
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile, {}, {}, UNSHARE_OF_PROCESSES);
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait(std::chrono::seconds(300)), 0) << fileContents(errFile);
    EXPECT_EQ(fileContents(errFile).find("quor-run: "), std::string::npos) << fileContents(errFile);
    EXPECT_EQ(lastLineOf(fileContents(outFile)), summary("0 errors, 0 warnings, 0 conflicts"));
}

}  // namespace
