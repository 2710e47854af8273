#include "QUORMessageOutput.h"

#include <cstring>

#include "QUORMessageBuffer.h"

QUORMessageHook_t QUORMessageHook = nullptr;

// A message's bytes: its header (the module's name, its severity and a text of at most
// QUOR_MAX_LINE_LENGTH characters) and its trace lines (each bounded by its reader's buffer) fit
// with room to spare. A text that the writers' own bounds would not keep is cut where the room ends.
#define QUOR_MESSAGE_BYTES 8192

typedef struct {
    char bytes[QUOR_MESSAGE_BYTES];
    size_t size;
} QUORMessageText_t;

// Appends at most length bytes of the text, as far as the room goes; answers the bytes appended.
static size_t QUORAppend(QUORMessageText_t* written, const char* text, size_t length)
{
    const size_t room = sizeof(written->bytes) - written->size;
    const size_t taken = length < room ? length : room;
    memcpy(written->bytes + written->size, text, taken);
    written->size += taken;
    return taken;
}

static void QUORAppendText(QUORMessageText_t* written, const char* text)
{
    QUORAppend(written, text, strlen(text));
}

// The characters of the text that its copy with doubled percent signs holds.
static size_t QUORDoubledTextLength(const char* copy)
{
    size_t length = 0;
    for (const char* c = copy; *c != '\0'; c++, length++) {
        if (*c == '%') {
            c++;
        }
    }
    return length;
}

// Appends one trace line, "   line\n", and keeps where it is.
static void QUORAppendTraceLine(QUORMessageText_t* written, QUORMessageBytes_t* bytes, const char* line,
                                size_t length)
{
    QUORAppendText(written, "   ");
    const size_t start = written->size;
    const size_t taken = QUORAppend(written, line, length);
    QUORAppendText(written, "\n");
    if (bytes->nrOfTraceLines < QUOR_MAX_MESSAGE_TRACE_LINES) {
        bytes->traceLine[bytes->nrOfTraceLines] = written->bytes + start;
        bytes->traceLineLength[bytes->nrOfTraceLines] = taken;
        bytes->nrOfTraceLines++;
    } else {
        // The rest of a longer chain stays in the last line kept, as written.
        const int32_t last = QUOR_MAX_MESSAGE_TRACE_LINES - 1;
        bytes->traceLineLength[last] = static_cast<size_t>(written->bytes + start + taken - bytes->traceLine[last]);
    }
}

// The include chain's lines, each written as a trace line: the chain holds them parted by "\n   ".
static void QUORAppendHierarchyTrace(QUORMessageText_t* written, QUORMessageBytes_t* bytes, const char* chain)
{
    static const char separator[] = "\n   ";
    const char* line = chain;
    for (const char* next = strstr(line, separator); next != nullptr; next = strstr(line, separator)) {
        QUORAppendTraceLine(written, bytes, line, static_cast<size_t>(next - line));
        line = next + sizeof(separator) - 1;
    }
    QUORAppendTraceLine(written, bytes, line, strlen(line));
}

static void QUORFormatMessage(const QUORMessage_t* message, QUORMessageText_t* written, QUORMessageBytes_t* bytes)
{
    char copy[QUOR_MAX_LINE_LENGTH];
    const char* text = message->text;
    if (message->doublePercentSigns) {
        QUORDoublePercentSigns(message->text, copy);
        text = copy;
    }
    if (message->severity >= static_cast<int32_t>(QUOR_WARNING)) {
        QUORAppendText(written, message->module);
        QUORAppendText(written, ": ");
    } else {
        QUORAppendText(written, "   ");
    }
    QUORAppendText(written, message->severityText);
    QUORAppendText(written, ": ");
    const size_t taken = QUORAppend(written, text, strlen(text));
    QUORAppendText(written, "\n");
    bytes->textLength = message->doublePercentSigns ? QUORDoubledTextLength(copy) : taken;
    if (message->fileTrace != nullptr) {
        bytes->fileTraceWritten = 1;
        QUORAppendTraceLine(written, bytes, message->fileTrace, strlen(message->fileTrace));
    }
    if (message->hierarchyTrace != nullptr) {
        QUORAppendHierarchyTrace(written, bytes, message->hierarchyTrace);
    }
    if (message->baseDirectory != nullptr) {
        char line[QUOR_MAX_DIRECTORY_LENGTH + 32];
        snprintf(line, sizeof(line), "(Base directory: %s)", message->baseDirectory);
        QUORAppendTraceLine(written, bytes, line, strlen(line));
    }
}

static void QUORHandOver(FILE* stream, const QUORMessage_t* message, QUORMessageBytes_t* bytes)
{
    if (QUORMessageHook != nullptr) {
        QUORMessageHook(stream, message, bytes);
        return;
    }
    fwrite(bytes->bytes, 1, bytes->size, stream);
    fflush(stream);
}

void QUORWriteMessage(FILE* stream, const QUORMessage_t* message)
{
    if (message->module == nullptr) {
        QUORWriteMessageLine(stream, message->text);
        return;
    }
    QUORMessageText_t written;
    written.size = 0;
    QUORMessageBytes_t bytes;
    memset(&bytes, 0, sizeof(bytes));
    QUORFormatMessage(message, &written, &bytes);
    bytes.bytes = written.bytes;
    bytes.size = written.size;
    QUORHandOver(stream, message, &bytes);
}

// A line is written from the writer's own text: it may be of any length.
void QUORWriteMessageLine(FILE* stream, const char* line)
{
    const QUORMessage_t message = {nullptr, QUOR_OK, "", line, 0, nullptr, nullptr, nullptr};
    QUORMessageBytes_t bytes;
    memset(&bytes, 0, sizeof(bytes));
    bytes.bytes = line;
    bytes.size = strlen(line);
    bytes.textLength = bytes.size > 0 && line[bytes.size - 1] == '\n' ? bytes.size - 1 : bytes.size;
    QUORHandOver(stream, &message, &bytes);
}
