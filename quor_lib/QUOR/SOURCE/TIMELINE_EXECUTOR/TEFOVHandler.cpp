#include "TEFOVHandler.h"

int32_t TEInitialFOVStatesComputed = 0;

// Not complete yet: the fields of view keep their records as created.
void TEInitialiseFOVStates(int32_t)
{
}

// Not complete yet: no field of view is evaluated.
void TECheckFOVStates(void)
{
}
