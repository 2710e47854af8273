#include "TEActionChecks.h"

// Not complete yet: overlaps are not checked.
void TECheckOverlappingSequences(TEAction_t*)
{
}

// Not complete yet: concurrent starts are not checked.
void TECheckMultipleSequences(TEAction_t*)
{
}

// Not complete yet: overlaps are not checked.
void TECheckOverlappingCommands(TEAction_t*)
{
}

// Not complete yet: concurrent starts are not checked.
void TECheckMultipleCommands(TEAction_t*)
{
}

// Not complete yet: running OBCPs are not counted.
void TECheckAddOBCPRunningAction(TEAction_t*)
{
}
