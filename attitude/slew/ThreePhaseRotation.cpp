// Timing of a three-phase rotation under an acceleration limit.
#include "ThreePhaseRotation.h"

#include <cmath>

namespace {

const double MIN_ACCELERATION = 1e-10;

const int ACCELERATION_TOO_LOW = -1;
const int END_RATE_UNREACHABLE = -2;
const int NO_REAL_SOLUTION = -3;
const int NEGATIVE_DURATION = -4;
const int PHASES_DO_NOT_FIT = -5;

struct Phases {
    double t1 = 0.0;
    double t2 = 0.0;
    double rate = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// The rotation to time, with the signs of the two accelerations at the limit.
struct Rotation {
    double w0, w1, delta, duration, a, tMin;
    double s1, s2;

    // Phase durations at full acceleration that lead to and from the coast rate.
    double firstPhase(double rate) const { return s1 * (rate - w0) / a; }
    double lastPhase(double rate) const { return s2 * (w1 - rate) / a; }

    // Coast rate that fits the given phase durations into the whole duration.
    double coastRate(double t1, double t2) const
    {
        return (delta - 0.5 * w0 * t1 - 0.5 * w1 * t2) / (duration - 0.5 * (t1 + t2));
    }
};

// The coast rate and both accelerations that join the phase durations set in p.
void joinPhases(const Rotation &r, Phases &p)
{
    p.rate = r.coastRate(p.t1, p.t2);
    p.a1 = (p.rate - r.w0) / p.t1;
    p.a2 = (r.w1 - p.rate) / p.t2;
}

// The two roots of A x^2 + B x + C = 0, (-B - sqrt(disc)) / 2A first; false when they are
// not real.
bool quadraticRoots(double a, double b, double c, double roots[2])
{
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0) {
        return false;
    }
    const double root = std::sqrt(discriminant);
    roots[0] = (-b - root) / (2.0 * a);
    roots[1] = (root - b) / (2.0 * a);
    return true;
}

// The root whose two phases at full acceleration take the shorter total time, the first
// root only when strictly shorter; with `absolute` the phase lengths count unsigned.
double shorterRoot(const Rotation &r, const double roots[2], bool absolute)
{
    double total[2];
    for (int i = 0; i < 2; ++i) {
        const double t1 = r.firstPhase(roots[i]), t2 = r.lastPhase(roots[i]);
        total[i] = absolute ? std::fabs(t1) + std::fabs(t2) : t1 + t2;
    }
    return total[0] < total[1] ? roots[0] : roots[1];
}

int givenDurations(const Rotation &r, const double given[2], Phases &p)
{
    p.t1 = given[0];
    p.t2 = given[1];
    if (p.t1 < 0.0 || p.t2 < 0.0) {
        return NEGATIVE_DURATION;
    }
    if (p.t1 + p.t2 > r.duration) {
        return PHASES_DO_NOT_FIT;
    }
    joinPhases(r, p);
    return 0;
}

// Both phases at the acceleration limit.
int fullAcceleration(const Rotation &r, Phases &p)
{
    p.a1 = r.s1 * r.a;
    p.a2 = r.s2 * r.a;
    if (r.s1 * r.s2 < 0.0) {
        double roots[2];
        if (!quadraticRoots(-r.s1 / r.a, r.duration + r.s1 * (r.w0 + r.w1) / r.a,
                            -(r.delta + r.s1 * (r.w0 * r.w0 + r.w1 * r.w1) / (2.0 * r.a)), roots)) {
            return NO_REAL_SOLUTION;
        }
        p.rate = shorterRoot(r, roots, false);
    } else {
        p.rate = (r.delta + r.s1 * (r.w0 * r.w0 - r.w1 * r.w1) / (2.0 * r.a)) /
                 (r.duration + r.s1 * (r.w0 - r.w1) / r.a);
    }
    p.t1 = r.firstPhase(p.rate);
    p.t2 = r.lastPhase(p.rate);
    return 0;
}

// Both phases at the minimum length.
int bothAtMinimum(const Rotation &r, Phases &p)
{
    p.t1 = p.t2 = r.tMin;
    if (r.duration < 2.0 * r.tMin) {
        return PHASES_DO_NOT_FIT;
    }
    joinPhases(r, p);
    return 0;
}

// One phase held at the minimum length, the other at its acceleration a as computed. The
// coast rate w solves w^2 / 2a + (T - tMin / 2 - wo / a) w + wo^2 / 2a + wh tMin / 2 - delta = 0,
// where wh is the rotation's rate at the outer end of the held phase (w0 or w1) and wo at the
// outer end of the other one, with a = a2 when the first phase is held and a = -a1 when the
// last one is. When the other phase then comes out short as well, it is set to the minimum too.
int oneAtMinimum(const Rotation &r, bool firstHeld, Phases &p)
{
    const double a = firstHeld ? p.a2 : -p.a1;
    const double held = firstHeld ? r.w0 : r.w1, other = firstHeld ? r.w1 : r.w0;
    double roots[2];
    if (!quadraticRoots(1.0 / (2.0 * a), r.duration - 0.5 * r.tMin - other / a,
                        other * other / (2.0 * a) + 0.5 * held * r.tMin - r.delta, roots)) {
        return NO_REAL_SOLUTION;
    }
    p.rate = shorterRoot(r, roots, true);
    if (firstHeld) {
        p.t1 = r.tMin;
        p.t2 = r.lastPhase(p.rate);
        p.a1 = (p.rate - r.w0) / p.t1;
    } else {
        p.t2 = r.tMin;
        p.t1 = r.firstPhase(p.rate);
        p.a2 = (r.w1 - p.rate) / p.t2;
    }
    double &otherPhase = firstHeld ? p.t2 : p.t1;
    if (otherPhase < r.tMin) {
        otherPhase = r.tMin;
        joinPhases(r, p);
    }
    return 0;
}

// Lengthens phases shorter than the minimum.
int applyMinimumPhase(const Rotation &r, Phases &p)
{
    const bool firstShort = p.t1 < r.tMin, lastShort = p.t2 < r.tMin;
    if (!firstShort && !lastShort) {
        return 0;
    }
    int code = 0;
    if (firstShort && lastShort) {
        code = bothAtMinimum(r, p);
    } else {
        code = oneAtMinimum(r, firstShort, p);
    }
    if (code == 0 && p.t1 + p.t2 > r.duration) {
        code = PHASES_DO_NOT_FIT;
    }
    return code;
}

int computePhases(const Rotation &r, const double given[2], int mode, Phases &p)
{
    if (mode == 1) {
        return givenDurations(r, given, p);
    }
    if (mode != 0) {
        return PHASES_DO_NOT_FIT;
    }
    const int code = fullAcceleration(r, p);
    return code != 0 ? code : applyMinimumPhase(r, p);
}

} // namespace

extern "C" {

int pcm_slew_3seg_poidir(const double given[2], int mode, double *t1, double *t2, double *coastRate,
                         double accelerations[2], double w0, double w1, double alpha0, double alpha1, double duration,
                         double aMax, double tMin)
{
    if (aMax < MIN_ACCELERATION) {
        return ACCELERATION_TOO_LOW;
    }
    Rotation r{w0, w1, alpha1 - alpha0, duration, aMax, tMin, 1.0, 1.0};
    // Time to change the rate at full acceleration, and the angle left beside that change.
    const double rateChange = std::fabs(w0 - w1) / aMax;
    const double rest = r.delta - 0.5 * (w0 + w1) * rateChange;
    r.s1 = (duration - rateChange) * w0 > rest ? -1.0 : 1.0;
    r.s2 = (duration - rateChange) * w1 > rest ? 1.0 : -1.0;
    if (std::fabs(w1) > std::fabs(w0 + r.s1 * aMax * duration)) {
        return END_RATE_UNREACHABLE;
    }
    Phases p;
    const int code = computePhases(r, given, mode, p);
    if (code != 0) {
        return code;
    }
    *t1 = p.t1;
    *t2 = p.t2;
    *coastRate = p.rate;
    accelerations[0] = p.a1;
    accelerations[1] = p.a2;
    return 0;
}

} // extern "C"
