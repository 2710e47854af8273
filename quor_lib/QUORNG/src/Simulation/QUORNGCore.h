#ifndef QUORNG_QUORNG_CORE_H
#define QUORNG_QUORNG_CORE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AbstractDataStore.h"
#include "DataLatencyModel.h"
#include "DownlinkDevice.h"
#include "IConflictReporter.h"
#include "ObjectWriter.h"
#include "QUORNGTimeKeeper.h"
#include "TEPidOutputObject.h"

struct DRVirtualChannel_t;
struct EHStateItem_s;
struct TEVirtualChannelCommand_t;

namespace quorng {

// The extension layer's per-step simulation beside the timeline executor, held by the
// instrument simulator for the whole session. Every cyclic data store of the executor becomes
// a store that knows when its data was written, overwritten and downlinked; every experiment
// with virtual channels becomes a downlink device whose channels drain those stores in passes.
// After each executor step the core feeds the step's fills, transfers and channel commands into
// that model, writes the resulting fills and downlinked volumes back into the executor's
// records, and lets the executor finish the step's checks. It also installs the power-model
// hooks, writes the oldest-data, packet-identifier and latency files, and passes the conflicts
// of its devices, channels and file-transfer lists to the executor.
class QUORNGCore : public IConflictReporter {
public:
    // Registers itself with the plug-in API.
    QUORNGCore();
    ~QUORNGCore() override;

    QUORNGCore(const QUORNGCore&) = delete;
    QUORNGCore& operator=(const QUORNGCore&) = delete;

    bool isInitialised() const { return m_initialised; }
    // Once per core, after the planning-engine configuration is read and before the timeline
    // executor is initialised: installs the power-model hooks and the configured power model.
    void init();
    // Whether the run's output files are written; set before each run.
    void setGenerateOutputFiles(bool generate) { m_generateOutputFiles = generate; }
    bool getGenerateOutputFiles() const { return m_generateOutputFiles; }
    // Builds the run's stores, devices, writers and latency event, after the executor and the
    // report writers are initialised.
    void initialiseSimulation();
    // One step of the layer, after the executor's step.
    void simulationTimeStep();
    // Writes the last rows and closes the files of the run, then releases its objects.
    void finaliseSimulation();
    // Closes the files of a run that stopped before its end (the executor stopped it on an error)
    // with the run, as the engine core's report files are closed: each as it stands, cut off where
    // the run stopped (the last rows, the header put in front of the packet-identifier rows and the
    // latency table belong to the end of a run), one that could not be written whole reported and
    // removed. Nothing for a run that was finalised.
    void closeOutputFiles();

    // The first store whose name equals the text exactly, or null.
    AbstractDataStore* getStore(const std::string& name);
    // The device of the experiment of that label (letter case ignored), or null.
    DownlinkDevice* getDeviceByName(const std::string& name);

    // Adds the conflict to the executor's conflict list; an inactive one as recovered.
    void reportConflict(const Conflict& conflict) override;

private:
    typedef std::pair<TEDataStore_t*, std::unique_ptr<AbstractDataStore>> StoreEntry_t;
    typedef std::pair<TEExperiment_t*, std::unique_ptr<DownlinkDevice>> DeviceEntry_t;

    void resetSimulation();
    void createDataStores();
    void createDataStore(TEDataStore_t* record);
    void createDownlinks();
    void fillVirtualChannel(VirtualChannel& channel, const DRVirtualChannel_t& described, bool singleShot);
    void createOutputWriters();
    std::unique_ptr<ObjectWriter> createWriter(bool prependHeader);
    void openWriter(ObjectWriter& writer, const char* fileName);

    void checkEndOfPassCriterea();
    void readFromQUORStores();
    void readFromQUORDataTransfers();
    void readFromQUORVirtualChannelChanges();
    // Applies one command; answers whether it changed a channel priority.
    bool applyVirtualChannelCommand(const TEVirtualChannelCommand_t& command);
    void applyStoreCommand(DownlinkDevice& device, VirtualChannel& channel, const TEVirtualChannelCommand_t& command);
    void readFromQUORDownlink();
    void updateDataStores();
    void writeStepRows();
    // A conflict of a virtual-channel command, raised for the source label.
    void reportCommandConflict(const std::string& source, const std::string& text);

    QUORNGTimeKeeper m_timeKeeper;
    DataLatencyModel m_latencyModel;
    std::vector<StoreEntry_t> m_stores;
    std::vector<DeviceEntry_t> m_devices;
    std::unique_ptr<TEPidOutputObject> m_pidOutput;
    int m_stepCounter = 0;
    std::unique_ptr<ObjectWriter> m_oldestDataWriter;
    std::unique_ptr<ObjectWriter> m_dataRateWriter;
    bool m_initialised = false;
    bool m_generateOutputFiles = false;
    bool m_endOfPass = false;
    EHStateItem_s* m_latencyEventState = nullptr;
    int m_latencyEventTargetState = 0;
};

}  // namespace quorng

#endif
