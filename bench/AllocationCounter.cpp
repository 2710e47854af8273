// The allocation counter of the benchmark executable.
#include "AllocationCounterDefinitions.h"
