// The timeline handler of the executor: it walks the read input timeline in time order, applies
// its initial values, advances the clock, counts MTL commands in periods of the MAX_MTL_SIZE
// resource, starts the entries that fall due, tracks the current pointing request, detects the
// end of the timeline, and keeps the observation and executed pointing-request records.
#ifndef TE_TIMELINE_HANDLER_H
#define TE_TIMELINE_HANDLER_H

#include <cstdint>

#include "TEStateHandler.h"

struct EHStateItem_s;

// One observation opened by an action with an observation identifier.
typedef struct TEObservationID_t {
    char observationID[TE_LABEL_LENGTH];
    double startTime;  // seconds after the timeline reference date
    int32_t ended;
    double duration;
    int32_t experimentIndex;
    int32_t pointingDefined;  // a pointing request was current (assigned)
    int32_t pointingIndex;    // that merged pointing request
} TEObservationID_t;

// One executed pointing request.
typedef struct TEPointingRequest_t {
    int32_t pointingIndex;  // index of the merged pointing request
    double startTime;       // seconds after the timeline reference date
    int32_t ended;
    double duration;
} TEPointingRequest_t;

// Next timeline entry to examine; every entry before it was run, skipped or passed over.
extern int32_t TECurrentTimelineEntry;

// MTL commands: executed in the step; the open period; the period closed last (redundancy);
// the run; the period to report in this step; the last period, reported at the end. The
// per-experiment arrays hold TENrOfExperiments counts.
extern uint32_t TENrOfExecutedMTLCmds;
extern uint32_t* TEExpNrOfExecutedMTLCmds;
extern int32_t TEHasCurrentPeriod;
extern double TECurrentPeriodTime;
extern int32_t TECurrentHasResource;
extern uint32_t TECurrentResourceValue;
extern uint32_t TECurrentNrOfMTLCmds;
extern uint32_t* TEExpNrOfMTLCmds;
extern int32_t TEHasPreviousPeriod;
extern double TEPreviousPeriodTime;
extern int32_t TEPreviousHasResource;
extern uint32_t TEPreviousResourceValue;
extern uint32_t TEPreviousNrOfMTLCmds;
extern uint32_t* TEExpPreviousNrOfMTLCmds;
extern uint32_t* TEExpPreviousTotalNrOfMTLCmds;
extern uint32_t TETotalNrOfMTLCmds;
extern uint32_t* TEExpTotalNrOfMTLCmds;
extern int32_t TEReportMTLResources;
extern double TEMTLResourcesTime;
extern int32_t TEMTLResourcesDefined;
extern uint32_t TEMTLResourcesValue;
extern uint32_t TEMTLResourcesNrOfCmds;
extern uint32_t TEMTLResourcesTotal;
extern uint32_t* TEMTLExpResourcesNrOfCmds;
extern uint32_t* TEMTLExpResourcesTotal;
extern int32_t TEReportLastResources;
extern int32_t TELastResourcesDefault;
extern double TELastResourcesTime;
extern int32_t TELastResourcesDefined;
extern uint32_t TELastResourcesValue;
extern uint32_t TELastResourcesNrOfCmds;
extern uint32_t* TEExpLastResourcesNrOfCmds;
extern uint32_t* TEExpLastResourcesTotal;

// Pointing tracking.
extern int32_t TECurrentPTRIndex;     // merged pointing request under consideration
extern int32_t TECurrentPTRDefined;   // the current time lies inside it
extern int32_t TECurrentSlewDefined;  // the current time lies in the gap after it
extern int32_t TECurrentPTRChanged;   // one of the two changed in this step

// Event states that close latency periods and open and close passes, with the state (1 active,
// 0 inactive) that the configured label names.
extern EHStateItem_s* TEEoPStateItemPtr;
extern int32_t TEEoPEventState;
extern EHStateItem_s* TEPassSoPStateItemPtr;
extern int32_t TEPassSoPEventState;
extern EHStateItem_s* TEPassEoPStateItemPtr;
extern int32_t TEPassEoPEventState;

// The end was reached while actions still ran, and the end-of-timeline trigger has fired.
extern int32_t TEStopCriteraMet;

// Observation and executed pointing-request records (freed with the actions).
extern TEObservationID_t** TEObservationID;
extern int32_t TENrOfObservationIDs;
extern TEPointingRequest_t** TEPointingRequest;
extern int32_t TENrOfPointingRequests;

void TETimelineInitialise(void);
void TETimelineTimeUpdate(void);
void TETimelineTimeStep(void);
void TETimelineTimeFinish(void);
void TETimelineCleanup(int32_t checkRemaining);
// MTL commands of an experiment in the open period and in the run; a negative index gives the
// totals of all experiments, an index at or above TENrOfExperiments 0.
uint32_t TETimelineGetMTLCmdsPeriod(int32_t experimentIndex);
uint32_t TETimelineGetMTLCmdsTotal(int32_t experimentIndex);

#endif
