// The change reports and state tables: one line per change of the step in mode_changes.out,
// MS_changes.out, action_changes.out and SP_changes.out; the tables of modes, module states and
// state parameters, with a row on the first step and on every step with a change of their kind.
#ifndef OW_CHANGE_REPORTS_H
#define OW_CHANGE_REPORTS_H

// The column headers of modes.out, module_states.out and state_params.out (at initialise).
void OWPrintStateTableHeaders(void);
// The change lines of the step in the four change files.
void OWWriteChangeLines(void);
// The table rows of the step (first step, or a change of the table's kind).
void OWWriteStateTableRows(void);

#endif
