// Cross-check of the configuration against the experiment descriptions and the loaded events:
// drops what belongs to experiments that are not simulated, binds resources, output formats,
// resources reports and event names to the records of the description reader and the event
// handler, builds the orbit table and reports what does not fit.
#ifndef CR_DATA_CHECKER_H
#define CR_DATA_CHECKER_H

#include "QUORGlobal.h"

struct EHStateItem_s;

// Derived, left and right event state of each derived event, while derived events are checked.
extern EHStateItem_s **CRDerivedEventStateList;
extern EHStateItem_s **CRLeftEventStateList;
extern EHStateItem_s **CRRightEventStateList;

// Empties the message buffer, drops the entries of experiments that are not simulated, runs
// the checks, publishes the messages when anything above Debug was reported and answers the
// highest severity.
QUORErrorSeverity_t ConfigReaderCrossCheck(int checkDescriptions, int checkEvents);

// The checks against the descriptions (first switch) and the events (second switch).
void CRCrossCheckData(int checkDescriptions, int checkEvents);

// 1 when following the left and right events of derived event index leads through more
// derived events than exist.
int CRCheckEventRecursion(int index, int depth);

#endif
