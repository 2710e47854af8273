/*
 * Turns antenna limits, spacecraft attitude and body rates into the figures an antenna check
 * needs. readLimits fills a limits record from configuration, and the record then judges rates and
 * accelerations against its own maxima. getEnvironmentObjects supplies the two object identifiers
 * that getEarthDirection takes to find the Earth in the antenna frame. elevationAzimuthRates
 * converts a body rate into the per-axis magnitudes that the record compares. Nothing is kept
 * between calls, so results travel through output arguments and failures through a false answer
 * with an Info message.
 */
#include "AntennaUtils.h"

#include <cmath>

#include "ConfigHandler.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "StringUtils.h"

namespace orvo {

// A default-constructed record answers false: with every field at 0 no range has its maximum above
// its minimum and no maximum is above 0.
bool AntennaUtils::AntennaLimits_s::anyInForce() const
{
    return elevationRangeInForce() || azimuthRangeInForce() || elevationRateMax > 0.0 || elevationAccelMax > 0.0 ||
           azimuthRateMax > 0.0 || azimuthAccelMax > 0.0;
}

namespace {

// Whether either value is above its maximum; a maximum not above 0 is no limit.
bool aboveMaximum(double elevationValue, double elevationMax, double azimuthValue, double azimuthMax)
{
    // The comparison is strict and signed, so callers pass magnitudes. With a maximum of 0.5, a
    // value of 0.5 passes and 0.6 is above it, while -0.6 would go unnoticed.
    return (elevationMax > 0.0 && elevationValue > elevationMax) || (azimuthMax > 0.0 && azimuthValue > azimuthMax);
}

} // namespace

bool AntennaUtils::AntennaLimits_s::ratesAbove(double elevationRate, double azimuthRate) const
{
    return aboveMaximum(elevationRate, elevationRateMax, azimuthRate, azimuthRateMax);
}

bool AntennaUtils::AntennaLimits_s::accelerationsAbove(double elevationAccel, double azimuthAccel) const
{
    return aboveMaximum(elevationAccel, elevationAccelMax, azimuthAccel, azimuthAccelMax);
}

void AntennaUtils::readLimits(const ConfigHandlerIF& config, ConfigDefinitions::ParameterID_e elevationMinId,
                              AntennaLimits_s& limits)
{
    // The order here must match the order of the consecutive parameter identifiers, because only
    // the position links a field to its parameter: offset 4, for example, fills azimuthMin.
    double AntennaLimits_s::*const fields[] = {&AntennaLimits_s::elevationMin,     &AntennaLimits_s::elevationMax,
                                               &AntennaLimits_s::elevationRateMax, &AntennaLimits_s::elevationAccelMax,
                                               &AntennaLimits_s::azimuthMin,       &AntennaLimits_s::azimuthMax,
                                               &AntennaLimits_s::azimuthRateMax,   &AntennaLimits_s::azimuthAccelMax};
    int offset = 0;
    for (double AntennaLimits_s::*field : fields) {
        const auto id = static_cast<ConfigDefinitions::ParameterID_e>(elevationMinId + offset++);
        // The identifier without its "PID_" prefix.
        limits.*field = config.getParameterDoubleValue(id, ConfigHandler::getParameterLabel(id).substr(4));
    }
}

bool AntennaUtils::getEnvironmentObjects(EnvironmentHandler* environment, const MessageHandlerIF& messages,
                                         const char* earthFailure, const char* spacecraftFailure,
                                         int32_t& earthObjectId, int32_t& spacecraftObjectId)
{
    // Lookups go through a local so that an output argument changes only after its own lookup
    // succeeded.
    int id = -1;
    if (!environment->getEarthObjectId(id)) {
        messages.reportInfo(earthFailure, 0.0);
        return false;
    }
    earthObjectId = id;
    if (!environment->getSpacecraftObjectId(id)) {
        messages.reportInfo(spacecraftFailure, 0.0);
        return false;
    }
    spacecraftObjectId = id;
    return true;
}

bool AntennaUtils::getEarthDirection(double t, const double q[4], EnvironmentHandler* environment, int earthObjectId,
                                     int spacecraftObjectId, bool antennaToScDefined, const double antennaToSc[3][3],
                                     const MessageHandlerIF& messages, const char* earthFailure,
                                     const char* spacecraftFailure, double direction[3])
{
    double earth[3];
    double spacecraft[3];
    if (!environment->getObjectPosition(t, earthObjectId, earth)) {
        messages.reportInfo(earthFailure, 0.0);
        return false;
    }
    if (!environment->getObjectPosition(t, spacecraftObjectId, spacecraft)) {
        messages.reportInfo(spacecraftFailure, 0.0);
        return false;
    }
    double toEarth[3];
    MathUtils::vecDiff(spacecraft, earth, toEarth);
    double attitude[3][3];
    MathUtils::qToMatrix(q, attitude);
    if (antennaToScDefined) {
        double antennaAttitude[3][3];
        // The product takes antenna axes through the spacecraft frame into the inertial one. It is
        // built in a separate matrix and copied back, so that the step below works the same with
        // or without an antenna matrix.
        MathUtils::multiplyMM(attitude, antennaToSc, antennaAttitude);
        MathUtils::copyMatrix(antennaAttitude, attitude);
    }
    // For a rotation matrix the transpose is the inverse, so this brings the inertial vector into
    // the antenna frame (or the spacecraft frame when no antenna matrix is defined).
    MathUtils::multiplyMTV(attitude, toEarth, direction);
    MathUtils::normaliseVector(direction);
    return true;
}

void AntennaUtils::elevationAzimuthRates(const double w[3], double elevation, double& elevationRate,
                                         double& azimuthRate)
{
    const double radians = elevation * M_PI / 180.0;
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    elevationRate = std::fabs(w[1]);
    // Dividing by the larger of the two keeps the divisor at about 0.707 or more, so it never
    // nears zero. At 30 degrees the cosine (0.866) wins and w[2] = 0.866 gives 1.0; at 90 degrees
    // the sine wins and w[0] is taken as it is.
    azimuthRate = std::fabs(s) > std::fabs(c) ? std::fabs(w[0] / s) : std::fabs(w[2] / c);
}

std::string AntennaUtils::elevationAndAzimuth(double elevationValue, double azimuthValue, const std::string& unit)
{
    return StringUtils::dblToStr(elevationValue) + " [" + unit + "]" + " in elevation and " +
           StringUtils::dblToStr(azimuthValue) + " [" + unit + "]" + " in azimuth";
}

} // namespace orvo
