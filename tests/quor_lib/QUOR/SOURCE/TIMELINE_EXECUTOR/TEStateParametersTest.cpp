/*
 * Checks how conditions select an action's updates at start, how the selected ones change state
 * parameters, and how a mode or module state is saved to and loaded from such a parameter. A test
 * completes the description of one experiment and action and then calls Start, which initialises
 * the executor from it. TECheckUpdateConditions sets the enabled flags, and TEUpdateConditions
 * then applies the enabled updates. Changes are collected in the global TEStateParamChange, where
 * a save is entered even if the value stays the same.
 */
#include <string>
#include <vector>

#include "SmallStackRun.h"
#include "TEActionHandler.h"
#include "TEActionTestSupport.h"
#include "TEModeHandler.h"
#include "TERecordMemory.h"
#include "TEStateParameters.h"
#include "TETestSupport.h"

namespace {

// An experiment "EXP" with the action "ACT" whose updates at start a test describes; the
// executor is initialised by Start.
class TEStateParametersTest : public TEExecutorTest {
protected:
    // The base fixture is set up first, and the records are then added to it. EXP is the first
    // experiment described, which is why the tests read it as TEExperiment[0].
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        experiment_ = DRAddExperiment("EXP");
        action_ = DRAddAction(experiment_, "ACT");
    }

    // Updates are appended in the order of the calls, so the first one added is updatesAtStart[0]
    // after Start. The returned record is already in the list and may still be filled in until
    // Start is called.
    DRUpdate_t* AddUpdate(int type = DR_UPDATE_SP)
    {
        DRUpdate_t* update = TENewUpdate(type);
        DRAppendToList(&action_->updateAtStart, &action_->nrOfUpdatesAtStart, update);
        return update;
    }

    // A fixed SP update of the state parameter to 1.
    DRUpdate_t* AddFixedUpdate(const char* parameter)
    {
        DRUpdate_t* update = AddUpdate();
        QUORStringCopy(update->parameter, sizeof(update->parameter), parameter);
        update->valueGiven = 1;
        update->value.type = DR_VALUE_UNSIGNED;
        update->value.unsignedValue = 1;
        QUORStringCopy(update->value.text, sizeof(update->value.text), "1");
        return update;
    }

    // To be called once everything is described, since the executor's records are built here. The
    // action is looked up by label, so the result stays right when a test describes further
    // actions.
    TEAction_t* Start()
    {
        Describe();
        TimelineExecutorInitialise();
        return TEAction[TEGetActionID("EXP", "ACT")];
    }

    // Gives one flag for each update in description order, so that a whole pattern of branches is
    // checked in one comparison.
    std::vector<int> Enabled(const TEAction_t* action) const
    {
        std::vector<int> enabled;
        for (int i = 0; i < action->nrOfUpdatesAtStart; i++) {
            enabled.push_back(action->updatesAtStart[i]->enabled);
        }
        return enabled;
    }

    DRExperiment_t* experiment_ = nullptr;
    DRAction_t* action_ = nullptr;
};

// Sets the flag, the type, the number and the text together. A value with its flag at 0 counts as
// unset whatever number it still holds.
void SetUnsigned(TEActionParam_t* param, unsigned int number)
{
    param->valueSet = 1;
    param->value.type = DR_VALUE_UNSIGNED;
    param->value.unsignedValue = number;
    snprintf(param->value.text, sizeof(param->value.text), "%u", number);
}

// As SetUnsigned, but with the signed type, whose number is kept in a different field.
void SetSigned(TEActionParam_t* param, int number)
{
    param->valueSet = 1;
    param->value.type = DR_VALUE_INTEGER;
    param->value.intValue = number;
    snprintf(param->value.text, sizeof(param->value.text), "%d", number);
}

// A condition opens a branch that also covers the updates after it until the next condition. A
// comes before any condition and always applies, B and C form the branch for P equal to 1, and D
// with its empty condition opens the otherwise branch, to which E belongs.
TEST_F(TEStateParametersTest, AnEmptyConditionIsTheOtherwiseBranch)
{
    TEDescribeParameter(experiment_, "P");
    TEDescribeActionParam(action_, "P");
    for (const char* label : {"A", "B", "C", "D", "E"}) {
        TEDescribeParameter(experiment_, label, TEUnsignedValue(0));
    }
    AddFixedUpdate("A");
    TEAddConditionItem(TEAddCondition(AddFixedUpdate("B")), "P", TEUnsignedValue(1));
    AddFixedUpdate("C");
    TEAddCondition(AddFixedUpdate("D"));
    AddFixedUpdate("E");
    TEAction_t* action = Start();

    SetUnsigned(action->params[0], 1);
    // P is 1, so the branch of B holds: B and C are enabled, and the otherwise branch of D and E
    // is not.
    TECheckUpdateConditions(action, 0);
    EXPECT_EQ(Enabled(action), (std::vector<int>{1, 1, 1, 0, 0}));
    SetUnsigned(action->params[0], 2);
    // With P at 2 the condition of B fails, and the flags of both branches are swapped. The flag
    // of A stays 1.
    TECheckUpdateConditions(action, 0);
    EXPECT_EQ(Enabled(action), (std::vector<int>{1, 0, 0, 1, 1}));
    // An unset value meets no condition either.
    action->params[0]->valueSet = 0;
    TECheckUpdateConditions(action, 0);
    EXPECT_EQ(Enabled(action), (std::vector<int>{1, 0, 0, 1, 1}));

    // Applies the flags of the last check, which are 1, 0, 0, 1, 1. All parameters started at 0,
    // so A, D and E change to 1 and are recorded in this order.
    TEUpdateConditions(action, 0);
    std::vector<std::string> changed;
    for (int i = 0; i < TENrOfStateParamChanges; i++) {
        changed.push_back(TEStateParamChange[i].parameter);
        EXPECT_EQ(TEStateParamChange[i].value.unsignedValue, 1u);
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"A", "D", "E"}));
    // Setting them again changes nothing.
    TEResetStateParamChanges();
    // The three parameters already hold 1, and an update to an equal value adds no entry.
    TEUpdateConditions(action, 0);
    EXPECT_EQ(TENrOfStateParamChanges, 0);
}

// The condition reads: P from 2 to 5 or P equal to 9, and in addition Q not 0. Items on the same
// parameter are alternatives, while the groups of different parameters must hold together.
TEST_F(TEStateParametersTest, ItemsOnOneParameterAreAlternatives)
{
    TEDescribeParameter(experiment_, "P");
    TEDescribeParameter(experiment_, "Q");
    TEDescribeActionParam(action_, "P");
    TEDescribeActionParam(action_, "Q");
    DRActionCall_t* condition = TEAddCondition(AddUpdate());
    TEAddConditionItem(condition, "P", TEUnsignedValue(2), DR_RANGE_START);
    TEAddConditionItem(condition, "P", TEUnsignedValue(5), DR_RANGE_END);
    TEAddConditionItem(condition, "Q", TEUnsignedValue(0), DR_RANGE_NONE, 1);
    TEAddConditionItem(condition, "P", TEUnsignedValue(9));
    TEAction_t* action = Start();
    const TEUpdate_t* update = action->updatesAtStart[0];
    ASSERT_EQ(update->nrOfConditionItems, 4);
    // The items are linked by parameter and not by position: the chain of P runs over items 0, 1
    // and 3 and skips item 2, which belongs to Q and stands alone.
    EXPECT_EQ(update->conditionItems[0]->next, update->conditionItems[1]);
    EXPECT_EQ(update->conditionItems[1]->previous, update->conditionItems[0]);
    EXPECT_EQ(update->conditionItems[1]->next, update->conditionItems[3]);
    EXPECT_EQ(update->conditionItems[2]->previous, nullptr);
    EXPECT_EQ(update->conditionItems[2]->next, nullptr);

    // Q NOT 0: an unset Q holds.
    const struct {
        unsigned int p;
        int qSet;
        unsigned int q;
        int enabled;
    } cases[] = {{1, 0, 0, 0}, {2, 0, 0, 1}, {4, 0, 0, 1}, {5, 0, 0, 1}, {6, 0, 0, 0},
                 {9, 0, 0, 1}, {10, 0, 0, 0}, {3, 1, 0, 0}, {3, 1, 7, 1}};
    // Both ends of the range count, so 2 and 5 hold while 1 and 6 do not. P at 3 lies in the
    // range, yet Q at 0 makes the whole condition fail and Q at 7 lets it hold.
    for (const auto& entry : cases) {
        SetUnsigned(action->params[0], entry.p);
        // Clears the Q of the row before, so that a row without Q really is checked with an unset
        // one.
        action->params[1]->valueSet = 0;
        if (entry.qSet) {
            SetUnsigned(action->params[1], entry.q);
        }
        TECheckUpdateConditions(action, 0);
        EXPECT_EQ(update->enabled, entry.enabled) << "p " << entry.p << " q " << entry.qSet << "/" << entry.q;
    }
}

// A condition may hold any number of items on one parameter: the look from an item over the items
// before and after it is a loop, which needs no depth of calls however long the chain is.
TEST_F(TEStateParametersTest, ALongChainOfItemsOnOneParameterIsWalkedInALoop)
{
    // The items ask for the values 0 to 9999, one each, so a given P is met by exactly one item of
    // the chain.
    const int32_t count = 10000;
    TEDescribeParameter(experiment_, "P");
    TEDescribeActionParam(action_, "P");
    TEDescribeParameter(experiment_, "A", TEUnsignedValue(0));
    DRActionCall_t* condition = TEAddCondition(AddFixedUpdate("A"));
    for (int32_t value = 0; value < count; value++) {
        TEAddConditionItem(condition, "P", TEUnsignedValue(value));
    }
    TEAction_t* action = Start();
    TEConditionItem_t** items = action->updatesAtStart[0]->conditionItems;
    ASSERT_EQ(action->updatesAtStart[0]->nrOfConditionItems, count);
    // Neither start value is a possible result, so the checks at the end also fail if the function
    // on the small stack was not run.
    int32_t first = -1;
    int32_t last = -1;
    // One nested call for each item would go 10000 deep, far more than a small stack is meant to
    // hold. The results are carried out by reference and checked afterwards.
    runWithSmallStack([&] {
        SetUnsigned(action->params[0], 0);
        // Begins at the last item and looks only backwards. P is 0, which just the first item
        // accepts, so the answer 1 needs a walk over the whole chain.
        last = TECheckParCondition(items[count - 1], 1, 0);
        SetUnsigned(action->params[0], count - 1);
        // The same in the other direction: P is 9999, met by the last item alone, and the look
        // goes forwards from the first.
        first = TECheckParCondition(items[0], 0, 1);
    });
    EXPECT_EQ(last, 1);
    EXPECT_EQ(first, 1);
}

// Compares values of different types with the integer of an item: a text goes through the number
// in the parameter's value list, and a real is rounded.
TEST_F(TEStateParametersTest, SignedTextAndRealValuesCompareAsIntegers)
{
    DRParameter_s* text = TEDescribeParameter(experiment_, "T");
    for (const auto& entry : {std::make_pair("LOW", 1u), std::make_pair("HIGH", 2u)}) {
        DRParamValueDef_t* value = DRNewRecord<DRParamValueDef_t>();
        value->hasText = 1;
        value->text = DRDuplicateText(entry.first);
        value->hasNumber = 1;
        value->number = entry.second;
        DRAppendToList(&text->value, &text->nrOfValues, value);
    }
    TEDescribeParameter(experiment_, "S");
    TEDescribeActionParam(action_, "S");
    TEDescribeActionParam(action_, "T");
    TEDescribeVariable(action_, "V");
    TEAddConditionItem(TEAddCondition(AddUpdate()), "S", TESignedValue(-3));
    TEAddConditionItem(TEAddCondition(AddUpdate()), "T", TEUnsignedValue(2));
    TEAddConditionItem(TEAddCondition(AddUpdate()), "V", TEUnsignedValue(3));
    TEAddConditionItem(TEAddCondition(AddUpdate()), "V", TESignedValue(-3));
    TEAction_t* action = Start();
    TEConditionItem_t* signedItem = action->updatesAtStart[0]->conditionItems[0];
    TEConditionItem_t* textItem = action->updatesAtStart[1]->conditionItems[0];
    TEConditionItem_t* positiveItem = action->updatesAtStart[2]->conditionItems[0];
    TEConditionItem_t* negativeItem = action->updatesAtStart[3]->conditionItems[0];
    // V is a variable of the action and not a described parameter, so its item has no description
    // to refer to.
    EXPECT_EQ(positiveItem->description, nullptr);

    SetSigned(action->params[0], -3);
    EXPECT_EQ(TECheckParCondition(signedItem, 1, 1), 1);
    SetUnsigned(action->params[0], 3);
    EXPECT_EQ(TECheckParCondition(signedItem, 1, 1), 0);
    // This unsigned number has the same bits as -3 but is a large positive value. The comparison
    // must respect the type and may not match on the bits.
    SetUnsigned(action->params[0], static_cast<unsigned int>(-3));
    EXPECT_EQ(TECheckParCondition(signedItem, 1, 1), 0);

    action->params[1]->valueSet = 1;
    action->params[1]->value.type = DR_VALUE_TEXT;
    // The text is found in the value list whatever its case: "high" stands for 2, which the item
    // asks for. LOW stands for 1 and fails.
    QUORStringCopy(action->params[1]->value.text, sizeof(action->params[1]->value.text), "high");
    EXPECT_EQ(TECheckParCondition(textItem, 1, 1), 1);
    QUORStringCopy(action->params[1]->value.text, sizeof(action->params[1]->value.text), "LOW");
    EXPECT_EQ(TECheckParCondition(textItem, 1, 1), 0);

    // Reals are rounded to the nearest integer, with halves going away from zero: 2.5 becomes 3
    // and -2.5 becomes -3, while 2.4 becomes 2 and -2.4 becomes -2. Cutting off the fraction would
    // turn 2.5 into 2 and fail the first row.
    const struct {
        double value;
        int positive;
        int negative;
    } reals[] = {{2.5, 1, 0}, {2.4, 0, 0}, {-2.5, 0, 1}, {-3.4, 0, 1}, {-2.4, 0, 0}};
    TEVariable_t* variable = action->variables[0];
    variable->valueSet = 1;
    variable->value.type = DR_VALUE_REAL;
    for (const auto& entry : reals) {
        variable->value.realValue = entry.value;
        EXPECT_EQ(TECheckParCondition(positiveItem, 1, 1), entry.positive) << entry.value;
        EXPECT_EQ(TECheckParCondition(negativeItem, 1, 1), entry.negative) << entry.value;
    }
}

// The target takes the source's value times the factor 1.5 and keeps its own unit. The factor is
// applied to numbers only, and integer results are rounded.
TEST_F(TEStateParametersTest, SourceValuesAreScaledByTheUnitFactor)
{
    TEDescribeParameter(experiment_, "SRC");
    TEDescribeActionParam(action_, "SRC");
    DRParameter_s* target = TEDescribeParameter(experiment_, "TARGET", TESignedValue(0));
    target->hasUnit = 1;
    target->unit = DRDuplicateText("seconds");
    DRUpdate_t* update = AddUpdate();
    QUORStringCopy(update->parameter, sizeof(update->parameter), "TARGET");
    QUORStringCopy(update->sourceParameter, sizeof(update->sourceParameter), "SRC");
    update->conversionFactor = 1.5;
    TEAction_t* action = Start();
    TEActionParam_t* source = action->params[0];
    TEStateParam_t* state = TEStateParam[TEGetStateParamID("EXP", "TARGET")];

    // Neither a value nor a default: the target stays.
    TECheckUpdateConditions(action, 0);
    TEUpdateConditions(action, 0);
    EXPECT_EQ(TENrOfStateParamChanges, 0);

    // Worked with 1.5: 5 gives 7.5 and so 8, -5 gives -8, and 3 gives 4.5 and so 5, which shows
    // that halves go away from zero and not to the even number. The real 5.0 stays exact at 7.5.
    // The boolean 1 is copied unscaled, since 1.5 would have been rounded to 2.
    const struct {
        DRValueType_t type;
        int intValue;
        unsigned int unsignedValue;
        double realValue;
        int expectedInt;
        unsigned int expectedUnsigned;
        double expectedReal;
    } cases[] = {{DR_VALUE_INTEGER, 5, 0, 0.0, 8, 0, 0.0},     {DR_VALUE_INTEGER, -5, 0, 0.0, -8, 0, 0.0},
                 {DR_VALUE_UNSIGNED, 0, 5, 0.0, 0, 8, 0.0},    {DR_VALUE_UNSIGNED, 0, 3, 0.0, 0, 5, 0.0},
                 {DR_VALUE_REAL, 0, 0, 5.0, 0, 0, 7.5},        {DR_VALUE_BOOLEAN, 0, 1, 0.0, 0, 1, 0.0}};
    for (const auto& entry : cases) {
        source->valueSet = 1;
        // Empties the value first, so that no number from the row before is left in a field that
        // this row does not use.
        source->value = DRParamValue_t{};
        source->value.type = entry.type;
        source->value.intValue = entry.intValue;
        source->value.unsignedValue = entry.unsignedValue;
        source->value.realValue = entry.realValue;
        source->value.hasUnit = 1;
        QUORStringCopy(source->value.unit, sizeof(source->value.unit), "minutes");
        snprintf(source->value.text, sizeof(source->value.text), "case %d", static_cast<int>(entry.type));
        // No new check is needed here: the update has no condition, and its enabled flag from the
        // check above still stands. The source's value is read again at each call.
        TEUpdateConditions(action, 0);
        EXPECT_EQ(state->value.intValue, entry.expectedInt);
        EXPECT_EQ(state->value.unsignedValue, entry.expectedUnsigned);
        EXPECT_EQ(state->value.realValue, entry.expectedReal);
        // The unit comes from the target's description. The source's "minutes" is not copied, as
        // the factor has already converted the number.
        EXPECT_STREQ(state->value.unit, "seconds");
    }
    // Guards the reads of entry 0 that follow.
    ASSERT_GT(TENrOfStateParamChanges, 0);
    EXPECT_STREQ(TEStateParamChange[0].experiment, "EXP");
    EXPECT_STREQ(TEStateParamChange[0].parameter, "TARGET");
}

// ROUTE selects the flow by label. It starts at FLOW_A, index 0, and the update to FLOW_B must
// move the experiment and the module that name the parameter to index 1.
TEST_F(TEStateParametersTest, AChangedFlowParameterSelectsTheDataFlow)
{
    for (const char* label : {"FLOW_A", "FLOW_B"}) {
        DRFlowDefinition_t* flow = DRNewRecord<DRFlowDefinition_t>();
        QUORStringCopy(flow->label, sizeof(flow->label), label);
        DRAppendToList(&experiment_->flowDefinition, &experiment_->nrOfFlowDefinitions, flow);
    }
    DRParameter_s* selector = TEDescribeParameter(experiment_, "ROUTE", TETextValue("FLOW_A"));
    selector->isDataflowSwitch = 1;
    experiment_->dataflowParameter = DRDuplicateText("ROUTE");
    DRModule_t* module = DRAddModule(experiment_, "MOD");
    // Written in lower case on purpose: the module must follow ROUTE although the case differs.
    module->dataflowParameter = DRDuplicateText("route");
    DRAddModule(experiment_, "OTHER");
    DRUpdate_t* update = AddUpdate();
    QUORStringCopy(update->parameter, sizeof(update->parameter), "ROUTE");
    update->valueGiven = 1;
    QUORStringCopy(update->value.text, sizeof(update->value.text), "FLOW_B");
    update->value.type = DR_VALUE_TEXT;
    TEAction_t* action = Start();
    // OTHER names no flow parameter. The -1 planted here would be overwritten if the change
    // reached modules that do not follow the parameter.
    TEExperiment[0]->modules[1]->sourceFlow.dataFlowIndex = -1;

    TECheckUpdateConditions(action, 0);
    TEUpdateConditions(action, 0);
    EXPECT_EQ(TEExperiment[0]->sourceFlow.dataFlowIndex, 1);
    EXPECT_EQ(TEExperiment[0]->modules[0]->sourceFlow.dataFlowIndex, 1);
    EXPECT_EQ(TEExperiment[0]->modules[1]->sourceFlow.dataFlowIndex, -1);
    // Two source flows were switched, but only one parameter changed, so there is a single entry.
    ASSERT_EQ(TENrOfStateParamChanges, 1);
    EXPECT_STREQ(TEStateParamChange[0].value.text, "FLOW_B");
}

// Starting from two equal values, one property at a time is made different. Radix, the fixed flag,
// the raw/engineering flag and the type each suffice to make values unequal, while the case of a
// unit does not.
TEST_F(TEStateParametersTest, ValuesCompareBeyondTheirTexts)
{
    DRParamValue_t first = {};
    first.type = DR_VALUE_UNSIGNED;
    first.unsignedValue = 8;
    first.radix = DR_RADIX_DECIMAL;
    first.hasUnit = 1;
    QUORStringCopy(first.unit, sizeof(first.unit), "Watts");
    DRParamValue_t second = first;
    QUORStringCopy(second.unit, sizeof(second.unit), "WATTS");
    EXPECT_EQ(TECompareParamValues(&first, &second), 1);
    second.radix = DR_RADIX_OCTAL;
    EXPECT_EQ(TECompareParamValues(&first, &second), 0);
    // Goes back to an equal value before the next property is changed. Without this the radix from
    // above would already make the values unequal and hide the effect of the flag.
    second = first;
    second.fixed = 1;
    EXPECT_EQ(TECompareParamValues(&first, &second), 0);
    second = first;
    second.rawEng = 1;
    EXPECT_EQ(TECompareParamValues(&first, &second), 0);
    second = first;
    second.type = DR_VALUE_ENUMERATION;
    EXPECT_EQ(TECompareParamValues(&first, &second), 0);
    // Quoted strings compare their long texts.
    char longFirst[] = "a long text beyond the label field of forty";
    char longSecond[] = "A LONG TEXT BEYOND THE LABEL FIELD OF FORTY";
    char other[] = "another long text beyond the label field";
    first = DRParamValue_t{};
    first.type = DR_VALUE_STRING;
    first.isString = 1;
    first.hasLongText = 1;
    first.longText = longFirst;
    // The assignment copies the pointer, so both values now share one long text. The second gets
    // its own array before each comparison, or the text would be compared with itself.
    second = first;
    second.longText = longSecond;
    EXPECT_EQ(TECompareParamValues(&first, &second), 1);
    // The short texts of both values are empty and the flags agree, so only the long text can make
    // them differ here.
    second.longText = other;
    EXPECT_EQ(TECompareParamValues(&first, &second), 0);
}

// An action without a module saves the experiment's mode, and one with a module saves that
// module's state. The calls are made directly, so the moment set by the operation, at start or
// when ready, plays no part.
TEST_F(TEStateParametersTest, SaveAlwaysRecordsTheModeOrModuleState)
{
    DRAddMode(experiment_, "NOMINAL");
    DRModule_t* module = DRAddModule(experiment_, "CAM");
    DRAddModuleState(module, "ON");
    TEDescribeParameter(experiment_, "SAVED_MODE", TETextValue("NOMINAL"));
    TEDescribeParameter(experiment_, "SAVED_CAM", TETextValue("OFF"));
    QUORStringCopy(action_->stateParameter, sizeof(action_->stateParameter), "SAVED_MODE");
    action_->stateOperation = TE_SAVE_STATE_AT_START;
    DRAction_t* moduleAction = DRAddAction(experiment_, "SAVE_CAM");
    QUORStringCopy(moduleAction->stateParameter, sizeof(moduleAction->stateParameter), "SAVED_CAM");
    QUORStringCopy(moduleAction->stateModule, sizeof(moduleAction->stateModule), "cam");
    moduleAction->stateOperation = TE_SAVE_STATE_WHEN_READY;
    TEAction_t* action = Start();
    EXPECT_EQ(action->saveLoadKind, TE_SAVE_STATE_AT_START);

    TESaveState(action, TEExperiment[0]);
    TESaveState(TEAction[TEGetActionID("EXP", "SAVE_CAM")], TEExperiment[0]);
    ASSERT_EQ(TENrOfStateParamChanges, 2);
    EXPECT_STREQ(TEStateParamChange[0].parameter, "SAVED_MODE");
    EXPECT_STREQ(TEStateParamChange[0].value.text, "NOMINAL");  // unchanged, yet recorded
    // The long text tells the two kinds of saved value apart: it is empty for a mode and holds the
    // module's label for a module state. Loading relies on this.
    EXPECT_STREQ(TEStateParamChange[0].value.longText, "");
    EXPECT_STREQ(TEStateParamChange[1].value.text, "ON");
    // The action names the module as "cam", but the label is saved as it is described.
    EXPECT_STREQ(TEStateParamChange[1].value.longText, "CAM");
    // The value is stored in the parameter as well as in the list of changes, so that a later load
    // can read it from there.
    const TEStateParam_t* saved = TEStateParam[TEGetStateParamID("EXP", "SAVED_CAM")];
    EXPECT_STREQ(saved->value.longText, "CAM");
}

// The saved value itself decides what is loaded: without a module label in the long text it is a
// mode, with one it is a state of that module.
TEST_F(TEStateParametersTest, LoadSetsTheSavedModeOrModuleState)
{
    DRAddMode(experiment_, "A");
    DRAddMode(experiment_, "B");
    DRModule_t* module = DRAddModule(experiment_, "CAM");
    DRAddModuleState(module, "ON");
    DRAddModuleState(module, "OFF");
    TEDescribeParameter(experiment_, "SAVED", TETextValue("B"));
    QUORStringCopy(action_->stateParameter, sizeof(action_->stateParameter), "SAVED");
    action_->stateOperation = TE_LOAD_STATE_AT_START;
    TEAction_t* action = Start();
    ASSERT_STREQ(TEExperiment[0]->modeLabel, "A");
    TEStateParam_t* saved = TEStateParam[0];

    TELoadState(action);
    EXPECT_STREQ(TEExperiment[0]->modeLabel, "B");
    QUORStringCopy(saved->value.text, sizeof(saved->value.text), "OFF");
    // The long text is allocated and not pointed at a literal, because the value owns it; the next
    // test gives such a text back with TEFreeParamValueText.
    saved->value.longText = TENewArray<char>(TE_LABEL_LENGTH);
    QUORStringCopy(saved->value.longText, TE_LABEL_LENGTH, "CAM");
    TELoadState(action);
    EXPECT_STREQ(TEExperiment[0]->modules[0]->stateLabel, "OFF");
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
}

// A loaded value that names no mode, no module or no state of the module is refused as the
// timeline's update of an undescribed mode is: a Warning and an Info, and the run goes on with the
// mode and the module states as they were.
TEST_F(TEStateParametersTest, ALoadThatNamesNoModeOrModuleStateIsRefusedWithAWarning)
{
    DRAddMode(experiment_, "A");
    DRModule_t* module = DRAddModule(experiment_, "CAM");
    DRAddModuleState(module, "ON");
    TEDescribeParameter(experiment_, "SAVED", TETextValue("LOST"));
    QUORStringCopy(action_->stateParameter, sizeof(action_->stateParameter), "SAVED");
    action_->stateOperation = TE_LOAD_STATE_WHEN_READY;
    TEAction_t* action = Start();
    TEStateParam_t* saved = TEStateParam[0];
    // Copied into a string, so that the comparison at the end sees a change made in the module's
    // record meanwhile.
    const std::string stateBefore = TEExperiment[0]->modules[0]->stateLabel;
    const struct {
        const char* module;
        const char* value;
        const char* warning;
        const char* info;
    } cases[] = {
        {"", "LOST", "TimelineExecutor: Warning: Update of experiment EXP to mode LOST ignored",
         "   Info: Undefined mode loaded by action ACT from state parameter SAVED"},
        {"", "", "TimelineExecutor: Warning: Update of experiment EXP to mode  ignored",
         "   Info: Undefined mode loaded by action ACT from state parameter SAVED"},
        {"CAM", "LOST", "TimelineExecutor: Warning: Update of experiment EXP module CAM to state LOST ignored",
         "   Info: Undefined module state loaded by action ACT from state parameter SAVED"},
        {"GHOST", "ON", "TimelineExecutor: Warning: Update of experiment EXP module GHOST to state ON ignored",
         "   Info: Undefined module state loaded by action ACT from state parameter SAVED"},
    };
    // The first two rows have no module and are refused as modes, the second with an empty mode
    // label. LOST is no state of CAM. In the last row ON would be a state of CAM, so only the
    // unknown module GHOST causes the refusal.
    for (const auto& refused : cases) {
        // The long text of the row before is freed first, since the next line replaces the pointer
        // and its memory could no longer be reached.
        TEFreeParamValueText(&saved->value);
        saved->value.longText = TENewArray<char>(TE_LABEL_LENGTH);
        QUORStringCopy(saved->value.longText, TE_LABEL_LENGTH, refused.module);
        QUORStringCopy(saved->value.text, sizeof(saved->value.text), refused.value);
        // The lines add up over the rows, so each row looks only at the two lines added after this
        // count.
        const size_t before = Lines().size();
        TELoadState(action);
        const std::vector<std::string> lines = Lines();
        // An assertion and not an expectation, since the next checks read the two lines by index.
        ASSERT_EQ(lines.size(), before + 2) << refused.value;
        EXPECT_EQ(lines[before], refused.warning);
        EXPECT_EQ(lines[before + 1], refused.info);
    }
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
    EXPECT_STREQ(TEExperiment[0]->modeLabel, "A");
    EXPECT_EQ(TEExperiment[0]->modules[0]->stateLabel, stateBefore);
    // A refused load must also leave no entry in the lists of changes, besides leaving the mode
    // and the module state as they were.
    EXPECT_EQ(TENrOfModeChanges, 0);
    EXPECT_EQ(TENrOfModuleStateChanges, 0);
}

// Both errors concern an action that does not fit the described parameters. They are reported as
// internal errors and not with the warnings of a refused load.
TEST_F(TEStateParametersTest, InconsistentUpdatesAreInternalErrors)
{
    DRUpdate_t* update = AddUpdate();
    QUORStringCopy(update->parameter, sizeof(update->parameter), "UNKNOWN");
    update->valueGiven = 1;
    TEAction_t* action = Start();
    // The flag is set by hand, so the update is applied without a check of conditions before it.
    // Its parameter UNKNOWN is not described, which leads to code 3042.
    action->updatesAtStart[0]->enabled = 1;
    ExpectInternalError(3042, [action] { TEUpdateConditions(action, 0); });
    // ACT was given no state parameter to load from, which has the code 3090 of its own.
    ExpectInternalError(3090, [action] { TELoadState(action); });
}

}  // namespace
