// Fitting a slew: path frame and end angles, then one polynomial per Euler angle.
#include "SlewFit.h"

#include "SlewPaths.h"
#include "SlewPolynomials.h"

namespace {

// Path error of an undefined Sun-line frame, passed on as it is.
const int INVALID_SUN_DIRECTION = 1;

const int WRONG_SEGMENT_COUNT = 2;
const int FIT_FAILED = 4;
const int PATH_FAILED = 5;

// Runs the path routine of a path code; false for an unknown code.
bool runPath(int path, const double s[3], int direction, const double q0[4], const double q0Dot[4],
             const double q1[4], const double q1Dot[4], double qa[4], double qb[4], double start[3][4],
             double end[3][4], int flags[2], int *applied, int *error)
{
    switch (path) {
    case 0:
        pcm_slew_calc_mxs(s, direction, q0, q0Dot, q1, q1Dot, qa, qb, start[0], start[1], start[2], end[0], end[1],
                          end[2], flags, applied, error);
        return true;
    case 1:
        pcm_slew_calc_xs(s, direction, q0, q0Dot, q1, q1Dot, qa, qb, start[0], start[1], start[2], end[0], end[1],
                         end[2], flags, applied, error);
        return true;
    // The eigen axis follows from the two attitudes alone, so s is not passed on and the Sun-line
    // error cannot arise here.
    case 2:
        pcm_slew_calc_ea(direction, q0, q0Dot, q1, q1Dot, qa, qb, start[0], start[1], start[2], end[0], end[1],
                         end[2], flags, applied, error);
        return true;
    case 3:
        pcm_slew_calc_xy_my(s, direction, q0, q0Dot, q1, q1Dot, qa, qb, start[0], start[1], start[2], end[0],
                            end[1], end[2], flags, applied, error);
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" {

// The order of the steps decides what a failure leaves behind: the path runs first, the
// coefficients are cleared only once it succeeds, and the segment count is looked at last, so a
// wrong count still returns QA, QB and the flags.
void pcm_slew_calc(const double s[3], int direction, int path, const double q0[4], const double q0Dot[4],
                   const double q1[4], const double q1Dot[4], int segments, double qa[4], double qb[4],
                   double phiCoefficients[8], double thetaCoefficients[8], double psiCoefficients[8], int flags[2],
                   int *applied, int *error, double t0, double t1, double ts1, double ts2)
{
    *error = 0;
    double start[3][4], end[3][4];
    int pathError = 0;
    if (!runPath(path, s, direction, q0, q0Dot, q1, q1Dot, qa, qb, start, end, flags, applied, &pathError)) {
        *error = PATH_FAILED;
        return;
    }
    // Path error 3, a singular Euler conversion, becomes 5 here; QA and QB are already written by
    // then, the flags are not.
    if (pathError != 0) {
        *error = pathError == INVALID_SUN_DIRECTION ? INVALID_SUN_DIRECTION : PATH_FAILED;
        return;
    }
    double *blocks[3] = {phiCoefficients, thetaCoefficients, psiCoefficients};
    // Besides covering a wrong segment count, this leaves elements 4 to 7 at 0 for a cubic, which
    // fills only the first four.
    for (double *block : blocks) {
        for (int i = 0; i < 8; ++i) {
            block[i] = 0.0;
        }
    }
    int fitError = 0;
    if (segments == 1) {
        // Fitting into local storage keeps a failure from leaving a mix: if psi failed after phi
        // and theta, all 24 coefficients would still be 0.
        double cubics[3][4];
        // A successful fit sets fitError back to 0, so the loop must stop at the first failure or
        // a later angle would hide it.
        for (int i = 0; i < 3 && fitError == 0; ++i) {
            pcm_slew_s1fit(start[i], end[i], cubics[i], &fitError, t0, t1);
        }
        if (fitError != 0) {
            *error = FIT_FAILED;
            return;
        }
        for (int i = 0; i < 3; ++i) {
            for (int c = 0; c < 4; ++c) {
                blocks[i][c] = cubics[i][c];
            }
        }
    } else if (segments == 3) {
        // These fits write straight into the caller's arrays, so a failure leaves the earlier
        // angles complete and the failing one with its first two coefficients set.
        for (int i = 0; i < 3 && fitError == 0; ++i) {
            pcm_slew_s3fit(start[i], end[i], blocks[i], &fitError, t0, t1, ts1, ts2);
        }
        if (fitError != 0) {
            *error = FIT_FAILED;
        }
    } else {
        *error = WRONG_SEGMENT_COUNT;
    }
}

} // extern "C"
