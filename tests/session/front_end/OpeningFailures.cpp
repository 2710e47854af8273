// The openings of the attitude front end's test executable, counted and failed on request.
#include "OpeningFailureDefinitions.h"
