#include "QUORGlobal.h"

int32_t usingQUORNG = 0;
QUORLogMsgHook_t quorngLogMsg = nullptr;
