#include "DRDataChecker.h"

#include "ConfigReader.h"
#include "DRActionHierarchyChecks.h"
#include "DRDataHandlingChecks.h"
#include "DRErrorHandler.h"
#include "DRExperimentConsistency.h"
#include "DRLabelChecks.h"
#include "QUOROwned.h"
#include "QUORStringUtils.h"

int DRDoDataCheck = 1;

namespace {

// A rate warning level and limit that are not negative, with the limit at or above the level
// when both are given.
void DRCheckDataBusRates(const DRDataBus_t *bus)
{
    char warning[QUOR_REAL_TEXT_LENGTH];
    char limit[QUOR_REAL_TEXT_LENGTH];
    QUORFormatGeneralValue(warning, bus->rateWarning);
    QUORFormatGeneralValue(limit, bus->rateLimit);
    if (bus->rateWarning < 0.0) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid data bus rate warning level %s", warning);
    } else if (bus->rateLimit < 0.0) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid data bus rate limit %s", limit);
    } else if (bus->rateWarning > 0.0 && bus->rateLimit > 0.0 && bus->rateWarning > bus->rateLimit) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Bus rate limit %s below warning level %s", limit, warning);
    } else {
        return;
    }
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In data bus %s", bus->label);
}

void DRCheckDataBuses(void)
{
    for (int i = 0; i < DRNrOfDataBuses; i++) {
        DRCheckDataBusRates(DRDataBus[i]);
    }
    DRCheckRecordLabels(DRDataBus, DRNrOfDataBuses, DR_LABELS_DATA_BUSES, nullptr, nullptr);
}

// The labels that must be unique across experiments.
void DRCheckGlobalLabels(DRFirstPass_t *pass)
{
    DRCheckRecordLabels(DRExperiment, DRNrOfExperiments, DR_LABELS_EXPERIMENTS, nullptr, nullptr);
    if (pass->checkGlobalList) {
        DRCheckLabelReoccurance(pass->globalParameters, pass->nrOfGlobalParameters, DR_LABELS_GLOBAL_PARAMETERS,
                                pass->globalParameterExperiments, nullptr);
        DRCheckLabelReoccurance(pass->globalActions, pass->nrOfGlobalActions, DR_LABELS_GLOBAL_ACTIONS, nullptr,
                                nullptr);
    }
}

void DRFreeFirstPassLists(DRFirstPass_t *pass)
{
    DRFreeLabelEntries(&pass->globalParameters, &pass->nrOfGlobalParameters);
    DRFreeLabelEntries(&pass->globalParameterExperiments, &pass->nrOfGlobalParameterExperiments);
    DRFreeLabelEntries(&pass->globalActions, &pass->nrOfGlobalActions);
}

}  // namespace

void DRDisableDataCheck(void)
{
    DRDoDataCheck = 0;
}

void DRCheckDataConsistency(void)
{
    DRFirstPass_t pass = {};
    // Its lists are freed when the checks end, also when a Fatal message aborts them.
    const QUOROwned<DRFirstPass_t> lists(&pass, DRFreeFirstPassLists);
    pass.checkGlobalList = CRGetQUORBooleanSetting(CHECK_GLOBAL_LIST);
    pass.sequenceIsGlobal = CRGetQUORBooleanSetting(SEQUENCE_IS_GLOBAL);
    pass.commandIsGlobal = CRGetQUORBooleanSetting(MTL_CMD_IS_GLOBAL);
    DRCheckDataBuses();
    DRBeginHierarchyWalks();
    for (int i = 0; i < DRNrOfExperiments; i++) {
        DRCheckExperimentConsistency(DRExperiment[i], &pass);
    }
    DREndHierarchyWalks();
    DRCheckGlobalLabels(&pass);
    // Depends on the mass memories that the data flows of the first pass have marked.
    DRCheckDataHandling();
}
