// The values outside the finite numbers that tests hand to code that must refuse or pass them.
#ifndef NON_FINITE_VALUES_H
#define NON_FINITE_VALUES_H

#include <limits>

const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
const double INFINITE = std::numeric_limits<double>::infinity();

#endif
