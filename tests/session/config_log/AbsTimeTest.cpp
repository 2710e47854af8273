/*
 * Checks a time value that holds seconds, the text it was read from, and the states unset and
 * invalid. Setting it from text or from seconds changes these parts together, and the tests follow
 * which of them survive a change, a failed read or a copy.
 */
#include <string>

#include <gtest/gtest.h>

#include "AbsTime.h"

namespace {

TEST(AbsTimeTest, ConstructionStates)
{
    const AbsTime none;
    EXPECT_EQ(none.getSeconds(), 0.0);
    EXPECT_TRUE(none.getText().empty());
    EXPECT_TRUE(none.isUnset());
    EXPECT_TRUE(none.isInvalid());

    const AbsTime given(12.5);
    EXPECT_EQ(given.getSeconds(), 12.5);
    EXPECT_FALSE(given.isUnset());
    EXPECT_FALSE(given.isInvalid());
}

TEST(AbsTimeTest, TextIsKeptUntilTheValueChanges)
{
    AbsTime time;
    ASSERT_TRUE(time.setFromText("2030-01-01T00:00:00.250Z"));
    // Seconds count from 2000-01-01 12:00: 10957.5 days of 86400 s, plus the quarter second.
    EXPECT_EQ(time.getSeconds(), 946728000.25);
    EXPECT_EQ(time.getText(), "2030-01-01T00:00:00.250Z");
    EXPECT_FALSE(time.isUnset());
    EXPECT_FALSE(time.isInvalid());
    EXPECT_EQ(time.toDisplayText(), "2030-01-01T00:00:00.250Z");

    // Setting the value it already has keeps the text; a different value below drops it, and the
    // display text is then made from the seconds, with .75 rounded up.
    time.setSeconds(946728000.25);
    EXPECT_EQ(time.getText(), "2030-01-01T00:00:00.250Z");

    time.setSeconds(946728000.75);
    EXPECT_TRUE(time.getText().empty());
    EXPECT_EQ(time.toDisplayText(), "2030-01-01T00:00:01Z");
}

TEST(AbsTimeTest, UnreadableTextOnlyMarksTheTimeInvalid)
{
    AbsTime time;
    ASSERT_TRUE(time.setFromText("2030-01-01T00:00:00"));
    // February has no 30th day. The failed read sets the invalid mark but leaves seconds and text
    // from the last good one, so a caller has to check isInvalid before using them.
    EXPECT_FALSE(time.setFromText("2030-02-30T00:00:00"));
    EXPECT_TRUE(time.isInvalid());
    EXPECT_EQ(time.getSeconds(), 946728000.0);
    EXPECT_EQ(time.getText(), "2030-01-01T00:00:00");

    ASSERT_TRUE(time.setFromText("2030-01-01T00:00:00Z"));
    EXPECT_FALSE(time.isInvalid());
    EXPECT_EQ(time.getText(), "2030-01-01T00:00:00Z");
}

TEST(AbsTimeTest, DisplayTextOutsideTheValidYearsIsEmpty)
{
    EXPECT_EQ(AbsTime(0.0).toDisplayText(), "2000-01-01T12:00:00Z");
    // 18262.5 days after the origin is the start of 2050, which already lies outside.
    EXPECT_EQ(AbsTime(1577880000.0).toDisplayText(), "");
}

TEST(AbsTimeTest, CopiesAndComparison)
{
    AbsTime original;
    original.setFromText("2030-01-01T00:00:00");
    AbsTime copy(original);
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(copy.getText(), original.getText());
    copy.setSeconds(1.0);
    EXPECT_EQ(original.getText(), "2030-01-01T00:00:00");

    EXPECT_TRUE(AbsTime(1.0) < AbsTime(2.0));
    EXPECT_TRUE(AbsTime(2.0) >= AbsTime(2.0));
    EXPECT_TRUE(AbsTime(2.0) != AbsTime(3.0));
    EXPECT_FALSE(AbsTime(3.0) <= AbsTime(2.0));
}

} // namespace
