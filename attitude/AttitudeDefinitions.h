#ifndef ORVO_ATTITUDE_DEFINITIONS_H
#define ORVO_ATTITUDE_DEFINITIONS_H

namespace orvo {
namespace AttitudeDefinitions {

// How much attitude the generation of a timeline entry computes: only the spans and kinds of
// its profiles, also its internal slews as polynomial profiles, or also every other part
// sampled in time.
enum ProfileOption_e { PO_NO_ATTITUDE = 0, PO_SLEW_ATTITUDE = 1, PO_ALL_ATTITUDE = 2 };

} // namespace AttitudeDefinitions
} // namespace orvo

#endif
