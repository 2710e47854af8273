/*
 * Checks QUORValueImpl, the typed array value, along with its plain base QUORValue and the
 * conversions from engine parameter values. The guarded accessors throw std::runtime_error when
 * the storage is of another kind or the index is too high, and Refusal turns that into a text to
 * compare. A table of accessors lets the same checks run over every kind of element. The later
 * tests feed engine records through setDataValue and setEngValue, which end in those same
 * accessors or in an alias text. The profile test also depends on the executor's global clock.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QUORStringUtils.h"
#include "QUORValueImpl.h"
#include "TimelineExecutor.h"

using quorng::DataType_t;
using quorng::QUORValue;
using quorng::QUORValueImpl;

namespace {

// The text of the std::runtime_error that the call throws, or "" when it throws none.
std::string Refusal(const std::function<void()>& call)
{
    // An exception of another type is not caught here and fails the test, so "" does mean that the
    // call returned normally.
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// Every guarded accessor of a value, by the name that its refusals use.
struct Access {
    const char* name;
    // The index is ignored by the two string entries, whose accessors take none.
    std::function<void(QUORValueImpl&, unsigned)> call;
};

// The names must match the wording of the refusals exactly, as the tests build the expected texts
// from them. StorageOf also relies on a prefix of four characters, "get " or "set ".
const std::vector<Access> ACCESSES = {
    {"get UInt", [](QUORValueImpl& v, unsigned i) { v.getUInt(i); }},
    {"set UInt", [](QUORValueImpl& v, unsigned i) { v.setUInt(1, i); }},
    {"get Int", [](QUORValueImpl& v, unsigned i) { v.getInt(i); }},
    {"set Int", [](QUORValueImpl& v, unsigned i) { v.setInt(1, i); }},
    {"get Double", [](QUORValueImpl& v, unsigned i) { v.getDouble(i); }},
    {"set Double", [](QUORValueImpl& v, unsigned i) { v.setDouble(1.0, i); }},
    {"get Bool", [](QUORValueImpl& v, unsigned i) { v.getBool(i); }},
    {"set Bool", [](QUORValueImpl& v, unsigned i) { v.setBool(true, i); }},
    {"get String", [](QUORValueImpl& v, unsigned) { v.getString(); }},
    {"set String", [](QUORValueImpl& v, unsigned) { v.setString("x"); }},
};

// The element type whose storage an access needs.
DataType_t StorageOf(const std::string& access)
{
    // "set UInt" becomes "UInt". A kind that matches no branch counts as a string, so a new kind
    // in the table needs its own branch here.
    const std::string kind = access.substr(4);
    return kind == "UInt" ? quorng::DT_UINT
           : kind == "Int" ? quorng::DT_INT
           : kind == "Double" ? quorng::DT_DOUBLE
           : kind == "Bool" ? quorng::DT_BOOL
                            : quorng::DT_STRING;
}

TEST(QUORValueTest, AValueWithoutStorageRefusesEveryAccessNamingItsType)
{
    QUORValueImpl defaultValue;
    EXPECT_EQ(defaultValue.getType(), quorng::DT_UINT);
    EXPECT_EQ(defaultValue.getSize(), 1u);
    EXPECT_EQ(defaultValue.getValueOutputFormat(), quorng::OF_HEXADECIMAL);
    // The type alone does not allow access: this value says DT_UINT but has no storage, so even a
    // UInt read is refused.
    EXPECT_EQ(Refusal([&] { defaultValue.getUInt(0); }), "Error: Attempt to get UInt type when type = DT_UINT");

    // Index 0 is below the size of 4, so the refusals can only come from the type.
    QUORValueImpl any(quorng::DT_ANY, 4);
    for (const Access& access : ACCESSES) {
        EXPECT_EQ(Refusal([&] { access.call(any, 0); }),
                  std::string("Error: Attempt to ") + access.name + " type when type = DT_ANY")
            << access.name;
    }
    // Half of the calls above were setters, and a refused one must not mark the value.
    EXPECT_FALSE(any.isUpdated());
}

TEST(QUORValueTest, EachAccessNeedsTheStorageOfItsKindAndAnIndexBelowTheSize)
{
    for (const Access& access : ACCESSES) {
        const DataType_t type = StorageOf(access.name);
        QUORValueImpl value(type, 3);
        // With three elements, index 2 is the last valid one and 3 the first refused.
        EXPECT_EQ(Refusal([&] { access.call(value, 2); }), "") << access.name;
        // The string accessors have no index that could be out of bounds.
        if (type != quorng::DT_STRING) {
            EXPECT_EQ(Refusal([&] { access.call(value, 3); }),
                      std::string("Error: Attempt to ") + access.name + " out of bounds = 3, array size = 3")
                << access.name;
        }
        // The other type must differ from the one under test, so DT_BOOL serves for all kinds
        // except Bool itself, which gets DT_UINT.
        QUORValueImpl other(type == quorng::DT_BOOL ? quorng::DT_UINT : quorng::DT_BOOL, 3);
        EXPECT_NE(Refusal([&] { access.call(other, 0); }).find("type when type = "), std::string::npos)
            << access.name;
    }
}

TEST(QUORValueTest, SettersMarkTheValueUpdatedUntilReset)
{
    QUORValueImpl value(quorng::DT_DOUBLE, 2);
    // New storage reads as zero, and creating it does not count as an update.
    EXPECT_EQ(value.getDouble(1), 0.0);
    EXPECT_FALSE(value.isUpdated());
    value.setDouble(2.5, 1);
    EXPECT_TRUE(value.isUpdated());
    double out = 0.0;
    value.getValue(out, 1);
    EXPECT_EQ(out, 2.5);
    value.reset();
    EXPECT_FALSE(value.isUpdated());
}

TEST(QUORValueTest, ALongerTextGrowsTheBufferAndKeepsTheSize)
{
    QUORValueImpl value(quorng::DT_STRING, 10);
    EXPECT_STREQ(value.getString(), "          ");
    // Thirty characters do not fit the 10 given at construction. The buffer grows, but getSize
    // still answers 10, so it must not be used as the length of the text.
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    value.setString(thirty);
    EXPECT_STREQ(value.getString(), thirty.c_str());
    EXPECT_EQ(value.getSize(), 10u);
    // A shorter text must end at its own length, with nothing left of the thirty characters before
    // it.
    value.setString("short");
    char out[64];
    value.getValue(out);
    EXPECT_STREQ(out, "short");
    // These 35 characters exceed the earlier thirty, so the buffer has to be able to grow a second
    // time.
    value.setString(thirty + "+more");
    EXPECT_EQ(std::string(value.getString()), thirty + "+more");

    // Setting the size drops the text and fills the new length with blanks, as construction does.
    value.setSize(3);
    EXPECT_STREQ(value.getString(), "   ");
    EXPECT_EQ(value.getSize(), 3u);
}

TEST(QUORValueTest, ThePlainBaseCarriesASignalTextWithoutStorage)
{
    QUORValue signal;
    // Before a text is set the base answers null and not "", so a caller has to check before
    // reading it. An empty text that was set does come back as "".
    EXPECT_EQ(signal.getString(), nullptr);
    signal.setString("QUORNGShell");
    EXPECT_STREQ(signal.getString(), "QUORNGShell");
    QUORValue shortText;
    shortText.setString("");
    EXPECT_STREQ(shortText.getString(), "");
    // The plain accessors do not reach storage that does not exist.
    EXPECT_EQ(signal.getUInt(0), 0u);
    signal.setUInt(5, 0);
    EXPECT_EQ(QUORValue::typeAsStr(static_cast<DataType_t>(7)), "DT_UNKNOWN");
    EXPECT_EQ(QUORValue::typeAsStr(quorng::DT_STRING), "DT_STRING");
}

TEST(QUORValueTest, OneProfileRunsAtATimeAndNoPointsStartNone)
{
    // The executor's clock is a global variable, so it is set before the profiles and returned to
    // 0 at the end.
    TECurrentDateTime = 100.0;
    QUORValueImpl value(quorng::DT_DOUBLE, 1);
    double times[] = {0.0, 10.0};
    double values[] = {1.0, 2.0};
    // Zero points are accepted without an error but start nothing, which is why the next call is
    // not refused.
    value.setProfile(times, values, 0);
    EXPECT_FALSE(value.profileInProgress());
    value.setProfile(times, values, 2);
    EXPECT_TRUE(value.profileInProgress());
    EXPECT_EQ(Refusal([&] { value.setProfile(times, values, 2); }),
              "Attempt to set a new profile when one is already ongoing");
    // Without this the next setProfile would throw, as a running profile is not replaced.
    value.disableProfile();
    value.setProfile(times, values, 1);
    EXPECT_TRUE(value.profileInProgress());
    TECurrentDateTime = 0.0;
}

TEST(QUORValueTest, EngineValueTypesMapToElementTypes)
{
    // Plain numbers are cast to the engine's enumeration, so a change in its numbering shows up
    // here as well as a change in the mapping.
    const std::vector<std::pair<int, DataType_t>> table = {
        {0, quorng::DT_BOOL},    {1, quorng::DT_BOOL},    {2, quorng::DT_UINT},   {3, quorng::DT_UINT},
        {4, quorng::DT_INT},     {5, quorng::DT_DOUBLE},  {6, quorng::DT_STRING}, {7, quorng::DT_STRING},
        {8, quorng::DT_STRING},  {9, quorng::DT_DOUBLE},  {10, quorng::DT_DOUBLE}, {11, quorng::DT_STRING},
        {12, quorng::DT_BOOL},
    };
    for (const auto& entry : table) {
        EXPECT_EQ(QUORValueImpl::getDataType(static_cast<DRValueType_t>(entry.first)), entry.second) << entry.first;
    }
}

TEST(QUORValueTest, AnEngineValueIsStoredThroughTheTargetsOwnSetters)
{
    DRParamValue_t date{};
    date.type = DR_VALUE_DATE;
    // A date is carried as a real number and stored with setDouble. A string target therefore
    // refuses it, and the message names the Double setter because no conversion to text is tried.
    date.realValue = 86400.0;
    QUORValueImpl real(quorng::DT_DOUBLE, 1);
    QUORValueImpl::setDataValue(&real, &date);
    EXPECT_EQ(real.getDouble(0), 86400.0);
    QUORValueImpl text(quorng::DT_STRING, 40);
    EXPECT_EQ(Refusal([&] { QUORValueImpl::setDataValue(&text, &date); }),
              "Error: Attempt to set Double type when type = DT_STRING");

    DRParamValue_t longText{};
    longText.type = DR_VALUE_STRING;
    // The fixed field holds a cut text while longText points to the whole one. With hasLongText
    // set the whole text must win, and the target grows beyond its 40 characters.
    QUORStringCopy(longText.text, sizeof(longText.text), "cut...");
    char whole[] = "a text longer than the forty characters of the field";
    longText.hasLongText = 1;
    longText.longText = whole;
    QUORValueImpl::setDataValue(&text, &longText);
    EXPECT_STREQ(text.getString(), whole);

    DRParamValue_t flag{};
    flag.type = DR_VALUE_BOOLEAN;
    // The value 2 shows that a flag does not have to be exactly 1 to be stored as true.
    flag.unsignedValue = 2;
    QUORValueImpl boolean(quorng::DT_BOOL, 1);
    QUORValueImpl::setDataValue(&boolean, &flag);
    EXPECT_TRUE(boolean.getBool(0));
}

// A parameter with engineering type TEXT and the aliases ON = 1 and OFF = 0, plus an undefined one.
class EngineeringTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parameter_.engType = DR_ENG_TEXT;
        // The alias for OFF needs no such line, because its number is already 0 from the
        // initialisation of the array.
        aliases_[1].number = 1;
        QUORStringCopy(aliases_[1].text, sizeof(aliases_[1].text), "ON");
        QUORStringCopy(aliases_[2].text, sizeof(aliases_[2].text), "OFF");
        // The null entry is the undefined alias. It is included in the count of 3, so the search
        // must step over it to reach the others.
        pointers_[0] = nullptr;
        pointers_[1] = &aliases_[1];
        pointers_[2] = &aliases_[2];
        parameter_.valueAlias = pointers_;
        parameter_.nrOfValueAliases = 3;
        raw_.type = DR_VALUE_UNSIGNED;
    }

    DRParameter_s parameter_{};
    DRValueAlias_t aliases_[3]{};
    DRValueAlias_t* pointers_[3];
    DRParamValue_t raw_{};
    QUORValueImpl value_{quorng::DT_STRING, 40};
};

TEST_F(EngineeringTextTest, TheMatchingAliasGivesTheText)
{
    raw_.unsignedValue = 1;
    EXPECT_TRUE(value_.setEngValue(&parameter_, &raw_));
    EXPECT_STREQ(value_.getString(), "ON");

    QUORValueImpl untouched(quorng::DT_STRING, 3);
    // No alias has the number 9. The answer is then false without an exception, and the target
    // keeps its blanks and stays unmarked.
    raw_.unsignedValue = 9;
    EXPECT_FALSE(untouched.setEngValue(&parameter_, &raw_));
    EXPECT_STREQ(untouched.getString(), "   ");
    EXPECT_FALSE(untouched.isUpdated());

    // Signed raw values are matched against the same alias numbers, so 0 finds OFF.
    raw_.type = DR_VALUE_INTEGER;
    raw_.intValue = 0;
    EXPECT_TRUE(value_.setEngValue(&parameter_, &raw_));
    EXPECT_STREQ(value_.getString(), "OFF");
}

TEST_F(EngineeringTextTest, NumericEngineeringTypesAndRealRawValuesAreRefused)
{
    raw_.type = DR_VALUE_REAL;
    EXPECT_EQ(Refusal([&] { value_.setEngValue(&parameter_, &raw_); }),
              "Cannot convert RAW of type REAL/OCTET/STRING/TEXT, contact the QUORNG developers if you have a need "
              "for this conversion");
    // The raw value is still REAL, yet the refusal now names the engineering type, so that type is
    // checked first.
    parameter_.engType = DR_ENG_REAL;
    EXPECT_EQ(Refusal([&] { value_.setEngValue(&parameter_, &raw_); }),
              "Cannot convert ENG of type INT/UINT/REAL, contact the QUORNG developers if you have a need for this "
              "conversion");
    // An engineering type that is not given answers false and does not throw, even with the REAL
    // raw value.
    parameter_.engType = DR_ENG_NOT_GIVEN;
    EXPECT_FALSE(value_.setEngValue(&parameter_, &raw_));
    parameter_.engType = DR_ENG_TEXT;
    // With no aliases the answer is also false, although the same REAL raw value was refused above
    // when aliases existed.
    parameter_.nrOfValueAliases = 0;
    EXPECT_FALSE(value_.setEngValue(&parameter_, &raw_));
}

}  // namespace
