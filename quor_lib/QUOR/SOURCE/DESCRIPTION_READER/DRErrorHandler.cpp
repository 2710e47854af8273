/*
 * Collects the messages of the description reader in one buffer. The functions hand their
 * arguments, with DRBuffer, to the shared message buffer functions, which reach the state in the
 * globals below through the pointers it holds.
 */
#include "DRErrorHandler.h"

#include "CRErrorHandler.h"
#include "DRFileReader.h"

// State of the buffer, changed through the addresses in DRBuffer; a write from elsewhere bypasses
// the buffer functions.
QUORErrorMessage_t* DRErrorMessage = nullptr;
int32_t DRNrOfErrorMessages = 0;
int32_t DRNrOfReportedMessages = 0;
QUORErrorSeverity_t DRErrorSeverity = QUOR_OK;
int32_t DRErrorBufferOverflow = 0;
FILE* DRErrorFilePtr = nullptr;
int32_t DRErrorFileDefined = 0;

// The initializers are positional, so their order must follow the fields of QUORMessageBuffer_t.
// The descriptor is constant, but the state it points to is not. CRReportAllMessages is given by
// address, so a later change of its value is visible through it.
static const QUORMessageBuffer_t DRBuffer = {
    "DescriptionReader",
    "Too many errors in the descriptions files",
    QUOR_SEVERITY_TEXT,
    QUOR_MESSAGE_LIMIT,
    &CRReportAllMessages,
    QUOR_MEMORY_USER_DR,
    16,
    2,
    0,
    0,
    DRGetFileTraceMessage,
    DRGetHierarchyTraceMessage,
    DRGetBaseDirectory,
    &DRErrorMessage,
    &DRNrOfErrorMessages,
    &DRNrOfReportedMessages,
    &DRErrorSeverity,
    &DRErrorBufferOverflow,
    &DRErrorFilePtr,
    &DRErrorFileDefined,
};

void DRReportError(int32_t severity, int32_t traceKind, const char* text)
{
    QUORMessageBufferAdd(&DRBuffer, severity, traceKind, text);
}

void DRReportInfo(const char* text)
{
    DRReportError(QUOR_INFO, QUOR_TRACE_NONE, text);
}

void DRReportErrorString(int32_t severity, int32_t traceKind, const char* format, const char* text)
{
    QUORMessageBufferAddString(&DRBuffer, severity, traceKind, format, text);
}

void DRReportErrorString2(int32_t severity, int32_t traceKind, const char* format, const char* text1,
                         const char* text2)
{
    QUORMessageBufferAddString2(&DRBuffer, severity, traceKind, format, text1, text2);
}

void DRReportErrorString3(int32_t severity, int32_t traceKind, const char* format, const char* text1,
                          const char* text2, const char* text3)
{
    QUORMessageBufferAddString3(&DRBuffer, severity, traceKind, format, text1, text2, text3);
}

void DRReportErrorInt(int32_t severity, int32_t traceKind, const char* format, int32_t value)
{
    QUORMessageBufferAddInt(&DRBuffer, severity, traceKind, format, value);
}

// Formats into a local line first. The format must take the integer before the text; a result
// longer than QUOR_MAX_LINE_LENGTH - 1 characters is cut off there.
void DRReportErrorIntString(int32_t severity, int32_t traceKind, const char* format, int32_t value,
                            const char* text)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, value, text);
    QUORMessageBufferAdd(&DRBuffer, severity, traceKind, message);
}

// The counterpart for formats that take the text before the integer, such as "%s %d"; swapping the
// two functions would mismatch the arguments.
void DRReportErrorStringInt(int32_t severity, int32_t traceKind, const char* format, const char* text,
                            int32_t value)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, text, value);
    QUORMessageBufferAdd(&DRBuffer, severity, traceKind, message);
}

void DRAddErrorMessage(int32_t severity, int32_t traceKind, const char* text)
{
    QUORMessageBufferAdd(&DRBuffer, severity, traceKind, text);
}

void DRPublishErrorBuffer(int32_t minimumSeverity, int32_t traceMode)
{
    QUORMessageBufferPublish(&DRBuffer, minimumSeverity, traceMode);
}

void DRResetErrorBuffer(void)
{
    QUORMessageBufferReset(&DRBuffer);
}

// Reads the global that DRBuffer points to, so it reflects the state at the time of the call.
QUORErrorSeverity_t DRGetErrorSeverity(void)
{
    return DRErrorSeverity;
}

void DRSetErrorFile(FILE* stream)
{
    QUORMessageBufferSetFile(&DRBuffer, stream);
}

void DRCleanupErrorBuffer(void)
{
    QUORMessageBufferCleanup(&DRBuffer);
}
