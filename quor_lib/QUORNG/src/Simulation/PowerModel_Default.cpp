/*
 * Checks the average load against one configured power figure; it keeps nothing between steps, so
 * the duration plays no part.
 */
#include "PowerModel_Default.h"

#include "CRResources.h"
#include "PowerModelDefinitions.h"

namespace quorng {

void PowerModel_Default::addLoad(TEValue3_t* total, const TEValue3_t* load)
{
    total->average += load->average;
    total->peak += load->peak;
    total->low += load->low;
}

void PowerModel_Default::addExperimentPowerLoad(TEValue3_t* total, TEValue3_t* load)
{
    addLoad(total, load);
}

void PowerModel_Default::updatePowerModel(double, TEValue3_t* total, double* availablePower, bool* overdraw,
                                          bool* maxDischarge, bool* softLimit, bool* hardLimit)
{
    double power = 0.0;
    bool isReal = false;
    // Without a defined figure, the outputs keep what the caller put in them. One that is defined
    // but not a number adds 0 W and never overdraws.
    if (!PowerModelDefinitions::resourceValue(TOTAL_POWER, &power, &isReal)) {
        return;
    }
    *availablePower += power;
    *overdraw = isReal && power < total->average;
    *maxDischarge = false;
    *softLimit = false;
    *hardLimit = false;
}

}  // namespace quorng
