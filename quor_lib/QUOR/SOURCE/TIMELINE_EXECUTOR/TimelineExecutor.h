// Public face of the timeline executor: the seven functions through which the session driver
// initialises the executor from the read description and timeline, advances it one step at a
// time, finishes the run and releases everything; the execution state that the driver polls
// after each call; the clock of the run and the globals that the driver sets before it starts.
//
// The driver's protocol: set the message stream and the globals below, initialise (a state of
// 4 afterwards: only clean up); then, while the state is 1 or 2, per step: set
// TECurrentDateTime (the first step runs at the start time itself), the pre-step reset, the
// executor step, the reads of the report writers and the extension layer, the change reset;
// when the state is no longer 2: finish unless it is 4, and clean up in every case.
#ifndef TIMELINE_EXECUTOR_H
#define TIMELINE_EXECUTOR_H

#include <cstdint>

// Execution states.
enum {
    TE_STATE_NONE = 0,         // not initialised, or cleaned up
    TE_STATE_INITIALISED = 1,  // the first step is pending
    TE_STATE_RUNNING = 2,
    TE_STATE_COMPLETE = 3,     // the timeline has ended and only repeating actions are active
    TE_STATE_ABORTED = 4       // a message of at least the execution level was reported
};

extern int32_t TEExecutionState;

// The clock (seconds): the absolute date-time of the step (set by the driver), the same relative
// to the timeline reference date, the previous time and the length of the step. With
// TEHandleAdvanceTime set the step length is forced to TEAdvanceDeltaTime.
extern double TECurrentDateTime;
extern double TECurrentTime;
extern double TEPreviousTime;
extern double TEDeltaTime;
extern int32_t TEHandleAdvanceTime;
extern double TEAdvanceDeltaTime;

// Set by the driver before initialisation; the cleanup returns them to their values at load.
extern int32_t TESkipExecOnAdvance;  // entries that fell due before the step's start are not run
extern int32_t TESunDirAvailable;    // a sun direction is supplied to the constraint checks
extern int32_t TEProcessDualPass;    // event-driven constraints are left to a second pass
extern double TEStopAtDateTime;      // with TEStopTimeDefined: the end of the timeline by time
extern int32_t TEStopTimeDefined;

// Trigger identifier of the end of the timeline, -1 when no plug-in registered one.
extern int32_t TEEndOfTimelinePluginId;

void TimelineExecutorInitialise(void);
void TimelineExecutorTimeStepPreReset(void);
void TimelineExecutorTimeStep(void);
void TimelineExecutorTimeStepResetChanges(void);
void TimelineExecutorTimeStepReset(void);
void TimelineExecutorFinish(void);
void TimelineExecutorCleanup(void);

#endif
