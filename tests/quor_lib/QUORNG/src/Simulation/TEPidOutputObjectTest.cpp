/*
 * Checks the text file that an ObjectWriter produces from a table of packet identifiers: header
 * lines, then rows of time, accumulated volume and data rate. The rig holds the records, and tests
 * change them between rows to enable or disable identifiers. The file is read after
 * finaliseWriter, which also writes a last row of its own.
 */
#include <string>

#include <gtest/gtest.h>

#include "ExtensionFileText.h"
#include "ObjectWriter.h"
#include "StoreTestClock.h"
#include "TEPidOutputObject.h"
#include "TestFolder.h"

using quorng::ObjectWriter;
using quorng::TEPidOutputObject;

namespace {

// Three packet identifiers, all disabled, written by a writer that prepends its header as the
// packet-identifier file does.
struct PidFileRig {
    StoreTestClock clock;
    TEPID_t records[3] = {};
    // The table points into records, so a change made by set shows in the next row without
    // registering anything again.
    TEPID_t* table[3] = {&records[0], &records[1], &records[2]};
    TEPidOutputObject columns{table, 3};
    ObjectWriter writer{true};

    PidFileRig()
    {
        records[0].pid = 100;
        records[1].pid = 200;
        records[2].pid = 300;
        writer.setTimeKeeper(&clock);
        writer.addWritableObject(&columns);
        writer.initialiseWriter(testFolder(), "pid_data_rates.out");
    }

    void set(int index, int state, int rateDefined, double rate, double volume)
    {
        records[index].state = state;
        records[index].value.defined = rateDefined;
        records[index].value.value = rate;
        records[index].volume = volume;
    }

    std::string text() { return fileContents(testFolder() + "/pid_data_rates.out"); }
};

TEST(TEPidOutputObjectTest, WithoutEnabledIdentifiersRowsHoldTheTimeAndOneComma)
{
    PidFileRig rig;
    rig.set(1, 0, 1, 2048.0, 1.5);
    rig.writer.writeEntry();
    rig.writer.finaliseWriter();
    // One writeEntry and the row from finaliseWriter, both at the same clock time, give two equal
    // rows.
    const std::string row = extensionDateText(rig.clock.now) + ",\n";
    EXPECT_EQ(rig.text(), "Time,\n,\n,\n" + row + row);
}

// Column groups follow the order of first enabling, 200, 100, 300, not the table order. The first
// row is shorter, as it was written when just 200 had been enabled. In the second row the rate is
// zero for 200, which is disabled, and for 300, whose rate is not defined, while both keep their
// volumes.
TEST(TEPidOutputObjectTest, GroupsAppearWhenEnabledAndStayWithRateZeroOnceDisabled)
{
    PidFileRig rig;
    const double firstRow = rig.clock.now;
    rig.set(1, 1, 1, 2048.0, 1.5);
    rig.writer.writeEntry();

    rig.clock.now += 60.0;
    rig.set(0, 1, 1, 1000.0, 0.25);
    rig.set(1, 0, 1, 2048.0, 1.5);
    rig.set(2, 1, 0, 512.0, 3.0);
    rig.writer.finaliseWriter();

    EXPECT_EQ(rig.text(),
              "Time,200,200,100,100,300,300\n"
              ",Accumulated Volume, Data Rate,Accumulated Volume, Data Rate,Accumulated Volume, Data Rate\n"
              ",[Mbytes],[bits/second],[Mbytes],[bits/second],[Mbytes],[bits/second]\n" +
                  extensionDateText(firstRow) + ",0001.50,0002048\n" + extensionDateText(firstRow + 60.0) +
                  ",0001.50,0000000,0000.25,0001000,0003.00,0000000\n");
}

}  // namespace
