#include "QUORGlobal.h"

#include <cstdio>
#include <cstdlib>

#include "QUORMemoryUtils.h"

int32_t usingQUORNG = 0;
QUORLogMsgHook_t quorngLogMsg = nullptr;

// Hooks of the extension layer used by the event handler.
QUORNGTriggerHook_t QUORNG_PluginAPI = nullptr;
QUORNGTriggerHook_t QUORNG_DeactivationPtr = nullptr;
QUORNGEventHook_t quorngGenerateExternalEventDefs = nullptr;
QUORNGEventHook_t quorngGenerateExternalEvents = nullptr;
QUORNGEventHook_t quorngCheckEvents = nullptr;

void QUORFatalExit(int32_t memoryUser)
{
    QUORMemoryFatalUser = memoryUser;
    exit(1);
}
