// The pass and overflow reports, written at the finish, and the overflow list that the finish
// collects.
#ifndef OW_LATENCY_REPORTS_H
#define OW_LATENCY_REPORTS_H

#include <cstdint>
#include <cstdio>

#include "OutputWriter.h"

// One overflow period of a data store.
typedef struct OWOverflow_t {
    double startDateTime;
    double endDateTime;
    int32_t experimentIndex;  // for its memory format
    double lostVolume;
    char experiment[OW_TEXT_LENGTH];
    char dataStore[OW_TEXT_LENGTH];
} OWOverflow_t;

extern OWOverflow_t* OWOverflows;
extern int32_t OWNrOfOverflows;

// passes.out: the column header under COMPUTE_PASSES, then a row per pass.
void OWPrintPassesData(FILE* stream);
// overflows.out: collects the overflow list, sorted by start, and writes a row per overflow.
void OWPrintOverflowsData2(FILE* stream);
// Orders overflows by their exact start times.
bool compareOverflowsStartTimes(const OWOverflow_t& a, const OWOverflow_t& b);
// Frees the overflow list.
void OWFreeOverflows(void);

#endif
