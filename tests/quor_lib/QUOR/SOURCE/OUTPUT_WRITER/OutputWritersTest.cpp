/*
 * Tests the extension layer of the output writer: the registry that passes init, step, finish and
 * cleanup on to its writers, the helper that formats texts and opens and closes files, and the
 * mode writer run end to end. Registry tests put recording writers straight into the registry's
 * list and compare the order of calls in gCalls. End-to-end tests go through RunModeWriters, which
 * connects the registry to the engine core's hooks and steps the rig. The registry, the hooks and
 * the configuration are global, so TearDown has to bring each back. Failure tests capture the
 * executor's messages and compare them whole.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CRFileReader.h"
#include "ExtAppMetaData.h"
#include "ModeMSChangesWriter.h"
#include "ObjectWriter.h"
#include "OWRunRig.h"
#include "OWTestSupport.h"
#include "OutputWriterHelper.h"
#include "OutputWriters.h"

namespace {

namespace fs = std::filesystem;
using quorng::OutputWriterHelper;
using quorng::OutputWriters;

// Shared by the recording writers of a test, so that the order of calls between writers can be
// compared and not just the calls of each one.
std::vector<std::string> gCalls;

// Where a writer runs out of memory.
enum class Throws { Never, InInit, InCleanup };

// A writer that records its calls and becomes ready as told, or runs out of memory in its init or
// its cleanup.
class RecordingWriter : public quorng::IOutputWriter {
public:
    // The writer keeps the pointer and reads the flag at each query, so a test can change a
    // writer's readiness between two runs. The flag has to outlive the writer's use.
    RecordingWriter(const std::string &name, bool *ready, Throws throws = Throws::Never)
        : name_(name), ready_(ready), throws_(throws)
    {
    }
    void init() override
    {
        // Recorded before the throw, so that an init or cleanup that fails still appears in the
        // list.
        gCalls.push_back(name_ + " init");
        if (throws_ == Throws::InInit) {
            throw std::bad_alloc();
        }
    }
    bool isInitialised() const override { return *ready_; }
    void timeStep() override { gCalls.push_back(name_ + " step"); }
    void finish() override { gCalls.push_back(name_ + " finish"); }
    void cleanup() override
    {
        gCalls.push_back(name_ + " cleanup");
        if (throws_ == Throws::InCleanup) {
            throw std::bad_alloc();
        }
    }

private:
    std::string name_;
    bool *ready_;
    Throws throws_;
};

class OutputWritersTest : public owtest::OWTest {
protected:
    void SetUp() override
    {
        OWTest::SetUp();
        gCalls.clear();
        for (int &written : CRWriteOutputFile) {
            written = 0;
        }
        directory_ = testFolder() + "/extension";
        fs::create_directories(directory_);
        OutputWriterSetOutputDir(directory_.c_str());
    }

    void TearDown() override
    {
        // Comes before the registry is emptied, because the hooks may still lead to its writers
        // and an open run has to be cleaned up through them. The base TearDown sets the hooks to
        // null afterwards.
        OutputWriterCleanup();
        OutputWriters::reset();
        quorng::ExtAppMetaData::instance().reset();
        rig_.Uninstall();
        CRMissionID[0] = '\0';
        CRConfigFileLoaded = 0;
        OWTest::TearDown();
    }

    // A run of steps with the registry behind the report writers' hooks.
    void RunModeWriters(const char *mission, int steps)
    {
        owtest::Copy(CRMissionID, mission);
        // Calling this for a second run in the same test adds no second writer. The hooks must be
        // in place before OutputWriterInitialise, which calls the init hook.
        OutputWriters::registerWriters();
        quorngOutputWritersInit = OutputWriters::init;
        quorngOutputWritersTimeStep = OutputWriters::timeStep;
        quorngOutputWritersFinish = OutputWriters::finish;
        quorngOutputWritersCleanup = OutputWriters::cleanup;
        rig_.Install();
        OutputWriterInitialise();
        for (int i = 0; i < steps; i++) {
            // The rig moves first and the writers report afterwards, so each row shows the state
            // of its own step. The steps are a minute apart, starting at 0.
            rig_.Step(60.0 * i);
            OutputWriterTimeStep();
        }
        OutputWriterFinish();
        OutputWriterCleanup();
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(directory_)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives its entries in no fixed order, so the names are sorted to be
        // comparable with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string directory_;
    owtest::RunRig rig_;
};

TEST_F(OutputWritersTest, WritersAreRegisteredOnceAndAnUnreadyOneSitsOutItsRun)
{
    OutputWriters::registerWriters();
    OutputWriters::registerWriters();
    ASSERT_EQ(OutputWriters::s_outputWriters.size(), 1u);
    EXPECT_NE(dynamic_cast<quorng::ModeMSChangesWriter *>(OutputWriters::s_outputWriters[0].get()), nullptr);
    OutputWriters::reset();
    bool firstReady = false;
    bool secondReady = true;
    // The list is filled directly, in place of registerWriters, so that only recording writers
    // take part. The list owns them, and they stay in it from one run to the next.
    OutputWriters::s_outputWriters.push_back(std::make_unique<RecordingWriter>("A", &firstReady));
    OutputWriters::s_outputWriters.push_back(std::make_unique<RecordingWriter>("B", &secondReady));
    OutputWriters::init();
    OutputWriters::timeStep();
    OutputWriters::finish();
    OutputWriters::cleanup();
    // A is not ready after its init, so it is cleaned up before the first step and gets no step,
    // finish or second cleanup. B runs through the whole sequence.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A init", "B init", "A cleanup", "B step", "B finish", "B cleanup"}));
    gCalls.clear();
    // The same writer A reports ready this time and takes part again, which shows that sitting out
    // one run does not remove it from the registry.
    firstReady = true;
    OutputWriters::init();
    OutputWriters::timeStep();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A init", "B init", "A step", "B step"}));
    EXPECT_EQ(OutputWriters::s_outputWriters.size(), 2u);
}

// An init aborted in a writer's init leaves none of the writers whose init began open, though none
// of them became one of the run's ready writers that the cleanup of the aborted run reaches.
TEST_F(OutputWritersTest, AnAbortedInitCleansUpEveryWriterWhoseInitBegan)
{
    bool ready = true;
    OutputWriters::s_outputWriters.push_back(std::make_unique<RecordingWriter>("A", &ready));
    OutputWriters::s_outputWriters.push_back(std::make_unique<RecordingWriter>("B", &ready, Throws::InInit));
    OutputWriters::s_outputWriters.push_back(std::make_unique<RecordingWriter>("C", &ready));
    EXPECT_THROW(OutputWriters::init(), std::bad_alloc);
    OutputWriters::cleanup();
    // C is missing because its init had not begun when B threw. A and B appear once each, so the
    // explicit cleanup after the aborted init does not clean them a second time.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A init", "B init", "A cleanup", "B cleanup"}));
}

// A cleanup that runs out of memory in one writer (a write error it cannot report) still cleans
// up the writers after it, so that none keeps its file open, and passes the failure on.
TEST_F(OutputWritersTest, ACleanupThatFailsInOneWriterCleansUpTheOthers)
{
    bool ready = true;
    OutputWriters::s_outputWriters.push_back(std::make_unique<RecordingWriter>("A", &ready, Throws::InCleanup));
    OutputWriters::s_outputWriters.push_back(std::make_unique<RecordingWriter>("B", &ready));
    OutputWriters::init();
    // Drops the two init entries, so that the comparison below covers the cleanup alone.
    gCalls.clear();
    EXPECT_THROW(OutputWriters::cleanup(), std::bad_alloc);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A cleanup", "B cleanup"}));
}

TEST_F(OutputWritersTest, ValuesAndTexts)
{
    // The result is not padded to the width of 10; only the two decimals show.
    EXPECT_EQ(OutputWriterHelper::formatValue(CR_FORMAT_FP, 10, 2, 2.5), "2.50");
    EXPECT_EQ(OutputWriterHelper::formatValue(CR_FORMAT_EXP_CAP, 12, 1, 2500.0), "2.5E+03");
    EXPECT_EQ(OutputWriterHelper::formatValue(CR_FORMAT_AUTO, 8, 3, 0.5), "0.5");
    // A format value outside the known ones gives an empty text and not a default format.
    EXPECT_EQ(OutputWriterHelper::formatValue(static_cast<CRFormatType_t>(7), 10, 2, 2.5), "");
    EXPECT_EQ(OutputWriterHelper::formatTotalPowerValue(1.5), "1.500");
    EXPECT_EQ(OutputWriterHelper::expPowerUnit(-1), "Watts");
    // Five blanks are left over for two characters in a width of 7; the odd one goes to the right,
    // so 2 stand before and 3 after. A text wider than the field comes back whole, as the next
    // check shows.
    EXPECT_EQ(OutputWriterHelper::centered("ab", 7), "  ab   ");
    EXPECT_EQ(OutputWriterHelper::centered("abcdefgh", 4), "abcdefgh");
    // The dots count towards the length: 6 leaves 3 characters of text and 3 dots. A text that
    // just fits, as "abc" in 3, gets no dots.
    EXPECT_EQ(OutputWriterHelper::truncate("abcdefgh", 6, true), "abc...");
    EXPECT_EQ(OutputWriterHelper::truncate("abcdefgh", 6, false), "abcdef");
    EXPECT_EQ(OutputWriterHelper::truncate("abc", 3, true), "abc");
    EXPECT_EQ(OutputWriterHelper::getGeneratorVersion(), "1.0.0");
    EXPECT_EQ(OutputWriterHelper::getZemblaFDEVersion(), "DDID appendix-H v2.1");
}

TEST_F(OutputWritersTest, TimeTextsFollowTheReportSettings)
{
    struct Case {
        int type;
        int format;
        const char *label;
        const char *pattern;
    } cases[] = {{QUOR_ABSOLUTE_TIME, 2, "Current time", "dd-mmm-yyyy_hh:mm:ss"},
                 {QUOR_ABSOLUTE_TIME, 0, "Current time", "yy.dddThh:mm:ssZ"},
                 {QUOR_ABSOLUTE_TIME, 1, "Current time", "yyyy.doyThh:mm:ssZ"},
                 {QUOR_RELATIVE_TIME, 1, "Elapsed time", "sddd_hh:mm:ss"},
                 {QUOR_RELATIVE_TIME, 2, "Elapsed time", "ddd_hh:mm:ss"}};
    for (const Case &c : cases) {
        // Label and pattern follow the setters at once, without an initialise between them.
        OWSetTimeType(c.type);
        OWSetTimeFormat(c.format);
        EXPECT_EQ(OutputWriterHelper::getDateTimeLabel(), c.label);
        EXPECT_EQ(OutputWriterHelper::getDateTimePattern(), c.pattern);
    }
    OWSetTimeType(QUOR_RELATIVE_TIME);
    OWSetTimeFormat(QUOR_ITL_FORMAT);
    OutputWriterInitialise();
    // 90 s after the reference date, which has to read as one minute and thirty seconds with no
    // days.
    TECurrentDateTime = IRTimelineRefDate + 90.0;
    EXPECT_EQ(OutputWriterHelper::getCurrentDateTime(), "000_00:01:30");  // from the reference date itself
    EXPECT_EQ(OutputWriterHelper::getTimelineStartTimeAsStr(), "06:30:00");
    // This text names midnight of the reference day, while the time of day, 06:30:00, appears only
    // in the start time checked above.
    EXPECT_EQ(OutputWriterHelper::getTimelineReferenceDateTimeAsStr(), "2025-03-01T00:00:00Z");
    EXPECT_EQ(OutputWriterHelper::getGenerationTime(), "2025-03-07T14:05:09Z");
    EXPECT_DOUBLE_EQ(OutputWriterHelper::getDeltaTime(OWReferenceDate + 5.0), 5.0);
    // The base fixture resets TECurrentTime but not this date, so the test puts it back itself.
    TECurrentDateTime = 0.0;
}

TEST_F(OutputWritersTest, InputFileNamesAndFiles)
{
    EXPECT_EQ(OutputWriterHelper::getConfigFilename(), "");
    CRConfigFileLoaded = 1;
    ConfigReaderSetFileName("run.cfg");
    EXPECT_EQ(OutputWriterHelper::getConfigFilename(), "run.cfg");
    // With this setting on, the name is given with the reader's base directory in front, and the
    // metadata checked further down carries that longer form too.
    owtest::SetSetting(WRITE_FILE_DIRS, 1);
    const std::string joined = std::string(ConfigReaderGetBaseDir()) + "/run.cfg";
    EXPECT_EQ(OutputWriterHelper::getConfigFilename(), joined);
    EXPECT_EQ(OutputWriterHelper::getMDBVersion(), "");
    std::ofstream out;
    OutputWriterHelper::writtenFile_t written;
    EXPECT_FALSE(OutputWriterHelper::openOutFileNoHeader("early.out", out, written));  // no output directory yet
    OutputWriterInitialise();
    // Old content of a different text shows that opening empties the file and does not append to
    // it.
    owtest::WriteFile(directory_ + "/plain.out", "old text\n");
    ASSERT_TRUE(OutputWriterHelper::openOutFileNoHeader("plain.out", out, written));
    out << "new\n";
    out.close();
    EXPECT_EQ(owtest::ReadFile(directory_ + "/plain.out"), "new\n");
    ASSERT_TRUE(OutputWriterHelper::openOutFile("headed.out", "Headed", out, written));
    out.close();
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with this header.
    EXPECT_EQ(owtest::ReadFile(directory_ + "/headed.out").rfind("#\n# Output Filename: headed.out\n", 0), 0u);
    const OutputWriterHelper::metadata_t metaData = OutputWriterHelper::createMetaData("x.out", "X");
    EXPECT_EQ(metaData.fileContents, "X");
    EXPECT_EQ(metaData.quorVersion, "9.2.6.452");
    EXPECT_EQ(metaData.configFileName, joined);
    // A missing folder below the output directory makes the opening fail; it is not created on the
    // way.
    EXPECT_FALSE(OutputWriterHelper::openOutFileNoHeader("missing/file.out", out, written));
}

// The helper's forms for a caller that closes the stream itself (a plug-in's writer), which keep
// their own record of the file written, open the file as the forms that tell it: emptied, or made
// anew with the common report header, and written through the stream.
TEST_F(OutputWritersTest, FormsWithTheirOwnRecordOpenTheFile)
{
    OutputWriterInitialise();
    const struct {
        const char *name;
        std::function<bool(std::ofstream &)> open;
        std::string header;
    } forms[] = {
        {"headed", [](std::ofstream &out) { return OutputWriterHelper::openOutFile("form.out", "Form", out); },
         "#\n# Output Filename: form.out\n"},
        {"no header", [](std::ofstream &out) { return OutputWriterHelper::openOutFileNoHeader("form.out", out); }, ""},
        {"JSON", [](std::ofstream &out) { return OutputWriterHelper::openJSONOutFile("form.out", out); }, ""},
    };
    for (const auto &form : forms) {
        // Written anew for each form, so that each one has old content to empty and does not
        // profit from the form before it.
        owtest::WriteFile(directory_ + "/form.out", "old text\n");
        std::ofstream out;
        ASSERT_TRUE(form.open(out)) << form.name;
        out << "new\n";
        out.close();
        const std::string text = owtest::ReadFile(directory_ + "/form.out");
        // For the forms without a header the expected start is empty and matches trivially; for
        // those, the other two checks carry the test.
        EXPECT_EQ(text.rfind(form.header, 0), 0u) << form.name;
        EXPECT_EQ(text.find("old text"), std::string::npos) << form.name;
        // The last 4 characters are "new" and the line end, written through the caller's stream
        // after whatever header the form put there.
        EXPECT_EQ(text.substr(text.size() - 4), "new\n") << form.name;
    }
}

// The extension layer's files are created where the engine core creates its report files: one
// that cannot be created gives the same single Warning.
TEST_F(OutputWritersTest, ExtensionFilesThatCannotBeCreatedGiveOneWarning)
{
    OutputWriterInitialise();
    const std::string missing = directory_ + "/missing";
    const struct {
        const char *name;
        std::function<bool(std::ofstream &)> open;
    } openers[] = {
        {"headed",
         [](std::ofstream &out) {
             OutputWriterHelper::writtenFile_t written;
             return OutputWriterHelper::openOutFile("missing/x.out", "X", out, written);
         }},
        {"no header",
         [](std::ofstream &out) {
             OutputWriterHelper::writtenFile_t written;
             return OutputWriterHelper::openOutFileNoHeader("missing/x.out", out, written);
         }},
        {"JSON",
         [](std::ofstream &out) {
             OutputWriterHelper::writtenFile_t written;
             return OutputWriterHelper::openJSONOutFile("missing/x.out", out, written);
         }},
        {"headed, own record",
         [](std::ofstream &out) { return OutputWriterHelper::openOutFile("missing/x.out", "X", out); }},
        {"no header, own record",
         [](std::ofstream &out) { return OutputWriterHelper::openOutFileNoHeader("missing/x.out", out); }},
        {"JSON, own record",
         [](std::ofstream &out) { return OutputWriterHelper::openJSONOutFile("missing/x.out", out); }},
        {"object writer",
         [&missing](std::ofstream &) {
             // The object writer opens a stream of its own and leaves the one passed in untouched.
             // The fixed false only fits it into the table; what counts for this entry is the
             // warning compared below.
             quorng::ObjectWriter writer(false);
             writer.initialiseWriter(missing, "x.out");
             return false;
         }},
    };
    for (const auto &opener : openers) {
        // A fresh stream for each opener, so that the comparison shows one warning for each of
        // them and not a sum over several.
        CapturedStream messages;
        TESetErrorFile(messages.file());
        std::ofstream out;
        EXPECT_FALSE(opener.open(out)) << opener.name;
        EXPECT_FALSE(out.is_open()) << opener.name;
        const std::string warning =
            "TimelineExecutor: Warning: Cannot create report file " + missing + "/x.out: No such file or directory";
        EXPECT_EQ(messages.lines(), std::vector<std::string>{warning}) << opener.name;
    }
    TEResetErrorFile();
    // Neither the file nor the folder "missing" may have come into being in the output directory.
    EXPECT_TRUE(Files().empty());
}

// A file of the extension layer that cannot be written whole (a full disk) is named with the
// reason when it is closed, as an Error of the executor's stream that the run goes on after.
TEST_F(OutputWritersTest, ExtensionFilesCutByAWriteErrorAreReportedAtTheirClose)
{
    CapturedStream messages;
    TESetErrorFile(messages.file());
    // Set to running so that the check at the end can tell that the error did not change the
    // state, for instance to aborted.
    TEExecutionState = TE_STATE_RUNNING;
    std::ofstream out;
    OutputWriterHelper::writtenFile_t full;
    // On Linux this device opens normally but refuses each write with "no space left", which
    // imitates a full disk without filling one.
    ASSERT_TRUE(OutputWriterHelper::openStream(out, "/dev/full", std::ios::out, full));
    // The flush makes the write fail here, before the close. The close therefore has to notice a
    // failure that happened earlier and still name its reason.
    out << "a row\n" << std::flush;
    EXPECT_FALSE(OutputWriterHelper::closeOutFile(out, full));
    EXPECT_FALSE(out.is_open());
    std::ofstream whole;
    OutputWriterHelper::writtenFile_t written;
    ASSERT_TRUE(OutputWriterHelper::openStream(whole, directory_ + "/whole.out", std::ios::out, written));
    whole << "a row\n";
    EXPECT_TRUE(OutputWriterHelper::closeOutFile(whole, written));
    // Only the first file appears in the messages; the one written whole closes without a word.
    EXPECT_EQ(messages.lines(),
              std::vector<std::string>{"TimelineExecutor: Error: Cannot write report file /dev/full: "
                                       "No space left on device"});
    EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
    TEResetErrorFile();
    TEExecutionState = TE_STATE_NONE;
}

// A report file cut short is removed as the file its stream wrote: a file that took its name
// since (here between the last write and the close that fails) stays, for the engine core's
// report files and the extension layer's streams alike. Each writes in a child process, which
// alone has the file-size limit (its signal ignored, as a shell's "ulimit -f" leaves it).
TEST_F(OutputWritersTest, ACutReportFileIsRemovedOnlyAsTheFileWritten)
{
    OutputWriterInitialise();
    const std::string directory = OutputWriterDirectoryName();
    const std::string path = directory + "/cut.out";
    // 2000 characters are far more than the limit of 64 bytes set below, so the file cannot be
    // written whole.
    const std::string rows(2000, 'r');
    // Renaming moves the file but not the open stream, which goes on writing to the moved file,
    // while a different file now has the old name. A removal by name alone would delete that
    // second file.
    const auto replaceTheFile = [&path] {
        fs::rename(path, path + ".moved");
        owtest::WriteFile(path, "another's");
    };
    const struct {
        const char *writer;
        std::function<bool()> writeAndClose;
    } writers[] = {
        {"engine core",
         [&] {
             FILE *stream = OWCreateReportFile(directory.c_str(), "cut.out");
             // The text still sits in the stream's buffer if that is large enough, in which case
             // the write that breaks the limit happens only in the close.
             fputs(rows.c_str(), stream);
             replaceTheFile();
             return OWCloseReportFile(stream, directory.c_str(), "cut.out") != 0;
         }},
        {"extension layer",
         [&] {
             std::ofstream out;
             OutputWriterHelper::writtenFile_t written;
             EXPECT_TRUE(OutputWriterHelper::openOutFileNoHeader("cut.out", out, written));
             out << rows;
             replaceTheFile();
             return !OutputWriterHelper::closeOutFile(out, written);
         }},
    };
    for (const auto &writer : writers) {
        const auto writeUnderTheLimit = [&] {
            // By default this signal ends the process when the limit is passed. Ignored, it lets
            // the write fail with an error that the writer can report.
            signal(SIGXFSZ, SIG_IGN);
            // The limit holds for each file separately, so the replacement text of 9 characters
            // still fits below 64 bytes and is written whole.
            const struct rlimit limit = {64, 64};
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool failed = writer.writeAndClose();
            // The child can answer only through its exit code: 0 needs both a reported failure and
            // an untouched replacement file. Using _exit skips the exit handlers and stream
            // flushes inherited from the test program.
            _exit(failed && owtest::ReadFile(path) == "another's" ? 0 : 1);
        };
        EXPECT_EXIT(writeUnderTheLimit(), ::testing::ExitedWithCode(0), "") << writer.writer;
        // The child works in the same directory as the parent, so its files remain after it ends
        // and have to go before the next writer starts.
        fs::remove(path);
        fs::remove(path + ".moved");
    }
}

TEST_F(OutputWritersTest, ModeFilesOnlyForTheirMissionAndWhenChosen)
{
    // Two runs that each lack one condition: first the file is chosen but the mission is another
    // one, then the mission is given but the file is not chosen.
    CRWriteOutputFile[MODE_MS_CHANGES] = 1;
    RunModeWriters("OTHER", 2);
    EXPECT_TRUE(Files().empty());
    CRWriteOutputFile[MODE_MS_CHANGES] = 0;
    RunModeWriters("kiwi", 2);
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(OutputWriters::s_outputWriters.size(), 1u);  // kept for a later run
}

TEST_F(OutputWritersTest, ASingleStepLeavesTheExperimentFilesEmpty)
{
    CRWriteOutputFile[MODE_MS_CHANGES] = 1;
    // A value that shows in the header of the combined file, where it is checked below; TearDown
    // resets the shared metadata.
    quorng::ExtAppMetaData::instance().simulationTimeStep = 0.125;
    RunModeWriters("Kiwi", 1);
    EXPECT_EQ(Files(), (std::vector<std::string>{"mode_ms_changes.out", "mode_ms_changes_CAM.out"}));
    EXPECT_EQ(owtest::ReadFile(directory_ + "/mode_ms_changes_CAM.out"), "");
    const std::string combined = owtest::ReadFile(directory_ + "/mode_ms_changes.out");
    EXPECT_NE(combined.find("# Simulation Timestep:   0.125 s\n#\n\n"), std::string::npos);
    // The first blank line ends the header, and skipping its two line ends leaves the table alone:
    // two heading rows and one row for the single step at time 0.
    EXPECT_EQ(combined.substr(combined.find("\n\n") + 2),
              "Elapsed time,CAM,CAM\nddd_hh:mm:ss,,DETECTOR\n000_00:00:00,ON,COOL\n");
}

}  // namespace
