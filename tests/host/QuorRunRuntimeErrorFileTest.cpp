// How quor-run reads what the library writes during its calls: the runtime error file, through
// the one descriptor that it opens before the run, and the capture of what the library prints,
// which never fails the library's call.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "../../host/RuntimeErrorFile.h"
#include "AddressSanitizerBuild.h"
#include "FileContents.h"
#include "QuorRunChild.h"
#include "QuorRunFixture.h"
#include "ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::lastLineOf;
using quorruntest::replaceInScenarioCopy;

// The report files that the demo's run writes.
const char* const REPORT_FILES[] = {"actions.out", "conflicts.out", "data_rate_avg.out", "dataflows.out", "modes.out",
                                    "module_states.out", "power_avg.out", "state_params.out", "timeline.out"};

class QuorRunRuntimeErrorFileTest : public quorruntest::QuorRunTest {
protected:
    fs::path runtimeErrorFile() const { return reportFolder() / "runtime_errors.log"; }

    // The count of report files not created in the summary line; 0 without it.
    static int reportFilesNotCreated(const std::string& summary)
    {
        const std::size_t notCreated = summary.find(" not created");
        if (notCreated == std::string::npos) {
            return 0;
        }
        return std::stoi(summary.substr(summary.rfind(", ", notCreated) + 2));
    }

    int reportFilesMissing() const
    {
        int missing = 0;
        for (const char* file : REPORT_FILES) {
            missing += fs::exists(reportFolder() / file) ? 0 : 1;
        }
        return missing;
    }
};

// The groups of lines that quor-run takes from the runtime error file: its whole lines up to each
// size noted before a write of the library, with the place of that write in the capture, and up
// to its size when quor-run looks; nothing of what the file held before the library opened it
// anew.
TEST(RuntimeErrorFileReadingTest, WholeLinesUpToEachSizeNoted)
{
    static ScratchDirectory scratch("runtime_error_file_");
    const fs::path path = fs::path(scratch.path()) / "runtime_errors.log";
    std::ofstream(path) << "an earlier run's message\n";
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    quorrun::RuntimeErrorFile file(path.string(), descriptor);
    const auto groupsTaken = [&file](std::size_t capturePosition) {
        std::vector<std::pair<std::size_t, std::string>> groups;
        for (const quorrun::RuntimeLines& group : file.takeLines(capturePosition)) {
            groups.emplace_back(group.capturePosition, group.lines);
        }
        return groups;
    };
    file.noteWrite(5);
    EXPECT_TRUE(groupsTaken(5).empty());

    const int library = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(library, 0);
    const auto write = [library](const std::string& text) {
        ASSERT_EQ(::write(library, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    write("one\ntw");
    file.noteWrite(10);
    file.noteWrite(15);
    write("o\nthree\n");
    file.noteWrite(20);
    write("fo");
    using Groups = std::vector<std::pair<std::size_t, std::string>>;
    EXPECT_EQ(groupsTaken(30), (Groups{{10, "one\n"}, {20, "two\nthree\n"}}));
    write("ur\n");
    EXPECT_EQ(groupsTaken(40), (Groups{{40, "four\n"}}));
    EXPECT_EQ(file.failure(), 0);
    close(library);
    close(descriptor);
}

// A reading of the runtime error file that fails is noted with its reason, for quor-run to say:
// here its descriptor is a folder's, which the library's writing changes, and which cannot be
// read as a file.
TEST(RuntimeErrorFileReadingTest, ReadingThatFailsIsNoted)
{
    static ScratchDirectory scratch("runtime_error_folder_");
    const fs::path folder = scratch.path();
    fs::last_write_time(folder, fs::last_write_time(folder) - std::chrono::hours(1));
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    quorrun::RuntimeErrorFile file(folder.string(), descriptor);
    std::ofstream(folder / "written") << "a line\n";
    EXPECT_TRUE(file.takeLines(0).empty());
    EXPECT_EQ(file.failure(), EISDIR);
    close(descriptor);
}

// With few descriptors (ulimit -n 14 to 21) the library cannot create some report files: each is
// said once on standard output and in the session log, and counted once, as many as are missing
// on disk. quor-run opened the runtime error file anew at each look and at each write of the
// library; those openings failed without a word, so that a copy of an engine message was no
// longer merged into it: each report file not created was printed, logged and counted twice
// ("4 report files not created" for 2).
TEST_F(QuorRunRuntimeErrorFileTest, FewDescriptorsCountEachMessageOnce)
{
    if (kAddressSanitizerBuild) {
        GTEST_SKIP() << "the sanitizers' checks fail where no descriptor is left";
    }
    int missingUnderAllLimits = 0;
    for (rlim_t descriptors = 14; descriptors <= 21; ++descriptors) {
        freshScenario();
        run(arguments(), {}, {{RLIMIT_NOFILE, descriptors}}, std::chrono::seconds(120));
        const std::string summary = lastLineOf(out_);
        const int missing = reportFilesMissing();
        missingUnderAllLimits += missing;
        EXPECT_EQ(reportFilesNotCreated(summary), missing) << descriptors << "\n" << out_ << err_;
        const std::string notCreated = "Cannot create report file ";
        EXPECT_EQ(linesHolding(notCreated), missing) << descriptors << "\n" << out_;
        ASSERT_TRUE(fs::exists(output() / "session_log.json")) << descriptors << "\n" << out_ << err_;
        EXPECT_EQ(linesHolding(loggedLines(), notCreated), missing) << descriptors;
        EXPECT_EQ(loggedLines(), printedMessages()) << descriptors;
        expectEveryLoggedTextPrintedOnce(std::to_string(descriptors));
    }
    EXPECT_GT(missingUnderAllLimits, 0) << "no limit left a report file not created";
}

// A runtime error file that quor-run cannot open for reading (no permission, no descriptor left:
// here its opening fails) stops the run before it simulates anything, naming the file and the
// reason; memory that runs out for the opening is quor-run's out of memory, which stops it
// alike. An earlier run's file stays as it was. Such an opening failed without a word, and the
// run went on without the engine's messages, which it lost, and ended 0.
TEST_F(QuorRunRuntimeErrorFileTest, RuntimeErrorFileThatCannotBeOpenedForReading)
{
    const struct {
        bool earlierFile;
        long opening;  // the first one creates a missing file, the second opens an existing one
        int error;
        const char* reason;  // null: quor-run's out of memory
    } cases[] = {
        {true, 2, EACCES, "Permission denied"},
        {true, 2, EMFILE, "Too many open files"},
        {false, 1, EMFILE, "Too many open files"},
        {true, 2, ENOMEM, nullptr},
        {false, 1, ENOMEM, nullptr},
    };
    const std::string earlier = "an earlier run's message\n";
    for (const auto& testCase : cases) {
        freshScenario();
        if (testCase.earlierFile) {
            fs::create_directories(reportFolder());
            std::ofstream(runtimeErrorFile()) << earlier;
        }
        const std::string reason = testCase.reason != nullptr ? testCase.reason : "out of memory";
        SCOPED_TRACE(reason + (testCase.earlierFile ? ", earlier file" : ", no file"));
        EXPECT_EQ(runWithFailingOpening(runtimeErrorFile().string(), testCase.opening, testCase.error), 1) << out_;
        EXPECT_EQ(err_, testCase.reason != nullptr
                            ? "quor-run: runtime error file " + runtimeErrorFile().string() + ": " + reason + "\n"
                            : "quor-run: out of memory\n");
        EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
        EXPECT_EQ(reportFilesMissing(), 9);
        EXPECT_FALSE(fs::exists(output() / "session_log.json"));
        if (testCase.earlierFile) {
            EXPECT_EQ(fileContents(runtimeErrorFile().string()), earlier);
        } else {
            EXPECT_FALSE(fs::exists(reportFolder()));
        }
    }
}

// What an earlier run left in the runtime error file is never taken for this run's messages:
// not when the library empties the file and writes its own, nor when the library's start fails
// before it opens the file, which then stays as it was.
TEST_F(QuorRunRuntimeErrorFileTest, EarlierRunsMessagesAreLeftOut)
{
    const std::string earlier = "Error: an earlier run's message\n  Info: its context\n";
    for (const bool startFails : {false, true}) {
        freshScenario();
        if (startFails) {
            replaceInScenarioCopy(scenario() / "session.json", "\"timeStep\": 60", "\"timeStep\": 0");
        }
        fs::create_directories(reportFolder());
        std::ofstream(runtimeErrorFile()) << earlier;
        EXPECT_EQ(run(), startFails ? 1 : 0) << out_ << err_;
        EXPECT_EQ(linesHolding("an earlier run's message"), 0) << out_;
        EXPECT_EQ(linesHolding("its context"), 0) << out_;
        EXPECT_EQ(fileContents(runtimeErrorFile().string()) == earlier, startFails);
    }
}

// What the library prints during a call and quor-run's capture cannot take (a file-size limit
// below what the call prints, a temporary folder on a full disk) never fails the call: the run
// simulates to its end, and one line on standard error, once, names the temporary folder and the
// reason; the run fails. The library's print failed before, and with it the execute call, with
// "[ERROR] <SKIFF> cannot write to file", which names no file: nothing was simulated.
class CaptureThatCannotTakeTheOutput : public QuorRunRuntimeErrorFileTest {
protected:
    static std::string lostLine(const std::string& temporaryFolder, const char* reason)
    {
        return "quor-run: cannot keep what the library printed in the temporary folder " + temporaryFolder + ": " +
               reason + "; messages are missing";
    }

    void expectSimulated() const
    {
        EXPECT_EQ(linesHolding("[2/5] execute timeline: completed with errors"), 1) << out_;
        EXPECT_EQ(linesHolding("[INFO]    <SKIFF>  Simulation Finished "), 1) << out_;
        EXPECT_EQ(linesHolding("cannot write to file"), 0) << out_;
    }
};

// No file can take a byte: every file of the run is cut short and said so as well.
TEST_F(CaptureThatCannotTakeTheOutput, FileSizeLimit)
{
    EXPECT_EQ(runWithOutputOnAPipe({{RLIMIT_FSIZE, 0}}), 1) << out_;
    EXPECT_EQ(linesHolding(lostLine(fs::temp_directory_path().string(), "File too large")), 1) << out_;
    expectSimulated();
    EXPECT_EQ(lastLineOf(out_),
              "Summary: 14 errors, 0 warnings, 0 conflicts, 9 report files not written whole; no report files");
}

// The temporary folder is a file system of its own (tmpfs, in a mount namespace of the child's),
// filled before quor-run starts, where the system allows one.
TEST_F(CaptureThatCannotTakeTheOutput, FullTemporaryFolder)
{
    const fs::path temporaryFolder = folder_ / "tmp";
    fs::create_directories(temporaryFolder);
    const std::string mount = "mount -t tmpfs -o size=8k tmpfs " + temporaryFolder.string();
    const std::string unshare = "/usr/bin/unshare";
    if (!fs::exists(unshare) ||
        std::system((unshare + " --mount --propagation private " + mount + " >/dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << "no file system of its own for the temporary folder";
    }
    const std::string fillAndRun = mount + " && { cat /dev/zero >\"$0/fill\" 2>/dev/null; TMPDIR=\"$0\" exec \"$@\"; }";
    std::vector<std::string> arguments = {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                          fillAndRun,  temporaryFolder.string(), QUOR_RUN_PATH};
    for (const std::string& argument : this->arguments()) {
        arguments.push_back(argument);
    }
    const std::string outFile = (folder_ / "stdout.txt").string();
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile, {}, {}, unshare);
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait(std::chrono::seconds(300)), 1);
    out_ = fileContents(outFile);
    err_ = fileContents(errFile);
    EXPECT_EQ(err_, lostLine(temporaryFolder.string(), "No space left on device") + "\n");
    expectSimulated();
    EXPECT_EQ(reportFilesMissing(), 0) << out_;
    EXPECT_EQ(out_.substr(out_.find("written:")),
              "written:\n  output/segment_timeline.json\n  output/segment_timeline.txt\n  output/session_log.json\n"
              "  9 report files in " + fs::absolute(reportFolder()).string() + "\n" +
                  summary("1 error, 0 warnings, 0 conflicts") + "\n");
}

}  // namespace
