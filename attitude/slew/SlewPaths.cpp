// Slew paths: reference frames and the Euler angle records of both ends of a slew.
#include "SlewPaths.h"

#include "SlewEulerAngles.h"
#include "SlewQuaternions.h"
#include "SlewVectors.h"

#include <cmath>

namespace {

// Below this length of unit(s) x k the Sun direction gives no frame.
const double MIN_SUN_CROSS = 1e-9;

// Rows of A(q) holding body Y and body Z in reference coordinates.
const int BODY_Y = 1, BODY_Z = 2;

const double IDENTITY[4] = {0.0, 0.0, 0.0, 1.0};
// Body-side quaternion of path 3: body X, Y, Z on frame Z, X, Y.
const double XY_BODY_SIDE[4] = {-0.5, -0.5, -0.5, 0.5};

// One Sun-line path: which way X points along s, which body axis fixes the XY plane and
// which body-side quaternion turns the body.
struct SunLinePath {
    double sunSign;
    int bodyAxis;
    const double *bodySide;
};
const SunLinePath MINUS_X_PATH = {-1.0, BODY_Y, IDENTITY};
const SunLinePath PLUS_X_PATH = {1.0, BODY_Y, IDENTITY};
const SunLinePath PLUS_Y_PATH = {1.0, BODY_Z, XY_BODY_SIDE};

// QA of the frame with X axis x (a unit vector) whose XY plane holds k: Z = unit(x × k),
// Y = Z × x.
void frameQuaternion(const double x[3], const double k[3], double qa[4])
{
    double m[9];
    double *rowX = m, *rowY = m + 3, *rowZ = m + 6;
    Slew_vcopy(x, rowX);
    Slew_VecPr(x, k, rowZ);
    Slew_Normed(rowZ, rowZ);
    Slew_VecPr(rowZ, rowX, rowY);
    Slew_MatrixToQ(m, qa);
}

bool isFinite(const double v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The frame of a Sun-line path; false (qa untouched) when s is zero or not finite or lies
// along the body axis, where the frame is undefined.
bool sunLineFrame(const SunLinePath &path, const double q0[4], const double s[3], double qa[4])
{
    double length = 0.0;
    Slew_VeNo(s, &length);
    if (!isFinite(s) || length == 0.0) {
        return false;
    }
    double x[3], attitude[9], cross[3], crossLength = 0.0;
    Slew_CntVec(s, x, path.sunSign / length);
    Slew_QToMatrix(q0, attitude);
    const double *k = attitude + 3 * path.bodyAxis;
    Slew_VecPr(x, k, cross);
    Slew_VeNo(cross, &crossLength);
    if (crossLength < MIN_SUN_CROSS) {
        return false;
    }
    frameQuaternion(x, k, qa);
    return true;
}

// The angle records of both ends from the frame-relative quaternions; false when an Euler
// conversion is singular.
bool endRecords(const double start[4], const double startDot[4], const double end[4], const double endDot[4],
                double *records[6])
{
    int error = 0;
    pcm_slew_fnda(1, start, startDot, nullptr, nullptr, records[0], records[1], records[2], &error);
    if (error != 0) {
        return false;
    }
    pcm_slew_fnda(1, end, endDot, nullptr, nullptr, records[3], records[4], records[5], &error);
    return error == 0;
}

void sunLinePath(const SunLinePath &path, const double s[3], int direction, const double q0[4],
                 const double q0Dot[4], const double q1[4], const double q1Dot[4], double qa[4], double qb[4],
                 double *records[6], int flags[2], int *applied, int *error)
{
    double frame[4];
    if (!sunLineFrame(path, q0, s, frame)) {
        *error = 1;
        return;
    }
    *error = 0;
    for (int i = 0; i < 4; ++i) {
        qa[i] = frame[i];
        qb[i] = path.bodySide[i];
    }
    double frameInverse[4], bodySideInverse[4];
    Slew_QuaInv(frame, frameInverse);
    Slew_QuaInv(path.bodySide, bodySideInverse);
    double relative[4][4];
    const double *inputs[4] = {q0, q0Dot, q1, q1Dot};
    for (int i = 0; i < 4; ++i) {
        Slew_QuaSandwich(frameInverse, inputs[i], bodySideInverse, relative[i]);
    }
    if (!endRecords(relative[0], relative[1], relative[2], relative[3], records)) {
        *error = 3;
        return;
    }
    pcm_slew_apply_direction(direction, records[0][0], &records[3][0], applied);
    flags[0] = std::cos(records[2][0]) < 0.0 ? 1 : 0;
    flags[1] = std::cos(records[5][0]) < 0.0 ? 1 : 0;
}

} // namespace

extern "C" {

int pcm_slew_fndr_mxs(const double q0[4], const double s[3], double qa[4])
{
    return sunLineFrame(MINUS_X_PATH, q0, s, qa) ? 0 : 1;
}

int pcm_slew_fndr(const double q0[4], const double s[3], double qa[4])
{
    return sunLineFrame(PLUS_X_PATH, q0, s, qa) ? 0 : 1;
}

int pcm_slew_fndr_xy(const double q0[4], const double s[3], double qa[4])
{
    return sunLineFrame(PLUS_Y_PATH, q0, s, qa) ? 0 : 1;
}

void pcm_slew_calc_mxs(const double s[3], int direction, const double q0[4], const double q0Dot[4],
                       const double q1[4], const double q1Dot[4], double qa[4], double qb[4], double startPhi[4],
                       double startTheta[4], double startPsi[4], double endPhi[4], double endTheta[4],
                       double endPsi[4], int flags[2], int *applied, int *error)
{
    double *records[6] = {startPhi, startTheta, startPsi, endPhi, endTheta, endPsi};
    sunLinePath(MINUS_X_PATH, s, direction, q0, q0Dot, q1, q1Dot, qa, qb, records, flags, applied, error);
}

void pcm_slew_calc_xs(const double s[3], int direction, const double q0[4], const double q0Dot[4],
                      const double q1[4], const double q1Dot[4], double qa[4], double qb[4], double startPhi[4],
                      double startTheta[4], double startPsi[4], double endPhi[4], double endTheta[4],
                      double endPsi[4], int flags[2], int *applied, int *error)
{
    double *records[6] = {startPhi, startTheta, startPsi, endPhi, endTheta, endPsi};
    sunLinePath(PLUS_X_PATH, s, direction, q0, q0Dot, q1, q1Dot, qa, qb, records, flags, applied, error);
}

void pcm_slew_calc_xy_my(const double s[3], int direction, const double q0[4], const double q0Dot[4],
                         const double q1[4], const double q1Dot[4], double qa[4], double qb[4], double startPhi[4],
                         double startTheta[4], double startPsi[4], double endPhi[4], double endTheta[4],
                         double endPsi[4], int flags[2], int *applied, int *error)
{
    double *records[6] = {startPhi, startTheta, startPsi, endPhi, endTheta, endPsi};
    sunLinePath(PLUS_Y_PATH, s, direction, q0, q0Dot, q1, q1Dot, qa, qb, records, flags, applied, error);
}

void pcm_slew_calc_ea(int direction, const double q0[4], const double q0Dot[4], const double q1[4],
                      const double q1Dot[4], double qa[4], double qb[4], double startPhi[4], double startTheta[4],
                      double startPsi[4], double endPhi[4], double endTheta[4], double endPsi[4], int flags[2],
                      int *applied, int *error)
{
    *error = 0;
    // The rotation axis of q0^-1 * q1 is in start-body axes; q0 * (axis, 0) * q0^-1 turns it
    // into reference axes.
    double startInverse[4], step[4], axis[3], angle = 0.0, eigenAxis[3];
    Slew_QuaInv(q0, startInverse);
    Slew_QuaMul(startInverse, q1, step);
    Slew_QuaAxA(step, axis, &angle);
    Slew_QuaCNJ(startInverse, axis, eigenAxis);
    Slew_Normed(eigenAxis, eigenAxis);
    // Y as the second axis, unless the eigen axis lies near it (either way): then Z.
    const double alongY[3] = {0.0, 1.0, 0.0}, alongZ[3] = {0.0, 0.0, 1.0};
    frameQuaternion(eigenAxis, std::fabs(eigenAxis[1]) >= 0.9 ? alongZ : alongY, qa);

    double frameInverse[4], toFrame[4];
    Slew_QuaInv(qa, frameInverse);
    Slew_QuaMul(startInverse, qa, toFrame);
    double start[4], startDot[4], end[4], endDot[4];
    Slew_QuaMul(frameInverse, qa, start);
    Slew_QuaSandwich(frameInverse, q0Dot, toFrame, startDot);
    Slew_QuaSandwich(frameInverse, q1, toFrame, end);
    Slew_QuaSandwich(frameInverse, q1Dot, toFrame, endDot);
    Slew_QuaInv(toFrame, qb);

    double *records[6] = {startPhi, startTheta, startPsi, endPhi, endTheta, endPsi};
    if (!endRecords(start, startDot, end, endDot, records)) {
        *error = 3;
        return;
    }
    pcm_slew_apply_direction(direction, startPhi[0], &endPhi[0], applied);
    flags[0] = 0;
    flags[1] = 0;
}

void pcm_slew_apply_direction(int direction, double startPhi, double *endPhi, int *applied)
{
    const double difference = *endPhi - startPhi;
    const double sign = difference >= 0.0 ? 1.0 : -1.0;
    switch (direction) {
    case -1:
        if (difference > 0.0) {
            *endPhi -= SLEW_TWO_PI;
        }
        return;
    case 1:
        if (difference < 0.0) {
            *endPhi += SLEW_TWO_PI;
        }
        return;
    case 2:
    case -2:
    case 3:
    case -3: {
        const bool shortWay = direction == 2 || direction == -2;
        const bool turn = shortWay ? std::fabs(difference) > M_PI : std::fabs(difference) <= M_PI;
        if (turn) {
            *endPhi -= sign * SLEW_TWO_PI;
        }
        const int code = shortWay ? 2 : 3;
        *applied = *endPhi - startPhi >= 0.0 ? code : -code;
        return;
    }
    default:
        return;
    }
}

} // extern "C"
