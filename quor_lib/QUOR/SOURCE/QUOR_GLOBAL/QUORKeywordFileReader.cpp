/*
 * Turns keyword files into logical lines and keeps the file positions that message traces name. A
 * caller pushes a file, runs the read loop on its stream and pops it afterwards; a handler may do
 * the same for an included file while the outer loop waits. The loop prepares each physical line
 * by the mode's rules, joins continued ones and passes the result to the handler. Stack,
 * loaded-file list and explicit line number sit in the shared reader state, while the quote and
 * log-tag flags belong to one run of the loop.
 */
#include "QUORKeywordFileReader.h"

#include <cerrno>
#include <cstring>

#include "QUORFileUtils.h"
#include "QUORMessageBuffer.h"
#include "QUORStringUtils.h"

namespace {

// A logical line being assembled from physical lines. Its buffers go back to the reader when the
// reading of the file ends, also when a Fatal message aborts the call on the way.
struct QUORLogicalLine_t {
    explicit QUORLogicalLine_t(const QUORKeywordFileReader_t *owner) : reader(owner) {}
    ~QUORLogicalLine_t()
    {
        reader->release(text);
        reader->release(lineNumbers);
        reader->release(lineStarts);
    }
    QUORLogicalLine_t(const QUORLogicalLine_t &) = delete;
    QUORLogicalLine_t &operator=(const QUORLogicalLine_t &) = delete;

    const QUORKeywordFileReader_t *reader;
    char *text = nullptr;
    // The capacities are kept by maxAllocate and outlive a hand-over, so later logical lines of
    // the file reuse the same buffers.
    int32_t textCapacity = 0;
    int length = 0;
    int nrOfLines = 0;
    int *lineNumbers = nullptr;
    int32_t lineNumbersCapacity = 0;
    int *lineStarts = nullptr;
    int32_t lineStartsCapacity = 0;
};

int QUORAppendLoadedFile(const QUORKeywordFileReader_t *reader, const char *fileName)
{
    QUORFileReaderState_t *state = reader->state;
    // The count passed is the index written below, so reallocate has to leave room for one element
    // more than that count.
    state->loadedFile = static_cast<QUORLoadedFile_t **>(reader->reallocate(
        state->loadedFile, state->nrOfLoadedFiles, sizeof(QUORLoadedFile_t *), __FILE__, __LINE__));
    QUORLoadedFile_t *record =
        static_cast<QUORLoadedFile_t *>(reader->allocate(sizeof(QUORLoadedFile_t), __FILE__, __LINE__));
    memset(record, 0, sizeof(*record));
    QUORStringCopy(record->fileName, sizeof(record->fileName), fileName);
    // The push has already counted the new level, so the outermost file gets 1 and a file it
    // includes gets 2.
    record->includeLevel = state->nrOfFileLevels;
    state->loadedFile[state->nrOfLoadedFiles] = record;
    // The count rises only once the slot is filled, so a reset never releases an unset entry. The
    // old count is the index of the new record.
    return state->nrOfLoadedFiles++;
}

// Finds a "#" comment outside double quotes; the quote state carries over between the
// physical lines of a continued line.
char *QUORFindComment(char *line, int *inQuotes)
{
    // Take a "x""#" # note: the first quote opens the string, the doubled one is skipped, the #
    // after it is still inside, the next quote closes, and the second # is returned.
    for (char *c = line; *c != '\0'; c++) {
        if (*c == '"') {
            if (c[1] == '"') {
                c++;  // a doubled quote inside a string, or an empty string outside
                continue;
            }
            *inQuotes = !*inQuotes;
        } else if (*c == '#' && !*inQuotes) {
            return c;
        }
    }
    return nullptr;
}

int QUORIsBlankText(const char *text, const char *end)
{
    for (; text < end && *text != '\0'; text++) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') {
            return 0;
        }
    }
    return 1;
}

// A line led by the letter C and a blank is a comment line, and so is the letter alone
// before a comment or before the end of the file (a lone letter before a line end is not).
int QUORIsCCommentLine(const char *line, const char *comment)
{
    if (line[0] != 'C' && line[0] != 'c') {
        return 0;
    }
    // With C in front, line[1] is at worst the terminator. A null comment, meaning no # was found,
    // simply fails the last comparison.
    return line[1] == ' ' || line[1] == '\0' || line + 1 == comment;
}

void QUORStripTrailingSpace(char *line)
{
    size_t length = strlen(line);
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t' || line[length - 1] == '\r' ||
                          line[length - 1] == '\n')) {
        line[--length] = '\0';
    }
}

// Cuts the comment off a physical line; a comment line that starts a logical line takes part
// in the revision rule.
void QUORRemoveComment(const QUORKeywordFileReader_t *reader, QUORLineScan_t *scan, char *line, int mode,
                       int startsLogicalLine, void *)
{
    char *comment = QUORFindComment(line, &scan->inQuotes);
    // Neither open quotes nor a pending logical line are looked at here, so in this mode a
    // continued line that begins with C and a blank is dropped as a comment too.
    int cCommentLine = mode == reader->cCommentMode && QUORIsCCommentLine(line, comment);
    int commentOnly = cCommentLine || (comment != nullptr && QUORIsBlankText(line, comment));
    // Code, a blank line or a comment inside a continued line clears the tag, so the revision has
    // to stand in the comment line directly after the one with the log tag.
    if (startsLogicalLine && commentOnly) {
        QUORFileReaderCheckRevision(reader, scan, cCommentLine ? line : comment);
    } else {
        scan->logTagSeen = 0;
    }
    // The cut has to follow the revision check, which reads the comment text from this position.
    if (comment != nullptr) {
        *comment = '\0';
    }
    if (cCommentLine) {
        line[0] = '\0';
    }
}

const QUORLineRules_t QUORFreeLineRules = {QUORRemoveComment, 0, QUORFileReaderBackslashContinuation};

void QUORAppendPhysicalLine(const QUORKeywordFileReader_t *reader, QUORLogicalLine_t *logical, const char *line,
                            int lineNumber, int joinWithLineFeed)
{
    // After "A 1," (length 4) the line "B" gets a blank: newLength is 4 + 1 + 1 = 6, the text "A
    // 1, B" and the line's start 5. A line that is already indented gets no separator, nor does
    // the first one.
    int separator = logical->length > 0 && (joinWithLineFeed || (line[0] != ' ' && line[0] != '\t'));
    int newLength = logical->length + separator + static_cast<int>(strlen(line));
    // All three calls pass the highest index about to be written, not a number of elements: the
    // terminator lands at text[newLength]. maxAllocate must therefore provide more than count
    // elements.
    logical->text = static_cast<char *>(
        reader->maxAllocate(logical->text, newLength, &logical->textCapacity, 1, __FILE__, __LINE__));
    logical->lineNumbers = static_cast<int *>(reader->maxAllocate(
        logical->lineNumbers, logical->nrOfLines, &logical->lineNumbersCapacity, sizeof(int), __FILE__, __LINE__));
    logical->lineStarts = static_cast<int *>(reader->maxAllocate(
        logical->lineStarts, logical->nrOfLines, &logical->lineStartsCapacity, sizeof(int), __FILE__, __LINE__));
    if (separator) {
        logical->text[logical->length++] = joinWithLineFeed ? '\n' : ' ';
    }
    logical->lineNumbers[logical->nrOfLines] = lineNumber;
    // Taken after the separator was added, so the start points at the line's own first character.
    logical->lineStarts[logical->nrOfLines] = logical->length;
    logical->nrOfLines++;
    memcpy(logical->text + logical->length, line, strlen(line) + 1);
    logical->length = newLength;
}

void QUORHandOverLine(QUORLogicalLine_t *logical, int mode, QUORLogicalLineHandler_t handler, void *context)
{
    // The handler gets the working buffers themselves. The next physical line overwrites them, so
    // whatever it wants to keep it must copy before it returns.
    handler(context, logical->text, mode, logical->nrOfLines, logical->lineNumbers, logical->lineStarts);
    logical->length = 0;
    logical->nrOfLines = 0;
}

}  // namespace

void QUORFileReaderPushFile(const QUORKeywordFileReader_t *reader, const char *fileName)
{
    QUORFileReaderState_t *state = reader->state;
    // Growing the stack can move it, so a QUORFileLevel_t pointer obtained before a push must not
    // be used after it.
    state->fileLevel = static_cast<QUORFileLevel_t *>(
        reader->reallocate(state->fileLevel, state->nrOfFileLevels, sizeof(QUORFileLevel_t), __FILE__, __LINE__));
    QUORFileLevel_t *entry = &state->fileLevel[state->nrOfFileLevels];
    QUORStringCopy(entry->fileName, sizeof(entry->fileName), fileName);
    entry->lineNumber = 0;
    state->nrOfFileLevels++;
    entry->loadedFileIndex = QUORAppendLoadedFile(reader, fileName);
}

void QUORFileReaderPopFile(const QUORKeywordFileReader_t *reader)
{
    QUORFileReaderState_t *state = reader->state;
    // Popping an empty stack does nothing. The file's record stays in the loaded-file list until
    // the reset.
    if (state->nrOfFileLevels == 0) {
        return;
    }
    state->nrOfFileLevels--;
    if (state->nrOfFileLevels == 0) {
        reader->release(state->fileLevel);
        state->fileLevel = nullptr;
    }
}

QUORFileLevel_t *QUORFileReaderInnermostFile(const QUORKeywordFileReader_t *reader)
{
    QUORFileReaderState_t *state = reader->state;
    return state->nrOfFileLevels > 0 ? &state->fileLevel[state->nrOfFileLevels - 1] : nullptr;
}

void QUORFileReaderResetLoadedFiles(const QUORKeywordFileReader_t *reader)
{
    QUORFileReaderState_t *state = reader->state;
    reader->release(state->fileLevel);
    state->fileLevel = nullptr;
    state->nrOfFileLevels = 0;
    state->lineNumberDefined = 0;
    // The records are separate blocks and have to be released before the array that points to
    // them.
    for (int i = 0; i < state->nrOfLoadedFiles; i++) {
        reader->release(state->loadedFile[i]);
    }
    reader->release(state->loadedFile);
    state->loadedFile = nullptr;
    state->nrOfLoadedFiles = 0;
}

const QUORLoadedFile_t *QUORFileReaderGetLoadedFile(const QUORKeywordFileReader_t *reader, int index)
{
    if (index < 0 || index >= reader->state->nrOfLoadedFiles) {
        return nullptr;
    }
    return reader->state->loadedFile[index];
}

void QUORFileReaderSetExplicitLineNumber(const QUORKeywordFileReader_t *reader, int line)
{
    reader->state->explicitLineNumber = line;
    reader->state->lineNumberDefined = 1;
}

const QUORFileLevel_t *QUORFileReaderTracePosition(const QUORKeywordFileReader_t *reader, int *line)
{
    QUORFileReaderState_t *state = reader->state;
    const QUORFileLevel_t *file = QUORFileReaderInnermostFile(reader);
    *line = state->lineNumberDefined ? state->explicitLineNumber : (file != nullptr ? file->lineNumber : 0);
    state->lineNumberDefined = 0;
    return file;
}

void QUORFileReaderGetFileTrace(const QUORKeywordFileReader_t *reader, char *buffer, size_t bufferSize)
{
    int line = 0;
    const QUORFileLevel_t *file = QUORFileReaderTracePosition(reader, &line);
    if (file == nullptr) {
        QUORStringCopy(buffer, bufferSize, "At top level file");
        return;
    }
    snprintf(buffer, bufferSize, "In file %s at line %d", file->fileName, line);
}

void QUORFileReaderGetFileTraceOmitLineZero(const QUORKeywordFileReader_t *reader, char *buffer, size_t bufferSize)
{
    int line = 0;
    const QUORFileLevel_t *file = QUORFileReaderTracePosition(reader, &line);
    if (file == nullptr) {
        QUORStringCopy(buffer, bufferSize, "At top level file");
    } else if (line == 0) {
        snprintf(buffer, bufferSize, "In file %s", file->fileName);
    } else {
        snprintf(buffer, bufferSize, "In file %s at line %d", file->fileName, line);
    }
}

void QUORFileReaderGetHierarchyTrace(const QUORKeywordFileReader_t *reader, char *buffer, size_t bufferSize)
{
    if (bufferSize == 0) {
        return;
    }
    const QUORFileReaderState_t *state = reader->state;
    buffer[0] = '\0';
    size_t length = 0;
    for (int level = state->nrOfFileLevels - 2; level >= 0 && length < bufferSize; level--) {
        const QUORFileLevel_t *file = &state->fileLevel[level];
        snprintf(buffer + length, bufferSize - length, "%sCalled from line %d of file %s",
                 level == state->nrOfFileLevels - 2 ? "" : "\n   ", file->lineNumber, file->fileName);
        // Measured anew because snprintf returns the uncut length, which could run past the buffer
        // once the text is truncated.
        length = strlen(buffer);
    }
}

void QUORFileReaderReadLines(const QUORKeywordFileReader_t *reader, FILE *stream, int mode,
                             QUORLogicalLineHandler_t handler, void *context)
{
    QUORFileReaderReadLinesWithRules(reader, stream, mode, &QUORFreeLineRules, handler, context);
}

void QUORFileReaderReadLinesWithRules(const QUORKeywordFileReader_t *reader, FILE *stream, int mode,
                                      const QUORLineRules_t *rules, QUORLogicalLineHandler_t handler,
                                      void *context)
{
    char line[QUOR_MAX_LINE_LENGTH];
    QUORLogicalLine_t logical(reader);
    QUORLineScan_t scan = {};

    while (fgets(line, sizeof(line), stream) != nullptr) {
        // Fetched again for each line, since a handler that pushes files can move the stack.
        QUORFileLevel_t *file = QUORFileReaderInnermostFile(reader);
        int lineNumber = file != nullptr ? ++file->lineNumber : 0;
        reader->state->lineNumberDefined = 0;  // an explicit line never outlives the line it was set for
        size_t length = strlen(line);
        // fgets stores at most one character less than the buffer size, so this length means a
        // full buffer. The pending logical line is dropped with it, and its open quotes are
        // closed.
        if (length >= QUOR_MAX_LINE_LENGTH - 1) {
            reader->reportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Input line too long");
            // The rest of the physical line, if any, is read next under the same number.
            if (file != nullptr && line[length - 1] != '\n') {
                file->lineNumber--;
            }
            logical.length = 0;
            logical.nrOfLines = 0;
            scan.inQuotes = 0;
            continue;
        }
        // Comments go before trailing space, so that a backslash followed by blanks and a comment
        // still ends up last and continues the line.
        rules->prepareLine(reader, &scan, line, mode, logical.nrOfLines == 0, context);
        QUORStripTrailingSpace(line);
        if (line[0] == '\0') {
            // A blank or comment-only line after a backslash therefore completes the pending line
            // instead of being skipped.
            if (logical.nrOfLines > 0) {
                QUORHandOverLine(&logical, mode, handler, context);
            }
            scan.inQuotes = 0;  // quotes of a "C" comment line open nothing on the next line
            continue;
        }
        QUORAppendPhysicalLine(reader, &logical, line, lineNumber, rules->joinWithLineFeed);
        int continuation = rules->continuationLength(logical.text, logical.length);
        if (continuation > 0) {
            // The next append starts at the shortened length and overwrites the mark. The quote
            // state is left alone here, so a string may run on over the continuation.
            logical.length -= continuation;
            logical.text[logical.length] = '\0';
            continue;
        }
        QUORHandOverLine(&logical, mode, handler, context);
        // A missing closing quote thus hides # signs only until its own logical line ends.
        scan.inQuotes = 0;
    }
    // A read that failed ends the lines as the end of the file would: the file was not read whole.
    if (ferror(stream)) {
        QUORFileReaderReportReadError(reader);
        return;
    }
    // The file ended right after a continuation mark, so the text collected so far is handed over
    // as complete.
    if (logical.nrOfLines > 0) {
        QUORHandOverLine(&logical, mode, handler, context);
    }
}

// The file is named by its path as the reader opened it, not by the name its include gave.
void QUORFileReaderReportReadError(const QUORKeywordFileReader_t *reader)
{
    // Read first, because the calls below may change errno.
    const char *reason = strerror(errno);
    const QUORFileLevel_t *file = QUORFileReaderInnermostFile(reader);
    char path[QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1] = "";
    if (file != nullptr) {
        QUORGetFilePath(reader->state->baseDirectory, file->fileName, path, sizeof(path));
    }
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), "Cannot read file %s: %s", path, reason);
    reader->reportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, message);
}

int QUORFileReaderBackslashContinuation(const char *text, int length)
{
    // Only the last character counts: of two trailing backslashes one is removed, the other stays
    // in the text and the line still continues.
    return length > 0 && text[length - 1] == '\\' ? 1 : 0;
}

void QUORFileReaderCheckRevision(const QUORKeywordFileReader_t *reader, QUORLineScan_t *scan, const char *comment)
{
    const QUORFileLevel_t *file = QUORFileReaderInnermostFile(reader);
    if (scan->logTagSeen && file != nullptr && file->loadedFileIndex < reader->state->nrOfLoadedFiles) {
        char revision[QUOR_MAX_REVISION_LENGTH];
        QUORLoadedFile_t *record = reader->state->loadedFile[file->loadedFileIndex];
        // The first revision found stays; later ones in the same file are ignored.
        if (!record->versionFound && QUORGetCVSRevision(comment, revision)) {
            QUORStringCopy(record->version, sizeof(record->version), revision);
            record->versionFound = 1;
        }
    }
    // Set last, because the test above needs the flag left by the previous comment. A comment
    // without the tag clears it, whether or not it gave a revision.
    scan->logTagSeen = QUORCheckIfCVSLogTag(comment);
}
