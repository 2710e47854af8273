// Checks of the event references of the descriptions against the loaded event definitions
// and event states: the event conditions of constraints, the events that bound the
// housekeeping data volume and the output events of every experiment.
#ifndef DR_EVENT_CHECKER_H
#define DR_EVENT_CHECKER_H

// Reports every faulty reference as an Error followed by an Info that says where it is,
// without file trace; changes no record.
void DRCheckEvents(void);

#endif
