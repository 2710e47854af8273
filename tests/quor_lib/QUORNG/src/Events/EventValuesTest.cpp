/*
 * Checks that the two value classes are views on a record of the event handler: a write through
 * the value changes the record, and a read takes what the record holds. Access of the wrong kind
 * does no harm to the record: a number reads as the text "ERROR", a text reads as 0.0, and writes
 * of the other kind are ignored. The tests also pin that writing in place does not mark a value as
 * updated.
 */
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "EventCountValue.h"
#include "EventPropertyValue.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

using quorng::EventCountValue;
using quorng::EventPropertyValue;

namespace {

// A numeric property "ANGLE" = 12.5 and a text property "TARGET" = "MOON".
class EventPropertyValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QUORStringCopy(number_.label, sizeof(number_.label), "ANGLE");
        number_.isReal = 1;
        number_.realValue = 12.5;
        QUORStringCopy(text_.label, sizeof(text_.label), "TARGET");
        // The length 4 is that of "MOON". The copy is allocated, which is why TearDown has to free
        // it.
        QUORDinStringCopy(4, &text_.textValue, "MOON");
    }

    // Frees whatever text the record holds at the end, which after a setString is no longer the
    // one from SetUp.
    void TearDown() override { QUORFreeMemory(text_.textValue); }

    // Zero-initialised, so textValue starts as null and isReal as 0; SetUp sets isReal for the
    // number alone, which leaves the other record a text.
    EHPropertyValue_t number_{};
    EHPropertyValue_t text_{};
};

TEST_F(EventPropertyValueTest, ANumericPropertyIsReadAndWrittenInPlace)
{
    EventPropertyValue value(&number_);
    EXPECT_EQ(value.getPropertyLabel(), "ANGLE");
    EXPECT_EQ(value.getType(), quorng::DT_DOUBLE);
    // The property has one value, so the index plays no part: 5 reads the same 12.5.
    EXPECT_EQ(value.getDouble(5), 12.5);
    value.setDouble(-3.0, 0);
    EXPECT_EQ(number_.realValue, -3.0);
    EXPECT_STREQ(value.getString(), "ERROR");
    char out[16];
    value.getValue(out);
    EXPECT_STREQ(out, "ERROR");
    value.setString("ignored");
    EXPECT_EQ(number_.textValue, nullptr);
    EXPECT_FALSE(value.isUpdated());
}

TEST_F(EventPropertyValueTest, ATextPropertyIsReadAndWrittenInPlace)
{
    EventPropertyValue value(&text_);
    EXPECT_EQ(value.getType(), quorng::DT_STRING);
    EXPECT_STREQ(value.getString(), "MOON");
    EXPECT_EQ(value.getDouble(0), 0.0);
    // Starts at 1.0 so that the 0.0 expected below proves that getValue wrote to it.
    double out = 1.0;
    value.getValue(out, 0);
    EXPECT_EQ(out, 0.0);
    value.setDouble(7.0, 0);
    EXPECT_EQ(text_.realValue, 0.0);
    // The new text is far longer than the four characters allocated in SetUp, so setString has to
    // make room for it instead of writing into the old memory.
    value.setString("JUPITER AND ITS MOONS, A TEXT LONGER THAN ANY LABEL");
    EXPECT_STREQ(text_.textValue, "JUPITER AND ITS MOONS, A TEXT LONGER THAN ANY LABEL");
    EXPECT_FALSE(value.isUpdated());
}

TEST(EventCountValueTest, TheCountOfTheOccurrenceIsReadAndWrittenInPlace)
{
    EHEventItem_t occurrence{};
    occurrence.hasCount = 1;
    occurrence.count = 5;
    EventCountValue value(&occurrence);
    EXPECT_EQ(value.getPropertyLabel(), "count");
    // As with a property, the index is ignored, since an occurrence has a single count.
    EXPECT_EQ(value.getUInt(9), 5u);
    EXPECT_EQ(value.getInt(0), 0);  // the value's own element, not the occurrence

    // A count of zero means no count: hasCount is cleared along with it, and the 3 written next
    // sets it again.
    value.setUInt(0, 0);
    EXPECT_EQ(occurrence.hasCount, 0);
    EXPECT_EQ(value.getUInt(0), 0u);
    value.setUInt(3, 0);
    EXPECT_EQ(occurrence.count, 3);
    EXPECT_EQ(occurrence.hasCount, 1);
    unsigned out = 0;
    value.getValue(out, 0);
    EXPECT_EQ(out, 3u);
    // The record's count is signed, so the largest unsigned number arrives as -1. Only a positive
    // count sets hasCount, which is therefore cleared here.
    value.setUInt(4294967295u, 0);
    EXPECT_EQ(occurrence.count, -1);
    EXPECT_EQ(occurrence.hasCount, 0);
    EXPECT_FALSE(value.isUpdated());
}

}  // namespace
