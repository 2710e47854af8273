// Experiment description records and the lookups through which the rest of the engine
// reads them.
//
// The description reader turns the experiment description into one set of module-level
// records. Every other module reads them in place and may keep pointers into them until
// the reader's cleanup. Outside writers touch only the plug-in trigger identifiers, the
// plug-in outputs of modes, the executor's factor indexes and the call caches.
//
// Conventions: labels are char[DR_LABEL_LENGTH] (at most 39 characters), descriptions
// char[DR_DESCRIPTION_LENGTH] (at most 99). An optional label is an owned block of
// DR_LABEL_LENGTH characters with a has... flag. A list is an int count followed by an
// array of pointers to owned elements. Records with a section carry their definition
// order in `index`, the last field before any plug-in fields.
#ifndef DESCRIPTION_READER_H
#define DESCRIPTION_READER_H

#include "QUORGlobal.h"

enum {
    DR_LABEL_LENGTH = 40,
    DR_DESCRIPTION_LENGTH = 100,
    // A value string longer than this is kept whole in `longText` and cut in `text`.
    DR_VALUE_TEXT_KEPT = 36,
    // Number of bytes of the value profile that a timeline reader may attach to a call.
    DR_CALL_PROFILE_SIZE = 56,
    DR_CALL_INFO_WORDS = 7
};

// The words of a parameter call's callInfo. In an entry of an action's parameter list the
// call hierarchy check keeps its analysis of the entry (once DR_CALL_INFO_ANALYSED is 1); in a
// condition of an update the reader keeps the range mark and the NOT flag.
enum {
    DR_CALL_INFO_ANALYSED = 0,
    DR_CALL_INFO_COMPUTED = 1,
    DR_CALL_INFO_USED = 2,
    DR_CALL_INFO_OPERAND = 3,
    DR_CALL_INFO_PASSED_DOWN = 4,
    DR_CALL_INFO_RANGE_MARK = 5,
    DR_CALL_INFO_NOT_FLAG = 6
};

// Range marks of a condition parameter.
enum { DR_RANGE_NONE = 0, DR_RANGE_START = 1, DR_RANGE_END = 2 };

// Type of a written value, set by the consistency check; 0 until then.
typedef enum {
    DR_VALUE_UNTYPED = 0,
    DR_VALUE_BOOLEAN = 1,
    DR_VALUE_ENUMERATION = 2,
    DR_VALUE_UNSIGNED = 3,
    DR_VALUE_INTEGER = 4,
    DR_VALUE_REAL = 5,
    DR_VALUE_OCTET_STRING = 6,
    DR_VALUE_STRING = 7,
    DR_VALUE_TEXT = 8,
    DR_VALUE_DATE = 9,
    DR_VALUE_TIME = 10,
    DR_VALUE_FROM_PARAMETER = 11
} DRValueType_t;

typedef enum {
    DR_RAW_NOT_GIVEN = 0,
    DR_RAW_BOOL = 1,
    DR_RAW_ENUM = 2,
    DR_RAW_UINT = 3,
    DR_RAW_INT = 4,
    DR_RAW_REAL = 5,
    DR_RAW_OCTET = 6,
    DR_RAW_STRING = 7,
    DR_RAW_DATE = 8,
    DR_RAW_TIME = 9
} DRRawType_t;

typedef enum {
    DR_ENG_NOT_GIVEN = 0,
    DR_ENG_UINT = 1,
    DR_ENG_INT = 2,
    DR_ENG_REAL = 3,
    DR_ENG_TEXT = 4
} DREngType_t;

struct DRParameter_s;
struct DRAction_t;

typedef struct DRMDBVersion_t {
    int defined;
    char version[DR_LABEL_LENGTH];
    int hasDescription;
    char description[DR_DESCRIPTION_LENGTH];
} DRMDBVersion_t;

typedef struct DRDataBus_t {
    char label[DR_LABEL_LENGTH];
    char description[DR_DESCRIPTION_LENGTH];
    double rateWarning;  // bits/s
    double rateLimit;    // bits/s
    int index;
} DRDataBus_t;

// A value written in the description or a timeline.
typedef struct DRParamValue_t {
    char text[DR_LABEL_LENGTH];  // a longer string: its first 36 characters and "..."
    int isString;
    DRValueType_t type;
    unsigned int unsignedValue;
    int radix;  // 3 octal, 4 hexadecimal, else decimal
    int intValue;
    double realValue;
    int rawEng;  // 0 none, 1 RAW, 2 ENG
    int hasUnit;
    char unit[DR_LABEL_LENGTH];
    int fixed;
    int hasLongText;
    char *longText;  // owned
    // Resolution of a value that names another parameter, kept by the later checks.
    double conversionFactor;
    int isResolved;
    int hasParentState;
    struct DRParameter_s *resolvedParameter;
} DRParamValue_t;

// One parameter of an action call, of an action's parameter or variable list, or of a
// timeline entry.
typedef struct DRParameterCall_t {
    char name[DR_LABEL_LENGTH];
    int hasValue;
    DRParamValue_t *value;  // owned
    int fixed;
    int hasProfile;
    void *profile;  // DR_CALL_PROFILE_SIZE bytes, owned when hasProfile is 1
    struct DRParameter_s *cachedParameter;
    int callInfo[DR_CALL_INFO_WORDS];
} DRParameterCall_t;

// One call of an action with its parameters.
typedef struct DRActionCall_t {
    char action[DR_LABEL_LENGTH];
    int hasDeltaTime;
    double deltaTime;  // seconds
    int nrOfParameters;
    DRParameterCall_t **parameter;
    struct DRAction_t *cachedAction;
} DRActionCall_t;

typedef struct DRVirtualChannel_t {
    char label[DR_LABEL_LENGTH];
    int priority;
    int nrOfDataStores;
    int nrOfFileStores;
    char **store;  // labels of both kinds
    int *dataStorePriority;
    double *fileStoreSize;  // bytes
} DRVirtualChannel_t;

typedef struct DRDataStore_t {
    char label[DR_LABEL_LENGTH];
    int owner;  // 0 own, 1 another experiment's, 2 SHARED, 3 HK
    char ownerExperiment[DR_LABEL_LENGTH];
    int selective;
    double memorySize;  // Mbytes
    double packetSize;  // bytes
    int priority;
    int hasId;
    int id;
    int cyclic;
} DRDataStore_t;

typedef struct DRFlowDefinition_t {
    char label[DR_LABEL_LENGTH];
    int type;  // enumeration "flow definition"; 0 when rejected
    char *experiment;
    char *dataStore;
    int pid;
    int hasIdentifier;
    char *identifier;
} DRFlowDefinition_t;

typedef struct DRPID_t {
    int number;
    int state;        // enumeration "PID state"
    int dataStoreId;  // 999 after an invalid value
} DRPID_t;

typedef struct DRFTS_t {
    int dataStoreId;  // 999 after an invalid value
    int state;        // enumeration "FTS state"
    double dataVolume;  // Mbytes
} DRFTS_t;

typedef struct DRFOVEdge_t {
    int type;  // enumeration "FOV edge type"; 0 undefined
    double value;
    char unit[DR_LABEL_LENGTH];
    char parameter[DR_LABEL_LENGTH];
    // CONST edges, set by the field-of-view check: degrees from the centre of the view.
    double angle;
} DRFOVEdge_t;

typedef struct DRFOVAngle_t {
    int type;  // enumeration "FOV angle type"; 0 undefined
    double value;  // degrees
    char parameter[DR_LABEL_LENGTH];
    char moduleLabel[DR_LABEL_LENGTH];
} DRFOVAngle_t;

typedef struct DRStateRef_t {
    int kind;  // enumeration "FOV state": 0 MODE, 1 MS, 2 ACTION
    char mode[DR_LABEL_LENGTH];
    char module[DR_LABEL_LENGTH];
    char moduleState[DR_LABEL_LENGTH];
    char action[DR_LABEL_LENGTH];
} DRStateRef_t;

typedef struct DRFOV_t {
    char label[DR_LABEL_LENGTH];
    char description[DR_DESCRIPTION_LENGTH];
    double lookAt[3];
    double upVector[3];
    int type;  // enumeration "FOV type"
    char algorithm[DR_LABEL_LENGTH];
    double algorithmParam[2];
    double geometricAngle[3];  // degrees
    int pixelWidth;
    int pixelHeight;
    DRFOVEdge_t leftEdge;
    DRFOVEdge_t rightEdge;
    DRFOVEdge_t bottomEdge;
    DRFOVEdge_t topEdge;
    double straylightAngle[3];  // degrees
    double straylightDuration;  // seconds
    int nrOfActiveStates;
    DRStateRef_t **activeState;
    int imageTiming;  // enumeration "FOV timing"
    int nrOfImagingStates;
    DRStateRef_t **imagingState;
    DRFOVAngle_t pitch;
    DRFOVAngle_t yaw;
    DRFOVAngle_t roll;
    int index;
} DRFOV_t;

typedef struct DRArea_t {
    char label[DR_LABEL_LENGTH];
    char description[DR_DESCRIPTION_LENGTH];
    double orientation[3];
    double lightingAngle;     // degrees
    double lightingDuration;  // seconds
    int index;
} DRArea_t;

// One data-rate or data-volume value of a module state, mode or action.
typedef struct DRFlowValue_t {
    int flowType;  // enumeration "dataflow type"; 0 when the flow part was rejected
    char *flow;    // owned
    int pid;
    int isValue;
    double value[3];  // average, peak, low
    int isParameter;
    char parameter[DR_LABEL_LENGTH];
} DRFlowValue_t;

typedef struct DRModuleState_t {
    char label[DR_LABEL_LENGTH];
    char description[DR_DESCRIPTION_LENGTH];
    int pid;
    int auxPid;
    double power[3];  // average, peak, low; Watts
    char powerParameter[DR_LABEL_LENGTH];
    int nrOfDataRates;
    DRFlowValue_t **dataRate;
    int nrOfConstraints;
    char **constraint;
    int hasRepeatAction;
    DRActionCall_t *repeatAction;
    double pitch;  // degrees
    double yaw;
    double roll;
    char transitionTarget[DR_LABEL_LENGTH];
    unsigned int startTriggerId;
    unsigned int endTriggerId;
    unsigned int transitionTriggerId;
    unsigned int deactivationTriggerId;
    int index;
} DRModuleState_t;

typedef struct DRModule_t {
    char label[DR_LABEL_LENGTH];
    char description[DR_DESCRIPTION_LENGTH];
    int level;  // enumeration "module level"
    int noParent;
    int dataflowType;  // enumeration "flow type"
    char *dataflowTarget;
    char *dataflowStore;
    char *dataflowFlow;
    char *dataflowParameter;
    int hasDataBus;
    char *dataBus;
    int usesImplicitStore;
    int pid;
    int auxPid;
    int nrOfSubModules;
    char **subModule;
    int nrOfModuleStates;
    DRModuleState_t **moduleState;
    int index;
} DRModule_t;

typedef struct DRModuleStateRef_t {
    char module[DR_LABEL_LENGTH];
    char moduleState[DR_LABEL_LENGTH];
    int isCondition;
    int isNot;
} DRModuleStateRef_t;

typedef struct DRPIDFlag_t {
    unsigned int pid;
    int state;  // enumeration "PID state"
} DRPIDFlag_t;

// A data rate that a plug-in output gives a mode for one data-flow definition.
typedef struct DRPluginFlowValue_t {
    int flowIndex;  // position of the flow definition in the experiment
    double value;   // bits/s
    int invalid;    // 0 when appended
} DRPluginFlowValue_t;

typedef struct DRMode_t {
    char label[DR_LABEL_LENGTH];
    char description[DR_DESCRIPTION_LENGTH];
    int modeClass;  // enumeration "mode class"
    int nrOfModuleStates;
    DRModuleStateRef_t **moduleState;
    int internalClock;  // enumeration "clock state"
    int nrOfPIDFlags;
    DRPIDFlag_t **pidFlag;
    double nominalPower;  // Watts
    char powerParameter[DR_LABEL_LENGTH];
    int nrOfNominalDataRates;
    DRFlowValue_t **nominalDataRate;
    double equivalentPower[3];  // Watts
    int nrOfEquivalentDataRates;
    DRFlowValue_t **equivalentDataRate;
    int nrOfTransitions;
    char **transition;
    int nrOfModeActions;
    char **modeAction;
    int nrOfModeConstraints;
    char **modeConstraint;
    int hasPluginPower;
    double pluginPower;  // Watts
    int hasPluginDataRate;
    double pluginDataRate;  // bits/s
    char transitionTarget[DR_LABEL_LENGTH];
    unsigned int startTriggerId;
    unsigned int endTriggerId;
    unsigned int transitionTriggerId;
    unsigned int deactivationTriggerId;
    int nrOfPluginFlowRates;
    DRPluginFlowValue_t **pluginFlowRate;
    int index;
} DRMode_t;

typedef struct DRValueAlias_t {
    unsigned int number;
    int isNegative;
    int radix;  // 2 decimal, 3 octal, 4 hexadecimal
    char text[DR_LABEL_LENGTH];
} DRValueAlias_t;

// One state update of a parameter value or an action.
typedef struct DRUpdate_t {
    int type;  // enumeration "update type"
    char mode[DR_LABEL_LENGTH];
    char module[DR_LABEL_LENGTH];
    char moduleState[DR_LABEL_LENGTH];
    char parameter[DR_LABEL_LENGTH];
    char sourceParameter[DR_LABEL_LENGTH];
    int pid;
    int pidState;
    int hasCondition;
    DRActionCall_t *condition;
    double conversionFactor;
    int valueGiven;
    DRParamValue_t value;
} DRUpdate_t;

typedef struct DRParamValueDef_t {
    int hasNumber;
    unsigned int number;
    int isNegative;
    int radix;  // 2 decimal, 3 octal, 4 hexadecimal
    int hasText;
    char *text;
    int textFromAlias;
    int hasUAS;
    DRUpdate_t *uas;
    int hasUWR;
    DRUpdate_t *uwr;
    int hasRun;
    DRActionCall_t *run;
} DRParamValueDef_t;

typedef struct DRParameter_s {
    char label[DR_LABEL_LENGTH];
    char description[DR_DESCRIPTION_LENGTH];
    char alias[DR_LABEL_LENGTH];
    int isGlobal;
    int isCommandParameter;
    int stateParameter;  // enumeration "state param"
    int hasAction;
    char action[DR_LABEL_LENGTH];
    int noCommandUse;
    int isDataflowSwitch;
    DRRawType_t rawType;
    DREngType_t engType;
    int hasDefault;
    DRParamValue_t *defaultValue;
    int hasUnit;
    char *unit;
    int hasRawLimits;
    DRParamValue_t *rawMin;
    DRParamValue_t *rawMax;
    int hasEngLimits;
    DRParamValue_t *engMin;
    DRParamValue_t *engMax;
    int resource;  // enumeration "resource"
    int nrOfValueAliases;
    DRValueAlias_t **valueAlias;
    int nrOfValues;
    DRParamValueDef_t **value;
    int index;
} DRParameter_s;

typedef struct DRComputedParam_t {
    char result[DR_LABEL_LENGTH];
    int resultIsOperator;
    int resultOperator;
    int operator_;  // enumeration "operator"
    char operand1[DR_LABEL_LENGTH];
    int operand1IsNumber;
    double operand1Value;
    char operand2[DR_LABEL_LENGTH];
    int operand2IsNumber;
    double operand2Value;
} DRComputedParam_t;

typedef struct DRProfileValue_t {
    double deltaTime;  // seconds from the action start
    double value;      // Watts or bits/s
} DRProfileValue_t;

typedef struct DRAction_t {
    char label[DR_LABEL_LENGTH];
    char description[DR_DESCRIPTION_LENGTH];
    char alias[DR_LABEL_LENGTH];
    int level;  // enumeration "action level"
    int type;   // enumeration "action type"
    int isGlobal;
    int hasSubsystem;
    char *subsystem;
    int nrOfParameters;
    DRParameterCall_t **parameter;
    int nrOfVariables;
    DRParameterCall_t **variable;
    int nrOfComputedParams;
    DRComputedParam_t **computedParam;
    double duration;         // seconds
    double minimumDuration;  // seconds
    double compression;
    double separation;  // seconds
    int dataflowType;   // enumeration "flow type"
    char *dataflowTarget;
    char *dataflowStore;
    char *dataflowFlow;
    int hasDataBus;
    char *dataBus;
    int usesImplicitStore;
    int pid;
    double powerIncrease[3];  // Watts
    int nrOfDataRateIncreases;
    DRFlowValue_t **dataRateIncrease;
    int nrOfDataVolumes;
    DRFlowValue_t **dataVolume;
    int nrOfPowerProfile;
    DRProfileValue_t **powerProfile;
    int nrOfDataRateProfile;
    DRProfileValue_t **dataRateProfile;
    int writeToZRecord;
    int powerCheck;     // enumeration "profile check"
    int dataRateCheck;  // enumeration "profile check"
    int nrOfObsIds;
    char **obsId;
    int nrOfUpdatesAtStart;
    DRUpdate_t **updateAtStart;
    int nrOfUpdatesWhenReady;
    DRUpdate_t **updateWhenReady;
    int nrOfConstraints;
    char **constraint;
    int runType;  // enumeration "run type"
    int hasRunStartTime;
    char *runStartTime;
    int nrOfRunActions;
    DRActionCall_t **runAction;
    unsigned int startTriggerId;
    unsigned int endTriggerId;
    unsigned int deactivationTriggerId;
    int index;
    char stateParameter[DR_LABEL_LENGTH];
    char stateModule[DR_LABEL_LENGTH];
    int stateOperation;  // 0 none, 1 save at start, 2 save when ready, 3/4 load
} DRAction_t;

// Values of the enumeration "condition type".
enum {
    DR_CONDITION_EVENT = 0,
    DR_CONDITION_EVENT_DT = 1,
    DR_CONDITION_MOMENTARY = 2,
    DR_CONDITION_MODE = 3,
    DR_CONDITION_MS = 4,
    DR_CONDITION_ACTION = 5,
    DR_CONDITION_POINTING = 6,
    DR_CONDITION_SLEW = 7,
    DR_CONDITION_SUN_GEO_ALWAYS = 8,
    DR_CONDITION_SUN_STRAY_IMAGING = 13,
    DR_CONDITION_SUN_AREA = 14
};

typedef struct DRCondition_t {
    int type;      // enumeration "condition type"
    int relation;  // enumeration "relation"
    char event[DR_LABEL_LENGTH];
    char event2[DR_LABEL_LENGTH];
    double time;  // seconds
    char mode[DR_LABEL_LENGTH];
    char module[DR_LABEL_LENGTH];
    char moduleState[DR_LABEL_LENGTH];
    char action[DR_LABEL_LENGTH];
    char pointing[DR_LABEL_LENGTH];
    char fov[DR_LABEL_LENGTH];
    char area[DR_LABEL_LENGTH];
} DRCondition_t;

typedef struct DRExpression_t {
    int hasRelation;
    int relation;   // enumeration "relation"
    int operator_;  // enumeration "expression"
    char first[DR_LABEL_LENGTH];
    char second[DR_LABEL_LENGTH];
} DRExpression_t;

typedef struct DRConstraint_t {
    char label[DR_LABEL_LENGTH];
    char description[DR_DESCRIPTION_LENGTH];
    int type;      // enumeration "constraint type"
    int severity;  // enumeration "severity"
    int hasGroup;
    char *group;
    int nrOfConditions;
    DRCondition_t **condition;
    int hasConditionExperiment;
    char *conditionExperiment;
    int hasExpression;
    DRExpression_t *expression;
    int resourceType;      // enumeration "resource type"
    int resourceRelation;  // enumeration "math relation"
    DRParamValue_t *resourceLimit;
    int hasMassMemory;
    char *massMemory;
    int hasDataStore;
    char *dataStore;
    int hasParameterConstraint;
    char *constraintParameter;
    int parameterRelation;  // enumeration "math relation"
    DRParamValue_t *parameterLimit;
    int index;
    unsigned int violationTriggerId;
    unsigned int recoveryTriggerId;
    unsigned int deactivationTriggerId;
} DRConstraint_t;

typedef struct DRExperiment_t {
    char label[DR_LABEL_LENGTH];
    char description[DR_DESCRIPTION_LENGTH];
    int hasLibrary;
    char library[DR_LABEL_LENGTH];
    double localMemory;  // Mbytes
    int dataflowType;    // enumeration "flow type"; 6 marks a mass memory
    char *dataflowTarget;
    char *dataflowStore;
    char *dataflowFlow;
    char *dataflowParameter;
    int hasDataBus;
    char *dataBus;
    int usesImplicitStore;
    int dataflowPID;
    int dataflowAuxPID;
    double dataVolumeDataRate;  // bits/s
    double hkDataVolume;        // Mbytes
    char hkDataVolumeId[DR_LABEL_LENGTH];
    char hkDataVolumeId2[DR_LABEL_LENGTH];
    double tmFrameOverhead;  // bits/s
    double powerFactor;
    char powerFactorParameter[DR_LABEL_LENGTH];
    int powerFactorParamIndex;
    double dataRateFactor;
    char dataRateFactorParameter[DR_LABEL_LENGTH];
    int dataRateFactorParamIndex;
    int nrOfVirtualChannels;
    DRVirtualChannel_t **virtualChannel;
    int powerProfileCheck;     // enumeration "profile check"
    int dataRateProfileCheck;  // enumeration "profile check"
    int nrOfExclusiveSubsystems;
    char **exclusiveSubsystem;
    int nrOfDataStores;
    DRDataStore_t **dataStore;
    int nrOfFlowDefinitions;
    DRFlowDefinition_t **flowDefinition;
    int nrOfPIDs;
    DRPID_t **pidDefinition;
    int nrOfFTSs;
    DRFTS_t **fts;
    int nrOfGlobalActions;
    char **globalAction;
    int nrOfGlobalConstraints;
    char **globalConstraint;
    int nrOfVSTPStartActions;
    char **vstpStartAction;
    int nrOfVSTPEndActions;
    char **vstpEndAction;
    int nrOfOutputEvents;
    char **outputEvent;
    int nrOfFOVs;
    DRFOV_t **fov;
    int nrOfAreas;
    DRArea_t **area;
    int nrOfModules;
    DRModule_t **module;
    int moduleStateSetKind;  // 0 none yet, 1 unconditional, 2 conditional
    int nrOfModes;
    DRMode_t **mode;
    int nrOfParameters;
    DRParameter_s **parameter;
    int nrOfActions;
    DRAction_t **action;
    int nrOfConstraints;
    DRConstraint_t **constraint;
    int index;
} DRExperiment_t;

// Per experiment: its parameters and actions that have an alias, sorted by alias. The
// arrays point into the experiment's own records and do not own them.
typedef struct DRAliasExp_t {
    char experiment[DR_LABEL_LENGTH];
    int nrOfParameters;
    DRParameter_s **parameter;
    int nrOfActions;
    DRAction_t **action;
} DRAliasExp_t;

// The description, module-level: sorted by label once the description is completed.
extern DRExperiment_t **DRExperiment;
extern int DRNrOfExperiments;
extern DRDataBus_t **DRDataBus;
extern int DRNrOfDataBuses;
extern DRAliasExp_t **DRAliasExp;
extern int DRNrOfAliasExps;
extern DRMDBVersion_t DRMDBVersion;
extern int DRDataSorted;

// Lookups. None reports a message: an unknown label, a null record or an index out of
// range answers null or 0. Labels are matched ignoring letter case.
int DRGetNrOfExperiments(void);
DRExperiment_t *DRGetExperiment(int index);
DRExperiment_t *DRGetExperimentL(const char *experiment);

int DRGetNrOfDataBuses(void);
DRDataBus_t *DRGetDataBus(int index);
DRDataBus_t *DRGetDataBusL(const char *bus);

int DRGetNrOfFOVs(DRExperiment_t *experiment);
int DRGetNrOfFOVsL(const char *experiment);
DRFOV_t *DRGetFOV(DRExperiment_t *experiment, int index);
DRFOV_t *DRGetFOVL(const char *experiment, const char *fov);

int DRGetNrOfAreas(DRExperiment_t *experiment);
int DRGetNrOfAreasL(const char *experiment);
DRArea_t *DRGetArea(DRExperiment_t *experiment, int index);
DRArea_t *DRGetAreaL(const char *experiment, const char *area);

int DRGetNrOfModules(DRExperiment_t *experiment);
int DRGetNrOfModulesL(const char *experiment);
DRModule_t *DRGetModule(DRExperiment_t *experiment, int index);
DRModule_t *DRGetModuleL(const char *experiment, const char *module);

int DRGetNrOfModuleStates(DRModule_t *module);
int DRGetNrOfModuleStatesL(const char *experiment, const char *module);
DRModuleState_t *DRGetModuleState(DRModule_t *module, int index);
DRModuleState_t *DRGetModuleStateL(const char *experiment, const char *module,
                                   const char *moduleState);

int DRGetNrOfModes(DRExperiment_t *experiment);
int DRGetNrOfModesL(const char *experiment);
DRMode_t *DRGetMode(DRExperiment_t *experiment, int index);
DRMode_t *DRGetModeL(const char *experiment, const char *mode);

int DRGetNrOfParameters(DRExperiment_t *experiment);
int DRGetNrOfParametersL(const char *experiment);
DRParameter_s *DRGetParameter(DRExperiment_t *experiment, int index);
// A parameter bound to an action matches only that action (by its label or alias).
DRParameter_s *DRGetParameterL(const char *experiment, const char *parameter,
                               DRAction_t *action);

int DRGetNrOfActions(DRExperiment_t *experiment);
int DRGetNrOfActionsL(const char *experiment);
DRAction_t *DRGetAction(DRExperiment_t *experiment, int index);
DRAction_t *DRGetActionL(const char *experiment, const char *action);

int DRGetNrOfConstraints(DRExperiment_t *experiment);
int DRGetNrOfConstraintsL(const char *experiment);
DRConstraint_t *DRGetConstraint(DRExperiment_t *experiment, int index);
DRConstraint_t *DRGetConstraintL(const char *experiment, const char *constraint);

// Cached lookups: once a call holds its record, the other arguments are not looked at.
DRParameter_s *DRGetParameterAC(const char *experiment, DRParameterCall_t *call,
                                DRAction_t *action);
DRAction_t *DRGetActionAC(const char *experiment, DRActionCall_t *call);

DRParameter_s *DRGetStateParameterL(const char *experiment, const char *parameter);
int DRGetDataFlowDefIndex(const char *experiment, const char *flowDefinition);
const char *DRGetEnumerationLabel(int enumeration, int value);
DRMDBVersion_t *DRGetMDBVersion(void);

// Finds label among count record pointers, comparing the text at labelOffset of each
// record; answers the first of equal records and its position through index (if given).
void *DRBinaryTreeSearch(void *array, int count, const char *label, int labelOffset,
                         int *index);

// Record adders for callers that build or extend a description in memory. After adding,
// DRResortRecords numbers and sorts the lists again and rebuilds the alias records.
DRExperiment_t *DRAddExperiment(const char *label);
DRFOV_t *DRAddFOV(DRExperiment_t *experiment, const char *label);
DRArea_t *DRAddArea(DRExperiment_t *experiment, const char *label);
DRModule_t *DRAddModule(DRExperiment_t *experiment, const char *label);
DRModuleState_t *DRAddModuleState(DRModule_t *module, const char *label);
DRMode_t *DRAddMode(DRExperiment_t *experiment, const char *label);
DRParameter_s *DRAddParameter(DRExperiment_t *experiment, const char *label);
DRAction_t *DRAddAction(DRExperiment_t *experiment, const char *label);
DRConstraint_t *DRAddConstraint(DRExperiment_t *experiment, const char *label);
void DRInitialiseRecords(void);
void DRResortRecords(void);

// The reader's lifecycle, called by the session driver: set the base directory and the file
// name (optional; both stay for every later reading), initialise, and clean up at the end of
// the run. A setter refuses a name of 640 characters or more and a directory of 480 or more
// with an Error published at once, keeping the previous value.
void DescriptionReaderSetFileName(const char *name);
void DescriptionReaderSetBaseDir(const char *directory);
// The set name, or "%s.edf" with the mission identifier in lower case when none was set or
// useDefault is not 0. The text stays valid until the next call.
const char *DescriptionReaderGetFileName(int useDefault);
const char *DescriptionReaderGetBaseDir(void);
// Reads the description with its includes, completes it, drops the references to
// experiments that the configuration does not simulate and checks it; answers the highest
// severity reported. Records of an earlier reading are forgotten, not freed: clean up first.
QUORErrorSeverity_t DescriptionReaderInitialise(void);
// Frees every record and empties the message buffer and the loaded-file list.
void DescriptionReaderCleanup(void);
// Checks the event references of the description (constraint conditions, housekeeping
// events, output events) against the loaded events once both are read; publishes what it
// found from Info upwards and answers the highest severity. The records stay as they are.
QUORErrorSeverity_t DescriptionReaderCheckEvents(void);

#endif
