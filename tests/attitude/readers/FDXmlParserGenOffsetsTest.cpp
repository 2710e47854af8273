/*
 * Tests how parseOffsetAngles turns an offsetAngles element into the fixed, raster, scan or custom
 * offsets of a block. Small helpers build the XML text, read() sets the parse option and block
 * start time on the rig's handler and parses into the fixture's block, and the tests then query
 * the block's getters and the rig's message list. Expected messages carry line numbers, so line
 * breaks inside the XML strings are part of the test data. The handler and its recorded times
 * outlive a single read, so table-driven cases replace the block and, where recorded times are
 * checked, clear those too.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockReaderRig.h"

using orvo::BlockDefinition;
using orvo::FDXmlHandler;
using orvo::FDXmlParser;

namespace {

// Block start that absolute start times are measured from: 2030-01-01T00:00:30 read against it
// gives a relative start of 30 s.
const double START_TIME = absolute(START_TEXT);

// An offsetAngles element of the type; its children start on line 2.
std::string offsets(const std::string& type, const std::string& children)
{
    return "<offsetAngles ref='" + type + "'>\n" + children + "</offsetAngles>";
}

// Without units the attribute is left out altogether, which a refused case uses to provoke the
// missing units message. With them, value("xStart", "1", "deg") gives <xStart
// units='deg'>1</xStart>.
std::string value(const std::string& name, const std::string& text, const std::string& units = "")
{
    return "<" + name + (units.empty() ? "" : " units='" + units + "'") + ">" + text + "</" + name + ">";
}

// A relative start needs no block start time, but it is accepted only outside PTR_DOCUMENT mode,
// so it goes with the default BLOCK_LIST option of read().
const std::string RELATIVE_START = value("startTime", "0", "sec");

// Members stand in the argument order of getRasterOffsetAngles. The tests fill the struct by
// position in braces, so reordering members silently shifts the expected values.
struct RasterValues {
    double start;
    int xPoints, yPoints;
    double xStart, yStart, xDelta, yDelta, pointSlewTime, lineSlewTime, dwellTime;
    BlockDefinition::LineAxis_e lineAxis;
    bool keepLineDir;

    // Flattens the values so that one EXPECT_EQ compares the whole raster and prints it on
    // failure. The start has to stay at index 0, because the start time test reads raster()[0].
    // Integers are cast explicitly since a braced list of doubles does not accept a narrowing
    // conversion.
    std::vector<double> numbers() const
    {
        return {start,  double(xPoints), double(yPoints), xStart,    yStart,           xDelta,
                yDelta, pointSlewTime,   lineSlewTime,    dwellTime, double(lineAxis), double(keepLineDir)};
    }
};

// Holds one rig and one block per test. GoogleTest builds a new fixture object for each test, so
// handler settings and recorded times do not pass from one test to another, only between the reads
// within one.
class FDXmlParserGenOffsetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the rig
        // and block without checking them again.
        ASSERT_TRUE(rig.ready);
        resetBlock();
    }

    // A complete block with the offset reference axis that offset patterns need.
    void resetBlock()
    {
        // Replacing the whole block also drops any offsets an earlier case set, which is what lets
        // a case expect the type NONE after a refusal.
        block = rig.completeBlock();
        ASSERT_TRUE(block->setOffsetRefAxis(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME), false));
    }

    // Option and start time are written on each call, so a value given for one read does not leak
    // into the next. The defaults describe a block list whose block start is known. Recorded times
    // are not cleared here; a test that checks them has to do it.
    bool read(const std::string& xml, FDXmlParser::ParseOption_e option = BLOCK_LIST, double startTime = START_TIME,
              FDXmlHandler::ParseType_e parseType = TIMELINE)
    {
        rig.handler.option() = option;
        rig.handler.startTime() = startTime;
        return rig.handler.parseOffsetAngles(rig.element(xml, parseType), *block);
    }

    std::vector<double> raster()
    {
        // Zeroed first, so if the getter fails the comparison sees zeros instead of indeterminate
        // values. The check is EXPECT, not ASSERT, because ASSERT cannot be used in a function
        // that returns a value.
        RasterValues r{};
        EXPECT_TRUE(block->getRasterOffsetAngles(r.start, r.xPoints, r.yPoints, r.xStart, r.yStart, r.xDelta, r.yDelta,
                                                 r.pointSlewTime, r.lineSlewTime, r.dwellTime, r.lineAxis,
                                                 r.keepLineDir));
        return r.numbers();
    }

    // Start, scan time and scan speed of the block's scan.
    std::vector<double> scanTiming()
    {
        // The getter fills fifteen outputs at once, so all need a variable, though only the three
        // that show how scan time and scan speed affect each other are returned.
        double start = 0.0, xStart = 0.0, yStart = 0.0, delta = 0.0, lineDelta = 0.0, scanTime = 0.0;
        double scanSpeed = 0.0, slewTime = 0.0, lineSlewTime = 0.0, borderSlewTime = 0.0;
        int lines = 0, scans = 0;
        BlockDefinition::LineAxis_e axis = BlockDefinition::UNDEFINED_AXIS;
        bool keepLine = false, keepScan = false;
        EXPECT_TRUE(block->getScanOffsetAngles(start, lines, scans, xStart, yStart, delta, lineDelta, scanTime,
                                               scanSpeed, slewTime, lineSlewTime, borderSlewTime, axis, keepLine,
                                               keepScan));
        return {start, scanTime, scanSpeed};
    }

    BlockReaderRig rig;
    std::unique_ptr<BlockDefinition> block;
};

// Reads accepted elements of the four types one after another into the same block, so each read
// also has to replace the offsets, and the input flags checked here, that the previous one left.
TEST_F(FDXmlParserGenOffsetsTest, EachTypeReachesItsSetterWithItsDefaultsAndGivenFlags)
{
    ASSERT_TRUE(read(offsets("fixed", "")));
    // Starting at -1 shows that the zeros checked below come from the getter and not from the
    // initial values.
    double x = -1.0;
    double y = -1.0;
    ASSERT_TRUE(block->getFixedOffsetAngles(x, y));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    // The flags tell a default from a given value: both angles are 0 here, but neither was in the
    // input.
    EXPECT_FALSE(block->getInputFlags().fixedXAngleInInput || block->getInputFlags().fixedYAngleInInput);
    // The type name matches in upper case as well, and 30 arcMin becomes 30 / 60 = 0.5 deg. With
    // only yAngle given, the x flag must stay false.
    ASSERT_TRUE(read(offsets("FIXED", value("yAngle", "30", "arcMin"))));
    ASSERT_TRUE(block->getFixedOffsetAngles(x, y));
    EXPECT_EQ(y, 0.5);
    EXPECT_FALSE(block->getInputFlags().fixedXAngleInInput);
    EXPECT_TRUE(block->getInputFlags().fixedYAngleInInput);

    // A raster with only its start, then one with every child; the zero margin is 0.001 s.
    ASSERT_TRUE(read(offsets("raster", value("startTime", "2", "min"))));
    // 2 min becomes 120 s. The rest are defaults: a single point, zero steps, 60 s for both slews
    // and the dwell, the Y axis, and the line direction not kept.
    EXPECT_EQ(
        raster(),
        (RasterValues{120.0, 1, 1, 0.0, 0.0, 0.0, 0.0, 60.0, 60.0, 60.0, BlockDefinition::Y_AXIS, false}.numbers()));
    // The dwell time of 60 s was filled in as a default, so it must not be flagged as input.
    EXPECT_FALSE(block->getInputFlags().rasterDwellTimeInInput);
    ASSERT_TRUE(read(offsets(
        "raster", RELATIVE_START + value("xPoints", "3") + value("yPoints", "2") + value("xStart", "1", "deg") +
                      value("yStart", "-2", "deg") + value("xDelta", "0.5", "deg") + value("yDelta", "0.25", "deg") +
                      value("pointSlewTime", "0.001", "sec") + value("lineSlewTime", "20", "sec") +
                      value("dwellTime", "10", "sec") + value("lineAxis", "X") + value("keepLineDir", "true"))));
    // Degrees and seconds pass through unchanged. The point slew of 0.001 s sits right on the zero
    // margin and is accepted, while the 0.0005 s dwell time in the refused cases counts as zero.
    EXPECT_EQ(
        raster(),
        (RasterValues{0.0, 3, 2, 1.0, -2.0, 0.5, 0.25, 0.001, 20.0, 10.0, BlockDefinition::X_AXIS, true}.numbers()));
    EXPECT_TRUE(block->getInputFlags().rasterDwellTimeInInput && block->getInputFlags().rasterLineAxisInInput);

    // A scan speed alone defines the scan; a speed of 0 leaves the default scan time.
    ASSERT_TRUE(
        read(offsets("scan", RELATIVE_START + value("scanDelta", "4", "deg") + value("scanSpeed", "2", "deg/sec"))));
    // The given speed suppresses the default scan time: the result is time 0 and speed 2, not 60
    // and 2.
    EXPECT_EQ(scanTiming(), (std::vector<double>{0.0, 0.0, 2.0}));
    ASSERT_TRUE(read(offsets("scan", RELATIVE_START + value("scanSpeed", "0", "deg/sec"))));
    // A speed of 0 counts as not given, so the scan falls back to the default time of 60 s.
    EXPECT_EQ(scanTiming(), (std::vector<double>{0.0, 60.0, 0.0}));
    ASSERT_TRUE(read(offsets("scan", RELATIVE_START + value("scanDelta", "4", "deg") + value("scanTime", "0", "sec") +
                                         value("scanSpeed", "2", "deg/sec"))));
    // An explicit scan time of 0 may stand beside a speed and gives the same result as leaving it
    // out. Only the input flag below shows that the element was present.
    EXPECT_EQ(scanTiming(), (std::vector<double>{0.0, 0.0, 2.0}));
    EXPECT_TRUE(block->getInputFlags().scanTimeInInput);

    // A custom pattern copies its lists; absent lists are two zeros.
    ASSERT_TRUE(read(offsets("custom", RELATIVE_START + value("deltaTimes", "0 5 5", "sec") +
                                           value("xAngles", "1 2 3", "deg") + value("yRates", "0 60 0", "deg/min"))));
    double start = -1.0;
    int points = 0;
    const double* deltaTimes = nullptr;
    // The slots follow the getter's order: x angles come first and y rates last, and the two
    // between were not given in the XML.
    const double* lists[4] = {nullptr, nullptr, nullptr, nullptr};
    ASSERT_TRUE(block->getCustomOffsetAngles(start, points, deltaTimes, lists[0], lists[1], lists[2], lists[3]));
    // This must be fatal, because the comparisons below read three elements through raw pointers
    // and would run past the end of shorter lists.
    ASSERT_EQ(points, 3);
    EXPECT_EQ(std::vector<double>(deltaTimes, deltaTimes + 3), (std::vector<double>{0.0, 5.0, 5.0}));
    EXPECT_EQ(std::vector<double>(lists[0], lists[0] + 3), (std::vector<double>{1.0, 2.0, 3.0}));
    // Rates are kept in degrees per second, so 60 deg/min becomes 60 / 60 = 1.
    EXPECT_EQ(std::vector<double>(lists[3], lists[3] + 3), (std::vector<double>{0.0, 1.0, 0.0}));
    // An absent list is zero at each of the points.
    EXPECT_EQ(std::vector<double>(lists[1], lists[1] + 3), (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_TRUE(rig.messages().empty());
}

// Checks the exact messages in their order, and that a refused element leaves the block without
// offsets. Several faults in one element must be reported together, so the reader may not stop at
// the first.
TEST_F(FDXmlParserGenOffsetsTest, RefusedValuesAreReportedAndLeaveTheOffsetsUntouched)
{
    const std::string negative = "Negative value not allowed here";
    // Rows follow the reader's order, not the document's: the raster row gives pointSlewTime
    // before xPoints, yet xPoints is reported first. Schema faults come before value faults. In
    // the deltaTimes rows only the first value may be zero, so "-1 0 5" fails twice, for the
    // negative and for the zero in second place. Without deltaTimes the default has two entries,
    // so three xRates do not match. The loop uses just the XML and messages, since the other two
    // columns are the same in all rows.
    const std::vector<ReaderCase> cases = {
        {TIMELINE,
         "<offsetAngles/>",
         false,
         {parserError(TIMELINE, 1, "Missing reference attribute in offset angles element"),
          parserInfo("Cannot parse offset angles without a valid reference")}},
        {TIMELINE, "<offsetAngles\nref='zigzag'/>", false, {parserError(TIMELINE, 2, "Invalid offset type zigzag")}},
        // Children of other types are reported by the schema, and read all the same.
        {TIMELINE,
         offsets("fixed", value("xAngle", "1", "deg") + value("dwellTime", "0.0005", "sec")),
         false,
         {parserError(TIMELINE, 2, "Unknown element <dwellTime> found in parent element <offsetAngles>"),
          parserInfo("When parsing fixed offset angles parameters"),
          parserError(TIMELINE, 2, "Invalid dwellTime parameter value"), parserInfo("Zero value not allowed here")}},
        {TIMELINE,
         offsets("raster", RELATIVE_START + value("pointSlewTime", "-1", "sec") + value("xPoints", "0") +
                               value("lineAxis", "z") + value("keepLineDir", "yes")),
         false,
         {parserError(TIMELINE, 2, "Invalid xPoints value, must be greater than zero"),
          parserError(TIMELINE, 2, "Invalid pointSlewTime parameter value"), parserInfo(negative),
          parserError(TIMELINE, 2, "Invalid lineAxis parameter value z"),
          parserError(TIMELINE, 2, "Invalid boolean value yes"),
          parserInfo("When parsing keepLineDir parameter value")}},
        {TIMELINE,
         offsets("scan", RELATIVE_START + value("numberOfLines", "0") + value("scanTime", "-1", "sec") +
                             value("scanSpeed", "-1", "deg/sec") + value("scanSlewTime", "1")),
         false,
         {parserError(TIMELINE, 2, "Invalid numberOfLines parameter value"),
          parserInfo("Value must be greater than zero"), parserError(TIMELINE, 2, "Invalid scanTime parameter value"),
          parserInfo(negative), parserError(TIMELINE, 2, "Invalid scanSpeed parameter value"), parserInfo(negative),
          parserError(TIMELINE, 2, "Missing units, required explicitly here"),
          parserInfo("Expected a unit value of type Delta time"), parserInfo("When parsing real value 1"),
          parserInfo("When parsing scanSlewTime parameter value")}},
        {TIMELINE,
         offsets("custom", RELATIVE_START + value("deltaTimes", "5", "sec")),
         false,
         {parserError(TIMELINE, 2, "At least two values shall be defined"),
          parserInfo("When parsing deltaTimes parameter values")}},
        {TIMELINE,
         offsets("custom", RELATIVE_START + value("deltaTimes", "0 0 5", "sec")),
         false,
         {parserError(TIMELINE, 2, "Invalid deltaTimes parameter values found"),
          parserInfo("Zero values not allowed (except for first)")}},
        {TIMELINE,
         offsets("custom", RELATIVE_START + value("deltaTimes", "-1 0 5", "sec")),
         false,
         {parserError(TIMELINE, 2, "Invalid deltaTimes parameter values found"),
          parserInfo("Negative values not allowed here"), parserInfo("Zero values not allowed (except for first)")}},
        {TIMELINE,
         offsets("custom", RELATIVE_START + value("deltaTimes", "0 10 10", "sec") + value("xAngles", "1 2", "deg")),
         false,
         {parserError(TIMELINE, 2, "Incompatible number of xAngles values"),
          parserInfo("Must be the same number as for deltaTimes")}},
        {TIMELINE,
         offsets("custom", RELATIVE_START + value("xRates", "1 2 3", "deg/sec") + value("yAngles", "1 2", "m")),
         false,
         {parserError(TIMELINE, 2, "Incompatible number of xRates values"),
          parserInfo("Must be the same number as for deltaTimes"), parserError(TIMELINE, 2, "Invalid unit m"),
          parserInfo("Expected a unit value of type Angle"), parserInfo("When parsing real value list"),
          parserInfo("When parsing yAngles parameter values")}},
    };
    for (const ReaderCase& testCase : cases) {
        // A new block per case, so that the NONE check below cannot be affected by an earlier row.
        resetBlock();
        EXPECT_FALSE(read(testCase.xml)) << testCase.xml;
        EXPECT_EQ(rig.messages(), testCase.messages) << testCase.xml;
        // Starts as FIXED so that NONE can only come from the getter.
        BlockDefinition::OffsetType_e type = BlockDefinition::FIXED;
        ASSERT_TRUE(block->getOffsetType(type));
        EXPECT_EQ(type, BlockDefinition::NONE) << testCase.xml;
    }

    // The block's own refusal closes with the type's context at ref.
    EXPECT_FALSE(read("<offsetAngles\nref='scan'>" + RELATIVE_START + value("scanDelta", "4", "deg") +
                      value("scanTime", "10", "sec") + value("scanSpeed", "2", "deg/sec") + "</offsetAngles>"));
    // This scan differs from the accepted one above only in its scan time, 10 s instead of 0, so
    // time and speed are both set and the block itself refuses them. Only the first and last
    // messages are compared, which leaves those between free to change.
    const std::vector<std::string> messages = rig.messages();
    // Guards front() and back(), which are undefined on an empty vector.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), parserTraced('I', TIMELINE, 2, "When parsing scan offset angles"));
    EXPECT_EQ(messages.front(), "E BlockDefinition: Cannot set SCAN offset angles parameters");
}

// One start time rule. An empty message list also means that the read must succeed.
struct StartCase {
    std::string startTime;
    FDXmlParser::ParseOption_e option;
    // 0.0 stands for a block start that is not available.
    double blockStart;
    std::vector<std::string> messages;
    // Compared only when the read succeeds; refused rows carry 0.0 as a filler.
    double start;
    // The recorded composite reference time; -1 when none.
    double recorded;
};

// Runs the same start times through both parse options. PTR_DOCUMENT records the absolute time and
// refuses relative ones, while BLOCK_LIST accepts relative ones and records nothing.
TEST_F(FDXmlParserGenOffsetsTest, TheStartIsRelativeToTheBlockAndRecordedInTimelineMode)
{
    const std::string context = "When parsing startTime parameter value";
    // 30 s after the block start, and the next constant 30 s before it.
    const std::string after = "2030-01-01T00:00:30";
    const std::string before = "2029-12-31T23:59:30";
    // A fraction of a second is dropped: 00:00:30.500 gives a start of 30 and records the whole
    // second. With no block start, PTR_DOCUMENT still accepts an absolute time, giving start 0 and
    // recording it, but BLOCK_LIST refuses it. A time before the block start is refused in both,
    // yet PTR_DOCUMENT has recorded it by then.
    const std::vector<StartCase> cases = {
        {"\n<startTime units='sec'>30</startTime>", BLOCK_LIST, 0.0, {}, 30.0, -1.0},
        {"<startTime\nunits='sec'>\n30</startTime>",
         PTR_DOCUMENT,
         START_TIME,
         {parserError(TIMELINE, 1, "Relative composite start time not allowed"),
          parserInfo("When parsing startTime parameter in timeline mode")},
         0.0,
         -1.0},
        {"<startTime UNITS='min'>\n-1</startTime>",
         PTR_DOCUMENT,
         START_TIME,
         {parserError(TIMELINE, 2, "Negative composite start time not allowed"), parserInfo(context)},
         0.0,
         -1.0},
        {"<startTime>" + after + "</startTime>", PTR_DOCUMENT, START_TIME, {}, 30.0, absolute(after)},
        {"<startTime>" + after + ".500</startTime>", PTR_DOCUMENT, START_TIME, {}, 30.0, absolute(after)},
        {"<startTime>" + after + "</startTime>", PTR_DOCUMENT, 0.0, {}, 0.0, absolute(after)},
        {"<startTime>" + after + "</startTime>", BLOCK_LIST, START_TIME, {}, 30.0, -1.0},
        {"<startTime>\n" + after + "Z</startTime>",
         PTR_DOCUMENT,
         START_TIME,
         {parserError(TIMELINE, 2, "Invalid absolute time value " + after + "Z"), parserInfo(context)},
         0.0,
         -1.0},
        {"<startTime>\n" + before + "</startTime>",
         PTR_DOCUMENT,
         START_TIME,
         {parserError(TIMELINE, 2, "Composite start time before block start time"), parserInfo(context)},
         0.0,
         absolute(before)},
        {"<startTime>\n" + before + "</startTime>",
         BLOCK_LIST,
         START_TIME,
         {parserError(TIMELINE, 2, "Composite start time before block start time"), parserInfo(context)},
         0.0,
         -1.0},
        {"<startTime>\n" + after + "</startTime>",
         BLOCK_LIST,
         0.0,
         {parserError(TIMELINE, 2, "Absolute composite start time cannot be used"),
          parserInfo("Block start time is not available here"), parserInfo(context)},
         0.0,
         -1.0},
        // The recorded start stays when the offsets fail afterwards.
        {"<startTime>" + after + "</startTime>" + value("xPoints", "\n0"),
         PTR_DOCUMENT,
         START_TIME,
         {parserError(TIMELINE, 2, "Invalid xPoints value, must be greater than zero")},
         0.0,
         absolute(after)},
    };
    for (const StartCase& testCase : cases) {
        resetBlock();
        // Times persist in the handler, so without this a row expecting -1 would see the time of
        // an earlier row.
        rig.handler.clearRecordedTimes();
        // Unlike offsets(), this adds no line break after the opening tag, so each row sets its
        // own line numbers with the breaks in its text.
        const std::string xml = "<offsetAngles ref='raster'>" + testCase.startTime + "</offsetAngles>";
        EXPECT_EQ(read(xml, testCase.option, testCase.blockStart), testCase.messages.empty()) << xml;
        EXPECT_EQ(rig.messages(), testCase.messages) << xml;
        // Slot 0 belongs to the composite start; the phase angle tests use slots 1 and 2.
        EXPECT_EQ(rig.handler.recordedTimes()[0], testCase.recorded) << xml;
        if (testCase.messages.empty()) {
            // Only after a successful read, because raster() itself reports a failure when the
            // block holds no raster.
            EXPECT_EQ(raster()[0], testCase.start) << xml;
        }
    }
}

} // namespace
