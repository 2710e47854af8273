// Evaluation of the text PCK rotation model of one body. The model's constants are read
// from the pool once and kept until the pool changes.
#include "PckTextModel.h"

#include "ErrorSubsystem.h"
#include "FrameKernelVariables.h"
#include "InertialFrames.h"
#include "KernelPool.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace spice {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// 3155760000 seconds. Pole and phase polynomials run in these centuries, the prime meridian in
// days.
constexpr double kSecondsPerCentury = 36525.0 * kSecondsPerDay;
constexpr double kJ2000JulianDate = 2451545.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;

// The constants of one body's model, as read from the pool (angles in degrees).
struct RotationModel {
    // This and the epoch below stand when the pool gives no such constant.
    int frame = kJ2000FrameCode;
    double epoch = kJ2000JulianDate;
    // Polynomial coefficients from the constant term up: ra and dec per century, pm per day.
    std::vector<double> ra, dec, pm;
    // Amplitude i belongs to phase angle i.
    std::vector<double> nutationRa, nutationDec, nutationPm;
    std::vector<double> phaseCoefficients;  // phaseDegree + 1 per phase angle
    std::size_t phaseDegree = 1;
};

// A quantity in degrees and its rate in degrees per second.
struct Angle {
    // The phase angles reuse this type in radians and radians per second.
    double value = 0;
    double rate = 0;
};

std::string bodyVariable(int body, const char *item)
{
    // Body 399 with "PM" gives "BODY399_PM".
    return "BODY" + std::to_string(body) + "_" + item;
}

// Planets and their satellites (codes 100..999) take their phase angles and model
// constants from the barycenter of their system; other bodies from themselves.
int systemBarycenter(int body)
{
    // Integer division drops the last two digits: 399 gives 3, while 10 and 2000001 stay as they
    // are.
    return (body > 100 && body < 1000) ? body / 100 : body;
}

// A model constant that may be spelled two ways; both present is an error (answers false).
bool modelConstant(int barycenter, const char *current, const char *old, const char *competingError,
                   double &value)
{
    // When neither spelling is present, value is left alone, so the caller must set the default
    // beforehand. Only the first element of the variable is used.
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

bool readPhaseAngles(int barycenter, RotationModel &model)
{
    // A system without phase angles is no error: the coefficients stay empty, and
    // readNutationTerms then rejects any amplitudes.
    if (!kernelDoubles(bodyVariable(barycenter, "NUT_PREC_ANGLES"), model.phaseCoefficients)) {
        return true;
    }
    int degree = 1;
    // Without the variable the degree stays 1, that is two coefficients per angle. The lower bound
    // also keeps a degree of -1 from making the divisor phaseDegree + 1 zero.
    if (kernelInteger(bodyVariable(barycenter, "MAX_PHASE_DEGREE"), degree) && (degree < 1 || degree > 3)) {
        signalError("SPICE(DEGREEOUTOFRANGE)", bodyVariable(barycenter, "MAX_PHASE_DEGREE") + " is " +
                                                    std::to_string(degree) + "; it must lie in 1..3.");
        return false;
    }
    model.phaseDegree = static_cast<std::size_t>(degree);
    return true;
}

// Amplitudes are read under the body itself, not its barycenter. Fewer amplitudes than angles are
// accepted and the remaining angles add nothing; more are refused, because addNutationTerms
// indexes the angles by amplitude without a check of its own.
bool readNutationTerms(int body, const char *item, std::size_t angleCount, std::vector<double> &amplitudes)
{
    if (kernelDoubles(bodyVariable(body, item), amplitudes) && amplitudes.size() > angleCount) {
        signalError("SPICE(INSUFFICIENTANGLES)",
                    bodyVariable(body, item) + " has " + std::to_string(amplitudes.size()) +
                        " coefficients, but only " + std::to_string(angleCount) +
                        " nutation-precession angles are defined for the body's system.");
        return false;
    }
    return true;
}

bool readModel(int body, RotationModel &model)
{
    if (!kernelDoubles(bodyVariable(body, "POLE_RA"), model.ra) ||
        !kernelDoubles(bodyVariable(body, "POLE_DEC"), model.dec) || !kernelDoubles(bodyVariable(body, "PM"), model.pm)) {
        signalError("SPICE(FRAMEDATANOTFOUND)",
                    "The orientation of body " + std::to_string(body) + " is not available: " +
                        bodyVariable(body, "POLE_RA") + ", " + bodyVariable(body, "POLE_DEC") + " and " +
                        bodyVariable(body, "PM") + " must all be in the kernel pool.");
        return false;
    }
    const int barycenter = systemBarycenter(body);
    // A double because modelConstant delivers doubles; it is checked and rounded to an integer
    // code below.
    double frame = kJ2000FrameCode;
    if (!modelConstant(barycenter, "CONSTANTS_REF_FRAME", "CONSTS_REF_FRAME", "SPICE(COMPETINGFRAMESPEC)", frame) ||
        !modelConstant(barycenter, "CONSTANTS_JED_EPOCH", "CONSTS_JED_EPOCH", "SPICE(COMPETINGEPOCHSPEC)",
                       model.epoch) ||
        !readPhaseAngles(barycenter, model)) {
        return false;
    }
    // Written as a negated comparison so that NaN is refused too. The bound makes the cast to int
    // after rounding fit.
    if (!(std::fabs(frame) < 2147483647.0)) {
        signalError("SPICE(INVALIDVALUE)", bodyVariable(barycenter, "CONSTANTS_REF_FRAME") + " is not a frame ID.");
        return false;
    }
    model.frame = static_cast<int>(std::lround(frame));
    // Needs the degree, so it follows readPhaseAngles. Ten coefficients of degree 1 make 5 angles;
    // the division drops an incomplete last group, just as phaseAngles does.
    const std::size_t angleCount = model.phaseCoefficients.size() / (model.phaseDegree + 1);
    return readNutationTerms(body, "NUT_PREC_RA", angleCount, model.nutationRa) &&
           readNutationTerms(body, "NUT_PREC_DEC", angleCount, model.nutationDec) &&
           readNutationTerms(body, "NUT_PREC_PM", angleCount, model.nutationPm);
}

// The model of a body, read once per state of the pool; null after signalling an error.
const RotationModel *modelOf(int body)
{
    // Map nodes do not move when other bodies are added, so a returned pointer holds until the
    // first call after a pool change clears the map.
    static std::map<int, RotationModel> models;
    static unsigned long generation = 0;
    if (generation != poolGeneration()) {
        models.clear();
        generation = poolGeneration();
    }
    const auto known = models.find(body);
    if (known != models.end()) {
        return &known->second;
    }
    RotationModel model;
    // A failed model is not stored, so the next call reads the pool again and signals again.
    if (!readModel(body, model)) {
        return nullptr;
    }
    return &models.emplace(body, std::move(model)).first->second;
}

// c0 + c1 x + c2 x^2 and its derivative with respect to time (x changes by xRate per second).
Angle quadratic(const std::vector<double> &c, double x, double xRate)
{
    // Missing coefficients count as zero, so a constant or linear polynomial is enough.
    const double c0 = c.size() > 0 ? c[0] : 0;
    const double c1 = c.size() > 1 ? c[1] : 0;
    const double c2 = c.size() > 2 ? c[2] : 0;
    // The derivative in x is scaled to seconds: a c1 of 360 degrees per day with xRate 1/86400
    // gives about 0.00417 degrees per second.
    return Angle{c0 + x * (c1 + x * c2), (c1 + 2 * c2 * x) * xRate};
}

// Phase angles theta_i = sum_j c_ij Tc^j (radians) with their rates.
std::vector<Angle> phaseAngles(const RotationModel &model, double centuries)
{
    std::vector<Angle> angles;
    const std::size_t perAngle = model.phaseDegree + 1;
    const std::vector<double> &c = model.phaseCoefficients;
    // Each group of perAngle coefficients is one angle. For degree 1, {100, 36000} at 0.01
    // centuries gives 100 + 360 = 460 degrees and a rate of 36000 / 3155760000, about 1.14e-5
    // degrees per second.
    for (std::size_t first = 0; first + perAngle <= c.size(); first += perAngle) {
        Angle theta;
        double power = 1;
        for (std::size_t j = 0; j < perAngle; ++j) {
            theta.value += c[first + j] * power;
            if (j + 1 < perAngle) {
                // The derivative of the next term, (j + 1) c Tc^j, needs the power held now, so it
                // must be added before the power is raised. The last coefficient has no next term.
                theta.rate += static_cast<double>(j + 1) * c[first + j + 1] * power / kSecondsPerCentury;
            }
            power *= centuries;
        }
        angles.push_back(Angle{theta.value * kRadiansPerDegree, theta.rate * kRadiansPerDegree});
    }
    return angles;
}

// Adds sum a_i sin(theta_i) (or cos for the declination) to an angle.
void addNutationTerms(const std::vector<double> &amplitudes, bool cosine, const std::vector<Angle> &angles,
                      Angle &angle)
{
    // The amplitudes are in degrees and the phase rates in radians per second, so each product is
    // again in degrees per second.
    for (std::size_t i = 0; i < amplitudes.size(); ++i) {
        const double sine = std::sin(angles[i].value);
        const double cosineValue = std::cos(angles[i].value);
        if (cosine) {
            angle.value += amplitudes[i] * cosineValue;
            // The derivative of the cosine brings the minus sign.
            angle.rate -= amplitudes[i] * sine * angles[i].rate;
        } else {
            angle.value += amplitudes[i] * sine;
            angle.rate += amplitudes[i] * cosineValue * angles[i].rate;
        }
    }
}

} // namespace

bool textPckLink(int body, double et, FrameLink &link)
{
    const RotationModel *model = modelOf(body);
    if (model == nullptr) {
        return false;
    }
    // Seconds past the model's own epoch, a Julian date: with the default epoch this is et, with
    // 2451546.0 it is et - 86400.
    const double seconds = et - kSecondsPerDay * (model->epoch - kJ2000JulianDate);
    const double centuries = seconds / kSecondsPerCentury;
    const double days = seconds / kSecondsPerDay;

    Angle rightAscension = quadratic(model->ra, centuries, 1 / kSecondsPerCentury);
    Angle declination = quadratic(model->dec, centuries, 1 / kSecondsPerCentury);
    Angle meridian = quadratic(model->pm, days, 1 / kSecondsPerDay);
    const std::vector<Angle> angles = phaseAngles(*model, centuries);
    // The polynomials come first, as these calls add to both value and rate. Only the declination
    // takes cosines.
    addNutationTerms(model->nutationRa, false, angles, rightAscension);
    addNutationTerms(model->nutationDec, true, angles, declination);
    addNutationTerms(model->nutationPm, false, angles, meridian);

    // Whole turns are removed, which leaves the rotation the same. fmod keeps the sign, so w lies
    // between -2 pi and 2 pi; the rate is not affected.
    const double w = std::fmod(meridian.value * kRadiansPerDegree, 2 * kPi);
    // The pole direction becomes the first two Euler angles: right ascension plus 90 degrees and
    // 90 degrees minus declination, so a pole at declination 90 gives delta 0. The constants
    // vanish from the rates, but the declination rate changes sign.
    link = eulerLink(model->frame, rightAscension.value * kRadiansPerDegree + kPi / 2,
                     kPi / 2 - declination.value * kRadiansPerDegree, w, rightAscension.rate * kRadiansPerDegree,
                     -declination.rate * kRadiansPerDegree, meridian.rate * kRadiansPerDegree);
    return true;
}

} // namespace spice
