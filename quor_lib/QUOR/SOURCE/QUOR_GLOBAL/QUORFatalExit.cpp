// The one end of the engine core's Fatal messages: the call is aborted, never the process.
#include "QUORGlobal.h"

#include "QUORAbortedCall.h"
#include "QUORMemoryUtils.h"

void QUORFatalExit(int32_t memoryUser, const char* text)
{
    QUORMemoryFatalUser = memoryUser;
    throw QUORAbortedCall(text);
}
