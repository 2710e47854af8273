/*
 * Reports messages about the run and collects conflicts found by the simulation. The TEReportError
 * variants build a line of limited length and pass it to TEPrintErrorMessage, which first decides
 * whether the run is aborted, then prints and keeps the message, and last leaves the call if it is
 * fatal. Conflicts take a separate path into a growing table, with a count and highest severity
 * that outlive the table. All state is global, so the reset functions decide when a new step or
 * run starts clean.
 */
#include "TEErrorHandler.h"

#include <cstring>

#include "QUORMemoryUtils.h"
#include "QUORMessageOutput.h"
#include "QUORStringUtils.h"
#include "TEInternalError.h"
#include "TimelineExecutor.h"

uint32_t TEReportingLevel = QUOR_INFO;
uint32_t TEExecutionLevel = QUOR_ERROR;
FILE* TEErrorFilePtr = nullptr;
// This flag, not the value of the pointer, decides whether stdout is put in as the message stream.
int32_t TEErrorFileDefined = 0;
TEDirectError_t TEDirectError[TE_MAX_DIRECT_ERRORS];
int32_t TENrOfDirectErrors = 0;
TEDirectError_t TEStopMessage[TE_MAX_STOP_MESSAGES];
int32_t TENrOfStopMessages = 0;

TEConflict_t* TEConflict = nullptr;
int32_t TENrOfConflicts = 0;
int32_t TETotalConflicts = 0;
uint32_t TEConflictSeverity = 0;
int32_t TEProfileConflicts = 0;
int32_t TESurpressConflicts = 0;

namespace {

const char* const TE_MODULE_NAME = "TimelineExecutor";

const char* TESeverityText(int32_t severity)
{
    // A severity outside the table gives an empty text instead of reading past its ends.
    return severity >= 0 && severity < QUOR_NR_OF_SEVERITIES ? TE_SEVERITY_TEXT[severity] : "";
}

FILE* TEMessageStream(void)
{
    if (!TEErrorFileDefined) {
        TEErrorFilePtr = stdout;
        TEErrorFileDefined = 1;
    }
    return TEErrorFilePtr;
}

void TEWriteMessageLine(int32_t severity, const char* text)
{
    const QUORMessage_t message = {TE_MODULE_NAME, severity, TESeverityText(severity), text, 1, nullptr, nullptr,
                                   nullptr};
    QUORWriteMessage(TEMessageStream(), &message);
}

// The record that keeps the next message of the step: in the table while it has room, else
// beside it once the run is aborted (the message that aborted it sets the state first); null when
// the message is printed only.
TEDirectError_t* TENextKeptMessage(void)
{
    // The pointer handed out here is already counted, so the caller has to fill the record.
    if (TENrOfDirectErrors < TE_MAX_DIRECT_ERRORS) {
        return &TEDirectError[TENrOfDirectErrors++];
    }
    if (TEExecutionState == TE_STATE_ABORTED && TENrOfStopMessages < TE_MAX_STOP_MESSAGES) {
        return &TEStopMessage[TENrOfStopMessages++];
    }
    return nullptr;
}

void TEKeepMessage(int32_t severity, const char* text)
{
    TEDirectError_t* record = TENextKeptMessage();
    if (record == nullptr) {
        return;
    }
    record->severity = severity;
    QUORStringCopy(record->text, sizeof(record->text), text);
}

// Copies a conflict field, cut to the field.
void TECopyConflictField(char* field, size_t size, const char* text)
{
    QUORStringCopy(field, size, text != nullptr ? text : "");
}

}  // namespace

// The abort and the output are tested separately, so a message below the reporting level can still
// abort the run without being printed.
void TEPrintErrorMessage(int32_t severity, const char* text)
{
    // Called for its side effect: even a message that is not printed settles the stream.
    TEMessageStream();
    if (severity >= static_cast<int32_t>(TEExecutionLevel)) {
        // The state must change before the message is kept. If the table already holds 100
        // messages, TENextKeptMessage gives the aborting message a place beside it only when the
        // run counts as aborted.
        TEExecutionState = TE_STATE_ABORTED;
    }
    if (severity >= static_cast<int32_t>(TEReportingLevel)) {
        TEWriteMessageLine(severity, text);
        TEKeepMessage(severity, text);
    }
    // Comes last, because QUORFatalExit leaves the call and the message must be printed and kept
    // by then.
    if (severity == static_cast<int32_t>(QUOR_FATAL)) {
        QUORFatalExit(QUOR_MEMORY_USER_TE, text);
    }
}

void TEReportOutputError(const char* format, const char* text1, const char* text2)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, text1, text2);
    // Writes and keeps directly, because TEPrintErrorMessage would abort the run at the default
    // execution level.
    TEWriteMessageLine(QUOR_ERROR, message);
    TEKeepMessage(QUOR_ERROR, message);
}

void TEReportError(int32_t severity, const char* text)
{
    char message[QUOR_MAX_LINE_LENGTH];
    QUORStringCopy(message, sizeof(message), text);
    TEPrintErrorMessage(severity, message);
}

// The format must take exactly one string; a longer result is cut to the buffer.
void TEReportErrorString(int32_t severity, const char* format, const char* text)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, text);
    TEPrintErrorMessage(severity, message);
}

void TEReportErrorString2(int32_t severity, const char* format, const char* text1, const char* text2)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, text1, text2);
    TEPrintErrorMessage(severity, message);
}

// The format must take exactly one integer.
void TEReportErrorInt(int32_t severity, const char* format, int32_t value)
{
    char message[QUOR_MAX_LINE_LENGTH];
    snprintf(message, sizeof(message), format, value);
    TEPrintErrorMessage(severity, message);
}

// The lines are reported before the throw, so they are already kept when the session driver
// catches it.
void TEReportInternalError(int32_t code)
{
    TEReportInputInternalError(code);
    throw TEInternalError(code);
}

void TEReportInputInternalError(int32_t code)
{
    // At the default levels this first Error aborts the run, so all five lines find a place even
    // when the table is full: they match TE_MAX_STOP_MESSAGES.
    TEReportErrorInt(QUOR_ERROR, "An internal error [code %d] has occurred", code);
    TEReportError(QUOR_INFO, "This is caused by internal data inconsistency");
    TEReportError(QUOR_INFO, "Please forward this error and all related info");
    TEReportError(QUOR_INFO, "to the QUOR software maintenance team");
    TEReportError(QUOR_ERROR, "Internal error found");
}

// Only the counts are cleared. Old texts stay until overwritten, and an aborted execution state is
// not lifted.
void TEResetDirectErrors(void)
{
    TENrOfDirectErrors = 0;
    TENrOfStopMessages = 0;
}

// The previous stream is not closed here; that stays with whoever opened it.
void TESetErrorFile(FILE* stream)
{
    TEErrorFilePtr = stream;
    TEErrorFileDefined = 1;
}

// The next message falls back to stdout unless another stream is set first.
void TEResetErrorFile(void)
{
    TEErrorFilePtr = nullptr;
    TEErrorFileDefined = 0;
}

void TEReportConflict(const char* experiment, const char* type, const char* text, const char* group,
                      int32_t severity, int32_t recovered)
{
    // Tested before anything else, so a suppressed conflict changes neither the table nor the
    // totals.
    if (TESurpressConflicts) {
        return;
    }
    TEConflict = static_cast<TEConflict_t*>(
        TEReallocateMemory(TEConflict, TENrOfConflicts, sizeof(TEConflict_t), __FILE__, __LINE__));
    TEConflict_t* conflict = &TEConflict[TENrOfConflicts++];
    // A null argument is stored as an empty field, so callers may leave out the label, type, text
    // or group.
    TECopyConflictField(conflict->experiment, sizeof(conflict->experiment), experiment);
    TECopyConflictField(conflict->type, sizeof(conflict->type), type);
    TECopyConflictField(conflict->text, sizeof(conflict->text), text);
    TECopyConflictField(conflict->group, sizeof(conflict->group), group);
    conflict->severity = severity;
    conflict->recovered = recovered;
    if (static_cast<uint32_t>(severity) > TEConflictSeverity) {
        TEConflictSeverity = static_cast<uint32_t>(severity);
    }
    TETotalConflicts++;
}

void TEMarkProfileConflict(void)
{
    TEProfileConflicts = 1;
}

// Frees the conflicts of the step, while the total, the highest severity and the profile mark go
// on over the run.
void TEResetConflicts(void)
{
    TEFreeSafeMemory(&TEConflict);
    TENrOfConflicts = 0;
}

// The counterpart for the run-wide values; the conflict table and its count are left as they are.
void TEResetConflictSeverity(void)
{
    TEConflictSeverity = 0;
    TETotalConflicts = 0;
    TEProfileConflicts = 0;
}
