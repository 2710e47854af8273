/*
 * Checks how the executor changes modes and module states, and how each can drive the other. The
 * tests build description records for an experiment EXP, hand them over with Describe and
 * initialise the executor, in that order. They then call the update or consistency functions and
 * read the results from the executor's global lists of changes, conflicts and log lines. Two set
 * kinds are covered: a mode that sets the states of its modules, and module states that select the
 * mode. Trigger calls are caught by two recording functions, installed after initialisation so
 * that only the test's own changes are logged.
 */
#include <string>
#include <vector>

#include "TEActionHandler.h"
#include "TEActionTestSupport.h"
#include "TEModeHandler.h"
#include "TETestSupport.h"

namespace {

using Text = std::vector<std::string>;

// Trigger calls in the order received, written as "fire 7 LABEL" or "deactivate 9".
std::vector<std::string> triggerCalls;
// The record kind that the fired identifiers are bound to: modes or module states.
bool triggersOnModes = true;

// The record arrives untyped, so triggersOnModes decides the cast. A test that fires module-state
// triggers must clear the flag first, or the label would be read through the wrong type. A null
// record is written as "-".
int RecordingTrigger(unsigned int id, void* record)
{
    const char* label = record == nullptr ? "-"
                        : triggersOnModes ? static_cast<DRMode_t*>(record)->label
                                          : static_cast<DRModuleState_t*>(record)->label;
    triggerCalls.push_back("fire " + std::to_string(id) + " " + label);
    return 0;
}

// Leaves the record out of the text, so tests compare deactivations by identifier only.
int RecordingDeactivation(unsigned int id, void*)
{
    triggerCalls.push_back("deactivate " + std::to_string(id));
    return 0;
}

// Appends one item of a mode's module-state list.
void ListState(DRMode_t* mode, const char* module, const char* state, int groupStart = 0, int isNot = 0)
{
    // Module and state are stored as names, so a mode can list a module that is described later or
    // not at all. The order of calls matters: an item with groupStart 1 opens a new group and
    // those with 0 continue it.
    DRModuleStateRef_t* item = DRNewRecord<DRModuleStateRef_t>();
    QUORStringCopy(item->module, sizeof(item->module), module);
    QUORStringCopy(item->moduleState, sizeof(item->moduleState), state);
    item->isCondition = groupStart;
    item->isNot = isNot;
    DRAppendToList(&mode->moduleState, &mode->nrOfModuleStates, item);
}

// Put the intended starting state first: without a mode that sets it, a module starts in the first
// state described.
void AddModule(DRExperiment_t* experiment, const char* label, std::vector<const char*> states)
{
    DRModule_t* module = DRAddModule(experiment, label);
    for (const char* state : states) {
        DRAddModuleState(module, state);
    }
}

// The recorder's list and flag are globals shared by the tests here, so each test starts by
// resetting them.
class TEModeHandlerTest : public TEExecutorTest {
protected:
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        triggerCalls.clear();
        triggersOnModes = true;
    }

    void TearDown() override
    {
        // Removed before the base tear-down, so that nothing run there or in a later test reaches
        // the recorders.
        QUORNG_PluginAPI = nullptr;
        QUORNG_DeactivationPtr = nullptr;
        TEExecutorTest::TearDown();
    }

    // Valid only after initialisation, and it relies on EXP being the first experiment described.
    static TEExperiment_t* Experiment() { return TEExperiment[0]; }
    // The label must be one that the test described, since the looked-up index is used without a
    // check.
    static TEModule_t* Module(const char* label) { return Experiment()->modules[TEGetModuleID("EXP", label)]; }
};

// An experiment whose modes set module states: A sets M1 ON, B sets M1 OFF.
class TEModesSetStatesTest : public TEModeHandlerTest {
protected:
    void SetUp() override
    {
        TEModeHandlerTest::SetUp();
        DRExperiment_t* experiment = DRAddExperiment("EXP");
        // With this kind the mode is in charge: entering it sets the module states it lists.
        experiment->moduleStateSetKind = DR_SET_KIND_UNCONDITIONAL;
        DRMode_t* a = DRAddMode(experiment, "A");
        DRMode_t* b = DRAddMode(experiment, "B");
        ListState(a, "M1", "ON");
        ListState(b, "M1", "OFF");
        AddModule(experiment, "M1", {"ON", "OFF"});
        Describe();
        TimelineExecutorInitialise();
        // Drops whatever initialisation reported, so a test sees only the conflicts it causes.
        TEResetConflicts();
    }
};

TEST_F(TEModesSetStatesTest, AModeChangeRecordsItAndSetsTheModuleStatesOfTheNewMode)
{
    ASSERT_STREQ(Experiment()->modeLabel, "A");
    ASSERT_STREQ(Module("M1")->stateLabel, "ON");
    // The labels are given in lower case on purpose: they still match, and the change is recorded
    // with the spelling of the description.
    TEUpdateMode("exp", "b", "Direct MODE", TE_SET_BY_ACTION);

    EXPECT_STREQ(Experiment()->modeLabel, "B");
    EXPECT_EQ(Experiment()->modeChanged, 1);
    EXPECT_EQ(Experiment()->stateChanged, 1);
    ASSERT_EQ(TENrOfModeChanges, 1);
    EXPECT_STREQ(TEModeChange[0].experiment, "EXP");
    EXPECT_STREQ(TEModeChange[0].previousMode, "A");
    EXPECT_STREQ(TEModeChange[0].newMode, "B");
    EXPECT_EQ(TEModeChange[0].source, TE_SET_BY_ACTION);
    // One call leaves two records with different sources: the mode change belongs to the action,
    // the resulting change of M1 from ON to OFF to the mode.
    ASSERT_EQ(TENrOfModuleStateChanges, 1);
    EXPECT_STREQ(TEModuleStateChange[0].module, "M1");
    EXPECT_STREQ(TEModuleStateChange[0].previousState, "ON");
    EXPECT_STREQ(TEModuleStateChange[0].newState, "OFF");
    EXPECT_EQ(TEModuleStateChange[0].source, TE_SET_BY_MODE);
    EXPECT_STREQ(Module("M1")->stateLabel, "OFF");
    EXPECT_EQ(Module("M1")->stateSource, TE_SET_BY_MODE);
    // The mode's own setting of its module states is no overwrite.
    EXPECT_EQ(TEConflictTexts(), Text{});
}

// Mode B leaves M1 OFF with the mode as its source. SWITCH_ON overwrites that, which is reported,
// and the source becomes the action. SWITCH_OFF then replaces a state set by an action, so no
// second conflict appears.
TEST_F(TEModesSetStatesTest, AnActionChangingAStateThatTheModeSetReportsTheOverwriteOnce)
{
    TEUpdateMode("EXP", "B", "Direct MODE", TE_SET_BY_ACTION);
    TEUpdateModuleState("EXP", "M1", "ON", "SWITCH_ON", TE_SET_BY_ACTION);
    TEUpdateModuleState("EXP", "M1", "OFF", "SWITCH_OFF", TE_SET_BY_ACTION);
    EXPECT_EQ(TEConflictTexts(), Text{"UPDATE_MS_MODE SWITCH_ON updating M1 ON overwrites mode"});
    EXPECT_EQ(TEConflict[0].severity, TE_CONFLICT_WARNING);
    EXPECT_STREQ(TEConflict[0].group, "MODE_MS");
    // The mode's own change from ON to OFF counts too, followed by those of the two actions.
    EXPECT_EQ(TENrOfModuleStateChanges, 3);
    EXPECT_EQ(Module("M1")->stateSource, TE_SET_BY_ACTION);
}

TEST_F(TEModesSetStatesTest, TheInitialModuleStateThatContradictsTheModeIsReplaced)
{
    // Mode A lists M1 as ON, so an initial OFF contradicts it and the check has something to
    // correct.
    TEInitialiseModuleState("EXP", "M1", "OFF");
    TECheckModeMSConsistency();
    EXPECT_EQ(TEConflictTexts(),
              Text{"INIT_MODE_MS EXP: Initial module state OFF inconsistent with mode A - setting state to ON"});
    EXPECT_STREQ(Module("M1")->stateLabel, "ON");
    EXPECT_EQ(Module("M1")->stateSource, TE_SET_BY_MODE);
    // A correction of initial values is reported as a conflict but not recorded as a change.
    EXPECT_EQ(TENrOfModuleStateChanges, 0);
}

TEST_F(TEModesSetStatesTest, AtTheModeDetailLevelTheModeLeavesTheModuleStatesAlone)
{
    // At this level the mode itself still changes, but M1 keeps ON although mode B lists OFF.
    CRDetailLevel = 0;
    TEUpdateMode("EXP", "B", "Direct MODE", TE_SET_BY_ACTION);
    EXPECT_STREQ(Module("M1")->stateLabel, "ON");
    EXPECT_EQ(TENrOfModuleStateChanges, 0);
}

TEST_F(TEModeHandlerTest, TheInternalClockStartsFromAnOffModeAndRestartsOnReset)
{
    DRExperiment_t* described = DRAddExperiment("EXP");
    // OFF is described first because the run starts in the first mode, and the first step needs to
    // leave an OFF clock.
    const struct {
        const char* label;
        int clock;
    } modes[] = {{"OFF", TE_CLOCK_OFF}, {"ON", TE_CLOCK_ON}, {"ON2", TE_CLOCK_ON}, {"RESET", TE_CLOCK_RESET}};
    for (const auto& mode : modes) {
        DRAddMode(described, mode.label)->internalClock = mode.clock;
    }
    Describe();
    TimelineExecutorInitialise();
    TEExperiment_t* experiment = Experiment();

    const struct {
        const char* mode;
        double clockBefore;
        double clockAfter;
    } steps[] = {
        {"ON", 50.0, 0.0},     // OFF to ON starts at 0
        {"ON2", 50.0, 50.0},   // ON to ON continues
        {"RESET", 50.0, 0.0},  // a RESET mode restarts
        {"ON", 50.0, 50.0},    // RESET to ON continues
        {"OFF", 50.0, 50.0},   // the clock of an OFF mode stands still
        {"ON", 50.0, 0.0},
    };
    // The steps form a chain, each starting in the mode the previous one left. The clock is set to
    // 50 before each change, so a restart shows as 0 and a clock left alone as 50.
    for (const auto& step : steps) {
        experiment->internalClock = step.clockBefore;
        TEUpdateMode("EXP", step.mode, "Direct MODE", TE_SET_BY_ACTION);
        EXPECT_EQ(experiment->internalClock, step.clockAfter) << step.mode;
    }
    EXPECT_EQ(experiment->clockState, TE_CLOCK_ON);
}

// Going from A to B fires the start of B, then the end, deactivation and transition of A. The end
// trigger also receives the new mode, hence "fire 2 B". Identifier 1 is missing because A was
// entered during initialisation, before the recorders were installed.
TEST_F(TEModeHandlerTest, TriggersOfEntryExitDeactivationAndTransitionFireWithTheirRecords)
{
    DRExperiment_t* described = DRAddExperiment("EXP");
    DRMode_t* a = DRAddMode(described, "A");
    DRMode_t* b = DRAddMode(described, "B");
    DRMode_t* c = DRAddMode(described, "C");
    a->startTriggerId = 1;
    a->endTriggerId = 2;
    a->deactivationTriggerId = 3;
    a->transitionTriggerId = 4;
    // The transition trigger is tied to this target, so the change from A to B fires identifier 4.
    QUORStringCopy(a->transitionTarget, sizeof(a->transitionTarget), "B");
    b->startTriggerId = 5;
    b->endTriggerId = 6;
    c->startTriggerId = 0;  // none
    Describe();
    TimelineExecutorInitialise();
    QUORNG_PluginAPI = RecordingTrigger;
    QUORNG_DeactivationPtr = RecordingDeactivation;

    TEUpdateMode("EXP", "B", "Direct MODE", TE_SET_BY_ACTION);
    EXPECT_EQ(triggerCalls, (Text{"fire 5 B", "fire 2 B", "deactivate 3", "fire 4 B"}));
    // Entering the current mode again records nothing but fires entry and exit.
    triggerCalls.clear();
    TEUpdateMode("EXP", "B", "Direct MODE", TE_SET_BY_ACTION);
    // Both identifiers belong to B, which is entered and left at once; the count of mode changes
    // stays at 1.
    EXPECT_EQ(triggerCalls, (Text{"fire 5 B", "fire 6 B"}));
    EXPECT_EQ(TENrOfModeChanges, 1);
    triggerCalls.clear();
    TEUpdateMode("EXP", "C", "TRIGGER", TE_SET_BY_PLUGIN);
    // C has identifier 0 and so fires nothing on entry. B has no deactivation or transition
    // trigger, which leaves only its end trigger, called with the new mode C.
    EXPECT_EQ(triggerCalls, (Text{"fire 6 C"}));
    EXPECT_EQ(Experiment()->modeSource, TE_SET_BY_PLUGIN);
}

// Unlike a mode's end trigger, that of a module state receives the state being left: 11 comes with
// OFF, while the start and transition triggers come with ON.
TEST_F(TEModeHandlerTest, ModuleStateTriggersFireWithTheNewAndThePreviousState)
{
    DRExperiment_t* described = DRAddExperiment("EXP");
    DRModule_t* module = DRAddModule(described, "M1");
    DRModuleState_t* off = DRAddModuleState(module, "OFF");
    DRModuleState_t* on = DRAddModuleState(module, "ON");
    off->endTriggerId = 11;
    off->deactivationTriggerId = 12;
    off->transitionTriggerId = 13;
    QUORStringCopy(off->transitionTarget, sizeof(off->transitionTarget), "ON");
    on->startTriggerId = 14;
    Describe();
    TimelineExecutorInitialise();
    ASSERT_STREQ(Module("M1")->stateLabel, "OFF");
    QUORNG_PluginAPI = RecordingTrigger;
    QUORNG_DeactivationPtr = RecordingDeactivation;
    // Must precede the update, because from here on the recorder is handed module states.
    triggersOnModes = false;

    TEUpdateModuleState("EXP", "M1", "ON", "TRIGGER", TE_SET_BY_PLUGIN);
    EXPECT_EQ(triggerCalls, (Text{"fire 14 ON", "fire 11 OFF", "deactivate 12", "fire 13 ON"}));
    EXPECT_EQ(Module("M1")->stateSource, TE_SET_BY_PLUGIN);
}

TEST_F(TEModeHandlerTest, AModeOrStateThatTheDescriptionLacksAbortsTheRunAndChangesNothing)
{
    DRExperiment_t* described = DRAddExperiment("EXP");
    DRAddMode(described, "A");
    DRAddModuleState(DRAddModule(described, "M1"), "OFF");
    Describe();
    TimelineExecutorInitialise();

    TEUpdateMode("EXP", "NOMODE", "TRIGGER", TE_SET_BY_PLUGIN);
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    // Called although the run is already aborted, to show that this path too reports its own error
    // and leaves the state as it was.
    TEUpdateModuleState("EXP", "M1", "NOSTATE", "TRIGGER", TE_SET_BY_PLUGIN);
    EXPECT_STREQ(Experiment()->modeLabel, "A");
    EXPECT_STREQ(Module("M1")->stateLabel, "OFF");
    // Neither count can be negative, so a sum of 0 means that both lists are empty.
    EXPECT_EQ(TENrOfModeChanges + TENrOfModuleStateChanges, 0);
    const Text lines = Lines();
    // Each failed call writes five lines, so the report of the second starts at index 5.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "TimelineExecutor: Error: An internal error [code 2010] has occurred");
    EXPECT_EQ(lines[4], "TimelineExecutor: Error: Internal error found");
    EXPECT_EQ(lines[5], "TimelineExecutor: Error: An internal error [code 2013] has occurred");
}

// The first state of module M1 runs KEEP from the initialisation; KEEP changes the mode or a
// module state at its start, which rebuilds the routes of the experiment's actions. Mode ON lists
// M1's state WARM, mode SCAN lists none. The initialisation completes with the change in force and
// every route built.
TEST_F(TEModeHandlerTest, AModuleStateActionChangingTheModeAtInitialisationTakesEffectWithItsRoutes)
{
    const struct {
        int type;
        const char* mode;
        const char* state;
        const char* expectedMode;
        // The state expected of M2, not of M1, which stays WARM in every case. Only the third case
        // moves M2 from A to B, and there the mode stays OFF.
        const char* expectedState;
    } cases[] = {
        {DR_UPDATE_MODE, "ON", "", "ON", "A"},    // the new mode sets M1's state again
        {DR_UPDATE_MODE, "SCAN", "", "SCAN", "A"},
        {DR_UPDATE_MS, "", "B", "OFF", "B"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.expectedMode + std::string(" ") + testCase.expectedState);
        DRExperiment_t* described = DRAddExperiment("EXP");
        described->moduleStateSetKind = DR_SET_KIND_UNCONDITIONAL;
        DRAddMode(described, "OFF");
        ListState(DRAddMode(described, "ON"), "M1", "WARM");
        DRAddMode(described, "SCAN");
        DRModule_t* m1 = DRAddModule(described, "M1");
        DRModuleState_t* warm = DRAddModuleState(m1, "WARM");
        // Binds KEEP to the state M1 starts in, so the action starts, and its update applies,
        // while initialisation is still under way.
        warm->hasRepeatAction = 1;
        warm->repeatAction = TENewActionCall("KEEP");
        DRAddModuleState(m1, "COLD");
        AddModule(described, "M2", {"A", "B"});
        DRAction_t* keep = DRAddAction(described, "KEEP");
        keep->type = DR_ACTION_TYPE_BACKGROUND;
        keep->duration = 600.0;
        // The same update record serves all cases. Its type decides which fields count, so the
        // mode cases leave M2 in A even though its name is filled in.
        DRUpdate_t* update = TENewUpdate(testCase.type);
        QUORStringCopy(update->mode, sizeof(update->mode), testCase.mode);
        QUORStringCopy(update->module, sizeof(update->module), "M2");
        QUORStringCopy(update->moduleState, sizeof(update->moduleState), testCase.state);
        DRAppendToList(&keep->updateAtStart, &keep->nrOfUpdatesAtStart, update);
        Describe();

        TimelineExecutorInitialise();
        EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
        EXPECT_EQ(Lines(), Text{});
        EXPECT_STREQ(Experiment()->modeLabel, testCase.expectedMode);
        EXPECT_STREQ(Module("M1")->stateLabel, "WARM");
        EXPECT_STREQ(Module("M2")->stateLabel, testCase.expectedState);
        const TEAction_t* action = TEAction[TEGetActionID("EXP", "KEEP")];
        EXPECT_EQ(action->state, TE_ACTION_RUNNING);
        EXPECT_EQ(action->nominalSourceFlow.sameAsDefault, 1);
        // Each case describes EXP anew, so both sets of records must go. The executor is cleaned
        // up first, because its records refer to the description.
        TimelineExecutorCleanup();
        DRFreeDescriptionRecords();
    }
}

// Mode M holds with A in s1 and B in s2, or with A in s3; mode N holds with A in s1 or s2 and
// B in s3; mode X holds while A is not in s1.
class TEConditionGroupsTest : public TEModeHandlerTest {
protected:
    void SetUp() override
    {
        TEModeHandlerTest::SetUp();
        DRExperiment_t* experiment = DRAddExperiment("EXP");
        // Here the direction is reversed: the module states are conditions, and the mode follows
        // from them.
        experiment->moduleStateSetKind = DR_SET_KIND_CONDITIONAL;
        DRAddMode(experiment, "IDLE");
        DRMode_t* m = DRAddMode(experiment, "M");
        ListState(m, "A", "s1", 1);
        ListState(m, "B", "s2");
        ListState(m, "A", "s3", 1);
        DRMode_t* n = DRAddMode(experiment, "N");
        // Two states of the same module within one group are alternatives, while different modules
        // must all match. N therefore needs A in s1 or s2, together with B in s3.
        ListState(n, "A", "s1", 1);
        ListState(n, "A", "s2");
        ListState(n, "B", "s3");
        DRMode_t* x = DRAddMode(experiment, "X");
        ListState(x, "A", "s1", 1, 1);
        ListState(x, "C", "on", 0, 1);  // module C is not described: the NOT item holds
        AddModule(experiment, "A", {"s0", "s1", "s2", "s3"});
        AddModule(experiment, "B", {"s0", "s2", "s3"});
        Describe();
        TimelineExecutorInitialise();
    }

    // Evaluates the conditions of one mode without changing the current mode.
    static int Holds(const char* mode)
    {
        return TECheckModeMSConditions(Experiment(), DRGetModeL("EXP", mode));
    }
};

TEST_F(TEConditionGroupsTest, AGroupHoldsWhenEachNamedModuleIsInOneOfItsListedStates)
{
    // In the row s2, s3, for example, both groups of M fail because A is in neither s1 nor s3. N
    // holds through its second state for A, and X holds because A is not in s1.
    const struct {
        const char* a;
        const char* b;
        int m;
        int n;
        int x;
    } cases[] = {
        {"s3", "s0", 1, 0, 1},  // M's second group
        {"s1", "s2", 1, 0, 0},  // M's first group
        {"s1", "s0", 0, 0, 0},  // B in another state
        {"s2", "s3", 0, 1, 1},  // the states listed for A are alternatives
        {"s1", "s3", 0, 1, 0},
        {"s0", "s3", 0, 0, 1},
    };
    for (const auto& c : cases) {
        // The labels are written straight into the records rather than through an update, so no
        // mode is selected in between and only the conditions are tested.
        QUORStringCopy(Module("A")->stateLabel, TE_LABEL_LENGTH, c.a);
        QUORStringCopy(Module("B")->stateLabel, TE_LABEL_LENGTH, c.b);
        EXPECT_EQ(Holds("M"), c.m) << c.a << " " << c.b;
        EXPECT_EQ(Holds("N"), c.n) << c.a << " " << c.b;
        EXPECT_EQ(Holds("X"), c.x) << c.a << " " << c.b;
        // IDLE lists no module states, and an empty list counts as not fulfilled.
        EXPECT_EQ(Holds("IDLE"), 0);
    }
}

// Once B is in s2 and A in s1, the first group of M is complete, while X no longer holds because A
// has reached s1. M is then the only mode left.
TEST_F(TEConditionGroupsTest, AModuleStateChangeSelectsTheModeAndAnOverwriteOfItIsReported)
{
    TEUpdateModuleState("EXP", "B", "s2", "ACT1", TE_SET_BY_ACTION);
    TEUpdateModuleState("EXP", "A", "s1", "ACT2", TE_SET_BY_ACTION);
    EXPECT_STREQ(Experiment()->modeLabel, "M");
    EXPECT_EQ(Experiment()->modeSource, TE_SET_BY_CONDITION);
    // Earlier updates may also have selected a mode, so the exact count is left open and only the
    // last entry is checked.
    ASSERT_GE(TENrOfModeChanges, 1);
    EXPECT_STREQ(TEModeChange[TENrOfModeChanges - 1].newMode, "M");
    EXPECT_EQ(TEModeChange[TENrOfModeChanges - 1].source, TE_SET_BY_CONDITION);

    TEResetConflicts();
    // The current mode was selected by condition, so setting another one directly counts as an
    // overwrite.
    TEUpdateMode("EXP", "IDLE", "Direct MODE", TE_SET_BY_ACTION);
    EXPECT_EQ(TEConflictTexts(), Text{"UPDATE_MODE_MS Direct MODE updating IDLE overwrites MS condition"});
}

// With A in s3, M holds through its second group and X because A is not in s1. The check does not
// stop at the first match: it replaces IDLE with M and then M with X, so the last matching mode in
// the order of description remains.
TEST_F(TEConditionGroupsTest, AnInitialModeThatContradictsTheModuleStatesIsReplaced)
{
    TEInitialiseModuleState("EXP", "A", "s3");
    TEInitialiseMode("EXP", "IDLE");
    TEResetConflicts();
    TECheckModeMSConsistency();
    EXPECT_EQ(TEConflictTexts(), (Text{"INIT_MODE_MS EXP: Initial mode IDLE inconsistent with the module states - "
                                 "setting mode to M",
                                 "INIT_MODE_MS EXP: Initial mode M inconsistent with the module states - "
                                 "setting mode to X"}));
    EXPECT_STREQ(Experiment()->modeLabel, "X");
    EXPECT_EQ(Experiment()->modeSource, TE_SET_BY_CONDITION);
    // As with module states, replacing an initial mode adds nothing to the list of changes.
    EXPECT_EQ(TENrOfModeChanges, 0);
}

}  // namespace
