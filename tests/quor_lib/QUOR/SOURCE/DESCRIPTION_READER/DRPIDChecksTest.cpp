/*
 * Checks that a PID leads from its owner, over a dataflow and a PID definition, to a data store
 * that belongs to the right experiment, and that mode enable flags name defined PIDs once. The
 * tests parse a description, then often write single fields of the records to bend the route, and
 * compare the result (1 accepted, 0 refused) with the messages. The fixture keeps pointers to the
 * experiment and module in use, and they stay valid until the next Redescribe. Context lines after
 * a fault tell from which owner the route started.
 */
#include "DRPIDChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DRCheckTestSupport.h"

namespace {

// EXP sends to the mass memory SSMM, whose store 3 is EXP's own and store 4 belongs to OTHER.
const std::vector<std::string> DR_ROUTING_DESCRIPTION = {
    "Experiment: EXP", "Dataflow: TO SSMM", "Dataflow_PID: 12", "PID: 12 ENABLE 3", "PID: 13 ENABLE 4",
    "PID: 14 ENABLE 9", "Module: CAM", "Module_dataflow: TO SSMM", "Module_state: FIRST", "Module_state: SECOND",
    "Mode: SCIENCE", "Action: SNAP", "Experiment: OTHER", "Dataflow: TO SSMM", "Experiment: SSMM",
    "Data_store: EXP 10 [Mbytes] 0 [bytes] 16 3", "Data_store: DS4 [OTHER] 10 [Mbytes] 0 [bytes] 16 4",
    "Experiment: EMPTY"};

class DRPIDChecksTest : public DRCheckTest {
protected:
    // The base set-up comes first, and Redescribe then gives each test the routing description,
    // which a test may replace with its own.
    void SetUp() override
    {
        DRCheckTest::SetUp();
        Redescribe(DR_ROUTING_DESCRIPTION);
    }

    // Both pointers are fetched again because the records they pointed to are gone. The lines must
    // bring their own experiment line, and module_ is of use only if they define module CAM in
    // EXP.
    void Redescribe(const std::vector<std::string> &lines)
    {
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        Describe(lines);
        experiment_ = DRGetExperimentL("EXP");
        module_ = DRGetModuleL("EXP", "CAM");
    }

    // Checks a PID of the kind; answers the result and takes the messages.
    int Route(int kind, std::vector<DRMessage> *messages)
    {
        // SECOND is checked rather than FIRST so that there is an earlier state whose PID can
        // influence the result.
        DRModuleState_t *state = DRGetModuleStateL("EXP", "CAM", "SECOND");
        // The two zeros at the end mean that no explicit PID is given, so the number comes from
        // the record that the kind selects. The name handed over is the module for the module
        // kinds and the action for the kinds before them, which relies on the order of the kind
        // constants.
        const int routed = DRCheckPIDRouting(experiment_, DRGetActionL("EXP", "SNAP"), module_, state, nullptr, kind,
                                             "EXP", kind >= DR_PID_MODULE ? "CAM" : "SNAP", "SECOND", 0, 0);
        *messages = TakeMessages();
        return routed;
    }

    // Tests change fields through these two pointers to vary the route without a new description.
    DRExperiment_t *experiment_ = nullptr;
    DRModule_t *module_ = nullptr;
};

TEST_F(DRPIDChecksTest, ExperimentPIDMustReachAStoreOfItsOwn)
{
    using Change = std::function<void(DRExperiment_t *)>;
    // The number follows PID, then store, then owner. PID 12 enables store 3, which is EXP's own,
    // and passes; 13 enables store 4, which belongs to OTHER; 14 enables store 9, which SSMM
    // lacks; 15 has no definition at all. A PID of -1 means none is set, which is accepted without
    // a message.
    const struct {
        const char *name;
        Change change;
        int routed;
        std::vector<DRMessage> messages;
    } cases[] = {
        {"own store", [](DRExperiment_t *) {}, 1, {}},
        {"no PID", [](DRExperiment_t *e) { e->dataflowPID = -1; }, 1, {}},
        {"store of another experiment", [](DRExperiment_t *e) { e->dataflowPID = 13; }, 0,
         {{DR_ERROR, "Incompatible PID data store experiment OTHER"},
          {DR_INFO, "For data store DS4 in mass memory SSMM"},
          {DR_INFO, "In PID routing of experiment EXP"}}},
        {"own store of another label",
         [](DRExperiment_t *) { snprintf(DRGetExperimentL("SSMM")->dataStore[0]->label, DR_LABEL_LENGTH, "%s", "X"); },
         0,
         {{DR_ERROR, "Incompatible PID data store experiment X"},
          {DR_INFO, "For implicit data store in mass memory SSMM"},
          {DR_INFO, "In PID routing of experiment EXP"}}},
        {"undefined store", [](DRExperiment_t *e) { e->dataflowPID = 14; }, 0,
         {{DR_ERROR, "Invalid routing of PID 14"},
          {DR_INFO, "Default PID data store ID 9 not defined"},
          {DR_INFO, "In mass memory SSMM of PID dataflow"},
          {DR_INFO, "In PID routing of experiment EXP"}}},
        {"undefined PID", [](DRExperiment_t *e) { e->dataflowPID = 15; }, 0,
         {{DR_ERROR, "Invalid routing of PID 15"},
          {DR_INFO, "PID definition not found in experiment EXP"},
          {DR_INFO, "In experiment default PID routing"}}},
        // The experiment's own flow is never mandatory routing.
        {"target without stores", [](DRExperiment_t *e) { snprintf(e->dataflowTarget, DR_LABEL_LENGTH, "EMPTY"); }, 1,
         {}},
        {"unknown target", [](DRExperiment_t *e) { snprintf(e->dataflowTarget, DR_LABEL_LENGTH, "NONE"); }, 1, {}},
        {"mass memory", [](DRExperiment_t *e) { e->dataflowType = 6; }, 1, {}},
    };
    for (const auto &c : cases) {
        // A change spoils the records for the following case, so each case starts from a fresh
        // parse. It also renews experiment_, which the change receives.
        Redescribe(DR_ROUTING_DESCRIPTION);
        c.change(experiment_);
        std::vector<DRMessage> messages;
        EXPECT_EQ(Route(DR_PID_EXPERIMENT, &messages), c.routed) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
    }

    // PID definitions are looked up in the experiment that is checked: 12 is defined in EXP, yet
    // OTHER, which has no definitions, is refused. The number is written to the record because the
    // description gives OTHER none.
    DRExperiment_t *other = DRGetExperimentL("OTHER");
    other->dataflowAuxPID = 12;
    EXPECT_EQ(DRCheckPIDRouting(other, nullptr, nullptr, nullptr, nullptr, DR_PID_EXPERIMENT_AUX, "OTHER", "", "", 0, 0),
              0);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Invalid routing of PID 12"},
                                                      {DR_INFO, "Experiment OTHER has no PID definitions"},
                                                      {DR_INFO, "In experiment auxiliary PID routing"}}));
}

// The steps build on each other: each one keeps the fields set by the steps before it, so their
// order matters.
TEST_F(DRPIDChecksTest, OwnFlowsOfModulesAndActionsMayMakeRoutingMandatory)
{
    std::vector<DRMessage> messages;
    // The module sends to SSMM itself: its PID must route.
    module_->pid = 13;
    EXPECT_EQ(Route(DR_PID_MODULE, &messages), 0);
    EXPECT_EQ(messages, (std::vector<DRMessage>{{DR_ERROR, "Incompatible PID data store experiment OTHER"},
                                                {DR_INFO, "For data store DS4 in mass memory SSMM"},
                                                {DR_INFO, "In PID routing of module CAM"},
                                                {DR_INFO, "In experiment EXP"}}));

    // An auxiliary PID is mandatory only on a module without main PID; a state PID only when
    // neither the module nor an earlier state has one. Routing that is not mandatory passes
    // where the route ends.
    snprintf(module_->dataflowTarget, DR_LABEL_LENGTH, "EMPTY");
    // The main PID is still 13 here, so the auxiliary one is not mandatory and the route may end
    // at EMPTY, which has no stores, without a message.
    module_->auxPid = 12;
    EXPECT_EQ(Route(DR_PID_MODULE_AUX, &messages), 1);
    EXPECT_EQ(messages, std::vector<DRMessage>{});
    // Taking the main PID away makes the same auxiliary PID mandatory, and the missing stores
    // become a fault.
    module_->pid = -1;
    EXPECT_EQ(Route(DR_PID_MODULE_AUX, &messages), 0);
    EXPECT_EQ(messages, (std::vector<DRMessage>{{DR_ERROR, "PID routing needs data stores in mass memory"},
                                                {DR_INFO, "In mass memory EMPTY of PID dataflow"},
                                                {DR_INFO, "In auxiliary PID routing of module CAM"},
                                                {DR_INFO, "In experiment EXP"}}));
    // The module has no main PID now and FIRST has none either, so the PID of SECOND must route.
    // That the auxiliary PID is still 12 makes no difference.
    DRGetModuleStateL("EXP", "CAM", "SECOND")->pid = 12;
    EXPECT_EQ(Route(DR_PID_MODULE_STATE, &messages), 0);
    EXPECT_EQ(messages, (std::vector<DRMessage>{{DR_ERROR, "PID routing needs data stores in mass memory"},
                                                {DR_INFO, "In mass memory EMPTY of PID dataflow"},
                                                {DR_INFO, "In PID routing of module state SECOND"},
                                                {DR_INFO, "In module CAM of experiment EXP"}}));
    // With a PID on the earlier state FIRST, the same PID on SECOND is no longer mandatory and
    // passes at EMPTY.
    DRGetModuleStateL("EXP", "CAM", "FIRST")->pid = 12;
    EXPECT_EQ(Route(DR_PID_MODULE_STATE, &messages), 1);
    EXPECT_EQ(messages, std::vector<DRMessage>{});

    // A mandatory route that cannot be followed.
    module_->pid = 12;
    module_->dataflowType = 2;
    EXPECT_EQ(Route(DR_PID_MODULE, &messages), 0);
    EXPECT_EQ(messages, (std::vector<DRMessage>{{DR_ERROR, "PID routing not allowed on experiment"},
                                                {DR_INFO, "No dataflow to mass memory defined"},
                                                {DR_INFO, "In PID routing of module CAM"},
                                                {DR_INFO, "In experiment EXP"}}));
    // The experiment's own type is also looked at when a module PID is checked: the module is
    // unchanged, but the first message is now a different one.
    experiment_->dataflowType = 6;
    EXPECT_EQ(Route(DR_PID_MODULE, &messages), 0);
    EXPECT_EQ(messages.front(), (DRMessage{DR_ERROR, "PID routing not allowed on mass memory"}));

    // An action without its own flow falls back on the experiment's: not mandatory.
    experiment_->dataflowType = 1;
    // Not being mandatory does not switch the check off. The experiment's flow still reaches SSMM,
    // where PID 13 enables store 4 of OTHER, so the result is 0. Once that flow targets EMPTY, the
    // route ends early and the result is 1.
    DRGetActionL("EXP", "SNAP")->pid = 13;
    EXPECT_EQ(Route(DR_PID_ACTION, &messages), 0);
    EXPECT_EQ(messages.back(), (DRMessage{DR_INFO, "In experiment EXP"}));
    snprintf(experiment_->dataflowTarget, DR_LABEL_LENGTH, "EMPTY");
    EXPECT_EQ(Route(DR_PID_ACTION, &messages), 1);
}

TEST_F(DRPIDChecksTest, FlowDefinitionsAndExplicitPIDs)
{
    // Store 3 belongs to OTHER in this description, so PID 12 of EXP is refused as soon as a route
    // reaches SSMM. That fault shows that the route was followed to its end. LONE defines the PID
    // but has no dataflow line.
    Redescribe({"Experiment: EXP", "Dataflow: TO_FLOW F1", "PID: 12 ENABLE 3", "Dataflow_definition: F1 TO_EXP_PID SSMM 12",
              "Dataflow_definition: F2 TO_PID 12", "Experiment: SSMM", "Data_store: DS3 [OTHER] 10 [Mbytes] 0 [bytes] 16 3",
              "Experiment: LONE", "PID: 12 ENABLE 3", "Dataflow_definition: F3 TO_PID 12"});
    DRExperiment_t *experiment = DRGetExperimentL("EXP");
    // Both the route over F2 and the explicit PID end at this same fault; they differ in the
    // context lines that follow it.
    const std::vector<DRMessage> foreignStore = {{DR_ERROR, "Incompatible PID data store experiment OTHER"},
                                                 {DR_INFO, "For data store DS3 in mass memory SSMM"}};
    std::vector<DRMessage> withContext = foreignStore;
    withContext.push_back({DR_INFO, "In PID routing of dataflow definition F2"});
    withContext.push_back({DR_INFO, "In experiment EXP"});
    // F2 has no experiment: the experiment's TO_FLOW leads through F1 to SSMM.
    EXPECT_EQ(DRCheckPIDRouting(experiment, nullptr, nullptr, nullptr, experiment->flowDefinition[1],
                                DR_PID_FLOW_DEFINITION, "EXP", "F2", "", 0, 0),
              0);
    EXPECT_EQ(TakeMessages(), withContext);
    // An explicit PID has no context lines.
    EXPECT_EQ(DRCheckPIDRouting(experiment, nullptr, nullptr, nullptr, nullptr, DR_PID_EXPERIMENT, "EXP", "", "", 1, 12),
              0);
    // EXP has no PID of its own in this description, so the 12 can only come from the last
    // argument, which the 1 before it makes valid.
    EXPECT_EQ(TakeMessages(), foreignStore);

    // F3 names no experiment and LONE has no dataflow to fall back on, so the check stops with a
    // single message and no context.
    DRExperiment_t *lone = DRGetExperimentL("LONE");
    EXPECT_EQ(DRCheckPIDRouting(lone, nullptr, nullptr, nullptr, lone->flowDefinition[0], DR_PID_FLOW_DEFINITION,
                                "LONE", "F3", "", 0, 0),
              0);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Experiment LONE has no dataflow experiment"}}));
}

TEST_F(DRPIDChecksTest, EnableFlagsNameDefinedPIDsOnce)
{
    // A repeated number is a duplicate even if its flag differs, as with 12 ENABLE and 12 DISABLE.
    // In BARE the number 12 is repeated too, but without PID definitions the whole list is refused
    // with one fault.
    Redescribe({"Experiment: EXP", "PID: 12 ENABLE 3", "Mode: SCIENCE", "PID_enable_flags: 12 ENABLE 12 DISABLE 20 ENABLE",
              "Experiment: BARE", "Mode: IDLE", "PID_enable_flags: 12 ENABLE 12 ENABLE"});
    const DRMessage context = {DR_INFO, "In mode SCIENCE in exp EXP"};
    DRMode_t *mode = DRGetModeL("EXP", "SCIENCE");
    DRCheckPIDEnableFlags(mode->nrOfPIDFlags, mode->pidFlag, DRGetExperimentL("EXP"), "EXP", "SCIENCE");
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Duplicate PID number 12 in enable flags"},
                                                      context,
                                                      {DR_ERROR, "Invalid PID number 20 in enable flags"},
                                                      {DR_INFO, "PID number not defined in experiment"},
                                                      context}));
    mode = DRGetModeL("BARE", "IDLE");
    DRCheckPIDEnableFlags(mode->nrOfPIDFlags, mode->pidFlag, DRGetExperimentL("BARE"), "BARE", "IDLE");
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Invalid use of PID enable flags"},
                                                      {DR_INFO, "No PID definitions found for experiment"},
                                                      {DR_INFO, "In mode IDLE in exp BARE"}}));
    // An empty list is accepted even in an experiment without PID definitions, and the null
    // pointer goes with a count of zero.
    DRCheckPIDEnableFlags(0, nullptr, DRGetExperimentL("BARE"), "BARE", "IDLE");
    EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});
}

}  // namespace
