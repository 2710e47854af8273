#ifndef QUORNG_PLUGIN_API_IMPL_H
#define QUORNG_PLUGIN_API_IMPL_H

namespace quorng {

// The process-wide plug-in API. Not complete yet: only the process-wide object exists; its
// hooks, libraries and notices come with it later.
class PluginApiImpl {
public:
    // The process-wide object, created on the first call.
    static PluginApiImpl* Instance();

    PluginApiImpl(const PluginApiImpl&) = delete;
    PluginApiImpl& operator=(const PluginApiImpl&) = delete;

private:
    PluginApiImpl();
};

}  // namespace quorng

#endif
