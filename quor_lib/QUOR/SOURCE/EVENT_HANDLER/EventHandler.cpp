/*
 * Runs the event module from start to cleanup and holds its global state and settings. Starting
 * loads the definitions, builds the state list from them, reads the input event file and then sets
 * up the initial states and output events; an error stops the chain at the next test. This can be
 * done in one call, or with definitions and events apart, so that events can be cleaned up and
 * started again on the same definitions. Each time step recomputes the states and then the output
 * events. Cleanup writes the output event file before the data it needs are released.
 */
#include "EventHandler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ConfigReader.h"
#include "EHComputedEvents.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHFileReader.h"
#include "EHRelatedEvents.h"
#include "EHStateHandler.h"
#include "OWEventFileWriter.h"
#include "QUORFileAccess.h"
#include "QUORFileUtils.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORWriteStream.h"

// Starting is possible only from the undefined state, and the error state lasts until a cleanup
// changes it.
int EHExecutionState = EH_STATE_UNDEFINED;
int EHFixedEventSource = 0;
int EHGlobalEventSource = 0;
int EHPTBEventSource = 0;
int EHQUOREventSource = 0;
// A target asks for the output event file only when it is exactly 1, as EHAnyTargetIsSet tests it.
int EHFixedEventTarget = 0;
int EHGlobalEventTarget = 0;
int EHPTBEventTarget = 0;
int EHQUOREventTarget = 0;
double EHEventRefDate = 0.0;
double EHEventStartTime = 0.0;
double EHEventEndTime = 0.0;
double EHPropagationDelay = 0.0;
int EHPropDelayDefined = 0;
double EHCurrentDateTime = 0.0;
int EHInitTimeType = 0;
double EHOutputRefDate = 0.0;
double EHOutputStartTime = 0.0;
double EHOutputEndTime = 0.0;
// Input messages at or above the reporting level are published, and those at or above the
// execution level put the module in error. EHResetModuleState does not assign either level, though
// it resets the other globals here apart from the execution state.
unsigned int EHReportingLevel = QUOR_INFO;
unsigned int EHExecutionLevel = QUOR_ERROR;

namespace {

#define EH_DEFAULT_INPUT_FILE "input_events.evf"
#define EH_DEFAULT_OUTPUT_FILE "output_events.evf"
#define EH_EVENT_DATA_SUFFIX "_EVF_DATA"
#define EH_TOO_LONG_NAME_SHOWN 636
#define EH_TOO_LONG_DIRECTORY_SHOWN 476

// A file name set by the caller.
struct EHFileName_t {
    char name[QUOR_MAX_FILENAME_LENGTH];
    int isSet;
};

// The settings of the module, as at load.
struct EHSettings_t {
    int inputMilliSecs;
    int outputMilliSecs;
    EHFileName_t inFile;
    EHFileName_t outFile;
    char baseDirectory[QUOR_MAX_DIRECTORY_LENGTH];
    int baseDirectorySet;
    char inBaseDirectory[QUOR_MAX_DIRECTORY_LENGTH];
    char outBaseDirectory[QUOR_MAX_DIRECTORY_LENGTH];
};

// Serves both as the initial value and as the value restored by EHResetModuleState, so a new field
// needs its load value only here.
const EHSettings_t EH_SETTINGS_AT_LOAD = {0, 0, {"", 0}, {"", 0}, "", 0, ".", "."};
EHSettings_t EHSettings = EH_SETTINGS_AT_LOAD;

// The loading of the definitions, or the building of the state records from them, ended in
// error: until the module's cleanup no event file is read against what was left of them.
int EHDefinitionsInError = 0;

// A refused name or directory: the direct Error shows its first characters and "...".
void EHRefuseSetting(const char *format, const char *text, int shownLength)
{
    char shown[QUOR_MAX_FILENAME_LENGTH];
    snprintf(shown, sizeof(shown), "%.*s...", shownLength, text);
    EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_NONE, format, shown);
}

void EHSetFileName(EHFileName_t *file, const char *name, const char *refusal)
{
    // A length equal to the array size is refused too, as the terminator needs a place. A refused
    // name leaves the earlier one in force.
    if (strlen(name) >= sizeof(file->name)) {
        EHRefuseSetting(refusal, name, EH_TOO_LONG_NAME_SHOWN);
        return;
    }
    QUORStringCopy(file->name, sizeof(file->name), name);
    file->isSet = 1;
}

// The set name, or the default when none is set or it is asked for, copied to buffer.
const char *EHGetFileName(const EHFileName_t *file, int useDefault, const char *defaultName, char *buffer)
{
    // The size of buffer is not passed in, so every caller must provide QUOR_MAX_FILENAME_LENGTH
    // characters.
    QUORStringCopy(buffer, QUOR_MAX_FILENAME_LENGTH, file->isSet && !useDefault ? file->name : defaultName);
    return buffer;
}

int EHAnyTargetIsSet(void)
{
    return EHFixedEventTarget == 1 || EHGlobalEventTarget == 1 || EHPTBEventTarget == 1 || EHQUOREventTarget == 1;
}

// The directory of the event files: the set base directory, the configuration's data path for
// event files, the mission's environment variable, else "."; null after the Error of an
// over-long environment value.
const char *EHChooseEventDirectory(void)
{
    if (EHSettings.baseDirectorySet) {
        return EHSettings.baseDirectory;
    }
    const CRDataPathEntry_t *path = &CRDataPath[CR_DATA_PATH_EVF];
    if (path->defined) {
        return path->directory;
    }
    // The suffix has 9 characters and its sizeof counts a terminator as well, so the longest text
    // that fits in mission can be joined with it uncut.
    char variable[QUOR_MAX_LABEL_LENGTH + sizeof(EH_EVENT_DATA_SUFFIX)];
    char mission[QUOR_MAX_LABEL_LENGTH];
    // The case is changed in place, so this works on a copy and leaves CRMissionID as configured.
    QUORStringCopy(mission, sizeof(mission), CRMissionID);
    QUORChangeCharacterCase(mission, 1);
    snprintf(variable, sizeof(variable), "%s%s", mission, EH_EVENT_DATA_SUFFIX);
    return EHGetEnvironmentDirectory(variable);
}

void EHReadEventFile(void)
{
    if (!EHAnySourceIs(EH_SOURCE_INPUT_FILE)) {
        return;
    }
    // Clears earlier messages, so that the severity taken below is that of this read alone.
    EHResetErrorBuffer();
    const char *directory = EHChooseEventDirectory();
    if (directory == nullptr) {
        return;
    }
    // Records the directory in use, which EventHandlerGetBaseDir then returns.
    EHSetInBaseDirectory(directory);
    EHInitialiseSyntaxData();
    char fileName[QUOR_MAX_FILENAME_LENGTH];
    EHFileReaderProcessFile(EHGetFileName(&EHSettings.inFile, 0, EH_DEFAULT_INPUT_FILE, fileName), 0.0);
    EHCompleteSyntaxData();
    // Taken once before publishing, so that both tests below judge the same value whatever
    // publishing does to the buffer.
    const unsigned int severity = EHGetErrorSeverity();
    if (severity >= EHReportingLevel) {
        EHPublishErrorBuffer(static_cast<int32_t>(EHReportingLevel), QUOR_TRACE_HIERARCHY);
    }
    // Separate from the reporting test: depending on the two levels, messages can be published
    // without stopping the module, or stop it without being published.
    if (severity >= EHExecutionLevel) {
        EHExecutionState = EH_STATE_IN_ERROR;
    }
}

// Reads the input event data with the input and output millisecond settings in force.
void EHReadEventData(void)
{
    QUORSetTimeResolution(EHSettings.inputMilliSecs, EHSettings.outputMilliSecs);
    EHReadEventFile();
    // The resolution goes back to 0 and 0, not to whatever was in force before the call.
    QUORSetTimeResolution(0, 0);
}

void EHFileWriterProcessFile(const char *fileName)
{
    FILE *stream = QUORFileOpen(EHSettings.outBaseDirectory, fileName, QUOR_FILE_WRITE);
    if (stream == nullptr) {
        EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_NONE, "Can not open output event file %s", fileName);
        return;
    }
    // Owns the stream while the file is written and gives it up at release below, so that it is
    // closed once only.
    QUOROwned closer(stream, QUORFileClose);
    OWWriteEVFFile(stream, fileName);
    QUORWrittenFile_t file;
    // The file is identified through its descriptor, which is valid only while the stream is open,
    // so this has to come before the finish.
    const QUORWrittenFile_t *written = QUORWrittenFile(QUORStreamDescriptor(stream), &file);
    // Buffered output may fail only when it is flushed at the close, so success is judged here and
    // not after the write.
    const int32_t error = QUORFileFinish(closer.release());
    if (error != 0) {
        char path[QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1];
        QUORGetOutputFilePath(EHSettings.outBaseDirectory, fileName, path, sizeof(path));
        EHReportErrorString2(1, QUOR_ERROR, QUOR_TRACE_NONE, "Cannot write report file %s: %s", path, strerror(error));
        // The status taken from the open file goes along with the path, so the cut output is
        // removed with knowledge of which file was written.
        QUORRemoveCutOutput(path, QUORWrittenStatus(written));
    } else if (written != nullptr) {
        QUORNoteWrittenOutput(written, QUOR_OUTPUT_WHOLE);
    }
}

// Uses the time resolution and output end time as they stand; the cleanup path sets both before it
// calls this.
void EHWriteEventFile(void)
{
    if (!EHAnyTargetIsSet()) {
        return;
    }
    const char *directory = EHChooseEventDirectory();
    if (directory == nullptr) {
        return;
    }
    EHSetOutBaseDirectory(directory);
    char fileName[QUOR_MAX_FILENAME_LENGTH];
    EHFileWriterProcessFile(EHGetFileName(&EHSettings.outFile, 0, EH_DEFAULT_OUTPUT_FILE, fileName));
}

// The output event file of a cleanup: written unless the module is in error.
void EHWriteEventFileAtCleanup(void)
{
    if (EHInError()) {
        return;
    }
    // The end is an offset from the output reference date: a current date of 5000 and a reference
    // of 2000 give 3000. It is set before the file is written.
    EHOutputEndTime = EHCurrentDateTime - EHOutputRefDate;
    QUORSetTimeResolution(EHSettings.inputMilliSecs, EHSettings.outputMilliSecs);
    EHWriteEventFile();
    QUORSetTimeResolution(0, 0);
}

void EHReleaseEventLists(void)
{
    EHReleaseInputEvents();
    EHReleaseOutputEvents();
}

// Refuses to start unless the module is not initialised.
int EHMayInitialise(void)
{
    // A module in error is refused as well as one already started, so a failed start needs a
    // cleanup before the next attempt.
    if (EHExecutionState == EH_STATE_UNDEFINED) {
        return 1;
    }
    EHReportError(1, QUOR_ERROR, QUOR_TRACE_NONE, "Execution state not undefined at init");
    return 0;
}

// Loads the definitions and lets the extension layer add its own; 0 when that left an error.
int EHLoadDefinitions(void)
{
    EHInitialiseEventDefs();
    // The extension hook is not called on definitions that already failed. A null hook is simply
    // skipped.
    if (EHInError()) {
        return 0;
    }
    if (quorngGenerateExternalEventDefs != nullptr) {
        quorngGenerateExternalEventDefs();
    }
    return !EHInError();
}

// After the input event data are read: the outside events, the related events, the initial
// values and states, and the initial output events.
void EHCompleteInitialisation(void)
{
    if (quorngGenerateExternalEvents != nullptr) {
        quorngGenerateExternalEvents();
        // The events were completed once after the file was read. The outside events came later,
        // so completion runs again to take them in.
        EHCompleteSyntaxData();
    }
    // Also catches an error raised by the outside events, before the related events and states are
    // built on them.
    if (EHInError()) {
        return;
    }
    EHCorrectRelatedEvents();
    if (!EHStartStates()) {
        return;
    }
    if (quorngCheckEvents != nullptr) {
        quorngCheckEvents();
    }
    // The check hook may have put the module in error, in which case no output events are started.
    if (!EHInError()) {
        EHStartOutputEvents();
    }
}

// The globals and settings of the module as at load.
void EHResetModuleState(void)
{
    EHSettings = EH_SETTINGS_AT_LOAD;
    EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = 0;
    EHFixedEventTarget = EHGlobalEventTarget = EHPTBEventTarget = EHQUOREventTarget = 0;
    EHEventRefDate = EHEventStartTime = EHEventEndTime = 0.0;
    EHPropagationDelay = 0.0;
    EHPropDelayDefined = 0;
    EHCurrentDateTime = 0.0;
    EHInitTimeType = 0;
    EHOutputRefDate = EHOutputStartTime = EHOutputEndTime = 0.0;
    // The one value here that goes back to 1 instead of 0.
    EHInitValues = 1;
    EHDefinitionsInError = 0;
    EHResetComputeEvents();
    EHResetEventDefFile();
    EHInitialiseSyntaxData();
}

}  // namespace

int EHInError(void)
{
    return EHExecutionState == EH_STATE_IN_ERROR;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------------

void EventHandlerInitialise(void)
{
    EHResetErrorBuffer();
    if (!EHMayInitialise()) {
        return;
    }
    EHResetLoadedFiles();
    EHInitialiseComputeEvents();
    if (EHLoadDefinitions()) {
        // Occurrences refer to state records, so the old lists go before the state list is built
        // anew.
        EHReleaseEventLists();
        EHInitStateList();
    }
    // Remembered apart from the execution state, so that EventHandlerEventsCleanup can tell a
    // definition error, which must last, from an event error, which it clears.
    EHDefinitionsInError = EHInError();
    if (EHDefinitionsInError) {
        return;
    }
    EHReadEventData();
    if (!EHInError()) {
        EHCompleteInitialisation();
    }
}

// First half of a split start. Unlike the other two entry points it does not test the execution
// state. EventHandlerInitEvents follows it, and can be repeated after each
// EventHandlerEventsCleanup.
void EventHandlerInitDefinitions(void)
{
    EHResetErrorBuffer();
    EHInitialiseComputeEvents();
    // Occurrences of an earlier state list would refer to released records.
    if (EHNrOfEventStates > 0) {
        EHReleaseEventLists();
    }
    if (EHLoadDefinitions()) {
        EHInitStateList();
    }
    EHDefinitionsInError = EHInError();
}

void EventHandlerInitEvents(void)
{
    EHResetErrorBuffer();
    // This also stops the events from being read after failed definitions, since those leave the
    // module in error.
    if (!EHMayInitialise()) {
        return;
    }
    EHResetLoadedFiles();
    // The lists are emptied and the states reset before reading, so that nothing from an earlier
    // run on the same definitions carries over.
    EHReleaseEventLists();
    EventHandlerResetStates();
    EHReadEventData();
    if (!EHInError()) {
        EHCompleteInitialisation();
    }
}

void EventHandlerTimeStep(void)
{
    // Runs even when the module is in error; only the computing and the output are then left out.
    EHResetEventStates();
    if (EHInError()) {
        return;
    }
    EHComputeEventStates(0);
    // Tested again because computing the states can itself end in error, and output events are set
    // only from a step that succeeded.
    if (!EHInError()) {
        EHSetOutputEvents();
    }
}

void EventHandlerCleanup(void)
{
    // Comes first, because the steps below release the event lists and reset the file names,
    // directories and resolution that the writing uses.
    EHWriteEventFileAtCleanup();
    EHResetPTREvents();
    EventHandlerDefinitionsCleanup();
    EHResetErrorBuffer();
    EHResetDirectMessages();
    EHResetLoadedFiles();
    EHExecutionState = EH_STATE_UNDEFINED;
    // Puts the settings back to their load values too, so a caller has to set file names,
    // directories and resolution again before the next start.
    EHResetModuleState();
}

void EventHandlerEventsCleanup(void)
{
    // As in the full cleanup, the file is written before the lists go. Definitions, state records
    // and settings are kept for another EventHandlerInitEvents.
    EHWriteEventFileAtCleanup();
    EHReleaseEventLists();
    EHResetErrorBuffer();
    EHResetLoadedFiles();
    EventHandlerResetStates();
    // An error from reading events is cleared here, while one from the definitions stays and keeps
    // EventHandlerInitEvents refusing until the full cleanup.
    EHExecutionState = EHDefinitionsInError ? EH_STATE_IN_ERROR : EH_STATE_UNDEFINED;
}

void EventHandlerDefinitionsCleanup(void)
{
    // The occurrences refer to the state records released here.
    EHReleaseEventLists();
    EHReleaseStateList();
    EHCleanupStateList();
    EHCleanupEventDefs();
}

void EventHandlerReset(void)
{
    EHResetStateList();
}

double EventHandlerGetNextDate(double date, double step, double limit)
{
    return EHGetNextEventDate(date, step, limit);
}

// Writes at once on the caller's request, without the error test made at cleanup.
void EventHandlerWriteEventFile(void)
{
    EHWriteEventFile();
}

// ---------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------

const char *EHGetEnvironmentDirectory(const char *variable)
{
    const char *environment = getenv(variable);
    if (environment == nullptr) {
        // An unset variable is no error and means the current directory, whereas an over-long
        // value gives null, which callers must test for.
        return ".";
    }
    if (strlen(environment) >= QUOR_MAX_DIRECTORY_LENGTH) {
        EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_NONE, "Too long environment variable %s", variable);
        return nullptr;
    }
    // The text belongs to the environment: it must not be freed, and callers here copy it before
    // keeping it.
    return environment;
}

void EventHandlerSetResolution(int inputMilliSecs, int outputMilliSecs)
{
    // Only stored here. The values are applied around the reading of input events and the writing
    // at cleanup.
    EHSettings.inputMilliSecs = inputMilliSecs;
    EHSettings.outputMilliSecs = outputMilliSecs;
}

void EventHandlerSetInFileName(const char *name)
{
    EHSetFileName(&EHSettings.inFile, name, "Too long event input filename %s");
}

const char *EventHandlerGetInFileName(int useDefault)
{
    // The returned text is overwritten by the next call. The output name has a buffer of its own,
    // so both names can be held together.
    static char fileName[QUOR_MAX_FILENAME_LENGTH];
    return EHGetFileName(&EHSettings.inFile, useDefault, EH_DEFAULT_INPUT_FILE, fileName);
}

void EventHandlerSetOutFileName(const char *name)
{
    EHSetFileName(&EHSettings.outFile, name, "Too long event output filename %s");
}

const char *EventHandlerGetOutFileName(int useDefault)
{
    static char fileName[QUOR_MAX_FILENAME_LENGTH];
    return EHGetFileName(&EHSettings.outFile, useDefault, EH_DEFAULT_OUTPUT_FILE, fileName);
}

// Takes effect when a file is next read or written, and then comes before the configured path and
// the environment. A refused directory leaves the earlier one in place, and only
// EventHandlerCleanup withdraws a set one.
void EventHandlerSetBaseDir(const char *directory)
{
    if (strlen(directory) >= sizeof(EHSettings.baseDirectory)) {
        EHRefuseSetting("Too long base directory pathname %s", directory, EH_TOO_LONG_DIRECTORY_SHOWN);
        return;
    }
    QUORStringCopy(EHSettings.baseDirectory, sizeof(EHSettings.baseDirectory), directory);
    EHSettings.baseDirectorySet = 1;
}

const char *EventHandlerGetBaseDir(void)
{
    // Gives the directory of the latest read, or "." before one, so a newly set base directory
    // does not show here until a file is read.
    return EHGetInBaseDirectory();
}

void EventHandlerSetDefDir(const char *directory)
{
    if (strlen(directory) >= QUOR_MAX_DIRECTORY_LENGTH) {
        EHRefuseSetting("Too long event definition pathname %s", directory, EH_TOO_LONG_DIRECTORY_SHOWN);
        return;
    }
    EHSetDefDirectory(directory);
}

void EventHandlerSetDefFileName(const char *name)
{
    // The definition file name is held to the directory length, not to the limit for event file
    // names.
    if (strlen(name) >= QUOR_MAX_DIRECTORY_LENGTH) {
        EHRefuseSetting("Too long event definition filename %s", name, EH_TOO_LONG_DIRECTORY_SHOWN);
        return;
    }
    EHSetDefFile(name);
}

// An empty directory is stored as ".", so the stored text is never empty. EHSetOutBaseDirectory
// keeps the same rule for output.
void EHSetInBaseDirectory(const char *directory)
{
    QUORStringCopy(EHSettings.inBaseDirectory, sizeof(EHSettings.inBaseDirectory),
                   directory[0] == '\0' ? "." : directory);
}

const char *EHGetInBaseDirectory(void)
{
    return EHSettings.inBaseDirectory;
}

void EHSetOutBaseDirectory(const char *directory)
{
    QUORStringCopy(EHSettings.outBaseDirectory, sizeof(EHSettings.outBaseDirectory),
                   directory[0] == '\0' ? "." : directory);
}

const char *EHGetOutBaseDirectory(void)
{
    return EHSettings.outBaseDirectory;
}

// ---------------------------------------------------------------------------------------------
// Events and states
// ---------------------------------------------------------------------------------------------

EHEventDef_t *EventHandlerGetEventDef(const char *stateLabel, int *isActive)
{
    return EHGetEventDefByState(stateLabel, nullptr, isActive, nullptr);
}

EHEventDef_t *EventHandlerGetEventLabel(const char *eventName)
{
    return EHGetEventDefByLabel(eventName);
}

EHStateItem_s *EventHandlerGetEventState(const char *stateLabel, const char *experiment, const char *item,
                                         int *isActive)
{
    return EHGetEventState(stateLabel, nullptr, experiment, item, isActive);
}

void EventHandlerSetEventState(EHStateItem_s *stateItem, int state)
{
    // The change mode is fixed here, as in EventHandlerSetMultiState, so callers of these entry
    // points cannot choose another.
    EHSetEventState(stateItem, state, EH_CHANGE_REPORT);
}

void EventHandlerSetMultiState(EHMultiState_t *subState, int state)
{
    EHSetMultiState(subState, state, EH_CHANGE_REPORT);
}
