/*
 * Checks the text of the Heron dialect as a whole: blocks short enough for one line, a block with
 * its metadata sections in order, the line ends, and the stop at the first error. Blocks are built
 * through their setters, passed to write() of the rig with start and end times, and compared with
 * literal text. The written flag and the messages of the services tell how the latest write ended.
 * The tests that set no event name get HERON_WARNING from this dialect, so those that check the
 * messages expect it.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BlockWriterRig.h"

namespace {

using orvo::ConfigDefinitions::MISSION_HERON;

class BlockWriterHeronTest : public BlockWriterRig {
protected:
    // An inertial block with every metadata item the Heron dialect writes.
    std::unique_ptr<Block> fullBlock() const
    {
        auto block = completeBlock();
        block->setPointingParamsDefined(true, false, false, false);
        // Written with four digits, so 12 comes out as 0012.
        EXPECT_TRUE(block->setMaintBlockNumber(12));
        EXPECT_TRUE(block->setCommentText({"a & b"}));
        // The 60.0 counts from the block start: with a start of 1000 s the epoch is 1060 s,
        // written as 12:17:40. The 10.0 has no counterpart in the expected text.
        EXPECT_TRUE(block->setWolTime({60.0}, {10.0}));
        EXPECT_TRUE(block->setAllowResetWheelMomentum(true));
        // The closing true selects the wheel assembly form, in which the first three entries
        // become x, y and z. With false, as in BlockWriterMetadataTest, each defined wheel gets a
        // numbered element of its own.
        const orvo::WMMReset_s wheels[4] = {{true, 1.5}, {true, -2.0}, {true, 0.25}, {false, 0.0}};
        EXPECT_TRUE(block->setResetWheelMomentumValues(wheels, true));
        // Stored in radians and written in degrees: this is pi/6, so the text shows 30.
        block->setSArotAngle(0.5235987755982988);
        // The first, second and fourth entries come out as inst_name, obs_name and
        // obsQuorEventState.
        block->setMetaData({"MAG", "SCAN", "", "ON"});
        return block;
    }
};

TEST_F(BlockWriterHeronTest, BlocksWithoutContentAreOneLine)
{
    Block referencing(registry());
    referencing.setReferenceName("X");
    EXPECT_EQ(write(referencing, MISSION_HERON), "<block ref=\"X\" />\n");
    EXPECT_TRUE(written);
    EXPECT_TRUE(reported(HERON_WARNING));

    Block named(registry());
    // The ampersand must be escaped in the attribute. Without a reference name the block gets the
    // reference OBS.
    named.setCurrentName("B&1");
    EXPECT_EQ(write(named, MISSION_HERON), "<block name=\"B&amp;1\" ref=\"OBS\" />\n");

    Block gsep(registry());
    ASSERT_TRUE(gsep.setGSEPPointing(true, false, true));
    // Of the three values set, only the last is marked as given, so north is the one written. It
    // and the start time are content, which gives the block a body and a closing line.
    gsep.setGSEPParamsDefined(false, false, true);
    EXPECT_EQ(write(gsep, MISSION_HERON, 1000.0), "<block ref=\"GSEP\">\n"
                                                  "   <startTime> 2000-01-01T12:16:40 </startTime>\n"
                                                  "   <north> true </north>\n"
                                                  "</block>\n");
}

TEST_F(BlockWriterHeronTest, FullBlockIsWrittenSectionBySection)
{
    auto block = fullBlock();
    // The fields are epoch, along track, cross track and radial error. Distances are in metres and
    // written in kilometres: 1500.0 becomes 1.5, -250.0 becomes -0.25 and 2.0 becomes 0.002. As
    // the only error lies at the block start of 1000 s, no epoch line is expected.
    orvo::TimelineDefinitions::PositionError_s error{1000.0, 1500.0, -250.0, 2.0};
    // The 7 is the VSTP number, padded to three digits as 007.
    EXPECT_EQ(write(*block, MISSION_HERON, 1000.0, 2000.0, {}, 7, {error}),
              "<block ref=\"OBS\">\n"
              "   <startTime> 2000-01-01T12:16:40 </startTime>\n"
              "   <endTime> 2000-01-01T12:33:20 </endTime>\n"
              + std::string(COMPLETE_ATTITUDE_HEAD) +
              "   </attitude>\n"
              "   <metadata>\n"
              "      <planning>\n"
              "         <source>\n"
              "            <inst_name> MAG </inst_name>\n"
              "            <obs_name> SCAN </obs_name>\n"
              "            <obsQuorEventState> ON </obsQuorEventState>\n"
              "         </source>\n"
              "      </planning>\n"
              "      <vstpNumber> 007 </vstpNumber>\n"
              "      <mntBlockNumber> 0012 </mntBlockNumber>\n"
              "      <positionError>\n"
              "         <alongtrack units=\"km\"> 1.5 </alongtrack>\n"
              "         <crosstrack units=\"km\"> -0.25 </crosstrack>\n"
              "         <radial units=\"km\"> 0.002 </radial>\n"
              "      </positionError>\n"
              "      <hgaRequest> track </hgaRequest>\n"
              "      <comment> a &amp; b </comment>\n"
              "      <wolTimes>\n"
              "         <epoch> 2000-01-01T12:17:40 </epoch>\n"
              "      </wolTimes>\n"
              "      <wheelMomentumTarget>\n"
              "         <wheelAssembly unit =\"Nms\">\n"
              "            <x> 1.5 </x>\n"
              "            <y> -2 </y>\n"
              "            <z> 0.25 </z>\n"
              "         </wheelAssembly>\n"
              "      </wheelMomentumTarget>\n"
              "      <solarArrays>\n"
              "         <fixedRotationAngle units=\"deg\">30</fixedRotationAngle>\n"
              "      </solarArrays>\n"
              "   </metadata>\n"
              "</block>\n");
    EXPECT_TRUE(written);
    EXPECT_EQ(services.taggedTexts(), Texts{HERON_WARNING});
}

// Every line, those of the time elements and of the planning element included, ends by the
// chosen line end.
TEST_F(BlockWriterHeronTest, CrLfEndsEveryLine)
{
    auto block = fullBlock();
    const orvo::TimelineDefinitions::PositionError_s error{1000.0, 1500.0, -250.0, 2.0};
    // This first text is taken with the line end in force before the change below, and relative
    // times are requested so that the multi-line event elements take part.
    std::string expected = write(*block, MISSION_HERON, 1000.0, 2000.0, {}, 7, {error, error}, true);
    // Inserting at the line feed moves it one place on, to at + 1, so the search resumes at at +
    // 2. Resuming any earlier would find the same line feed again and never end.
    for (std::size_t at = expected.find('\n'); at != std::string::npos; at = expected.find('\n', at + 2)) {
        expected.insert(at, "\r");
    }
    // The line end is a shared setting and not an argument of write(), so the reference text has
    // to exist before it is switched.
    orvo::OutputDefinitions::currentEOLType = orvo::OutputDefinitions::EOL_CRLF;
    EXPECT_EQ(write(*block, MISSION_HERON, 1000.0, 2000.0, {}, 7, {error, error}, true), expected);
    EXPECT_TRUE(written);
    // Proves that the relative time element really was in the compared text; without it the test
    // could pass and say nothing about those lines.
    EXPECT_NE(expected.find("<count> 3 </count>\r\n"), std::string::npos);
}

// A writer stops at its first error, leaves what it wrote and answers false; a time that
// cannot be written stops it too, with one context line.
TEST_F(BlockWriterHeronTest, WriterStopsAtItsFirstError)
{
    Block capture(registry());
    // A capture time of 0.0 is accepted by the setter but counts as undefined for the writer,
    // which notices it only after opening the attitude.
    ASSERT_TRUE(capture.setCapturePointing(0.0, nullptr, true));
    EXPECT_EQ(write(capture, MISSION_HERON), "<block ref=\"OBS\">\n"
                                             "   <attitude ref=\"capture\">\n");
    EXPECT_FALSE(written);
    EXPECT_EQ(services.taggedTexts(), (Texts{HERON_WARNING, tagged('E', "Undefined capture time found"),
                                             tagged('I', "When writing timeline block definition")}));

    // Setting a name removes the Heron warning, but no event of this name can be found. The
    // relative start time therefore fails right after the opening line of the block.
    services.config->setRelTimeEventName("NONE");
    auto block = completeBlock();
    EXPECT_EQ(write(*block, MISSION_HERON, 1000.0, 0.0, {}, 0, {}, true), "<block ref=\"OBS\">\n");
    EXPECT_FALSE(written);
    EXPECT_EQ(services.taggedTexts(), (Texts{tagged('E', "Cannot find event \"NONE\" for startTime"),
                                             tagged('I', "When writing timeline block definition")}));
}

} // namespace
