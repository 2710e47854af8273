/*
 * Exercises the evaluation of single constraints: events, modes, module states, actions, pointing,
 * sun geometry, expressions, resources and parameters. The tests describe constraints first, call
 * Start() to turn them into run-time records, then change global executor state and compare the
 * outcome with a table. Most go through Evaluate(), which works on one named constraint and
 * bypasses the pass logic; the action test runs whole time steps instead. Timed conditions advance
 * by TEDeltaTime at each evaluation, so the number of Evaluate() calls is part of what those tests
 * measure. Several globals are set back by hand at the end of a test.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EventHandler.h"
#include "IRRecordMemory.h"
#include "InputReader.h"
#include "SmallStackRun.h"
#include "TEConstraintTestSupport.h"
#include "TEModeHandler.h"
#include "TETimelineHandler.h"

namespace {

// Relation codes of a condition: kNot inverts mode, module state, event and pointing conditions,
// kNotIn inverts the sun-in-view ones.
const int kNot = 1;
const int kNotIn = 3;
// Operator codes of an expression, passed to SetExpression(). They are a separate numbering from
// the relations above, so kOr and kNot share the value 1.
const int kAnd = 0;
const int kOr = 1;
// Condition types for stray light: the first counts whether or not the view is active, the second
// needs an active view.
const int kSunStrayAlways = 11;
const int kSunStrayActive = 12;

class TEConstraintEvaluationTest : public TEConstraintFixture {};

// The event state that a test steps by hand; a condition reads it once pointed at it.
struct EventTimerCase {
    int type;
    // Seconds, copied into the described condition before Start(). With 0.0 a momentary condition
    // holds in the very step of the change.
    double time;
    int relation;
    std::vector<int> results;  // per 4 s step; the event enters its state in the first
};

// With 4 s steps a 10 s timer has 10, 6 and 2 s left in the first three steps and has run out in
// the fourth, hence 1 1 1 0 0. The momentary condition of 8 s has 8, 4 and 0 s left, so it holds
// in the third step alone.
TEST_F(TEConstraintEvaluationTest, EventTimersHoldForTheirTimeOrOnceAtItsEnd)
{
    const EventTimerCase cases[] = {
        {DR_CONDITION_EVENT, 0.0, 0, {1, 1, 1, 1, 1}},
        {DR_CONDITION_EVENT, 0.0, kNot, {0, 0, 0, 0, 0}},
        {DR_CONDITION_EVENT_DT, 10.0, 0, {1, 1, 1, 0, 0}},
        {DR_CONDITION_EVENT_DT, 10.0, kNot, {0, 0, 0, 1, 1}},
        {DR_CONDITION_MOMENTARY, 0.0, 0, {1, 0, 0, 0, 0}},
        {DR_CONDITION_MOMENTARY, 8.0, 0, {0, 0, 1, 0, 0}},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        // The labels C0 to C5 sort in the order of the table. The loops below rely on that when
        // they use the case number as the index into TEConstraint; with more than ten cases C10
        // would sort before C2 and break the match.
        AddCondition(AddConstraint(("C" + std::to_string(i)).c_str()), cases[i].type, cases[i].relation, "EV")->time =
            cases[i].time;
    }
    Start();
    EHStateItem_s event = {};
    event.state = 1;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        // All conditions share one local event record, so a single change of it is seen by every
        // case. They must not be evaluated after the test body returns.
        TEConstraint[i]->conditions[0]->stateItem = &event;
        TEConstraint[i]->conditions[0]->stateValue = 1;
    }
    TEDeltaTime = 4.0;
    std::vector<std::vector<int>> results(sizeof(cases) / sizeof(cases[0]));
    for (int step = 0; step < 5; step++) {
        // The state stays 1 throughout; only the changed flag marks the entry, and it is what
        // starts the timers. Left set, it would signal a new entry in each step.
        event.changed = step == 0;
        for (size_t i = 0; i < results.size(); i++) {
            // One evaluation per case and step: a second call would take another 4 s off the
            // timer.
            results[i].push_back(Evaluate(("C" + std::to_string(i)).c_str()));
        }
    }
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_EQ(results[i], cases[i].results) << "case " << i;
    }
    // The fixture's TearDown() in TEConstraintFixture does not restore the step length, so it is
    // put back here.
    TEDeltaTime = 0.0;
}

// The two conditions of EITHER are alternatives: one that holds is enough. The test makes first
// the module state and then the mode the only one that holds.
TEST_F(TEConstraintEvaluationTest, ModesModuleStatesAndRelationsDecideConditions)
{
    DRAddMode(experiment_, "IDLE");
    DRAddMode(experiment_, "OBS");
    AddModule("M1", {"OFF", "ON"});
    // The lower-case label must still match the mode OBS.
    AddCondition(AddConstraint("IN_OBS"), DR_CONDITION_MODE, 0, "obs");
    AddCondition(AddConstraint("NOT_ON"), DR_CONDITION_MS, kNot, "M1", "ON");
    DRConstraint_t* either = AddConstraint("EITHER");
    AddCondition(either, DR_CONDITION_MODE, 0, "OBS");
    AddCondition(either, DR_CONDITION_MS, 0, "M1", "ON");
    Start();
    EXPECT_EQ(Evaluate("IN_OBS"), 0);
    EXPECT_EQ(Evaluate("NOT_ON"), 1);
    EXPECT_EQ(Evaluate("EITHER"), 0);
    TEUpdateModuleState("EXP", "M1", "ON", "Direct MS", TE_SET_BY_ACTION);
    EXPECT_EQ(Evaluate("NOT_ON"), 0);
    EXPECT_EQ(Evaluate("EITHER"), 1);
    // Switching M1 off again leaves the mode as the only reason for EITHER to hold in the last
    // check.
    TEUpdateModuleState("EXP", "M1", "OFF", "Direct MS", TE_SET_BY_ACTION);
    TEUpdateMode("EXP", "OBS", "Direct MODE", TE_SET_BY_ACTION);
    EXPECT_EQ(Evaluate("IN_OBS"), 1);
    EXPECT_EQ(Evaluate("EITHER"), 1);
}

// SCAN starts at 1 s and lasts 2 s, so the constraint is violated at 1 and 2 s and no longer at 3
// s. The transient flag is up only in the step at 1 s, where the action starts.
TEST_F(TEConstraintEvaluationTest, AnActionStartedInTheStepHoldsAndAsksForAFullPassNext)
{
    AddAction("SCAN", DR_ACTION_TYPE_COMMAND, 2.0);
    AddCondition(AddConstraint("SCANNING"), DR_CONDITION_ACTION, 0, "SCAN");
    AddEntry(1.0, "SCAN");
    Start();
    std::vector<int> violated;
    std::vector<int> transient;
    for (double t = 0.0; t <= 4.0; t += 1.0) {
        TECurrentDateTime = t;
        // The order matters: the constraint check needs the action changes that the time step has
        // just recorded, and these are cleared at the end of the loop. Both results are therefore
        // read before the reset.
        TimelineExecutorTimeStepPreReset();
        TimelineExecutorTimeStep();
        TECheckConstraints();
        violated.push_back(Constraint("SCANNING")->violated);
        transient.push_back(TETransientConstraints);
        TimelineExecutorTimeStepResetChanges();
    }
    EXPECT_EQ(violated, (std::vector<int>{0, 1, 1, 0, 0}));
    EXPECT_EQ(transient, (std::vector<int>{0, 1, 0, 0, 0}));
}

// A merged pointing request with or without a group tag.
void AddPointing(const char* groupTag)
{
    IRTimelineEntry_t* entry = IRAddPointingRequest(IR_TIME_PLAIN, IR_REQUEST_POINTING);
    // The request is part of the new entry's pointing definition; it is filled in place and then
    // listed in IRPTRRequest, where TECurrentPTRIndex selects it.
    IRPTRRequest_t* request = &entry->pointingDef->body.ptrRequest;
    request->groupTagDefined = groupTag != nullptr;
    // Without a tag the text is still written, as an empty string, so the flag alone tells the two
    // kinds of request apart.
    QUORStringCopy(request->groupTag, sizeof(request->groupTag), groupTag != nullptr ? groupTag : "");
    IRAppendToList(&IRPTRRequest, &IRNrOfPTRRequests, request);
}

// "none" stands for a current request without a group tag, not for the absence of a request: with
// no current request NONE gives 0, while NOT_LIMB gives 1. The tag is stored as "limb", so the
// match with LIMB ignores case.
TEST_F(TEConstraintEvaluationTest, PointingConditionsReadTheCurrentRequestsGroupTag)
{
    AddCondition(AddConstraint("NONE"), DR_CONDITION_POINTING, 0, "none");
    AddCondition(AddConstraint("LIMB"), DR_CONDITION_POINTING, 0, "LIMB");
    AddCondition(AddConstraint("NOT_LIMB"), DR_CONDITION_POINTING, kNot, "LIMB");
    AddCondition(AddConstraint("SLEWING"), DR_CONDITION_SLEW, 0);
    Start();
    // Without pointing requests a holding pointing condition does not count.
    EXPECT_EQ(Evaluate("NOT_LIMB"), 0);

    // The order gives the indices used in the table: 0 is the request without a tag, 1 the one
    // tagged "limb".
    AddPointing(nullptr);
    AddPointing("limb");
    const struct {
        int32_t defined;
        int32_t index;
        std::vector<int> results;  // NONE, LIMB, NOT_LIMB
    } cases[] = {{0, 0, {0, 0, 1}}, {1, 0, {1, 0, 1}}, {1, 1, {0, 1, 0}}};
    for (const auto& c : cases) {
        TECurrentPTRDefined = c.defined;
        TECurrentPTRIndex = c.index;
        EXPECT_EQ((std::vector<int>{Evaluate("NONE"), Evaluate("LIMB"), Evaluate("NOT_LIMB")}), c.results)
            << c.defined << " " << c.index;
    }
    TECurrentSlewDefined = 1;
    EXPECT_EQ(Evaluate("SLEWING"), 1);
    // These pointing globals are not covered by the reset in TEConstraintFixture's TearDown(), so
    // they are cleared here to keep later tests independent.
    TECurrentSlewDefined = 0;
    TECurrentPTRDefined = 0;
    TECurrentPTRIndex = 0;
}

// The unit vector at the angle (degrees) from the z axis towards the x axis.
void PointSunAt(double degrees)
{
    const double radians = degrees * M_PI / 180.0;
    // 0 degrees gives (0, 0, 1) and 90 degrees gives (1, 0, 0). With y kept at 0 the angle from a
    // view along z is exactly the argument.
    TESunDirection[0] = std::sin(radians);
    TESunDirection[1] = 0.0;
    TESunDirection[2] = std::cos(radians);
}

// The full angle of 20 degrees gives a half angle of 10, and the sun's radius of 0.25 widens the
// limit to 10.25. So 10.2 degrees is in view and 10.3 is out.
TEST_F(TEConstraintEvaluationTest, TheSunIsInACircularViewWithinHalfItsAngleAndItsRadius)
{
    DRFOV_t* fov = AddFOV("CAM", DR_FOV_CIRCULAR, 20.0);
    // A look-at vector of length 2 shows that only its direction counts; used unscaled in a dot
    // product it would give a wrong angle.
    fov->lookAt[2] = 2.0;
    AddCondition(AddConstraint("SUN"), DR_CONDITION_SUN_GEO_ALWAYS, 0, "CAM");
    AddCondition(AddConstraint("NO_SUN"), DR_CONDITION_SUN_GEO_ALWAYS, kNotIn, "CAM");
    Start();
    TESunRadius = 0.25;
    PointSunAt(10.2);
    EXPECT_EQ(Evaluate("SUN"), 0);  // no sun direction available
    TESunDirAvailable = 1;
    EXPECT_EQ(Evaluate("SUN"), 1);
    EXPECT_EQ(Evaluate("NO_SUN"), 0);
    PointSunAt(10.3);
    EXPECT_EQ(Evaluate("SUN"), 0);
    EXPECT_EQ(Evaluate("NO_SUN"), 1);
    // The sun is put in the centre of the view, so only the eclipse can make the result 0.
    PointSunAt(0.0);
    TESatInEclipse = 1;
    EXPECT_EQ(Evaluate("SUN"), 0);
}

// The view is 10 degrees wide along x and 4 degrees along y, the up vector, so the limits are 5
// and 2 degrees. The sun radius is 0 here, which lets 4.9 and 5.1, or 1.9 and 2.1, fall on either
// side of a limit.
TEST_F(TEConstraintEvaluationTest, TheSunIsInARectangularViewWithinBothHalfAngles)
{
    DRFOV_t* fov = AddFOV("CAM", DR_FOV_RECTANGULAR, 10.0, 0, 4.0);
    fov->lookAt[2] = 1.0;
    fov->upVector[1] = 1.0;
    AddCondition(AddConstraint("SUN"), DR_CONDITION_SUN_GEO_ALWAYS, 0, "CAM");
    Start();
    TESunDirAvailable = 1;
    const struct {
        double x;
        double y;
        int inView;
    } cases[] = {{0.0, 0.0, 1}, {4.9, 0.0, 1}, {5.1, 0.0, 0}, {0.0, 1.9, 1}, {0.0, 2.1, 0}, {4.0, 1.5, 1}};
    for (const auto& c : cases) {
        // With z at 1, each tangent sets the angle within its own plane independently of the
        // other. The vector is longer than 1 off the axis, so the check must not depend on a unit
        // sun direction.
        TESunDirection[0] = std::tan(c.x * M_PI / 180.0);
        TESunDirection[1] = std::tan(c.y * M_PI / 180.0);
        TESunDirection[2] = 1.0;
        EXPECT_EQ(Evaluate("SUN"), c.inView) << c.x << " " << c.y;
    }
}

// The sun at 15 degrees is outside the view's half angle of 10 but inside the stray-light half
// angle of 20. The duration of 8 s at 4 s a step leaves 8, 4 and 0 s, so the third evaluation is
// the first to count.
TEST_F(TEConstraintEvaluationTest, AStraylightDurationWaitsBeforeTheSunCountsAndRestartsOutOfView)
{
    DRFOV_t* fov = AddFOV("CAM", DR_FOV_CIRCULAR, 20.0);
    fov->straylightAngle[0] = 40.0;
    fov->straylightDuration = 8.0;
    DRAddMode(experiment_, "IDLE");
    DRAddMode(experiment_, "OBS");
    // Makes the view active in mode OBS only; the run starts in another mode, so STRAY_ACTIVE
    // begins with an inactive view.
    AddActiveState(fov, DR_STATE_MODE, "OBS");
    AddCondition(AddConstraint("STRAY"), kSunStrayAlways, 0, "CAM");
    AddCondition(AddConstraint("STRAY_ACTIVE"), kSunStrayActive, 0, "CAM");
    Start();
    ASSERT_EQ(Constraint("STRAY")->hasTimedConditions, 1);
    // The described angle is the full cone of 40 degrees; the run-time condition holds half of it.
    ASSERT_DOUBLE_EQ(Constraint("STRAY")->conditions[0]->halfAngle1, 20.0);
    TESunDirAvailable = 1;
    TEDeltaTime = 4.0;
    PointSunAt(15.0);  // inside the straylight angle only
    std::vector<int> results;
    for (int step = 0; step < 4; step++) {
        results.push_back(Evaluate("STRAY"));
    }
    TESatInEclipse = 1;
    results.push_back(Evaluate("STRAY"));
    // Back in sunlight the wait begins again at 8 s, so the result is 0. Had the eclipse merely
    // paused the timer, it would be 1.
    TESatInEclipse = 0;
    results.push_back(Evaluate("STRAY"));
    EXPECT_EQ(results, (std::vector<int>{0, 0, 1, 1, 0, 0}));

    EXPECT_EQ(Evaluate("STRAY_ACTIVE"), 0);  // the view is not active
    TEUpdateMode("EXP", "OBS", "Direct MODE", TE_SET_BY_ACTION);
    // The active state of a view is worked out here, not by the mode update itself, so this call
    // has to come between the update and the evaluation.
    TECheckFOVStates();
    EXPECT_EQ(Evaluate("STRAY_ACTIVE"), 0);  // its dwell timer starts
    TEDeltaTime = 0.0;
}

// Unlike a view angle, the lighting angle is not halved: 25 degrees from the panel's direction is
// lit, although half of 30 would be 15.
TEST_F(TEConstraintEvaluationTest, TheSunOnAnAreaUsesTheLightingAngleAsWritten)
{
    DRArea_t* area = DRAddArea(experiment_, "PANEL");
    area->orientation[0] = 1.0;
    area->lightingAngle = 30.0;
    AddCondition(AddConstraint("LIT"), DR_CONDITION_SUN_AREA, 0, "PANEL");
    Start();
    TESunDirAvailable = 1;
    PointSunAt(65.0);  // 25 degrees from the x axis
    EXPECT_EQ(Evaluate("LIT"), 1);
    // 90 - 55 = 35 degrees from the x axis, beyond the 30 allowed.
    PointSunAt(55.0);
    EXPECT_EQ(Evaluate("LIT"), 0);
}

TEST_F(TEConstraintEvaluationTest, ExpressionsCombineTheirOperands)
{
    AddModule("A", {"OFF", "ON"});
    AddModule("B", {"OFF", "ON"});
    AddCondition(AddConstraint("A_ON"), DR_CONDITION_MS, 0, "A", "ON");
    AddCondition(AddConstraint("B_ON"), DR_CONDITION_MS, 0, "B", "ON");
    // The negation covers the whole expression, NOT (A_ON AND B_ON). Applied to the first operand
    // alone it would give 0 instead of 1 when both modules are off.
    SetExpression(AddConstraint("NOT_BOTH"), "A_ON", kAnd, "B_ON", true);
    SetExpression(AddConstraint("ANY"), "A_ON", kOr, "B_ON");
    // Both operands are expressions themselves. "Any, but not both" makes this an exclusive or,
    // which holds in the two middle cases only.
    SetExpression(AddConstraint("NESTED"), "ANY", kAnd, "NOT_BOTH");
    Start();
    const struct {
        const char* a;
        const char* b;
        std::vector<int> results;  // NOT_BOTH, ANY, NESTED
    } cases[] = {{"OFF", "OFF", {1, 0, 0}}, {"ON", "OFF", {1, 1, 1}}, {"OFF", "ON", {1, 1, 1}}, {"ON", "ON", {0, 1, 0}}};
    for (const auto& c : cases) {
        TEUpdateModuleState("EXP", "A", c.a, "Direct MS", TE_SET_BY_ACTION);
        TEUpdateModuleState("EXP", "B", c.b, "Direct MS", TE_SET_BY_ACTION);
        EXPECT_EQ((std::vector<int>{Evaluate("NOT_BOTH"), Evaluate("ANY"), Evaluate("NESTED")}), c.results)
            << c.a << " " << c.b;
    }
}

// A long chain of expressions, each with the next one as an operand, is classed when the run begins
// and evaluated innermost first in loops, which need no depth of calls however long the chain is.
TEST_F(TEConstraintEvaluationTest, ALongChainOfExpressionsIsEvaluatedInALoop)
{
    const int count = 1000;
    AddModule("A", {"OFF", "ON"});
    AddCondition(AddConstraint("A_ON"), DR_CONDITION_MS, 0, "A", "ON");
    char label[16];
    char next[16];
    for (int i = 0; i < count; i++) {
        snprintf(label, sizeof(label), "E%05d", i);
        snprintf(next, sizeof(next), "E%05d", i + 1);
        // E00000 refers to E00001 and so on up to E00999, whose operands are both A_ON. A change
        // of that one constraint must therefore travel through all 1000 expressions to reach
        // E00000.
        SetExpression(AddConstraint(label), i + 1 < count ? next : "A_ON", kOr, "A_ON");
    }
    std::vector<int> results;
    // Start() belongs inside too, since it classes the chain. With 64 KiB of stack, one nested
    // call per expression would leave only about 65 bytes for each.
    runWithSmallStack([&] {
        Start();
        for (const char* state : {"OFF", "ON"}) {
            TEUpdateModuleState("EXP", "A", state, "Direct MS", TE_SET_BY_ACTION);
            results.push_back(Evaluate("E00000"));
        }
    }, 64 * 1024);
    EXPECT_EQ(results, (std::vector<int>{0, 1}));
}

// A constraint is violated when "figure relation limit" is true. With a power of 5 against the
// limit 5, EQ, LE and GE hold, which gives 1 0 0 1 0 1.
TEST_F(TEConstraintEvaluationTest, ResourceLimitsCompareTheWatchedFigureWithTheLimit)
{
    DRExperiment_t* memory = DRAddExperiment("SSMM");
    TEDescribeDataStore(memory, "EXP");
    const int relations[] = {0, 1, 2, 3, 4, 5};  // EQ NE LT LE GT GE
    for (int relation : relations) {
        DRConstraint_t* constraint = AddConstraint(("POWER_" + std::to_string(relation)).c_str());
        constraint->resourceType = DR_RESOURCE_TYPE_POWER;
        constraint->resourceRelation = relation;
        constraint->resourceLimit = TETextValue("5", DR_VALUE_REAL);
        constraint->resourceLimit->realValue = 5.0;
    }
    DRConstraint_t* fill = AddConstraint("FILL");
    fill->resourceType = DR_RESOURCE_TYPE_DS_MEMORY;
    fill->resourceRelation = 4;
    fill->resourceLimit = TETextValue("100", DR_VALUE_REAL);
    fill->resourceLimit->realValue = 100.0;
    fill->hasMassMemory = 1;
    // Names the experiment whose data store is watched, which here is not the owner of the
    // constraint.
    fill->massMemory = DRDuplicateText("SSMM");
    Start();

    const struct {
        double power;
        std::vector<int> results;
    } cases[] = {{4.0, {0, 1, 1, 1, 0, 0}}, {5.0, {1, 0, 0, 1, 0, 1}}, {6.0, {0, 1, 0, 0, 1, 1}}};
    for (const auto& c : cases) {
        TEExperiment[0]->power.average = c.power;
        std::vector<int> results;
        for (int relation : relations) {
            results.push_back(Evaluate(("POWER_" + std::to_string(relation)).c_str()));
        }
        EXPECT_EQ(results, c.results) << c.power;
    }
    TEDataStore_t* store = TEExperiment[TEGetExperimentID("SSMM")]->dataStores[0];
    // The constraint holds a pointer to the store's fill, so the value written next is seen
    // without a new lookup. The store must stay in place during the run.
    ASSERT_EQ(Constraint("FILL")->resourceValue, &store->fill);
    store->fill = 150.0;
    EXPECT_EQ(Evaluate("FILL"), 1);
}

// A value-list entry with a label (and a number).
void AddListEntry(DRParameter_s* parameter, const char* label, unsigned int number)
{
    DRParamValueDef_t* entry = DRNewRecord<DRParamValueDef_t>();
    entry->hasText = 1;
    entry->text = DRDuplicateText(label);
    entry->hasNumber = 1;
    entry->number = number;
    // The position in this list gives the label its rank, so entries have to be added from lowest
    // to highest.
    DRAppendToList(&parameter->value, &parameter->nrOfValues, entry);
}

DRConstraint_t* LimitOn(DRConstraint_t* constraint, const char* parameter, int relation, DRParamValue_t* limit)
{
    // The relation uses the same codes 0 to 5 as the resource limits. The limit record is handed
    // over as it is, so each constraint needs its own.
    constraint->hasParameterConstraint = 1;
    constraint->constraintParameter = DRDuplicateText(parameter);
    constraint->parameterRelation = relation;
    constraint->parameterLimit = limit;
    return constraint;
}

// Labels from a value list compare by their place in it, not by spelling: MID (1) is below HIGH
// (2), whereas in alphabetical order it would be above. Numbers compare as numbers.
TEST_F(TEConstraintEvaluationTest, ParameterLimitsCompareByTheStateValuesType)
{
    AddStateParam("COUNT", nullptr, TEUnsignedValue(3));
    AddStateParam("NAME", nullptr, TETextValue("beta", DR_VALUE_STRING));
    DRParameter_s* level = AddStateParam("LEVEL", nullptr, TETextValue("MID"));
    AddListEntry(level, "LOW", 0);
    AddListEntry(level, "MID", 1);
    AddListEntry(level, "HIGH", 2);
    DRParameter_s* coded = AddStateParam("CODED", nullptr, TEUnsignedValue(1));
    // The parameter has a numeric raw type and a textual engineering type; its current value 1 is
    // a raw one.
    coded->rawType = DR_RAW_UINT;
    coded->engType = DR_ENG_TEXT;
    LimitOn(AddConstraint("COUNT_GE_3"), "COUNT", 5, TEUnsignedValue(3));
    LimitOn(AddConstraint("COUNT_LT_3"), "COUNT", 2, TEUnsignedValue(3));
    LimitOn(AddConstraint("NAME_GT_ALPHA"), "NAME", 4, TETextValue("ALPHA", DR_VALUE_STRING));
    LimitOn(AddConstraint("LEVEL_GE_HIGH"), "LEVEL", 5, TETextValue("high"));
    LimitOn(AddConstraint("LEVEL_LT_HIGH"), "LEVEL", 2, TETextValue("HIGH"));
    LimitOn(AddConstraint("LEVEL_NE_NONE"), "LEVEL", 1, TETextValue("NONE"));
    DRParamValue_t* engLimit = TEUnsignedValue(1);
    // Marks the limit as an engineering value. The number equals the raw value, yet the two must
    // not be taken as equal.
    engLimit->rawEng = 2;
    LimitOn(AddConstraint("CODED_ENG"), "CODED", 0, engLimit);
    LimitOn(AddConstraint("CODED_RAW"), "CODED", 0, TEUnsignedValue(1));
    Start();

    // Start() has already looked up "high", ignoring case, and stored its place in the list.
    EXPECT_EQ(Constraint("LEVEL_GE_HIGH")->limitIsListEntry, 1);
    EXPECT_EQ(Constraint("LEVEL_GE_HIGH")->limitListIndex, 2);
    EXPECT_EQ(Evaluate("COUNT_GE_3"), 1);
    EXPECT_EQ(Evaluate("COUNT_LT_3"), 0);
    EXPECT_EQ(Evaluate("NAME_GT_ALPHA"), 1);
    EXPECT_EQ(Evaluate("LEVEL_GE_HIGH"), 0);
    EXPECT_EQ(Evaluate("LEVEL_LT_HIGH"), 1);
    EXPECT_EQ(Evaluate("LEVEL_NE_NONE"), 0);  // the limit is not in the list: nothing is compared
    EXPECT_EQ(Evaluate("CODED_ENG"), 0);      // raw value against an engineering limit
    EXPECT_EQ(Evaluate("CODED_RAW"), 1);

    // Overwriting the current value in place moves LEVEL from rank 1 to rank 2, so GE now holds
    // and LT does not.
    QUORStringCopy(TEStateParam[TEGetStateParamID("EXP", "LEVEL")]->value.text, DR_LABEL_LENGTH, "HIGH");
    EXPECT_EQ(Evaluate("LEVEL_GE_HIGH"), 1);
    EXPECT_EQ(Evaluate("LEVEL_LT_HIGH"), 0);
}

}  // namespace
