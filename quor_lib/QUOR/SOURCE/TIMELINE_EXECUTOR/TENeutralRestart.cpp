#include "TENeutralRestart.h"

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

}  // namespace

int32_t TERestartMayKeepModelling(const TEAction_t* action)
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

TENeutralRestartMark TEMarkNeutralRestart(const TEAction_t* action)
{
    TENeutralRestartMark mark = {};
    mark.candidate = !TEExperiment[action->experimentIndex]->stateChanged && action->restartMayKeepModelling &&
                     !action->isNested && action->nrOfObservationIDs == 0 && !TEActionContributes(action) &&
                     !TEHasValueEntry(action);
    mark.stateParamChanges = TENrOfStateParamChanges;
    return mark;
}

void TEKeepNeutralRestart(const TEAction_t* action, const TENeutralRestartMark* mark)
{
    if (mark->candidate && TENrOfStateParamChanges == mark->stateParamChanges && !action->hasSubActions &&
        !TEActionContributes(action) && !TEHasValueEntry(action)) {
        TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
        experiment->stateChanged = 0;
        experiment->restartKeptModelling = 1;
    }
}
