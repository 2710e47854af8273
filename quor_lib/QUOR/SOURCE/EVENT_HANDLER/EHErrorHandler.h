// Messages of the event handler. Every report takes a direct flag: a direct message is printed
// at once (and from the execution level on puts the module into error; a Fatal aborts the
// call) and kept in a table for the session driver's log, any other is buffered with its traces
// and published on request.
#ifndef EH_ERROR_HANDLER_H
#define EH_ERROR_HANDLER_H

#include <cstdint>
#include <cstdio>

#include "QUORMessageBuffer.h"

#define EH_SEVERITY_TEXT QUOR_SEVERITY_TEXT

extern QUORErrorMessage_t* EHErrorMessage;
extern int32_t EHNrOfErrorMessages;
extern int32_t EHNrOfReportedMessages;
extern QUORErrorSeverity_t EHErrorSeverity;
extern int32_t EHErrorBufferOverflow;
extern FILE* EHErrorFilePtr;
extern int32_t EHErrorFileDefined;

// The direct messages printed since the table was last emptied, in the order printed; the
// messages of the definitions, which are all direct, reach the session log from here. Further
// messages beyond the table only set the overflow flag.
#define EH_MAX_DIRECT_MESSAGES QUOR_MESSAGE_LIMIT
extern QUORErrorMessage_t EHDirectMessage[EH_MAX_DIRECT_MESSAGES];
extern int32_t EHNrOfDirectMessages;
extern int32_t EHDirectMessageOverflow;

// direct 1 prints the message at once, 0 buffers it. The formatted variants fill the format
// with their arguments, cut to 1279 characters.
void EHReportError(int32_t direct, int32_t severity, int32_t traceType, const char* text);
void EHReportErrorInt(int32_t direct, int32_t severity, int32_t traceType, const char* format, int32_t value);
void EHReportErrorInt2(int32_t direct, int32_t severity, int32_t traceType, const char* format, int32_t value1,
                       int32_t value2);
void EHReportErrorString(int32_t direct, int32_t severity, int32_t traceType, const char* format, const char* text);
void EHReportErrorString2(int32_t direct, int32_t severity, int32_t traceType, const char* format,
                          const char* text1, const char* text2);
// A text that cannot be stored for want of memory: the buffered Fatal of the text, which aborts
// the call as a failed allocation does ("Out of memory").
void EHReportOutOfMemory(int32_t traceType, const char* text);
// An internal inconsistency that the caller cannot go on from: its Error, three Infos and the
// Error "Internal error found", which stop the module; then EHInternalError is thrown for the
// session driver to catch.
[[noreturn]] void EHReportInternalError(int32_t code);

void EHPrintErrorMessage(int32_t severity, const char* text);
void EHAddErrorMessage(int32_t severity, int32_t traceType, const char* text);
void EHPublishErrorBuffer(int32_t minimumSeverity, int32_t traceLevel);
void EHResetErrorBuffer(void);
QUORErrorSeverity_t EHGetErrorSeverity(void);
void EHSetErrorFile(FILE* stream);
// Releases the messages and forgets the stream (the state at load); for the module's cleanup.
void EHCleanupErrorBuffer(void);
// Empties the table of direct messages.
void EHResetDirectMessages(void);

#endif
