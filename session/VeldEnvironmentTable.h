#ifndef VELD_ENVIRONMENT_TABLE_H
#define VELD_ENVIRONMENT_TABLE_H

#include <string>
#include <vector>

#include "EnvironmentIF.h"

// The fixed solar-system environment of the attitude front end: 92 objects (the spacecraft,
// the Sun, the planets and barycentres, Jupiter and its moons) and 6 frames, each with the
// name the generator uses, its SPICE name and its sampling, and the special roles.
namespace VeldEnvironmentTable {

const int NR_OF_OBJECTS = 92;
const int NR_OF_FRAMES = 6;
const int SPACECRAFT_OBJECT = 0;
const int SUN_OBJECT = 1;
const int EARTH_OBJECT = 4;
const int TARGET_OBJECT = 11;
const int TARGET_FRAME = 1;
const int SPACECRAFT_FRAME = 2;
// The frame in which the SPICE environment computes its data.
const int REFERENCE_FRAME = 0;

// The object index of a central-body key (the SPICE name without blanks, exact case);
// -1 for a text that is not a key.
int findCentralBody(const std::string& key);

// Replaces the objects, frames and special indices of the set-up and both name lists.
void fillSetup(orvo::EnvironmentIF::EnvironmentSetup_s& setup, std::vector<std::string>& spiceObjects,
               std::vector<std::string>& spiceFrames);

} // namespace VeldEnvironmentTable

#endif
