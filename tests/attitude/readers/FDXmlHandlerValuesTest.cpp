/*
 * Checks the value readers of FDXmlHandler: unit conversion, single reals, booleans, integers,
 * strings, lists and absolute times. Each test hands XML to the rig, passes the resulting node or
 * attribute to a reader and compares the returned flag, the output and the log. A reader that
 * fails is expected to say why and to leave its output as it was, which is why outputs are preset
 * to a marker or keep an earlier result. Messages pile up in call order until cleared, so adding
 * or moving a failing call in a test also changes the list compared at its end.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TimeUtils.h"
#include "XmlReaderRig.h"

using orvo::FDXmlHandler;

namespace {

// Used for a message without file and line, where the text follows the "E " directly.
const std::string P = "FDXmlHandler: ";

// Gives an expected time from TimeUtils itself, with milliseconds both parsed and used, so the
// test needs no fixed number of seconds. A text that cannot be parsed is flagged as a failure, but
// the caller still gets a value back.
double absoluteMillisecondTime(const std::string& text)
{
    double time = 0.0;
    EXPECT_TRUE(orvo::TimeUtils::parseAbsoluteTime(text, time, orvo::TimeUtils::PARSE_MSECS,
                                                    orvo::TimeUtils::USE_MSECS, orvo::TimeUtils::NO_USE_ZULU));
    return time;
}

class FDXmlHandlerValuesTest : public ::testing::Test {
protected:
    XmlReaderRig<FDXmlHandler> rig;
};

TEST_F(FDXmlHandlerValuesTest, UnitTableConvertsToTheInternalUnits)
{
    // If the unit table changes size the test stops here, before any factor is looked at.
    ASSERT_EQ(FDXmlHandler::NR_OF_UNIT_DEFS, 24);
    double value = 0.0;
    // Angles are kept in degrees: 1 rad is 180 / pi = 57.2957... degrees. The last argument is the
    // line number for a possible error message.
    EXPECT_TRUE(rig.handler.convertToUnit(FDXmlHandler::UT_ANGLE, "rad", 1.0, value, 1));
    EXPECT_EQ(value, 57.29577951308232);
    // Unit names match in any letter case. The internal unit is degrees per second, so the factor
    // is 57.2957... / 3600 = 0.0159...
    EXPECT_TRUE(rig.handler.convertToUnit(FDXmlHandler::UT_ANGULAR_VELOCITY, "RAD/HOUR", 1.0, value, 1));
    EXPECT_EQ(value, 0.015915494309189534);
    // Two divisions by 3600 meet here, one from arc seconds to degrees and one from hours to
    // seconds: 1 / 12960000 = 7.716e-08.
    EXPECT_TRUE(rig.handler.convertToUnit(FDXmlHandler::UT_ANGULAR_VELOCITY, "arcSec/hour", 1.0, value, 1));
    EXPECT_EQ(value, 7.71604938271605e-08);
    // Durations are kept in seconds: 2 * 86400 = 172800.
    EXPECT_TRUE(rig.handler.convertToUnit(FDXmlHandler::UT_DELTA_TIME, "day", 2.0, value, 1));
    EXPECT_EQ(value, 172800.0);
    EXPECT_TRUE(rig.handler.convertToUnit(FDXmlHandler::UT_TORQUE, "nm", 3.0, value, 1));
    EXPECT_EQ(value, 3.0);

    // A unit of another kind is unknown; a negative line drops the trace.
    value = UNTOUCHED;
    EXPECT_FALSE(rig.handler.convertToUnit(FDXmlHandler::UT_DISTANCE, "sec", 1.0, value, -1));
    EXPECT_EQ(value, UNTOUCHED);
    // This is the whole log of the test so far, so it also shows that the successful conversions
    // above reported nothing.
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{"E " + P + "Invalid unit sec",
                                                        handlerInfo("Expected a unit value of type Distance")}));

    // The order follows the numeric values of UnitType_e from 1 on. Type 3, for instance, is
    // looked up at index 2 and expects "m".
    const std::vector<std::string> defaults = {"deg", "deg/sec", "m", "sec", "Nm"};
    for (int type = 1; type <= 5; type++) {
        std::string unit;
        EXPECT_TRUE(rig.handler.getDefaultUnit(static_cast<FDXmlHandler::UnitType_e>(type), unit));
        EXPECT_EQ(unit, defaults[static_cast<std::size_t>(type - 1)]);
    }
    std::string unit = "none";
    // A dimensionless value has no default unit; the call fails and the string keeps its old
    // content.
    EXPECT_FALSE(rig.handler.getDefaultUnit(FDXmlHandler::UT_NONE, unit));
    EXPECT_EQ(unit, "none");
}

// An empty messages list marks a case that must succeed. The others expect UNTOUCHED as value,
// since a failed read must not write its output.
struct RealCase {
    const char* xml;
    FDXmlHandler::UnitType_e type;
    double value;
    std::vector<std::string> messages;
};

// A value with a dimension must name its unit, and a dimensionless one must not have any. Both
// sides of this rule are covered, along with bad numbers and attributes or children that do not
// belong there.
TEST_F(FDXmlHandlerValuesTest, RealValuesCarryTheirUnits)
{
    // Some values worked out: 3600 arcSec are 1 degree, 1 rad/min is 57.2957... / 60 = 0.9549...
    // degrees per second, and 001T00:00:01 is 86400 + 1 seconds. Characters after a number are
    // ignored, so 12abc gives 12, but a number too large for a double is refused. The unit dhms is
    // a text format for durations: a plain 90 does not fit it, and other kinds of value do not
    // know it.
    const std::vector<RealCase> cases = {
        {"<v units='arcSec'>3600</v>", FDXmlHandler::UT_ANGLE, 1.0, {}},
        {"<v UNITS='ARCSEC'>3600</v>", FDXmlHandler::UT_ANGLE, 1.0, {}},
        {"<v units='rad/min'>1</v>", FDXmlHandler::UT_ANGULAR_VELOCITY, 0.954929658551372, {}},
        {"<v units='AU'>1</v>", FDXmlHandler::UT_DISTANCE, 149597870700.0, {}},
        {"<height units='km'>500</height>", FDXmlHandler::UT_DISTANCE, 500000.0, {}},
        {"<v units='min'> 1.5e1 </v>", FDXmlHandler::UT_DELTA_TIME, 900.0, {}},
        {"<v units='dhms'>-01:00:00</v>", FDXmlHandler::UT_DELTA_TIME, -3600.0, {}},
        {"<v units='DHMS'>001T00:00:01</v>", FDXmlHandler::UT_DELTA_TIME, 86401.0, {}},
        {"<v units='m'>12abc</v>", FDXmlHandler::UT_DISTANCE, 12.0, {}},
        {"<v>2.5</v>", FDXmlHandler::UT_NONE, 2.5, {}},
        {"<v units='dhms'>\n90</v>", FDXmlHandler::UT_DELTA_TIME, UNTOUCHED,
         {tracedError(FIXED, 2, "Invalid real value 90"), handlerInfo("Expected the value in relative time format")}},
        {"<v units='sec'>1   2</v>", FDXmlHandler::UT_DELTA_TIME, UNTOUCHED,
         {tracedError(FIXED, 1, "Invalid real value 1 2"), handlerInfo("Multiple values not allowed here")}},
        {"<v units='m'>abc</v>", FDXmlHandler::UT_DISTANCE, UNTOUCHED,
         {tracedError(FIXED, 1, "Invalid real value abc")}},
        {"<v units='m'>1e999</v>", FDXmlHandler::UT_DISTANCE, UNTOUCHED,
         {tracedError(FIXED, 1, "Invalid real value 1e999")}},
        {"\n<v>5</v>", FDXmlHandler::UT_DISTANCE, UNTOUCHED,
         {tracedError(FIXED, 2, "Missing units, required explicitly here"),
          handlerInfo("Expected a unit value of type Distance"),
          handlerInfo("When parsing real value 5")}},
        {"<v units='m'>5</v>", FDXmlHandler::UT_NONE, UNTOUCHED,
         {tracedError(FIXED, 1, "Units not allowed on dimensionless value"), handlerInfo("When parsing real value 5")}},
        {"<v units=''>5</v>", FDXmlHandler::UT_DISTANCE, UNTOUCHED,
         {tracedError(FIXED, 1, "Missing units value, required explicitly here"),
          handlerInfo("When parsing real value 5")}},
        {"<v units=\n'furlong'>5</v>", FDXmlHandler::UT_DISTANCE, UNTOUCHED,
         {tracedError(FIXED, 2, "Invalid unit furlong"), handlerInfo("Expected a unit value of type Distance"),
          handlerInfo("When parsing real value 5")}},
        {"<v units='dhms'>5</v>", FDXmlHandler::UT_TORQUE, UNTOUCHED,
         {tracedError(FIXED, 1, "Invalid unit dhms"), handlerInfo("Expected a unit value of type Torque"),
          handlerInfo("When parsing real value 5")}},
        {"<v units='m' x='1'>5</v>", FDXmlHandler::UT_DISTANCE, UNTOUCHED,
         {tracedError(FIXED, 1, "Unknown attribute \"x\" found in element <v>")}},
        {"<v units='m'>5<w/></v>", FDXmlHandler::UT_DISTANCE, UNTOUCHED,
         {tracedError(FIXED, 1, "Unknown element <w> found in parent element <v>")}},
    };
    for (const RealCase& real : cases) {
        // Clearing comes before the XML is loaded, so a message caused by loading would show up in
        // the comparison too.
        rig.clearMessages();
        // Set again for each case, or a value left by an earlier success would hide a wrong write
        // or a missing one.
        double value = UNTOUCHED;
        const bool success = real.messages.empty();
        EXPECT_EQ(rig.handler.parseRealValue(rig.root(real.xml), real.type, value), success) << real.xml;
        // Compares exactly, for converted values as well as for the marker left after a failure.
        EXPECT_EQ(value, real.value) << real.xml;
        EXPECT_EQ(rig.messages(), real.messages) << real.xml;
    }

    // The typed readers each read their own kind.
    double value = 0.0;
    EXPECT_TRUE(rig.handler.parseAngle(rig.root("<v units='deg'>2</v>"), value));
    // A plain angle unit is no angular velocity, so the same text that parseAngle accepts fails
    // here.
    EXPECT_FALSE(rig.handler.parseAngleVelocity(rig.root("<v units='deg'>2</v>"), value));
    EXPECT_TRUE(rig.handler.parseDistance(rig.root("<v units='km'>2</v>"), value));
    EXPECT_EQ(value, 2000.0);
    EXPECT_TRUE(rig.handler.parseDeltaTime(rig.root("<v units='hour'>2</v>"), value));
    EXPECT_EQ(value, 7200.0);
}

TEST_F(FDXmlHandlerValuesTest, DimensionlessValuesIgnoreTheElementsSchemaAndKeepTheOutputOnFailure)
{
    double value = UNTOUCHED;
    // The overload without a unit type looks at the text only. The typed overload in the test
    // above refuses the same stray child element.
    EXPECT_TRUE(rig.handler.parseRealValue(rig.root("<v units='m'>2.5<w/></v>"), value));
    EXPECT_EQ(value, 2.5);
    // One marker serves the three failing calls below; it is compared once after the last of them.
    value = UNTOUCHED;
    EXPECT_FALSE(rig.handler.parseRealValue(rig.root("<v>abc</v>"), value));
    EXPECT_FALSE(rig.handler.parseRealValue(rig.root("<v>1 2</v>"), value));
    // An element without text is read as an empty string, so its message ends right after "value
    // ".
    EXPECT_FALSE(rig.handler.parseRealValue(rig.root("<v/>"), value));
    EXPECT_EQ(value, UNTOUCHED);
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{tracedError(FIXED, 1, "Invalid real value abc"),
                                                        tracedError(FIXED, 1, "Invalid real value 1 2"),
                                                        handlerInfo("Multiple values not allowed here"),
                                                        tracedError(FIXED, 1, "Invalid real value ")}));
}

TEST_F(FDXmlHandlerValuesTest, BooleansIntegersAndStrings)
{
    const XmlNode* root = rig.root("<r a='TRUE' b='yes' c='' d='true false' i='12abc' j='abc' k='99999999999' "
                                   "l='1.5' s=' two words '>\n<b>False</b><i>-7</i><s>text</s><x y='1'>t</x></r>");
    bool flag = false;
    EXPECT_TRUE(rig.handler.parseBoolean(root->first_attribute("a"), flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(rig.handler.parseBoolean(root->first_node("b"), flag));
    // The flag was true before, so this shows that "False" is really stored and not just accepted.
    EXPECT_FALSE(flag);
    EXPECT_FALSE(rig.handler.parseBoolean(root->first_attribute("b"), flag));
    EXPECT_FALSE(rig.handler.parseBoolean(root->first_attribute("c"), flag));
    EXPECT_FALSE(rig.handler.parseBoolean(root->first_attribute("d"), flag));

    int number = 0;
    EXPECT_TRUE(rig.handler.parseInteger(root->first_attribute("i"), number));
    EXPECT_EQ(number, 12);
    // Reading stops at the first character that is not part of an integer, so 1.5 gives 1, just as
    // 12abc gives 12 above.
    EXPECT_TRUE(rig.handler.parseInteger(root->first_attribute("l"), number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(rig.handler.parseInteger(root->first_node("i"), number));
    EXPECT_EQ(number, -7);
    EXPECT_FALSE(rig.handler.parseInteger(root->first_attribute("j"), number));
    // 99999999999 lies above 2147483647, the largest 32-bit int, and is refused instead of being
    // cut down.
    EXPECT_FALSE(rig.handler.parseInteger(root->first_attribute("k"), number));
    EXPECT_FALSE(rig.handler.parseInteger(root->first_attribute("c"), number));
    // Still the -7 of the last successful read, after three failures.
    EXPECT_EQ(number, -7);

    std::string text;
    EXPECT_TRUE(rig.handler.parseString(root->first_attribute("s"), text));
    // Blanks at both ends of an attribute survive. Strings are not split into words, unlike
    // numbers and booleans, where a second word is an error.
    EXPECT_EQ(text, " two words ");
    EXPECT_TRUE(rig.handler.parseString(root->first_node("s"), text));
    EXPECT_EQ(text, "text");
    EXPECT_FALSE(rig.handler.parseString(root->first_attribute("c"), text));
    // The text of this element would do, but its attribute y is not allowed on a string element.
    EXPECT_FALSE(rig.handler.parseString(root->first_node("x"), text));
    EXPECT_EQ(text, "text");

    // The empty attribute c is tried as boolean, integer and string. The first message is the same
    // each time, and only the context line after it tells which reader was at work.
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{
                                  tracedError(FIXED, 1, "Invalid boolean value yes"),
                                  tracedError(FIXED, 1, "No value defined for attribute c"),
                                  handlerInfo("When parsing boolean value"),
                                  tracedError(FIXED, 1, "Invalid boolean value true false"),
                                  handlerInfo("Multiple values not allowed here"),
                                  tracedError(FIXED, 1, "Invalid integer value abc"),
                                  tracedError(FIXED, 1, "Invalid integer value 99999999999"),
                                  tracedError(FIXED, 1, "No value defined for attribute c"),
                                  handlerInfo("When parsing integer value"),
                                  tracedError(FIXED, 1, "No value defined for attribute c"),
                                  handlerInfo("When parsing string value"),
                                  tracedError(FIXED, 2, "Unknown attribute \"y\" found in element <x>"),
                              }));
}

TEST_F(FDXmlHandlerValuesTest, ListsOfRealsAreConvertedWhole)
{
    int count = -1;
    // The reader hands the array over to the caller through this pointer, with its length in
    // count. Each successful call below replaces the array of the one before.
    std::unique_ptr<double[]> values;
    ASSERT_TRUE(rig.handler.parseAnglesList(rig.root("<v units='deg'>1 2.5 -3</v>"), count, values));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(values[1], 2.5);
    ASSERT_TRUE(rig.handler.parseAnglesList(rig.root("<v units='rad'>1 2</v>"), count, values));
    EXPECT_EQ(values[0], 57.29577951308232);
    // The factor is applied to every item, not just to the first.
    EXPECT_EQ(values[1], 2.0 * 57.29577951308232);
    // The sign belongs to the single item: one minute stays positive while -001T00:00:00 gives
    // minus one day.
    ASSERT_TRUE(rig.handler.parseDeltaTimesList(rig.root("<v units='dhms'>00:01:00 -001T00:00:00</v>"), count, values));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(values[1], -86400.0);
    ASSERT_TRUE(rig.handler.parseAnglesVelList(rig.root("<v units='deg/min'>6</v>"), count, values));
    // 6 degrees per minute are 6 / 60 = 0.1 degrees per second.
    EXPECT_EQ(values[0], 0.1);
    ASSERT_TRUE(rig.handler.parseDistancesList(rig.root("<v units='km'>1 2</v>"), count, values));
    EXPECT_EQ(values[1], 2000.0);
    ASSERT_TRUE(rig.handler.parseRealList(rig.root("<v>4 5</v>"), FDXmlHandler::UT_NONE, count, values));
    EXPECT_EQ(values[1], 5.0);
    // From here on only the failures are logged, and the list at the end is compared with them
    // alone.
    rig.clearMessages();

    // Failures hand over nothing.
    const std::vector<std::pair<std::string, FDXmlHandler::UnitType_e>> failures = {
        {"<v units='deg'>1 x 3</v>", FDXmlHandler::UT_ANGLE},
        {"<v units='dhms'>00:01:00 90</v>", FDXmlHandler::UT_DELTA_TIME},
        {"<v>1 2</v>", FDXmlHandler::UT_DISTANCE},
        {"<v units='m'>1 2</v>", FDXmlHandler::UT_NONE},
        {"<v units=''>1 2</v>", FDXmlHandler::UT_ANGLE},
        {"<v units='furlong'>1 2</v>", FDXmlHandler::UT_DISTANCE},
    };
    for (const auto& failure : failures) {
        // Both outputs are put back before each call, so that one failure cannot cover for a write
        // made by another.
        count = -1;
        values.reset();
        // A single bad item spoils the whole list: in "1 x 3" the valid 1 and 3 are not handed
        // over either.
        EXPECT_FALSE(rig.handler.parseRealList(rig.root(failure.first), failure.second, count, values));
        EXPECT_EQ(count, -1);
        EXPECT_EQ(values, nullptr);
    }
    // The first two messages quote the whole list, not the item at fault. Unit problems are
    // followed by a context line that does not repeat the values.
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{
                                  tracedError(FIXED, 1, "Invalid real value list 1 x 3"),
                                  tracedError(FIXED, 1, "Invalid real value list 00:01:00 90"),
                                  handlerInfo("Expected the values in relative time format"),
                                  tracedError(FIXED, 1, "Missing units, required explicitly here"),
                                  handlerInfo("Expected a unit value of type Distance"),
                                  handlerInfo("When parsing real value list"),
                                  tracedError(FIXED, 1, "Units not allowed on dimensionless values"),
                                  handlerInfo("When parsing real value list"),
                                  tracedError(FIXED, 1, "Missing units value, required explicitly here"),
                                  handlerInfo("When parsing real value list"),
                                  tracedError(FIXED, 1, "Invalid unit furlong"),
                                  handlerInfo("Expected a unit value of type Distance"),
                                  handlerInfo("When parsing real value list"),
                              }));
}

// Parsing and using milliseconds are separate settings: the first decides whether a text with a
// fraction is accepted, the second whether the fraction counts. They stay in force on the handler
// for the calls that follow, so the order of the steps matters. gtest builds a new fixture, and
// with it a new rig, for each test.
TEST_F(FDXmlHandlerValuesTest, AbsoluteTimesFollowTheMillisecondSettings)
{
    const double noon = absoluteMillisecondTime("2020-01-01T12:00:00");
    double time = 0.0;
    ASSERT_TRUE(rig.handler.parseTimeValue(rig.root("<t>2020-01-01T12:00:00.500</t>"), time));
    // At first the fraction is accepted but dropped, so 12:00:00.500 gives the same time as
    // 12:00:00.
    EXPECT_EQ(time, noon);
    // A trailing Z is not accepted, even though the rest of the text is valid.
    EXPECT_FALSE(rig.handler.parseTimeValue(rig.root("<t>2020-01-01T12:00:00Z</t>"), time));
    EXPECT_FALSE(rig.handler.parseTimeValue(rig.root("<t units='sec'>2020-01-01T12:00:00</t>"), time));
    // Neither of the two failures has changed the time read before them.
    EXPECT_EQ(time, noon);

    rig.handler.shouldUseMsecsInAbsTimes(true);
    ASSERT_TRUE(rig.handler.parseTimeValue(rig.root("<t>2020-01-01T12:00:00.500</t>"), time));
    // Times count in seconds, so the fraction .500 adds 0.5.
    EXPECT_EQ(time, noon + 0.5);
    rig.handler.shouldParseMsecsInAbsTimes(false);
    // The same text now fails: with parsing switched off the fraction is an error, although using
    // milliseconds is still switched on.
    EXPECT_FALSE(rig.handler.parseTimeValue(rig.root("<t>2020-01-01T12:00:00.500</t>"), time));

    // Relative times in "dhms" follow their own pair of settings.
    rig.handler.shouldUseMsecsInRelTimes(true);
    double duration = 0.0;
    ASSERT_TRUE(rig.handler.parseDeltaTime(rig.root("<d units='dhms'>00:00:01.250</d>"), duration));
    EXPECT_EQ(duration, 1.25);
    // Relative times accepted the fraction until now, so their parsing was not touched by the
    // setting for absolute times above.
    rig.handler.shouldParseMsecsInRelTimes(false);
    EXPECT_FALSE(rig.handler.parseDeltaTime(rig.root("<d units='dhms'>00:00:01.250</d>"), duration));

    // A bad duration is reported as a real value with a hint about the format, because
    // parseDeltaTime reads it as a number with a unit. Only absolute times have a message of their
    // own.
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{
                                  tracedError(FIXED, 1, "Invalid absolute time value 2020-01-01T12:00:00Z"),
                                  tracedError(FIXED, 1, "Unknown attribute \"units\" found in element <t>"),
                                  tracedError(FIXED, 1, "Invalid absolute time value 2020-01-01T12:00:00.500"),
                                  tracedError(FIXED, 1, "Invalid real value 00:00:01.250"),
                                  handlerInfo("Expected the value in relative time format"),
                              }));
}

TEST_F(FDXmlHandlerValuesTest, TimeListsAreReadItemByItem)
{
    int count = 0;
    std::unique_ptr<double[]> times;
    // Items with and without milliseconds may stand in the same list.
    const XmlNode* list = rig.root("<t>2020-01-01T00:00:00 2020-01-02T00:00:00.000</t>");
    ASSERT_TRUE(rig.handler.parseTimeList(list, count, times));
    ASSERT_EQ(count, 2);
    // One day apart, which makes 86400 seconds.
    EXPECT_EQ(times[1] - times[0], 86400.0);

    count = -1;
    times.reset();
    // Month 13 makes the second item invalid, and the valid first one is not handed over.
    EXPECT_FALSE(rig.handler.parseTimeList(rig.root("<t>\n2020-01-01T00:00:00 2020-13-01T00:00:00</t>"), count, times));
    EXPECT_EQ(count, -1);
    EXPECT_EQ(times, nullptr);
    EXPECT_EQ(rig.messages(), (std::vector<std::string>{
                                  tracedError(FIXED, 2, "Invalid absolute time value 2020-01-01T00:00:00 "
                                                        "2020-13-01T00:00:00"),
                              }));
}

} // namespace
