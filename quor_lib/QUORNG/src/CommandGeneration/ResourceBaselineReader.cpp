#include "ResourceBaselineReader.h"

namespace quorng {

ResourceBaselineReader* ResourceBaselineReader::_instance = nullptr;

// Not complete yet: installs none of the resource-baseline hooks.
ResourceBaselineReader::ResourceBaselineReader() = default;

ResourceBaselineReader::~ResourceBaselineReader()
{
    if (_instance == this) {
        _instance = nullptr;
    }
}

ResourceBaselineReader* ResourceBaselineReader::Instance()
{
    if (_instance == nullptr) {
        _instance = new ResourceBaselineReader();
    }
    return _instance;
}

}  // namespace quorng
