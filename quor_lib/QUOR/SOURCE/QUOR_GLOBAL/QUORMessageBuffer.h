// The message buffer shared by the reader modules of the engine core. Each reader keeps its
// own state in module-level variables under its prefix (read in place by the session driver)
// and describes them, with its limits, texts and trace sources, in one QUORMessageBuffer_t.
// A buffer keeps the highest severity since its last reset and publishes its messages on
// request; a Fatal message publishes at once and aborts the call (QUORFatalExit) with its text.
#ifndef QUOR_MESSAGE_BUFFER_H
#define QUOR_MESSAGE_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "QUORGlobal.h"

#define QUOR_NR_OF_SEVERITIES 6
#define QUOR_MESSAGE_LIMIT 100            // messages kept by a reader
#define QUOR_MESSAGE_LIMIT_ALL 1000       // messages kept while all messages are asked for

// Trace kinds of a message.
#define QUOR_TRACE_NONE 0
#define QUOR_TRACE_FILE 1
#define QUOR_TRACE_HIERARCHY 2

// One buffered message. The mission-database reader never fills hierarchyTrace.
typedef struct {
    QUORErrorSeverity_t severity;
    int32_t traceKind;
    char text[QUOR_MAX_LINE_LENGTH];
    char hierarchyTrace[QUOR_MAX_HIERARCHY_TRACE];
    char fileTrace[QUOR_MAX_FILE_TRACE];
} QUORErrorMessage_t;

typedef void (*QUORTraceWriter_t)(char* buffer, size_t bufferSize);
typedef const char* (*QUORBaseDirectoryGetter_t)(void);

// What makes one reader's buffer: constants, trace sources and its module-level state.
typedef struct {
    const char* moduleName;
    const char* overflowText;
    const char* const* severityText;          // QUOR_NR_OF_SEVERITIES texts
    int32_t capacity;                         // messages kept unless all are asked for
    const int32_t* reportAllMessages;         // non-zero: QUOR_MESSAGE_LIMIT_ALL messages are kept
    int32_t memoryUser;
    int32_t chunk;                            // records are added in chunks of this many
    int32_t fatalTraceMode;                   // trace mode of the publication of a Fatal
    int32_t fileTraceOnlyMode;                // 1: file traces only, of kind 1 in mode 1, no base directory
    int32_t passToLogHook;                    // 1: every stored message goes to quorngLogMsg
    QUORTraceWriter_t getFileTrace;
    QUORTraceWriter_t getHierarchyTrace;      // null when the reader has no include chain
    QUORBaseDirectoryGetter_t getBaseDirectory; // null when no base-directory line is written
    // Module state.
    QUORErrorMessage_t** messages;
    int32_t* nrOfMessages;
    int32_t* nrOfReportedMessages;
    QUORErrorSeverity_t* severity;
    int32_t* overflow;
    FILE** filePtr;
    int32_t* fileDefined;
} QUORMessageBuffer_t;

// The severity texts of every reader: "Ok", "Debug", "Info", "Warning", "Error", "Fatal".
extern const char* const QUOR_SEVERITY_TEXT[QUOR_NR_OF_SEVERITIES];

void QUORMessageBufferAdd(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                          const char* text);
// A Fatal of the module's own text about memory that ran out: added as any Fatal, but the call
// is aborted as for a failed allocation ("Out of memory").
void QUORMessageBufferAddOutOfMemory(const QUORMessageBuffer_t* buffer, int32_t traceKind, const char* text);
// The format filled with one or two texts or ints, cut to 1279 characters, then added.
void QUORMessageBufferAddString(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                                const char* format, const char* text);
void QUORMessageBufferAddString2(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                                 const char* format, const char* text1, const char* text2);
void QUORMessageBufferAddString3(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                                 const char* format, const char* text1, const char* text2, const char* text3);
void QUORMessageBufferAddInt(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                             const char* format, int32_t value);
void QUORMessageBufferAddInt2(const QUORMessageBuffer_t* buffer, int32_t severity, int32_t traceKind,
                              const char* format, int32_t value1, int32_t value2);
void QUORMessageBufferPublish(const QUORMessageBuffer_t* buffer, int32_t minimumSeverity, int32_t traceMode);
void QUORMessageBufferReset(const QUORMessageBuffer_t* buffer);
void QUORMessageBufferSetFile(const QUORMessageBuffer_t* buffer, FILE* stream);
// The chosen stream, or standard output when none was chosen.
FILE* QUORMessageBufferGetFile(const QUORMessageBuffer_t* buffer);
// Releases the records and forgets the stream: the state at load.
void QUORMessageBufferCleanup(const QUORMessageBuffer_t* buffer);

// Copies text into copy (QUOR_MAX_LINE_LENGTH bytes) with every percent sign written twice,
// stopping before the copy would pass QUOR_MAX_LINE_LENGTH - 1 characters (a doubled sign is
// copied whole or not at all). Printed messages are written so.
void QUORDoublePercentSigns(const char* text, char* copy);

#endif
