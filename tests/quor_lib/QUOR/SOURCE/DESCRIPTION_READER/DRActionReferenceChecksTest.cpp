/*
 * Checks how actions are referred to: from global action lists, modes, repeat actions and run
 * actions, together with the state parameter that scales an experiment's data rate. Most cases add
 * a few lines to a shared description through Check and compare the complete message list. The
 * last test calls DRBlockCallsMTLCommands directly on generated chains of BLOCKs, to fix its depth
 * limit and to show that its work does not grow with the number of paths.
 */
#include "DRActionReferenceChecks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "DRConsistencyTestSupport.h"

namespace {

// Adds a generator of nested BLOCKs to the shared fixture, whose Check supplies the experiment
// CAMERA with labels such as TAKE_IMG, EXPTIME, CMDTIME and DET that the cases use without
// defining them.
class DRActionReferenceChecksTest : public DRConsistencyTest {
protected:
    // Actions B0 to B<count - 1>, each a BLOCK that runs the next one runsPerLevel times, the last
    // running lastRun.
    static std::vector<std::string> BlockChain(int count, int runsPerLevel, const std::string &lastRun)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < count; i++) {
            // BlockChain(3, 2, "CMD") gives B0 running B1 B1, B1 running B2 B2, and B2 running CMD
            // CMD. The caller has to describe lastRun itself.
            const std::string next = i + 1 < count ? "B" + std::to_string(i + 1) : lastRun;
            std::string runs = "Run_actions:";
            for (int r = 0; r < runsPerLevel; r++) {
                runs += " " + next;
            }
            lines.insert(lines.end(), {"Action: B" + std::to_string(i), "Action_type: BLOCK", runs});
        }
        return lines;
    }
};

TEST_F(DRActionReferenceChecksTest, OneFaultPerCase)
{
    // The closing line names the place that holds the reference, not the action at fault, so
    // several cases share it.
    const DRMessage globalReference = Info("Referenced by exp OTHER global action");
    const DRMessage modeReference = Info("Referenced by exp CAMERA mode M");
    const struct {
        const char *name;
        // The first list extends the experiment CAMERA; the second, where given, describes a
        // further experiment after it.
        DRDescriptionCase extra;
        // The full list in order, from the error through the details to the outermost place.
        std::vector<DRMessage> messages;
    } cases[] = {
        {"unknown global action",
         {{}, {"Experiment: OTHER", "Global_actions: NOPE"}},
         {Error("Unknown action NOPE"), globalReference}},
        {"command used globally",
         {{}, {"Experiment: OTHER", "Global_actions: CMD", "Action: CMD", "Action_type: COMMAND"}},
         {Error("Action CMD type COMMAND can not be used global"), globalReference}},
        {"BLOCK running a command through a BLOCK used globally",
         {{}, {"Experiment: OTHER", "Global_actions: OUTER", "Action: OUTER", "Action_type: BLOCK",
               "Run_actions: INNER", "Action: INNER", "Action_type: BLOCK", "Run_actions: CMD", "Action: CMD",
               "Action_type: COMMAND"}},
         {Error("BLOCK action OUTER can not be used global"), Info("Action invokes commands or OBCPs directly"),
          globalReference}},
        {"unknown mode transition",
         {{"Mode: M", "Mode_transitions: NOPE"}},
         {Error("Unknown mode transition NOPE"), modeReference}},
        {"unknown mode action",
         {{"Mode: M", "Mode_actions: NOPE"}},
         {Error("Unknown action NOPE"), modeReference}},
        {"mode transition that does not change the mode",
         {{"Mode: M", "Mode_transitions: TAKE_IMG"}},
         {Error("Action TAKE_IMG should be a mode transition"), modeReference}},
        {"mode action that changes the mode",
         {{"Mode: M", "Mode_actions: GO", "Action: GO", "Action_type: SEQUENCE", "Update_when_ready: MODE M"}},
         {Error("Action GO is an illegal mode transition"), modeReference}},
        {"command running a SEQUENCE",
         {{"Action: CMD", "Action_type: COMMAND", "Run_actions: TAKE_IMG(EXPTIME=1)"}},
         {Error("Inconsistent action type COMMAND"), Info("Calling run action TAKE_IMG of type SEQUENCE"),
          InAction("CMD")}},
        {"BLOCK run SEQUENTIAL",
         {{"Action: BLK", "Action_type: BLOCK", "Run_type: SEQUENTIAL"}},
         {Error("BLOCK action not allowed to run SEQUENTIAL"), InAction("BLK")}},
        {"REPEAT without separation",
         {{"Parameter: TIMES", "Raw_type: UINT", "Resource: REPEAT", "Action: AGAIN", "Action_parameters: TIMES=2"}},
         {Error("No SEPARATION resource or default found"), Info("REPEAT resource defined for action AGAIN"),
          InAction("AGAIN")}},
        {"REPEAT on a command",
         {{"Parameter: TIMES", "Raw_type: UINT", "Resource: REPEAT", "Action: AGAIN", "Action_type: COMMAND",
           "Action_parameters: TIMES=2"}},
         {Error("Illegal REPEAT resource for param TIMES"), Info("MTL command AGAIN can not be repeated"),
          InAction("AGAIN")}},
        {"unknown call parameter",
         {{"Action: CALLER", "Run_actions: TAKE_IMG(NOPE=1)"}},
         {Error("Invalid action call parameter NOPE"), Info("In run action TAKE_IMG"), InAction("CALLER")}},
        {"call parameter of another action",
         {{"Action: CALLER", "Run_actions: TAKE_IMG(CMDTIME=1)"}},
         {Error("Action call parameter CMDTIME not defined"), Info("In run action TAKE_IMG"), InAction("CALLER")}},
        {"call parameter given twice",
         {{"Action: CALLER", "Run_actions: TAKE_IMG(EXPTIME=1 EXPTIME=2)"}},
         {Error("Reoccurrance of parameter EXPTIME"), Info("In parameter list of action call"),
          Info("In run action TAKE_IMG"), InAction("CALLER")}},
        {"multi-parameter called too few times",
         {{"Parameter: ITEM", "Raw_type: UINT", "Action: MULTI", "Action_type: COMMAND",
           "Action_parameters: ITEM ITEM ITEM", "Action: CALLER", "Action_type: SEQUENCE",
           "Run_actions: MULTI(ITEM=1 ITEM=2)"}},
         {Error("Invalid calling of multi-parameter ITEM"), Info("Expected 3 parameter calls but found 2"),
          Info("In run action MULTI"), InAction("CALLER")}},
        {"repeat action without duration",
         {{"Action: QUICK", "Module: DET", "Module_state: ON", "Repeat_action: QUICK"}},
         {Error("Repeat action has zero duration"), Info("In repeat action QUICK of MS ON"),
          Info("In module DET in exp CAMERA")}},
        {"unknown repeat action",
         {{"Module: DET", "Module_state: ON", "Repeat_action: NOPE"}},
         {Error("Unknown action NOPE"), Info("Referenced by exp CAMERA module DET MS ON")}},
    };
    // Equality of the whole list also proves that the added lines cause no second fault, so a new
    // case has to be free of side effects. In the nested BLOCK case just OUTER is reported, since
    // INNER is not itself listed as a global action.
    for (const auto &testCase : cases) {
        EXPECT_EQ(Check(testCase.extra), testCase.messages) << testCase.name;
    }
}

// Holds the valid counterparts of several faults above. GO is accepted as a transition because it
// sets mode M when ready. AGAIN gets its separation from a parameter with that resource and SPACED
// from its own Separation line. MULTI lists ITEM twice and is called with two values.
TEST_F(DRActionReferenceChecksTest, ReferencesThatPass)
{
    // All of it stands in one description, so a single message from any of these actions fails the
    // test.
    EXPECT_EQ(Check(DRDescriptionCase{{"Mode: M", "Mode_transitions: GO", "Action: GO", "Action_type: SEQUENCE",
                                       "Update_when_ready: MODE M", "Parameter: TIMES", "Raw_type: UINT",
                                       "Resource: REPEAT", "Parameter: GAP", "Raw_type: TIME",
                                       "Resource: SEPARATION", "Action: AGAIN", "Action_parameters: TIMES=2 GAP=00:00:10",
                                       "Action: SPACED", "Action_parameters: TIMES=2", "Separation: 00:01:00",
                                       "Parameter: ITEM", "Raw_type: UINT", "Action: MULTI",
                                       "Action_type: COMMAND", "Action_parameters: ITEM ITEM", "Action: CALLER",
                                       "Action_type: SEQUENCE", "Run_actions: MULTI(ITEM=1 ITEM=2)"}}),
              std::vector<DRMessage>{});
}

TEST_F(DRActionReferenceChecksTest, FactorParameterNeedsARealDefaultOfAtLeastZero)
{
    // Three outcomes: the parameter does not exist, its default of -1 lies below the limit, and
    // 0.5 is accepted. A null error stands for no message.
    const struct {
        std::vector<std::string> parameter;
        const char *error;
    } cases[] = {
        {{}, "Cannot find Datarate factor state parameter: FACTOR for experiment: CAMERA"},
        {{"Parameter: FACTOR", "State_parameter: YES", "Eng_type: REAL", "Default_value: -1"},
         "Wrong value for Datarate factor state parameter FACTOR, should be at least 0. For experiment: CAMERA"},
        {{"Parameter: FACTOR", "State_parameter: YES", "Eng_type: REAL", "Default_value: 0.5"}, nullptr},
    };
    for (const auto &testCase : cases) {
        // The reference is written before the parameter it names, so it can be resolved only once
        // the whole description has been read.
        DRDescriptionCase extra = {{"Exp_datarate_factor_param: FACTOR"}};
        Append(&extra.camera, testCase.parameter);
        const std::vector<DRMessage> expected =
            testCase.error != nullptr ? std::vector<DRMessage>{Error(testCase.error)} : std::vector<DRMessage>{};
        EXPECT_EQ(Check(extra), expected);
    }
}

// The search of commands below a BLOCK stops at the depth of the walks and does not follow every
// path of BLOCKs that run each other.
TEST_F(DRActionReferenceChecksTest, CommandSearchOfBlocks)
{
    std::vector<std::string> lines = {"Experiment: EXP"};
    // Gives B0 to B998, with B998 running CMD.
    Append(&lines, BlockChain(999, 1, "CMD"));
    // LOOP runs itself twice and reaches no command. AFTER_LOOP meets LOOP first and the command
    // second.
    Append(&lines, {"Action: CMD", "Action_type: COMMAND", "Action: LOOP", "Action_type: BLOCK",
                    "Run_actions: LOOP LOOP", "Action: AFTER_LOOP", "Action_type: BLOCK", "Run_actions: LOOP CMD"});
    Describe(lines);
    // The last argument is the depth at which the search starts. From B0 at 0, B998 lies at depth
    // 998 and CMD at 999, which is still found. B1 started at 1 reaches CMD at 999 as well, but B0
    // started at 1 would need 1000 and gives 0.
    EXPECT_EQ(DRBlockCallsMTLCommands(DRGetActionL("EXP", "B0"), "EXP", 0), 1) << "999 levels of BLOCKs";
    EXPECT_EQ(DRBlockCallsMTLCommands(DRGetActionL("EXP", "B1"), "EXP", 1), 1);
    EXPECT_EQ(DRBlockCallsMTLCommands(DRGetActionL("EXP", "B0"), "EXP", 1), 0) << "one level too deep";
    // A steady clock is used because changes to the system time cannot disturb the measured span.
    const auto start = std::chrono::steady_clock::now();
    // Stopping at the depth limit alone would not do: two calls per level double the work at each
    // step, so LOOP would need about 2^1000 visits.
    EXPECT_EQ(DRBlockCallsMTLCommands(DRGetActionL("EXP", "LOOP"), "EXP", 0), 0);
    // The fruitless search of LOOP must neither end the search of AFTER_LOOP nor be taken as its
    // answer, since CMD comes after it.
    EXPECT_EQ(DRBlockCallsMTLCommands(DRGetActionL("EXP", "AFTER_LOOP"), "EXP", 0), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    // The second chain uses the labels B0, B1 and so on again, so the first description has to be
    // dropped.
    DRFreeDescriptionRecords();
    DRInitialiseSyntaxData();
    // The end of this chain is an OBCP instead of a COMMAND, and it counts as a command for the
    // search too.
    lines = {"Experiment: EXP", "Action: CMD_X", "Action_type: OBCP"};
    // Each of the 60 levels runs the next one twice, which doubles the paths each time. Visiting
    // them all would not finish, so this call also guards against a search that tries every path.
    Append(&lines, BlockChain(60, 2, "CMD_X"));
    Describe(lines);
    EXPECT_EQ(DRBlockCallsMTLCommands(DRGetActionL("EXP", "B0"), "EXP", 0), 1) << "2^60 paths";
}

}  // namespace
