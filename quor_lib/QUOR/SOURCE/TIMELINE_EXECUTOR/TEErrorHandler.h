// Messages of the timeline executor.
#ifndef TE_ERROR_HANDLER_H
#define TE_ERROR_HANDLER_H

#include <cstdint>

void TEReportError(int32_t severity, const char* text);

#endif
