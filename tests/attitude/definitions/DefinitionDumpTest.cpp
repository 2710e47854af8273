/*
 * Compares the readable dumps of blocks, positions, surfaces and directions with their expected
 * text. A definition is built through its setters and dumped into a string; nested definitions are
 * dumped by the same scheme under a longer prefix, which is how the indentation arises. The full
 * text is compared where the whole layout matters, and a run of adjacent lines is searched for
 * where only one part does. Dumping can itself report errors through the rig's messages, so
 * several tests also take these, which empties them for the next check.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockRig.h"

using orvo::BlockDefinition;

namespace {

class DefinitionDumpTest : public BlockRig {
protected:
    // Works for each kind of definition, as it needs no more than dumpData with a stream and a
    // prefix. The stream is new for each call and has the default precision of six digits, which
    // is why 3400000 appears as 3.4e+06 in the expected texts.
    template <class T>
    static std::string dumpOf(const T& definition, const std::string& prefix = "")
    {
        std::ostringstream out;
        definition.dumpData(out, prefix);
        return out.str();
    }

    static std::vector<std::string> linesOf(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        // getline does not give an extra empty line after the final line end, so the last entry is
        // the last line that was really printed.
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(DefinitionDumpTest, AnEmptyBlockWritesExactlyTenLines)
{
    const Block block(registry());
    // Members that always have a line show a placeholder when not set: "<undefined>", "UNDEFINED"
    // or "NONE". Others, such as the name, the input times, the slew durations and the comment
    // text, have no line at all until they are set. The labels are padded to 26 characters, so
    // that the equals signs align.
    EXPECT_EQ(dumpOf(block), "Maintenance block         = FALSE\n"
                             "Internal slews            = FALSE\n"
                             "Boresight                 = <undefined>\n"
                             "Phase angle type          = UNDEFINED\n"
                             "Pointing mode             = UNDEFINED\n"
                             "Target reference time     = <undefined>\n"
                             "Offset reference axis     = <undefined>\n"
                             "Offset angles type        = NONE\n"
                             "Derived phase angle type  = UNDEFINED\n"
                             "HGA request               = UNDEFINED\n");
    // The basic dump is a shorter form with its own label width of 18 characters. Its prefix
    // stands before each line, the first included.
    std::ostringstream basic;
    block.dumpBasicData(basic, "> ");
    EXPECT_EQ(basic.str(), "> Maintenance block = FALSE\n"
                           "> Internal slews    = FALSE\n"
                           "> Pointing mode     = UNDEFINED\n");
    // Printing members that are not set is not an error and must leave no message.
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(DefinitionDumpTest, AFullBlockNestsItsDefinitionsByThreeBlanks)
{
    // The complete block brings the phase angle, the HGA request and an inertial target; the calls
    // below add the optional members and then replace the pointing.
    auto block = completeBlock();
    block->setCurrentName("OBS_A");
    ASSERT_TRUE(block->setHasInternalSlews(true));
    // The order is border slew before, internal slew before, internal slew after, border slew
    // after. The four values differ, so two that were swapped would show in the text.
    ASSERT_TRUE(block->setIntSlewsDuration(1.0, 2.0, 3.0, 4.5));
    // Seconds from 2000-01-01T12:00:00: 3600 s is printed as 13:00:00 and 7200 s as 14:00:00.
    ASSERT_TRUE(block->setInputTimeRange(3600.0, 7200.0));
    // The number is printed once it is set, even though the block is not a maintenance block and
    // the first flag still reads FALSE.
    ASSERT_TRUE(block->setMaintBlockNumber(7));
    ASSERT_TRUE(block->setFixedOffsetAngles(0.5, -0.25));
    ASSERT_TRUE(block->setCommentText({"first", "second"}));
    ASSERT_TRUE(block->setTargetRefTime(12.5));
    ASSERT_TRUE(block->setBoresight(spacecraftAxis(0.0, 0.0, 1.0), false));
    orvo::SurfaceDefinition marsSphere = sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 3.4e6);
    // Gives the surface the unit matrix as its attitude; without it the nine attitude lines below
    // would shrink to a single "<undefined>" line.
    marsSphere.setDefaultEllipsoidAttitude();
    orvo::PositionDefinition site(registry());
    site.setLandmark(marsSphere, 10.0, -20.0, 500.0);
    // Track pointing takes the place of the inertial pointing, so the dump holds a track target
    // and no inertial one. The streamed messages are taken only if the assertion fails; on success
    // they stay in the buffer for the check at the end of the test.
    ASSERT_TRUE(block->setTrackPointing(site)) << ::testing::PrintToString(takeMessages());
    // Each level of nesting adds three blanks after the caller's prefix: the site stands at three,
    // its surface at six and the origin of that surface at nine. Labels inside nested definitions
    // have their own, narrower padding. The comment text gives one line for each of its strings,
    // in brackets and in the order given.
    EXPECT_EQ(dumpOf(*block, "> "), "> Current name              = OBS_A\n"
                                    "> Maintenance block         = FALSE\n"
                                    "> Internal slews            = TRUE\n"
                                    "> Allow attitude            = FALSE\n"
                                    "> Allow HGA request         = TRUE\n"
                                    "> Input start time          = 2000-01-01T13:00:00\n"
                                    "> Input end time            = 2000-01-01T14:00:00\n"
                                    "> Boresight:\n"
                                    ">    Reference frame  = SPACECRAFT\n"
                                    ">    Direction type   = COORDINATES\n"
                                    ">    Coordinates:\n"
                                    ">       Input frame      = SC\n"
                                    ">       Input type       = CARTESIAN\n"
                                    ">       Direction [X]    = 0\n"
                                    ">       Direction [Y]    = 0\n"
                                    ">       Direction [Z]    = 1\n"
                                    ">    Direction in reference frame:\n"
                                    ">       Direction [X]    = 0\n"
                                    ">       Direction [Y]    = 0\n"
                                    ">       Direction [Z]    = 1\n"
                                    "> Phase angle type          = POWER_OPTIMISED\n"
                                    "> YDir flag                 = TRUE\n"
                                    "> Angle to Sun              = 90 (degrees)\n"
                                    "> Pointing mode             = TRACK\n"
                                    "> Track target:\n"
                                    ">    Position type    = LANDMARK_SPH\n"
                                    ">    Position surface:\n"
                                    ">       Origin position:\n"
                                    ">          Position type    = OBJECT\n"
                                    ">          Position object  = MARS\n"
                                    ">       Reference frame  = MARS_FIXED\n"
                                    ">       Semi axis [X]    = 3.4e+06 (meters)\n"
                                    ">       Semi axis [Y]    = 3.4e+06 (meters)\n"
                                    ">       Semi axis [Z]    = 3.4e+06 (meters)\n"
                                    ">       Attitude [0][0]  = 1\n"
                                    ">       Attitude [0][1]  = 0\n"
                                    ">       Attitude [0][2]  = 0\n"
                                    ">       Attitude [1][0]  = 0\n"
                                    ">       Attitude [1][1]  = 1\n"
                                    ">       Attitude [1][2]  = 0\n"
                                    ">       Attitude [2][0]  = 0\n"
                                    ">       Attitude [2][1]  = 0\n"
                                    ">       Attitude [2][2]  = 1\n"
                                    ">    Longitude        = 10 (degrees)\n"
                                    ">    Latitude         = -20 (degrees)\n"
                                    ">    Altitude         = 500 (meters)\n"
                                    "> Target reference time     = 12.5 (seconds)\n"
                                    "> Offset reference axis     = <undefined>\n"
                                    "> Offset angles type        = FIXED\n"
                                    "> Fixed X angle             = 0.5 (degrees)\n"
                                    "> Fixed Y angle             = -0.25 (degrees)\n"
                                    "> Derived phase angle type  = UNDEFINED\n"
                                    "> Maintenance block number  = 7\n"
                                    "> Border slew before        = 1 (seconds)\n"
                                    "> Internal slew before      = 2 (seconds)\n"
                                    "> Internal slew after       = 3 (seconds)\n"
                                    "> Border slew after         = 4.5 (seconds)\n"
                                    "> HGA request               = TRACK\n"
                                    "> Comment text = [first]\n"
                                    "> Comment text = [second]\n");
    // With a name set, the basic dump gains a first line and still leaves out the times, axes and
    // angles.
    std::ostringstream basic;
    block->dumpBasicData(basic, "");
    EXPECT_EQ(basic.str(), "Current name      = OBS_A\n"
                           "Maintenance block = FALSE\n"
                           "Internal slews    = TRUE\n"
                           "Pointing mode     = TRACK\n");
    // Covers the setters as well as both dumps, since no messages were taken earlier in this test.
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(DefinitionDumpTest, ListsOfFlipsAndCustomPointsAreNumberedFromOne)
{
    auto block = offsetBlock();
    // Parallel arrays: element i of each describes flip i + 1, so flip 1 starts at 100 s and lasts
    // 50 s. The count passed with them must not exceed their length.
    const double starts[2] = {100.0, 300.0};
    const double durations[2] = {50.0, 60.0};
    ASSERT_TRUE(block->setPhaseAngleFlipPowOpt(spacecraftAxis(0.0, 1.0, 0.0), 2, starts, durations, false));
    // Five parallel arrays describe the custom points in the same way. Point 1 is made of delta 0
    // s, X angle 1.5 with rate 0.01, and Y angle -2 with rate 0.
    const double deltaTimes[2] = {0.0, 30.0};
    const double xAngles[2] = {1.5, 2.0};
    const double xRates[2] = {0.01, 0.0};
    const double yAngles[2] = {-2.0, -1.0};
    const double yRates[2] = {0.0, 0.0};
    ASSERT_TRUE(block->setCustomOffsetAngles(20.0, 2, deltaTimes, xAngles, xRates, yAngles, yRates));
    const std::string text = dumpOf(*block);
    EXPECT_NE(text.find("Phase angle type          = FLIP_PO\n"
                        "Cool axis:\n"
                        "   Reference frame  = "),
              std::string::npos);
    // The search text runs on into the pointing mode, which proves that the list stops after the
    // second flip.
    EXPECT_NE(text.find("Number of flips           = 2\n"
                        "Flip 1:\n"
                        "   Flip start time        = 100 (seconds)\n"
                        "   Flip duration          = 50 (seconds)\n"
                        "Flip 2:\n"
                        "   Flip start time        = 300 (seconds)\n"
                        "   Flip duration          = 60 (seconds)\n"
                        "Pointing mode             = INERTIAL\n"),
              std::string::npos);
    EXPECT_NE(text.find("Offset reference axis:\n   Reference frame  = SPACECRAFT\n"), std::string::npos);
    // The reference time of 20 s is printed by itself and is not added to the deltas, which stay 0
    // and 30.
    EXPECT_NE(text.find("Offset angles type        = CUSTOM\n"
                        "Custom reference time     = 20 (seconds)\n"
                        "Custom number of points   = 2\n"
                        "Custom point 1:\n"
                        "   Delta time             = 0 (seconds)\n"
                        "   X angle                = 1.5 (degrees)\n"
                        "   X rate                 = 0.01 (deg/sec)\n"
                        "   Y angle                = -2 (degrees)\n"
                        "   Y rate                 = 0 (deg/sec)\n"
                        "Custom point 2:\n"
                        "   Delta time             = 30 (seconds)\n"),
              std::string::npos) << text;
}

TEST_F(DefinitionDumpTest, UnknownObjectsFramesAndTimesPrintTheirFallbacks)
{
    const double landmark[3] = {1.0, 2.0, 3.0};
    orvo::PositionDefinition position(registry());
    // Neither the object 99 nor the frame 77 is known to the environment. The position keeps both
    // numbers all the same, and its dump prints "UNKNOWN" for each and goes on to the coordinates.
    position.setLandmark(99, 77, landmark);
    EXPECT_EQ(dumpOf(position), "Position type    = LANDMARK_XYZ\n"
                                "Position object  = UNKNOWN\n"
                                "Position frame   = UNKNOWN\n"
                                "Position [X]     = 1 (meters)\n"
                                "Position [Y]     = 2 (meters)\n"
                                "Position [Z]     = 3 (meters)\n");
    // One error for each unknown number, the object before the frame. Taking them also clears the
    // buffer for the surface below.
    EXPECT_EQ(takeMessages(), (Texts{"E: EnvironmentHandler: Invalid environment object",
                                     "E: EnvironmentHandler: Invalid environment frame"}));

    orvo::SurfaceDefinition surface = sphere(AnalyticEnvironment::MARS, 77, 2000.0);
    // Drops whatever making the surface has reported, so that the check after the dump sees the
    // messages of the dump alone.
    takeMessages();
    surface.setCurrentName("S1");
    surface.setReferenceName("S0");
    // Unlike a position, a surface prints an unknown frame as "<undefined>". Its attitude is still
    // missing here and takes one line, and the prefix of two blanks is carried into the nested
    // origin.
    EXPECT_EQ(dumpOf(surface, "  "), "  Current name     = S1\n"
                                     "  Reference name   = S0\n"
                                     "  Origin position:\n"
                                     "     Position type    = OBJECT\n"
                                     "     Position object  = MARS\n"
                                     "  Reference frame  = <undefined>\n"
                                     "  Semi axis [X]    = 2000 (meters)\n"
                                     "  Semi axis [Y]    = 2000 (meters)\n"
                                     "  Semi axis [Z]    = 2000 (meters)\n"
                                     "  Attitude         = <undefined>\n");
    EXPECT_EQ(takeMessages(), (Texts{"E: EnvironmentHandler: Invalid environment frame"}));

    surface.setDefaultEllipsoidAttitude();
    EXPECT_NE(dumpOf(surface).find("Attitude [0][0]  = 1\nAttitude [0][1]  = 0\n"), std::string::npos);
    // With neither names nor an origin set, the origin line moves up to be the first, and the
    // attitude stays the last.
    orvo::SurfaceDefinition bare(registry());
    const std::vector<std::string> lines = linesOf(dumpOf(bare));
    EXPECT_EQ(lines.front(), "Origin position  = <undefined>");
    EXPECT_EQ(lines.back(), "Attitude         = <undefined>");
    takeMessages();

    // Here the unknown frame belongs to the input coordinates, and it is printed as "UNKNOWN", as
    // for a position.
    const orvo::DirectionDefinition unknownFrame = cartesian(1.0, 0.0, 0.0, 77);
    EXPECT_NE(dumpOf(unknownFrame).find("Coordinates:\n   Input frame      = UNKNOWN\n"), std::string::npos);
    takeMessages();
    // A dynamic direction, known as such once evaluated, has no static direction to print.
    orvo::DirectionDefinition toMars(registry());
    toMars.setOriginTarget(objectPosition(AnalyticEnvironment::SC), objectPosition(AnalyticEnvironment::MARS), true);
    // The references are resolved before the evaluation, and a failure in the first step skips the
    // second.
    ASSERT_TRUE(toMars.resolveReference() && toMars.evaluateDefinition());
    // A static direction would end with its three coordinates in the reference frame instead, as
    // the boresight of the full block does.
    EXPECT_EQ(linesOf(dumpOf(toMars)).back(), "Is derivative    = TRUE");

    // A ground-track direction has no lines of its own kind.
    orvo::DirectionDefinition groundTrack(registry());
    groundTrack.setGTrackDirVec(objectPosition(AnalyticEnvironment::SC),
                                sphere(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, 10.0));
    EXPECT_NE(dumpOf(groundTrack).find("Direction type   = UNDEFINED\n"), std::string::npos);

    // A capture time stored relative to the entry is printed as an absolute time all the same.
    Block capture(registry());
    // 60 s after noon gives the 12:01:00 expected below.
    ASSERT_TRUE(capture.setCapturePointing(60.0, nullptr, false));
    EXPECT_NE(dumpOf(capture).find("Pointing mode             = CAPTURE\n"
                                   "Capture time              = 2000-01-01T12:01:00\n"),
              std::string::npos);

    auto block = completeBlock();
    // The setter accepts times about 95 years after 2000, although they cannot be formatted as
    // dates; the dump then prints "<invalid>" for each and carries on.
    ASSERT_TRUE(block->setInputTimeRange(3.0e9, 3.1e9));
    EXPECT_NE(dumpOf(*block).find("Input start time          = <invalid>\nInput end time            = <invalid>\n"),
              std::string::npos);
}

} // namespace
