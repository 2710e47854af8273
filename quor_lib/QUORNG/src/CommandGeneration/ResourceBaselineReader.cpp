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

// Not complete yet: no experiment takes an observation.
int ResourceBaselineReader::addConsumer(ObservationResources*)
{
    return 0;
}

// Not complete yet: there are no lists to sort.
void ResourceBaselineReader::sortLists() {}

// Not complete yet: there are no observations to forget.
void ResourceBaselineReader::reset() {}

}  // namespace quorng
