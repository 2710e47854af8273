#include "TEActionRun.h"

// Not complete yet: nothing is started, ended or repeated.
int32_t TECheckAction(int32_t, int32_t)
{
    return 1;
}

// Not complete yet: the action is not advanced.
int32_t TEUpdateAction(int32_t, int32_t)
{
    return 1;
}

// Not complete yet: no action is advanced.
void TEUpdateAllActions(void)
{
}

// Not complete yet: no repetition is started.
int32_t TERepeatAction(int32_t)
{
    return 0;
}
