// The solar-array rotation of one step: the rotation the entry's block fixes, the
// power-optimal rotation within the configured range and the Sun elevation over the arrays.
#include <algorithm>
#include <cmath>

#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "TimelineHandler.h"

namespace orvo {

namespace {

// A projection shorter than this has no direction.
const double MIN_PROJECTION = 1e-12;

// Rounding can push the dot product of two unit vectors just past 1, where asin would return NaN.
double clampedAsin(double value) { return std::asin(std::clamp(value, -1.0, 1.0)); }

} // namespace

// Reads data.pointingBlock and m_stepEntry, so computeStepAttitude must have filled them for the
// same step. Slew entries never fix the rotation. The flag and the angle are cleared first, so
// nothing from an earlier step survives in data.
void TimelineHandler::updateSolarArraysParams(double* quaternion, double time, TimelineDefinitions::AttitudeData_s& data)
{
    data.isSArotFixed = false;
    data.saFixRotAngle = 0.0;
    const PointingBlock* entry = data.pointingBlock;
    if (entry != nullptr && entry->getBlockReference() != BlockReference::SLEW) {
        // An entry that names its block takes the definition the current step's profile was
        // made from.
        const BlockDefinition* definition = entry->getBlockDefinition();
        if (definition == nullptr && entry == m_stepEntry) {
            definition = m_stepDefinition;
        }
        if (definition != nullptr) {
            data.isSArotFixed = definition->getSArotAngleIsFixed();
            data.saFixRotAngle = data.isSArotFixed ? definition->getSArotAngle() : 0.0;
        }
    }
    double attitude[3][3];
    MathUtils::qToMatrix(quaternion, attitude);
    double sun[3];
    if (!getsunDir(attitude, time, sun)) {
        // Without a Sun direction nothing is optimal: the fixed rotation alone is applied.
        data.saOptRotAngle = 0.0;
        data.saSunOptAngle = 0.0;
        data.saSunAngle = 0.0;
        data.isSAOptRotValid = false;
        data.saRotAngle = data.isSArotFixed ? data.saFixRotAngle : 0.0;
        return;
    }
    // calcSolarAraysRotAngle takes arcsines of dot products with this vector, which are angles
    // only if it has unit length.
    MathUtils::normaliseVector(sun);
    calcSolarAraysRotAngle(quaternion, sun, m_constraints.saRotZRef, m_constraints.solarArraysDir,
                           m_constraints.saRotMax, m_constraints.saRotMin, time, data.saFixRotAngle, data.isSArotFixed,
                           data.saRotAngle, data.saOptRotAngle, data.saSunOptAngle, data.saSunAngle,
                           data.isSAOptRotValid);
}

// Gives the direction to the Sun in the frame of the attitude matrix, with its full length.
// sunDirection is written only when both positions were found.
bool TimelineHandler::getsunDir(double (*attitudeMatrix)[3], double time, double* sunDirection)
{
    double sun[3];
    double spacecraft[3];
    if (m_environmentHandler == nullptr || !m_environmentHandler->getObjectPosition(time, m_sunObjectId, sun)) {
        m_messages.reportInfo("Getting Earth position for SA orientation calculation", 0.0);
        return false;
    }
    if (!m_environmentHandler->getObjectPosition(time, m_spacecraftObjectId, spacecraft)) {
        m_messages.reportInfo("Getting Spacecraft position for SA orientation calculation", 0.0);
        return false;
    }
    double fromSpacecraft[3];
    MathUtils::vecDiff(spacecraft, sun, fromSpacecraft);
    MathUtils::multiplyMTV(attitudeMatrix, fromSpacecraft, sunDirection);
    return true;
}

// Projects the Sun onto the plane across the rotation axis and measures the signed angle from
// zeroDirection to that projection. saSunOptAngle belongs to the best rotation within the range
// and saSunAngle to the one applied, so they differ only for a fixed rotation. Both direction
// vectors of the array are expected to have unit length.
bool TimelineHandler::calcSolarAraysRotAngle(const double*, const double* sunDirection, const double* zeroDirection,
                                             const double* rotationAxis, double maxAngle, double minAngle, double,
                                             double fixedAngle, bool isFixed, double& saRotAngle,
                                             double& saOptRotAngle, double& saSunOptAngle, double& saSunAngle,
                                             bool& isSAOptRotValid)
{
    double normal[3];
    MathUtils::projVecToPlane(sunDirection, rotationAxis, normal);
    if (MathUtils::normaliseVector(normal) < MIN_PROJECTION) {
        // The Sun along the axis: every rotation sees it alike, the zero rotation is kept.
        MathUtils::copyVect(zeroDirection, normal);
        saOptRotAngle = 0.0;
    } else {
        double turn[3];
        MathUtils::crossProduct(zeroDirection, normal, turn);
        const double angle = std::acos(std::clamp(MathUtils::dotProduct(zeroDirection, normal), -1.0, 1.0));
        // acos gives no sign, so the cross product supplies it. With the zero direction on z, the
        // axis on y and the Sun on x, z cross x is y, which lies along the axis, and the result is
        // +90 degrees.
        saOptRotAngle = MathUtils::dotProduct(turn, rotationAxis) > 0.0 ? angle : -angle;
    }
    isSAOptRotValid = true;
    // An optimum outside the range is moved to the nearer limit and marked invalid. If 90 degrees
    // is wanted and the maximum is 60, the normal is turned to 60 and the Sun elevation becomes
    // the arcsine of sin 60, that is 60 degrees.
    if (saOptRotAngle > maxAngle || saOptRotAngle < minAngle) {
        saOptRotAngle = saOptRotAngle > maxAngle ? maxAngle : minAngle;
        isSAOptRotValid = false;
        MathUtils::rotateVectorRad(zeroDirection, rotationAxis, saOptRotAngle, normal);
    }
    saSunOptAngle = clampedAsin(MathUtils::dotProduct(sunDirection, normal));
    saSunAngle = saSunOptAngle;
    saRotAngle = saOptRotAngle;
    // A fixed angle replaces the applied rotation without being limited to the range; the optimal
    // values are still reported beside it.
    if (isFixed) {
        double fixedNormal[3];
        saRotAngle = fixedAngle;
        MathUtils::rotateVectorRad(zeroDirection, rotationAxis, fixedAngle, fixedNormal);
        saSunAngle = clampedAsin(MathUtils::dotProduct(sunDirection, fixedNormal));
    }
    return true;
}

} // namespace orvo
