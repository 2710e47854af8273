// SPK types 1 and 21: modified difference arrays (difference lines) of an integrator.
#ifndef SPK_DIFFERENCE_LINE_TYPES_H
#define SPK_DIFFERENCE_LINE_TYPES_H

#include "DafArrayView.h"

#include <cstddef>

namespace spice {

bool spkType1State(const DafArrayView &data, double et, double state[6]);
bool spkType21State(const DafArrayView &data, double et, double state[6]);

// State at et from one difference line of `dimension` terms per component (15 for type 1).
bool differenceLineState(int type, const DafArrayView &line, std::size_t dimension, double et, double state[6]);

} // namespace spice

#endif
