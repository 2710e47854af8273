// Public face of the pointing request handler: the pointing request record that lives inside
// the pointing part of a timeline entry, the parsers, checks, copier and merge that the input
// timeline reader calls while it reads timelines and after it has sorted them, and the parameter
// list that describes a read request.
#ifndef POINTING_HANDLER_H
#define POINTING_HANDLER_H

#include <cstdint>

struct IRTimelineEntry_t;
struct IRTimeEntry_t;
struct IRPointingDef_t;
struct IREventEntry_t;
struct IRFileLevel_t;
struct IRLineItem_t;
struct IRKeywordLine_t;
struct DRParameterCall_t;
struct DRParamValue_t;
struct DRFOV_t;

// One radio-science block record of a pointing request; no request syntax fills one yet.
typedef struct PHRadioScienceBlock_t {
} PHRadioScienceBlock_t;

#define PH_TEXT_LENGTH 40

// The pointing request proper: its merged timing first, then its pointing parameters. Texts are
// at most 39 characters; vectors are unit vectors once read. The reset value of a field is 0 or
// empty unless stated.
typedef struct IRPTRRequest_t {
    double absStart;      // pointing reference date plus the request time
    int32_t hasDuration;  // copied from the pointing part
    double absEnd;        // absStart plus the duration, when one was given
    double duration;      // seconds
    int32_t observationDefined;
    int32_t observation;  // OBSERVATION
    int32_t groupTagDefined;
    char groupTag[PH_TEXT_LENGTH];
    int32_t scienceCaseDefined;
    int32_t scienceCase;
    int32_t pointingAxis;  // 0 Z, 1 X, 2 USER
    double pointingAxisVector[3];  // the USER axis; also from RA and DEC or a field of view's look-at vector
    int32_t pointingAxisFromRADEC;
    double pointingAxisRA;   // degrees
    double pointingAxisDEC;  // degrees
    int32_t objectToBePointedDefined;
    char objectToBePointed[PH_TEXT_LENGTH];  // a field of view
    int32_t upVectorDefined;
    double upVector[3];
    int32_t refBodyDefined;
    char refBody[PH_TEXT_LENGTH];
    int32_t pointingMode;  // 1 INERT to 13 CUSTOM
    int32_t inertTarget;   // 0 RA and DEC, 1 vector, 2 object
    double inertRA;
    double inertDEC;
    double inertVector[3];
    char inertObject[PH_TEXT_LENGTH];
    int32_t nadirOffset;  // 0 none, 1 angles, 2 offset vector
    double nadirPositionAngle;
    double nadirOffsetAngle;
    double nadirOffsetVector[3];  // meters
    int32_t trackTarget;  // 0 latitude, longitude and radius; 1 with height; 2 object
    double trackLatitude;
    double trackLongitude;
    double trackRadius;
    double trackHeight;
    char trackObject[PH_TEXT_LENGTH];
    int32_t limbTarget;  // 0 latitude, 1 object, 2 position angle, 3 limb angle
    double limbLatitude;
    char limbObject[PH_TEXT_LENGTH];
    int32_t limbNode;
    double limbPositionAngle;
    int32_t limbPosition;
    double limbAngle;
    int32_t limbAngleType;
    double limbHeight;
    double pitch;  // degrees
    double yaw;
    int32_t pitchYawConverted;  // pitch and yaw about the Z axis were folded into the pointing axis
    double givenPitch;          // as given, kept when pitchYawConverted is set
    double givenYaw;
    double alongTrackAngle;
    double crossTrackAngle;
    double alongSCAngle;
    double crossSCAngle;
    double alongTrackDistance;
    double crossTrackDistance;
    char crossTrackLandmark[PH_TEXT_LENGTH];
    int32_t rollMode;  // reset 0, POWER_OPTIMISED
    int32_t refAxisDefined;
    double refAxis[3];  // also a field of view's up vector
    int32_t refObjectDefined;
    char refObject[PH_TEXT_LENGTH];  // a field of view
    int32_t rollAxisRADECDefined;
    double rollAxisRA;
    double rollAxisDEC;
    int32_t rollAxisDefined;
    double rollAxis[3];
    double angleXEast;
    int32_t gsepVersionDefined;  // not set by GSEP_VERSION DEFAULT
    int32_t gsepVersion;
    int32_t spiralDefined;
    double spiralRadius;
    double spiralSpacing;
    double spiralSlewRate;
    int32_t spiralOrientation;
    int32_t inertialiseOffsetDefined;
    double inertialiseOffset;  // seconds
    int32_t inertialiseResolved;  // 1 once the event handler found the inertialise time
    double inertialiseTime;       // seconds after absStart
    int32_t optionalValueDefined;  // no request syntax sets it
    double optionalValue;
    int32_t slewPolicy;  // reset 2, BEFORE_NEXT
    int32_t slewRateDefined;
    double slewRate;
    int32_t slewAccDefined;
    double slewAcc;
    int32_t frame;  // reset 0, EME
    int32_t north;  // 0 unset, 1 FALSE, 2 TRUE
    int32_t northFixed;
    int32_t flagComms;  // 0 unset, 1 FALSE, 2 TRUE
    int32_t flagCommsFixed;
    int32_t hga;  // 0 unset, 1 HGA1, 2 HGA2
    int32_t hgaFixed;
    int32_t ecliptic;  // 0 unset, 1 FALSE, 2 TRUE
    int32_t eclipticFixed;
    int32_t yDir;  // 0 unset, 1 POSITIVE, 2 NEGATIVE
    int32_t yDirFixed;
    int32_t slewPath;
    int32_t mosaicType;         // 0 outside a mosaic, 1 START, 2 INTER, 3 END, 4 SINGLE
    int32_t mosaicPointNumber;  // from 1
    int32_t nrOfMTLCommandsDefined;
    int32_t nrOfMTLCommands;
    int32_t thermalCondition;  // the request's, or the mosaic's
    int32_t derivedDefined;
    int32_t derTref0Defined;
    double derTref0;
    int32_t derTref1Defined;
    double derTref1;
    int32_t derAng1Defined;
    double derAxis1[3];  // reset (1, 0, 0)
    int32_t derAng1StartDefined;
    double derAng1Start;
    int32_t derAng1EndDefined;
    double derAng1End;
    int32_t derAng1RateStartDefined;
    double derAng1RateStart;
    int32_t derAng1RateEndDefined;
    double derAng1RateEnd;
    int32_t derAng2Defined;
    double derAxis2[3];  // reset (0, 1, 0)
    int32_t derAng2StartDefined;
    double derAng2Start;
    int32_t derAng2EndDefined;
    double derAng2End;
    int32_t derAng2RateStartDefined;
    double derAng2RateStart;
    int32_t derAng2RateEndDefined;
    double derAng2RateEnd;
    int32_t derAng3Defined;
    double derAxis3[3];  // reset (0, 0, 1)
    int32_t derAng3StartDefined;
    double derAng3Start;
    int32_t derAng3EndDefined;
    double derAng3End;
    int32_t derAng3RateStartDefined;
    double derAng3RateStart;
    int32_t derAng3RateEndDefined;
    double derAng3RateEnd;
    int32_t nrOfExtraRecords;  // radio-science block records
    PHRadioScienceBlock_t** extraRecords;
    int32_t rwZeroCrossingAllowed;    // 0 unset, 1 FALSE, 2 TRUE
    int32_t rwZeroCrossingException;  // 0 unset, 1 FALSE, 2 TRUE
    int32_t auxFlag1;  // no request syntax sets it
    int32_t auxFlag2;
    int32_t pointingEstimator;  // 0 GYROSTELLAR, 1 GYROLESS (reset 1)
    int32_t auxFlag3;
    int32_t slewEstimator;  // of the slew that follows: 0 GYROSTELLAR, 1 GYROLESS (reset 1)
} IRPTRRequest_t;

// Everything of a pointing part after the reader's head; laid out and filled by this handler.
typedef struct PHPointingBody_t {
    IRPTRRequest_t ptrRequest;
    int32_t nrOfTexts;
    char** text;  // owned
    int32_t slewType;
    struct IRPointingDef_t* pairedPointing;  // the related START or END part; not owned
    struct IREventEntry_t* pairedEvent;      // the event part of that request; not owned
} PHPointingBody_t;

// One point of a mosaic in a flight-dynamics block: its rotations about Y and X (degrees) and
// the slew to the next point (seconds after the block start); the last point has no slew.
typedef struct IRFDMosaicPoint_t {
    double rotY;
    double rotX;
    double slewStart;
    double slewEnd;
} IRFDMosaicPoint_t;

// The start (TBEG) or end (TEND) of a flight-dynamics block: a date, or an event with its
// count and delta time.
typedef struct IRFDTime_t {
    int32_t defined;
    int32_t isEvent;
    double date;  // absolute date-time
    char eventLabel[PH_TEXT_LENGTH];
    int32_t count;
    double delta;  // seconds
} IRFDTime_t;

// One keyword of a flight-dynamics block as read: a flag or a choice, up to three reals, or a
// label.
typedef struct IRFDValue_t {
    int32_t defined;
    int32_t intValue;
    double value[3];
    char text[PH_TEXT_LENGTH];
} IRFDValue_t;

#define IR_FD_NR_OF_KEYWORDS 58

// What a flight-dynamics pointing block carries from one line to the next, beside the open
// flag, the entry, the produced points and END request and the ignore and error flags that the
// file level holds.
typedef struct IRFDBlock_t {
    int32_t needEndRequest;
    int32_t mosaicMessageGiven;
    int32_t typeDefined;
    int32_t type;
    char spotBody[PH_TEXT_LENGTH];
    char limbBody[PH_TEXT_LENGTH];
    IRFDTime_t startTime;
    IRFDTime_t endTime;
    int32_t landerGiven;
    int32_t nrOfMosaicPoints;
    IRFDMosaicPoint_t** mosaicPoints;  // the completed points; owned
    int32_t pointPending[4];           // rotY, rotX, slew start, slew end of the point being read
    double pointValue[4];
    IRFDValue_t value[IR_FD_NR_OF_KEYWORDS];
} IRFDBlock_t;

// Frees the block's mosaic points and clears every field, USED_ESTIMATOR taking its value
// GYROLESS without being given.
void PHClearFDBlock(IRFDBlock_t* block);

// Parses the pointing request whose mode item is items[index] (its parameters are the
// nrOfParameters items after it) into the pointing part of entry, which the reader created with
// its experiment head set; answers 1 when the request was read, 0 after an Error. *expanded is 1
// when a raster scan was replaced by its cloned points (the caller then drops entry), else 0.
int32_t PointingHandlerGetRequest(int32_t index, IRLineItem_t** items, IRTimelineEntry_t* entry,
                                  int32_t* expanded);
// Checks the mode item of a request: answers 1 with the mode code and whether it is an END
// request, 0 after an Error.
int32_t PHCheckPointing(const IRLineItem_t* item, int32_t* mode, int32_t* isEnd);
// The field of view of that label: of the experiment when one is given, else of the only
// experiment that has one of that label; null when none.
DRFOV_t* PHGetFOV(int32_t experimentDefined, const char* experiment, const char* label);
// Folds pitch and yaw into the pointing axis, which becomes a USER axis.
void PHConvertPitchYaw(IRPTRRequest_t* request);
// 1 when the caller keeps current after previous (the last request kept from the same file, or
// null); 0 when the caller frees it: after an Error, or because the END gave previous its
// duration.
int32_t PHCheckRequest(IRTimelineEntry_t* current, IRTimelineEntry_t* previous);
// 1 when two requests of the same mode describe the same pointing.
int32_t PHCheckIfSameRequest(const IRPTRRequest_t* a, const IRPTRRequest_t* b);
// One Info line "label: MODE at time", with the duration when the pointing part has one; time
// may be null for an event-timed request.
void PHReportRequestInfo(const char* label, const IRTimeEntry_t* time, const IRPointingDef_t* pointing);
// One line of an open flight-dynamics request block. Answers 1 when END closed a block that
// produced requests: the points in the level's fdBlockPoint (or else its fdBlockEntry) and,
// when the block needs one, the END request fdSecondRequest; 0 for every other line, for a
// dropped or refused block (then freed) and for a SLEW block.
int32_t PHProcessZEMBLAFDRequest(IRKeywordLine_t* line, IRFileLevel_t* level);
// Reads the n (1 to 3) reals of a keyword line; 1 when all were read, else 0 after an Error.
int32_t PHGetZEMBLAFDValues(int32_t nrOfItems, IRLineItem_t** items, int32_t n, double values[]);
// The event form of TBEG and TEND: "LABEL_COUNT" and a relative delta time; 1 when valid.
int32_t PHCheckIfEvent(int32_t nrOfItems, IRLineItem_t** items, char label[PH_TEXT_LENGTH], int32_t* count,
                       double* delta);
// 1 when text holds exactly one underscore and its part after it equals suffix (letter case
// ignored); the part before it is then copied to prefix.
int32_t PHCheckPointingType(const char* text, const char* suffix, char prefix[PH_TEXT_LENGTH]);
// One line of an open custom pointing block: BLOCK_END closes it; a valid record (event
// reference, delta time, quaternion) is appended to the last custom block unless the block is
// not kept. Answers 1 for an accepted line, 0 after an Error.
int32_t PHProcessCustomPointing(IRKeywordLine_t* line, IRFileLevel_t* level);
// One line of a GSEP attitude file (version header, block header, record); a valid record
// after a block header is appended, with its UTC date-time, to the current block of the last
// GSEP file. Answers 1 for a line that was taken, 0 after an Error.
int32_t PHProcessGSEPFileRecord(IRKeywordLine_t* line, IRFileLevel_t* level);
// Makes a deep copy of entry (its time or event part and its kind part with every list and
// parameter call and the read order, but no info messages or parameter records; a pointing
// part unpaired) into *copy. With append 1 the copy is appended to IRTimelineEntry for an action
// or a comment, else to IRPointingRequest. Answers 1.
int32_t PHCloneTimelineEntry(IRTimelineEntry_t* entry, IRTimelineEntry_t** copy, int32_t append);
// The same, for callers outside the handler.
int32_t PointingHandlerCloneEntry(IRTimelineEntry_t* entry, IRTimelineEntry_t** copy, int32_t append);
// A new deep copy of a parameter call: its value with the value's long text, and its profile.
DRParameterCall_t* PHCopyParameterCall(const DRParameterCall_t* call);
// Merges the pointing requests sorted by time into pointings with durations (removing the
// merged and refused requests), clips them to the pointing time range, rebuilds the timing list
// IRPTRRequest, the pointing events and the slews IRPTRSlews; with checkAllMerged, reports
// requests left without timing.
void PHMergePointingRequests(int32_t checkAllMerged);

// The most parameters one request can have: 110.
int32_t PointingHandlerGetMaxNrOfPars(void);
// The parameters (names and values, room for PointingHandlerGetMaxNrOfPars each) that, written
// after the mode label, describe the request of pointing; values that the parser would give
// anyway are left out. *count receives their number.
void PointingHandlerGetParList(IRPointingDef_t* pointing, int32_t* count, char names[][PH_TEXT_LENGTH],
                               DRParamValue_t values[]);

#endif
