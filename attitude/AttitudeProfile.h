#ifndef ORVO_ATTITUDE_PROFILE_H
#define ORVO_ATTITUDE_PROFILE_H

#include <vector>

#include "AttitudeValue.h"
#include "SampleIntervalCache.h"

namespace orvo {

// One reaction wheel's momentum reset value.
struct WMMReset_s {
    bool set;
    double momentum;
};

// The attitude over a time span, in one of three representations: one constant value (an
// instant, type 0, or a span, type 1), the polynomial coefficients of a fitted slew (type 2)
// or a table of timed quaternion samples through which a local polynomial of up to four
// samples is fitted on demand (type 3). Times are seconds of the generator's time scale.
// Evaluating a sample table updates a cache of the interval and of its fit, so that a sweep
// of increasing times costs one fit per sample interval and no search. A profile may also
// carry wheel-momentum reset values for the reaction-wheel checks.
class AttitudeProfile {
public:
    // How much of a value to compute; the parts not computed are zero.
    enum ValueType_e { ATTITUDE_ONLY = 0, ATTITUDE_AND_RATE = 1, ATTITUDE_RATE_AND_ACCEL = 2 };

    enum ProfileType_e { INSTANT_VALUE = 0, SINGLE_VALUE = 1, POLYNOMIAL_COEFFICIENTS = 2, SAMPLES_TABLE = 3 };

    // The result of a slew fit, stored and handed to the slew evaluation whole. The segment
    // times are seconds from the profile start; a valid record has 0 <= segmentTime1 <=
    // segmentTime2.
    struct AttitudePolyCoef_s {
        int nrOfSegments;
        double segmentTime1;
        double segmentTime2;
        double coefficients[3][8];
        double frameQuaternion1[4];
        double frameQuaternion2[4];
    };

    struct AttitudeSample_s {
        double time;
        double quaternion[4];
    };

    static constexpr int NR_OF_WHEELS = 4;

    AttitudeProfile();
    explicit AttitudeProfile(const AttitudeValue& value);
    AttitudeProfile(double start, double end, const AttitudeValue& value);
    AttitudeProfile(double start, double end, const AttitudePolyCoef_s& coef);
    AttitudeProfile(double start, double end, int n, const AttitudeSample_s* samples);
    AttitudeProfile(const AttitudeProfile& other);
    ~AttitudeProfile() = default;

    // An instant profile at the value's time, defined as the value is; reset values stay.
    AttitudeProfile& operator=(const AttitudeValue& value);
    // Copies the representation and clears the cache; the other's reset values are copied
    // only when it has some, else this profile's stay.
    AttitudeProfile& operator=(const AttitudeProfile& other);

    // A constant value over the span, with zero rate and acceleration; undefined when the
    // value is or when start is not at or before end.
    void setAttitudeProfile(double start, double end, const AttitudeValue& value);
    // Undefined for segment times out of order or negative, or a span out of order.
    void setAttitudeProfile(double start, double end, const AttitudePolyCoef_s& coef);
    // Copies n > 1 samples; undefined (and without a table) for fewer samples or a null
    // table, and undefined when the sample times are not strictly increasing or the span is
    // out of order. The span need not lie within the sample times.
    void setAttitudeProfile(double start, double end, int n, const AttitudeSample_s* samples);

    bool getProfileDefined() const { return m_profileDefined; }
    int getProfileType() const { return m_profileType; }
    double getStartTime() const { return m_startTime; }
    double getEndTime() const { return m_endTime; }
    const AttitudeValue& getSingleValue() const { return m_singleValue; }
    const AttitudePolyCoef_s& getPolyCoef() const { return m_polyCoef; }
    int getNrOfTableSamples() const { return static_cast<int>(m_samplesTable.size()); }
    // Null without a table.
    const AttitudeSample_s* getSamplesTable() const;

    // The attitude at t, undefined (time 0) when the profile is undefined or t lies outside
    // its span; otherwise its time is t, defined or not.
    AttitudeValue getAttitudeValue(double t, ValueType_e valueType);
    AttitudeValue interpolatePolyCoef(double t, ValueType_e valueType) const;
    AttitudeValue interpolateSamplesTable(double t, ValueType_e valueType);

    // Stores a value for each wheel whose entry is set (a null array sets none), with the
    // flag and the window in which they apply; answers whether any wheel is set.
    bool setResetWheelMomentumValues(const WMMReset_s* values, bool accIsAss, double start, double end);
    // Reset values exist and t lies in their window, ends included.
    bool hasResetWheelMomentumValues(double t) const;
    bool getResetRwAccMomIsAssMomentum() const { return m_resetRwAccMomIsAssMomentum; }
    void getResetWheelMomentumValues(WMMReset_s* values) const;
    // No reset values any more; the wheel entries themselves are left.
    void resetWMValues();

private:
    // Degrees per radian.
    static constexpr double DEGREES = 57.29577951308232;
    static constexpr double SECONDS_PER_DAY = 86400.0;

    bool spanHolds(double t) const { return m_profileDefined && m_startTime <= t && t <= m_endTime; }
    void clearRepresentation();
    void fitSampleWindow();

    bool m_profileDefined = false;
    int m_profileType = INSTANT_VALUE;
    double m_startTime = 0.0;
    double m_endTime = 0.0;
    AttitudeValue m_singleValue;
    AttitudePolyCoef_s m_polyCoef;
    std::vector<AttitudeSample_s> m_samplesTable;
    SampleIntervalCache m_interval;
    double m_componentCoefficients[4][4];
    // For each component: time origin, time scale, value offset, value scale.
    double m_componentScaling[4][4];
    bool m_hasResetWheelMomentum = false;
    bool m_resetRwAccMomIsAssMomentum = false;
    WMMReset_s m_resetValues[NR_OF_WHEELS];
    double m_resetStartTime = 0.0;
    double m_resetEndTime = 0.0;
};

} // namespace orvo

#endif
