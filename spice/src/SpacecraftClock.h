// Type 1 spacecraft clocks: conversion between ephemeris time and encoded clock values
// (ticks counted from the start of the first partition), from the SCLK kernel variables of
// the clock in the pool. A clock (or spacecraft) id -82 reads the variables ending in _82.
#ifndef SPICE_SPACECRAFT_CLOCK_H
#define SPICE_SPACECRAFT_CLOCK_H

namespace spice {

// Ticks of clock sc at ephemeris time et: rounded to the nearest tick, or continuous (for
// attitude look-ups). Answers false after signalling an error; ticks is then unchanged.
bool sclkEtToTicks(int sc, double et, bool rounded, double &ticks);

// Continuous ticks of clock sc per second of ephemeris time at et (the slope of the clock's
// coefficient row in force there; no range check). Answers false after signalling an error.
bool sclkTicksPerSecond(int sc, double et, double &rate);

// Ephemeris time of an encoded clock value. Answers false after signalling an error.
bool sclkTicksToEt(int sc, double ticks, double &et);

} // namespace spice

#endif
