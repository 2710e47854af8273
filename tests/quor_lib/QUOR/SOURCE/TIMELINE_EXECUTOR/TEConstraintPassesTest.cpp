/*
 * Exercises how constraints are set up and how the passes over them decide what to evaluate and
 * report. Tests describe constraints, call Start(), change modes, events or pointing, and run a
 * pass through CheckConstraints(), which returns its conflicts as text. A pass re-evaluates a
 * constraint only if something of its class has changed, so tests raise TETransientConstraints or
 * TECurrentPTRChanged when they want a fresh result. Conflicts appear only when a constraint
 * becomes violated or recovers. The last tests cover broken references, the view matrix and
 * initialisation errors.
 */
#include <string>
#include <vector>

#include "EventHandler.h"
#include "TEConstraintTestSupport.h"
#include "TEModeHandler.h"
#include "TETimelineHandler.h"

namespace {

using Text = std::vector<std::string>;

// Unlike Evaluate(), the helper here runs the real pass, with its selection of constraints,
// reporting and triggers.
class TEConstraintPassesTest : public TEConstraintFixture {
protected:
    // The step's constraint evaluation, with its conflicts as "TYPE text group severity recovered".
    Text CheckConstraints()
    {
        // The conflict list is emptied first, so the result holds the conflicts of this pass alone
        // and an empty result means that nothing changed.
        TEResetConflicts();
        TECheckConstraints();
        Text conflicts;
        for (int i = 0; i < TENrOfConflicts; i++) {
            conflicts.push_back(std::string(TEConflict[i].type) + " " + TEConflict[i].text + " " +
                                TEConflict[i].group + " " + std::to_string(TEConflict[i].severity) + " " +
                                std::to_string(TEConflict[i].recovered));
        }
        return conflicts;
    }
};

// The position in TEConstraint is the constraint's ID. Experiments keep the order of their
// description, EXP before AAA, while the constraints within each are sorted by label.
TEST_F(TEConstraintPassesTest, RecordsAreGroupedByExperimentInDescriptionOrderAndFoundIgnoringCase)
{
    DRExperiment_t* second = DRAddExperiment("AAA");  // sorted first by label, described second
    AddConstraint("Z_FIRST");
    AddConstraint("A_SECOND");
    AddConstraint("OWN", true, second);
    Start();
    ASSERT_EQ(TENrOfConstraints, 3);
    // Each experiment's in the order of its (sorted) constraint list.
    EXPECT_STREQ(TEConstraint[0]->constraintLabel, "A_SECOND");
    EXPECT_STREQ(TEConstraint[1]->constraintLabel, "Z_FIRST");
    EXPECT_STREQ(TEConstraint[2]->experimentLabel, "AAA");
    EXPECT_EQ(TEGetConstraintID("exp", "z_first"), 1);
    // A lookup stays within the named experiment: the label exists in EXP, but not in AAA.
    EXPECT_EQ(TEGetConstraintID("AAA", "A_SECOND"), -1);
    EXPECT_EQ(TEGetConstraintID("EXP", "NONE"), -1);
}

// The reported severity is one above the described one, 2 becoming 3 and 0 becoming 1. A
// constraint without a group is reported under CONSTRAINT, and one without trigger IDs makes no
// trigger calls.
TEST_F(TEConstraintPassesTest, ViolationAndRecoveryReportConflictsAndFireTheTriggers)
{
    DRAddMode(experiment_, "IDLE");
    DRAddMode(experiment_, "OBS");
    DRConstraint_t* grouped = AddConstraint("IN_OBS");
    AddCondition(grouped, DR_CONDITION_MODE, 0, "OBS");
    grouped->severity = 2;
    grouped->hasGroup = 1;
    grouped->group = DRDuplicateText("SAFETY");
    grouped->violationTriggerId = 7;
    grouped->recoveryTriggerId = 8;
    grouped->deactivationTriggerId = 9;
    DRConstraint_t* plain = AddConstraint("ALSO_OBS");
    AddCondition(plain, DR_CONDITION_MODE, 0, "OBS");
    plain->severity = 0;
    Start();
    InstallTriggers();
    EXPECT_EQ(CheckConstraints(), Text{});

    TEUpdateMode("EXP", "OBS", "Direct MODE", TE_SET_BY_ACTION);
    // Without this the pass would keep the previous result, since the mode update alone does not
    // cause state-driven constraints to be evaluated.
    TETransientConstraints = 1;  // a full pass, as after an action change
    EXPECT_EQ(CheckConstraints(),
              (Text{"ALSO_OBS ALSO_OBS is violated CONSTRAINT 1 0", "IN_OBS IN_OBS is violated SAFETY 3 0"}));
    EXPECT_EQ(constrainttest::TriggerCalls(), Text{"fire 7"});
    // Both constraints are still violated, but only a change is reported.
    EXPECT_EQ(CheckConstraints(), Text{});

    TEUpdateMode("EXP", "IDLE", "Direct MODE", TE_SET_BY_ACTION);
    TETransientConstraints = 1;
    // A recovery repeats the text of the violation; only the last figure, 1, tells them apart.
    EXPECT_EQ(CheckConstraints(),
              (Text{"ALSO_OBS ALSO_OBS is violated CONSTRAINT 1 1", "IN_OBS IN_OBS is violated SAFETY 3 1"}));
    // The recorded calls add up over the test. Recovery fires its own trigger and also deactivates
    // the third one.
    EXPECT_EQ(constrainttest::TriggerCalls(), (Text{"fire 7", "fire 8", "deactivate 9"}));
}

// A mode constraint waits for action changes, while a slew constraint is also evaluated after a
// pointing change. Each kept result below shows that a pass skipped the constraint.
TEST_F(TEConstraintPassesTest, SelectivePassesKeepStateDrivenResultsUntilActionsOrPointingChange)
{
    DRAddMode(experiment_, "IDLE");
    DRAddMode(experiment_, "OBS");
    AddAction("PING", DR_ACTION_TYPE_COMMAND, 0.0);
    AddCondition(AddConstraint("IN_OBS"), DR_CONDITION_MODE, 0, "OBS");
    AddCondition(AddConstraint("SLEWING"), DR_CONDITION_SLEW, 0);
    AddEntry(1.0, "PING");
    Start();
    StepAt(0.0);
    // The first pass stores the results, both 0, that the selective passes then keep.
    CheckConstraints();
    EXPECT_EQ(Constraint("IN_OBS")->stateDriven, 1);
    EXPECT_EQ(Constraint("SLEWING")->pointingDriven, 1);

    TEUpdateMode("EXP", "OBS", "Direct MODE", TE_SET_BY_ACTION);
    // Both inputs now ask for a violation, but no change flag is raised, so neither result moves.
    TECurrentSlewDefined = 1;
    CheckConstraints();
    EXPECT_EQ(Constraint("IN_OBS")->violated, 0);  // kept from the last pass
    EXPECT_EQ(Constraint("SLEWING")->violated, 0);
    // Raising the pointing flag alone lets SLEWING catch up; IN_OBS is still not evaluated.
    TECurrentPTRChanged = 1;
    CheckConstraints();
    EXPECT_EQ(Constraint("IN_OBS")->violated, 0);
    EXPECT_EQ(Constraint("SLEWING")->violated, 1);
    TECurrentSlewDefined = 0;
    TECurrentPTRChanged = 0;

    // The step that starts PING has action changes: a full pass.
    TECurrentDateTime = 1.0;
    TimelineExecutorTimeStepPreReset();
    TimelineExecutorTimeStep();
    // Guards the premise of the test: without a recorded action change the pass would not be a
    // full one, and the check on IN_OBS would fail for another reason.
    ASSERT_GT(TENrOfActionChanges, 0);
    CheckConstraints();
    TimelineExecutorTimeStepResetChanges();
    EXPECT_EQ(Constraint("IN_OBS")->violated, 1);
}

// The 10 s timer loses 4 s per pass whether or not the constraint applies. It starts in IDLE, has
// 6 s left when OBS makes the constraint apply, and 2 s left after OBS is left again.
TEST_F(TEConstraintPassesTest, InactiveTimedConstraintsKeepTheirTimersAndRecoverWhenLeft)
{
    DRAddMode(experiment_, "IDLE");
    DRMode_t* obs = DRAddMode(experiment_, "OBS");
    // The label in the mode's list, together with global = false below, makes the constraint apply
    // in OBS only.
    DRAppendToList(&obs->modeConstraint, &obs->nrOfModeConstraints, DRDuplicateText("AFTER_EV"));
    AddCondition(AddConstraint("AFTER_EV", false), DR_CONDITION_EVENT_DT, 0, "EV")->time = 10.0;
    Start();
    EHStateItem_s event = {};
    event.state = 1;
    // The change starts the timer and is withdrawn after the first pass, so that the timer runs
    // on.
    event.changed = 1;
    Constraint("AFTER_EV")->conditions[0]->stateItem = &event;
    Constraint("AFTER_EV")->conditions[0]->stateValue = 1;
    TEDeltaTime = 4.0;
    EXPECT_EQ(CheckConstraints(), Text{});  // inactive: the timer starts all the same
    EXPECT_EQ(Constraint("AFTER_EV")->conditions[0]->timerActive, 1);
    event.changed = 0;
    TEUpdateMode("EXP", "OBS", "Direct MODE", TE_SET_BY_ACTION);
    TETransientConstraints = 1;
    EXPECT_EQ(CheckConstraints(), Text{"AFTER_EV AFTER_EV is violated CONSTRAINT 2 0"});  // 6 s left
    EXPECT_NEAR(Constraint("AFTER_EV")->conditions[0]->remaining, 6.0, 1e-9);

    // Left while violated: the full pass recovers it.
    TEUpdateMode("EXP", "IDLE", "Direct MODE", TE_SET_BY_ACTION);
    TETransientConstraints = 1;
    // The condition itself still holds with 2 s left; the recovery comes only from the constraint
    // no longer applying.
    EXPECT_EQ(CheckConstraints(), Text{"AFTER_EV AFTER_EV is violated CONSTRAINT 2 1"});
    EXPECT_NEAR(Constraint("AFTER_EV")->conditions[0]->remaining, 2.0, 1e-9);
    TEDeltaTime = 0.0;
}

TEST_F(TEConstraintPassesTest, AForcedStateOverridesTheEvaluationUntilCleared)
{
    AddCondition(AddConstraint("NEVER"), DR_CONDITION_SLEW, 0);
    Start();
    // Settles the constraint as not violated, so the forced value is seen as a change.
    CheckConstraints();
    Constraint("NEVER")->forced = 1;
    Constraint("NEVER")->forcedValue = 1;
    // No change flag is needed: a forced value takes effect even in a selective pass.
    EXPECT_EQ(CheckConstraints(), Text{"NEVER NEVER is violated CONSTRAINT 2 0"});
    Constraint("NEVER")->forced = 0;
    // The slew constraint is state-driven, so after the forcing ends a full pass is needed to
    // replace the forced result.
    TETransientConstraints = 1;
    EXPECT_EQ(CheckConstraints(), Text{"NEVER NEVER is violated CONSTRAINT 2 1"});
}

// In dual-pass mode the ordinary pass reports SLEWING but not ON_EV, although the event is already
// in its state. TECheckEventConstraints() then picks up ON_EV.
TEST_F(TEConstraintPassesTest, DualPassesLeaveEventDrivenConstraintsToTheEventCheck)
{
    AddCondition(AddConstraint("ON_EV"), DR_CONDITION_EVENT, 0, "EV");
    AddCondition(AddConstraint("SLEWING"), DR_CONDITION_SLEW, 0);
    Start();
    EHStateItem_s event = {};
    event.state = 1;
    Constraint("ON_EV")->conditions[0]->stateItem = &event;
    Constraint("ON_EV")->conditions[0]->stateValue = 1;
    TEProcessDualPass = 1;
    TECurrentSlewDefined = 1;
    EXPECT_EQ(CheckConstraints(), Text{"SLEWING SLEWING is violated CONSTRAINT 2 0"});
    // Drops the SLEWING conflict, so that the count of 1 refers to the event check alone.
    TEResetConflicts();
    TECheckEventConstraints();
    ASSERT_EQ(TENrOfConflicts, 1);
    EXPECT_STREQ(TEConflict[0].type, "ON_EV");
    TECurrentSlewDefined = 0;
}

// An expression is pointing-, event- or geometry-driven as soon as one operand is, but an operand
// that is not state-driven removes that class. So NESTED combines {0, 0, 1, 0} with {1, 1, 0, 0}
// to {0, 1, 1, 0}.
TEST_F(TEConstraintPassesTest, ExpressionsTakeTheClassesOfTheirOperands)
{
    DRAddMode(experiment_, "OBS");
    AddCondition(AddConstraint("IN_OBS"), DR_CONDITION_MODE, 0, "OBS");
    AddCondition(AddConstraint("ON_EV"), DR_CONDITION_EVENT, 0, "EV");
    AddCondition(AddConstraint("SLEWING"), DR_CONDITION_SLEW, 0);
    DRFOV_t* fov = AddFOV("CAM", DR_FOV_CIRCULAR, 10.0);
    (void)fov;
    AddCondition(AddConstraint("SUN"), DR_CONDITION_SUN_GEO_ALWAYS, 0, "CAM");
    SetExpression(AddConstraint("STATE_EVENT"), "IN_OBS", 0, "ON_EV");
    SetExpression(AddConstraint("NESTED"), "STATE_EVENT", 1, "SLEWING");
    // Naming the same operand twice is allowed and is not taken for a loop.
    SetExpression(AddConstraint("SUNS"), "SUN", 1, "SUN");
    Start();
    const struct {
        const char* label;
        std::vector<int32_t> classes;  // state, pointing, event, geometry
    } cases[] = {{"IN_OBS", {1, 0, 0, 0}},      {"ON_EV", {0, 0, 1, 0}},  {"SLEWING", {1, 1, 0, 0}},
                 {"SUN", {0, 0, 0, 1}},         {"STATE_EVENT", {0, 0, 1, 0}}, {"NESTED", {0, 1, 1, 0}},
                 {"SUNS", {0, 0, 0, 1}}};
    for (const auto& c : cases) {
        const TEConstraint_t* constraint = Constraint(c.label);
        EXPECT_EQ((std::vector<int32_t>{constraint->stateDriven, constraint->pointingDriven, constraint->eventDriven,
                                        constraint->geometryDriven}),
                  c.classes)
            << c.label;
    }
}

// Faulty operands are reported and dropped, and the run is set to aborted, yet evaluation still
// has to end with defined results. A dropped operand counts as not holding: it leaves an OR to its
// other operand and makes an AND 0.
TEST_F(TEConstraintPassesTest, AnExpressionOnAMissingOrItsOwnConstraintAbortsTheRunAndEvaluatesSafely)
{
    AddCondition(AddConstraint("PLAIN"), DR_CONDITION_SLEW, 0);
    SetExpression(AddConstraint("MISSING"), "PLAIN", 0, "GHOST");
    // LOOP_A and LOOP_B refer to each other. LOOP_A sorts first, so its operand LOOP_B is the one
    // dropped, after which LOOP_B can still use LOOP_A.
    SetExpression(AddConstraint("LOOP_A"), "PLAIN", 1, "LOOP_B");
    SetExpression(AddConstraint("LOOP_B"), "LOOP_A", 1, "PLAIN");
    Start();
    // The loop is reported where it is first found, and dropped there.
    EXPECT_EQ(Lines(), (Text{"TimelineExecutor: Error: Constraint LOOP_B referenced recursively",
                             "   Info: In expression of constraint LOOP_A in exp EXP",
                             "TimelineExecutor: Error: Unknown constraint GHOST",
                             "   Info: In expression of constraint MISSING in exp EXP"}));
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    TECurrentSlewDefined = 1;
    CheckConstraints();  // ends: no evaluation follows a dropped operand
    // PLAIN holds while slewing, so LOOP_A holds through it, and LOOP_B through both of its
    // operands.
    EXPECT_EQ(Constraint("LOOP_A")->violated, 1);
    EXPECT_EQ(Constraint("LOOP_B")->violated, 1);
    EXPECT_EQ(Constraint("MISSING")->violated, 0);  // PLAIN AND a dropped operand
    TECurrentSlewDefined = 0;
}

// The axes are the columns of the matrix. Look-at (2, 0, 0) becomes z = (1, 0, 0), the up vector
// (1, 1, 0) loses its part along z and becomes y = (0, 1, 0), and x = y x z = (0, 0, -1).
TEST_F(TEConstraintPassesTest, AViewRotationHasTheLookAtAsZAndTheUpVectorAsY)
{
    DRFOV_t view = {};
    view.lookAt[0] = 2.0;
    view.upVector[0] = 1.0;  // not at right angles to the look-at vector
    view.upVector[1] = 1.0;
    double matrix[3][3];
    DRSetupFOVMatrix(&view, matrix);
    const double expected[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            EXPECT_NEAR(matrix[i][j], expected[i][j], 1e-12) << i << j;
        }
    }
    DRFOV_t plain = {};  // no vectors: z the z axis, up from (0, 1, 0) x z
    DRSetupFOVMatrix(&plain, matrix);
    EXPECT_NEAR(matrix[0][1], 1.0, 1e-12);   // y = (1, 0, 0)
    EXPECT_NEAR(matrix[1][0], -1.0, 1e-12);  // x = y x z = (0, -1, 0)
    EXPECT_NEAR(matrix[2][2], 1.0, 1e-12);
}

// Each described reference that names nothing ends the process with its internal error.
class TEConstraintResolutionTest : public TEConstraintFixture,
                                   public ::testing::WithParamInterface<std::pair<int, void (*)(DRConstraint_t*)>> {};

// Every parameter pairs an expected error number with a function that damages the constraint
// BROKEN. The description is accepted as it is; the error comes up during initialisation.
TEST_P(TEConstraintResolutionTest, AnUnknownReferenceIsAnInternalError)
{
    // Present in all cases, but used only by the one that expects 4021.
    AddFOV("WIDE", DR_FOV_WIDTH_ONLY, 10.0);
    GetParam().second(AddConstraint("BROKEN"));
    ExpectInitialisationEndsWith(GetParam().first);
}

// The unary plus turns each lambda into a plain function pointer, the type the parameter pair asks
// for. This works only while the lambdas capture nothing.
INSTANTIATE_TEST_SUITE_P(
    References, TEConstraintResolutionTest,
    ::testing::Values(std::make_pair(4001,
                                     +[](DRConstraint_t* c) {
                                         c->hasConditionExperiment = 1;
                                         c->conditionExperiment = DRDuplicateText("NONE");
                                     }),
                      std::make_pair(4003, +[](DRConstraint_t* c) {
                          TEConstraintFixture::AddCondition(c, DR_CONDITION_MS, 0, "NONE", "ON");
                      }),
                      std::make_pair(4004, +[](DRConstraint_t* c) {
                          TEConstraintFixture::AddCondition(c, DR_CONDITION_ACTION, 0, "NONE");
                      }),
                      std::make_pair(4007, +[](DRConstraint_t* c) { TEConstraintFixture::AddCondition(c, 15); }),
                      std::make_pair(4010, +[](DRConstraint_t* c) { c->resourceType = DR_RESOURCE_TYPE_DS_MEMORY; }),
                      std::make_pair(4014,
                                     +[](DRConstraint_t* c) {
                                         c->hasParameterConstraint = 1;
                                         c->constraintParameter = DRDuplicateText("NONE");
                                     }),
                      std::make_pair(4021, +[](DRConstraint_t* c) {
                          // The label WIDE does exist, unlike the names in the other cases; the
                          // error comes from using this condition type with a width-only view.
                          TEConstraintFixture::AddCondition(c, DR_CONDITION_SUN_GEO_ALWAYS + 1, 0, "WIDE");
                      }),
                      std::make_pair(4023, +[](DRConstraint_t* c) {
                          TEConstraintFixture::AddCondition(c, DR_CONDITION_SUN_STRAY_IMAGING, 0, "NONE");
                      }),
                      std::make_pair(4026, +[](DRConstraint_t* c) {
                          TEConstraintFixture::AddCondition(c, DR_CONDITION_SUN_AREA, 0, "NONE");
                      })));

}  // namespace
