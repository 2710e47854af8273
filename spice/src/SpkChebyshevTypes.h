// SPK types whose records hold Chebyshev series: 2 and 3 (fixed-length intervals), 14
// (intervals of any length, generic segment) and 20 (velocity series, position by integration).
#ifndef SPK_CHEBYSHEV_TYPES_H
#define SPK_CHEBYSHEV_TYPES_H

#include "DafArrayView.h"

namespace spice {

bool spkType2State(const DafArrayView &data, double et, double state[6]);
bool spkType3State(const DafArrayView &data, double et, double state[6]);
bool spkType14State(const DafArrayView &data, double et, double state[6]);
bool spkType20State(const DafArrayView &data, double et, double state[6]);

} // namespace spice

#endif
