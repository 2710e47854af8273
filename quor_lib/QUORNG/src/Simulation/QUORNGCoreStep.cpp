// One step of the extension core: the executor's fills, transfers, channel commands and
// downlink rates go into the extension's stores and devices, the results go back into the
// executor's records, and the executor finishes the step's checks.
#include <algorithm>

#include "EventHandler.h"
#include "InputReader.h"
#include "OutputWriter.h"
#include "QUORNGCore.h"
#include "TEActionHandler.h"
#include "TEActionProfiles.h"
#include "TEConstraintHandler.h"
#include "TEMemoryHandler.h"
#include "TETotalResourceCheck.h"
#include "TimelineExecutor.h"

namespace quorng {

namespace {

// The rate (bits/s) at which the experiment's virtual channels downlink in the step: the
// executor leaves their downlink to this layer and keeps, per step, the downlink rate that its
// routes give for data after the frame overhead and the housekeeping data (in the field it
// names latencyVolume; 0 outside a pass).
double downlinkRate(const TEExperiment_t& experiment)
{
    return experiment.latencyVolume;
}

}  // namespace

void QUORNGCore::simulationTimeStep()
{
    checkEndOfPassCriterea();
    readFromQUORStores();
    readFromQUORDataTransfers();
    readFromQUORVirtualChannelChanges();
    readFromQUORDownlink();
    TEUpdateDataValues(2, 0);
    updateDataStores();
    TECheckTotalResources(1);
    TEUpdateProfiles();
    TECheckConstraints();
    writeStepRows();
    m_stepCounter++;
}

void QUORNGCore::checkEndOfPassCriterea()
{
    if (m_latencyEventState != nullptr && m_latencyEventState->state == m_latencyEventTargetState &&
        m_latencyEventState->changed) {
        m_endOfPass = true;
        m_latencyModel.triggerNewLatencyPeriod();
    }
}

// What the executor wrote into each store in the step: its memory passes and data transfers.
void QUORNGCore::readFromQUORStores()
{
    for (const StoreEntry_t& entry : m_stores) {
        const TEDataStore_t* record = entry.first;
        entry.second->addDataToStore(record->fillAfterInput - record->fillAtStart + record->transferredVolume);
    }
}

void QUORNGCore::readFromQUORDataTransfers()
{
    const double referenceDate = IRGetTimelineRefDate();
    for (const StoreEntry_t& entry : m_stores) {
        for (int32_t i = 0; i < TENrOfDataTransferRequests; i++) {
            const TEDataTransferRequest_t& request = TEDataTransferRequest[i];
            if (request.source != entry.first) {
                continue;
            }
            const AbstractDataStore::DataTransfer_t transfer = {referenceDate + request.startTime,
                                                                referenceDate + request.endTime, request.volume,
                                                                request.volumeLimited != 0};
            entry.second->performBoundTransfer(transfer);
        }
    }
}

void QUORNGCore::readFromQUORDownlink()
{
    for (const StoreEntry_t& entry : m_stores) {
        entry.first->fillAtEnd = entry.second->getFillState();
    }
    for (const DeviceEntry_t& entry : m_devices) {
        TEExperiment_t* experiment = entry.first;
        DownlinkDevice& device = *entry.second;
        const double rate = downlinkRate(*experiment);
        if (rate > 0.0) {
            if (!device.getDownlinkActive()) {
                device.setDownlinkActive(true);
            }
            const double capacity = rate / TEBitsPerMegaByte * TEDeltaTime;
            const double unused = device.processDownlink(capacity);
            experiment->accumulatedMemory += capacity - unused;
        } else if (device.getDownlinkActive()) {
            device.setDownlinkActive(false);
        }
    }
    for (const StoreEntry_t& entry : m_stores) {
        TEDataStore_t* record = entry.first;
        const double fill = entry.second->getFillState();
        if (fill != record->fillAtEnd) {
            record->accumulated += record->fillAtEnd - fill;
            record->fill = fill;
        }
    }
}

void QUORNGCore::updateDataStores()
{
    for (const StoreEntry_t& entry : m_stores) {
        const TEDataStore_t* record = entry.first;
        if (entry.second->getFillState() != record->fillAtEnd) {
            entry.second->removeDataFromStore(record->fillAfterInput - record->fillAtEnd);
        }
        entry.second->updateStoreState();
    }
}

// A reporting interval below 1 counts as 1, as in the report writers.
void QUORNGCore::writeStepRows()
{
    if (m_endOfPass && m_generateOutputFiles) {
        if (m_oldestDataWriter != nullptr) {
            m_oldestDataWriter->writeEntry();
        }
        m_endOfPass = false;
    }
    const int interval = std::max<int>(1, OWReportingInterval);
    if (m_stepCounter % interval == 0 && m_dataRateWriter != nullptr) {
        m_dataRateWriter->writeEntry();
    }
}

}  // namespace quorng
