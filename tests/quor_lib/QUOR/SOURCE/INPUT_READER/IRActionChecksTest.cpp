/*
 * Checks single action calls against a description held in memory, through the public checking
 * functions and the messages they buffer. The fixture describes experiment EXP and marks its
 * global actions; WrittenCall turns text such as "SEQ_A(P1=1 P2=2)" into the call record that the
 * checks take. The table tests run one call per row and compare both the result and the full list
 * of messages, because the two are independent: a call can be accepted and still leave errors
 * behind. The error buffer, the description and the hooks are shared by all tests, so a row or
 * test has to clear what it would otherwise hand to the next.
 */
#include "IRActionChecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "IRActionHierarchy.h"
#include "IRDescriptionTestSupport.h"
#include "IRRecordMemory.h"

namespace {

using Messages = std::vector<IRMessage>;

// An action call written as in a timeline, "ACTION(NAME=VALUE ...)", owned by the test.
class WrittenCall {
public:
    explicit WrittenCall(const char* text) : call_(IRNewRecord<IRActionCall_t>())
    {
        // A line that is not accepted only marks the test as failed and carries on, since the
        // fatal ASSERT macros return from the function and cannot be used in a constructor.
        AnalysedLine line(text);
        EXPECT_EQ(line.accepted(), 1) << text;
        // Item 0 is the action and counts its parameters, which follow as items 1 to that count,
        // hence the inclusive loop. "SEQ_A(P1=1 P2=2)" gives parameter[0] from item 1 and
        // parameter[1] from item 2. Nothing is compared with the description here, so undefined
        // names and repeated parameters get through to the checks.
        IRLineItem_t** items = line.items();
        QUORStringCopy(call_->action, sizeof(call_->action), items[0]->text);
        for (int32_t i = 1; i <= items[0]->nrOfParameters; i++) {
            DRParameterCall_t* parameter = IRNewRecord<DRParameterCall_t>();
            IRPopulateParameterCall(items[i], parameter);
            IRAppendToList(&call_->parameter, &call_->nrOfParameters, parameter);
        }
    }
    ~WrittenCall()
    {
        // The parameters go first, because their list and count are fields of the record released
        // on the next line.
        IRFreeList(&call_->parameter, &call_->nrOfParameters, DRFreeParameterCall);
        IRFreePlainRecord(call_);
    }
    // A copy would hold the same record and release it a second time.
    WrittenCall(const WrittenCall&) = delete;
    WrittenCall& operator=(const WrittenCall&) = delete;

    // Ownership stays with this object, so the pointer must not be used after the object ends.
    IRActionCall_t* get() const
    {
        return call_;
    }
    // The index counts from 0 and must be below the number of parameters. The result is null for a
    // parameter written without a value.
    DRParamValue_t* value(int32_t index) const
    {
        return call_->parameter[index]->value;
    }
    // The values as a request gives them: raw, decimal.
    void AsRequestValues() const
    {
        // Each parameter needs a value here, because the pointer is used without a test for null.
        for (int32_t i = 0; i < call_->nrOfParameters; i++) {
            value(i)->rawEng = 1;
            value(i)->radix = 2;
        }
    }

private:
    IRActionCall_t* call_;
};

// Gives each test a fresh description of EXP, with actions chosen so that every one shows a single
// rule of the checks.
class IRActionChecksTest : public IRDescriptionTest {
protected:
    void SetUp() override
    {
        IRDescriptionTest::SetUp();
        // A property line belongs to the latest Experiment, Mode, Parameter or Action line above
        // it, so the order matters. REC and REC_CHILD run each other, and VIA enters that loop
        // from outside. BLK_SELF runs nothing but itself, whereas BLK_LOOP runs itself and then a
        // command. P3 has a default value, but P1 and P2 have none, which decides whether a
        // missing value is reported.
        std::vector<std::string> lines = {
            "Experiment: EXP", "Global_actions: SEQ_A", "Mode: SCIENCE", "Mode_actions: INT_OK",
            "Parameter: P1", "Raw_type: UINT", "Parameter: P2", "Raw_type: UINT", "Parameter: P3", "Raw_type: UINT",
            "Default_value: 3", "Parameter: STAMP", "Raw_type: DATE", "Parameter: LEVEL", "State_parameter: YES",
            "Raw_type: UINT",
            "Action: SEQ_A", "Action_type: SEQUENCE", "Action_parameters: P1 P2",
            "Action: EREC", "Action_type: SEQUENCE", "Action_parameters: STAMP P1",
            "Action: LOCAL", "Action_type: SEQUENCE",
            "Action: INT_OK", "Action_type: INTERNAL", "Action: INT_NO", "Action_type: INTERNAL",
            "Action: CMD", "Action_type: COMMAND",
            "Action: BLK_CMD", "Action_type: BLOCK", "Run_actions: CMD",
            "Action: BLK_OUTER", "Action_type: BLOCK", "Run_actions: BLK_CMD",
            "Action: BLK_INT", "Action_type: BLOCK", "Run_actions: INT_OK",
            "Action: BLK_SELF", "Action_type: BLOCK", "Run_actions: BLK_SELF BLK_SELF",
            "Action: BLK_LOOP", "Action_type: BLOCK", "Run_actions: BLK_LOOP CMD",
            "Action: REC", "Run_actions: REC_CHILD", "Action: REC_CHILD", "Run_actions: REC",
            "Action: VIA", "Run_actions: REC",
            "Action: TOP3", "Action_level: LEVEL3", "Run_actions: LOW2", "Action: LOW2", "Action_level: LEVEL2",
            "Action: NEEDS", "Action_parameters: P1", "Run_actions: CHILD_NEEDS",
            "Action: CHILD_NEEDS", "Action_parameters: P1",
            "Action: DEFAULTED", "Action_parameters: P3", "Run_actions: CHILD_DEFAULTED",
            "Action: CHILD_DEFAULTED", "Action_parameters: P3",
            "Action: FIX_TOP", "Action_parameters: P1", "Run_actions: FIX_CHILD(P2=P1)",
            "Action: FIX_CHILD", "Action_parameters: P2[FIXED]",
            "Action: FIX_CALL", "Action_parameters: P1[FIXED]"};
        Describe(lines);
        // LOCAL is left out because tests expect it to be refused as not global. LOW2 and the
        // CHILD actions are left out too; they are reached only as run actions of others.
        MarkGlobal("EXP", {"SEQ_A", "EREC", "INT_OK", "INT_NO", "CMD", "BLK_CMD", "BLK_OUTER", "BLK_INT", "BLK_SELF",
                           "BLK_LOOP", "REC", "VIA",
                           "TOP3", "NEEDS", "DEFAULTED", "FIX_TOP", "FIX_CALL"});
    }

    void TearDown() override
    {
        // The hook and the flag are globals that the description does not cover, so a test that
        // sets them would change the outcome of later tests.
        quorngCheckActivityParameter = nullptr;
        IRCompareWithActivity = 0;
        IRDescriptionTest::TearDown();
    }

    // Builds the call, checks it once and frees it on return, so only the result and the buffered
    // messages are left to look at. A test that inspects the call afterwards has to hold its own
    // WrittenCall. Any source other than the timeline gets its values marked as a request gives
    // them.
    static int32_t CrossCheck(const char* text, const char* mode = "", int32_t source = IR_SOURCE_TIMELINE,
                              int32_t nrOfObsIds = 0)
    {
        WrittenCall call(text);
        if (source != IR_SOURCE_TIMELINE) {
            call.AsRequestValues();
        }
        return IRCrossCheckAction("EXP", mode, call.get(), 0, 0, nrOfObsIds, source);
    }
};

TEST_F(IRActionChecksTest, ExperimentModeAndAction)
{
    // An empty mode means that no mode is checked. "science" is accepted for the described
    // SCIENCE, so case does not matter. INT_OK and INT_NO are both INTERNAL and global; only
    // INT_OK is listed as a mode action, which is why the mode refuses the other.
    const struct {
        const char* call;
        const char* mode;
        int32_t nrOfObsIds;
        int32_t accepted;
        Messages messages;
    } cases[] = {
        {"SEQ_A(P1=1 P2=2)", "", 0, 1, {}},
        {"NOPE", "", 0, 0, {IRError("Undefined action NOPE for experiment EXP")}},
        {"LOCAL", "", 0, 0, {IRError("Action LOCAL is not a global action")}},
        {"SEQ_A(P1=1 P2=2)", "X", 0, 0, {IRError("Undefined mode X for experiment EXP")}},
        {"INT_NO", "", 2, 0,
         {IRError("Observation ID not allowed on action INT_NO"), IRInfo("Only BLOCK, SEQUENCE and COMMAND actions"),
          IRInfo("may have an observation ID being defined")}},
        {"BLK_CMD", "", 1, 1, {}},
        // In a mode: global actions, mode actions, and commands or BLOCKs running commands.
        {"SEQ_A(P1=1 P2=2)", "SCIENCE", 0, 1, {}},
        {"INT_OK", "science", 0, 1, {}},
        {"CMD", "SCIENCE", 0, 1, {}},
        {"BLK_OUTER", "SCIENCE", 0, 1, {}},
        // Allowed in the mode; the walk then reports that the BLOCK runs itself.
        {"BLK_LOOP", "SCIENCE", 0, 1,
         {IRError("Recursive action call BLK_LOOP"), IRInfo("In experiment EXP action BLK_LOOP")}},
        {"INT_NO", "SCIENCE", 0, 0, {IRError("Action INT_NO not allowed for mode SCIENCE")}},
        {"BLK_INT", "SCIENCE", 0, 0, {IRError("Action BLK_INT not allowed for mode SCIENCE")}},
        {"BLK_SELF", "SCIENCE", 0, 0, {IRError("Action BLK_SELF not allowed for mode SCIENCE")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " in mode " + c.mode);
        // Without this the messages of the previous row would be compared with those expected for
        // this one.
        IRResetErrorBuffer();
        EXPECT_EQ(CrossCheck(c.call, c.mode, IR_SOURCE_TIMELINE, c.nrOfObsIds), c.accepted);
        EXPECT_EQ(IRBufferedMessages(), c.messages);
    }
    IRResetErrorBuffer();
    // With a null call only the experiment and the mode are checked: NONE is refused, while EXP
    // with SCIENCE passes.
    EXPECT_EQ(IRCrossCheckAction("NONE", "", nullptr, 0, 0, 0, IR_SOURCE_TIMELINE), 0);
    EXPECT_EQ(TakeMessages(), Messages{IRError("Undefined experiment NONE")});
    EXPECT_EQ(IRCrossCheckAction("EXP", "SCIENCE", nullptr, 0, 0, 0, IR_SOURCE_TIMELINE), 1);
}

TEST_F(IRActionChecksTest, SelectionAndCrossCheckingOff)
{
    // Deselecting EXP refuses the call, and switching cross-checking off accepts the same
    // undefined action. Neither outcome may leave a message, which the single comparison at the
    // end covers for both.
    ASSERT_EQ(CRGetInclExclExps("-EXP"), 1);
    EXPECT_EQ(CrossCheck("NOPE"), 0);
    CRInitialiseSyntaxData();
    IRSetCrossChecking(0);
    EXPECT_EQ(CrossCheck("NOPE"), 1);
    EXPECT_EQ(IRBufferedMessages(), Messages{});
}

TEST_F(IRActionChecksTest, CallParameters)
{
    const Messages context = {IRInfo("In experiment EXP action SEQ_A")};
    // The strict setting acts on the POR source alone: P2 before P1 passes from the timeline even
    // with strict set to 1, and from a POR with strict set to 0. A missing P2 is likewise refused
    // from a strict POR, but from the timeline it only leaves a finding.
    const struct {
        const char* call;
        int32_t source;
        int32_t strict;
        int32_t accepted;
        Messages messages;
    } cases[] = {
        {"SEQ_A(P2=2 P1=1)", IR_SOURCE_TIMELINE, 1, 1, {}},
        {"SEQ_A(P2=2 P1=1)", IR_SOURCE_POR, 0, 1, {}},
        {"SEQ_A(P2=2 P1=1)", IR_SOURCE_POR, 1, 0,
         {IRError("Invalid order of call parameter P2"), IRInfo("Expected call parameter P1 here"), context[0]}},
        {"SEQ_A(P1=1)", IR_SOURCE_POR, 1, 0,
         {IRError("Not enough call parameters defined"), IRInfo("Found 1 expected 2 call parameters"), context[0]}},
        // Accepted, but the hierarchy walk finds the missing value.
        {"SEQ_A(P1=1)", IR_SOURCE_TIMELINE, 1, 1,
         {IRError("Parameter P2 of action SEQ_A has no value"), IRInfo("No call value or default value available"),
          context[0]}},
        {"SEQ_A(P1=1 P2=2 P1=3)", IR_SOURCE_TIMELINE, 0, 0,
         {IRError("Reoccurrance of parameter P1"), context[0]}},
        {"SEQ_A(P9=1)", IR_SOURCE_TIMELINE, 0, 0, {IRError("Invalid action call parameter P9"), context[0]}},
        {"SEQ_A(P3=1)", IR_SOURCE_TIMELINE, 0, 0, {IRError("Action call parameter P3 not defined"), context[0]}},
        {"SEQ_A(P1=X)", IR_SOURCE_TIMELINE, 0, 0, {IRError("Invalid UINT value X for parameter P1"), context[0]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " from source " + std::to_string(c.source));
        // The setting outlives a row, so each row sets it, including those that need 0.
        SetSetting(STRICT_POR_FORMAT, c.strict);
        IRResetErrorBuffer();
        EXPECT_EQ(CrossCheck(c.call, "", c.source), c.accepted);
        EXPECT_EQ(IRBufferedMessages(), c.messages);
    }
}

TEST_F(IRActionChecksTest, RequestERecordsHoldRawDates)
{
    WrittenCall call("EREC(STAMP=0 P1=1)");
    call.AsRequestValues();
    // The flag makes the check treat STAMP as an E-record parameter, which must hold a raw DATE.
    // The check rewrites the value inside the call: the raw 0 becomes noon on day 001 of year 00,
    // and the type changes to DATE.
    call.get()->parameter[0]->hasProfile = 1;
    EXPECT_EQ(IRCrossCheckAction("EXP", "", call.get(), 0, 0, 0, IR_SOURCE_POR), 1);
    EXPECT_STREQ(call.value(0)->text, "00-001T12:00:00Z");
    EXPECT_EQ(call.value(0)->type, DR_VALUE_DATE);
    EXPECT_EQ(TakeMessages(), Messages{});

    // The same call is checked again with STAMP already converted, and that raises no message. The
    // refusal comes from P1, whose raw type is UINT.
    call.get()->parameter[1]->hasProfile = 1;
    EXPECT_EQ(IRCrossCheckAction("EXP", "", call.get(), 0, 0, 0, IR_SOURCE_POR), 0);
    EXPECT_EQ(TakeMessages(), (Messages{IRError("Invalid raw type for parameter P1"),
                                        IRInfo("DATE type expected for E-record parameter"),
                                        IRInfo("In experiment EXP action EREC")}));

    // P1 is missing as well, but the expected messages name only the ENG value, as the call is
    // refused for that.
    WrittenCall engineering("EREC(STAMP=0[ENG])");
    engineering.get()->parameter[0]->hasProfile = 1;
    EXPECT_EQ(IRCrossCheckAction("EXP", "", engineering.get(), 0, 0, 0, IR_SOURCE_POR), 0);
    EXPECT_EQ(TakeMessages(), (Messages{IRError("No ENG value allowed for parameter STAMP"),
                                        IRInfo("E-record param applies to raw DATE value"),
                                        IRInfo("In experiment EXP action EREC")}));
}

// Serves as the activity hook in the next test. Only the exact text PLACE counts, with no
// allowance for case.
int32_t NamesActivityParameter(const char* text)
{
    return std::string(text) == "PLACE";
}

TEST_F(IRActionChecksTest, PlaceholdersAreNotChecked)
{
    // PLACE is no valid UINT, so the first check refuses the call. Once the flag and the hook are
    // set, the very same call passes, its value stays untyped and the call is marked as having a
    // parameter to replace.
    WrittenCall call("SEQ_A(P1=PLACE P2=2)");
    EXPECT_EQ(IRCrossCheckAction("EXP", "", call.get(), 0, 0, 0, IR_SOURCE_TIMELINE), 0);
    IRResetErrorBuffer();
    IRCompareWithActivity = 1;
    quorngCheckActivityParameter = NamesActivityParameter;
    EXPECT_EQ(IRCrossCheckAction("EXP", "", call.get(), 0, 0, 0, IR_SOURCE_TIMELINE), 1);
    EXPECT_EQ(call.get()->hasParamReplace, 1);
    EXPECT_EQ(call.value(0)->type, DR_VALUE_UNTYPED);
    EXPECT_EQ(IRBufferedMessages(), Messages{});
}

// The walk reports its findings; the call stays accepted.
TEST_F(IRActionChecksTest, HierarchyFindings)
{
    // REC is reported because the path REC, REC_CHILD, REC returns to the action that was called.
    // VIA meets the same loop but stays silent, since the repeated action is not the one at the
    // top. NEEDS(P1=4) hands 4 down to the P1 of its child, and DEFAULTED relies on the default 3
    // of P3. FIX_TOP(P1=5) passes P1 into the FIXED P2 of FIX_CHILD, so the messages also name the
    // top-level parameter behind the value.
    const struct {
        const char* call;
        Messages messages;
    } cases[] = {
        {"REC", {IRError("Recursive action call REC"), IRInfo("In experiment EXP action REC")}},
        {"VIA", {}},
        {"TOP3", {IRError("Action LOW2 has less detail than parent TOP3"), IRInfo("In experiment EXP action TOP3")}},
        {"NEEDS",
         {IRError("Parameter P1 of action CHILD_NEEDS has no value"), IRInfo("No call value or default value available"),
          IRInfo("In experiment EXP action NEEDS")}},
        {"NEEDS(P1=4)", {}},
        {"DEFAULTED", {}},
        {"FIX_TOP(P1=5)",
         {IRError("Parameter P2 of action FIX_CHILD has FIXED value"), IRInfo("Value overwritten from assigned parameter"),
          IRInfo("In experiment EXP action FIX_TOP"), IRInfo("Value set by toplevel parameter P1")}},
        {"FIX_CALL(P1=3)",
         {IRError("Parameter P1 of action FIX_CALL has FIXED value"), IRInfo("Value overwritten from call parameter list"),
          IRInfo("In experiment EXP action FIX_CALL")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        IRResetErrorBuffer();
        EXPECT_EQ(CrossCheck(c.call), 1);
        EXPECT_EQ(IRBufferedMessages(), c.messages);
    }
    // The analysis of the parameter entries stays in the description.
    const DRParameterCall_t* entry = DRGetActionL("EXP", "NEEDS")->parameter[0];
    EXPECT_EQ(entry->callInfo[0], 1);
    EXPECT_EQ(entry->callInfo[4], 1);
}

TEST_F(IRActionChecksTest, ChainOfAThousandRunActionsStops)
{
    // The fixture has already loaded EXP; its records are freed before the syntax data is set up
    // again, so that DEEP is described on its own.
    DRFreeDescriptionRecords();
    DRInitialiseSyntaxData();
    // BLOCKs A0000 to A0999, each running the next; the last runs a COMMAND.
    std::vector<std::string> lines = {"Experiment: DEEP", "Action: END", "Action_type: COMMAND"};
    char label[16];
    for (int i = 0; i < 1000; i++) {
        snprintf(label, sizeof(label), "A%04d", i);
        lines.push_back(std::string("Action: ") + label);
        lines.push_back("Action_type: BLOCK");
        snprintf(label, sizeof(label), "A%04d", i + 1);
        // For i = 998 the block A0998 runs A0999. For i = 999 the label just written is A1000,
        // which is not an action here, so END is used instead.
        lines.push_back(std::string("Run_actions: ") + (i < 999 ? label : "END"));
    }
    Describe(lines);
    MarkGlobal("DEEP", {"A0000"});
    WrittenCall call("A0000");
    EXPECT_EQ(IRCrossCheckAction("DEEP", "", call.get(), 0, 0, 0, IR_SOURCE_TIMELINE), 1);
    EXPECT_EQ(TakeMessages(), (Messages{IRError("Too many action call levels"), IRInfo("In experiment DEEP action A0000")}));
    // The search for commands looks 999 levels deep.
    EXPECT_EQ(IRBlockCallsMTLCommands(DRGetActionL("DEEP", "A0001"), "DEEP", 0), 1);
    EXPECT_EQ(IRBlockCallsMTLCommands(DRGetActionL("DEEP", "A0000"), "DEEP", 0), 0);
}

TEST_F(IRActionChecksTest, BlocksRunningCommands)
{
    // BLK_SELF calls itself twice and must still come to an end with 0. BLK_LOOP calls itself
    // before CMD, so meeting a recursion may not stop the search of the remaining run actions. CMD
    // gives 0 because it is a command itself and not a BLOCK running one.
    const struct {
        const char* action;
        int32_t runsCommands;
    } cases[] = {{"BLK_CMD", 1}, {"BLK_OUTER", 1}, {"BLK_INT", 0}, {"BLK_SELF", 0}, {"BLK_LOOP", 1}, {"CMD", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(IRBlockCallsMTLCommands(DRGetActionL("EXP", c.action), "EXP", 0), c.runsCommands) << c.action;
    }
}

TEST_F(IRActionChecksTest, LabelRepeats)
{
    // The function takes the first of a block of labels of fixed width and steps through the rows,
    // so each row must be exactly IR_LABEL_LENGTH long. "a" and "A" count as the same label.
    char labels[4][IR_LABEL_LENGTH] = {"B", "a", "C", "A"};
    EXPECT_EQ(IRCheckLabelReoccurance(labels[0], 4, 1, "EXP", ""), 1);
    EXPECT_EQ(TakeMessages(), (Messages{IRError("Reoccurrance of parameter A"), IRInfo("In experiment EXP")}));
    char path[3][IR_LABEL_LENGTH] = {"TOP", "MID", "MID"};
    // With 0 as third argument the labels are a path of action calls. MID repeats, so the result
    // is 1, but a message appears only if the repeated action is the one named last in the
    // argument list. Counting just two rows leaves out the repeat and gives 0.
    EXPECT_EQ(IRCheckLabelReoccurance(path[0], 3, 0, "EXP", "TOP"), 1);
    EXPECT_EQ(TakeMessages(), Messages{});
    EXPECT_EQ(IRCheckLabelReoccurance(path[0], 3, 0, "EXP", "MID"), 1);
    EXPECT_EQ(TakeMessages(), (Messages{IRError("Recursive action call MID"), IRInfo("In experiment EXP action MID")}));
    EXPECT_EQ(IRCheckLabelReoccurance(path[0], 2, 0, "EXP", "TOP"), 0);
}

TEST_F(IRActionChecksTest, ExperimentOfARequestOperation)
{
    // The function writes the name of the experiment into this buffer, so it needs room for a full
    // label.
    char experiment[IR_LABEL_LENGTH] = "";
    EXPECT_EQ(IRGetActionExperiment("SEQ_A", experiment, IR_OPERATION_SEQUENCE), 1);
    EXPECT_STREQ(experiment, "EXP");
    EXPECT_EQ(IRGetActionExperiment("CMD", experiment, IR_OPERATION_EITHER), 1);
    const struct {
        const char* label;
        int32_t kind;
        const char* message;
    } refused[] = {
        {"SEQ_A", IR_OPERATION_COMMAND, "Action SEQ_A is not defined as COMMAND"},
        {"CMD", IR_OPERATION_SEQUENCE, "Action CMD is not defined as SEQUENCE"},
        {"LOCAL", IR_OPERATION_EITHER, "Action LOCAL is not a global action"},
        {"NOPE", IR_OPERATION_EITHER, "Undefined action NOPE"},
    };
    for (const auto& c : refused) {
        IRResetErrorBuffer();
        EXPECT_EQ(IRGetActionExperiment(c.label, experiment, c.kind), 0) << c.label;
        EXPECT_EQ(IRBufferedMessages(), Messages{IRError(c.message)});
    }
    IRSetCrossChecking(0);
    // The result 1 does not prove that an experiment was found: with cross-checking off the
    // undefined NOPE is accepted and the name comes back empty.
    EXPECT_EQ(IRGetActionExperiment("NOPE", experiment, IR_OPERATION_EITHER), 1);
    EXPECT_STREQ(experiment, "");
}

TEST_F(IRActionChecksTest, StateParameterValues)
{
    // X is not described and only carries the two values; LEVEL can appear twice because building
    // the call does not check for repeats.
    WrittenCall values("X(LEVEL=4 LEVEL=X)");
    EXPECT_EQ(IRCheckStateParamValue(values.get()->parameter[0], "LEVEL", "EXP"), 1);
    EXPECT_EQ(values.value(0)->unsignedValue, 4u);
    EXPECT_EQ(IRCheckStateParamValue(values.get()->parameter[1], "LEVEL", "EXP"), 0);
    EXPECT_EQ(TakeMessages(), (Messages{IRError("Invalid UINT value X for parameter LEVEL"), IRInfo("In experiment EXP")}));
    // Checked against the descriptions also with cross-checking off.
    IRSetCrossChecking(0);
    // P1 is a described parameter, but it lacks the State_parameter line that LEVEL has, and so it
    // does not count as a state parameter.
    EXPECT_EQ(IRCheckStateParamValue(values.get()->parameter[0], "P1", "EXP"), 0);
    EXPECT_EQ(TakeMessages(), Messages{IRError("Undefined state parameter P1")});
}

TEST_F(IRActionChecksTest, ParameterCallsFromItems)
{
    // One call covers the ways to write a value: plain, quoted, too long, several strings, with
    // unit and flag, and none at all.
    WrittenCall call("X(A=V[RAW] B=\"short\" C=\"a string long enough to be kept as a long text\" "
                     "D=\"one\" \"two\" E=5[W FIXED] F)");
    const DRParameterCall_t* const* parameters = call.get()->parameter;
    ASSERT_EQ(call.get()->nrOfParameters, 6);
    EXPECT_STREQ(parameters[0]->name, "A");
    EXPECT_STREQ(call.value(0)->text, "V");
    EXPECT_EQ(call.value(0)->isString, 0);
    EXPECT_EQ(call.value(0)->rawEng, 1);
    EXPECT_STREQ(call.value(1)->text, "short");
    EXPECT_EQ(call.value(1)->isString, 1);
    EXPECT_EQ(call.value(1)->hasLongText, 0);
    // The short text keeps 36 characters and three dots, and the whole string is held in longText.
    // For D the short text shows only the first string, while longText joins both with a line
    // break.
    EXPECT_STREQ(call.value(2)->text, "a string long enough to be kept as a...");
    EXPECT_STREQ(call.value(2)->longText, "a string long enough to be kept as a long text");
    EXPECT_STREQ(call.value(3)->text, "one...");
    EXPECT_STREQ(call.value(3)->longText, "one\ntwo");
    EXPECT_EQ(call.value(4)->hasUnit, 1);
    EXPECT_STREQ(call.value(4)->unit, "W");
    EXPECT_EQ(call.value(4)->fixed, 1);
    // A number is not typed when the call is built; that waits for the check against the
    // description.
    EXPECT_EQ(call.value(4)->type, DR_VALUE_UNTYPED);
    EXPECT_EQ(parameters[5]->hasValue, 0);
    EXPECT_EQ(parameters[5]->value, nullptr);
}

}  // namespace
