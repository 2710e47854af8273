/*
 * Checks which metadata items each dialect writes and which of them are enough to open the
 * metadata element. Most cases go through one loop that puts items on a plain block, writes it
 * from 1000 s and compares the whole text. The other tests call write() directly, for blocks
 * without a start time, for position errors and for the option to write all values. Two kinds of
 * item have to be kept apart: those that open the element themselves and those that appear only
 * once something else has opened it.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockWriterRig.h"

namespace {

using orvo::ConfigDefinitions::MISSION_GENERIC;
using orvo::ConfigDefinitions::MISSION_HERON;
using orvo::ConfigDefinitions::MISSION_TERN;

class BlockWriterMetadataTest : public BlockWriterRig {
protected:
    // The dialect and the VSTP number have no defaults, so each row has to state them: the same
    // setter is run under several of both to show that they decide the text.
    struct Case {
        const char* what;
        std::function<void(Block&)> set;
        Mission mission;
        int vstpNumber;
        // The whole block.
        std::string text;
    };

    // Each case's metadata on a block without pointing mode, written from 1000 s.
    void expectCases(const std::vector<Case>& cases)
    {
        // Without an event name the Heron rows would report a warning and fail the check for no
        // messages.
        services.config->setRelTimeEventName("A84F");
        for (const Case& c : cases) {
            // A plain block has no attitude to write, so the start time and the metadata make up
            // the whole body.
            Block block(registry());
            c.set(block);
            EXPECT_EQ(write(block, c.mission, 1000.0, 0.0, {}, c.vstpNumber), c.text) << c.what;
            EXPECT_TRUE(written) << c.what;
            EXPECT_EQ(services.texts(), Texts{}) << c.what;
        }
    }

    static void setWolAndSolarArrays(Block& block)
    {
        // The epoch is the block start plus 60 s: 1000 + 60 = 1060 s, or 12:17:40.
        EXPECT_TRUE(block.setWolTime({60.0}, {10.0}));
        // pi/6 in radians, written as 30 degrees.
        block.setSArotAngle(0.5235987755982988);
    }

    // With allowed false the targets are still stored in the block, which shows that the
    // permission alone keeps them out of the text.
    static void setWheels(Block& block, bool allowed)
    {
        EXPECT_TRUE(block.setAllowResetWheelMomentum(allowed));
        // Wheels 2 and 4 are not defined and carry 9.0, a number that would stand out if the
        // writer ignored the flag. The elements count from 1, so the entries at index 0 and 2
        // become wheels 1 and 3.
        const orvo::WMMReset_s wheels[4] = {{true, 1.5}, {false, 9.0}, {true, 0.25}, {false, 9.0}};
        EXPECT_TRUE(block.setResetWheelMomentumValues(wheels, false));
    }

    static void setPlanning(Block& block) { block.setMetaData({"MAG", "", "", ""}); }

    // A plain character pointer, so a sum with a literal has to start from std::string(START); two
    // pointers cannot be added.
    static constexpr const char* START = "   <startTime> 2000-01-01T12:16:40 </startTime>\n";
};

TEST_F(BlockWriterMetadataTest, MetadataItemsAndWhatOpensTheMetadata)
{
    // The expected text whenever the items given do not open the metadata: the start time is then
    // the only content.
    const std::string startOnly = inBlock(START);
    const std::string planning = "      <planning>\n"
                                 "         <source>\n"
                                 "            <inst_name> MAG </inst_name>\n"
                                 "         </source>\n"
                                 "      </planning>\n";
    // The first three rows give the same WOL times and solar arrays and change only the VSTP
    // number. With 0 or -3 there is no number, nothing opens the metadata and the items are
    // dropped; 1234 opens it and brings them along. The number is padded to at least three digits,
    // so four digits stay as they are and 7 becomes 007.
    expectCases({
        {"WOL times and solar arrays alone open no metadata", setWolAndSolarArrays, MISSION_HERON, 0, startOnly},
        {"with a VSTP number of four digits they are written", setWolAndSolarArrays, MISSION_HERON, 1234,
         inBlock(std::string(START)
                 + "   <metadata>\n"
                   "      <vstpNumber> 1234 </vstpNumber>\n"
                   "      <wolTimes>\n"
                   "         <epoch> 2000-01-01T12:17:40 </epoch>\n"
                   "      </wolTimes>\n"
                   "      <solarArrays>\n"
                   "         <fixedRotationAngle units=\"deg\">30</fixedRotationAngle>\n"
                   "      </solarArrays>\n"
                   "   </metadata>\n")},
        {"a negative VSTP number is none", setWolAndSolarArrays, MISSION_HERON, -3, startOnly},
        {"wheel targets of the defined wheels", [](Block& b) { setWheels(b, true); }, MISSION_HERON, 0,
         inBlock(std::string(START)
                 + "   <metadata>\n"
                   "      <wheelMomentumTarget>\n"
                   "         <wheel number=\"1\" unit=\"Nms\"> 1.5 </wheel>\n"
                   "         <wheel number=\"3\" unit=\"Nms\"> 0.25 </wheel>\n"
                   "      </wheelMomentumTarget>\n"
                   "   </metadata>\n")},
        {"wheel targets of a block that allows no reset", [](Block& b) { setWheels(b, false); }, MISSION_HERON, 0,
         startOnly},
        {"planning alone", setPlanning, MISSION_HERON, 0,
         inBlock(std::string(START) + "   <metadata>\n" + planning + "   </metadata>\n")},
        {"generic: planning opens no metadata", setPlanning, MISSION_GENERIC, 0, startOnly},
        {"generic: wheel targets open no metadata", [](Block& b) { setWheels(b, true); }, MISSION_GENERIC, 0,
         startOnly},
        {"Tern: no planning, wheels nor solar arrays, and its own number element",
         [](Block& b) {
             // The block holds planning, wheel targets and solar arrays as well, so their absence
             // from the text is due to the dialect and not to missing values. The number 7 opens
             // the metadata here, and the WOL times follow it.
             setPlanning(b);
             setWheels(b, true);
             setWolAndSolarArrays(b);
         },
         MISSION_TERN, 7,
         inBlock(std::string(START)
                 + "   <metadata>\n"
                   "      <stpNumber> 007 </stpNumber>\n"
                   "      <wolTimes>\n"
                   "         <epoch> 2000-01-01T12:17:40 </epoch>\n"
                   "      </wolTimes>\n"
                   "   </metadata>\n")},
        {"an HGA request of maintenance is not written",
         [](Block& b) { EXPECT_TRUE(b.setHGARequest(Block::HGA_MAINT, false)); }, MISSION_HERON, 0, startOnly},
        {"HGA request names",
         [](Block& b) { EXPECT_TRUE(b.setHGARequest(Block::HGA_ELEVATION_MINUS_90, false)); }, MISSION_HERON, 0,
         inBlock(std::string(START)
                 + "   <metadata>\n"
                   "      <hgaRequest> ele-090 </hgaRequest>\n"
                   "   </metadata>\n")},
    });
}

// A planning record or wheel targets alone leave a block without content on one line, except in
// the Heron dialect.
TEST_F(BlockWriterMetadataTest, BlockOfPlanningOnlyIsOneLineOutsideHeron)
{
    services.config->setRelTimeEventName("A84F");
    // One block serves the four dialects, so a difference in the text can only come from the
    // dialect. No start time is passed, as it would be content and prevent the one-line form.
    Block block(registry());
    setPlanning(block);
    setWheels(block, true);
    for (const Mission mission : {MISSION_GENERIC, orvo::ConfigDefinitions::MISSION_PLOVER, MISSION_TERN}) {
        EXPECT_EQ(write(block, mission), "<block ref=\"OBS\" />\n") << mission;
    }
    // For Heron both planning and wheel targets count as content, so the same block is opened.
    EXPECT_EQ(write(block, MISSION_HERON), "<block ref=\"OBS\">\n"
                                           "   <metadata>\n"
                                           "      <planning>\n"
                                           "         <source>\n"
                                           "            <inst_name> MAG </inst_name>\n"
                                           "         </source>\n"
                                           "      </planning>\n"
                                           "      <wheelMomentumTarget>\n"
                                           "         <wheel number=\"1\" unit=\"Nms\"> 1.5 </wheel>\n"
                                           "         <wheel number=\"3\" unit=\"Nms\"> 0.25 </wheel>\n"
                                           "      </wheelMomentumTarget>\n"
                                           "   </metadata>\n"
                                           "</block>\n");
}

// The epoch line is left out only when a single error lies exactly at the block start. The two
// writes here cover both ways of missing that condition.
TEST_F(BlockWriterMetadataTest, PositionErrorsListTheirEpochsUnlessOneAtTheStart)
{
    // Metres again become kilometres: 1000.0 gives 1 and -500.0 gives -0.5, while the 1.0 of the
    // second error gives 0.001. Each element lists its values in the order of the errors.
    const orvo::TimelineDefinitions::PositionError_s first{1000.0, 1000.0, 0.0, -500.0};
    const orvo::TimelineDefinitions::PositionError_s second{2000.0, 2000.0, 1.0, 0.0};
    Block block(registry());
    // The first epoch equals the block start of 1000 s, but as there are two errors both epochs
    // are listed.
    EXPECT_EQ(write(block, MISSION_GENERIC, 1000.0, 0.0, {}, 0, {first, second}),
              inBlock(std::string(START)
                      + "   <metadata>\n"
                        "      <positionError>\n"
                        "         <epoch units=\"dhms\"> 2000-01-01T12:16:40 2000-01-01T12:33:20 </epoch>\n"
                        "         <alongtrack units=\"km\"> 1 2 </alongtrack>\n"
                        "         <crosstrack units=\"km\"> 0 0.001 </crosstrack>\n"
                        "         <radial units=\"km\"> -0.5 0 </radial>\n"
                        "      </positionError>\n"
                        "   </metadata>\n"));
    EXPECT_TRUE(written);
    // A single error, but its epoch of 1000 s is not the block start of 1500 s, so the epoch has
    // to be written.
    EXPECT_EQ(write(block, MISSION_GENERIC, 1500.0, 0.0, {}, 0, {first}),
              inBlock("   <startTime> 2000-01-01T12:25:00 </startTime>\n"
                      "   <metadata>\n"
                      "      <positionError>\n"
                      "         <epoch units=\"dhms\"> 2000-01-01T12:16:40 </epoch>\n"
                      "         <alongtrack units=\"km\"> 1 </alongtrack>\n"
                      "         <crosstrack units=\"km\"> 0 </crosstrack>\n"
                      "         <radial units=\"km\"> -0.5 </radial>\n"
                      "      </positionError>\n"
                      "   </metadata>\n"));
}

// With all values written, the present maintenance number and comments are written too.
TEST_F(BlockWriterMetadataTest, AllValuesWritesPresentMaintenanceNumberAndComments)
{
    Block block(registry());
    ASSERT_TRUE(block.setMaintBlockNumber(3));
    ASSERT_TRUE(block.setCommentText({"first", "<second>"}));
    // Takes away the marks that say which values were given but leaves the values in the block.
    // The default write therefore finds nothing to write and stays on one line.
    block.resetParamsDefined();
    EXPECT_EQ(write(block, MISSION_GENERIC), "<block ref=\"OBS\" />\n");
    // From here the writer goes by the values present and not by the marks, so the same block now
    // has a body.
    defs.writeAllParams = true;
    // Each comment gets an element of its own, in the order given, with its angle brackets
    // escaped; the number 3 is padded to 0003.
    EXPECT_EQ(write(block, MISSION_GENERIC), "<block ref=\"OBS\">\n"
                                             "   <metadata>\n"
                                             "      <mntBlockNumber> 0003 </mntBlockNumber>\n"
                                             "      <comment> first </comment>\n"
                                             "      <comment> &lt;second&gt; </comment>\n"
                                             "   </metadata>\n"
                                             "</block>\n");
}

} // namespace
