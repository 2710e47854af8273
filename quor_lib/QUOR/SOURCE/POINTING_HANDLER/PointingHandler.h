// Public face of the pointing request handler: the pointing request record that lives inside
// the pointing part of a timeline entry, and the parsers, checks, copier and merge that the
// input timeline reader calls while it reads timelines and after it has sorted them.
#ifndef POINTING_HANDLER_H
#define POINTING_HANDLER_H

#include <cstdint>

struct IRTimelineEntry_t;
struct IRPointingDef_t;
struct IRFileLevel_t;
struct IRLineItem_t;
struct IRKeywordLine_t;

// One radio-science block record of a pointing request; no request syntax fills one yet.
typedef struct PHRadioScienceBlock_t {
} PHRadioScienceBlock_t;

// The pointing request proper: its merged timing first, then its pointing parameters.
typedef struct IRPTRRequest_t {
    double absStart;      // pointing reference date plus the request time
    int32_t hasDuration;  // copied from the pointing part
    double absEnd;        // absStart plus the duration, when one was given
    double duration;      // seconds
    int32_t pointingMode;  // 1 INERT to 13 CUSTOM
    int32_t gsepVersionDefined;  // the request asks for GSEP pointing
    int32_t gsepVersion;
    int32_t inertialiseOffsetDefined;
    double inertialiseOffset;  // seconds
    int32_t inertialiseResolved;  // 1 once the event handler found the inertialise time
    double inertialiseTime;       // seconds after absStart
    int32_t north;     // 0 unset, 1 FALSE, 2 TRUE
    int32_t hga;       // 0 unset, 1 HGA1, 2 HGA2
    int32_t ecliptic;  // 0 unset, 1 FALSE, 2 TRUE
    int32_t nrOfMTLCommandsDefined;
    int32_t nrOfMTLCommands;
    int32_t nrOfExtraRecords;  // radio-science block records
    PHRadioScienceBlock_t** extraRecords;
} IRPTRRequest_t;

// Everything of a pointing part after the reader's head; laid out and filled by this handler.
typedef struct PHPointingBody_t {
    IRPTRRequest_t ptrRequest;
    int32_t nrOfTexts;
    char** text;  // owned
    int32_t slewType;
    struct IRPointingDef_t* pairedPointing;  // the related START or END part; not owned
} PHPointingBody_t;

// Parses the pointing request whose mode item is items[index] into the pointing part of
// entry; answers 1 when the request was read. *expanded is 1 when a raster scan was replaced
// by its cloned points (the caller then drops entry), else 0.
int32_t PointingHandlerGetRequest(int32_t index, IRLineItem_t** items, IRTimelineEntry_t* entry,
                                  int32_t* expanded);
// 1 when current may be appended after previous (the last request kept from the same file,
// or null).
int32_t PHCheckRequest(IRTimelineEntry_t* current, IRTimelineEntry_t* previous);
// One line of an open flight-dynamics request block; 1 when the block completed a request.
int32_t PHProcessZEMBLAFDRequest(IRKeywordLine_t* line, IRFileLevel_t* level);
// One line of an open custom pointing block.
int32_t PHProcessCustomPointing(IRKeywordLine_t* line, IRFileLevel_t* level);
// One line of a GSEP attitude file.
int32_t PHProcessGSEPFileRecord(IRKeywordLine_t* line, IRFileLevel_t* level);
// Makes a deep copy of entry (its time or event part and its kind part with every list and
// parameter call and the read order, but no info messages) into *copy. With append 1 the copy
// is appended to IRTimelineEntry for an action or a comment, else to IRPointingRequest.
// Answers 1.
int32_t PointingHandlerCloneEntry(IRTimelineEntry_t* entry, IRTimelineEntry_t** copy, int32_t append);
// Rebuilds the merged timing list IRPTRRequest and the slews IRPTRSlews from the sorted
// pointing requests.
void PHMergePointingRequests(int32_t checkAllMerged);

#endif
