#ifndef QUORNG_PLUGIN_API_IMPL_H
#define QUORNG_PLUGIN_API_IMPL_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EventHandler.h"
#include "IPluginApi.h"
#include "QUORValue.h"
#include "TEStateHandler.h"
#include "Trigger.h"

namespace quorng {

class AbstractDataStore;
class QUORNGCore;
class VirtualChannel;

// The process-wide plug-in API: loads the simulation plug-ins, takes their registrations of
// triggers, inputs, outputs and updates, and stands between the engine core and the triggers
// through the three hooks it installs (fire an id's triggers, stop their repetition, the
// executor step's work). A trigger index (1, 2, ... in registration order) names a trigger to
// the plug-in; a trigger id is what an engine-core record carries, and several triggers may
// share one.
class PluginApiImpl : public IPluginApi, public ITriggerConsumer {
public:
    // The process-wide object, created on the first call.
    static PluginApiImpl* Instance();
    // Back to the state at load: plug-ins, triggers and values deleted, hooks null again.
    static void resetInstance();

    ~PluginApiImpl() override;
    PluginApiImpl(const PluginApiImpl&) = delete;
    PluginApiImpl& operator=(const PluginApiImpl&) = delete;

    // Loads and initialises the simulation plug-in of every experiment that names a library,
    // then closes registration; std::runtime_error on a load failure.
    void initialiseLibraries();
    // Initialises a plug-in that the host made itself (as initialiseLibraries does for each one it
    // loads) while its experiment and library name are current, then keeps it with the loaded
    // ones. A failing initialise leaves none of the plug-in's triggers behind.
    void initialisePlugin(std::unique_ptr<IPlugin> plugin, const std::string& experiment,
                          const std::string& library);
    // Start and end notices of a run to every loaded simulation plug-in; a plug-in's
    // abort_simulation is logged and passed on with its context.
    void notifySimulationStart();
    void notifySimulationEnd();
    // 12 fires the shell triggers, 14 the triggers of the channel that the value names.
    void triggerSignal(TriggerType_t type, QUORValue& value) override;
    void attachExtLogger(ILogger* logger) { m_extLoggers.push_back(logger); }
    // The host's provider of environment parameters; not owned, may be null.
    void registerEnvironment(IEnv* environment) { m_environment = environment; }
    // The extension core whose stores and downlink devices the plug-ins reach; not owned.
    void setCorePtr(QUORNGCore* core) { m_core = core; }
    QUORNGCore* getCorePtr() const { return m_core; }
    bool getEnablePlugins() const { return m_pluginsEnabled; }
    void setEnablePlugins(bool enabled) { m_pluginsEnabled = enabled; }

    // Fires every trigger registered under the id, in registration order.
    void QUOR_callback(unsigned id, void* record);
    bool preTEStep() { return true; }
    // Delays, repetitions and profiles of every trigger, then their update flags cleared.
    bool postTEStep();

    unsigned registerCyclicTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label, double period,
                                   double delay) override;
    unsigned registerTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label, double delay) override;
    unsigned registerEventCountTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                       unsigned count, double delay) override;
    unsigned registerExternalCyclicTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                           const char* experiment, double period, double delay) override;
    unsigned registerExternalTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                     const char* experiment, double delay) override;
    QUORValue* registerInputParameter(const unsigned& index, InputParmType_t kind, DataType_t type, const char* label,
                                      unsigned size) override;
    QUORValue* registerExternalInputParameter(const unsigned& index, InputParmType_t kind, DataType_t type,
                                              const char* experiment, const char* label, unsigned size) override;
    bool addExistingInputParam(unsigned index, QUORValue* value) override;
    QUORValue* registerOutputValue(const unsigned& index, ResourceType_t resource, ResourceLevel_t level,
                                   const char* module, const char* dataFlow) override;
    QUORValue* registerExternalOutputValue(const unsigned& index, const char* experiment, ResourceType_t resource,
                                           ResourceLevel_t level, const char* module, const char* dataFlow) override;
    QUORValue* registerOutputUpdate(const unsigned& index, OutputUpdate_t kind, const char* label) override;
    QUORValue* registerExternalOutputUpdate(const unsigned& index, OutputUpdate_t kind, const char* experiment,
                                            const char* label) override;
    double getSimTime() const override;
    double getAbsoluteTimeJ2000() const override;
    bool getOrbitTimingJ2000(int orbit, double* start, double* end) const override;
    int getCurrentOrbitNumber() const override;
    bool setDataStorePriority(const char* experiment, const char* store, unsigned priority) override;
    bool setVCDataStorePriority(const char* experiment, const char* channel, const char* store,
                                const unsigned& priority) override;
    bool setVCFileTransferListStore(const char* experiment, const char* channel, const char* store,
                                    const double& value) override;
    bool removeVCDataStore(const char* experiment, const char* channel, const char* store) override;
    bool setVirtualChannelEnableStatus(const char* experiment, const char* channel, const bool& enabled) override;
    bool getDataStorePriority(const char* experiment, const char* store, unsigned& priority) override;
    bool getDataStoreFillState(const char* experiment, const char* store, double& fill) override;
    bool getDataStoreAccumState(const char* experiment, const char* store, double& accumulated) override;
    bool setDataStoreFillState(const char* experiment, const char* store, double& fill) override;
    void deactivateTrigger(const unsigned& id) override;
    void deactivateConstraintForcing(const unsigned& index, QUORValue* constraint) override;
    void log(LogLevel_t level, const char* text) override;
    void log(LogLevel_t level, const std::string& text) override { log(level, text.c_str()); }
    void logDebug(const char* text) override { log(LOG_LEVEL_DEBUG, text); }
    void logDebug(const std::string& text) override { log(LOG_LEVEL_DEBUG, text); }
    void logInfo(const char* text) override { log(LOG_LEVEL_INFO, text); }
    void logInfo(const std::string& text) override { log(LOG_LEVEL_INFO, text); }
    void logWarning(const char* text) override { log(LOG_LEVEL_WARNING, text); }
    void logWarning(const std::string& text) override { log(LOG_LEVEL_WARNING, text); }
    void logError(const char* text) override { log(LOG_LEVEL_ERROR, text); }
    void logError(const std::string& text) override { log(LOG_LEVEL_ERROR, text); }
    void logFatal(const char* text) override { log(LOG_LEVEL_FATAL, text); }
    void logFatal(const std::string& text) override { log(LOG_LEVEL_FATAL, text); }
    QUORValue* getSPInitialValue(const char* experiment, const char* parameter, DataType_t type) override;
    QUORValue* getQUORConfigValue(const char* name) override;
    std::map<std::string, std::string> getPluginParameters() const override;
    [[noreturn]] void abortSimulation(const std::string& reason) override;

private:
    PluginApiImpl();

    // Where a registration writes its trigger id: the slot, the slot of a positive period, and
    // for transitions the target label; the trigger's second name and event state.
    struct TriggerTarget {
        unsigned* slot = nullptr;
        unsigned* cyclicSlot = nullptr;
        char* transitionTarget = nullptr;
        const char* targetLabel = "";
        std::string secondName;
        EHStateItem_s* eventState = nullptr;
        std::string channel;
        bool isChannel = false;
        bool isEndOfTimeline = false;
    };

    bool resolveTarget(TriggerType_t type, const std::string& label, const char* experiment, TriggerTarget& target);
    void resolveActionTarget(TriggerType_t type, const char* action, const char* experiment, TriggerTarget& target);
    bool resolveModeTarget(TriggerType_t type, const std::vector<std::string>& words, const char* experiment,
                           TriggerTarget& target);
    bool resolveModuleStateTarget(TriggerType_t type, const std::vector<std::string>& words, const char* experiment,
                                  TriggerTarget& target);
    void resolveConstraintTarget(TriggerType_t type, const char* constraint, const char* experiment,
                                 TriggerTarget& target);
    void resolveEventTarget(TriggerType_t type, const std::vector<std::string>& words, const char* experiment,
                            TriggerTarget& target);
    void resolveChannelTarget(const std::string& label, const char* experiment, TriggerTarget& target);
    unsigned existingId(const TriggerTarget& target) const;
    Trigger& createTrigger(TriggerCallback_t callback, TriggerType_t type, const char* experiment,
                           const std::string& secondName, unsigned& id);
    void storeId(const TriggerTarget& target, unsigned id, double period);
    void checkInputRequirement(unsigned index, InputParmType_t kind, DataType_t type, const DRExperiment_t& experiment,
                               const char* label, unsigned size, EHStateItem_s*& eventState);
    void checkActionParameter(unsigned index, DataType_t type, const char* experiment, const char* label);
    void checkEnvironment(DataType_t type, const char* label, unsigned size);
    void checkUpdateRequirement(const Trigger& trigger, OutputUpdate_t kind, const char* experiment,
                                const char* label);
    // The executor's store of an experiment by label (letter case ignored), null with the
    // operation's message logged when either is unknown.
    TEDataStore_t* findDataStore(const char* experiment, const char* store, const char* operation);
    // The channel of the experiment's downlink device, null with its message logged.
    VirtualChannel* findChannel(const char* experiment, const char* channel);
    AbstractDataStore* findCyclicStore(const char* store);
    void addFillToPackets(TEDataStore_t& store, double difference);
    static void removeFillFromPackets(TEDataStore_t& store, double difference);
    void loadLibrary(const DRExperiment_t& experiment);
    void discardTriggersFrom(size_t count);
    // The trigger of an index, null for 0 or an index above the count.
    Trigger* triggerAt(unsigned index) const;

    bool m_registrationClosed = false;
    std::vector<std::unique_ptr<IPlugin>> m_plugins;
    std::vector<std::unique_ptr<Trigger>> m_triggers;
    std::string m_currentExperiment;
    std::string m_currentLibrary;
    IPlugin* m_currentPlugin = nullptr;
    IEnv* m_environment = nullptr;
    uint64_t m_lastTriggerId = 0;
    std::multimap<unsigned, unsigned> m_idTable;
    std::vector<std::unique_ptr<QUORValue>> m_ownedValues;
    std::vector<ILogger*> m_extLoggers;
    std::vector<std::pair<unsigned, std::string>> m_channelTriggers;
    unsigned m_shellTriggerId = 0;
    QUORNGCore* m_core = nullptr;
    bool m_pluginsEnabled = true;
};

}  // namespace quorng

#endif
