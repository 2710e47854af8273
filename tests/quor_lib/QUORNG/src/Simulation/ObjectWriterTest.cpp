#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectWriter.h"
#include "ExtensionFileText.h"
#include "ForkedCalls.h"
#include "StoreTestClock.h"
#include "TestFolder.h"

using quorng::ObjectWriter;

namespace {

// A column group whose rows count the rows written so far.
class CountingColumns : public quorng::IWritableObject {
public:
    int writeDataRow(std::stringstream& stream) override
    {
        stream << ++rows;
        return 1;
    }
    int writeRowHeader(std::stringstream& stream) override
    {
        stream << "count";
        return 1;
    }
    int writeRowLegend(std::stringstream& stream) override
    {
        stream << "rows so far";
        return 1;
    }
    int writeRowUnits(std::stringstream& stream) override
    {
        stream << "[-]";
        return 1;
    }
    int rows = 0;
};

struct WriterRig {
    StoreTestClock clock;
    CountingColumns first;
    CountingColumns second;

    void fill(ObjectWriter& writer, const std::string& folder = testFolder())
    {
        writer.setTimeKeeper(&clock);
        writer.addWritableObject(&first);
        writer.addWritableObject(&second);
        writer.initialiseWriter(folder, "out.csv");
    }

    // The text of a run that prepends its header, with that many rows at the clock's date.
    std::string prependedText(int rows) const
    {
        std::string text = "Time,count,count\n,rows so far,rows so far\n,[-],[-]\n";
        for (int row = 1; row <= rows; ++row) {
            text += extensionDateText(clock.now) + "," + std::to_string(row) + "," + std::to_string(row) + "\n";
        }
        return text;
    }
};

TEST(ObjectWriterTest, HeaderAtOpeningThenRowsAndALastRow)
{
    WriterRig rig;
    ObjectWriter writer(false);
    rig.fill(writer);
    double firstRow = rig.clock.now;
    writer.writeEntry();
    rig.clock.now += 60.0;
    writer.finaliseWriter();
    EXPECT_EQ(fileContents(testFolder() + "/out.csv"),
              "Time,count,count\n,rows so far,rows so far\n,[-],[-]\n" + extensionDateText(firstRow) +
                  ",1,1\n" + extensionDateText(firstRow + 60.0) + ",2,2\n");
}

TEST(ObjectWriterTest, PrependedHeaderGoesInFrontOfTheRows)
{
    WriterRig rig;
    ObjectWriter writer(true);
    rig.fill(writer);
    writer.writeEntry();
    writer.finaliseWriter();
    std::string row1 = extensionDateText(rig.clock.now) + ",1,1\n";
    std::string row2 = extensionDateText(rig.clock.now) + ",2,2\n";
    EXPECT_EQ(fileContents(testFolder() + "/out.csv"),
              "Time,count,count\n,rows so far,rows so far\n,[-],[-]\n" + row1 + row2);
}

// Another program that cuts the file short during the run (to nothing, between its rows) takes
// nothing from it: the rows are kept by the writer and written behind the header at the end, and
// nothing of the file is read back.
TEST(ObjectWriterTest, AFileCutShortDuringTheRunHoldsTheHeaderAndEveryRowAtItsEnd)
{
    WriterRig rig;
    ObjectWriter writer(true);
    rig.fill(writer);
    writer.writeEntry();
    writer.writeEntry();
    std::filesystem::resize_file(testFolder() + "/out.csv", 0);
    writer.writeEntry();
    writer.finaliseWriter();
    EXPECT_EQ(fileContents(testFolder() + "/out.csv"), rig.prependedText(4));
}

// Three runs into one folder under umask 0444, as a user that is not root (user 65534 in a child
// where the test runs as root, whose openings pass every mode): the first leaves the file
// write-only, and each later one writes it whole anew, as its owner may write it though not read
// it.
TEST(ObjectWriterTest, AFileLeftWriteOnlyIsWrittenWholeByEveryLaterRun)
{
    namespace fs = std::filesystem;
    const std::string folder = testFolder() + "/runs";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all);
    fs::permissions(testFolder(), fs::perms::others_exec, fs::perm_options::add);
    const std::string path = folder + "/out.csv";
    const fs::perms writeOnly = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (int run = 1; run <= 3; ++run) {
        WriterRig rig;
        const ForkedCalls child = runForkedCalls(
            [&](const ForkedLineSender& send) {
                if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                                       setresuid(65534, 65534, 65534) != 0)) {
                    send("cannot leave root");
                    return;
                }
                umask(0444);
                ObjectWriter writer(true);
                rig.fill(writer, folder);
                writer.writeEntry();
                writer.finaliseWriter();
                send("ran");
            },
            60);
        if (child.lines == std::vector<std::string>{"cannot leave root"}) {
            GTEST_SKIP() << "running as root, and a child cannot become user 65534";
        }
        ASSERT_EQ(child.lines, std::vector<std::string>{"ran"}) << run << ": " << child.ending;
        ASSERT_TRUE(fs::exists(path)) << run;
        EXPECT_EQ(fs::status(path).permissions(), writeOnly) << run;
        fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(fileContents(path), rig.prependedText(2)) << run;
        fs::permissions(path, writeOnly);
    }
}

TEST(ObjectWriterTest, UnopenedFileSkipsEveryWrite)
{
    WriterRig rig;
    ObjectWriter writer(true);
    writer.setTimeKeeper(&rig.clock);
    writer.addWritableObject(&rig.first);
    writer.initialiseWriter(testFolder() + "/missing", "out.csv");
    writer.writeEntry();
    writer.finaliseWriter();
    EXPECT_EQ(rig.first.rows, 0);
}

}  // namespace
