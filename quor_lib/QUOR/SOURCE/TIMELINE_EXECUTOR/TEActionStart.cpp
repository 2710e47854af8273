#include "TEActionStart.h"

TEActionChange_t* TEActionChange = nullptr;
int32_t TENrOfActionChanges = 0;

// Not complete yet: no action is started.
void TEStartAction(int32_t, int32_t, DRParameterCall_t**, int32_t, IRActionDef_t*, IRTimeEntry_t*, int32_t,
                   DRProfileValue_t**, int32_t, DRProfileValue_t**, int32_t, IRFlowProfile_t**, int32_t,
                   IRFlowProfile_t**, int32_t, IRFlowProfile_t**, int32_t, IRPIDProfile_t**, int32_t, char**)
{
}

// Not complete yet: no action is started.
int32_t TENewAction(int32_t, TECallValue_t*, int32_t, int32_t, int32_t, int32_t, IRActionDef_t*, IRTimeEntry_t*,
                    int32_t, DRProfileValue_t**, int32_t, DRProfileValue_t**, int32_t, IRFlowProfile_t**, int32_t,
                    IRFlowProfile_t**, int32_t, IRFlowProfile_t**, int32_t, IRPIDProfile_t**, int32_t, char**)
{
    return 0;
}

// Not complete yet: no observation record is closed.
void TETerminateAnyActiveObservation(TEAction_t*, int32_t)
{
}

// Not complete yet: no observation record is opened.
void TECheckObservationsShallBeProcessed(TEAction_t*, int32_t, char**)
{
}

// Not complete yet: no change record is made.
void TECreateActionChangeRecord(TEAction_t*, TEActionChange_t** record)
{
    *record = nullptr;
}

// Not complete yet: no change record is made.
void TEAddActionChangeRecord(TEAction_t*, TEActionChange_t** record)
{
    *record = nullptr;
}
