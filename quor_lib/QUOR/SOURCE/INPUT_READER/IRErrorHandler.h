// Message buffer of the input timeline reader: messages are collected with their severity and trace
// and published to the module's stream on request; a Fatal message ends the process. Every stored message also goes to the
// extension layer's hook quorngLogMsg when it is set.
#ifndef IR_ERROR_HANDLER_H
#define IR_ERROR_HANDLER_H

#include <cstdint>
#include <cstdio>

#include "QUORMessageBuffer.h"

#define IR_MESSAGE_LIMIT 500

#define IR_SEVERITY_TEXT QUOR_SEVERITY_TEXT

extern QUORErrorMessage_t* IRErrorMessage;
extern int32_t IRNrOfErrorMessages;
extern int32_t IRNrOfReportedMessages;
extern QUORErrorSeverity_t IRErrorSeverity;
extern int32_t IRErrorBufferOverflow;
extern FILE* IRErrorFilePtr;
extern int32_t IRErrorFileDefined;

void IRReportError(int32_t severity, int32_t traceKind, const char* text);
void IRReportErrorString(int32_t severity, int32_t traceKind, const char* format, const char* text);
void IRReportErrorString2(int32_t severity, int32_t traceKind, const char* format, const char* text1,
                         const char* text2);
void IRReportErrorInt(int32_t severity, int32_t traceKind, const char* format, int32_t value);
void IRReportErrorInt2(int32_t severity, int32_t traceKind, const char* format, int32_t value1, int32_t value2);
// The Error of a refusal, with the file and include trace; both answer 0.
int32_t IRRefuseString(const char* format, const char* text);
int32_t IRRefuseString2(const char* format, const char* text1, const char* text2);
void IRAddErrorMessage(int32_t severity, int32_t traceKind, const char* text);
void IRPublishErrorBuffer(int32_t minimumSeverity, int32_t traceMode);
void IRResetErrorBuffer(void);
QUORErrorSeverity_t IRGetErrorSeverity(void);
void IRSetErrorFile(FILE* stream);
// Releases the messages and forgets the stream (the state at load); for the reader's cleanup.
void IRCleanupErrorBuffer(void);

#endif
