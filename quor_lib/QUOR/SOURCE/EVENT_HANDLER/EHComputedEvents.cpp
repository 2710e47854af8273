/*
 * Keeps one replaceable computation function for each of three event types in file-level slots.
 * Registration overwrites a slot, initialisation fills only the empty ones with the defaults at
 * the end, and the getters hand out whatever is there. A getter can therefore return null before
 * initialisation or after a reset.
 */
#include "EHComputedEvents.h"

#include "EHErrorHandler.h"

namespace {

EHComputeFunction_t EHComputeGlobal = nullptr;
EHComputeFunction_t EHComputePTB = nullptr;
EHComputeFunction_t EHComputeQUOR = nullptr;

// No computation handles the event: an Error naming its ID when it is of the expected type.
int EHReportNotHandled(const EHStateItem_s *stateItem, int eventType, const char *format, int internalError)
{
    const EHEventDef_t *definition = stateItem->eventDef;
    // A default called for another event type is an internal inconsistency. EHReportInternalError
    // throws, so the message below is reached only when the type fits.
    if (definition->eventType != eventType) {
        EHReportInternalError(internalError);
    }
    EHReportErrorInt(1, QUOR_ERROR, QUOR_TRACE_NONE, format, definition->eventId);
    return 0;
}

}  // namespace

void EHRegisterComputeGlobal(EHComputeFunction_t function)
{
    EHComputeGlobal = function;
}

void EHRegisterComputePTB(EHComputeFunction_t function)
{
    EHComputePTB = function;
}

void EHRegisterComputeQUOR(EHComputeFunction_t function)
{
    EHComputeQUOR = function;
}

EHComputeFunction_t EHGetComputeGlobalEvent(void)
{
    return EHComputeGlobal;
}

EHComputeFunction_t EHGetComputePTBEvent(void)
{
    return EHComputePTB;
}

EHComputeFunction_t EHGetComputeQUOREvent(void)
{
    return EHComputeQUOR;
}

// A function registered earlier survives, since only null slots are filled. One registered later
// simply replaces the default, so either order works.
void EHInitialiseComputeEvents(void)
{
    if (EHComputeGlobal == nullptr) {
        EHComputeGlobal = EHComputeGlobalEvent;
    }
    if (EHComputePTB == nullptr) {
        EHComputePTB = EHComputePTBEvent;
    }
    if (EHComputeQUOR == nullptr) {
        EHComputeQUOR = EHComputeQUOREvent;
    }
}

void EHResetComputeEvents(void)
{
    EHComputeGlobal = nullptr;
    EHComputePTB = nullptr;
    EHComputeQUOR = nullptr;
}

// Like the two defaults below it, returns 0, which ends the step's computation after the direct
// Error.
int EHComputeGlobalEvent(EHStateItem_s *stateItem)
{
    return EHReportNotHandled(stateItem, EH_EVENT_GLOBAL, "Global event ID %d not handled in computation", 5001);
}

int EHComputePTBEvent(EHStateItem_s *stateItem)
{
    return EHReportNotHandled(stateItem, EH_EVENT_PTB, "PTB event ID %d not handled in computation", 5002);
}

int EHComputeQUOREvent(EHStateItem_s *stateItem)
{
    return EHReportNotHandled(stateItem, EH_EVENT_QUOR, "QUOR event ID %d not handled in computation", 5003);
}
