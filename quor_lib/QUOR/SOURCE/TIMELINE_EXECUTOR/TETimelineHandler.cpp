#include "TETimelineHandler.h"

#include "InputReader.h"
#include "TimelineExecutor.h"

int32_t TECurrentTimelineEntry = 0;

uint32_t TENrOfExecutedMTLCmds = 0;
uint32_t* TEExpNrOfExecutedMTLCmds = nullptr;
int32_t TEHasCurrentPeriod = 0;
double TECurrentPeriodTime = 0.0;
int32_t TECurrentHasResource = 0;
uint32_t TECurrentResourceValue = 0;
uint32_t TECurrentNrOfMTLCmds = 0;
uint32_t* TEExpNrOfMTLCmds = nullptr;
int32_t TEHasPreviousPeriod = 0;
double TEPreviousPeriodTime = 0.0;
int32_t TEPreviousHasResource = 0;
uint32_t TEPreviousResourceValue = 0;
uint32_t TEPreviousNrOfMTLCmds = 0;
uint32_t* TEExpPreviousNrOfMTLCmds = nullptr;
uint32_t* TEExpPreviousTotalNrOfMTLCmds = nullptr;
uint32_t TETotalNrOfMTLCmds = 0;
uint32_t* TEExpTotalNrOfMTLCmds = nullptr;
int32_t TEReportMTLResources = 0;
double TEMTLResourcesTime = 0.0;
int32_t TEMTLResourcesDefined = 0;
uint32_t TEMTLResourcesValue = 0;
uint32_t TEMTLResourcesNrOfCmds = 0;
uint32_t TEMTLResourcesTotal = 0;
uint32_t* TEMTLExpResourcesNrOfCmds = nullptr;
uint32_t* TEMTLExpResourcesTotal = nullptr;
int32_t TEReportLastResources = 0;
int32_t TELastResourcesDefault = 0;
double TELastResourcesTime = 0.0;
int32_t TELastResourcesDefined = 0;
uint32_t TELastResourcesValue = 0;
uint32_t TELastResourcesNrOfCmds = 0;
uint32_t* TEExpLastResourcesNrOfCmds = nullptr;
uint32_t* TEExpLastResourcesTotal = nullptr;

int32_t TECurrentPTRIndex = 0;
int32_t TECurrentPTRDefined = 0;
int32_t TECurrentSlewDefined = 0;
int32_t TECurrentPTRChanged = 0;

EHStateItem_s* TEEoPStateItemPtr = nullptr;
int32_t TEEoPEventState = 0;
EHStateItem_s* TEPassSoPStateItemPtr = nullptr;
int32_t TEPassSoPEventState = 0;
EHStateItem_s* TEPassEoPStateItemPtr = nullptr;
int32_t TEPassEoPEventState = 0;

int32_t TEStopCriteraMet = 0;

TEObservationID_t** TEObservationID = nullptr;
int32_t TENrOfObservationIDs = 0;
TEPointingRequest_t** TEPointingRequest = nullptr;
int32_t TENrOfPointingRequests = 0;

// Not complete yet: only the walk and the clock start; no initial value is applied.
void TETimelineInitialise(void)
{
    TECurrentTimelineEntry = 0;
    TECurrentTime = TECurrentDateTime - IRGetTimelineRefDate();
}

// Not complete yet: only the clock advances.
void TETimelineTimeUpdate(void)
{
    TEPreviousTime = TECurrentTime;
    TECurrentTime = TECurrentDateTime - IRGetTimelineRefDate();
    TEDeltaTime = TECurrentTime - TEPreviousTime;
    if (TEHandleAdvanceTime) {
        TEDeltaTime = TEAdvanceDeltaTime;
        TEPreviousTime = TECurrentTime - TEAdvanceDeltaTime;
    }
}

// Not complete yet: only the first step starts the run; no entry is started.
void TETimelineTimeStep(void)
{
    if (TEExecutionState == TE_STATE_INITIALISED) {
        TEExecutionState = TE_STATE_RUNNING;
    }
}

// Not complete yet: nothing is closed.
void TETimelineTimeFinish(void)
{
}

// Not complete yet: nothing is reported or stopped.
void TETimelineCleanup(int32_t)
{
}

// Not complete yet: no command is counted.
uint32_t TETimelineGetMTLCmdsPeriod(int32_t)
{
    return 0;
}

// Not complete yet: no command is counted.
uint32_t TETimelineGetMTLCmdsTotal(int32_t)
{
    return 0;
}
