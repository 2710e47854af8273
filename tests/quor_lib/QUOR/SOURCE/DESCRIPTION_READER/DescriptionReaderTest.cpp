/*
 * Exercises the lookups of the description reader by count, index, label and alias, together with
 * the caching call lookups and the binary search beneath them. The fixture adds records to the
 * reader's lists deliberately out of alphabetical order. A test then either calls DRResortRecords,
 * after which positions follow the sorted labels and aliases can be found, or queries at once and
 * gets the scan in order of addition. DRDataSorted is the shared switch between these two ways of
 * searching, so the two tests that set it by hand also put it back to 0.
 */
#include "DescriptionReader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "DRTestSupport.h"
#include "QUORMemoryUtils.h"

namespace {

// Holds a small description and pointers to the records that tests compare by identity. The lists
// hold pointers, so sorting moves entries without changing which record sci_, observe_ or
// calibrate_ points to.
class DescriptionReaderTest : public DRTest {
protected:
    // Experiment SCI with two records of each kind, a module with two states, and
    // experiment CAM without records.
    void BuildDescription()
    {
        // SCI goes in before CAM so that sorting has to swap them: afterwards CAM is at index 0
        // and SCI at index 1.
        sci_ = DRAddExperiment("SCI");
        DRAddExperiment("CAM");
        // F2 comes before F1 for the same reason. The two labels are reused for four kinds of
        // record, so a lookup that searched the wrong list would still find a label, but return a
        // different pointer.
        for (const char *label : {"F2", "F1"}) {
            DRAddFOV(sci_, label);
            DRAddArea(sci_, label);
            DRAddMode(sci_, label);
            DRAddConstraint(sci_, label);
        }
        DRModule_t *module = DRAddModule(sci_, "MOD_B");
        DRAddModule(sci_, "MOD_A");
        // Both states belong to MOD_B. Sorted, they become OFF at 0 and ON at 1, while MOD_A stays
        // without states.
        DRAddModuleState(module, "ON");
        DRAddModuleState(module, "OFF");
        observe_ = DRAddAction(sci_, "OBSERVE");
        calibrate_ = DRAddAction(sci_, "CALIBRATE");
        // Only CALIBRATE has an alias, which lets tests reach one action by two names.
        snprintf(calibrate_->alias, sizeof(calibrate_->alias), "%s", "CAL");
    }

    // Adds a parameter to SCI, so BuildDescription must have set sci_ first. A null boundAction
    // leaves the parameter unbound, and a null alias leaves the alias untouched. The binding is
    // kept as text and may be either the label or the alias of an action.
    DRParameter_s *AddParameter(const char *label, const char *boundAction, const char *alias)
    {
        DRParameter_s *parameter = DRAddParameter(sci_, label);
        if (boundAction != nullptr) {
            parameter->hasAction = 1;
            snprintf(parameter->action, sizeof(parameter->action), "%s", boundAction);
        }
        if (alias != nullptr) {
            snprintf(parameter->alias, sizeof(parameter->alias), "%s", alias);
        }
        return parameter;
    }

    DRExperiment_t *sci_ = nullptr;
    DRAction_t *observe_ = nullptr;
    DRAction_t *calibrate_ = nullptr;
};

// Without any records, counts are 0 and record lookups give null. The flow definition lookup gives
// -1 instead, because 0 is a valid index there.
TEST_F(DescriptionReaderTest, EmptyReaderAnswersZeroAndNone)
{
    EXPECT_EQ(DRGetNrOfExperiments(), 0);
    EXPECT_EQ(DRGetExperiment(0), nullptr);
    EXPECT_EQ(DRGetExperimentL("SCI"), nullptr);
    EXPECT_EQ(DRGetNrOfDataBuses(), 0);
    EXPECT_EQ(DRGetDataBusL("BUS"), nullptr);
    EXPECT_EQ(DRGetNrOfFOVsL("SCI"), 0);
    EXPECT_EQ(DRGetParameterL("SCI", "P", nullptr), nullptr);
    EXPECT_EQ(DRGetActionL("SCI", "A"), nullptr);
    EXPECT_EQ(DRGetDataFlowDefIndex("SCI", "F"), -1);
    // The version is returned as the address of a global, so it is not null even when nothing has
    // been read.
    EXPECT_EQ(DRGetMDBVersion(), &DRMDBVersion);
}

TEST_F(DescriptionReaderTest, CountsIndexesAndLabelsOfEveryList)
{
    BuildDescription();
    // The index expectations below depend on this sort; without it SCI would still be at index 0.
    DRResortRecords();
    DRExperiment_t *cam = DRGetExperimentL("cam");
    // Stops the test here on failure, since cam is used further down.
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(DRGetNrOfExperiments(), 2);
    EXPECT_EQ(DRGetExperiment(0), cam);
    EXPECT_EQ(DRGetExperiment(1), sci_);
    // Two experiments make 0 and 1 the valid indexes; one past the end and a negative index both
    // give null.
    EXPECT_EQ(DRGetExperiment(2), nullptr);
    EXPECT_EQ(DRGetExperiment(-1), nullptr);

    EXPECT_EQ(DRGetNrOfFOVs(sci_), 2);
    EXPECT_EQ(DRGetNrOfFOVsL("Sci"), 2);
    EXPECT_EQ(DRGetNrOfFOVsL("NONE"), 0);
    EXPECT_EQ(DRGetNrOfFOVs(nullptr), 0);
    EXPECT_STREQ(DRGetFOV(sci_, 0)->label, "F1");
    EXPECT_EQ(DRGetFOV(sci_, 2), nullptr);
    EXPECT_EQ(DRGetFOV(nullptr, 0), nullptr);
    // Experiment and record labels are both matched without regard to case, and F2 is at index 1
    // after sorting.
    EXPECT_EQ(DRGetFOVL("sci", "f2"), DRGetFOV(sci_, 1));
    EXPECT_EQ(DRGetFOVL("SCI", "F3"), nullptr);
    EXPECT_EQ(DRGetFOVL("NONE", "F1"), nullptr);

    EXPECT_EQ(DRGetNrOfAreasL("SCI"), 2);
    EXPECT_EQ(DRGetAreaL("SCI", "F2"), DRGetArea(sci_, 1));
    EXPECT_EQ(DRGetNrOfModesL("SCI"), 2);
    EXPECT_EQ(DRGetModeL("SCI", "f1"), DRGetMode(sci_, 0));
    EXPECT_EQ(DRGetNrOfConstraintsL("SCI"), 2);
    EXPECT_EQ(DRGetConstraintL("SCI", "F2"), DRGetConstraint(sci_, 1));
    EXPECT_EQ(DRGetNrOfActionsL("SCI"), 2);
    // CALIBRATE sorts before OBSERVE although it was added second.
    EXPECT_EQ(DRGetAction(sci_, 0), calibrate_);
    EXPECT_EQ(DRGetNrOfActions(cam), 0);
    EXPECT_EQ(DRGetAction(cam, 0), nullptr);

    EXPECT_EQ(DRGetNrOfModulesL("SCI"), 2);
    DRModule_t *module = DRGetModuleL("SCI", "mod_b");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(DRGetModule(sci_, 1), module);
    EXPECT_EQ(DRGetNrOfModuleStates(module), 2);
    EXPECT_EQ(DRGetNrOfModuleStatesL("SCI", "MOD_B"), 2);
    EXPECT_EQ(DRGetNrOfModuleStatesL("SCI", "MOD_X"), 0);
    // ON was added first but follows OFF after sorting, hence index 1.
    EXPECT_EQ(DRGetModuleStateL("SCI", "MOD_B", "on"), DRGetModuleState(module, 1));
    // The state exists in MOD_B only, so a state lookup must not look beyond the module named.
    EXPECT_EQ(DRGetModuleStateL("SCI", "MOD_A", "ON"), nullptr);
    EXPECT_EQ(DRGetModuleState(module, 2), nullptr);
    EXPECT_EQ(DRGetModuleState(nullptr, 0), nullptr);
}

TEST_F(DescriptionReaderTest, LookupsScanInOrderBeforeTheDescriptionIsSorted)
{
    // DRResortRecords is left out on purpose. The list still reads F2, F1, and a search that
    // halves it as if it were sorted could miss a label, so the lookups have to scan.
    BuildDescription();
    EXPECT_EQ(DRDataSorted, 0);
    EXPECT_EQ(DRGetExperimentL("sci"), sci_);
    EXPECT_STREQ(DRGetFOVL("SCI", "F1")->label, "F1");
    EXPECT_EQ(DRGetActionL("SCI", "calibrate"), calibrate_);
    // Aliases are known only once the description is completed.
    EXPECT_EQ(DRGetActionL("SCI", "CAL"), nullptr);
}

TEST_F(DescriptionReaderTest, BoundParameterMatchesOnlyItsAction)
{
    BuildDescription();
    // A bound parameter is found only when the caller passes its action. Another action, or none,
    // gives null even though the label matches.
    DRParameter_s *bound = AddParameter("GAIN", "OBSERVE", nullptr);
    DRResortRecords();
    EXPECT_EQ(DRGetParameterL("SCI", "gain", observe_), bound);
    EXPECT_EQ(DRGetParameterL("SCI", "GAIN", calibrate_), nullptr);
    EXPECT_EQ(DRGetParameterL("SCI", "GAIN", nullptr), nullptr);

    // An unbound parameter of the same label now serves as the fallback: OBSERVE still gets the
    // bound one, while CALIBRATE and a null action get this one.
    DRParameter_s *free = AddParameter("GAIN", nullptr, nullptr);
    DRResortRecords();
    EXPECT_EQ(DRGetParameterL("SCI", "GAIN", observe_), bound);
    EXPECT_EQ(DRGetParameterL("SCI", "GAIN", calibrate_), free);
    EXPECT_EQ(DRGetParameterL("SCI", "GAIN", nullptr), free);
}

TEST_F(DescriptionReaderTest, EqualLabelsBoundToDifferentActionsAreFoundByTheirAction)
{
    BuildDescription();
    DRParameter_s *forObserve = AddParameter("MODE", "OBSERVE", nullptr);
    DRParameter_s *forCalibrate = AddParameter("MODE", "CAL", nullptr);
    DRResortRecords();
    // Equal labels keep their order of addition. Ordering them by the bound action would have put
    // CAL before OBSERVE.
    EXPECT_EQ(sci_->parameter[0], forObserve);
    EXPECT_EQ(sci_->parameter[1], forCalibrate);
    EXPECT_EQ(DRGetParameterL("SCI", "MODE", observe_), forObserve);
    // Bound by the alias of the action.
    EXPECT_EQ(DRGetParameterL("SCI", "MODE", calibrate_), forCalibrate);
}

TEST_F(DescriptionReaderTest, WhileReadingEveryEqualLabelIsTried)
{
    BuildDescription();
    DRParameter_s *forObserve = AddParameter("MODE", "OBSERVE", nullptr);
    // OTHER separates the two MODE entries. Before sorting, equal labels need not be neighbours,
    // so the scan has to continue past a different label to reach the second MODE.
    AddParameter("OTHER", nullptr, nullptr);
    DRParameter_s *forCalibrate = AddParameter("MODE", "CALIBRATE", nullptr);
    EXPECT_EQ(DRGetParameterL("SCI", "MODE", observe_), forObserve);
    EXPECT_EQ(DRGetParameterL("SCI", "MODE", calibrate_), forCalibrate);
}

TEST_F(DescriptionReaderTest, AliasesAnswerWhenNoLabelMatches)
{
    BuildDescription();
    DRParameter_s *byAlias = AddParameter("HV_LEVEL", nullptr, "VOLTAGE");
    // Two parameters share one alias and differ only in their action, so the action decides which
    // is returned, and a null action matches neither.
    DRParameter_s *boundAlias = AddParameter("P_OBS", "OBSERVE", "SHARED");
    DRParameter_s *boundAlias2 = AddParameter("P_CAL", "CALIBRATE", "SHARED");
    DRParameter_s *labelled = AddParameter("LABEL_FIRST", nullptr, nullptr);
    // This alias equals the label of the parameter added just before. The label has to win, so the
    // lookup of LABEL_FIRST returns that one.
    AddParameter("OTHER", nullptr, "LABEL_FIRST");
    DRResortRecords();

    EXPECT_EQ(DRGetParameterL("SCI", "voltage", nullptr), byAlias);
    EXPECT_EQ(DRGetParameterL("SCI", "HV_LEVEL", nullptr), byAlias);
    EXPECT_EQ(DRGetParameterL("SCI", "SHARED", observe_), boundAlias);
    EXPECT_EQ(DRGetParameterL("SCI", "SHARED", calibrate_), boundAlias2);
    EXPECT_EQ(DRGetParameterL("SCI", "SHARED", nullptr), nullptr);
    EXPECT_EQ(DRGetParameterL("SCI", "LABEL_FIRST", nullptr), labelled);
    EXPECT_EQ(DRGetParameterL("CAM", "VOLTAGE", nullptr), nullptr);

    EXPECT_EQ(DRGetActionL("SCI", "cal"), calibrate_);
    EXPECT_EQ(DRGetActionL("SCI", "CALIBRATE"), calibrate_);
    EXPECT_EQ(DRGetActionL("SCI", "UNKNOWN"), nullptr);
    EXPECT_EQ(DRGetActionL("CAM", "CAL"), nullptr);
}

TEST_F(DescriptionReaderTest, CallLookupsCacheTheirAnswer)
{
    BuildDescription();
    DRParameter_s *gain = AddParameter("GAIN", nullptr, nullptr);
    DRResortRecords();

    // Zero initialisation leaves cachedParameter null, so the first call has to do a real lookup.
    DRParameterCall_t parameterCall = {};
    snprintf(parameterCall.name, sizeof(parameterCall.name), "%s", "GAIN");
    EXPECT_EQ(DRGetParameterAC("SCI", &parameterCall, observe_), gain);
    EXPECT_EQ(parameterCall.cachedParameter, gain);
    // CAM has no parameters, so this answer can only come from the cache. Once filled, the cache
    // wins over the experiment and action passed, so a call record must not be reused for another
    // experiment.
    EXPECT_EQ(DRGetParameterAC("CAM", &parameterCall, nullptr), gain);

    DRParameterCall_t unknown = {};
    snprintf(unknown.name, sizeof(unknown.name), "%s", "NOPE");
    EXPECT_EQ(DRGetParameterAC("SCI", &unknown, nullptr), nullptr);
    // A failed lookup leaves the cache null.
    EXPECT_EQ(unknown.cachedParameter, nullptr);

    DRActionCall_t actionCall = {};
    // The action is named by its alias, and the cache then holds the action record itself.
    snprintf(actionCall.action, sizeof(actionCall.action), "%s", "CAL");
    EXPECT_EQ(DRGetActionAC("SCI", &actionCall), calibrate_);
    EXPECT_EQ(actionCall.cachedAction, calibrate_);
    EXPECT_EQ(DRGetActionAC("CAM", &actionCall), calibrate_);
    EXPECT_EQ(DRGetActionAC("SCI", nullptr), nullptr);
    EXPECT_EQ(DRGetParameterAC("SCI", nullptr, nullptr), nullptr);
}

TEST_F(DescriptionReaderTest, StateParameterLookupNeedsTheStateFlag)
{
    BuildDescription();
    DRParameter_s *state = AddParameter("STATE", nullptr, nullptr);
    state->stateParameter = 1;
    AddParameter("PLAIN", nullptr, nullptr);
    // This one has the flag but is bound to OBSERVE. The state lookup takes no action, so a bound
    // parameter is not found.
    AddParameter("BOUND", "OBSERVE", nullptr)->stateParameter = 1;
    DRResortRecords();
    EXPECT_EQ(DRGetStateParameterL("SCI", "state"), state);
    EXPECT_EQ(DRGetStateParameterL("SCI", "PLAIN"), nullptr);
    EXPECT_EQ(DRGetStateParameterL("SCI", "BOUND"), nullptr);
}

TEST_F(DescriptionReaderTest, FlowDefinitionIndexIsTheFirstInListOrder)
{
    BuildDescription();
    // The first and third labels are equal when case is ignored. Flow definitions keep their order
    // through DRResortRecords: LOCAL stays at 1, where sorting would move it to 0, and TO_SSMM
    // answers with the first match, 0.
    for (const char *label : {"TO_SSMM", "LOCAL", "to_ssmm"}) {
        DRFlowDefinition_t *definition =
            static_cast<DRFlowDefinition_t *>(DRAllocateMemory(sizeof(*definition), __FILE__, __LINE__));
        *definition = DRFlowDefinition_t{};
        snprintf(definition->label, sizeof(definition->label), "%s", label);
        // The old count is passed, and the new pointer is then stored at that index, so the count
        // may be raised only after the reallocation.
        sci_->flowDefinition = static_cast<DRFlowDefinition_t **>(
            DRReallocateMemory(sci_->flowDefinition, sci_->nrOfFlowDefinitions,
                               sizeof(DRFlowDefinition_t *), __FILE__, __LINE__));
        sci_->flowDefinition[sci_->nrOfFlowDefinitions++] = definition;
    }
    DRResortRecords();
    EXPECT_EQ(DRGetDataFlowDefIndex("SCI", "local"), 1);
    EXPECT_EQ(DRGetDataFlowDefIndex("SCI", "TO_SSMM"), 0);
    EXPECT_EQ(DRGetDataFlowDefIndex("SCI", "NONE"), -1);
    // An experiment without definitions and an unknown experiment both give -1.
    EXPECT_EQ(DRGetDataFlowDefIndex("CAM", "LOCAL"), -1);
    EXPECT_EQ(DRGetDataFlowDefIndex("XXX", "LOCAL"), -1);
}

TEST_F(DescriptionReaderTest, DataBusLookups)
{
    // Data buses are in a global list outside any experiment, so BuildDescription is not needed.
    // Sorting turns SPW, MIL_BUS into MIL_BUS, SPW.
    for (const char *label : {"SPW", "MIL_BUS"}) {
        DRDataBus_t *bus =
            static_cast<DRDataBus_t *>(DRAllocateMemory(sizeof(*bus), __FILE__, __LINE__));
        *bus = DRDataBus_t{};
        snprintf(bus->label, sizeof(bus->label), "%s", label);
        DRDataBus = static_cast<DRDataBus_t **>(DRReallocateMemory(
            DRDataBus, DRNrOfDataBuses, sizeof(DRDataBus_t *), __FILE__, __LINE__));
        DRDataBus[DRNrOfDataBuses++] = bus;
    }
    DRResortRecords();
    EXPECT_EQ(DRGetNrOfDataBuses(), 2);
    EXPECT_STREQ(DRGetDataBus(0)->label, "MIL_BUS");
    EXPECT_EQ(DRGetDataBusL("spw"), DRGetDataBus(1));
    EXPECT_EQ(DRGetDataBus(2), nullptr);
    EXPECT_EQ(DRGetDataBusL("CAN"), nullptr);
}

// Minimal record for testing the search directly. The label does not come first, so the search
// works only if it applies the offset it is given.
struct Labelled {
    int number;
    char label[DR_LABEL_LENGTH];
};

// The binary search finds every label of sorted lists of every length up to 40, answers
// the first of equal labels, and finds nothing between them.
TEST_F(DescriptionReaderTest, BinarySearchOverSortedListsOfEveryLength)
{
    // Selects the binary search by hand, as these lists are built here and not by the reader.
    DRDataSorted = 1;
    for (int count = 1; count <= 40; count++) {
        // Sized once before any address is taken; growing the vector later would invalidate the
        // pointers in list.
        std::vector<Labelled> records(count);
        std::vector<Labelled *> list;
        for (int i = 0; i < count; i++) {
            records[i].number = i;
            // Labels come in equal pairs with even numbers: i = 0 and 1 give L010, i = 2 and 3
            // give L012. With an odd count the last label stands alone.
            snprintf(records[i].label, sizeof(records[i].label), "L%03d", 2 * (i / 2) + 10);
            list.push_back(&records[i]);
        }
        for (int i = 0; i < count; i++) {
            int index = -1;
            void *found = DRBinaryTreeSearch(list.data(), count, records[i].label,
                                             offsetof(Labelled, label), &index);
            // For i = 3 the expected index is 2 * (3 / 2) = 2, the first record of the pair,
            // whichever of the two the halving meets first.
            EXPECT_EQ(found, &records[2 * (i / 2)]) << count << " " << i;
            EXPECT_EQ(index, 2 * (i / 2));
            char between[DR_LABEL_LENGTH];
            // Odd numbers are never in the list: for i = 3 this is L013, between L012 and L014 or
            // past the end.
            snprintf(between, sizeof(between), "L%03d", 2 * (i / 2) + 11);
            EXPECT_EQ(DRBinaryTreeSearch(list.data(), count, between, offsetof(Labelled, label),
                                         nullptr),
                      nullptr);
        }
        // L000 lies before every label and L999 after them, as the highest, at count 40, is L048.
        // Both ends of the search range are tried this way.
        EXPECT_EQ(DRBinaryTreeSearch(list.data(), count, "L000", offsetof(Labelled, label),
                                     nullptr),
                  nullptr);
        EXPECT_EQ(DRBinaryTreeSearch(list.data(), count, "L999", offsetof(Labelled, label),
                                     nullptr),
                  nullptr);
    }
    DRDataSorted = 0;
}

TEST_F(DescriptionReaderTest, SearchIgnoresCaseAndAnswersNoneForEmptyLists)
{
    // The first two labels are equal when case is ignored, so both the scan and the binary search
    // must return index 0.
    Labelled records[3] = {{0, "abc"}, {1, "ABC"}, {2, "abd"}};
    Labelled *list[3] = {&records[0], &records[1], &records[2]};
    int index = -1;
    EXPECT_EQ(DRBinaryTreeSearch(list, 3, "Abc", offsetof(Labelled, label), &index), &records[0]);
    EXPECT_EQ(index, 0);
    DRDataSorted = 1;
    EXPECT_EQ(DRBinaryTreeSearch(list, 3, "aBC", offsetof(Labelled, label), &index), &records[0]);
    EXPECT_EQ(DRBinaryTreeSearch(list, 3, "ABD", offsetof(Labelled, label), &index), &records[2]);
    EXPECT_EQ(index, 2);
    DRDataSorted = 0;
    // A count of 0 and a null list both give null, whatever the other argument says.
    EXPECT_EQ(DRBinaryTreeSearch(list, 0, "abc", offsetof(Labelled, label), nullptr), nullptr);
    EXPECT_EQ(DRBinaryTreeSearch(nullptr, 3, "abc", offsetof(Labelled, label), nullptr), nullptr);
}

}  // namespace
