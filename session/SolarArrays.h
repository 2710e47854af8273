#ifndef SOLAR_ARRAYS_H
#define SOLAR_ARRAYS_H

#include <cstdint>

// The power law of one solar array: the power it makes available for the Sun's elevation
// over the array plane and the solar flux, with a loss that grows as the Sun leaves the
// array normal. The caller sets the fields before asking for the power.
class SolarArrays {
public:
    SolarArrays() = default;

    // The available power in watts, also kept in `power`; a zero efficiency answers 0 and
    // keeps the last power.
    double availablePower();

    // Sun elevation over the array plane in radians: pi/2 with the Sun along the normal.
    double angle = 0.0;
    // Solar flux at the spacecraft in W/m2.
    double solarFlux = 0.0;
    // Cell count and cell area (m2) describe the array; the power law reads only `area`.
    int32_t nrOfCells = 0;
    double cellArea = 0.0;
    double efficiency = 0.0;
    // Total array area in m2.
    double area = 0.0;
    // The last power computed, in watts.
    double power = 0.0;
};

#endif
