// The keyword file reader shared by the reader modules: a stack of the files being read (for
// the traces of messages), the list of every file read, and the reading of a file into
// logical lines (comments removed, continued lines joined) for the reader's syntax analyser.
// Each reader describes its memory functions, its message function and its state in one
// QUORKeywordFileReader_t and keeps its own entry points around it.
#ifndef QUOR_KEYWORD_FILE_READER_H
#define QUOR_KEYWORD_FILE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "QUORGlobal.h"

// No reading mode knows "C" comment lines.
#define QUOR_NO_C_COMMENT_MODE (-1)

// One open file: its name as given to the open call, the last line read from it and the
// position of its record in the loaded-file list.
typedef struct {
    char fileName[QUOR_MAX_FILENAME_LENGTH];
    int lineNumber;
    int loadedFileIndex;
} QUORFileLevel_t;

// The state of one reader's file reader (module-level in the reader).
typedef struct {
    char baseDirectory[QUOR_MAX_DIRECTORY_LENGTH];
    QUORFileLevel_t *fileLevel;  // the file stack, innermost last
    int nrOfFileLevels;
    QUORLoadedFile_t **loadedFile;
    int nrOfLoadedFiles;
    int explicitLineNumber;
    int lineNumberDefined;
} QUORFileReaderState_t;

// Receives one logical line: its text, the reading mode, and for each of the nrOfLines
// physical lines joined into it, its number and the position in text where it begins.
typedef void (*QUORLogicalLineHandler_t)(void *context, const char *text, int mode, int nrOfLines,
                                         const int *lineNumbers, const int *lineStarts);

typedef struct QUORKeywordFileReader_t QUORKeywordFileReader_t;

// What the reading loop carries from one physical line to the next.
typedef struct {
    int inQuotes;    // a double-quoted text is open
    int logTagSeen;  // the last comment held the version-control log tag
} QUORLineScan_t;

// How a reading mode turns physical lines into logical lines. The loop around them is common:
// line counting, "Input line too long", removal of trailing white space, an empty line ending
// the pending logical line, and the hand-over.
typedef struct {
    // Removes in place what the mode does not read from a physical line (still holding its line
    // end); startsLogicalLine is 1 for the first physical line of a logical line. context is
    // the handler's.
    void (*prepareLine)(const QUORKeywordFileReader_t *reader, QUORLineScan_t *scan, char *line, int mode,
                        int startsLogicalLine, void *context);
    // 1: joined physical lines are separated by a line feed; 0: by a blank, unless the next one
    // begins with a blank or a tab.
    int joinWithLineFeed;
    // The number of characters at the end of a logical text that continue it on the next
    // physical line (they are removed), 0 when it is complete.
    int (*continuationLength)(const char *text, int length);
} QUORLineRules_t;

struct QUORKeywordFileReader_t {
    void *(*allocate)(int32_t size, const char *file, int32_t line);
    void *(*reallocate)(void *array, int32_t count, int32_t elementSize, const char *file, int32_t line);
    void *(*maxAllocate)(void *buffer, int32_t count, int32_t *capacity, int32_t elementSize, const char *file,
                         int32_t line);
    void (*release)(void *block);
    void (*reportError)(int32_t severity, int32_t traceKind, const char *text);
    int cCommentMode;  // the reading mode whose files know "C" comment lines, or QUOR_NO_C_COMMENT_MODE
    QUORFileReaderState_t *state;
};

// Pushes a file on the stack and lists it as loaded.
void QUORFileReaderPushFile(const QUORKeywordFileReader_t *reader, const char *fileName);
// Pops the innermost file; the stack is released when it becomes empty.
void QUORFileReaderPopFile(const QUORKeywordFileReader_t *reader);
// The innermost open file, or null.
QUORFileLevel_t *QUORFileReaderInnermostFile(const QUORKeywordFileReader_t *reader);

// Forgets every file: those still on the stack (a read that a Fatal message aborted leaves them
// there) and the list of loaded files.
void QUORFileReaderResetLoadedFiles(const QUORKeywordFileReader_t *reader);
const QUORLoadedFile_t *QUORFileReaderGetLoadedFile(const QUORKeywordFileReader_t *reader, int index);

void QUORFileReaderSetExplicitLineNumber(const QUORKeywordFileReader_t *reader, int line);
// The innermost file and the line its next trace names: the explicit line when one was set,
// which it then forgets, else its current line; null when no file is open.
const QUORFileLevel_t *QUORFileReaderTracePosition(const QUORKeywordFileReader_t *reader, int *line);
// "In file %s at line %d" for the innermost file (as QUORFileReaderTracePosition), or "At top
// level file"; cut to bufferSize - 1 characters.
void QUORFileReaderGetFileTrace(const QUORKeywordFileReader_t *reader, char *buffer, size_t bufferSize);
// The same, but "In file %s" without a line while that line is 0 (no line read yet).
void QUORFileReaderGetFileTraceOmitLineZero(const QUORKeywordFileReader_t *reader, char *buffer, size_t bufferSize);
// The files that include the innermost one, outwards; empty at top level.
void QUORFileReaderGetHierarchyTrace(const QUORKeywordFileReader_t *reader, char *buffer, size_t bufferSize);

// Reads an open stream, the innermost file of the stack, and hands every logical line to
// the handler: "#" outside double quotes starts a comment, a trailing backslash continues the
// line, and the version-control revision is taken from the comment after the log tag. A read
// that fails is the Error "Cannot read file %s: %s" with the file's name and the reason, and
// ends the reading.
void QUORFileReaderReadLines(const QUORKeywordFileReader_t *reader, FILE *stream, int mode,
                             QUORLogicalLineHandler_t handler, void *context);
// The same under the rules of another reading mode.
void QUORFileReaderReadLinesWithRules(const QUORKeywordFileReader_t *reader, FILE *stream, int mode,
                                      const QUORLineRules_t *rules, QUORLogicalLineHandler_t handler,
                                      void *context);
// The Error "Cannot read file %s: %s" of the innermost file, with the reason that errno gives:
// for a read of the file that failed.
void QUORFileReaderReportReadError(const QUORKeywordFileReader_t *reader);
// The continuation of the free reading: a trailing backslash.
int QUORFileReaderBackslashContinuation(const char *text, int length);
// The revision rule for a comment text that begins a logical line: after a comment holding the
// log tag, the revision in this one is stored for the innermost file (once per file); then
// the log-tag flag follows this comment.
void QUORFileReaderCheckRevision(const QUORKeywordFileReader_t *reader, QUORLineScan_t *scan, const char *comment);

#endif
