// The openings of the command generation's test executable, counted and failed on request.
#include "OpeningFailureDefinitions.h"
