#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ObjectWriter.h"
#include "ExtensionFileText.h"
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

    void fill(ObjectWriter& writer)
    {
        writer.setTimeKeeper(&clock);
        writer.addWritableObject(&first);
        writer.addWritableObject(&second);
        writer.initialiseWriter(testFolder(), "out.csv");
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
