#include "TimelineExecutor.h"

#include "QUORGlobal.h"
#include "TEActionHandler.h"
#include "TEActionRun.h"
#include "TEConstraintHandler.h"
#include "TEErrorHandler.h"
#include "TEFOVHandler.h"
#include "TEResourceHandler.h"
#include "TEStateHandler.h"
#include "TETimelineHandler.h"

int32_t TEExecutionState = TE_STATE_NONE;

double TECurrentDateTime = 0.0;
double TECurrentTime = 0.0;
double TEPreviousTime = 0.0;
double TEDeltaTime = 0.0;
int32_t TEHandleAdvanceTime = 0;
double TEAdvanceDeltaTime = 0.0;

int32_t TESkipExecOnAdvance = 0;
int32_t TESunDirAvailable = 0;
int32_t TEProcessDualPass = 0;
double TEStopAtDateTime = 0.0;
int32_t TEStopTimeDefined = 0;

int32_t TEEndOfTimelinePluginId = -1;

namespace {

// Codes with which the executor calls the step hook.
const unsigned int TE_STEP_HOOK_BEFORE_ENTRIES = 2;
const unsigned int TE_STEP_HOOK_AFTER_ENTRIES = 3;

// The hook is read at each call, so that one installed during the step is honoured.
void TECallStepHook(unsigned int code)
{
    if (quorngFunctionPtr != nullptr) {
        quorngFunctionPtr(code);
    }
}

// The change lists of a step, in the order in which they are released.
void TEResetStepChanges(void)
{
    TEResetModeChanges();
    TEResetModuleStateChanges();
    TEResetActionChanges();
    TEResetStateParamChanges();
    TEResetExperimentChanges();
    TEResetDataStoreChanges();
}

// Every change list and per-step value, as at initialisation and cleanup.
void TEResetAllChanges(void)
{
    TEResetModeChanges();
    TEResetModuleStateChanges();
    TEResetDataTransfers();
    TEResetActionChanges();
    TEResetStateParamChanges();
    TEResetExperimentChanges();
    TEResetDataStoreChanges();
    TEResetAvailableResources();
}

// The settings a driver gives before initialisation, as at load: a batch run's stop time would
// otherwise end a later run of the process at that time, and a setting of one driver would
// change the run of another that leaves it alone.
void TEResetRunSettings(void)
{
    TESkipExecOnAdvance = 0;
    TESunDirAvailable = 0;
    TEProcessDualPass = 0;
    TEStopAtDateTime = 0.0;
    TEStopTimeDefined = 0;
}

}  // namespace

void TimelineExecutorInitialise(void)
{
    TEResetDirectErrors();
    TEExecutionState = TE_STATE_NONE;

    TECreateConstraints();
    TECreateActions();
    TECreateStates();

    TEResetConflicts();
    TEResetConflictSeverity();

    TEInitialiseConstraints();
    TEInitialiseActions();
    TEInitialiseStates();
    TETimelineInitialise();

    TEResetAllChanges();

    if (TEExecutionState != TE_STATE_ABORTED) {
        TEExecutionState = TE_STATE_INITIALISED;
    }
}

void TimelineExecutorTimeStepPreReset(void)
{
    TEResetDirectErrors();
    // The conflicts of the initialisation stay for the first step's reports.
    if (TEExecutionState != TE_STATE_INITIALISED) {
        TEResetConflicts();
    }
    TEResetDataTransfers();
    TEResetAvailableResources();
}

void TimelineExecutorTimeStep(void)
{
    TETimelineTimeUpdate();
    TEResetActionTimeStep();
    TEUpdateAllActions();
    TECallStepHook(TE_STEP_HOOK_BEFORE_ENTRIES);
    TETimelineTimeStep();
    TECallStepHook(TE_STEP_HOOK_AFTER_ENTRIES);
    TECheckFOVStates();
    TEComputeResources();
}

void TimelineExecutorTimeStepResetChanges(void)
{
    TEResetStepChanges();
}

void TimelineExecutorTimeStepReset(void)
{
    TimelineExecutorTimeStepPreReset();
    TimelineExecutorTimeStepResetChanges();
}

void TimelineExecutorFinish(void)
{
    TEResetConflicts();
    TETimelineTimeFinish();
}

namespace {

void TEReleaseRun(void)
{
    TEResetAllChanges();
    TECleanupConstraints();
    TECleanupActions();
    TECleanupStates();
    TEResetConflicts();
    TEExecutionState = TE_STATE_NONE;
    TEResetErrorFile();
    TEResetRunSettings();
}

}  // namespace

void TimelineExecutorCleanup(void)
{
    const int32_t state = TEExecutionState;
    TEResetDirectErrors();
    // A run that was never initialised, or is cleaned up a second time, has nothing to report.
    // When the end-of-run checks abort the call (an internal error met by them), the records are
    // released before the abort goes on: they refer to those of the modules cleaned up next.
    try {
        TETimelineCleanup(state != TE_STATE_ABORTED && state != TE_STATE_NONE);
    } catch (...) {
        TETimelineCleanup(0);
        TEReleaseRun();
        throw;
    }
    TEReleaseRun();
}
