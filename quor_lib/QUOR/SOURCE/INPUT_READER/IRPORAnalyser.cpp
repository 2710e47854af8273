#include "IRPORAnalyser.h"

// Not complete yet: the lines of request files are not analysed.
void IRHandlePORLine(const char* line, int32_t nrOfPhysicalLines, const int32_t* lineNumbers,
                     const int32_t* startPositions)
{
    (void)line;
    (void)nrOfPhysicalLines;
    (void)lineNumbers;
    (void)startPositions;
}

// Not complete yet: no operation request is ever pending, so there is nothing to complete.
void IRPORFileCompleted(IRFileLevel_t* level)
{
    (void)level;
}
