#ifndef QUORNG_PLUGIN_PARAMETERS_H
#define QUORNG_PLUGIN_PARAMETERS_H

#include <map>
#include <string>

namespace quorng {

// The plug-in parameters the input timeline gave, by name; a later pair of a name wins.
std::map<std::string, std::string> readPluginParameters();

}  // namespace quorng

#endif
