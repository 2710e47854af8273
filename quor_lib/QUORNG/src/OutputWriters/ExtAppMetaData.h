#ifndef QUORNG_EXT_APP_META_DATA_H
#define QUORNG_EXT_APP_META_DATA_H

#include <string>

namespace quorng {

// Process-wide values shown in the header of the mode and module-state change files. Nothing in
// the system assigns them: the writers read them as created.
class ExtAppMetaData {
public:
    static ExtAppMetaData& instance();
    // Back to the values at creation (for tests and a second session).
    void reset();

    std::string orbitDefinitionFile;
    std::string orbitDataFile;
    double simulationStartTime = 0.0;  // absolute seconds on the engine's time scale
    double simulationEndTime = 0.0;
    double simulationTimeStep = 0.0;  // seconds

private:
    ExtAppMetaData() = default;
};

}  // namespace quorng

#endif
