// The step's evaluation of the field-of-view states: sub-view edges, the active and imaging flags
// and pitch, yaw and roll of the fields of view of every experiment that changed in the step.
#include "TEFOVHandler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "DRDataHandler.h"
#include "QUORStringUtils.h"
#include "TEActionHandler.h"
#include "TEActionStart.h"
#include "TEModeHandler.h"

namespace {

// "FOV timing" of the imaging conditions.
enum { TE_IMAGE_DURATION = 0, TE_IMAGE_BEGIN = 1, TE_IMAGE_END = 2 };

// The number a state parameter holds when it is unsigned, signed or real; 0 for other types.
int32_t TENumericStateValue(int32_t paramIndex, double* number)
{
    const DRParamValue_t* value = &TEStateParam[paramIndex]->value;
    switch (value->type) {
    case DR_VALUE_UNSIGNED:
        *number = value->unsignedValue;
        return 1;
    case DR_VALUE_INTEGER:
        *number = value->intValue;
        return 1;
    case DR_VALUE_REAL:
        *number = value->realValue;
        return 1;
    default:
        return 0;
    }
}

// The edge for a number in its unit: a pixel counted from the low side of the view, or an angle;
// one that would leave the view keeps the default.
double TEEdgeFromNumber(const TEFOVEdge_t* edge, double number, double extent, int32_t pixels, int32_t lowSide)
{
    const double defaultValue = edge->defaultValue;
    if (edge->isPixels) {
        if (number < 0.0) {
            return defaultValue;
        }
        const double pixel = std::trunc(number + 0.5);
        if (std::max(pixel, 1.0) >= pixels) {
            return defaultValue;
        }
        const double perPixel = extent / (pixels - 1);
        return lowSide ? defaultValue + pixel * perPixel : defaultValue - ((pixels - 1) - pixel) * perPixel;
    }
    const double angle = number * edge->factor;
    const int32_t outside = lowSide ? angle < defaultValue || angle > defaultValue + extent
                                    : angle > defaultValue || angle < defaultValue - extent;
    return outside ? defaultValue : angle;
}

void TEEvaluateEdge(TEFOVEdge_t* edge, double extent, int32_t pixels, int32_t lowSide)
{
    edge->value = edge->defaultValue;
    double number = 0.0;
    if (edge->drEdge->type == DR_FOV_CONST) {
        number = edge->drEdge->value;
    } else if (edge->drEdge->type != DR_FOV_SP || !TENumericStateValue(edge->paramIndex, &number)) {
        return;
    }
    edge->value = TEEdgeFromNumber(edge, number, extent, pixels, lowSide);
}

void TEEvaluateEdgePair(TEFOVEdge_t* low, TEFOVEdge_t* high, double extent, int32_t pixels)
{
    TEEvaluateEdge(low, extent, pixels, 1);
    TEEvaluateEdge(high, extent, pixels, 0);
    if (high->value < low->value) {
        std::swap(low->value, high->value);
    }
}

void TEEvaluateSubView(TEFOVSubView_t* subView)
{
    TEEvaluateEdgePair(&subView->left, &subView->right, subView->width, subView->horizontalPixels);
    if (subView->hasVertical) {
        TEEvaluateEdgePair(&subView->bottom, &subView->top, subView->height, subView->verticalPixels);
    }
}

int32_t TEModuleIsInState(const TEExperiment_t* experiment, const TEFOVCondition_t* condition)
{
    const TEModule_t* module = experiment->modules[condition->moduleIndex];
    return !module->stateUndefined && module->drModuleState == condition->drModuleState;
}

int32_t TEAnyActiveConditionHolds(const TEExperiment_t* experiment, const TEFOV_t* fov)
{
    for (int32_t i = 0; i < fov->nrOfActiveConditions; i++) {
        const TEFOVCondition_t* condition = fov->activeConditions[i];
        const int32_t holds = condition->drMode != nullptr
                                  ? !experiment->modeUndefined && experiment->drMode == condition->drMode
                                  : TEModuleIsInState(experiment, condition);
        if (holds) {
            return 1;
        }
    }
    return 0;
}

// A module-state change of the step into (BEGIN) or out of (END) the condition's state.
int32_t TEStateChangedThisStep(const TEExperiment_t* experiment, const TEFOVCondition_t* condition, int32_t timing)
{
    const char* module = experiment->modules[condition->moduleIndex]->label;
    for (int32_t i = 0; i < TENrOfModuleStateChanges; i++) {
        const TEModuleStateChange_t* change = &TEModuleStateChange[i];
        const char* state = timing == TE_IMAGE_BEGIN ? change->newState : change->previousState;
        if (QUORCompareLabels(change->experiment, experiment->label) && QUORCompareLabels(change->module, module) &&
            QUORCompareLabels(state, condition->drModuleState->label)) {
            return 1;
        }
    }
    return 0;
}

// An action change of the step that started (BEGIN) or stopped (END) the condition's action.
int32_t TEActionChangedThisStep(const TEExperiment_t* experiment, const TEFOVCondition_t* condition, int32_t timing)
{
    for (int32_t i = 0; i < TENrOfActionChanges; i++) {
        const TEActionChange_t* change = &TEActionChange[i];
        const int32_t started = change->state == TE_ACTION_RUNNING;
        if (started == (timing == TE_IMAGE_BEGIN) && QUORCompareLabels(change->experiment, experiment->label) &&
            QUORCompareLabels(change->action, condition->actionLabel)) {
            return 1;
        }
    }
    return 0;
}

int32_t TEImagingConditionHolds(const TEExperiment_t* experiment, const TEFOVCondition_t* condition, int32_t timing)
{
    const int32_t onAction = condition->actionIndex >= 0;
    if (timing == TE_IMAGE_DURATION) {
        return onAction ? TEAction[condition->actionIndex]->state == TE_ACTION_RUNNING
                        : TEModuleIsInState(experiment, condition);
    }
    return onAction ? TEActionChangedThisStep(experiment, condition, timing)
                    : TEStateChangedThisStep(experiment, condition, timing);
}

int32_t TEAnyImagingConditionHolds(const TEExperiment_t* experiment, const TEFOV_t* fov)
{
    for (int32_t i = 0; i < fov->nrOfImagingConditions; i++) {
        if (TEImagingConditionHolds(experiment, fov->imagingConditions[i], fov->drFOV->imageTiming)) {
            return 1;
        }
    }
    return 0;
}

// The module state's own pitch, yaw or roll.
typedef double (*TEStateAngle_t)(const DRModuleState_t* state);
double TEStatePitch(const DRModuleState_t* state)
{
    return state->pitch;
}
double TEStateYaw(const DRModuleState_t* state)
{
    return state->yaw;
}
double TEStateRoll(const DRModuleState_t* state)
{
    return state->roll;
}

double TEEvaluateAngle(const TEExperiment_t* experiment, const DRFOVAngle_t* angle, int32_t paramIndex,
                       int32_t moduleIndex, TEStateAngle_t stateAngle)
{
    double number = 0.0;
    switch (angle->type) {
    case DR_FOV_CONST:
        return angle->value;
    case DR_FOV_SP:
        return TENumericStateValue(paramIndex, &number) ? number : 0.0;
    case DR_FOV_MS: {
        const TEModule_t* module = experiment->modules[moduleIndex];
        return !module->stateUndefined && module->drModuleState != nullptr ? stateAngle(module->drModuleState) : 0.0;
    }
    default:
        return 0.0;
    }
}

void TEEvaluateFOV(const TEExperiment_t* experiment, TEFOV_t* fov)
{
    if (fov->hasSubView) {
        TEEvaluateSubView(fov->subView);
    }
    fov->active = TEAnyActiveConditionHolds(experiment, fov);
    fov->imaging = TEAnyImagingConditionHolds(experiment, fov);
    const DRFOV_t* described = fov->drFOV;
    fov->pitch = TEEvaluateAngle(experiment, &described->pitch, fov->pitchParam, fov->pitchModule, TEStatePitch);
    fov->yaw = TEEvaluateAngle(experiment, &described->yaw, fov->yawParam, fov->yawModule, TEStateYaw);
    fov->roll = TEEvaluateAngle(experiment, &described->roll, fov->rollParam, fov->rollModule, TEStateRoll);
}

void TEMarkExperiment(std::vector<char>* marks, const char* label)
{
    const int32_t index = TEGetExperimentID(label);
    if (index >= 0) {
        (*marks)[static_cast<size_t>(index)] = 1;
    }
}

// The experiments that a state-parameter or module-state change of the step names: their edges,
// angles and flags may follow what changed even when nothing else of them did. Empty when
// nothing changed.
std::vector<char> TEExperimentsNamedByChanges(void)
{
    std::vector<char> marks;
    if (TENrOfStateParamChanges == 0 && TENrOfModuleStateChanges == 0) {
        return marks;
    }
    marks.assign(static_cast<size_t>(TENrOfExperiments), 0);
    for (int32_t i = 0; i < TENrOfStateParamChanges; i++) {
        TEMarkExperiment(&marks, TEStateParamChange[i].experiment);
    }
    for (int32_t i = 0; i < TENrOfModuleStateChanges; i++) {
        TEMarkExperiment(&marks, TEModuleStateChange[i].experiment);
    }
    return marks;
}

// A view imaging at the begin or end of a state holds only for that step, so its experiment is
// evaluated again in the next one.
int32_t TEHasMomentaryImaging(const TEExperiment_t* experiment)
{
    for (int32_t i = 0; i < experiment->nrOfFOVs; i++) {
        const TEFOV_t* fov = experiment->fovs[i];
        if (fov->imaging && fov->drFOV->imageTiming != TE_IMAGE_DURATION) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

void TECheckFOVStates(void)
{
    const std::vector<char> named = TEExperimentsNamedByChanges();
    for (int32_t e = 0; e < TENrOfExperiments; e++) {
        const TEExperiment_t* experiment = TEExperiment[e];
        const int32_t changed = !TEInitialFOVStatesComputed || TEStateChangedInStep(experiment) ||
                                (!named.empty() && named[static_cast<size_t>(e)]) ||
                                TEHasMomentaryImaging(experiment);
        if (!changed) {
            continue;
        }
        for (int32_t i = 0; i < experiment->nrOfFOVs; i++) {
            TEEvaluateFOV(experiment, experiment->fovs[i]);
        }
    }
    TEInitialFOVStatesComputed = 1;
}
