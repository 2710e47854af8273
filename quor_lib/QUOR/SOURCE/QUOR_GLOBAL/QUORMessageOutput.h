// The one writer of the engine core's messages: every module that prints a message on its message
// stream (the session's runtime error file, or standard output or error) hands it here as a record,
// and the module formats its bytes (on the stack, allocating nothing) and writes them with one
// write, then flushes; or, where the session layer set its hook, hands the bytes and the record to
// the hook, which writes them in its place. A message is so written whole: its header, its trace
// and context lines, in one piece.
//
// The forms written:
// - a message from Warning up: "Module: Severity: text", then its trace lines;
// - a message below Warning, which goes on with the message before it: "   Severity: text", then
//   its trace lines;
// - each trace line (the file trace, each line of the include chain, the base directory line):
//   "   line";
// - a line of no message form (module null): its text as given, its line end included where it
//   has one.
#ifndef QUOR_MESSAGE_OUTPUT_H
#define QUOR_MESSAGE_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "QUORGlobal.h"

// The most lines written after a message's header; an include chain of more lines is handed to the
// hook with the rest of its lines in its last one.
#define QUOR_MAX_MESSAGE_TRACE_LINES 40

typedef struct {
    // The writer's module: written in the header from Warning up; null for a line.
    const char* module;
    // QUOR_OK .. QUOR_FATAL: from QUOR_WARNING up the header names the module.
    int32_t severity;
    // The severity as written ("Warning", "Info").
    const char* severityText;
    // The text: a message's text as made; a line's whole text, its line end included where it has one.
    const char* text;
    // Non-zero: every percent sign of the text is written twice, the copy cut before it would pass
    // QUOR_MAX_LINE_LENGTH - 1 characters (QUORDoublePercentSigns).
    int32_t doublePercentSigns;
    // The file trace ("In file F at line N", "At top level file"), written first after the header;
    // null for none.
    const char* fileTrace;
    // The include chain, its lines parted by "\n   " as the readers make it; null for none.
    const char* hierarchyTrace;
    // The base directory of the reader, written "(Base directory: D)"; null for none.
    const char* baseDirectory;
} QUORMessage_t;

// What the writer made of a message: its bytes, and where they hold its parts.
typedef struct {
    const char* bytes;
    size_t size;
    // The characters of the message's text that the bytes hold (all of them but for a cut copy);
    // for a line, its text without its line end.
    size_t textLength;
    // The lines written after the header, each without its indent and line end: the file trace
    // first where one is written.
    int32_t nrOfTraceLines;
    int32_t fileTraceWritten;
    const char* traceLine[QUOR_MAX_MESSAGE_TRACE_LINES];
    size_t traceLineLength[QUOR_MAX_MESSAGE_TRACE_LINES];
} QUORMessageBytes_t;

// Writes the message in place of the module: the session layer's message output. It is called on
// the thread of the writer, inside the engine's step; it must not throw.
typedef void (*QUORMessageHook_t)(FILE* stream, const QUORMessage_t* message, const QUORMessageBytes_t* bytes);

// The hook, null at load: without it the bytes are written to the stream.
extern QUORMessageHook_t QUORMessageHook;

// Writes the message to the stream (or hands it to the hook), whole.
void QUORWriteMessage(FILE* stream, const QUORMessage_t* message);

// Writes the line (its line end included where it has one) to the stream, as a message of no form.
void QUORWriteMessageLine(FILE* stream, const char* line);

#endif
