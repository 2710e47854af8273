/*
 * Checks how fixed, scan and custom offset angles are written in the Heron, Tern and generic
 * dialects. One loop puts each offset on the same pointed block, so the cases state only the lines
 * that follow the offset reference axis. A block start of 1000 s and a composite reference time of
 * 1200 s keep the two apart in the text. Which values appear depends on the marks set after the
 * offset itself, and a last test switches to writing all values instead.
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

class BlockWriterOffsetsTest : public BlockWriterRig {
protected:
    struct Case {
        const char* what;
        std::function<void(Block&)> set;
        // Starts with the offsetAngles line, as the loop supplies the lines before it and the end
        // of the attitude.
        Mission mission;
        // The lines after the offset reference axis, inside the attitude.
        std::string lines;
        // Requests times relative to the event. It changes the block start in each dialect, while
        // the start inside the offset follows only in some cases.
        bool relative = false;
    };

    // Each case's offset on the pointed block with the given offset reference axis "SC_X",
    // written from 1000 s with the composite reference time 1200 s.
    void expectCases(const std::vector<Case>& cases)
    {
        services.config->setRelTimeEventName("A84F");
        Block::ReferenceTime_s refTimes;
        // Offsets are timed from here, not from the block start: 1200 s is written as 12:20:00,
        // and 200 s after the block start as 000T00:03:20.
        refTimes.compositeRefTime = 1200.0;
        for (const Case& c : cases) {
            auto block = pointedBlock();
            // A failed assertion returns from this helper only, so the remaining cases are skipped
            // but the calling test goes on.
            ASSERT_TRUE(block->setOffsetRefAxis(direction("SC_X"), false)) << c.what;
            c.set(*block);
            // The event lies at the block start, which is why its delta is zero. The same event is
            // the base for a relative scan start.
            const std::string startTime = c.relative ? "   <startTime ref=\"fromEvent\">\n"
                                                       "      <event> A84F </event>\n"
                                                       "      <count> 3 </count>\n"
                                                       "      <eventDelta units=\"dhms\"> 000T00:00:00 </eventDelta>\n"
                                                       "   </startTime>\n"
                                                     : "   <startTime> 2000-01-01T12:16:40 </startTime>\n";
            EXPECT_EQ(write(*block, c.mission, 1000.0, 0.0, refTimes, 0, {}, c.relative),
                      inBlock(startTime
                              + "   <attitude ref=\"inertial\">\n"
                                "      <boresight ref=\"SC_Z\" />\n"
                                "      <offsetRefAxis ref=\"SC_X\" />\n"
                              + c.lines + "   </attitude>\n"))
                << c.what;
            EXPECT_TRUE(written) << c.what;
            EXPECT_EQ(services.texts(), Texts{}) << c.what;
        }
    }

    // A scan timed by its speed, or by a scan time of 20 s when the speed is 0.
    static void setScan(Block& block, double scanSpeed)
    {
        // Just one of the two is set: a speed of 0.1 leaves the scan time at 0, and a speed of 0
        // gives a scan time of 20 s.
        const double scanTime = scanSpeed > 0.0 ? 0.0 : 20.0;
        EXPECT_TRUE(block.setScanOffsetAngles(0.0, 2, 1, -1.0, 1.0, 2.0, 0.5, scanTime, scanSpeed, 15.0, 20.0, 30.0,
                                              Block::Y_AXIS, true, false));
    }

    static void setCustom(Block& block)
    {
        // The four value arrays differ from each other in size or sign, so a swap of x and y or of
        // angles and rates would show in the text.
        const double deltaTimes[] = {0.0, 60.0};
        const double xAngles[] = {1.0, 2.0};
        const double xRates[] = {0.0, 0.01};
        const double yAngles[] = {-1.0, -2.0};
        const double yRates[] = {0.0, -0.01};
        EXPECT_TRUE(block.setCustomOffsetAngles(0.0, 2, deltaTimes, xAngles, xRates, yAngles, yRates));
        // Marks the delta times and the four value lists as given; the cases below rely on this to
        // see them written.
        block.setCustomParamsDefined(true, true, true, true, true);
    }
};

// Heron and the generic dialect name the axes x and y, Tern names them a and b in the elements and
// writes the line axis as a capital letter.
TEST_F(BlockWriterOffsetsTest, OffsetFormsOfEachDialect)
{
    // Builds a setter that stores both angles and marks only the requested ones, so an angle can
    // be present and still be left out. The inner lambda copies the two flags because it outlives
    // this call.
    const auto fixed = [](bool xGiven, bool yGiven) {
        return [xGiven, yGiven](Block& b) {
            EXPECT_TRUE(b.setFixedOffsetAngles(2.0, -3.5));
            b.setFixedParamsDefined(xGiven, yGiven);
        };
    };
    const auto scanAllGiven = [](Block& b) {
        setScan(b, 0.1);
        // The marks include both scan time and scan speed, so the choice between them is left to
        // the writer.
        b.setScanParamsDefined(true, true, true, true, true, true, true, true, true, true, true, true, true, true);
    };
    // There is no scanTime line although it is marked as given: the writer puts out one of the
    // two, and a speed above zero takes its place. The start time is kept out of this string
    // because it differs between the cases.
    const std::string scanValues = "         <numberOfLines> 2 </numberOfLines>\n"
                                   "         <numberOfScansPerLine> 1 </numberOfScansPerLine>\n"
                                   "         <xStart units=\"deg\"> -1 </xStart>\n"
                                   "         <yStart units=\"deg\"> 1 </yStart>\n"
                                   "         <scanDelta units=\"deg\"> 2 </scanDelta>\n"
                                   "         <lineDelta units=\"deg\"> 0.5 </lineDelta>\n"
                                   "         <scanSpeed units=\"deg/sec\"> 0.1 </scanSpeed>\n"
                                   "         <scanSlewTime units=\"sec\"> 15 </scanSlewTime>\n"
                                   "         <lineSlewTime units=\"sec\"> 20 </lineSlewTime>\n"
                                   "         <borderSlewTime units=\"sec\"> 30 </borderSlewTime>\n";
    const std::string scanTail = "         <lineAxis> y </lineAxis>\n"
                                 "         <keepLineDir> true </keepLineDir>\n"
                                 "         <keepScanDir> false </keepScanDir>\n"
                                 "      </offsetAngles>\n";
    // Of the three offsets written with relative times, only the Heron scan start becomes
    // relative. The generic scan and the Heron custom offset keep 12:20:00, although the start of
    // their block is given by the event.
    expectCases({
        {"fixed without given angles", fixed(false, false), MISSION_HERON, "      <offsetAngles ref=\"fixed\" />\n"},
        {"fixed with its first angle given", fixed(true, false), MISSION_HERON,
         "      <offsetAngles ref=\"fixed\">\n"
         "         <xAngle units=\"deg\"> 2 </xAngle>\n"
         "      </offsetAngles>\n"},
        {"Tern fixed", fixed(true, true), MISSION_TERN,
         "      <offsetAngles ref=\"fixed\">\n"
         "         <aAngle units=\"deg\"> 2 </aAngle>\n"
         "         <bAngle units=\"deg\"> -3.5 </bAngle>\n"
         "      </offsetAngles>\n"},
        {"scan: a given speed wins over the given scan time", scanAllGiven, MISSION_HERON,
         "      <offsetAngles ref=\"scan\">\n"
         "         <startTime> 2000-01-01T12:20:00 </startTime>\n"
             + scanValues
             + scanTail},
        {"Heron scan start relative to the event", scanAllGiven, MISSION_HERON,
         "      <offsetAngles ref=\"scan\">\n"
         "         <startTime ref=\"fromEvent\">\n"
         "            <event> A84F </event>\n"
         "            <count> 3 </count>\n"
         "            <eventDelta units=\"dhms\"> 000T00:03:20 </eventDelta>\n"
         "         </startTime>\n"
             + scanValues
             + scanTail,
         true},
        {"generic scan start stays absolute", scanAllGiven, MISSION_GENERIC,
         "      <offsetAngles ref=\"scan\">\n"
         "         <startTime> 2000-01-01T12:20:00 </startTime>\n"
             + scanValues
             + scanTail,
         true},
        {"Tern scan names its line axis B", [](Block& b) {
             setScan(b, 0.0);
             // The marks follow the order of the written values. Third and fourth are the two
             // start angles, seventh the scan time and twelfth the line axis, and these four lines
             // are the ones expected. The start time has no mark among them and is written all the
             // same.
             b.setScanParamsDefined(false, false, true, true, false, false, true, false, false, false, false, true,
                                    false, false);
         },
         MISSION_TERN,
         "      <offsetAngles ref=\"scan\">\n"
         "         <startTime> 2000-01-01T12:20:00 </startTime>\n"
         "         <aStart units=\"deg\"> -1 </aStart>\n"
         "         <bStart units=\"deg\"> 1 </bStart>\n"
         "         <scanTime units=\"sec\"> 20 </scanTime>\n"
         "         <lineAxis> B </lineAxis>\n"
         "      </offsetAngles>\n"},
        {"custom start stays absolute", setCustom, MISSION_HERON,
         "      <offsetAngles ref=\"custom\">\n"
         "         <startTime> 2000-01-01T12:20:00 </startTime>\n"
         "         <deltaTimes units=\"sec\"> 0 60 </deltaTimes>\n"
         "         <xAngles units=\"deg\"> 1 2 </xAngles>\n"
         "         <xRates units=\"deg/sec\"> 0 0.01 </xRates>\n"
         "         <yAngles units=\"deg\"> -1 -2 </yAngles>\n"
         "         <yRates units=\"deg/sec\"> 0 -0.01 </yRates>\n"
         "      </offsetAngles>\n",
         true},
        {"Tern custom", setCustom, MISSION_TERN,
         "      <offsetAngles ref=\"custom\">\n"
         "         <startTime> 2000-01-01T12:20:00 </startTime>\n"
         "         <deltaTimes units=\"sec\"> 0 60 </deltaTimes>\n"
         "         <aAngles units=\"deg\"> 1 2 </aAngles>\n"
         "         <aRates units=\"deg/sec\"> 0 0.01 </aRates>\n"
         "         <bAngles units=\"deg\"> -1 -2 </bAngles>\n"
         "         <bRates units=\"deg/sec\"> 0 -0.01 </bRates>\n"
         "      </offsetAngles>\n"},
    });
}

// The target reference time comes first, from the block start; with all values written a scan
// without speed gets its scan time.
TEST_F(BlockWriterOffsetsTest, TargetReferenceTimeAndScanTimeWithAllValues)
{
    Block::ReferenceTime_s refTimes;
    refTimes.compositeRefTime = 1200.0;
    auto block = pointedBlock();
    ASSERT_TRUE(block->setOffsetRefAxis(direction("SC_X"), true));
    // Counts from the block start and not from the composite reference time: 1000 + 30 = 1030 s,
    // written as 12:17:10.
    ASSERT_TRUE(block->setTargetRefTime(30.0));
    // No marks are set after this call, so the scan lines below are due to the option on the next
    // line.
    setScan(*block, 0.0);
    // Besides the scan values this brings out the phase angle, the target and the HGA request,
    // which the cases of the other test do not show for the same pointed block.
    defs.writeAllParams = true;
    // No event name is set and the messages are not compared, so this test vouches for the text
    // and the result alone.
    EXPECT_EQ(write(*block, MISSION_HERON, 1000.0, 0.0, refTimes),
              inBlock("   <startTime> 2000-01-01T12:16:40 </startTime>\n"
                      "   <attitude ref=\"inertial\">\n"
                      "      <boresight ref=\"SC_Z\" />\n"
                      "      <phaseAngle ref=\"powerOptimised\">\n"
                      "         <yDir> true </yDir>\n"
                      "         <angle units=\"deg\"> 90 </angle>\n"
                      "      </phaseAngle>\n"
                      "      <target ref=\"J2000_X\" />\n"
                      "      <refTime> 2000-01-01T12:17:10 </refTime>\n"
                      "      <offsetRefAxis ref=\"SC_X\" />\n"
                      "      <offsetAngles ref=\"scan\">\n"
                      "         <startTime> 2000-01-01T12:20:00 </startTime>\n"
                      "         <numberOfLines> 2 </numberOfLines>\n"
                      "         <numberOfScansPerLine> 1 </numberOfScansPerLine>\n"
                      "         <xStart units=\"deg\"> -1 </xStart>\n"
                      "         <yStart units=\"deg\"> 1 </yStart>\n"
                      "         <scanDelta units=\"deg\"> 2 </scanDelta>\n"
                      "         <lineDelta units=\"deg\"> 0.5 </lineDelta>\n"
                      "         <scanTime units=\"sec\"> 20 </scanTime>\n"
                      "         <scanSlewTime units=\"sec\"> 15 </scanSlewTime>\n"
                      "         <lineSlewTime units=\"sec\"> 20 </lineSlewTime>\n"
                      "         <borderSlewTime units=\"sec\"> 30 </borderSlewTime>\n"
                      "         <lineAxis> y </lineAxis>\n"
                      "         <keepLineDir> true </keepLineDir>\n"
                      "         <keepScanDir> false </keepScanDir>\n"
                      "      </offsetAngles>\n"
                      "   </attitude>\n"
                      "   <metadata>\n"
                      "      <hgaRequest> track </hgaRequest>\n"
                      "   </metadata>\n"));
    EXPECT_TRUE(written);
}

} // namespace
