// The analyser of payload operation request files. A request file is a fixed-column file: a
// primary header (file type, version, generation time), a secondary header (the file's time
// range by two dates or by two events, and the number of requests), then operation requests
// (ORS), each the records H1, H2, H3, H4, H5, S1 and S2 followed by any number of parameter
// records P, R, E and Z. Every completed and checked request becomes one action entry of
// IRTimelineEntry. "CE" lines carry timeline lines. The state of the analyser lives in the
// include level of the file (IRFileLevel_t).
#ifndef IR_POR_ANALYSER_H
#define IR_POR_ANALYSER_H

#include <cstdint>

#include "IRPORFields.h"
#include "InputReader.h"

// Record types, by their index in IRORSTypeLabel; also the values of a level's orsState, which
// holds the type expected next (IR_ORS_NONE before the secondary header, IR_ORS_H1 between
// requests, IR_ORS_SKIP after an error until the next H1).
#define IR_ORS_NONE 0
#define IR_ORS_H1 1
#define IR_ORS_H2 2
#define IR_ORS_H3 3
#define IR_ORS_H4 4
#define IR_ORS_H5 5
#define IR_ORS_S1 6
#define IR_ORS_S2 7
#define IR_ORS_P 8
#define IR_ORS_R 9
#define IR_ORS_E 10
#define IR_ORS_Z 11
#define IR_ORS_SKIP 12

// The longest logical R record and the longest other line.
#define IR_POR_MAX_R_LINE 777
#define IR_POR_MAX_LINE 254

extern const char* const IRORSTypeLabel[IR_ORS_SKIP + 1];

// Processes one logical line of the request file being read: its text (continued lines joined
// by line feeds), and for each of its nrOfPhysicalLines lines its number and the position in
// line where it begins.
void IRHandlePORLine(const char* line, int32_t nrOfPhysicalLines, const int32_t* lineNumbers,
                     const int32_t* startPositions);

// The checks every line passes. level is null for the header lines. Answers 0 when the line is
// in error; *isRecord is 1 when the line is a record to analyse further, of type *recordType
// (with a level).
int32_t IRPORAnalyseLine(const char* line, IRFileLevel_t* level, int32_t* isRecord, int32_t* recordType,
                         int32_t nrOfPhysicalLines, const int32_t* lineNumbers, const int32_t* startPositions);

// The primary header; answers 0 on error. *isHeader is 0 for a comment or empty line.
int32_t IRPORAnalyseHeader1(const char* line, int32_t* isHeader, int32_t* version, int32_t nrOfPhysicalLines,
                            const int32_t* lineNumbers, const int32_t* startPositions);
// The secondary header; answers 0 on error. The absolute form gives *start and *end (absolute
// date-times), the relative form (*isRelative 1) the two events.
int32_t IRPORAnalyseHeader2(const char* line, int32_t* isHeader, double* start, double* end, int32_t* isRelative,
                            IREventEntry_t* startEvent, IREventEntry_t* endEvent, int32_t* requestCount,
                            int32_t nrOfPhysicalLines, const int32_t* lineNumbers, const int32_t* startPositions);
// One line after the secondary header.
void IRPORAnalyseORSRecord(const char* line, IRFileLevel_t* level, int32_t nrOfPhysicalLines,
                           const int32_t* lineNumbers, const int32_t* startPositions);

// The records of a request; each answers 1 when the record was accepted, 0 after reporting.
int32_t IRORSProcessH1(const char* line, IRFileLevel_t* level);
int32_t IRORSProcessH2(const char* line, IRFileLevel_t* level);
int32_t IRORSProcessH3(const char* line, IRFileLevel_t* level);
int32_t IRORSProcessH4(const char* line, IRFileLevel_t* level);
int32_t IRORSProcessH5(const char* line, IRTimelineEntry_t* entry);
int32_t IRORSProcessS1(const char* line, IRFileLevel_t* level);
int32_t IRORSProcessS2(const char* line, IRTimelineEntry_t* entry);
int32_t IRORSProcessP(const char* line, IRTimelineEntry_t* entry);
int32_t IRORSProcessR(const char* line, IRTimelineEntry_t* entry);
int32_t IRORSProcessE(const char* line, IRFileLevel_t* level);
int32_t IRORSProcessZ(const char* line, IRFileLevel_t* level);

// Completes the pending request of the level: its parameter count, then the checks against the
// descriptions; the entry is appended (or, for a telemetry check, released) and counted.
// Answers 1 when the request counts as completed; otherwise the entry is released.
int32_t IRCheckORSCompleted(IRFileLevel_t* level);

// Completes the file whose include level is being closed: the pending operation request is
// completed, or reported when it stopped half-way.
void IRPORFileCompleted(IRFileLevel_t* level);

#endif
