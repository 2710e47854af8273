/*
 * Drives the block writer into its error paths and checks where it stops. A table of cases feeds
 * one loop: each row prepares a fresh pointed block, picks the reference time, dialect and
 * position errors, and names the last line that may come out and the messages that must be
 * reported. The setters are expected to succeed, apart from one refused ground track, so the
 * failure under test comes from write(). The loop then compares the end of the returned text, the
 * written flag of the rig and the reported messages.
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

// Every error stops the writer at once: the block is left open after the last line written,
// the result is false, and the error is followed by the writers' context.
class BlockWriterErrorTest : public BlockWriterRig {
protected:
    // Times count in seconds from 2000-01-01T12:00:00, so 3.2e9 is a little over 101 years later,
    // in 2101, which the time formatting refuses. As it is not zero, the writer takes the time as
    // defined and fails only when formatting it.
    static constexpr double UNFORMATTABLE = 3.2e9;

    // The rows fill these members by position, so a new member belongs at the end with a default;
    // anywhere else it would shift the values of the existing rows.
    struct Case {
        const char* what;
        // A std::function rather than a function pointer, because the two ground track rows
        // capture this to reach the rig.
        std::function<void(Block&)> set;
        // The phase angle, derived phase angle and composite reference times of the entry.
        double refTime;
        // Given without its line end but with its indentation, so a row also fixes the nesting
        // depth at which the writer stopped.
        std::string lastLine;
        // The complete list in the order of reporting. Rows build it with stop(), except for the
        // landmark row, whose error carries the name of PositionDefinition and whose own context
        // precedes that of the writers.
        Texts messages;
        Mission mission = MISSION_HERON;
        bool writeAll = false;
        PositionErrors errors = {};
    };

    void expectCases(const std::vector<Case>& cases)
    {
        // With an event name set, the Heron dialect does not add HERON_WARNING to the messages, so
        // the rows need not list it.
        services.config->setRelTimeEventName("A84F");
        for (const Case& c : cases) {
            auto block = pointedBlock();
            c.set(*block);
            // The three times share one value, so a row need not say which of them its phase
            // angle, derived phase angle or offset is timed by.
            Block::ReferenceTime_s refTimes;
            refTimes.phaseAngleRefTime = c.refTime;
            refTimes.derPhaAngRefTime = c.refTime;
            refTimes.compositeRefTime = c.refTime;
            // Assigned on each pass because defs outlives the block: a row that writes all values
            // would otherwise change the rows after it.
            defs.writeAllParams = c.writeAll;
            // A block start and end of 0.0 count as not given, so no time element comes before the
            // attitude.
            const std::string text = write(*block, c.mission, 0.0, 0.0, refTimes, 0, c.errors);
            const std::string lastLine = c.lastLine + "\n";
            // The size is tested first because the subtraction is unsigned: for a text shorter
            // than the line it would wrap to a huge position and compare() would throw instead of
            // failing the check.
            EXPECT_TRUE(text.size() >= lastLine.size() && text.compare(text.size() - lastLine.size(), lastLine.size(),
                                                                       lastLine) == 0)
                << c.what << ":\n"
                << text;
            EXPECT_FALSE(written) << c.what;
            EXPECT_EQ(services.taggedTexts(), c.messages) << c.what;
        }
    }

    // The error, the context when given, and the writers' context.
    static Texts stop(const std::string& error, const char* context = nullptr)
    {
        Texts texts{tagged('E', error)};
        if (context != nullptr) {
            texts.push_back(tagged('I', context));
        }
        texts.push_back(tagged('I', "When writing timeline block definition"));
        return texts;
    }

    static void setRaster(Block& block) { EXPECT_TRUE(setExampleRaster(block)); }

    static void setScan(Block& block)
    {
        // After the start come 2 lines, 1 scan per line, the x and y start, the scan and line
        // delta, a scan time of 20 s and a speed of 0.0. The start of 0.0 adds nothing, so the
        // composite reference time alone decides whether the start time can be written.
        EXPECT_TRUE(block.setScanOffsetAngles(0.0, 2, 1, -1.0, 1.0, 2.0, 0.5, 20.0, 0.0, 15.0, 20.0, 30.0,
                                              Block::X_AXIS, true, false));
    }

    static void setCustom(Block& block)
    {
        // One array can serve for angles and rates alike, since the writer stops at the start time
        // and never reaches these values. The count of 2 must match the array lengths.
        const double deltaTimes[] = {0.0, 60.0};
        const double angles[] = {1.0, 2.0};
        EXPECT_TRUE(block.setCustomOffsetAngles(0.0, 2, deltaTimes, angles, angles, angles, angles));
    }
};

// Timed elements mostly come in pairs of rows: a reference time of 0.0 is reported as undefined,
// UNFORMATTABLE as one that cannot be formatted. In both, the opening line of the element is
// already out.
TEST_F(BlockWriterErrorTest, ErrorsStopTheWriterWithTheirContext)
{
    const auto fixedPowOpt = [](Block& b) { EXPECT_TRUE(b.setPhaseAngleFixedPowOpt(0.0, 60.0, false)); };
    const auto flip = [](Block& b) { EXPECT_TRUE(b.setPhaseAngleFlip(Block::PY_POS, 0.0, 600.0, false)); };
    const auto derivedFixedPowOpt = [](Block& b) { EXPECT_TRUE(b.setDerPhaAngFixedPowOpt(0.0, 60.0, false)); };
    // Two errors make the writer list their epochs. The first epoch, 1000.0, can be formatted and
    // the second cannot, yet the opening line of the element stays the last one, so no half epoch
    // line may be left behind.
    const orvo::TimelineDefinitions::PositionError_s error{1000.0, 1.0, 1.0, 1.0};
    const orvo::TimelineDefinitions::PositionError_s lateError{UNFORMATTABLE, 1.0, 1.0, 1.0};
    expectCases({
        {"GSEP without pointed axis",
         [](Block& b) {
             // The mode is set first and the boresight taken away afterwards, which leaves a GSEP
             // block without its axis. The row also writes all values, so the axis is asked for
             // even if it is not marked as given.
             EXPECT_TRUE(b.setGSEPPointing(true, true, true));
             EXPECT_TRUE(b.resetBoresight());
         },
         0.0, "<block ref=\"GSEP\">", stop("Undefined GSEP pointed axis found"), MISSION_HERON, true},
        {"mission pointing mode out of range",
         [](Block& b) { EXPECT_TRUE(b.setMissionPointingMode(static_cast<Block::MissionPointingMode_e>(7))); }, 0.0,
         "<block ref=\"OBS\">", stop("Invalid mission specific pointing mode found")},
        {"fixed power optimised without reference time", fixedPowOpt, 0.0,
         "      <phaseAngle ref=\"alignYMoroSCSunNormal\">", stop("Undefined phase angle reference epoch found")},
        {"fixed power optimised reference time beyond the years", fixedPowOpt, UNFORMATTABLE,
         "      <phaseAngle ref=\"alignYMoroSCSunNormal\">", stop("Cannot format phase angle reference epoch")},
        {"flip without start time", flip, 0.0, "      <phaseAngle ref=\"flip\">",
         stop("Undefined phase angle flip start time found")},
        {"flip start time beyond the years", flip, UNFORMATTABLE, "      <phaseAngle ref=\"flip\">",
         stop("Cannot format phase angle flip start time")},
        {"derived fixed power optimised without reference time", derivedFixedPowOpt, 0.0,
         "      <phaseAngle ref=\"alignYMoroSCSunNormal\">",
         stop("Undefined derived phase angle reference epoch found")},
        {"derived fixed power optimised reference time beyond the years", derivedFixedPowOpt, UNFORMATTABLE,
         "      <phaseAngle ref=\"alignYMoroSCSunNormal\">", stop("Cannot format derived phase angle reference epoch")},
        {"capture time beyond the years",
         [](Block& b) { EXPECT_TRUE(b.setCapturePointing(UNFORMATTABLE, nullptr, true)); }, 0.0,
         "   <attitude ref=\"capture\">", stop("Cannot format capture time")},
        {"offset without reference axis, all values written",
         [](Block& b) { EXPECT_TRUE(b.setFixedOffsetAngles(1.0, 1.0)); }, 0.0, "      <target ref=\"J2000_X\" />",
         stop("Undefined offset reference axis found"), MISSION_HERON, true},
        {"raster without start time", setRaster, 0.0, "      <offsetAngles ref=\"raster\">",
         stop("Undefined raster offset rotation start time found")},
        {"raster start time beyond the years: the time element stops the writer", setRaster, UNFORMATTABLE,
         "      <offsetAngles ref=\"raster\">", stop("Cannot format block startTime")},
        {"generic raster start time beyond the years", setRaster, UNFORMATTABLE, "      <offsetAngles ref=\"raster\">",
         stop("Cannot format raster offset rotation start time"), MISSION_GENERIC},
        {"scan without start time", setScan, 0.0, "      <offsetAngles ref=\"scan\">",
         stop("Undefined scan offset rotation start time found")},
        {"generic scan start time beyond the years", setScan, UNFORMATTABLE, "      <offsetAngles ref=\"scan\">",
         stop("Cannot format scan offset rotation start time"), MISSION_GENERIC},
        {"custom without start time", setCustom, 0.0, "      <offsetAngles ref=\"custom\">",
         stop("Undefined custom offset rotation start time found")},
        {"custom start time beyond the years", setCustom, UNFORMATTABLE, "      <offsetAngles ref=\"custom\">",
         stop("Cannot format custom offset rotation start time")},
        {"position error epoch beyond the years", [](Block&) {}, 0.0, "      <positionError>",
         stop("Cannot format position error epoch time"), MISSION_HERON, false, {error, lateError}},
        {"HGA request out of range",
         [](Block& b) { EXPECT_TRUE(b.setHGARequest(static_cast<Block::HGARequest_e>(7), false)); }, 0.0,
         "   <metadata>", stop("Invalid HGA request found")},
        {"a refused ground track leaves a given mode that is undefined",
         [this](Block& b) { EXPECT_FALSE(b.setGroundTrackPointing(reference<orvo::PositionDefinition>("MARS_POS"))); },
         0.0, "<block ref=\"OBS\">", stop("Undefined pointing mode found")},
        {"ground track coordinates of a landmark that is not spherical",
         [this](Block& b) {
             // The landmark is given by a point of three coordinates, not by spherical ones. The
             // block accepts it as ground track target; only the writer, which needs the spherical
             // form, finds it missing once the attitude is open.
             orvo::PositionDefinition landmark(registry());
             const double point[3] = {3.4e6, 0.0, 0.0};
             landmark.setLandmark(AnalyticEnvironment::MARS, AnalyticEnvironment::MARS_FIXED, point);
             EXPECT_TRUE(b.setGroundTrackPointing(landmark));
             b.setPointingParamsDefined(true, false, false, false);
             EXPECT_TRUE(b.setMissionPointingMode(Block::MPM_NADIR_GROUND_TRACK));
         },
         0.0, "   <attitude ref=\"nadirGroundTrack\">",
         Texts{"E: PositionDefinition: Spherical position landmark has not been defined",
               tagged('I', "When getting coordinates from ground target"),
               tagged('I', "When writing timeline block definition")}},
    });
}

} // namespace
