// The allocation counter of the command generation's test executable.
#include "AllocationCounterDefinitions.h"
