// Messages and conflicts of the timeline executor.
//
// Messages tell the user about the run itself; they are printed at once on the executor's
// message stream (from the reporting level on), kept in a table of the step, and from the
// execution level on they abort the run (execution state 4). The table holds 100 messages; once
// the run is aborted, the messages of the step that it has no room for (the one that aborted the
// run and its Infos among them) are kept beside it, up to a few, so that why the run stopped
// always reaches the session driver. A Fatal message also aborts the call (QUORFatalExit), and so
// does an internal error: both unwind to the session driver.
// Conflicts are findings of the simulation, collected per step for the report writers and
// counted over the run.
#ifndef TE_ERROR_HANDLER_H
#define TE_ERROR_HANDLER_H

#include <cstdint>
#include <cstdio>

#include "QUORMessageBuffer.h"

#define TE_SEVERITY_TEXT QUOR_SEVERITY_TEXT
#define TE_MAX_DIRECT_ERRORS 100
#define TE_MAX_STOP_MESSAGES 5  // the longest stop: an internal error's five lines
#define TE_CONFLICT_LABEL_LENGTH 40
#define TE_CONFLICT_TEXT_LENGTH 100
#define TE_SPACECRAFT "SPACECRAFT"

// Conflict severities.
enum {
    TE_CONFLICT_NONE = 0,
    TE_CONFLICT_INFO = 1,
    TE_CONFLICT_WARNING = 2,
    TE_CONFLICT_ERROR = 3,
    TE_CONFLICT_FATAL = 4
};

// One message of the step.
typedef struct TEDirectError_t {
    int32_t severity;
    char text[QUOR_MAX_LINE_LENGTH];
} TEDirectError_t;

// One conflict of the current step.
typedef struct TEConflict_t {
    char experiment[TE_CONFLICT_LABEL_LENGTH];  // experiment label, or "SPACECRAFT"
    char type[TE_CONFLICT_LABEL_LENGTH];
    char text[TE_CONFLICT_TEXT_LENGTH];
    char group[TE_CONFLICT_LABEL_LENGTH];
    int32_t severity;   // TE_CONFLICT_NONE to TE_CONFLICT_FATAL
    int32_t recovered;  // 1: an earlier conflict has cleared
} TEConflict_t;

// Messages.
extern uint32_t TEReportingLevel;  // printed from this severity on (Info)
extern uint32_t TEExecutionLevel;  // aborts the run from this severity on (Error)
extern FILE* TEErrorFilePtr;
extern int32_t TEErrorFileDefined;
extern TEDirectError_t TEDirectError[TE_MAX_DIRECT_ERRORS];
extern int32_t TENrOfDirectErrors;
// The messages of the step from the abort of the run on that the full table could not keep, in
// the order reported.
extern TEDirectError_t TEStopMessage[TE_MAX_STOP_MESSAGES];
extern int32_t TENrOfStopMessages;

// Conflicts.
extern TEConflict_t* TEConflict;
extern int32_t TENrOfConflicts;
extern int32_t TETotalConflicts;      // since initialisation
extern uint32_t TEConflictSeverity;   // highest since initialisation
extern int32_t TEProfileConflicts;    // a profile conflict was marked since initialisation
extern int32_t TESurpressConflicts;   // non-zero: no conflict is recorded or counted

// The text, or the format filled with its argument, cut to 1279 characters.
void TEReportError(int32_t severity, const char* text);
void TEReportErrorString(int32_t severity, const char* format, const char* text);
void TEReportErrorString2(int32_t severity, const char* format, const char* text1, const char* text2);
void TEReportErrorInt(int32_t severity, const char* format, int32_t value);
// Prints one message (from the reporting level on) and keeps it in the step's table.
void TEPrintErrorMessage(int32_t severity, const char* text);
// An Error about a file the run writes rather than about the run: printed and kept whatever the
// reporting level, but the run goes on (a file it could not write changes nothing it simulates).
void TEReportOutputError(const char* format, const char* text1, const char* text2);
// An internal inconsistency that the caller cannot go on from: the lines of
// TEReportInputInternalError, which abort the run, then TEInternalError is thrown for the session
// driver to catch.
[[noreturn]] void TEReportInternalError(int32_t code);
// An internal inconsistency after which the caller returns by itself: its Error, three Infos and
// the Error "Internal error found", which abort the run (execution state 4).
void TEReportInputInternalError(int32_t code);
// Empties the step's table and the messages kept beside it.
void TEResetDirectErrors(void);
void TESetErrorFile(FILE* stream);
// Forgets the message stream, as at load.
void TEResetErrorFile(void);

// The conflict group of data flows, memories and their resources.
inline constexpr char TE_DATA_FLOW_GROUP[] = "DATA_FLOW";
void TEReportConflict(const char* experiment, const char* type, const char* text, const char* group,
                      int32_t severity, int32_t recovered);
void TEMarkProfileConflict(void);
void TEResetConflicts(void);
void TEResetConflictSeverity(void);

#endif
