/*
 * Checks the attitude element that the block writers produce for phase angles, derived phase
 * angles and pointing targets. Each test hands a table to expectCases, which builds a new pointed
 * block per case, applies the case's setter, sets the mission pointing mode, writes the block and
 * compares the whole text. The same setter often appears under several modes, because the mode
 * decides whether a value is written in full, shortened or left out. Most tables run in the Heron
 * dialect, and a few are repeated for the generic or Tern one. Expected times count from
 * 2000-01-01T12:00:00, so 1000 s reads 12:16:40.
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

class BlockWriterAttitudeTest : public BlockWriterRig {
protected:
    // One row of a table: the setter call that changes the block, the mode it is written under and
    // the exact lines expected inside the block element, with indentation and line ends included.
    struct Case {
        const char* what;
        std::function<void(Block&)> set;
        Block::MissionPointingMode_e missionMode;
        std::string lines;
        // Block start in seconds. Rows that leave it at 0 expect no startTime line; the one row
        // that sets 1000 has to list that line itself.
        double start = 0.0;
    };

    // Each case's changes to the pointed block, written in the mission with the reference
    // times: phase angle 1000 s, derived phase angle 1060 s.
    void expectCases(const std::vector<Case>& cases, Mission mission = MISSION_HERON)
    {
        services.config->setRelTimeEventName("A84F");
        // The two times differ by 60 s so that a writer taking the wrong one shows up in the text:
        // 1000 s gives 12:16:40 and 1060 s gives 12:17:40.
        Block::ReferenceTime_s refTimes;
        refTimes.phaseAngleRefTime = 1000.0;
        refTimes.derPhaAngRefTime = 1060.0;
        for (const Case& c : cases) {
            // A new block for each row keeps one row's phase angle or target from reaching the
            // next. The setter runs before the mission mode is set. If the mode is refused,
            // ASSERT_TRUE leaves only this helper: the remaining rows are skipped, but the calling
            // test goes on.
            auto block = pointedBlock();
            c.set(*block);
            ASSERT_TRUE(block->setMissionPointingMode(c.missionMode)) << c.what;
            // The write has to come before the two checks below, which look at its outcome: it
            // must report success and leave no message behind.
            EXPECT_EQ(write(*block, mission, c.start, 0.0, refTimes), inBlock(c.lines)) << c.what;
            EXPECT_TRUE(written) << c.what;
            EXPECT_EQ(services.texts(), Texts{}) << c.what;
        }
    }

    // Aligns SC_X with J2000_X, either with an azimuth of 30 degrees or with none. The two calls
    // pick different overloads, so "no azimuth" is a state of its own and not an azimuth of zero;
    // the writers then leave the azi element out.
    void setAlign(Block& block, bool withAzimuth) const
    {
        if (withAzimuth) {
            EXPECT_TRUE(block.setPhaseAngleAlignAxis(direction("SC_X"), direction("J2000_X"), 30.0, false));
        } else {
            EXPECT_TRUE(block.setPhaseAngleAlignAxis(direction("SC_X"), direction("J2000_X"), false));
        }
    }

    // Two flips about the cool axis SC_Y, at 100 s for 60 s and at 400 s for 120 s. The count of 2
    // must match the length of both arrays.
    void setFlipPowOpt(Block& block) const
    {
        // These arrays end with this method, while the block is written later, so the expected
        // text can only come out if the block holds its own values by then.
        const double starts[] = {100.0, 400.0};
        const double durations[] = {60.0, 120.0};
        EXPECT_TRUE(block.setPhaseAngleFlipPowOpt(direction("SC_Y"), 2, starts, durations, false));
    }

    // Stops before the closing phaseAngle tag so that a test can put an azi line in between. Being
    // a plain pointer, it can only be joined to a std::string, which is why the texts around it
    // start with one.
    static constexpr const char* FULL_ALIGN = "      <phaseAngle ref=\"align\">\n"
                                              "         <SCAxis ref=\"SC_X\" />\n"
                                              "         <inertialAxis ref=\"J2000_X\" />\n";
};

// Covers the phase angle set directly on the block. In the generic mode it becomes a phaseAngle
// element, while some mission modes reduce it to a bare azi element or drop it.
TEST_F(BlockWriterAttitudeTest, NominalPhaseAnglesByTypeAndMissionMode)
{
    // The align rows share one setter: in full form the Heron text loses the 30 degrees, in sun
    // tracking and yaw suspension the 30 degrees are all that is left, and without an azimuth
    // nothing is written. The last row turns flip starts into absolute middles, block start + flip
    // start + half the duration: 1000 + 100 + 30 = 1130 s is 12:18:50, and 1000 + 400 + 60 = 1460
    // s is 12:24:20. In the generic mode the same flips stay relative, as 100 and 400.
    expectCases({
        {"power optimised",
         [](Block& b) { EXPECT_TRUE(b.setPhaseAnglePowOpt(true, 90.0, Block::YDIR_FIXED, false)); },
         Block::MPM_GENERIC,
         "   <attitude ref=\"inertial\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <phaseAngle ref=\"powerOptimised\">\n"
         "         <yDir> true </yDir>\n"
         "         <angle units=\"deg\"> 90 </angle>\n"
         "      </phaseAngle>\n"
         "   </attitude>\n"},
        {"power optimised in nadir power optimised: neither boresight nor phase angle",
         [](Block& b) { EXPECT_TRUE(b.setPhaseAnglePowOpt(true, 90.0, Block::YDIR_FIXED, false)); },
         Block::MPM_NADIR_POWER_OPTIMISED,
         "   <attitude ref=\"nadirPowerOptimised\">\n"
         "   </attitude>\n"},
        {"full align keeps no azimuth", [this](Block& b) { setAlign(b, true); }, Block::MPM_GENERIC,
         std::string("   <attitude ref=\"inertial\">\n"
                     "      <boresight ref=\"SC_Z\" />\n")
             + FULL_ALIGN
             + "      </phaseAngle>\n"
               "   </attitude>\n"},
        {"align in sun tracking is its azimuth", [this](Block& b) { setAlign(b, true); }, Block::MPM_SUN_TRACKING,
         "   <attitude ref=\"sunTracking\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <azi units=\"deg\"> 30 </azi>\n"
         "   </attitude>\n"},
        {"align without azimuth in fix-roll sun tracking", [this](Block& b) { setAlign(b, false); },
         Block::MPM_SUN_TRACKING_FIXROLL,
         "   <attitude ref=\"sunTracking\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "   </attitude>\n"},
        {"align in yaw suspension is its azimuth", [this](Block& b) { setAlign(b, true); },
         Block::MPM_NADIR_YAW_SUSPENSION,
         "   <attitude ref=\"nadirYawSusp\">\n"
         "      <azi units=\"deg\"> 30 </azi>\n"
         "   </attitude>\n"},
        {"fixed power optimised", [](Block& b) { EXPECT_TRUE(b.setPhaseAngleFixedPowOpt(0.0, 60.0, false)); },
         Block::MPM_OCCULTATION,
         "   <attitude ref=\"occultation\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <phaseAngle ref=\"alignYMoroSCSunNormal\">\n"
         "         <refEpoch> 2000-01-01T12:16:40 </refEpoch>\n"
         "         <deltaTime units=\"sec\"> 60 </deltaTime>\n"
         "      </phaseAngle>\n"
         "   </attitude>\n"},
        {"flip", [](Block& b) { EXPECT_TRUE(b.setPhaseAngleFlip(Block::MY_NEG, 0.0, 600.0, false)); },
         Block::MPM_GENERIC,
         "   <attitude ref=\"inertial\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <phaseAngle ref=\"flip\">\n"
         "         <flipStartTime> 2000-01-01T12:16:40 </flipStartTime>\n"
         "         <flipType> myNegRot </flipType>\n"
         "      </phaseAngle>\n"
         "   </attitude>\n"},
        {"flip power optimised", [this](Block& b) { setFlipPowOpt(b); }, Block::MPM_GENERIC,
         "   <attitude ref=\"inertial\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <phaseAngle ref=\"flip_pwropt\">\n"
         "         <coolAxis ref=\"SC_Y\" />\n"
         "         <flipStartTimes units=\"sec\"> 100 400 </flipStartTimes>\n"
         "         <flipDurations units=\"sec\"> 60 120 </flipDurations>\n"
         "      </phaseAngle>\n"
         "   </attitude>\n"},
        {"flip power optimised in nadir power optimised: the middles of the flips from the block start",
         [this](Block& b) { setFlipPowOpt(b); }, Block::MPM_NADIR_POWER_OPTIMISED,
         "   <startTime> 2000-01-01T12:16:40 </startTime>\n"
         "   <attitude ref=\"nadirPowerOptimised\">\n"
         "      <flipTime> 2000-01-01T12:18:50 </flipTime>\n"
         "      <flipTime> 2000-01-01T12:24:20 </flipTime>\n"
         "   </attitude>\n",
         1000.0},
    });
}

// The generic (and so the Plover) writer keeps a given azimuth in the full align form.
TEST_F(BlockWriterAttitudeTest, GenericFullAlignEndsWithAGivenAzimuth)
{
    // A std::string and not a literal, so that FULL_ALIGN can be appended to it with the plus
    // operator.
    const std::string head = "   <attitude ref=\"inertial\">\n"
                             "      <boresight ref=\"SC_Z\" />\n";
    // The same block as in the Heron row "full align keeps no azimuth", but here the azi line
    // follows the axes inside the phaseAngle element. The second row makes sure that no azi line
    // is made up when none was given.
    expectCases({{"with azimuth", [this](Block& b) { setAlign(b, true); }, Block::MPM_GENERIC,
                  head + FULL_ALIGN
                      + "         <azi units=\"deg\"> 30 </azi>\n"
                        "      </phaseAngle>\n"
                        "   </attitude>\n"},
                 {"without azimuth", [this](Block& b) { setAlign(b, false); }, Block::MPM_GENERIC,
                  head + FULL_ALIGN
                      + "      </phaseAngle>\n"
                        "   </attitude>\n"}},
                MISSION_GENERIC);
}

// A derived phase angle is written as an outer attitude of type phaseAngle that holds the phase
// angle and, nested in it, the basic attitude. A default one needs no wrapper.
TEST_F(BlockWriterAttitudeTest, DerivedPhaseAngleWrapsTheBasicAttitude)
{
    // With the default flag set, the 45 degrees vanish and the basic attitude only gains the
    // suffix _pwropt; under nadirPowerOptimised even the suffix is absent. In the wrapped form the
    // outer attitude has a boresight in each row, but the inner one has it only for inertial, not
    // for the two nadir modes. The fixed power optimised row must use the derived reference time:
    // 1060 + 0 s gives 12:17:40, where the nominal time would give 12:16:40.
    expectCases({
        {"given derived phase angle, boresight in both attitudes",
         [](Block& b) { EXPECT_TRUE(b.setDerPhaAngPowOpt(false, 45.0, Block::YDIR_FIXED, false)); },
         Block::MPM_GENERIC,
         "   <attitude ref=\"phaseAngle\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <phaseAngle ref=\"powerOptimised\">\n"
         "         <yDir> false </yDir>\n"
         "         <angle units=\"deg\"> 45 </angle>\n"
         "      </phaseAngle>\n"
         "      <attitude ref=\"inertial\">\n"
         "         <boresight ref=\"SC_Z\" />\n"
         "      </attitude>\n"
         "   </attitude>\n"},
        {"default derived phase angle",
         [](Block& b) { EXPECT_TRUE(b.setDerPhaAngPowOpt(false, 45.0, Block::YDIR_FIXED, true)); },
         Block::MPM_GENERIC,
         "   <attitude ref=\"inertial_pwropt\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "   </attitude>\n"},
        {"default derived phase angle under a mission mode",
         [](Block& b) { EXPECT_TRUE(b.setDerPhaAngPowOpt(false, 45.0, Block::YDIR_FIXED, true)); },
         Block::MPM_NADIR_POWER_OPTIMISED,
         "   <attitude ref=\"nadirPowerOptimised\">\n"
         "   </attitude>\n"},
        {"derived align in yaw suspension is written in full",
         [this](Block& b) {
             // Yaw suspension shortens a nominal align to its azimuth but not a derived one. The
             // full form here also keeps the 30 degrees that the Heron writer drops from a nominal
             // full align.
             EXPECT_TRUE(b.setDerPhaAngAlignAxis(direction("SC_X"), direction("J2000_X"), 30.0, false));
         },
         Block::MPM_NADIR_YAW_SUSPENSION,
         "   <attitude ref=\"phaseAngle\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <phaseAngle ref=\"align\">\n"
         "         <SCAxis ref=\"SC_X\" />\n"
         "         <inertialAxis ref=\"J2000_X\" />\n"
         "         <azi units=\"deg\"> 30 </azi>\n"
         "      </phaseAngle>\n"
         "      <attitude ref=\"nadirYawSusp\">\n"
         "      </attitude>\n"
         "   </attitude>\n"},
        {"derived align in ground track nadir is its azimuth",
         [this](Block& b) {
             // The same call as in the row above; only the mission mode differs, and it reduces
             // the align to a bare azi element in the outer attitude.
             EXPECT_TRUE(b.setDerPhaAngAlignAxis(direction("SC_X"), direction("J2000_X"), 30.0, false));
         },
         Block::MPM_NADIR_GROUND_TRACK,
         "   <attitude ref=\"phaseAngle\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <azi units=\"deg\"> 30 </azi>\n"
         "      <attitude ref=\"nadirGroundTrack\">\n"
         "      </attitude>\n"
         "   </attitude>\n"},
        {"derived fixed power optimised at the derived reference time",
         [](Block& b) { EXPECT_TRUE(b.setDerPhaAngFixedPowOpt(0.0, 30.0, false)); }, Block::MPM_GENERIC,
         "   <attitude ref=\"phaseAngle\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <phaseAngle ref=\"alignYMoroSCSunNormal\">\n"
         "         <refEpoch> 2000-01-01T12:17:40 </refEpoch>\n"
         "         <deltaTime units=\"sec\"> 30 </deltaTime>\n"
         "      </phaseAngle>\n"
         "      <attitude ref=\"inertial\">\n"
         "         <boresight ref=\"SC_Z\" />\n"
         "      </attitude>\n"
         "   </attitude>\n"},
    });
}

// Goes through the pointing modes and checks which target elements follow the boresight. Capture
// is the exception: it writes a time and a block name and no boresight.
TEST_F(BlockWriterAttitudeTest, TargetsOfEachPointingMode)
{
    // The blocks under test receive this one as a raw pointer, so it has to live until they are
    // written. The shared pointer held here and in the lambda sees to that. Its reference name is
    // what ends up in captureBlockRef.
    const auto captured = std::make_shared<Block>(registry());
    captured->setReferenceName("OBS_A");
    expectCases({
        {"track", [this](Block& b) {
             EXPECT_TRUE(b.setTrackPointing(reference<orvo::PositionDefinition>("MARS_POS")));
             // The four flags mark, in this order, the target, the target direction, the height
             // and the surface as given. The writer puts out only what is marked, whatever else
             // the block holds.
             b.setPointingParamsDefined(true, false, false, false);
         },
         Block::MPM_GENERIC,
         "   <attitude ref=\"track\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <target ref=\"MARS_POS\" />\n"
         "   </attitude>\n"},
        {"ground track", [this](Block& b) {
             EXPECT_TRUE(b.setGroundTrackPointing(reference<orvo::PositionDefinition>("SITE")));
             b.setPointingParamsDefined(true, false, false, false);
         },
         Block::MPM_GENERIC,
         "   <attitude ref=\"groundTrack\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <target ref=\"SITE\" />\n"
         "   </attitude>\n"},
        {"ground track in nadir ground track: the landmark's coordinates", [this](Block& b) {
             // The same target as in the row above, but in this mode the text carries the
             // landmark's longitude and latitude, 10 and -20 degrees, in place of its name.
             EXPECT_TRUE(b.setGroundTrackPointing(reference<orvo::PositionDefinition>("SITE")));
             b.setPointingParamsDefined(true, false, false, false);
         },
         Block::MPM_NADIR_GROUND_TRACK,
         "   <attitude ref=\"nadirGroundTrack\">\n"
         "      <lon units=\"deg\"> 10 </lon>\n"
         "      <lat units=\"deg\"> -20 </lat>\n"
         "   </attitude>\n"},
        {"limb in kilometres", [this](Block& b) {
             // The height is set in metres and written in kilometres: 5000 becomes 5.
             EXPECT_TRUE(b.setLimbPointing(direction("J2000_X"), 5000.0,
                                           reference<orvo::SurfaceDefinition>("MARS_SURF")));
             b.setPointingParamsDefined(false, true, true, true);
         },
         Block::MPM_GENERIC,
         "   <attitude ref=\"limb\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <targetDir ref=\"J2000_X\" />\n"
         "      <height units=\"km\"> 5 </height>\n"
         "      <surface ref=\"MARS_SURF\" />\n"
         "   </attitude>\n"},
        {"limb with its height only", [this](Block& b) {
             EXPECT_TRUE(b.setLimbPointing(direction("J2000_X"), 250.0,
                                           reference<orvo::SurfaceDefinition>("MARS_SURF")));
             // Direction and surface are set on the block but not marked as given, so only the
             // height appears: 250 m as 0.25 km.
             b.setPointingParamsDefined(false, false, true, false);
         },
         Block::MPM_GENERIC,
         "   <attitude ref=\"limb\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <height units=\"km\"> 0.25 </height>\n"
         "   </attitude>\n"},
        {"specular", [this](Block& b) {
             // Specular, terminator and illuminated point take the same surface and flags, so
             // their texts differ only in the attitude type.
             EXPECT_TRUE(b.setSpecularPointing(reference<orvo::SurfaceDefinition>("MARS_SURF")));
             b.setPointingParamsDefined(false, false, false, true);
         },
         Block::MPM_GENERIC,
         "   <attitude ref=\"specular\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <surface ref=\"MARS_SURF\" />\n"
         "   </attitude>\n"},
        {"terminator", [this](Block& b) {
             EXPECT_TRUE(b.setTerminatorPointing(reference<orvo::SurfaceDefinition>("MARS_SURF")));
             b.setPointingParamsDefined(false, false, false, true);
         },
         Block::MPM_GENERIC,
         "   <attitude ref=\"terminator\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <surface ref=\"MARS_SURF\" />\n"
         "   </attitude>\n"},
        {"illuminated point", [this](Block& b) {
             EXPECT_TRUE(b.setIllumPointPointing(reference<orvo::SurfaceDefinition>("MARS_SURF")));
             b.setPointingParamsDefined(false, false, false, true);
         },
         Block::MPM_GENERIC,
         "   <attitude ref=\"illuminatedPoint\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "      <surface ref=\"MARS_SURF\" />\n"
         "   </attitude>\n"},
        {"velocity has no target", [this](Block& b) {
             // A direction built on the spot from two object positions, without a reference name.
             // The expected text has no element for it.
             orvo::DirectionDefinition velocity(registry());
             velocity.setOriginTarget(objectPosition(AnalyticEnvironment::SC),
                                      objectPosition(AnalyticEnvironment::MARS), true);
             EXPECT_TRUE(b.setVelocityPointing(velocity));
         },
         Block::MPM_GENERIC,
         "   <attitude ref=\"velocity\">\n"
         "      <boresight ref=\"SC_Z\" />\n"
         "   </attitude>\n"},
        {"capture names its captured block", [captured](Block& b) {
             EXPECT_TRUE(b.setCapturePointing(1000.0, nullptr, true));
             // Supplies the block that the call above left null. Without this step, as in the next
             // row, the captureBlockRef element is still written, with an empty name between its
             // two spaces.
             EXPECT_TRUE(b.setCaptureBlockDef(captured.get(), nullptr));
         },
         Block::MPM_GENERIC,
         "   <attitude ref=\"capture\">\n"
         "      <captureTime> 2000-01-01T12:16:40 </captureTime>\n"
         "      <captureBlockRef> OBS_A </captureBlockRef>\n"
         "   </attitude>\n"},
        {"capture without captured block", [](Block& b) { EXPECT_TRUE(b.setCapturePointing(1000.0, nullptr, true)); },
         Block::MPM_GENERIC,
         "   <attitude ref=\"capture\">\n"
         "      <captureTime> 2000-01-01T12:16:40 </captureTime>\n"
         "      <captureBlockRef>  </captureBlockRef>\n"
         "   </attitude>\n"},
    });
}

// The Tern and generic writers write no captured block, and the Tern limb as the Heron one.
TEST_F(BlockWriterAttitudeTest, OtherDialectsWriteNoCapturedBlock)
{
    const auto captured = std::make_shared<Block>(registry());
    captured->setReferenceName("OBS_A");
    // The same block as in the Heron capture row, with the captured block set as well, so the
    // absent captureBlockRef line comes from the dialect and not from missing data.
    const Case capture{"capture", [captured](Block& b) {
                           EXPECT_TRUE(b.setCapturePointing(1000.0, nullptr, true));
                           EXPECT_TRUE(b.setCaptureBlockDef(captured.get(), nullptr));
                       },
                       Block::MPM_GENERIC,
                       "   <attitude ref=\"capture\">\n"
                       "      <captureTime> 2000-01-01T12:16:40 </captureTime>\n"
                       "   </attitude>\n"};
    // One row can serve both missions because expectCases builds a new block on each call.
    expectCases({capture}, MISSION_TERN);
    expectCases({capture}, MISSION_GENERIC);
}

} // namespace
