// Messages of the event handler.
#ifndef EH_ERROR_HANDLER_H
#define EH_ERROR_HANDLER_H

#include <cstdint>

// direct 1 prints the message at once, 0 buffers it.
void EHReportError(int32_t direct, int32_t severity, int32_t traceType, const char* text);

#endif
