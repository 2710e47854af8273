// The cross-checks of observations and activities: what the reader knows itself (the
// experiment, the observation module, generic observations of the operations centre) and what
// the command-generation layer answers through its hooks (the observation or activity and its
// parameters are defined). Beside them the test whether a value written in the timeline part of
// an observation or activity definition is a placeholder for one of its parameters.
#ifndef IR_OBSERVATION_CHECKS_H
#define IR_OBSERVATION_CHECKS_H

#include <cstdint>

#include "InputReader.h"

// 1 when the observation part of an OBS_START or OBS_END entry is accepted.
int32_t IRCrossCheckObservation(IRObservationDef_t* observation);
// 1 when the activity part is accepted; sets its hasParamReplace when one of its parameter
// values names a parameter of the observation definition being read.
int32_t IRCrossCheckActivity(IRActivityDef_t* activity);
// 1 when the value names a parameter of the observation or activity definition whose timeline
// is being read, so that it is replaced when the definition is expanded.
int32_t IRCheckParameterReplace(const DRParamValue_t* value);

#endif
