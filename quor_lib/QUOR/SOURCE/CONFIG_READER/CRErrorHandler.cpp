/*
 * Gives the configuration reader its own message buffer by passing one constant description,
 * CRBuffer, to the shared QUORMessageBuffer functions. The messages, counters, severity and stream
 * are held in the globals here, and CRBuffer carries their addresses. It also carries the trace
 * functions of the file reader, which is how a message can name the file being read.
 */
#include "CRErrorHandler.h"

#include "CRFileReader.h"

QUORErrorMessage_t* CRErrorMessage = nullptr;
int32_t CRNrOfErrorMessages = 0;
int32_t CRNrOfReportedMessages = 0;
QUORErrorSeverity_t CRErrorSeverity = QUOR_OK;
int32_t CRErrorBufferOverflow = 0;
FILE* CRErrorFilePtr = nullptr;
int32_t CRErrorFileDefined = 0;
int32_t CRReportAllMessages = 0;

// Filled by position, so the entries must keep the order of the fields of QUORMessageBuffer_t. The
// table itself is constant; what changes is reached through the addresses in it.
static const QUORMessageBuffer_t CRBuffer = {
    "ConfigReader",
    "Too many errors in the configuration files",
    QUOR_SEVERITY_TEXT,
    QUOR_MESSAGE_LIMIT,
    &CRReportAllMessages,
    QUOR_MEMORY_USER_CR,
    16,
    2,
    0,
    0,
    CRGetFileTraceMessage,
    CRGetHierarchyTraceMessage,
    CRGetBaseDirectory,
    &CRErrorMessage,
    &CRNrOfErrorMessages,
    &CRNrOfReportedMessages,
    &CRErrorSeverity,
    &CRErrorBufferOverflow,
    &CRErrorFilePtr,
    &CRErrorFileDefined,
};

void CRReportError(int32_t severity, int32_t traceKind, const char* text)
{
    QUORMessageBufferAdd(&CRBuffer, severity, traceKind, text);
}

void CRReportErrorString(int32_t severity, int32_t traceKind, const char* format, const char* text)
{
    QUORMessageBufferAddString(&CRBuffer, severity, traceKind, format, text);
}

void CRReportErrorString2(int32_t severity, int32_t traceKind, const char* format, const char* text1,
                         const char* text2)
{
    QUORMessageBufferAddString2(&CRBuffer, severity, traceKind, format, text1, text2);
}

void CRReportErrorInt(int32_t severity, int32_t traceKind, const char* format, int32_t value)
{
    QUORMessageBufferAddInt(&CRBuffer, severity, traceKind, format, value);
}

void CRReportErrorInt2(int32_t severity, int32_t traceKind, const char* format, int32_t value1, int32_t value2)
{
    QUORMessageBufferAddInt2(&CRBuffer, severity, traceKind, format, value1, value2);
}

// Makes the same call as CRReportError, so a change to one has to be made to the other.
void CRAddErrorMessage(int32_t severity, int32_t traceKind, const char* text)
{
    QUORMessageBufferAdd(&CRBuffer, severity, traceKind, text);
}

void CRPublishErrorBuffer(int32_t minimumSeverity, int32_t traceMode)
{
    QUORMessageBufferPublish(&CRBuffer, minimumSeverity, traceMode);
}

void CRResetErrorBuffer(void)
{
    QUORMessageBufferReset(&CRBuffer);
}

// Reads the global directly; the shared functions reach the same variable through its address in
// CRBuffer.
QUORErrorSeverity_t CRGetErrorSeverity(void)
{
    return CRErrorSeverity;
}

void CRSetErrorFile(FILE* stream)
{
    QUORMessageBufferSetFile(&CRBuffer, stream);
}

void CRCleanupErrorBuffer(void)
{
    QUORMessageBufferCleanup(&CRBuffer);
}
