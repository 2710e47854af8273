/*
 * Checks the cross-checking functions, which compare experiment, mode, module, memory, data store
 * and PID arguments with the loaded experiment descriptions. A fixture loads one small set of
 * descriptions before each test, and most tests pass a table of calls to a shared runner that
 * compares both the return value and the buffered messages. A refusal is therefore tested together
 * with its exact wording, and a quiet refusal by an empty list. Cross-checking and the choice of
 * simulated experiments are global settings, so tests that change them do so before making their
 * calls.
 */
#include "IRCrossChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "IRDescriptionTestSupport.h"

namespace {

using Messages = std::vector<IRMessage>;

// Three experiments cover the different answers. EXP has local memory, a flow, a PID, a mode and
// several modules; SSMM has both local memory and data stores; BARE has nothing but module M,
// which gives the "no definitions" messages.
class IRCrossChecksTest : public IRDescriptionTest {
protected:
    void SetUp() override
    {
        IRDescriptionTest::SetUp();
        // Order matters within the list, because a line such as Module_state belongs to the module
        // and experiment named before it. HEATER and RADIO route to stores of SSMM that are
        // described only further down, while PLAIN has no dataflow at all.
        Describe({"Experiment: EXP", "Local_memory: 8 [Mbytes]", "Dataflow_definition: SCI TO_LOCAL",
                  "PID: 1200 ENABLE 1", "Module: CAM", "Module_state: OFF", "Module_state: ON", "Module: HEATER",
                  "Module_dataflow: TO_DS SSMM DS_HK", "Module: RADIO", "Module_dataflow: TO_DS SSMM DS_CAM",
                  "Module: PLAIN", "Mode: OFF", "Mode: SCIENCE", "Parameter: LEVEL", "State_parameter: YES",
                  "Raw_type: UINT", "Action: PING", "Experiment: SSMM", "Local_memory: 4 [Mbytes]",
                  "Data_store: DS_CAM 1024 [Mbytes] 4096 [bytes] 2 1",
                  "Data_store: DS_HK [HK] 16 [Mbytes] 1024 [bytes] 3 2", "Experiment: BARE", "Module: M"});
    }
};

// The check is stored as a callable, not as a result, so that it runs after the runner has emptied
// the message buffer and not while the table is being built. The messages are the complete
// expected list in order; an empty list demands silence.
struct IRCrossCheckCase {
    const char* name;
    std::function<int32_t()> check;
    int32_t accepted;
    Messages messages;
};

// Runs each case against an empty buffer. The expectations are not fatal, so one failing case does
// not hide the ones after it, and the trace adds the case name to the failure output.
void RunCrossCheckCases(const std::vector<IRCrossCheckCase>& cases)
{
    for (const IRCrossCheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the messages of a refused case would still be in the buffer when the
        // next case is compared.
        IRResetErrorBuffer();
        EXPECT_EQ(c.check(), c.accepted);
        EXPECT_EQ(IRBufferedMessages(), c.messages);
    }
}

// Lookups go from the outside in and stop at the first unknown name: mode X of experiment NONE
// reports only the experiment, and a module state is looked up only once its module is known.
// Names match without regard to case, as "exp" for EXP and "sci" for SCI show.
TEST_F(IRCrossChecksTest, NamesAreCheckedInOrder)
{
    RunCrossCheckCases({
        {"experiment", [] { return IRCrossCheckExperiment("exp"); }, 1, {}},
        {"unknown experiment", [] { return IRCrossCheckExperiment("NONE"); }, 0, {IRError("Undefined experiment NONE")}},
        {"mode", [] { return IRCrossCheckMode("EXP", "SCIENCE"); }, 1, {}},
        {"unknown mode", [] { return IRCrossCheckMode("EXP", "X"); }, 0, {IRError("Undefined mode X for experiment EXP")}},
        {"mode of unknown experiment", [] { return IRCrossCheckMode("NONE", "X"); }, 0,
         {IRError("Undefined experiment NONE")}},
        {"state parameter", [] { return IRCrossCheckSP("EXP", "LEVEL"); }, 1, {}},
        {"unknown state parameter", [] { return IRCrossCheckSP("EXP", "GAIN"); }, 0,
         {IRError("Undefined state parameter GAIN")}},
        {"module state", [] { return IRCrossCheckMS("EXP", "CAM", "ON"); }, 1, {}},
        {"unknown module", [] { return IRCrossCheckMS("EXP", "LENS", "ON"); }, 0,
         {IRError("Undefined module LENS for experiment EXP")}},
        {"unknown module state", [] { return IRCrossCheckMS("EXP", "CAM", "STANDBY"); }, 0,
         {IRError("Undefined module state STANDBY"), IRInfo("In experiment EXP module CAM")}},
        {"flow", [] { return IRCrossCheckFlow("EXP", "sci"); }, 1, {}},
        {"unknown flow", [] { return IRCrossCheckFlow("EXP", "HK"); }, 0,
         {IRError("Invalid data rate profile flow name HK"), IRInfo("Flow definition not found in experiment EXP")}},
        {"no flows", [] { return IRCrossCheckFlow("BARE", "HK"); }, 0,
         {IRError("Invalid data rate profile flow name HK"), IRInfo("Experiment BARE has no flow definitions")}},
        {"profile PID", [] { return IRCrossCheckPID("EXP", 1200); }, 1, {}},
        {"unknown profile PID", [] { return IRCrossCheckPID("EXP", 1300); }, 0,
         {IRError("Invalid data rate profile PID number 1300"), IRInfo("PID definition not found in experiment EXP")}},
        {"no PIDs", [] { return IRCrossCheckPID("BARE", 1); }, 0,
         {IRError("Invalid data rate profile PID number 1"), IRInfo("Experiment BARE has no PID definitions")}},
    });
}

// Limits are inclusive: 8 Mbytes fits the local memory of 8 and 1024 fits DS_CAM, while 10 and
// 2000 are refused. Negative memory and negative accumulated data are reported independently, so
// one call can give two errors. An experiment with data stores may not have its memory set
// directly, and one without local memory accepts only a call that sets nothing, such as 0 and 0
// for BARE.
TEST_F(IRCrossChecksTest, MemoriesDataStoresAndFileTransferStores)
{
    RunCrossCheckCases({
        {"memory within the local memory", [] { return IRCrossCheckMemory("EXP", 8.0, 0.0); }, 1, {}},
        {"memory above the local memory", [] { return IRCrossCheckMemory("EXP", 10.0, 0.0); }, 0,
         {IRError("Local memory value 10 exceeds maximum")}},
        {"negative memory and accumulated data", [] { return IRCrossCheckMemory("EXP", -1.5, -2.0); }, 0,
         {IRError("Local memory value -1.5 is negative"), IRError("Accumulated data value -2 is negative")}},
        {"mass memory", [] { return IRCrossCheckMemory("SSMM", 1.0, 0.0); }, 0,
         {IRError("Initialisation of memory not allowed"), IRInfo("Experiment SSMM has data stores defined")}},
        {"no local memory", [] { return IRCrossCheckMemory("BARE", 1.0, 0.0); }, 0,
         {IRError("Initialisation of memory not allowed"), IRInfo("No local memory defined for experiment BARE")}},
        {"no local memory, nothing to set", [] { return IRCrossCheckMemory("BARE", 0.0, 0.0); }, 1, {}},
        {"data store", [] { return IRCrossCheckDataStore("SSMM", "ds_cam", 1024.0, 3.0); }, 1, {}},
        {"data store overfilled", [] { return IRCrossCheckDataStore("SSMM", "DS_CAM", 2000.0, 0.0); }, 0,
         {IRError("Local memory value 2000 exceeds maximum")}},
        {"experiment without data stores", [] { return IRCrossCheckDataStore("EXP", "DS", 1.0, 0.0); }, 0,
         {IRError("Initialisation of data store not allowed"), IRInfo("No data stores defined for experiment EXP")}},
        {"unknown data store", [] { return IRCrossCheckDataStore("SSMM", "DS_X", 1.0, 0.0); }, 0,
         {IRError("No data store DS_X defined in mass memory SSMM")}},
        {"priority", [] { return IRCrossCheckDSpriority("SSMM", "DS_HK", 0); }, 1, {}},
        {"negative priority", [] { return IRCrossCheckDSpriority("SSMM", "DS_HK", -1); }, 0,
         {IRError("Priority value -1 is negative")}},
        {"priority of unknown store", [] { return IRCrossCheckDSpriority("SSMM", "DS_X", 1); }, 0,
         {IRError("No data store DS_X defined in mass memory SSMM")}},
        {"FTS volume", [] { return IRCrossCheckFTSdatavolume(2, 5.0); }, 1, {}},
        {"negative FTS identifier", [] { return IRCrossCheckFTSdatavolume(-1, 5.0); }, 0,
         {IRError("Mass memory id -1 is negative")}},
        // The volume of an unknown store is not examined.
        {"unknown FTS identifier", [] { return IRCrossCheckFTSdatavolume(9, -5.0); }, 0,
         {IRError("No FTS found for data store id 9")}},
        {"negative FTS volume", [] { return IRCrossCheckFTSdatavolume(1, -5.0); }, 0,
         {IRError("Data volume value -5 is negative")}},
    });
}

// The range is tested before membership, so 70000 gives only the range error although EXP does not
// define it either. The argument is unsigned: -1 arrives as 4294967295, fails the upper limit and
// is printed as -1 again. An empty action name skips the action lookup, whereas an unknown one is
// refused even with a valid PID.
TEST_F(IRCrossChecksTest, PacketIdentifiers)
{
    RunCrossCheckCases({
        {"largest PID", [] { return IRCheckPID(65535); }, 1, {}},
        {"PID above the range", [] { return IRCheckPID(65536); }, 0,
         {IRError("PID 65536 is out of range. Value is negative or exceeds maximum")}},
        {"negative PID", [] { return IRCheckPID(static_cast<uint32_t>(-1)); }, 0,
         {IRError("PID -1 is out of range. Value is negative or exceeds maximum")}},
        {"experiment PID", [] { return IRCrossCheckExperimentPID("EXP", 1200); }, 1, {}},
        {"experiment PID out of range", [] { return IRCrossCheckExperimentPID("EXP", 70000); }, 0,
         {IRError("PID 70000 is out of range. Value is negative or exceeds maximum")}},
        {"module PID not defined", [] { return IRCrossCheckModulePID("EXP", "CAM", 1300); }, 0,
         {IRError("Invalid PID number 1300"), IRInfo("PID definition not found in experiment EXP")}},
        {"action PID", [] { return IRCrossCheckActionPID("EXP", "PING", 1200); }, 1, {}},
        {"PID without action", [] { return IRCrossCheckActionPID("EXP", "", 1200); }, 1, {}},
        {"PID of unknown action", [] { return IRCrossCheckActionPID("EXP", "PONG", 1200); }, 0,
         {IRError("Undefined action PONG for experiment EXP")}},
        {"routed PID", [] { return IRCrossCheckPIDdataStore("EXP", 1200); }, 1, {}},
    });
}

// Without cross-checking the descriptions are not consulted, except for the PID membership of
// module PIDs and routings.
TEST_F(IRCrossChecksTest, CrossCheckingOffStillTestsPIDMembership)
{
    // PID 1300 shows the split in the cases below: as an experiment PID it is accepted unchecked,
    // but as a routing it is still refused because EXP does not define it. The range test also
    // stays active, as 70000 shows.
    IRSetCrossChecking(0);
    EXPECT_EQ(IRGetCrossChecking(), 0);
    RunCrossCheckCases({
        {"undescribed mode", [] { return IRCrossCheckMode("NONE", "X"); }, 1, {}},
        {"undescribed memory", [] { return IRCrossCheckMemory("NONE", -1.0, 0.0); }, 1, {}},
        {"undescribed FTS", [] { return IRCrossCheckFTSdatavolume(-1, 0.0); }, 1, {}},
        {"PID of an undescribed experiment's module", [] { return IRCrossCheckModulePID("NONE", "M", 1); }, 0,
         {IRError("Undefined experiment NONE")}},
        {"PID out of range still refused", [] { return IRCrossCheckModulePID("EXP", "M", 70000); }, 0,
         {IRError("PID 70000 is out of range. Value is negative or exceeds maximum")}},
        {"routing of an undefined PID", [] { return IRCrossCheckPIDdataStore("EXP", 1300); }, 0,
         {IRError("Invalid PID number 1300"), IRInfo("PID definition not found in experiment EXP")}},
        {"experiment PID unchecked", [] { return IRCrossCheckExperimentPID("EXP", 1300); }, 1, {}},
    });
    // Switches the global setting back on, which also shows that the getter follows a change in
    // both directions.
    IRSetCrossChecking(1);
    EXPECT_EQ(IRGetCrossChecking(), 1);
}

// An excluded experiment makes the checks return 0 without a message, and the exclusion is tested
// before the remaining names: the unknown module state X of CAM goes unreported. A data store call
// is also silenced when its second argument names an excluded experiment, as SSMM does here.
// IRAllowNegativeDR answers 1 instead, and the FTS check still reports an unknown identifier.
TEST_F(IRCrossChecksTest, ExperimentsNotSimulatedAreRefusedQuietly)
{
    // Fatal on failure, since the expected silence below depends on both experiments being
    // excluded.
    ASSERT_EQ(CRGetInclExclExps("-EXP -SSMM"), 1);
    RunCrossCheckCases({
        {"experiment", [] { return IRCrossCheckExperiment("EXP"); }, 0, {}},
        {"module state", [] { return IRCrossCheckMS("EXP", "CAM", "X"); }, 0, {}},
        {"data store by its store label", [] { return IRCrossCheckDataStore("MM", "SSMM", 1.0, 0.0); }, 0, {}},
        {"module PID", [] { return IRCrossCheckModulePID("EXP", "CAM", 1); }, 0, {}},
        {"negative data rate", [] { return IRAllowNegativeDR("EXP", "HEATER"); }, 1, {}},
        {"FTS is not tested", [] { return IRCrossCheckFTSdatavolume(9, 1.0); }, 0,
         {IRError("No FTS found for data store id 9")}},
    });
}

// The answer is 0 only where a description speaks against negative rates. The target store decides
// when the module has a flow; without one it depends on the experiment having local memory.
TEST_F(IRCrossChecksTest, NegativeDataRatesFollowTheFlowOfTheModule)
{
    EXPECT_EQ(IRAllowNegativeDR("EXP", "HEATER"), 0);  // into a housekeeping store
    EXPECT_EQ(IRAllowNegativeDR("EXP", "RADIO"), 1);   // into a science store, local memory
    EXPECT_EQ(IRAllowNegativeDR("EXP", "PLAIN"), 1);   // no flow, local memory
    EXPECT_EQ(IRAllowNegativeDR("BARE", "M"), 0);      // no flow, no local memory
    // Unknown names do not forbid anything: an undescribed module and an undescribed experiment
    // both give 1.
    EXPECT_EQ(IRAllowNegativeDR("EXP", "NONE"), 1);
    EXPECT_EQ(IRAllowNegativeDR("NONE", "M"), 1);
    // HEATER was refused above, so the 1 it gets now comes from the switch alone.
    IRSetCrossChecking(0);
    EXPECT_EQ(IRAllowNegativeDR("EXP", "HEATER"), 1);
    // None of the calls above leaves a message, not even those with unknown names.
    EXPECT_EQ(IRBufferedMessages(), Messages{});
}

}  // namespace
