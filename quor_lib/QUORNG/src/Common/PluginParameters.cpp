/*
 * Copies the reader's parameter pairs into a map, skipping an index that answers null.
 */
#include "PluginParameters.h"

#include "InputReader.h"

namespace quorng {

std::map<std::string, std::string> readPluginParameters()
{
    std::map<std::string, std::string> parameters;
    const int32_t count = IRGetNrOfPluginParameters();
    for (int32_t index = 0; index < count; ++index) {
        const IRPluginParameter_t* pair = IRGetPluginParameter(index);
        if (pair != nullptr) {
            // Assignment overwrites an earlier value of the same name, which emplace would keep.
            parameters[pair->name] = pair->value;
        }
    }
    return parameters;
}

}  // namespace quorng
