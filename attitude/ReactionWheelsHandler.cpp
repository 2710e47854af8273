/*
 * Checks attitude samples against limits on body rate, acceleration and reaction wheel load. For a
 * sample, update computes the wheel values and marks those out of range; getInError then turns the
 * marks into messages and into break states that last from sample to sample, and
 * updateAttitudeData copies the values out. The configuration and the environment notification
 * must come before the first update with WMM. WMM values follow the engine's list of wheels in
 * use, while worst case torque and excursion are indexed by wheel, so several methods convert
 * between the two orders.
 */
#include "ReactionWheelsHandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>

#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "StringUtils.h"

namespace orvo {

using namespace ConfigDefinitions;
using TimelineDefinitions::CheckType_e;

namespace {


// The messages of one per-wheel check.
struct WheelCheckTexts_s {
    // Reported as an error once, when a break opens; the wheels that join later add only their own
    // detail line.
    const char* start;
    // Detail: wheelLabel n valueLabel v ". Out of range: " min " [u] to " max " [u]".
    const char* wheelLabel;
    // Goes between the wheel number and the value, so it carries its own leading comma and
    // trailing space.
    const char* valueLabel;
    // Chooses the severity of the detail line alone: true sends it as an error, false as
    // information. The start text is an error in both cases.
    bool detailIsError;
    // Back in range: wheelLabel n recovered on a violating sample, endWheelLabel n recovered
    // when the break ends.
    const char* recovered;
    // Kept apart from wheelLabel because the two can differ in spelling, as they do in the
    // momentum texts.
    const char* endWheelLabel;
    const char* end;
    // Prefix of the debug line that lists all four values, with suffix after the last one.
    const char* current;
    const char* suffix;
    // Used when a break is being closed while a wheel still carries an error mark; the wheel
    // number is appended.
    const char* unexpected;
    // The parameter whose unit is shown for both limits. The tables below name the minimum
    // parameter, so minimum and maximum are expected to share a unit.
    ParameterID_e unitId;
};

// Serves the case of three wheels in use. With four, getInWmmAssemblyMomentumError builds its own
// messages and uses none of these.
const WheelCheckTexts_s WMM_MOMENTUM_TEXTS = {"WMM RW momentum(s) out of allowed range(s)",
                                              "WMM reaction wheel ",
                                              ", momentum value: ",
                                              false,
                                              ", momentum out of range recovered.",
                                              "WMM Reaction wheel ",
                                              "End of WMM RW momentum out of range break",
                                              "Current WMM RW momentum: ",
                                              " [N*m*s]",
                                              "UNEXPECTED WHEEL IN MOMENTUM ERROR STATE. WMM Reaction wheel ",
                                              PID_AC_RW_WMM_MOMENTUMMIN};

// The one table here that reports the wheel details as errors too.
const WheelCheckTexts_s WMM_TORQUE_TEXTS = {"WMM RW torque(s) out of allowed range(s)",
                                            "WMM reaction wheel ",
                                            ", torque value: ",
                                            true,
                                            ", torque out of range recovered.",
                                            "WMM reaction wheel ",
                                            "End of WMM RW torque out of range break",
                                            "Current WMM RW torque: ",
                                            " [N*m]",
                                            "UNEXPECTED WHEEL IN TORQUE ERROR STATE. WMM reaction wheel ",
                                            PID_AC_RW_WMM_TORQUEMIN};

// These values are indexed by wheel, not by engine position, so the number in the message is the
// index plus one.
const WheelCheckTexts_s RW_TORQUE_TEXTS = {"RW worst case torque(s) out of allowed range(s)",
                                           "Reaction wheel ",
                                           ", worst case torque value: ",
                                           false,
                                           ", torque out of range recovered.",
                                           "Reaction wheel ",
                                           "End of RW worst case torque out of range break",
                                           "Current RW Torque: ",
                                           " [N*m]",
                                           "UNEXPECTED WHEEL IN TORQUE ERROR STATE. Reaction wheel ",
                                           PID_AC_RWTORQUEMIN};

const WheelCheckTexts_s RW_EXCURSION_TEXTS = {"RW excursion(s) out of allowed range(s)",
                                              "Reaction wheel ",
                                              ", excursion value: ",
                                              false,
                                              ", excursion out of range recovered.",
                                              "Reaction wheel ",
                                              "End of RW Excursion out of range break",
                                              "Current RW Excursion: ",
                                              " [N*m*s]",
                                              "UNEXPECTED WHEEL IN EXCURSION ERROR STATE. Reaction wheel ",
                                              PID_AC_RWEXCURSIONMIN};

// Start, current-value prefix, end and unit suffix texts of the rate and acceleration checks.
const char* const RATE_TEXTS[4] = {"Attitude angular velocity value: ", "Current attitude angular velocity: ",
                                   "End of attitude angular velocity break", " [deg/s]"};
// Same order as RATE_TEXTS, since getInLimitError picks the texts by index: 0 start, 1 current, 2
// end, 3 suffix.
const char* const ACCELERATION_TEXTS[4] = {
    "Attitude angular acceleration value: ", "Current attitude angular acceleration: ",
    "End of attitude angular acceleration break", " [deg/s^2]"};

// The limits themselves are allowed: with a range of -0.2 to 0.2, a value of 0.2 is inside and
// 0.21 is outside.
bool outside(double value, double min, double max) { return value < min || value > max; }

// A wheel has a range only if its maximum lies above its minimum; equal limits, such as 0 and 0,
// switch the wheel off. One wheel with a range is enough: minima of 0 with maxima 0, 0, 0.2, 0
// give true because of the third wheel.
bool anyRange(const double min[4], const double max[4])
{
    for (int i = 0; i < 4; i++) {
        if (max[i] > min[i]) {
            return true;
        }
    }
    return false;
}

} // namespace

// One per-wheel check: its texts, this sample's findings and its break states.
struct ReactionWheelsHandler::WheelCheck_s {
    // The initialisers in the getIn methods fill this struct by position, so the order of the
    // fields must not change without changing them too.
    const WheelCheckTexts_s& texts;
    bool ok;
    // Points, like values, at arrays of the handler that hold the current sample. Nothing is
    // copied or owned, so a check must not outlive the call that builds it.
    const bool* errors;
    const double* values;
    // Wheel numbers for the messages, counted from 1. Entry i belongs to entry i of errors,
    // values, min and max.
    int numbers[NR_OF_WHEELS];
    double min[NR_OF_WHEELS];
    double max[NR_OF_WHEELS];
    // Refers to a member of the handler. Writing through it changes the lasting break state, even
    // where the check itself is passed as const.
    bool& breakActive;
    // One flag per entry, also in the handler, telling which wheels have been announced as out of
    // range and have not yet recovered.
    bool* wheelBreaks;
};

// Both ids start at -1 and get real values in notifyEnvironmentInitialised. The cleanup leaves
// limits at zero, which switches the checks off until a configuration is read.
ReactionWheelsHandler::ReactionWheelsHandler(const ModuleRegistryIF* registry)
    : MessageHandlerIF(registry), ConfigHandlerIF(registry), spacecraftId(-1), targetObjectId(-1)
{
    resetErrorFilters();
    cleanup(true);
}

ReactionWheelsHandler::~ReactionWheelsHandler() { closeWmmCsvWriter(); }

// ---------------------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------------------

bool ReactionWheelsHandler::configureConstraintChecks()
{
    // The memory handler has to stand before the general one: std::bad_alloc derives from
    // std::exception and would otherwise be turned into a plain false. Values read before an
    // exception stay in the members, because readConfiguration stores them as it goes.
    try {
        if (!readConfiguration()) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        // Memory that ran out ends the operation.
        throw;
    } catch (const std::exception& error) {
        reportFatal(error.what(), 0.0);
        return false;
    }
    return true;
}

bool ReactionWheelsHandler::readConfiguration()
{
    maxAngularVelocity = getParameterDoubleValue(PID_AC_SCANGVELMAX, "AC_SCANGVELMAX");
    maxAngularAcceleration = getParameterDoubleValue(PID_AC_SCANGACCMAX, "AC_SCANGACCMAX");
    getParameterVecRwValue(PID_AC_RWTORQUEMIN, "AC_RWTORQUEMIN", rwTorqueMin);
    getParameterVecRwValue(PID_AC_RWTORQUEMAX, "AC_RWTORQUEMAX", rwTorqueMax);
    getParameterVecRwValue(PID_AC_RWEXCURSIONMIN, "AC_RWEXCURSIONMIN", rwExcursionMin);
    getParameterVecRwValue(PID_AC_RWEXCURSIONMAX, "AC_RWEXCURSIONMAX", rwExcursionMax);
    getParameterMat33Value(PID_SC_INERTIA, "SC_INERTIA", scInertia);
    getParameterMatRwValue(PID_RW_SC2RW, "RW_SC2RW", sc2rw);
    // Needs both matrices, so it has to follow their two reads.
    computeSc2RwInertiaMatrix();
    maxScAngularMomentum = getParameterDoubleValue(PID_RW_SCANGMOMMAX, "RW_SCANGMOMMAX");
    // Decided once here, so that update can skip a whole computation when no wheel has a range.
    // Single wheels without a range are sorted out later, in the update methods.
    torqueChecks = anyRange(rwTorqueMin, rwTorqueMax);
    excursionChecks = anyRange(rwExcursionMin, rwExcursionMax);

    configureWmmEngine(*this, sc2rw, scInertia, true, engine);
    // Can only be asked after the engine has been given its wheels. The other limits are already
    // stored by now, so a false return does not undo the rate, torque and excursion settings.
    if (engine.hasDependentWheelAxes()) {
        // The assembly momentum cannot be split over these wheels: no WMM.
        const double noWheels[NR_OF_WHEELS] = {0.0, 0.0, 0.0, 0.0};
        engine.resetRWConf();
        engine.addReactionWheels(noWheels, sc2rw);
        reportError("Reaction wheel axes for WMM are linearly dependent", 0.0);
        return false;
    }
    return true;
}

// Works on its arguments alone and touches no member of the handler, so an engine other than the
// handler's own can be set up from the same parameters.
void ReactionWheelsHandler::configureWmmEngine(const ConfigHandlerIF& config, const double wheelRows[4][3],
                                               const double inertia[3][3], bool readResetOnError, MomMgtEngine& engine)
{
    double momentumMin[NR_OF_WHEELS];
    double momentumMax[NR_OF_WHEELS];
    double torqueMin[NR_OF_WHEELS];
    double torqueMax[NR_OF_WHEELS];
    double enabled[NR_OF_WHEELS];
    config.getParameterVecRwValue(PID_AC_RW_WMM_MOMENTUMMIN, "AC_RW_WMM_MOMENTUMMIN", momentumMin);
    config.getParameterVecRwValue(PID_AC_RW_WMM_MOMENTUMMAX, "AC_RW_WMM_MOMENTUMMAX", momentumMax);
    const double maxAssemblyMomentum =
        config.getParameterDoubleValue(PID_AC_RW_WMM_MAXASSMOMENTUM, "AC_RW_WMM_MAXASSMOMENTUM");
    config.getParameterVecRwValue(PID_AC_RW_WMM_TORQUEMIN, "AC_RW_WMM_TORQUEMIN", torqueMin);
    config.getParameterVecRwValue(PID_AC_RW_WMM_TORQUEMAX, "AC_RW_WMM_TORQUEMAX", torqueMax);
    config.getParameterVecRwValue(PID_AC_RW_WMM_ENABLED, "AC_RW_WMM_ENABLED", enabled);
    // With readResetOnError false the parameter is not read at all, and the engine is configured
    // without a reset on error.
    const bool resetOnError =
        readResetOnError && config.getParameterBoolValue(PID_AC_RW_WMM_RESET_ON_ERROR, "AC_RW_WMM_RESET_ON_ERROR");
    engine.initFullConfiguration(momentumMin, momentumMax, maxAssemblyMomentum, torqueMin, torqueMax, enabled,
                                 wheelRows, inertia, resetOnError);
}

// Folds the inertia into each wheel's row in advance. updateExcursionData then needs one dot
// product per wheel and sample, but a later change to either matrix has no effect on it until this
// runs again.
void ReactionWheelsHandler::computeSc2RwInertiaMatrix()
{
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        MathUtils::multiplyMTV(scInertia, sc2rw[i], sc2rwInertia[i]);
    }
}

// Resolves the ids that updateWMMData passes with every position request, and gives the engine the
// gravity constant of the target.
bool ReactionWheelsHandler::notifyEnvironmentInitialised(EnvironmentHandler* environmentHandler)
{
    try {
        spacecraftId = environmentHandler->getSpacecraftId();
        // An empty parameter means the environment's own target object; any other text is looked
        // up as an object name.
        const std::string target = getParameterStringValue(PID_AC_RW_WMM_GGT_TARGET_OBJ, "AC_RW_WMM_GGT_TGT_OBJ");
        targetObjectId =
            target.empty() ? environmentHandler->getTargetObjectId() : environmentHandler->getTargetObjectId(target);
        // Depends on the id resolved just above, so the order matters. If a lookup throws, the
        // engine keeps the constant it had.
        engine.setTargetObjectGravityConstant(environmentHandler->getTargetObjectGravity(targetObjectId));
    } catch (const std::bad_alloc&) {
        // Memory that ran out ends the operation.
        throw;
    } catch (const std::exception& error) {
        reportError(std::string(error.what()) + " in RW checks", 0.0);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Samples
// ---------------------------------------------------------------------------------------

bool ReactionWheelsHandler::update(double time, const double quaternion[4], const double bodyRate[3],
                                   const double bodyAcc[3], EnvironmentHandler* environmentHandler, bool wmm)
{
    // Has to come first: the marking code below only ever raises error flags, so without this a
    // violation would stick to all later samples.
    cleanupUpdatedData();
    // WMM runs only if the caller asks for it and the engine has constraints; otherwise its values
    // stay at zero and its checks pass. A failure ends the update early, with worst case torque
    // and excursion still at their cleared values.
    if (wmm && engine.getContraintsDefined() && !updateWMMData(time, quaternion, environmentHandler)) {
        return false;
    }
    // When skipped, the torques stay zero and rwTorqueOk stays true, so getInTorqueError finds
    // nothing to report.
    if (torqueChecks) {
        updateTorqueData(bodyRate, bodyAcc);
    }
    if (excursionChecks) {
        updateExcursionData(bodyRate);
    }
    return true;
}

bool ReactionWheelsHandler::updateWMMData(double time, const double quaternion[4],
                                          EnvironmentHandler* environmentHandler)
{
    double targetPosition[3];
    double spacecraftPosition[3];
    // Both positions are fetched before the engine is touched, so a failed request does not leave
    // it advanced by half a sample.
    try {
        environmentHandler->getTargetObjectPosition(time, targetObjectId, targetPosition);
        environmentHandler->getSpacecraftPosition(time, spacecraftId, spacecraftPosition);
    } catch (const std::bad_alloc&) {
        // Memory that ran out ends the operation.
        throw;
    } catch (const std::exception& error) {
        reportError(std::string(error.what()) + " in RW checks", 0.0);
        return false;
    }
    double engineQuaternion[4];
    engine.updateFromTimeline(time, spacecraftPosition, targetPosition, quaternion, engineQuaternion);

    // Copied before the possible reset below. The limit test and the later messages work on this
    // copy and so still show the value that broke the limit.
    engine.getWheelAccMom(wmmWheelMomentum);
    markWmmMomentum();
    engine.getWheelTorque(wmmWheelTorque);
    // The torques are fetched in any case, for the messages and data, but are marked only if
    // torque limits exist.
    if (engine.getTorqueContraintsDefined()) {
        markWmmTorque();
    }
    // Follows the marking, because it depends on the outcome. Only a momentum violation triggers
    // it; a torque violation alone leaves the accumulated momentum as it is.
    if (!wmmMomentumOk && engine.getResetOnError()) {
        engine.resetAccMomentum();
    }
    // Without an open writer the trace is simply left out. The row is written last, so it shows
    // the engine as this sample leaves it, after any reset.
    if (wmmCsvWriter) {
        double spacecraftVector[3];
        MathUtils::scaleVector(spacecraftPosition, -1.0, spacecraftVector);
        wmmCsvWriter->writeCurrentState(time, spacecraftVector, targetPosition, engineQuaternion, &engine);
    }
    return true;
}

// Three wheels are tested one by one against their own limits. With four, a single test compares
// the first value with the assembly maximum, and there is no lower limit. Other wheel counts mark
// nothing.
void ReactionWheelsHandler::markWmmMomentum()
{
    if (engine.getNumOfRW() == 3) {
        for (int i = 0; i < 3; i++) {
            // Values are stored by position in the engine's list, limits by wheel. With wheels 1,
            // 2 and 4 in use, position 2 holds wheel 4, so its limits are at index 3, while its
            // error flag stays at position 2.
            const int wheel = engine.getRwWheelNumber(i) - 1;
            if (outside(wmmWheelMomentum[i], engine.getMinRwMomentum(wheel), engine.getMaxRwMomentum(wheel))) {
                wmmMomentumError[i] = true;
                wmmMomentumOk = false;
            }
        }
        // Only three entries belong to wheels here, so the fourth is cleared to keep it out of the
        // debug line.
        wmmWheelMomentum[3] = 0.0;
    } else if (engine.getNumOfRW() == 4 && wmmWheelMomentum[0] > engine.getMaxAssemblyMomentum()) {
        wmmAssemblyMomentumError = true;
        wmmMomentumOk = false;
    }
}

// Applies to whatever number of wheels is in use, unlike the momentum test. A wheel whose torque
// check is not enabled is passed over, even if its value is outside the limits.
void ReactionWheelsHandler::markWmmTorque()
{
    for (int i = 0; i < engine.getNumOfRW(); i++) {
        const int wheel = engine.getRwWheelNumber(i) - 1;
        if (engine.isRWTorqueEnabled(wheel) &&
            outside(wmmWheelTorque[i], engine.getMinRwTorque(wheel), engine.getMaxRwTorque(wheel))) {
            wmmTorqueError[i] = true;
            wmmTorqueOk = false;
        }
    }
}

// Adds two parts per wheel: the torque from turning the largest spacecraft momentum at the current
// rate, and the size of the torque from the acceleration. Taking magnitudes makes the sum an upper
// estimate that is never negative, so a negative minimum cannot be violated.
void ReactionWheelsHandler::updateTorqueData(const double bodyRate[3], const double bodyAcc[3])
{
    double inertiaAcc[3];
    MathUtils::multiplyMV(scInertia, bodyAcc, inertiaAcc);
    // Rates and accelerations arrive in degrees, so both parts are converted to radians to give
    // N*m.
    MathUtils::scaleVector(inertiaAcc, MathUtils::DEG_TO_RAD, inertiaAcc);
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        double axis[3];
        const double norm = MathUtils::directionVector(sc2rw[i], axis);
        double perpendicular[3];
        MathUtils::scaleVector(axis, MathUtils::dotProduct(axis, bodyRate), perpendicular);
        // Leaves the part of the rate at right angles to the wheel axis. The sign is reversed,
        // which does not matter as only the length is used. For axis (0,0,1) and rate (3,0,4) the
        // result is (-3,0,0), length 3. With a row length of 1 and a maximum momentum of 10 that
        // gives 3 * 0.01745 * 10, about 0.52.
        MathUtils::vecDiff(perpendicular, bodyRate, perpendicular);
        const double torque = MathUtils::DEG_TO_RAD * MathUtils::normVector(perpendicular) * norm * maxScAngularMomentum +
                              std::fabs(MathUtils::dotProduct(sc2rw[i], inertiaAcc));
        rwTorque[i] = torque;
        // A wheel without a range still gets its torque stored for the attitude data; it just
        // cannot be in error.
        if (rwTorqueMax[i] > rwTorqueMin[i] && outside(torque, rwTorqueMin[i], rwTorqueMax[i])) {
            rwTorqueOk = false;
            rwTorqueError[i] = true;
        }
    }
}

// The excursion is the body's momentum seen along a wheel row, and it keeps its sign, so both
// limits matter. With a prepared row of (0,0,500) and a rate of (0,0,0.1) deg/s it is 50 *
// 0.01745, about 0.87 N*m*s.
void ReactionWheelsHandler::updateExcursionData(const double bodyRate[3])
{
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        const double excursion = MathUtils::DEG_TO_RAD * MathUtils::dotProduct(sc2rwInertia[i], bodyRate);
        rwExcursion[i] = excursion;
        if (rwExcursionMax[i] > rwExcursionMin[i] && outside(excursion, rwExcursionMin[i], rwExcursionMax[i])) {
            rwExcursionOk = false;
            rwExcursionError[i] = true;
        }
    }
}

// Call it after update for the same sample, since it copies the values and flags that update left
// behind. Every WMM field is filled in either branch, so the caller's structure keeps nothing from
// an earlier sample.
void ReactionWheelsHandler::updateAttitudeData(TimelineDefinitions::AttitudeData_s& attitudeData) const
{
    if (engine.getContraintsDefined()) {
        double wheelMomentum[NR_OF_WHEELS];
        double wheelTorque[NR_OF_WHEELS];
        engine.getBodyRatesValue(attitudeData.wmmBodyRate);
        engine.getAssemblyMomentum(attitudeData.wmmAssemblyMomentum);
        engine.getGravityGradientTorque(attitudeData.wmmGravityGradientTorque);
        engine.getWheelMinMomentum(attitudeData.wmmMinWheelMomentum);
        engine.getWheelMaxMomentum(attitudeData.wmmMaxWheelMomentum);
        // Read from the engine again, not from wmmWheelMomentum, so after a reset on error these
        // are the values following the reset.
        engine.getWheelAccMom(wheelMomentum);
        engine.getWheelTorque(wheelTorque);
        toWheelOrder(wheelMomentum, attitudeData.wheelAngMom);
        toWheelOrder(wheelTorque, attitudeData.wmmWheelTorque);
    } else {
        MathUtils::nullVect(attitudeData.wmmBodyRate);
        MathUtils::nullVect(attitudeData.wmmAssemblyMomentum);
        MathUtils::nullVect(attitudeData.wmmGravityGradientTorque);
        std::memset(attitudeData.wmmMinWheelMomentum, 0, sizeof attitudeData.wmmMinWheelMomentum);
        std::memset(attitudeData.wmmMaxWheelMomentum, 0, sizeof attitudeData.wmmMaxWheelMomentum);
        std::memset(attitudeData.wheelAngMom, 0, sizeof attitudeData.wheelAngMom);
        std::memset(attitudeData.wmmWheelTorque, 0, sizeof attitudeData.wmmWheelTorque);
    }
    // These two are already indexed by wheel and need no reordering, unlike the engine's values
    // and flags.
    MathUtils::copyVect4(rwTorque, attitudeData.rwWorstCaseTorque);
    MathUtils::copyVect4(rwExcursion, attitudeData.rwExcursion);
    toWheelOrder(wmmMomentumError, attitudeData.wmmMomentumError);
    toWheelOrder(wmmTorqueError, attitudeData.wmmTorqueError);
    attitudeData.wmmAssemblyMomentumError = wmmAssemblyMomentumError;
}

// Moves values from engine positions to wheel indices. With wheels 1, 2 and 4 in use, the values
// 5, 6, 7 become 5, 6, 0, 7. The output needs room for four entries and must not be the input
// array, because it is cleared first.
template <typename T>
void ReactionWheelsHandler::toWheelOrder(const T* positionValues, T* wheelValues) const
{
    // Gives wheels that are not in use a zero, or false for flags.
    std::fill(wheelValues, wheelValues + NR_OF_WHEELS, T());
    for (int i = 0; i < engine.getNumOfRW(); i++) {
        wheelValues[engine.getRwWheelNumber(i) - 1] = positionValues[i];
    }
}

// ---------------------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------------------

bool ReactionWheelsHandler::getInError(double rateNorm, double accNorm, bool skip, bool report, CheckType_e checkType,
                                       bool& inError)
{
    // The mask filters the return value and nothing else. Each check runs in full before its
    // result is counted, so a masked violation still produces messages, keeps its break state up
    // to date and sets inError. The checks set inError to true but do not clear it, so the caller
    // has to start it at false.
    bool result = false;
    auto count = [&](bool violated, ErrorMask_t bit) {
        if (violated && (errorMask & bit) != 0) {
            result = true;
        }
    };
    // Without WMM constraints neither WMM check runs, so their break states stay as they are.
    if (engine.getContraintsDefined()) {
        count(getInWmmMomentumError(skip, report, checkType, inError), WMM_MOMENTUM_MASK);
        if (engine.getTorqueContraintsDefined()) {
            count(getInWmmTorqueError(skip, report, checkType, inError), WMM_TORQUE_MASK);
        }
    }
    count(getInRateError(rateNorm, skip, report, checkType, inError), RATE_MASK);
    count(getInAccelerationError(accNorm, skip, report, checkType, inError), ACCELERATION_MASK);
    // Torque and excursion share one mask bit and can only be filtered together.
    count(getInTorqueError(skip, report, checkType, inError), TORQUE_EXCURSION_MASK);
    count(getInExcursionError(skip, report, checkType, inError), TORQUE_EXCURSION_MASK);
    return result;
}

// Picks the check that matches how markWmmMomentum marked the sample: one assembly value for four
// wheels, single wheels for three.
bool ReactionWheelsHandler::getInWmmMomentumError(bool skip, bool report, CheckType_e checkType, bool& inError)
{
    if (engine.getNumOfRW() == 4) {
        return getInWmmAssemblyMomentumError(skip, report, checkType, inError);
    }
    bool wheelBreak = false;
    if (engine.getNumOfRW() == 3) {
        WheelCheck_s check{WMM_MOMENTUM_TEXTS, wmmMomentumOk,        wmmMomentumError, wmmWheelMomentum, {}, {}, {},
                           wmmMomentumBreak,   wmmMomentumWheelBreak};
        // The numbers and limits start out empty and must be filled before the check is used, in
        // the order of the engine's list.
        wmmWheelLimits(true, check.numbers, check.min, check.max);
        wheelBreak = getInWheelError(check, skip, report, checkType, inError);
    }
    return wheelBreak || wmmAssemblyMomentumBreak;
}

bool ReactionWheelsHandler::getInWmmAssemblyMomentumError(bool skip, bool report, CheckType_e checkType, bool& inError)
{
    // A skipped sample is treated like a good one: it closes an open break instead of keeping it
    // pending.
    if (skip || wmmMomentumOk) {
        if (wmmAssemblyMomentumBreak) {
            if (report) {
                reportInfo("End of WMM RW assembly momentum out of range break", 0.0);
            }
            wmmAssemblyMomentumBreak = false;
        }
        return wmmMomentumBreak || wmmAssemblyMomentumBreak;
    }
    // With four wheels in use, the first entry is the value that was compared with the assembly
    // maximum.
    const std::string value = StringUtils::dblToStr(wmmWheelMomentum[0]);
    // The error appears on the first violating sample only. The flag is raised even when reporting
    // is off, so a break that began silently is not announced later as new.
    if (!wmmAssemblyMomentumBreak) {
        if (report) {
            const std::string unit = getParameterUnit(PID_AC_RW_WMM_MOMENTUMMIN);
            reportError("WMM RW assembly momentum value: " + value + " above maximum allowed: " +
                            StringUtils::dblToStr(engine.getMaxAssemblyMomentum()) + " [" + unit + "]",
                        0.0);
        }
        wmmAssemblyMomentumBreak = true;
    }
    // Set on every violating sample, not just on the one that opens the break.
    inError = true;
    if (checkType == TimelineDefinitions::CT_RESET_CHECKS && report) {
        reportDebug("Current WMM RW assembly momentum: " + value + " [N*m*s]", 0.0);
    }
    return wmmMomentumBreak || wmmAssemblyMomentumBreak;
}

// Uses the engine's order throughout, so the limits have to be brought from wheel order into that
// order first.
bool ReactionWheelsHandler::getInWmmTorqueError(bool skip, bool report, CheckType_e checkType, bool& inError)
{
    WheelCheck_s check{WMM_TORQUE_TEXTS, wmmTorqueOk,        wmmTorqueError, wmmWheelTorque, {}, {}, {},
                       wmmTorqueBreak,   wmmTorqueWheelBreak};
    wmmWheelLimits(false, check.numbers, check.min, check.max);
    return getInWheelError(check, skip, report, checkType, inError);
}

// All arrays involved are indexed by wheel, so the numbers are fixed and the limits can be copied
// straight across.
bool ReactionWheelsHandler::getInTorqueError(bool skip, bool report, CheckType_e checkType, bool& inError)
{
    WheelCheck_s check{RW_TORQUE_TEXTS, rwTorqueOk,        rwTorqueError, rwTorque, {1, 2, 3, 4}, {}, {},
                       rwTorqueBreak,   rwTorqueWheelBreak};
    MathUtils::copyVect4(rwTorqueMin, check.min);
    MathUtils::copyVect4(rwTorqueMax, check.max);
    return getInWheelError(check, skip, report, checkType, inError);
}

// Built like the torque check, with its own break flags, so the two can open and close
// independently.
bool ReactionWheelsHandler::getInExcursionError(bool skip, bool report, CheckType_e checkType, bool& inError)
{
    WheelCheck_s check{RW_EXCURSION_TEXTS, rwExcursionOk,        rwExcursionError, rwExcursion, {1, 2, 3, 4}, {}, {},
                       rwExcursionBreak,   rwExcursionWheelBreak};
    MathUtils::copyVect4(rwExcursionMin, check.min);
    MathUtils::copyVect4(rwExcursionMax, check.max);
    return getInWheelError(check, skip, report, checkType, inError);
}

// Brings limits and wheel numbers into the order of the engine's list. With wheels 1, 2 and 4 in
// use the numbers are 1, 2, 4 and 4. The last entry is only filler that keeps the index valid;
// positions beyond the wheels in use are never marked as errors.
void ReactionWheelsHandler::wmmWheelLimits(bool momentum, int numbers[4], double min[4], double max[4]) const
{
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        numbers[i] = i < engine.getNumOfRW() ? engine.getRwWheelNumber(i) : i + 1;
        const int wheel = numbers[i] - 1;
        min[i] = momentum ? engine.getMinRwMomentum(wheel) : engine.getMinRwTorque(wheel);
        max[i] = momentum ? engine.getMaxRwMomentum(wheel) : engine.getMaxRwTorque(wheel);
    }
}

// The norm must be in the unit of the configured maximum, since the two are compared as they are.
bool ReactionWheelsHandler::getInRateError(double rateNorm, bool skip, bool report, CheckType_e checkType,
                                           bool& inError)
{
    return getInLimitError(rateNorm, maxAngularVelocity, RATE_TEXTS, PID_AC_SCANGVELMAX, rateBreak, skip, report,
                           checkType, inError);
}

bool ReactionWheelsHandler::getInAccelerationError(double accNorm, bool skip, bool report, CheckType_e checkType,
                                                   bool& inError)
{
    return getInLimitError(accNorm, maxAngularAcceleration, ACCELERATION_TEXTS, PID_AC_SCANGACCMAX, accelerationBreak,
                           skip, report, checkType, inError);
}

// Follows one value through its break. With a limit of 0.5 and samples 0.4, 0.6, 0.7 and 0.3, an
// error is reported at 0.6, nothing new at 0.7, and the end at 0.3. The result is true for the
// second and third sample.
bool ReactionWheelsHandler::getInLimitError(double value, double limit, const char* const texts[4],
                                            ParameterID_e unitId, bool& breakActive, bool skip, bool report,
                                            CheckType_e checkType, bool& inError)
{
    // A limit of zero or less turns the check off, and a value equal to the limit is still
    // allowed.
    if (!skip && limit > 0.0 && value > limit) {
        if (!breakActive) {
            if (report) {
                reportError(texts[0] + StringUtils::dblToStr(value) + " above maximum allowed: " +
                                StringUtils::dblToStr(limit) + " [" + getParameterUnit(unitId) + "]",
                            0.0);
            }
            breakActive = true;
        }
        inError = true;
        // The current value is repeated for each violating sample, but only during reset checks.
        if (checkType == TimelineDefinitions::CT_RESET_CHECKS && report) {
            reportDebug(texts[1] + StringUtils::dblToStr(value) + texts[3], 0.0);
        }
        return true;
    }
    // Reached by good and by skipped samples alike, and also if the limit has been switched off
    // while a break was open.
    if (breakActive) {
        if (report) {
            reportInfo(texts[2], 0.0);
        }
        breakActive = false;
    }
    return false;
}

bool ReactionWheelsHandler::getInWheelError(const WheelCheck_s& check, bool skip, bool report, CheckType_e checkType,
                                            bool& inError)
{
    const WheelCheckTexts_s& texts = check.texts;
    // The ok flag covers all wheels, so a single bad one leads on to the loop below, where the
    // others can recover one by one while the break goes on.
    if (skip || check.ok) {
        if (check.breakActive) {
            endWheelBreak(check, report);
        }
        return false;
    }
    const std::string unit = getParameterUnit(texts.unitId);
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        const std::string wheel = StringUtils::intToStr(check.numbers[i]);
        // Only changes are reported. If wheel 2 goes out, then wheel 3 as well, then wheel 2 comes
        // back, the messages are a detail for 2, a detail for 3 and a recovery for 2; a wheel that
        // stays out is not repeated.
        if (check.errors[i] && !check.wheelBreaks[i]) {
            if (report) {
                if (!check.breakActive) {
                    reportError(texts.start, 0.0);
                    check.breakActive = true;
                }
                const std::string detail = texts.wheelLabel + wheel + texts.valueLabel +
                                           StringUtils::dblToStr(check.values[i]) +
                                           ". Out of range: " + StringUtils::dblToStr(check.min[i]) + " [" + unit +
                                           "]" + " to " + StringUtils::dblToStr(check.max[i]) + " [" + unit + "]";
                if (texts.detailIsError) {
                    reportError(detail, 0.0);
                } else {
                    reportInfo(detail, 0.0);
                }
            }
            check.wheelBreaks[i] = true;
        } else if (!check.errors[i] && check.wheelBreaks[i]) {
            // This wheel is back in range while another is still outside, so the break as a whole
            // stays open and the end text is not used.
            if (report) {
                reportInfo(texts.wheelLabel + wheel + texts.recovered, 0.0);
            }
            check.wheelBreaks[i] = false;
        }
    }
    inError = true;
    if (checkType == TimelineDefinitions::CT_RESET_CHECKS && report) {
        reportDebugMsg(texts.current, check.values, texts.suffix);
    }
    return check.breakActive;
}

// Reports the recovery of each wheel that was still out, then the end of the break. With wheel 3
// as the last one out, that gives one recovery line for wheel 3 followed by the end text.
void ReactionWheelsHandler::endWheelBreak(const WheelCheck_s& check, bool report)
{
    const WheelCheckTexts_s& texts = check.texts;
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        const std::string wheel = StringUtils::intToStr(check.numbers[i]);
        if (check.errors[i]) {
            // Only a skipped sample can carry an error here.
            reportFatal(texts.unexpected + wheel, 0.0);
        } else if (check.wheelBreaks[i]) {
            if (report) {
                reportInfo(texts.endWheelLabel + wheel + texts.recovered, 0.0);
            }
            check.wheelBreaks[i] = false;
        }
    }
    if (report) {
        // Comes after the wheels' own lines, so the log closes the break last.
        reportInfo(texts.end, 0.0);
    }
    check.breakActive = false;
}

// ---------------------------------------------------------------------------------------
// Resets and state
// ---------------------------------------------------------------------------------------

void ReactionWheelsHandler::setResetWheelMomentumValues(const WMMReset_s values[4], bool isAssembly)
{
    // Assembly components go as they are; wheel values, given in wheel order, go to the
    // positions of their wheels in the engine's wheel list.
    bool set[NR_OF_WHEELS] = {false, false, false, false};
    // Entries beyond the wheels in use keep set at false and a momentum of zero.
    double momentum[NR_OF_WHEELS] = {0.0, 0.0, 0.0, 0.0};
    const int count = isAssembly ? NR_OF_WHEELS : engine.getNumOfRW();
    for (int i = 0; i < count; i++) {
        // With wheels 1, 2 and 4 in use, position 2 takes its value from values[3]. Assembly
        // components skip this mapping.
        const WMMReset_s& value = values[isAssembly ? i : engine.getRwWheelNumber(i) - 1];
        set[i] = value.set;
        momentum[i] = value.momentum;
    }
    engine.setResetValues(set, momentum, isAssembly);
}

// Resets the engine only. Break states, limits and the values of the last sample in this class are
// left alone.
void ReactionWheelsHandler::resetMomemtumData() { engine.reset(); }

// Drops open breaks without any end message. A violation that continues into the next sample is
// then announced as a new break, so call this between separate runs of checks, not in the middle
// of one.
void ReactionWheelsHandler::resetConstraintFlags()
{
    rwTorqueBreak = false;
    rwExcursionBreak = false;
    wmmMomentumBreak = false;
    wmmAssemblyMomentumBreak = false;
    wmmTorqueBreak = false;
    rateBreak = false;
    accelerationBreak = false;
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        rwTorqueWheelBreak[i] = false;
        rwExcursionWheelBreak[i] = false;
        wmmMomentumWheelBreak[i] = false;
        wmmTorqueWheelBreak[i] = false;
    }
}

// Clears what belongs to a single sample. Break states are left out on purpose of the design: they
// have to carry over to the next sample for the start and end of a break to be seen.
void ReactionWheelsHandler::cleanupUpdatedData()
{
    wmmMomentumOk = true;
    wmmTorqueOk = true;
    rwTorqueOk = true;
    rwExcursionOk = true;
    wmmAssemblyMomentumError = false;
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        wmmWheelMomentum[i] = 0.0;
        wmmMomentumError[i] = false;
        wmmWheelTorque[i] = 0.0;
        wmmTorqueError[i] = false;
        rwTorque[i] = 0.0;
        rwTorqueError[i] = false;
        rwExcursion[i] = 0.0;
        rwExcursionError[i] = false;
    }
}

// Puts limits, matrices and check states back to zero. With zero limits the rate and acceleration
// checks are off as well, as they need a limit above zero. The ids, the error mask and an open
// trace writer are not touched.
void ReactionWheelsHandler::cleanup(bool resetEngine)
{
    maxScAngularMomentum = 0.0;
    maxAngularVelocity = 0.0;
    maxAngularAcceleration = 0.0;
    torqueChecks = false;
    excursionChecks = false;
    std::memset(rwTorqueMin, 0, sizeof rwTorqueMin);
    std::memset(rwTorqueMax, 0, sizeof rwTorqueMax);
    std::memset(rwExcursionMin, 0, sizeof rwExcursionMin);
    std::memset(rwExcursionMax, 0, sizeof rwExcursionMax);
    std::memset(scInertia, 0, sizeof scInertia);
    std::memset(sc2rw, 0, sizeof sc2rw);
    std::memset(sc2rwInertia, 0, sizeof sc2rwInertia);
    // Optional, so that a caller can clear the limits and checks yet keep the engine's state.
    if (resetEngine) {
        engine.reset();
    }
    resetConstraintFlags();
    cleanupUpdatedData();
}

// Takes effect with the next getInError call. No mask is refused, so the result is true for any
// value.
bool ReactionWheelsHandler::setErrorMask(ErrorMask_t mask)
{
    errorMask = mask;
    return true;
}

bool ReactionWheelsHandler::resetErrorFilters() { return setErrorMask(ALL_ERRORS_MASK); }

// ---------------------------------------------------------------------------------------
// Trace and messages
// ---------------------------------------------------------------------------------------

bool ReactionWheelsHandler::initWmmCsvWriter(const std::string& fileName, int precision, const std::string& separator)
{
    // The old trace is closed before anything can fail. An empty name or an error therefore leaves
    // no writer at all, and updateWMMData then runs without a trace.
    closeWmmCsvWriter();
    if (fileName.empty()) {
        return false;
    }
    try {
        wmmCsvWriter = std::make_unique<WmmCsvWriter>(fileName, precision, separator);
    } catch (const std::bad_alloc&) {
        // Memory that ran out ends the operation.
        throw;
    } catch (const std::exception& error) {
        reportError(std::string("Cannot initialize Wmm CSV Writer, cause: ") + error.what(), 0.0);
        return false;
    }
    return true;
}

// Harmless when no writer is open, so the destructor and initWmmCsvWriter can call it without
// asking.
void ReactionWheelsHandler::closeWmmCsvWriter() { wmmCsvWriter.reset(); }

// Joins the four values with commas and puts the suffix once at the end, giving the form "Current
// RW Torque: a, b, c, d [N*m]".
void ReactionWheelsHandler::reportDebugMsg(const std::string& prefix, const double values[4],
                                           const std::string& suffix) const
{
    std::string text = prefix;
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        text += (i > 0 ? ", " : "") + StringUtils::dblToStr(values[i]);
    }
    reportDebug(text + suffix, 0.0);
}

} // namespace orvo
