/*
 * Binds one set of module-wide message variables to the shared message-buffer functions. The
 * report, publish, reset and cleanup calls pass the same constant descriptor, MHBuffer, which
 * holds the addresses of those variables, so the changing state lives in the variables and not in
 * the descriptor. MHGetErrorSeverity reads the severity directly, and MHMDBInitialise uses it to
 * decide whether a load succeeded.
 */
#include "MHErrorHandler.h"

#include "CRErrorHandler.h"
#include "MHMDBReader.h"

QUORErrorMessage_t* MHErrorMessage = nullptr;
int32_t MHNrOfErrorMessages = 0;
int32_t MHNrOfReportedMessages = 0;
QUORErrorSeverity_t MHErrorSeverity = QUOR_OK;
int32_t MHErrorBufferOverflow = 0;
FILE* MHErrorFilePtr = nullptr;
int32_t MHErrorFileDefined = 0;

// The entries are positional and must keep the field order of QUORMessageBuffer_t. The last seven
// are the addresses of the variables above. MHGetFileTraceMessage comes from the reader and
// supplies the file and line of a message.
static const QUORMessageBuffer_t MHBuffer = {
    "MDBHandler",
    "Too many errors in the MDBHandler class",
    QUOR_SEVERITY_TEXT,
    QUOR_MESSAGE_LIMIT,
    &CRReportAllMessages,
    QUOR_MEMORY_USER_MH,
    128,
    1,
    1,
    0,
    MHGetFileTraceMessage,
    nullptr,
    nullptr,
    &MHErrorMessage,
    &MHNrOfErrorMessages,
    &MHNrOfReportedMessages,
    &MHErrorSeverity,
    &MHErrorBufferOverflow,
    &MHErrorFilePtr,
    &MHErrorFileDefined,
};

void MHReportError(int32_t severity, int32_t traceKind, const char* text)
{
    QUORMessageBufferAdd(&MHBuffer, severity, traceKind, text);
}

void MHReportErrorString(int32_t severity, int32_t traceKind, const char* format, const char* text)
{
    QUORMessageBufferAddString(&MHBuffer, severity, traceKind, format, text);
}

void MHReportErrorString2(int32_t severity, int32_t traceKind, const char* format, const char* text1,
                         const char* text2)
{
    QUORMessageBufferAddString2(&MHBuffer, severity, traceKind, format, text1, text2);
}

void MHReportErrorInt(int32_t severity, int32_t traceKind, const char* format, int32_t value)
{
    QUORMessageBufferAddInt(&MHBuffer, severity, traceKind, format, value);
}

FILE* MHGetErrorFile(void)
{
    return QUORMessageBufferGetFile(&MHBuffer);
}

// Makes the same call as MHReportError, so a change to one usually belongs in both.
void MHAddErrorMessage(int32_t severity, int32_t traceKind, const char* text)
{
    QUORMessageBufferAdd(&MHBuffer, severity, traceKind, text);
}

void MHPublishErrorBuffer(int32_t minimumSeverity, int32_t traceMode)
{
    QUORMessageBufferPublish(&MHBuffer, minimumSeverity, traceMode);
}

void MHResetErrorBuffer(void)
{
    QUORMessageBufferReset(&MHBuffer);
}

QUORErrorSeverity_t MHGetErrorSeverity(void)
{
    return MHErrorSeverity;
}

void MHSetErrorFile(FILE* stream)
{
    QUORMessageBufferSetFile(&MHBuffer, stream);
}

void MHCleanupErrorBuffer(void)
{
    QUORMessageBufferCleanup(&MHBuffer);
}
