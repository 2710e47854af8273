/*
 * Checks how a data flow, its PID and the target store are tied together after initialisation, and
 * how that changes when a PID or the experiment is re-routed at run time. The fixture first builds
 * the description records, then initialises the executor, and the tests read the resulting routes
 * from the global experiment and PID tables. Re-routing is judged by its return value and by the
 * routes it leaves, so accepted and refused calls are compared on the same state.
 */
#include <gtest/gtest.h>

#include "DRDataHandler.h"
#include "TEDataFlowHandler.h"
#include "TETestSupport.h"

namespace {

// "EXP" sends its data on its flow "OUT" through PID 10 into a store of the mass memory "SSMM":
// store "A" has the identifier 1, store "B" the identifier 2 and is a housekeeping store.
class TEDataFlowRoutesTest : public TEExecutorTest {
protected:
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        DRExperiment_t* massMemory = DRAddExperiment("SSMM");
        massMemory->dataflowType = DR_FLOW_MASS_MEMORY;
        TEDescribeDataStore(massMemory, "A", 1, 1);
        TEDescribeDataStore(massMemory, "B", 1, 2)->owner = DR_OWNER_HK;
        DRExperiment_t* experiment = DRAddExperiment("EXP");
        DRFlowDefinition_t* flow = DRNewRecord<DRFlowDefinition_t>();
        QUORStringCopy(flow->label, sizeof(flow->label), "OUT");
        flow->type = DR_FLOWDEF_TO_EXP_PID;
        flow->experiment = DRDuplicateText("SSMM");
        flow->pid = 10;
        DRAppendToList(&experiment->flowDefinition, &experiment->nrOfFlowDefinitions, flow);
        experiment->dataflowType = DR_FLOW_TO_FLOW;
        experiment->dataflowFlow = DRDuplicateText("OUT");
        // With no PID chosen for the experiment itself, its nominal source is the data flow; a
        // later TEUpdateExpPID() replaces this -1.
        experiment->dataflowPID = -1;
        experiment->dataflowAuxPID = -1;
        TEDescribePID(experiment, 10, 1, 1);
        TEDescribePID(experiment, 11, 1, 2);
        Describe();
        TimelineExecutorInitialise();
        // The index exists only once the description has been taken over by the initialisation, so
        // this lookup has to come last.
        index_ = TEGetExperimentID("EXP");
        ASSERT_GE(index_, 0);
    }

    // Looks the route up anew on each call, so a test sees the state after the latest update.
    const TEFlowData& Route() const { return TEExperiment[index_]->dataFlows[0]->flowData; }

    int32_t index_ = -1;
};

TEST_F(TEDataFlowRoutesTest, TheDataFlowLeadsThroughItsPIDToTheStoreOfThePIDsIdentifier)
{
    const TEExperiment_t* experiment = TEExperiment[index_];
    EXPECT_EQ(Route().kind, TE_FLOW_DIRECT);
    EXPECT_EQ(Route().targetExperiment, TEGetExperimentID("SSMM"));
    // Targets are list indexes, not identifiers: identifier 1 of PID 10 leads to index 0, and
    // identifier 2 of PID 11 to index 1.
    EXPECT_EQ(Route().targetStore, 0);
    EXPECT_EQ(Route().pidNumber, 10);
    EXPECT_EQ(experiment->nominalSourceFlow.kind, TE_SOURCE_FLOW_DATA_FLOW);
    EXPECT_EQ(experiment->defaultFlowIndex, 0);
    EXPECT_EQ(experiment->uploadValue.sourceFlow.sameAsDefault, 1);
    // The PIDs' own routes go to the target named by the data flow.
    EXPECT_EQ(TEGetPID(11)->flowData.targetStore, 1);
    EXPECT_EQ(TEGetPID(11)->flowData.toHKStore, 1);
    EXPECT_EQ(TEGetPID(11)->flowData.kind, TE_FLOW_DIRECT);
}

TEST_F(TEDataFlowRoutesTest, ARefusedReRoutingAnswersZeroAndLeavesThePreviousRouting)
{
    // Moving PID 10 to identifier 2 must also move the data flow that runs through it, not just
    // the PID's own route.
    EXPECT_EQ(TEUpdatePIDDataStore(10, 2), 1);
    EXPECT_EQ(Route().targetStore, 1);
    EXPECT_EQ(Route().toHKStore, 1);

    EXPECT_EQ(TEUpdatePIDDataStore(10, 9), 0);  // no store has the identifier 9
    EXPECT_EQ(TEGetPID(10)->dataStoreID, 2);
    EXPECT_EQ(Route().targetStore, 1);
    EXPECT_EQ(TEGetPID(10)->flowData.targetStore, 1);

    EXPECT_EQ(TEUpdateExpPID(index_, 77), 0);  // no such PID
    EXPECT_EQ(TEExperiment[index_]->dataflowPID, -1);
    EXPECT_EQ(TEExperiment[index_]->nominalSourceFlow.kind, TE_SOURCE_FLOW_DATA_FLOW);

    // An accepted PID turns the nominal source from the data flow into a flow of the experiment's
    // own, so the kind is asserted before flowData is followed.
    EXPECT_EQ(TEUpdateExpPID(index_, 11), 1);
    const TESourceFlow& nominal = TEExperiment[index_]->nominalSourceFlow;
    ASSERT_EQ(nominal.kind, TE_SOURCE_FLOW_OWN);
    EXPECT_EQ(nominal.flowData->pidNumber, 11);
    EXPECT_EQ(nominal.flowData->targetStore, 1);
    EXPECT_EQ(TEExperiment[index_]->stateChanged, 1);
}

TEST_F(TEDataFlowRoutesTest, PIDStatesAreNamedByTheDescriptionsLabels)
{
    char label[TE_LABEL_LENGTH] = "";
    EXPECT_EQ(TEGetPIDStateLabel(1, label), 1);
    EXPECT_STREQ(label, "ENABLE");
    EXPECT_EQ(TEGetPIDStateLabel(0, label), 1);
    EXPECT_STREQ(label, "DISABLE");
    // A state without a label is answered with 0.
    EXPECT_EQ(TEGetPIDStateLabel(5, label), 0);
}

}  // namespace
