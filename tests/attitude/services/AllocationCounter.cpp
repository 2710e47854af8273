// The allocation counter of the attitude services' test executable.
#include "AllocationCounterDefinitions.h"
