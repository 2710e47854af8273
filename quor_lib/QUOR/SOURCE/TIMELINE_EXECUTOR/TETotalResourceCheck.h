// Total resources and resource conflicts: the spacecraft totals of a step, data stores and local
// memories capped at their capacity with the excess lost, the power model's verdicts, the data
// buses' rate levels, and the resources report; every condition raised once and recovered once.
#ifndef TE_TOTAL_RESOURCE_CHECK_H
#define TE_TOTAL_RESOURCE_CHECK_H

#include <cstdint>

#define TE_DEFAULT_OVERDRAW_SEVERITY 3

struct TEDataStore_t;

// 1 when observation resource baselines are in use (set before initialisation).
extern int32_t TEUseObservationProfiles;
// Raised states of the power-model conflicts, cleared when the executor is initialised.
extern int32_t TEPreviousPowerOverdraw;
extern int32_t TEPreviousPowerFromBattOverdraw;
extern int32_t TEPreviousBattDodSoftLimit;
extern int32_t TEPreviousBattDodHardLimit;
// Severity of the battery-overdraw conflict; 0 switches it off.
extern int32_t TEPPowerFromBattOverdrawConflictSeverity;

void TECheckTotalResources(int32_t checkBuses);
void TEPowerModelConflictReport(int32_t flag, int32_t* previous, const char* text, int32_t severity);
void TEUpdateResourcesReport(void);
// Closes the store's open full-period entry at TECurrentDateTime with its lost volume.
void TECloseFullPeriod(TEDataStore_t* store);
void TESetUseObservationProfiles(int32_t use);

#endif
