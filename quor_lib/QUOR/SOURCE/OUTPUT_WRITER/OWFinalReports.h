// The input versions, command resources and final states: versions.out (at initialise), the
// rows of MTL_resources.out (one per closed command period, and the last ones at the finish)
// and final_states.out (at the finish).
#ifndef OW_FINAL_REPORTS_H
#define OW_FINAL_REPORTS_H

void OWWriteVersionsFile(void);
void OWPrintMTLResourcesHeader(void);
// The row of a command period that the executor closed in this step.
void OWWriteMTLResourcesRow(void);
// The rows of the current and the last command period, with their conflicts.
void OWWriteMTLResourcesFinish(void);
void OWWriteFinalStates(void);

#endif
