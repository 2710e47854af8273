#include "TENeutralChange.h"

#include "DRDataHandler.h"
#include "DRKeywordProcessing.h"
#include "TEModelling.h"
#include "TEStateHandler.h"
#include "TEStateParameters.h"

namespace {

int32_t TEOnlyStateParamUpdates(DRUpdate_t* const* updates, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        if (updates[i]->type != DR_UPDATE_SP) {
            return 0;
        }
    }
    return 1;
}

int32_t TEHasResourceParameter(const TEAction_t* action)
{
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        if (action->params[i]->description->resource != DR_RESOURCE_NONE) {
            return 1;
        }
    }
    return 0;
}

// A value entry matched by a parameter's value brings updates of any kind (a mode, a module
// state) to the end and the start.
int32_t TEHasValueEntry(const TEAction_t* action)
{
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        if (action->params[i]->valueEntry != nullptr) {
            return 1;
        }
    }
    return 0;
}

// 1 when an action that TEMayKeepModelling accepts adds nothing to the modelling as it stands:
// no profiles or observations handed over by a timeline entry, no sub-actions, no figures that
// the modelling sums (TEActionContributes) and no matched value entry. These may change over a
// start, repetition or end.
int32_t TEAddsNothingNow(const TEAction_t* action)
{
    return !action->hasStartContext && !action->hasSubActions && !TEActionContributes(action) &&
           !TEHasValueEntry(action);
}

}  // namespace

int32_t TEMayKeepModelling(const TEAction_t* action)
{
    const DRAction_t* described = action->description;
    const int32_t type = described->type;
    return (type == DR_ACTION_TYPE_NONE || type == DR_ACTION_TYPE_INTERNAL || type == DR_ACTION_TYPE_BACKGROUND) &&
           action->saveLoadKind == TE_SAVE_LOAD_NONE && described->dataflowType != DR_FLOW_RESET &&
           described->dataflowType != DR_FLOW_RESET_DS && described->startTriggerId == 0 &&
           described->endTriggerId == 0 && described->deactivationTriggerId == 0 && described->nrOfObsIds == 0 &&
           described->nrOfRunActions == 0 && !TEHasResourceParameter(action) &&
           TEOnlyStateParamUpdates(described->updateAtStart, described->nrOfUpdatesAtStart) &&
           TEOnlyStateParamUpdates(described->updateWhenReady, described->nrOfUpdatesWhenReady);
}

TENeutralChangeMark TEMarkNeutralChange(const TEAction_t* action)
{
    TENeutralChangeMark mark = {};
    mark.candidate = !TEExperiment[action->experimentIndex]->stateChanged && action->mayKeepModelling &&
                     !action->isNested && TEAddsNothingNow(action);
    mark.stateParamChanges = TENrOfStateParamChanges;
    return mark;
}

void TEKeepNeutralChange(const TEAction_t* action, const TENeutralChangeMark* mark)
{
    if (!mark->candidate) {
        return;
    }
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    if (experiment->stateChanged && TENrOfStateParamChanges == mark->stateParamChanges &&
        TEAddsNothingNow(action)) {
        experiment->stateChanged = 0;
        experiment->keptModelling = 1;
    }
}
