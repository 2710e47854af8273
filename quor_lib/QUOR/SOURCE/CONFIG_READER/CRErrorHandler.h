// Message buffer of the configuration reader: messages are collected with their severity and trace
// and published to the module's stream on request; a Fatal message ends the process.
#ifndef CR_ERROR_HANDLER_H
#define CR_ERROR_HANDLER_H

#include <cstdint>
#include <cstdio>

#include "QUORMessageBuffer.h"

#define CR_SEVERITY_TEXT QUOR_SEVERITY_TEXT

extern QUORErrorMessage_t* CRErrorMessage;
extern int32_t CRNrOfErrorMessages;
extern int32_t CRNrOfReportedMessages;
extern QUORErrorSeverity_t CRErrorSeverity;
extern int32_t CRErrorBufferOverflow;
extern FILE* CRErrorFilePtr;
extern int32_t CRErrorFileDefined;

// Non-zero raises the limit of every reader's buffer to QUOR_MESSAGE_LIMIT_ALL; nothing sets it.
extern int32_t CRReportAllMessages;

void CRReportError(int32_t severity, int32_t traceKind, const char* text);
void CRReportErrorString(int32_t severity, int32_t traceKind, const char* format, const char* text);
void CRReportErrorString2(int32_t severity, int32_t traceKind, const char* format, const char* text1,
                         const char* text2);
void CRReportErrorInt(int32_t severity, int32_t traceKind, const char* format, int32_t value);
void CRReportErrorInt2(int32_t severity, int32_t traceKind, const char* format, int32_t value1, int32_t value2);
void CRAddErrorMessage(int32_t severity, int32_t traceKind, const char* text);
void CRPublishErrorBuffer(int32_t minimumSeverity, int32_t traceMode);
void CRResetErrorBuffer(void);
QUORErrorSeverity_t CRGetErrorSeverity(void);
void CRSetErrorFile(FILE* stream);
// Releases the messages and forgets the stream (the state at load); for the reader's cleanup.
void CRCleanupErrorBuffer(void);

#endif
