#include "AntennaUtils.h"

#include <cmath>

#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "StringUtils.h"

namespace orvo {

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
        MathUtils::multiplyMM(attitude, antennaToSc, antennaAttitude);
        MathUtils::copyMatrix(antennaAttitude, attitude);
    }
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
    azimuthRate = std::fabs(s) > std::fabs(c) ? std::fabs(w[0] / s) : std::fabs(w[2] / c);
}

std::string AntennaUtils::elevationAndAzimuth(double elevationValue, double azimuthValue, const std::string& unit)
{
    return StringUtils::dblToStr(elevationValue) + " [" + unit + "]" + " in elevation and " +
           StringUtils::dblToStr(azimuthValue) + " [" + unit + "]" + " in azimuth";
}

bool AntennaUtils::aboveMaximum(double elevationValue, double elevationMax, double azimuthValue, double azimuthMax)
{
    return (elevationMax > 0.0 && elevationValue > elevationMax) || (azimuthMax > 0.0 && azimuthValue > azimuthMax);
}

} // namespace orvo
