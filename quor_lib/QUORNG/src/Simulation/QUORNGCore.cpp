/*
 * Builds the objects of a simulation run from the executor's records and the configuration,
 * connects them, and releases them at the end. Cyclic data stores are created first, because
 * virtual channels, file-transfer lists, writers and the latency model work on plain pointers to
 * them. The core owns the stores in one list, and names are resolved against that list. Release
 * runs the other way round, with the stores last. Conflicts raised by the connected objects come
 * back through the core and go on to the executor.
 */
#include "QUORNGCore.h"

#include <initializer_list>

#include "ConfigReader.h"
#include "CyclicDataStore.h"
#include "DescriptionReader.h"
#include "EventHandler.h"
#include "FileTransferList.h"
#include "OutputWriter.h"
#include "PluginApiImpl.h"
#include "PowerModelFactory.h"
#include "PowerModelMgr.h"
#include "QUORReleaseSteps.h"
#include "QUORStringUtils.h"
#include "SelectiveCyclicStore.h"
#include "TEErrorHandler.h"

namespace quorng {

namespace {

// Output file numbers of the configuration's output-file keys.
const int OLDEST_DATA_FILE = 33;
const int PID_DATA_RATES_FILE = 34;
const int CYCLIC_DS_LATENCY_FILE = 35;

}  // namespace

QUORNGCore::QUORNGCore()
{
    // The latency model keeps time through this core's own member, one reason why a core must not
    // be copied.
    m_latencyModel.setTimeKeeper(&m_timeKeeper);
    PluginApiImpl::Instance()->setCorePtr(this);
}

QUORNGCore::~QUORNGCore()
{
    // The latency model is declared before the stores and so would outlive them in member
    // destruction. The explicit reset lets it go through its own reset while they still exist.
    resetSimulation();
    // The plug-in API must not reach a core that is gone.
    PluginApiImpl* pluginApi = PluginApiImpl::Instance();
    // A core created later may have registered itself in the meantime, and its registration must
    // stay.
    if (pluginApi->getCorePtr() == this) {
        pluginApi->setCorePtr(nullptr);
    }
}

void QUORNGCore::init()
{
    if (m_initialised) {
        return;
    }
    quorng_PowerModel_init = PowerModelMgr::QUORNG_PowerModel_init;
    quorng_PowerModel_addExperimentPowerLoad = PowerModelMgr::QUORNG_PowerModel_addExperimentPowerLoad;
    quorng_PowerModel_update = PowerModelMgr::QUORNG_PowerModel_update;
    quorng_PowerModel_isAvailable = PowerModelMgr::QUORNG_PowerModel_isAvailable;
    quorng_PowerModel_hasBattery = PowerModelMgr::QUORNG_PowerModel_hasBattery;
    quorng_PowerModel_getBatteryDoD = PowerModelMgr::QUORNG_PowerModel_getBatteryDoD;
    PowerModelFactory::registerPowerModels();
    m_initialised = true;
}

// Starts from an empty state, so a run that was never finalised leaves no stores or devices
// behind. Stores must exist before the downlinks look them up by name, and the packet-identifier
// object before the writer that receives its pointer.
void QUORNGCore::initialiseSimulation()
{
    resetSimulation();
    createDataStores();
    createDownlinks();
    m_pidOutput = std::make_unique<TEPidOutputObject>(TEPID, TENrOfPIDs);
    if (m_generateOutputFiles) {
        createOutputWriters();
    }
    if (CRLatencyEoPEventDefined) {
        m_latencyEventState =
            EventHandlerGetEventState(CRLatencyEoPEventLabel, nullptr, nullptr, &m_latencyEventTargetState);
    }
}

void QUORNGCore::createDataStores()
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            // Other stores get no counterpart here, so a later lookup of their names gives null.
            if (experiment->dataStores[j]->drDataStore->cyclic) {
                createDataStore(experiment->dataStores[j]);
            }
        }
    }
}

void QUORNGCore::createDataStore(TEDataStore_t* record)
{
    const DRDataStore_t* described = record->drDataStore;
    std::unique_ptr<AbstractDataStore> store;
    // Selective stores are not handed to the latency model, so the latency file is built without
    // them.
    if (described->selective) {
        store = std::make_unique<SelectiveCyclicStore>(record);
    } else {
        store = std::make_unique<CyclicDataStore>(record);
        m_latencyModel.addDataStore(store.get());
    }
    store->setTimeKeeper(&m_timeKeeper);
    if (described->packetSize > 0.0) {
        store->setPacketSize(described->packetSize / TEBytesPerMegaByte);
    }
    if (record->fill > 0.0) {
        store->setInitialFillState(record->fill, m_timeKeeper.getCurrentDateTime());
    }
    // Moving the owning pointer into the list leaves the store at its address, so the pointer
    // given to the latency model stays valid, also when the list grows.
    m_stores.emplace_back(record, std::move(store));
}

void QUORNGCore::createDownlinks()
{
    CRSettingValue_t singleShot = {};
    // Read once for the run and applied to the file-transfer lists of every device.
    CRGetSetting(SINGLE_SHOT_FTS, &singleShot);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEExperiment_t* experiment = TEExperiment[i];
        if (!experiment->hasVirtualChannels) {
            continue;
        }
        auto device = std::make_unique<DownlinkDevice>(experiment->label);
        device->setTriggerConsumer(PluginApiImpl::Instance());
        device->setConflictReporter(this);
        const DRExperiment_t* described = experiment->drExperiment;
        for (int j = 0; j < described->nrOfVirtualChannels; j++) {
            const DRVirtualChannel_t* channelDescription = described->virtualChannel[j];
            auto* channel = new VirtualChannel(channelDescription->label, true);
            channel->setConflictReporter(this);
            device->addVirtualChannel(channel, channelDescription->priority);
            fillVirtualChannel(*channel, *channelDescription, singleShot.boolValue != 0);
        }
        m_devices.emplace_back(experiment, std::move(device));
    }
}

// Round-robin stores by name, else a file-transfer list by name, else every modelled store of
// every experiment with priority 1. A name of no modelled store is skipped.
void QUORNGCore::fillVirtualChannel(VirtualChannel& channel, const DRVirtualChannel_t& described, bool singleShot)
{
    // The first kind described wins: a channel with both round-robin and file stores gets only the
    // round-robin ones.
    if (described.nrOfDataStores > 0) {
        for (int i = 0; i < described.nrOfDataStores; i++) {
            AbstractDataStore* store = getStore(described.store[i]);
            if (store != nullptr) {
                channel.addDataStore(store, described.dataStorePriority[i]);
            }
        }
    } else if (described.nrOfFileStores > 0) {
        auto* list = new FileTransferList();
        list->setSingleShot(singleShot);
        list->setConflictReporter(this);
        list->setReportOverAndUnderrun(true);
        channel.setFileTransferList(list);
        for (int i = 0; i < described.nrOfFileStores; i++) {
            // Sizes are described in bytes, while the layer's stores and transfers count in
            // megabytes.
            list->updateFileTransferEntry(getStore(described.store[i]),
                                          described.fileStoreSize[i] / TEBytesPerMegaByte);
        }
    } else {
        for (const StoreEntry_t& entry : m_stores) {
            channel.addDataStore(entry.second.get(), 1);
        }
    }
}

void QUORNGCore::createOutputWriters()
{
    if (CRGetOutputFileWritten(OLDEST_DATA_FILE)) {
        m_oldestDataWriter = createWriter(false);
        for (const StoreEntry_t& entry : m_stores) {
            // A store that does not implement the writable interface is left out of the
            // oldest-data file but still takes part in the simulation.
            if (auto* writable = dynamic_cast<IWritableObject*>(entry.second.get())) {
                m_oldestDataWriter->addWritableObject(writable);
            }
        }
        openWriter(*m_oldestDataWriter, "ds_oldest_data.out");
    }
    if (CRGetOutputFileWritten(PID_DATA_RATES_FILE)) {
        m_dataRateWriter = createWriter(true);
        m_dataRateWriter->addWritableObject(m_pidOutput.get());
        openWriter(*m_dataRateWriter, "pid_data_rates.out");
    }
    if (CRGetOutputFileWritten(CYCLIC_DS_LATENCY_FILE)) {
        // The latency model is itself a writer, so it is switched on and opened directly instead
        // of going through createWriter.
        m_latencyModel.setEnabled(true);
        openWriter(m_latencyModel, "cyclic_ds_latency.out");
    }
}

std::unique_ptr<ObjectWriter> QUORNGCore::createWriter(bool prependHeader)
{
    auto writer = std::make_unique<ObjectWriter>(prependHeader);
    writer->setTimeKeeper(&m_timeKeeper);
    return writer;
}

// Without an output directory the writer stays without a file and writes nothing.
void QUORNGCore::openWriter(ObjectWriter& writer, const char* fileName)
{
    const char* directory = OutputWriterDirectoryName();
    if (directory != nullptr) {
        writer.initialiseWriter(directory, fileName);
    }
}

// Writers finish before the reset, since their last rows may still need the stores. The two
// optional writers exist only if their files were requested; the latency model is a member and is
// finalised in either case.
void QUORNGCore::finaliseSimulation()
{
    if (m_oldestDataWriter != nullptr) {
        m_oldestDataWriter->finaliseWriter();
    }
    if (m_dataRateWriter != nullptr) {
        m_dataRateWriter->finaliseWriter();
    }
    m_latencyModel.finaliseWriter();
    resetSimulation();
}

// Every file is closed also when the error of one before it could not be reported.
void QUORNGCore::closeOutputFiles()
{
    QUORReleaseSteps release;
    // The cast gives the three list elements one common pointer type, without which the list's
    // type could not be deduced.
    for (ObjectWriter* writer : {m_oldestDataWriter.get(), m_dataRateWriter.get(),
                                 static_cast<ObjectWriter*>(&m_latencyModel)}) {
        if (writer != nullptr) {
            release.run([writer] { writer->closeFile(); });
        }
    }
    release.finish();
}

// Devices and writers go before the stores they point to.
void QUORNGCore::resetSimulation()
{
    // Comes first because the latency model was given pointers to stores that are destroyed below.
    m_latencyModel.resetLatencyModel();
    m_devices.clear();
    m_oldestDataWriter.reset();
    m_dataRateWriter.reset();
    m_pidOutput.reset();
    m_stores.clear();
    // The step counter is tested against the reporting interval, so starting at 0 makes the first
    // step of the next run write a data-rate row.
    m_stepCounter = 0;
}

AbstractDataStore* QUORNGCore::getStore(const std::string& name)
{
    for (const StoreEntry_t& entry : m_stores) {
        if (entry.second->getName() == name) {
            return entry.second.get();
        }
    }
    return nullptr;
}

DownlinkDevice* QUORNGCore::getDeviceByName(const std::string& name)
{
    for (const DeviceEntry_t& entry : m_devices) {
        if (QUORCompareLabels(entry.first->label, name.c_str())) {
            return entry.second.get();
        }
    }
    return nullptr;
}

void QUORNGCore::reportConflict(const Conflict& conflict)
{
    // The executor's last argument marks recovery, the inverse of the active flag: an active
    // conflict passes 0, an inactive one 1.
    TEReportConflict(conflict.experiment.c_str(), conflict.conflictType.c_str(), conflict.text.c_str(),
                     conflict.group.c_str(), conflict.severity, conflict.active ? 0 : 1);
}

}  // namespace quorng
