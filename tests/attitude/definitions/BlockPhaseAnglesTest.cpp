/*
 * Checks the setters for offset angles and phase angles of a pointing block: which arguments they
 * refuse, which reason wins when several are wrong, and what state a refusal leaves behind. Most
 * tests are tables of cases that checkOffsetCases or checkPhaseAngleCases runs, building a new
 * block per case, calling the setter through a lambda and comparing the reported messages.
 * takeMessages returns what was reported since its last call, so its place between steps decides
 * which call a message is charged to. The later tests work on single blocks and follow the input
 * flags, the composite rule and the frames of align axes.
 */
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BlockRig.h"

using orvo::DirectionDefinition;

namespace {

class BlockPhaseAnglesTest : public BlockRig {
protected:
    // One row of a table: set calls the setter and passes on its result, and reason is the text
    // expected after the context line. The name appears in failure output to tell the rows apart.
    struct Case {
        const char* name;
        std::function<bool(Block&)> set;
        // Empty when the setter accepts.
        std::string reason;
    };

    // Runs each case on a fresh block with a valid SCAN pattern; a refusal must report the
    // context and the reason, without a time, and leave the block without offsets.
    void checkOffsetCases(const std::string& context, const std::vector<Case>& cases)
    {
        for (const Case& item : cases) {
            auto block = offsetBlock();
            // The pattern gives a refused setter something to lose. Without it the NONE expected
            // below would also hold for a block that never had offsets.
            ASSERT_TRUE(block->setScanOffsetAngles(0.0, 1, 2, 0.0, 0.0, 10.0, 1.0, 0.0, 1.0, 5.0, 5.0, 3.0,
                                                   Block::X_AXIS, true, false));
            EXPECT_EQ(item.set(*block), item.reason.empty()) << item.name;
            if (item.reason.empty()) {
                EXPECT_TRUE(takeMessages().empty()) << item.name;
                continue;
            }
            // takeMessages leaves nothing pending, so the check for a time has to come before it.
            EXPECT_TRUE(messagesWithoutTime()) << item.name;
            EXPECT_EQ(takeMessages(), refusal(context, item.reason)) << item.name;
            // Starts at the type that was set above, so NONE can come from the getter alone.
            Block::OffsetType_e type = Block::SCAN;
            ASSERT_TRUE(block->getOffsetType(type)) << item.name;
            EXPECT_EQ(type, Block::NONE) << item.name;
            // A refusal drops the offsets but keeps the reference axis, which a later valid offset
            // call can then still use.
            bool axis = false;
            ASSERT_TRUE(block->getOffsetRefAxisDefined(axis));
            EXPECT_TRUE(axis) << item.name;
            // Discards anything the getters reported, so that the next case compares its own
            // messages.
            takeMessages();
        }
    }

    // Runs each case on a fresh complete block; a refusal must report the context and the
    // reason and leave the phase angle UNDEFINED.
    void checkPhaseAngleCases(const std::string& context, bool derived, const std::vector<Case>& cases)
    {
        for (const Case& item : cases) {
            auto block = completeBlock();
            // Sets a derived phase angle as well, so that the derived cases start with an angle
            // that a refusal has to clear.
            ASSERT_TRUE(block->setDerPhaAngPowOpt(true, 80.0, Block::YDIR_FIXED, false));
            // Drops reports from the set-up, because the comparisons below expect exactly the
            // messages of the setter under test.
            takeMessages();
            EXPECT_EQ(item.set(*block), item.reason.empty()) << item.name;
            if (item.reason.empty()) {
                EXPECT_TRUE(takeMessages().empty()) << item.name;
                continue;
            }
            EXPECT_EQ(takeMessages(), refusal(context, item.reason)) << item.name;
            Block::AngleType_e type = Block::POWER_OPTIMISED;
            // Losing the derived angle leaves a block that still evaluates, so its type can be
            // read back. Losing the nominal one makes the getter itself fail, and the message
            // about the missing phase angle then stands as the proof.
            if (derived) {
                ASSERT_TRUE(block->getDerPhaAngType(type)) << item.name;
            } else {
                // Without a nominal phase angle the block no longer evaluates.
                EXPECT_FALSE(block->getPhaseAngleType(type)) << item.name;
                EXPECT_EQ(takeMessages(),
                          refusal("Cannot evaluate incomplete block", "Block definition is missing the phase angle"));
                // The failed getter gave no type. This assignment lets the nominal branch pass the
                // shared check below, which tests something in the derived branch alone.
                type = Block::UNDEFINED_ANGLE;
            }
            EXPECT_EQ(type, Block::UNDEFINED_ANGLE) << item.name;
        }
    }

    // Builds a raster row in which the counts, the three times and the axis vary while the other
    // arguments stay at valid constants. The lambda captures by value because it runs after this
    // function has returned.
    static Case raster(const char* name, double refTime, int xPoints, int yPoints, double pointSlew, double lineSlew,
                       double dwell, Block::LineAxis_e axis, const char* reason)
    {
        return {name,
                [=](Block& b) {
                    return b.setRasterOffsetAngles(refTime, xPoints, yPoints, 0.0, 0.0, 1.0, 1.0, pointSlew, lineSlew,
                                                   dwell, axis, true);
                },
                reason};
    }

    // Builds a scan row. Either scanTime or speed is meant to be zero in a valid row, since the
    // setter wants exactly one of them; the arguments fixed here are valid, so they cannot cause a
    // refusal of their own.
    static Case scan(const char* name, double refTime, int lines, int scans, double delta, double scanTime,
                     double speed, double slew, double border, Block::LineAxis_e axis, const char* reason)
    {
        return {name,
                [=](Block& b) {
                    return b.setScanOffsetAngles(refTime, lines, scans, 0.0, 0.0, delta, 1.0, scanTime, speed, slew,
                                                 5.0, border, axis, true, true);
                },
                reason};
    }

    // Builds a custom row from the delta times alone. The point count is taken from the vector, so
    // count and arrays always agree, and the lambda keeps its own copy of the deltas.
    static Case custom(const char* name, double refTime, std::vector<double> deltas, const char* reason)
    {
        return {name,
                [=](Block& b) {
                    // One array of zeros stands in for all four angle and rate arrays. It has to
                    // be as long as the deltas, because the setter is told a single point count
                    // for all five.
                    const std::vector<double> zeros(deltas.size(), 0.0);
                    return b.setCustomOffsetAngles(refTime, static_cast<int>(deltas.size()), deltas.data(),
                                                   zeros.data(), zeros.data(), zeros.data(), zeros.data());
                },
                reason};
    }
};

// Rows with several wrong values fix the order of the checks. The negative start row also has zero
// counts and zero times, yet the start time must be reported; a short point slew is reported
// before a negative line slew, and that before a zero dwell. Times from 0.001 up are accepted,
// 0.0005 counts as zero and -0.0005 as negative. A value that is not a number is reported as
// negative.
TEST_F(BlockPhaseAnglesTest, RasterSettingsAreCheckedInOrder)
{
    const auto X = Block::X_AXIS;
    checkOffsetCases(
        "Cannot set RASTER offset angles parameters",
        {
            raster("accepted at the thresholds", 0.0, 1, 1, 0.001, 0.001, 0.001, Block::Y_AXIS, ""),
            raster("negative start", -1.0, 0, 0, 0.0, 0.0, 0.0, X, "Start time value is negative"),
            raster("start not a number", NOT_A_NUMBER, 3, 3, 1.0, 1.0, 1.0, X, "Start time value is negative"),
            raster("no X point", 0.0, 0, 0, 1.0, 1.0, 1.0, X, "Number of X points must be at least 1"),
            raster("no Y point", 0.0, 2, 0, 1.0, 1.0, 1.0, X, "Number of Y points must be at least 1"),
            raster("short point slew", 0.0, 2, 2, 0.0005, -1.0, 1.0, X, "Point slew time value is zero"),
            raster("negative point slew", 0.0, 2, 2, -0.0005, 1.0, 1.0, X, "Point slew time value is negative"),
            raster("negative line slew", 0.0, 2, 2, 1.0, -1.0, 0.0, X, "Line slew time value is negative"),
            raster("line slew not a number", 0.0, 2, 2, 1.0, NOT_A_NUMBER, 0.0, X, "Line slew time value is negative"),
            raster("zero dwell", 0.0, 2, 2, 1.0, 1.0, 0.0, X, "Dwell time value is zero"),
            raster("no line axis", 0.0, 2, 2, 1.0, 1.0, 1.0, Block::UNDEFINED_AXIS, "Line axis value is UNDEFINED"),
        });
}

// A scan is timed either by speed or by duration. Time 0 with speed 0.5 passes, as does time 10
// with speed 0, while both zero or both set are refused. A speed of 1e-10 still counts as zero.
// The delta matters when speed is used: 0.0005 is then refused as zero, but the row timed by
// duration passes with a delta of 0. When duration and speed are both negative, the duration is
// reported.
TEST_F(BlockPhaseAnglesTest, ScanSettingsAreCheckedInOrder)
{
    const auto X = Block::X_AXIS;
    checkOffsetCases(
        "Cannot set SCAN offset angles parameters",
        {
            scan("timed by speed", 0.0, 1, 1, 10.0, 0.0, 0.5, 1.0, 1.0, X, ""),
            scan("timed by duration", 0.0, 1, 1, 0.0, 10.0, 0.0, 1.0, 1.0, X, ""),
            scan("negative start", -0.5, 1, 1, 10.0, 0.0, 0.5, 1.0, 1.0, X, "Start time value is negative"),
            scan("no line", 0.0, 0, 1, 10.0, 0.0, 0.5, 1.0, 1.0, X, "Number of lines must be at least 1"),
            scan("no scan", 0.0, 1, 0, 10.0, 0.0, 0.5, 1.0, 1.0, X, "Number of scans per line must be at least 1"),
            scan("negative duration", 0.0, 1, 1, 10.0, -1.0, -1.0, 1.0, 1.0, X, "Scan time value is negative"),
            scan("speed not a number", 0.0, 1, 1, 10.0, 0.0, NOT_A_NUMBER, 1.0, 1.0, X, "Scan speed value is negative"),
            scan("both zero", 0.0, 1, 1, 10.0, 0.0, 1e-10, 1.0, 1.0, X, "Both scan time and scan speed are zero"),
            scan("both given", 0.0, 1, 1, 10.0, 10.0, 0.5, 1.0, 1.0, X, "Both scan time and scan speed are defined"),
            scan("speed without delta", 0.0, 1, 1, 0.0005, 0.0, 1.0, 1.0, 1.0, X, "Scan delta value is zero"),
            scan("zero scan slew", 0.0, 1, 1, 10.0, 0.0, 1.0, 0.0, 1.0, X, "Scan slew time value is zero"),
            scan("zero border slew", 0.0, 1, 1, 10.0, 0.0, 1.0, 1.0, 0.0, X, "Border slew time value is zero"),
            scan("no line axis", 0.0, 1, 1, 10.0, 0.0, 1.0, 1.0, 1.0, Block::UNDEFINED_AXIS,
                 "Line axis value is UNDEFINED"),
        });
}

// The first delta may be zero but later ones may not: {0, 5, 5} passes, while {0, 5, 0} is refused
// with value 3, so the number in the message counts from 1. At least two points are needed, and a
// delta that is not a number is reported as negative.
TEST_F(BlockPhaseAnglesTest, CustomSettingsAreCheckedPointByPoint)
{
    checkOffsetCases("Cannot set CUSTOM offset angles parameters",
                     {
                         custom("first delta zero", 0.0, {0.0, 5.0, 5.0}, ""),
                         custom("negative start", -1.0, {0.0, 5.0}, "Start time value is negative"),
                         custom("one point", 0.0, {1.0}, "Number of points must be at least 2"),
                         custom("third delta zero", 0.0, {0.0, 5.0, 0.0}, "Delta time value 3 is zero"),
                         custom("first delta negative", 0.0, {-1.0, 5.0}, "Delta time value 1 is negative"),
                         custom("second not a number", 0.0, {1.0, NOT_A_NUMBER}, "Delta time value 2 is negative"),
                     });
}

TEST_F(BlockPhaseAnglesTest, FixedAndFlipPhaseAnglesAreChecked)
{
    const char* NEGATIVE = "Reference time value cannot be negative";
    // The accepted row uses a reference time of exactly 0 and a second argument of -5, so zero is
    // a valid time and the sign rule covers the reference time alone.
    checkPhaseAngleCases(
        "Cannot set phase angle fixed power optimised parameters", false,
        {
            {"accepted", [](Block& b) { return b.setPhaseAngleFixedPowOpt(0.0, -5.0, false); }, ""},
            {"negative", [](Block& b) { return b.setPhaseAngleFixedPowOpt(-1.0, 0.0, false); }, NEGATIVE},
            {"not a number", [](Block& b) { return b.setPhaseAngleFixedPowOpt(NOT_A_NUMBER, 0.0, false); }, NEGATIVE},
        });
    checkPhaseAngleCases(
        "Cannot set derived phase angle fixed power optimised parameters", true,
        {{"negative", [](Block& b) { return b.setDerPhaAngFixedPowOpt(-1.0, 0.0, false); }, NEGATIVE}});
    // The nominal and derived flip setters take the same arguments and follow the same rules, so
    // one table serves both. What differs is the context text and the way checkPhaseAngleCases
    // reads the result back.
    struct FlipSetter {
        const char* context;
        bool derived;
        std::function<bool(Block&, double, double)> set;
    };
    const std::vector<FlipSetter> setters = {
        {"Cannot set phase angle flip parameters", false,
         [](Block& b, double start, double duration) {
             return b.setPhaseAngleFlip(Block::PY_NEG, start, duration, false);
         }},
        {"Cannot set derived phase angle flip parameters", true,
         [](Block& b, double start, double duration) {
             return b.setDerPhaAngFlip(Block::PY_NEG, start, duration, false);
         }},
    };
    for (const FlipSetter& setter : setters) {
        // A lambda cannot capture a member of setter by its name, so the function is copied to a
        // local that each row captures by value.
        const auto set = setter.set;
        // The start time is checked before the duration: a start of -10 with a duration of 0
        // reports the start. A start of 0 is accepted but a duration of 0 is not, and a duration
        // that is not a number fails as not positive.
        checkPhaseAngleCases(
            setter.context, setter.derived,
            {
                {"accepted", [set](Block& b) { return set(b, 0.0, 1.0); }, ""},
                {"no duration", [set](Block& b) { return set(b, 10.0, 0.0); }, "Flip duration value must be positive"},
                {"duration not a number", [set](Block& b) { return set(b, 10.0, NOT_A_NUMBER); },
                 "Flip duration value must be positive"},
                {"negative start", [set](Block& b) { return set(b, -10.0, 0.0); },
                 "Flip start time value cannot be negative"},
            });
    }
    // The start and duration are wrong here too, so this row shows that the flip type is checked
    // ahead of them.
    checkPhaseAngleCases(
        "Cannot set phase angle flip parameters", false,
        {{"no type", [](Block& b) { return b.setPhaseAngleFlip(Block::UNDEFINED_FLIP, -1.0, 0.0, false); },
          "Flip type value is undefined"}});
}

TEST_F(BlockPhaseAnglesTest, FlipPowerOptimisedFlipsMustFollowEachOther)
{
    // Returns a setter call that owns copies of both vectors. The temporaries in the table are
    // gone by the time the call runs, and the data pointers must still be valid then. The flip
    // count comes from starts, so both vectors need the same length.
    const auto flips = [this](std::vector<double> starts, std::vector<double> durations) {
        return [this, starts, durations](Block& b) {
            return b.setPhaseAngleFlipPowOpt(spacecraftAxis(0.0, 0.0, -1.0), static_cast<int>(starts.size()),
                                             starts.data(), durations.data(), false);
        };
    };
    // A flip must start strictly after the previous one ends. With a first flip from 0 to 100, a
    // start at 100.5 is accepted and a start at exactly 100 is refused. Equal starts of 10 with
    // durations of 1 would overlap as well, but the time order is checked first and gives the
    // message. An empty list is refused for its count.
    checkPhaseAngleCases(
        "Cannot set phase angle flip power optimised parameters", false,
        {
            {"accepted", flips({0.0, 100.5}, {100.0, 10.0}), ""},
            {"none", flips({}, {}), "Number of flips must be at least one"},
            {"negative start", flips({-1.0}, {10.0}), "Flip start time values cannot be negative"},
            {"equal starts", flips({10.0, 10.0}, {1.0, 1.0}),
             "Flip start time values must be in order of increasing time"},
            {"overlap", flips({0.0, 100.0}, {100.0, 10.0}),
             "Flip start time values must be later than end of previous flip"},
            {"zero duration", flips({0.0, 100.0}, {10.0, 0.0}), "Flip duration values must be positive"},
            {"duration not a number", flips({0.0}, {NOT_A_NUMBER}), "Flip duration values must be positive"},
        });
}

TEST_F(BlockPhaseAnglesTest, PowerOptimisedPhaseAnglesRecordWhetherTheInputGaveThem)
{
    auto block = completeBlock();
    EXPECT_FALSE(block->getInputFlags().phaseAngleInInput);
    // The last argument says that the angle did not come from the input: false turns the input
    // flag on, and the derived call below passes true and leaves its flag off. The first argument
    // is the one that getPhaseAngleYDir returns.
    ASSERT_TRUE(block->setPhaseAnglePowOpt(false, 75.0, Block::YDIR_MAX_PTR_DURATION, false));
    EXPECT_TRUE(block->getInputFlags().phaseAngleInInput);
    EXPECT_FALSE(block->getPhaseAngleYDir());
    // Starts at a different type from the one expected, so the getter has to have written it.
    Block::YDirComputationType_e type = Block::YDIR_FIXED;
    ASSERT_TRUE(block->getYDirComputationType(type));
    EXPECT_EQ(type, Block::YDIR_MAX_PTR_DURATION);
    ASSERT_TRUE(block->setDerPhaAngPowOpt(true, 90.0, Block::YDIR_FIXED, true));
    EXPECT_FALSE(block->getInputFlags().derivedPhaseAngleInInput);
    // Resetting the angle also withdraws the record that the input gave it.
    block->resetPhaseAngle();
    EXPECT_FALSE(block->getInputFlags().phaseAngleInInput);
}

TEST_F(BlockPhaseAnglesTest, ADerivedFlipIsRefusedOnACompositeBlock)
{
    auto block = offsetBlock();
    // The raster offsets are what make the block composite, which is the condition that rules out
    // a derived flip.
    ASSERT_TRUE(setExampleRaster(*block));
    // A valid derived angle is set first, so the UNDEFINED type read below shows that the refused
    // flip removed it instead of leaving it in place.
    ASSERT_TRUE(block->setDerPhaAngFixedPowOpt(5.0, 0.0, false));
    EXPECT_FALSE(block->setDerPhaAngFlip(Block::PY_POS, 0.0, 10.0, false));
    EXPECT_EQ(takeMessages(),
              refusal("Cannot set derived phase angle flip parameters", "Type not allowed for composite blocks"));
    Block::AngleType_e type = Block::FLIP;
    ASSERT_TRUE(block->getDerPhaAngType(type));
    EXPECT_EQ(type, Block::UNDEFINED_ANGLE);

    // A block that does not evaluate cannot say whether it is composite.
    Block incomplete(registry());
    // The setter refuses when the composite question cannot be answered; it does not take the
    // block for a plain one. Only the last message is compared, since the earlier ones concern the
    // failed evaluation.
    EXPECT_FALSE(incomplete.setDerPhaAngFlip(Block::PY_POS, 0.0, 10.0, false));
    EXPECT_EQ(takeMessages().back(), tagged('I', "When getting block composite flag"));
}

TEST_F(BlockPhaseAnglesTest, AlignAxesMustBeInTheirFrames)
{
    auto block = completeBlock();
    // This overload takes no align angle. The angle then reads as 0 and its input flag stays off,
    // although the phase angle itself is flagged as given.
    ASSERT_TRUE(block->setDerPhaAngAlignAxis(spacecraftAxis(0.0, 1.0, 0.0), inertialAxis(0.0, 0.0, 1.0), false));
    EXPECT_FALSE(block->getInputFlags().derivedAlignAngleInInput);
    EXPECT_TRUE(block->getInputFlags().derivedPhaseAngleInInput);
    DirectionDefinition spacecraft(registry());
    DirectionDefinition inertial(registry());
    // A start value other than 0 makes sure that the 0 below was written by the getter.
    double angle = 5.0;
    ASSERT_TRUE(block->getDerPhaAngAlignAxis(spacecraft, inertial, angle));
    EXPECT_EQ(angle, 0.0);
    // Here an angle of 20 is passed, and with it the align angle flag goes on.
    ASSERT_TRUE(
        block->setPhaseAngleAlignAxisInverted(spacecraftAxis(0.0, 1.0, 0.0), inertialAxis(0.0, 0.0, 1.0), 20.0, false));
    EXPECT_TRUE(block->getInputFlags().alignAngleInInput);
    EXPECT_TRUE(takeMessages().empty());

    // The overloads with and without an angle must refuse a wrong inertial axis with the same
    // messages.
    const Texts wrongInertial =
        refusal("Cannot set inertial direction", "Direction is not relative to the INERTIAL frame");
    EXPECT_FALSE(
        block->setPhaseAngleAlignAxis(spacecraftAxis(0.0, 1.0, 0.0), spacecraftAxis(0.0, 0.0, 1.0), 10.0, false));
    EXPECT_EQ(takeMessages(), wrongInertial);
    EXPECT_FALSE(block->setPhaseAngleAlignAxis(spacecraftAxis(0.0, 1.0, 0.0), spacecraftAxis(0.0, 0.0, 1.0), false));
    EXPECT_EQ(takeMessages(), wrongInertial);
    EXPECT_FALSE(block->setDerPhaAngAlignAxis(inertialAxis(0.0, 1.0, 0.0), inertialAxis(0.0, 0.0, 1.0), false));
    EXPECT_EQ(takeMessages(),
              refusal("Cannot set spacecraft direction", "Direction is not relative to the SPACECRAFT frame"));
    Block::AngleType_e type = Block::ALIGN_SC_AXIS;
    // The refused nominal setters left the block without a phase angle, so it would not evaluate.
    // Setting one again lets the derived type be read, which shows that the refused derived call
    // cleared the align axis set at the start.
    ASSERT_TRUE(block->setPhaseAnglePowOpt(true, 90.0, Block::YDIR_FIXED, true));
    ASSERT_TRUE(block->getDerPhaAngType(type));
    EXPECT_EQ(type, Block::UNDEFINED_ANGLE);
}

TEST_F(BlockPhaseAnglesTest, TheSunTrackingFixRollLeavesTheNominalPhaseAngleType)
{
    auto block = completeBlock();
    EXPECT_FALSE(block->getInputFlags().phaseAngleInInput);
    // The call turns on both the phase angle and the align angle flags, yet the type still reads
    // POWER_OPTIMISED. The type alone therefore does not tell a fix roll from a plain power
    // optimised angle.
    ASSERT_TRUE(block->setSunTrackingFixRoll(spacecraftAxis(0.0, 1.0, 0.0), inertialAxis(0.0, 0.0, 1.0), 15.0, 60.0,
                                             Block::BLOCK_CENTER, 300.0, Block::REF_HEIGHT));
    EXPECT_TRUE(block->getInputFlags().phaseAngleInInput);
    EXPECT_TRUE(block->getInputFlags().alignAngleInInput);
    Block::AngleType_e type = Block::UNDEFINED_ANGLE;
    ASSERT_TRUE(block->getPhaseAngleType(type));
    EXPECT_EQ(type, Block::POWER_OPTIMISED);

    ASSERT_TRUE(block->evaluateDefinition());
    // The sole change from the accepted call is a first axis in the inertial frame, so the refusal
    // must come from the frame check on that axis.
    EXPECT_FALSE(block->setSunTrackingFixRoll(inertialAxis(0.0, 1.0, 0.0), inertialAxis(0.0, 0.0, 1.0), 15.0, 60.0,
                                              Block::BLOCK_CENTER, 300.0, Block::REF_HEIGHT));
    EXPECT_EQ(takeMessages(),
              refusal("Cannot set spacecraft direction", "Direction is not relative to the SPACECRAFT frame"));
}

TEST_F(BlockPhaseAnglesTest, CaptureAndGSEPModesReplaceWhatTheyDoNotUse)
{
    auto capture = completeBlock();
    const Block::ReferenceTime_s refTimes{1.0, 2.0, 3.0, 4.0, 5.0};
    // Capture pointing discards the boresight and the phase angle of the complete block. The block
    // still evaluates without them, so the type getter succeeds with UNDEFINED, where other modes
    // report a missing phase angle.
    ASSERT_TRUE(capture->setCapturePointing(120.0, &refTimes, false));
    bool defined = true;
    ASSERT_TRUE(capture->getBoresightDefined(defined));
    EXPECT_FALSE(defined);
    Block::AngleType_e type = Block::FLIP;
    ASSERT_TRUE(capture->getPhaseAngleType(type));
    EXPECT_EQ(type, Block::UNDEFINED_ANGLE);
    EXPECT_TRUE(capture->getInputFlags().pointingModeInInput);
    EXPECT_FALSE(capture->getInputFlags().inertialTargetInInput);

    auto gsep = completeBlock();
    // GSEP pointing, unlike capture, keeps the boresight.
    ASSERT_TRUE(gsep->setGSEPPointing(false, true, true));
    ASSERT_TRUE(gsep->getBoresightDefined(defined));
    EXPECT_TRUE(defined);
    // Each flag starts as the opposite of what is expected, so a getter that wrote nothing would
    // fail the checks.
    bool sun = true;
    bool ecliptic = false;
    bool north = false;
    ASSERT_TRUE(gsep->getGSEPPointing(sun, ecliptic, north));
    EXPECT_FALSE(sun);
    EXPECT_TRUE(ecliptic && north);
    bool isGsep = false;
    ASSERT_TRUE(gsep->getIsGSEPPointing(isGsep));
    EXPECT_TRUE(isGsep);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(BlockPhaseAnglesTest, CommentLinesAreAppended)
{
    auto block = completeBlock();
    // Two calls must give two lines in call order; the second does not replace the first.
    ASSERT_TRUE(block->addCommentText("first"));
    ASSERT_TRUE(block->addCommentText("second"));
    EXPECT_TRUE(block->getInputFlags().commentTextInInput);
    std::vector<std::string> lines;
    ASSERT_TRUE(block->getCommentText(lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(block->resetCommentText());
    EXPECT_FALSE(block->getInputFlags().commentTextInInput);
}

} // namespace
