/*
 * Checks how the Tern parser reads the attitude element, from the keyword in its ref attribute to
 * the pointing, boresight and phase angle set in the block. Each case builds a fixture, reads one
 * element as a timeline or a predefined block, and compares the block with the setter calls
 * expected of that mode, or the messages with the expected refusal. Absolute times count from the
 * block start, whereas predefined blocks give durations. Failure cases also check how far a mode
 * got, because some modes read on after an error and others stop at once. The last test takes away
 * environment objects and a configuration parameter that the modes depend on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigHandler.h"
#include "DialectElementRig.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using Texts = std::vector<std::string>;

namespace {

// The spacecraft's +Z axis, which the expectations build again as scAxis(0, 0, 1). Both must be
// changed together.
const std::string BORESIGHT = "<boresight frame='SC'><x>0</x><y>0</y><z>1</z></boresight>";

// Reads one attitude element with the Tern pointing modes; flips last 60 seconds.
struct TernModes : DialectElementRig<TernProbe> {
    // Gives the configuration the flip duration that the nadir power-optimised mode looks up. The
    // check is an EXPECT because ASSERT macros cannot be used in a constructor.
    TernModes()
    {
        const auto flipDuration =
            AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_AC_FLIPDURATION, FLIP_DURATION);
        EXPECT_TRUE(rig.services.config->setParameterValue(&flipDuration));
    }

    // By default the element is read as part of a timeline document without a known block start.
    // Predefined blocks need both BLOCK_LIST and PREDEFINED.
    bool mode(const std::string& xml, Option option = PTR_DOCUMENT, double blockStart = 0.0,
              FDXmlHandler::ParseType_e parseType = TIMELINE)
    {
        return rig.parser->parsePointingMode(element(xml, option, blockStart, parseType), *block);
    }

    orvo::PositionDefinition object(int id) const { return rig.objectPosition(id); }
    // The Y and Z parts are minus the sine and the cosine of about 23.5 degrees, the tilt of the
    // ecliptic against the equator, rounded to four decimals.
    orvo::DirectionDefinition eclipticPole() const
    {
        return rig.cartesian(0.0, -0.3987, 0.9171, AnalyticEnvironment::EME2000);
    }

    // The flips of the power-optimised phase angle as start and duration pairs.
    std::vector<std::pair<double, double>> flips() const
    {
        orvo::DirectionDefinition coolAxis(rig.registry());
        int count = 0;
        double* starts = nullptr;
        double* durations = nullptr;
        std::vector<std::pair<double, double>> result;
        // A block without power-optimised flips makes the getter return false, and the result
        // stays empty, so tests can compare it without a special case.
        if (block->getPhaseAngleFlipPowOpt(coolAxis, count, starts, durations)) {
            for (int i = 0; i < count; i++) {
                result.emplace_back(starts[i], durations[i]);
            }
        }
        return result;
    }

    // Flips are centred on their flip time, so a flip starts 30 s before it.
    static constexpr double FLIP_DURATION = 60.0;
};

} // namespace

TEST(TernModes, AreNamedByTheirKeywordInAnyLetterCase)
{
    TernModes tern;
    // The line break before ref moves the reported line to 2.
    EXPECT_FALSE(tern.mode("<attitude\nref='nadir'/>"));
    EXPECT_EQ(tern.rig.messages(), Texts({timelineError(2, "Invalid pointing nadir")}));
    tern.rig.takeMessages();
    EXPECT_FALSE(tern.mode("<attitude/>"));
    EXPECT_EQ(tern.rig.messages(), Texts({timelineError(1, "Missing reference attribute in attitude element"),
                                          parserInfo("Cannot parse attitude without a valid reference")}));

    TernModes sun;
    // The keyword is in capitals here and still selects the mode.
    ASSERT_TRUE(sun.mode("<attitude ref='SUNTRACKING'>" + BORESIGHT + "<azi units='deg'>30</azi></attitude>"))
        << testing::PrintToString(sun.rig.messages());
    const orvo::DirectionDefinition plusZ = sun.scAxis(0.0, 0.0, 1.0);
    // Sun tracking is a combination of settings: the mission mode, tracking of the Sun, the
    // boresight from the XML, and a phase angle that aligns that boresight axis with the ecliptic
    // pole at the 30 degrees of azi.
    EXPECT_TRUE(sun.blockEqualsPlainWith([&](BlockDefinition& b) {
        return b.setMissionPointingMode(BlockDefinition::MPM_SUN_TRACKING) &&
               b.setTrackPointing(sun.object(AnalyticEnvironment::SUN)) && b.setBoresight(plusZ, false) &&
               b.setPhaseAngleAlignAxis(plusZ, sun.eclipticPole(), 30.0, false);
    }));
}

TEST(TernModes, ReadTheWholeAttitudeBeforeFailing)
{
    TernModes inertial;
    // The attitude has no phaseAngle child. It is refused, yet the target it did contain ends up
    // in the block with its input flag set, as the checks below show.
    EXPECT_FALSE(inertial.mode("<attitude ref='inertial'>" + BORESIGHT +
                               "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target></attitude>"));
    EXPECT_EQ(inertial.rig.messages().back(), parserInfo("When parsing inertial attitude parameters"));
    orvo::DirectionDefinition target(inertial.rig.registry());
    EXPECT_TRUE(inertial.block->getInertialPointing(target));
    EXPECT_TRUE(inertial.block->getInputFlags().inertialTargetInInput);

    TernModes phaseAngles;
    // Two phase angles that inertial pointing refuses: a reference it does not accept, and an
    // align that has a spacecraft axis but no inertial axis.
    for (const char* phaseAngle : {"<phaseAngle\nref='powerOptimised'/>", "<phaseAngle ref='align'><SCAxis "
                                                                        "frame='SC'><x>0</x><y>0</y><z>1</z></SCAxis>"
                                                                        "</phaseAngle>"}) {
        EXPECT_FALSE(phaseAngles.rig.parser->parseInertialPhaseAngle(phaseAngles.element(phaseAngle),
                                                                     *phaseAngles.block));
    }
    phaseAngles.rig.parser->parseInertialPhaseAngle(phaseAngles.element("<phaseAngle\nref='powerOptimised'/>"),
                                                    *phaseAngles.block);
    // The fixture has served three calls by now, and only the message of the last one is expected.
    EXPECT_EQ(phaseAngles.rig.messages(), Texts({timelineError(2, "Invalid phase angle powerOptimised")}));
}

TEST(TernModes, NadirPowerOptimisedFlipsAroundTheirTimes)
{
    TernModes plain;
    ASSERT_TRUE(plain.mode("<attitude ref='nadirPowerOptimised'/>"));
    const orvo::DirectionDefinition minusY = plain.scAxis(0.0, -1.0, 0.0);
    // Without flip times the mode tracks Mars with the -Y axis as boresight and a power-optimised
    // phase angle that has no flips.
    EXPECT_TRUE(plain.blockEqualsPlainWith([&](BlockDefinition& b) {
        return b.setMissionPointingMode(BlockDefinition::MPM_NADIR_POWER_OPTIMISED) &&
               b.setTrackPointing(plain.object(AnalyticEnvironment::MARS)) && b.setBoresight(minusY, false) &&
               b.setPhaseAnglePowOpt(false, 90.0, BlockDefinition::YDIR_FIXED, false);
    }));

    TernModes predefined;
    ASSERT_TRUE(predefined.mode("<attitude ref='nadirPowerOptimised'><flipTime units='dhms'>01:00:00</flipTime>"
                                "</attitude>",
                                BLOCK_LIST, 0.0, PREDEFINED));
    // The duration 01:00:00 is 3600 s, and half of the 60 s flip is taken off: 3600 - 30 = 3570.
    EXPECT_EQ(predefined.flips(), (std::vector<std::pair<double, double>>{{3570.0, 60.0}}));

    // The first flip time cannot be read: the second flip alone is set, and the mode fails.
    const double start = absolute(START_TEXT);
    TernModes timeline;
    EXPECT_FALSE(timeline.mode("<attitude ref='nadirPowerOptimised'><flipTime>soon</flipTime><flipTime>"
                               "2030-01-01T00:10:00</flipTime></attitude>",
                               PTR_DOCUMENT, start));
    // The readable flip time lies 600 s after the block start, so its flip starts at 600 - 30 =
    // 570.
    EXPECT_EQ(timeline.flips(), (std::vector<std::pair<double, double>>{{570.0, 60.0}}));
    const Texts messages = timeline.rig.messages();
    // Searched for in the whole list because its position is not part of the expectation. Only the
    // closing context message is tied to the end.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "E FDXmlParser: When parsing flip time: soon"),
              messages.end());
    EXPECT_EQ(messages.back(), parserInfo("When parsing Nadir Power Optimised attitude parameters"));
}

TEST(TernModes, FixRollTakesOneReference)
{
    // Leaves fixRoll and attitude open. Each case adds its own reference and then the closing
    // tags.
    const std::string head = "<attitude ref='sunTrackingFixRoll'>" + BORESIGHT + "<fixRoll><azi units='deg'>10</azi>";
    struct Case {
        std::string fixRoll;
        std::string lastMessages[2];
    };
    // The refusals cover a time and a height given together, a ref keyword in the wrong letter
    // case, a negative time, and a height without units. Unlike the mode keyword, blockStart is
    // matched exactly.
    const Case refused[] = {
        {"<refTime ref='blockStart' units='sec'>5</refTime><refHeight units='km'>3</refHeight>",
         {"I FDXmlParser: Cannot define refTime and refHeight at the same time",
          "I FDXmlParser: When parsing Sun Tracking Fix Roll attitude parameters"}},
        {"<refTime ref='BlockStart' units='sec'>5</refTime>",
         {"E FDXmlParser: Invalid delta time type: \"BlockStart\"", "I FDXmlParser: When parsing reference time attribute"}},
        {"<refTime ref='blockEnd' units='dhms'>-00:01:00</refTime>",
         {timelineError(1, "Negative time not allowed"), "I FDXmlParser: When parsing reference time attribute"}},
        {"<refHeight>3</refHeight>",
         {"I FDXmlParser: When parsing real value 3", "I FDXmlParser: When parsing Sun Tracking Fix Roll attitude "
                                                      "parameters"}},
    };
    for (const Case& c : refused) {
        TernModes tern;
        EXPECT_FALSE(tern.mode(head + c.fixRoll + "</fixRoll></attitude>")) << c.fixRoll;
        Texts messages = tern.rig.messages();
        // When the reference time is at fault, one more context message for the whole attitude
        // follows the expected pair. It is dropped so that the last two messages can be compared
        // in every case.
        if (c.lastMessages[1].find("reference time attribute") != std::string::npos) {
            messages.pop_back();
        }
        ASSERT_GE(messages.size(), 2u) << c.fixRoll;
        EXPECT_EQ(Texts(messages.end() - 2, messages.end()), Texts(c.lastMessages, c.lastMessages + 2)) << c.fixRoll;
    }

    TernModes minHeight;
    ASSERT_TRUE(minHeight.mode(head + "<minHeight/></fixRoll></attitude>"))
        << testing::PrintToString(minHeight.rig.messages());
    orvo::DirectionDefinition axis(minHeight.rig.registry());
    orvo::DirectionDefinition toMars(minHeight.rig.registry());
    // The delta time and height start at -1, the time reference at BLOCK_END and the type at
    // REF_TYPE_NONE, values that differ from the results checked below, so an untouched variable
    // would show.
    double azimuth = 0.0, deltaTime = -1.0, height = -1.0;
    BlockDefinition::TimeRef_e timeRef = BlockDefinition::BLOCK_END;
    BlockDefinition::RefType_e refType = BlockDefinition::REF_TYPE_NONE;
    ASSERT_TRUE(minHeight.block->getSunTrackingFixRoll(axis, toMars, azimuth, deltaTime, timeRef, height, refType));
    EXPECT_EQ(refType, BlockDefinition::MIN_HEIGHT);
    // A minimum height reference carries no time reference, and its height is reported as 0.
    EXPECT_EQ(timeRef, BlockDefinition::TIME_REF_NONE);
    EXPECT_DOUBLE_EQ(azimuth, 10.0);
    EXPECT_DOUBLE_EQ(height, 0.0);
}

TEST(TernModes, GroundTrackTimesItsTargetFromTheBlockStart)
{
    // The latitude is left out because the cases below vary it, and refTime stands before it.
    const std::string aziLon = "<azi units='deg'>5</azi><lon units='deg'>20</lon>";
    const double start = absolute(START_TEXT);
    TernModes timeline;
    ASSERT_TRUE(timeline.mode("<attitude ref='nadirGroundTrack'>" + aziLon +
                                  "<refTime>2030-01-01T00:01:40</refTime><lat units='deg'>-10</lat></attitude>",
                              PTR_DOCUMENT, start))
        << testing::PrintToString(timeline.rig.messages());
    double refTime = 0.0;
    EXPECT_TRUE(timeline.block->getTargetRefTime(refTime));
    // The epoch 00:01:40 lies 100 s after the block start.
    EXPECT_DOUBLE_EQ(refTime, 100.0);
    BlockDefinition::PointingMode_e mode = BlockDefinition::PointingMode_e();
    EXPECT_TRUE(timeline.block->getPointingMode(mode));
    EXPECT_EQ(mode, BlockDefinition::GROUND_TRACK);
    EXPECT_TRUE(timeline.block->getInputFlags().groundTrackTargetInInput);

    TernModes predefined;
    // A predefined block gives the target time as a duration, so the 100 s are used as they are,
    // without a block start.
    ASSERT_TRUE(predefined.mode("<attitude ref='nadirGroundTrack'>" + aziLon +
                                    "<refTime units='sec'>100</refTime><lat units='deg'>0</lat></attitude>",
                                BLOCK_LIST, 0.0, PREDEFINED));
    EXPECT_TRUE(predefined.block->getTargetRefTime(refTime));
    EXPECT_DOUBLE_EQ(refTime, 100.0);

    // An unreadable latitude ends the mode at once: neither boresight nor target is set.
    TernModes latitude;
    EXPECT_FALSE(latitude.mode("<attitude ref='nadirGroundTrack'>" + aziLon +
                               "<refTime>2030-01-01T00:01:40</refTime><lat>north</lat></attitude>",
                               PTR_DOCUMENT, start));
    // Counts back from the end: the last message is the context that follows the one about the
    // latitude.
    EXPECT_EQ(latitude.rig.messages().end()[-2], parserInfo("When parsing target latitude value"));
    EXPECT_TRUE(latitude.block->getPointingMode(mode));
    // The block still has the mode it had before the read, not GROUND_TRACK.
    EXPECT_EQ(mode, BlockDefinition::INERTIAL);
    orvo::DirectionDefinition boresight(latitude.rig.registry());
    EXPECT_TRUE(latitude.block->getBoresight(boresight));
    bool plusZ = false;
    orvo::DirectionDefinition expected = latitude.scAxis(0.0, 0.0, 1.0);
    // The return value only tells that the comparison worked; whether the directions are equal
    // comes back in plusZ, so both are checked.
    EXPECT_TRUE(boresight.checkIfEqual(expected, plusZ));
    EXPECT_TRUE(plusZ);
}

TEST(TernModes, FailWithoutTheirEnvironmentObjectsOrFlipDuration)
{
    TernModes noSun;
    orvo::EnvironmentIF::EnvironmentSetup_s setup = AnalyticEnvironment::setup();
    // The Sun is looked up by name, so renaming the object hides it. The target ID of -1 serves
    // the second read, which needs the target body.
    setup.objects[AnalyticEnvironment::SUN].name = "SOL";
    setup.sunObjectId = -1;
    setup.targetObjectId = -1;
    ASSERT_TRUE(noSun.rig.environmentHandler.setEnvironmentSetup(setup, &noSun.rig.environment));
    // The new setup takes effect for the parser through this step, so it has to come between the
    // change and the first read.
    ASSERT_TRUE(noSun.rig.reinitialise());
    EXPECT_FALSE(noSun.mode("<attitude ref='occultation'>" + BORESIGHT + "<azi units='deg'>1</azi></attitude>"));
    EXPECT_EQ(noSun.rig.messages(), Texts({"E FDXmlParser: Environment setup missing object SUN",
                                           parserInfo("When parsing Occultation attitude parameters")}));
    noSun.rig.takeMessages();
    // This mode has no use for the missing SUN message; it fails because the setup names no target
    // body.
    EXPECT_FALSE(noSun.mode("<attitude ref='nadirYawSusp'><azi units='deg'>1</azi></attitude>"));
    const Texts messages = noSun.rig.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "E EnvironmentHandler: Environment setup missing target body object ID"),
              messages.end())
        << testing::PrintToString(messages);

    TernModes noDuration;
    orvo::ConfigHandler emptyConfig(noDuration.rig.registry());
    // Registering the empty handler puts it in the place of the rig's own, so the flip duration
    // set in the constructor can no longer be found.
    noDuration.rig.services.registry.registerUnit(&emptyConfig);
    EXPECT_FALSE(noDuration.mode("<attitude ref='nadirPowerOptimised'><flipTime>2030-01-01T00:10:00</flipTime>"
                                 "</attitude>"));
    // The rig's own handler goes back before the test ends, because emptyConfig is destroyed
    // before noDuration and the registry would otherwise still refer to it.
    noDuration.rig.services.registry.registerUnit(noDuration.rig.services.config.get());
    EXPECT_EQ(noDuration.rig.messages(),
              Texts({"F FDXmlParser: Cannot get configuration parameter AC_FLIPDURATION",
                     parserInfo("When parsing Nadir Power Optimised attitude parameters")}));
    // Without a duration the flip cannot be placed around its time, so none is set although the
    // epoch is readable.
    EXPECT_TRUE(noDuration.flips().empty());
}
