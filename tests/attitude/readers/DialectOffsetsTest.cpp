/*
 * Feeds single offsetAngles elements to the Heron, Plover and Tern readers and compares the
 * resulting block with a plain one changed through the direct setter. A refused element must give
 * exactly the expected messages and leave the block as it was; an accepted one must equal the
 * setter call, defaults included. Shared tables hold the refusals that the three dialects have in
 * common, with the axis letters passed in, and the Tern tests cover what is checked for that
 * dialect alone.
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

// The expected setter calls take 10.0 for START, not 1010.0: the start is compared as an offset
// from this block start.
const double BLOCK_START = 1000.0;
const std::string START = "<startTime units='sec'>10</startTime>\n";

// Reads the element of a block list starting at BLOCK_START with the dialect's reader.
template <class Probe>
struct Offsets : DialectElementRig<Probe> {
    // The this-> is required, because the base class depends on the template parameter and its
    // members are not found by plain lookup.
    bool read(const std::string& xml) { return this->offsets(xml, BLOCK_LIST, BLOCK_START); }
};

struct Case {
    std::string xml;
    Texts messages;
};

// Every dialect refuses these the same way, with its own names of the two axes.
template <class Probe>
void expectRefused(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // A new rig for each case keeps messages and parser state of one refusal out of the next.
        Offsets<Probe> offsets;
        EXPECT_FALSE(offsets.read(c.xml)) << c.xml;
        EXPECT_EQ(offsets.rig.messages(), c.messages) << c.xml;
        // The change does nothing and reports success, so this holds only if the refused element
        // left the block untouched.
        EXPECT_TRUE(offsets.blockEqualsPlainWith([](BlockDefinition&) { return true; })) << c.xml;
    }
}

// x and y are the letters put before Points and Angles, so "a" gives aPoints and aAngles; y is
// needed only where both point counts are given.
std::vector<Case> refusedCases(const std::string& x, const std::string& y)
{
    return {
        {"<offsetAngles\nref='spiral'/>", {timelineError(2, "Invalid offset type spiral")}},
        {"<offsetAngles ref='raster'>" + START + "<pointSlewTime units='sec'>0.0005</pointSlewTime></offsetAngles>",
         {timelineError(2, "Invalid pointSlewTime parameter value"), parserInfo("Zero value not allowed here")}},
        {"<offsetAngles ref='raster'>" + START + "<dwellTime units='sec'>-1</dwellTime></offsetAngles>",
         {timelineError(2, "Invalid dwellTime parameter value"), parserInfo("Negative value not allowed here")}},
        {"<offsetAngles ref='raster'>" + START + "<" + x + "Points>0</" + x + "Points></offsetAngles>",
         {timelineError(2, "Invalid " + x + "Points value, must be greater than zero")}},
        {"<offsetAngles ref='custom'>" + START + "<deltaTimes units='sec'>0 10 20</deltaTimes><" + x +
             "Angles units='deg'>1 2</" + x + "Angles></offsetAngles>",
         {timelineError(2, "Incompatible number of " + x + "Angles values"),
          parserInfo("Must be the same number as for deltaTimes")}},
        {"<offsetAngles ref='custom'>" + START + "<deltaTimes units='sec'>0 0</deltaTimes></offsetAngles>",
         {timelineError(2, "Invalid deltaTimes parameter values found"),
          parserInfo("Zero values not allowed (except for first)")}},
        {"<offsetAngles ref='custom'>" + START + "<deltaTimes units='sec'>5</deltaTimes></offsetAngles>",
         {timelineError(2, "At least two values shall be defined"),
          parserInfo("When parsing deltaTimes parameter values")}},
        // Sizes that an input could make unbounded.
        {"<offsetAngles ref='raster'>" + START + "<" + x + "Points>1001</" + x + "Points><" + y + "Points>1000</" + y +
             "Points></offsetAngles>",
         {timelineError(1, "Too many offset points")}},
        {"<offsetAngles ref='scan'>" + START +
             "<numberOfLines>2000</numberOfLines><numberOfScansPerLine>501</numberOfScansPerLine></offsetAngles>",
         {timelineError(1, "Too many offset points")}},
    };
}

// A list of 1,000,001 delta times, 10 seconds apart from the first.
std::string hugeDeltaTimes()
{
    std::string text = "0";
    // One character and a million times three make 3,000,001, so the reserved space suffices and
    // the string never reallocates while it grows.
    text.reserve(3100000);
    for (int i = 1; i <= 1000000; i++) {
        text += " 10";
    }
    return text;
}

} // namespace

TEST(DialectOffsets, RefuseBadValuesAndOversizedPatterns)
{
    // Heron and Plover share the x and y names, while Tern writes a and b; apart from the letters
    // the messages must be identical.
    expectRefused<HeronProbe>(refusedCases("x", "y"));
    expectRefused<PloverProbe>(refusedCases("x", "y"));
    expectRefused<TernProbe>(refusedCases("a", "b"));
}

TEST(DialectOffsets, RefuseAnOversizedList)
{
    Offsets<HeronProbe> offsets;
    EXPECT_FALSE(offsets.read("<offsetAngles ref='custom'>" + START + "<deltaTimes units='sec'>" + hugeDeltaTimes() +
                              "</deltaTimes></offsetAngles>"));
    EXPECT_EQ(offsets.rig.messages(),
              Texts({timelineError(2, "Too many offset points"),
                     parserInfo("When parsing deltaTimes parameter values")}));
}

TEST(DialectOffsets, TakeDefaultsForWhatIsLeftOut)
{
    Offsets<HeronProbe> fixed;
    ASSERT_TRUE(fixed.read("<offsetAngles ref='Fixed'/>"));
    EXPECT_TRUE(fixed.blockEqualsPlainWith([](BlockDefinition& b) { return b.setFixedOffsetAngles(0.0, 0.0); }));
    // The input flag tells a default zero from a zero that was written; the block values alone
    // could not.
    EXPECT_FALSE(fixed.block->getInputFlags().fixedXAngleInInput);

    Offsets<PloverProbe> raster;
    ASSERT_TRUE(raster.read("<offsetAngles ref='raster'>" + START + "</offsetAngles>"));
    // With only a start time the raster shrinks to one by one points with zero angles, the three
    // times become 60 seconds each and the lines run along Y.
    EXPECT_TRUE(raster.blockEqualsPlainWith([](BlockDefinition& b) {
        return b.setRasterOffsetAngles(10.0, 1, 1, 0.0, 0.0, 0.0, 0.0, 60.0, 60.0, 60.0, BlockDefinition::Y_AXIS,
                                       false);
    }));

    // A scan speed alone sets the scan time to zero.
    Offsets<TernProbe> scan;
    ASSERT_TRUE(scan.read("<offsetAngles ref='scan'>" + START + "<scanDelta units='deg'>2</scanDelta>"
                          "<scanSpeed units='deg/sec'>0.5</scanSpeed></offsetAngles>"))
        << testing::PrintToString(scan.rig.messages());
    // The 2.0 and the 0.5 come from the input, the 10.0 from START; the remaining arguments are
    // what the reader fills in.
    EXPECT_TRUE(scan.blockEqualsPlainWith([](BlockDefinition& b) {
        return b.setScanOffsetAngles(10.0, 1, 1, 0.0, 0.0, 2.0, 0.0, 0.0, 0.5, 60.0, 60.0, 60.0,
                                     BlockDefinition::Y_AXIS, false, false);
    }));

    Offsets<HeronProbe> custom;
    ASSERT_TRUE(custom.read("<offsetAngles ref='custom'>" + START + "<deltaTimes units='sec'>0 10 20</deltaTimes>"
                            "<xAngles units='deg'>1 2 3</xAngles></offsetAngles>"));
    const double deltaTimes[3] = {0.0, 10.0, 20.0};
    const double xAngles[3] = {1.0, 2.0, 3.0};
    // Lists that are left out count as zeros, as many as there are delta times, here three.
    const double zeros[3] = {0.0, 0.0, 0.0};
    EXPECT_TRUE(custom.blockEqualsPlainWith([&](BlockDefinition& b) {
        return b.setCustomOffsetAngles(10.0, 3, deltaTimes, xAngles, zeros, zeros, zeros);
    }));
}

TEST(TernOffsets, NameTheAxesAAndB)
{
    Offsets<TernProbe> raster;
    ASSERT_TRUE(raster.read("<offsetAngles ref='raster'>" + START + "<aPoints>3</aPoints><bStart units='deg'>2</bStart>"
                            "<lineAxis>a</lineAxis></offsetAngles>"));
    // aPoints arrives as the first point count, 3, bStart as the second start angle, 2.0, and the
    // line axis a as X_AXIS: the letters differ only in the input, not in the block.
    EXPECT_TRUE(raster.blockEqualsPlainWith([](BlockDefinition& b) {
        return b.setRasterOffsetAngles(10.0, 3, 1, 0.0, 2.0, 0.0, 0.0, 60.0, 60.0, 60.0, BlockDefinition::X_AXIS,
                                       false);
    }));
    EXPECT_TRUE(raster.block->getInputFlags().rasterXPointsInInput);

    Offsets<TernProbe> xNamed;
    EXPECT_FALSE(xNamed.read("<offsetAngles ref='raster'>" + START + "<xPoints>3</xPoints><lineAxis>x</lineAxis>"
                             "</offsetAngles>"));
    const Texts messages = xNamed.rig.messages();
    // Only the last message is compared, so this does not depend on what the xPoints element
    // reports before it.
    EXPECT_EQ(messages.back(), timelineError(2, "Invalid lineAxis parameter value x"));
}

TEST(TernOffsets, ApplyAScanSlewTimeOnlyWithSeveralScansPerLine)
{
    const std::string scan = "<offsetAngles ref='scan'>" + START;
    Offsets<TernProbe> single;
    ASSERT_TRUE(single.read(scan + "<numberOfScansPerLine>1</numberOfScansPerLine>"
                                   "<scanSlewTime units='sec'>5</scanSlewTime></offsetAngles>"));
    // Receives the numeric results of the getter; values[8] is passed twice because neither of its
    // two results is looked at.
    double values[9];
    int lines = 0, scans = 0;
    BlockDefinition::LineAxis_e axis;
    bool keepLine = false, keepScan = false;
    ASSERT_TRUE(single.block->getScanOffsetAngles(values[0], lines, scans, values[1], values[2], values[3], values[4],
                                                  values[5], values[6], values[7], values[8], values[8], axis,
                                                  keepLine, keepScan));
    // values[7] takes the scan slew time. With one scan per line the 5 seconds from the input are
    // not applied: the default of 60 stays and the input flag remains false.
    EXPECT_DOUBLE_EQ(values[7], 60.0);
    EXPECT_FALSE(single.block->getInputFlags().scanSlewTimeInInput);

    // A zero slew time is dropped without a message where it does not apply, refused where it does.
    Offsets<TernProbe> dropped;
    // No scan count is given, so the default of one scan per line holds and the zero is not even
    // checked.
    EXPECT_TRUE(dropped.read(scan + "<scanSlewTime units='sec'>0</scanSlewTime></offsetAngles>"));
    Offsets<TernProbe> refused;
    EXPECT_FALSE(refused.read(scan + "<numberOfScansPerLine>2</numberOfScansPerLine>"
                                     "<scanSlewTime units='sec'>0</scanSlewTime></offsetAngles>"));
    EXPECT_EQ(refused.rig.messages(),
              Texts({timelineError(2, "Invalid scanSlewTime parameter value"),
                     parserInfo("Zero value not allowed here")}));
}

TEST(TernOffsets, EndAtAStartTimeThatCannotBeRead)
{
    Offsets<TernProbe> tern;
    // The startTime has no units, unlike START. The zero aPoints after it would bring a message of
    // its own, so the absence of that name shows that reading stopped at the start time.
    EXPECT_FALSE(tern.read("<offsetAngles ref='raster'><startTime>10</startTime><aPoints>0</aPoints>"
                           "</offsetAngles>"));
    const Texts messages = tern.rig.messages();
    for (const std::string& message : messages) {
        EXPECT_EQ(message.find("aPoints"), std::string::npos) << message;
        EXPECT_EQ(message.find("When parsing startTime"), std::string::npos) << message;
    }
}

TEST(TernDefaults, AreSpacecraftAxes)
{
    DialectElementRig<TernProbe> tern;
    BlockDefinition& block = *tern.block;
    // The defaults are set directly on the block without any XML; the comparison below sets the
    // two axes in the opposite order, which must make no difference.
    ASSERT_TRUE(tern.rig.parser->setDefaultOffsetRefAxis(block));
    ASSERT_TRUE(tern.rig.parser->setDefaultBoresight(block));
    const orvo::DirectionDefinition minusY = tern.scAxis(0.0, -1.0, 0.0);
    const orvo::DirectionDefinition plusX = tern.scAxis(1.0, 0.0, 0.0);
    EXPECT_TRUE(tern.blockEqualsPlainWith(
        [&](BlockDefinition& b) { return b.setBoresight(minusY, true) && b.setOffsetRefAxis(plusX, true); }));
}
