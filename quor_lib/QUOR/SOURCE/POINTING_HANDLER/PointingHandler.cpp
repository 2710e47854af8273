#include "PointingHandler.h"

// Not complete yet: requests are not checked against each other; every one may be appended.
int32_t PHCheckRequest(IRTimelineEntry_t* current, IRTimelineEntry_t* previous)
{
    (void)current;
    (void)previous;
    return 1;
}

// Not complete yet: the lines of a flight-dynamics block are not read and complete nothing.
int32_t PHProcessZEMBLAFDRequest(IRKeywordLine_t* line, IRFileLevel_t* level)
{
    (void)line;
    (void)level;
    return 0;
}

// Not complete yet: no request is merged, so the merged timing and slew lists stay as they are.
void PHMergePointingRequests(int32_t checkAllMerged)
{
    (void)checkAllMerged;
}
