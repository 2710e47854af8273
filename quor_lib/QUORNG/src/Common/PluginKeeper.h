// Plug-in objects that must never be deleted (their libraries may still use them, and one
// refused for its interface version cannot be trusted to destroy itself) are kept here for the
// rest of the process.
#ifndef QUORNG_PLUGIN_KEEPER_H
#define QUORNG_PLUGIN_KEEPER_H

#include <vector>

namespace quorng {

template <typename Plugin>
void KeepPluginForTheProcess(Plugin* plugin)
{
    static auto* kept = new std::vector<Plugin*>();
    kept->push_back(plugin);
}

}  // namespace quorng

#endif
