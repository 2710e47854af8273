/*
 * Feeds timeline lines to the reader and compares the resulting messages and file state with what
 * is expected. Some tests open a file level and pass whole lines through Process, so that section
 * order and the file kind count. Others split one line with AnalysedLine and hand its items
 * straight to a check function. The message buffer, the header flags and the stack of open files
 * are shared by the whole reader, which is why the table loops clear the buffer between rows and
 * why later expectations depend on what earlier lines left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IRDataHandler.h"
#include "IRRecordMemory.h"
#include "IRTestSupport.h"
#include "QUORStringUtils.h"

namespace {

using Messages = std::vector<IRMessage>;

using IRDataHandlerTest = IRTest;

// An empty message list means that the line is accepted. Some rows prove acceptance through a
// later error: Init_mode in a POR file gets as far as "Undefined experiment EXP", so the keyword
// itself was allowed, while the same line in an embedded PTR file is refused by its keyword.
TEST_F(IRDataHandlerTest, KeywordsAreAllowedByFileKind)
{
    const struct {
        int32_t fileType;
        // With 1 a PTR file refuses pointing requests outright; with 0 the same "EXP MODE" line
        // gets as far as the search for a local time window.
        int32_t embedded;
        const char* text;
        Messages messages;
    } cases[] = {
        {IR_FILE_ITL, 0, "version: 1", {}},
        {IR_FILE_ITL, 0, "Version:", {}},
        {IR_FILE_ITL, 0, "Unknown: 1", {{QUOR_ERROR, 1, "Unknown keyword Unknown found"}}},
        {IR_FILE_POR, 0, "Version: 1", {{QUOR_ERROR, 1, "Keyword Version not allowed in POR file"}}},
        {IR_FILE_POR, 0, "Init_mode: EXP MODE", {{QUOR_ERROR, 1, "Undefined experiment EXP"}}},
        {IR_FILE_POR, 0, "2025-001T00:00:00 EXP MODE", {{QUOR_ERROR, 1, "Timeline entry not allowed in POR file"}}},
        {IR_FILE_PTR, 1, "Init_mode: EXP MODE", {{QUOR_ERROR, 1, "Keyword Init_mode not allowed in ZEMBLA FD PTR file"}}},
        {IR_FILE_PTR, 1, "Comment: \"c\"", {}},
        {IR_FILE_PTR, 1, "Version: 1", {{QUOR_ERROR, 1, "Keyword Version not allowed in ZEMBLA FD PTR file"}}},
        {IR_FILE_PTR, 1, "EXP MODE", {{QUOR_ERROR, 1, "Pointing request not allowed in ZEMBLA FD PTR"}}},
        {IR_FILE_PTR, 0, "EXP MODE", {{QUOR_ERROR, 1, "No local time window defined for event EXP"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Rows compare the whole buffer, so messages of the previous row must be gone first.
        IRResetErrorBuffer();
        OpenFile(c.fileType);
        Process(c.text, c.embedded);
        EXPECT_EQ(IRBufferedMessages(), c.messages);
        // Empties the stack of open files, so the next row's OpenFile does not build on this row's
        // level.
        IRInitialiseSyntaxData();
    }
}

// A file moves forward through its sections and does not go back. Include_file ends the header, so
// the following Init_mode is too late, and once the file is in its body Include is refused as
// well.
TEST_F(IRDataHandlerTest, KeywordsOfEarlierSectionsAreRefused)
{
    OpenFile(IR_FILE_ITL);
    // The file cannot be opened, yet the keyword still takes the timeline out of its header, as
    // the error for the next line shows.
    Process("Include_file: \"x.itl\"");
    Process("Init_mode: EXP MODE");
    Process("Comment: \"c\"");
    Process("Include: \"y.itl\"");
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "Can not open timeline file x.itl"},
                                              {QUOR_ERROR, 1, "Keyword Init_mode not allowed outside file header"},
                                              {QUOR_ERROR, 1, "Keyword Include not allowed in timeline body"}}));
    // The refused lines leave the state alone: the file is still in its body after Include.
    EXPECT_EQ(IRGetCurrentFileLevel()->fileState, IR_STATE_BODY);
}

TEST_F(IRDataHandlerTest, LeavingAnIncompleteTopLevelHeaderStopsTheFile)
{
    // The second argument makes the header count as one that must be complete. The previous test
    // leaves its header without a Version too, but opens the file without this argument and gets
    // no such message.
    IRFileLevel_t* level = OpenFile(IR_FILE_ITL, 1);
    Process("Comment: \"c\"");
    EXPECT_EQ(level->inError, 1);
    // Checks the first message alone, as other missing keywords may be reported after it.
    EXPECT_EQ(IRBufferedMessages().at(0).text, "Keyword Version not found in timeline header");
    const size_t reported = IRBufferedMessages().size();
    // This line normally gives an "Unknown keyword" error. An unchanged message count therefore
    // shows that lines are skipped once inError is set.
    Process("Unknown: 1");
    EXPECT_EQ(IRBufferedMessages().size(), reported);
}

// Both bad items give an error and an info message, but they differ in what follows. After
// Custom_file the next line is still read and reported; after Start_time the file is in error and
// the next line is passed over in silence.
TEST_F(IRDataHandlerTest, ItemErrorsStopTheFileOnlyForHeaderTimes)
{
    IRFileLevel_t* level = OpenFile(IR_FILE_ITL);
    Process("Custom_file: x");
    Process("Unknown: 1");
    EXPECT_EQ(level->inError, 0);
    Process("Start_time: x");
    Process("Unknown: 2");
    EXPECT_EQ(level->inError, 1);
    // Four lines give five messages: two for each bad item and one for the first Unknown.
    // "Unknown: 2" has none, because the file had already stopped.
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "Invalid (non-string) item x"},
                                              {QUOR_INFO, 0, "Keyword Custom_file expects a single string"},
                                              {QUOR_ERROR, 1, "Unknown keyword Unknown found"},
                                              {QUOR_ERROR, 1, "Invalid time value x"},
                                              {QUOR_INFO, 0, "Keyword Start_time expects a single time"}}));
}

TEST_F(IRDataHandlerTest, RefusedIncludeDiscardsThePendingInfoMessages)
{
    IRFileLevel_t* level = OpenFile(IR_FILE_ITL);
    // Puts a pending info message on the level by hand, so that the count has something to fall
    // from when the Include is refused.
    IRAppendToList(&level->infoMessage, &level->nrOfInfoMessages, IRNewRecord<IRInfoMessage_t>());
    Process("Include: a.itl");
    EXPECT_EQ(level->nrOfInfoMessages, 0);
    EXPECT_EQ(IRBufferedMessages()[0].text, "Invalid (non-string) item a.itl");
}

// Square brackets in the expected formats mark optional items. For "[identifier] | string |
// [time]" the line "a" X skips the identifier, takes "a" as the string and then tries X as the
// time, hence "Invalid time value X". The accepted rows cover lines with and without such optional
// items.
TEST_F(IRDataHandlerTest, ItemsAreMatchedAgainstTheKeyword)
{
    const struct {
        const char* text;
        int32_t fits;
        Messages messages;
    } cases[] = {
        {"Init_mode: EXP", 0,
         {{QUOR_ERROR, 1, "Missing identifier item in dataset"},
          {QUOR_INFO, 0, "Keyword Init_mode expects the following data items:"},
          {QUOR_INFO, 0, "identifier | identifier"}}},
        {"Init_SP: EXP SP", 0,
         {{QUOR_ERROR, 1, "Value mandatory for item SP"},
          {QUOR_INFO, 0, "Keyword Init_SP expects the following data items:"},
          {QUOR_INFO, 0, "identifier | param value | [identifier]"}}},
        {"Include_file: \"a\" X", 0,
         {{QUOR_ERROR, 1, "Invalid time value X"},
          {QUOR_INFO, 0, "Keyword Include_file expects the following data items:"},
          {QUOR_INFO, 0, "[identifier] | string | [time]"}}},
        {"Version: 1 2", 0,
         {{QUOR_ERROR, 1, "Too many items found"}, {QUOR_INFO, 0, "Keyword Version expects a single integer"}}},
        {"Include_file: \"a\"", 1, {}},
        {"Include: EXP \"a\" +00:10:00", 1, {}},
        {"Init_SP: EXP SP=ON MODULE", 1, {}},
        {"Init_memory: EXP 5 [Mbytes]", 1, {}},
        {"Init_data_store: MM DS 5 2.5", 1, {}},
        {"Init_ds_priority: MM DS", 1, {}},
        {"ZEMBLA_FD_start_time: AOS_2 +00:01:00", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IRResetErrorBuffer();
        AnalysedLine line(c.text);
        // The items can be checked against the keyword only if the line itself was split without
        // trouble, so a failure here ends the test.
        ASSERT_EQ(line.accepted(), 1);
        EXPECT_EQ(IRCheckKeywordItems(line.keywordNumber(), line.nrOfItems(), line.items()), c.fits);
        EXPECT_EQ(IRBufferedMessages(), c.messages);
    }
    // With no items the array may be null: the missing item has to be noticed from the count
    // before anything is read from the array.
    EXPECT_EQ(IRCheckKeywordItems(IR_KEYWORD_VERSION, 0, nullptr), 0);
    // The last table row leaves the buffer empty, so the first message belongs to the call above.
    EXPECT_EQ(IRBufferedMessages()[0].text, "Not enough items found");
}

// Runs each item through the check twice, first silently and then with reporting, and expects the
// same verdict both times. How an item was written matters, not just its text: "abc" in quotes is
// refused as a label, although the message shows it without them.
TEST_F(IRDataHandlerTest, ItemChecksByType)
{
    const struct {
        const char* item;
        int32_t type;
        const char* unit;
        double value;        // the value read when the item fits
        const char* fault;   // the message when it does not
    } cases[] = {
        {"abc", IR_ITEM_LABEL, "", 0, nullptr},
        {"\"abc\"", IR_ITEM_LABEL, "", 0, "Invalid (non-label) item abc"},
        {"a=1", IR_ITEM_LABEL, "", 0, "No value allowed for item a"},
        {"EXP_1", IR_ITEM_IDENTIFIER, "", 0, nullptr},
        {"a-b", IR_ITEM_IDENTIFIER, "", 0, "Invalid identifier a-b"},
        {"a [RAW]", IR_ITEM_IDENTIFIER, "", 0, "RAW|ENG not allowed for item a"},
        {"ACT(P=1 Q)", IR_ITEM_ACTION_CALL, "", 0, nullptr},
        {"ACT(P=1 [FIXED])", IR_ITEM_ACTION_CALL, "", 0, "FIXED not allowed for item P"},
        {"ACT [u]", IR_ITEM_ACTION_CALL, "", 0, "No unit allowed for item ACT"},
        {"\"s\"", IR_ITEM_STRING, "", 0, nullptr},
        {"s", IR_ITEM_STRING, "", 0, "Invalid (non-string) item s"},
        {"\"s\" [FIXED]", IR_ITEM_STRING, "", 0, "FIXED not allowed for item s"},
        {"12", IR_ITEM_INTEGER, "", 12, nullptr},
        {"1.5", IR_ITEM_INTEGER, "", 0, "Invalid integer value 1.5"},
        {"12(x)", IR_ITEM_INTEGER, "", 0, "No parameters allowed for item 12"},
        {"soc", IR_ITEM_SOC, "", 0, nullptr},
        {"XYZ", IR_ITEM_SOC, "", 0, "Invalid SOC label XYZ"},
        {"PTR", IR_ITEM_PTR, "", 0, nullptr},
        {"PTX", IR_ITEM_PTR, "", 0, "Invalid PTR label PTX"},
        {"INCLUDE", IR_ITEM_INCLUDE, "", 0, nullptr},
        {"COMMENTS", IR_ITEM_COMMENT, "", 0, "Invalid COMMENT label COMMENTS"},
        {"*", IR_ITEM_WILDCARD, "", 0, nullptr},
        {"**", IR_ITEM_WILDCARD, "", 0, "Invalid wildcard character **"},
        {"+00:01:00", IR_ITEM_TIME, "", 60, nullptr},
        {"X", IR_ITEM_TIME, "", 0, "Invalid time value X"},
        {"+00:01:00", IR_ITEM_DATE, "", 0, "Invalid absolute time +00:01:00"},
        {"1-Jan-2000_12:00:00", IR_ITEM_DATE, "", 0, nullptr},
        {"1-Jan-2000_12:00:00", IR_ITEM_DELTA_TIME, "", 0, "Invalid relative time 1-Jan-2000_12:00:00"},
        {"-00:00:30", IR_ITEM_DELTA_TIME, "", -30, nullptr},
        {"2.5", IR_ITEM_REAL, "Mbytes", 2.5, nullptr},
        {"x", IR_ITEM_REAL, "Mbytes", 0, "Invalid real value x"},
        {"2 [Gbytes]", IR_ITEM_REAL, "Mbytes", 0, "Unknown or incompatible unit Gbytes"},
        {"2 [ENG]", IR_ITEM_REAL, "Mbytes", 0, "RAW|ENG not allowed for item 2"},
        {"A=1", IR_ITEM_PARAM_VALUE, "", 0, nullptr},
        {"A", IR_ITEM_PARAM_VALUE, "", 0, "Value mandatory for item A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The item needs a keyword in front to be split as a keyword line; K serves for all rows,
        // since IRCheckItem goes by the type in the check record and not by the keyword.
        AnalysedLine line(std::string("K: ") + c.item);
        ASSERT_EQ(line.accepted(), 1);
        IRItemCheck_t check = {c.type, "", 0};
        QUORStringCopy(check.unit, sizeof(check.unit), c.unit);
        // Starts at zero for each row. Times are read in seconds, so +00:01:00 gives 60 and
        // -00:00:30 gives -30; for labels and strings the expected value is 0.
        double value = 0.0;
        IRResetErrorBuffer();
        EXPECT_EQ(IRCheckItem(0, line.items(), &check, &value), c.fault == nullptr ? 1 : 0);
        EXPECT_EQ(IRBufferedMessages(), Messages{});  // a silent check reports nothing
        check.report = 1;
        EXPECT_EQ(IRCheckItem(0, line.items(), &check, &value), c.fault == nullptr ? 1 : 0);
        if (c.fault == nullptr) {
            EXPECT_EQ(IRBufferedMessages(), Messages{});
            // A date is accepted without comparing its value, because the table holds no figure
            // for it.
            if (c.type != IR_ITEM_DATE) {
                EXPECT_DOUBLE_EQ(value, c.value);
            }
        } else {
            EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, c.fault}}));
        }
    }
}

// The seen flag is both input and output: a parameter that arrives with it set is reported as
// defined twice. The owner type only changes the wording, as in "for event X", "for action X" or
// "of OBS X".
TEST_F(IRDataHandlerTest, NameValueParameters)
{
    const struct {
        const char* call;
        int32_t seen;
        int32_t owner;
        const char* fault;
    } cases[] = {
        {"X(P=1)", 0, IR_OWNER_EVENT, nullptr},
        {"X(P=1)", 1, IR_OWNER_ACTION, "Parameter P multiple defined for action X"},
        {"X(P=1)", 1, IR_OWNER_EVENT, "Parameter P multiple defined for event X"},
        {"X(P)", 0, IR_OWNER_OBSERVATION, "Parameter P of OBS X has no value"},
        {"X(P)", 0, IR_OWNER_ACTION, "Parameter P of action X has no value"},
        {"X(P-Q=1)", 0, IR_OWNER_EVENT, "Invalid identifier P-Q"},
        {"X(P=\"v\")", 0, IR_OWNER_EVENT, "Invalid (non-label) value v"},
        {"X(P=1 [V])", 0, IR_OWNER_EVENT, "No unit allowed for item P"},
        {"X(P=1 [RAW])", 0, IR_OWNER_EVENT, "RAW|ENG not allowed for item P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        IRResetErrorBuffer();
        AnalysedLine line(std::string("K: ") + c.call);
        // A call and its parameter are separate items: X is item 0 and P is item 1, which is the
        // one checked below.
        ASSERT_EQ(line.nrOfItems(), 2);
        int32_t seen = c.seen;
        EXPECT_EQ(IRCheckIfParValid(&seen, line.items()[1], c.owner, "X"), c.fault == nullptr ? 1 : 0);
        // The flag is set even when the parameter is refused, so a bad first definition still
        // counts as one.
        EXPECT_EQ(seen, 1);
        const Messages expected = c.fault == nullptr ? Messages{} : Messages{{QUOR_ERROR, 1, c.fault}};
        EXPECT_EQ(IRBufferedMessages(), expected);
    }
    // The buffer still holds the error of the last table row, so the message of this call is
    // looked up at the end.
    EXPECT_EQ(IRCheckIfItemsLeft(), 0);
    EXPECT_EQ(IRBufferedMessages().back().text, "Incomplete timeline entry, not enough items");
}

// Gives the header globals non-zero values first, since a variable that was already zero would
// prove nothing.
TEST_F(IRDataHandlerTest, InitialiseClearsTheHeaderAndTheIncludeStack)
{
    OpenFile(IR_FILE_ITL);
    IRTimelineVersion = 3;
    IRTimelineVersionFound = 1;
    IRTimelineRefDateDefined = 1;
    IRPointingEndTimeFound = 1;
    IRPTRMTLCommands = 2;
    IRZEMBLAFDStartDefined = 1;
    IRHasRelativeTimeRange = 1;
    EXPECT_EQ(IRInitialiseSyntaxData(), 1);
    EXPECT_EQ(IRNrOfFileLevels, 0);
    EXPECT_EQ(IRGetCurrentFileLevel(), nullptr);
    // The list copies the variables after the call. A variable added here must also be set to a
    // non-zero value above.
    for (int32_t value : {IRTimelineVersion, IRTimelineVersionFound, IRTimelineRefDateDefined, IRPointingEndTimeFound,
                          IRPTRMTLCommands, IRZEMBLAFDStartDefined, IRHasRelativeTimeRange}) {
        EXPECT_EQ(value, 0);
    }
}

}  // namespace
