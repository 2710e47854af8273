/*
 * Builds small descriptions of a sending experiment, a mass memory and a downlink device, runs the
 * data flow check over them and compares the complete list of messages, and in places the marks
 * that the check leaves in the records. A test fills a DRFlowSetup, Redescribe turns it into a
 * fresh description, and CheckAll runs the check and hands back the messages. The description is
 * global state that the check itself changes, so a changed setup has to go through Redescribe
 * first. CheckAll leaves flow definitions out; the last test passes them to the check directly.
 */
#include "DRDataflowChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigReader.h"
#include "DRCheckTestSupport.h"

namespace {

// A sender, a mass memory and a downlink device; each case changes one of them.
struct DRFlowSetup {
    // These lines stand directly under Experiment: SENDER and ahead of DR_SENDER_BODY. Experiment
    // keywords are therefore read before the body opens module CAM, and a Module: line given here
    // opens a further module that ends where CAM begins.
    std::vector<std::string> sender = {"Dataflow: TO SSMM"};
    std::vector<std::string> massMemory = {"Local_memory: 100 [Mbytes]"};
    std::vector<std::string> downlink = {"Dataflow: FROM SSMM"};
};

// CAM has no Module_dataflow and SNAP no Action_dataflow, so neither adds a message to those of
// the case under test. The rate of 100 is the sender's data in the setups that add no rate
// themselves.
const char *const DR_SENDER_BODY[] = {"Module: CAM", "Module_state: ON", "MS_data_rate: 100", "Mode: SCIENCE",
                                      "Action: SNAP"};

class DRDataflowChecksTest : public DRCheckTest {
protected:
    void Redescribe(const DRFlowSetup &setup)
    {
        // A test may call this several times. Without the release, the experiments of the previous
        // setup would still be there, together with the marks the check left in them.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        // BUS1 is the one bus described, so a flow that names BUS1 is accepted and one that names
        // BUS9 is reported.
        std::vector<std::string> lines = {"Data_bus: BUS1", "Experiment: SENDER"};
        lines.insert(lines.end(), setup.sender.begin(), setup.sender.end());
        lines.insert(lines.end(), std::begin(DR_SENDER_BODY), std::end(DR_SENDER_BODY));
        lines.push_back("Experiment: SSMM");
        lines.insert(lines.end(), setup.massMemory.begin(), setup.massMemory.end());
        lines.push_back("Experiment: DOWN");
        lines.insert(lines.end(), setup.downlink.begin(), setup.downlink.end());
        Describe(lines);
    }

    // The data flows in the order of the consistency check: per experiment its modules, its
    // actions, then itself.
    static std::vector<DRMessage> CheckAll()
    {
        for (int e = 0; e < DRGetNrOfExperiments(); e++) {
            DRExperiment_t *experiment = DRGetExperiment(e);
            for (int m = 0; m < experiment->nrOfModules; m++) {
                DRModule_t *module = experiment->module[m];
                // The flow's source is given twice, by the one pointer that is not null after the
                // experiment and by the matching DR_FLOW_OF_ constant. The two labels at the end
                // serve the messages.
                DRCheckDataflow(experiment, nullptr, module, nullptr, DR_FLOW_OF_MODULE, experiment->label,
                                module->label);
            }
            for (int a = 0; a < experiment->nrOfActions; a++) {
                DRAction_t *action = experiment->action[a];
                DRCheckDataflow(experiment, action, nullptr, nullptr, DR_FLOW_OF_ACTION, experiment->label,
                                action->label);
            }
            // An experiment's own flow has no second label, hence the null. It comes after the
            // modules and actions, so their messages stand before it in the expected lists.
            DRCheckDataflow(experiment, nullptr, nullptr, nullptr, DR_FLOW_OF_EXPERIMENT, experiment->label, nullptr);
        }
        // Taking the messages also empties the buffer, so a later check in the same test is
        // compared with its own messages alone.
        return TakeMessages();
    }
};

TEST_F(DRDataflowChecksTest, ReceiverWithoutDataflowBecomesMassMemory)
{
    Redescribe(DRFlowSetup());
    EXPECT_EQ(CheckAll(), std::vector<DRMessage>{});
    // The setup gives SSMM no Dataflow line; the 6 was written by the check of a flow that refers
    // to it.
    EXPECT_EQ(DRGetExperimentL("SSMM")->dataflowType, 6);
    EXPECT_EQ(DRGetExperimentL("SENDER")->usesImplicitStore, 0);

    // The first flow (of DOWN, first in the sorted list) marks SSMM and gets the message; the
    // sender's flow accepts SSMM as a mass memory.
    DRFlowSetup setup;
    // With no lines at all SSMM has neither local memory nor data stores. Two flows refer to it,
    // from DOWN and from SENDER, yet one error is expected.
    setup.massMemory = {};
    Redescribe(setup);
    EXPECT_EQ(CheckAll(), (std::vector<DRMessage>{{DR_ERROR, "Experiment SSMM must have local memory"},
                                                  {DR_INFO, "In mass memory exp referenced by exp DOWN"}}));
    EXPECT_EQ(DRGetExperimentL("SSMM")->dataflowType, 6);
}

TEST_F(DRDataflowChecksTest, DefaultDataWithoutPIDNeedsItsOwnDataStore)
{
    DRFlowSetup setup;
    // The store belongs to SHARED, so SSMM does have stores but none for SENDER, whose default
    // data has no PID either.
    setup.massMemory = {"Data_store: SHARED_DS [SHARED] 10 [Mbytes] 0 [bytes]"};
    Redescribe(setup);
    EXPECT_EQ(CheckAll(), (std::vector<DRMessage>{{DR_ERROR, "Experiment SENDER has no data store in SSMM"},
                                                  {DR_INFO, "Mass memory shall define data stores for"},
                                                  {DR_INFO, "all experiments that send data to it"}}));
    EXPECT_EQ(DRGetExperimentL("SENDER")->usesImplicitStore, 0);

    // The same setup is accepted under this setting, and the sender is then marked as using an
    // implicit store instead of being reported.
    SetSetting(TO_SSMM_NO_DEF_FLOW, 1);
    Redescribe(setup);
    EXPECT_EQ(CheckAll(), std::vector<DRMessage>{});
    EXPECT_EQ(DRGetExperimentL("SENDER")->usesImplicitStore, 1);
    // Switched back before the PID case, so that the empty message list there is owed to the PID
    // and not to the setting.
    SetSetting(TO_SSMM_NO_DEF_FLOW, 0);

    // Data that a PID routes needs no store of its own.
    setup.sender.push_back("Dataflow_PID: 12");
    Redescribe(setup);
    EXPECT_EQ(CheckAll(), std::vector<DRMessage>{});
    EXPECT_EQ(DRGetExperimentL("SENDER")->usesImplicitStore, 1);

    // A module that sends to SSMM itself is scanned on its own.
    setup.sender = {"Dataflow: TO SSMM", "Dataflow_PID: 12", "Module: CAM2", "Module_dataflow: TO SSMM",
                    "Module_state: IDLE", "MS_data_rate: 5"};
    // The experiment's PID 12 covers its default data as in the case before. CAM2 has its own flow
    // to SSMM and a rate of 5 without a PID, which brings the missing store back as an error,
    // reported once.
    Redescribe(setup);
    EXPECT_EQ(CheckAll(), (std::vector<DRMessage>{{DR_ERROR, "Experiment SENDER has no data store in SSMM"},
                                                  {DR_INFO, "Mass memory shall define data stores for"},
                                                  {DR_INFO, "all experiments that send data to it"}}));
    // CAM has no flow of its own and keeps 0, while the experiment's flow, accepted through its
    // PID, sets the mark on the experiment.
    EXPECT_EQ(DRGetModuleL("SENDER", "CAM")->usesImplicitStore, 0);
    EXPECT_EQ(DRGetExperimentL("SENDER")->usesImplicitStore, 1);
}

// Runs a table of setups that are each wrong in one respect, or right where no message is
// expected. The rest of a setup is kept valid so that nothing else is reported. The compress and
// reset cases, for instance, give the sender a PID, which lets its own flow pass even when SSMM
// has no store for it. The negative rate to a HK store comes with local memory on the sender, so
// the store is what makes the rate a fault, while the next case has no local memory and gets the
// other explanation.
TEST_F(DRDataflowChecksTest, OneFaultPerFlow)
{
    // Closes the lists of faults in the experiment's own flow. Faults in a module or an action
    // name that module or action instead, and an experiment that refers to itself gets no such
    // line.
    const DRMessage senderReference = {DR_INFO, "Referenced by experiment SENDER"};
    const struct {
        const char *name;
        // Members left out of the braces keep their defaults. {{"Dataflow: TO NOPE"}} replaces the
        // sender's lines and leaves SSMM with 100 Mbytes and DOWN reading from it; a second list
        // replaces the mass memory's lines, including that local memory.
        DRFlowSetup setup;
        // The complete list in the order of reporting, each error followed by its INFO lines. An
        // empty list means that the check reports nothing.
        std::vector<DRMessage> messages;
    } cases[] = {
        {"recursive experiment", {{"Dataflow: TO SENDER"}}, {{DR_ERROR, "Recursive dataflow experiment SENDER"}}},
        {"recursive module",
         {{"Module: M2", "Module_dataflow: TO SENDER"}},
         {{DR_ERROR, "Recursive dataflow experiment SENDER"}, {DR_INFO, "Referenced by module M2 in exp SENDER"}}},
        {"unknown partner", {{"Dataflow: TO NOPE"}}, {{DR_ERROR, "Unknown dataflow experiment NOPE"}, senderReference}},
        {"partner that sends",
         {{"Dataflow: TO DOWN"}},
         {{DR_ERROR, "Experiment DOWN has FROM dataflow defined"},
          {DR_INFO, "In mass memory exp referenced by exp SENDER"}}},
        {"HK volume off a downlink",
         {{"Dataflow: TO SSMM", "HK_data_volume: 5 [Mbytes] HK1"}},
         {{DR_ERROR, "HK data volume must be on downlink device"}, {DR_INFO, "In HK data volume of experiment SENDER"}}},
        {"frame overhead off a downlink",
         {{"Dataflow: TO SSMM", "TM_frame_overhead: 5"}},
         {{DR_ERROR, "TM frame overhead must be on downlink device"},
          {DR_INFO, "In TM frame overhead of experiment SENDER"}}},
        {"unknown data bus",
         {{"Dataflow: TO SSMM BUS9"}},
         {{DR_ERROR, "Invalid dataflow data bus BUS9"}, senderReference}},
        {"known data bus", {{"Dataflow: TO SSMM BUS1"}}, {}},
        {"store in a memory without stores",
         {{"Dataflow: TO_DS SSMM DS1"}},
         {{DR_ERROR, "Data store DS1 not defined in SSMM"},
          {DR_INFO, "Experiment SSMM has no data stores defined"},
          senderReference}},
        {"store missing",
         {{"Dataflow: TO_DS SSMM DS1"}, {"Data_store: SENDER 10 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Data store DS1 not defined in SSMM"}, senderReference}},
        {"store of another experiment",
         {{"Dataflow: TO_DS SSMM DS1"}, {"Data_store: DS1 [OTHER] 10 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Incompatible data store experiment OTHER"},
          {DR_INFO, "For data store DS1 in mass memory SSMM"},
          senderReference}},
        {"negative rate to a HK store",
         {{"Dataflow: TO_DS SSMM DS1", "Local_memory: 1 [Mbytes]", "Mode: M", "Nominal_data_rate: -1"},
          {"Data_store: DS1 [HK] 10 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Experiment SENDER has negative datarate"}, {DR_INFO, "In exp with TO dataflow to HK data store"}}},
        {"negative rate without local memory",
         {{"Dataflow: TO SSMM", "Mode: M", "Nominal_data_rate: -1"}},
         {{DR_ERROR, "Experiment SENDER has negative datarate"}, {DR_INFO, "In exp with TO dataflow and no local mem"}}},
        {"downlink with local memory",
         {{"Dataflow: TO SSMM"}, {"Local_memory: 100 [Mbytes]"}, {"Dataflow: FROM SSMM", "Local_memory: 1 [Mbytes]"}},
         {{DR_ERROR, "Experiment DOWN has local memory defined"}, {DR_INFO, "In exp with FROM dataflow"}}},
        {"file transfer without entries",
         {{"Dataflow: TO SSMM"}, {"Local_memory: 100 [Mbytes]"}, {"Dataflow: FROM_FTS SSMM"}},
         {{DR_ERROR, "Experiment SSMM has no FTS definitions"}, {DR_INFO, "In exp DOWN with FROM_FTS dataflow"}}},
        {"flow through a definition", {{"Dataflow: TO_FLOW F1", "Dataflow_definition: F1 TO_EXP_PID SSMM 12"}}, {}},
        {"missing flow definition",
         {{"Dataflow: TO_FLOW F9"}},
         {{DR_ERROR, "Dataflow definition F9 not found"}, senderReference}},
        {"flow definition without experiment",
         {{"Dataflow: TO_FLOW F1", "Dataflow_definition: F1 TO_DS DS1"}},
         {{DR_ERROR, "Dataflow F1 has no experiment defined"}, {DR_INFO, "In default dataflow of experiment SENDER"}}},
        {"flow definition to itself",
         {{"Dataflow: TO_FLOW F1", "Dataflow_definition: F1 TO_EXP_PID SENDER 12"}},
         {{DR_ERROR, "Recursive dataflow experiment SENDER"}}},
        {"data-store flow definition to an unknown experiment",
         {{"Dataflow: TO_FLOW F1", "Dataflow_definition: F1 TO_EXP_DS NOPE DS1"}},
         {}},
        {"compress on a mass memory",
         {{"Dataflow: TO SSMM", "Dataflow_PID: 1"},
          {"Data_store: SENDER 10 [Mbytes] 0 [bytes]", "Action: PACK", "Action_dataflow: COMPRESS"}},
         {{DR_ERROR, "Dataflow COMPRESS not allowed on mass memory"},
          {DR_INFO, "COMPRESS_DS shall be used here to define"},
          {DR_INFO, "a specific data store to be compressed"},
          {DR_INFO, "Referenced by action PACK in exp SSMM"}}},
        {"reset of a store the mass memory lacks",
         {{"Dataflow: TO SSMM", "Dataflow_PID: 1"},
          {"Data_store: OTHER_DS [SHARED] 10 [Mbytes] 0 [bytes]", "Action: PACK", "Action_dataflow: RESET_DS SENDER"}},
         {{DR_ERROR, "Experiment SENDER has no data store in SSMM"},
          {DR_INFO, "Dataflow RESET_DS references an experiment for"},
          {DR_INFO, "which a data store shall be defined in SSMM"},
          {DR_INFO, "Referenced by action PACK in exp SSMM"}}},
        {"compress of a store the sender lacks in its mass memory",
         {{"Dataflow: TO SSMM", "Dataflow_PID: 1", "Action: ZIP", "Action_dataflow: COMPRESS_DS SSMM"},
          {"Data_store: OTHER_DS [SHARED] 10 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Experiment SENDER has no data store in SSMM"},
          {DR_INFO, "Dataflow COMPRESS_DS shall reference a mass memory"},
          {DR_INFO, "device with a data store for experiment SENDER"},
          {DR_INFO, "Referenced by action ZIP in exp SENDER"}}},
        {"compress naming an unknown experiment",
         {{"Dataflow: TO SSMM", "Action: ZIP", "Action_dataflow: COMPRESS_DS NOPE"}},
         {{DR_ERROR, "Unknown dataflow experiment NOPE"}, {DR_INFO, "Referenced by action ZIP in exp SENDER"}}},
        {"compress on a downlink device",
         {{"Dataflow: TO SSMM"}, {"Local_memory: 100 [Mbytes]"}, {"Dataflow: FROM SSMM", "Action: ZIP",
                                                                   "Action_dataflow: COMPRESS_DS SSMM"}},
         {{DR_ERROR, "Dataflow COMPRESS_DS not allowed on downlink device"},
          {DR_INFO, "Referenced by action ZIP in exp DOWN"}}},
    };
    for (const auto &c : cases) {
        // Needed for every case, since the check writes into the records: an SSMM already marked
        // as mass memory would otherwise carry over to the next case.
        Redescribe(c.setup);
        EXPECT_EQ(CheckAll(), c.messages) << c.name;
    }
}

TEST_F(DRDataflowChecksTest, DataStoreFlowDefinitionsGoToTheirExperimentsStore)
{
    DRFlowSetup setup;
    // F1 names a store but no experiment, F2 names SENDER itself. Neither is used by the Dataflow
    // line, so CheckAll stays silent about both.
    setup.sender = {"Dataflow: TO SSMM", "Dataflow_PID: 12", "Dataflow_definition: F1 TO_DS DS1",
                    "Dataflow_definition: F2 TO_EXP_DS SENDER DS1"};
    setup.massMemory = {"Data_store: DS1 [SENDER] 10 [Mbytes] 0 [bytes]"};
    Redescribe(setup);
    EXPECT_EQ(CheckAll(), std::vector<DRMessage>{});
    // Stays valid to the end of the test because no Redescribe follows, which would free the
    // record.
    DRExperiment_t *sender = DRGetExperimentL("SENDER");
    // F1 takes its experiment from the sender's own flow: TO SSMM leads to SSMM, where DS1 belongs
    // to SENDER, so nothing is reported. Used as the default flow through TO_FLOW, a definition
    // like this is refused for lacking an experiment.
    DRCheckDataflow(sender, nullptr, nullptr, sender->flowDefinition[0], DR_FLOW_OF_DEFINITION, "SENDER", "F1");
    EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});
    DRCheckDataflow(sender, nullptr, nullptr, sender->flowDefinition[1], DR_FLOW_OF_DEFINITION, "SENDER", "F2");
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Recursive dataflow experiment SENDER"}}));

    // Takes the sender's own flow away. F1 then has no experiment in which to look for DS1, and
    // the definition that passed above is refused.
    sender->dataflowType = 0;
    DRCheckDataflow(sender, nullptr, nullptr, sender->flowDefinition[0], DR_FLOW_OF_DEFINITION, "SENDER", "F1");
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Experiment SENDER has no dataflow experiment"}}));
}

}  // namespace
