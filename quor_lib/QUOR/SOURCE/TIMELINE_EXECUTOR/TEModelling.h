// Experiment modelling: the power and data rates of an experiment derived from its mode, its
// module states and its running actions, with configured resources and plug-in values as
// overrides of the default upload and download rates.
#ifndef TE_MODELLING_H
#define TE_MODELLING_H

#include <cstdint>

#include "TEActionHandler.h"
#include "TEStateHandler.h"

// The sums of one modelling.
typedef struct TEModellingSums {
    double power;          // Watts
    double dataRate;       // the experiment's default route, bits/s
    double* flowRates;     // one per data flow: main rate
    double* auxFlowRates;  // one per data flow: auxiliary rate
} TEModellingSums;

// Overrides of the default rates (bits/s; download values as magnitudes).
typedef struct TEResourceOverrides {
    int32_t primaryUploadSet;
    double primaryUpload;
    int32_t secondaryUploadSet;
    double secondaryUpload;
    int32_t primaryDownloadSet;
    double primaryDownload;
    int32_t secondaryDownloadSet;
    double secondaryDownload;
} TEResourceOverrides;

void TEComputeExpModelling(TEExperiment_t* experiment);
// 1 when the running action adds figures to its experiment's modelling.
inline int32_t TEActionContributes(const TEAction_t* action)
{
    return action->hasResourceFigures || action->hasDataRateResource || action->pluginPowerSet ||
           action->pluginDataRateSet;
}
void TEAddModuleResources(int32_t experimentIndex, int32_t moduleIndex, int32_t level, TEValue3_t* power,
                          TEModellingSums* sums, TEResourceOverrides* overrides);
void TEAddActionResources(int32_t actionIndex, TEValue3_t* power, TEModellingSums* sums,
                          TEResourceOverrides* overrides);

#endif
