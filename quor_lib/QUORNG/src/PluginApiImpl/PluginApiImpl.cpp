#include "PluginApiImpl.h"

namespace quorng {

// Not complete yet: installs no trigger, trigger-deactivation or step hook.
PluginApiImpl::PluginApiImpl() = default;

PluginApiImpl* PluginApiImpl::Instance()
{
    static PluginApiImpl instance;
    return &instance;
}

}  // namespace quorng
