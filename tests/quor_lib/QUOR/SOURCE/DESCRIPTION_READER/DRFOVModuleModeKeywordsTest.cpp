/*
 * Feeds description lines for fields of view, areas, modules, module states and modes through the
 * keyword processing and compares the stored records and buffered messages with the expected ones.
 * A line fills in the record opened by an earlier line, so Experiment comes first, then the FOV,
 * Area, Module or Mode, then its details. Value tests process a whole block with Lines and read
 * the result through Experiment(0). Error tests use MessagesOfLast, where the set-up lines run
 * first and only the last line's messages are compared. Table tests free the records before each
 * case, so record pointers have to be fetched again after each line.
 */
#include "DRKeywordProcessing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRKeywordTestSupport.h"

namespace {

// Fixture for lines that depend on a field of view. FOVLine builds the smallest description such a
// line needs, and FOV then gives the record it filled.
class DRFOVModuleModeKeywordsTest : public DRKeywordTest {
protected:
    // A fresh experiment A with the field of view F, then the line.
    std::vector<DRMessage> FOVLine(const std::string &line)
    {
        // FOV() looks only at index 0, so the records of an earlier call have to go before
        // experiment A is built again. The syntax data is set up afresh after that and before the
        // first line is processed.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        return MessagesOfLast({"Experiment: A", "FOV: F", line});
    }

    // Looks the record up at each call instead of keeping a pointer, because FOVLine frees the old
    // records. Needs an experiment with at least one field of view, since neither pointer is
    // checked for null.
    DRFOV_t *FOV() { return Experiment(0)->fov[0]; }
};

// Runs one line for each kind of FOV value, then a few lines that must fail, and shows how much of
// a failing line is still stored.
TEST_F(DRFOVModuleModeKeywordsTest, FieldOfViewValues)
{
    // Angles are stored in degrees and durations in seconds, whatever unit the line uses: 30
    // [arcmin] becomes 0.5 and 2 [minutes] becomes 120. The stray-light angle has no unit and is
    // stored as written.
    Lines({"Experiment: A", "FOV: F \"camera\"", "FOV_lookat: 0 0 1", "FOV_upvector: 0 1 0", "FOV_type: DYNAMIC",
           "FOV_algorithm: ALGO 1.5", "FOV_geometric_angles: 60 30 [arcmin]", "FOV_geometric_pixels: 1024 0",
           "FOV_straylight_angles: 2", "FOV_straylight_duration: 2 [minutes]", "FOV_image_timing: END",
           "FOV_pitch: SP PITCH_PARAM", "FOV_yaw: 30 [arcmin]", "FOV_roll: MS ROLL_MODULE"});
    DRFOV_t *fov = FOV();
    EXPECT_STREQ(fov->description, "camera");
    EXPECT_EQ(fov->lookAt[2], 1.0);
    EXPECT_EQ(fov->upVector[1], 1.0);
    // Keyword values are stored as numbers, here 4 for DYNAMIC and further down 2 for the image
    // timing END.
    EXPECT_EQ(fov->type, 4);
    EXPECT_STREQ(fov->algorithm, "ALGO");
    EXPECT_EQ(fov->algorithmParam[0], 1.5);
    // The line gives one algorithm parameter, 1.5, so the second one stays at 0.
    EXPECT_EQ(fov->algorithmParam[1], 0.0);
    EXPECT_NEAR(fov->geometricAngle[0], 1.0, 1e-12);  // the unit after the last value applies to both
    EXPECT_NEAR(fov->geometricAngle[1], 0.5, 1e-12);
    EXPECT_EQ(fov->pixelWidth, 1024);
    // A height of 0 next to a valid width passes, while the width of 0 further down is an error.
    EXPECT_EQ(fov->pixelHeight, 0);
    EXPECT_EQ(fov->straylightAngle[0], 2.0);
    EXPECT_EQ(fov->straylightDuration, 120.0);
    EXPECT_EQ(fov->imageTiming, 2);
    // The type tells which member holds the angle: 1 for a number in value, 2 for SP with a
    // parameter name, 3 for MS with a module label.
    EXPECT_EQ(fov->pitch.type, 2);
    EXPECT_STREQ(fov->pitch.parameter, "PITCH_PARAM");
    EXPECT_EQ(fov->yaw.type, 1);
    EXPECT_NEAR(fov->yaw.value, 0.5, 1e-12);
    EXPECT_EQ(fov->roll.type, 3);
    EXPECT_STREQ(fov->roll.moduleLabel, "ROLL_MODULE");

    // The error on the width does not end the line: the 5 after it is still stored as the height.
    EXPECT_EQ(FOVLine("FOV_geometric_pixels: 0 5"),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid geometric pixel width 0"},
                                      {DR_INFO, "Pixel value shall be a positive value"}}));
    EXPECT_EQ(FOV()->pixelHeight, 5);
    EXPECT_EQ(FOVLine("FOV_pitch: TEN"), (std::vector<DRMessage>{{DR_ERROR, "Invalid FOV pitch value TEN"}}));
    // SP names a parameter, so the line itself may not give a unit. After the error the roll keeps
    // type 0, as if it had not been given.
    EXPECT_EQ(FOVLine("FOV_roll: SP R [deg]"), (std::vector<DRMessage>{{DR_ERROR, "No unit allowed for item R"}}));
    EXPECT_EQ(FOV()->roll.type, 0);
}

// Each case: a sub-view line, its messages and the edges as type, value and unit.
TEST_F(DRFOVModuleModeKeywordsTest, SubViewUnitsCarryBackAlongTheEdges)
{
    // Expected state of one edge. Type 0 is an edge that was not given, 1 a number and 2 a
    // parameter, and an empty unit means that none was stored.
    struct Edge {
        int type;
        double value;
        const char *unit;
    };
    // Two values set only left and right; four set bottom and top as well. Failing lines keep what
    // was read up to the error: the wrong unit W leaves left with type 1 and value 0 and right
    // untouched, and WIDE leaves right with type 1 and value 0. A negative left value stays in the
    // record without a unit, while a negative right value is stored as 0.
    const struct {
        const char *line;
        std::vector<DRMessage> messages;
        Edge left, right, bottom, top;
    } cases[] = {
        {"FOV_sub_view: 10 20 [pixels]", {}, {1, 10, "pixels"}, {1, 20, "pixels"}, {0, 0, ""}, {0, 0, ""}},
        {"FOV_sub_view: 30 60 [arcmin]", {}, {1, 0.5, "degrees"}, {1, 1, "degrees"}, {0, 0, ""}, {0, 0, ""}},
        {"FOV_sub_view: 1 2 3 4 [deg]", {}, {1, 1, "degrees"}, {1, 2, "degrees"}, {1, 3, "degrees"},
         {1, 4, "degrees"}},
        {"FOV_sub_view: SP LEFT 2", {{DR_ERROR, "No explicit unit defined for right value"}}, {2, 0, ""},
         {1, 2, ""}, {0, 0, ""}, {0, 0, ""}},
        {"FOV_sub_view: -1.5 2 [pixels]", {{DR_ERROR, "Negative left pixel value -1.5 not allowed"}},
         {1, -1.5, ""}, {1, 2, "pixels"}, {0, 0, ""}, {0, 0, ""}},
        {"FOV_sub_view: 1 [pixels] -2 [pixels]", {{DR_ERROR, "Negative right pixel value -2 not allowed"}},
         {1, 1, "pixels"}, {1, 0, ""}, {0, 0, ""}, {0, 0, ""}},
        {"FOV_sub_view: 1 [W] 2", {{DR_ERROR, "Incompatible FOV sub-view left unit W"}}, {1, 0, ""}, {0, 0, ""},
         {0, 0, ""}, {0, 0, ""}},
        {"FOV_sub_view: 1 [deg] WIDE", {{DR_ERROR, "Invalid FOV sub-view right value WIDE"}}, {1, 1, "degrees"},
         {1, 0, ""}, {0, 0, ""}, {0, 0, ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FOVLine(c.line), c.messages);
        // The addresses are taken after FOVLine, which has just replaced the records. The order
        // left, right, bottom, top must match the expected array below, because both are walked
        // with the same index.
        const DRFOVEdge_t *edges[] = {&FOV()->leftEdge, &FOV()->rightEdge, &FOV()->bottomEdge, &FOV()->topEdge};
        const Edge *expected[] = {&c.left, &c.right, &c.bottom, &c.top};
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(edges[i]->type, expected[i]->type) << "edge " << i;
            // The tolerance is for edges given in arcmin, which are converted: 30 / 60 = 0.5 and
            // 60 / 60 = 1 degrees.
            EXPECT_NEAR(edges[i]->value, expected[i]->value, 1e-12) << "edge " << i;
            EXPECT_STREQ(edges[i]->unit, expected[i]->unit) << "edge " << i;
        }
    }
    // A parameter edge needs no unit of its own, and the one after CONST 2 satisfies the right
    // edge, so the mixed line gives no message.
    EXPECT_EQ(FOVLine("FOV_sub_view: SP LEFT_PARAM CONST 2 [deg]"), std::vector<DRMessage>{});
    EXPECT_STREQ(FOV()->leftEdge.parameter, "LEFT_PARAM");
}

// A state keyword takes a fixed number of labels: MODE and ACTION one, MS two, a module and its
// state. FOV_active accepts MODE and MS, FOV_imaging accepts MS and ACTION.
TEST_F(DRFOVModuleModeKeywordsTest, ActiveAndImagingStatesNeedTheirLabels)
{
    // One line can hold several states. The label counts show where the next one starts: MODE
    // takes SCIENCE, then MS takes CAMERA and ON.
    EXPECT_EQ(FOVLine("FOV_active: MODE SCIENCE MS CAMERA ON"), std::vector<DRMessage>{});
    ASSERT_EQ(FOV()->nrOfActiveStates, 2);
    EXPECT_STREQ(FOV()->activeState[0]->mode, "SCIENCE");
    EXPECT_EQ(FOV()->activeState[1]->kind, 1);
    EXPECT_STREQ(FOV()->activeState[1]->module, "CAMERA");
    EXPECT_STREQ(FOV()->activeState[1]->moduleState, "ON");

    // The kept column counts the states that were complete before the error. MODE SCIENCE MS
    // CAMERA keeps 1, because MODE has its label and MS lacks its second one.
    const struct {
        const char *line;
        std::vector<DRMessage> messages;
        int kept;
    } cases[] = {
        {"FOV_active: MODE SCIENCE MS CAMERA", {{DR_ERROR, "Keyword FOV_active state MS expects 2 labels"}}, 1},
        {"FOV_active: ACTION SNAP", {{DR_ERROR, "Keyword FOV_active state ACTION not allowed"}}, 0},
        {"FOV_active: MODE", {{DR_ERROR, "Keyword FOV_active state MODE expects 1 label"}}, 0},
        {"FOV_active: SLEW X",
         {{DR_ERROR, "Invalid FOV state SLEW on keyword FOV_active"},
          {DR_INFO, "FOV active state shall be <MODE|MS>"}},
         0},
        {"FOV_imaging: ACTION SNAP MODE SCIENCE", {{DR_ERROR, "Keyword FOV_imaging state MODE not allowed"}}, 1},
        {"FOV_imaging: MS CAMERA ON ACTION", {{DR_ERROR, "Keyword FOV_imaging state ACTION expects 1 label"}}, 1},
        {"FOV_imaging: X",
         {{DR_ERROR, "Invalid FOV state X on keyword FOV_imaging"},
          {DR_INFO, "FOV imaging state shall be <MS|ACTION>"}},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FOVLine(c.line), c.messages);
        // The records are fresh and a case uses only one of the two keywords, so the other count
        // is 0 and the sum suits both.
        int kept = FOV()->nrOfActiveStates + FOV()->nrOfImagingStates;
        EXPECT_EQ(kept, c.kept);
    }
}

// Areas follow the same unit rule as fields of view: 1 [minutes] is stored as 60 seconds, and the
// angle without a unit stays 90.
TEST_F(DRFOVModuleModeKeywordsTest, AreaValues)
{
    Lines({"Experiment: A", "Area: RADIATOR \"cold face\"", "Area_orientation: 1 0 0", "Area_lighting_angle: 90",
           "Area_lighting_duration: 1 [minutes]"});
    const DRArea_t *area = Experiment(0)->area[0];
    EXPECT_STREQ(area->description, "cold face");
    EXPECT_EQ(area->orientation[0], 1.0);
    EXPECT_EQ(area->lightingAngle, 90.0);
    EXPECT_EQ(area->lightingDuration, 60.0);
}

// Covers a module with two states and the values that belong to the module itself or to one of its
// states.
TEST_F(DRFOVModuleModeKeywordsTest, ModulesAndModuleStates)
{
    // Lines starting with MS_ go to the latest Module_state. OFF gets only its power of 0; the
    // lines after ON, with Repeat_action among them, fill the second state, which is why the
    // checks read moduleState[1].
    Lines({"Experiment: A", "Module: CAMERA \"the camera\"", "Module_level: LEVEL2", "Module_PID: 1300",
           "Module_aux_PID: 1301", "Module_param_dataflow: CAM_FLOW", "Sub_modules: DETECTOR",
           "Nr_of_module_states: 2", "Module_state: OFF", "MS_power: 0", "Module_state: ON \"imaging\"",
           "MS_PID: 1302", "MS_aux_PID: 1303", "MS_power: 10 12 8 [Watts]", "MS_power_parameter: HEATER",
           "Nr_of_MS_data_rates: 1", "MS_data_rate: 2 4 1 [kbits/sec] TO_PID 1300", "MS_aux_data_rate: 100",
           "MS_constraints: C1 C2", "Repeat_action: TAKE (EXPOSURE=10 [sec] GAIN)", "MS_pitch: 60 [arcmin]",
           "MS_yaw: 2", "MS_roll: 3"});
    DRModule_t *module = Experiment(0)->module[0];
    EXPECT_STREQ(module->description, "the camera");
    // LEVEL2 is stored as 1, not as 2.
    EXPECT_EQ(module->level, 1);
    EXPECT_EQ(module->pid, 1300);
    EXPECT_EQ(module->auxPid, 1301);
    EXPECT_STREQ(module->dataflowParameter, "CAM_FLOW");
    ASSERT_EQ(module->nrOfSubModules, 1);
    ASSERT_EQ(module->nrOfModuleStates, 2);
    const DRModuleState_t *on = module->moduleState[1];
    EXPECT_STREQ(on->description, "imaging");
    EXPECT_EQ(on->pid, 1302);
    EXPECT_EQ(on->auxPid, 1303);
    EXPECT_EQ(on->power[0], 10.0);
    EXPECT_EQ(on->power[2], 8.0);
    EXPECT_STREQ(on->powerParameter, "HEATER");
    // The auxiliary rate goes into the same list as the normal one, so there are two entries
    // although Nr_of_MS_data_rates says 1.
    ASSERT_EQ(on->nrOfDataRates, 2);
    const DRFlowValue_t *rate = on->dataRate[0];
    EXPECT_EQ(rate->flowType, 5);
    EXPECT_EQ(rate->pid, 1300);
    EXPECT_EQ(rate->isValue, 1);
    // Rates are stored in bits per second, so 2 4 1 [kbits/sec] become 2000, 4000 and 1000.
    EXPECT_EQ(rate->value[0], 2000.0);
    EXPECT_EQ(rate->value[1], 4000.0);
    EXPECT_EQ(rate->value[2], 1000.0);
    const DRFlowValue_t *aux = on->dataRate[1];
    EXPECT_EQ(aux->flowType, 7);
    // A single auxiliary rate of a module state is copied to all three values. The auxiliary rate
    // of a mode is not, as the mode test below shows.
    EXPECT_EQ(aux->value[0], 100.0);
    EXPECT_EQ(aux->value[1], 100.0);
    EXPECT_EQ(aux->value[2], 100.0);
    EXPECT_EQ(on->nrOfConstraints, 2);
    ASSERT_EQ(on->hasRepeatAction, 1);
    EXPECT_STREQ(on->repeatAction->action, "TAKE");
    // EXPOSURE with a value and GAIN without one both count as parameters.
    ASSERT_EQ(on->repeatAction->nrOfParameters, 2);
    EXPECT_STREQ(on->repeatAction->parameter[0]->value->unit, "sec");
    EXPECT_NEAR(on->pitch, 1.0, 1e-12);
    EXPECT_EQ(on->roll, 3.0);
}

// Each case: a data-rate line of a fresh module state, its messages and the flow it keeps.
TEST_F(DRFOVModuleModeKeywordsTest, FlowValuesCheckTheirFlowPart)
{
    // Flow type 6 stands for a line without a flow part, and 0 is left after a flow part that
    // failed. In the failing cases the value 5 is kept all the same. DEFAULT cannot be written in
    // a line, as the list of accepted names in its message shows.
    const struct {
        const char *line;
        std::vector<DRMessage> messages;
        int flowType;
        const char *flow;
        double values[3];
    } cases[] = {
        {"MS_data_rate: 5", {}, 6, nullptr, {5, 0, 0}},
        {"MS_data_rate: 5 6 LOCAL_TO_FLOW SCI_FLOW", {}, 2, "SCI_FLOW", {5, 6, 0}},
        {"MS_data_rate: 5 TO_PID", {{DR_ERROR, "Missing PID number for flow type TO_PID"}}, 0, nullptr, {5, 0, 0}},
        {"MS_data_rate: 5 TO_FLOW", {{DR_ERROR, "Missing dataflow for flow type TO_FLOW"}}, 0, nullptr, {5, 0, 0}},
        {"MS_data_rate: 5 TO_LOCAL X", {{DR_ERROR, "Unexpected identifier for flow type TO_LOCAL"}}, 0, nullptr,
         {5, 0, 0}},
        {"MS_data_rate: 5 LOCAL_TO_PID 70000",
         {{DR_ERROR, "Invalid PID number 70000"}, {DR_INFO, "PID number must be from 0 to 65535"}}, 0, nullptr,
         {5, 0, 0}},
        {"MS_data_rate: 5 DEFAULT",
         {{DR_ERROR, "Invalid enumeration DEFAULT"},
          {DR_INFO, "Enumeration dataflow type should be of: "},
          {DR_INFO, "TO_LOCAL|LOCAL_TO_FLOW|LOCAL_TO_PID|TO_FLOW|TO_PID"}},
         0, nullptr, {5, 0, 0}},
        {"MS_data_rate_parameter: RATE_PARAM TO_PID 12", {}, 5, nullptr, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Starting afresh makes the state hold just the entry of this line, so that dataRate[0] is
        // the one under test.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        EXPECT_EQ(MessagesOfLast({"Experiment: A", "Module: M", "Module_state: S", c.line}), c.messages);
        const DRModuleState_t *state = Experiment(0)->module[0]->moduleState[0];
        // An entry is expected for the failing lines too, so a reported error does not mean that
        // the list is empty.
        ASSERT_EQ(state->nrOfDataRates, 1);
        const DRFlowValue_t *rate = state->dataRate[0];
        EXPECT_EQ(rate->flowType, c.flowType);
        // Null on both sides counts as equal; null against a name fails and shows (none) in the
        // output.
        EXPECT_STREQ(rate->flow != nullptr ? rate->flow : "(none)", c.flow != nullptr ? c.flow : "(none)");
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(rate->value[i], c.values[i]);
        }
    }
    // These checks read the entry left by the last case of the table, so the
    // MS_data_rate_parameter row has to stay last.
    EXPECT_STREQ(DRCurrentMSDataRate->parameter, "RATE_PARAM");
    EXPECT_EQ(DRCurrentMSDataRate->isParameter, 1);
    EXPECT_EQ(DRCurrentMSDataRate->pid, 12);
}

// One mode takes a line of each kind. The checks show which lines share a list and which have one
// of their own.
TEST_F(DRFOVModuleModeKeywordsTest, ModesWithPowerDataRatesAndLists)
{
    Lines({"Experiment: A", "Mode: SCIENCE \"imaging mode\"", "Mode_class: CALIBRATION", "Internal_clock: RESET",
           "PID_enable_flags: 1300 ENABLE 1301 DISABLE 70000 ENABLE", "Nominal_power: 20 [W]",
           "Power_parameter: POWER_PARAM", "Nominal_data_rate: 3 [kbits/sec] TO_FLOW F1",
           "Data_rate_parameter: RATE_PARAM", "Mode_aux_data_rate: 100", "Equivalent_power: 1 2 [W]",
           "Equivalent_data_rate: 7 8 9", "Mode_transitions: OFF", "Mode_actions: A1 A2",
           "Mode_constraints: C1"});
    DRMode_t *mode = Experiment(0)->mode[0];
    EXPECT_STREQ(mode->description, "imaging mode");
    EXPECT_EQ(mode->modeClass, 4);
    EXPECT_EQ(mode->internalClock, 1);
    ASSERT_EQ(mode->nrOfPIDFlags, 3);
    EXPECT_EQ(mode->pidFlag[1]->pid, 1301u);
    EXPECT_EQ(mode->pidFlag[1]->state, 0);
    // The enable flags accept 70000, although a data-rate line refuses PID numbers above 65535.
    EXPECT_EQ(mode->pidFlag[2]->pid, 70000u);
    EXPECT_EQ(mode->nominalPower, 20.0);
    EXPECT_STREQ(mode->powerParameter, "POWER_PARAM");
    // Nominal rate, rate parameter and auxiliary rate are appended to one list in the order of
    // their lines, which gives the indexes 0, 1 and 2 below. The equivalent rate has its own list.
    ASSERT_EQ(mode->nrOfNominalDataRates, 3);
    EXPECT_EQ(mode->nominalDataRate[0]->value[0], 3000.0);
    EXPECT_EQ(mode->nominalDataRate[0]->flowType, 4);
    EXPECT_STREQ(mode->nominalDataRate[0]->flow, "F1");
    EXPECT_EQ(mode->nominalDataRate[1]->isParameter, 1);
    EXPECT_EQ(mode->nominalDataRate[2]->flowType, 7);
    EXPECT_EQ(mode->nominalDataRate[2]->value[0], 100.0);
    // With one auxiliary value given, a mode leaves the other two at 0, where a module state would
    // repeat the 100.
    EXPECT_EQ(mode->nominalDataRate[2]->value[1], 0.0);
    EXPECT_EQ(mode->nominalDataRate[2]->value[2], 0.0);
    EXPECT_EQ(mode->equivalentPower[1], 2.0);
    ASSERT_EQ(mode->nrOfEquivalentDataRates, 1);
    EXPECT_EQ(mode->equivalentDataRate[0]->value[2], 9.0);
    EXPECT_EQ(mode->nrOfTransitions, 1);
    EXPECT_EQ(mode->nrOfModeActions, 2);
    EXPECT_STREQ(mode->modeConstraint[0], "C1");
}

// The first module state set of an experiment decides whether its modes use conditional or regular
// sets, and later modes have to follow. The steps build on each other, because nothing is freed
// between them.
TEST_F(DRFOVModuleModeKeywordsTest, ModuleStateSetsKeepOneKindPerExperiment)
{
    // CONDITION makes the whole set conditional, and NOT applies to the pair right after it, so
    // HEATER OFF is negated and CAMERA ON is not.
    Lines({"Experiment: A", "Mode: M1", "Module_states: CONDITION CAMERA ON NOT HEATER OFF"});
    DRMode_t *first = Experiment(0)->mode[0];
    ASSERT_EQ(first->nrOfModuleStates, 2);
    EXPECT_EQ(first->moduleState[0]->isCondition, 1);
    EXPECT_STREQ(first->moduleState[0]->moduleState, "ON");
    EXPECT_EQ(first->moduleState[1]->isNot, 1);
    EXPECT_STREQ(first->moduleState[1]->module, "HEATER");
    EXPECT_EQ(Experiment(0)->moduleStateSetKind, 2);

    // M1 has fixed the kind as conditional, so a set without CONDITION is refused.
    EXPECT_EQ(MessagesOfLast({"Mode: M2", "Module_states: CAMERA ON"}),
              (std::vector<DRMessage>{{DR_ERROR, "Regular module state set not allowed"},
                                      {DR_INFO, "Incompatible with conditional mode"},
                                      {DR_INFO, "module state sets within the experiment"}}));
    EXPECT_EQ(MessagesOfLast({"Mode: M3", "Module_states: CONDITION CAMERA ON HEATER"}),
              (std::vector<DRMessage>{{DR_ERROR, "Incomplete module state set"},
                                      {DR_INFO, "No module state defined for module HEATER"}}));
    // The complete pair CAMERA ON is kept and HEATER without a state is dropped. M3 is at index 2,
    // so the refused set of M2 did not remove its mode.
    EXPECT_EQ(Experiment(0)->mode[2]->nrOfModuleStates, 1);
    EXPECT_EQ(MessagesOfLast({"Mode: M4", "Module_states: CONDITION NOT"}),
              (std::vector<DRMessage>{{DR_ERROR, "No module state set after NOT relation"}}));
    EXPECT_EQ(MessagesOfLast({"Mode: M5", "Module_states: CONDITION"}),
              (std::vector<DRMessage>{{DR_ERROR, "No module state set after CONDITION"}}));

    // The kind belongs to the experiment, so B may start with a regular set although A is
    // conditional. NOT is then refused, since it needs conditional sets.
    EXPECT_EQ(MessagesOfLast({"Experiment: B", "Mode: M1", "Module_states: CAMERA ON", "Mode: M2",
                              "Module_states: NOT CAMERA OFF"}),
              (std::vector<DRMessage>{{DR_ERROR, "NOT relation for module state not allowed"},
                                      {DR_INFO, "Incompatible with unconditional mode"},
                                      {DR_INFO, "module state sets within the experiment"}}));
    // The opposite of the M2 case: once the first set is regular, a conditional one is refused.
    EXPECT_EQ(MessagesOfLast({"Mode: M3", "Module_states: CONDITION CAMERA OFF"}),
              (std::vector<DRMessage>{{DR_ERROR, "CONDITION module state set not allowed"},
                                      {DR_INFO, "Incompatible with unconditional mode"},
                                      {DR_INFO, "module state sets within the experiment"}}));
}

}  // namespace
