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

typedef struct {
    void *(*allocate)(int32_t size, const char *file, int32_t line);
    void *(*reallocate)(void *array, int32_t count, int32_t elementSize, const char *file, int32_t line);
    void *(*maxAllocate)(void *buffer, int32_t count, int32_t *capacity, int32_t elementSize, const char *file,
                         int32_t line);
    void (*release)(void *block);
    void (*reportError)(int32_t severity, int32_t traceKind, const char *text);
    int cCommentMode;  // the reading mode whose files know "C" comment lines, or QUOR_NO_C_COMMENT_MODE
    QUORFileReaderState_t *state;
} QUORKeywordFileReader_t;

// Pushes a file on the stack and lists it as loaded.
void QUORFileReaderPushFile(const QUORKeywordFileReader_t *reader, const char *fileName);
// Pops the innermost file; the stack is released when it becomes empty.
void QUORFileReaderPopFile(const QUORKeywordFileReader_t *reader);
// The innermost open file, or null.
QUORFileLevel_t *QUORFileReaderInnermostFile(const QUORKeywordFileReader_t *reader);

void QUORFileReaderResetLoadedFiles(const QUORKeywordFileReader_t *reader);
const QUORLoadedFile_t *QUORFileReaderGetLoadedFile(const QUORKeywordFileReader_t *reader, int index);

void QUORFileReaderSetExplicitLineNumber(const QUORKeywordFileReader_t *reader, int line);
// "In file %s at line %d" for the innermost file (the explicit line when one was set, which
// it then forgets), or "At top level file"; cut to bufferSize - 1 characters.
void QUORFileReaderGetFileTrace(const QUORKeywordFileReader_t *reader, char *buffer, size_t bufferSize);
// The files that include the innermost one, outwards; empty at top level.
void QUORFileReaderGetHierarchyTrace(const QUORKeywordFileReader_t *reader, char *buffer, size_t bufferSize);

// Reads an open stream, the innermost file of the stack, and hands every logical line to
// the handler.
void QUORFileReaderReadLines(const QUORKeywordFileReader_t *reader, FILE *stream, int mode,
                             QUORLogicalLineHandler_t handler, void *context);

#endif
