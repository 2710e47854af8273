/*
 * Keeps messages in a growable array, writes them to a stream on request and ends the call when a
 * Fatal arrives. The functions hold no state of their own: each works through the pointers in the
 * descriptor it is given, so one body of code serves several modules. An added message raises the
 * highest severity and the reported count, then is stored, or dropped once the capacity is
 * reached, and may go to the log hook. Publishing turns records into the form QUORWriteMessage
 * takes and leaves them in the buffer; only a reset or a cleanup empties it.
 */
#include "QUORMessageBuffer.h"

#include <cstring>

#include "QUORAbortedCall.h"
#include "QUORMemoryUtils.h"
#include "QUORMessageOutput.h"
#include "QUORStringUtils.h"

// Indexed directly by severity value, so the order of the texts must follow the numbering of the
// severities.
const char* const QUOR_SEVERITY_TEXT[QUOR_NR_OF_SEVERITIES] = {"Ok", "Debug", "Info", "Warning", "Error", "Fatal"};

// The flag is read again on each call, so switching it on or off takes effect from the next added
// message. A null flag pointer means the module's own capacity always applies.
static int32_t QUORMessageCapacity(const QUORMessageBuffer_t* buffer)
{
    if (buffer->reportAllMessages != nullptr && *buffer->reportAllMessages) {
        return QUOR_MESSAGE_LIMIT_ALL;
    }
    return buffer->capacity;
}

// A severity at or past the end of the table gives an empty text instead of a read beyond it.
static const char* QUORSeverityText(const QUORMessageBuffer_t* buffer, QUORErrorSeverity_t severity)
{
    return severity < QUOR_NR_OF_SEVERITIES ? buffer->severityText[severity] : "";
}

// Fills a record with the message and the traces that its trace kind asks for.
static void QUORFillMessage(const QUORMessageBuffer_t* buffer, QUORErrorMessage_t* record, QUORErrorSeverity_t severity,
                            int32_t traceKind, const char* text)
{
    // Clearing the record first leaves the traces that are not asked for as empty strings.
    memset(record, 0, sizeof(*record));
    record->severity = severity;
    record->traceKind = traceKind;
    QUORStringCopy(record->text, sizeof(record->text), text);
    if (traceKind == QUOR_TRACE_HIERARCHY && buffer->getHierarchyTrace != nullptr) {
        buffer->getHierarchyTrace(record->hierarchyTrace, sizeof(record->hierarchyTrace));
        // With no include chain to show, the record is lowered to a file trace, so publishing does
        // not write an empty chain line. The test below uses the requested kind, so the file trace
        // is filled in either way.
        if (record->hierarchyTrace[0] == '\0') {
            record->traceKind = QUOR_TRACE_FILE;
        }
    }
    if (traceKind == QUOR_TRACE_FILE || traceKind == QUOR_TRACE_HIERARCHY) {
        buffer->getFileTrace(record->fileTrace, sizeof(record->fileTrace));
    }
}

static FILE* QUORPublicationFile(const QUORMessageBuffer_t* buffer)
{
    // The stream pointer is null after a cleanup, and a message published then still has to go
    // somewhere.
    return *buffer->filePtr != nullptr ? *buffer->filePtr : stdout;
}

void QUORDoublePercentSigns(const char* text, char* copy)
{
    size_t length = 0;
    for (const char* c = text; *c != '\0'; c++) {
        const size_t width = *c == '%' ? 2 : 1;
        // The terminating null needs the last byte. With QUOR_MAX_LINE_LENGTH - 2 characters
        // copied, a plain character still fits, but a percent sign needs two places and ends the
        // copy there.
        if (length + width > QUOR_MAX_LINE_LENGTH - 1) {
            break;
        }
        copy[length++] = *c;
        if (width == 2) {
            copy[length++] = '%';
        }
    }
    copy[length] = '\0';
}

// Writes one message with its traces, whole; *baseDirectoryWritten tells whether this publication
// already wrote the base-directory line.
static void QUORPublishMessage(const QUORMessageBuffer_t* buffer, FILE* file, const QUORErrorMessage_t* record,
                               int32_t traceMode, int32_t* baseDirectoryWritten)
{
    // The values follow the field order of QUORMessage_t. The 1 asks for doubled percent signs,
    // and the three nulls are the traces, set below only where the modes allow them.
    QUORMessage_t message = {buffer->moduleName, static_cast<int32_t>(record->severity),
                             QUORSeverityText(buffer, record->severity), record->text, 1, nullptr, nullptr, nullptr};
    const int32_t traced = record->traceKind == QUOR_TRACE_FILE || record->traceKind == QUOR_TRACE_HIERARCHY;
    // In this mode a hierarchy record is written without any trace, even when the trace mode asks
    // for the hierarchy.
    if (buffer->fileTraceOnlyMode) {
        if (traceMode == QUOR_TRACE_FILE && record->traceKind == QUOR_TRACE_FILE) {
            message.fileTrace = record->fileTrace;
        }
    } else if (traceMode != QUOR_TRACE_NONE && traced) {
        // The smaller of the two wishes wins: a hierarchy record published in file mode shows its
        // file trace alone, and a file record in hierarchy mode does the same.
        message.fileTrace = record->fileTrace;
        if (traceMode == QUOR_TRACE_HIERARCHY && record->traceKind == QUOR_TRACE_HIERARCHY) {
            message.hierarchyTrace = record->hierarchyTrace;
        }
        // The line goes with the first traced message of a publication; the flag belongs to the
        // caller, so the next publication writes it once more.
        if (!*baseDirectoryWritten && buffer->getBaseDirectory != nullptr) {
            message.baseDirectory = buffer->getBaseDirectory();
            *baseDirectoryWritten = 1;
        }
    }
    QUORWriteMessage(file, &message);
}

// The two lines that tell of messages that did not fit in the buffer, each a line of its own.
static void QUORPublishOverflow(const QUORMessageBuffer_t* buffer, FILE* file)
{
    char line[QUOR_MAX_LINE_LENGTH];
    snprintf(line, sizeof(line), "%s: %s\n", buffer->moduleName, buffer->overflowText);
    QUORWriteMessageLine(file, line);
    // The reported count includes the dropped messages. With 100 kept out of 130 added, the line
    // reads "Only displaying 100 of 130 error messages".
    snprintf(line, sizeof(line), "Only displaying %d of %d error messages\n", *buffer->nrOfMessages,
             *buffer->nrOfReportedMessages);
    QUORWriteMessageLine(file, line);
}

// The overflow lines come first and do not depend on the minimum severity. The dropped Fatal, when
// given, is written last and is not checked against the minimum either.
static void QUORPublishMessages(const QUORMessageBuffer_t* buffer, int32_t minimumSeverity, int32_t traceMode,
                                const QUORErrorMessage_t* droppedFatal)
{
    FILE* file = QUORPublicationFile(buffer);
    if (*buffer->overflow) {
        QUORPublishOverflow(buffer, file);
    }
    int32_t baseDirectoryWritten = 0;
    for (int32_t i = 0; i < *buffer->nrOfMessages; i++) {
        const QUORErrorMessage_t* record = &(*buffer->messages)[i];
        if (static_cast<int32_t>(record->severity) >= minimumSeverity) {
            QUORPublishMessage(buffer, file, record, traceMode, &baseDirectoryWritten);
        }
    }
    if (droppedFatal != nullptr) {
        QUORPublishMessage(buffer, file, droppedFatal, traceMode, &baseDirectoryWritten);
    }
}

// A Fatal message: publish the Fatal messages and abort the call with abortText. A Fatal that
// did not fit in the buffer is published after the buffered ones, so that the call never ends
// silently.
[[noreturn]] static void QUOREndWithFatal(const QUORMessageBuffer_t* buffer, const QUORErrorMessage_t* droppedFatal,
                                          const char* abortText)
{
    QUORPublishMessages(buffer, QUOR_FATAL, buffer->fatalTraceMode, droppedFatal);
    QUORFatalExit(buffer->memoryUser, abortText);
}

static void QUORPassToLogHook(const QUORMessageBuffer_t* buffer, QUORErrorMessage_t* record)
{
    if (!buffer->passToLogHook || quorngLogMsg == nullptr) {
        return;
    }
    // A severity outside Debug to Fatal reaches the hook as Ok.
    const QUORErrorSeverity_t severity =
        record->severity >= QUOR_DEBUG && record->severity <= QUOR_FATAL ? record->severity : QUOR_OK;
    quorngLogMsg(severity, record->text);
}

// Makes room for one more record; 0 when no memory could be had.
static int32_t QUORGrowMessages(const QUORMessageBuffer_t* buffer)
{
    const int32_t count = *buffer->nrOfMessages;
    // The array is full only when the count is a multiple of the chunk. With a chunk of 10, count
    // 0 allocates 10 records, counts 1 to 9 use them, and count 10 grows the array to 20. This
    // holds only while records are added one at a time and the pointer and count are reset
    // together.
    if (count % buffer->chunk != 0) {
        return 1;
    }
    const size_t bytes = static_cast<size_t>(count / buffer->chunk + 1) * static_cast<size_t>(buffer->chunk) *
                         sizeof(QUORErrorMessage_t);
    void* grown = *buffer->messages == nullptr
                      ? QUORAllocateMemory(static_cast<uint32_t>(buffer->memoryUser), static_cast<int32_t>(bytes))
                      : QUORReallocateMemory(*buffer->messages, static_cast<int32_t>(bytes));
    // The module's pointer is replaced only after success, so on failure the caller can still
    // publish the records already held.
    if (grown == nullptr) {
        return 0;
    }
    QUORSetFileLineTrace(grown, __FILE__, __LINE__);
    *buffer->messages = static_cast<QUORErrorMessage_t*>(grown);
    return 1;
}

// No memory for the buffer: the buffered Fatal messages are published, then the message
// itself when it is a Fatal, else the module's Fatal "Out of memory", and the call is aborted
// for want of memory.
[[noreturn]] static void QUOREndOutOfMemory(const QUORMessageBuffer_t* buffer, const QUORErrorMessage_t* message)
{
    if (message->severity == QUOR_FATAL) {
        // The message keeps its own text in the output, while the call is aborted with the
        // out-of-memory text.
        QUOREndWithFatal(buffer, message, QUOR_OUT_OF_MEMORY);
    }
    // The record lives on the stack because the buffer could not take another one.
    QUORErrorMessage_t outOfMemory;
    QUORFillMessage(buffer, &outOfMemory, QUOR_FATAL, QUOR_TRACE_NONE, QUOR_OUT_OF_MEMORY);
    QUOREndWithFatal(buffer, &outOfMemory, QUOR_OUT_OF_MEMORY);
}

// Adds the message; a Fatal aborts the call with abortText once it is published.
static void QUORAddMessage(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind, const char* text,
                           const char* abortText)
{
    const QUORErrorSeverity_t level = static_cast<QUORErrorSeverity_t>(severity);
    // Severity and count are updated before the capacity check, so a dropped message still shows
    // in both.
    if (level > *buffer->severity) {
        *buffer->severity = level;
    }
    (*buffer->nrOfReportedMessages)++;

    if (*buffer->nrOfMessages >= QUORMessageCapacity(buffer)) {
        *buffer->overflow = 1;
        // Any other message that does not fit is dropped here without reaching the log hook. A
        // Fatal is built on the stack, logged and published after the buffered records.
        if (level == QUOR_FATAL) {
            QUORErrorMessage_t fatal;
            QUORFillMessage(buffer, &fatal, level, traceKind, text);
            QUORPassToLogHook(buffer, &fatal);
            QUOREndWithFatal(buffer, &fatal, abortText);
        }
        return;
    }
    // The record is completed before the array grows, so the out-of-memory path has the whole
    // message to publish.
    QUORErrorMessage_t message;
    QUORFillMessage(buffer, &message, level, traceKind, text);
    if (!QUORGrowMessages(buffer)) {
        QUOREndOutOfMemory(buffer, &message);
    }
    QUORErrorMessage_t* record = &(*buffer->messages)[*buffer->nrOfMessages];
    memcpy(record, &message, sizeof(message));
    (*buffer->nrOfMessages)++;
    QUORPassToLogHook(buffer, record);
    if (level == QUOR_FATAL) {
        // Null, because the Fatal is already in the buffer; passing it as well would print it
        // twice.
        QUOREndWithFatal(buffer, nullptr, abortText);
    }
}

void QUORMessageBufferAdd(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind, const char* text)
{
    // The message's own text doubles as the abort text. With severity Fatal this does not return.
    QUORAddMessage(buffer, severity, traceKind, text, text);
}

void QUORMessageBufferAddOutOfMemory(const QUORMessageBuffer_t* buffer, int32_t traceKind, const char* text)
{
    QUORAddMessage(buffer, QUOR_FATAL, traceKind, text, QUOR_OUT_OF_MEMORY);
}

void QUORMessageBufferAddString(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                                const char* format, const char* text)
{
    char message[QUOR_MAX_LINE_LENGTH];
    // The format must take exactly one string. The result is added as plain text and not formatted
    // again, so percent signs from the argument stay literal.
    snprintf(message, sizeof(message), format, text);
    QUORMessageBufferAdd(buffer, severity, traceKind, message);
}

void QUORMessageBufferAddString2(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                                 const char* format, const char* text1, const char* text2)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, text1, text2);
    QUORMessageBufferAdd(buffer, severity, traceKind, message);
}

void QUORMessageBufferAddString3(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                                 const char* format, const char* text1, const char* text2, const char* text3)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, text1, text2, text3);
    QUORMessageBufferAdd(buffer, severity, traceKind, message);
}

void QUORMessageBufferAddInt(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                             const char* format, int32_t value)
{
    char message[QUOR_MAX_LINE_LENGTH];
    // The format must hold one conversion for an int, such as %d.
    snprintf(message, sizeof(message), format, value);
    QUORMessageBufferAdd(buffer, severity, traceKind, message);
}

void QUORMessageBufferAddInt2(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                              const char* format, int32_t value1, int32_t value2)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, value1, value2);
    QUORMessageBufferAdd(buffer, severity, traceKind, message);
}

void QUORMessageBufferPublish(const QUORMessageBuffer_t* buffer, int32_t minimumSeverity, int32_t traceMode)
{
    // Repeating the call writes the same messages again. No dropped Fatal is passed, since one is
    // published at the moment it is added.
    QUORPublishMessages(buffer, minimumSeverity, traceMode, nullptr);
}

// The pointer and the count must be cleared together: growth at count 0 allocates a new array only
// when it finds the pointer null.
static void QUORReleaseMessages(const QUORMessageBuffer_t* buffer)
{
    QUORFreeMemory(*buffer->messages);
    *buffer->messages = nullptr;
    *buffer->nrOfMessages = 0;
    *buffer->nrOfReportedMessages = 0;
    *buffer->severity = QUOR_OK;
    *buffer->overflow = 0;
}

void QUORMessageBufferReset(const QUORMessageBuffer_t* buffer)
{
    QUORReleaseMessages(buffer);
    // A stream chosen with QUORMessageBufferSetFile survives a reset; otherwise output returns to
    // stdout.
    if (!*buffer->fileDefined) {
        *buffer->filePtr = stdout;
    }
}

void QUORMessageBufferSetFile(const QUORMessageBuffer_t* buffer, FILE* stream)
{
    *buffer->filePtr = stream;
    *buffer->fileDefined = 1;
}

FILE* QUORMessageBufferGetFile(const QUORMessageBuffer_t* buffer)
{
    // The flag decides here, not the pointer, so a null stream that was set is returned as null,
    // while publishing would fall back to stdout.
    return *buffer->fileDefined ? *buffer->filePtr : stdout;
}

// The stream is forgotten but not closed; closing it stays with whoever opened it.
void QUORMessageBufferCleanup(const QUORMessageBuffer_t* buffer)
{
    QUORReleaseMessages(buffer);
    *buffer->filePtr = nullptr;
    *buffer->fileDefined = 0;
}
