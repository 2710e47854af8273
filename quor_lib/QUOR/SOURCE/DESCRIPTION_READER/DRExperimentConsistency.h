// The first pass of the consistency check over one experiment: its global actions and
// constraints, fields of view, areas, parameters, modules with their states, modes, actions,
// constraints, data flow and factor parameters. It marks global actions and parameters and
// command parameters, and collects the labels that must be unique across experiments.
#ifndef DR_EXPERIMENT_CONSISTENCY_H
#define DR_EXPERIMENT_CONSISTENCY_H

#include "DescriptionReader.h"

// What the first pass keeps from one experiment to the next: the settings read when the check
// starts and the labels of global actions and parameters (with the experiments of the
// parameters) collected for the uniqueness tests across experiments.
typedef struct DRFirstPass_t {
    int checkGlobalList;
    int sequenceIsGlobal;
    int commandIsGlobal;
    char *globalActions;
    int nrOfGlobalActions;
    char *globalParameters;
    int nrOfGlobalParameters;
    char *globalParameterExperiments;
    int nrOfGlobalParameterExperiments;
} DRFirstPass_t;

void DRCheckExperimentConsistency(DRExperiment_t *experiment, DRFirstPass_t *pass);

// Each label must name a constraint of the experiment; the Info names place (already filled).
void DRCheckConstraintReferences(const char *experiment, int count, char **labels, const char *place);

// 1 when a setting that is read at each use is on (its boolean is exactly 1).
int DRIsSettingOn(int setting);

#endif
