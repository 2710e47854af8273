/*
 * Feeds lines of an experiment description to the keyword reader and checks the records and
 * messages they leave behind. A test builds its state with Lines, pushes further lines through
 * MessagesOfLast to compare the messages, and reads the results from Experiment(0) or the global
 * records. Input accumulates within a test: a line acts on whichever experiment, module, channel
 * or field of view the earlier lines left current, so the order of calls matters. Several tests
 * look at what remains after an error, because some errors drop the values of their line and
 * others keep them.
 */
#include "DRKeywordProcessing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "DRKeywordTestSupport.h"

namespace {

class DRExperimentKeywordsTest : public DRKeywordTest {
protected:
    void TearDown() override
    {
        // The version test clears this global flag, and tests that run after it would otherwise
        // see 0. Restoring it here instead of in the test body also covers a failed ASSERT, which
        // leaves the body early but still lets GoogleTest run TearDown.
        CRSetting[VERSIONS_MAY_DIFFER].value.boolValue = 1;
        DRKeywordTest::TearDown();
    }
};

TEST_F(DRExperimentKeywordsTest, LaterMDBVersionReplacesTheCurrentOne)
{
    // Versions are dates written DDMMYYYY, so they must be compared as dates and not as text or
    // plain numbers. Here 01022020 (1 February) replaces 15012020 (15 January) although it is the
    // smaller number.
    Lines({"Experiment: A", "MDB_version: 15012020 \"first\"", "MDB_version: 01022020"});
    EXPECT_STREQ(DRMDBVersion.version, "01022020");
    // A description goes with its own version: the replacing line has none, so "first" must not
    // survive.
    EXPECT_EQ(DRMDBVersion.hasDescription, 0);
    // A date one year older is ignored without a message, even though 15012019 is the larger plain
    // number.
    EXPECT_EQ(MessagesOfLast({"MDB_version: 15012019"}), std::vector<DRMessage>{});
    EXPECT_STREQ(DRMDBVersion.version, "01022020");

    // VERSION8 has the expected eight characters, so a check of the length alone would let it
    // through.
    EXPECT_EQ(MessagesOfLast({"MDB_version: VERSION8"}),
              (std::vector<DRMessage>{{DR_WARNING, "MDB versions could not be compared"},
                                      {DR_INFO, "Invalid new version name format VERSION8"},
                                      {DR_INFO, "Expected version name format DDMMYYYY"},
                                      {DR_INFO, "Current MDB version 01022020 will be maintained"}}));
    EXPECT_STREQ(DRMDBVersion.version, "01022020");

    // With the flag cleared, even a later date is an error and the current version stays. Just the
    // first message is compared, and the ASSERT below keeps messages[0] from being read out of an
    // empty vector.
    CRSetting[VERSIONS_MAY_DIFFER].value.boolValue = 0;
    std::vector<DRMessage> messages = MessagesOfLast({"MDB_version: 01032020"});
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], (DRMessage{DR_ERROR, "Incompatible MDB version found"}));
    EXPECT_STREQ(DRMDBVersion.version, "01022020");
}

TEST_F(DRExperimentKeywordsTest, ExperimentMembersInInternalUnits)
{
    Lines({"Data_bus: BUS \"the bus\"", "Data_bus_rate_warning: 2 [kbits/sec]", "Data_bus_rate_limit: 3000",
           "Experiment: A \"instrument\"", "Local_memory: 2048 [kbytes]", "Data_volume_data_rate: 1 [kbits/sec]",
           "HK_data_volume: 1 [Mbytes] EV_START", "TM_frame_overhead: 5", "Param_dataflow: SWITCH",
           "Dataflow_PID: 70000", "Dataflow_aux_PID: 12", "Power_profile_check: OPTIONAL",
           "Global_actions: G1 G2", "Output_events: E1", "Exp_power_factor: 0.5",
           "Exp_datarate_factor_param: RATE_FACTOR", "LoadLibrary: plugin"});
    ASSERT_EQ(DRNrOfDataBuses, 1);
    EXPECT_STREQ(DRDataBus[0]->description, "the bus");
    // Rates are held in bits per second with a factor of 1000: 2 [kbits/sec] becomes 2000. The
    // limit has no unit on its line and is taken as it stands.
    EXPECT_EQ(DRDataBus[0]->rateWarning, 2000.0);
    EXPECT_EQ(DRDataBus[0]->rateLimit, 3000.0);
    DRExperiment_t *a = Experiment(0);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->description, "instrument");
    // Memory is held in Mbytes with a factor of 1024, so 2048 [kbytes] becomes 2.
    EXPECT_DOUBLE_EQ(a->localMemory, 2.0);
    EXPECT_EQ(a->dataVolumeDataRate, 1000.0);
    EXPECT_EQ(a->hkDataVolume, 1.0);
    EXPECT_STREQ(a->hkDataVolumeId2, "EV_START");
    EXPECT_EQ(a->tmFrameOverhead, 5.0);
    EXPECT_STREQ(a->dataflowParameter, "SWITCH");
    EXPECT_EQ(a->dataflowPID, 70000);  // kept after its message
    EXPECT_EQ(a->dataflowAuxPID, 12);
    EXPECT_EQ(a->powerProfileCheck, 2);
    ASSERT_EQ(a->nrOfGlobalActions, 2);
    EXPECT_STREQ(a->globalAction[1], "G2");
    EXPECT_EQ(a->nrOfOutputEvents, 1);
    EXPECT_EQ(a->powerFactor, 0.5);
    EXPECT_STREQ(a->dataRateFactorParameter, "RATE_FACTOR");
    EXPECT_EQ(a->hasLibrary, 0);

    // A second line of a list, in the experiment linked again, replaces the list.
    EXPECT_EQ(MessagesOfLast({"Link_section: EXPERIMENT A", "Global_actions: G3"}), std::vector<DRMessage>{});
    ASSERT_EQ(a->nrOfGlobalActions, 1);
    EXPECT_STREQ(a->globalAction[0], "G3");
    EXPECT_EQ(MessagesOfLast({"Exp_power_factor: -1"}),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid factor -1, values shall be at least 0.0"}}));
    // The error does not stop the assignment: the negative factor is stored, so readers of this
    // field can meet one after a faulty description.
    EXPECT_EQ(a->powerFactor, -1.0);
}

TEST_F(DRExperimentKeywordsTest, DataflowKeepsTargetStoreAndBus)
{
    // The words after TO_DS are read by position: target experiment, data store, then the optional
    // bus.
    Lines({"Experiment: A", "Dataflow: TO_DS SSMM DS_SCI BUS1"});
    DRExperiment_t *a = Experiment(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->dataflowType, 3);
    EXPECT_STREQ(a->dataflowTarget, "SSMM");
    EXPECT_STREQ(a->dataflowStore, "DS_SCI");
    ASSERT_EQ(a->hasDataBus, 1);
    EXPECT_STREQ(a->dataBus, "BUS1");
}

// Each case: a Dataflow line of a fresh experiment, its messages and what stays.
TEST_F(DRExperimentKeywordsTest, RefusedDataflowsKeepNothingOfTheirLine)
{
    // Type 0 means that no dataflow is left. Two rows differ from the rest: the TO_FLOW line is
    // refused for its bus but keeps type 11, and the FROM line is accepted, which shows that
    // target and bus can be set by this same route.
    const struct {
        const char *line;
        std::vector<DRMessage> messages;
        int type;
        bool hasTarget;
        bool hasBus;
    } cases[] = {
        {"Dataflow: TO SSMM BUS1 EXTRA", {{DR_ERROR, "Too many identifiers for dataflow"}}, 0, false, false},
        {"Dataflow: TO_DS SSMM", {{DR_ERROR, "Experiment dataflow SSMM needs data store"}}, 0, false, false},
        {"Dataflow: COMPRESS SSMM", {{DR_ERROR, "Experiment dataflow COMPRESS not allowed"}}, 0, false, false},
        {"Dataflow: TO_FLOW F1 BUS1", {{DR_ERROR, "Data bus BUS1 not allowed on flow F1"}}, 11, false, false},
        {"Dataflow: FROM SOURCE BUS1", {}, 2, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Records of the previous case are freed and the syntax data set up again, so that
        // Experiment(0) is the experiment of this case.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        // The first Dataflow line gives the experiment a target and a bus. A refused second line
        // must clear these too, so the null checks below would fail if OTHER or BUS0 were left
        // over.
        std::vector<std::string> lines = {"Experiment: A", "Dataflow: TO OTHER BUS0", "Link_section: EXPERIMENT A",
                                          c.line};
        EXPECT_EQ(MessagesOfLast(lines), c.messages);
        DRExperiment_t *a = Experiment(0);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->dataflowType, c.type);
        EXPECT_EQ(a->dataflowTarget != nullptr, c.hasTarget);
        EXPECT_EQ(a->hasDataBus, c.hasBus ? 1 : 0);
        EXPECT_EQ(a->dataBus != nullptr, c.hasBus);
        EXPECT_EQ(a->dataflowStore, nullptr);
    }
}

TEST_F(DRExperimentKeywordsTest, ModuleDataflowNamesTheModuleInItsMessages)
{
    EXPECT_EQ(MessagesOfLast({"Experiment: A", "Module: M", "Module_dataflow: RESET SSMM"}),
              (std::vector<DRMessage>{{DR_ERROR, "Module dataflow RESET not allowed"}}));
    // The module from the call before still exists, so linking to it is enough to make it current
    // again.
    EXPECT_EQ(MessagesOfLast({"Link_section: MODULE M", "Module_dataflow: FROM_DS SSMM DS1"}),
              std::vector<DRMessage>{});
    DRModule_t *module = Experiment(0)->module[0];
    EXPECT_EQ(module->dataflowType, 4);
    EXPECT_STREQ(module->dataflowStore, "DS1");
}

TEST_F(DRExperimentKeywordsTest, DataStoresTakeOwnerFlagsSizesPriorityAndIdentifier)
{
    // The four stores cover the owner codes: no bracket gives 0, another experiment's name 1,
    // [shared] 2 and [hk] 3. After the two sizes come an optional priority and an optional
    // identifier.
    Lines({"Experiment: SSMM", "Data_store: DS1 [shared] CYCLIC 10 [Mbytes] 1024 [bytes]",
           "Data_store: DS2 [OTHER_EXP] SELECTIVE 2048 [kbytes] 8 [bytes] 3 -1",
           "Data_store: DS3 [hk] 1 [Mbytes] 4 [bytes] 5 7", "Data_store: DS4 1 [Mbytes] 4 [bytes]"});
    DRExperiment_t *ssmm = Experiment(0);
    ASSERT_EQ(ssmm->nrOfDataStores, 4);
    const DRDataStore_t *ds1 = ssmm->dataStore[0];
    EXPECT_EQ(ds1->owner, 2);
    EXPECT_EQ(ds1->cyclic, 1);
    EXPECT_EQ(ds1->selective, 0);
    EXPECT_EQ(ds1->memorySize, 10.0);
    EXPECT_EQ(ds1->packetSize, 1024.0);
    // A line without a priority gets 16.
    EXPECT_EQ(ds1->priority, 16);
    EXPECT_EQ(ds1->hasId, 0);
    const DRDataStore_t *ds2 = ssmm->dataStore[1];
    EXPECT_EQ(ds2->owner, 1);
    EXPECT_STREQ(ds2->ownerExperiment, "OTHER_EXP");
    EXPECT_EQ(ds2->selective, 1);
    EXPECT_EQ(ds2->memorySize, 2.0);
    EXPECT_EQ(ds2->priority, 3);
    // An identifier of -1 is accepted and means that the store has none, so hasId stays 0. Other
    // negative values are faults, as -2 shows at the end of this test.
    EXPECT_EQ(ds2->hasId, 0);
    EXPECT_EQ(ssmm->dataStore[2]->owner, 3);
    EXPECT_EQ(ssmm->dataStore[2]->id, 7);
    EXPECT_EQ(ssmm->dataStore[2]->hasId, 1);
    EXPECT_EQ(ssmm->dataStore[3]->owner, 0);
    EXPECT_EQ(MessagesOfLast({"Data_store: DS5 1 [Mbytes] 4 [bytes] 3 -2"}),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid data store ID -2"},
                                      {DR_INFO, "Negative value not allowed for ID"}}));
}

TEST_F(DRExperimentKeywordsTest, FlowDefinitionsTakeTheirItemsByType)
{
    // The type decides which items must follow: an experiment, a data store, a PID or a
    // combination. An identifier may come last, and F3 leaves it out.
    Lines({"Experiment: A", "Dataflow_definition: F1 TO_LOCAL X ID1",
           "Dataflow_definition: F2 TO_EXP_DS SSMM DS1 ID2",
           "Dataflow_definition: F3 LOCAL_TO_PID 1200", "Dataflow_definition: F4 TO_EXP_PID SSMM 77 ID4"});
    DRExperiment_t *a = Experiment(0);
    ASSERT_EQ(a->nrOfFlowDefinitions, 4);
    EXPECT_EQ(a->flowDefinition[0]->type, 1);
    EXPECT_STREQ(a->flowDefinition[0]->identifier, "ID1");
    EXPECT_STREQ(a->flowDefinition[1]->experiment, "SSMM");
    EXPECT_STREQ(a->flowDefinition[1]->dataStore, "DS1");
    EXPECT_STREQ(a->flowDefinition[1]->identifier, "ID2");
    EXPECT_EQ(a->flowDefinition[2]->pid, 1200);
    EXPECT_EQ(a->flowDefinition[2]->hasIdentifier, 0);
    EXPECT_EQ(a->flowDefinition[3]->pid, 77);
    EXPECT_STREQ(a->flowDefinition[3]->identifier, "ID4");

    const struct {
        const char *line;
        std::vector<DRMessage> messages;
    } refused[] = {
        {"Dataflow_definition: G1 TO_LOCAL X ID1 ID2", {{DR_ERROR, "Too many identifiers for flow definition"}}},
        {"Dataflow_definition: G2 TO_EXP_PID SSMM", {{DR_ERROR, "Flow def G2 exp SSMM needs PID number"}}},
        {"Dataflow_definition: G3 LOCAL_TO_EXP_DS SSMM", {{DR_ERROR, "Flow def G3 exp SSMM needs data store"}}},
        {"Dataflow_definition: G4 TO_EXP_PID SSMM 65536",
         {{DR_ERROR, "Invalid flow definition PID number 65536"},
          {DR_INFO, "PID number must be from 0 to 65535"}}},
        {"Dataflow_definition: G5 TO_PID -1",
         {{DR_ERROR, "Invalid flow definition PID number -1"},
          {DR_INFO, "PID number -1 (no PID) not allowed here"}}},
        {"Dataflow_definition: G6 TO_DS", {{DR_ERROR, "Flow def G6 needs data store"}}},
    };
    // The rows run against the same experiment, so the list is read afresh on each pass. The last
    // record must hold no type, experiment or identifier after a refusal; leftovers of F4, which
    // has SSMM and ID4, would fail these checks.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(MessagesOfLast({c.line}), c.messages);
        const DRFlowDefinition_t *definition = a->flowDefinition[a->nrOfFlowDefinitions - 1];
        EXPECT_EQ(definition->type, 0);
        EXPECT_EQ(definition->experiment, nullptr);
        EXPECT_EQ(definition->hasIdentifier, 0);
    }
}

TEST_F(DRExperimentKeywordsTest, VirtualChannelsHoldOneKindOfStore)
{
    // A store line belongs to the channel defined most recently: DS1 and DS2 go to VC0, FS1 goes
    // to VC1.
    Lines({"Experiment: DOWNLINK", "Virtual_channel: VC0 1", "VC_data_store: DS1 2", "VC_data_store: DS2 -1",
           "Virtual_channel: VC1 2", "VC_file_store: FS1 1 [kbytes]"});
    DRExperiment_t *downlink = Experiment(0);
    ASSERT_EQ(downlink->nrOfVirtualChannels, 2);
    const DRVirtualChannel_t *vc0 = downlink->virtualChannel[0];
    ASSERT_EQ(vc0->nrOfDataStores, 2);
    EXPECT_STREQ(vc0->store[1], "DS2");
    // A priority of -1 is accepted for a store within a channel, while the channel itself is
    // refused below with -3.
    EXPECT_EQ(vc0->dataStorePriority[1], -1);
    const DRVirtualChannel_t *vc1 = downlink->virtualChannel[1];
    ASSERT_EQ(vc1->nrOfFileStores, 1);
    // File store sizes are held in bytes, so 1 [kbytes] is 1024, unlike data store memory, which
    // is held in Mbytes.
    EXPECT_EQ(vc1->fileStoreSize[0], 1024.0);

    // VC1 is still current and already has FS1. A channel takes data stores or file stores but not
    // both, so DS3 is refused and the count stays 0.
    EXPECT_EQ(MessagesOfLast({"VC_data_store: DS3 1"}),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid virtual channel data store DS3"},
                                      {DR_INFO, "Channel already has file stores assigned"}}));
    EXPECT_EQ(vc1->nrOfDataStores, 0);
    EXPECT_EQ(MessagesOfLast({"Virtual_channel: VC2 -3"}),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid virtual channel priority value -3"}}));
    EXPECT_EQ(MessagesOfLast({"VC_file_store: FS2 0"}),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid VC file store memory value 0"}}));
}

TEST_F(DRExperimentKeywordsTest, PIDAndFTSEntriesReplaceNegativeStoreIdentifiers)
{
    Lines({"Experiment: SSMM", "PID: 1200 ENABLE 3", "FTS: 2 DISABLE 4 [kbytes]"});
    EXPECT_EQ(MessagesOfLast({"PID: 1201 DISABLE -4"}),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid data store ID -4"},
                                      {DR_INFO, "Negative value not allowed for ID"}}));
    DRExperiment_t *ssmm = Experiment(0);
    ASSERT_EQ(ssmm->nrOfPIDs, 2);
    EXPECT_EQ(ssmm->pidDefinition[0]->number, 1200);
    EXPECT_EQ(ssmm->pidDefinition[0]->state, 1);
    // The entry with the faulty identifier is kept, and 999 takes the place of -4.
    EXPECT_EQ(ssmm->pidDefinition[1]->dataStoreId, 999);
    ASSERT_EQ(ssmm->nrOfFTSs, 1);
    // The volume is held in Mbytes: 4 [kbytes] is 4 / 1024, or 0.00390625.
    EXPECT_DOUBLE_EQ(ssmm->fts[0]->dataVolume, 4.0 / 1024.0);
    // A faulty identifier does not end the handling of the line: the zero volume is reported as
    // well.
    EXPECT_EQ(MessagesOfLast({"FTS: -1 ENABLE 0"}),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid data store ID -1"},
                                      {DR_INFO, "Negative value not allowed for ID"},
                                      {DR_ERROR, "Invalid FTS data volume 0"},
                                      {DR_INFO, "Data volume shall be a positive value"}}));
}

TEST_F(DRExperimentKeywordsTest, LinkSectionMakesAnEarlierRecordCurrentAgain)
{
    // Experiment B is current when the links begin. The first link returns to A and the second to
    // F1 inside it, so FOV_type must change F1 and leave F2, the later one, with type 1.
    Lines({"Experiment: A", "FOV: F1", "FOV: F2", "Experiment: B", "Link_section: EXPERIMENT A",
           "Link_section: FOV F1", "FOV_type: CIRCULAR"});
    DRExperiment_t *a = Experiment(0);
    EXPECT_EQ(a->fov[0]->type, 3);
    EXPECT_EQ(a->fov[1]->type, 1);
    EXPECT_EQ(MessagesOfLast({"Module: M", "Link_section: MODULE_STATE S9"}),
              (std::vector<DRMessage>{{DR_ERROR, "Can not link to section MODULE_STATE S9"},
                                      {DR_INFO, "From parent section Module M"}}));
    // An experiment is looked up from the top level, which has no name of its own; hence the
    // message ends in a blank.
    EXPECT_EQ(MessagesOfLast({"Link_section: EXPERIMENT NONE"}),
              (std::vector<DRMessage>{{DR_ERROR, "Can not link to section EXPERIMENT NONE"},
                                      {DR_INFO, "From parent section Toplevel "}}));
    // The refused link leaves no experiment current: its members are ignored.
    EXPECT_EQ(MessagesOfLast({"Local_memory: 3"}), std::vector<DRMessage>{});
    EXPECT_EQ(a->localMemory, 0.0);
}

}  // namespace
