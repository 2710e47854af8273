/*
 * Fits a nadir slew as three polynomial pieces per rotation axis, relative to a frame co-rotating
 * over the central body, and turns such a fit into timed attitude quaternions. computeNadirSlewFD
 * fills the coefficient record that computeNadirSlewProfile later samples, so both must keep to
 * the same layout and units in it. Sampling rebuilds the co-rotating frame at each step from
 * computeCentralBodyState, which in turn differences states that getSpacecraftState reads from the
 * environment handler.
 */
#include "SlewEstimator.h"

#include "EnvironmentHandler.h"
#include "NadirSlew.h"
#include "SlewEulerAngles.h"
#include "SlewPolynomials.h"
#include "SlewQuaternions.h"
#include "SlewVectors.h"
#include "TimeUtils.h"

namespace orvo {

namespace {

// The mean radius of the central body, in kilometres, and the default switch times of the
// three-phase timing, in days (100 s and 400 s).
const double CENTRAL_BODY_RADIUS = 3397.52;
const double DEFAULT_SWITCH_TIME_1 = 1.0 / 864.0;
const double DEFAULT_SWITCH_TIME_2 = 1.0 / 216.0;
const double SWITCH_TOLERANCE = 1e-5;
const double MIN_PHASE_DURATION = 30.0;
// Half the width, in seconds, of the central difference that yields the relative acceleration.
const double STATE_STEP = 0.001;

} // namespace

bool SlewEstimator::computeNadirSlewFD(double duration, const double q0[4], const double qd0[4], const double q1[4],
                                       const double qd1[4], const double rotationRate[3], const double startState[9],
                                       const double endState[9], direction_e direction,
                                       AttitudeProfile::AttitudePolyCoef_s& coef)
{
    const double bodyAxis[3] = {0.0, -1.0, 0.0};
    const int segments = 3;
    double qa[4];
    double qb[4];
    double switchTime1 = 0.0;
    double switchTime2 = 0.0;
    const int error = pcm_nadir_slew_calc(
        q0, qd0, q1, qd1, direction, segments, bodyAxis, 0, rotationRate, 0, 0, startState, endState, qa, qb,
        coef.coefficients[0], coef.coefficients[1], coef.coefficients[2], &switchTime1, &switchTime2, 0.0,
        duration / FIT_TIME_UNIT, DEFAULT_SWITCH_TIME_1, DEFAULT_SWITCH_TIME_2, CENTRAL_BODY_RADIUS,
        SWITCH_TOLERANCE, MIN_PHASE_DURATION);
    // The record is filled before the error code is looked at, so a failed fit overwrites it too
    // and only the return value tells whether it can be used.
    for (int i = 0; i < 4; i++) {
        coef.frameQuaternion1[i] = qa[i];
        coef.frameQuaternion2[i] = qb[i];
    }
    coef.nrOfSegments = segments;
    // The fit gives its switch times in days and the record keeps seconds: 1/864 of a day is
    // stored as 100 s. computeNadirSlewProfile divides by the same constant to get back to days.
    coef.segmentTime1 = switchTime1 * TimeUtils::SECONDS_PER_DAY;
    coef.segmentTime2 = switchTime2 * TimeUtils::SECONDS_PER_DAY;
    if (error == 0) {
        return true;
    }
    reportError("Error during execution of the Zembla FD slew checker", 0.0);
    reportFitFailure(error, segments);
    return false;
}

bool SlewEstimator::computeNadirSlewProfile(double startTime, double endTime, double timeStep,
                                            const double rotationRate[3],
                                            const AttitudeProfile::AttitudePolyCoef_s& coef,
                                            std::vector<AttitudeProfile::AttitudeSample_s>& samples)
{
    const int segments = coef.nrOfSegments;
    // The negated comparison also refuses a NaN step; a zero or negative step would keep the loop
    // below from ever passing endTime.
    if ((segments != 1 && segments != 3) || !(timeStep > 0.0)) {
        reportError("Invalid nadir slew coefficients or sampling step", 0.0);
        return false;
    }
    const double switch1 = coef.segmentTime1 / TimeUtils::SECONDS_PER_DAY;
    const double switch2 = coef.segmentTime2 / TimeUtils::SECONDS_PER_DAY;
    const double span = (endTime - startTime) / TimeUtils::SECONDS_PER_DAY;
    double previousFrame[4] = {0.0, 0.0, 0.0, 1.0};
    double previousSlew[4] = {0.0, 0.0, 0.0, 1.0};
    // Samples are appended to what the vector already holds. The end time gets a sample only if a
    // step lands on it: from 0 to 10 with step 4 the times are 0, 4 and 8.
    for (double t = startTime; t <= endTime; t += timeStep) {
        double state[9];
        computeCentralBodyState(t, state);
        double relative[9];
        // The state runs from the spacecraft to the central body; the co-rotating frame is built
        // from the opposite vectors, so position, velocity and acceleration all change sign.
        for (int part = 0; part < 3; part++) {
            Slew_vneg(&state[3 * part], &relative[3 * part]);
        }
        double frame[9];
        double frameRate[3];
        PCM_corot_frame(&relative[0], &relative[3], &relative[6], rotationRate, frame, frameRate,
                        CENTRAL_BODY_RADIUS);
        double frameQuaternion[4];
        Slew_MatrixToQ(frame, frameQuaternion);

        const double tau = (t - startTime) / TimeUtils::SECONDS_PER_DAY;
        double angles[3];
        for (int axis = 0; axis < 3; axis++) {
            double rate = 0.0;
            double acceleration = 0.0;
            // A one-piece record has a single polynomial over the whole span, so its switch times
            // are not used.
            if (segments == 1) {
                pcm_slew_s1eval(coef.coefficients[axis], &angles[axis], &rate, &acceleration, tau, 0.0, span);
            } else {
                pcm_slew_s3eval(coef.coefficients[axis], &angles[axis], &rate, &acceleration, tau, 0.0, span,
                                switch1, switch2);
            }
        }
        double slew[4];
        pcm_slew_e132toq(previousSlew, slew, angles[0], angles[1], angles[2]);
        for (int i = 0; i < 4; i++) {
            previousSlew[i] = slew[i];
        }
        double bodySide[4];
        // The attitude is chained as frame, then second frame quaternion, then slew rotation. The
        // order matters, since quaternion products do not commute.
        Slew_QuaMul(coef.frameQuaternion2, slew, bodySide);

        double dot = 0.0;
        for (int i = 0; i < 4; i++) {
            dot += frameQuaternion[i] * previousFrame[i];
        }
        // A quaternion and its negative describe the same rotation, so the sign closer to the
        // previous step is taken to avoid jumps between samples. The first step compares with (0,
        // 0, 0, 1), which makes its last component non-negative.
        for (int i = 0; i < 4; i++) {
            frameQuaternion[i] = dot < 0.0 ? -frameQuaternion[i] : frameQuaternion[i];
            previousFrame[i] = frameQuaternion[i];
        }
        double product[4];
        Slew_QuaMul(frameQuaternion, bodySide, product);
        AttitudeProfile::AttitudeSample_s sample;
        sample.time = t;
        // The fit works on conjugated quaternions, so the product is inverted to give the sample
        // its attitude.
        Slew_QuaInv(product, sample.quaternion);
        samples.push_back(sample);
    }
    return true;
}

bool SlewEstimator::getSpacecraftState(double t, double state[6])
{
    int spacecraftId = 0;
    if (m_environmentHandler == nullptr) {
        return false;
    }
    m_environmentHandler->getSpacecraftObjectId(spacecraftId);
    m_environmentHandler->getObjectPosition(t, spacecraftId, &state[0]);
    m_environmentHandler->getObjectVelocity(t, spacecraftId, &state[3]);
    return true;
}

bool SlewEstimator::computeCentralBodyState(double t, double state[9])
{
    double before[6];
    double now[6];
    double after[6];
    // These calls come first because they fail without an environment handler, which the code
    // below uses unchecked.
    if (!getSpacecraftState(t - STATE_STEP, before) || !getSpacecraftState(t, now) ||
        !getSpacecraftState(t + STATE_STEP, after)) {
        return false;
    }
    int targetId = 0;
    m_environmentHandler->getTargetObjectId(targetId);
    double position[3];
    double velocityBefore[3];
    double velocity[3];
    double velocityAfter[3];
    m_environmentHandler->getObjectPosition(t, targetId, position);
    m_environmentHandler->getObjectVelocity(t - STATE_STEP, targetId, velocityBefore);
    m_environmentHandler->getObjectVelocity(t, targetId, velocity);
    m_environmentHandler->getObjectVelocity(t + STATE_STEP, targetId, velocityAfter);
    for (int i = 0; i < 3; i++) {
        state[i] = position[i] - now[i];
        state[3 + i] = velocity[i] - now[3 + i];
        const double relativeAfter = velocityAfter[i] - after[3 + i];
        const double relativeBefore = velocityBefore[i] - before[3 + i];
        // Relative velocities of 1.000 before and 1.002 after, 0.002 s apart, give an acceleration
        // of 1.0.
        state[6 + i] = (relativeAfter - relativeBefore) / (2.0 * STATE_STEP);
    }
    return true;
}

} // namespace orvo
