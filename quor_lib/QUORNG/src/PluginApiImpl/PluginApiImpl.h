#ifndef QUORNG_PLUGIN_API_IMPL_H
#define QUORNG_PLUGIN_API_IMPL_H

#include "IPluginApi.h"
#include "QUORValue.h"

namespace quorng {

// The process-wide plug-in API. Not complete yet: only the process-wide object exists; its
// hooks, libraries and notices come with it later.
class PluginApiImpl {
public:
    // The process-wide object, created on the first call.
    static PluginApiImpl* Instance();

    PluginApiImpl(const PluginApiImpl&) = delete;
    PluginApiImpl& operator=(const PluginApiImpl&) = delete;

    // Start and end notices of a run to every loaded simulation plug-in; a plug-in's
    // abort_simulation is passed on.
    void notifySimulationStart();
    void notifySimulationEnd();
    // Fires the triggers registered for the type (12: the shell signal) with the value.
    void triggerSignal(TriggerType_t type, QUORValue& value);

private:
    PluginApiImpl();
};

}  // namespace quorng

#endif
