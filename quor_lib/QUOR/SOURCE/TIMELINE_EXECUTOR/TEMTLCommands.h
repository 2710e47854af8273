// MTL commands of the timeline handler: the policy of NR_OF_MTL_COMMANDS on pointing requests,
// the periods that open at every new value of the MAX_MTL_SIZE resource with their reports and
// redundancy check, the commands counted per step against MAX_MTL_RATE, and the last period of
// the run. The counters themselves are declared with the timeline handler.
#ifndef TE_MTL_COMMANDS_H
#define TE_MTL_COMMANDS_H

#include <cstdint>

#include "PointingHandler.h"

// MTL-commands policies of pointing requests, in the configuration's numbering.
enum { TE_MTL_MANDATORY = 0, TE_MTL_OPTIONAL = 1, TE_MTL_IGNORE = 2, TE_MTL_NEVER = 3 };

// The policy in force: the timeline's PTR_MTL_commands when given, else the configuration's.
int32_t TEGetMTLPolicy(void);
// 1 for an intermediate or end point of a mosaic, which never carries MTL commands.
int32_t TEIsMosaicFollowPoint(const IRPTRRequest_t* request);
// Counts the pointing requests that break the policy and reports them as an Error.
void TECheckMTLPolicy(void);
// Allocates the per-experiment counters (zeroed) and resets every period and total.
void TEInitialiseMTLCommands(void);
void TEFreeMTLCommands(void);
// Start of a step: clears the step's counts and report flags; closes the open period and opens
// a new one when MAX_MTL_SIZE took a new value.
void TEUpdateMTLPeriods(void);
// End of a step: the commands of a pointing request that became current, the rate check and
// the counts of the period and of the run.
void TECountMTLCommands(int32_t requestBecameCurrent, const IRPTRRequest_t* request);
// End of the run: the period held for the redundancy check and the last period.
void TEFinishMTLPeriods(void);

#endif
