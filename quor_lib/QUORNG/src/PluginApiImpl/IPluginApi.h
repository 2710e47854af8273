// What a simulation plug-in library is compiled against: the plug-in's own interface, the kinds
// of trigger it registers, the kinds of input, output and update value it attaches to them, the
// trigger consumer of the host and the host's provider of environment parameters. The layouts
// and the orders of the virtual operations are binding for the libraries.
#ifndef QUORNG_I_PLUGIN_API_H
#define QUORNG_I_PLUGIN_API_H

#include <cstdint>
#include <map>
#include <string>

#include "ILogger.h"
#include "QUORValue.h"

namespace quorng {

class IPluginApi;

// What a trigger fires on.
enum TriggerType_t : uint32_t {
    TT_ACTION_START = 0,
    TT_ACTION_STOP = 1,
    TT_MODE_TRANSITION = 2,
    TT_MODE_ENTRY = 3,
    TT_MODE_EXIT = 4,
    TT_MS_TRANSITION = 5,
    TT_MS_ENTRY = 6,
    TT_MS_EXIT = 7,
    TT_CONSTRAINT_VIOLATED = 8,
    TT_CONSTRAINT_RECOVERED = 9,
    TT_EVENT_ACTIVE = 10,
    TT_EVENT_INACTIVE = 11,
    TT_SHELL_SIGNAL = 12,
    TT_END_OF_TIMELINE = 13,
    TT_VC_DOWNLINK_START = 14
};

// What an input value is filled from before the plug-in's trigger function runs.
enum InputParmType_t : uint32_t {
    IPT_ACTION_PARAMETER = 0,
    IPT_STATE_PARAMETER = 1,
    IPT_MODE = 2,
    IPT_MODULE_STATE = 3,
    IPT_EVENT = 4,
    IPT_MEMORY = 5,
    IPT_ENVIRONMENT = 6,
    IPT_CONSTRAINT = 7,
    IPT_LAST_POWER = 8,
    IPT_LAST_DATARATE_UPLOAD = 9,
    IPT_LAST_DATARATE_DOWNLOAD = 10,
    IPT_ACTION_STATUS = 11,
    IPT_LAST_MTL_TOTAL = 12,
    IPT_LAST_MTL_PERIOD = 13,
    IPT_ACCUMULATED_MEMORY = 14
};

// The resource that an output value carries, and where it goes.
enum ResourceType_t : uint32_t { RT_POWER = 0, RT_DATA_RATE = 1, RT_DATA_VOLUME = 2 };
enum ResourceLevel_t : uint32_t { RL_MODE = 0, RL_MODULE_STATE = 1, RL_ACTION = 2 };

// The change that an output update asks for.
enum OutputUpdate_t : uint32_t {
    OU_MODE = 0,
    OU_MODULE_STATE = 1,
    OU_CONSTRAINT = 2,
    OU_STATE_PARAMETER = 3,
    OU_LOCAL_MEMORY = 4,
    OU_ACTION_DURATION = 5,
    OU_DATA_RATE = 6
};

// A simulation plug-in. The default initialise keeps the interface it is given.
class IPlugin {
public:
    virtual void initialise(IPluginApi* api) { m_api = api; }
    virtual void simulationStart() = 0;
    virtual void simulationEnd() = 0;
    virtual ~IPlugin() {}
    // The interface version the plug-in was built against (major, minor, patch, revision bytes).
    virtual uint32_t getApiVersion() = 0;

protected:
    IPluginApi* m_api = nullptr;
};

// A trigger function of a plug-in: called with the trigger's index; its result is not used.
typedef uint32_t (IPlugin::*TriggerCallback_t)(uint32_t);

// What the simulation offers a plug-in: registration of triggers and of the inputs, outputs and
// updates attached to them (by trigger index, 1-based), times, data stores and virtual
// channels, logging and the end of the run.
class IPluginApi {
public:
    virtual ~IPluginApi() {}
    virtual unsigned registerCyclicTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                           double period, double delay) = 0;
    virtual unsigned registerTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                     double delay) = 0;
    virtual unsigned registerEventCountTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                               unsigned count, double delay) = 0;
    virtual unsigned registerExternalCyclicTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                                   const char* experiment, double period, double delay) = 0;
    virtual unsigned registerExternalTrigger(TriggerCallback_t callback, TriggerType_t type, const char* label,
                                             const char* experiment, double delay) = 0;
    virtual QUORValue* registerInputParameter(const unsigned& index, InputParmType_t kind, DataType_t type,
                                              const char* label, unsigned size) = 0;
    virtual QUORValue* registerExternalInputParameter(const unsigned& index, InputParmType_t kind, DataType_t type,
                                                      const char* experiment, const char* label, unsigned size) = 0;
    virtual bool addExistingInputParam(unsigned index, QUORValue* value) = 0;
    virtual QUORValue* registerOutputValue(const unsigned& index, ResourceType_t resource, ResourceLevel_t level,
                                           const char* module, const char* dataFlow) = 0;
    virtual QUORValue* registerExternalOutputValue(const unsigned& index, const char* experiment,
                                                   ResourceType_t resource, ResourceLevel_t level, const char* module,
                                                   const char* dataFlow) = 0;
    virtual QUORValue* registerOutputUpdate(const unsigned& index, OutputUpdate_t kind, const char* label) = 0;
    virtual QUORValue* registerExternalOutputUpdate(const unsigned& index, OutputUpdate_t kind, const char* experiment,
                                                    const char* label) = 0;
    virtual double getSimTime() const = 0;
    virtual double getAbsoluteTimeJ2000() const = 0;
    virtual bool getOrbitTimingJ2000(int orbit, double* start, double* end) const = 0;
    virtual int getCurrentOrbitNumber() const = 0;
    virtual bool setDataStorePriority(const char* experiment, const char* store, unsigned priority) = 0;
    virtual bool setVCDataStorePriority(const char* experiment, const char* channel, const char* store,
                                        const unsigned& priority) = 0;
    virtual bool setVCFileTransferListStore(const char* experiment, const char* channel, const char* store,
                                            const double& value) = 0;
    virtual bool removeVCDataStore(const char* experiment, const char* channel, const char* store) = 0;
    virtual bool setVirtualChannelEnableStatus(const char* experiment, const char* channel, const bool& enabled) = 0;
    virtual bool getDataStorePriority(const char* experiment, const char* store, unsigned& priority) = 0;
    virtual bool getDataStoreFillState(const char* experiment, const char* store, double& fill) = 0;
    virtual bool getDataStoreAccumState(const char* experiment, const char* store, double& accumulated) = 0;
    virtual bool setDataStoreFillState(const char* experiment, const char* store, double& fill) = 0;
    virtual void deactivateTrigger(const unsigned& id) = 0;
    virtual void deactivateConstraintForcing(const unsigned& index, QUORValue* constraint) = 0;
    virtual void log(LogLevel_t level, const char* text) = 0;
    virtual void log(LogLevel_t level, const std::string& text) = 0;
    virtual void logDebug(const char* text) = 0;
    virtual void logDebug(const std::string& text) = 0;
    virtual void logInfo(const char* text) = 0;
    virtual void logInfo(const std::string& text) = 0;
    virtual void logWarning(const char* text) = 0;
    virtual void logWarning(const std::string& text) = 0;
    virtual void logError(const char* text) = 0;
    virtual void logError(const std::string& text) = 0;
    virtual void logFatal(const char* text) = 0;
    virtual void logFatal(const std::string& text) = 0;
    virtual QUORValue* getSPInitialValue(const char* experiment, const char* parameter, DataType_t type) = 0;
    virtual QUORValue* getQUORConfigValue(const char* name) = 0;
    virtual std::map<std::string, std::string> getPluginParameters() const = 0;
    [[noreturn]] virtual void abortSimulation(const std::string& reason) = 0;
};

// Receives signals that no engine-core record carries (the shell's first step, a virtual
// channel's first downlink); the value carries a text.
class ITriggerConsumer {
public:
    virtual ~ITriggerConsumer() {}
    virtual void triggerSignal(TriggerType_t type, QUORValue& value) = 0;
};

// The host's provider of environment parameters; the library never owns one.
class IEnv {
public:
    virtual ~IEnv() {}
    // The identifier of a parameter, 0 or less when the provider has none of that name.
    virtual int getParameterId(const char* name) = 0;
    // Fills the values of a parameter into an array of its size.
    virtual void getParameterValues(int id, double* values) = 0;
    virtual unsigned getParameterSize(int id) = 0;
    // Fills the values of a parameter at an absolute date-time; true when it has them.
    virtual bool getParameterAtTime(const char* name, double time, double* values) = 0;
};

}  // namespace quorng

#endif
