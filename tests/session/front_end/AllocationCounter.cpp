// The allocation counter of the attitude front end's test executable.
#include "AllocationCounterDefinitions.h"
