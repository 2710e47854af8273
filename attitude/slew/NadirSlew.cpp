// Nadir slews: ground track, co-rotating frame and the fit of a slew about the vertical.
#include "NadirSlew.h"

#include "SlewEulerAngles.h"
#include "SlewMatrices.h"
#include "SlewPolynomials.h"
#include "SlewQuaternions.h"
#include "SlewVectors.h"
#include "ThreePhaseRotation.h"

#include <cmath>

namespace {

const double SECONDS_PER_DAY = 86400.0;

// Largest angle allowed between the body axis and the nadir direction at either end.
const double MAX_NADIR_SEPARATION = 1.57079633;
// Acceleration limit of the three-phase timing (rad/s^2).
const double MAX_ACCELERATION = 1e-4;

// Co-rotating axes: nadir first; the path frame's second axis points away from the body.
const double NADIR[3] = {1.0, 0.0, 0.0};
const double AWAY_FROM_BODY[3] = {-1.0, 0.0, 0.0};
const double SECOND_AXIS[3] = {0.0, 1.0, 0.0};

// Below these lengths a difference or a cross product of the body axis ends gives no
// direction, and a nearly vertical one is replaced.
const double MIN_AXIS_MOTION = 0.001;
const double MAX_VERTICAL_COSINE = 0.999;
const double MIN_PLANE_LENGTH = 0.01;

const int FAILED = -1;
const int OFF_NADIR_OR_TIMING = -2;
const int ONE_SEGMENT_FIT = -3;
const int THREE_SEGMENT_FIT = -4;
const int NADIR_WRONG_SEGMENT_COUNT = -6;

// One end of the slew seen from the co-rotating frame.
struct SlewEnd {
    double frame[4];         // quaternion of the co-rotating frame
    double relative[9];      // C = A(q) M^T: co-rotating axes to body axes
    double relativeRate[3];  // body rate against the co-rotating frame, per second
    double bodyAxis[3];      // the body axis in co-rotating axes
};

// The end from the attitude, its derivative (per day) and the body state relative to the
// spacecraft; false when the co-rotating frame is undefined.
bool slewEnd(const double q[4], const double qDot[4], const double state[9], const double omega[3], double radius,
             const double bodyAxis[3], SlewEnd &end)
{
    double r[3], v[3], a[3], m[9], w[3];
    Slew_vneg(state, r);
    Slew_vneg(state + 3, v);
    Slew_vneg(state + 6, a);
    if (PCM_corot_frame(r, v, a, omega, m, w, radius) < 0) {
        return false;
    }
    Slew_MatrixToQ(m, end.frame);
    double attitude[9], frameTranspose[9], relativeTranspose[9];
    Slew_QToMatrix(q, attitude);
    Slew_MATTR(m, frameTranspose);
    Slew_matmul(attitude, frameTranspose, end.relative);
    double bodyRate[3], frameRate[3];
    Slew_QuaRat(q, qDot, bodyRate);
    Slew_CntVec(bodyRate, bodyRate, 1.0 / SECONDS_PER_DAY);
    Slew_MaVe(end.relative, w, frameRate);
    Slew_SubVec(bodyRate, frameRate, end.relativeRate);
    Slew_MATTR(end.relative, relativeTranspose);
    Slew_MaVe(relativeTranspose, bodyAxis, end.bodyAxis);
    return true;
}

void setRows(const double x[3], const double y[3], const double z[3], double m[9])
{
    Slew_vcopy(x, m);
    Slew_vcopy(y, m + 3);
    Slew_vcopy(z, m + 6);
}

// The unit vector of v, or the fallback when v is too short to give a direction.
void unitOr(const double v[3], const double fallback[3], double out[3])
{
    if (normVector(v) > MIN_AXIS_MOTION) {
        Slew_Normed(v, out);
    } else {
        Slew_vcopy(fallback, out);
    }
}

// Mode 0: the third axis along the motion of the body axis, made horizontal.
void motionFrame(const double b0[3], const double b1[3], double o[9])
{
    double motion[3], u[3];
    Slew_SubVec(b1, b0, motion);
    unitOr(motion, b1, u);
    const double vertical = dotProduct(AWAY_FROM_BODY, u);
    if (std::fabs(vertical) > MAX_VERTICAL_COSINE) {
        Slew_vcopy(SECOND_AXIS, u);
    } else {
        double along[3];
        Slew_CntVec(AWAY_FROM_BODY, along, vertical);
        Slew_SubVec(u, along, u);
        Slew_Normed(u, u);
    }
    double first[3];
    Slew_VecPr(AWAY_FROM_BODY, u, first);
    setRows(first, AWAY_FROM_BODY, u, o);
}

// Mode 1: the first axis normal to both ends of the body axis; false when it is vertical or
// leaves no plane.
bool normalFrame(const double b0[3], const double b1[3], double o[9])
{
    double k[3];
    Slew_VecPr(b0, b1, k);
    unitOr(k, SECOND_AXIS, k);
    const double vertical = dotProduct(k, AWAY_FROM_BODY);
    if (std::fabs(vertical) > MAX_VERTICAL_COSINE) {
        return false;
    }
    double e[3], along[3];
    Slew_CntVec(k, along, vertical);
    Slew_SubVec(AWAY_FROM_BODY, along, e);
    if (normVector(e) <= MIN_PLANE_LENGTH) {
        return false;
    }
    Slew_Normed(e, e);
    double third[3];
    Slew_VecPr(k, e, third);
    setRows(k, e, third, o);
    return true;
}

bool pathFrame(int mode, const double b0[3], const double b1[3], double o[9])
{
    if (mode == 0) {
        motionFrame(b0, b1, o);
        return true;
    }
    return mode == 1 && normalFrame(b0, b1, o);
}

// The angle records of one end against the path frame: D = C O^T with its rate.
bool pathAngles(const SlewEnd &end, const double pathTranspose[9], double *records[3])
{
    double d[9], qd[4], qdDot[4], rate[3];
    Slew_matmul(end.relative, pathTranspose, d);
    Slew_MatrixToQ(d, qd);
    Slew_CntVec(end.relativeRate, rate, SECONDS_PER_DAY);
    Slew_dquat(qd, rate, qdDot);
    int error = 0;
    pcm_slew_fnda(1, qd, qdDot, nullptr, nullptr, records[0], records[1], records[2], &error);
    return error == 0;
}

// Turns the end psi the short (direction 0) or the long way (1); false for another direction.
bool applyDirection(int direction, double startPsi, double *endPsi)
{
    const double difference = *endPsi - startPsi;
    const double sign = difference >= 0.0 ? 1.0 : -1.0;
    if (direction != 0 && direction != 1) {
        return false;
    }
    const bool turn = direction == 0 ? std::fabs(difference) > M_PI : std::fabs(difference) < M_PI;
    if (turn) {
        *endPsi -= sign * SLEW_TWO_PI;
    }
    return true;
}

// Switch times (days) of the three-phase timing of psi; false when the timing fails.
bool switchTimes(const double startPsi[4], const double endPsi[4], double t0, double t1, double tMin, double *ts1,
                 double *ts2)
{
    const double given[2] = {0.0, 0.0};
    double first = 0.0, last = 0.0, coastRate = 0.0, accelerations[2];
    if (pcm_slew_3seg_poidir(given, 0, &first, &last, &coastRate, accelerations, startPsi[1] / SECONDS_PER_DAY,
                             endPsi[1] / SECONDS_PER_DAY, startPsi[0], endPsi[0], (t1 - t0) * SECONDS_PER_DAY,
                             MAX_ACCELERATION, tMin) != 0) {
        return false;
    }
    *ts1 = t0 + first / SECONDS_PER_DAY;
    *ts2 = t1 - last / SECONDS_PER_DAY;
    return true;
}

int fitAngles(int segments, double start[3][4], double end[3][4], double *blocks[3], double t0, double t1, double ts1,
              double ts2)
{
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 8; ++c) {
            blocks[i][c] = 0.0;
        }
    }
    int error = 0;
    if (segments == 1) {
        for (int i = 0; i < 3 && error == 0; ++i) {
            pcm_slew_s1fit(start[i], end[i], blocks[i], &error, t0, t1);
        }
        return error == 0 ? 0 : ONE_SEGMENT_FIT;
    }
    if (segments == 3) {
        for (int i = 0; i < 3 && error == 0; ++i) {
            pcm_slew_s3fit(start[i], end[i], blocks[i], &error, t0, t1, ts1, ts2);
        }
        return error == 0 ? 0 : THREE_SEGMENT_FIT;
    }
    return NADIR_WRONG_SEGMENT_COUNT;
}

} // namespace

extern "C" {

int pcm_ground_track(const double r[3], const double v[3], const double a[3], const double omega[3], double g[3],
                     double gDot[3], double radius)
{
    const double distance = normVector(r);
    if (distance == 0.0) {
        return -1;
    }
    if (radius >= distance) {
        return -2;
    }
    // u = r / |r| with its first and second derivatives; r = n u gives
    // u'' = (a - n'' u - 2 n' u') / n with n' = u . v and n'' = u' . v + u . a.
    double u[3], uDot[3];
    normVerDer(r, v, u, uDot);
    const double distanceDot = dotProduct(u, v);
    const double distanceDdot = dotProduct(uDot, v) + dotProduct(u, a);
    double uDdot[3];
    for (int i = 0; i < 3; ++i) {
        uDdot[i] = (a[i] - distanceDdot * u[i] - 2.0 * distanceDot * uDot[i]) / distance;
    }
    // g = R (u' - omega x u) and its exact derivative R (u'' - omega x u') for a constant omega.
    double turn[3], turnDot[3];
    Slew_VecPr(omega, u, turn);
    Slew_VecPr(omega, uDot, turnDot);
    for (int i = 0; i < 3; ++i) {
        g[i] = radius * (uDot[i] - turn[i]);
        gDot[i] = radius * (uDdot[i] - turnDot[i]);
    }
    return 0;
}

int PCM_corot_frame(const double r[3], const double v[3], const double a[3], const double omega[3], double m[9],
                    double w[3], double radius)
{
    double g[3], gDot[3];
    const int code = pcm_ground_track(r, v, a, omega, g, gDot, radius);
    if (code < 0) {
        return code;
    }
    double down[3], downRate[3], nadir[3], nadirDot[3], track[3], trackDot[3], third[3], thirdDot[3];
    Slew_vneg(r, down);
    Slew_vneg(v, downRate);
    normVerDer(down, downRate, nadir, nadirDot);
    normVerDer(g, gDot, track, trackDot);
    Slew_VecPrD(nadir, nadirDot, track, trackDot, third, thirdDot);
    double frameDot[9], frameTranspose[9], p[9];
    setRows(nadir, track, third, m);
    setRows(nadirDot, trackDot, thirdDot, frameDot);
    // M' = -[w x] M, so M' M^T holds the rate in its skew-symmetric part.
    Slew_MATTR(m, frameTranspose);
    Slew_matmul(frameDot, frameTranspose, p);
    w[0] = 0.5 * (p[5] - p[7]);
    w[1] = 0.5 * (p[6] - p[2]);
    w[2] = 0.5 * (p[1] - p[3]);
    return 0;
}

int pcm_nadir_slew_calc(const double q0[4], const double q0Dot[4], const double q1[4], const double q1Dot[4],
                        int direction, int segments, const double bodyAxis[3], int, const double omega[3],
                        int frameMode, int defaultSwitch, const double s0[9], const double s1[9], double qa[4],
                        double qb[4], double phiCoefficients[8], double thetaCoefficients[8],
                        double psiCoefficients[8], double *ts1, double *ts2, double t0, double t1, double defaultTs1,
                        double defaultTs2, double radius, double, double tMin)
{
    SlewEnd ends[2];
    const double *attitudes[2] = {q0, q1}, *rates[2] = {q0Dot, q1Dot}, *states[2] = {s0, s1};
    for (int e = 0; e < 2; ++e) {
        if (!slewEnd(attitudes[e], rates[e], states[e], omega, radius, bodyAxis, ends[e])) {
            return FAILED;
        }
        for (int i = 0; i < 4; ++i) {
            qa[i] = ends[e].frame[i];
        }
    }
    for (const SlewEnd &end : ends) {
        if (std::fabs(Slew_rvsep(end.bodyAxis, NADIR)) > MAX_NADIR_SEPARATION) {
            return OFF_NADIR_OR_TIMING;
        }
    }
    double path[9], pathTranspose[9];
    if (!pathFrame(frameMode, ends[0].bodyAxis, ends[1].bodyAxis, path)) {
        return FAILED;
    }
    Slew_MatrixToQ(path, qb);
    Slew_MATTR(path, pathTranspose);
    double start[3][4], end[3][4];
    double *startRecords[3] = {start[0], start[1], start[2]}, *endRecords[3] = {end[0], end[1], end[2]};
    if (!pathAngles(ends[0], pathTranspose, startRecords) || !pathAngles(ends[1], pathTranspose, endRecords)) {
        return FAILED;
    }
    if (!applyDirection(direction, start[2][0], &end[2][0])) {
        return FAILED;
    }
    if (defaultSwitch != 0) {
        *ts1 = defaultTs1;
        *ts2 = defaultTs2;
    } else if (!switchTimes(start[2], end[2], t0, t1, tMin, ts1, ts2)) {
        return OFF_NADIR_OR_TIMING;
    }
    double *blocks[3] = {phiCoefficients, thetaCoefficients, psiCoefficients};
    return fitAngles(segments, start, end, blocks, t0, t1, *ts1, *ts2);
}

} // extern "C"
