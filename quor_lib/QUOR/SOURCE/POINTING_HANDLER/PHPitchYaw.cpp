// Folding a pitch and yaw offset into the pointing axis: the axis is turned by the yaw about
// the first and by the pitch about the second axis of a frame built around it, and becomes an
// explicit USER axis.
#include <cmath>

#include "PHParamTables.h"
#include "PointingHandler.h"
#include "QUORMathUtils.h"

namespace {

const double PH_DEGREES_TO_RADIANS = M_PI / 180.0;

// The axis v: Z or X, or the USER axis normalised.
void PHGetPointingAxis(IRPTRRequest_t* request, double v[3])
{
    for (int32_t i = 0; i < 3; i++) {
        v[i] = 0.0;
    }
    if (request->pointingAxis == PH_AXIS_Z) {
        v[2] = 1.0;
        request->pitchYawConverted = 1;
    } else if (request->pointingAxis == PH_AXIS_X) {
        v[0] = 1.0;
    } else {
        for (int32_t i = 0; i < 3; i++) {
            v[i] = request->pointingAxisVector[i];
        }
        QUORNormaliseVector(v);
    }
}

// The direction u at right angles to v: from the up vector, else from the reference axis,
// else Y x v.
void PHGetUpDirection(const IRPTRRequest_t* request, const double v[3], double u[3])
{
    if (request->upVectorDefined) {
        QUORComputeOrthoVector(v, request->upVector, u);
    } else if (request->refAxisDefined) {
        QUORComputeOrthoVector(v, request->refAxis, u);
    } else {
        const double y[3] = {0.0, 1.0, 0.0};
        QUORComputeCrossProduct(y, v, u);
        QUORNormaliseVector(u);
    }
}

// m = m . rotation, the rotation given by its rows.
void PHRotate(double m[9], const double rotation[9])
{
    double product[9];
    QUORMultiplyMM(m, rotation, product);
    for (int32_t i = 0; i < 9; i++) {
        m[i] = product[i];
    }
}

}  // namespace

void PHConvertPitchYaw(IRPTRRequest_t* request)
{
    double v[3];
    double u[3];
    double w[3];
    PHGetPointingAxis(request, v);
    PHGetUpDirection(request, v, u);
    QUORComputeCrossProduct(v, u, w);
    QUORNormaliseVector(w);
    // P has the columns u, w and v; Q is its transpose.
    double p[9] = {u[0], w[0], v[0], u[1], w[1], v[1], u[2], w[2], v[2]};
    const double q[9] = {u[0], u[1], u[2], w[0], w[1], w[2], v[0], v[1], v[2]};
    if (request->yaw != 0.0) {
        const double c = cos(request->yaw * PH_DEGREES_TO_RADIANS);
        const double s = sin(request->yaw * PH_DEGREES_TO_RADIANS);
        const double yaw[9] = {1.0, 0.0, 0.0, 0.0, c, s, 0.0, -s, c};
        PHRotate(p, yaw);
    }
    if (request->pitch != 0.0) {
        const double c = cos(request->pitch * PH_DEGREES_TO_RADIANS);
        const double s = sin(request->pitch * PH_DEGREES_TO_RADIANS);
        const double pitch[9] = {c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c};
        PHRotate(p, pitch);
    }
    double turn[9];
    QUORMultiplyMM(p, q, turn);
    QUORMultiplyMV(turn, v, request->pointingAxisVector);
    request->pointingAxis = PH_AXIS_USER;
    if (request->pitchYawConverted) {
        request->givenPitch = request->pitch;
        request->givenYaw = request->yaw;
    }
    request->pitch = 0.0;
    request->yaw = 0.0;
}
