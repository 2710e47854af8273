// The power, data-rate and data-volume envelope of one observation, as the resource baseline
// holds it. Not complete yet: it keeps only the observation's name.
#ifndef QUORNG_OBSERVATION_RESOURCES_H
#define QUORNG_OBSERVATION_RESOURCES_H

#include <string>

namespace quorng {

class ObservationInstance;

class ObservationResources {
public:
    explicit ObservationResources(const char* name);
    explicit ObservationResources(ObservationInstance* instance);
    virtual ~ObservationResources() = default;

    const std::string& getName() const { return name; }

private:
    std::string name;
};

}  // namespace quorng

#endif
