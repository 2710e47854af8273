// Message buffer of the experiment description reader: messages are collected with their severity and trace
// and published to the module's stream on request; a Fatal message ends the process.
#ifndef DR_ERROR_HANDLER_H
#define DR_ERROR_HANDLER_H

#include <cstdint>
#include <cstdio>

#include "QUORMessageBuffer.h"

#define DR_SEVERITY_TEXT QUOR_SEVERITY_TEXT

extern QUORErrorMessage_t* DRErrorMessage;
extern int32_t DRNrOfErrorMessages;
extern int32_t DRNrOfReportedMessages;
extern QUORErrorSeverity_t DRErrorSeverity;
extern int32_t DRErrorBufferOverflow;
extern FILE* DRErrorFilePtr;
extern int32_t DRErrorFileDefined;

void DRReportError(int32_t severity, int32_t traceKind, const char* text);
void DRReportErrorString(int32_t severity, int32_t traceKind, const char* format, const char* text);
void DRReportErrorString2(int32_t severity, int32_t traceKind, const char* format, const char* text1,
                         const char* text2);
void DRReportErrorString3(int32_t severity, int32_t traceKind, const char* format, const char* text1,
                          const char* text2, const char* text3);
void DRReportErrorInt(int32_t severity, int32_t traceKind, const char* format, int32_t value);
// The format filled with a number and then a text, or with a text and then a number.
void DRReportErrorIntString(int32_t severity, int32_t traceKind, const char* format, int32_t value,
                            const char* text);
void DRReportErrorStringInt(int32_t severity, int32_t traceKind, const char* format, const char* text,
                            int32_t value);
// An Info of fixed text, without trace.
void DRReportInfo(const char* text);
void DRAddErrorMessage(int32_t severity, int32_t traceKind, const char* text);
void DRPublishErrorBuffer(int32_t minimumSeverity, int32_t traceMode);
void DRResetErrorBuffer(void);
QUORErrorSeverity_t DRGetErrorSeverity(void);
void DRSetErrorFile(FILE* stream);
// Releases the messages and forgets the stream (the state at load); for the reader's cleanup.
void DRCleanupErrorBuffer(void);

#endif
