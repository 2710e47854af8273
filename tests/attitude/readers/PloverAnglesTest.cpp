/*
 * Checks how the Plover parser turns phase angle and offset angle elements into block settings,
 * and which defaults it sets for a block without them. A test feeds one XML element to the parser,
 * then compares the block with a plain one changed by the setter call that the element should
 * amount to. Absolute times also leave a trace in the parser state, and refusals are judged by
 * their messages. The option, timeline document or block list, decides which kinds of time are
 * accepted, and the block start turns epochs into offsets.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialectElementRig.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;
using orvo::FDXmlParser;
using Texts = std::vector<std::string>;

namespace {

struct PloverAngles : DialectElementRig<PloverProbe> {
    // The default block start of 0.0 means that no start is known, which matters as soon as an
    // element holds an absolute epoch.
    bool phaseAngle(const std::string& xml, Option option = PTR_DOCUMENT, double blockStart = 0.0)
    {
        return rig.parser->parsePhaseAngle(element(xml, option, blockStart), *block);
    }
};

} // namespace

TEST(PloverPhaseAngles, KnowTheirOwnFourReferences)
{
    PloverAngles plover;
    // The epoch lies 10 s after the block start, so the block gets the offset 10.0 while the
    // parser state keeps the absolute epoch itself.
    ASSERT_TRUE(plover.phaseAngle("<phaseAngle ref='alignYMoroSCSunNormal'><refEpoch>2030-01-01T00:00:10</refEpoch>"
                                  "<deltaTime units='sec'>4</deltaTime></phaseAngle>",
                                  PTR_DOCUMENT, absolute("2030-01-01T00:00:00")));
    EXPECT_TRUE(plover.blockEqualsPlainWith(
        [](BlockDefinition& b) { return b.setPhaseAngleFixedPowOpt(10.0, 4.0, false); }));
    EXPECT_DOUBLE_EQ(plover.state().phaseAngleRefTime, absolute("2030-01-01T00:00:10"));

    for (const std::string ref : {"fixedPowerOptimised", "flipPowerOptimised"}) {
        PloverAngles refused;
        EXPECT_FALSE(refused.phaseAngle("<phaseAngle\nref='" + ref + "'/>"));
        EXPECT_EQ(refused.rig.messages(), Texts({timelineError(2, "Invalid phase angle " + ref)}));
    }
}

TEST(PloverPhaseAngles, ReadYDirAsABooleanAndAlignWithoutAngle)
{
    PloverAngles plover;
    EXPECT_FALSE(plover.phaseAngle("<phaseAngle ref='powerOptimised'><yDir auto='min_slew_after'>true</yDir>"
                                   "</phaseAngle>"));
    const Texts messages = plover.rig.messages();
    // Stops the test before end() - 2 could point in front of the first message.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(Texts(messages.end() - 2, messages.end()),
              Texts({parserInfo("When parsing Y-direction parameter"), parserInfo("In power optimised phase angle")}));

    // The element names two axes but no angle. It is still a phase angle from the input, and the
    // separate align angle flag stays clear, so an omitted angle can be told from a given one.
    ASSERT_TRUE(plover.phaseAngle("<phaseAngle ref='align'><SCAxis frame='SC'><x>0</x><y>0</y><z>1</z></SCAxis>"
                                  "<inertialAxis frame='EME2000'><x>1</x><y>0</y><z>0</z></inertialAxis></phaseAngle>"));
    EXPECT_TRUE(plover.block->getInputFlags().phaseAngleInInput);
    EXPECT_FALSE(plover.block->getInputFlags().alignAngleInInput);
}

TEST(PloverPhaseAngles, AbsoluteEpochsNeedABlockStartInBlockLists)
{
    PloverAngles plover;
    // A block list has no start time of its own, so the epoch cannot become an offset and is
    // refused.
    EXPECT_FALSE(plover.phaseAngle("<phaseAngle ref='flip'><flipType>pyNegRot</flipType>\n<flipStartTime>"
                                   "2030-01-01T00:00:10</flipStartTime></phaseAngle>",
                                   BLOCK_LIST));
    EXPECT_EQ(plover.rig.messages(),
              Texts({timelineError(2, "Absolute flip start time cannot be used"),
                     parserInfo("Block start time is not available here"),
                     parserInfo("When parsing flip start time parameter")}));
    ASSERT_TRUE(plover.phaseAngle("<phaseAngle ref='flip'><flipType>pyNegRot</flipType><flipStartTime>"
                                  "2030-01-01T00:00:10</flipStartTime></phaseAngle>",
                                  BLOCK_LIST, absolute("2030-01-01T00:00:00")));
    // With a start the same epoch becomes 00:00:10 - 00:00:00 = 10.0 s. The 3600.0 has no
    // counterpart in the XML.
    EXPECT_TRUE(plover.blockEqualsPlainWith(
        [](BlockDefinition& b) { return b.setPhaseAngleFlip(BlockDefinition::PY_NEG, 10.0, 3600.0, false); }));
    // In a block list the offset is enough, and no absolute reference is kept in the state.
    EXPECT_FALSE(plover.state().phaseAngleRefGiven);
}

TEST(PloverDefaults, AreSpacecraftAxesAndPowerOptimisedPhaseAngles)
{
    PloverAngles plover;
    BlockDefinition& block = *plover.block;
    ASSERT_TRUE(plover.rig.parser->setDefaultBoresight(block));
    ASSERT_TRUE(plover.rig.parser->setDefaultOffsetRefAxis(block));
    ASSERT_TRUE(plover.rig.parser->setDefaultPhaseAngle(block));
    ASSERT_TRUE(plover.rig.parser->setDefaultDerivedPhaseAngle(block));
    const orvo::DirectionDefinition plusZ = plover.scAxis(0.0, 0.0, 1.0);
    const orvo::DirectionDefinition plusX = plover.scAxis(1.0, 0.0, 0.0);
    // The last argument of these setters is true, where values read from XML have false. The chain
    // stops at the first setter that fails, which makes the lambda return false.
    EXPECT_TRUE(plover.blockEqualsPlainWith([&](BlockDefinition& b) {
        return b.setBoresight(plusZ, true) && b.setOffsetRefAxis(plusX, true) &&
               b.setPhaseAnglePowOpt(true, 90.0, BlockDefinition::YDIR_FIXED, true) &&
               b.setDerPhaAngPowOpt(true, 90.0, BlockDefinition::YDIR_FIXED, true);
    }));
    // Defaults must not look like input, so the flags stay clear although the block now holds
    // values.
    EXPECT_FALSE(block.getInputFlags().boresightInInput);
    EXPECT_FALSE(block.getInputFlags().offsetRefAxisInInput);
    EXPECT_FALSE(block.getInputFlags().phaseAngleInInput);
}

TEST(PloverOffsets, StartAtDurationsInBlockListsAndAbsoluteTimesInTimelines)
{
    PloverAngles timeline;
    // A timeline document wants an absolute start here, so the 5 s duration is refused.
    EXPECT_FALSE(timeline.offsets("<offsetAngles ref='scan'>\n<startTime units='sec'>5</startTime></offsetAngles>"));
    EXPECT_EQ(timeline.rig.messages(), Texts({timelineError(2, "Relative composite start time not allowed"),
                                              parserInfo("When parsing startTime parameter in timeline mode")}));

    // Without a block start, an absolute start is kept for the entry and the pattern starts with it.
    PloverAngles noStart;
    ASSERT_TRUE(noStart.offsets("<offsetAngles ref='raster'><startTime>2030-01-01T00:01:00</startTime>"
                                "<xPoints>2</xPoints></offsetAngles>"));
    // Only the 2 is taken from the XML, from xPoints. The 1, the later zeros, the three 60.0 and
    // Y_AXIS apply because the element leaves their children out.
    EXPECT_TRUE(noStart.blockEqualsPlainWith([](BlockDefinition& b) {
        return b.setRasterOffsetAngles(0.0, 2, 1, 0.0, 0.0, 0.0, 0.0, 60.0, 60.0, 60.0, BlockDefinition::Y_AXIS, false);
    }));
    EXPECT_TRUE(noStart.state().compositeRefGiven);
    EXPECT_DOUBLE_EQ(noStart.state().compositeRefTime, absolute("2030-01-01T00:01:00"));

    PloverAngles list;
    ASSERT_TRUE(list.offsets("<offsetAngles ref='raster'><startTime units='sec'>5</startTime></offsetAngles>",
                             BLOCK_LIST));
    // A duration needs no absolute reference, so nothing is kept for the entry.
    EXPECT_FALSE(list.state().compositeRefGiven);
}
