// Message buffer of the mission-database reader: messages are collected with their severity and trace
// and published to the module's stream on request; a Fatal message ends the process.
#ifndef MH_ERROR_HANDLER_H
#define MH_ERROR_HANDLER_H

#include <cstdint>
#include <cstdio>

#include "QUORMessageBuffer.h"

#define MH_SEVERITY_TEXT QUOR_SEVERITY_TEXT

extern QUORErrorMessage_t* MHErrorMessage;
extern int32_t MHNrOfErrorMessages;
extern int32_t MHNrOfReportedMessages;
extern QUORErrorSeverity_t MHErrorSeverity;
extern int32_t MHErrorBufferOverflow;
extern FILE* MHErrorFilePtr;
extern int32_t MHErrorFileDefined;

void MHReportError(int32_t severity, int32_t traceKind, const char* text);
void MHReportErrorString(int32_t severity, int32_t traceKind, const char* format, const char* text);
void MHReportErrorString2(int32_t severity, int32_t traceKind, const char* format, const char* text1,
                         const char* text2);
void MHReportErrorInt(int32_t severity, int32_t traceKind, const char* format, int32_t value);
// The chosen stream, or standard output when none was chosen.
FILE* MHGetErrorFile(void);
void MHAddErrorMessage(int32_t severity, int32_t traceKind, const char* text);
void MHPublishErrorBuffer(int32_t minimumSeverity, int32_t traceMode);
void MHResetErrorBuffer(void);
QUORErrorSeverity_t MHGetErrorSeverity(void);
void MHSetErrorFile(FILE* stream);
// Releases the messages and forgets the stream (the state at load); for the reader's cleanup.
void MHCleanupErrorBuffer(void);

#endif
