/*
 * Binds the general message-buffer routines to the timeline reader. One constant descriptor,
 * IRBuffer, carries the reader's title, limit, trace callbacks and the addresses of the globals
 * that hold its messages, counts, severity and stream. The reporting, publishing, resetting and
 * cleanup functions hand that descriptor on, so they all work on the same state. The highest
 * severity is read straight from its global.
 */
#include "IRErrorHandler.h"

#include "CRErrorHandler.h"
#include "IRFileReader.h"

QUORErrorMessage_t* IRErrorMessage = nullptr;
int32_t IRNrOfErrorMessages = 0;
int32_t IRNrOfReportedMessages = 0;
QUORErrorSeverity_t IRErrorSeverity = QUOR_OK;
int32_t IRErrorBufferOverflow = 0;
FILE* IRErrorFilePtr = nullptr;
int32_t IRErrorFileDefined = 0;

// The descriptor itself is constant, but the globals it points to change as messages arrive. Its
// values are matched to the fields by position, so their order must stay that of
// QUORMessageBuffer_t.
static const QUORMessageBuffer_t IRBuffer = {
    "InputReader",
    "Too many errors in the input timelines",
    QUOR_SEVERITY_TEXT,
    IR_MESSAGE_LIMIT,
    &CRReportAllMessages,
    QUOR_MEMORY_USER_IR,
    32,
    2,
    0,
    1,
    IRGetFileTraceMessage,
    IRGetHierarchyTraceMessage,
    IRGetBaseDirectory,
    &IRErrorMessage,
    &IRNrOfErrorMessages,
    &IRNrOfReportedMessages,
    &IRErrorSeverity,
    &IRErrorBufferOverflow,
    &IRErrorFilePtr,
    &IRErrorFileDefined,
};

void IRReportError(int32_t severity, int32_t traceKind, const char* text)
{
    QUORMessageBufferAdd(&IRBuffer, severity, traceKind, text);
}

void IRReportErrorString(int32_t severity, int32_t traceKind, const char* format, const char* text)
{
    QUORMessageBufferAddString(&IRBuffer, severity, traceKind, format, text);
}

void IRReportErrorString2(int32_t severity, int32_t traceKind, const char* format, const char* text1,
                         const char* text2)
{
    QUORMessageBufferAddString2(&IRBuffer, severity, traceKind, format, text1, text2);
}

void IRReportErrorInt(int32_t severity, int32_t traceKind, const char* format, int32_t value)
{
    QUORMessageBufferAddInt(&IRBuffer, severity, traceKind, format, value);
}

void IRReportErrorInt2(int32_t severity, int32_t traceKind, const char* format, int32_t value1, int32_t value2)
{
    QUORMessageBufferAddInt2(&IRBuffer, severity, traceKind, format, value1, value2);
}

// Answering 0 lets a checking function report and refuse in a single return statement. The format
// takes exactly one string, so a finished text should be passed as the argument of "%s".
int32_t IRRefuseString(const char* format, const char* text)
{
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    return 0;
}

int32_t IRRefuseString2(const char* format, const char* text1, const char* text2)
{
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text1, text2);
    return 0;
}

void IRAddErrorMessage(int32_t severity, int32_t traceKind, const char* text)
{
    QUORMessageBufferAdd(&IRBuffer, severity, traceKind, text);
}

void IRPublishErrorBuffer(int32_t minimumSeverity, int32_t traceMode)
{
    QUORMessageBufferPublish(&IRBuffer, minimumSeverity, traceMode);
}

void IRResetErrorBuffer(void)
{
    QUORMessageBufferReset(&IRBuffer);
}

QUORErrorSeverity_t IRGetErrorSeverity(void)
{
    return IRErrorSeverity;
}

void IRSetErrorFile(FILE* stream)
{
    QUORMessageBufferSetFile(&IRBuffer, stream);
}

void IRCleanupErrorBuffer(void)
{
    QUORMessageBufferCleanup(&IRBuffer);
}
