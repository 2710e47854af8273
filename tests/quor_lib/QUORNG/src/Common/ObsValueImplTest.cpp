/*
 * Checks ObsValueImpl, which keeps its value as text and converts on each typed read or write.
 * Setters are therefore checked through getString, and getters after a setString. The conversions
 * follow the standard streams, including their rounding and where they stop reading.
 */
#include <string>

#include <gtest/gtest.h>

#include "ObsValueImpl.h"

using quorng::ObsValueImpl;

namespace {

TEST(ObsValueImplTest, ANewValueIsFiveHundredBlanksReadAsZero)
{
    ObsValueImpl value;
    EXPECT_EQ(value.getUInt(0), 0u);
    EXPECT_EQ(std::string(value.getString()), std::string(500, ' '));
    EXPECT_EQ(value.getType(), quorng::DT_ANY);
    std::string type;
    value.getTypeAsString(type);
    EXPECT_EQ(type, "DT_ANY");
}

TEST(ObsValueImplTest, NumbersAreWrittenAsTheStandardStreamsWriteThem)
{
    ObsValueImpl value;
    value.setDouble(0.1, 0);
    EXPECT_STREQ(value.getString(), "0.1");
    // The stream default of six significant digits rounds 1234567 to 1.23457e+06, so writing a
    // double can lose digits.
    value.setDouble(1234567.0, 0);
    EXPECT_STREQ(value.getString(), "1.23457e+06");
    EXPECT_TRUE(value.isUpdated());
    value.setBool(true, 0);
    EXPECT_STREQ(value.getString(), "1");
    // The index has no effect on the text: 3 here, and 7 in a later read, reach the same single
    // value.
    value.setInt(-42, 3);
    EXPECT_STREQ(value.getString(), "-42");
    value.setUInt(4000000000u, 0);
    EXPECT_STREQ(value.getString(), "4000000000");
}

TEST(ObsValueImplTest, TextsAreReadUpToTheFirstCharacterOutsideTheNumber)
{
    ObsValueImpl value;
    // A stream reads a bool as 0 or 1 by default, so the word "true" reads as false.
    value.setString("true");
    EXPECT_FALSE(value.getBool(0));
    value.setString("1");
    EXPECT_TRUE(value.getBool(0));
    value.setString("12abc");
    EXPECT_EQ(value.getInt(0), 12);
    EXPECT_EQ(value.getUInt(7), 12u);
    value.setString("  2.5e3 rest");
    double out = 0.0;
    value.getValue(out, 0);
    EXPECT_EQ(out, 2500.0);
    value.setString("abc");
    EXPECT_EQ(value.getDouble(0), 0.0);
}

}  // namespace
