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
