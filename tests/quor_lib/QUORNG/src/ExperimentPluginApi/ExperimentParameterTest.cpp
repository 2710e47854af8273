/*
 * Checks ExperimentParameter, which keeps a name, a type and one text for its value. Each setValue
 * turns its argument into text and records the matching type; each getValue reads the wanted type
 * back out of that text, whatever type was recorded. The tests follow numbers, booleans, texts and
 * engine values through this conversion, and check that it ignores the locale and survives
 * copying.
 */
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "ExperimentParameter.h"
#include "QUORValueImpl.h"

using quorng::DataType_t;
using quorng::ExperimentParameter;
using quorng::QUORValueImpl;

namespace {

// A text value that calls itself of any type, as values of the engine's untyped parameters do.
class AnyTypedText : public QUORValueImpl {
public:
    // The base is built as a string with one element so that setString stores the text, while
    // getType alone reports the other type.
    AnyTypedText() : QUORValueImpl(quorng::DT_STRING, 1) {}
    DataType_t getType() const override { return quorng::DT_ANY; }
};

std::string Text(const ExperimentParameter& parameter)
{
    // Reading into a string returns the held text unparsed, so comparisons against it see exactly
    // what was stored.
    std::string text;
    parameter.getValue(text);
    return text;
}

TEST(ExperimentParameterTest, NumbersAreHeldAsTheirDefaultStreamTexts)
{
    struct Case {
        double number;
        const char* text;
    };
    // A stream writes six significant digits by default, so 1/3 is held as 0.333333 and loses the
    // rest, and 100.0 loses its decimal point. The type still says double.
    const Case cases[] = {{2.5, "2.5"}, {1.0 / 3.0, "0.333333"}, {1e20, "1e+20"}, {-0.5, "-0.5"}, {100.0, "100"}};
    for (const Case& c : cases) {
        ExperimentParameter parameter("p");
        parameter.setValue(c.number);
        EXPECT_EQ(Text(parameter), c.text);
        EXPECT_EQ(parameter.getType(), quorng::DT_DOUBLE);
    }
    ExperimentParameter parameter;
    parameter.setValue(-5);
    EXPECT_EQ(Text(parameter), "-5");
    EXPECT_EQ(parameter.getType(), quorng::DT_INT);
    int integer = 0;
    parameter.getValue(integer);
    EXPECT_EQ(integer, -5);
    // 4000000000 is beyond the largest 32-bit int, 2147483647, so it shows that the unsigned
    // overload keeps the whole value. The type follows the latest setValue on the same object.
    parameter.setValue(4000000000u);
    EXPECT_EQ(Text(parameter), "4000000000");
    EXPECT_EQ(parameter.getType(), quorng::DT_UINT);
}

TEST(ExperimentParameterTest, TextsDoNotDependOnTheProcessLocale)
{
    // Copied into a string at once, because the next setlocale call may overwrite the text that
    // the returned pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no German locale on this machine";
    }
    std::locale::global(std::locale(""));
    ExperimentParameter parameter;
    parameter.setValue(1234.5);
    // A German locale would write a decimal comma, and reading 1234.5 back under it could stop at
    // the point.
    EXPECT_EQ(Text(parameter), "1234.5");
    double number = 0.0;
    parameter.getValue(number);
    // Order matters here: making the classic locale global also resets the C locale, so the
    // previous C locale has to be restored after it.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(number, 1234.5);
}

TEST(ExperimentParameterTest, ReadingTakesTheLeadingNumberWhateverTheType)
{
    ExperimentParameter parameter("p");
    parameter.setValue(2.5);
    int integer = 0;
    // The held text is "2.5", and reading an integer from it stops at the point and gives 2.
    parameter.getValue(integer);
    EXPECT_EQ(integer, 2);

    parameter.setValue(true);
    EXPECT_EQ(Text(parameter), "1");
    EXPECT_EQ(parameter.getType(), quorng::DT_BOOL);
    // Starts as the opposite of the expected result, here and in the text case below, so that a
    // read that left the flag untouched would fail.
    bool flag = false;
    parameter.getValue(flag);
    EXPECT_TRUE(flag);

    parameter.setValue("true");
    EXPECT_EQ(parameter.getType(), quorng::DT_STRING);
    flag = true;
    parameter.getValue(flag);
    EXPECT_FALSE(flag);  // a word is not read as a boolean

    // The cast selects the overload for C strings. A null pointer is held as an empty text of
    // string type, and the name given at construction stays.
    parameter.setValue(static_cast<const char*>(nullptr));
    EXPECT_EQ(Text(parameter), "");
    EXPECT_EQ(parameter.getType(), quorng::DT_STRING);
    EXPECT_EQ(parameter.getName(), "p");
}

TEST(ExperimentParameterTest, AValueIsTakenByItsTypeAndAnyBecomesText)
{
    struct Case {
        DataType_t type;
        const char* text;
        DataType_t heldType;
    };
    // The held type equals the given one except for DT_ANY, which becomes a string.
    const Case cases[] = {
        {quorng::DT_DOUBLE, "2.5", quorng::DT_DOUBLE}, {quorng::DT_STRING, "MOON", quorng::DT_STRING},
        {quorng::DT_ANY, "MOON", quorng::DT_STRING},   {quorng::DT_INT, "-7", quorng::DT_INT},
        {quorng::DT_UINT, "7", quorng::DT_UINT},       {quorng::DT_BOOL, "1", quorng::DT_BOOL},
    };
    for (const Case& c : cases) {
        AnyTypedText anyValue;
        // Built in every round, as a string in the DT_ANY case, so that the reference below can
        // bind to either object.
        QUORValueImpl typedValue(c.type == quorng::DT_ANY ? quorng::DT_STRING : c.type, 1);
        QUORValueImpl& value = c.type == quorng::DT_ANY ? anyValue : typedValue;
        // The value is filled through the setter of its own type, so each round shows that the
        // constructor reads it by that type. Both the string and the DT_ANY value end up in the
        // last branch.
        if (c.type == quorng::DT_DOUBLE) {
            value.setDouble(2.5, 0);
        } else if (c.type == quorng::DT_INT) {
            value.setInt(-7, 0);
        } else if (c.type == quorng::DT_UINT) {
            value.setUInt(7, 0);
        } else if (c.type == quorng::DT_BOOL) {
            value.setBool(true, 0);
        } else {
            value.setString(c.text);
        }
        const ExperimentParameter parameter("name", value);
        EXPECT_EQ(Text(parameter), c.text) << c.type;
        EXPECT_EQ(parameter.getType(), c.heldType) << c.type;
        EXPECT_EQ(parameter.getName(), "name");
    }
}

TEST(ExperimentParameterTest, CopiesHoldNameTypeAndText)
{
    ExperimentParameter parameter("a");
    parameter.setValue(3);
    ExperimentParameter copy(parameter);
    ExperimentParameter assigned;
    // Assigning over a parameter without a name shows that the name is taken along with type and
    // text.
    assigned = parameter;
    // Assigned to itself through a reference, which the compiler does not take for a slip.
    const ExperimentParameter& itself = assigned;
    assigned = itself;
    for (const ExperimentParameter* held : {&copy, &assigned}) {
        EXPECT_EQ(held->getName(), "a");
        EXPECT_EQ(held->getType(), quorng::DT_INT);
        EXPECT_EQ(Text(*held), "3");
    }
}

}  // namespace
