// The event resolution of the input timeline reader's lists: every entry, pointing request,
// custom attitude record and file time range given relative to an event becomes an absolute
// time (or, in the second mode, a counted reference to a POR event) against the loaded input
// events; the closest-event pass does the reverse. The exported operations are declared in
// EventHandler.h; these are the steps they are made of.
#ifndef EH_EVENT_RESOLVER_H
#define EH_EVENT_RESOLVER_H

#include "EventHandler.h"
#include "InputReader.h"

// One reference to be matched against the occurrences of a state record. record is the custom
// attitude record resolved in custom mode (no copies are made then), else null.
struct EHMatchRequest_t {
    IRTimelineEntry_t *entry;
    IREventEntry_t *event;
    int isPointing;
    int entryIndex;
    EHStateItem_s *stateItem;
    int wanted;  // 1 active, 0 inactive
    double windowStart;
    double windowEnd;
    double low;
    double high;
    int hasEarliestLatest;  // a window reference: earliest and latest are absolute date-times
    double earliest;
    double latest;
    int minNr;
    int maxNr;
    int countGiven;
    int count;
    IRCustomRecord_t *record;
};

// Resolves one event-based entry of a list with the window and limits of its list.
void EHResolveEventEntry(IRTimelineEntry_t *entry, IREventEntry_t *event, int isPointing, int entryIndex, int toTimes,
                         double windowStart, double windowEnd, double low, double high);
// Copies the entry once per matching occurrence with an absolute time (in custom mode, gives the
// record the time of the single match) and deletes the referring entry; answers the number of
// matches.
int EHResolveToTimeEntries(const EHMatchRequest_t *request);
// The same, each copy a counted reference to the POR label of its occurrence.
int EHResolveToCountedEvents(const EHMatchRequest_t *request);

// A deep copy of the entry, its info messages included, appended to the end of its list; the
// answer is its index there.
int EHCloneEntry(IRTimelineEntry_t *entry, int isPointing, IRTimelineEntry_t **copy);
// Frees the entry at an index of its list and empties the slot.
void EHDeleteEntry(int index, int isPointing);
// Removes the emptied slots of a list, keeping the order of the rest.
void EHCompactList(int isPointing);

// The absolute time of a counted reference given as its parts (UTC): 1 when found.
int EHGetCountedEventTime(const char *stateLabel, const char *experiment, const char *item, int count,
                          int hasDelta, double delta, double *time);
// The flight-dynamics start and end events of the pointing input.
void EHResolveZEMBLAFDEvents(void);

// The custom attitude blocks and the GSEP attitude files.
void EHResolveCustomPointing(void);
void EHValidateCustomPointing(void);
void EHValidateGSEPPointing(void);

// The pointing request flags from the configured event pairs.
void EHResolvePTRFlags(void);

// The closest-event pass: 0 when it stopped on an error.
int EHResolveToClosestEvent(int headerOnly, int customOnly);

#endif
