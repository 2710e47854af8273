/*
 * Feeds configuration lines to the syntax analyser and compares the keyword, items, units, groups
 * and messages that come back. The helper class turns a text into a keyword line through
 * CRSyntaxAnalyserBuildLine and owns the resulting lists, while the fixture resets the reader
 * first, so the shared message buffer holds just what the running test caused. Well-formed lines
 * are checked through their items; malformed ones come from a table pairing a text with its single
 * error. The last two tests call CRSyntaxAnalyserProcessLine and CRPrintComponent directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRSyntaxAnalyser.h"
#include "CRTestSupport.h"

namespace {

using crtest::Messages;

// One analysed line, released when the test ends.
class AnalysedLine {
public:
    // By default the text counts as one physical line, numbered 7 and starting at offset 0. For a
    // joined line, numbers and starts must have the same length, because the analyser is told just
    // the size of numbers.
    explicit AnalysedLine(const std::string &text, std::vector<int> numbers = {7}, std::vector<int> starts = {0})
        : numbers_(numbers), starts_(starts)
    {
        ok = CRSyntaxAnalyserBuildLine(text.c_str(), &components_, &line, static_cast<int>(numbers_.size()),
                                       numbers_.data(), starts_.data());
    }
    ~AnalysedLine() { CRSyntaxAnalyserFreeLists(&components_, &line); }

    std::vector<std::string> ItemTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < line.nrOfItems; i++) {
            texts.push_back(line.item[i]->text);
        }
        return texts;
    }

    // Result of the build, nonzero on success. Tests assert it before they look at the items of
    // the line.
    int ok = 0;
    CRKeywordLine_t line = {};

private:
    std::vector<int> numbers_;
    std::vector<int> starts_;
    CRComponentList_t components_ = {};
};

class CRSyntaxAnalyserTest : public ::testing::Test {
protected:
    void SetUp() override { crtest::ResetReader(); }
};

TEST_F(CRSyntaxAnalyserTest, ColonAttachedOrApartGivesTheSameKeywordLine)
{
    // The third text also replaces blanks by tabs and a comma, so separators around the colon and
    // between items are covered together.
    for (const char *text : {"Setting: A B", "Setting : A B", "Setting\t:\tA,B"}) {
        AnalysedLine analysed(text);
        ASSERT_TRUE(analysed.ok) << text;
        EXPECT_EQ(analysed.line.keywordFlag, 1);
        EXPECT_STREQ(analysed.line.keyword, "Setting");
        EXPECT_EQ(analysed.ItemTexts(), (std::vector<std::string>{"A", "B"})) << text;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CRSyntaxAnalyserTest, ColonInsideFirstLabelMeansNoKeyword)
{
    // The first colon stands in the middle of a label, with more characters directly after it. The
    // date therefore stays whole as the first item instead of being split into a keyword and a
    // rest.
    AnalysedLine analysed("2024-001T00:00:00Z 5");
    ASSERT_TRUE(analysed.ok);
    EXPECT_EQ(analysed.line.keywordFlag, 0);
    EXPECT_EQ(analysed.ItemTexts(), (std::vector<std::string>{"2024-001T00:00:00Z", "5"}));
}

TEST_F(CRSyntaxAnalyserTest, CommasSeparateItemsLikeBlanks)
{
    // The doubled comma yields no empty item: the line has three items, not four.
    AnalysedLine analysed("K: a,b,,c");
    ASSERT_TRUE(analysed.ok);
    EXPECT_EQ(analysed.ItemTexts(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CRSyntaxAnalyserTest, UnitsStringsAndGroupsBecomeItems)
{
    // A unit is stored in the item before it and a group keeps its members as sub-items, so this
    // line counts three items: 0.5, the string and the group. Inside quotes the blank, # and ; are
    // plain text, whereas an unquoted ; is refused in the table of malformed lines.
    AnalysedLine analysed("K: 0.5 [kW] \"a file#1;\" (x \"y z\" w");
    ASSERT_TRUE(analysed.ok);
    ASSERT_EQ(analysed.line.nrOfItems, 3);
    const CRLineItem_t *value = analysed.line.item[0];
    EXPECT_EQ(value->kind, CR_ITEM_KIND_LABEL);
    EXPECT_EQ(value->unitFlag, 1);
    EXPECT_STREQ(value->unit, "kW");
    const CRLineItem_t *text = analysed.line.item[1];
    EXPECT_EQ(text->kind, CR_ITEM_KIND_STRING);
    EXPECT_STREQ(text->text, "a file#1;");
    EXPECT_EQ(text->unitFlag, 0);
    // The group is never closed: it ends with the line, without a message.
    const CRLineItem_t *group = analysed.line.item[2];
    EXPECT_EQ(group->kind, CR_ITEM_KIND_GROUP);
    EXPECT_STREQ(group->text, "");
    ASSERT_EQ(group->nrOfSubItems, 3);
    EXPECT_STREQ(group->subItem[1]->text, "y z");
    EXPECT_EQ(group->subItem[1]->kind, CR_ITEM_KIND_STRING);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CRSyntaxAnalyserTest, ItemsCarryThePhysicalLineTheyBeginOn)
{
    // "K: a" from line 10, "b" from line 11, "c" from line 12.
    AnalysedLine analysed("K: a b c", {10, 11, 12}, {0, 5, 7});
    ASSERT_TRUE(analysed.ok);
    ASSERT_EQ(analysed.line.nrOfItems, 3);
    EXPECT_EQ(analysed.line.item[0]->lineNumber, 10);
    EXPECT_EQ(analysed.line.item[1]->lineNumber, 11);
    EXPECT_EQ(analysed.line.item[2]->lineNumber, 12);
}

// 39 characters is the longest label that passes. The first entry of the malformed table has 40
// and is refused, with its first 39 quoted in the message.
TEST_F(CRSyntaxAnalyserTest, LabelOf39CharactersIsAccepted)
{
    std::string label(39, 'A');
    AnalysedLine analysed("K: " + label);
    ASSERT_TRUE(analysed.ok);
    EXPECT_EQ(analysed.ItemTexts(), std::vector<std::string>{label});
}

TEST_F(CRSyntaxAnalyserTest, OverlongStringIsCutWithOneWarning)
{
    // Of the 500 characters 479 are kept and 21 dropped. Unlike an overlong label this is a
    // warning: the line stays valid, and analysis resumes after the closing quote, which is why
    // "next" is still found.
    AnalysedLine analysed("K: \"" + std::string(500, 's') + "\" next");
    ASSERT_TRUE(analysed.ok);
    ASSERT_EQ(analysed.line.nrOfItems, 2);
    EXPECT_EQ(std::string(analysed.line.item[0]->text), std::string(479, 's'));
    EXPECT_STREQ(analysed.line.item[1]->text, "next");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Warning: String too long, characters ignored"});
}

struct MalformedLine {
    const char *text;
    // Expected text without the severity, which the test puts in front.
    const char *message;
};

class CRMalformedLineTest : public CRSyntaxAnalyserTest, public ::testing::WithParamInterface<MalformedLine> {};

TEST_P(CRMalformedLineTest, IsDroppedWithItsMessage)
{
    AnalysedLine analysed(GetParam().text);
    EXPECT_EQ(analysed.ok, 0);
    // Comparing the whole list also proves that one fault gives one message, with no follow-up
    // errors from the rest of the line.
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Error: ") + GetParam().message});
}

// The entries cover faults in single characters and faults in the order of items. A unit has to
// follow a label or string directly: it may not open the line, come second after another unit,
// follow a group or stand inside one. A group needs an item before it, and one item takes one
// group. An unclosed [ is an error, although an unclosed ( is accepted above.
INSTANTIATE_TEST_SUITE_P(
    Lines, CRMalformedLineTest,
    ::testing::Values(
        MalformedLine{"K: ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD",
                      "Too many characters in label ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABC..."},
        MalformedLine{"K: \"open", "String not terminated"},
        MalformedLine{"K: 5 [W", "Missing ] character"},
        MalformedLine{"K: 5 [[W]]", "[ character not allowed inside [ ]"},
        MalformedLine{"K: 5 ]", "Inconsistent use of ] character"},
        MalformedLine{"K: 5 [ ( ]", "( character not allowed inside [ ]"},
        MalformedLine{"K: a (b (c) )", "( character not allowed inside ( )"},
        MalformedLine{"K: a )", "Inconsistent use of ) character"},
        MalformedLine{"K: a;b", "Invalid character (;) found"},
        MalformedLine{"Bad-key: a", "Invalid keyword label Bad-key"},
        MalformedLine{"K: 5 [W V]", "Multiple units found for value of 5"},
        MalformedLine{"K: [W] 5", "Item expects label or string, found ["},
        MalformedLine{"K: (a)", "Item expects label or string, found ("},
        MalformedLine{"K: 5 [W] [V]", "Item expects label or string, found ["},
        MalformedLine{"K: a (b) (c)", "Item expects label or string, found ("},
        MalformedLine{"K: a (b) [W]", "Item expects label or string, found ["},
        MalformedLine{"K: a (b [W])", "Item expects label or string, found ["},
        MalformedLine{"K: 5 [\"" "a-unit-text-that-is-longer-than-forty-chars\"]",
                      "Too many characters in label a-unit-text-that-is-longer-than-forty-c..."}));

TEST_F(CRSyntaxAnalyserTest, ErrorNamesThePhysicalLineOfTheOffendingCharacter)
{
    // The third physical line holds the invalid character.
    std::vector<int> numbers = {4, 5, 6};
    std::vector<int> starts = {0, 5, 7};
    // The file has to be registered before the analysis, since the message takes its file trace
    // from the loaded files. The trace is stored with the message and can still be read after the
    // file is removed.
    CRAddExtLoadedFile("joined.cfg");
    // The ; is at offset 8, past the last start 7, so the error names the third number, 6.
    AnalysedLine analysed("K: a b c;", numbers, starts);
    CRRemoveExtLoadedFile();
    EXPECT_EQ(analysed.ok, 0);
    EXPECT_EQ(crtest::FileTraces(), std::vector<std::string>{"In file joined.cfg at line 6"});
}

TEST_F(CRSyntaxAnalyserTest, LineWithoutKeywordIsRefusedInAConfigurationFile)
{
    CRComponentList_t components = {};
    CRKeywordLine_t line = {};
    int number = 3;
    int start = 0;
    // CRSyntaxAnalyserBuildLine accepts a line without keyword and just leaves keywordFlag at 0.
    // The refusal comes from CRSyntaxAnalyserProcessLine, here called with CR_MODE_CONFIG.
    CRSyntaxAnalyserProcessLine("Mission Plover", CR_MODE_CONFIG, &components, &line, 1, &number, &start);
    CRSyntaxAnalyserFreeLists(&components, &line);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error: No keyword defined in config line"});
}

TEST_F(CRSyntaxAnalyserTest, PrintComponentShowsBracketsAsCharacters)
{
    // The bracket has an empty text, so the printed character has to come from the kind of the
    // component; a label prints its own text.
    CRLineComponent_t bracket = {CR_COMP_CLOSE_PAREN, "", 1};
    CRLineComponent_t label = {CR_COMP_LABEL, "ABC", 1};
    char buffer[CR_STRING_SIZE];
    CRPrintComponent(&bracket, buffer);
    EXPECT_STREQ(buffer, ")");
    CRPrintComponent(&label, buffer);
    EXPECT_STREQ(buffer, "ABC");
}

}  // namespace
