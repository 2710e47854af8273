// SPK types that interpolate discrete states: Lagrange (8 equal steps, 9 unequal steps) and
// Hermite (12 equal steps, 13 unequal steps).
#ifndef SPK_INTERPOLATED_TYPES_H
#define SPK_INTERPOLATED_TYPES_H

#include "DafArrayView.h"

namespace spice {

bool spkType8State(const DafArrayView &data, double et, double state[6]);
bool spkType9State(const DafArrayView &data, double et, double state[6]);
bool spkType12State(const DafArrayView &data, double et, double state[6]);
bool spkType13State(const DafArrayView &data, double et, double state[6]);

} // namespace spice

#endif
