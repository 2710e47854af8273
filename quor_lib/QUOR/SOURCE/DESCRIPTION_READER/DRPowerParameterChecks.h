// The checks of the power parameters that module states and modes name: a state parameter
// of a numeric type whose unit converts into Watts.
#ifndef DR_POWER_PARAMETER_CHECKS_H
#define DR_POWER_PARAMETER_CHECKS_H

#include "DescriptionReader.h"

void DRCheckMSParameters(DRModuleState_t *moduleState, const char *experiment, const char *module,
                         const char *label);
void DRCheckModeParameters(DRMode_t *mode, const char *experiment, const char *label);

#endif
