/*
 * Checks the string helpers mostly through tables of inputs and exact results, with the input
 * printed when a row fails. The helpers are called without an object, so the rows do not depend on
 * each other. The number test is the exception: it replaces the global locale of the process and
 * has to put it back before anything else runs.
 */
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NonFiniteValues.h"
#include "StringUtils.h"

using orvo::StringUtils;

namespace {

// The order is compared for equality, so the helper must return exactly -1, 0 or 1 and not just a
// value of the right sign.
struct ComparisonCase {
    const char* first;
    const char* second;
    bool caseSensitive;
    int order;
};

TEST(StringUtilsTest, ComparisonsFoldOnlyAsciiLettersAndSortHighBytesFirst)
{
    // Folding goes to upper case: "a" is 97 and sorts after "[" at 91, but folded to 65 it sorts
    // before it. As signed bytes, \xe9 is -23 and \xc9 is -55, which gives 1 even when case is
    // ignored.
    const ComparisonCase cases[] = {
        {"Attitude", "ATTITUDE", true, 1},
        {"Attitude", "ATTITUDE", false, 0},
        {"abc", "abcd", true, -1},
        {"abc", "abcd", false, -1},
        {"", "", true, 0},
        {"abc", "abd", true, -1},
        {"abd", "abc", true, 1},
        {"ab", "abc", true, -1},
        {"abc", "ab", true, 1},
        {"ABC", "abc", false, 0},
        {"a_b", "A_B", false, 0},
        // "[" lies between the upper- and lower-case letters: folding moves "a" below it.
        {"a", "[", true, 1},
        {"a", "[", false, -1},
        // Bytes from 128 up are negative and never folded.
        {"\xe9", "a", true, -1},
        {"a", "\xe9", false, 1},
        {"\xe9", "\xc9", false, 1},
    };
    for (const ComparisonCase& c : cases) {
        const std::string first = c.first;
        const std::string second = c.second;
        // The literals and the std::string copies go through the same rows, so both ways of
        // calling must agree, and equals must be true just where compare gives 0.
        EXPECT_EQ(StringUtils::compare(c.first, c.second, c.caseSensitive), c.order) << c.first << " " << c.second;
        EXPECT_EQ(StringUtils::compare(first, second, c.caseSensitive), c.order) << c.first << " " << c.second;
        EXPECT_EQ(StringUtils::equals(c.first, c.second, c.caseSensitive), c.order == 0) << c.first << " " << c.second;
        EXPECT_EQ(StringUtils::equals(first, second, c.caseSensitive), c.order == 0) << c.first << " " << c.second;
    }
}

TEST(StringUtilsTest, StringComparisonsStopAtAnEmbeddedNul)
{
    // The explicit length keeps the bytes after the NUL; built from the pointer alone, the string
    // would end at "ab".
    const std::string withNul("ab\0x", 4);
    EXPECT_TRUE(StringUtils::equals(withNul, "ab", true));
    EXPECT_EQ(StringUtils::compare(withNul, std::string("ab\0y", 4), true), 0);
}

TEST(StringUtilsTest, CaseConversionsTouchOnlyAsciiLetters)
{
    // A hex escape takes in every hex digit that follows it. These work because "t" is not one; a
    // letter from a to f there would change the byte.
    EXPECT_EQ(StringUtils::toUpper("Mars-2 orbit \xe9t\xe9"), "MARS-2 ORBIT \xe9T\xe9");
    EXPECT_EQ(StringUtils::toLower("Mars-2 ORBIT \xc9T\xc9"), "mars-2 orbit \xc9t\xc9");
}

TEST(StringUtilsTest, Contains)
{
    EXPECT_TRUE(StringUtils::contains("pointing block", "block"));
    EXPECT_TRUE(StringUtils::contains("pointing block", ""));
    EXPECT_TRUE(StringUtils::contains("", ""));
    EXPECT_FALSE(StringUtils::contains("pointing block", "Block"));
    EXPECT_FALSE(StringUtils::contains("", "a"));
}

struct ReplaceCase {
    const char* text;
    const char* oldPart;
    const char* newPart;
    const char* result;
};

TEST(StringUtilsTest, ReplaceRestartsAtTheStartAndRefusesEndlessArguments)
{
    // The search starts over after each replacement. With "ab" to "bxa", "aabb" becomes "abxab",
    // then "bxaxab", then "bxaxbxa", where no "ab" is left.
    const ReplaceCase cases[] = {
        {"a\\b\\c\\d.xml", "\\", "/", "a/b/c/d.xml"},
        {"no match", "x", "y", "no match"},
        {"", "x", "y", ""},
        {"aaaa", "aa", "b", "bb"},
        // A replacement can form a new occurrence with the text before it.
        {"aabb", "ab", "", ""},
        {"aabb", "ab", "bxa", "bxaxbxa"},
        // An empty old part, or a new part holding the old one, would never end.
        {"text", "", "x", "text"},
        {"a.b", ".", "..", "a.b"},
        {"a.b", ".", ".", "a.b"},
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(StringUtils::replace(c.text, c.oldPart, c.newPart), c.result) << c.text;
    }
}

TEST(StringUtilsTest, CleanStringTrimsWhiteSpaceAndBlanksInnerLineFeeds)
{
    EXPECT_EQ(StringUtils::cleanString("  \tfirst\nsecond\r"), "first second");
    EXPECT_EQ(StringUtils::cleanString("inner \t space"), "inner \t space");
    EXPECT_EQ(StringUtils::cleanString("\v\f\n \r\t"), "");
    EXPECT_EQ(StringUtils::cleanString(""), "");
}

// A locale that writes a decimal comma and groups thousands.
class CommaNumbers : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds a byte of value 3, not the digit "3", and means groups of three digits.
    std::string do_grouping() const override { return "\3"; }
};

TEST(StringUtilsTest, NumbersUseTheDefaultStreamLayoutWhateverTheLocale)
{
    // The new locale takes ownership of the facet and deletes it with its last user, so there is
    // no delete here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    const std::vector<std::string> texts = {
        StringUtils::intToStr(0), StringUtils::intToStr(-1234567), StringUtils::intToStr(2147483647),
        StringUtils::dblToStr(0.1), StringUtils::dblToStr(100.0), StringUtils::dblToStr(2.5e-7),
        StringUtils::dblToStr(1234567.0), StringUtils::dblToStr(-0.5), StringUtils::dblToStr(NOT_A_NUMBER),
        StringUtils::dblToStr(INFINITE), StringUtils::dblToStr(-INFINITE)};
    // Restored before the comparison, so that neither a failure report nor a later test is written
    // with decimal commas.
    std::locale::global(previous);
    // Six significant digits are kept, which turns 1234567.0 into 1.23457e+06, while the integer
    // of the same size keeps all its digits.
    const std::vector<std::string> expected = {"0",   "-1234567", "2147483647", "0.1", "100", "2.5e-07",
                                               "1.23457e+06", "-0.5", "nan", "inf", "-inf"};
    EXPECT_EQ(texts, expected);
}

struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
};

// Pieces are trimmed, and a separator at the very end opens no further piece: "a," gives one piece
// and "a,," gives two, the second empty. Empty text gives no pieces at all, not one empty piece.
TEST(StringUtilsTest, SplitStringKeepsInnerEmptyPieces)
{
    const SplitCase cases[] = {
        {"a, b ,,c", {"a", "b", "", "c"}},
        {"", {}},
        {"x", {"x"}},
        {"a,", {"a"}},
        {"a,,", {"a", ""}},
        {",a", {"", "a"}},
        {" one \n, two", {"one", "two"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(StringUtils::splitString(c.text, ','), c.pieces) << c.text;
    }
}

} // namespace
