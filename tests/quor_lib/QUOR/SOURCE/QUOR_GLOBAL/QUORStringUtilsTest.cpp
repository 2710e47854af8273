/*
 * Pins down the text helpers: label comparison, syntax checks, number parsing and formatting,
 * in-place edits, and the picking apart of version tags and file names. Most parsers return
 * whether the text was accepted and write the result through a pointer. The tests therefore preset
 * that variable, or reuse the last accepted value, to show that a refusal leaves it alone. Where
 * several steps share one variable or buffer, their order matters.
 */
#include "QUORStringUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "QUORMemoryUtils.h"

namespace {

// QUORCompareLabels answers equality over the whole length, so a label never equals its own
// prefix. QUORStrCmpLabels orders instead, giving exactly -1, 0 or 1, with a prefix before the
// longer label.
TEST(QUORStringUtilsTest, LabelsCompareAndSortWithoutLetterCase)
{
    EXPECT_TRUE(QUORCompareLabels("Power_Level", "POWER_LEVEL"));
    EXPECT_FALSE(QUORCompareLabels("POWER", "POWER_LEVEL"));
    EXPECT_FALSE(QUORCompareLabels("POWER_LEVEL", "POWER"));
    EXPECT_EQ(QUORStrCmpLabels("abc", "ABC"), 0);
    EXPECT_EQ(QUORStrCmpLabels("POWER", "power_level"), -1);
    EXPECT_EQ(QUORStrCmpLabels("b", "A"), 1);
    // Letters fold to upper case, so "_" (0x5F) sorts after every letter.
    EXPECT_EQ(QUORStrCmpLabels("a_", "aZ"), 1);
}

TEST(QUORStringUtilsTest, IdentifierAndLengthChecks)
{
    // Letters of either case, digits and "_" pass; the empty text passes too, so a caller that
    // needs a name must test for that itself.
    EXPECT_TRUE(QUORCheckIfID("Mode_1"));
    EXPECT_TRUE(QUORCheckIfID(""));
    EXPECT_FALSE(QUORCheckIfID("MODE-1"));
    EXPECT_TRUE(QUORCheckIfKeyword("Include_file"));
    // Length limits are tested from both sides: eight characters for a global ID, four for a unit,
    // sixteen for a parameter text.
    EXPECT_TRUE(QUORCheckIfGlobalID("ABCDEFGH"));
    EXPECT_FALSE(QUORCheckIfGlobalID("ABCDEFGHI"));
    EXPECT_FALSE(QUORCheckIfGlobalID("AB.D"));
    EXPECT_TRUE(QUORCheckIfGlobalUnit("Watt"));
    EXPECT_FALSE(QUORCheckIfGlobalUnit("Watts"));
    EXPECT_TRUE(QUORCheckIfParamText(std::string(16, 'x').c_str()));
    EXPECT_FALSE(QUORCheckIfParamString(std::string(17, 'x').c_str()));
    for (char c : std::string("%'*+-./:^_aZ9")) {
        EXPECT_TRUE(QUORCheckIfValidChar(c)) << c;
    }
    for (char c : std::string(" \"#,;=()")) {
        EXPECT_FALSE(QUORCheckIfValidChar(c)) << c;
    }
    EXPECT_FALSE(QUORContainsSpecial("A.b/c:d"));
    EXPECT_TRUE(QUORContainsSpecial("A b"));
}

TEST(QUORStringUtilsTest, OctetStringsHoldAtMost512HexDigits)
{
    // Each round adds two digits and a blank, so 256 rounds give 512 digits in 768 characters.
    // Only the digits count towards the limit, and one more "0" breaks it.
    std::string digits;
    for (int32_t i = 0; i < 256; i++) {
        digits += "aF ";
    }
    EXPECT_TRUE(QUORCheckIfOctetString(digits.c_str()));
    EXPECT_TRUE(QUORCheckIfOctetString("01 23\n45"));
    EXPECT_FALSE(QUORCheckIfOctetString((digits + "0").c_str()));
    EXPECT_FALSE(QUORCheckIfOctetString("0G"));
}

// One text with the expected return value and, where it is accepted, the number read from it.
struct UIntCase {
    const char* text;
    int32_t accepted;
    uint32_t value;
};

TEST(QUORStringUtilsTest, UnsignedNumbersTakeTheirRadixFromThePrefix)
{
    // A leading "0" means octal only if the digits allow it: "017" is 1*8+7 = 15, while "08" falls
    // back to decimal 8. A single "+" is allowed, but a prefix without digits is not.
    const UIntCase cases[] = {
        {"017", 1, 15}, {"08", 1, 8}, {"0x1f", 1, 31}, {"0X1F", 1, 31}, {"+12", 1, 12}, {"0", 1, 0},
        {"00", 1, 0},   {"1+2", 0, 0}, {"-1", 0, 0},   {"", 0, 0},      {"++1", 0, 0}, {"0x", 0, 0},
        {"0x1x", 0, 0}, {"12a", 0, 0},
    };
    for (const UIntCase& c : cases) {
        // 777 is the value of no case, so it shows both a missing write on success and a stray
        // write on refusal.
        uint32_t value = 777;
        EXPECT_EQ(QUORCheckIfUInt(c.text, &value), c.accepted) << c.text;
        EXPECT_EQ(value, c.accepted ? c.value : 777u) << c.text;
    }
    uint32_t value = 0;
    // Zeros alone are not taken as octal here, though QUORCheckIfUInt reads them as 0.
    EXPECT_FALSE(QUORCheckIfOctal("0", &value));
    EXPECT_FALSE(QUORCheckIfOctal("00", &value));
    EXPECT_FALSE(QUORCheckIfOctal("018", &value));
    EXPECT_TRUE(QUORCheckIfOctal("010", &value));
    EXPECT_EQ(value, 8u);
    // Only a leading zero and a later non-zero digit are asked for, so even the 9 passes.
    EXPECT_TRUE(QUORIsAnyOctal("0009"));
    EXPECT_FALSE(QUORIsAnyOctal("000"));
    // Invalid means a leading zero followed by a digit beyond 7; "19" has no leading zero and is
    // plain decimal.
    EXPECT_TRUE(QUORIsInvalidOctal("019"));
    EXPECT_FALSE(QUORIsInvalidOctal("017"));
    EXPECT_FALSE(QUORIsInvalidOctal("19"));
}

TEST(QUORStringUtilsTest, SignedIntegersAndMixedForms)
{
    int32_t value = 0;
    EXPECT_TRUE(QUORCheckIfInt("-42", &value));
    EXPECT_EQ(value, -42);
    // Signed integers are decimal whatever their leading zeros: 17 here, where QUORCheckIfUInt
    // reads 15.
    EXPECT_TRUE(QUORCheckIfInt("017", &value));
    EXPECT_EQ(value, 17);
    EXPECT_FALSE(QUORCheckIfInt("--1", &value));
    EXPECT_FALSE(QUORCheckIfInt("-", &value));
    EXPECT_TRUE(QUORCheckIfInt("-2147483648", &value));
    EXPECT_EQ(value, INT32_MIN);
    // One past INT32_MAX, then a number too large even for 64 bits: both are refused rather than
    // wrapped or clamped, and the value keeps the INT32_MIN read before.
    EXPECT_FALSE(QUORCheckIfInt("2147483648", &value));
    EXPECT_FALSE(QUORCheckIfInt("99999999999999999999", &value));
    EXPECT_EQ(value, INT32_MIN);

    // Starts at neither 0 nor 1, so the first check proves that the flag is written for a positive
    // number too.
    int32_t negative = 7;
    EXPECT_TRUE(QUORCheckIfUIntInt("0x10", &value, &negative));
    EXPECT_EQ(value, 16);
    EXPECT_EQ(negative, 0);
    EXPECT_TRUE(QUORCheckIfUIntInt("-3", &value, &negative));
    EXPECT_EQ(value, -3);
    EXPECT_EQ(negative, 1);
}

// Like UIntCase, for real numbers.
struct RealCase {
    const char* text;
    int32_t accepted;
    double value;
};

TEST(QUORStringUtilsTest, RealsAcceptEveryNumberFormAndOnlyWholeTexts)
{
    // Integer forms keep their radix, so "010" is 8.0 and "0x10" is 16.0. Texts of which only the
    // start is a number, such as "1.5.3" or "1e", are refused as a whole, and so is "inf", which
    // strtod would take.
    const RealCase cases[] = {
        {"1.5e3", 1, 1500.0}, {"010", 1, 8.0},   {"0x10", 1, 16.0}, {"-2", 1, -2.0},   {"-0.25", 1, -0.25},
        {".5", 1, 0.5},       {"+1.5", 1, 1.5},  {"2E-2", 1, 0.02}, {"1.5.3", 0, 0},   {"1e5.0", 0, 0},
        {"1e5e2", 0, 0},      {"1.5-3", 0, 0},   {"1e", 0, 0},      {"", 0, 0},        {"inf", 0, 0},
        {"-", 0, 0},          {"1,5", 0, 0},
    };
    for (const RealCase& c : cases) {
        double value = 777.0;
        EXPECT_EQ(QUORCheckIfReal(c.text, &value), c.accepted) << c.text;
        EXPECT_DOUBLE_EQ(value, c.accepted ? c.value : 777.0) << c.text;
    }
}

TEST(QUORStringUtilsTest, RealsIgnoreTheProcessLocale)
{
    // setlocale returns null where the locale is not installed; without a decimal comma the test
    // would prove nothing.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    double value = 0;
    EXPECT_TRUE(QUORCheckIfReal("2.5", &value));
    char text[QUOR_REAL_TEXT_LENGTH];
    QUORFormatRealValue(text, value);
    // The locale belongs to the whole process, so it is put back before the checks and before
    // later tests run.
    setlocale(LC_NUMERIC, "C");
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_STREQ(text, "2.5");
}

TEST(QUORStringUtilsTest, BooleanWords)
{
    const struct {
        const char* text;
        QUORBool_t value;
    } accepted[] = {{"yes", 1}, {"Off", 0}, {"TRUE", 1}, {"false", 0}, {"oN", 1}, {"NO", 0}};
    for (const auto& c : accepted) {
        // 5 is neither truth value, so each accepted word must have written its own.
        QUORBool_t value = 5;
        EXPECT_TRUE(QUORCheckIfBool(c.text, &value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Digits are not truth words, and a word with a letter too many is not cut to fit.
    QUORBool_t value = 5;
    EXPECT_FALSE(QUORCheckIfBool("1", &value));
    EXPECT_FALSE(QUORCheckIfBool("YESS", &value));
    EXPECT_EQ(value, 5);
}

TEST(QUORStringUtilsTest, PayloadRequestFieldsHaveAFixedRadix)
{
    uint32_t value = 0;
    // The function fixes the radix, not the text: "0x" is optional for hex but must be complete,
    // and the leading zero of "+019" does not make it octal.
    EXPECT_TRUE(QUORGetPORHex("1F", &value));
    EXPECT_EQ(value, 31u);
    EXPECT_TRUE(QUORGetPORHex("0x1F", &value));
    EXPECT_EQ(value, 31u);
    EXPECT_FALSE(QUORGetPORHex("x1F", &value));
    EXPECT_FALSE(QUORGetPORHex("1x2", &value));
    EXPECT_FALSE(QUORGetPORHex("", &value));
    EXPECT_TRUE(QUORGetPOROctal("17", &value));
    EXPECT_EQ(value, 15u);
    EXPECT_FALSE(QUORGetPOROctal("18", &value));
    EXPECT_TRUE(QUORGetPORDecimal("+019", &value));
    EXPECT_EQ(value, 19u);
    EXPECT_FALSE(QUORGetPORDecimal("-1", &value));

    int32_t major = 0, minor = 0, build = 0;
    // Eight decimal digits split 2-2-4: "01", "02" and "0304" give 1, 2 and 304.
    EXPECT_TRUE(QUORGetMDBVersion("01020304", &major, &minor, &build));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(build, 304);
    EXPECT_FALSE(QUORGetMDBVersion("0102030", &major, &minor, &build));
    EXPECT_FALSE(QUORGetMDBVersion("0102030a", &major, &minor, &build));
}

TEST(QUORStringUtilsTest, RealsAreFormattedForTheReports)
{
    // The exponent form starts at 1e6 and below 1e-4. In between, 123456.789 keeps all nine
    // digits, and a third is cut to thirteen.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1e6, "1e+06"},     {1.5e-5, "1.5e-05"}, {0.25, "0.25"},       {2.0, "2"},       {0.0, "0"},
        {-1234.5, "-1234.5"}, {1e-4, "0.0001"},  {123456.789, "123456.789"}, {-2.5e7, "-2.5e+07"},
        {1.0 / 3.0, "0.3333333333333"},
    };
    for (const auto& c : cases) {
        char text[QUOR_REAL_TEXT_LENGTH];
        QUORFormatRealValue(text, c.value);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

TEST(QUORStringUtilsTest, GeneralRealsAreFormattedAsInTheCLocale)
{
    // Six significant digits as with "%g", so 123456789 is rounded to 1.23457e+08.
    const struct {
        double value;
        const char* text;
    } cases[] = {{1.5, "1.5"}, {1e6, "1e+06"}, {-0.001, "-0.001"}, {123456789.0, "1.23457e+08"}, {0.0, "0"}};
    for (const auto& c : cases) {
        char text[QUOR_REAL_TEXT_LENGTH];
        QUORFormatGeneralValue(text, c.value);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

TEST(QUORStringUtilsTest, TextsAreChangedInPlace)
{
    // One buffer passes through all the edits, each starting from the text the one before left.
    char text[] = "Abc \"x\" 1\nz";
    QUORChangeCharacterCase(text, 1);
    EXPECT_STREQ(text, "ABC \"X\" 1\nZ");
    QUORChangeCharacterCase(text, 0);
    EXPECT_STREQ(text, "abc \"x\" 1\nz");
    // Returns whether a double quote was found and turned into a single one, so the second call
    // has nothing left to report.
    EXPECT_TRUE(QUORCheckDoubleQuotes(text));
    EXPECT_STREQ(text, "abc 'x' 1\nz");
    EXPECT_FALSE(QUORCheckDoubleQuotes(text));
    // The line break goes as well as the blanks.
    QUORStripSpaces(text);
    EXPECT_STREQ(text, "abc'x'1z");
    QUORReplaceCharsInString(text, '\'', '-');
    EXPECT_STREQ(text, "abc-x-1z");

    char cut[4];
    // The size includes the terminating zero, leaving room for three characters.
    QUORStringCopy(cut, sizeof(cut), "abcdef");
    EXPECT_STREQ(cut, "abc");

    // The run " - " becomes a single "_", and a result is cut at 39 characters.
    EXPECT_STREQ(QUORConvertToID("power level - high"), "power_level_high");
    EXPECT_STREQ(QUORConvertToID(std::string(50, 'a').c_str()), std::string(39, 'a').c_str());
    // The last zero stays, so a text of zeros does not become empty.
    EXPECT_STREQ(QUORRemoveLeadingZeros("0070"), "70");
    EXPECT_STREQ(QUORRemoveLeadingZeros("000"), "0");
}

TEST(QUORStringUtilsTest, DynamicStringsKeepAHeapCopy)
{
    char* copy = nullptr;
    // Without a place to keep the copy, nothing is made.
    EXPECT_EQ(QUORDinStringCopy(4, nullptr, "x"), nullptr);
    ASSERT_NE(QUORDinStringCopy(4, &copy, "first"), nullptr);
    EXPECT_STREQ(copy, "first");
    // The same pointer now leads to the new text, which need not fit the room of the first.
    EXPECT_NE(QUORDinStringCopy(4, &copy, "a longer second text"), nullptr);
    EXPECT_STREQ(copy, "a longer second text");
    EXPECT_EQ(QUORDinStringCopy(4, &copy, copy), nullptr);  // its own text: nothing to do
    EXPECT_STREQ(copy, "a longer second text");
    // The caller owns the last copy and frees it.
    QUORFreeMemory(copy);
}

TEST(QUORStringUtilsTest, VersionControlTagsAndFileVersions)
{
    // The tag counts in any letter case and behind other tags, but needs "$" directly before the
    // word and a closing "$" after it.
    EXPECT_TRUE(QUORCheckIfCVSLogTag("# $Log: quor.cfg,v $"));
    EXPECT_TRUE(QUORCheckIfCVSLogTag("# $Id$ $log: x $"));
    EXPECT_FALSE(QUORCheckIfCVSLogTag("# $Log: never closed"));
    EXPECT_FALSE(QUORCheckIfCVSLogTag("# $Id: x $ Log: $"));
    EXPECT_FALSE(QUORCheckIfCVSLogTag("$Log: only from the second character on"));

    char revision[QUOR_MAX_REVISION_LENGTH] = "none";
    // The word must follow "#" and at least one blank, stand alone, and have a number after it.
    // Refusals leave the last revision in place, and a longer one is cut to 39 characters.
    EXPECT_TRUE(QUORGetCVSRevision("# Revision 1.7\n", revision));
    EXPECT_STREQ(revision, "1.7");
    EXPECT_TRUE(QUORGetCVSRevision("#   REVISION   2.10 2024/01/01 author", revision));
    EXPECT_STREQ(revision, "2.10");
    EXPECT_FALSE(QUORGetCVSRevision("#Revision 1.8", revision));
    EXPECT_FALSE(QUORGetCVSRevision("# Revisions 1.8", revision));
    EXPECT_FALSE(QUORGetCVSRevision("# Revision", revision));
    EXPECT_STREQ(revision, "2.10");
    EXPECT_TRUE(QUORGetCVSRevision(("# Revision " + std::string(60, '9')).c_str(), revision));
    EXPECT_EQ(std::string(revision), std::string(39, '9'));

    int32_t version = 0;
    // The version is the digits between the last "_" and the extension, read as decimal: "00042"
    // is 42. Both kinds of slash may precede the name.
    EXPECT_TRUE(QUORGetFileVersion("dir\\sub/ITL_PLAN_00042.itl", &version));
    EXPECT_EQ(version, 42);
    EXPECT_FALSE(QUORGetFileVersion("_00042.itl", &version));
    EXPECT_FALSE(QUORGetFileVersion("ITL_PLAN_0004a.itl", &version));

    char destination[QUOR_SRC_DST_NAME_LENGTH + 1];
    const char* name = "PTRM_AAAAAA_BBBBBBBBBBBBBBB_CCCCC.XML";
    // The second part of the name is replaced and the folder is dropped from the result. A name
    // with a part one character short, as in the last call, does not match the layout.
    EXPECT_TRUE(QUORReplaceSrcDst((std::string("in/") + name).c_str(), "SRCDST", destination));
    EXPECT_STREQ(destination, "PTRM_SRCDST_BBBBBBBBBBBBBBB_CCCCC.XML");
    EXPECT_FALSE(QUORReplaceSrcDst("PTRM_AAAAAA_BBBBBBBBBBBBBBB_CCCC.XML", "SRCDST", destination));
}

} // namespace
