#include "EHErrorHandler.h"

// Not complete yet: messages are not kept or printed.
void EHReportError(int32_t, int32_t, int32_t, const char*)
{
}
