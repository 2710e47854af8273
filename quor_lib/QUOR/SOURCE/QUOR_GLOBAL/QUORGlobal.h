// Types, limits and hooks shared by every module of the planning engine's core, and the one
// function through which the engine core ends the process.
#ifndef QUOR_GLOBAL_H
#define QUOR_GLOBAL_H

#include <cstdint>
#include <cstdio>

// Buffer sizes (characters including the terminator).
#define QUOR_MAX_LINE_LENGTH 1280        // a physical input line, a message text
#define QUOR_MAX_HIERARCHY_TRACE 640     // include-chain trace of a message
#define QUOR_MAX_FILE_TRACE 320          // file trace of a message
#define QUOR_MAX_FILENAME_LENGTH 640     // a file name
#define QUOR_MAX_DIRECTORY_LENGTH 480    // a list of base directories
#define QUOR_MAX_LABEL_LENGTH 40         // a label or identifier
#define QUOR_MAX_REVISION_LENGTH 40      // a version-control revision

// The engine's boolean: 0 false, 1 true.
typedef int32_t QUORBool_t;

// Message severity; a higher number is more severe.
typedef enum : uint32_t {
    QUOR_OK = 0,
    QUOR_DEBUG = 1,
    QUOR_INFO = 2,
    QUOR_WARNING = 3,
    QUOR_ERROR = 4,
    QUOR_FATAL = 5
} QUORErrorSeverity_t;

// Memory users (module numbers) of the engine core.
#define QUOR_MEMORY_USER_QUOR 0
#define QUOR_MEMORY_USER_CR 1
#define QUOR_MEMORY_USER_DR 2
#define QUOR_MEMORY_USER_IR 3
#define QUOR_MEMORY_USER_EH 4
#define QUOR_MEMORY_USER_MH 5
#define QUOR_MEMORY_USER_TE 6
#define QUOR_NR_OF_MEMORY_USERS 7

// One file read by a reader module, in order of opening.
typedef struct {
    char fileName[QUOR_MAX_FILENAME_LENGTH];
    int32_t includeLevel;        // depth of the file stack with this file on it, 1 at top level
    int32_t versionFound;        // 1 when a version-control revision was found
    char version[QUOR_MAX_REVISION_LENGTH];
} QUORLoadedFile_t;

// Non-zero when the extension layer is in use; 0 at load and set only by a host.
extern int32_t usingQUORNG;

// Hook of the extension layer receiving each message of the input timeline reader
// (severity 1 to 5, or 0 for any other value, and the text); null unless installed.
typedef void (*QUORLogMsgHook_t)(QUORErrorSeverity_t severity, char* text);
extern QUORLogMsgHook_t quorngLogMsg;

// ---- Hooks of the command-generation layer called by the input timeline reader ----
// Each is null at load, installed only by the command-generation layer, and called only when set.
struct DRParameterCall_t;
struct IRTimelineEntry_t;
// Reads the whole text of an XML timeline file (owned by the caller).
typedef void (*QUORParseXmlTimelineHook_t)(const char* text);
extern QUORParseXmlTimelineHook_t quorngParseXmlTimeline;
// Reads a whole resource-baseline file from its open stream (file kind 4).
typedef void (*QUORReadResourceBaselineHook_t)(FILE* stream, int32_t fileKind);
extern QUORReadResourceBaselineHook_t quorngReadResourceBaseline;
// 1 when the observation is defined for the experiment and, for a given parameter call, has a
// parameter of its name.
typedef int32_t (*QUORCrossCheckObservationHook_t)(const char* experiment, const char* observation,
                                                  DRParameterCall_t* parameter);
extern QUORCrossCheckObservationHook_t quorngCrossCheckObservation;
// 1 when the activity is defined for the experiment.
typedef int32_t (*QUORCrossCheckActivityHook_t)(const char* experiment, const char* activity);
extern QUORCrossCheckActivityHook_t quorngCrossCheckActivity;
// The activity definition's parameter of the call's name, or null.
typedef DRParameterCall_t* (*QUORGetActivityParameterHook_t)(const char* experiment, const char* activity,
                                                            DRParameterCall_t* parameter);
extern QUORGetActivityParameterHook_t quorngGetActivityParameter;
// 1 when the text names a parameter of the observation (activity) definition being read.
typedef int32_t (*QUORCheckDefinitionParameterHook_t)(const char* text);
extern QUORCheckDefinitionParameterHook_t quorngCheckObservationParameter;
extern QUORCheckDefinitionParameterHook_t quorngCheckActivityParameter;
// Receives an observation whose start or end is not a plain time when its OBS_END closes it.
typedef void (*QUORStoreEventBasedObsHook_t)(IRTimelineEntry_t* start, IRTimelineEntry_t* end);
extern QUORStoreEventBasedObsHook_t quorngStoreEventBasedObs;
// ---- End of the command-generation hooks ----

// ---- Hooks of the extension layer called by the event handler ----
// Each is null at load, installed only by the extension layer, and called only when set.
// Plug-in triggers: fire (QUORNG_PluginAPI) or deactivate (QUORNG_DeactivationPtr) the triggers
// registered under an identifier, with the record that caused them or null.
typedef int (*QUORNGTriggerHook_t)(unsigned int triggerId, void* record);
extern QUORNGTriggerHook_t QUORNG_PluginAPI;
extern QUORNGTriggerHook_t QUORNG_DeactivationPtr;
// Observation events of the command-generation layer: add their definitions after the event
// definitions are loaded, add their occurrences after the input event file is read, and report
// repeated counted occurrences after the initial states are computed. Results are ignored.
typedef int (*QUORNGEventHook_t)(void);
extern QUORNGEventHook_t quorngGenerateExternalEventDefs;
extern QUORNGEventHook_t quorngGenerateExternalEvents;
extern QUORNGEventHook_t quorngCheckEvents;
// Reads the whole text of an XML event file (owned by the caller); while it is null, the text
// of an XML event file is dropped.
typedef void (*QUORParseXmlEventsHook_t)(const char* text);
extern QUORParseXmlEventsHook_t quorngParseXmlEvents;
// ---- End of the event handler's hooks ----

// The end of every Fatal message of the engine core, printed before: records the memory user of
// the module that reported it in QUORMemoryFatalUser and aborts the call in progress with
// QUORAbortedCall(text), which the session driver catches. The host process goes on.
[[noreturn]] void QUORFatalExit(int32_t memoryUser, const char* text);

// ---- Hooks of the extension layer and of the command-generation layer called by the timeline
// executor and the event resolution ----
// Each is null at load and installed only by the extension layer (the plug-in interface, the
// simulation object, the command-generation object or the resource baseline reader).
struct TEValue3_t;
// The plug-ins' work of an executor step: called with 2 before and with 3 after the timeline
// entries that fall due; the answer is ignored.
typedef int (*QUORNGStepHook_t)(unsigned int code);
extern QUORNGStepHook_t quorngFunctionPtr;
// The active power model: prepared when the executor is initialised, given the power of each
// experiment (added to the total) and updated once per check with the step length, answering
// the available power and its overdraw, battery overdraw and depth-of-discharge flags.
typedef void (*QUORPowerModelInitHook_t)(void);
typedef void (*QUORPowerModelLoadHook_t)(TEValue3_t* total, TEValue3_t* load);
typedef int (*QUORPowerModelUpdateHook_t)(double duration, TEValue3_t* total, double* available,
                                          QUORBool_t* overdraw, QUORBool_t* batteryOverdraw,
                                          QUORBool_t* dodSoftLimit, QUORBool_t* dodHardLimit);
extern QUORPowerModelInitHook_t quorng_PowerModel_init;
extern QUORPowerModelLoadHook_t quorng_PowerModel_addExperimentPowerLoad;
extern QUORPowerModelUpdateHook_t quorng_PowerModel_update;
// Resolves the event-based observation entries that the event resolution left; 0 on failure.
extern QUORNGEventHook_t quorngResolveEventBasedObs;
// The resource baseline: moves its observation lists to the executor's current time (the answer
// is ignored), and gives an experiment's current envelope figures (by run-time experiment index;
// flow -1 for the experiment's default flow, else a data-flow index). Each getter answers
// non-zero when the figure it wrote is defined; the data-volume getter also tells whether a
// volume is to be added once, and that volume.
typedef int (*QUORBaselineUpdateHook_t)(void);
typedef int (*QUORExpPowerResourceHook_t)(int experiment, double* power);
typedef int (*QUORExpDataRateResourceHook_t)(int experiment, double* rate, int flow);
typedef int (*QUORExpDataVolumeResourceHook_t)(int experiment, double* volume, int flow, QUORBool_t* addVolume,
                                               double* addedVolume);
extern QUORBaselineUpdateHook_t quorngUpdateResourceBaseline;
extern QUORExpPowerResourceHook_t quorngGetExpPowerResource;
extern QUORExpDataRateResourceHook_t quorngGetExpDataRateResource;
extern QUORExpDataVolumeResourceHook_t quorngGetExpDataVolumeResource;
// Checks of an experiment's (a module's) use against the resource baseline over a time window;
// nothing calls them.
typedef void (*QUORExpBaselineCheckHook_t)(int experiment, double start, double end);
typedef void (*QUORModuleBaselineCheckHook_t)(int experiment, int module, double start, double end);
extern QUORExpBaselineCheckHook_t quorngCheckExpResourceBaseline;
extern QUORModuleBaselineCheckHook_t quorngCheckModuleResourceBaseline;
// ---- End of the executor's hooks ----

// ---- Hooks of the extension layer called by the report writers ----
// Each is null at load and installed only by the extension layer. The power-model queries
// (installed by the simulation object) tell whether a power model with a battery is active and
// the battery's depth of discharge in percent. The report-writer hooks (installed by the
// command-generation object) run the extension layer's writers at the end of the report
// writers' initialise, step and finish, and in their cleanup; each is called only when set.
typedef QUORBool_t (*QUORPowerModelFlagHook_t)(void);
typedef double (*QUORPowerModelValueHook_t)(void);
extern QUORPowerModelFlagHook_t quorng_PowerModel_isAvailable;
extern QUORPowerModelFlagHook_t quorng_PowerModel_hasBattery;
extern QUORPowerModelValueHook_t quorng_PowerModel_getBatteryDoD;
typedef void (*QUORNGOutputWritersHook_t)(void);
extern QUORNGOutputWritersHook_t quorngOutputWritersInit;
extern QUORNGOutputWritersHook_t quorngOutputWritersTimeStep;
extern QUORNGOutputWritersHook_t quorngOutputWritersFinish;
extern QUORNGOutputWritersHook_t quorngOutputWritersCleanup;
// ---- End of the report writers' hooks ----

// ---- File writers of the command-generation layer offered to a host ----
// Installed by the command-generation object; nothing in the engine core calls them. The first
// writes the resource baseline files of a period (1 when finished), the second the observation
// event files of a command period (1 when everything asked for was written).
typedef int (*QUORWriteBaselineFileHook_t)(char* directory, char* subDirectory, int yyy, int zzz, int aaa, int bbb,
                                           double windowStart, double windowEnd, int m, char V, char P, int q,
                                           int tt, char U, char* experiment, void* files, int* nrOfFiles);
extern QUORWriteBaselineFileHook_t quorngWriteBaselineFile;
typedef unsigned char (*QUORGenerateEventFileHook_t)(const char* directory, const char* subDirectory, int mtp,
                                                     int cp, int aaa, int bbb, double windowStart, double windowEnd,
                                                     int m, char V, char P, int q, int tt, char U,
                                                     const char* experiment, QUORBool_t writeMTPFile);
extern QUORGenerateEventFileHook_t quorngGenerateEventFile;
// ---- End of the file writers ----

#endif
