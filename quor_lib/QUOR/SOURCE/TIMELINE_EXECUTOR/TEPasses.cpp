// Downlink passes between the start-of-pass and end-of-pass events, and the completion of open
// passes and full periods at the end of the timeline.
#include <cstdint>

#include "DRDataHandler.h"
#include "QUORGlobal.h"
#include "QUORTimeUtils.h"
#include "TEErrorHandler.h"
#include "TERecordMemory.h"
#include "TEResourceHandler.h"
#include "TETotalResourceCheck.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

namespace {

int32_t TECountDownlinkExperiments(void)
{
    int32_t count = 0;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        count += TEIsDownlinkExperiment(TEExperiment[i]);
    }
    return count;
}

// The open pass starts now with zeroed figures for every downlink experiment.
void TERestartOpenPass(TEPass_t* pass)
{
    pass->startDateTime = TECurrentDateTime;
    pass->endDateTime = 0.0;
    int32_t entry = 0;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        if (TEIsDownlinkExperiment(TEExperiment[i])) {
            pass->experiments[entry++] = TEPassExperiment_t{i, 0.0, 0.0, 0.0};
        }
    }
}

void TEReportPassOrder(const char* format)
{
    char now[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 0, now, TECurrentDateTime);
    TEReportErrorString(QUOR_WARNING, format, now);
}

void TECloseOpenPass(void)
{
    TEPasses[TENrOfPasses].endDateTime = TECurrentDateTime;
    TENrOfPasses++;
}

}  // namespace

void TEStartOfPass(void)
{
    if (TEPassOngoing) {
        TEReportPassOrder("Discard on-going pass. Start of Pass detected before End of Pass at %s.");
    } else {
        TEPasses = static_cast<TEPass_t*>(
            TEReallocateMemory(TEPasses, TENrOfPasses, sizeof(TEPass_t), __FILE__, __LINE__));
        TEPass_t* pass = &TEPasses[TENrOfPasses];
        pass->nrOfExperiments = TECountDownlinkExperiments();
        pass->experiments = TENewArray<TEPassExperiment_t>(pass->nrOfExperiments > 0 ? pass->nrOfExperiments : 1);
        TEPassOngoing = 1;
    }
    TERestartOpenPass(&TEPasses[TENrOfPasses]);
}

void TEEndOfPass(void)
{
    if (!TEPassOngoing) {
        TEReportPassOrder("Discarding on-going pass. End of Pass found before Start of Pass at %s.");
        return;
    }
    TECloseOpenPass();
    TEPassOngoing = 0;
}

// The open pass ends with the timeline. It then counts among the completed passes, so the
// open-pass flag is cleared with it: no element beyond the completed ones is read or freed.
void TECompletePasses(void)
{
    if (TEPassOngoing) {
        TECloseOpenPass();
        TEPassOngoing = 0;
    }
}

void TECompleteOverflows(void)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        if (experiment->drExperiment->dataflowType != DR_FLOW_MASS_MEMORY) {
            continue;
        }
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            TEDataStore_t* store = experiment->dataStores[j];
            if (store->inFullPeriod) {
                TECloseFullPeriod(store);
            }
        }
    }
}
