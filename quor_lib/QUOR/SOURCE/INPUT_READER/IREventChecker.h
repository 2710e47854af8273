// The check of every event reference that the reader collected against the loaded event
// definitions: whether each event state label is defined and whether the EXP and ITEM of the
// reference fit the kind of event. The lists are left as they are.
#ifndef IR_EVENT_CHECKER_H
#define IR_EVENT_CHECKER_H

#include "InputReader.h"

// Resets the reader's message buffer, checks every reference, publishes the messages when
// something above Debug was found and answers the highest severity.
QUORErrorSeverity_t InputReaderCheckEvents(void);
// Checks the references of the timeline entries, the relative header of a request file, the
// pointing requests, the flight-dynamics start and end and the attitude records, in this order.
void IRCheckEvents(void);
// Checks one reference; context is the Info reported after each Error. Answers 1 when it is good.
int32_t IRCheckEventEntry(const IREventEntry_t* reference, const char* context);

#endif
