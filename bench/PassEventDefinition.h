// The event PASS of the benchmarks that step or resolve passes: a continuous event from an
// input event file, in its state AOS while a pass is open and LOS after it.
#ifndef PASS_EVENT_DEFINITION_H
#define PASS_EVENT_DEFINITION_H

#include "EHEventDefs.h"
#include "EventHandler.h"
#include "QUORStringUtils.h"

inline void insertPassEventDefinition(void)
{
    EHEventDef_t* definition = EHCreateEventDef();
    definition->eventId = 1;
    QUORStringCopy(definition->eventName, EH_LABEL_LENGTH, "PASS");
    QUORStringCopy(definition->activeLabel, EH_LABEL_LENGTH, "AOS");
    QUORStringCopy(definition->inactiveLabel, EH_LABEL_LENGTH, "LOS");
    definition->eventType = EH_EVENT_FIXED;
    definition->stateType = EH_STATE_CONTINUOUS;
    EHInsertEventDef(definition);
}

#endif
