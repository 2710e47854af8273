// Checks of the completed description records as a whole.
#ifndef DR_DATA_CHECKER_H
#define DR_DATA_CHECKER_H

// 1 at load; once DRDisableDataCheck ran, the reader skips the consistency check.
extern int DRDoDataCheck;

void DRDisableDataCheck(void);
// Checks that the records fit together; everything found goes to the message buffer.
void DRCheckDataConsistency(void);
// Completes the parameter values from the value aliases of their parameters.
void DRCheckParamValueAliases(void);

#endif
