/*
 * Feeds single lines of text to the line analyser and compares the resulting items, keyword,
 * return value and buffered messages with expected ones. Most cases go through Analyse, which
 * fills a fresh line record and has Describe turn each item into a short text, so that a whole
 * result compares as a list of strings. Messages pile up in a shared error buffer, so the table
 * tests empty it before each case. The last tests call the analyser directly, since they look at
 * line numbers, at the lists left after processing, or at the item pointers themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigReader.h"
#include "IRSyntaxAnalyser.h"
#include "IRTestSupport.h"

namespace {

using IRSyntaxAnalyserTest = IRTest;
using Messages = std::vector<IRMessage>;
using Items = std::vector<std::string>;

// An item as "text" for a label, "'text'" for a string, with its value, unit, qualifiers and
// parameter count.
std::string Describe(const IRLineItem_t* item)
{
    std::string text = item->isLabel ? item->text : "'" + std::string(item->text) + "'";
    if (item->hasValue) {
        // hasLongValue decides which of the two members holds the value text.
        const char* value = item->hasLongValue ? item->longValue : item->value;
        text += "=" + (item->valueIsLabel ? std::string(value) : "'" + std::string(value) + "'");
    }
    // The suffixes have a fixed order whatever the order in the input: "SP=5 [W raw FIXED]"
    // becomes "SP=5[W][RAW][FIXED]".
    if (item->hasUnit) {
        text += "[" + std::string(item->unit) + "]";
    }
    if (item->rawEng != 0) {
        text += item->rawEng == 1 ? "[RAW]" : "[ENG]";
    }
    if (item->fixed) {
        text += "[FIXED]";
    }
    // Parameters are not nested but follow their item in the same flat list. In "ACT(3)",
    // "P=1[V]", "Q", "R='t\nu'", "N" the count tells that N no longer belongs to ACT.
    if (item->nrOfParameters > 0) {
        text += "(" + std::to_string(item->nrOfParameters) + ")";
    }
    return text;
}

// Holds copies of the texts, so it stays valid after the items of the line have been freed.
struct Analysed {
    int32_t accepted;
    int32_t isKeywordLine;
    std::string keyword;
    Items items;
};

Analysed Analyse(const char* text, int32_t fileKind = IR_FILE_ITL)
{
    IRComponentList_t components = {};
    IRKeywordLine_t line = {};
    const int32_t lineNumbers[] = {1};
    const int32_t starts[] = {0};
    // A braced list is evaluated from left to right, so the analyser has filled the line before
    // isKeywordLine and keyword are read from it. The call must stay the first element.
    Analysed result = {IRSyntaxAnalyserAnalyseLine(text, &components, &line, 1, lineNumbers, starts, fileKind),
                       line.isKeywordLine, line.keyword, {}};
    for (int32_t i = 0; i < line.nrOfItems; i++) {
        result.items.push_back(Describe(line.item[i]));
    }
    // Analysing alone must leave the component list untouched. A fatal assertion cannot be used in
    // a function that returns a value, and would also skip the release below.
    EXPECT_EQ(components.nrOfComponents, 0);
    IRFreeItems(&line);
    return result;
}

TEST_F(IRSyntaxAnalyserTest, KeywordAndEntryLines)
{
    // A colon makes a keyword only after a leading label or string, not inside a time. Adjacent
    // strings join with a newline, qualifiers may be in lower case, and a # inside quotes is plain
    // text.
    const struct {
        const char* text;
        int32_t isKeywordLine;
        const char* keyword;
        Items items;
    } cases[] = {
        {"Version: 1", 1, "Version", {"1"}},
        {"Version : 1", 1, "Version", {"1"}},
        {"Version:", 1, "Version", {}},
        {"\"Quoted\" : x", 1, "Quoted", {"x"}},
        {"2025-001T00:00:00 EXP MODE", 0, "", {"2025-001T00:00:00", "EXP", "MODE"}},
        {"+00:10:00 EXP * ACT(P=1 [V] Q R=\"t\" \"u\") N", 0, "",
         {"+00:10:00", "EXP", "*", "ACT(3)", "P=1[V]", "Q", "R='t\nu'", "N"}},
        {"Init_SP: EXP SP=5 [W raw FIXED]", 1, "Init_SP", {"EXP", "SP=5[W][RAW][FIXED]"}},
        {"Comment: \"a # note\"", 1, "Comment", {"'a # note'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IRResetErrorBuffer();
        const Analysed result = Analyse(c.text);
        EXPECT_EQ(result.isKeywordLine, c.isKeywordLine);
        EXPECT_EQ(result.keyword, c.keyword);
        EXPECT_EQ(result.items, c.items);
    }
}

TEST_F(IRSyntaxAnalyserTest, RefusedLinesReportAndLeaveNothing)
{
    // The 1 in each expected message is the trace flag of IRMessage, not a line number.
    const struct {
        const char* text;
        int32_t fileKind;
        IRMessage message;
    } cases[] = {
        {"Bad-Key: x", IR_FILE_ITL, {QUOR_ERROR, 1, "Invalid keyword label Bad-Key"}},
        {"Bad-Key : x", IR_FILE_POR, {QUOR_ERROR, 1, "Invalid keyword label Bad-Key"}},
        {"a,b", IR_FILE_ITL, {QUOR_ERROR, 1, "Invalid character (,) found"}},
        {"a,b", IR_FILE_PTR, {QUOR_ERROR, 1, "Invalid character (,) found"}},  // strict mode is off
        {"K: \"abc", IR_FILE_ITL, {QUOR_ERROR, 1, "String not terminated"}},
        {"K: a=", IR_FILE_ITL, {QUOR_ERROR, 1, "No value specified for item a"}},
        {"K: \"s\"=1", IR_FILE_ITL, {QUOR_ERROR, 1, "( or = not allowed on string item s"}},
        {"K: a(b", IR_FILE_ITL, {QUOR_ERROR, 1, "Missing ) character"}},
        {"K: a(b)[u]", IR_FILE_ITL, {QUOR_ERROR, 1, "Item expects label or string, found ["}},
        {"K: a [u v]", IR_FILE_ITL, {QUOR_ERROR, 1, "Multiple units found for value of a"}},
        {"K: a=5 [W, raw]", IR_FILE_ITL, {QUOR_ERROR, 1, "Invalid character (,) found"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IRResetErrorBuffer();
        const Analysed result = Analyse(c.text, c.fileKind);
        EXPECT_EQ(result.accepted, 0);
        // Some lines fail only after a label has been read, such as "K: a(b", so this also shows
        // that no partial result remains.
        EXPECT_EQ(result.items, Items{});
        EXPECT_EQ(IRBufferedMessages(), Messages{c.message});
    }
}

TEST_F(IRSyntaxAnalyserTest, StrictFlightDynamicsQuotesAndSeparators)
{
    // The switch is global and matters here only for IR_FILE_PTR: commas and brackets then merely
    // separate items, so x[u] gives two items instead of an item with a unit.
    CRPTRStricktZEMBLAInput = 1;
    // Either quote closes a string that either opened.
    EXPECT_EQ(Analyse("'abc' a,b x[u] \"d'e", IR_FILE_PTR).items, (Items{"'abc'", "a", "b", "x", "u", "'d'", "e"}));
    EXPECT_EQ(Analyse("'abc' a,b", IR_FILE_ITL).accepted, 0);
    // Reached even when a check above fails, as those are not fatal; otherwise strict mode could
    // leak into later tests.
    CRPTRStricktZEMBLAInput = 0;
}

TEST_F(IRSyntaxAnalyserTest, LongTextsAreCutOrRefused)
{
    // A label of 39 characters is the longest accepted. One more refuses the line, and the message
    // quotes the first 39.
    const std::string label39(39, 'L');
    EXPECT_EQ(Analyse(("K: " + label39).c_str()).items, Items{label39});
    EXPECT_EQ(Analyse(("K: " + label39 + "M").c_str()).accepted, 0);
    EXPECT_EQ(IRBufferedMessages().back().text, "Too many characters in label " + label39 + "...");
    IRResetErrorBuffer();
    // A string that is too long is cut, not refused: of 120 characters the first 99 remain, with a
    // warning instead of an error.
    const Analysed longString = Analyse(("K: \"" + std::string(120, 's') + "\"").c_str());
    EXPECT_EQ(longString.items, Items{"'" + std::string(99, 's') + "'"});
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_WARNING, 1, "String too long, characters ignored"}}));
}

TEST_F(IRSyntaxAnalyserTest, ItemsTakeTheLineOfTheirPhysicalLine)
{
    IRComponentList_t components = {};
    IRKeywordLine_t line = {};
    const int32_t lineNumbers[] = {5, 6};
    const int32_t starts[] = {0, 5};
    ASSERT_EQ(IRSyntaxAnalyserAnalyseLine("K: a b", &components, &line, 2, lineNumbers, starts, IR_FILE_ITL), 1);
    ASSERT_EQ(line.nrOfItems, 2);
    EXPECT_EQ(line.item[0]->lineNumber, 5);
    EXPECT_EQ(line.item[1]->lineNumber, 6);
    IRFreeItems(&line);
}

// The data handler receives the CE flag; a line without components reaches nothing.
TEST_F(IRSyntaxAnalyserTest, ProcessedLinesCarryTheCEFlagAndLeaveTheListsEmpty)
{
    ASSERT_EQ(IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_PTR, 1, 0.0, 0, nullptr, 0, 0,
                                nullptr),
              1);
    IRComponentList_t components = {};
    IRKeywordLine_t line = {};
    const int32_t lineNumbers[] = {1};
    const int32_t starts[] = {0};
    // The same text goes through twice without a reset in between, so the messages below are those
    // of both calls, in order.
    IRSyntaxAnalyserProcessLine("A B", &components, &line, 1, lineNumbers, starts, IR_FILE_PTR, 1);
    IRSyntaxAnalyserProcessLine("A B", &components, &line, 1, lineNumbers, starts, IR_FILE_PTR, 0);
    // Without the flag the line is an entry, which first checks the header of the top-level file.
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "Pointing request not allowed in ZEMBLA FD PTR"},
                                              {QUOR_ERROR, 1, "Keyword Start_time not found in pointing header"},
                                              {QUOR_ERROR, 1, "Keyword End_time not found in pointing header"}}));
    IRGetCurrentFileLevel()->fileType = IR_FILE_POR;
    IRSyntaxAnalyserProcessLine(" \t ", &components, &line, 1, lineNumbers, starts, IR_FILE_POR, 0);
    // The buffer was not emptied, so an unchanged count means that the blank line added no
    // message.
    EXPECT_EQ(IRBufferedMessages().size(), 3u);
    // The line record served three calls without IRFreeItems; each call has to hand it back empty
    // for the next.
    EXPECT_EQ(line.nrOfItems, 0);
    EXPECT_EQ(line.item, nullptr);
    EXPECT_EQ(components.nrOfComponents, 0);
}

TEST_F(IRSyntaxAnalyserTest, CursorWalksTheItems)
{
    IRComponentList_t components = {};
    IRKeywordLine_t line = {};
    const int32_t lineNumbers[] = {1};
    const int32_t starts[] = {0};
    ASSERT_EQ(IRSyntaxAnalyserAnalyseLine("K: a b", &components, &line, 1, lineNumbers, starts, IR_FILE_ITL), 1);
    IRSyntaxElements_t cursor;
    // The cursor returns the item pointers of the line itself, not copies, so the items may be
    // freed only after the walk.
    IRinitSyntaxElements(&cursor, line.item, line.nrOfItems);
    EXPECT_EQ(IRgetNextSyntaxElement(&cursor), line.item[0]);
    EXPECT_EQ(IRgetNextSyntaxElement(&cursor), line.item[1]);
    // The end is stable: further calls keep returning null, and so does a null cursor.
    EXPECT_EQ(IRgetNextSyntaxElement(&cursor), nullptr);
    EXPECT_EQ(IRgetNextSyntaxElement(&cursor), nullptr);
    EXPECT_EQ(IRgetNextSyntaxElement(nullptr), nullptr);
    IRFreeItems(&line);
}

}  // namespace
