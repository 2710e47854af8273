#ifndef QUORNG_PLUGIN_API_IMPL_H
#define QUORNG_PLUGIN_API_IMPL_H

#include "IPluginApi.h"
#include "QUORValue.h"

namespace quorng {

class QUORNGCore;

// The process-wide plug-in API. Not complete yet: only the process-wide object, its trigger
// consumer and the extension core it looks stores and channels up in exist; its hooks,
// libraries and notices come with it later.
class PluginApiImpl : public ITriggerConsumer {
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
    void triggerSignal(TriggerType_t type, QUORValue& value) override;
    // The extension core whose stores and downlink devices the plug-ins reach; not owned.
    void setCorePtr(QUORNGCore* core) { m_core = core; }
    QUORNGCore* getCorePtr() const { return m_core; }

private:
    PluginApiImpl();

    QUORNGCore* m_core = nullptr;
};

}  // namespace quorng

#endif
