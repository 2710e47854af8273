// The executed actions written back as instrument timeline lines: actions.out gets every action
// started in the step, timeline.out the actions that the timeline itself started (not repeated,
// not called by another action, not modelling actions), each followed there by a comment on the
// event it was resolved from.
#ifndef OW_ACTION_LINES_H
#define OW_ACTION_LINES_H

#include <cstdint>
#include <cstdio>

#include "TEActionStart.h"

// The action lines of the step in actions.out and timeline.out; sets OWNrOfWrittenActions and
// OWNrOfWrittenTLActions.
void OWWriteActionLines(void);
// One action line, aligned on the report files' alignment columns; timelineFile adds the
// resolved-event comment.
void OWWriteActionChange(FILE* stream, const char* timeText, const TEActionChange_t* change, int32_t timelineFile);

#endif
