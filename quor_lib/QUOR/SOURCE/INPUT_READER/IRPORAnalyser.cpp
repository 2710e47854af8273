#include "IRPORAnalyser.h"

// Not complete yet: no operation request is ever pending, so there is nothing to complete.
void IRPORFileCompleted(IRFileLevel_t* level)
{
    (void)level;
}
