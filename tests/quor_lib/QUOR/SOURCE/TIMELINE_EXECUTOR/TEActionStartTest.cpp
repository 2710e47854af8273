/*
 * Checks what happens in the step in which the timeline executor starts an action: how parameter
 * values and run figures are worked out, which conflicts or internal errors the start raises, and
 * what the change and observation records then show. A test first describes parameters and
 * actions, then adds timeline entries, starts the run and steps it to chosen times, since the
 * executor reads the finished description. The results are read from global executor tables and
 * from the conflicts and output lines gathered by the fixture. Tests that loop over cases rebuild
 * the fixture themselves, because that global state outlives a case.
 */
#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "DRValueChecks.h"
#include "QUORAbortedCall.h"
#include "QUORMemoryUtils.h"
#include "TEActionRunFixture.h"
#include "TEModeHandler.h"
#include "TETimelineHandler.h"

namespace {

using Text = std::vector<std::string>;

// One row of an action's computed-parameter list, with two plain numbers as operands. A row either
// names a result and gives it operand1 op operand2, or carries an operator word that applies its
// own term to the result before it: P_UINT from 7 / 2 becomes 4, then the MUL row with 1 + 1 makes
// it 8.
struct ComputedEntry {
    const char* result;
    int resultOperator;  // -1: a result label, else the operator word's operator
    double operand1;
    int op;
    double operand2;
};

// Turns a table row into a description record, marking both operands as numbers so that no label
// is looked up. The caller must append the record to an action, whose description then owns it.
DRComputedParam_t* NewComputed(const ComputedEntry& entry)
{
    DRComputedParam_t* computed = DRNewRecord<DRComputedParam_t>();
    QUORStringCopy(computed->result, sizeof(computed->result), entry.result);
    // The test is for 0 or above and not for nonzero, because ADD is 0 and is a real operator.
    computed->resultIsOperator = entry.resultOperator >= 0;
    computed->resultOperator = entry.resultOperator;
    computed->operand1IsNumber = 1;
    computed->operand1Value = entry.operand1;
    computed->operand2IsNumber = 1;
    computed->operand2Value = entry.operand2;
    computed->operator_ = entry.op;
    return computed;
}

// These numbers go unchanged into the description records, so they must keep the values the
// executor uses for its operators.
enum { ADD = 0, SUB = 1, MUL = 2, DIV = 3 };

TEST_F(TEActionRunTest, ComputedParametersRoundAndWriteByTheirType)
{
    // The order matters: the action's parameters are described in this order, and the expected
    // rows further down are matched to them by index. P_ENG has no raw type, so its engineering
    // type decides the rounding and its value is marked as engineering.
    const struct {
        const char* label;
        DRRawType_t raw;
        DREngType_t eng;
    } parameters[] = {{"P_UINT", DR_RAW_UINT, DR_ENG_NOT_GIVEN}, {"P_INT", DR_RAW_INT, DR_ENG_NOT_GIVEN},
                      {"P_REAL", DR_RAW_REAL, DR_ENG_NOT_GIVEN}, {"P_BOOL", DR_RAW_BOOL, DR_ENG_NOT_GIVEN},
                      {"P_ZERO", DR_RAW_UINT, DR_ENG_NOT_GIVEN}, {"P_ENG", DR_RAW_NOT_GIVEN, DR_ENG_INT}};
    DRAction_t* action = AddAction("ACT", DR_ACTION_TYPE_INTERNAL);
    for (const auto& parameter : parameters) {
        DRParameter_s* described = TEDescribeParameter(experiment_, parameter.label);
        described->rawType = parameter.raw;
        described->engType = parameter.eng;
        TEDescribeActionParam(action, parameter.label);
    }
    // TEMP is an internal variable and has no described type, so its result stays a real number
    // and lands in the action's variables instead of its params.
    TEDescribeVariable(action, "TEMP");
    const ComputedEntry entries[] = {
        {"ADD", ADD, 1.0, ADD, 1.0},     // an operator word with nothing before it: skipped
        {"P_UINT", -1, 7.0, DIV, 2.0},   // 3.5 -> 4
        {"MUL", MUL, 1.0, ADD, 1.0},     // P_UINT 4 x 2, its text kept
        {"P_INT", -1, -7.0, DIV, 2.0},   // -3.5 -> -4
        {"P_REAL", -1, 1.0, DIV, 3.0},
        {"P_BOOL", -1, 5.0, SUB, 1.0},   // above 1 -> 1
        {"P_ZERO", -1, 5.0, DIV, 0.0},   // division by zero -> 0
        {"P_ENG", -1, 2.5, MUL, 1.0},    // 2.5 -> 3
        {"TEMP", -1, 2.0, MUL, 3.0}};
    // The list is worked through in the order of appending. ADD must stay first to have nothing
    // before it, and MUL must directly follow P_UINT to double it.
    for (const auto& entry : entries) {
        DRAppendToList(&action->computedParam, &action->nrOfComputedParams, NewComputed(entry));
    }
    AddEntry(0.0, "ACT");
    Start();
    StepAt(0.0);
    const TEAction_t* started = Action("ACT");
    // Number and text are compared separately because they can differ: P_UINT ends as 8 while its
    // text still shows the 4 from before the MUL row.
    const struct {
        DRValueType_t type;
        double number;
        const char* text;
        int rawEng;
    } expected[] = {{DR_VALUE_UNSIGNED, 8, "4", DR_QUALIFIER_RAW}, {DR_VALUE_INTEGER, -4, "-4", DR_QUALIFIER_RAW},
                    {DR_VALUE_REAL, 1.0 / 3.0, "0.333333", DR_QUALIFIER_RAW},
                    {DR_VALUE_BOOLEAN, 1, "1", DR_QUALIFIER_RAW}, {DR_VALUE_UNSIGNED, 0, "0", DR_QUALIFIER_RAW},
                    {DR_VALUE_INTEGER, 3, "3", DR_QUALIFIER_ENG}};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); i++) {
        SCOPED_TRACE(parameters[i].label);
        const TEActionParam_t* param = started->params[i];
        // An unset value ends the test here, as the checks below would otherwise compare fields
        // that were not filled in.
        ASSERT_EQ(param->valueSet, 1);
        EXPECT_EQ(param->value.type, expected[i].type);
        // The value is read from the field that belongs to its type, booleans from the unsigned
        // one. The real branch makes the whole expression a double, so -4 stays -4 and is not
        // converted to a large unsigned number.
        EXPECT_DOUBLE_EQ(expected[i].type == DR_VALUE_INTEGER  ? param->value.intValue
                         : expected[i].type == DR_VALUE_REAL ? param->value.realValue
                                                             : param->value.unsignedValue,
                         expected[i].number);
        EXPECT_STREQ(param->value.text, expected[i].text);
        EXPECT_EQ(param->value.rawEng, expected[i].rawEng);
    }
    EXPECT_EQ(started->variables[0]->valueSet, 1);
    EXPECT_EQ(started->variables[0]->value.realValue, 6.0);
    EXPECT_STREQ(started->variables[0]->value.text, "6");
}

// The value is given as a function, not as a record, so that it is created after the fixture has
// been rebuilt for the case and belongs to that case's description.
struct ResourceCase {
    const char* name;
    int kind;
    DRParamValue_t* (*value)();
    Text conflicts;
};

// A bad resource value is reported as a conflict but does not hold back the start: in each case
// the action must be running and the run must go on.
TEST_F(TEActionRunTest, ResourceParametersReportTheirConflictsAndStartAllTheSame)
{
    // The PID rows sit on the limits: -1 means no PID and is accepted, -2 is the first value below
    // it, and 65536 is one more than 16 bits can hold.
    const ResourceCase cases[] = {
        {"no PID", DR_RESOURCE_PID_NUMBER, [] { return TESignedValue(-1); }, {}},
        {"PID below -1", DR_RESOURCE_PID_NUMBER, [] { return TESignedValue(-2); },
         {"PID_NUMBER Invalid PID number -2 in param P"}},
        {"PID above 65535", DR_RESOURCE_PID_NUMBER, [] { return TEUnsignedValue(65536); },
         {"PID_NUMBER Invalid PID number 65536 in param P"}},
        {"PID not defined", DR_RESOURCE_PID_NUMBER, [] { return TEUnsignedValue(77); },
         {"PID_UNDEFINED Undefined PID 77 referenced in param P"}},
        {"PID of another experiment", DR_RESOURCE_PID_NUMBER, [] { return TEUnsignedValue(500); },
         {"PID_EXPERIMENT Inconsistent exp OTHER for PID 500 in param P"}},
        {"module", DR_RESOURCE_PID_MODULE, [] { return TETextValue("NOPE"); }, {"MODULE Invalid module NOPE in param P"}},
        {"action", DR_RESOURCE_PID_ACTION, [] { return TETextValue("NOPE"); }, {"ACTION Invalid action NOPE in param P"}},
        {"store", DR_RESOURCE_DATA_STORE, [] { return TEUnsignedValue(9); },
         {"DATA_STORE_ID Invalid data store ID 9 in param P"}},
        {"priority", DR_RESOURCE_PRIORITY, [] { return TEUnsignedValue(3); },
         {"NO_DATA_STORE No data store for priority param P"}},
        {"FTS index", DR_RESOURCE_FTS_INDEX, [] { return TEUnsignedValue(2); }, {"FTS_INDEX Invalid FTS index 2 in param P"}},
        {"FTS flag", DR_RESOURCE_FTS_ENABLE_FLAG, [] { return TEUnsignedValue(2); },
         {"BOOLEAN Invalid boolean value 2 in param P"}},
        {"volume", DR_RESOURCE_TRANSFER_VOLUME, [] { return TEUnsignedValue(0); },
         {"DATA_VOLUME Invalid data volume 0 in param P"}},
        {"VC priority", DR_RESOURCE_VC_PRIORITY, [] { return TESignedValue(0); },
         {"VC_CHANGE_PRIORITY Invalid virtual channel priority 0 in param P"}},
        {"VC store priority", DR_RESOURCE_VC_STORE_PRIORITY, [] { return TESignedValue(-1); },
         {"VC_CHANGE_PRIORITY Invalid virtual channel data store priority -1 in param P"}},
        {"repeat 0", DR_RESOURCE_REPEAT, [] { return TEUnsignedValue(0); },
         {"REPEAT_COUNT Invalid repeat count 0 for action ACT"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The test framework prepares the fixture once per test, so the loop renews it by hand.
        // Otherwise the entries and conflicts of one case would show up in the next.
        TearDown();
        SetUp();
        // PID 500 belongs to OTHER while the action belongs to the fixture's experiment, which
        // gives the inconsistent-experiment case. PID 77 is described nowhere and so is undefined.
        TEDescribePID(DRAddExperiment("OTHER"), 500);
        TEDescribeParameter(experiment_, "P")->resource = entry.kind;
        DRAction_t* action = AddAction("ACT", DR_ACTION_TYPE_INTERNAL, 10.0);
        // A separation is described, yet no case supplies a usable repeat count, so no repetition
        // may be defined, not even with the count of 0.
        action->separation = 60.0;
        TEDescribeActionParam(action, "P", entry.value());
        AddEntry(0.0, "ACT");
        Start();
        StepAt(0.0);
        // The full list is compared, so an additional conflict fails the case just as a missing
        // one does.
        EXPECT_EQ(conflicts_, entry.conflicts);
        EXPECT_EQ(Action("ACT")->state, TE_ACTION_RUNNING);
        EXPECT_EQ(Action("ACT")->repeatDefined, 0);
        EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
    }
}

// A resource parameter replaces just the figure it stands for. The duration goes from 10 to 30 and
// the average power from 1 to 4, while the described peak of 2 stays because no parameter names
// it.
TEST_F(TEActionRunTest, RunFiguresComeFromTheDescriptionThenFromResourceParameters)
{
    const struct {
        const char* label;
        int kind;
        unsigned int value;
    } parameters[] = {{"P_DURATION", DR_RESOURCE_DURATION, 30},
                      {"P_AVG_POWER", DR_RESOURCE_AVG_POWER_INCREASE, 4},
                      {"P_RATE", DR_RESOURCE_ALL_DATA_RATE_INCREASE, 2000}};
    DRAction_t* action = AddAction("ACT", DR_ACTION_TYPE_INTERNAL, 10.0);
    action->powerIncrease[0] = 1.0;
    action->powerIncrease[1] = 2.0;
    for (const auto& parameter : parameters) {
        TEDescribeParameter(experiment_, parameter.label)->resource = parameter.kind;
        TEDescribeActionParam(action, parameter.label, TEUnsignedValue(parameter.value));
    }
    AddEntry(0.0, "ACT");
    Start();
    StepAt(0.0);
    const TEAction_t* started = Action("ACT");
    // The step at 0 starts the action and uses up none of its time, so the full 30 seconds remain.
    EXPECT_EQ(started->remainingDuration, 30.0);
    EXPECT_EQ(started->powerIncrease.average, 4.0);
    EXPECT_EQ(started->powerIncrease.peak, 2.0);
    EXPECT_EQ(started->dataRateIncrease.low, 2000.0);
    EXPECT_EQ(started->dataVolume.average, 0.0);
}

// Both actions carry the same transfer with a start time and a volume; BOTH also deletes from a
// store. BOTH runs without a conflict, so the timing conflicts of TRANSFER show that the deletion
// kept the transfer from being handled.
TEST_F(TEActionRunTest, ADeletionExcludesATransferAndTimedTransfersNeedLatencyModelling)
{
    TEDescribeDataStore(experiment_, "DS1", 1, 1)->selective = 1;
    TEDescribeDataStore(experiment_, "DS2", 1, 2);
    const struct {
        const char* label;
        int kind;
        DRParamValue_t* value;
    } parameters[] = {{"P_SOURCE", DR_RESOURCE_SOURCE_STORE, TEUnsignedValue(1)},
                      {"P_TARGET", DR_RESOURCE_TARGET_STORE, TEUnsignedValue(2)},
                      {"P_START", DR_RESOURCE_START_TIME, TETextValue("000.00:00:10", DR_VALUE_TIME)},
                      {"P_VOLUME", DR_RESOURCE_TRANSFER_VOLUME, TEUnsignedValue(100)},
                      {"P_DELETE_STORE", DR_RESOURCE_DELETE_DATA_STORE, TEUnsignedValue(2)},
                      {"P_DELETE_VOLUME", DR_RESOURCE_DELETE_VOLUME, TEUnsignedValue(100)}};
    DRAction_t* transfer = AddAction("TRANSFER", DR_ACTION_TYPE_INTERNAL);
    DRAction_t* both = AddAction("BOTH", DR_ACTION_TYPE_INTERNAL);
    for (const auto& parameter : parameters) {
        TEDescribeParameter(experiment_, parameter.label)->resource = parameter.kind;
        TEDescribeActionParam(both, parameter.label, parameter.value);
        if (parameter.kind != DR_RESOURCE_DELETE_DATA_STORE && parameter.kind != DR_RESOURCE_DELETE_VOLUME) {
            // The description owns and frees the value of every parameter call. BOTH already holds
            // the original record, so TRANSFER needs its own copy, or the same record would be
            // freed twice.
            DRParamValue_t* copy = DRNewRecord<DRParamValue_t>();
            *copy = *parameter.value;
            TEDescribeActionParam(transfer, parameter.label, copy);
        }
    }
    AddEntry(0.0, "BOTH");
    AddEntry(1.0, "TRANSFER");
    Start();
    StepAt(0.0);
    // This must be checked before TRANSFER starts, because afterwards the list no longer tells
    // which action raised a conflict.
    EXPECT_EQ(conflicts_, Text{});
    StepAt(1.0);
    EXPECT_EQ(conflicts_, (Text{"TRANSFER_TIMING Invalid data transfer timing parameters",
                                "TRANSFER_TIMING Latency modelling required for data timing"}));
}

TEST_F(TEActionRunTest, InconsistentTimelineParametersAbortTheRunWithoutEndingTheProcess)
{
    // Each parameter is given alone, without the others it depends on. The flag value 1 is itself
    // valid, unlike the 2 that is a mere conflict in the resource test, so the error comes from
    // the combination and not from the value.
    const struct {
        int kind;
        unsigned int value;
        const char* line;
    } cases[] = {{DR_RESOURCE_FTS_ENABLE_FLAG, 1, "TimelineExecutor: Error: An internal error [code 3010] has occurred"},
                 {DR_RESOURCE_PID_DATA_STORE, 1, "TimelineExecutor: Error: An internal error [code 3077] has occurred"}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.kind);
        // The case before has left the run aborted, so the executor must be set up afresh before
        // it can start again.
        TearDown();
        SetUp();
        TEDescribeParameter(experiment_, "P")->resource = entry.kind;
        TEDescribeActionParam(AddAction("ACT", DR_ACTION_TYPE_INTERNAL), "P", TEUnsignedValue(entry.value));
        AddEntry(0.0, "ACT");
        Start();
        StepAt(0.0);
        EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
        const Text lines = Lines();
        // The first and last lines are read next, which is undefined on an empty vector.
        ASSERT_FALSE(lines.empty());
        // The first line must name the cause by its code and the last must announce the abort;
        // lines between them are not compared.
        EXPECT_EQ(lines.front(), entry.line);
        EXPECT_EQ(lines.back(), "TimelineExecutor: Error: Internal error found");
    }
}

TEST_F(TEActionRunTest, ActionsNotListedForTheModeAreReportedAndRunAllTheSame)
{
    // B is allowed through its alias in the mode's list and C through the experiment's global
    // list. A and SEQ appear in neither, so they are the two that get reported.
    DRMode_t* mode = DRAddMode(experiment_, "SAFE");
    DRAppendToList(&mode->modeAction, &mode->nrOfModeActions, DRDuplicateText("ALIAS_B"));
    DRAppendToList(&experiment_->globalAction, &experiment_->nrOfGlobalActions, DRDuplicateText("C"));
    AddAction("A", DR_ACTION_TYPE_INTERNAL);
    QUORStringCopy(AddAction("B", DR_ACTION_TYPE_INTERNAL)->alias, DR_LABEL_LENGTH, "ALIAS_B");
    AddAction("C", DR_ACTION_TYPE_INTERNAL);
    DRAction_t* sequence = AddAction("SEQ", DR_ACTION_TYPE_SEQUENCE);
    TEDescribeRunAction(sequence, "A");
    for (const char* label : {"A", "B", "C", "SEQ"}) {
        AddEntry(1.0, label);
    }
    CRSetting[CHECK_MODE_IN_SIM].value.boolValue = 1;
    Start();
    StepAt(0.0);
    // The mode is set between the steps so that it is in force when the entries at 1.0 start their
    // actions.
    TEUpdateMode("EXP", "SAFE", "Direct MODE", TE_SET_BY_ACTION);
    StepAt(1.0);
    // A nested start of A is not checked.
    EXPECT_EQ(conflicts_, (Text{"INVALID_ACTION_IN_MODE Action A invalid for mode SAFE",
                                "INVALID_ACTION_IN_MODE Action SEQ invalid for mode SAFE"}));
    // A starts twice in the same step, once from its own entry and once from SEQ, although it is
    // reported once.
    EXPECT_EQ(StartsOf("A"), (std::vector<double>{1.0, 1.0}));
}

// Entries name an action by its label or alias in any letter case; each starts the action and
// leaves the described action cached in its call, also when an earlier entry named it alike.
TEST_F(TEActionRunTest, EntriesNamingAnActionByLabelOrAliasStartItAndCacheItsDescription)
{
    DRAction_t* described = AddAction("B", DR_ACTION_TYPE_INTERNAL);
    QUORStringCopy(described->alias, DR_LABEL_LENGTH, "ALIAS_B");
    std::vector<IRActionDef_t*> entries;
    double time = 0.0;
    for (const char* label : {"ALIAS_B", "b", "ALIAS_B", "B", "alias_b"}) {
        entries.push_back(AddEntry(time, label));
        time += 1.0;
    }
    Start();
    StepUntil(4.0);
    EXPECT_EQ(StartsOf("B"), (std::vector<double>{0.0, 1.0, 2.0, 3.0, 4.0}));
    for (const IRActionDef_t* entry : entries) {
        // The pointers are compared, so the cache must refer to the described record itself and
        // not to an equal copy. The streamed name tells which spelling failed.
        EXPECT_EQ(entry->actionCall->cachedAction, described) << entry->actionCall->action;
    }
}

TEST_F(TEActionRunTest, RunStartTimesInThePastAreConflictsAndStartAtOnce)
{
    TEDescribeParameter(experiment_, "P_DATE");
    TEDescribeParameter(experiment_, "P_CLOCK");
    // The null value of BY_DATE stands for the date record built below, which needs its numeric
    // time set as well as its text.
    const struct {
        const char* action;
        const char* parameter;
        DRParamValue_t* value;
    } starts[] = {{"BY_DATE", "P_DATE", nullptr}, {"BY_CLOCK", "P_CLOCK", TEUnsignedValue(5)}};
    DRParamValue_t* date = TETextValue("2000-001T12:00:00", DR_VALUE_DATE);
    // Time 0 is 1 January 2000, 12:00:00, as the expected conflict shows, so at the step at 10
    // this start time lies 10 seconds in the past.
    date->realValue = 0.0;
    for (const auto& start : starts) {
        DRAction_t* block = AddAction(start.action, DR_ACTION_TYPE_BLOCK);
        block->runType = DR_RUN_PARALLEL;
        block->hasRunStartTime = 1;
        block->runStartTime = DRDuplicateText(start.parameter);
        TEDescribeActionParam(block, start.parameter, start.value != nullptr ? start.value : date);
        TEDescribeRunAction(block, "CMD");
        AddEntry(10.0, start.action);
    }
    AddAction("CMD", DR_ACTION_TYPE_INTERNAL);
    Start();
    StepAt(0.0);
    StepAt(10.0);
    EXPECT_EQ(conflicts_, (Text{"START_TIME Run start time 1-January-2000_12:00:00 before current time "
                                "1-January-2000_12:00:10",
                                "START_TIME2 Defined using parameter P_DATE in action BY_DATE",
                                "INTERNAL_CLOCK Internal experiment clock not running",
                                "INTERNAL_CLOCK2 Using start time param P_CLOCK in action BY_CLOCK"}));
    // Neither block waits: each starts CMD at once, giving two starts in the step at 10. CMD has
    // no duration, so the first start does not block the second.
    EXPECT_EQ(StartsOf("CMD"), (std::vector<double>{10.0, 10.0}));
}


// The separation runs from the end of one run to the start of the next: 10 seconds of run and 60
// of separation put the second start at 70, and the event offset grows from 30 to 30 + 70 = 100.
TEST_F(TEActionRunTest, TheEventReferenceIsKeptAndRepetitionsAdvanceItsOffset)
{
    AddAction("SCAN", DR_ACTION_TYPE_INTERNAL, 10.0)->runType = DR_RUN_SEQUENTIAL;
    AddRepeatedEntry(0.0, "SCAN", 2, 60.0);
    // The event reference is written straight into the entry just added, which must happen before
    // Start.
    IRTimeEntry_t* time = IRGetTimeEntry(IRGetTimelineEntry(0));
    time->hasEventRef = 1;
    QUORStringCopy(time->eventLabel, sizeof(time->eventLabel), "AOS");
    time->eventResolveType = 1;
    time->eventCount = 2;
    time->hasEventDelta = 1;
    time->eventDelta = 30.0;
    Start();
    std::vector<double> offsets;
    // The step is driven by hand because the change records have to be read after the time step
    // and before the reset that discards them. Ending at 80 covers the second run, from 70 to 80.
    for (double t = 0.0; t <= 80.0; t += 1.0) {
        TECurrentDateTime = t;
        TimelineExecutorTimeStepPreReset();
        TimelineExecutorTimeStep();
        for (int32_t i = 0; i < TENrOfActionChanges; i++) {
            const TEActionChange_t& change = TEActionChange[i];
            // A nonzero state marks a start. The records of the action's ends are passed over, so
            // one offset is collected per run.
            if (change.state != 0) {
                EXPECT_EQ(change.eventResolved, 1);
                EXPECT_STREQ(change.eventLabel, "AOS");
                EXPECT_EQ(change.eventCountKind, 1);
                EXPECT_EQ(change.eventCount, 2);
                offsets.push_back(change.eventOffset);
            }
        }
        TimelineExecutorTimeStepResetChanges();
    }
    EXPECT_EQ(offsets, (std::vector<double>{30.0, 100.0}));  // the second run starts 70 s later
}

// The records of a step are written into the array kept from earlier steps, whose value arrays
// are reused: each record still shows exactly the values of its own start, whether its action has
// more or fewer parameters than the record written at its place in an earlier step.
TEST_F(TEActionRunTest, ChangeRecordsShowTheValuesOfTheirOwnStartInEveryStep)
{
    for (const char* label : {"P1", "P2", "P3"}) {
        TEDescribeParameter(experiment_, label);
    }
    DRAction_t* narrow = AddAction("NARROW", DR_ACTION_TYPE_INTERNAL);
    TEDescribeActionParam(narrow, "P1", TEUnsignedValue(1));
    DRAction_t* wide = AddAction("WIDE", DR_ACTION_TYPE_INTERNAL);
    TEDescribeActionParam(wide, "P1", TEUnsignedValue(2));
    TEDescribeActionParam(wide, "P2", TETextValue("ALPHA"));
    TEDescribeActionParam(wide, "P3", TESignedValue(-3));
    AddEntry(0.0, "NARROW");
    AddEntry(1.0, "WIDE");
    // The entry's value replaces the described 1 for this start alone. In the next entry P2 is
    // replaced while P1 and P3 fall back to the described 2 and -3.
    AddEntry(2.0, "NARROW", {{"P1", TEUnsignedValue(7)}});
    AddEntry(3.0, "WIDE", {{"P2", TETextValue("BETA")}});
    Start();
    std::vector<std::string> records;
    for (double t = 0.0; t <= 3.0; t += 1.0) {
        TECurrentDateTime = t;
        TimelineExecutorTimeStepPreReset();
        TimelineExecutorTimeStep();
        for (int32_t i = 0; i < TENrOfActionChanges; i++) {
            const TEActionChange_t& change = TEActionChange[i];
            std::string record = std::string(change.action) + (change.state ? " RUNNING" : " IDLE");
            // The record's own count sets the limit, not the length of its arrays: NARROW written
            // where WIDE stood before must show one value, and an IDLE record shows none.
            for (int32_t j = 0; j < change.nrOfValues; j++) {
                record += std::string(" ") + change.parameters[j]->label + "=" +
                          (change.values[j].valueSet ? change.values[j].value.text : "-");
            }
            records.push_back(record);
        }
        TimelineExecutorTimeStepResetChanges();
    }
    EXPECT_EQ(records, (Text{"NARROW RUNNING P1=1", "NARROW IDLE", "WIDE RUNNING P1=2 P2=ALPHA P3=-3", "WIDE IDLE",
                             "NARROW RUNNING P1=7", "NARROW IDLE", "WIDE RUNNING P1=2 P2=BETA P3=-3", "WIDE IDLE"}));
}

// The observation IDs of the timeline entry cover the whole call chain, so OBS_CMD, which belongs
// to the nested command, is not opened beside OBS_1 and OBS_2.
TEST_F(TEActionRunTest, ObservationsOpenOnceForACallChainAndCloseFromTheLast)
{
    DRAction_t* block = AddAction("BLOCK", DR_ACTION_TYPE_BLOCK);
    block->runType = DR_RUN_PARALLEL;
    TEDescribeRunAction(block, "CMD");
    DRAction_t* command = AddAction("CMD", DR_ACTION_TYPE_INTERNAL, 5.0);
    DRAppendToList(&command->obsId, &command->nrOfObsIds, DRDuplicateText("OBS_CMD"));
    IRActionDef_t* entry = AddEntry(0.0, "BLOCK");
    for (const char* label : {"OBS_1", "OBS_2"}) {
        IRAppendToList(&entry->obsId, &entry->nrOfObsIds, IRNewText(label, IR_LABEL_LENGTH));
    }
    Start();
    StepAt(0.0);
    ASSERT_EQ(TENrOfObservationIDs, 2);  // the nested command opens none of its own
    EXPECT_STREQ(TEObservationID[1]->observationID, "OBS_2");
    EXPECT_EQ(TEObservationID[1]->experimentIndex, 0);
    // The observations opened at 0, so one closed now lasts 10 seconds.
    StepAt(10.0);
    TETerminateAnyActiveObservation(Action("BLOCK"), 1);
    EXPECT_EQ(TEObservationID[1]->ended, 1);
    EXPECT_EQ(TEObservationID[1]->duration, 10.0);
    EXPECT_EQ(TEObservationID[0]->ended, 0);
    // OBS_2, the last record, has ended already. The walk starts there and stops, which is why
    // OBS_1 stays open even though it has not ended.
    TETerminateAnyActiveObservation(Action("BLOCK"), 0);
    EXPECT_EQ(TEObservationID[0]->ended, 0);  // the walk stops at the ended record
}

TEST_F(TEActionRunTest, AParameterWithoutValueDefaultOrComputationIsAnInternalError)
{
    TEDescribeParameter(experiment_, "P");
    // The call has no value, the parameter has no default and the action computes nothing, so the
    // start finds no source for the value of P.
    TEDescribeActionParam(AddAction("ACT", DR_ACTION_TYPE_INTERNAL), "P");
    AddEntry(0.0, "ACT");
    Start();
    // The error arises while the action starts, so the step is what has to be wrapped; Start
    // itself must succeed.
    ExpectInternalError(3022, [this] { StepAt(0.0); });
}

// The same action started by a sequence: the values handed to the sub-action are freed as the
// error unwinds the start.
TEST_F(TEActionRunTest, AnInternalErrorInTheStartOfASubActionFreesItsValues)
{
    TEDescribeParameter(experiment_, "P");
    TEDescribeActionParam(AddAction("ACT", DR_ACTION_TYPE_INTERNAL), "P");
    TEDescribeRunAction(AddAction("SEQ", DR_ACTION_TYPE_SEQUENCE), "ACT");
    AddEntry(0.0, "SEQ");
    Start();
    ExpectInternalError(3022, [this] { StepAt(0.0); });
}

// A step whose action changes outgrow the kept array (more than its first 64 records) is aborted
// at each allocation of the engine that it makes in turn: wherever the growth of the array and of
// its value arrays stops, the release finds every record where it is (the sanitizer sees a record
// read or freed after it moved), and the cleanup leaves nothing of the executor allocated.
TEST_F(TEActionRunTest, AStepAbortedWhileItsActionChangesGrowIsReleasedWhereverItStops)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "the library is built without its test hooks (QUOR_TEST_HOOKS)";
#else
    // Each action has no duration and so starts and ends in the same step. That makes 2 x 40 = 80
    // change records, enough to outgrow the first 64.
    const int32_t actions = 40;
    for (int32_t i = 0; i < actions; i++) {
        const std::string label = "ACTION" + std::to_string(i);
        AddAction(label.c_str(), DR_ACTION_TYPE_INTERNAL);
        AddEntry(0.0, label.c_str());
    }
    // The description is built once and serves all the passes below; what is set up and released
    // in each pass is the executor.
    Describe();
    const auto start = [] {
        TEStopTimeDefined = 1;
        TEStopAtDateTime = 1.0e9;
        TECurrentDateTime = 0.0;
        TimelineExecutorInitialise();
    };
    const auto step = [] {
        TimelineExecutorTimeStepPreReset();
        TimelineExecutorTimeStep();
    };
    // Block counting is turned on after the description is built, so that the count can return to
    // 0 while the description still exists.
    QUORMemoryUtilsInitialise(1, 0, 0);
    start();
    // Zero fails nothing and restarts the call count, so the undisturbed step that follows
    // measures how many allocations there are to fail.
    QUORFailAllocations(0, 0);
    step();
    // The count is taken before the cleanup, so that it covers the step alone.
    const int64_t calls = QUORAllocationCalls();
    EXPECT_EQ(TENrOfActionChanges, 2 * actions);
    TimelineExecutorCleanup();
    for (int64_t n = 1; n <= calls; n++) {
        TESetErrorFile(stream_->file());
        start();
        // The failure is armed after the initialisation, so that allocation n is counted from the
        // beginning of the step.
        QUORFailAllocations(n, 1);
        EXPECT_THROW(step(), QUORAbortedCall) << "allocation " << n;
        // The failure is disarmed before the cleanup, which must run under normal conditions to
        // show that it releases everything.
        QUORFailAllocations(0, 0);
        TimelineExecutorCleanup();
        EXPECT_EQ(QUORNrOfMemoryBlocks, 0) << "allocation " << n;
        // After a failed pass the state left behind would make later passes fail as well and hide
        // the allocation that caused it.
        if (HasFailure()) {
            break;
        }
    }
    // Counting is switched off only when no counted block is left, as remaining blocks were
    // allocated under it.
    if (QUORNrOfMemoryBlocks == 0) {
        QUORMemoryUtilsInitialise(0, 0, 0);
    }
#endif
}

}  // namespace
