/*
 * Runs sampled attitude profiles through the reaction-wheel, high-gain and medium-gain antenna
 * handlers. checkAttitude and checkSlew first call cleanup and configureConstraintChecks, then
 * hand the list to checkAttitudeProfiles, which steps through its entries at the check time step
 * and gives the samples to checkAttitudeBreaks. The outcome is split in two: the return value
 * tells whether the checks could be carried out, the output flag whether a constraint was broken.
 * The skip, quiet and stop switches are members of the handler and steer this shared path.
 */
#include "AttitudeHandler.h"

#include "EnvironmentHandler.h"
#include "HgaHandler.h"
#include "MathUtils.h"
#include "MgaHandler.h"
#include "ReactionWheelsHandler.h"

namespace orvo {

bool AttitudeHandler::checkAttitudeBreaks(double t, AttitudeValue& value, AttitudeProfileList::ProfileType_e type,
                                          bool& violated, bool updateWheelMomentum)
{
    violated = false;
    const double* quaternion = value.getQuaternion();
    const double* rate = value.getBodyRate();
    const double* acceleration = value.getBodyAccel();
    const double rateNorm = MathUtils::normVector(rate);
    const double accelerationNorm = MathUtils::normVector(acceleration);
    // The three models share the positions read at the sample's time.
    const EnvironmentHandler::StepHold hold(m_environmentHandler);
    // The handlers must take in the sample before getInError judges it below. The first failing
    // update ends the call, so the handlers after it are not updated for this time and violated
    // stays false.
    if (!m_reactionWheelsHandler->update(t, quaternion, rate, acceleration, m_environmentHandler,
                                         updateWheelMomentum) ||
        !m_hgaHandler->update(t, quaternion, rate, acceleration, m_environmentHandler, false, nullptr, nullptr) ||
        !m_mgaHandler->update(t, quaternion, rate, acceleration, m_environmentHandler, false, nullptr, nullptr)) {
        return false;
    }
    // Entries of types other than the two tested here leave skip false, whatever the two settings
    // say.
    bool skip = false;
    if (type == AttitudeProfileList::SLEW) {
        skip = m_skipSlewBlocks;
    } else if (type == AttitudeProfileList::MAINTENANCE_BLOCK_PART) {
        skip = m_skipMaintBlocks;
    }
    const bool report = !m_quietChecks;
    const TimelineDefinitions::CheckType_e checkType = TimelineDefinitions::CT_NO_CHECKS;
    m_reactionWheelsHandler->getInError(rateNorm, accelerationNorm, skip, report, checkType, violated);
    m_hgaHandler->getInError(skip, report, checkType, violated, false);
    m_mgaHandler->getInError(skip, report, checkType, violated, false);
    return true;
}

bool AttitudeHandler::checkAttitudeProfiles(AttitudeProfileList& list, bool& anyViolation, bool resetWheelMomentum,
                                            bool updateWheelMomentum)
{
    anyViolation = false;
    if (resetWheelMomentum && updateWheelMomentum) {
        m_reactionWheelsHandler->resetMomemtumData();
    }
    for (int i = 0; i < list.getNrOfProfiles(); i++) {
        // An entry that cannot be checked is not a failure: it gets a warning, its checking status
        // is not raised, and the loop goes on with the next entry.
        if (!list.getProfileIsDefined(i)) {
            reportWarning("Checks skipped for undefined profile in attitude profile list", 0.0);
            resetConstraintFlags();
            continue;
        }
        const AttitudeProfileList::ProfileType_e type = list.getProfileType(i);
        if (type == AttitudeProfileList::UNDEFINED_TYPE) {
            reportWarning("Checks skipped for profile due to undefined type in attitude profile list", 0.0);
            resetConstraintFlags();
            continue;
        }
        const AttitudeProfile* profile = list.getProfile(i);
        const double start = profile->getStartTime();
        const double end = profile->getEndTime();
        int steps = 0;
        if (!countSteps(start, end, m_checkTimeStep, steps)) {
            return refuseSampling();
        }
        bool entryViolated = false;
        // The bound is inclusive: a span of 25 s at a 10 s step counts 3 steps and takes 4
        // samples, at 0, 10 and 20 s and a last one for index 3.
        for (int k = 0; k <= steps; k++) {
            const double t = stepTime(start, end, m_checkTimeStep, k, steps);
            AttitudeValue value = list.getAttitudeValue(t, AttitudeProfile::ATTITUDE_RATE_AND_ACCEL);
            if (!value.getValueDefined()) {
                reportError("Attitude value undefined", 0.0);
                return false;
            }
            // Momentum values due at this time must reach the wheel handler before
            // checkAttitudeBreaks updates it with the same sample.
            if (profile->hasResetWheelMomentumValues(t)) {
                WMMReset_s values[AttitudeProfile::NR_OF_WHEELS];
                profile->getResetWheelMomentumValues(values);
                m_reactionWheelsHandler->setResetWheelMomentumValues(values,
                                                                     profile->getResetRwAccMomIsAssMomentum());
            }
            bool violated = false;
            if (!checkAttitudeBreaks(t, value, type, violated, updateWheelMomentum)) {
                return false;
            }
            // This ends the whole check, not just the entry, so the entries after it are not
            // sampled and their status is not raised.
            if (violated && m_stopAtFirstViolation) {
                list.raiseCheckingStatus(i, AttitudeProfileList::VIOLATED);
                anyViolation = true;
                return true;
            }
            entryViolated = entryViolated || violated;
        }
        if (!entryViolated) {
            list.raiseCheckingStatus(i, AttitudeProfileList::CHECKED);
            continue;
        }
        list.raiseCheckingStatus(i, AttitudeProfileList::VIOLATED);
        anyViolation = true;
        if (m_stopAtFirstViolation) {
            return true;
        }
    }
    return true;
}

bool AttitudeHandler::checkAttitude(AttitudeProfileList& list, bool& anyViolation)
{
    cleanup();
    if (!configureConstraintChecks()) {
        return false;
    }
    return checkAttitudeProfiles(list, anyViolation, false, true);
}

bool AttitudeHandler::checkSlew(AttitudeProfileList& list, bool& violated)
{
    cleanup();
    if (!configureConstraintChecks()) {
        return false;
    }
    // The overrides follow configureConstraintChecks so that nothing it sets can replace them:
    // slews are checked, nothing is reported, and the first violation settles the answer. They
    // stay in the members after the return, so a later direct call of checkAttitudeProfiles runs
    // with them unless they are set again.
    m_skipSlewBlocks = false;
    m_quietChecks = true;
    m_stopAtFirstViolation = true;
    if (list.getNrOfProfiles() != 1) {
        reportError("Invalid number of attitude profiles different than 1 in slew checker", 0.0);
        return false;
    }
    if (list.getProfileType(0) != AttitudeProfileList::SLEW) {
        reportError("Invalid attitude profile type different than SLEW in slew checker", 0.0);
        return false;
    }
    return checkAttitudeProfiles(list, violated, false, false);
}

} // namespace orvo
