// One power, data-rate or data-volume envelope of an observation definition and its points.
#ifndef QUORNG_PROFILE_DEFINITION_H
#define QUORNG_PROFILE_DEFINITION_H

#include <string>
#include <vector>

namespace quorng {

// One point of an envelope.
struct ProfilePair {
    double time = 0.0;        // seconds from the observation start (or end when fromEnd)
    std::string valueText;    // a number, or the name of a parameter of the observation
    bool fromEnd = false;     // the observation's duration is added to the time
    bool literal = true;      // the value text is a number
    double factor = 1.0;      // the value is multiplied by it
};

struct ProfileDefinition {
    bool useAverages = false;  // data-volume values are averages
    bool flow = false;         // the envelope belongs to the data flow named by label
    std::string label;
    std::vector<ProfilePair> points;
};

}  // namespace quorng

#endif
