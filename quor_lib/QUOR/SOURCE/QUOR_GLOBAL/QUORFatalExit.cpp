// The one exit path of the engine core, in a file of its own so that a build which must not
// end the process (the fuzz targets) can link its own replacement instead.
#include "QUORGlobal.h"

#include <cstdlib>

#include "QUORMemoryUtils.h"

void QUORFatalExit(int32_t memoryUser)
{
    QUORMemoryFatalUser = memoryUser;
    exit(1);
}
