#include "QUORGlobal.h"

#include <cstdio>
#include <cstdlib>

#include "QUORMemoryUtils.h"

int32_t usingQUORNG = 0;
QUORLogMsgHook_t quorngLogMsg = nullptr;

void QUORFatalExit(int32_t memoryUser)
{
    QUORMemoryFatalUser = memoryUser;
    exit(1);
}
