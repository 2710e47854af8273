/*
 * Checks the text helpers in Utils against fixed inputs and results, from trimming and comment
 * detection to line reading, splitting, replacing and date output. The blank set is passed into
 * trim and lineIsComment by the caller, so both work on the same BLANKS constant here. The reading
 * tests loop until safeGetline turns the stream false, which makes the end-of-input behaviour part
 * of what they check. The date test changes the engine's global time resolution and has to put it
 * back.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QUORTimeUtils.h"
#include "Utils.h"

using quorng::Utils;

namespace {

const std::string BLANKS = " \t";

TEST(UtilsTest, TrimDropsOnlyTheSetAtBothEnds)
{
    // The literal starts with a blank and a tab followed by "ab". The blank before "c" is inside
    // the text and stays.
    EXPECT_EQ(Utils::trim(" \tab c \t", BLANKS), "ab c");
    EXPECT_EQ(Utils::trim("   ", BLANKS), "");
}

TEST(UtilsTest, CommentLinesAreEmptyBlankOrStartWithHash)
{
    EXPECT_TRUE(Utils::lineIsComment("", BLANKS));
    EXPECT_TRUE(Utils::lineIsComment(" \t ", BLANKS));
    EXPECT_TRUE(Utils::lineIsComment("  #x", BLANKS));
    EXPECT_FALSE(Utils::lineIsComment("x # y", BLANKS));
}

TEST(UtilsTest, EveryLineEndingEndsOneLineAndTheLastLineNeedsNone)
{
    // The "\r\n" after "a" counts as one ending; taken as two, it would put an empty line before
    // "b".
    std::istringstream input("a\r\nb\rc\nd");
    std::string line;
    std::vector<std::string> lines;
    while (Utils::safeGetline(input, line)) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
    // The call that finds nothing left sets the fail state and clears the line, so "d" cannot be
    // mistaken for a fifth line.
    EXPECT_TRUE(input.fail());
    EXPECT_TRUE(line.empty());
}

TEST(UtilsTest, AnEmptyLineIsReadAsOne)
{
    // The last "\n" ends "b" and starts no further line, so three lines come back and not four.
    std::istringstream input("a\n\nb\n");
    std::string line;
    std::vector<std::string> lines;
    while (Utils::safeGetline(input, line)) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b"}));
}

TEST(UtilsTest, TheDelimiterEndsALineLikeALineFeed)
{
    std::istringstream input("a;b\nc");
    std::string line;
    std::vector<std::string> lines;
    while (Utils::safeGetline(input, line, ';')) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(UtilsTest, SplittingProducesNoEmptyFieldsAndAppends)
{
    // The entry already present shows that splitString adds to the vector without clearing it.
    std::vector<std::string> fields{"first"};
    Utils::splitString(",,a,,b,", fields, ",");
    EXPECT_EQ(fields, (std::vector<std::string>{"first", "a", "b"}));
    Utils::splitString(",,,", fields, ",");
    EXPECT_EQ(fields.size(), 3U);
}

TEST(UtilsTest, CaseConversionAndSearch)
{
    EXPECT_EQ(Utils::toUpper("Ab_1z"), "AB_1Z");
    EXPECT_EQ(Utils::toLower("Ab_1Z"), "ab_1z");
    EXPECT_TRUE(Utils::contains("abc", "bc"));
    EXPECT_FALSE(Utils::contains("abc", "cb"));
}

TEST(UtilsTest, ReplaceEndsEvenWhenTheSearchedTextWouldComeBack)
{
    struct Case {
        const char* text;
        const char* searched;
        const char* replacement;
        const char* expected;
    };
    // In "aaa" the leftmost "aa" is taken, which leaves "ba". An empty searched text changes
    // nothing, and neither does a replacement that contains the searched text, as with "X" and
    // "XX".
    const Case cases[] = {
        {"aXbXc", "X", "--", "a--b--c"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"aXb", "X", "XX", "aXb"},
        {"aXb", "Y", "Z", "aXb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::replace(c.text, c.searched, c.replacement), c.expected) << c.text << " " << c.searched;
    }
}

TEST(UtilsTest, TheITLDateIsTheEnginesPlainLayoutWithoutMilliseconds)
{
    QUORSetTimeResolution(0, 0);
    // Seconds count from noon on 1 January 2000, so 61 gives 12:01:01.
    EXPECT_EQ(Utils::dateStringITL(61.0), "1-January-2000_12:01:01");
    // Even while the engine writes milliseconds elsewhere, and it keeps writing them after.
    QUORSetTimeResolution(1, 1);
    EXPECT_EQ(Utils::dateStringITL(61.25), "1-January-2000_12:01:01");
    int32_t inputMillis = 0;
    int32_t outputMillis = 0;
    QUORGetTimeResolution(&inputMillis, &outputMillis);
    EXPECT_EQ(outputMillis, 1);
    // The resolution is shared by the whole process, so it goes back to 0 for the tests that run
    // later.
    QUORSetTimeResolution(0, 0);
}

}  // namespace
