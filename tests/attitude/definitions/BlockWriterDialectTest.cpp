/*
 * Compares complete block texts across the mission dialects, using one raster block that has every
 * raster value set. The generic text is spelled out and the Plover text is compared with it, while
 * Tern gets its own expected text with other element names. Both tests pass a composite reference
 * time of 7400 s, which places the raster at 14:03:20, and differ in the last argument of write,
 * which switches the block start between event-relative and absolute.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BlockWriterRig.h"

namespace {

using orvo::ConfigDefinitions::MISSION_GENERIC;
using orvo::ConfigDefinitions::MISSION_PLOVER;
using orvo::ConfigDefinitions::MISSION_TERN;

class BlockWriterDialectTest : public BlockWriterRig {
protected:
    // A raster block with every raster value given, along the second axis.
    std::unique_ptr<Block> rasterBlock() const
    {
        // The offset reference axis comes with offsetBlock. It has no name, so the texts spell out
        // its frame and components.
        auto block = offsetBlock();
        // Unlike the rig's example raster this one runs along Y, so the lineAxis element shows how
        // each dialect names the second axis: "y" or "B". The values are distinct, apart from
        // signs and flags, so that swapped elements show up in the text.
        EXPECT_TRUE(block->setRasterOffsetAngles(0.0, 3, 2, 1.0, -2.0, 0.5, 0.25, 5.0, 20.0, 10.0, Block::Y_AXIS,
                                                 false));
        // Eleven flags, as many as the raster elements that follow startTime in the expected
        // texts.
        block->setRasterParamsDefined(true, true, true, true, true, true, true, true, true, true, true);
        block->setPointingParamsDefined(true, false, false, false);
        return block;
    }
};

// Generic and Plover write the same text; relative times refer to "MASN" without a message,
// while the raster start stays absolute.
TEST_F(BlockWriterDialectTest, GenericAndPloverWriteTheSameText)
{
    auto block = rasterBlock();
    Block::ReferenceTime_s refTimes;
    // The raster was set with a reference time of 0, so its written start is 7400 + 0 s, which is
    // 2 h 3 min 20 s after noon.
    refTimes.compositeRefTime = 7400.0;
    // The final true asks for relative times. The block start becomes a delta of 01:30:00, or 5400
    // s, which puts the event at 7400 - 5400 = 2000 s. The 7 is padded to 007 in the text.
    const std::string generic = write(*block, MISSION_GENERIC, 7400.0, 0.0, refTimes, 7, {}, true);
    EXPECT_TRUE(written);
    EXPECT_TRUE(services.texts().empty());
    EXPECT_EQ(generic,
              "<block ref=\"OBS\">\n"
              "   <startTime ref=\"fromEvent\">\n"
              "      <event> MASN </event>\n"
              "      <count> 1 </count>\n"
              "      <eventDelta units=\"dhms\"> 000T01:30:00 </eventDelta>\n"
              "   </startTime>\n"
              + std::string(COMPLETE_ATTITUDE_HEAD) +
              "      <offsetRefAxis frame=\"SC\">\n"
              "         <x> 1 </x>\n"
              "         <y> 0 </y>\n"
              "         <z> 0 </z>\n"
              "      </offsetRefAxis>\n"
              "      <offsetAngles ref=\"raster\">\n"
              "         <startTime> 2000-01-01T14:03:20 </startTime>\n"
              "         <xPoints> 3 </xPoints>\n"
              "         <yPoints> 2 </yPoints>\n"
              "         <xStart units=\"deg\"> 1 </xStart>\n"
              "         <yStart units=\"deg\"> -2 </yStart>\n"
              "         <xDelta units=\"deg\"> 0.5 </xDelta>\n"
              "         <yDelta units=\"deg\"> 0.25 </yDelta>\n"
              "         <pointSlewTime units=\"sec\"> 5 </pointSlewTime>\n"
              "         <lineSlewTime units=\"sec\"> 20 </lineSlewTime>\n"
              "         <dwellTime units=\"sec\"> 10 </dwellTime>\n"
              "         <lineAxis> y </lineAxis>\n"
              "         <keepLineDir> false </keepLineDir>\n"
              "      </offsetAngles>\n"
              "   </attitude>\n"
              "   <metadata>\n"
              "      <vstpNumber> 007 </vstpNumber>\n"
              "      <hgaRequest> track </hgaRequest>\n"
              "   </metadata>\n"
              "</block>\n");
    // The same block is written a second time, so equality also needs the first write to have left
    // the block unchanged.
    EXPECT_EQ(write(*block, MISSION_PLOVER, 7400.0, 0.0, refTimes, 7, {}, true), generic);
    EXPECT_TRUE(written);
    EXPECT_TRUE(services.texts().empty());
}

// Tern calls the raster axes a and b where the generic text has x and y, writes the line axis as B
// and puts the planning number into stpNumber instead of vstpNumber. The order of the elements
// stays the same.
TEST_F(BlockWriterDialectTest, TernNamesItsAxesAndPlanningNumber)
{
    auto block = rasterBlock();
    Block::ReferenceTime_s refTimes;
    refTimes.compositeRefTime = 7400.0;
    // With false as the last argument the block start is absolute, so it reads the same 14:03:20
    // as the raster start.
    EXPECT_EQ(write(*block, MISSION_TERN, 7400.0, 0.0, refTimes, 7, {}, false),
              "<block ref=\"OBS\">\n"
              "   <startTime> 2000-01-01T14:03:20 </startTime>\n"
              + std::string(COMPLETE_ATTITUDE_HEAD) +
              "      <offsetRefAxis frame=\"SC\">\n"
              "         <x> 1 </x>\n"
              "         <y> 0 </y>\n"
              "         <z> 0 </z>\n"
              "      </offsetRefAxis>\n"
              "      <offsetAngles ref=\"raster\">\n"
              "         <startTime> 2000-01-01T14:03:20 </startTime>\n"
              "         <aPoints> 3 </aPoints>\n"
              "         <bPoints> 2 </bPoints>\n"
              "         <aStart units=\"deg\"> 1 </aStart>\n"
              "         <bStart units=\"deg\"> -2 </bStart>\n"
              "         <aDelta units=\"deg\"> 0.5 </aDelta>\n"
              "         <bDelta units=\"deg\"> 0.25 </bDelta>\n"
              "         <pointSlewTime units=\"sec\"> 5 </pointSlewTime>\n"
              "         <lineSlewTime units=\"sec\"> 20 </lineSlewTime>\n"
              "         <dwellTime units=\"sec\"> 10 </dwellTime>\n"
              "         <lineAxis> B </lineAxis>\n"
              "         <keepLineDir> false </keepLineDir>\n"
              "      </offsetAngles>\n"
              "   </attitude>\n"
              "   <metadata>\n"
              "      <stpNumber> 007 </stpNumber>\n"
              "      <hgaRequest> track </hgaRequest>\n"
              "   </metadata>\n"
              "</block>\n");
    EXPECT_TRUE(written);
    EXPECT_TRUE(services.texts().empty());
}

} // namespace
