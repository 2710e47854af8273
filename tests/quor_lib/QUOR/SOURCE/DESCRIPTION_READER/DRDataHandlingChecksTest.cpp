/*
 * Builds small descriptions as text lines, runs the data-handling checks on them and compares the
 * resulting messages. A common faultless description serves as the base, and a case changes it by
 * adding lines to the end of one or more sections. The expected result is the complete message
 * list in order, so a missing, extra or moved message fails the case. The sizes that the checks
 * compute for a mass memory are read back from the experiment record.
 */
#include "DRDataHandlingChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRCheckTestSupport.h"
#include "DRDataflowChecks.h"

namespace {

// Senders A and B, the mass memory SSMM with a store of each and the downlink DOWN; a case adds
// lines to one of them or more experiments.
struct DRHandlingSetup {
    // The cases fill these members by position, so their order is part of every case: {{}, {},
    // {"PID: 5 ENABLE 3"}} leaves A and B alone and adds the line to the mass memory. Lines land
    // at the end of their section and so belong to that experiment.
    std::vector<std::string> a = {};
    std::vector<std::string> b = {};
    std::vector<std::string> massMemory = {};
    std::vector<std::string> downlink = {};
    // Comes after the downlink section, so it has to open with an Experiment line of its own;
    // otherwise its lines would be added to DOWN.
    std::vector<std::string> more = {};
};

// Each check starts from a freshly parsed description, so one test can run many setups without one
// influencing the next.
class DRDataHandlingChecksTest : public DRCheckTest {
protected:
    // Describes the setup, marks the mass memories with the data-flow checks and takes their
    // messages; answers the messages of the data-handling checks.
    std::vector<DRMessage> Check(const DRHandlingSetup &setup)
    {
        // Releases the description of the previous call. This has to come before the
        // initialisation, which forgets the lists without freeing them.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        // PID 12 is already taken here, which the cases with duplicate PIDs rely on.
        std::vector<std::string> lines = {"Experiment: A", "Dataflow: TO SSMM", "PID: 12 ENABLE 3"};
        Append(&lines, setup.a);
        Append(&lines, {"Experiment: B", "Dataflow: TO SSMM"});
        Append(&lines, setup.b);
        // The last two numbers of a store are its priority and its identifier: A has priority 16
        // and identifier 3, B has priority 16 and identifier 4. The FTS line refers to identifier
        // 3. Cases that reuse one of these numbers are meant to collide with the base.
        Append(&lines, {"Experiment: SSMM", "Data_store: A 100 [Mbytes] 0 [bytes] 16 3",
                        "Data_store: B 50 [Mbytes] 0 [bytes] 16 4", "FTS: 3 ENABLE 1 [Mbytes]"});
        Append(&lines, setup.massMemory);
        // The channel VC0 already holds store A, so an added channel line starts a second channel,
        // while an added VC_data_store line without one goes to VC0.
        Append(&lines, {"Experiment: DOWN", "Dataflow: FROM SSMM", "Virtual_channel: VC0 1", "VC_data_store: A 1"});
        Append(&lines, setup.downlink);
        Append(&lines, setup.more);
        Describe(lines);
        // This covers all experiments before the data-handling checks start, since those depend on
        // which experiments have been marked as mass memories.
        for (int e = 0; e < DRGetNrOfExperiments(); e++) {
            DRExperiment_t *experiment = DRGetExperiment(e);
            DRCheckDataflow(experiment, nullptr, nullptr, nullptr, DR_FLOW_OF_EXPERIMENT, experiment->label, nullptr);
        }
        // Empties the message list, so the returned messages come from the data-handling checks
        // alone.
        TakeMessages();
        DRCheckDataHandling();
        return TakeMessages();
    }

    // Adds the lines at the end in unchanged order, which matters because a line belongs to the
    // section opened before it.
    static void Append(std::vector<std::string> *lines, const std::vector<std::string> &more)
    {
        lines->insert(lines->end(), more.begin(), more.end());
    }
};

// The size of a mass memory is the sum of its stores, and it is written back to localMemory of the
// experiment. The cases differ in how far the checks get before a fault stops them.
TEST_F(DRDataHandlingChecksTest, StoresMakeTheSizeOfTheirMassMemory)
{
    // The base must be free of messages, as every other case expects just the messages caused by
    // its own lines.
    EXPECT_EQ(Check({}), std::vector<DRMessage>{});
    // The stores of 100 and 50 Mbytes add up to 150.
    EXPECT_EQ(DRGetExperimentL("SSMM")->localMemory, 150.0);

    // Stores refused as a whole are not counted.
    EXPECT_EQ(Check({{}, {}, {"Mode: M", "Nominal_data_rate: 5"}}),
              (std::vector<DRMessage>{{DR_ERROR, "No data rate allowed in mass memory SSMM"},
                                      {DR_INFO, "For data stores of experiment SSMM"}}));
    // The mode with a data rate is a fault of the mass memory as a whole, so not even the two
    // correct stores are added.
    EXPECT_EQ(DRGetExperimentL("SSMM")->localMemory, 0.0);
    EXPECT_EQ(Check({{}, {}, {"Local_memory: 5 [Mbytes]"}}),
              (std::vector<DRMessage>{{DR_ERROR, "Local memory not allowed with data stores"},
                                      {DR_INFO, "For data stores of experiment SSMM"}}));
    // The size given in the description stays at 5 and is not replaced by the 150 of the stores.
    EXPECT_EQ(DRGetExperimentL("SSMM")->localMemory, 5.0);

    // A store that fails after its memory test still counts.
    EXPECT_EQ(Check({{}, {}, {"Data_store: DS9 [SHARED] 10 [Mbytes] -1 [bytes]"}}),
              (std::vector<DRMessage>{{DR_ERROR, "Packet size shall not be a negative value"},
                                      {DR_INFO, "In data store DS9 of experiment SSMM"}}));
    // DS9 brings 10 Mbytes and a negative packet size. The memory was added before the packet size
    // was refused, which makes 100 + 50 + 10 = 160.
    EXPECT_EQ(DRGetExperimentL("SSMM")->localMemory, 160.0);
}

// Runs through the faults of channels, stores, flow definitions, PIDs and FTS entries. A fault
// ends the check of its own record but not of the records after it: the three added FTS lines,
// with identifiers 3, 9 and 5, each give their own error.
TEST_F(DRDataHandlingChecksTest, OneFaultPerRecord)
{
    // These info messages close an error and tell where it was found. They are shared because many
    // cases end with the same place.
    const DRMessage inStore = {DR_INFO, "In data store DS9 of experiment SSMM"};
    // Used when the name in the store line is itself at fault, such as an unknown experiment; the
    // place is then given without the store's label.
    const DRMessage inStores = {DR_INFO, "In data store of experiment SSMM"};
    const DRMessage inChannel = {DR_INFO, "In virtual channel VC0 of experiment DOWN"};
    const DRMessage inFTS = {DR_INFO, "In FTS definition of experiment SSMM"};
    // Duplicates within a list are reported after its single records. With NOPE listed twice in
    // VC0, both entries are first reported as undefined, then comes one message for the
    // repetition, and then the next channel is checked. Labels are compared without regard to
    // case, so vc0 repeats VC0 and b repeats B. A PID used in several experiments is reported
    // against the first one: B and C both name A.
    const struct {
        const char *name;
        // A bare store label has to name an experiment, while a label followed by a bracket is a
        // free name. This is why NOPE alone is refused as an unknown experiment, DS9 [SHARED] is
        // accepted, and DOWN [SHARED] is refused for being an experiment.
        DRHandlingSetup setup;
        // An error is followed by the info messages that explain it. For the packet sizes, DS9
        // gives 1024 bytes at priority 16 where the base stores give 0, so it is refused; DS8 has
        // priority 2 to itself and gives no message.
        std::vector<DRMessage> messages;
    } cases[] = {
        {"channel store in two experiments, case ignored",
         {{}, {}, {}, {}, {"Experiment: C", "Dataflow: TO MM2", "Experiment: MM2", "Data_store: a 1 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Duplicate VC data store A"}, {DR_INFO, "VC store must be unique across experiments"}, inChannel}},
        {"undefined channel stores",
         {{}, {}, {}, {"VC_data_store: NOPE 2", "VC_data_store: NOPE 3", "Virtual_channel: VC1 2", "VC_file_store: FS1 1 [kbytes]"}},
         {{DR_ERROR, "Undefined VC data store NOPE"}, inChannel, {DR_ERROR, "Undefined VC data store NOPE"}, inChannel,
          {DR_ERROR, "Reoccurrance of VC data store NOPE"}, {DR_INFO, "In data stores of VC VC0 in exp DOWN"},
          {DR_ERROR, "Undefined VC file store FS1"}, {DR_INFO, "In virtual channel VC1 of experiment DOWN"}}},
        {"channels off a downlink",
         {{"Virtual_channel: VC0 1"}},
         {{DR_ERROR, "Virtual channel definitions not allowed here"},
          {DR_INFO, "Only allowed on downlink device"},
          {DR_INFO, "For virtual channels of experiment A"}}},
        {"channel label twice",
         {{}, {}, {}, {"Virtual_channel: vc0 1", "VC_data_store: B 1"}},
         {{DR_ERROR, "Reoccurrance of virtual channel vc0"}, {DR_INFO, "In virtual channels of experiment DOWN"}}},
        {"stores off a mass memory",
         {{"Data_store: DS1 [SHARED] 1 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Data stores only allowed on mass memory"}, {DR_INFO, "For data stores of experiment A"}}},
        {"store of an unknown experiment",
         {{}, {}, {"Data_store: NOPE 10 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Invalid data store experiment NOPE"}, inStores}},
        {"store of the mass memory itself",
         {{}, {}, {"Data_store: SSMM 10 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Data store experiment SSMM referencing itself"}, inStores}},
        {"store of a downlink device",
         {{}, {}, {"Data_store: DOWN 10 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Data store on downlink device not allowed"}, {DR_INFO, "In data store DOWN of experiment SSMM"}}},
        {"store of an experiment without data flow",
         {{}, {}, {"Data_store: IDLE 10 [Mbytes] 0 [bytes]"}, {}, {"Experiment: IDLE"}},
         {{DR_ERROR, "Data store on experiment with no dataflow"}, {DR_INFO, "In data store IDLE of experiment SSMM"}}},
        {"shared store named as an experiment",
         {{}, {}, {"Data_store: DOWN [SHARED] 10 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Invalid data store name DOWN"}, {DR_INFO, "No experiment shall be referenced here"}, inStores}},
        {"store for a downlink device",
         {{}, {}, {"Data_store: DS9 [DOWN] 10 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Data store on downlink device not allowed"}, {DR_INFO, "For referenced experiment DOWN"}, inStore}},
        {"store for an unknown experiment",
         {{}, {}, {"Data_store: DS9 [NOPE] 10 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Invalid data store experiment NOPE"}, inStore}},
        {"store without memory",
         {{}, {}, {"Data_store: DS9 [HK] 0 [Mbytes] 0 [bytes]"}},
         {{DR_ERROR, "Data store memory shall be greater than zero"}, inStore}},
        {"negative priority",
         {{}, {}, {"Data_store: DS9 [HK] 1 [Mbytes] 0 [bytes] -1"}},
         {{DR_ERROR, "Priority shall not be a negative value"}, inStore}},
        {"packet sizes within a priority",
         {{}, {}, {"Data_store: DS9 [SHARED] 10 [Mbytes] 1024 [bytes] 16", "Data_store: DS8 [SHARED] 1 [Mbytes] 8 [bytes] 2"}},
         {{DR_ERROR, "Incompatible data store packet sizes"},
          {DR_INFO, "Within same data store priority, packet"},
          {DR_INFO, "sizes shall either be or not be defined"},
          inStore}},
        {"identifier twice",
         {{}, {}, {"Data_store: DS9 [SHARED] 10 [Mbytes] 0 [bytes] 16 3"}},
         {{DR_ERROR, "Data store ID 3 multiple defined"}, inStore}},
        {"store label twice",
         {{}, {}, {"Data_store: b 10 [Mbytes] 0 [bytes] 2"}},
         {{DR_ERROR, "Reoccurrance of data store b"}, {DR_INFO, "In data stores of experiment SSMM"}}},
        {"flow definitions off a sender",
         {{}, {}, {"Dataflow_definition: F1 TO_DS A"}},
         {{DR_ERROR, "Dataflow definitions not allowed here"},
          {DR_INFO, "Only allowed on experiment with dataflow"},
          {DR_INFO, "For flow definitions of experiment SSMM"}}},
        {"local flow definition without local memory",
         {{"Dataflow_definition: F1 TO_LOCAL"}},
         {{DR_ERROR, "Dataflow TO_LOCAL requires local memory"}, {DR_INFO, "Referenced by dataflow def F1 in exp A"}}},
        {"flow definition on an unknown data bus",
         {{"Dataflow_definition: F1 TO_PID 12 BUS9"}},
         {{DR_ERROR, "Invalid dataflow data bus BUS9"}, {DR_INFO, "Referenced by dataflow def F1 in exp A"}}},
        {"flow definition into a missing store",
         {{"Dataflow_definition: F1 TO_DS DS9"}},
         {{DR_ERROR, "Data store DS9 not defined in SSMM"}, {DR_INFO, "Referenced by dataflow def F1 in exp A"}}},
        {"flow definition with an undefined PID",
         {{"Dataflow_definition: F1 TO_PID 13", "Dataflow_definition: f1 TO_PID 12"}},
         {{DR_ERROR, "Invalid routing of PID 13"},
          {DR_INFO, "PID definition not found in experiment A"},
          {DR_INFO, "In PID routing of dataflow definition F1"},
          {DR_ERROR, "Reoccurrance of dataflow definition f1"},
          {DR_INFO, "In dataflow definitions of experiment A"}}},
        {"PID on a mass memory",
         {{}, {}, {"PID: 5 ENABLE 3"}},
         {{DR_ERROR, "PID definitions not allowed on mass memory"}, {DR_INFO, "For PID definitions of experiment SSMM"}}},
        {"PID on a downlink device",
         {{}, {}, {}, {"PID: 5 ENABLE 3"}},
         {{DR_ERROR, "PID definitions not allowed on experiment"},
          {DR_INFO, "No dataflow to mass memory defined"},
          {DR_INFO, "For PID definitions of experiment DOWN"}}},
        {"PID used by an earlier experiment",
         {{}, {"PID: 12 ENABLE 4"}, {}, {}, {"Experiment: C", "Dataflow: TO_FLOW F", "PID: 12 ENABLE 4"}},
         {{DR_ERROR, "PID 12 already defined in experiment A"},
          {DR_INFO, "PID number must be unique across experiments"},
          {DR_INFO, "In PID definition of experiment B"},
          {DR_ERROR, "PID 12 already defined in experiment A"},
          {DR_INFO, "PID number must be unique across experiments"},
          {DR_INFO, "In PID definition of experiment C"}}},
        {"PID twice in one experiment",
         {{"PID: 12 ENABLE 4"}},
         {{DR_ERROR, "PID 12 already defined in current experiment"}, {DR_INFO, "In PID definition of experiment A"}}},
        {"PID towards a memory without stores",
         {{}, {}, {}, {}, {"Experiment: C", "Dataflow: TO MM2", "PID: 20 ENABLE 1", "Experiment: MM2", "Local_memory: 1 [Mbytes]"}},
         {{DR_ERROR, "PID usage needs data stores in mass memory"},
          {DR_INFO, "In mass memory MM2 of experiment dataflow"},
          {DR_INFO, "For PID definitions of experiment C"}}},
        {"FTS off a mass memory",
         {{"FTS: 3 ENABLE 1 [Mbytes]"}},
         {{DR_ERROR, "FTS definitions only allowed on mass memory"}, {DR_INFO, "For FTS definitions of experiment A"}}},
        {"FTS in a memory without stores",
         {{}, {}, {}, {}, {"Experiment: C", "Dataflow: TO MM2", "Experiment: MM2", "Local_memory: 1 [Mbytes]", "FTS: 1 ENABLE 1 [Mbytes]"}},
         {{DR_ERROR, "FTS usage needs data stores in mass memory"}, {DR_INFO, "For FTS definitions of experiment MM2"}}},
        {"FTS entries of one store, of none and of a selective store",
         {{}, {}, {"FTS: 3 ENABLE 1 [Mbytes]", "FTS: 9 ENABLE 1 [Mbytes]", "Data_store: DS9 [SHARED] SELECTIVE 10 [Mbytes] 0 [bytes] 16 5",
                   "FTS: 5 ENABLE 1 [Mbytes]"}},
         {{DR_ERROR, "FTS data store ID 3 already referenced"}, inFTS,
          {DR_ERROR, "FTS data store ID 9 not found in experiment"}, inFTS,
          {DR_ERROR, "FTS data store ID 5 not marked for downlink"},
          {DR_INFO, "Data store has been defined as SELECTIVE"}, inFTS}},
    };
    for (const auto &c : cases) {
        // All cases fail on this same line, so the name is printed to tell them apart.
        EXPECT_EQ(Check(c.setup), c.messages) << c.name;
    }
}

}  // namespace
