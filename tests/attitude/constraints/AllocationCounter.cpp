// The allocation counter of the constraint models' test executable.
#include "AllocationCounterDefinitions.h"
