// SPK type 18 (Hermite or Lagrange interpolation of packets of position and velocity, unequal
// steps) and type 19 (a piecewise collection of such mini-segments).
#ifndef SPK_PACKED_STATE_TYPES_H
#define SPK_PACKED_STATE_TYPES_H

#include "DafArrayView.h"

namespace spice {

bool spkType18State(const DafArrayView &data, double et, double state[6]);
bool spkType19State(const DafArrayView &data, double et, double state[6]);

} // namespace spice

#endif
