#ifndef ORVO_ANTENNA_UTILS_H
#define ORVO_ANTENNA_UTILS_H

#include <cstdint>
#include <string>

#include "ConfigHandlerIF.h"
#include "MessageHandlerIF.h"
#include "TimelineDefinitions.h"

namespace orvo {

class EnvironmentHandler;

// Geometry and the violation-break pattern shared by the antenna handlers. Angles in
// degrees, rates in deg/s, accelerations in deg/s^2.
class AntennaUtils {
public:
    // The ranges (degrees) and the rate (deg/s) and acceleration (deg/s^2) maxima of an
    // antenna, in the order of their configuration parameters. A range is in force when its
    // maximum is above its minimum, a maximum when it is above 0.
    struct AntennaLimits_s {
        double elevationMin = 0.0;
        double elevationMax = 0.0;
        double elevationRateMax = 0.0;
        double elevationAccelMax = 0.0;
        double azimuthMin = 0.0;
        double azimuthMax = 0.0;
        double azimuthRateMax = 0.0;
        double azimuthAccelMax = 0.0;

        bool elevationRangeInForce() const { return elevationMax > elevationMin; }
        bool azimuthRangeInForce() const { return azimuthMax > azimuthMin; }
        // Some range or maximum is in force.
        bool anyInForce() const;
        // Whether a rate (an acceleration) is above its maximum in force.
        bool ratesAbove(double elevationRate, double azimuthRate) const;
        bool accelerationsAbove(double elevationAccel, double azimuthAccel) const;
    };

    // Reads the eight limits from the consecutive parameters that start at the elevation
    // minimum, each with its identifier as context. An undefined parameter raises the
    // getter's exception; the limits read before it stay.
    static void readLimits(const ConfigHandlerIF& config, ConfigDefinitions::ParameterID_e elevationMinId,
                           AntennaLimits_s& limits);

    // The Earth and spacecraft objects of the environment; a missing one is reported with its
    // text as Info and answers false, the identifiers found before it kept.
    static bool getEnvironmentObjects(EnvironmentHandler* environment, const MessageHandlerIF& messages,
                                      const char* earthFailure, const char* spacecraftFailure, int32_t& earthObjectId,
                                      int32_t& spacecraftObjectId);

    // The unit direction from the spacecraft to the Earth in the antenna frame at t: the
    // attitude matrix of q (spacecraft axes as columns), times the antenna-to-spacecraft
    // matrix when it is defined, transposed onto the inertial direction. A failed position
    // is reported with its text as Info and answers false.
    static bool getEarthDirection(double t, const double q[4], EnvironmentHandler* environment, int earthObjectId,
                                  int spacecraftObjectId, bool antennaToScDefined, const double antennaToSc[3][3],
                                  const MessageHandlerIF& messages, const char* earthFailure,
                                  const char* spacecraftFailure, double direction[3]);

    // The elevation and azimuth rates (or accelerations) of a pointing at the elevation for
    // the body rate (or acceleration) w: |w_y|, and |w_x / sin| where the sine is larger
    // than the cosine, else |w_z / cos|.
    static void elevationAzimuthRates(const double w[3], double elevation, double& elevationRate, double& azimuthRate);

    // value1 " [" unit "] in elevation and " value2 " [" unit "] in azimuth".
    static std::string elevationAndAzimuth(double elevationValue, double azimuthValue, const std::string& unit);

    // One check of a violation that lasts across samples. With skip or no violation an
    // active violation ends (endText as Warning when reporting) and the answer is false.
    // Otherwise a violation not yet active starts (startText as Warning when reporting),
    // inError is set, with check type 1 and reporting the current values are reported as
    // Debug (currentText; nothing when it is empty), and the answer is true. The texts are
    // built only when they are reported.
    template <typename StartText, typename EndText, typename CurrentText>
    static bool checkBreak(const MessageHandlerIF& messages, bool violated, bool& active, bool skip, bool report,
                           TimelineDefinitions::CheckType_e checkType, bool& inError, StartText startText,
                           EndText endText, CurrentText currentText)
    {
        if (skip || !violated) {
            if (active) {
                if (report) {
                    messages.reportWarning(endText(), 0.0);
                }
                active = false;
            }
            return false;
        }
        if (!active) {
            if (report) {
                messages.reportWarning(startText(), 0.0);
            }
            active = true;
        }
        inError = true;
        if (checkType == TimelineDefinitions::CT_RESET_CHECKS && report) {
            const std::string current = currentText();
            if (!current.empty()) {
                messages.reportDebug(current, 0.0);
            }
        }
        return true;
    }
};

} // namespace orvo

#endif
