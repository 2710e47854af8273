// Vector routines of the toolkit: matrix times vector, and unit vector with its norm.
#include "SpiceUsr.h"

#include <cmath>

extern "C" void mxv_c(ConstSpiceDouble m[3][3], ConstSpiceDouble vin[3], SpiceDouble vout[3])
{
    // Read the input first: the output may be the input.
    const double x = vin[0], y = vin[1], z = vin[2];
    for (int i = 0; i < 3; ++i) {
        vout[i] = m[i][0] * x + m[i][1] * y + m[i][2] * z;
    }
}

extern "C" void unorm_c(ConstSpiceDouble v1[3], SpiceDouble vout[3], SpiceDouble *vmag)
{
    // Scale by the largest component first so that the norm neither overflows nor underflows.
    const double largest = std::fmax(std::fabs(v1[0]), std::fmax(std::fabs(v1[1]), std::fabs(v1[2])));
    if (largest == 0.0) {
        *vmag = 0.0;
        vout[0] = vout[1] = vout[2] = 0.0;
        return;
    }
    const double x = v1[0] / largest, y = v1[1] / largest, z = v1[2] / largest;
    const double norm = largest * std::sqrt(x * x + y * y + z * z);
    *vmag = norm;
    vout[0] = v1[0] / norm;
    vout[1] = v1[1] / norm;
    vout[2] = v1[2] / norm;
}
