// The conflicts of a step in the report files: one block per conflict in conflicts.out, and
// comment lines in the files that replay the timeline (actions.out, timeline.out and, for the
// command-buffer conflicts, MTL_resources.out). When the configuration names an event to relate
// times to (Resolve_to_event), each block in conflicts.out also names the nearest counted
// occurrence of that event and the time since it.
#ifndef OW_CONFLICTS_H
#define OW_CONFLICTS_H

#include <cstdint>
#include <cstdio>

// Which command-buffer conflicts OWWriteConflicts writes.
enum {
    OW_MTL_ALL = 0,
    OW_MTL_FIRST_ONLY = 1,
    OW_MTL_ALL_BUT_FIRST = 2
};

// The occurrences that conflicts may refer to: their indices in EHInputEventList and the state
// each sets (1 active).
extern int32_t* OWProcessEvent;
extern int32_t* OWProcessEventState;
extern int32_t OWNrOfProcessEvents;

// "NONE", "INFO", "WARNING", "ERROR", "FATAL" for severities 0 to 4, else "UNKNOWN".
const char* OWConflictSeverityText(int32_t severity);

// Writes the step's conflicts from index first to conflicts.out; with first above 0 also to
// actions.out and timeline.out.
void OWReportConflicts(int32_t first);
// Writes the step's conflicts from index first as comment lines: standalone ones (no action line
// written to the file in the step) with the time text, others pointing at the lines above.
// mtlOnly selects the command-buffer conflicts, which mtlMode narrows.
void OWWriteConflicts(FILE* stream, int32_t standalone, const char* timeText, int32_t mtlOnly, int32_t mtlMode,
                      int32_t first);

// Builds the references from the configuration's Resolve_to_event, or leaves them empty.
void OWBuildConflictEventReferences(void);
void OWFreeConflictEventReferences(void);

#endif
