// The lines of pointing timelines that the entry grammar hands over: flight-dynamics request
// blocks, custom pointing blocks and plan header parameters.
#ifndef IR_POINTING_LINES_H
#define IR_POINTING_LINES_H

// When a flight-dynamics request block is open in the current file, has the rest of its
// parameters ignored.
void IRIgnoreRemainingParams(void);

#endif
