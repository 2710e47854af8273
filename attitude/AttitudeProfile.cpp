/*
 * Stores an attitude over a time span and evaluates it at a requested time. Each setter drops the
 * previous representation and its cached fit, then records type, span and whether the profile is
 * usable; getAttitudeValue checks the span and picks the evaluation by type. Polynomial slews and
 * sample tables both yield a quaternion and its derivatives, which one helper turns into body
 * rates and accelerations in degrees. Evaluating a sample table changes the cached fit, so one
 * profile must not be evaluated from two threads at once. Wheel-momentum reset values live beside
 * the representation and survive its replacement.
 */
#include "AttitudeProfile.h"

#include <algorithm>
#include <cstring>

#include "MathUtils.h"
#include "PolynomialUtils.h"
#include "SlewCoefficientAttitude.h"

namespace orvo {

namespace {

// The body rate or acceleration (degrees) of the quaternion derivative d at the attitude
// whose conjugate is qc: the vector part of -2 (d * qc), times scale.
void bodyVector(const double d[4], const double qc[4], double scale, double out[3])
{
    // The scalar is the last of the four components and is dropped below. For a unit quaternion
    // the second derivative needs no extra term, because the product of the rate with itself is
    // purely scalar.
    double product[4];
    MathUtils::multiplyQQ(d, qc, product);
    for (int j = 0; j < 3; ++j) {
        out[j] = -2.0 * product[j] * scale;
    }
}

} // namespace

// The other constructors delegate here first, because the setters and assignments they call do not
// fill the fit arrays or the wheel entries.
AttitudeProfile::AttitudeProfile()
{
    std::memset(&m_polyCoef, 0, sizeof m_polyCoef);
    std::memset(m_componentCoefficients, 0, sizeof m_componentCoefficients);
    std::memset(m_componentScaling, 0, sizeof m_componentScaling);
    std::fill(m_resetValues, m_resetValues + NR_OF_WHEELS, WMMReset_s{false, 0.0});
}

AttitudeProfile::AttitudeProfile(const AttitudeValue& value) : AttitudeProfile() { *this = value; }

AttitudeProfile::AttitudeProfile(double start, double end, const AttitudeValue& value) : AttitudeProfile()
{
    setAttitudeProfile(start, end, value);
}

AttitudeProfile::AttitudeProfile(double start, double end, const AttitudePolyCoef_s& coef) : AttitudeProfile()
{
    setAttitudeProfile(start, end, coef);
}

AttitudeProfile::AttitudeProfile(double start, double end, int n, const AttitudeSample_s* samples)
    : AttitudeProfile()
{
    setAttitudeProfile(start, end, n, samples);
}

AttitudeProfile::AttitudeProfile(const AttitudeProfile& other) : AttitudeProfile() { *this = other; }

// Type, span, defined flag and reset values are left for the caller to set. The fit arrays keep
// old numbers, which is harmless only because clearing the interval cache forces a new fit before
// they are read.
void AttitudeProfile::clearRepresentation()
{
    m_singleValue = AttitudeValue();
    std::memset(&m_polyCoef, 0, sizeof m_polyCoef);
    // Swapping with an empty vector also gives the memory back, which clear() would not do.
    std::vector<AttitudeSample_s>().swap(m_samplesTable);
    m_interval.clear();
}

AttitudeProfile& AttitudeProfile::operator=(const AttitudeValue& value)
{
    clearRepresentation();
    m_profileType = INSTANT_VALUE;
    m_profileDefined = value.getValueDefined();
    m_startTime = value.getAttitudeTime();
    m_endTime = value.getAttitudeTime();
    m_singleValue = value;
    return *this;
}

AttitudeProfile& AttitudeProfile::operator=(const AttitudeProfile& other)
{
    // Without this test, self-assignment would wipe the source before it is copied.
    if (this == &other) {
        return *this;
    }
    clearRepresentation();
    m_profileDefined = other.m_profileDefined;
    m_profileType = other.m_profileType;
    m_startTime = other.m_startTime;
    m_endTime = other.m_endTime;
    m_singleValue = other.m_singleValue;
    m_polyCoef = other.m_polyCoef;
    // The fit is not copied along with the table, so the first evaluation of the copy makes its
    // own.
    if (m_profileType == SAMPLES_TABLE) {
        m_samplesTable = other.m_samplesTable;
    }
    if (other.m_hasResetWheelMomentum) {
        m_hasResetWheelMomentum = true;
        m_resetRwAccMomIsAssMomentum = other.m_resetRwAccMomIsAssMomentum;
        std::copy(other.m_resetValues, other.m_resetValues + NR_OF_WHEELS, m_resetValues);
        m_resetStartTime = other.m_resetStartTime;
        m_resetEndTime = other.m_resetEndTime;
    }
    return *this;
}

void AttitudeProfile::setAttitudeProfile(double start, double end, const AttitudeValue& value)
{
    *this = value;
    // The assignment above made this an instant at the value's own time; type, span and defined
    // flag are now replaced. A span with equal start and end is accepted.
    m_profileType = SINGLE_VALUE;
    m_startTime = start;
    m_endTime = end;
    m_singleValue.setAttitudeTime(start);
    m_singleValue.resetBodyRate();
    m_singleValue.resetBodyAccel();
    m_profileDefined = value.getValueDefined() && start <= end;
}

void AttitudeProfile::setAttitudeProfile(double start, double end, const AttitudePolyCoef_s& coef)
{
    clearRepresentation();
    m_polyCoef = coef;
    m_profileType = POLYNOMIAL_COEFFICIENTS;
    m_startTime = start;
    m_endTime = end;
    // The record is stored even when it is refused, and the flag alone keeps it from being
    // evaluated. Segment times of 100 and 50 are refused, as is NaN in any of the compared times.
    m_profileDefined = 0.0 <= coef.segmentTime1 && coef.segmentTime1 <= coef.segmentTime2 && start <= end;
}

void AttitudeProfile::setAttitudeProfile(double start, double end, int n, const AttitudeSample_s* samples)
{
    clearRepresentation();
    m_profileType = SAMPLES_TABLE;
    m_startTime = start;
    m_endTime = end;
    m_profileDefined = false;
    // Type and span are already set at this point, so a refused table still reports them, with no
    // samples.
    if (n <= 1 || samples == nullptr) {
        return;
    }
    m_samplesTable.assign(samples, samples + n);
    bool increasing = true;
    for (int k = 0; k + 1 < n && increasing; ++k) {
        // Equal times are refused too, since no polynomial can pass through two samples at one
        // time. Times 0, 10, 10 leave the table stored but the profile undefined.
        increasing = samples[k].time < samples[k + 1].time;
    }
    m_profileDefined = increasing && start <= end;
}

const AttitudeProfile::AttitudeSample_s* AttitudeProfile::getSamplesTable() const
{
    // data() of an empty vector need not be null, hence the explicit test. The pointer is valid
    // only until the profile is next changed.
    return m_samplesTable.empty() ? nullptr : m_samplesTable.data();
}

AttitudeValue AttitudeProfile::getAttitudeValue(double t, ValueType_e valueType)
{
    if (!spanHolds(t)) {
        return AttitudeValue();
    }
    AttitudeValue value;
    switch (m_profileType) {
    case POLYNOMIAL_COEFFICIENTS:
        value = interpolatePolyCoef(t, valueType);
        break;
    case SAMPLES_TABLE:
        value = interpolateSamplesTable(t, valueType);
        break;
    case INSTANT_VALUE:
    case SINGLE_VALUE:
        // The stored value is returned whole; valueType has no effect on the two constant types.
        value = m_singleValue;
        break;
    default:
        break;
    }
    // Stamped after the evaluation, so that a constant value carries the requested time instead of
    // its stored one.
    value.setAttitudeTime(t);
    return value;
}

AttitudeValue AttitudeProfile::interpolatePolyCoef(double t, ValueType_e valueType) const
{
    AttitudeValue value;
    if (!spanHolds(t)) {
        return value;
    }
    const double identity[4] = {0.0, 0.0, 0.0, 1.0};
    double q[4] = {0.0, 0.0, 0.0, 0.0};
    double dq[4] = {0.0, 0.0, 0.0, 0.0};
    double ddq[4] = {0.0, 0.0, 0.0, 0.0};
    int error = 0;
    // All times go in as days from the profile start. For a span from 1000 to 87400 and t at
    // 44200, the evaluation time is 0.5 and the end is 1.
    pcm_slew_t_coeftoqqd(m_polyCoef.nrOfSegments, m_polyCoef.frameQuaternion1, m_polyCoef.frameQuaternion2,
                         m_polyCoef.coefficients[0], m_polyCoef.coefficients[1], m_polyCoef.coefficients[2], identity,
                         q, dq, ddq, &error, (t - m_startTime) / SECONDS_PER_DAY, 0.0,
                         (m_endTime - m_startTime) / SECONDS_PER_DAY, m_polyCoef.segmentTime1 / SECONDS_PER_DAY,
                         m_polyCoef.segmentTime2 / SECONDS_PER_DAY);
    if (error != 0) {
        return value;
    }
    double quaternion[4];
    MathUtils::conjugateQ(q, quaternion);
    MathUtils::normaliseQuaternion(quaternion);
    // The derivatives are per day: conj(dQ) * Q is the rate of the conjugated attitude.
    double rate[3] = {0.0, 0.0, 0.0};
    double accel[3] = {0.0, 0.0, 0.0};
    double conjugate[4];
    if (valueType >= ATTITUDE_AND_RATE) {
        MathUtils::conjugateQ(dq, conjugate);
        // The attitude is the conjugate of q, so q itself serves as the conjugate the helper
        // expects. The scale turns radians per day into degrees per second.
        bodyVector(conjugate, q, DEGREES / SECONDS_PER_DAY, rate);
    }
    if (valueType >= ATTITUDE_RATE_AND_ACCEL) {
        MathUtils::conjugateQ(ddq, conjugate);
        // A second derivative is per day squared, hence the division by the day length twice.
        bodyVector(conjugate, q, DEGREES / SECONDS_PER_DAY / SECONDS_PER_DAY, accel);
    }
    value.setAttitudeValue(t, quaternion, rate, accel);
    return value;
}

AttitudeValue AttitudeProfile::interpolateSamplesTable(double t, ValueType_e valueType)
{
    AttitudeValue value;
    const int n = getNrOfTableSamples();
    if (!spanHolds(t) || n < 2 ||
        !m_interval.locate(n, t, [this](int k) { return m_samplesTable[k].time; })) {
        return value;
    }
    // The fit is reused while the cache still marks it valid; locate has to run first, because the
    // fit window is taken from the interval it found.
    if (!m_interval.coefficientsValid()) {
        fitSampleWindow();
    }
    // Must equal the count used in fitSampleWindow, which sized the coefficients. Two samples give
    // a straight line, three a parabola, four or more a cubic through four of them.
    const int m = std::min(n, 4);
    double q[4];
    for (int c = 0; c < 4; ++c) {
        const double* s = m_componentScaling[c];
        q[c] = PolynomialUtils::computeValue(t, s[0], s[1], s[2], s[3], m, m_componentCoefficients[c]);
    }
    // The answer has a non-negative scalar; the rates are taken against the fitted sign so
    // that they do not depend on it.
    double quaternion[4];
    MathUtils::copyVect4(q, quaternion);
    MathUtils::normaliseQuaternion(quaternion);
    double fitted[4];
    // Undoes the sign change of the normalisation. A fit of (0.8, 0, 0, -0.6) is answered as
    // (-0.8, 0, 0, 0.6), but its derivatives belong to the first form; pairing them with the
    // second would reverse the rate.
    const double sign = (q[3] < 0.0) ? -1.0 : 1.0;
    for (int c = 0; c < 4; ++c) {
        fitted[c] = sign * quaternion[c];
    }
    double qc[4];
    MathUtils::conjugateQ(fitted, qc);
    double rate[3] = {0.0, 0.0, 0.0};
    double accel[3] = {0.0, 0.0, 0.0};
    double derivative[4];
    if (valueType >= ATTITUDE_AND_RATE) {
        for (int c = 0; c < 4; ++c) {
            const double* s = m_componentScaling[c];
            // The value offset s[2] is not passed, because a constant drops out of a derivative.
            derivative[c] = PolynomialUtils::compute1stDerivative(t, s[0], s[1], s[3], m, m_componentCoefficients[c]);
        }
        // Sample times are in seconds, so only the change from radians to degrees is needed,
        // unlike in the polynomial case.
        bodyVector(derivative, qc, DEGREES, rate);
    }
    if (valueType >= ATTITUDE_RATE_AND_ACCEL) {
        for (int c = 0; c < 4; ++c) {
            const double* s = m_componentScaling[c];
            derivative[c] = PolynomialUtils::compute2ndDerivative(t, s[0], s[1], s[3], m, m_componentCoefficients[c]);
        }
        bodyVector(derivative, qc, DEGREES, accel);
    }
    value.setAttitudeValue(t, quaternion, rate, accel);
    return value;
}

// Needs at least two samples and an interval already located, both of which
// interpolateSamplesTable makes sure of before calling.
void AttitudeProfile::fitSampleWindow()
{
    const int n = getNrOfTableSamples();
    const int m = std::min(n, 4);
    const int first = m_interval.windowStart(n, m);
    const double* reference = m_samplesTable[first].quaternion;
    double times[4];
    double components[4][4];
    for (int k = 0; k < m; ++k) {
        const AttitudeSample_s& sample = m_samplesTable[first + k];
        double q[4];
        MathUtils::copyVect4(sample.quaternion, q);
        // q and -q are the same attitude, so a sign jump between neighbouring samples would send
        // the fit through zero. Each sample is matched to the first of the window, on a copy, so
        // the table keeps its own signs.
        MathUtils::smoothQuat(reference, q);
        times[k] = sample.time;
        for (int c = 0; c < 4; ++c) {
            components[c][k] = q[c];
        }
    }
    // The four components share their times, and so one elimination.
    const double* const series[4] = {components[0], components[1], components[2], components[3]};
    double* const coefficients[4] = {m_componentCoefficients[0], m_componentCoefficients[1],
                                     m_componentCoefficients[2], m_componentCoefficients[3]};
    double t0 = 0.0;
    double ts = 0.0;
    double vo[4];
    double vs[4];
    PolynomialUtils::computeSeriesCoefficients(m, times, 4, series, m, coefficients, t0, ts, vo, vs);
    for (int c = 0; c < 4; ++c) {
        // Time origin and scale are the same for all components and are repeated in each row, so
        // that the evaluation can read one row per component.
        double* s = m_componentScaling[c];
        s[0] = t0;
        s[1] = ts;
        s[2] = vo[c];
        s[3] = vs[c];
    }
    // Set last, once both coefficients and scaling are in place; until then the evaluation would
    // fit again.
    m_interval.setCoefficientsValid();
}

// Replaces all earlier entries, including those of wheels not set now, which get a momentum of 0.
bool AttitudeProfile::setResetWheelMomentumValues(const WMMReset_s* values, bool accIsAss, double start, double end)
{
    m_resetRwAccMomIsAssMomentum = accIsAss;
    m_resetStartTime = start;
    m_resetEndTime = end;
    m_hasResetWheelMomentum = false;
    for (int wheel = 0; wheel < NR_OF_WHEELS; ++wheel) {
        const bool set = values != nullptr && values[wheel].set;
        m_resetValues[wheel] = WMMReset_s{set, set ? values[wheel].momentum : 0.0};
        m_hasResetWheelMomentum = m_hasResetWheelMomentum || set;
    }
    // With no wheel set, the flag and window stored above are cleared again, so no window remains
    // without values.
    if (!m_hasResetWheelMomentum) {
        resetWMValues();
    }
    return m_hasResetWheelMomentum;
}

bool AttitudeProfile::hasResetWheelMomentumValues(double t) const
{
    return m_hasResetWheelMomentum && m_resetStartTime <= t && t <= m_resetEndTime;
}

void AttitudeProfile::getResetWheelMomentumValues(WMMReset_s* values) const
{
    // The caller's array needs room for NR_OF_WHEELS entries. They are copied even when no reset
    // applies, so hasResetWheelMomentumValues should be asked first.
    std::copy(m_resetValues, m_resetValues + NR_OF_WHEELS, values);
}

void AttitudeProfile::resetWMValues()
{
    // This flag alone disables the entries that stay behind: the time query answers false and
    // copying the profile skips them.
    m_hasResetWheelMomentum = false;
    m_resetRwAccMomIsAssMomentum = false;
    m_resetStartTime = 0.0;
    m_resetEndTime = 0.0;
}

} // namespace orvo
