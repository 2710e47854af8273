// Records, global lists and getters of the input timeline reader.
//
// The reader turns every entry line of an instrument timeline, a pointing timeline or a
// payload operation request into one IRTimelineEntry_t and every initial-state header line
// into one initial-state record. The event handler, the pointing request handler, the
// timeline executor, the report writers and the command-generation layer read these records in
// place through the getters or directly, and may keep pointers to them until the cleanup.
//
// Conventions: a label is char[IR_LABEL_LENGTH] (at most 39 characters); a text of up to N
// characters is char[N + 1]; counts are signed 32-bit, flags 32-bit 0 or 1, times and values
// 64-bit reals. A list is a count followed by an array of pointers to separately allocated
// elements; arrays grow in chunks of 32. Every record is allocated by the reader (memory
// user 3), so that the reader can free it with the list or entry that owns it.
#ifndef INPUT_READER_H
#define INPUT_READER_H

#include <cstdint>

#include "DescriptionReader.h"
#include "PointingHandler.h"
#include "QUORGlobal.h"

#define IR_LABEL_LENGTH 40
#define IR_TEXT_LENGTH 100          // a text of up to 99 characters
#define IR_POR_TEXT_LENGTH 256      // the request text of a payload operation request
#define IR_PLUGIN_TEXT_LENGTH 256   // a plug-in parameter name or value

// Time kinds of an entry.
#define IR_TIME_PLAIN 0     // timeEntry holds the time
#define IR_TIME_EVENT 1     // eventEntry holds the event reference
#define IR_TIME_TAGGED 2    // timeEntry holds the delta from the enclosing observation's start or end

// Tags of a tagged entry.
#define IR_TAG_START 0
#define IR_TAG_END 1

// Entry kinds (IRRequestType_t).
typedef int32_t IRRequestType_t;
#define IR_REQUEST_ACTION 0        // a mode change, an action call or both
#define IR_REQUEST_POINTING 1
#define IR_REQUEST_INCLUDE 2       // an include kept unparsed
#define IR_REQUEST_COMMENT 3
#define IR_REQUEST_OBSERVATION 4   // OBS_START or OBS_END
#define IR_REQUEST_ACTIVITY 5

// Kinds of info message.
#define IR_INFO_COMMENT 0
#define IR_INFO_OPERATOR_REQUEST 1
#define IR_INFO_DESCRIPTION 2

// TIME_REF of an event reference.
#define IR_TIME_REF_UTC 0
#define IR_TIME_REF_UTC_PLUS_PD 1
#define IR_TIME_REF_UTC_MINUS_PD 2
#define IR_TIME_REF_UTC_PLUS_2PD 3
#define IR_TIME_REF_UTC_MINUS_2PD 4

// Resolve kinds of an event reference.
#define IR_RESOLVE_PLAIN 0     // neither COUNT nor a window
#define IR_RESOLVE_COUNTED 1   // COUNT given
#define IR_RESOLVE_WINDOW 2    // EARLIEST, LATEST, MIN_NR or MAX_NR given, or the window of an included file

// RESOLVE of an event reference.
#define IR_RESOLVE_EXTERNAL 0
#define IR_RESOLVE_ORIGINAL 1

// Source of an action part.
#define IR_SOURCE_POR 0
#define IR_SOURCE_POR_VARIANT 1  // a request form with its own radix defaults
#define IR_SOURCE_TIMELINE 2

// File types.
#define IR_FILE_POR 0
#define IR_FILE_XML 1
#define IR_FILE_ITL 2
#define IR_FILE_PTR 3
#define IR_FILE_RBF 4

// Include types of a file level.
#define IR_INCLUDE_GLOBAL 0   // a top-level file, or a file named by Include_file
#define IR_INCLUDE_TIMED 1    // included by an INCLUDE entry with a plain time
#define IR_INCLUDE_EVENT 2    // included by an INCLUDE entry with an event-based time

// File states of ITL and PTR files; POR files use the same numbers for before the primary
// header, after the primary header and after the secondary header.
#define IR_STATE_HEADER 0
#define IR_STATE_INCLUDES 1
#define IR_STATE_BODY 2

// One Comment, Operator_request or Description line.
typedef struct IRInfoMessage_t {
    int32_t type;  // IR_INFO_COMMENT, IR_INFO_OPERATOR_REQUEST or IR_INFO_DESCRIPTION
    char text[IR_TEXT_LENGTH];
    int32_t nrOfStepNumbers;  // the dotted step number, one sub-number (0 to 99999) each
    int32_t* stepNumber;
} IRInfoMessage_t;

// The time part of an entry.
typedef struct IRTimeEntry_t {
    double time;  // seconds; for a tagged entry the delta from the observation start or end
    int32_t hasWindow;
    double earliestDelta;  // seconds, never positive
    double latestDelta;    // seconds, never negative
    // The event reference from which the command-generation layer derived the time; the
    // reader sets hasEventRef 0, and the fields below count only when it is 1.
    int32_t hasEventRef;
    char eventLabel[IR_LABEL_LENGTH];
    int32_t eventResolveType;
    int32_t eventCount;
    int32_t hasEventNumber;
    int32_t eventNumber;
    int32_t eventResolve;
    int32_t hasEventDelta;
    double eventDelta;  // seconds, corrected by the propagation delay of TIME_REF
} IRTimeEntry_t;

// The event part of an entry: an event state label with its parameters and delta time.
typedef struct IREventEntry_t {
    char eventLabel[IR_LABEL_LENGTH];
    int32_t hasExpItem;
    char* experiment;  // IR_LABEL_LENGTH bytes, owned while hasExpItem is 1
    char* item;        // IR_LABEL_LENGTH bytes, owned while hasExpItem is 1
    int32_t timeRef;      // IR_TIME_REF_UTC to IR_TIME_REF_UTC_MINUS_2PD
    int32_t resolveType;  // IR_RESOLVE_PLAIN, IR_RESOLVE_COUNTED or IR_RESOLVE_WINDOW
    int32_t count;        // COUNT, at least 1
    double earliest;      // seconds relative to the timeline reference date
    double latest;
    int32_t minNr;  // 0 to 99999, 0 when not given
    int32_t maxNr;
    int32_t resolve;  // IR_RESOLVE_EXTERNAL or IR_RESOLVE_ORIGINAL
    int32_t hasDelta;
    double delta;  // seconds after the event
    int32_t hasWindow;
    double earliestDelta;
    double latestDelta;
    int32_t hasExecutionTime;  // set once the event handler resolved the entry to a time
    double executionTime;      // seconds relative to the reference date of the entry's list
} IREventEntry_t;

// An action call: the description reader's call record, so that its lookups take it, with
// the placeholder flag of the command-generation layer after it. Its delta time stays 0.
struct IRActionCall_t : DRActionCall_t {
    int32_t hasParamReplace;  // 1 when a parameter value was accepted as a placeholder
};

// A named profile of an action or an observation.
typedef struct IRFlowProfile_t {
    char label[IR_LABEL_LENGTH];  // module or flow
    int32_t nrOfValues;
    DRProfileValue_t** values;
    int32_t reset;      // written as RESET (then it has no points)
    int32_t isAverage;  // an observation's FLOW_DATA_VOLUME given as AVERAGE
} IRFlowProfile_t;

// The largest PID number.
enum { IR_MAX_PID = 65535 };

// One PID_DATA_RATE profile (bits/s).
typedef struct IRPIDProfile_t {
    int32_t pid;  // 0 to 65535
    int32_t nrOfValues;
    DRProfileValue_t** values;
    int32_t reset;
} IRPIDProfile_t;

// The event reference of a request parameter (an E record): the only content of the profile
// slot of the parameter call (hasProfile, profile), which it fills exactly.
typedef struct IRPOREventReference_t {
    char eventId[IR_LABEL_LENGTH];
    int32_t count;  // at least 1
    double delta;   // seconds after the event
} IRPOREventReference_t;
static_assert(sizeof(IRPOREventReference_t) == DR_CALL_PROFILE_SIZE,
              "the event reference of a request parameter fills the call's profile slot");

// The action part: a mode change, an action call, or both.
typedef struct IRActionDef_t {
    char experiment[IR_LABEL_LENGTH];
    int32_t hasMode;
    char* mode;  // IR_LABEL_LENGTH bytes
    int32_t hasActionCall;
    IRActionCall_t* actionCall;
    int32_t hasRepeat;  // REPEAT and SEPARATION given and not yet expanded
    int32_t repeatCount;  // 1 to 99999
    double separation;    // seconds, positive
    int32_t nrOfPowerValues;  // POWER_PROFILE (Watts)
    DRProfileValue_t** powerValues;
    int32_t nrOfDataRateValues;  // DATA_RATE_PROFILE (bits/s)
    DRProfileValue_t** dataRateValues;
    int32_t nrOfModulePowers;  // MODULE_POWER
    IRFlowProfile_t** modulePower;
    int32_t nrOfModuleDataRates;  // MODULE_DATA_RATE
    IRFlowProfile_t** moduleDataRate;
    int32_t nrOfFlowDataRates;  // FLOW_DATA_RATE
    IRFlowProfile_t** flowDataRate;
    int32_t nrOfPIDDataRates;  // PID_DATA_RATE
    IRPIDProfile_t** pidDataRate;
    int32_t nrOfObsIds;  // OBS_ID
    char** obsId;        // IR_LABEL_LENGTH bytes each
    // The texts of an operation read from a payload operation request; 0 and null otherwise.
    int32_t hasPORText;
    char* porText;  // IR_POR_TEXT_LENGTH bytes (H5)
    int32_t porDelete;  // H2: 0 "I", 1 "D"
    int32_t hasPORLabel;
    char* porLabel;  // IR_LABEL_LENGTH bytes (S1)
    int32_t hasCreationTime;
    double creationTime;  // absolute date-time (S2)
    int32_t hasUserName;
    char* userName;  // IR_TEXT_LENGTH bytes (S2)
    int32_t source;  // IR_SOURCE_TIMELINE or IR_SOURCE_POR
    // MTL commands that the entry's sequence loads when it is a VSTP start action; 0 unless a
    // later layer sets it.
    int32_t nrOfMTLCommands;
} IRActionDef_t;

// The observation part of an OBS_START or OBS_END entry.
typedef struct IRObservationDef_t {
    char experiment[IR_LABEL_LENGTH];  // the SOC label when isSOC is 1
    char obsId[IR_LABEL_LENGTH];
    int32_t hasModule;
    char module[IR_LABEL_LENGTH];
    int32_t isSOC;
    int32_t isPrime;
    int32_t isRider;
    int32_t isEnd;  // an OBS_END part that has closed its OBS_START
    char ptrSnippetId[IR_LABEL_LENGTH];
    double startTime;  // the OBS_START time; 0 when it is not a plain time
    double duration;   // on the OBS_START part once its OBS_END is read
    int32_t expanded;  // set by the command-generation layer
    // Profile points are relative to the observation start; points written after the END
    // tag are relative to its end and are stored with 1 subtracted (-0.999 or less).
    int32_t nrOfPowerValues;
    DRProfileValue_t** powerValues;
    int32_t nrOfDataRateValues;
    DRProfileValue_t** dataRateValues;
    int32_t nrOfDataVolumes;
    DRProfileValue_t** dataVolumeValues;  // bytes
    int32_t dvUseAverage;
    int32_t nrOfFlowDataRates;
    IRFlowProfile_t** flowDataRate;
    int32_t nrOfFlowDataVolumes;
    IRFlowProfile_t** flowDataVolume;
    int32_t nrOfParameters;
    DRParameterCall_t** parameter;
    struct IRObservationDef_t* endDef;  // the OBS_END part that closed this one; not owned
} IRObservationDef_t;

// The activity part.
typedef struct IRActivityDef_t {
    char experiment[IR_LABEL_LENGTH];
    char activity[IR_LABEL_LENGTH];
    int32_t activityNumber;              // 0 when read; no reader sets it
    char activityText[IR_LABEL_LENGTH];  // empty when read; no reader sets it
    int32_t expanded;                    // set by the command-generation layer
    int32_t hasParamReplace;
    int32_t nrOfParameters;
    DRParameterCall_t** parameter;
} IRActivityDef_t;

// An include kept unparsed: an INCLUDE entry or an Include_file header record.
typedef struct IRIncludeDef_t {
    int32_t hasExperiment;
    char* experiment;  // IR_LABEL_LENGTH bytes
    char fileName[IR_TEXT_LENGTH];
    int32_t hasTimeOffset;  // never set by an INCLUDE entry
    double timeOffset;      // seconds
} IRIncludeDef_t;

// A COMMENT entry.
typedef struct IRCommentDef_t {
    char experiment[IR_LABEL_LENGTH];
    int32_t nrOfComments;
    char** comment;  // IR_TEXT_LENGTH bytes each
} IRCommentDef_t;

// A pointing request: the reader's head, then the pointing request handler's body.
typedef struct IRPointingDef_t {
    int32_t hasExperiment;
    char* experiment;  // IR_LABEL_LENGTH bytes
    int32_t isEndRequest;
    int32_t hasDuration;
    double duration;  // seconds
    PHPointingBody_t body;
} IRPointingDef_t;

// One entry of the timeline or of the pointing input. Exactly one kind part is set, the one
// that requestType names. Entry times are relative to the timeline reference date, those of
// pointing requests to the pointing reference date.
typedef struct IRTimelineEntry_t {
    int32_t nrOfInfoMessages;
    IRInfoMessage_t** infoMessage;
    int32_t timeType;  // IR_TIME_PLAIN, IR_TIME_EVENT or IR_TIME_TAGGED
    IRTimeEntry_t* timeEntry;
    IREventEntry_t* eventEntry;
    int32_t tag;  // IR_TAG_START or IR_TAG_END, for tagged entries only
    IRRequestType_t requestType;
    IRActionDef_t* actionDef;
    IRPointingDef_t* pointingDef;
    IRIncludeDef_t* includeDef;
    IRCommentDef_t* commentDef;
    IRObservationDef_t* observationDef;
    IRActivityDef_t* activityDef;
    int32_t readOrder;  // position in the list when the sort numbered it; the sort's tie-break
} IRTimelineEntry_t;

// One slew between two consecutive time-based pointing requests.
typedef struct IRPTRSlew_t {
    double prevEnd;    // absolute end of the earlier request
    double nextStart;  // absolute start of the later request
    int32_t slewType;  // copied from the earlier request
} IRPTRSlew_t;

// Initial states, one record per header keyword line.
typedef struct IRInitMode_t {
    char experiment[IR_LABEL_LENGTH];
    char mode[IR_LABEL_LENGTH];
} IRInitMode_t;

typedef struct IRInitMS_t {
    char experiment[IR_LABEL_LENGTH];
    char module[IR_LABEL_LENGTH];
    char moduleState[IR_LABEL_LENGTH];
} IRInitMS_t;

typedef struct IRInitSP_t {
    char experiment[IR_LABEL_LENGTH];
    char stateParam[IR_LABEL_LENGTH];
    DRParameterCall_t* value;  // the value as written; owned
} IRInitSP_t;

typedef struct IRInitMemory_t {
    char experiment[IR_LABEL_LENGTH];
    double memoryValue;       // Mbytes
    double accumulatedValue;  // Mbytes
} IRInitMemory_t;

typedef struct IRInitPowerModelParam_t {
    int32_t paramId;  // the power-model parameter enumeration value
    double value;
} IRInitPowerModelParam_t;

typedef struct IRInitDataStore_t {
    char experiment[IR_LABEL_LENGTH];  // the mass memory
    char dataStore[IR_LABEL_LENGTH];
    double memoryValue;       // Mbytes
    double accumulatedValue;  // Mbytes
} IRInitDataStore_t;

typedef struct IRInitDSPriority_t {
    char experiment[IR_LABEL_LENGTH];
    char dataStore[IR_LABEL_LENGTH];
    int32_t priority;
} IRInitDSPriority_t;

typedef struct IRInitFTSDataVolume_t {
    int32_t fts;    // data store identifier
    double volume;  // Mbytes
} IRInitFTSDataVolume_t;

typedef struct IRInitPID_t {
    char experiment[IR_LABEL_LENGTH];
    char module[IR_LABEL_LENGTH];  // the module or the action; unused by experiment PIDs
    int32_t pid;
} IRInitPID_t;

typedef struct IRInitPIDRouting_t {
    char experiment[IR_LABEL_LENGTH];
    int32_t pid;
    int32_t state;      // PID enable state enumeration value
    int32_t dataStore;  // 0 or more
} IRInitPIDRouting_t;

typedef struct IRInitPIDDataflows_t {
    int32_t nrOfExpPIDs;
    IRInitPID_t** expPID;
    int32_t nrOfModulePIDs;
    IRInitPID_t** modulePID;
    int32_t nrOfActionPIDs;
    IRInitPID_t** actionPID;
    int32_t nrOfPIDRoutings;
    IRInitPIDRouting_t** pidRouting;
} IRInitPIDDataflows_t;

// One Plugin_parameter pair.
typedef struct IRPluginParameter_t {
    char name[IR_PLUGIN_TEXT_LENGTH];
    char value[IR_PLUGIN_TEXT_LENGTH];
} IRPluginParameter_t;

// One attitude record of a custom or GSEP block.
typedef struct IRCustomRecord_t {
    int32_t timeType;  // IR_TIME_PLAIN or IR_TIME_EVENT
    IRTimeEntry_t* timeEntry;  // time relative to IRPointingRefDate
    IREventEntry_t* eventEntry;
    double quaternion[4];
} IRCustomRecord_t;

// One attitude block of a custom attitude file or of a GSEP file.
typedef struct IRCustomBlock_t {
    int32_t isValid;  // set by the event handler once the block is validated and resolved
    double startTime;  // seconds relative to IRPointingRefDate
    double endTime;
    int32_t nrOfRecords;
    IRCustomRecord_t** record;  // in time order
} IRCustomBlock_t;

// One GSEP attitude file, its flags decoded from its name.
typedef struct IRGSEPFile_t {
    char fileName[IR_TEXT_LENGTH];
    int32_t eclipticFlag;  // 1 or 2
    int32_t northFlag;     // 1 or 2
    int32_t hgaFlag;       // 1 or 2
    int32_t version;
    int32_t nrOfBlocks;
    IRCustomBlock_t** block;
    int32_t timesRelative;  // the record times were made relative to IRPointingRefDate
} IRGSEPFile_t;

// The read context of one open file on the include stack (see IRFileLevel.h).
typedef struct IRFileLevel_t {
    int32_t includeType;  // IR_INCLUDE_GLOBAL, IR_INCLUDE_TIMED or IR_INCLUDE_EVENT
    double timeOffset;    // seconds: the shift of this file's times by the including line
    double totalOffset;   // seconds: the sum of the shifts from the top-level file down
    IREventEntry_t originEvent;  // IR_INCLUDE_EVENT only; its EXP and ITEM are the including entry's
    int32_t hasExperiment;
    char experiment[IR_LABEL_LENGTH];
    int32_t fileType;  // IR_FILE_POR to IR_FILE_RBF
    int32_t allowPointing;
    int32_t isCustomFile;
    int32_t isGSEPFile;
    int32_t fileState;  // IR_STATE_HEADER, IR_STATE_INCLUDES or IR_STATE_BODY
    int32_t inError;    // the file is unusable: its further lines are ignored
    int32_t versionGiven;
    int32_t hasRefDate;
    int32_t refDateGiven;  // by this file's own header
    double refDate;        // absolute date-time
    int32_t hasStartTime;
    int32_t startTimeGiven;
    double startTime;  // seconds relative to refDate
    int32_t hasEndTime;
    int32_t endTimeGiven;
    double endTime;
    int32_t hasEventRange;  // the time range was given by events
    // The previous entry of this file.
    int32_t hasPreviousTime;
    double previousTime;
    int32_t hasLastPointingRequest;
    IRTimelineEntry_t* lastPointingRequest;  // the last request appended from this file
    int32_t lastRequestWasRaster;
    // Comment, Operator_request and Description lines waiting for the next entry (owned).
    int32_t nrOfInfoMessages;
    IRInfoMessage_t** infoMessage;
    int32_t nrOfBaseStepNumbers;  // the step number in force when the file was entered
    int32_t* baseStepNumber;
    int32_t nrOfLastStepNumbers;  // the step number of the last info line
    int32_t* lastStepNumber;
    // Payload operation request state.
    int32_t nrOfRequests;       // announced by the secondary header
    int32_t nrOfRequestsFound;  // operation requests completed so far
    IRTimelineEntry_t* pendingEntry;  // the request being read; owned
    int32_t orsState;
    int32_t nrOfParameters;  // parameter records still expected
    int32_t hasTimeRef;
    int32_t timeRef;
    int32_t hasWindow;
    double earliestDelta;
    double latestDelta;
    int32_t hasPrevTime;
    double prevTime;  // relative to refDate
    // Flight-dynamics pointing block state; the entry, the points and the second request are
    // owned while the block is open.
    int32_t fdBlockOpen;
    IRTimelineEntry_t* fdBlockEntry;  // the request under construction
    int32_t nrOfFDBlockPoints;        // the requests the block produced, when it produced a list
    IRTimelineEntry_t** fdBlockPoint;
    IRTimelineEntry_t* fdSecondRequest;  // a separate request the block left pending
    int32_t fdBlockIgnoreRest;  // the rest of the block's parameters is ignored
    int32_t fdBlockInError;     // a line of the block was refused, or it stands in a timeline file
                                // that allows no pointing requests
    IRFDBlock_t fdBlock;        // the keywords read so far
    // The mosaic of pointing requests that spans requests of this file.
    int32_t mosaicState;    // type of the last mosaic request: 0 none, 1 START, 2 INTER, 3 END, 4 SINGLE
    int32_t mosaicSkip;     // 1 after a mosaic error until the next START or SINGLE request
    int32_t mosaicCount;    // requests in the open mosaic
    int32_t mosaicThermal;  // the thermal condition of the mosaic's first request
    int32_t customBlockOpen;
    int32_t customBlockIgnored;  // the open block is read but not kept
    // GSEP attitude file state.
    int32_t gsepFileError;
    int32_t gsepHeaderFound;
    int32_t gsepBlockError;
    int32_t gsepInBlockHeader;
    int32_t gsepInBlockData;
} IRFileLevel_t;

// The global lists, in order of adding and, after sorting, in time order.
extern IRTimelineEntry_t** IRTimelineEntry;
extern int32_t IRNrOfTimelineEntries;
extern IRTimelineEntry_t** IRPointingRequest;
extern int32_t IRNrOfPointingRequests;
extern IRIncludeDef_t** IRTimelineInclude;
extern int32_t IRNrOfTimelineIncludes;
extern IRIncludeDef_t** IRPointingInclude;  // nothing adds to it
extern int32_t IRNrOfPointingIncludes;
extern IRInitMode_t** IRInitMode;
extern int32_t IRNrOfInitModes;
extern IRInitMS_t** IRInitMS;
extern int32_t IRNrOfInitMSs;
extern IRInitSP_t** IRInitSP;
extern int32_t IRNrOfInitSP;
extern IRInitMemory_t** IRInitMemory;
extern int32_t IRNrOfInitMemories;
extern IRInitPowerModelParam_t** IRInitPowerModelParams;
extern int32_t IRNrOfInitPowerModelParams;
extern IRInitDataStore_t** IRInitDataStore;
extern int32_t IRNrOfInitDataStores;
extern IRInitDSPriority_t** IRInitDSPriorities;
extern int32_t IRNrOfInitDSpriorities;
extern IRInitFTSDataVolume_t** IRInitFTSdatavolumes;
extern int32_t IRNrOfInitFTSdatavolumes;
extern IRInitPIDDataflows_t IRinitPIDdataflows;
extern IRPTRRequest_t** IRPTRRequest;  // pointers into the pointing parts
extern int32_t IRNrOfPTRRequests;
extern IRPTRSlew_t* IRPTRSlews;  // held by value
extern int32_t IRNrOfPTRSlews;
extern IRCustomBlock_t** IRCustomBlock;
extern int32_t IRNrOfCustomBlocks;
extern IRGSEPFile_t** IRGSEPFile;
extern int32_t IRNrOfGSEPFiles;
extern char** IRSourceFile;  // IR_TEXT_LENGTH bytes each, each name once
extern int32_t IRNrOfSourceFiles;
extern IRPluginParameter_t** IRPluginParameters;
extern int32_t IRNrOfPluginParameters;

// Header values of the timeline and pointing inputs. "Defined": a value is in force;
// "found": a header keyword set it in the current reading pass.
extern int32_t IRTimelineVersion;
extern int32_t IRTimelineVersionFound;
extern double IRTimelineRefDate;  // absolute date-time
extern int32_t IRTimelineRefDateDefined;
extern int32_t IRTimelineRefDateFound;
extern double IRTimelineStartTime;  // seconds relative to IRTimelineRefDate
extern int32_t IRTimelineStartTimeFound;
extern double IRTimelineEndTime;
extern int32_t IRTimelineEndTimeFound;
extern double IRPointingRefDate;
extern int32_t IRPointingRefDateDefined;
extern int32_t IRPointingRefDateFound;
extern double IRPointingStartTime;  // seconds relative to IRPointingRefDate
extern int32_t IRPointingStartTimeFound;
extern double IRPointingEndTime;
extern int32_t IRPointingEndTimeFound;
extern int32_t IRPTRMTLCommands;  // PTR_MTL_commands: 0 not given, 1 MANDATORY to 4 NEVER
extern int32_t IRNoTimelineHeader;
extern int32_t IRNoPointingHeader;

// The event-based file time range of a payload operation request header.
extern char IRStartEventLabel[IR_LABEL_LENGTH];
extern char IREndEventLabel[IR_LABEL_LENGTH];
extern int32_t IRStartEventCount;
extern int32_t IREndEventCount;
extern double IRStartEventDeltaTime;
extern double IREndEventDeltaTime;
extern int32_t IRStartEventTimeRef;
extern int32_t IREndEventTimeRef;
extern int32_t IRHasRelativeTimeRange;
extern int32_t IRUseRelativeTimeRange;

// The flight-dynamics start and end of the pointing input.
extern int32_t IRZEMBLAFDStartDefined;
extern int32_t IRZEMBLAFDStartHasEvent;
extern char IRZEMBLAFDStartEvent[IR_LABEL_LENGTH];
extern int32_t IRZEMBLAFDStartCount;
extern double IRZEMBLAFDStartDeltaTime;
extern int32_t IRZEMBLAFDStartIsResolved;
extern double IRZEMBLAFDStartTime;  // seconds relative to IRPointingRefDate
extern int32_t IRZEMBLAFDEndDefined;
extern int32_t IRZEMBLAFDEndHasEvent;
extern char IRZEMBLAFDEndEvent[IR_LABEL_LENGTH];
extern int32_t IRZEMBLAFDEndCount;
extern double IRZEMBLAFDEndDeltaTime;
extern int32_t IRZEMBLAFDEndIsResolved;
extern double IRZEMBLAFDEndTime;

// The custom attitude file of the pointing input, and the end of its cooling period.
extern int32_t IRCustomFileLoaded;
// A custom pointing block was opened outside a custom attitude file.
extern int32_t IRCustomBlockFound;
extern char IRCustomFileName[IR_TEXT_LENGTH];
extern int32_t IRCoolingEndTimeDefined;
extern double IRCoolingEndDate;  // absolute date-time

// 1 while a further set of input files is read on top of the lists already read.
extern int32_t IRAccumulateFiles;
// Kept for the command-generation layer: includes of the experiments that the configuration
// does not expand are then kept unparsed.
extern int32_t IRDoNotExpandExps;

// Set by the command-generation layer while it has the reader read the timeline part of an
// observation or an activity definition; they select the hook of the placeholder test.
extern int32_t IRCompareWithObservation;
extern int32_t IRCompareWithActivity;

// Count and index getters; an index outside 0 to count - 1 answers null.
int32_t IRGetNrOfTimelineEntries(void);
IRTimelineEntry_t* IRGetTimelineEntry(int32_t index);
int32_t IRGetNrOfPointingRequests(void);
IRTimelineEntry_t* IRGetPointingRequest(int32_t index);
int32_t IRGetNrOfTimelineIncludes(void);
IRIncludeDef_t* IRGetTimelineInclude(int32_t index);
int32_t IRGetNrOfPointingIncludes(void);
IRIncludeDef_t* IRGetPointingInclude(int32_t index);
int32_t IRGetNrOfInitModes(void);
IRInitMode_t* IRGetInitMode(int32_t index);
int32_t IRGetNrOfInitMSs(void);
IRInitMS_t* IRGetInitMS(int32_t index);
int32_t IRGetNrOfInitSP(void);
IRInitSP_t* IRGetInitSP(int32_t index);
int32_t IRGetNrOfInitMemories(void);
IRInitMemory_t* IRGetInitMemory(int32_t index);
int32_t IRGetNrOfInitPowerModelParams(void);
IRInitPowerModelParam_t* IRGetInitPowerModelParam(int32_t index);
// The first record whose paramId equals the argument, or null.
IRInitPowerModelParam_t* IRGetInitPowerModelParamByParamId(int32_t paramId);
int32_t IRGetNrOfInitDataStores(void);
IRInitDataStore_t* IRGetInitDataStore(int32_t index);
int32_t IRGetNrOfInitDSpriorities(void);
IRInitDSPriority_t* IRGetInitDSpriority(int32_t index);
int32_t IRGetNrOfInitFTSdatavolumes(void);
IRInitFTSDataVolume_t* IRGetInitFTSdatavolume(int32_t index);
int32_t IRGetNrOfInitExpPID(void);
IRInitPID_t* IRGetInitExpPID(int32_t index);
int32_t IRGetNrOfInitModulePID(void);
IRInitPID_t* IRGetInitModulePID(int32_t index);
int32_t IRGetNrOfInitActionPID(void);
IRInitPID_t* IRGetInitActionPID(int32_t index);
int32_t IRGetNrOfInitPIDrouting(void);
IRInitPIDRouting_t* IRGetInitPIDrouting(int32_t index);
int32_t IRGetNrOfPTRRequests(void);
IRPTRRequest_t* IRGetPTRRequest(int32_t index);
int32_t IRGetNrOfPTRSlews(void);
IRPTRSlew_t* IRGetPTRSlew(int32_t index);  // points into the slew array
int32_t IRGetNrOfSourceFiles(void);
const char* IRGetSourceFile(int32_t index);
int32_t IRGetNrOfPluginParameters(void);
IRPluginParameter_t* IRGetPluginParameter(int32_t index);

// Header values.
int32_t IRGetTimelineVersion(void);
double IRGetTimelineRefDate(void);
double IRGetTimelineStartTime(void);
double IRGetTimelineEndTime(void);
double IRGetPointingRefDate(void);
double IRGetPointingStartTime(void);
double IRGetPointingEndTime(void);
int32_t IRGetPTRMTLCommands(void);
int32_t IRGetDoNotExpandExps(void);
void IRSetDoNotExpandExps(int32_t flag);

// The parts of one entry, each null unless the entry's time kind or entry kind selects it
// (a tagged entry answers null to both time getters).
IRTimeEntry_t* IRGetTimeEntry(IRTimelineEntry_t* entry);
IREventEntry_t* IRGetEventEntry(IRTimelineEntry_t* entry);
IRActionDef_t* IRGetActionDef(IRTimelineEntry_t* entry);
IRPointingDef_t* IRGetPointingDef(IRTimelineEntry_t* entry);
IRIncludeDef_t* IRGetIncludeFile(IRTimelineEntry_t* entry);
IRCommentDef_t* IRGetCommentDef(IRTimelineEntry_t* entry);

// 1 when some timeline entry (pointing request) is event based.
int32_t IRHasUnresolvedTimelineRequest(void);
int32_t IRHasUnresolvedPointingRequest(void);
// 1 when some pointing request has an inertialise offset not yet resolved into a time.
int32_t IRHasUnresolvedInertialisePointingEvents(void);

// Adders. IRAddTimelineEntry and IRAddPointingRequest append a new entry with no info
// messages, a cleared time part for IR_TIME_PLAIN or event part for IR_TIME_EVENT, and a
// cleared kind part for request types 0 to 5; the caller fills them.
IRTimelineEntry_t* IRAddTimelineEntry(int32_t timeType, int32_t requestType);
IRTimelineEntry_t* IRAddPointingRequest(int32_t timeType, int32_t requestType);
// Appends an entry built elsewhere; the list takes it over.
void IRAddExistingTimelineEntry(IRTimelineEntry_t* entry);
// Appends the pair (each text cut to 255 characters) and answers 1; a null text answers 0.
int32_t IRAddPluginParameter(const char* name, const char* value);
// Appends a copy of name (cut to 99 characters) unless an equal one (letter case
// significant) is listed.
void IRAddSourceFile(const char* name);

// Record builders.
// "UNDEFINED" experiment, observation identifier and module, "DEFAULT" snippet, all else 0.
IRObservationDef_t* IRCreateNewObsDefinition(void);
// The label (cut to 39 characters), no points, both flags 0.
IRFlowProfile_t* IRCreateDataFlowProfile(const char* label);
DRProfileValue_t* IRCreateDataVolumeProfileValue(double delta, double value);

// Free an entry and everything it owns. IRFreeTimelineEntry takes every part that is set,
// whatever the kinds say; IRCleanupEntry only the time or event part that timeType selects
// and the kind part that requestType selects. Neither removes the entry from a timeline list,
// nor frees an observation's endDef or an action call's cachedAction; an OBS_START still open
// leaves the list of open observations.
void IRFreeTimelineEntry(IRTimelineEntry_t* entry);
void IRCleanupEntry(IRTimelineEntry_t* entry);
// Frees each info message with its step numbers and the array, and empties the list.
void IRFreeInfoMessages(IRInfoMessage_t*** list, int32_t* count);

// Releases every element of every list and the lists themselves, leaving every count 0, and
// forgets the open observations (header values and flags stay as they are).
void IRReleaseLists(void);

// ---- The reader's facade ----
// Each lifecycle function answers the highest severity of the reader's message buffer.

// Reads the pointing file and then the instrument timeline, as chosen, into emptied lists
// (what they held is released first), completes and sorts them. Error or above: the input is
// unusable.
QUORErrorSeverity_t InputReaderInitialise(void);
// The same, adding the new entries to the lists already read; header times widen the range.
QUORErrorSeverity_t InputReaderReadFiles(void);
// Sorts the lists again, keeping the first reading order among equal entries (after the event
// handler resolved event times); checkAllMerged goes to the pointing merge.
QUORErrorSeverity_t InputReaderResortLists(int32_t checkAllMerged);
// Sorts the lists again in their present order.
QUORErrorSeverity_t IRResortRecords(void);
void InputReaderCheckLists(void);
// Releases every list and leaves accumulate mode; choices, names and header values stay.
void InputReaderCleanup(void);
// Empties the list heads and header values without releasing anything; answers 1.
int32_t IRInitialiseRecords(void);

// The input choices: whether the instrument timeline is read (1 at load), whether pointing
// requests are allowed in it (1), and whether the pointing file is read (0).
void InputReaderSetInputType(int32_t readTimeline, int32_t allowPointing, int32_t readPointing);
void InputReaderGetInputType(int32_t* readTimeline, int32_t* allowPointing, int32_t* readPointing);
// File names (at most 639 characters) and the base directory (at most 479); a longer text is
// reported at once and the previous value stays.
void InputReaderSetTimelineName(const char* name);
void InputReaderSetPointingName(const char* name);
void InputReaderSetBaseDir(const char* directory);
// The set name unless useDefault is 1 or none was set, else the mission identifier in lower case
// with ".itl" (".ptr"); the answer lasts until the next call of the same getter.
const char* InputReaderGetTimelineName(int32_t useDefault);
const char* InputReaderGetPointingName(int32_t useDefault);
// The directory the files were read from.
const char* InputReaderGetBaseDir(void);
// Whether pointing requests in an instrument timeline are ignored: the choice once made, else
// the configuration's PTR_IN_ITL_IGNORED.
void InputReaderSetPTRInITL(int32_t ignored);
int32_t InputReaderGetPTRInITL(void);
// Returns the choices, names and base directory of the facade to their values at load.
void IRResetInputChoices(void);
// Set by the event handler when it re-expressed the lists relative to events.
int32_t IRGetListsResolvedToEvent(void);
void IRSetListsResolvedToEvent(int32_t flag);

#endif
