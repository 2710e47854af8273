/*
 * Tests the output writer's life cycle: which report files it opens, when its hooks run, when
 * settings take effect, which directory it chooses and what it reports when a file cannot be
 * created. Most tests set global configuration first, then call initialise, optional time steps,
 * finish and cleanup, and look at the global handles, the directory or the captured messages. The
 * order matters, because initialise is where the directory and the time settings are worked out.
 * The fixture starts each test with every report file switched off, so a test opens only what it
 * chooses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "CapturedStream.h"
#include "OWTestSupport.h"

namespace {

using owtest::SetSetting;
namespace fs = std::filesystem;

// Global because the hooks are plain functions without an argument and have no other way to hand
// their calls to the test.
std::vector<std::string> gHookCalls;

class OutputWriterTest : public owtest::OWTest {
protected:
    void SetUp() override
    {
        OWTest::SetUp();
        gHookCalls.clear();
        // Runs after the base set-up, which loads the configuration defaults and with them the
        // default choice of files.
        for (int &written : CRWriteOutputFile) {
            written = 0;
        }
    }

    void TearDown() override
    {
        OWTest::TearDown();
        // Tests direct the executor's messages to a CapturedStream of their own, which ends with
        // the test body, so the setting must not carry over into the next test.
        TEResetErrorFile();
    }

    // A fresh directory below the test's folder.
    static std::string FreshDir(const std::string &name)
    {
        const std::string path = testFolder() + "/" + name;
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }
};

TEST_F(OutputWriterTest, EveryKeyOpensItsFileWithItsTitle)
{
    for (int &written : CRWriteOutputFile) {
        written = 1;
    }
    const std::string directory = FreshDir("all");
    // A directory already holding the name makes this one file fail to open. Its handle stays null
    // while the others open, and the steps below have to cope with that.
    fs::create_directory(directory + "/modes.out");  // cannot be created as a file
    OutputWriterSetOutputDir(directory.c_str());
    OutputWriterInitialise();
    EXPECT_EQ(OWModesFilePtr, nullptr);
    EXPECT_NE(OWModuleStatesFilePtr, nullptr);
    OutputWriterTimeStep();
    OutputWriterFinish();
    OutputWriterCleanup();
    std::set<std::string> written;
    for (const fs::directory_entry &entry : fs::directory_iterator(directory)) {
        written.insert(entry.path().filename().string());
    }
    // The count includes the directory modes.out made above, since the iterator lists directories
    // too. The 31 names are therefore the 30 files written and this one directory.
    EXPECT_EQ(written.size(), 31u);
    for (int id = 0; id < OW_NR_OF_REPORT_FILES; id++) {
        const OWReportFile_t &file = OWReportFiles[id];
        if (file.fileName == nullptr) {
            // These two keys have no file name in the table, so there is nothing to look for on
            // disk.
            EXPECT_TRUE(id == MODE_MS_CHANGES || id == POWER_AVG_MODULES) << id;
            continue;
        }
        // The table holds the address of each global handle, so this reads the handle itself and
        // shows that cleanup set it back to null.
        EXPECT_EQ(*file.handle, nullptr) << file.fileName;
        EXPECT_EQ(written.count(file.fileName), 1u) << file.fileName;
        // The entry for MODES is a directory here and has no text to search for a title.
        if (id != MODES) {
            const std::string text = owtest::ReadFile(directory + "/" + file.fileName);
            EXPECT_NE(text.find(std::string("# File Contents:   ") + file.title + "\n"), std::string::npos)
                << file.fileName;
        }
    }
    EXPECT_STREQ(OWReportFiles[POWER_LOW].title, "Lowe Power Values");
    // A second cleanup closes nothing.
    OutputWriterCleanup();
}

void RecordInit() { gHookCalls.push_back("init"); }
void RecordStep() { gHookCalls.push_back("step"); }
void RecordFinish() { gHookCalls.push_back("finish"); }
void RecordCleanup() { gHookCalls.push_back(OWModeChangesFilePtr == nullptr ? "cleanup after closing" : "cleanup"); }

TEST_F(OutputWriterTest, HooksRunWithoutEnabledFilesAndAfterTheFilesClose)
{
    // First a run with all four hooks null, which has to pass without a call; the hooks are set
    // only after it.
    OutputWriterInitialise();
    OutputWriterCleanup();
    EXPECT_TRUE(gHookCalls.empty());  // none is set
    quorngOutputWritersInit = RecordInit;
    quorngOutputWritersTimeStep = RecordStep;
    quorngOutputWritersFinish = RecordFinish;
    quorngOutputWritersCleanup = RecordCleanup;
    OutputWriterInitialise();
    OutputWriterTimeStep();
    OutputWriterTimeStep();
    OutputWriterFinish();
    OutputWriterCleanup();
    EXPECT_EQ(gHookCalls, (std::vector<std::string>{"init", "step", "step", "finish", "cleanup after closing"}));
    EXPECT_EQ(OWFirstTimeStep, 0);
}

TEST_F(OutputWriterTest, SettingsActAtTheNextInitialise)
{
    OutputWriterInitialise();
    // Both setters are called during a run, and the two checks after them still see the old
    // values: the plain line end and the relative reference time. The change shows only after the
    // second initialise.
    OWSetNewLineDOS(1);
    OWSetTimeType(QUOR_ABSOLUTE_TIME);
    EXPECT_STREQ(OWNewLine, "\n");
    // The fixture's reference date is at 06:30:00, and 6.5 * 3600 = 23400 s is that time of day.
    // With absolute times the reference time becomes 0.
    EXPECT_DOUBLE_EQ(OWReferenceTime, 6.5 * 3600.0);
    OutputWriterCleanup();
    OutputWriterInitialise();
    EXPECT_STREQ(OWNewLine, "\r\n");
    EXPECT_DOUBLE_EQ(OWReferenceTime, 0.0);
    EXPECT_DOUBLE_EQ(OWReferenceDate, IRTimelineRefDate);
    EXPECT_STREQ(OWCurrentTimeText, owtest::kGenerationTime);
    EXPECT_EQ(OWFirstTimeStep, 1);
    EXPECT_EQ(OWPowerOutputFormat, nullptr);  // no run-time experiment
    EXPECT_EQ(OWBusRateOutputFormat, nullptr);
    EXPECT_EQ(OWGetSkipExecZeros(), 0);
}

TEST_F(OutputWriterTest, ValueRowsFollowTheReportingInterval)
{
    struct Case {
        int interval;
        std::vector<int> dueSteps;  // of the first 202 calls, counted from 1
    } cases[] = {{100, {1, 101, 201}}, {1, {}}, {0, {}}, {-5, {}}, {250, {1}}};
    for (const Case &c : cases) {
        OWReportingInterval = c.interval;
        std::vector<int> due;
        // The counter starts at 0 while dueSteps counts from 1, hence the + 1. For an interval of
        // 100 the counters 0, 100 and 200 are due, listed as 1, 101 and 201; for 250 only counter
        // 0 is due within the 202 calls.
        for (int counter = 0; counter < 202; counter++) {
            if (OWReportingStepDue(counter)) {
                due.push_back(counter + 1);
            }
        }
        // For intervals of 1 and below the table leaves dueSteps empty, and only the number of due
        // calls is compared.
        if (c.interval > 1) {
            EXPECT_EQ(due, c.dueSteps) << c.interval;
        } else {
            EXPECT_EQ(due.size(), 202u) << c.interval;  // every step, also for an interval below 1
        }
    }
}

TEST_F(OutputWriterTest, OutputDirectoryRules)
{
    const std::string base = FreshDir("dirs");
    // A relative execution directory two levels deep whose joined path has 479 characters, each
    // level's name of at most 255 characters however long the test's folder's path is.
    const std::string parent((479 - base.size() - 2) / 2, 'x');
    // The first level is made beforehand, so only the last level is left for the initialise to
    // create.
    fs::create_directory(base + "/" + parent);
    // The second level takes what is left of the 479 characters after the base, the parent and two
    // separators. With a base of 79 characters the parent has (479 - 79 - 2) / 2 = 199 and this
    // name 479 - 79 - 1 - 199 - 1 = 199, and 79 + 1 + 199 + 1 + 199 = 479.
    const std::string deep = parent + "/" + std::string(479 - base.size() - 1 - parent.size() - 1, 'y');
    struct Case {
        const char *name;
        std::string setDirectory;  // empty: not set
        std::string execution;     // empty: not defined
        int inSubDirectory;
        std::string expected;
    } cases[] = {
        {"nothing set", "", "", 0, "."},
        {"relative below the set directory", base, "run", 0, base + "/run"},
        {"relative that cannot be created", base + "/missing", "run", 0, base + "/missing"},
        {"absolute replaces", base, base + "/abs", 0, base + "/abs"},
        {"time-stamped sub-directory", base, "", 1, base + "/07Mar2025-140509"},
        {"no sub-directory with an execution directory", base, "exec", 1, base + "/exec"},
        {"joined path of 479 characters", base, deep, 0, base + "/" + deep},
        {"joined path of 480 characters", base, deep + "y", 0, base},
    };
    for (const Case &c : cases) {
        // Forgets the directory set by the previous case; the first case depends on none being set
        // and expects ".".
        OutputWriterResetSettings();
        if (!c.setDirectory.empty()) {
            OutputWriterSetOutputDir(c.setDirectory.c_str());
        }
        // An empty text in the table means that no execution directory is defined, so the flag
        // follows from the text.
        CRExecDirectoryDefined = !c.execution.empty();
        QUORStringCopy(CRExecutionDirectory, sizeof(CRExecutionDirectory), c.execution.c_str());
        SetSetting(OUTFILES_IN_SUBDIR, c.inSubDirectory);
        OutputWriterInitialise();
        EXPECT_STREQ(OutputWriterDirectoryName(), c.expected.c_str()) << c.name;
        OutputWriterCleanup();
    }
    EXPECT_TRUE(fs::is_directory(base + "/run"));
    EXPECT_TRUE(fs::is_directory(base + "/07Mar2025-140509"));
    // A set directory that does not exist is not created. That is why "run" below it could not be
    // made either, and the name fell back to the set directory in that case.
    EXPECT_FALSE(fs::exists(base + "/missing"));
    // Its last component can pass the file system's name limit (with a short temporary folder),
    // which the throwing query would report as an exception.
    std::error_code nameTooLong;
    EXPECT_FALSE(fs::exists(base + "/" + deep + "y", nameTooLong));
}

TEST_F(OutputWriterTest, AnAbsoluteDirectoryThatCannotBeCreatedKeepsThePreviousOne)
{
    CapturedStream messages;
    TESetErrorFile(messages.file());
    const std::string base = FreshDir("keep");
    OutputWriterSetOutputDir(base.c_str());
    CRExecDirectoryDefined = 1;
    const std::string blocked = base + "/file/sub";
    // A regular file stands where the path needs a folder, so "file/sub" cannot be created
    // whatever the permissions are.
    owtest::WriteFile(base + "/file", "not a directory");
    QUORStringCopy(CRExecutionDirectory, sizeof(CRExecutionDirectory), blocked.c_str());
    CRWriteOutputFile[CONFLICTS] = 1;
    OutputWriterInitialise();
    EXPECT_STREQ(OutputWriterDirectoryName(), base.c_str());
    EXPECT_NE(OWConflictsFilePtr, nullptr);
    EXPECT_NE(messages.text().find("Could not create output directory " + blocked), std::string::npos)
        << messages.text();
    EXPECT_NE(TEExecutionState, TE_STATE_ABORTED);
}

// A report file that cannot be created is not lost without a word: each gives one Warning with
// its path on the executor's message stream, and the run goes on.
TEST_F(OutputWriterTest, EveryReportFileThatCannotBeCreatedGivesOneWarning)
{
    for (int &written : CRWriteOutputFile) {
        written = 1;
    }
    CapturedStream messages;
    TESetErrorFile(messages.file());
    // The count is set to 0 so that entry 0, checked at the end, is the first warning of this run.
    TENrOfDirectErrors = 0;
    const std::string base = FreshDir("unwritable");
    const std::string blocked = base + "/file";  // a regular file where the folder should be
    owtest::WriteFile(blocked, "not a directory");
    OutputWriterSetOutputDir(blocked.c_str());
    OutputWriterInitialise();
    OutputWriterTimeStep();
    OutputWriterFinish();
    OutputWriterCleanup();

    std::vector<std::string> expected;
    for (const OWReportFile_t &file : OWReportFiles) {
        if (file.fileName != nullptr) {
            expected.push_back("TimelineExecutor: Warning: Cannot create report file " + blocked + "/" + file.fileName +
                               ": Not a directory");
        }
    }
    std::vector<std::string> warned = messages.lines();  // in the order the files open
    // The files need not open in the order of the table, so both lists are sorted before they are
    // compared as a whole.
    std::sort(warned.begin(), warned.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(warned, expected);
    ASSERT_EQ(TENrOfDirectErrors, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(TEDirectError[0].severity, QUOR_WARNING);
    EXPECT_NE(TEExecutionState, TE_STATE_ABORTED);
}

// The warning of a report file that cannot be created says why: what the name holds when it is
// not a file (a link is followed), else the system's reason.
TEST_F(OutputWriterTest, AReportFileThatCannotBeCreatedIsWarnedAboutWithItsReason)
{
    const std::string base = FreshDir("reasons");
    fs::create_directories(base + "/folder/modes.out");
    fs::create_directories(base + "/pipe");
    // Opening a named pipe for writing normally blocks until a reader opens it, and there is no
    // reader here. The call under test has to recognise the pipe and return, or the test would
    // hang.
    ASSERT_EQ(mkfifo((base + "/pipe/modes.out").c_str(), 0600), 0);
    fs::create_directories(base + "/link");
    fs::create_symlink(base + "/pipe/modes.out", base + "/link/modes.out");
    const struct {
        const char *folder;
        const char *reason;
    } cases[] = {
        {"folder", "Is a directory"},
        {"pipe", "Is a named pipe, not a regular file"},
        {"link", "Is a named pipe, not a regular file"},
        {"missing", "No such file or directory"},
    };
    for (const auto &testCase : cases) {
        CapturedStream messages;
        TESetErrorFile(messages.file());
        const std::string directory = base + "/" + testCase.folder;
        // Calls the creating function directly, without an initialise, so each folder yields
        // exactly the one message compared below.
        EXPECT_EQ(OWCreateReportFile(directory.c_str(), "modes.out"), nullptr) << testCase.folder;
        EXPECT_EQ(messages.lines(), std::vector<std::string>{"TimelineExecutor: Warning: Cannot create report file " +
                                                             directory + "/modes.out: " + testCase.reason});
        TEResetErrorFile();
    }
    // The refused pipe must still be there; creating the report may not replace or remove it.
    EXPECT_TRUE(fs::is_fifo(base + "/pipe/modes.out"));
}

TEST_F(OutputWriterTest, OutputDirectorySetterBounds)
{
    OutputWriterResetSettings();
    EXPECT_EQ(OutputWriterDirectoryName(), nullptr);  // before the first initialise
    // The text that is too long goes first, while the flag is still 0 from the reset, so the check
    // shows that it was refused. One character less, 479, is accepted and stored whole.
    OutputWriterSetOutputDir(std::string(480, 'd').c_str());
    EXPECT_EQ(OWOutputDirectorySet, 0);
    OutputWriterSetOutputDir(std::string(479, 'd').c_str());
    EXPECT_EQ(OWOutputDirectorySet, 1);
    EXPECT_EQ(std::string(OWOutputDirectory), std::string(479, 'd'));
}

}  // namespace
