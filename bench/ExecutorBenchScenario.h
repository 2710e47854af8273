// The executor benchmark's run, shared by the benchmarks that step it: a generated description
// (20 experiments, each with 3 modes, 4 modules of 3 states, 2 state parameters and 10 actions
// with parameters, an internal variable, a computed parameter and conditioned updates at start; a
// mass memory with data stores; a data bus; PIDs) and, on request, a generated timeline at a fixed
// density (one mode update per experiment every hour, spread over the hour, and a mosaic of four
// pointing requests every hour) or of actions (per experiment and hour, eight actions
// and a RELATIVE block, with two module-state actions repeating over the run). On request the
// experiments also route their data: a local memory, a data flow through a PID into a store of the
// mass memory, mode data rates into local memory and onto the flow, a second PID, and hourly
// power and PID data-rate profiles. On request each experiment also has two fields of view (one
// following the mode, an action and a state parameter, one with a sub-view whose edge follows a
// state parameter) and ten constraints, one of every kind the constraint checks tell apart: mode, module state and action (state-driven), slew
// (pointing-driven), event timer (event-driven), sun in a view (geometry-driven), power limit,
// data-store fill limit, parameter limit, and an expression over two of them.
#ifndef EXECUTOR_BENCH_SCENARIO_H
#define EXECUTOR_BENCH_SCENARIO_H

#include <cstdio>
#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRKeywordProcessing.h"
#include "DRRecordMemory.h"
#include "DescriptionReader.h"
#include "IRRecordMemory.h"
#include "InputReader.h"
#include "PHParamTables.h"
#include "QUORStringUtils.h"
#include "TEDataFlowHandler.h"
#include "TEErrorHandler.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

namespace executorbench {


const int kExperiments = 20;
const int kModes = 3;
const int kModules = 4;
const int kStates = 3;
const int kActions = 10;
const int kStores = 4;
const double kRunStart = 0.0;

inline std::string label(const char* prefix, int number)
{
    return prefix + std::to_string(number);
}

inline void describeModules(DRExperiment_t* experiment)
{
    for (int m = 0; m < kModules; m++) {
        DRModule_t* module = DRAddModule(experiment, label("MOD_", m).c_str());
        for (int s = 0; s < kStates; s++) {
            DRModuleState_t* state = DRAddModuleState(module, label("MS_", s).c_str());
            state->power[0] = state->power[1] = state->power[2] = 1.0 + s;
        }
    }
}

inline DRParamValue_t* unsignedValue(unsigned int number)
{
    DRParamValue_t* value = DRNewRecord<DRParamValue_t>();
    value->type = DR_VALUE_UNSIGNED;
    value->unsignedValue = number;
    value->radix = DR_RADIX_DECIMAL;
    snprintf(value->text, sizeof(value->text), "%u", number);
    return value;
}

inline DRParameterCall_t* parameterCall(const char* name, DRParamValue_t* value)
{
    DRParameterCall_t* call = DRNewRecord<DRParameterCall_t>();
    QUORStringCopy(call->name, sizeof(call->name), name);
    call->hasValue = value != nullptr;
    call->value = value;
    return call;
}

// State parameters LEVEL and GAIN_STATE, and the action parameter GAIN.
inline void describeParameters(DRExperiment_t* experiment)
{
    for (const char* name : {"LEVEL", "GAIN_STATE"}) {
        DRParameter_s* parameter = DRAddParameter(experiment, name);
        parameter->stateParameter = DR_STATE_PARAM_YES;
        parameter->hasDefault = 1;
        parameter->defaultValue = unsignedValue(0);
    }
    DRAddParameter(experiment, "GAIN");
}

// A fixed update of LEVEL under a condition: GAIN equal to conditionValue, or the empty condition
// (the otherwise branch) when conditionValue is negative.
inline DRUpdate_t* levelUpdate(unsigned int level, int conditionValue)
{
    DRUpdate_t* update = DRNewUpdate();
    update->type = DR_UPDATE_SP;
    QUORStringCopy(update->parameter, sizeof(update->parameter), "LEVEL");
    update->valueGiven = 1;
    update->value.type = DR_VALUE_UNSIGNED;
    update->value.unsignedValue = level;
    snprintf(update->value.text, sizeof(update->value.text), "%u", level);
    update->hasCondition = 1;
    update->condition = DRNewRecord<DRActionCall_t>();
    QUORStringCopy(update->condition->action, sizeof(update->condition->action), "CONDITION");
    if (conditionValue >= 0) {
        DRAppendToList(&update->condition->parameter, &update->condition->nrOfParameters,
                       parameterCall("GAIN", unsignedValue(static_cast<unsigned int>(conditionValue))));
    }
    return update;
}

// The action's parameter GAIN, the variable TEMP = GAIN * GAIN_STATE, and updates at start: LEVEL
// set to 1 when GAIN is 1, else to 2 (an empty condition).
inline void describeActionDetails(DRAction_t* action)
{
    DRAppendToList(&action->parameter, &action->nrOfParameters, parameterCall("GAIN", unsignedValue(1)));
    DRAppendToList(&action->variable, &action->nrOfVariables, parameterCall("TEMP", nullptr));
    DRComputedParam_t* computed = DRNewRecord<DRComputedParam_t>();
    QUORStringCopy(computed->result, sizeof(computed->result), "TEMP");
    QUORStringCopy(computed->operand1, sizeof(computed->operand1), "GAIN");
    QUORStringCopy(computed->operand2, sizeof(computed->operand2), "GAIN_STATE");
    DRAppendToList(&action->computedParam, &action->nrOfComputedParams, computed);
    DRAppendToList(&action->updateAtStart, &action->nrOfUpdatesAtStart, levelUpdate(1, 1));
    DRAppendToList(&action->updateAtStart, &action->nrOfUpdatesAtStart, levelUpdate(2, -1));
}

// The RELATIVE block BLOCK (ACT_0 after 10 s, ACT_1 20 s later), and the module-state actions HK
// (30 s, in the first state of MOD_0) and PULSE (no duration, in the first state of MOD_1).
inline void describeRuns(DRExperiment_t* experiment)
{
    DRAction_t* block = DRAddAction(experiment, "BLOCK");
    block->type = DR_ACTION_TYPE_BLOCK;
    block->runType = DR_RUN_RELATIVE;
    for (int a = 0; a < 2; a++) {
        DRActionCall_t* call = DRNewRecord<DRActionCall_t>();
        QUORStringCopy(call->action, sizeof(call->action), label("ACT_", a).c_str());
        call->hasDeltaTime = 1;
        call->deltaTime = 10.0 * (a + 1);
        DRAppendToList(&block->runAction, &block->nrOfRunActions, call);
    }
    const struct {
        const char* action;
        double duration;
    } repeats[] = {{"HK", 30.0}, {"PULSE", 0.0}};
    for (int m = 0; m < 2; m++) {
        DRAction_t* action = DRAddAction(experiment, repeats[m].action);
        action->type = DR_ACTION_TYPE_INTERNAL;
        action->duration = repeats[m].duration;
        DRModuleState_t* state = experiment->module[m]->moduleState[0];
        state->hasRepeatAction = 1;
        state->repeatAction = DRNewRecord<DRActionCall_t>();
        QUORStringCopy(state->repeatAction->action, sizeof(state->repeatAction->action), repeats[m].action);
    }
}

inline DRFlowValue_t* flowValue(int type, const char* flow, double rate)
{
    DRFlowValue_t* value = DRNewRecord<DRFlowValue_t>();
    value->flowType = type;
    value->flow = flow != nullptr ? DRDuplicateText(flow) : nullptr;
    value->isValue = 1;
    value->value[0] = value->value[1] = value->value[2] = rate;
    return value;
}

// The rate on both the nominal and the equivalent data rates of the mode.
inline void addModeRate(DRMode_t* mode, int flowType, double rate, const char* flow = nullptr, int pid = 0)
{
    for (int equivalent = 0; equivalent < 2; equivalent++) {
        DRFlowValue_t* value = flowValue(flowType, flow, rate);
        value->pid = pid;
        DRFlowValue_t*** list = equivalent ? &mode->equivalentDataRate : &mode->nominalDataRate;
        int* count = equivalent ? &mode->nrOfEquivalentDataRates : &mode->nrOfNominalDataRates;
        DRAppendToList(list, count, value);
    }
}

// The flow SCI through the experiment's PID into the mass memory, a local memory, the mode data
// rates (into local memory and onto SCI) and a second PID.
inline void describeFlows(DRExperiment_t* experiment, int number)
{
    DRFlowDefinition_t* flow = DRNewRecord<DRFlowDefinition_t>();
    QUORStringCopy(flow->label, sizeof(flow->label), "SCI");
    flow->type = DR_FLOWDEF_TO_EXP_PID;
    flow->experiment = DRDuplicateText("SSMM");
    flow->pid = 100 + number;
    DRAppendToList(&experiment->flowDefinition, &experiment->nrOfFlowDefinitions, flow);
    experiment->dataflowType = DR_FLOW_TO_FLOW;
    experiment->dataflowFlow = DRDuplicateText("SCI");
    experiment->localMemory = 10.0;
    for (int m = 0; m < experiment->nrOfModes; m++) {
        DRMode_t* mode = experiment->mode[m];
        mode->equivalentPower[0] = mode->equivalentPower[1] = mode->equivalentPower[2] = 5.0 * (m + 1);
        addModeRate(mode, DR_DATAFLOW_TO_LOCAL, 1000.0 * (m + 1));
        addModeRate(mode, DR_DATAFLOW_TO_FLOW, 2000.0, "SCI");
    }
    DRPID_t* pid = DRNewRecord<DRPID_t>();
    pid->number = 200 + number;
    pid->state = 1;
    pid->dataStoreId = (number + 1) % kStores;
    DRAppendToList(&experiment->pidDefinition, &experiment->nrOfPIDs, pid);
}


inline DRStateRef_t* stateRef(int kind, const char* first, const char* second = "")
{
    DRStateRef_t* item = DRNewRecord<DRStateRef_t>();
    item->kind = kind;
    QUORStringCopy(kind == DR_STATE_MODE ? item->mode : kind == DR_STATE_MS ? item->module : item->action,
                   DR_LABEL_LENGTH, first);
    QUORStringCopy(item->moduleState, sizeof(item->moduleState), second);
    return item;
}

// CAM (circular, active in MODE_1 or MOD_0 MS_1, imaging while ACT_0 runs, pitch from LEVEL) and
// SLIT (rectangular, 11 by 6 pixels, its left edge the pixel of the state parameter PIXEL).
inline void describeFOVs(DRExperiment_t* experiment)
{
    DRFOV_t* camera = DRAddFOV(experiment, "CAM");
    camera->type = DR_FOV_CIRCULAR;
    camera->geometricAngle[0] = 10.0;
    camera->lookAt[2] = 1.0;
    DRAppendToList(&camera->activeState, &camera->nrOfActiveStates, stateRef(DR_STATE_MODE, "MODE_1"));
    DRAppendToList(&camera->activeState, &camera->nrOfActiveStates, stateRef(DR_STATE_MS, "MOD_0", "MS_1"));
    DRAppendToList(&camera->imagingState, &camera->nrOfImagingStates, stateRef(DR_STATE_ACTION, "ACT_0"));
    camera->pitch.type = DR_FOV_SP;
    QUORStringCopy(camera->pitch.parameter, sizeof(camera->pitch.parameter), "LEVEL");

    DRParameter_s* pixel = DRAddParameter(experiment, "PIXEL");
    pixel->stateParameter = DR_STATE_PARAM_YES;
    pixel->hasDefault = 1;
    pixel->defaultValue = unsignedValue(3);
    pixel->hasUnit = 1;
    pixel->unit = DRDuplicateText("pixels");
    DRFOV_t* slit = DRAddFOV(experiment, "SLIT");
    slit->type = DR_FOV_RECTANGULAR;
    slit->geometricAngle[0] = 20.0;
    slit->geometricAngle[1] = 10.0;
    slit->pixelWidth = 11;
    slit->pixelHeight = 6;
    slit->lookAt[2] = 1.0;
    slit->leftEdge.type = DR_FOV_SP;
    QUORStringCopy(slit->leftEdge.parameter, sizeof(slit->leftEdge.parameter), "PIXEL");
    for (DRFOVEdge_t* edge : {&slit->rightEdge, &slit->bottomEdge, &slit->topEdge}) {
        edge->type = DR_FOV_CONST;
        QUORStringCopy(edge->unit, sizeof(edge->unit), "pixels");
        edge->value = 5.0;
    }
}

inline DRConstraint_t* constraint(DRExperiment_t* experiment, const char* label, int conditionType,
                                  const char* first = "", const char* second = "")
{
    DRConstraint_t* described = DRAddConstraint(experiment, label);
    QUORStringCopy(described->description, sizeof(described->description), label);
    DRAppendToList(&experiment->globalConstraint, &experiment->nrOfGlobalConstraints, DRDuplicateText(label));
    if (conditionType < 0) {
        return described;
    }
    DRCondition_t* condition = DRNewRecord<DRCondition_t>();
    condition->type = conditionType;
    QUORStringCopy(condition->mode, sizeof(condition->mode), first);
    QUORStringCopy(condition->module, sizeof(condition->module), first);
    QUORStringCopy(condition->moduleState, sizeof(condition->moduleState), second);
    QUORStringCopy(condition->action, sizeof(condition->action), first);
    QUORStringCopy(condition->event, sizeof(condition->event), first);
    QUORStringCopy(condition->fov, sizeof(condition->fov), first);
    condition->time = 600.0;
    DRAppendToList(&described->condition, &described->nrOfConditions, condition);
    return described;
}

// One constraint of every kind, all global.
inline void describeConstraints(DRExperiment_t* experiment)
{
    constraint(experiment, "C_MODE", DR_CONDITION_MODE, "MODE_2");
    constraint(experiment, "C_MS", DR_CONDITION_MS, "MOD_1", "MS_2");
    constraint(experiment, "C_ACTION", DR_CONDITION_ACTION, "ACT_4");
    constraint(experiment, "C_SLEW", DR_CONDITION_SLEW);
    constraint(experiment, "C_EVENT", DR_CONDITION_EVENT_DT, "ECLIPSE_START");
    constraint(experiment, "C_SUN", DR_CONDITION_SUN_GEO_ALWAYS + 1, "CAM");  // SUN_GEO_ACTIVE
    DRConstraint_t* power = constraint(experiment, "C_POWER", -1);
    power->resourceType = DR_RESOURCE_TYPE_POWER;
    power->resourceRelation = 4;  // GT
    power->resourceLimit = unsignedValue(100);
    power->resourceLimit->realValue = 100.0;
    DRConstraint_t* fill = constraint(experiment, "C_FILL", -1);
    fill->resourceType = DR_RESOURCE_TYPE_DS_MEMORY;
    fill->resourceRelation = 4;  // GT
    fill->resourceLimit = unsignedValue(900);
    fill->resourceLimit->realValue = 900.0;
    fill->hasMassMemory = 1;
    fill->massMemory = DRDuplicateText("SSMM");
    fill->hasDataStore = 1;
    fill->dataStore = DRDuplicateText("STORE_0");
    DRConstraint_t* level = constraint(experiment, "C_LEVEL", -1);
    level->hasParameterConstraint = 1;
    level->constraintParameter = DRDuplicateText("LEVEL");
    level->parameterRelation = 5;  // GE
    level->parameterLimit = unsignedValue(2);
    DRConstraint_t* expression = constraint(experiment, "C_EXPRESSION", -1);
    expression->hasExpression = 1;
    expression->expression = DRNewRecord<DRExpression_t>();
    expression->expression->hasRelation = 1;
    expression->expression->relation = 1;  // NOT
    QUORStringCopy(expression->expression->first, DR_LABEL_LENGTH, "C_MODE");
    QUORStringCopy(expression->expression->second, DR_LABEL_LENGTH, "C_SLEW");
}

inline void describeExperiment(int number, bool withRuns, bool withFlows, bool withConstraints)
{
    DRExperiment_t* experiment = DRAddExperiment(label("EXP_", number).c_str());
    for (int m = 0; m < kModes; m++) {
        DRMode_t* mode = DRAddMode(experiment, label("MODE_", m).c_str());
        mode->nominalPower = 10.0 * (m + 1);
    }
    describeModules(experiment);
    describeParameters(experiment);
    for (int a = 0; a < kActions; a++) {
        DRAction_t* action = DRAddAction(experiment, label("ACT_", a).c_str());
        action->duration = 60.0 * (a + 1);
        describeActionDetails(action);
    }
    if (withRuns) {
        describeRuns(experiment);
    }
    if (withConstraints) {
        describeFOVs(experiment);
        describeConstraints(experiment);
    }
    DRPID_t* pid = DRNewRecord<DRPID_t>();
    pid->number = 100 + number;
    pid->state = 1;
    pid->dataStoreId = number % kStores;
    DRAppendToList(&experiment->pidDefinition, &experiment->nrOfPIDs, pid);
    if (withFlows) {
        describeFlows(experiment, number);
    }
}

inline void describeMassMemory(void)
{
    DRExperiment_t* memory = DRAddExperiment("SSMM");
    memory->dataflowType = 6;
    for (int s = 0; s < kStores; s++) {
        DRDataStore_t* store = DRNewRecord<DRDataStore_t>();
        QUORStringCopy(store->label, sizeof(store->label), label("STORE_", s).c_str());
        store->hasId = 1;
        store->id = s;
        store->memorySize = 1000.0;
        DRAppendToList(&memory->dataStore, &memory->nrOfDataStores, store);
    }
    DRDataBus_t* bus = DRNewRecord<DRDataBus_t>();
    QUORStringCopy(bus->label, sizeof(bus->label), "BUS");
    bus->rateLimit = 1.0e6;
    DRAppendToList(&DRDataBus, &DRNrOfDataBuses, bus);
}

// The description of the run with the given number of experiments, before it is sorted;
// scenarios may add to it.
inline void describeRun(bool withRuns = false, bool withFlows = false, bool withConstraints = false,
                        int experiments = kExperiments)
{
    CRInitialiseSyntaxData();
    CRDetailLevel = 0;  // the timeline's mode updates are run, not ignored
    DRInitialiseRecords();
    for (int e = 0; e < experiments; e++) {
        describeExperiment(e, withRuns, withFlows, withConstraints);
    }
    describeMassMemory();
}

inline void initialiseRun(void)
{
    static FILE* sink = std::fopen("/dev/null", "w");
    DRResortRecords();
    IRTimelineRefDate = kRunStart;
    TESetErrorFile(sink);
    TECurrentDateTime = kRunStart;
    TESkipExecOnAdvance = 1;
    TimelineExecutorInitialise();
}

inline void prepareRun(bool withRuns = false, bool withFlows = false, bool withConstraints = false)
{
    describeRun(withRuns, withFlows, withConstraints);
    initialiseRun();
}

const double kHour = 3600.0;
const double kMosaicPoint = 900.0;

inline void addModeUpdate(double time, const std::string& experiment, const std::string& mode)
{
    IRTimelineEntry_t* entry = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    entry->timeEntry->time = time;
    IRActionDef_t* action = entry->actionDef;
    QUORStringCopy(action->experiment, sizeof(action->experiment), experiment.c_str());
    action->hasMode = 1;
    action->mode = IRNewText(mode.c_str(), IR_LABEL_LENGTH);
}

inline void addMosaicPoint(double start, int mosaicType)
{
    IRTimelineEntry_t* entry = IRAddPointingRequest(IR_TIME_PLAIN, IR_REQUEST_POINTING);
    IRPTRRequest_t* request = &entry->pointingDef->body.ptrRequest;
    request->absStart = kRunStart + start;
    request->hasDuration = 1;
    request->duration = kMosaicPoint;
    request->absEnd = request->absStart + kMosaicPoint;
    request->mosaicType = mosaicType;
    request->nrOfMTLCommandsDefined = mosaicType == PH_MOSAIC_START;
    request->nrOfMTLCommands = 3;
    IRAppendToList(&IRPTRRequest, &IRNrOfPTRRequests, request);
}

// A mode update that recurs at the same offset into every hour of the timeline.
struct HourlyModeUpdate {
    double offset;
    std::string experiment;
    std::string mode;
};

// The timeline of the run, in time order; further hourly mode updates, in order of their offsets,
// are merged in.
inline void generateTimeline(double length, const std::vector<HourlyModeUpdate>& hourly = {})
{
    const int mosaic[] = {PH_MOSAIC_START, PH_MOSAIC_INTER, PH_MOSAIC_INTER, PH_MOSAIC_END};
    for (double hour = 0.0; hour < length; hour += kHour) {
        size_t next = 0;
        for (int e = 0; e < kExperiments; e++) {
            const double time = hour + e * (kHour / kExperiments);
            for (; next < hourly.size() && hour + hourly[next].offset <= time; next++) {
                addModeUpdate(hour + hourly[next].offset, hourly[next].experiment, hourly[next].mode);
            }
            addModeUpdate(time, label("EXP_", e), label("MODE_", static_cast<int>(hour / kHour + e) % kModes));
        }
        for (; next < hourly.size(); next++) {
            addModeUpdate(hour + hourly[next].offset, hourly[next].experiment, hourly[next].mode);
        }
        for (int p = 0; p < 4; p++) {
            addMosaicPoint(hour + p * kMosaicPoint, mosaic[p]);
        }
    }
    IRPointingEndTime = length;
}

inline void addActionEntry(double time, int experiment, const char* action, int repeatCount, double separation)
{
    IRTimelineEntry_t* entry = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
    entry->timeEntry->time = time;
    IRActionDef_t* actionDef = entry->actionDef;
    QUORStringCopy(actionDef->experiment, sizeof(actionDef->experiment), label("EXP_", experiment).c_str());
    actionDef->hasActionCall = 1;
    actionDef->actionCall = IRNewRecord<IRActionCall_t>();
    QUORStringCopy(actionDef->actionCall->action, sizeof(actionDef->actionCall->action), action);
    actionDef->hasRepeat = repeatCount > 1;
    actionDef->repeatCount = repeatCount;
    actionDef->separation = separation;
}

// Every hour, per experiment of the given number: ACT_2 to ACT_9 every 300 s (ACT_2 three times
// 900 s apart, ACT_3 twice 600 s apart), then the block; the experiments 10 s apart, closer when
// there are more than 30, so that the timeline stays in time order.
inline void generateActionTimeline(double length, int experiments = kExperiments)
{
    const double spacing = experiments > 30 ? 300.0 / experiments : 10.0;
    for (double hour = 0.0; hour < length; hour += kHour) {
        for (int a = 2; a < kActions; a++) {
            for (int e = 0; e < experiments; e++) {
                const int repeatCount = a == 2 ? 3 : (a == 3 ? 2 : 1);
                addActionEntry(hour + (a - 2) * 300.0 + e * spacing, e, label("ACT_", a).c_str(), repeatCount,
                               a == 2 ? 900.0 : 600.0);
            }
        }
        for (int e = 0; e < experiments; e++) {
            addActionEntry(hour + 3000.0 + e * spacing, e, "BLOCK", 1, 0.0);
        }
    }
}

// PIDs from this number on keep the rates of their flows, without profiles.
const int kFirstConstantRatePID = 300;

// Hourly power profiles of the experiments and data-rate profiles of the PIDs over the run, set
// on the initialised records as the profile loading sets them.
inline void addProfiles(double length)
{
    static std::vector<DRProfileValue_t> points;
    static std::vector<DRProfileValue_t*> pointers;
    points.clear();
    for (double hour = 0.0; hour < length; hour += kHour) {
        points.push_back({hour, 20.0 + static_cast<double>(points.size() % 5)});
    }
    pointers.clear();
    for (DRProfileValue_t& point : points) {
        pointers.push_back(&point);
    }
    TEProfileValue profile = {};
    profile.active = 1;
    profile.nrOfPoints = static_cast<int32_t>(pointers.size());
    profile.points = pointers.data();
    for (int e = 0; e < TENrOfExperiments; e++) {
        TEExperiment[e]->powerProfile = profile;
        TEExperiment[e]->hasProfiles = 1;
    }
    for (int p = 0; p < TENrOfPIDs; p++) {
        if (TEPID[p]->pid < kFirstConstantRatePID) {
            TEPID[p]->profile = profile;
        }
    }
    TEHasActivePIDProfiles = 1;
}

inline void releaseRun(void)
{
    TEHasActivePIDProfiles = 0;
    TimelineExecutorCleanup();
    IRReleaseLists();
    DRFreeDescriptionRecords();
    ConfigReaderCleanup();
}

}  // namespace executorbench

#endif
