#include "TEActionProfiles.h"

#include <algorithm>
#include <vector>

#include "DRDataHandler.h"
#include "IRRecordMemory.h"
#include "InputReader.h"
#include "QUORStringUtils.h"
#include "TEActionResources.h"
#include "TERecordMemory.h"
#include "TEResourceHandler.h"
#include "TEStateHandler.h"

TEVirtualChannelCommand_t* TEVirtualChannelCommandsList = nullptr;
int32_t TENrOfVirtualChannelCommands = 0;
TEDataTransferRequest_t* TEDataTransferRequest = nullptr;
int32_t TENrOfDataTransferRequests = 0;
TEDataTransfer_t* TEDataTransfer = nullptr;
int32_t TENrOfDataTransfers = 0;

int32_t TEGetActionMayHaveProfiles(TEAction_t* action, DRAction_t* description)
{
    if (action->isNested || action->isRepeating) {
        return 0;
    }
    const int32_t type = description->type;
    if (type == DR_ACTION_TYPE_INTERNAL || type == DR_ACTION_TYPE_BACKGROUND || type == DR_ACTION_TYPE_MODELLING ||
        type == DR_ACTION_TYPE_MODELLING_BLOCKING) {
        return 0;
    }
    return description->isGlobal || type == DR_ACTION_TYPE_BLOCK || type == DR_ACTION_TYPE_SEQUENCE;
}

namespace {

// The profile applies from the start time with the points; its value before the first point is
// its current value when it was active, else the fallback when that is defined.
void TEActivateProfile(TEProfileValue* profile, int32_t count, DRProfileValue_t** points, double startTime,
                       int32_t wasActive, const TEStateValue* fallback)
{
    const TEStateValue current = profile->current;
    profile->active = 1;
    profile->nrOfPoints = count;
    profile->points = points;
    profile->startTime = startTime;
    profile->state = TE_PROFILE_NOT_STARTED;
    profile->nextIndex = 0;
    const TEStateValue* before = wasActive ? &current : fallback;
    profile->hasDefault = before != nullptr && before->defined;
    profile->defaultValue = profile->hasDefault ? before->value : 0.0;
}

// The profile stops applying and its value becomes undefined; 1 when the value changed.
int32_t TEDeactivateProfile(TEProfileValue* profile)
{
    profile->active = 0;
    TECheckStateValue(&profile->current, 0, 0.0);
    return profile->current.changed;
}

void TEUpdateHasProfiles(TEExperiment_t* experiment)
{
    experiment->hasProfiles = experiment->hasModuleProfiles || experiment->hasFlowProfiles ||
                              experiment->powerProfile.active || experiment->dataRateProfile.active;
}

void TEUpdateModuleProfileFlags(TEExperiment_t* experiment)
{
    experiment->anyModulePowerProfileActive = 0;
    experiment->anyModuleDataRateProfileActive = 0;
    for (int32_t i = 0; i < experiment->nrOfModules; i++) {
        experiment->anyModulePowerProfileActive |= experiment->modules[i]->powerProfile.active;
        experiment->anyModuleDataRateProfileActive |= experiment->modules[i]->dataRateProfile.active;
    }
    experiment->hasModuleProfiles =
        experiment->anyModulePowerProfileActive || experiment->anyModuleDataRateProfileActive;
    TEUpdateHasProfiles(experiment);
}

// The experiment's power or data-rate profile: the action's own points, else the described ones
// of an action that runs no sub-actions or writes them to the Z record.
void TEApplyExperimentProfile(TEExperiment_t* experiment, TEProfileValue* profile, int32_t actionIndex,
                              int32_t count, DRProfileValue_t** points, int32_t wasActive, int32_t moduleActive,
                              const TEStateValue* modelled)
{
    const TEAction_t* action = TEAction[actionIndex];
    const DRAction_t* described = action->description;
    if (count == 0 && (described->nrOfRunActions == 0 || described->writeToZRecord)) {
        const int32_t power = profile == &experiment->powerProfile;
        count = power ? described->nrOfPowerProfile : described->nrOfDataRateProfile;
        points = power ? described->powerProfile : described->dataRateProfile;
    }
    if (count == 0) {
        if (TEDeactivateProfile(profile)) {
            experiment->totalsChanged = 1;
        }
        TEUpdateHasProfiles(experiment);
        return;
    }
    experiment->profileOwner = actionIndex;
    TEActivateProfile(profile, count, points, action->startTime, wasActive, moduleActive ? modelled : nullptr);
    experiment->hasProfiles = 1;
}

const IRFlowProfile_t* TEFindFlowProfile(int32_t count, IRFlowProfile_t** profiles, const char* label)
{
    for (int32_t i = 0; i < count; i++) {
        if (QUORCompareLabels(profiles[i]->label, label)) {
            return profiles[i];
        }
    }
    return nullptr;
}

// Applies a module, flow or PID profile of the action; 1 when a reset changed the value.
int32_t TEApplyOwnProfile(TEProfileValue* profile, int32_t reset, int32_t count, DRProfileValue_t** points,
                          double startTime)
{
    if (reset) {
        return TEDeactivateProfile(profile);
    }
    TEActivateProfile(profile, count, points, startTime, profile->active, nullptr);
    return 0;
}

int32_t TEDefaultGoesToMassMemory(const TEExperiment_t* experiment)
{
    const int32_t target = experiment->defaultFlowData.targetExperiment;
    return target >= 0 && TEExperiment[target]->drExperiment->dataflowType == DR_FLOW_MASS_MEMORY;
}

// 1 when some point of the profile is negative (negative 1) or is 0 or positive (negative 0).
int32_t TEHasPointOfSign(const IRFlowProfile_t* profile, int32_t negative)
{
    for (int32_t i = 0; i < profile->nrOfValues; i++) {
        if ((profile->values[i]->value < 0.0) == (negative != 0)) {
            return 1;
        }
    }
    return 0;
}

// Whether a module data-rate profile carries download-side values: a negative point counts when
// the experiment keeps a local memory whose default flow does not go to a mass memory, and any
// point of 0 or more counts as well.
int32_t TEIsDownloadProfile(const TEExperiment_t* experiment, const IRFlowProfile_t* profile)
{
    if (profile->reset) {
        return 0;
    }
    const int32_t negativeCounts = TEHasPointOfSign(profile, 1) && experiment->drExperiment->localMemory > 0.0 &&
                                   !TEDefaultGoesToMassMemory(experiment);
    return negativeCounts || TEHasPointOfSign(profile, 0);
}

void TEApplyModuleProfiles(TEExperiment_t* experiment, const TEAction_t* action)
{
    for (int32_t i = 0; i < experiment->nrOfModules; i++) {
        TEModule_t* module = experiment->modules[i];
        const IRFlowProfile_t* power =
            TEFindFlowProfile(action->nrOfModulePowerProfiles, action->modulePowerProfiles, module->label);
        if (power != nullptr) {
            experiment->modellingChanged |=
                TEApplyOwnProfile(&module->powerProfile, power->reset, power->nrOfValues, power->values, action->startTime);
        }
        const IRFlowProfile_t* dataRate =
            TEFindFlowProfile(action->nrOfModuleDataRateProfiles, action->moduleDataRateProfiles, module->label);
        if (dataRate != nullptr) {
            experiment->modellingChanged |= TEApplyOwnProfile(&module->dataRateProfile, dataRate->reset,
                                                              dataRate->nrOfValues, dataRate->values, action->startTime);
            module->dataRateProfileIsDownload = TEIsDownloadProfile(experiment, dataRate);
        }
    }
    TEUpdateModuleProfileFlags(experiment);
}

void TEApplyFlowProfiles(TEExperiment_t* experiment, const TEAction_t* action)
{
    for (int32_t i = 0; i < action->nrOfFlowDataRateProfiles; i++) {
        const IRFlowProfile_t* given = action->flowDataRateProfiles[i];
        const int32_t index = TEGetDataFlowDefIndex(experiment, given->label);
        if (index < 0) {
            TEReportInternalError(2132);
        }
        experiment->totalsChanged |= TEApplyOwnProfile(&experiment->dataFlows[index]->profile, given->reset,
                                                       given->nrOfValues, given->values, action->startTime);
    }
    experiment->hasFlowProfiles = 0;
    for (int32_t i = 0; i < experiment->nrOfDataFlows; i++) {
        experiment->hasFlowProfiles |= experiment->dataFlows[i]->profile.active;
    }
    TEUpdateHasProfiles(experiment);
}

void TEApplyPIDProfiles(TEExperiment_t* experiment, const TEAction_t* action)
{
    if (action->nrOfPIDDataRateProfiles == 0) {
        return;
    }
    for (int32_t i = 0; i < action->nrOfPIDDataRateProfiles; i++) {
        const IRPIDProfile_t* given = action->pidDataRateProfiles[i];
        TEPID_t* pid = TEGetPID(given->pid);
        if (pid == nullptr) {
            TEReportInternalError(2133);
        }
        experiment->pidTotalsChanged |=
            TEApplyOwnProfile(&pid->profile, given->reset, given->nrOfValues, given->values, action->startTime);
    }
    TEHasActivePIDProfiles = 0;
    for (int32_t i = 0; i < TENrOfPIDs; i++) {
        TEHasActivePIDProfiles |= TEPID[i]->profile.active;
    }
}

// A profile that its generation state leaves to the modelling is switched off again.
void TEApplyGenerationState(TEExperiment_t* experiment, TEProfileValue* profile, int32_t generation,
                            int32_t moduleActive)
{
    if (!profile->active) {
        return;
    }
    if (generation == TE_GEN_RECOMPUTE ||
        (generation == TE_GEN_PARTIAL && experiment->hasModuleProfiles && moduleActive)) {
        experiment->totalsChanged |= TEDeactivateProfile(profile);
        TEUpdateHasProfiles(experiment);
    }
}

// What was in force before the action started, as the write-back needs it.
struct TEProfilesBefore {
    int32_t owner;                  // index in TEAction, -2 none
    IRActionDef_t* previousTarget;  // the starting action's own target when it was the owner
    int32_t powerWasActive;
    int32_t dataRateWasActive;
    TEStateValue power;
    TEStateValue dataRate;
};

// One side of the experiment's profiles: power or data rate, with the lists that hold its points
// in the timeline entry, in the action's start context and in the description.
struct TEProfileSide {
    DRProfileValue_t** IRActionDef_t::*entryPoints;
    int32_t IRActionDef_t::*entryCount;
    DRProfileValue_t** TEAction_t::*contextPoints;
    int32_t TEAction_t::*contextCount;
    DRProfileValue_t** DRAction_t::*describedPoints;
    int DRAction_t::*describedCount;
    TEProfileValue TEExperiment_t::*profile;
    int32_t TEExperiment_t::*generation;
    DRProfileValue_t* (*createPoint)(IRActionDef_t*, double, double);
};

const TEProfileSide TEPowerSide = {&IRActionDef_t::powerValues,      &IRActionDef_t::nrOfPowerValues,
                                   &TEAction_t::powerProfile,        &TEAction_t::nrOfPowerProfilePoints,
                                   &DRAction_t::powerProfile,        &DRAction_t::nrOfPowerProfile,
                                   &TEExperiment_t::powerProfile,    &TEExperiment_t::powerProfileGen,
                                   TECreatePowerProfileEntry};
const TEProfileSide TEDataRateSide = {&IRActionDef_t::dataRateValues,     &IRActionDef_t::nrOfDataRateValues,
                                      &TEAction_t::dataRateProfile,       &TEAction_t::nrOfDataRateProfilePoints,
                                      &DRAction_t::dataRateProfile,       &DRAction_t::nrOfDataRateProfile,
                                      &TEExperiment_t::dataRateProfile,   &TEExperiment_t::dataRateProfileGen,
                                      TECreateDataRateProfileEntry};

// The points of the profile that was in force and the start of its run, when the write-back
// continues it: another owner's start-context (else described) points, or the starting action's
// previous target. 0 when the entry starts from a single zero point instead.
int32_t TEPreviousProfilePoints(const TEProfileSide& side, const TEProfilesBefore& before, int32_t wasActive,
                                int32_t actionIndex, std::vector<DRProfileValue_t>* points, double* runStart)
{
    if (!wasActive || before.owner < 0) {
        return 0;
    }
    const TEAction_t* owner = TEAction[before.owner];
    int32_t count = 0;
    DRProfileValue_t** list = nullptr;
    if (before.owner != actionIndex) {
        count = owner->*side.contextCount;
        list = owner->*side.contextPoints;
        if (count == 0) {
            count = owner->description->*side.describedCount;
            list = owner->description->*side.describedPoints;
        }
        *runStart = owner->startTime;
    } else if (before.previousTarget != nullptr) {
        count = before.previousTarget->*side.entryCount;
        list = before.previousTarget->*side.entryPoints;
        *runStart = owner->previousStartTime;
    } else {
        return 0;
    }
    // A copy, since the points may be appended to the very list they are read from.
    for (int32_t i = 0; i < count; i++) {
        points->push_back(*list[i]);
    }
    return 1;
}

// No profile of the action: the profile in force is written into the entry as seen from the
// action's start (points already passed fold into one point at 0), or a single zero point; the
// entry then becomes the action's profile.
void TEWriteBackProfileInForce(TEExperiment_t* experiment, int32_t actionIndex, IRActionDef_t* entry,
                               const TEProfileSide& side, const TEProfilesBefore& before, int32_t wasActive,
                               const TEStateValue& valueBefore)
{
    TEAction_t* action = TEAction[actionIndex];
    std::vector<DRProfileValue_t> points;
    double runStart = 0.0;
    if (TEPreviousProfilePoints(side, before, wasActive, actionIndex, &points, &runStart)) {
        const double shift = action->startTime - runStart;
        for (const DRProfileValue_t& point : points) {
            const double deltaTime = std::max(0.0, point.deltaTime - shift);
            const int32_t count = entry->*side.entryCount;
            if (point.deltaTime <= shift + 1e-6 && count > 0) {
                DRProfileValue_t* last = (entry->*side.entryPoints)[count - 1];
                last->deltaTime = deltaTime;
                last->value = point.value;
            } else {
                side.createPoint(entry, deltaTime, point.value);
            }
        }
    } else {
        side.createPoint(entry, 0.0, 0.0);
    }
    experiment->profileOwner = actionIndex;
    action->profileTarget = entry;
    action->*side.contextPoints = entry->*side.entryPoints;
    action->*side.contextCount = entry->*side.entryCount;
    TEActivateProfile(&(experiment->*side.profile), entry->*side.entryCount, entry->*side.entryPoints,
                      action->startTime, 0, wasActive ? &valueBefore : nullptr);
    TEUpdateHasProfiles(experiment);
}

// The action's profile replaces one in force: the entry that received the previous owner's
// written-back points loses those from where the action's profile begins, keeping at least one.
void TECutPreviousTarget(const TEProfileSide& side, const TEProfilesBefore& before, int32_t actionIndex,
                         const IRActionDef_t* entry, const TEProfileValue& applied)
{
    if (before.owner < 0) {
        return;
    }
    const TEAction_t* action = TEAction[actionIndex];
    TEAction_t* owner = TEAction[before.owner];
    const int32_t ownedBefore = before.owner == actionIndex;
    IRActionDef_t* target = ownedBefore ? before.previousTarget : owner->profileTarget;
    if (target == nullptr || target == entry) {
        return;
    }
    const double runStart = ownedBefore ? action->previousStartTime : owner->startTime;
    const double cut = action->startTime - runStart + applied.points[0]->deltaTime - 1e-6;
    DRProfileValue_t** points = target->*side.entryPoints;
    int32_t* count = &(target->*side.entryCount);
    int32_t keep = 0;
    while (keep < *count && points[keep]->deltaTime < cut) {
        keep++;
    }
    keep = std::max(keep, 1);
    for (int32_t i = keep; i < *count; i++) {
        IRFreePlainRecord(points[i]);
    }
    *count = std::min(*count, keep);
    // The previous owner's start context may be that very list.
    if (!ownedBefore && owner->*side.contextPoints == points) {
        owner->*side.contextCount = *count;
    }
}

// Under the CORRECT and CHECK generation states the timeline entry is made to show the profile in
// force from the action's start.
void TEWriteBackProfile(TEExperiment_t* experiment, int32_t actionIndex, IRActionDef_t* entry,
                        const TEProfileSide& side, const TEProfilesBefore& before, int32_t wasActive,
                        const TEStateValue& valueBefore)
{
    const int32_t generation = experiment->*side.generation;
    if (generation != TE_GEN_CORRECT && generation != TE_GEN_CHECK) {
        return;
    }
    const TEProfileValue& profile = experiment->*side.profile;
    if (!profile.active) {
        TEWriteBackProfileInForce(experiment, actionIndex, entry, side, before, wasActive, valueBefore);
    } else if (wasActive) {
        TECutPreviousTarget(side, before, actionIndex, entry, profile);
    }
}

}  // namespace

void TECheckProfileAction(int32_t actionIndex, IRActionDef_t* actionDef)
{
    const TEAction_t* action = TEAction[actionIndex];
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    const TEProfilesBefore before = {experiment->profileOwner,
                                     experiment->profileOwner == actionIndex ? action->profileTarget : nullptr,
                                     experiment->powerProfile.active,
                                     experiment->dataRateProfile.active,
                                     experiment->powerProfile.current,
                                     experiment->dataRateProfile.current};
    experiment->profileOwner = TE_NONE_DEFINED;
    experiment->powerProfile.active = 0;
    experiment->dataRateProfile.active = 0;
    TEApplyExperimentProfile(experiment, &experiment->powerProfile, actionIndex, action->nrOfPowerProfilePoints,
                             action->powerProfile, before.powerWasActive, experiment->anyModulePowerProfileActive,
                             &experiment->modelledPower);
    TEApplyExperimentProfile(experiment, &experiment->dataRateProfile, actionIndex,
                             action->nrOfDataRateProfilePoints, action->dataRateProfile, before.dataRateWasActive,
                             experiment->anyModuleDataRateProfileActive, &experiment->modelledDataRate);
    if (actionDef != nullptr) {
        TEWriteBackProfile(experiment, actionIndex, actionDef, TEPowerSide, before, before.powerWasActive,
                           before.power);
        TEWriteBackProfile(experiment, actionIndex, actionDef, TEDataRateSide, before, before.dataRateWasActive,
                           before.dataRate);
    }
    TEApplyModuleProfiles(experiment, action);
    TEApplyFlowProfiles(experiment, action);
    TEApplyPIDProfiles(experiment, action);
    TEApplyGenerationState(experiment, &experiment->powerProfile, experiment->powerProfileGen,
                           experiment->anyModulePowerProfileActive);
    TEApplyGenerationState(experiment, &experiment->dataRateProfile, experiment->dataRateProfileGen,
                           experiment->anyModuleDataRateProfileActive);
}

namespace {

// A point allocated by the timeline reader, which frees it with the entry.
DRProfileValue_t* TEAppendProfilePoint(DRProfileValue_t*** points, int32_t* count, double deltaTime, double value)
{
    DRProfileValue_t* point = IRNewRecord<DRProfileValue_t>();
    point->deltaTime = deltaTime;
    point->value = value;
    IRAppendToList(points, count, point);
    return point;
}

}  // namespace

DRProfileValue_t* TECreatePowerProfileEntry(IRActionDef_t* actionDef, double deltaTime, double value)
{
    return TEAppendProfilePoint(&actionDef->powerValues, &actionDef->nrOfPowerValues, deltaTime, value);
}

DRProfileValue_t* TECreateDataRateProfileEntry(IRActionDef_t* actionDef, double deltaTime, double value)
{
    return TEAppendProfilePoint(&actionDef->dataRateValues, &actionDef->nrOfDataRateValues, deltaTime, value);
}

void TECreateNewVirtualChannelCommand(int32_t copy)
{
    TEVirtualChannelCommandsList = static_cast<TEVirtualChannelCommand_t*>(
        TEReallocateMemory(TEVirtualChannelCommandsList, TENrOfVirtualChannelCommands,
                           sizeof(TEVirtualChannelCommand_t), __FILE__, __LINE__));
    const int32_t index = TENrOfVirtualChannelCommands++;
    TEVirtualChannelCommand_t* command = &TEVirtualChannelCommandsList[index];
    *command = TEVirtualChannelCommand_t{};
    if (copy && index > 0) {
        const TEVirtualChannelCommand_t* previous = &TEVirtualChannelCommandsList[index - 1];
        QUORStringCopy(command->experiment, sizeof(command->experiment), previous->experiment);
        QUORStringCopy(command->channel, sizeof(command->channel), previous->channel);
        QUORStringCopy(command->action, sizeof(command->action), previous->action);
    }
}

namespace {

// The last command; opening a further one (a copy) first when the field is already given. The
// list may move when it grows, so the command is always looked up by its index.
TEVirtualChannelCommand_t* TELastCommand(int32_t openFurther)
{
    if (openFurther) {
        TECreateNewVirtualChannelCommand(1);
    }
    return &TEVirtualChannelCommandsList[TENrOfVirtualChannelCommands - 1];
}

int64_t TEVirtualChannelNumber(const TEActionParam_t* parameter)
{
    if (parameter->value.type == DR_VALUE_TEXT) {
        return TEParamIdentifier(parameter, 3081);
    }
    return TEParamNumber(&parameter->value);
}

}  // namespace

void TEUpdateVirtualChannelCommand(TEActionParam_t* parameter)
{
    if (TENrOfVirtualChannelCommands == 0) {
        return;
    }
    TEVirtualChannelCommand_t* command = TELastCommand(0);
    switch (parameter->description->resource) {
    case DR_RESOURCE_VC_PRIORITY:
        command->priorityGiven = 1;
        command->priority = static_cast<int32_t>(TEVirtualChannelNumber(parameter));
        break;
    case DR_RESOURCE_VC_ENABLE_FLAG:
        command->enableGiven = 1;
        command->enable = static_cast<int32_t>(TEVirtualChannelNumber(parameter));
        break;
    case DR_RESOURCE_VC_STORE_ID:
        if (parameter->value.type == DR_VALUE_TEXT) {
            command = TELastCommand(command->storeGiven);
            command->storeGiven = 1;
            QUORStringCopy(command->store, sizeof(command->store), parameter->value.text);
        }
        break;
    case DR_RESOURCE_VC_STORE_PRIORITY:
        command = TELastCommand(command->storePriorityGiven || command->volumeGiven);
        command->storePriorityGiven = 1;
        command->storePriority = static_cast<int32_t>(TEVirtualChannelNumber(parameter));
        break;
    case DR_RESOURCE_VC_DATA_VOLUME:
        command = TELastCommand(command->storePriorityGiven || command->volumeGiven);
        command->volumeGiven = 1;
        command->volume = TEParamAmount(parameter);
        break;
    case DR_RESOURCE_VC_ENTRY_UPDATE_FLAG: {
        command = TELastCommand(command->entryUpdateGiven);
        const int64_t flag = TEVirtualChannelNumber(parameter);
        if (flag > 2) {
            command->entryUpdateInvalid = 1;
        } else {
            command->entryUpdateGiven = 1;
            command->entryUpdate = static_cast<int32_t>(flag);
        }
        break;
    }
    default:
        break;
    }
}
