#ifndef ORVO_TIMELINE_DEFINITIONS_H
#define ORVO_TIMELINE_DEFINITIONS_H

#include <string>

namespace orvo {

// Records shared by the pointing timeline modules. Not complete yet: only the position-error
// records that the environment handler reads.
namespace TimelineDefinitions {

// One entry of a timeline's position-error profile: from the epoch (an absolute time in the
// generator's seconds) the spacecraft position is off by these along-track, cross-track and
// radial offsets, in metres.
struct PositionError_s {
    double epochTime;
    double alongTrack;
    double crossTrack;
    double radial;
};

// One position-error case: the factors by which it scales the along-track, cross-track and
// radial offsets of the profile.
struct PositionErrorCase_s {
    std::string caseName;
    double alongTrackFactor;
    double crossTrackFactor;
    double radialFactor;
};

} // namespace TimelineDefinitions

} // namespace orvo

#endif
