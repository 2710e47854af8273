/*
 * Fills an attitude sample in one call, which the constructor shares.
 */
#include "AttitudeValue.h"

#include "MathUtils.h"

namespace orvo {

AttitudeValue::AttitudeValue(double time, const double* q, const double* rate, const double* accel)
{
    setAttitudeValue(time, q, rate, accel);
}

void AttitudeValue::setAttitudeValue(double time, const double* q, const double* rate, const double* accel)
{
    m_attitudeTime = time;
    MathUtils::copyVect4(q, m_quaternion);
    // An object may be filled repeatedly, so a missing rate or acceleration is zeroed; otherwise
    // the values of the previous attitude would remain beside the new quaternion.
    if (rate != nullptr) {
        MathUtils::copyVect(rate, m_bodyRate);
    } else {
        resetBodyRate();
    }
    if (accel != nullptr) {
        MathUtils::copyVect(accel, m_bodyAccel);
    } else {
        resetBodyAccel();
    }
    m_valueDefined = true;
}

void AttitudeValue::resetBodyRate() { MathUtils::nullVect(m_bodyRate); }

void AttitudeValue::resetBodyAccel() { MathUtils::nullVect(m_bodyAccel); }

} // namespace orvo
