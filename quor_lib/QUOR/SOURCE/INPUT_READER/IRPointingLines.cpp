#include "IRPointingLines.h"

// Not complete yet: no flight-dynamics request block is ever open, so nothing is ignored.
void IRIgnoreRemainingParams(void)
{
}
