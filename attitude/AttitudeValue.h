#ifndef ORVO_ATTITUDE_VALUE_H
#define ORVO_ATTITUDE_VALUE_H

namespace orvo {

// The spacecraft attitude at one instant: a quaternion (x, y, z, w) with its body rate in
// degrees per second and its body acceleration in degrees per second squared.
class AttitudeValue {
public:
    AttitudeValue() = default;
    // A null rate or acceleration pointer stores zeros; the quaternion pointer must not be null.
    AttitudeValue(double time, const double* q, const double* rate, const double* accel);

    void setAttitudeValue(double time, const double* q, const double* rate, const double* accel);

    bool getValueDefined() const { return m_valueDefined; }
    double getAttitudeTime() const { return m_attitudeTime; }
    const double* getQuaternion() const { return m_quaternion; }
    const double* getBodyRate() const { return m_bodyRate; }
    const double* getBodyAccel() const { return m_bodyAccel; }

    void setAttitudeTime(double time) { m_attitudeTime = time; }
    void resetBodyRate();
    void resetBodyAccel();

private:
    bool m_valueDefined = false;
    double m_attitudeTime = 0.0;
    double m_quaternion[4] = {0.0, 0.0, 0.0, 0.0};
    double m_bodyRate[3] = {0.0, 0.0, 0.0};
    double m_bodyAccel[3] = {0.0, 0.0, 0.0};
};

} // namespace orvo

#endif
