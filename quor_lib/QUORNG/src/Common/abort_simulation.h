#ifndef QUORNG_ABORT_SIMULATION_H
#define QUORNG_ABORT_SIMULATION_H

#include <stdexcept>
#include <string>

namespace quorng {

// Thrown by a plug-in that wants the run to end, with its reason. The interfaces that pass it on
// add their context to the text; the session driver catches it.
class abort_simulation : public std::runtime_error {
public:
    explicit abort_simulation(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace quorng

#endif
