/*
 * Checks the header that the output writer puts on top of its report files, and how such a file
 * reaches the disk. The fixture reads run.cfg, enables three reports that differ in their kind of
 * header and sends them to the test's folder. A test then changes settings, initialises the writer
 * and reads the files after the cleanup. Expected text comes from golden files or from fragments
 * built out of the same settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "CRErrorHandler.h"
#include "DescriptionReader.h"
#include "QUORStringUtils.h"
#include "OWTestSupport.h"

namespace {

using owtest::SetSetting;

// The report files of one kind of header each, written into the test's folder after the
// configuration file run.cfg (revision 1.4, mission Kiwi) was read.
class OWFileHeaderTest : public owtest::OWTest {
protected:
    // The configuration is read before the settings are changed and before a test initialises the
    // writer. With OUTFILES_IN_SUBDIR at 0 the reports lie directly in the test's folder, where
    // Written looks for them.
    void SetUp() override
    {
        OWTest::SetUp();
        // Opened once and shared by the tests of this process; messages of the readers are
        // discarded there.
        static FILE *sink = fopen("/dev/null", "w");
        CRSetErrorFile(sink);
        ConfigReaderSetBaseDir(owtest::DataDir().c_str());
        ConfigReaderSetFileName("run.cfg");
        ConfigReaderInitialise();
        SetSetting(OUTFILES_IN_SUBDIR, 0);
        for (int id : {MODE_CHANGES, ACTIONS, VERSIONS}) {
            CRWriteOutputFile[id] = 1;
        }
        OutputWriterSetOutputDir(testFolder().c_str());
    }

    void TearDown() override
    {
        CRCleanupErrorBuffer();
        OWTest::TearDown();
    }

    // The cleanup has to come before the read: report output is buffered, so a short file is still
    // empty on disk while it is open.
    static std::string Written(const char *fileName)
    {
        OutputWriterCleanup();
        return owtest::ReadFile(testFolder() + "/" + fileName);
    }
};

// One run writes all three files, so the cleanup is called directly and each file is read
// afterwards.
TEST_F(OWFileHeaderTest, HeaderKindsWithRelativeTimes)
{
    OutputWriterInitialise();
    OutputWriterCleanup();
    EXPECT_EQ(owtest::ReadFile(testFolder() + "/mode_changes.out"), owtest::Golden("header_plain_relative.out"));
    EXPECT_EQ(owtest::ReadFile(testFolder() + "/actions.out"), owtest::Golden("header_timeline_relative.out"));
    EXPECT_EQ(owtest::ReadFile(testFolder() + "/versions.out"), owtest::Golden("header_none.out"));
}

TEST_F(OWFileHeaderTest, TimelineHeaderWithAbsoluteTimesInTheCommaSeparatedLayout)
{
    SetSetting(OUTPUT_CSV_FORMAT, 1);
    OWSetTimeType(QUOR_ABSOLUTE_TIME);
    OWSetNewLineDOS(1);
    OutputWriterInitialise();
    EXPECT_EQ(Written("actions.out"), owtest::Golden("header_timeline_absolute_csv.out"));
}

TEST_F(OWFileHeaderTest, CommaSeparatedReferenceDateIsAComment)
{
    SetSetting(OUTPUT_CSV_FORMAT, 1);
    // Without alignment the reference date keeps its time of day, 06:30:00, and the window
    // therefore starts at 00:00:00 and ends one day later, at 1_00:00:00.
    OWSetAlignDate(0);
    OutputWriterInitialise();
    const std::string text = Written("actions.out");
    EXPECT_NE(text.find("\n#Ref_date: 1-March-2025_06:30:00\nStart_time: 00:00:00\nEnd_time: 1_00:00:00\n\n"),
              std::string::npos)
        << text;
}

TEST_F(OWFileHeaderTest, HeaderSettings)
{
    // Without headers the files are empty.
    SetSetting(WRITE_FILES_HEADERS, 0);
    OutputWriterInitialise();
    EXPECT_EQ(Written("actions.out"), "");
    // A timeline without header keywords: the general header alone.
    SetSetting(WRITE_FILES_HEADERS, 1);
    CRITLHasNoHeader = 1;
    OutputWriterInitialise();
    const std::string timelineHeader = owtest::Golden("header_timeline_relative.out");
    // The part before "Version:" is the general header; the + 1 keeps the line end in front of
    // that keyword.
    EXPECT_EQ(Written("actions.out"), timelineHeader.substr(0, timelineHeader.find("\nVersion:") + 1));
    // Input files with their directories.
    CRITLHasNoHeader = 0;
    SetSetting(WRITE_FILE_DIRS, 1);
    OutputWriterInitialise();
    const std::string text = Written("versions.out");
    EXPECT_NE(text.find("# Input CFG:       " + owtest::DataDir() + "/run.cfg (1.4)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# Input Timeline:  " + std::string(InputReaderGetBaseDir()) + "/kiwi.itl\n"),
              std::string::npos)
        << text;
}

TEST_F(OWFileHeaderTest, DescriptionAndMissionDatabaseLines)
{
    DRNrOfExperiments = 1;  // the header reads the count alone
    DRMDBVersion.defined = 1;
    QUORStringCopy(DRMDBVersion.version, sizeof(DRMDBVersion.version), "MDB_3");
    std::string lines[2];
    // The description text is filled in both rounds, so the flag alone decides whether the quoted
    // text is written. The flag also serves as the index into lines.
    for (int hasText : {1, 0}) {
        DRMDBVersion.hasDescription = hasText;
        QUORStringCopy(DRMDBVersion.description, sizeof(DRMDBVersion.description), "Release three");
        OutputWriterInitialise();
        lines[hasText] = Written("versions.out");
    }
    // The count has no experiment records behind it, so it goes back to 0 as soon as both files
    // are written.
    DRNrOfExperiments = 0;
    DRMDBVersion = DRMDBVersion_t{};
    const std::string edf = "# Input EDF:       " + std::string(DescriptionReaderGetFileName(0)) + "\n";
    EXPECT_NE(lines[1].find("# Input CFG:       run.cfg (1.4)\n" + edf + "# MDB version:     MDB_3 \"Release three\"\n#\n"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[0].find(edf + "# MDB version:     MDB_3\n#\n"), std::string::npos) << lines[0];
}

// File names match regardless of case, and a version is found only under the reader that loaded
// the file: run.cfg asked for as a description file gives 0, as does a file that was not loaded.
TEST_F(OWFileHeaderTest, FileVersionsOfTopLevelFiles)
{
    char revision[QUOR_MAX_REVISION_LENGTH] = "";
    EXPECT_EQ(OWGetFileVersion("RUN.CFG", OW_READER_CONFIG, revision), 1);
    EXPECT_STREQ(revision, "1.4");
    EXPECT_EQ(OWGetFileVersion("other.cfg", OW_READER_CONFIG, revision), 0);
    EXPECT_EQ(OWGetFileVersion("run.cfg", OW_READER_DESCRIPTION, revision), 0);
    EXPECT_EQ(OWGetFileVersion("run.cfg", 4, revision), 0);
}

// A report file reaches the disk in whole pieces of 8 KiB and its rest at the close, so that a run
// ended by a signal leaves one of less than 8 KiB empty and cuts a longer one at a multiple of 8 KiB.
TEST_F(OWFileHeaderTest, ReportFileReachesTheDiskInPiecesOf8KiB)
{
    const std::string directory = testFolder();
    const std::string path = directory + "/rows.out";
    FILE *stream = OWOpenOutputFile("rows.out", directory.c_str(), "Rows", 0, 1);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(owtest::ReadFile(path), "") << "the header alone";
    // 200 rows of 100 bytes make 20000 bytes, more than two pieces of 8192. Unless the header adds
    // 4576 bytes or more, the file on disk is cut at 16384 until the close writes the rest.
    const std::string row = std::string(99, 'r') + "\n";
    for (int i = 0; i < 200; ++i) {
        fputs(row.c_str(), stream);
    }
    const std::string cut = owtest::ReadFile(path);
    EXPECT_EQ(OWCloseReportFile(stream, directory.c_str(), "rows.out"), 0);
    const std::string whole = owtest::ReadFile(path);
    ASSERT_GT(whole.size(), 16384u);
    EXPECT_EQ(cut.size(), whole.size() / 8192 * 8192);
    // The early content must be an unchanged beginning of the final file, so the close only
    // appends.
    EXPECT_EQ(whole.compare(0, cut.size(), cut), 0);
}

TEST_F(OWFileHeaderTest, GenerationTimeReadsTheClock)
{
    // A constant can be expected here because the test support replaces the running clock with a
    // fixed time.
    EXPECT_DOUBLE_EQ(OWGetCurrentTime(), owtest::Date("07-Mar-2025_14:05:09"));
}

}  // namespace
