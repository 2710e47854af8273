/*
 * Tests the records of a parsed description through their life: creation with initial values,
 * filling from parsed line items, numbering and sorting at completion, rebuilding after later
 * additions, and freeing. The lists of experiments, aliases and data buses are global, so the
 * tests read them directly after calling the library. The fixture turns a short text into line
 * items for the value and call tests, while small helpers allocate records and hang them into
 * lists that the cleanup later releases. The last tests look up enumeration labels and values and
 * need no description at all.
 */
#include "DRDataHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "DRTestSupport.h"
#include "QUORMemoryUtils.h"

namespace {

// Holds one parsed keyword line for the running test. The line owns its items, whereas the records
// that the tests create are reached through the library's global lists.
class DRDataHandlerTest : public DRTest {
protected:
    // The items go first, because the base class has no knowledge of line_ and could not release
    // them.
    void TearDown() override
    {
        DRFreeItems(&line_);
        DRTest::TearDown();
    }

    // The items of "Kw: " followed by items.
    DRLineItem_t **Items(const std::string &items)
    {
        // The text is passed as a single source line: number 1, starting at offset 0.
        const int lineNumbers[] = {1};
        const int lineStarts[] = {0};
        // Drops the items of an earlier call, so a test may parse again. Pointers from that
        // earlier call are dangling afterwards.
        DRFreeItems(&line_);
        // A non-fatal EXPECT is needed here, as the ASSERT macros of GoogleTest work only in
        // functions that return void.
        EXPECT_EQ(DRSyntaxAnalyserAnalyseLine(("Kw: " + items).c_str(), &components_, &line_, 1,
                                              lineNumbers, lineStarts),
                  1);
        // The array still belongs to line_, so a test must not free it.
        return line_.item;
    }

    // Both structures start zero-filled, so the first DRFreeItems call in Items meets a line
    // without items.
    DRComponentList_t components_ = {};
    DRKeywordLine_t line_ = {};
};

// Copies the labels in their present list order, which lets a test compare a sorted list with
// plain strings. It fits any record type that has a label member.
template <typename Record>
std::vector<std::string> Labels(Record **list, int count)
{
    std::vector<std::string> labels;
    for (int i = 0; i < count; i++) {
        labels.push_back(list[i]->label);
    }
    return labels;
}

// Companion of Labels: reading both for the same list shows which definition number ended up at
// which sorted position.
template <typename Record>
std::vector<int> Indexes(Record **list, int count)
{
    std::vector<int> indexes;
    for (int i = 0; i < count; i++) {
        indexes.push_back(list[i]->index);
    }
    return indexes;
}

// Returns a heap copy that can be handed to a record as an owned string. The buffer has a fixed
// DR_LABEL_LENGTH, so longer text is cut to one character less than that.
char *OwnedText(const char *text)
{
    char *copy = static_cast<char *>(DRAllocateMemory(DR_LABEL_LENGTH, __FILE__, __LINE__));
    snprintf(copy, DR_LABEL_LENGTH, "%s", text);
    return copy;
}

// The zero fill matters: a test sets just the parts it wants, and the freeing code must find null
// pointers and zero counts in the rest.
template <typename Record>
Record *OwnedRecord()
{
    Record *record = static_cast<Record *>(DRAllocateMemory(sizeof(Record), __FILE__, __LINE__));
    memset(record, 0, sizeof(Record));
    return record;
}

// Adds the record at the end and passes its ownership to the list. The reallocation is given the
// old count, yet slot *count is written right after it, so the call has to return room for one
// more element than it is told. A null list with count 0 is the normal starting point.
template <typename Record>
void Append(Record ***list, int *count, Record *record)
{
    *list = static_cast<Record **>(
        DRReallocateMemory(*list, *count, sizeof(Record *), __FILE__, __LINE__));
    (*list)[(*count)++] = record;
}

// Besides the defaults, this checks that the returned pointers are the very records stored in the
// global list, in order of creation.
TEST_F(DRDataHandlerTest, NewExperimentHasItsInitialValuesAndIsAppended)
{
    DRExperiment_t *first = DRCreateExperiment("EXP_A", "first experiment");
    // The label of 45 characters is cut to 39, and a null description is stored as an empty string
    // rather than as a null pointer.
    DRExperiment_t *second = DRCreateExperiment(std::string(45, 'E').c_str(), nullptr);
    ASSERT_EQ(DRNrOfExperiments, 2);
    EXPECT_EQ(DRExperiment[0], first);
    EXPECT_EQ(DRExperiment[1], second);
    EXPECT_STREQ(first->description, "first experiment");
    EXPECT_EQ(second->label, std::string(39, 'E'));
    EXPECT_STREQ(second->description, "");
    EXPECT_EQ(first->dataflowType, 0);
    EXPECT_EQ(first->dataflowTarget, nullptr);
    // Zero-filling alone would not give these values: both PIDs start at -1, both parameter
    // indexes at -2, and both factors at the neutral 1.0.
    EXPECT_EQ(first->dataflowPID, -1);
    EXPECT_EQ(first->dataflowAuxPID, -1);
    EXPECT_EQ(first->powerFactor, 1.0);
    EXPECT_EQ(first->powerFactorParamIndex, -2);
    EXPECT_EQ(first->dataRateFactor, 1.0);
    EXPECT_EQ(first->dataRateFactorParamIndex, -2);
    EXPECT_EQ(first->nrOfModules, 0);
    EXPECT_EQ(first->module, nullptr);
}

// The kind constant decides which record type comes back and which parent type is expected. Both
// travel as untyped pointers, so the cast at each call has to match the constant.
TEST_F(DRDataHandlerTest, AddRecordGivesEachKindItsInitialValues)
{
    // An experiment is the top of the tree and is therefore added with a null parent.
    DRExperiment_t *experiment =
        static_cast<DRExperiment_t *>(DRAddRecord(DR_RECORD_EXPERIMENT, nullptr, "EXP"));
    ASSERT_NE(experiment, nullptr);
    EXPECT_EQ(experiment->dataflowPID, -1);

    DRFOV_t *fov = static_cast<DRFOV_t *>(DRAddRecord(DR_RECORD_FOV, experiment, "FOV"));
    EXPECT_EQ(fov->type, 1);
    DRArea_t *area = static_cast<DRArea_t *>(DRAddRecord(DR_RECORD_AREA, experiment, "AREA"));
    EXPECT_EQ(area->lightingAngle, 0.0);
    DRModule_t *module = static_cast<DRModule_t *>(DRAddRecord(DR_RECORD_MODULE, experiment, "M"));
    EXPECT_EQ(module->noParent, 1);
    EXPECT_EQ(module->pid, -1);
    EXPECT_EQ(module->auxPid, -1);
    // A module state hangs below a module, so the parent passed here is the module and not the
    // experiment.
    DRModuleState_t *state =
        static_cast<DRModuleState_t *>(DRAddRecord(DR_RECORD_MODULE_STATE, module, "ON"));
    EXPECT_EQ(state->pid, -1);
    EXPECT_EQ(state->auxPid, -1);
    EXPECT_EQ(state->startTriggerId, 0u);
    DRMode_t *mode = static_cast<DRMode_t *>(DRAddRecord(DR_RECORD_MODE, experiment, "MODE"));
    EXPECT_EQ(mode->modeClass, 3);
    EXPECT_EQ(mode->nrOfPluginFlowRates, 0);
    DRParameter_s *parameter =
        static_cast<DRParameter_s *>(DRAddRecord(DR_RECORD_PARAMETER, experiment, "P"));
    EXPECT_EQ(parameter->rawType, DR_RAW_NOT_GIVEN);
    DRAction_t *action = static_cast<DRAction_t *>(DRAddRecord(DR_RECORD_ACTION, experiment, "A"));
    EXPECT_EQ(action->pid, -1);
    DRConstraint_t *constraint =
        static_cast<DRConstraint_t *>(DRAddRecord(DR_RECORD_CONSTRAINT, experiment, "C"));
    EXPECT_EQ(constraint->severity, 1);

    // One record of each kind was added, so each list holds exactly one. The state is counted in
    // its module, not in the experiment.
    EXPECT_EQ(experiment->nrOfFOVs, 1);
    EXPECT_EQ(experiment->nrOfAreas, 1);
    EXPECT_EQ(experiment->nrOfModules, 1);
    EXPECT_EQ(module->nrOfModuleStates, 1);
    EXPECT_EQ(experiment->nrOfModes, 1);
    EXPECT_EQ(experiment->nrOfParameters, 1);
    EXPECT_EQ(experiment->nrOfActions, 1);
    EXPECT_EQ(experiment->action[0], action);
    EXPECT_EQ(experiment->nrOfConstraints, 1);
    EXPECT_STREQ(experiment->constraint[0]->description, "");
}

// The kinds 9 and -1 match no record type, and a field of view without a parent has no list to go
// to. Each refusal returns null and leaves the counts as they were.
TEST_F(DRDataHandlerTest, AddRecordRefusesUnknownKindsAndMissingParents)
{
    DRExperiment_t *experiment = DRCreateExperiment("EXP", "");
    EXPECT_EQ(DRAddRecord(9, experiment, "X"), nullptr);
    EXPECT_EQ(DRAddRecord(-1, experiment, "X"), nullptr);
    EXPECT_EQ(DRAddRecord(DR_RECORD_FOV, nullptr, "X"), nullptr);
    EXPECT_EQ(DRNrOfExperiments, 1);
    EXPECT_EQ(experiment->nrOfFOVs, 0);
}

// The run type combines both settings as 2 * mdb + (1 - rel). With mdb 1 and rel 0 this gives 2 +
// 1 = 3, and with mdb 0 and rel 1 it gives 0.
TEST_F(DRDataHandlerTest, ActionRunTypeFollowsTheTwoSettings)
{
    // The settings are global and outlive this test, so their values are kept here and put back at
    // the end.
    const CRSettingValue_t savedMdb = CRSetting[ACTION_RUN_TYPE_MDB].value;
    const CRSettingValue_t savedRel = CRSetting[ACTION_RUN_TYPE_REL].value;
    const struct {
        int mdb;
        int rel;
        int runType;
    } cases[] = {{1, 1, 2}, {1, 0, 3}, {0, 1, 0}, {0, 0, 1}};
    for (const auto &c : cases) {
        // Both settings must be in place before the action is created, because the run type is
        // fixed at that moment.
        CRSetting[ACTION_RUN_TYPE_MDB].value.boolValue = c.mdb;
        CRSetting[ACTION_RUN_TYPE_REL].value.boolValue = c.rel;
        DRAction_t *action = DRCreateAction("ACT");
        EXPECT_EQ(action->runType, c.runType) << "MDB " << c.mdb << " REL " << c.rel;
        // DRCreateAction returns an action that belongs to no experiment. Hanging it below a
        // holder puts it within reach of the cleanup.
        DRExperiment_t *holder = DRCreateExperiment("HOLDER", "");
        Append(&holder->action, &holder->nrOfActions, action);
    }
    CRSetting[ACTION_RUN_TYPE_MDB].value = savedMdb;
    CRSetting[ACTION_RUN_TYPE_REL].value = savedRel;
}

// The bracket after a value mixes a unit with keywords: "volts RAW" gives the unit volts and
// rawEng 1, while FIXED sets a flag and is not taken for a unit.
TEST_F(DRDataHandlerTest, ValueFromALabelOrAShortString)
{
    DRLineItem_t **items = Items("A=17[volts RAW] B=\"text\"[FIXED]");
    // Left uninitialised, so the fields checked below have to be written by the call itself.
    DRParamValue_t value;
    DRGetValueFromValue(items[0], &value);
    EXPECT_STREQ(value.text, "17");
    EXPECT_EQ(value.isString, 0);
    EXPECT_EQ(value.hasLongText, 0);
    EXPECT_EQ(value.type, DR_VALUE_UNTYPED);
    EXPECT_EQ(value.radix, 0);
    EXPECT_EQ(value.rawEng, 1);
    EXPECT_EQ(value.hasUnit, 1);
    EXPECT_STREQ(value.unit, "volts");
    EXPECT_EQ(value.fixed, 0);
    EXPECT_EQ(value.isResolved, 0);

    // The same structure is filled again. The unit flag left over from the first value has to
    // return to 0, and fixed has to change to 1.
    DRGetValueFromValue(items[1], &value);
    EXPECT_STREQ(value.text, "text");
    EXPECT_EQ(value.isString, 1);
    EXPECT_EQ(value.fixed, 1);
    EXPECT_EQ(value.hasUnit, 0);
}

// A long value is stored twice: shortened in the fixed text buffer and complete in a separate
// allocation.
TEST_F(DRDataHandlerTest, LongValuesAreCutInTextAndKeptWhole)
{
    const std::string long50 = std::string(30, 'a') + std::string(20, 'b');
    DRLineItem_t **items = Items("A=\"" + long50 + "\" B=\"first\" \"second\"");
    DRParamValue_t value;
    DRGetValueFromValue(items[0], &value);
    // The 50 characters become 36 plus three dots, 39 in total, which is also the length at which
    // a long experiment label is cut.
    EXPECT_EQ(value.text, long50.substr(0, 36) + "...");
    EXPECT_EQ(value.hasLongText, 1);
    EXPECT_EQ(value.longText, long50);
    EXPECT_EQ(value.isString, 1);
    // The caller owns longText. It has to be released before value is reused, since the next call
    // overwrites the pointer.
    DRFreeMemory(value.longText);

    // A multi-string shows its first line only.
    DRGetValueFromValue(items[1], &value);
    EXPECT_STREQ(value.text, "first...");
    // The strings are joined with a newline in the long text, even though "first" alone would have
    // fitted in the short one.
    EXPECT_STREQ(value.longText, "first\nsecond");
    DRFreeMemory(value.longText);
}

// The parameters of a call are not nested below its action in the item list but follow it, so the
// call is collected by walking on from the action's position.
TEST_F(DRDataHandlerTest, ActionCallTakesTheFollowingParameterItems)
{
    DRLineItem_t **items =
        Items("Other SWITCH(MODE=\"" + std::string(40, 'v') + "\" LEVEL COUNT=3[ENG]) Next");
    // The items are Other, SWITCH, MODE, LEVEL, COUNT and Next, at positions 0 to 5.
    ASSERT_EQ(line_.nrOfItems, 6);
    DRActionCall_t *call = OwnedRecord<DRActionCall_t>();
    // Preset to a wrong value to show that the call resets it.
    call->hasDeltaTime = 1;
    DRGetActionCall(items, 1, call);
    EXPECT_STREQ(call->action, "SWITCH");
    EXPECT_EQ(call->hasDeltaTime, 0);
    EXPECT_EQ(call->cachedAction, nullptr);
    // Collecting starts behind SWITCH at position 1, takes positions 2 to 4 and stops before Next,
    // which is no parameter of this call.
    ASSERT_EQ(call->nrOfParameters, 3);

    const DRParameterCall_t *mode = call->parameter[0];
    EXPECT_STREQ(mode->name, "MODE");
    EXPECT_EQ(mode->hasValue, 1);
    ASSERT_NE(mode->value, nullptr);
    // With 40 characters the value is just over the 39 that fit, so the long form is used.
    EXPECT_EQ(mode->value->hasLongText, 1);
    EXPECT_EQ(mode->hasProfile, 0);
    EXPECT_EQ(mode->cachedParameter, nullptr);
    EXPECT_EQ(mode->callInfo[0], 0);

    // LEVEL stands without an equals sign: it is still a parameter of the call, but no value
    // record is allocated for it.
    EXPECT_EQ(call->parameter[1]->hasValue, 0);
    EXPECT_EQ(call->parameter[1]->value, nullptr);
    ASSERT_NE(call->parameter[2]->value, nullptr);
    EXPECT_STREQ(call->parameter[2]->value->text, "3");
    // ENG is stored as 2, next to the 1 that RAW gives.
    EXPECT_EQ(call->parameter[2]->value->rawEng, 2);
    // Takes the call together with its parameter records and their values, so the test frees
    // nothing separately.
    DRFreeActionCall(call);

    // Other is directly followed by another action, so its parameter list stays null instead of
    // becoming an empty allocation.
    DRActionCall_t *bare = OwnedRecord<DRActionCall_t>();
    DRGetActionCall(items, 0, bare);
    EXPECT_STREQ(bare->action, "Other");
    EXPECT_EQ(bare->nrOfParameters, 0);
    EXPECT_EQ(bare->parameter, nullptr);
    DRFreeActionCall(bare);
}

// The FIXED mark belongs to the parameter call itself, so it must survive although there is no
// value record that could carry it.
TEST_F(DRDataHandlerTest, ParameterCallWithoutValueKeepsFixed)
{
    DRLineItem_t **items = Items("GAIN[FIXED] OFFSET");
    ASSERT_EQ(line_.nrOfItems, 2);
    DRParameterCall_t call;
    DRGetParameterCall(items[0], &call);
    EXPECT_STREQ(call.name, "GAIN");
    EXPECT_EQ(call.hasValue, 0);
    EXPECT_EQ(call.value, nullptr);
    EXPECT_EQ(call.fixed, 1);
    // Filling the same structure from an item without the mark has to clear it again.
    DRGetParameterCall(items[1], &call);
    EXPECT_EQ(call.fixed, 0);
}

// Numbering comes before sorting. The index therefore remembers where a record was defined, while
// its place in the list follows the label.
TEST_F(DRDataHandlerTest, CompletionNumbersInDefinitionOrderAndSortsByLabel)
{
    // The pointer stays usable after sorting, because the lists hold pointers and only those
    // change places.
    DRExperiment_t *b = DRCreateExperiment("beta", "");
    DRCreateExperiment("ALPHA", "");
    DRCreateExperiment("gamma", "");
    DRAddRecord(DR_RECORD_FOV, b, "WIDE");
    DRAddRecord(DR_RECORD_FOV, b, "narrow");
    DRModule_t *module = static_cast<DRModule_t *>(DRAddRecord(DR_RECORD_MODULE, b, "M2"));
    DRAddRecord(DR_RECORD_MODULE, b, "M1");
    DRAddRecord(DR_RECORD_MODULE_STATE, module, "ON");
    DRAddRecord(DR_RECORD_MODULE_STATE, module, "OFF");
    DRAddRecord(DR_RECORD_MODE, b, "Z");
    DRAddRecord(DR_RECORD_MODE, b, "a");
    DRAddRecord(DR_RECORD_ACTION, b, "STOP");
    DRAddRecord(DR_RECORD_ACTION, b, "START");
    DRAddRecord(DR_RECORD_CONSTRAINT, b, "C2");
    DRAddRecord(DR_RECORD_CONSTRAINT, b, "C1");
    DRAddRecord(DR_RECORD_AREA, b, "Y");
    DRAddRecord(DR_RECORD_AREA, b, "X");

    DRCompleteSyntaxData();

    EXPECT_EQ(DRDataSorted, 1);
    EXPECT_EQ(Labels(DRExperiment, DRNrOfExperiments),
              (std::vector<std::string>{"ALPHA", "beta", "gamma"}));
    // ALPHA was defined second and keeps index 1 although it now comes first; beta was defined
    // first and keeps index 0.
    EXPECT_EQ(Indexes(DRExperiment, DRNrOfExperiments), (std::vector<int>{1, 0, 2}));
    // This pair shows that case is ignored: by character code, the capital W would come before the
    // small n.
    EXPECT_EQ(Labels(b->fov, b->nrOfFOVs), (std::vector<std::string>{"narrow", "WIDE"}));
    EXPECT_EQ(Indexes(b->fov, b->nrOfFOVs), (std::vector<int>{1, 0}));
    EXPECT_EQ(Labels(b->area, b->nrOfAreas), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(Labels(b->module, b->nrOfModules), (std::vector<std::string>{"M1", "M2"}));
    EXPECT_EQ(Labels(module->moduleState, module->nrOfModuleStates),
              (std::vector<std::string>{"OFF", "ON"}));
    EXPECT_EQ(Indexes(module->moduleState, module->nrOfModuleStates), (std::vector<int>{1, 0}));
    EXPECT_EQ(Labels(b->mode, b->nrOfModes), (std::vector<std::string>{"a", "Z"}));
    EXPECT_EQ(Labels(b->action, b->nrOfActions), (std::vector<std::string>{"START", "STOP"}));
    EXPECT_EQ(Labels(b->constraint, b->nrOfConstraints), (std::vector<std::string>{"C1", "C2"}));
}

// Parameters may share a label, and P and p count as equal. The order among equals has to be
// predictable, so the sort must keep them as they were defined.
TEST_F(DRDataHandlerTest, ParametersOfEqualLabelKeepDefinitionOrder)
{
    DRExperiment_t *experiment = DRCreateExperiment("EXP", "");
    const char *labels[] = {"P", "B", "p", "A", "P", "p"};
    std::vector<DRParameter_s *> added;
    for (const char *label : labels) {
        added.push_back(DRAddParameterToExperiment(experiment, label, ""));
    }
    DRCompleteSyntaxData();
    // A (3) and B (1) come first, followed by the four equal labels in the order 0, 2, 4, 5.
    std::vector<DRParameter_s *> expected = {added[3], added[1], added[0],
                                             added[2], added[4], added[5]};
    // Pointers are compared because labels could not tell the two records named P apart.
    EXPECT_EQ(std::vector<DRParameter_s *>(experiment->parameter,
                                           experiment->parameter + experiment->nrOfParameters),
              expected);
    EXPECT_EQ(Indexes(experiment->parameter, experiment->nrOfParameters),
              (std::vector<int>{3, 1, 0, 2, 4, 5}));
}

// Aliases are kept in a second set of lists with one entry per experiment, even for an experiment
// without aliases. These lists point to the same parameters and actions as the experiment.
TEST_F(DRDataHandlerTest, EveryExperimentGetsAnAliasRecordSortedByAlias)
{
    DRExperiment_t *empty = DRCreateExperiment("EMPTY", "");
    DRExperiment_t *experiment = DRCreateExperiment("ALIASED", "");
    // P0 keeps its empty alias and must therefore be missing from the alias record, which ends up
    // with two of the three parameters.
    DRParameter_s *noAlias = DRAddParameterToExperiment(experiment, "P0", "");
    DRParameter_s *second = DRAddParameterToExperiment(experiment, "P1", "");
    DRParameter_s *first = DRAddParameterToExperiment(experiment, "P2", "");
    snprintf(second->alias, sizeof(second->alias), "%s", "zulu");
    snprintf(first->alias, sizeof(first->alias), "%s", "ALPHA");
    DRAction_t *action = static_cast<DRAction_t *>(DRAddRecord(DR_RECORD_ACTION, experiment, "A"));
    snprintf(action->alias, sizeof(action->alias), "%s", "RUN");
    (void)noAlias;

    DRCompleteSyntaxData();

    ASSERT_EQ(DRNrOfAliasExps, 2);
    EXPECT_STREQ(DRAliasExp[0]->experiment, "ALIASED");
    EXPECT_STREQ(DRAliasExp[1]->experiment, "EMPTY");
    EXPECT_EQ(DRAliasExp[1]->nrOfParameters, 0);
    EXPECT_EQ(DRAliasExp[1]->nrOfActions, 0);
    ASSERT_EQ(DRAliasExp[0]->nrOfParameters, 2);
    // P2 was defined after P1 but comes first here, since ALPHA sorts before zulu.
    EXPECT_EQ(DRAliasExp[0]->parameter[0], first);
    EXPECT_EQ(DRAliasExp[0]->parameter[1], second);
    ASSERT_EQ(DRAliasExp[0]->nrOfActions, 1);
    EXPECT_EQ(DRAliasExp[0]->action[0], action);
    (void)empty;
}

// Records can be added after completion. They land behind the sorted ones, and a resort then
// numbers the lists as they stand before sorting them again.
TEST_F(DRDataHandlerTest, ResortRenumbersInCurrentOrderAndRebuildsAliases)
{
    DRExperiment_t *experiment = DRCreateExperiment("EXP", "");
    DRAddRecord(DR_RECORD_MODE, experiment, "M_B");
    DRAddRecord(DR_RECORD_MODE, experiment, "M_D");
    DRCompleteSyntaxData();
    DRAddRecord(DR_RECORD_MODE, experiment, "M_A");
    DRAddRecord(DR_RECORD_MODE, experiment, "M_C");
    // Sorts before EXP, which is why the alias record of EXP is expected at position 1 below.
    DRAddExperiment("AFTER");
    DRAction_t *action = DRAddAction(experiment, "ACT");
    snprintf(action->alias, sizeof(action->alias), "%s", "ALIAS");

    DRResortRecords();

    EXPECT_EQ(Labels(experiment->mode, experiment->nrOfModes),
              (std::vector<std::string>{"M_A", "M_B", "M_C", "M_D"}));
    // Before the resort the order is M_B, M_D, M_A, M_C, numbered 0 to 3. Sorting by label then
    // gives 2, 0, 3, 1.
    EXPECT_EQ(Indexes(experiment->mode, experiment->nrOfModes), (std::vector<int>{2, 0, 3, 1}));
    // Two experiments give two alias records: the one built by the first completion is replaced,
    // not kept beside the new ones.
    ASSERT_EQ(DRNrOfAliasExps, 2);
    EXPECT_STREQ(DRAliasExp[1]->experiment, "EXP");
    ASSERT_EQ(DRAliasExp[1]->nrOfActions, 1);
    EXPECT_EQ(DRAliasExp[1]->action[0], action);
}

// Data buses sit in a global list of their own, outside the experiments. The variable names tell
// the sorted position: SPW is appended first and gets index 0, yet MIL comes before it in the end.
TEST_F(DRDataHandlerTest, DataBusesAreNumberedAndSorted)
{
    DRDataBus_t *second = OwnedRecord<DRDataBus_t>();
    DRDataBus_t *first = OwnedRecord<DRDataBus_t>();
    snprintf(second->label, sizeof(second->label), "%s", "SPW");
    snprintf(first->label, sizeof(first->label), "%s", "MIL");
    Append(&DRDataBus, &DRNrOfDataBuses, second);
    Append(&DRDataBus, &DRNrOfDataBuses, first);
    DRCompleteSyntaxData();
    EXPECT_EQ(DRDataBus[0], first);
    EXPECT_EQ(first->index, 1);
    EXPECT_EQ(second->index, 0);
}

TEST_F(DRDataHandlerTest, InitialisingForgetsTheListsAndTheVersion)
{
    DRCreateExperiment("EXP", "");
    DRCompleteSyntaxData();
    DRMDBVersion.defined = 1;
    // Initialising clears the pointers without releasing what they point to, so these copies are
    // the last way to reach the records.
    DRExperiment_t **kept = DRExperiment;
    int keptCount = DRNrOfExperiments;
    DRAliasExp_t **keptAliases = DRAliasExp;
    int keptAliasCount = DRNrOfAliasExps;

    DRInitialiseSyntaxData();
    EXPECT_EQ(DRNrOfExperiments, 0);
    EXPECT_EQ(DRExperiment, nullptr);
    EXPECT_EQ(DRNrOfAliasExps, 0);
    EXPECT_EQ(DRDataSorted, 0);
    EXPECT_EQ(DRMDBVersion.defined, 0);

    // The caller frees before initialising; give the records back so that they are freed.
    DRExperiment = kept;
    // Each count has to go back with its list, or the cleanup would see no records in it.
    DRNrOfExperiments = keptCount;
    DRAliasExp = keptAliases;
    DRNrOfAliasExps = keptAliasCount;
}

// Every owned part of a fully filled description is released by the cleanup (the leak
// checker of the test build reports anything left).
TEST_F(DRDataHandlerTest, FreeingReleasesEveryOwnedPart)
{
    DRExperiment_t *experiment = DRCreateExperiment("EXP", "");
    experiment->dataflowTarget = OwnedText("TARGET");
    experiment->dataflowParameter = OwnedText("SP");
    experiment->dataBus = OwnedText("BUS");
    Append(&experiment->globalAction, &experiment->nrOfGlobalActions, OwnedText("GA"));
    DRVirtualChannel_t *channel = OwnedRecord<DRVirtualChannel_t>();
    Append(&channel->store, &channel->nrOfDataStores, OwnedText("DS"));
    // Priorities run parallel to the stores of the channel, so one store needs room for one
    // integer.
    channel->dataStorePriority = static_cast<int *>(DRAllocateMemory(sizeof(int), __FILE__, __LINE__));
    Append(&experiment->virtualChannel, &experiment->nrOfVirtualChannels, channel);
    DRFlowDefinition_t *definition = OwnedRecord<DRFlowDefinition_t>();
    definition->experiment = OwnedText("OTHER");
    definition->identifier = OwnedText("ID");
    Append(&experiment->flowDefinition, &experiment->nrOfFlowDefinitions, definition);
    Append(&experiment->dataStore, &experiment->nrOfDataStores, OwnedRecord<DRDataStore_t>());

    DRFOV_t *fov = DRAddFOV(experiment, "FOV");
    Append(&fov->activeState, &fov->nrOfActiveStates, OwnedRecord<DRStateRef_t>());

    DRModule_t *module = DRAddModule(experiment, "MOD");
    module->dataflowStore = OwnedText("STORE");
    Append(&module->subModule, &module->nrOfSubModules, OwnedText("SUB"));
    DRModuleState_t *state = DRAddModuleState(module, "ON");
    DRFlowValue_t *rate = OwnedRecord<DRFlowValue_t>();
    rate->flow = OwnedText("FLOW");
    Append(&state->dataRate, &state->nrOfDataRates, rate);
    // The 45 characters force a long text. This puts an allocation four levels down: state, repeat
    // action, parameter call, value.
    DRLineItem_t **items = Items("REPEAT(A=\"" + std::string(45, 'r') + "\")");
    state->repeatAction = OwnedRecord<DRActionCall_t>();
    DRGetActionCall(items, 0, state->repeatAction);
    state->hasRepeatAction = 1;

    DRMode_t *mode = DRAddMode(experiment, "MODE");
    Append(&mode->moduleState, &mode->nrOfModuleStates, OwnedRecord<DRModuleStateRef_t>());
    Append(&mode->modeAction, &mode->nrOfModeActions, OwnedText("ACT"));
    Append(&mode->pluginFlowRate, &mode->nrOfPluginFlowRates, OwnedRecord<DRPluginFlowValue_t>());

    DRParameter_s *parameter = DRAddParameter(experiment, "PAR");
    parameter->defaultValue = OwnedRecord<DRParamValue_t>();
    parameter->defaultValue->longText = OwnedText("long");
    parameter->unit = OwnedText("V");
    parameter->rawMin = OwnedRecord<DRParamValue_t>();
    // A value definition owns an update, which in turn owns a condition call, so freeing has to
    // descend through both.
    DRParamValueDef_t *valueDef = OwnedRecord<DRParamValueDef_t>();
    valueDef->text = OwnedText("TXT");
    valueDef->uas = OwnedRecord<DRUpdate_t>();
    valueDef->uas->condition = OwnedRecord<DRActionCall_t>();
    valueDef->run = OwnedRecord<DRActionCall_t>();
    Append(&parameter->value, &parameter->nrOfValues, valueDef);
    Append(&parameter->valueAlias, &parameter->nrOfValueAliases, OwnedRecord<DRValueAlias_t>());

    DRAction_t *action = DRAddAction(experiment, "ACT");
    action->subsystem = OwnedText("SUBSYS");
    DRParameterCall_t *call = OwnedRecord<DRParameterCall_t>();
    // The profile is an untyped block of fixed size, and hasProfile is set along with the pointer
    // to mark it as present.
    call->profile = DRAllocateMemory(DR_CALL_PROFILE_SIZE, __FILE__, __LINE__);
    call->hasProfile = 1;
    Append(&action->parameter, &action->nrOfParameters, call);
    Append(&action->computedParam, &action->nrOfComputedParams, OwnedRecord<DRComputedParam_t>());
    Append(&action->powerProfile, &action->nrOfPowerProfile, OwnedRecord<DRProfileValue_t>());
    Append(&action->obsId, &action->nrOfObsIds, OwnedText("OBS"));
    DRUpdate_t *update = OwnedRecord<DRUpdate_t>();
    // The value is embedded in the update and not pointed to, so its long text is the part that
    // needs a release of its own.
    update->value.longText = OwnedText("value");
    Append(&action->updateWhenReady, &action->nrOfUpdatesWhenReady, update);
    action->runStartTime = OwnedText("T0");
    Append(&action->runAction, &action->nrOfRunActions, OwnedRecord<DRActionCall_t>());

    DRConstraint_t *constraint = DRAddConstraint(experiment, "CON");
    constraint->group = OwnedText("G");
    Append(&constraint->condition, &constraint->nrOfConditions, OwnedRecord<DRCondition_t>());
    constraint->expression = OwnedRecord<DRExpression_t>();
    constraint->resourceLimit = OwnedRecord<DRParamValue_t>();
    constraint->parameterLimit = OwnedRecord<DRParamValue_t>();

    DRDataBus_t *bus = OwnedRecord<DRDataBus_t>();
    Append(&DRDataBus, &DRNrOfDataBuses, bus);
    // Completing builds the alias lists as well, so the cleanup has them to release too.
    DRCompleteSyntaxData();

    // In contrast to DRInitialiseSyntaxData, this releases the records before it resets the lists,
    // counts and sorted flag.
    DRFreeDescriptionRecords();
    EXPECT_EQ(DRNrOfExperiments, 0);
    EXPECT_EQ(DRExperiment, nullptr);
    EXPECT_EQ(DRNrOfAliasExps, 0);
    EXPECT_EQ(DRAliasExp, nullptr);
    EXPECT_EQ(DRNrOfDataBuses, 0);
    EXPECT_EQ(DRDataBus, nullptr);
    EXPECT_EQ(DRDataSorted, 0);
}

// Looks a label up in one enumeration and reports its value through the pointer. The result is 1
// when the label was found and 0 otherwise.
TEST_F(DRDataHandlerTest, EnumerationLookupIgnoresCaseAndKeepsPlaceholders)
{
    int value = -5;
    EXPECT_EQ(DRCheckEnumeration("to_ds", DR_ENUM_FLOW_TYPE, &value), 1);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(DRCheckEnumeration("", DR_ENUM_FLOW_TYPE, &value), 1);
    EXPECT_EQ(value, 0);
    // Put back to a number that is no valid result, to show that neither failing lookup below
    // writes to it.
    value = -5;
    // DEFAULT is known to the print variant of this enumeration but is not accepted here. The next
    // lookup fails because its enumeration number lies one past the end of the table.
    EXPECT_EQ(DRCheckEnumeration("DEFAULT", DR_ENUM_DATAFLOW_TYPE, &value), 0);
    EXPECT_EQ(DRCheckEnumeration("VC_ENTRY_UPDATE_FLAG", DR_NR_OF_ENUMERATIONS, &value), 0);
    EXPECT_EQ(value, -5);
    EXPECT_EQ(DRCheckEnumeration("vc_entry_update_flag", DR_ENUM_RESOURCE, &value), 1);
    EXPECT_EQ(value, 46);
    EXPECT_EQ(DRCheckEnumeration("MODULE_STATE", DR_ENUM_SECTION, &value), 1);
    EXPECT_EQ(value, 14);
}

// The reverse lookup always yields text: an enumeration number outside the table gives UNDEFINED,
// and for the PID state both 2 and -1 read UNKNOWN. Value 6 shows that the two data-flow
// enumerations differ, with DEFAULT in one and NONE in the other.
TEST_F(DRDataHandlerTest, EnumerationLabelsByPosition)
{
    const struct {
        int enumeration;
        int value;
        const char *label;
    } cases[] = {
        {DR_ENUM_DATAFLOW_TYPE_PRINT, 6, "DEFAULT"},
        {DR_ENUM_DATAFLOW_TYPE_PRINT, 7, "AUXILIARY"},
        {DR_ENUM_DATAFLOW_TYPE, 6, "NONE"},
        {DR_ENUM_PID_STATE, 1, "ENABLE"},
        {DR_ENUM_PID_STATE, 2, "UNKNOWN"},
        {DR_ENUM_PID_STATE, -1, "UNKNOWN"},
        {DR_ENUM_POWER_MODEL_PARAM, 0, "BATTERY_DOD"},
        {DR_ENUM_POWER_MODEL_PARAM, 1, "NONE"},
        {DR_ENUM_RESOURCE, 46, "VC_ENTRY_UPDATE_FLAG"},
        {DR_ENUM_SECTION, 26, "CONSTRAINT"},
        {DR_ENUM_PROFILE_CHECK, 3, "NEVER"},
        {DR_NR_OF_ENUMERATIONS, 0, "UNDEFINED"},
        {-1, 0, "UNDEFINED"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(DRGetEnumerationLabel(c.enumeration, c.value), c.label)
            << "enumeration " << c.enumeration << " value " << c.value;
    }
}

// Guards the agreement between both lookup directions: one finds a label by position and the other
// returns the stored value, so position and value have to be equal.
TEST_F(DRDataHandlerTest, EnumerationTableMatchesItsCounts)
{
    // Listed by enumeration number. Adding a label means raising its count here; the 47, for
    // example, goes with 46 as the highest resource value used above.
    const int counts[DR_NR_OF_ENUMERATIONS] = {12, 10, 5, 3, 3, 3, 4, 8, 8, 3, 6,
                                               3,  2,  2, 2, 10, 5, 47, 2, 3, 9, 5,
                                               6,  4,  4, 4, 15, 6, 2, 8, 6, 27, 4};
    for (int i = 0; i < DR_NR_OF_ENUMERATIONS; i++) {
        EXPECT_EQ(DRDataEnumeration[i].nrOfLabels, counts[i]) << DRDataEnumeration[i].name;
        for (int j = 0; j < DRDataEnumeration[i].nrOfLabels; j++) {
            // This enumeration is exempt, so its stored values may differ from the label
            // positions.
            if (i != DR_ENUM_POWER_MODEL_PARAM) {
                EXPECT_EQ(DRDataEnumeration[i].label[j].value, j) << DRDataEnumeration[i].name;
            }
        }
    }
}

}  // namespace
