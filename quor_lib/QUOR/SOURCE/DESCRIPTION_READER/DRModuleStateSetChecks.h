// The check of a mode's module-state set: every entry must name a known module and state; within
// a condition group a module may not be given twice with the same state or with and without NOT;
// an unconditional set names each module once.
#ifndef DR_MODULE_STATE_SET_CHECKS_H
#define DR_MODULE_STATE_SET_CHECKS_H

#include "DescriptionReader.h"

// Checks the nrOfEntries entries of the module-state set of the mode labelled mode; every entry
// is reported with its first finding.
void DRCheckModuleStateList(int nrOfEntries, DRModuleStateRef_t **entries, DRExperiment_t *experiment,
                            const char *experimentLabel, const char *mode);

#endif
