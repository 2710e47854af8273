/*
 * Describes small experiments as keyword lines and checks what the action call helpers answer
 * about them: the rank of a repeated parameter, the label of a called parameter, whether an action
 * takes no time, and the messages that name the owner of a reference. Tests that need records pass
 * their lines to Describe and then look things up by label in experiment EXP. The records are
 * shared state, so a second description in one test needs them freed and the syntax data
 * initialised again.
 */
#include "DRActionCallHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "DRCheckTestSupport.h"

namespace {

class DRActionCallHelpersTest : public DRCheckTest {
protected:
    // Depth 0 makes the action itself the first level of the walk.
    int ZeroDuration(const char *action) { return DRCheckIfZeroDuration("EXP", action, 0); }
};

TEST_F(DRActionCallHelpersTest, MultiParameterCountsRepeatedParametersOfAList)
{
    Describe({"Experiment: EXP", "Parameter: A", "Raw_type: UINT", "Parameter_alias: ALIAS_A", "Parameter: B",
              "Raw_type: UINT", "Action: ACT", "Action_parameters: A B ALIAS_A C"});
    DRAction_t *action = DRGetActionL("EXP", "ACT");
    // A parameter listed once gives 0, a repeated one its rank among the repeats. ALIAS_A stands
    // for A, so the list A B ALIAS_A C holds A at index 0 (rank 1) and at index 2 (rank 2).
    const int expected[] = {1, 0, 2, 0};
    for (int i = 0; i < action->nrOfParameters; i++) {
        EXPECT_EQ(DRCheckMultiParam("EXP", i, action->nrOfParameters, action->parameter, action), expected[i]) << i;
    }
    EXPECT_STREQ(DRGetCallParameterLabel("EXP", action->parameter[2], action), "A");
    // C is not described as a parameter, so its label is the name as written in the list.
    EXPECT_STREQ(DRGetCallParameterLabel("EXP", action->parameter[3], action), "C");
    EXPECT_EQ(DRFindActionParameterCall("EXP", action, DRGetParameterL("EXP", "B", action)), action->parameter[1]);
}

TEST_F(DRActionCallHelpersTest, ZeroDurationNeedsEveryPartToTakeNoTime)
{
    Describe({"Experiment: EXP",
              "Parameter: LENGTH", "Raw_type: REAL", "Resource: DURATION",
              "Parameter: CHOICE", "Raw_type: UINT", "Parameter_value: 1 FAST", "Parameter_run: QUICK",
              "Parameter_value: 2 SLOW", "Parameter_run: TIMED",
              "Parameter: INSTANT", "Raw_type: UINT", "Parameter_value: 1 NOW", "Parameter_run: QUICK",
              "Action: QUICK", "Action_type: INTERNAL",
              "Action: TIMED", "Duration: 10",
              "Action: BG", "Action_type: BACKGROUND", "Duration: 10",
              "Action: CALLS_QUICK", "Run_actions: QUICK",
              "Action: CALLS_LATER", "Run_actions: 00:00:00 QUICK",
              "Action: CALLS_BG", "Run_actions: BG",
              "Action: CALLS_TIMED", "Run_actions: QUICK TIMED",
              "Action: CALLS_UNKNOWN", "Run_actions: NOWHERE",
              "Action: WITH_LENGTH", "Action_parameters: LENGTH",
              "Action: WITH_CHOICE", "Action_parameters: CHOICE",
              "Action: WITH_INSTANT", "Action_parameters: INSTANT",
              "Action: WITH_MINIMUM", "Minimum_duration: 1",
              "Action: PING", "Run_actions: PONG",
              "Action: PONG", "Run_actions: PING"});
    // BG takes time itself, yet CALLS_BG does not, as a background action does not hold up its
    // caller. CALLS_LATER gives 0 because a start time is present, even 00:00:00. WITH_CHOICE
    // fails on value 2, which runs TIMED. PING and PONG run each other, and the answer is 0
    // instead of an endless walk.
    const struct {
        const char *action;
        int zero;
    } cases[] = {
        {"QUICK", 1},        {"TIMED", 0},        {"BG", 0},           {"CALLS_QUICK", 1},  {"CALLS_LATER", 0},
        {"CALLS_BG", 1},     {"CALLS_TIMED", 0},  {"CALLS_UNKNOWN", 0}, {"NOWHERE", 0},     {"WITH_LENGTH", 0},
        {"WITH_CHOICE", 0},  {"WITH_INSTANT", 1}, {"WITH_MINIMUM", 0},  {"PING", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ZeroDuration(c.action), c.zero) << c.action;
    }
    // At the depth limit the answer is 0 even for QUICK, which gives 1 from depth 0.
    EXPECT_EQ(DRCheckIfZeroDuration("EXP", "QUICK", DR_MAX_CALL_DEPTH), 0);
}

// Actions Z0 to Z<count - 1> without duration, each running the next one runsPerLevel times.
std::vector<std::string> DRZeroDurationChain(int count, int runsPerLevel)
{
    std::vector<std::string> lines = {"Experiment: EXP"};
    for (int i = 0; i < count; i++) {
        lines.push_back("Action: Z" + std::to_string(i));
        std::string runs = "Run_actions:";
        // The last action gets no run list: count 3 with 2 runs gives Z0 running Z1 Z1, Z1 running
        // Z2 Z2, and a bare Z2.
        for (int r = 0; i + 1 < count && r < runsPerLevel; r++) {
            runs += " Z" + std::to_string(i + 1);
        }
        if (i + 1 < count) {
            lines.push_back(runs);
        }
    }
    return lines;
}

// The test ends at the last level walked, and actions that run the same actions many times are
// judged without following every path.
TEST_F(DRActionCallHelpersTest, ZeroDurationOfDeepAndRepeatedRuns)
{
    Describe(DRZeroDurationChain(999, 1));
    EXPECT_EQ(ZeroDuration("Z0"), 1) << "levels 0 to 998";
    // Starting at depth 1 puts Z998 on level 999, one too deep, while Z1 from depth 1 still ends
    // at 998. The answer 1 just given for Z0 at depth 0 must not be reused here.
    EXPECT_EQ(DRCheckIfZeroDuration("EXP", "Z0", 1), 0);
    EXPECT_EQ(DRCheckIfZeroDuration("EXP", "Z1", 1), 1);
    DRFreeDescriptionRecords();
    DRInitialiseSyntaxData();

    // With 3 runs per level there are 3^79 paths to Z79, so the time limit below holds only if
    // repeated runs are not followed again.
    std::vector<std::string> lines = DRZeroDurationChain(80, 3);
    lines.insert(lines.end(), {"Action: LATE", "Run_actions: Z0 TIMED", "Action: TIMED", "Duration: 1"});
    Describe(lines);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ZeroDuration("Z0"), 1);
    EXPECT_EQ(ZeroDuration("LATE"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(DRActionCallHelpersTest, ActionReferenceInfosNameTheOwner)
{
    // The meaning of the last two arguments depends on the kind of reference: module and state for
    // a repeat action, otherwise the parameter or action that holds the run and an empty text.
    DRReportActionInfo("RUN", DR_REFERENCE_REPEAT_ACTION, "EXP", "MOD", "ON");
    DRReportActionInfo("RUN", DR_REFERENCE_PARAM_VALUE_RUN, "EXP", "PAR", "");
    DRReportActionInfo("RUN", DR_REFERENCE_RUN_ACTION, "EXP", "ACT", "");
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_INFO, "Referenced by repeat action RUN of MS ON"},
                                                      {DR_INFO, "In module MOD in exp EXP"},
                                                      {DR_INFO, "Referenced by run action RUN of par value"},
                                                      {DR_INFO, "In parameter PAR in exp EXP"},
                                                      {DR_INFO, "Referenced by run action RUN"},
                                                      {DR_INFO, "In action ACT in exp EXP"}}));
}

}  // namespace
