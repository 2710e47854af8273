#include "QUORGlobal.h"

int32_t usingQUORNG = 0;
QUORLogMsgHook_t quorngLogMsg = nullptr;

// Hooks of the command-generation layer called by the input timeline reader.
QUORParseXmlTimelineHook_t quorngParseXmlTimeline = nullptr;
QUORReadResourceBaselineHook_t quorngReadResourceBaseline = nullptr;
QUORCrossCheckObservationHook_t quorngCrossCheckObservation = nullptr;
QUORCrossCheckActivityHook_t quorngCrossCheckActivity = nullptr;
QUORGetActivityParameterHook_t quorngGetActivityParameter = nullptr;
QUORCheckDefinitionParameterHook_t quorngCheckObservationParameter = nullptr;
QUORCheckDefinitionParameterHook_t quorngCheckActivityParameter = nullptr;
QUORStoreEventBasedObsHook_t quorngStoreEventBasedObs = nullptr;
// End of the command-generation hooks.

// Hooks of the extension layer called by the event handler.
QUORNGTriggerHook_t QUORNG_PluginAPI = nullptr;
QUORNGTriggerHook_t QUORNG_DeactivationPtr = nullptr;
QUORNGEventHook_t quorngGenerateExternalEventDefs = nullptr;
QUORNGEventHook_t quorngGenerateExternalEvents = nullptr;
QUORNGEventHook_t quorngCheckEvents = nullptr;
QUORParseXmlEventsHook_t quorngParseXmlEvents = nullptr;
// End of the event handler's hooks.

// Hooks of the extension layer and of the command-generation layer called by the timeline
// executor and the event resolution.
QUORNGStepHook_t quorngFunctionPtr = nullptr;
QUORPowerModelInitHook_t quorng_PowerModel_init = nullptr;
QUORPowerModelLoadHook_t quorng_PowerModel_addExperimentPowerLoad = nullptr;
QUORPowerModelUpdateHook_t quorng_PowerModel_update = nullptr;
QUORNGEventHook_t quorngResolveEventBasedObs = nullptr;
QUORBaselineUpdateHook_t quorngUpdateResourceBaseline = nullptr;
QUORExpPowerResourceHook_t quorngGetExpPowerResource = nullptr;
QUORExpDataRateResourceHook_t quorngGetExpDataRateResource = nullptr;
QUORExpDataVolumeResourceHook_t quorngGetExpDataVolumeResource = nullptr;
QUORExpBaselineCheckHook_t quorngCheckExpResourceBaseline = nullptr;
QUORModuleBaselineCheckHook_t quorngCheckModuleResourceBaseline = nullptr;
// End of the executor's hooks.

// Hooks of the extension layer called by the report writers.
QUORPowerModelFlagHook_t quorng_PowerModel_isAvailable = nullptr;
QUORPowerModelFlagHook_t quorng_PowerModel_hasBattery = nullptr;
QUORPowerModelValueHook_t quorng_PowerModel_getBatteryDoD = nullptr;
QUORNGOutputWritersHook_t quorngOutputWritersInit = nullptr;
QUORNGOutputWritersHook_t quorngOutputWritersTimeStep = nullptr;
QUORNGOutputWritersHook_t quorngOutputWritersFinish = nullptr;
QUORNGOutputWritersHook_t quorngOutputWritersCleanup = nullptr;
// End of the report writers' hooks.

// File writers of the command-generation layer offered to a host.
QUORWriteBaselineFileHook_t quorngWriteBaselineFile = nullptr;
QUORGenerateEventFileHook_t quorngGenerateEventFile = nullptr;
