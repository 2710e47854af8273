// The fuzz build's exit path of the engine core, linked in place of the one that ends the
// process: an orderly Fatal exit ends the input (quorfuzz::runInput catches it), not the fuzzer.
#include "FuzzSupport.h"
#include "QUORGlobal.h"
#include "QUORMemoryUtils.h"

void QUORFatalExit(int32_t memoryUser)
{
    QUORMemoryFatalUser = memoryUser;
    throw quorfuzz::FatalExit{memoryUser};
}
