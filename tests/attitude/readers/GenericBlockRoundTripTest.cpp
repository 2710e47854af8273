/*
 * Checks that block texts pass through the generic reader and the generic writer without changing
 * a character. The test hands each text to readAndWrite(), which parses it into a block
 * definition, wraps that in a pointing entry and lets the block write itself to a string. One rig
 * supplies the registry, the parser and the collected messages for all the texts. The line ending
 * setting is static and so shared with the rest of the program, which is why the fixture sets it
 * before the test and again after it.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "PointingBlock.h"
#include "TimelineReaderRig.h"

namespace {

// Blocks as the generic writer writes them are read back by the generic reader into blocks
// that the writer writes with the same text. Left out: a maintenance number on an observation
// block, which the reader refuses.
class GenericBlockRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready);
        // The expected texts end their lines in a bare line feed, so a platform ending that
        // differs would break the comparison.
        orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_LF;
    }

    // Runs even when SetUp() stops at its assertion, and sets the platform ending whatever was set
    // before.
    void TearDown() override { orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_PLATFORM; }

    // The text read as a single block and written again by the generic writer; empty when
    // either step fails.
    std::string readAndWrite(const std::string& text)
    {
        orvo::BlockDefinition block(rig.registry());
        if (!rig.parser->parseSingleBlock(text.c_str(), block)) {
            return std::string();
        }
        // The entry is given the block's address, so the block is declared first and outlives it.
        const orvo::PointingBlock entry(&block, 0.0, 0.0, nullptr);
        std::ostringstream stream;
        // Up to nine significant digits instead of the stream's default six; a value such as 85.5
        // still prints without trailing zeros.
        stream.precision(9);
        const orvo::OutputDefinitions::OutputDefs_s defs;
        return block.writeDefinition(entry, stream, defs, 0, {}, "", false) ? stream.str() : std::string();
    }

    TimelineReaderRig rig;
};

// The four texts cover the track, limb, specular and inertial attitudes with powerOptimised and
// align phase angles. Spaces, units, child order and the escaped ampersand all count, since whole
// texts are compared.
TEST_F(GenericBlockRoundTripTest, WrittenBlocksReadBackToTheSameText)
{
    const std::vector<std::string> blocks = {
        "<block ref=\"OBS\">\n"
        "   <attitude ref=\"track\">\n"
        "      <boresight ref=\"SC_Z\" />\n"
        "      <phaseAngle ref=\"powerOptimised\">\n"
        "         <yDir> false </yDir>\n"
        "         <angle units=\"deg\"> 10 </angle>\n"
        "      </phaseAngle>\n"
        "      <target ref=\"PHOBOS_SITE\" />\n"
        "   </attitude>\n"
        "   <metadata>\n"
        "      <hgaRequest> stow </hgaRequest>\n"
        "      <comment> a &amp; b </comment>\n"
        "   </metadata>\n"
        "</block>\n",
        "<block ref=\"OBS\">\n"
        "   <attitude ref=\"limb\">\n"
        "      <boresight ref=\"SC_Z\" />\n"
        "      <phaseAngle ref=\"powerOptimised\">\n"
        "         <yDir> true </yDir>\n"
        "         <angle units=\"deg\"> 85.5 </angle>\n"
        "      </phaseAngle>\n"

        "      <targetDir frame=\"EME2000\">\n"
        "         <x> 1 </x>\n"
        "         <y> 0 </y>\n"
        "         <z> 0 </z>\n"
        "      </targetDir>\n"
        "      <height units=\"km\"> 250 </height>\n"
        "      <surface ref=\"MARS_ELLIPSOID\" />\n"
        "   </attitude>\n"
        "</block>\n",
        "<block ref=\"OBS\">\n"
        "   <attitude ref=\"specular\">\n"
        "      <boresight ref=\"SC_Z\" />\n"
        "      <phaseAngle ref=\"powerOptimised\">\n"
        "         <yDir> true </yDir>\n"
        "         <angle units=\"deg\"> 0 </angle>\n"
        "      </phaseAngle>\n"
        "      <surface ref=\"MARS_ELLIPSOID\" />\n"
        "      <offsetRefAxis ref=\"SC_Z_TILTED\" />\n"
        "      <offsetAngles ref=\"fixed\">\n"
        "         <xAngle units=\"deg\"> 2 </xAngle>\n"
        "         <yAngle units=\"deg\"> -3.5 </yAngle>\n"
        "      </offsetAngles>\n"
        "   </attitude>\n"
        "</block>\n",
        "<block ref=\"OBS\">\n"
        "   <attitude ref=\"inertial\">\n"
        "      <boresight ref=\"SC_Z\" />\n"
        "      <phaseAngle ref=\"align\">\n"
        "         <SCAxis frame=\"SC\">\n"
        "            <x> 0 </x>\n"
        "            <y> 1 </y>\n"
        "            <z> 0 </z>\n"
        "         </SCAxis>\n"
        "         <inertialAxis frame=\"EME2000\">\n"
        "            <x> 0 </x>\n"
        "            <y> 0 </y>\n"
        "            <z> 1 </z>\n"
        "         </inertialAxis>\n"
        "      </phaseAngle>\n"
        "      <target frame=\"EME2000\">\n"
        "         <x> 1 </x>\n"
        "         <y> 0 </y>\n"
        "         <z> 0 </z>\n"
        "      </target>\n"
        "   </attitude>\n"
        "</block>\n",
    };
    for (const std::string& block : blocks) {
        // A failed step gives an empty string, which equals none of these texts, so it shows up
        // here as a mismatch.
        EXPECT_EQ(readAndWrite(block), block);
        // Taken after each text, so a message is put down to the block that caused it.
        EXPECT_EQ(rig.takeMessages(), std::vector<std::string>{});
    }
}

} // namespace
