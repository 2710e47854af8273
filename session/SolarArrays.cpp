#include "SolarArrays.h"

#include <cmath>

namespace {

const double HALF_PI = M_PI / 2.0;
const double QUARTER_PI = M_PI / 4.0;
const double TWELFTH_PI = M_PI / 12.0;

// The share of the power left after the edge loss, x being the angle between the Sun and
// the array normal: cos x (1 - (1 - cos x)^k), k growing with x beyond pi/4.
double edgeLossFactor(double x)
{
    const double exponent = std::fabs(x) <= QUARTER_PI ? 4.0 : std::fabs(x) / TWELFTH_PI + 1.0;
    const double cosine = std::cos(x);
    return cosine * (1.0 - std::pow(1.0 - cosine, exponent));
}

} // namespace

double SolarArrays::availablePower()
{
    if (efficiency == 0.0) {
        return 0.0;
    }
    const double elevation = angle < 0.0 ? 0.0 : angle;
    const double x = HALF_PI - elevation;
    power = area * (std::sin(elevation) * solarFlux) * efficiency * edgeLossFactor(x);
    return power;
}
