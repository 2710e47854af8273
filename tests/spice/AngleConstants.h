// The angle constants of the toolkit tests: pi and one degree in radians.
#ifndef ANGLE_CONSTANTS_H
#define ANGLE_CONSTANTS_H

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

#endif
