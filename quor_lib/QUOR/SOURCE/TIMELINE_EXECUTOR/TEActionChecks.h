// Overlap and concurrency checks of starting actions: sequences and commands that overlap in
// time or start in the same step within one subsystem or against exclusive subsystems, and the
// number of OBCPs running at once. A violation is reported as conflicts only.
#ifndef TE_ACTION_CHECKS_H
#define TE_ACTION_CHECKS_H

#include "TEActionHandler.h"

void TECheckOverlappingSequences(TEAction_t* action);
void TECheckMultipleSequences(TEAction_t* action);
void TECheckOverlappingCommands(TEAction_t* action);
void TECheckMultipleCommands(TEAction_t* action);
void TECheckAddOBCPRunningAction(TEAction_t* action);
// Counts a starting MODELLING_BLOCKING action as running and executed in its subsystem and
// reports an overlap or a second start in the step.
void TECheckBlockingModelling(TEAction_t* action);

#endif
