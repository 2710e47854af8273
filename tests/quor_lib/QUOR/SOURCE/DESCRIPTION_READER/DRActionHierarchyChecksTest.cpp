/*
 * Walks nested action calls in small described experiments and compares the complete list of
 * messages, so an unexpected extra message fails as well as a lacking one. WalkFromCaller rebuilds
 * the records and walks one run action of CALLER, while CheckLines runs the whole check, in which
 * each run action starts a walk of its own. FromCaller adds the closing lines that such a walk
 * puts after a finding. The walk keeps results in the parameter entries and run actions, so fresh
 * records matter between walks, and settings must be changed before the walk they are meant for.
 */
#include "DRActionHierarchyChecks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "DRActionReferenceChecks.h"
#include "DRConsistencyTestSupport.h"

namespace {

class DRActionHierarchyChecksTest : public DRConsistencyTest {
protected:
    // Describes experiment EXP with the lines and walks the first run action of CALLER.
    std::vector<DRMessage> WalkFromCaller(const std::vector<std::string> &lines)
    {
        // Freeing first lets a test call this repeatedly with the same names, and drops the
        // analysis that an earlier walk kept in its entries.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        std::vector<std::string> described = {"Experiment: EXP"};
        Append(&described, lines);
        Describe(described);
        // The lines must describe CALLER with at least one run action, since the first one is used
        // without a test. Further run actions of CALLER are not walked.
        DRAction_t *caller = DRGetActionL("EXP", "CALLER");
        DRCheckActionCall(caller->runAction[0], DR_REFERENCE_RUN_ACTION, "EXP", "CALLER", nullptr);
        return TakeMessages();
    }

    // Actions A0 to A<count - 1>, each running the next one runsPerLevel times; CALLER runs A0.
    static std::vector<std::string> Chain(int count, int runsPerLevel)
    {
        // Chain(3, 2) gives CALLER running A0, A0 running A1 A1, A1 running A2 A2, and A2 without
        // runs. The Experiment line is left out, because WalkFromCaller adds it and the users of
        // CheckLines put it in front themselves.
        std::vector<std::string> lines = {"Action: CALLER", "Run_actions: A0"};
        for (int i = 0; i < count; i++) {
            lines.push_back("Action: A" + std::to_string(i));
            if (i + 1 < count) {
                std::string runs = "Run_actions:";
                for (int r = 0; r < runsPerLevel; r++) {
                    runs += " A" + std::to_string(i + 1);
                }
                lines.push_back(runs);
            }
        }
        return lines;
    }

    // Completes the expected messages of a finding with the reference to the top action, which is
    // the one CALLER runs, and then with CALLER as its owner. The top action is named even when
    // the finding lies deeper.
    static std::vector<DRMessage> FromCaller(const std::vector<DRMessage> &messages, const std::string &top)
    {
        std::vector<DRMessage> all = messages;
        all.push_back(Info("Referenced by run action " + top));
        all.push_back(Info("In action CALLER in exp EXP"));
        return all;
    }
};

TEST_F(DRActionHierarchyChecksTest, FirstFindingOfTheWalk)
{
    // These lines precede each case. P has no default and so needs a value from the call or the
    // action's own list, while Q has a default that may not be overwritten.
    const std::vector<std::string> parameters = {"Parameter: P", "Raw_type: UINT", "Parameter: Q", "Raw_type: UINT",
                                                 "Default_value: 1 [FIXED]"};
    // Top action means the one CALLER runs, not CALLER. The loop B, X, B is thus reported when
    // CALLER runs B, but not when it runs D, which runs B. Likewise LOW at LEVEL2 is reported
    // directly under TOP at LEVEL3, but LOW at LEVEL1 under MID is not, because MID is not the top
    // action.
    const struct {
        const char *name;
        std::vector<std::string> lines;
        // An empty list means the walk stays silent. The case of Q assigned from P writes its
        // messages out in full, because the line about the toplevel parameter follows the two
        // reference lines that FromCaller would put last.
        std::vector<DRMessage> messages;
    } cases[] = {
        {"recursion back to the top action",
         {"Action: CALLER", "Run_actions: B", "Action: B", "Run_actions: X", "Action: X", "Run_actions: B"},
         FromCaller({Error("Recursive action call B")}, "B")},
        {"recursion below the top action is a silent stop",
         {"Action: CALLER", "Run_actions: D", "Action: D", "Run_actions: B", "Action: B", "Run_actions: X",
          "Action: X", "Run_actions: B"},
         {}},
        {"run action with less detail than the top action",
         {"Action: CALLER", "Run_actions: TOP", "Action: TOP", "Action_level: LEVEL3", "Run_actions: LOW",
          "Action: LOW", "Action_level: LEVEL2"},
         FromCaller({Error("Action LOW has less detail than parent TOP")}, "TOP")},
        {"parameter without value",
         {"Action: CALLER", "Run_actions: NEEDY", "Action: NEEDY", "Action_parameters: P"},
         FromCaller({Error("Parameter P of action NEEDY has no value"), Info("No call value or default value available")},
                    "NEEDY")},
        {"parameter without value one level down",
         {"Action: CALLER", "Run_actions: MID", "Action: MID", "Run_actions: NEEDY", "Action: NEEDY",
          "Action_parameters: P"},
         {}},
        {"FIXED entry given a value by the call",
         {"Action: CALLER", "Run_actions: LOCKED(P=2)", "Action: LOCKED", "Action_parameters: P=1[FIXED]"},
         FromCaller({Error("Parameter P of action LOCKED has FIXED value"), Info("Value overwritten from call parameter list")},
                    "LOCKED")},
        {"FIXED default assigned from the caller's value",
         {"Action: CALLER", "Action_parameters: P=3", "Run_actions: SINK(Q=P)", "Action: SINK",
          "Action_parameters: Q"},
         {Error("Parameter Q has FIXED default value"), Info("Value overwritten from assigned parameter"),
          Info("Referenced by run action SINK"), Info("In action CALLER in exp EXP"),
          Info("Value set by toplevel parameter P")}},
        {"multi-parameter with a parent",
         {"Action: CALLER", "Action_parameters: P=1", "Run_actions: MULTI(P=1 P=2)", "Action: MULTI",
          "Action_type: COMMAND", "Action_parameters: P P"},
         FromCaller({Error("Multi-param P of action MULTI has parent"), Info("Parent not allowed to define multi-params")},
                    "MULTI")},
        {"less detail is tested only below the top action",
         {"Action: CALLER", "Run_actions: TOP", "Action: TOP", "Action_level: LEVEL2", "Run_actions: MID",
          "Action: MID", "Action_level: LEVEL2", "Run_actions: LOW", "Action: LOW", "Action_level: LEVEL1"},
         {}},
    };
    for (const auto &testCase : cases) {
        // A fresh copy for each case, so the lines of one case do not reach the next.
        std::vector<std::string> lines = parameters;
        Append(&lines, testCase.lines);
        EXPECT_EQ(WalkFromCaller(lines), testCase.messages) << testCase.name;
    }
}

TEST_F(DRActionHierarchyChecksTest, WalkStopsAtTheLastLevel)
{
    EXPECT_EQ(WalkFromCaller(Chain(999, 1)), std::vector<DRMessage>{}) << "levels 0 to 998";
    // A0 is level 0, so with 1000 actions A999 would be level 999, one beyond the last allowed.
    // The message names A0, where the walk began, and not the action that was too deep.
    EXPECT_EQ(WalkFromCaller(Chain(1000, 1)), FromCaller({Error("Too many action call levels")}, "A0"));

    // In the whole check every run action starts a walk; only the walk from the caller is too
    // deep, whatever the earlier walks of the same actions found.
    std::vector<std::string> lines = {"Experiment: EXP"};
    // The run action of A0 starts a walk at A1, which has 999 levels up to A999 and just fits.
    // Only CALLER reaches 1000, so exactly one error is expected, and results kept from the
    // shorter walks must not hide it.
    Append(&lines, Chain(1000, 1));
    EXPECT_EQ(CheckLines(lines), FromCaller({Error("Too many action call levels")}, "A0"));
}

// Actions that run the same actions many times are walked once per distinct call and states.
TEST_F(DRActionHierarchyChecksTest, RepeatedCallsAreWalkedOnce)
{
    std::vector<std::string> lines = {"Experiment: EXP"};
    // With 4 runs per level there are 4^49 paths to A49, about 3 x 10^29, so the check can end
    // within the limit only by skipping calls already walked.
    Append(&lines, Chain(50, 4));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CheckLines(lines), std::vector<DRMessage>{});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(DRActionHierarchyChecksTest, ContextsOfModuleStatesAndParameterValues)
{
    // TIMES has a default, so it is the REPEAT resource that is refused for an action repeated by
    // a module state. Value 1 of MODE_SEL runs SELECT, which takes MODE_SEL again, so the loop
    // goes through a parameter value and not through run actions.
    const std::vector<std::string> lines = {
        "Experiment: EXP", "Parameter: TIMES", "Raw_type: UINT", "Resource: REPEAT", "Default_value: 2",
        "Parameter: MODE_SEL", "Raw_type: UINT", "Parameter_value: 1", "Parameter_run: SELECT(MODE_SEL=1)",
        "Action: REP", "Duration: 10", "Separation: 00:01:00", "Action_parameters: TIMES", "Action: SELECT", "Action_parameters: MODE_SEL",
        "Module: DET", "Module_state: ON", "Repeat_action: REP"};
    // The finding of the module state comes before that of the parameter, although the parameter
    // is described first.
    EXPECT_EQ(CheckLines(lines),
              (std::vector<DRMessage>{Error("Illegal REPEAT resource for param TIMES"),
                                      Info("Module state action REP can not be repeated"),
                                      Info("Referenced by repeat action REP of MS ON"), Info("In module DET in exp EXP"),
                                      Error("Recursive parameter MODE_SEL in action SELECT"),
                                      Info("Referenced by run action SELECT of par value"),
                                      Info("In parameter MODE_SEL in exp EXP")}));
}

TEST_F(DRActionHierarchyChecksTest, SettingsOfValueNeedsAndSequenceCommands)
{
    // A command that only hands its parameter down still needs a value for it.
    const std::vector<std::string> handsDown = {"Parameter: P", "Raw_type: UINT", "Action: CALLER",
                                                "Action_type: SEQUENCE", "Run_actions: CMD", "Action: CMD",
                                                "Action_type: COMMAND", "Action_parameters: P", "Run_actions: INT(P=5)",
                                                "Action: INT", "Action_type: INTERNAL", "Action_parameters: P"};
    EXPECT_EQ(WalkFromCaller(handsDown),
              FromCaller({Error("Parameter P of action CMD has no value"), Info("No call value or default value available")},
                         "CMD"));
    // Settings outlast the new syntax data that WalkFromCaller sets up. This one stays at 0 for
    // the remaining cases of the test.
    SetSetting(CMD_LVL_NEEDS_VALUE, 0);
    EXPECT_EQ(WalkFromCaller(handsDown), std::vector<DRMessage>{});

    // A SEQUENCE names every command parameter that is not FIXED.
    const std::vector<std::string> unnamed = {"Parameter: P", "Raw_type: UINT", "Default_value: 1",
                                              "Action: CALLER", "Action_type: SEQUENCE", "Run_actions: CMD",
                                              "Action: CMD", "Action_type: COMMAND", "Action_parameters: P"};
    // The default 1 satisfies the need for a value. With the setting below switched on, the run of
    // CMD must still name P, even though a value is available.
    EXPECT_EQ(WalkFromCaller(unnamed), std::vector<DRMessage>{});
    SetSetting(CHECK_CMD_EDIT_PARS, 1);
    EXPECT_EQ(WalkFromCaller(unnamed),
              FromCaller({Error("Parameter P of action CMD not in list"), Info("Non-fixed CMD param shall be defined in SEQ")},
                         "CMD"));
    // Set back so that the following cases depend only on their own setting.
    SetSetting(CHECK_CMD_EDIT_PARS, 0);

    // A FIXED command parameter is not assigned a SEQUENCE parameter without value.
    const std::vector<std::string> fixedFromSequence = {
        "Parameter: S", "Raw_type: UINT", "Parameter: P", "Raw_type: UINT", "Action: CALLER",
        "Action_type: SEQUENCE", "Action_parameters: S", "Run_actions: CMD(P=S)", "Action: CMD",
        "Action_type: COMMAND", "Action_parameters: P[FIXED]"};
    // S has no value in CALLER, and P of CMD is marked FIXED without a value. The assignment P=S
    // is accepted here and refused once the setting is 0.
    EXPECT_EQ(WalkFromCaller(fixedFromSequence), std::vector<DRMessage>{});
    SetSetting(ALLOW_SEQ_FIXED_CMD, 0);
    EXPECT_EQ(WalkFromCaller(fixedFromSequence),
              FromCaller({Error("Parameter P of action CMD has FIXED value"), Info("Invalid assignment of SEQUENCE parameter S")},
                         "CMD"));
    SetSetting(ALLOW_SEQ_FIXED_CMD, 1);

    // A SEQUENCE level may need values of what it hands down.
    const std::vector<std::string> sequenceHandsDown = {
        "Parameter: P", "Raw_type: UINT", "Action: CALLER", "Run_actions: SEQ", "Action: SEQ",
        "Action_type: SEQUENCE", "Action_parameters: P", "Run_actions: CMD(P=5)", "Action: CMD",
        "Action_type: COMMAND", "Action_parameters: P"};
    // SEQ is both the top action and the SEQUENCE in question. Its P is open although CMD receives
    // 5, which is accepted until the setting asks for values at this level; for commands the need
    // applies from the start.
    EXPECT_EQ(WalkFromCaller(sequenceHandsDown), std::vector<DRMessage>{});
    SetSetting(SEQ_LVL_NEEDS_VALUE, 1);
    EXPECT_EQ(WalkFromCaller(sequenceHandsDown),
              FromCaller({Error("Parameter P of action SEQ has no value"), Info("No call value or default value available")},
                         "SEQ"));
}

// The analysis of an action's entries is kept in the entries and taken from there later.
TEST_F(DRActionHierarchyChecksTest, AnalysisIsKeptInTheEntries)
{
    const std::vector<std::string> lines = {"Parameter: P", "Raw_type: UINT", "Action: CALLER", "Run_actions: NEEDY",
                                            "Action: NEEDY", "Action_parameters: P"};
    // The four messages are the error, its explanation and the two reference lines. The checks
    // after this read what that walk left behind, so they make no sense without it.
    ASSERT_EQ(WalkFromCaller(lines).size(), 4u);
    // This is the entry in NEEDY's own parameter list, not one of the call, so walks from other
    // callers would meet the same kept analysis.
    DRParameterCall_t *entry = DRGetActionL("EXP", "NEEDY")->parameter[0];
    EXPECT_EQ(entry->callInfo[DR_CALL_INFO_ANALYSED], 1);
    EXPECT_EQ(entry->callInfo[DR_CALL_INFO_COMPUTED], 0);
    // The walk also stores the record it found for the label in the run action.
    EXPECT_EQ(DRGetActionL("EXP", "CALLER")->runAction[0]->cachedAction, DRGetActionL("EXP", "NEEDY"));

    // A later walk takes the kept analysis: marked computed, the parameter needs no value.
    entry->callInfo[DR_CALL_INFO_COMPUTED] = 1;
    // Called directly because WalkFromCaller would free the records, and the mark just set would
    // go with them.
    DRCheckActionCall(DRGetActionL("EXP", "CALLER")->runAction[0], DR_REFERENCE_RUN_ACTION, "EXP", "CALLER", nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});
}

}  // namespace
