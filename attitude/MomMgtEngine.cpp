/*
 * Integrates the angular momentum that a wheel assembly must absorb while the spacecraft follows a
 * sequence of attitudes. Each update shifts the current state into the previous one,
 * differentiates attitude to body rate and rate to acceleration, and computes the gravity gradient
 * torque. Once both derivatives exist, it integrates the assembly momentum and derives wheel
 * momenta and torques from it. After a start or a reset, momentum therefore first moves at the
 * third sample. The momentum limits must be set before the wheels are added, because they decide
 * which wheels are used.
 */
#include "MomMgtEngine.h"

#include <cmath>
#include <cstring>

#include "MathUtils.h"

using orvo::MathUtils;

namespace {

// Relative size of the determinant below which three wheel axes count as dependent.
constexpr double DEPENDENT_AXES_TOLERANCE = 1e-12;

// Expansion along the first column. For rows holding wheel axes, the size of the result is the
// volume they span, and 0 means that they lie in one plane.
double determinant(const double m[3][3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[1][0] * (m[0][1] * m[2][2] - m[0][2] * m[2][1]) +
           m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
}

} // namespace

MomMgtEngine::MomMgtEngine()
    : contraintsDefined(false), torqueContraintsDefined(false), resetOnError(false), targetObjectGravityConstant(0.0),
      maxAssemblyMomentum(0.0), lastTime(0.0)
{
    resetStateVector(previous);
    resetStateVector(current);
    std::memset(spacecraftInertiaMatrix, 0, sizeof spacecraftInertiaMatrix);
    std::memset(minRwMomentum, 0, sizeof minRwMomentum);
    std::memset(maxRwMomentum, 0, sizeof maxRwMomentum);
    std::memset(minRwTorque, 0, sizeof minRwTorque);
    std::memset(maxRwTorque, 0, sizeof maxRwTorque);
}

// ---------------------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------------------

void MomMgtEngine::initFullConfiguration(const double minMomentum[4], const double maxMomentum[4], double maxAssembly,
                                         const double minTorque[4], const double maxTorque[4],
                                         const double rwEnabled[4], const double wheelRows[4][3],
                                         const double inertia[3][3], bool resetAfterError)
{
    // addReactionWheels reads the momentum limits to choose its wheels and appends to the list, so
    // both the limits and resetRWConf must come before it. The gravity constant is not part of
    // this call and keeps its value.
    setMinMaxRwMomentum(minMomentum, maxMomentum);
    setMaxAssemblyMomentum(maxAssembly);
    setMinMaxRwTorque(minTorque, maxTorque);
    resetAccMomentum();
    resetRWConf();
    addReactionWheels(rwEnabled, wheelRows);
    setSpacecraftInertiaMatrix(inertia);
    setResetOnError(resetAfterError);
}

void MomMgtEngine::setMinMaxRwMomentum(const double min[4], const double max[4])
{
    copyVect4(min, minRwMomentum);
    copyVect4(max, maxRwMomentum);
}

void MomMgtEngine::setMaxAssemblyMomentum(double value) { maxAssemblyMomentum = value; }

// A wheel whose minimum is not below its maximum gets 0 for both, which isRWTorqueEnabled reads as
// disabled. Limits of -0.2 to 0.2 for the first wheel and 0 to 0 for the others leave one wheel
// with torque limits, which is enough to set torqueContraintsDefined.
void MomMgtEngine::setMinMaxRwTorque(const double min[4], const double max[4])
{
    torqueContraintsDefined = false;
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        if (min[i] < max[i]) {
            minRwTorque[i] = min[i];
            maxRwTorque[i] = max[i];
            torqueContraintsDefined = true;
        } else {
            minRwTorque[i] = 0.0;
            maxRwTorque[i] = 0.0;
        }
    }
}

void MomMgtEngine::setSpacecraftInertiaMatrix(const double inertia[3][3])
{
    copyMat3x3(inertia, spacecraftInertiaMatrix);
}

void MomMgtEngine::setResetOnError(bool resetAfterError) { resetOnError = resetAfterError; }

void MomMgtEngine::setTargetObjectGravityConstant(double gravityConstant)
{
    targetObjectGravityConstant = gravityConstant;
}

void MomMgtEngine::resetRWConf() { rwConf.clear(); }

// Takes the wheels that are enabled and have a momentum range. List position and wheel number part
// company when one is left out: with wheel 2 disabled, positions 0, 1 and 2 hold wheels 1, 3 and
// 4. Wheel momenta and torques follow the list position, the limits follow the wheel number less
// one, and getRwWheelNumber links the two.
void MomMgtEngine::addReactionWheels(const double rwEnabled[4], const double wheelRows[4][3])
{
    contraintsDefined = false;
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        if (rwEnabled[i] > 0.0 && maxRwMomentum[i] > minRwMomentum[i]) {
            addRW(wheelRows[i], i + 1);
            contraintsDefined = true;
        }
    }
}

void MomMgtEngine::addRW(const double axis[3], int wheelNumber)
{
    rwConf_s wheel;
    copyVect3(axis, wheel.axis);
    wheel.wheelNumber = wheelNumber;
    rwConf.push_back(wheel);
}

// ---------------------------------------------------------------------------------------
// Samples
// ---------------------------------------------------------------------------------------

void MomMgtEngine::update(double time, const double position[3], const double quaternion[4])
{
    // At the first sample after a start or reset this difference has no meaning, which does not
    // matter: without a previous attitude it is not used for a derivative.
    const double dt = time - lastTime;
    lastTime = time;
    // Has to be the first of these steps, since it moves the last sample's state to previous and
    // the steps after it compare the two.
    updateAttitude(quaternion);
    updateBodyRate(dt);
    updateAngAcc(dt);
    updateGravityGradientTorque(position);
    // The first sample gives an attitude, the second a rate and the third an acceleration. Until
    // then the accumulated momentum is carried along unchanged.
    if (current.bodyRateSet && current.bodyAccSet) {
        updateAssemblyMomentum(dt);
        updateWheelsAccMomentum();
        updateWheelsTorque(dt);
    }
}

// Converts the timeline's scalar-last quaternion to the engine's scalar-first form and negates the
// vector part, which for a unit quaternion gives the inverse rotation: (0, 0, 0.6, 0.8) becomes
// (0.8, 0, 0, -0.6). The caller gets the converted quaternion back in engineQuaternion.
void MomMgtEngine::updateFromTimeline(double time, const double spacecraftPosition[3], const double targetPosition[3],
                                      const double timelineQuaternion[4], double engineQuaternion[4])
{
    double position[3];
    // The sign of this difference has no effect on the torque, because the direction enters the
    // formula twice.
    MathUtils::vecDiff(spacecraftPosition, targetPosition, position);
    engineQuaternion[0] = timelineQuaternion[3];
    engineQuaternion[1] = -timelineQuaternion[0];
    engineQuaternion[2] = -timelineQuaternion[1];
    engineQuaternion[3] = -timelineQuaternion[2];
    update(time, position, engineQuaternion);
}

// The whole state is copied, so flags and accumulated momenta carry over from the last sample into
// current. updateAssemblyMomentum relies on this, as its increment is added to what current
// already holds.
void MomMgtEngine::updateAttitude(const double quaternion[4])
{
    previous = current;
    copyVect4(quaternion, current.quaternion);
    current.attitudeSet = true;
}

void MomMgtEngine::updateBodyRate(double dt)
{
    // previous was just copied from current, so flags cleared by a reset reach this test at the
    // next sample, and no rate is formed across the reset.
    if (!previous.attitudeSet) {
        MathUtils::nullVect(current.bodyRate);
        return;
    }
    // q and -q are one attitude: differentiate against the sign of the previous quaternion
    // nearest the current one, so that a sign flip between samples is no turn.
    double earlier[4];
    // smoothQuat works on a copy, so that previous keeps the quaternion as it was delivered.
    copyVect4(previous.quaternion, earlier);
    MathUtils::smoothQuat(current.quaternion, earlier);
    calcBodyRate(dt, earlier, current.quaternion, current.bodyRate);
    current.bodyRateSet = true;
}

void MomMgtEngine::updateAngAcc(double dt)
{
    // The first rate after a start has no earlier rate to compare with; differencing it against
    // the null rate would show a steady turn as an acceleration.
    if (!previous.bodyRateSet) {
        MathUtils::nullVect(current.bodyAcc);
        return;
    }
    calcAngAcc(dt, previous.bodyRate, current.bodyRate, current.bodyAcc);
    current.bodyAccSet = true;
}

// Runs at each sample, ahead of the momentum step that uses the torque. With a gravity constant of
// 0, its initial value, the torque is zero.
void MomMgtEngine::updateGravityGradientTorque(const double position[3])
{
    calcGravityGradientTorque(targetObjectGravityConstant, spacecraftInertiaMatrix, current.quaternion, position,
                              current.gravityGradientTorque);
}

void MomMgtEngine::updateAssemblyMomentum(double dt)
{
    calcAssemblyMomentum(dt, current.gravityGradientTorque, spacecraftInertiaMatrix, current.bodyRate, current.bodyAcc,
                         previous.assemblyMomentum, current.assemblyMomentum);
}

void MomMgtEngine::updateWheelsAccMomentum()
{
    calcWheelsAccMomentum(rwConf, current.assemblyMomentum, current.wheelAccMom);
}

void MomMgtEngine::updateWheelsTorque(double dt)
{
    for (int i = 0; i < NR_OF_WHEELS; i++) {
        current.wheelTorque[i] = calcWheelTorque(dt, previous.wheelAccMom[i], current.wheelAccMom[i]);
    }
}

// Zero bytes give zero values and false flags, so a cleared state counts as having no attitude,
// rate or acceleration yet.
void MomMgtEngine::resetStateVector(stateVect_s& state) { std::memset(&state, 0, sizeof state); }

// ---------------------------------------------------------------------------------------
// Resets
// ---------------------------------------------------------------------------------------

void MomMgtEngine::reset()
{
    // Forgets motion and momenta but keeps the limits, wheels, inertia and lastTime.
    resetStateVector(previous);
    resetStateVector(current);
}

// Clearing current is enough, since the next updateAttitude copies it over previous. With
// attitudeSet false, the three-sample start begins again from zero momentum. Body rate and
// acceleration are left for the next update to overwrite.
void MomMgtEngine::resetAccMomentum()
{
    current.attitudeSet = false;
    current.bodyRateSet = false;
    current.bodyAccSet = false;
    MathUtils::nullVect(current.gravityGradientTorque);
    MathUtils::nullVect(current.assemblyMomentum);
    std::memset(current.wheelAccMom, 0, sizeof current.wheelAccMom);
    std::memset(current.wheelTorque, 0, sizeof current.wheelTorque);
}

// Overwrites the marked components of one momentum, that of the assembly or that of the wheels,
// and then recomputes the other from it. Components not marked keep their accumulated values. In
// the assembly form the fourth entry of set and values is ignored.
void MomMgtEngine::setResetValues(const bool set[4], const double values[4], bool isAssembly)
{
    bool anySet = false;
    const int count = isAssembly ? 3 : NR_OF_WHEELS;
    double* target = isAssembly ? current.assemblyMomentum : current.wheelAccMom;
    for (int i = 0; i < count; i++) {
        if (set[i]) {
            target[i] = values[i];
            anySet = true;
        }
    }
    // With nothing marked the state stays untouched, and a running integration is not interrupted.
    if (!anySet) {
        return;
    }
    // Begins the three-sample start again, so the values set here stand until the third sample
    // from now, and no rate is formed from attitudes on either side of the reset.
    current.attitudeSet = false;
    current.bodyRateSet = false;
    current.bodyAccSet = false;
    MathUtils::nullVect(current.gravityGradientTorque);
    std::memset(current.wheelTorque, 0, sizeof current.wheelTorque);
    if (isAssembly) {
        calcWheelsAccMomentum(rwConf, current.assemblyMomentum, current.wheelAccMom);
    } else {
        calcAssemblyMomentum(rwConf, current.wheelAccMom, current.assemblyMomentum);
    }
}

// ---------------------------------------------------------------------------------------
// Read access
// ---------------------------------------------------------------------------------------

void MomMgtEngine::getBodyRatesValue(double out[3]) const { copyVect3(current.bodyRate, out); }
void MomMgtEngine::getBodyAccValue(double out[3]) const { copyVect3(current.bodyAcc, out); }
void MomMgtEngine::getGravityGradientTorque(double out[3]) const { copyVect3(current.gravityGradientTorque, out); }
void MomMgtEngine::getAssemblyMomentum(double out[3]) const { copyVect3(current.assemblyMomentum, out); }
void MomMgtEngine::getWheelAccMom(double out[4]) const { copyVect4(current.wheelAccMom, out); }
void MomMgtEngine::getWheelTorque(double out[4]) const { copyVect4(current.wheelTorque, out); }
void MomMgtEngine::getWheelMinMomentum(double out[4]) const { copyVect4(minRwMomentum, out); }
void MomMgtEngine::getWheelMaxMomentum(double out[4]) const { copyVect4(maxRwMomentum, out); }
// index is the wheel number less one and must lie in 0 to 3. The same holds for the other limit
// getters and for isRWTorqueEnabled.
double MomMgtEngine::getMinRwMomentum(int index) const { return minRwMomentum[index]; }
double MomMgtEngine::getMaxRwMomentum(int index) const { return maxRwMomentum[index]; }
double MomMgtEngine::getMinRwTorque(int index) const { return minRwTorque[index]; }
double MomMgtEngine::getMaxRwTorque(int index) const { return maxRwTorque[index]; }
double MomMgtEngine::getMaxAssemblyMomentum() const { return maxAssemblyMomentum; }
int MomMgtEngine::getNumOfRW() const { return static_cast<int>(rwConf.size()); }
// position counts through the wheels in use, from 0 to getNumOfRW() - 1; the answer is the
// configured wheel number, from 1 to 4.
int MomMgtEngine::getRwWheelNumber(int position) const { return rwConf[static_cast<size_t>(position)].wheelNumber; }
bool MomMgtEngine::getContraintsDefined() const { return contraintsDefined; }
bool MomMgtEngine::getTorqueContraintsDefined() const { return torqueContraintsDefined; }
bool MomMgtEngine::getResetOnError() const { return resetOnError; }
bool MomMgtEngine::isRWTorqueEnabled(int index) const { return maxRwTorque[index] > minRwTorque[index]; }

// Tells whether three wheels leave a direction in which they cannot store momentum.
// calcWheelsAccMomentum needs the inverse of the axes matrix for three wheels only, hence the
// early answer for other counts.
bool MomMgtEngine::hasDependentWheelAxes() const
{
    if (rwConf.size() != 3) {
        return false;
    }
    double axes[3][3];
    wheelAxesMatrix(rwConf, axes);
    // The product of the axis lengths is the largest determinant they could give, so the test does
    // not depend on how the axes are scaled. Axes (1, 0, 0), (0, 1, 0) and (1, 1, 0) have
    // determinant 0 and count as dependent. Equality is included so that a zero axis, where both
    // sides are 0, counts too.
    const double scale =
        MathUtils::normVector(axes[0]) * MathUtils::normVector(axes[1]) * MathUtils::normVector(axes[2]);
    return std::fabs(determinant(axes)) <= DEPENDENT_AXES_TOLERANCE * scale;
}

// ---------------------------------------------------------------------------------------
// Formulas
// ---------------------------------------------------------------------------------------

void MomMgtEngine::calcBodyRate(double dt, const double qa[4], const double qb[4], double rate[3])
{
    // Samples at nearly the same time would divide by almost nothing, so they give a zero rate.
    if (std::fabs(dt) < MIN_TIME_STEP) {
        MathUtils::nullVect(rate);
        return;
    }
    const double a = qb[0], b = qb[1], c = qb[2], d = qb[3];
    const double e = (qb[0] - qa[0]) / dt, f = (qb[1] - qa[1]) / dt, g = (qb[2] - qa[2]) / dt, h = (qb[3] - qa[3]) / dt;
    // Vector part of twice the conjugate of qb times the quaternion's time derivative, which is
    // the rate in body axes. A turn of 0.01 rad about Z over dt = 1, from (1, 0, 0, 0) to
    // (0.9999875, 0, 0, 0.005), has h = 0.005 and gives about 0.01 in the third component.
    rate[0] = 2.0 * (a * f - b * e + d * g - c * h);
    rate[1] = 2.0 * (a * g - c * e - d * f + b * h);
    rate[2] = 2.0 * (a * h - d * e + c * f - b * g);
}

void MomMgtEngine::calcAngAcc(double dt, const double previousRate[3], const double rate[3], double acc[3])
{
    if (std::fabs(dt) < MIN_TIME_STEP) {
        MathUtils::nullVect(acc);
        return;
    }
    for (int i = 0; i < 3; i++) {
        acc[i] = (rate[i] - previousRate[i]) / dt;
    }
}

// The torque is 3 mu / r^3 times the cross product of the unit direction with inertia times
// direction, in body axes. An inertia of diag(100, 200, 300) and a direction of (0.707, 0.707, 0)
// give a cross product of 50 about Z; along a principal axis it vanishes. Gravity constant and
// position must share one unit of length.
void MomMgtEngine::calcGravityGradientTorque(double gravityConstant, const double inertia[3][3],
                                             const double quaternion[4], const double position[3], double torque[3])
{
    double direction[3];
    rotationToBodyFrame(quaternion, position, direction);
    // The length is taken after the rotation, so it equals the real distance only for a unit
    // quaternion. A zero position returns before the division by the distance cubed.
    const double distance = MathUtils::normaliseVector(direction);
    if (distance == 0.0) {
        MathUtils::nullVect(torque);
        return;
    }
    double inertiaDirection[3];
    MathUtils::multiplyMV(inertia, direction, inertiaDirection);
    double product[3];
    MathUtils::crossProduct(direction, inertiaDirection, product);
    MathUtils::scaleVector(product, 3.0 * gravityConstant / (distance * distance * distance), torque);
}

// The matrix of q turns body axes to the axes of the input vector, so its transpose is applied to
// go the other way.
void MomMgtEngine::rotationToBodyFrame(const double q[4], const double vector[3], double out[3])
{
    double m[3][3];
    quatToMat(q, m);
    MathUtils::multiplyMTV(m, vector, out);
}

// One explicit Euler step of the momentum balance: the wheels take up whatever the external torque
// does not supply for the body's motion. The increment is added to momentum, which must come in
// holding the previous value. With no torque and no rate, an inertia of 100, an acceleration of
// 0.001 and dt = 10 change that axis by -1.
void MomMgtEngine::calcAssemblyMomentum(double dt, const double torque[3], const double inertia[3][3],
                                        const double rate[3], const double acc[3], const double previousMomentum[3],
                                        double momentum[3])
{
    double inertiaAcc[3];
    double inertiaRate[3];
    double gyroscopic[3];
    double wheelCoupling[3];
    MathUtils::multiplyMV(inertia, acc, inertiaAcc);
    MathUtils::multiplyMV(inertia, rate, inertiaRate);
    MathUtils::crossProduct(rate, inertiaRate, gyroscopic);
    MathUtils::crossProduct(rate, previousMomentum, wheelCoupling);
    for (int i = 0; i < 3; i++) {
        momentum[i] += dt * (torque[i] - inertiaAcc[i] - gyroscopic[i] - wheelCoupling[i]);
    }
}

// Sums the wheels' momenta along their axes. wheelMomentum is read by list position, and with a
// count other than three or four momentum stays as it was.
void MomMgtEngine::calcAssemblyMomentum(const std::vector<rwConf_s>& wheels, const double wheelMomentum[4],
                                        double momentum[3])
{
    if (wheels.size() != 3 && wheels.size() != 4) {
        return;
    }
    MathUtils::nullVect(momentum);
    for (size_t i = 0; i < wheels.size(); i++) {
        for (int j = 0; j < 3; j++) {
            momentum[j] += wheelMomentum[i] * wheels[i].axis[j];
        }
    }
}

// Goes from the assembly back to the wheels. Three wheels have a unique solution of A^T w = h,
// with the axes as rows of A; if A cannot be inverted, wheelMomentum stays as it was. Four wheels
// have no unique split, and each slot receives the magnitude of the assembly momentum, so (3, 4,
// 0) gives 5 four times. Other counts change nothing.
void MomMgtEngine::calcWheelsAccMomentum(const std::vector<rwConf_s>& wheels, const double momentum[3],
                                         double wheelMomentum[4])
{
    if (wheels.size() == 3) {
        double axes[3][3];
        double inverse[3][3];
        wheelAxesMatrix(wheels, axes);
        if (mat33inv(axes, inverse)) {
            // (A^T)^-1 h = (A^-1)^T h.
            MathUtils::multiplyMTV(inverse, momentum, wheelMomentum);
            wheelMomentum[3] = 0.0;
        }
    } else if (wheels.size() == 4) {
        const double norm = calcWheelAssemblyMomentum(momentum);
        for (int i = 0; i < NR_OF_WHEELS; i++) {
            wheelMomentum[i] = norm;
        }
    }
}

double MomMgtEngine::calcWheelAssemblyMomentum(const double momentum[3]) { return MathUtils::normVector(momentum); }

double MomMgtEngine::calcWheelTorque(double dt, double previousMomentum, double momentum)
{
    return std::fabs(dt) < MIN_TIME_STEP ? 0.0 : (momentum - previousMomentum) / dt;
}

// ---------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------

void MomMgtEngine::quatToMat(const double q[4], double m[3][3])
{
    const double q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];
    // s is the squared scalar part less the squared vector part, which makes the first diagonal
    // element q0^2 + q1^2 - q2^2 - q3^2. A quarter turn about Z, (0.707, 0, 0, 0.707), gives
    // m[1][0] = 1, taking X to Y. A quaternion that is not of unit length scales the matrix by its
    // squared length.
    const double s = q0 * q0 - (q1 * q1 + q2 * q2 + q3 * q3);
    m[0][0] = 2.0 * q1 * q1 + s;
    m[0][1] = 2.0 * (q1 * q2 - q0 * q3);
    m[0][2] = 2.0 * (q1 * q3 + q0 * q2);
    m[1][0] = 2.0 * (q1 * q2 + q0 * q3);
    m[1][1] = 2.0 * q2 * q2 + s;
    m[1][2] = 2.0 * (q2 * q3 - q0 * q1);
    m[2][0] = 2.0 * (q1 * q3 - q0 * q2);
    m[2][1] = 2.0 * (q2 * q3 + q0 * q1);
    m[2][2] = 2.0 * q3 * q3 + s;
}

// Adjugate divided by the determinant. Only a determinant of exactly 0 is refused, and out is then
// not written; hasDependentWheelAxes is the test with a tolerance. out must not be the same array
// as m, because m is still read while out is being filled.
bool MomMgtEngine::mat33inv(const double m[3][3], double out[3][3])
{
    const double det = determinant(m);
    if (det == 0.0) {
        return false;
    }
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return true;
}

void MomMgtEngine::copyVect3(const double source[3], double destination[3])
{
    MathUtils::copyVect(source, destination);
}

void MomMgtEngine::copyVect4(const double source[4], double destination[4])
{
    MathUtils::copyVect4(source, destination);
}

void MomMgtEngine::copyMat3x3(const double source[3][3], double destination[3][3])
{
    MathUtils::copyMatrix(source, destination);
}

// Puts one axis in each row, which is why the wheel solution needs the transpose. The list must
// hold at least three wheels; both callers make sure that it holds exactly three.
void MomMgtEngine::wheelAxesMatrix(const std::vector<rwConf_s>& wheels, double m[3][3])
{
    for (int i = 0; i < 3; i++) {
        copyVect3(wheels[static_cast<size_t>(i)].axis, m[i]);
    }
}
