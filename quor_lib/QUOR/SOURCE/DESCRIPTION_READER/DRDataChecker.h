// Checks of the completed description records as a whole: the completion of parameter values
// from their value aliases, and the consistency check.
#ifndef DR_DATA_CHECKER_H
#define DR_DATA_CHECKER_H

// 1 at load; once DRDisableDataCheck ran, the reader skips the consistency check.
extern int DRDoDataCheck;

void DRDisableDataCheck(void);

// Checks that the records fit together: data buses, then each experiment (its labels,
// references, modules, modes, parameters, actions and constraints), the labels that must be
// unique across experiments, and last the data handling records, which depend on the mass
// memories marked on the way. Everything found goes to the message buffer as Errors with
// their Infos; the check goes on after each. On the way it marks global actions and parameters,
// command parameters and mass memories, types the values it accepts and sums the sizes of the
// mass memories.
void DRCheckDataConsistency(void);

// Gives each value alias's text to the parameter value of its number (which makes the parameter
// an engineering TEXT parameter); reports aliases without such a value or whose value has a text.
void DRCheckParamValueAliases(void);

#endif
