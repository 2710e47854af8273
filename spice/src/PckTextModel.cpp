// Evaluation of the text PCK rotation model of one body.
#include "PckTextModel.h"

#include "ErrorSubsystem.h"
#include "FrameKernelVariables.h"
#include "InertialFrames.h"

#include <cmath>
#include <string>
#include <vector>

namespace spice {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerCentury = 36525.0 * kSecondsPerDay;
constexpr double kJ2000JulianDate = 2451545.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;

// A quantity in degrees and its rate in degrees per second.
struct Angle {
    double value = 0;
    double rate = 0;
};

std::string bodyVariable(int body, const char *item)
{
    return "BODY" + std::to_string(body) + "_" + item;
}

// Planets and their satellites (codes 100..999) take their phase angles and model
// constants from the barycenter of their system; other bodies from themselves.
int systemBarycenter(int body)
{
    return (body > 100 && body < 1000) ? body / 100 : body;
}

// A model constant that may be spelled two ways; both present is an error (answers false).
bool modelConstant(int barycenter, const char *current, const char *old, const char *competingError,
                   double &value)
{
    std::vector<double> currentValues, oldValues;
    const bool haveCurrent = kernelDoubles(bodyVariable(barycenter, current), currentValues);
    const bool haveOld = kernelDoubles(bodyVariable(barycenter, old), oldValues);
    if (haveCurrent && haveOld) {
        signalError(competingError, "Both " + bodyVariable(barycenter, current) + " and " +
                                        bodyVariable(barycenter, old) + " are present in the kernel pool.");
        return false;
    }
    if (haveCurrent || haveOld) {
        value = haveCurrent ? currentValues[0] : oldValues[0];
    }
    return true;
}

// c0 + c1 x + c2 x^2 and its derivative with respect to time (x changes by xRate per second).
Angle quadratic(const std::vector<double> &c, double x, double xRate)
{
    const double c0 = c.size() > 0 ? c[0] : 0;
    const double c1 = c.size() > 1 ? c[1] : 0;
    const double c2 = c.size() > 2 ? c[2] : 0;
    return Angle{c0 + x * (c1 + x * c2), (c1 + 2 * c2 * x) * xRate};
}

// Phase angles theta_i = sum_j c_ij Tc^j (degrees) with their rates.
bool phaseAngles(int barycenter, double centuries, std::vector<Angle> &angles)
{
    angles.clear();
    std::vector<double> coefficients;
    if (!kernelDoubles(bodyVariable(barycenter, "NUT_PREC_ANGLES"), coefficients)) {
        return true;
    }
    int degree = 1;
    if (!kernelInteger(bodyVariable(barycenter, "MAX_PHASE_DEGREE"), degree)) {
        degree = 1;
    }
    if (degree < 1 || degree > 3) {
        signalError("SPICE(DEGREEOUTOFRANGE)", bodyVariable(barycenter, "MAX_PHASE_DEGREE") + " is " +
                                                    std::to_string(degree) + "; it must lie in 1..3.");
        return false;
    }
    const std::size_t perAngle = static_cast<std::size_t>(degree) + 1;
    for (std::size_t first = 0; first + perAngle <= coefficients.size(); first += perAngle) {
        Angle theta;
        double power = 1;
        for (std::size_t j = 0; j < perAngle; ++j) {
            theta.value += coefficients[first + j] * power;
            if (j + 1 < perAngle) {
                theta.rate += static_cast<double>(j + 1) * coefficients[first + j + 1] * power / kSecondsPerCentury;
            }
            power *= centuries;
        }
        angles.push_back(theta);
    }
    return true;
}

// Adds sum a_i sin(theta_i) (or cos for the declination) to an angle.
bool addNutationTerms(int body, const char *item, bool cosine, const std::vector<Angle> &angles, Angle &angle)
{
    std::vector<double> amplitudes;
    if (!kernelDoubles(bodyVariable(body, item), amplitudes)) {
        return true;
    }
    if (amplitudes.size() > angles.size()) {
        signalError("SPICE(INSUFFICIENTANGLES)",
                    bodyVariable(body, item) + " has " + std::to_string(amplitudes.size()) +
                        " coefficients, but only " + std::to_string(angles.size()) +
                        " nutation-precession angles are defined for the body's system.");
        return false;
    }
    for (std::size_t i = 0; i < amplitudes.size(); ++i) {
        const double theta = angles[i].value * kRadiansPerDegree;
        const double thetaRate = angles[i].rate * kRadiansPerDegree;
        if (cosine) {
            angle.value += amplitudes[i] * std::cos(theta);
            angle.rate -= amplitudes[i] * std::sin(theta) * thetaRate;
        } else {
            angle.value += amplitudes[i] * std::sin(theta);
            angle.rate += amplitudes[i] * std::cos(theta) * thetaRate;
        }
    }
    return true;
}

}

bool textPckLink(int body, double et, FrameLink &link)
{
    std::vector<double> ra, dec, pm;
    if (!kernelDoubles(bodyVariable(body, "POLE_RA"), ra) || !kernelDoubles(bodyVariable(body, "POLE_DEC"), dec) ||
        !kernelDoubles(bodyVariable(body, "PM"), pm)) {
        signalError("SPICE(FRAMEDATANOTFOUND)",
                    "The orientation of body " + std::to_string(body) + " is not available: " +
                        bodyVariable(body, "POLE_RA") + ", " + bodyVariable(body, "POLE_DEC") + " and " +
                        bodyVariable(body, "PM") + " must all be in the kernel pool.");
        return false;
    }
    const int barycenter = systemBarycenter(body);
    double frameValue = kJ2000FrameCode;
    double epoch = kJ2000JulianDate;
    if (!modelConstant(barycenter, "CONSTANTS_REF_FRAME", "CONSTS_REF_FRAME", "SPICE(COMPETINGFRAMESPEC)",
                       frameValue) ||
        !modelConstant(barycenter, "CONSTANTS_JED_EPOCH", "CONSTS_JED_EPOCH", "SPICE(COMPETINGEPOCHSPEC)", epoch)) {
        return false;
    }
    const double seconds = et - kSecondsPerDay * (epoch - kJ2000JulianDate);
    const double centuries = seconds / kSecondsPerCentury;
    const double days = seconds / kSecondsPerDay;

    Angle rightAscension = quadratic(ra, centuries, 1 / kSecondsPerCentury);
    Angle declination = quadratic(dec, centuries, 1 / kSecondsPerCentury);
    Angle meridian = quadratic(pm, days, 1 / kSecondsPerDay);
    std::vector<Angle> angles;
    if (!phaseAngles(barycenter, centuries, angles) ||
        !addNutationTerms(body, "NUT_PREC_RA", false, angles, rightAscension) ||
        !addNutationTerms(body, "NUT_PREC_DEC", true, angles, declination) ||
        !addNutationTerms(body, "NUT_PREC_PM", false, angles, meridian)) {
        return false;
    }
    const double w = std::fmod(meridian.value * kRadiansPerDegree, 2 * kPi);
    link = eulerLink(static_cast<int>(std::lround(frameValue)), rightAscension.value * kRadiansPerDegree + kPi / 2,
                     kPi / 2 - declination.value * kRadiansPerDegree, w, rightAscension.rate * kRadiansPerDegree,
                     -declination.rate * kRadiansPerDegree, meridian.rate * kRadiansPerDegree);
    return true;
}

}
