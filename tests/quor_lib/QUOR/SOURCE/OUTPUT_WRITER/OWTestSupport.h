// Helpers of the report writer tests: a fixture that fixes the clock, gives the configuration
// its defaults, lets the timeline and the executor hold a small in-memory run and returns every
// module to its state at load; golden files and the texts of written files.
#ifndef OW_TEST_SUPPORT_H
#define OW_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "../EVENT_HANDLER/EHTestSupport.h"
#include "CRDataHandler.h"
#include "CapturedStream.h"
#include "ConfigReader.h"
#include "InputReader.h"
#include "OWColumns.h"
#include "OWEventFileWriter.h"
#include "OWFileHeader.h"
#include "OWReportFiles.h"
#include "OutputWriter.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "TEErrorHandler.h"
#include "TestFolder.h"
#include "TimelineExecutor.h"

namespace owtest {

// Power model hooks that answer yes and no.
inline QUORBool_t Yes() { return 1; }
inline QUORBool_t No() { return 0; }

inline std::string DataDir()
{
    return std::string(QUOR_TEST_DATA_DIR) + "/quor_lib/QUOR/SOURCE/OUTPUT_WRITER/data";
}

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string Golden(const std::string &name)
{
    return ReadFile(DataDir() + "/" + name);
}

// Compares text with the golden file; a difference leaves the written text in the working
// directory for inspection.
inline void ExpectGolden(const std::string &name, const std::string &text)
{
    const std::string golden = Golden(name);
    if (text != golden) {
        WriteFile(name, text);
    }
    EXPECT_EQ(text, golden) << "written: " << name;
}

// Only the named report files are written, without file headers, into a fresh folder of the
// test's folder; answers the folder.
inline std::string WriteOnlyFiles(std::initializer_list<int> ids, const std::string &folder)
{
    for (int &written : CRWriteOutputFile) {
        written = 0;
    }
    for (int id : ids) {
        CRWriteOutputFile[id] = 1;
    }
    CRSetting[WRITE_FILES_HEADERS].value.boolValue = 0;
    const std::string directory = testFolder() + "/" + folder;
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    OutputWriterSetOutputDir(directory.c_str());
    return directory;
}

// An absolute date-time of an ITL date text.
inline double Date(const char *text)
{
    double value = 0.0;
    QUORConvertDateTime(text, QUOR_ABSOLUTE_TIME, QUOR_ITL_FORMAT, &value);
    return value;
}

// The clock of the tests: 2025-03-07T14:05:09.
inline time_t FixedClock()
{
    return 1741356309;
}

// The generation time text of the fixed clock in the ITL layout.
constexpr const char *kGenerationTime = "7-March-2025_14:05:09";

// Sets a boolean setting of the configuration.
inline void SetSetting(int index, int value)
{
    CRSetting[index].value.boolValue = value;
}

// Every test starts from the configuration's defaults (but no time-stamped sub-directory), a
// fixed clock, a timeline with its
// reference date at 2025-03-01T06:30:00 running from 0 to one day, and ends with every module as
// at load.
class OWTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigReaderSetDefaults();
        SetSetting(OUTFILES_IN_SUBDIR, 0);
        QUORSetOutputFullJulian(0);
        OWSetClock(FixedClock);
        IRTimelineRefDate = Date("01-Mar-2025_06:30:00");
        IRTimelineStartTime = 0.0;
        IRTimelineEndTime = 86400.0;
        TECurrentTime = 0.0;
    }

    void TearDown() override
    {
        OutputWriterCleanup();
        OutputWriterResetSettings();
        OWResetEVFSettings();
        OWSetClock(nullptr);
        ConfigReaderCleanup();
        ConfigReaderSetDefaults();
        QUORSetOutputFullJulian(0);
        CRExecDirectoryDefined = 0;
        CRExecutionDirectory[0] = '\0';
        CRITLHasNoHeader = 0;
        IRTimelineRefDate = 0.0;
        IRTimelineStartTime = 0.0;
        IRTimelineEndTime = 0.0;
        TECurrentTime = 0.0;
        TEResetConflicts();
        quorngOutputWritersInit = nullptr;
        quorngOutputWritersTimeStep = nullptr;
        quorngOutputWritersFinish = nullptr;
        quorngOutputWritersCleanup = nullptr;
    }
};

// The event handler as well: it holds the definitions and the occurrences of an input event file
// whose reference date is the timeline's.
class OWEventsTest : public OWTest {
protected:
    void SetUp() override
    {
        OWTest::SetUp();
        EHSetErrorFile(messages_.file());
        DRInitialiseRecords();
    }

    void TearDown() override
    {
        OutputWriterCleanup();
        EHFixedEventTarget = EHGlobalEventTarget = EHPTBEventTarget = EHQUOREventTarget = 0;
        EventHandlerCleanup();
        EHCleanupErrorBuffer();
        DRFreeDescriptionRecords();
        OWTest::TearDown();
    }

    // definitions: lines of an event definition file; events: occurrence lines, times after the
    // timeline's reference date.
    void StartEvents(const std::string &definitions, const std::string &events)
    {
        ehtest::WriteFile(testFolder() + "/events.ow.def", definitions);
        EHSetDefDirectory(testFolder().c_str());
        EHSetDefFile("events.ow.def");
        EHFixedEventSource = EHGlobalEventSource = 1;
        ehtest::UseEventFile(IRTimelineRefDate, 0.0, events);
        EHCurrentDateTime = IRTimelineRefDate;
        EventHandlerInitialise();
        ASSERT_EQ(EHExecutionState, EH_STATE_INITIALISED) << messages_.text();
    }

    CapturedStream messages_;
};

}  // namespace owtest

#endif
