// Related events: a base event contains other events, which are active only while the base is
// active. After the input event file is read, the occurrences that this implies are inserted:
// a contained event is made active at the start of each base interval unless its first
// occurrence in the interval is an activation, and inactive at the end of the interval unless
// it was deactivated after its last activation.
#ifndef EH_RELATED_EVENTS_H
#define EH_RELATED_EVENTS_H

void EHCorrectRelatedEvents(void);

#endif
