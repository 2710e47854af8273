// The state of the spacecraft at one time of the initialised timeline: the attitude of the
// profile that covers it, the equipment data, the constraint checks and the settling flag.
#include "EnvironmentHandler.h"
#include "HgaHandler.h"
#include "MathUtils.h"
#include "MgaHandler.h"
#include "TimelineHandler.h"

namespace orvo {

using ProfileData = AttitudeProfileList::AttitudeProfileData_s;
using TimelineDefinitions::AttitudeData_s;
using TimelineDefinitions::CheckType_e;

namespace {

// Decides profileKind 2. A pointing manoeuvre counts as a slew here, although isDefinitionPart
// lets its attitude come from the block definition.
bool isSlewPart(AttitudeProfileList::ProfileSubType_e subType)
{
    return subType == AttitudeProfileList::SLEW_BETWEEN_ENTRIES || subType == AttitudeProfileList::POINTING_MANOEUVRE ||
           subType == AttitudeProfileList::COMPOSITE_BORDER_SLEW;
}

bool isEntryPart(AttitudeProfileList::ProfileSubType_e subType)
{
    return subType == AttitudeProfileList::POINTING || subType == AttitudeProfileList::INTERNAL_SLEW_BORDER ||
           subType == AttitudeProfileList::INTERNAL_SLEW || subType == AttitudeProfileList::COMPOSITE_BORDER_POINTING;
}

// Parts whose attitude the entry's definition gives when the profile was made without one.
bool isDefinitionPart(AttitudeProfileList::ProfileSubType_e subType)
{
    return subType == AttitudeProfileList::POINTING || subType == AttitudeProfileList::POINTING_MANOEUVRE ||
           subType == AttitudeProfileList::COMPOSITE_BORDER_POINTING ||
           subType == AttitudeProfileList::COMPOSITE_BORDER_SLEW;
}

bool isPointingOrBorder(AttitudeProfileList::ProfileSubType_e subType)
{
    return subType == AttitudeProfileList::POINTING || subType == AttitudeProfileList::COMPOSITE_BORDER_POINTING;
}

// A slew between entries, an internal slew or its border: what a pointing part settles after.
bool isSettlingCause(AttitudeProfileList::ProfileSubType_e subType)
{
    return subType == AttitudeProfileList::SLEW_BETWEEN_ENTRIES ||
           subType == AttitudeProfileList::INTERNAL_SLEW_BORDER || subType == AttitudeProfileList::INTERNAL_SLEW;
}

} // namespace

// Runs one step in a fixed order: validity checks, choice of the profile row, attitude, equipment,
// constraints, settling. Equipment needs the attitude already in data, and the constraint checks
// need the equipment already updated. With continuous false the reference quaternion is reset, so
// the step does not depend on the one before.
bool TimelineHandler::updateTimeline(double time, CheckType_e type, AttitudeData_s& data, bool continuous)
{
    if (!m_initialised) {
        return failStep(MessageDefinitions::MS_FATAL, "Timeline execution not initialised");
    }
    if (!m_timelineChecked) {
        return failStep(MessageDefinitions::MS_FATAL, "Timeline needs re-initialisation due to changes");
    }
    if (!checkStepTime(time) || !prepareStepChecks(type)) {
        return false;
    }
    if (!continuous) {
        MathUtils::identityQuat(m_lastAttitude);
    }
    // The attitude and the equipment of the step share the positions read at its time.
    const EnvironmentHandler::StepHold hold(m_environmentHandler);
    int k = -1;
    if (!m_attitudeProfiles.getProfileIndex(time, k)) {
        return failStep(MessageDefinitions::MS_FATAL, "Could not get timeline attitude profile index");
    }
    const std::size_t row = static_cast<std::size_t>(k);
    // The two lists run parallel to the profile rows. A row beyond their end gives null, which
    // computeStepAttitude rejects only when it needs the definition to get the attitude.
    m_stepEntry = row < m_profileEntryIndex.size() ? &m_entries[static_cast<std::size_t>(m_profileEntryIndex[row])]
                                                   : nullptr;
    m_stepDefinition = row < m_profileBlockDefs.size() ? m_profileBlockDefs[row] : nullptr;
    if (!computeStepAttitude(time, k, data) || !updateEquipment(time, k, data)) {
        return false;
    }
    const ProfileData* profile = m_attitudeProfiles.getProfileData(k);
    // 2 stands for slew parts, 1 for parts of an entry and 0 for any other subtype.
    data.profileKind = isSlewPart(profile->profileSubType) ? 2 : isEntryPart(profile->profileSubType) ? 1 : 0;
    data.compositeIndex = profile->compositeIndex;
    // Starts from the status stored when the profile was checked. The step checks can only raise
    // the flag, so a violated profile stays in error even if the equipment reports nothing.
    data.inError = profile->checkingStatus == AttitudeProfileList::VIOLATED;
    if (type != TimelineDefinitions::CT_NO_CHECKS) {
        checkStepConstraints(type, data);
    }
    data.inSettling = inSettling(time, k);
    return true;
}

// Reports only while m_runtimeError is clear and then sets it, so a run that fails at every step
// gives one message instead of one per step. It returns false so that callers can return its
// result directly. Severities other than MS_ERROR are reported as fatal.
bool TimelineHandler::failStep(MessageDefinitions::MessageSeverity_e severity, const char* text, const char* info)
{
    if (!m_runtimeError) {
        if (severity == MessageDefinitions::MS_ERROR) {
            m_messages.reportError(text, 0.0);
        } else {
            m_messages.reportFatal(text, 0.0);
        }
        if (info != nullptr) {
            m_messages.reportInfo(info, 0.0);
        }
        m_runtimeError = true;
    }
    return false;
}

// Both limits are inclusive: a time equal to the start or the end of the profiles is accepted.
bool TimelineHandler::checkStepTime(double time)
{
    double start = 0.0;
    double end = 0.0;
    if (!m_attitudeProfiles.getStartTime(start)) {
        return failStep(MessageDefinitions::MS_FATAL, "Could not get timeline attitude profiles start time");
    }
    if (time < start) {
        return failStep(MessageDefinitions::MS_ERROR, "Current time before timeline attitude profiles start time");
    }
    if (!m_attitudeProfiles.getEndTime(end)) {
        return failStep(MessageDefinitions::MS_FATAL, "Could not get timeline attitude profiles end time");
    }
    if (time > end) {
        return failStep(MessageDefinitions::MS_ERROR, "Current time after timeline attitude profiles end time");
    }
    return true;
}

bool TimelineHandler::prepareStepChecks(CheckType_e type)
{
    // Constraint checks need the fully generated profiles; without them only steps with
    // CT_NO_CHECKS can run.
    if (type != TimelineDefinitions::CT_NO_CHECKS && !m_fullProfiles) {
        return failStep(MessageDefinitions::MS_FATAL, "Cannot check attitude constraints",
                        "No timeline attitude profiles have been generated");
    }
    // Continuous checks keep the flags from earlier steps, while the other check types start each
    // step with them cleared.
    if (type != TimelineDefinitions::CT_CONTINUOUS_CHECKS) {
        resetConstraintFlags();
    }
    return true;
}

// Takes the attitude from the generated profile if the row has one, otherwise from the block
// definition for the subtypes that allow it. The second way gives no motion, so rate and
// acceleration are set to zero. Any other row without a profile is an error, because there is
// nothing to derive an attitude from.
bool TimelineHandler::computeStepAttitude(double time, int k, AttitudeData_s& data)
{
    ProfileData* profile = m_attitudeProfiles.getProfileData(k);
    if (profile->profile.getProfileDefined()) {
        // The row k holds the time already: its profile is asked directly.
        const AttitudeValue value = profile->profile.getAttitudeValue(time, AttitudeProfile::ATTITUDE_RATE_AND_ACCEL);
        if (!value.getValueDefined()) {
            return failStep(MessageDefinitions::MS_FATAL, "Could not get attitude from timeline attitude profile list");
        }
        MathUtils::copyVect4(value.getQuaternion(), data.quaternion);
        // The order matters: the quaternion is first adjusted against that of the previous step,
        // and only the adjusted one becomes the reference for the next.
        MathUtils::smoothQuat(m_lastAttitude, data.quaternion);
        MathUtils::copyVect4(data.quaternion, m_lastAttitude);
        MathUtils::copyVect(value.getBodyRate(), data.bodyRate);
        MathUtils::copyVect(value.getBodyAccel(), data.bodyAccel);
    } else if (isDefinitionPart(profile->profileSubType)) {
        if (m_stepDefinition == nullptr || m_stepEntry == nullptr) {
            return failStep(MessageDefinitions::MS_FATAL, "Could not get block definition for attitude computation");
        }
        BlockDefinition::TimeTrange_s range;
        BlockDefinition::ReferenceTime_s referenceTimes;
        m_stepEntry->getTimeRange(&range, &referenceTimes);
        double quaternion[4] = {0.0, 0.0, 0.0, 1.0};
        if (!m_stepDefinition->getAttitudeInert(time, quaternion, referenceTimes, range)) {
            return failStep(MessageDefinitions::MS_FATAL, "Could not compute attitude from block definition");
        }
        MathUtils::copyVect4(quaternion, data.quaternion);
        MathUtils::nullVect(data.bodyRate);
        MathUtils::nullVect(data.bodyAccel);
    } else {
        return failStep(MessageDefinitions::MS_FATAL, "Attitude undefined at current time");
    }
    // updateSolarArraysParams reads this pointer later in the same step, so it is set before the
    // equipment is updated.
    data.pointingBlock = m_stepEntry;
    data.bodyRateNorm = MathUtils::normVector(data.bodyRate);
    data.bodyAccelNorm = MathUtils::normVector(data.bodyAccel);
    return true;
}

// Updates wheels, solar arrays, high-gain and medium-gain handlers in turn and copies the results
// into data. The first handler that fails ends the step, leaving data partly filled; a caller must
// not use it after false. Failures are passed on without a message from here.
bool TimelineHandler::updateEquipment(double time, int k, AttitudeData_s& data)
{
    const AttitudeProfile* profile = m_attitudeProfiles.getProfile(k);
    // A momentum reset due at this time is handed over before the wheel update, so that the update
    // of this step already works with the new values.
    if (profile->hasResetWheelMomentumValues(time)) {
        WMMReset_s values[AttitudeProfile::NR_OF_WHEELS];
        profile->getResetWheelMomentumValues(values);
        m_rwHandler->setResetWheelMomentumValues(values, profile->getResetRwAccMomIsAssMomentum());
    }
    if (!m_rwHandler->update(time, data.quaternion, data.bodyRate, data.bodyAccel, m_environmentHandler, true)) {
        return false;
    }
    m_rwHandler->updateAttitudeData(data);
    updateSolarArraysParams(data.quaternion, time, data);
    if (!m_hgaHandler->update(time, data.quaternion, data.bodyRate, data.bodyAccel, m_environmentHandler, true,
                              m_stepEntry, m_stepDefinition)) {
        return false;
    }
    m_hgaHandler->updateAttitudeData(data);
    if (!m_mgaHandler->update(time, data.quaternion, data.bodyRate, data.bodyAccel, m_environmentHandler, true,
                              m_stepEntry, m_stepDefinition)) {
        return false;
    }
    m_mgaHandler->updateAttitudeData(data);
    return true;
}

// Asks each equipment handler in turn whether it is in error and never stops at the first, so each
// of them sees every checked step.
void TimelineHandler::checkStepConstraints(CheckType_e type, AttitudeData_s& data)
{
    bool skip = m_constraints.skipSlewBlocks;
    if (m_stepDefinition != nullptr) {
        bool isMaintenance = false;
        // A step with a definition follows only the maintenance setting: it is skipped if its
        // block is maintenance and skipMaintBlocks is set. The slew setting above holds just for
        // steps without a definition.
        skip = m_stepDefinition->getIsMaintenanceBlock(isMaintenance) && isMaintenance && m_constraints.skipMaintBlocks;
    }
    bool violation = false;
    if (m_rwHandler->getInError(data.bodyRateNorm, data.bodyAccelNorm, skip, true, type, violation)) {
        data.inError = true;
    }
    if (m_hgaHandler->getInError(skip, true, type, violation, true)) {
        // An antenna in error is also reported as not tracking, besides the common error flag.
        data.hgaTracking = false;
        data.inError = true;
    }
    if (m_mgaHandler->getInError(skip, true, type, violation, true)) {
        data.inError = true;
    }
}

// Tells whether the time lies within a settling margin at the edge of an entry part. With a part
// from 1000 to 2000, 60 before and 30 after, and slews on both sides, it is true from 1000 up to
// but not including 1060, and again from 1970 on.
bool TimelineHandler::inSettling(double time, int k) const
{
    const ProfileData* current = m_attitudeProfiles.getProfileData(k);
    if (current->profileType != AttitudeProfileList::TIMELINE_ENTRY_PART) {
        return false;
    }
    const ProfileData* before = m_attitudeProfiles.getProfileData(k - 1);
    const ProfileData* after = m_attitudeProfiles.getProfileData(k + 1);
    // These margins apply only next to a slew between entries or an internal slew. A neighbour
    // that is a composite border slew or a pointing manoeuvre does not trigger them.
    if (isPointingOrBorder(current->profileSubType)) {
        if (before != nullptr && isSettlingCause(before->profileSubType) &&
            time < current->startTime + m_constraints.settlingTimeBefore) {
            return true;
        }
        if (after != nullptr && isSettlingCause(after->profileSubType) &&
            time >= current->endTime - m_constraints.settlingTimeAfter) {
            return true;
        }
    }
    // Parts of a composite have margins of their own, which apply whatever their neighbours are.
    return current->compositeIndex > 0 && (time < current->startTime + m_constraints.compSettlingTimeBefore ||
                                           time >= current->endTime - m_constraints.compSettlingTimeAfter);
}

} // namespace orvo
