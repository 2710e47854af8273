// Pointing tracking of the timeline handler: which merged pointing request is current (or
// whether the spacecraft slews after one), and the observation and executed pointing-request
// records that follow the changes of the current request.
#ifndef TE_POINTING_TRACKING_H
#define TE_POINTING_TRACKING_H

#include <cstdint>

struct TEObservationID_t;

// Tolerance of the pointing times, seconds.
#define TE_POINTING_TOLERANCE 0.001

// Forgets the current request, the slew and the records' bookkeeping.
void TEResetPointingTracking(void);
// Moves the current request and the slew to TECurrentDateTime; sets TECurrentPTRChanged.
void TETrackPointingRequests(void);
// After a change: the open observations get or change pointing, the last pointing-request
// record is ended and, when a request became current, a new one is opened.
void TEUpdatePointingRecords(void);
// At the end of the run: ends every open observation and the last pointing-request record.
void TEEndPointingRecords(void);
// Appends an observation record; each experiment's records are also listed apart, so that
// closing them never walks the other experiments' records or the ended ones.
void TEAppendObservation(TEObservationID_t* observation);
// Ends the experiment's open observation records after its last ended one, the newest first;
// with onlyLast only the newest.
void TEEndOpenObservations(int32_t experimentIndex, int32_t onlyLast);
// Frees both record lists.
void TEFreePointingRecords(void);

#endif
