#include <string>
#include <vector>

#include "ConfigReader.h"
#include "TEActionRunFixture.h"
#include "TEModeHandler.h"
#include "TEStateParameters.h"
#include "TETimelineHandler.h"

namespace {

// What a step left of the experiment before its flags are reset.
struct NeutralChangeStep {
    std::string mode;
    double modelledPower;
    unsigned int level;
    int32_t stateChanged;
    int32_t keptModelling;
};

// Runs of one experiment stepped at 60 s, with what each step left of it. For the restarts, module
// MOD_A in state ON restarts A (120 s), MOD_B in state ON restarts B (180 s): A restarts every
// second step, B every third, A alone at 120 s, B alone at 180 s, both at 360 s and 720 s; nothing
// restarts at 60, 300, 420 and 660 s.
class TENeutralChangeTest : public TEActionRunTest {
protected:
    // Mode NOMINAL takes its power from the state parameter LEVEL (Watts), whose default is
    // initialLevel.
    void DescribeLevelMode(unsigned int initialLevel = 0)
    {
        CRDetailLevel = 3;
        DRMode_t* mode = DRAddMode(experiment_, "NOMINAL");
        QUORStringCopy(mode->powerParameter, sizeof(mode->powerParameter), "LEVEL");
        DRParameter_s* level = TEDescribeParameter(experiment_, "LEVEL", TEUnsignedValue(initialLevel));
        level->hasUnit = 1;
        level->unit = DRDuplicateText("Watts");
    }

    // In mode NOMINAL, at their starts A sets LEVEL to levelA and B to levelB.
    void DescribeRun(unsigned int levelA, unsigned int levelB, double powerIncreaseOfA = 0.0)
    {
        DescribeLevelMode();
        DRAction_t* a = DescribeRestarting("MOD_A", "A", 120.0);
        a->powerIncrease[0] = powerIncreaseOfA;
        SetLevelAtStart(a, levelA);
        SetLevelAtStart(DescribeRestarting("MOD_B", "B", 180.0), levelB);
        StartIn("NOMINAL");
    }

    // Modes M1 (10 W) and M2 (20 W); A's parameter CHOICE_A and B's CHOICE_B hold "ON", whose
    // value entry sets the mode at the start: M1 for A, M2 for B.
    void DescribeModeRun()
    {
        CRDetailLevel = 3;
        DRAddMode(experiment_, "M1")->nominalPower = 10.0;
        DRAddMode(experiment_, "M2")->nominalPower = 20.0;
        TEDescribeParameter(experiment_, "LEVEL", TEUnsignedValue(0));
        DescribeChoice(DescribeRestarting("MOD_A", "A", 120.0), "CHOICE_A", "M1");
        DescribeChoice(DescribeRestarting("MOD_B", "B", 180.0), "CHOICE_B", "M2");
        StartIn("M1");
    }

    void StartIn(const char* mode)
    {
        Start();
        TEUpdateMode("EXP", mode, "Direct MODE", TE_SET_BY_ACTION);
        TEUpdateModuleState("EXP", "MOD_A", "ON", "Direct MS", TE_SET_BY_ACTION);
        TEUpdateModuleState("EXP", "MOD_B", "ON", "Direct MS", TE_SET_BY_ACTION);
    }

    DRAction_t* DescribeRestarting(const char* module, const char* action, double duration)
    {
        TEDescribeRestartingModule(experiment_, module, action);
        return AddAction(action, DR_ACTION_TYPE_INTERNAL, duration);
    }

    static void SetLevelAtStart(DRAction_t* action, unsigned int level)
    {
        DRAppendToList(&action->updateAtStart, &action->nrOfUpdatesAtStart, TENewStateParameterUpdate("LEVEL", level));
    }

    void DescribeChoice(DRAction_t* action, const char* parameter, const char* mode)
    {
        DRParamValueDef_t* entry = TEDescribeOnChoice(experiment_, parameter);
        entry->hasUAS = 1;
        entry->uas = TENewUpdate(DR_UPDATE_MODE);
        QUORStringCopy(entry->uas->mode, sizeof(entry->uas->mode), mode);
        TEDescribeActionParam(action, parameter);
    }

    NeutralChangeStep StepAndKeep(double dateTime)
    {
        TECurrentDateTime = dateTime;
        TimelineExecutorTimeStepPreReset();
        TimelineExecutorTimeStep();
        const TEExperiment_t* experiment = TEExperiment[0];
        const NeutralChangeStep step = {experiment->modeLabel, experiment->modelledPower.value,
                                         TEStateParam[TEGetStateParamID("EXP", "LEVEL")]->value.unsignedValue,
                                         experiment->stateChanged, experiment->keptModelling};
        TimelineExecutorTimeStepResetChanges();
        return step;
    }

    // The steps from 0 s to 720 s at 60 s.
    std::vector<NeutralChangeStep> Run()
    {
        std::vector<NeutralChangeStep> steps;
        for (double t = 0.0; t <= 720.0; t += 60.0) {
            steps.push_back(StepAndKeep(t));
        }
        return steps;
    }
};

// A restart whose update gives LEVEL a new value changes what the mode's power reads: the
// modelling follows LEVEL at every step, also when that restart is the only change of the step.
TEST_F(TENeutralChangeTest, ARestartThatChangesAStateParameterIsModelledAgain)
{
    DescribeRun(1, 2);
    const std::vector<NeutralChangeStep> steps = Run();
    for (size_t i = 0; i < steps.size(); i++) {
        SCOPED_TRACE(i * 60);
        EXPECT_EQ(steps[i].modelledPower, static_cast<double>(steps[i].level));
    }
    // A alone at 120 s sets LEVEL back to 1, B alone at 180 s to 2.
    EXPECT_EQ(steps[2].level, 1u);
    EXPECT_EQ(steps[2].stateChanged, 1);
    EXPECT_EQ(steps[3].level, 2u);
    EXPECT_EQ(steps[3].stateChanged, 1);
}

// A value entry's update may change the mode at a restart: the modelling then follows the mode.
TEST_F(TENeutralChangeTest, ARestartWhoseValueEntrySetsTheModeIsModelledAgain)
{
    DescribeModeRun();
    const std::vector<NeutralChangeStep> steps = Run();
    for (size_t i = 0; i < steps.size(); i++) {
        SCOPED_TRACE(i * 60);
        EXPECT_EQ(steps[i].modelledPower, steps[i].mode == "M1" ? 10.0 : 20.0);
    }
    // A alone at 120 s sets M1, B alone at 180 s M2.
    EXPECT_EQ(steps[2].mode, "M1");
    EXPECT_EQ(steps[3].mode, "M2");
}

struct NeutralRestartCase {
    const char* name;
    double powerIncreaseOfA;
    int32_t restartOfAChangesState;
    double power;
};

class TENeutralRestartCaseTest : public TENeutralChangeTest,
                                 public ::testing::WithParamInterface<NeutralRestartCase> {};

// Restarts that set LEVEL to the value it holds leave the modelling as it was: the experiment's
// state is not taken as changed for them (the modelled power stays), while the envelope hooks and
// the fields of view still see a restart. A restart of an action that adds power is modelled
// again each time.
TEST_P(TENeutralRestartCaseTest, ARestartIsModelledAgainOnlyWhenItCanChangeTheModelling)
{
    const NeutralRestartCase& c = GetParam();
    DescribeRun(1, 1, c.powerIncreaseOfA);
    const std::vector<NeutralChangeStep> steps = Run();
    for (size_t i = 1; i < steps.size(); i++) {
        SCOPED_TRACE(i * 60);
        EXPECT_EQ(steps[i].modelledPower, c.power);
    }
    // The steps in which nothing restarts, in which A or B restarts alone, and in which both do
    // (their order then decides keptModelling, which is not checked: -1).
    const int32_t ofA = c.restartOfAChangesState;
    const struct {
        const char* what;
        std::vector<size_t> steps;
        int32_t stateChanged;
        int32_t kept;
    } groups[] = {
        {"nothing restarts", {1, 5, 7, 11}, 0, 0},
        {"A alone", {2, 4, 8, 10}, ofA, !ofA},
        {"B alone", {3, 9}, 0, 1},
        {"both", {6, 12}, ofA, -1},
    };
    for (const auto& group : groups) {
        for (const size_t step : group.steps) {
            SCOPED_TRACE(std::string(group.what) + " at " + std::to_string(step * 60));
            EXPECT_EQ(steps[step].stateChanged, group.stateChanged);
            if (group.kept >= 0) {
                EXPECT_EQ(steps[step].keptModelling, group.kept);
            }
        }
    }
}

struct NeutralTimelineCase {
    const char* name;
    double powerIncrease;
    unsigned int levelAtStart;
    // Whether the start, the repetition and the ends of the action are modelled again.
    int32_t startChangesState;
    int32_t repetitionChangesState;
    int32_t endChangesState;
    double runningPower;  // while the action runs
    double afterPower;    // after its runs
};

class TENeutralTimelineCaseTest : public TENeutralChangeTest,
                                  public ::testing::WithParamInterface<NeutralTimelineCase> {};

// LEVEL holds 1. A timeline entry at 60 s runs C (120 s, of no type) twice, 240 s apart: C starts
// at 60 s and 300 s and ends at 180 s and 420 s. A start, repetition or end of an action that adds
// nothing to the modelling, and whose update gives LEVEL the value it holds, leaves the state not
// taken as changed (keptModelling instead); one that adds power, or gives LEVEL a new value, is
// modelled again.
TEST_P(TENeutralTimelineCaseTest, ATimelineActionIsModelledAgainOnlyWhenItCanChangeTheModelling)
{
    const NeutralTimelineCase& c = GetParam();
    DescribeLevelMode(1);
    DRAction_t* action = AddAction("C", DR_ACTION_TYPE_NONE, 120.0);
    action->powerIncrease[0] = c.powerIncrease;
    SetLevelAtStart(action, c.levelAtStart);
    AddRepeatedEntry(60.0, "C", 2, 240.0);
    Start();
    TEUpdateMode("EXP", "NOMINAL", "Direct MODE", TE_SET_BY_ACTION);
    const std::vector<NeutralChangeStep> steps = Run();
    const struct {
        const char* what;
        size_t step;
        int32_t changes;  // C starts, repeats or ends in the step
        int32_t stateChanged;
        double power;
    } expected[] = {
        {"start", 1, 1, c.startChangesState, c.runningPower},
        {"running", 2, 0, 0, c.runningPower},
        {"end", 3, 1, c.endChangesState, c.afterPower},
        {"waiting", 4, 0, 0, c.afterPower},
        {"repetition", 5, 1, c.repetitionChangesState, c.runningPower},
        {"end of the repetition", 7, 1, c.endChangesState, c.afterPower},
        {"after the runs", 8, 0, 0, c.afterPower},
    };
    for (const auto& step : expected) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(steps[step.step].stateChanged, step.stateChanged);
        EXPECT_EQ(steps[step.step].keptModelling, step.changes && !step.stateChanged);
        EXPECT_EQ(steps[step.step].modelledPower, step.power);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TimelineRuns, TENeutralTimelineCaseTest,
    ::testing::Values(NeutralTimelineCase{"NothingChanges", 0.0, 1, 0, 0, 0, 1.0, 1.0},
                      NeutralTimelineCase{"PowerIncrease", 4.0, 1, 1, 1, 1, 5.0, 1.0},
                      NeutralTimelineCase{"NewLevel", 0.0, 3, 1, 0, 0, 3.0, 3.0}),
    [](const ::testing::TestParamInfo<NeutralTimelineCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Restarts, TENeutralRestartCaseTest,
                         ::testing::Values(NeutralRestartCase{"NoFigures", 0.0, 0, 1.0},
                                           NeutralRestartCase{"PowerIncrease", 4.0, 1, 5.0}),
                         [](const ::testing::TestParamInfo<NeutralRestartCase>& info) { return info.param.name; });

}  // namespace
