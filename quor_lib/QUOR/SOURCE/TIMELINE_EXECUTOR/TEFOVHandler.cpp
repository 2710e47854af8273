/*
 * Turns the labels in the described fields of view into indices, pointers and conversion factors,
 * so that the evaluation in each step need not look them up again. TEInitialiseFOVStates walks the
 * fields of view of one experiment, and for each one the sub-view edges, the active and imaging
 * conditions and the three angles are resolved in turn. The results are stored in the TEFOV_t
 * records, which TECheckFOVStates later reads, so this must run before the first evaluation. A
 * label that cannot be resolved is reported as an internal error with a code for the place where
 * it was found.
 */
#include "TEFOVHandler.h"

#include "DRDataHandler.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"
#include "TEActionHandler.h"
#include "TEErrorHandler.h"
#include "TERecordMemory.h"

int32_t TEInitialFOVStatesComputed = 0;

namespace {

const char* const TE_PIXELS_UNIT = "pixels";

// Internal error codes of an edge that follows a state parameter: unknown parameter, parameter
// without unit, unit not convertible into degrees.
struct TEEdgeErrorCodes {
    int32_t unknown;
    int32_t noUnit;
    int32_t noDegrees;
};

// Each edge has its own three codes, so a report tells which edge failed and at which lookup.
const TEEdgeErrorCodes TE_LEFT_EDGE_CODES = {2062, 2063, 2064};
const TEEdgeErrorCodes TE_RIGHT_EDGE_CODES = {2065, 2066, 2067};
const TEEdgeErrorCodes TE_BOTTOM_EDGE_CODES = {2040, 2041, 2042};
const TEEdgeErrorCodes TE_TOP_EDGE_CODES = {2043, 2044, 2045};

// A constant edge keeps its value in the unit it was written in: pixels, or degrees.
void TEResolveConstEdge(TEFOVEdge_t* edge)
{
    // For any other unit isPixels is 0 and the factor stays 1.0, so the evaluation takes the
    // number as degrees.
    edge->isPixels = QUORCompareLabels(edge->drEdge->unit, TE_PIXELS_UNIT);
}

// Finds the parameter that drives the edge and how its number becomes an angle. The evaluation
// multiplies by factor: if one unit is 0.5 degrees, a parameter value of 10 gives 5 degrees.
void TEResolveParameterEdge(const char* experiment, TEFOVEdge_t* edge, const TEEdgeErrorCodes* codes)
{
    edge->paramIndex = TEGetStateParamID(experiment, edge->drEdge->parameter);
    if (edge->paramIndex < 0) {
        TEReportInternalError(codes->unknown);
    }
    const DRParameter_s* parameter = TEStateParam[edge->paramIndex]->description;
    if (parameter == nullptr || !parameter->hasUnit || parameter->unit == nullptr) {
        TEReportInternalError(codes->noUnit);
    }
    // Pixels are tested before the conversion because they are no angular unit; the evaluation
    // derives their angle from the view's extent and pixel count instead of from factor.
    if (QUORCompareLabels(parameter->unit, TE_PIXELS_UNIT)) {
        edge->isPixels = 1;
    } else if (!QUORConvertValue(parameter->unit, "degrees", &edge->factor, 1.0)) {
        TEReportInternalError(codes->noDegrees);
    }
}

void TEResolveEdge(const char* experiment, DRFOVEdge_t* described, double defaultValue, TEFOVEdge_t* edge,
                   const TEEdgeErrorCodes* codes)
{
    edge->drEdge = described;
    // These defaults come before the type is looked at, so an edge that is neither constant nor
    // parameter-driven is complete as it stands and evaluates to its default value.
    edge->paramIndex = TE_NONE_DEFINED;
    edge->factor = 1.0;
    edge->defaultValue = defaultValue;
    edge->value = defaultValue;
    if (described->type == DR_FOV_SP) {
        TEResolveParameterEdge(experiment, edge, codes);
    } else if (described->type == DR_FOV_CONST) {
        TEResolveConstEdge(edge);
    }
}

TEFOVSubView_t* TEResolveSubView(const char* experiment, DRFOV_t* described)
{
    TEFOVSubView_t* subView = TENewRecord<TEFOVSubView_t>();
    // The owner holds the record while the edges are resolved; release at the end passes it to the
    // caller.
    TEOwned<TEFOVSubView_t> owner(subView);
    subView->width = described->geometricAngle[0];
    subView->horizontalPixels = described->pixelWidth;
    // The view is centred on zero: a width of 10 degrees gives default edges of -5 and 5.
    const double halfWidth = subView->width / 2.0;
    TEResolveEdge(experiment, &described->leftEdge, -halfWidth, &subView->left, &TE_LEFT_EDGE_CODES);
    TEResolveEdge(experiment, &described->rightEdge, halfWidth, &subView->right, &TE_RIGHT_EDGE_CODES);
    if (described->type == DR_FOV_RECTANGULAR) {
        subView->hasVertical = 1;
        subView->height = described->geometricAngle[1];
        subView->verticalPixels = described->pixelHeight;
    } else if (described->type == DR_FOV_SQUARE) {
        // A square view describes its horizontal side alone, so the height and vertical pixel
        // count are copied from it. They must be set before the vertical edges below, whose
        // defaults are derived from the height.
        subView->hasVertical = 1;
        subView->height = subView->width;
        subView->verticalPixels = subView->horizontalPixels;
    }
    if (subView->hasVertical) {
        const double halfHeight = subView->height / 2.0;
        TEResolveEdge(experiment, &described->bottomEdge, -halfHeight, &subView->bottom, &TE_BOTTOM_EDGE_CODES);
        TEResolveEdge(experiment, &described->topEdge, halfHeight, &subView->top, &TE_TOP_EDGE_CODES);
    }
    return owner.release();
}

// The module index and the described state of an MS item.
void TEResolveStateItem(const char* experiment, const DRStateRef_t* item, TEFOVCondition_t* condition,
                        int32_t moduleCode, int32_t stateCode)
{
    condition->moduleIndex = TEGetModuleID(experiment, item->module);
    if (condition->moduleIndex < 0) {
        TEReportInternalError(moduleCode);
    }
    // The evaluation compares this pointer with the module's current drModuleState, not the
    // labels, so both must refer to the same description record.
    condition->drModuleState = DRGetModuleStateL(experiment, item->module, item->moduleState);
    if (condition->drModuleState == nullptr) {
        TEReportInternalError(stateCode);
    }
}

TEFOVCondition_t* TENewFOVCondition(void)
{
    TEFOVCondition_t* condition = TENewRecord<TEFOVCondition_t>();
    // Index 0 is a valid module or action, so unused indices need an explicit mark. The evaluation
    // treats an actionIndex of 0 or more as an action condition.
    condition->moduleIndex = TE_NONE_DEFINED;
    condition->actionIndex = TE_NONE_DEFINED;
    return condition;
}

void TEResolveActiveConditions(const char* experiment, TEFOV_t* fov)
{
    const DRFOV_t* described = fov->drFOV;
    for (int32_t i = 0; i < described->nrOfActiveStates; i++) {
        const DRStateRef_t* item = described->activeState[i];
        TEFOVCondition_t* condition = TENewFOVCondition();
        // Appended before it is resolved, so the field of view already holds the record while the
        // lookups run.
        TEAppendToList(&fov->activeConditions, &fov->nrOfActiveConditions, condition);
        if (item->kind == DR_STATE_MODE) {
            // A non-null drMode is what makes the evaluation test the experiment's mode; otherwise
            // it tests the module state.
            condition->drMode = DRGetModeL(experiment, item->mode);
            if (condition->drMode == nullptr) {
                TEReportInternalError(2090);
            }
        } else {
            TEResolveStateItem(experiment, item, condition, 2091, 2092);
        }
    }
}

void TEResolveImagingConditions(const char* experiment, TEFOV_t* fov)
{
    const DRFOV_t* described = fov->drFOV;
    for (int32_t i = 0; i < described->nrOfImagingStates; i++) {
        const DRStateRef_t* item = described->imagingState[i];
        TEFOVCondition_t* condition = TENewFOVCondition();
        TEAppendToList(&fov->imagingConditions, &fov->nrOfImagingConditions, condition);
        if (item->kind != DR_STATE_ACTION) {
            TEResolveStateItem(experiment, item, condition, 2094, 2095);
            continue;
        }
        const DRAction_t* action = DRGetActionL(experiment, item->action);
        // Prefers the label from the action's description and falls back on the name in the item
        // when no description is found.
        const char* label = action != nullptr ? action->label : item->action;
        condition->actionIndex = TEGetActionID(experiment, label);
        if (condition->actionIndex < 0) {
            TEReportInternalError(2093);
        }
        // The index serves to ask whether the action is running. The label is kept too, because
        // begin and end timing is matched against the step's action changes by label.
        QUORStringCopy(condition->actionLabel, sizeof(condition->actionLabel), label);
    }
}

// The state parameter or module that an angle follows.
void TEResolveAngle(const char* experiment, const DRFOVAngle_t* angle, int32_t* paramIndex, int32_t* moduleIndex,
                    int32_t paramCode, int32_t moduleCode)
{
    *paramIndex = TE_NONE_DEFINED;
    *moduleIndex = TE_NONE_DEFINED;
    // An angle follows a parameter or a module, never both; a constant angle leaves both indices
    // undefined and is read from the description at evaluation.
    if (angle->type == DR_FOV_SP) {
        *paramIndex = TEGetStateParamID(experiment, angle->parameter);
        if (*paramIndex < 0) {
            TEReportInternalError(paramCode);
        }
    } else if (angle->type == DR_FOV_MS) {
        *moduleIndex = TEGetModuleID(experiment, angle->moduleLabel);
        if (*moduleIndex < 0) {
            TEReportInternalError(moduleCode);
        }
    }
}

void TEResolveFOV(const char* experiment, TEFOV_t* fov)
{
    DRFOV_t* described = fov->drFOV;
    // A left edge of type 0 means that no sub-view is described; subView is then not assigned here
    // and the evaluation skips the edges.
    fov->hasSubView = described->leftEdge.type != 0;
    if (fov->hasSubView) {
        fov->subView = TEResolveSubView(experiment, described);
    }
    TEResolveActiveConditions(experiment, fov);
    TEResolveImagingConditions(experiment, fov);
    TEResolveAngle(experiment, &described->pitch, &fov->pitchParam, &fov->pitchModule, 2096, 2097);
    TEResolveAngle(experiment, &described->yaw, &fov->yawParam, &fov->yawModule, 2098, 2099);
    TEResolveAngle(experiment, &described->roll, &fov->rollParam, &fov->rollModule, 2098, 2099);
}

}  // namespace

// Meant to run once per experiment: the conditions are appended to lists, so a second call would
// enter them twice. The state parameters, modules and actions must be registered by then, as their
// indices are looked up here.
void TEInitialiseFOVStates(int32_t experimentIndex)
{
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    for (int32_t i = 0; i < experiment->nrOfFOVs; i++) {
        TEResolveFOV(experiment->label, experiment->fovs[i]);
    }
}
