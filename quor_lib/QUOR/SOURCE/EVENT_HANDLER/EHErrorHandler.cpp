/*
 * Sends event handler messages down one of two routes, chosen by the direct flag of the report
 * functions. Direct messages go through EHPrintErrorMessage, which can change the execution state,
 * writes the text and keeps a copy in a fixed table. Others go to the common message buffer, which
 * works on this module's variables through EHBuffer and holds them until EHPublishErrorBuffer. The
 * formatted variants build their text locally and then join the same path.
 */
#include "EHErrorHandler.h"

#include "CRErrorHandler.h"
#include "EHFileReader.h"
#include "EHInternalError.h"
#include "EventHandler.h"
#include "QUORMessageOutput.h"
#include "QUORStringUtils.h"

QUORErrorMessage_t* EHErrorMessage = nullptr;
int32_t EHNrOfErrorMessages = 0;
int32_t EHNrOfReportedMessages = 0;
QUORErrorSeverity_t EHErrorSeverity = QUOR_OK;
int32_t EHErrorBufferOverflow = 0;
FILE* EHErrorFilePtr = nullptr;
int32_t EHErrorFileDefined = 0;
QUORErrorMessage_t EHDirectMessage[EH_MAX_DIRECT_MESSAGES];
int32_t EHNrOfDirectMessages = 0;
int32_t EHDirectMessageOverflow = 0;

static const char* const EH_MODULE_NAME = "EventHandler";

// The descriptor is constant, but the variables it points to are not: the buffer functions update
// the module's list, counts, severity and stream through these addresses. The values are matched
// to the fields by position, so their order must follow QUORMessageBuffer_t.
static const QUORMessageBuffer_t EHBuffer = {
    EH_MODULE_NAME,
    "Too many errors in the input event file",
    QUOR_SEVERITY_TEXT,
    QUOR_MESSAGE_LIMIT,
    &CRReportAllMessages,
    QUOR_MEMORY_USER_EH,
    64,
    QUOR_TRACE_HIERARCHY,
    0,
    0,
    EHGetFileTraceMessage,
    EHGetHierarchyTraceMessage,
    EHGetInBaseDirectory,
    &EHErrorMessage,
    &EHNrOfErrorMessages,
    &EHNrOfReportedMessages,
    &EHErrorSeverity,
    &EHErrorBufferOverflow,
    &EHErrorFilePtr,
    &EHErrorFileDefined,
};

static void EHKeepDirectMessage(int32_t severity, const char* text)
{
    // A full table keeps its earliest messages and drops the new one. The message has already been
    // written by then, so only the kept copy is lost.
    if (EHNrOfDirectMessages >= EH_MAX_DIRECT_MESSAGES) {
        EHDirectMessageOverflow = 1;
        return;
    }
    QUORErrorMessage_t* record = &EHDirectMessage[EHNrOfDirectMessages++];
    record->severity = static_cast<QUORErrorSeverity_t>(severity);
    record->traceKind = QUOR_TRACE_NONE;
    // The text is copied because the callers' formatted messages live in local arrays that end
    // with the call.
    QUORStringCopy(record->text, sizeof(record->text), text);
}

// The two levels are tested independently. A message below the reporting level is neither written
// nor kept, yet it still puts the module into error when it reaches the execution level.
void EHPrintErrorMessage(int32_t severity, const char* text)
{
    if (severity >= static_cast<int32_t>(EHExecutionLevel)) {
        EHExecutionState = EH_STATE_IN_ERROR;
    }
    if (severity >= static_cast<int32_t>(EHReportingLevel)) {
        // A severity outside the table gets an empty label instead of an index beyond the array.
        const char* severityText = severity >= 0 && severity < QUOR_NR_OF_SEVERITIES ? QUOR_SEVERITY_TEXT[severity] : "";
        const QUORMessage_t message = {EH_MODULE_NAME, severity, severityText, text, 0, nullptr, nullptr, nullptr};
        QUORWriteMessage(QUORMessageBufferGetFile(&EHBuffer), &message);
        EHKeepDirectMessage(severity, text);
    }
    // Comes last so that a Fatal is written and kept before the call is aborted.
    if (severity == static_cast<int32_t>(QUOR_FATAL)) {
        QUORFatalExit(QUOR_MEMORY_USER_EH, text);
    }
}

void EHAddErrorMessage(int32_t severity, int32_t traceType, const char* text)
{
    QUORMessageBufferAdd(&EHBuffer, severity, traceType, text);
}

void EHReportOutOfMemory(int32_t traceType, const char* text)
{
    QUORMessageBufferAddOutOfMemory(&EHBuffer, traceType, text);
}

// The trace type matters only for buffered messages; a direct one is printed without traces.
void EHReportError(int32_t direct, int32_t severity, int32_t traceType, const char* text)
{
    if (direct) {
        EHPrintErrorMessage(severity, text);
    } else {
        EHAddErrorMessage(severity, traceType, text);
    }
}

// The format must take exactly one int, as it goes straight to snprintf; the other variants
// likewise need formats that match their arguments.
void EHReportErrorInt(int32_t direct, int32_t severity, int32_t traceType, const char* format, int32_t value)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, value);
    EHReportError(direct, severity, traceType, message);
}

void EHReportErrorInt2(int32_t direct, int32_t severity, int32_t traceType, const char* format, int32_t value1,
                       int32_t value2)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, value1, value2);
    EHReportError(direct, severity, traceType, message);
}

void EHReportErrorString(int32_t direct, int32_t severity, int32_t traceType, const char* format, const char* text)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, text);
    EHReportError(direct, severity, traceType, message);
}

void EHReportErrorString2(int32_t direct, int32_t severity, int32_t traceType, const char* format,
                          const char* text1, const char* text2)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, text1, text2);
    EHReportError(direct, severity, traceType, message);
}

// Never returns, so callers need no recovery path after it. All its messages are direct, which
// gets them out before the throw.
void EHReportInternalError(int32_t code)
{
    EHReportErrorInt(1, QUOR_ERROR, QUOR_TRACE_NONE, "An internal error [code %d] has occurred", code);
    EHPrintErrorMessage(QUOR_INFO, "This is caused by internal data inconsistency");
    EHPrintErrorMessage(QUOR_INFO, "Please forward this error and all related info");
    EHPrintErrorMessage(QUOR_INFO, "to the QUOR software maintenance team");
    EHPrintErrorMessage(QUOR_ERROR, "Internal error found");
    // Stopped whatever the execution level: its records may be half updated, so nothing more is
    // computed or written from them.
    EHExecutionState = EH_STATE_IN_ERROR;
    throw EHInternalError(code);
}

void EHPublishErrorBuffer(int32_t minimumSeverity, int32_t traceLevel)
{
    QUORMessageBufferPublish(&EHBuffer, minimumSeverity, traceLevel);
}

// Leaves the direct messages in place; they have their own reset below.
void EHResetErrorBuffer(void)
{
    QUORMessageBufferReset(&EHBuffer);
}

// Reports the severity held for the buffer; EHPrintErrorMessage does not update it, so direct
// messages do not show here.
QUORErrorSeverity_t EHGetErrorSeverity(void)
{
    return EHErrorSeverity;
}

void EHSetErrorFile(FILE* stream)
{
    QUORMessageBufferSetFile(&EHBuffer, stream);
}

void EHCleanupErrorBuffer(void)
{
    QUORMessageBufferCleanup(&EHBuffer);
    EHResetDirectMessages();
}

// Setting the count to zero is enough: the table is a static array, and its old records are
// overwritten as new messages arrive.
void EHResetDirectMessages(void)
{
    EHNrOfDirectMessages = 0;
    EHDirectMessageOverflow = 0;
}
