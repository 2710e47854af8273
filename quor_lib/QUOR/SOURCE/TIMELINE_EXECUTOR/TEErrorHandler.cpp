#include "TEErrorHandler.h"

// Not complete yet: messages are not printed.
void TEReportError(int32_t, const char*)
{
}
