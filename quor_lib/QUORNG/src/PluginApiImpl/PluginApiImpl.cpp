#include "PluginApiImpl.h"

namespace quorng {

// Not complete yet: installs no trigger, trigger-deactivation or step hook.
PluginApiImpl::PluginApiImpl() = default;

PluginApiImpl* PluginApiImpl::Instance()
{
    static PluginApiImpl instance;
    return &instance;
}

// Not complete yet: no simulation plug-in is loaded to notify.
void PluginApiImpl::notifySimulationStart()
{
}

// Not complete yet: no simulation plug-in is loaded to notify.
void PluginApiImpl::notifySimulationEnd()
{
}

// Not complete yet: no trigger is registered to fire.
void PluginApiImpl::triggerSignal(TriggerType_t, QUORValue&)
{
}

}  // namespace quorng
