// The first pass of the consistency check over the actions of an experiment: which actions and
// parameters the settings make global, and the checks of each action (its type and run
// actions, parameters, variables, computations, resources, data flow, profiles, observation
// identifiers, updates, constraints, run start time and run timing, and its identifier when it
// is global).
#ifndef DR_ACTION_CONSISTENCY_H
#define DR_ACTION_CONSISTENCY_H

#include "DRExperimentConsistency.h"
#include "DescriptionReader.h"

// Marks global by action type (SEQUENCE, COMMAND, OBCP and BLOCK as the settings say,
// MODELLING always) and marks the parameters of commands as command parameters. Nothing is
// unmarked.
void DRMarkGlobalActions(DRExperiment_t *experiment, const DRFirstPass_t *pass);

void DRCheckActionConsistency(DRExperiment_t *experiment, DRAction_t *action, DRFirstPass_t *pass);

#endif
