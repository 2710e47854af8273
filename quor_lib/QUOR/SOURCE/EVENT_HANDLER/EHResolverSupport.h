// Pieces shared by the steps of the event resolution: the propagation shift of an event
// reference, the buffered messages that show date-times, the closing Info that names what was
// being resolved, and the test of the highest severity against the execution level.
#ifndef EH_RESOLVER_SUPPORT_H
#define EH_RESOLVER_SUPPORT_H

#include <vector>

#include "EventHandler.h"
#include "InputReader.h"

// Occurrences are matched within this margin (seconds) of the resolution window.
#define EH_RESOLVE_MARGIN 0.5

// What a reference belongs to; selects the closing Info of a failed resolution.
enum EHResolveContext_t {
    EH_CONTEXT_TIMELINE = 0,
    EH_CONTEXT_POINTING = 1,
    EH_CONTEXT_CUSTOM = 2
};

// 1 while the highest buffered severity stays below the execution level.
int EHBelowExecutionLevel(void);
// Publishes the buffer from the reporting level when the highest severity reaches it and puts
// the module into error from the execution level; 1 when the severity stayed below that level.
int EHFinishResolution(void);
// Checks the resolver's low and high limits (absolute) against the window of the input events:
// 0 after the Error and its Infos, resolvingInfo naming what was resolved.
int EHCheckResolverRange(double low, double high, const char *resolvingInfo);
// The shift of the TIME_REF term alone: +PD, -PD, +2PD or -2PD, 0 for UTC.
double EHGetTimeRefShift(int timeRef);
// The whole shift of a reference: its delta when given plus its TIME_REF term.
double EHGetReferenceShift(const IREventEntry_t *event);
// Buffered messages without trace: a date-time (ITL layout) or an integer as the one argument.
void EHReportDateMessage(int severity, const char *format, double date);
void EHReportTwoDatesMessage(int severity, const char *format, double first, double second);
void EHReportCountMessage(int severity, const char *format, int count, const char *label);
// "When resolving timeline entry events" and its siblings.
void EHReportResolveContext(int context);
// Buffered Error "Unknown event state %s" with the closing Info: a reference to a label that no
// definition or state record knows.
void EHReportUnknownState(const char *stateLabel, int context);
// The position in an occurrence list (positions in EHInputEventList, the first one carrying a
// count) at which the occurrence with the count and the wanted state stands when the counts
// follow each other without gaps; -1 when it lies outside the list.
int EHGetCountPosition(const EHStateItem_s *stateItem, const int *indices, int nrOfIndices, int count, int wanted);
// One occurrence list (positions in EHInputEventList, in time order) and the record owning it.
struct EHOccurrenceList_t {
    const EHStateItem_s *owner;
    const int *indices;
    int nrOfIndices;
};
// 1 for a FIXED or GLOBAL event whose definition has sub-events (the parent of a group).
int EHIsGroupParent(const EHEventDef_t *definition);
// The lists of the members of a FIXED or GLOBAL group that have no sub-events, in list order.
std::vector<EHOccurrenceList_t> EHGetGroupLists(const EHStateItem_s *stateItem);
// The lists in which the occurrence of a counted reference is looked up: of every member of a
// group parent's group that has no sub-events, of the sub-event of a multi-event that the count
// selects, or of the state itself; none when the multi-event has no such sub-event.
std::vector<EHOccurrenceList_t> EHGetCountedLists(const EHStateItem_s *stateItem, int count);
// The date-time text of an absolute date-time in the ITL layout.
void EHFormatDate(char *text, double date);

#endif
