/*
 * Feeds keyword lines to the syntax analyser and checks the items it builds or the messages it
 * buffers. Analyse and AnalyseLines leave the items of an accepted line in line_, where ItemTexts
 * and Item read them; Process drives the call that uses the items up itself, so there the messages
 * are the result. The message buffer is emptied before each test by the base fixture, but not
 * between two lines of one test, so loops that expect messages reset it for each case.
 */
#include "DRSyntaxAnalyser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRTestSupport.h"

namespace {

// DRBufferedMessages casts each buffered severity to int, so these must equal the numbers the
// error handler stores, or the message comparisons below fail.
const int INFO = 2;
const int WARNING = 3;
const int ERROR = 4;

class DRSyntaxAnalyserTest : public DRTest {
protected:
    void TearDown() override
    {
        // The base TearDown does not know line_, so the items left by the last analysis are
        // released here first.
        DRFreeItems(&line_);
        DRTest::TearDown();
    }

    // Analyses text as one physical line numbered 7.
    bool Analyse(const std::string &text)
    {
        // One physical line that starts at position 0, so each item is expected to carry line
        // number 7.
        const int lineNumbers[] = {7};
        const int lineStarts[] = {0};
        return AnalyseLines(text, 1, lineNumbers, lineStarts);
    }

    // Runs one analysis and returns true only when the analyser answers exactly 1. The items stay
    // in line_ until the next call or TearDown.
    bool AnalyseLines(const std::string &text, int nrOfLines, const int *lineNumbers,
                      const int *lineStarts)
    {
        // A test may analyse several lines in a row; the items of the previous one must go before
        // line_ is filled again.
        DRFreeItems(&line_);
        int accepted = DRSyntaxAnalyserAnalyseLine(text.c_str(), &components_, &line_, nrOfLines,
                                                   lineNumbers, lineStarts);
        // The components are working data of one analysis. They must be gone, with the pointer
        // back to null, whether the line was accepted or refused.
        EXPECT_EQ(components_.nrOfComponents, 0);
        EXPECT_EQ(components_.component, nullptr);
        return accepted == 1;
    }

    // Unlike AnalyseLines this expects no items afterwards, so a caller can judge the outcome by
    // the buffered messages alone.
    void Process(const std::string &text)
    {
        const int lineNumbers[] = {3};
        const int lineStarts[] = {0};
        DRSyntaxAnalyserProcessLine(text.c_str(), &components_, &line_, 1, lineNumbers,
                                    lineStarts);
        EXPECT_EQ(line_.nrOfItems, 0);
        EXPECT_EQ(components_.nrOfComponents, 0);
    }

    std::vector<std::string> ItemTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < line_.nrOfItems; i++) {
            texts.push_back(line_.item[i]->text);
        }
        return texts;
    }

    // The index is not checked. It must be below nrOfItems, so tests first assert that the
    // analysis succeeded.
    const DRLineItem_t &Item(int index) const { return *line_.item[index]; }

    // Both structures start zeroed, because AnalyseLines calls DRFreeItems on line_ before the
    // first analysis has filled it.
    DRComponentList_t components_ = {};
    DRKeywordLine_t line_ = {};
};

TEST_F(DRSyntaxAnalyserTest, KeywordColonMayBeAttachedOrSeparate)
{
    // The three spellings have the colon attached, the colon as a component of its own, and tabs
    // and extra blanks around the labels. They must all give the same keyword, without its colon,
    // and the same items.
    for (const char *text : {"Module_level: LEVEL1 LEVEL2", "Module_level : LEVEL1 LEVEL2",
                             "  Module_level:\tLEVEL1   LEVEL2  "}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Analyse(text));
        EXPECT_STREQ(line_.keyword, "Module_level");
        EXPECT_EQ(ItemTexts(), (std::vector<std::string>{"LEVEL1", "LEVEL2"}));
        EXPECT_EQ(Item(0).isLabel, 1);
        EXPECT_EQ(Item(1).lineNumber, 7);
        EXPECT_TRUE(DRBufferedMessages().empty());
    }
}

TEST_F(DRSyntaxAnalyserTest, ColonRunTogetherWithTheFirstItemIsNoSeparator)
{
    // Without a blank the colon stays inside the label, so "Module_level:LEVEL1" is taken as the
    // keyword and LEVEL2 stands where the separator should be. The Info line gives the user the
    // hint.
    EXPECT_FALSE(Analyse("Module_level:LEVEL1 LEVEL2"));
    EXPECT_EQ(DRBufferedMessages(),
              (std::vector<DRMessage>{
                  {ERROR, "No keyword separator (:) found for Module_level:LEVEL1"},
                  {INFO, "Separator (:) must be followed by space"}}));
    EXPECT_EQ(line_.nrOfItems, 0);
}

TEST_F(DRSyntaxAnalyserTest, LineWithoutComponentsIsIgnoredSilently)
{
    // A false result alone does not mean a fault: a blank line gives false too, but leaves the
    // buffer empty.
    EXPECT_FALSE(Analyse(""));
    EXPECT_FALSE(Analyse(" \t "));
    EXPECT_TRUE(DRBufferedMessages().empty());
}

TEST_F(DRSyntaxAnalyserTest, KeywordWithoutItemsIsAccepted)
{
    // The analyser accepts a bare keyword. Whether a keyword needs items is decided later, as the
    // include lines show.
    ASSERT_TRUE(Analyse("Experiment_end:"));
    EXPECT_STREQ(line_.keyword, "Experiment_end");
    EXPECT_EQ(line_.nrOfItems, 0);
}

// Every malformed line is dropped whole with one Error that names the fault.
TEST_F(DRSyntaxAnalyserTest, MalformedLinesAreDroppedWithTheirMessage)
{
    // One character more than the longest accepted label. The message shows the first 39
    // characters followed by three dots.
    const std::string label40(40, 'L');
    const std::string longUnit(40, 'u');
    // The first rows fail on characters, label length and bracket nesting, the next on the keyword
    // and its separator, the others on the order of items, values, parameters and qualifiers. RAW
    // and ENG share one place, so [RAW ENG] counts as multiple just as [RAW raw] does.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"Kw: A,B", "Invalid character (,) found"},
        {"Kw: A;B", "Invalid character (;) found"},
        {"Kw: " + label40, "Too many characters in label " + label40.substr(0, 39) + "..."},
        {"Kw: \"open", "String not terminated"},
        {"Kw: X[V", "Missing ] character"},
        {"Kw: X(A", "Missing ) character"},
        {"Kw: X)", "Inconsistent use of ) character"},
        {"Kw: X]", "Inconsistent use of ] character"},
        {"Kw: X[(", "( character not allowed inside [ ]"},
        {"Kw: X(A(", "( character not allowed inside ( )"},
        {"Kw: X[V[", "[ character not allowed inside [ ]"},
        {"\"Kw\": A", "Invalid (non-label) keyword Kw"},
        {"= A", "Invalid (non-label) keyword ="},
        {"Kw A B", "No keyword separator (:) found for Kw"},
        {"K-w: A", "Invalid keyword label K-w"},
        {"Kw: [V]", "Item expects label or string, found ["},
        {"Kw: X[V] [W]", "Item expects label or string, found ["},
        {"Kw: X(A=1)[V]", "Item expects label or string, found ["},
        {"Kw: X() (B)", "Item expects label or string, found ("},
        {"Kw: X=1=2", "Item expects label or string, found ="},
        {"Kw: X=1(A)", "Item expects label or string, found ("},
        {"Kw: \"text\"=1", "( or = not allowed on string item text"},
        {"Kw: \"text\"(A)", "( or = not allowed on string item text"},
        {"Kw: X=[V]", "Value expects label or string, found ["},
        {"Kw: X(A=)", "Value expects label or string, found )"},
        {"Kw: X(A [V])", "Parameter expects label, found ["},
        {"Kw: X(\"s\")", "Parameter expects label, found s"},
        {"Kw: X(A=1 \"s\")", "Parameter expects label, found s"},
        {"Kw: X=", "No value specified for item X"},
        {"Kw: X=1[RAW ENG]", "Multiple RAW|ENG qualifiers found for X"},
        {"Kw: X=1[eng] Y(P=2[RAW raw])", "Multiple RAW|ENG qualifiers found for P"},
        {"Kw: X=1[FIXED fixed]", "Multiple FIXED qualifiers found for X"},
        {"Kw: X=1[V W]", "Multiple units found for value of X"},
        {"Kw: X=1[=]", "Item expects label or string, found ="},
        {"Kw: X=1[\"" + longUnit + "\"]", "Invalid unit text " + longUnit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Without the reset, the first message in the buffer would still be that of an earlier
        // case.
        DRResetErrorBuffer();
        EXPECT_FALSE(Analyse(c.text));
        // Items read before the fault are dropped as well: in "Kw: X=1[eng] Y(P=2[RAW raw])" the
        // item X is complete when P fails, and still nothing may be left.
        EXPECT_EQ(line_.nrOfItems, 0);
        EXPECT_EQ(line_.item, nullptr);
        ASSERT_FALSE(DRBufferedMessages().empty());
        // The first message must be the Error; Info lines after it are not compared here.
        EXPECT_EQ(DRBufferedMessages()[0], (DRMessage{ERROR, c.message}));
    }
}

TEST_F(DRSyntaxAnalyserTest, LabelOfThirtyNineCharactersIsAccepted)
{
    // The upper side of the limit: 39 characters pass, while the malformed lines above show that
    // 40 fail.
    const std::string label39(39, 'L');
    ASSERT_TRUE(Analyse("Kw: " + label39));
    EXPECT_EQ(ItemTexts(), (std::vector<std::string>{label39}));
}

TEST_F(DRSyntaxAnalyserTest, ParameterListItemsFollowTheirOwner)
{
    // Parameters are not nested but stand flat behind their owner, so X(A B C) Y gives X, A, B, C,
    // Y. The count of 3 in X is what tells that the next three items belong to it and Y does not.
    ASSERT_TRUE(Analyse("Run_actions: X(A=1[V] B C=\"t\") Y"));
    EXPECT_EQ(ItemTexts(), (std::vector<std::string>{"X", "A", "B", "C", "Y"}));
    EXPECT_EQ(Item(0).nrOfParameters, 3);
    // The "=1" inside the parentheses belongs to A, so X itself has no value.
    EXPECT_EQ(Item(0).hasValue, 0);

    const DRLineItem_t &a = Item(1);
    EXPECT_EQ(a.hasValue, 1);
    EXPECT_EQ(a.valueIsLabel, 1);
    EXPECT_STREQ(a.value, "1");
    EXPECT_EQ(a.hasUnit, 1);
    EXPECT_STREQ(a.unit, "V");
    EXPECT_EQ(a.nrOfParameters, 0);

    EXPECT_EQ(Item(2).hasValue, 0);
    EXPECT_EQ(Item(2).isLabel, 1);

    // A quoted value counts as a value but not as a label, which sets it apart from the 1 of A.
    const DRLineItem_t &c = Item(3);
    EXPECT_EQ(c.hasValue, 1);
    EXPECT_EQ(c.valueIsLabel, 0);
    EXPECT_STREQ(c.value, "t");

    EXPECT_EQ(Item(4).nrOfParameters, 0);
    EXPECT_EQ(Item(4).hasValue, 0);
}

TEST_F(DRSyntaxAnalyserTest, EmptyParameterListIsAllowed)
{
    // The parentheses add no item and leave the count at 0, so Y is not taken for a parameter of
    // X.
    ASSERT_TRUE(Analyse("Kw: X() Y"));
    EXPECT_EQ(ItemTexts(), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(Item(0).nrOfParameters, 0);
}

TEST_F(DRSyntaxAnalyserTest, ValueWithUnitAndQualifiersInAnyCaseAndOrder)
{
    // Inside the brackets RAW, ENG and FIXED are recognised in any case and at any place; the word
    // that is none of these is the unit, here volts.
    ASSERT_TRUE(Analyse("Kw: X=5[W] Y=1[raw volts fixed] Z=2[ENG] \"s\"[FIXED]"));
    ASSERT_EQ(line_.nrOfItems, 4);
    EXPECT_STREQ(Item(0).value, "5");
    EXPECT_EQ(Item(0).valueIsLabel, 1);
    EXPECT_STREQ(Item(0).unit, "W");
    // In rawEng 0 stands for no qualifier, 1 for RAW and 2 for ENG.
    EXPECT_EQ(Item(0).rawEng, 0);

    EXPECT_EQ(Item(1).rawEng, 1);
    EXPECT_EQ(Item(1).fixed, 1);
    EXPECT_STREQ(Item(1).unit, "volts");

    EXPECT_EQ(Item(2).rawEng, 2);
    // ENG was used up as qualifier, so it must not turn up as a unit too.
    EXPECT_EQ(Item(2).hasUnit, 0);

    EXPECT_EQ(Item(3).isLabel, 0);
    EXPECT_EQ(Item(3).fixed, 1);
}

TEST_F(DRSyntaxAnalyserTest, WhatStartsTheNextItemAfterAValue)
{
    // After a label value a string starts the next item; after a string value a further
    // string extends it and a label starts the next item.
    ASSERT_TRUE(Analyse("Kw: X=a \"s\" Y=\"b\" Z W=\"c\"[V] \"t\""));
    // The bracket after "c" closes the value of W, so "t" is an item of its own and does not
    // extend that value.
    EXPECT_EQ(ItemTexts(), (std::vector<std::string>{"X", "s", "Y", "Z", "W", "t"}));
    EXPECT_STREQ(Item(2).value, "b");
    EXPECT_EQ(Item(2).hasLongValue, 0);
}

TEST_F(DRSyntaxAnalyserTest, StringValueOfThirtyNineCharactersGoesToTheLongValue)
{
    // A quoted value of 38 characters still goes into value; with one more it is kept in longValue
    // and flagged by hasLongValue.
    const std::string text38(38, 's');
    const std::string text39(39, 's');
    ASSERT_TRUE(Analyse("Kw: X=\"" + text38 + "\" Y=\"" + text39 + "\""));
    EXPECT_EQ(Item(0).hasLongValue, 0);
    EXPECT_EQ(Item(0).value, text38);
    EXPECT_EQ(Item(1).hasLongValue, 1);
    EXPECT_EQ(Item(1).longValue, text39);
}

TEST_F(DRSyntaxAnalyserTest, FurtherStringsJoinTheValueWithNewlines)
{
    const std::string long50(50, 'x');
    ASSERT_TRUE(Analyse("Kw: X=\"ab\" \"cd\" Y(P=\"" + long50 + "\" \"e\")"));
    ASSERT_EQ(line_.nrOfItems, 3);
    // Joined strings use the long value however short they are: "ab" and "cd" with the newline
    // make only five characters.
    EXPECT_EQ(Item(0).hasLongValue, 1);
    EXPECT_STREQ(Item(0).longValue, "ab\ncd");
    EXPECT_EQ(Item(0).valueIsLabel, 0);
    // Index 2 is P, since the items are X, Y and P. Joining works the same way inside a parameter
    // list.
    EXPECT_EQ(Item(2).longValue, long50 + "\ne");
}

TEST_F(DRSyntaxAnalyserTest, MultiStringUpToItsLimit)
{
    // Each string keeps its full 99 characters, as a longer one would be cut. Seven of them, each
    // with its newline, take 700 characters, which leaves 67 for the last string to reach 767.
    const std::string s99(99, 'm');
    std::string line = "Kw: X=";
    for (int i = 0; i < 7; i++) {
        line += "\"" + s99 + "\" ";
    }
    std::string exactly767 = line + "\"" + std::string(767 - (7 * 100), 'e') + "\"";
    ASSERT_TRUE(Analyse(exactly767));
    EXPECT_EQ(strlen(Item(0).longValue), 767u);

    DRResetErrorBuffer();
    // With 68 characters the total is 768, one too many. The line is refused as a whole, and the
    // message names the string that went over the limit.
    EXPECT_FALSE(Analyse(line + "\"" + std::string(68, 'e') + "\""));
    EXPECT_EQ(DRBufferedMessages(), (std::vector<DRMessage>{
                                        {ERROR, "Multi-string too long (at component " +
                                                    std::string(68, 'e') + ")"}}));
}

TEST_F(DRSyntaxAnalyserTest, OverlongStringKeepsNinetyNineCharactersWithOneWarning)
{
    // An overlong string is cut and the line still accepted, where an overlong label refuses the
    // line. The 51 lost characters give one Warning, not one each.
    ASSERT_TRUE(Analyse("Kw: \"" + std::string(150, 'w') + "\" Next"));
    EXPECT_EQ(Item(0).text, std::string(99, 'w'));
    EXPECT_EQ(ItemTexts()[1], "Next");
    EXPECT_EQ(DRBufferedMessages(),
              (std::vector<DRMessage>{{WARNING, "String too long, characters ignored"}}));
}

TEST_F(DRSyntaxAnalyserTest, StringsKeepEveryCharacterAndMayBeEmpty)
{
    // Between quotes the comma, the equals sign and the parentheses have no meaning of their own.
    // The closing quote ends the string, so X is a new label even without a blank before it.
    ASSERT_TRUE(Analyse("Kw: \"\" \"a, b=(c)#\"X"));
    EXPECT_EQ(ItemTexts(), (std::vector<std::string>{"", "a, b=(c)#", "X"}));
    EXPECT_EQ(Item(0).isLabel, 0);
    EXPECT_EQ(Item(2).isLabel, 1);
}

TEST_F(DRSyntaxAnalyserTest, ItemsCarryThePhysicalLineTheyBeginOn)
{
    // "Kw: A B \" joined with "C": the second physical line starts at position 9.
    const int lineNumbers[] = {10, 11};
    const int lineStarts[] = {0, 9};
    ASSERT_TRUE(AnalyseLines("Kw: A B  C", 2, lineNumbers, lineStarts));
    ASSERT_EQ(line_.nrOfItems, 3);
    EXPECT_EQ(Item(0).lineNumber, 10);
    EXPECT_EQ(Item(1).lineNumber, 10);
    // C stands exactly at position 9, so a start position already belongs to its own line; A at 4
    // and B at 6 come before it.
    EXPECT_EQ(Item(2).lineNumber, 11);
}

TEST_F(DRSyntaxAnalyserTest, IncludeLinesNeedExactlyOneNonEmptyString)
{
    // The keyword is matched in either form and in any case, and the message repeats it as
    // written. A second file name brings a Warning, the other faults an Error.
    const struct {
        const char *text;
        DRMessage message;
    } cases[] = {
        {"Include_file:", {ERROR, "No filename found for keyword Include_file"}},
        {"Include: other.edf", {ERROR, "Expected a string value for keyword Include"}},
        {"INCLUDE_FILE: \"\"", {ERROR, "Empty filename for keyword INCLUDE_FILE"}},
        {"Include_file: \"a.edf\" \"b.edf\"",
         {WARNING, "Only one value expected for keyword Include_file"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        DRResetErrorBuffer();
        Process(c.text);
        EXPECT_EQ(DRBufferedMessages(), (std::vector<DRMessage>{c.message}));
    }
}

TEST_F(DRSyntaxAnalyserTest, ProcessedLinesLeaveNoItemsBehind)
{
    // Process itself checks that nothing remains after each line: an include, a long string item,
    // a joined value and a refused line.
    Process("Include_file: \"other.edf\"");
    Process("Experiment: EXP \"a long description text of more than thirty nine chars\"");
    Process("Kw: X=\"ab\" \"cd\"");
    Process("Kw: X,Y");
    // The buffer is not reset between the calls, so this also shows that the first three lines
    // reported nothing.
    EXPECT_EQ(DRBufferedMessages(), (std::vector<DRMessage>{{ERROR, "Invalid character (,) found"}}));
}

TEST_F(DRSyntaxAnalyserTest, PrintComponentShowsTextOrTheCharacter)
{
    // The single-character types carry an empty text, so the character shown must come from the
    // type.
    const struct {
        int type;
        const char *text;
        const char *shown;
    } cases[] = {
        {DR_COMPONENT_STRING, "a string", "a string"}, {DR_COMPONENT_LABEL, "LABEL", "LABEL"},
        {DR_COMPONENT_OPEN_PARENTHESIS, "", "("},      {DR_COMPONENT_CLOSE_PARENTHESIS, "", ")"},
        {DR_COMPONENT_OPEN_BRACKET, "", "["},          {DR_COMPONENT_CLOSE_BRACKET, "", "]"},
        {DR_COMPONENT_EQUALS, "", "="},
    };
    for (const auto &c : cases) {
        DRLineComponent_t component = {};
        component.type = c.type;
        snprintf(component.text, sizeof(component.text), "%s", c.text);
        // The caller supplies the buffer, sized like the text field so that the longest component
        // text fits.
        char shown[DR_COMPONENT_TEXT_LENGTH];
        DRPrintComponent(&component, shown);
        EXPECT_STREQ(shown, c.shown);
    }
}

}  // namespace
