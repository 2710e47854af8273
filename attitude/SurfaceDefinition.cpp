/*
 * Models a body's surface as an ellipsoid with an origin, a reference frame, three semi-axes and
 * an attitude within that frame, and answers geometric questions about it at a given time. The
 * setters drop the evaluated state; the public getters resolve and evaluate the definition first
 * and then call a const computation. Most computations fetch the origin and rotation through
 * startComputation, move their inputs into the ellipsoid's axes, solve there and rotate the result
 * back. Local times are instead compared in the reference frame. On failure the cause is reported
 * first and the getter adds its context after it.
 */
#include "SurfaceDefinition.h"

#include <cmath>
#include <string>

#include "BlockHandler.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "ModuleRegistryIF.h"
#include "PositionDefinition.h"

namespace orvo {

namespace {


} // namespace

// The registry is dereferenced in the initialiser list, so it must not be null.
SurfaceDefinition::SurfaceDefinition(const ModuleRegistryIF* registry)
    : NamedReference(registry), MessageHandlerIF(registry), m_environmentHandler(registry->getEnvironmentHandler())
{
    setMessagePrefix("SurfaceDefinition");
}

// The origin pointer starts out empty here and copyContent gives the new surface its own copy, so
// the two never share an origin.
SurfaceDefinition::SurfaceDefinition(const SurfaceDefinition& source)
    : NamedReference(source), MessageHandlerIF(source), m_environmentHandler(source.m_environmentHandler)
{
    copyContent(source);
}

SurfaceDefinition::~SurfaceDefinition() = default;

SurfaceDefinition& SurfaceDefinition::operator=(const SurfaceDefinition& source)
{
    if (this == &source) {
        return *this;
    }
    NamedReference::operator=(source);
    MessageHandlerIF::operator=(source);
    copyContent(source);
    return *this;
}

// The origin is copied before the own one is released, so that a source owned by this surface
// survives the copy.
void SurfaceDefinition::copyContent(const SurfaceDefinition& source)
{
    std::unique_ptr<PositionDefinition> origin;
    if (source.m_originPosition != nullptr) {
        origin = std::make_unique<PositionDefinition>(*source.m_originPosition);
    }
    m_environmentHandler = source.m_environmentHandler;
    m_originPosition = std::move(origin);
    m_frame = source.m_frame;
    m_isSemiAxisDefined = source.m_isSemiAxisDefined;
    MathUtils::copyVect(source.m_semiAxis, m_semiAxis);
    m_isEllipsoidAttitudeDefined = source.m_isEllipsoidAttitudeDefined;
    MathUtils::copyMatrix(source.m_ellipsoidAttitude, m_ellipsoidAttitude);
}

// ---------------------------------------------------------------------------------------
// Setters and getters
// ---------------------------------------------------------------------------------------

void SurfaceDefinition::setOrigin(const PositionDefinition& origin)
{
    // The new copy is complete before the old origin is released, so the argument may even refer
    // to the origin held now. Dropping the evaluated state makes the next getter check the
    // definition again.
    m_originPosition = std::make_unique<PositionDefinition>(origin);
    resetIsEvaluated();
}

void SurfaceDefinition::setFrame(int32_t frame)
{
    // The frame number is stored without a check; checkEvaluation refuses an invalid one later.
    m_frame = frame;
    std::string name;
    m_environmentHandler->getEnvFrameName(frame, name);
    resetIsEvaluated();
}

void SurfaceDefinition::setSemiAxis(const double* semiAxis)
{
    // The three lengths must be non-zero and in the unit of the positions, because
    // scaleToUnitSphere and gradient divide by them.
    MathUtils::copyVect(semiAxis, m_semiAxis);
    m_isSemiAxisDefined = true;
    resetIsEvaluated();
}

void SurfaceDefinition::setEllipsoidAttitude(const double (*attitude)[3])
{
    // The matrix takes vectors from the ellipsoid's axes to the reference frame. It must be a pure
    // rotation, since the computations use its transpose as its inverse.
    MathUtils::copyMatrix(attitude, m_ellipsoidAttitude);
    m_isEllipsoidAttitudeDefined = true;
    resetIsEvaluated();
}

void SurfaceDefinition::setDefaultEllipsoidAttitude()
{
    // The identity lines the ellipsoid's axes up with the reference frame.
    MathUtils::identityMatrix(m_ellipsoidAttitude);
    m_isEllipsoidAttitudeDefined = true;
    resetIsEvaluated();
}

// Hands out a copy owned by the caller, so changing it does not touch this surface; null means
// that the definition could not be evaluated.
std::unique_ptr<PositionDefinition> SurfaceDefinition::getOrigin()
{
    if (!resolveAndEvaluate() || m_originPosition == nullptr) {
        return nullptr;
    }
    return std::make_unique<PositionDefinition>(*m_originPosition);
}

bool SurfaceDefinition::getOrigin(PositionDefinition& origin)
{
    const std::unique_ptr<PositionDefinition> copy = getOrigin();
    if (copy == nullptr) {
        return false;
    }
    origin = *copy;
    return true;
}

bool SurfaceDefinition::getFrame(int32_t& frame)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    frame = m_frame;
    return true;
}

bool SurfaceDefinition::getSemiAxis(double* semiAxis)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    MathUtils::copyVect(m_semiAxis, semiAxis);
    return true;
}

bool SurfaceDefinition::getEllipsoidAttitude(double (*attitude)[3])
{
    // Evaluation fills in the identity when no attitude was set, so a successful call gives a
    // usable matrix in that case too.
    if (!resolveAndEvaluate()) {
        return false;
    }
    MathUtils::copyMatrix(m_ellipsoidAttitude, attitude);
    return true;
}

// ---------------------------------------------------------------------------------------
// Point and local-time getters
// ---------------------------------------------------------------------------------------

bool SurfaceDefinition::getLandmarkPoint(double time, double longitude, double latitude, double altitude, double* point)
{
    // The short circuit keeps the computation from running on an unevaluated definition. The
    // computation is an argument of withContext, so its own messages come out before the context
    // line.
    return resolveAndEvaluate() && withContext(computeSurfacePoint(time, longitude, latitude, altitude, point),
                                               "In the computation of the landmark point");
}

bool SurfaceDefinition::getSubSCPoint(double time, const double* observer, double* point, double* normal)
{
    return resolveAndEvaluate() && withContext(computeSurfaceSubPoint(time, observer, point, normal),
                                               "In the computation of the sub-spacecraft point");
}

// The last parameter is ignored: no normal is computed for a limb point and the caller's array
// stays as it was.
bool SurfaceDefinition::getLimbPoint(double time, const double* location, const double* direction, double height,
                                     double* point, double* /*unused*/)
{
    return resolveAndEvaluate() && withContext(computeTangentialPoint(time, location, direction, height, point),
                                               "In the computation of the limb tangential point");
}

// The terminator point is where a ray from the Sun grazes the surface, so this is the tangential
// point with the Sun as the location. The observer only selects which side of the body is taken.
bool SurfaceDefinition::getTerminatorPoint(double time, const double* observer, double* point)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    int sunId = -1;
    if (!m_environmentHandler->getSunObjectId(sunId)) {
        reportInfo("Getting Sun object to compute terminator point", 0.0);
        return false;
    }
    double sun[3];
    if (!m_environmentHandler->getObjectPosition(time, sunId, sun)) {
        reportInfo("When getting the Sun position", 0.0);
        return false;
    }
    // A centre that cannot be had here fails the tangential point on the same query.
    double origin[3] = {0.0, 0.0, 0.0};
    m_originPosition->getPosition(time, origin);
    double direction[3];
    // This vector leads from the surface centre to the observer. The result therefore lies in the
    // plane of Sun, centre and observer, on the observer's side.
    MathUtils::vecDiff(origin, observer, direction);
    return withContext(computeTangentialPoint(time, sun, direction, 0.0, point),
                       "In the computation of the terminator point");
}

bool SurfaceDefinition::getSpecularPoint(double time, const double* location, double* point)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    int earthId = -1;
    if (!m_environmentHandler->getEarthObjectId(earthId)) {
        reportInfo("Getting Earth object to compute specular point", 0.0);
        return false;
    }
    double earth[3];
    if (!m_environmentHandler->getObjectPosition(time, earthId, earth)) {
        reportInfo("When getting the Earth position", 0.0);
        return false;
    }
    // The Earth is the second end of the reflected path, taken at the same time as the surface
    // itself.
    return withContext(computeReflectionPoint(time, location, earth, point),
                       "In the computation of the specular point");
}

bool SurfaceDefinition::getTargetPoint(double time, const double* location, const double* direction, bool& found,
                                       double* point, double* normal)
{
    return resolveAndEvaluate() && withContext(computeIntersectPoint(time, location, direction, found, point, normal),
                                               "In the computation of the target point");
}

bool SurfaceDefinition::getSubSCLocalTime(double time, const double* observer, double& localTime)
{
    return resolveAndEvaluate() && withContext(computeSurfaceLocalTime(time, observer, localTime),
                                               "In the computation of the sub-spacecraft local time");
}

bool SurfaceDefinition::getTargetLocalTime(double time, const double* location, const double* direction, bool& found,
                                           double& localTime)
{
    return resolveAndEvaluate() && withContext(computeIntersectLocalTime(time, location, direction, found, localTime),
                                               "In the computation of the target local time");
}

// ---------------------------------------------------------------------------------------
// Computations
// ---------------------------------------------------------------------------------------

bool SurfaceDefinition::withContext(bool computed, const char* context) const
{
    // The flag is passed through unchanged, which lets a getter wrap its computation and return
    // the outcome in one expression.
    if (!computed) {
        reportInfo(context, 0.0);
    }
    return computed;
}

// The computations are const and cannot evaluate the definition themselves. Reaching one before
// resolveAndEvaluate has succeeded is a mistake in the order of calls, hence the Fatal rather than
// an Error.
bool SurfaceDefinition::checkEvaluated(const char* fatalText) const
{
    if (!getIsEvaluated()) {
        reportFatal(fatalText, 0.0);
        reportInfo("Surface definition has not been evaluated yet", 0.0);
        return false;
    }
    return true;
}

bool SurfaceDefinition::getOriginPosition(double time, double* origin) const
{
    // The pointer is used without a test, so an evaluated definition is required: checkEvaluation
    // refuses a missing origin.
    if (!m_originPosition->getPosition(time, origin)) {
        reportInfo("When getting the surface origin position", 0.0);
        return false;
    }
    return true;
}

bool SurfaceDefinition::getFrameAttitude(double time, double (*frameAttitude)[3]) const
{
    if (!m_environmentHandler->getFrameAttitude(time, m_frame, frameAttitude)) {
        reportInfo("When getting the surface frame attitude", 0.0);
        return false;
    }
    return true;
}

bool SurfaceDefinition::getSunPosition(double time, double* sun) const
{
    int sunId = -1;
    if (!m_environmentHandler->getSunObjectId(sunId)) {
        reportInfo("Getting Sun object to compute local time", 0.0);
        return false;
    }
    if (!m_environmentHandler->getObjectPosition(time, sunId, sun)) {
        reportInfo("When getting the Sun position", 0.0);
        return false;
    }
    return true;
}

bool SurfaceDefinition::startComputation(double time, const char* fatalText, double* origin, double (*frameAttitude)[3],
                                         double (*toInertial)[3]) const
{
    // The evaluated check has to come first because getOriginPosition dereferences the origin. The
    // chain stops at the first failure, so just that one is reported.
    if (!checkEvaluated(fatalText) || !getOriginPosition(time, origin) || !getFrameAttitude(time, frameAttitude)) {
        return false;
    }
    // The product applies the ellipsoid's attitude first and the frame's second, taking a vector
    // from the ellipsoid's axes to inertial ones. Its transpose is used for the way back. The
    // frame attitude alone is also handed out, because local times need it.
    MathUtils::multiplyMM(frameAttitude, m_ellipsoidAttitude, toInertial);
    return true;
}

bool SurfaceDefinition::computeSurfacePoint(double time, double longitude, double latitude, double altitude,
                                            double* point) const
{
    double origin[3];
    double frameAttitude[3][3];
    double toInertial[3][3];
    if (!startComputation(time, "Cannot compute surface point", origin, frameAttitude, toInertial)) {
        return false;
    }
    double inFrame[3];
    // Longitude and latitude are given in the reference frame, while the semi-axes belong to the
    // ellipsoid. The direction is therefore turned into the ellipsoid's axes and its angles are
    // taken anew; with an identity attitude they come out the same.
    MathUtils::anglesToVector(longitude, latitude, inFrame);
    double inEllipsoid[3];
    MathUtils::multiplyMTV(m_ellipsoidAttitude, inFrame, inEllipsoid);
    double ellipsoidLongitude = 0.0;
    double ellipsoidLatitude = 0.0;
    MathUtils::vectorToAngles(inEllipsoid, ellipsoidLongitude, ellipsoidLatitude);
    double surfacePoint[3];
    ellipsoidPoint(ellipsoidLongitude, ellipsoidLatitude, surfacePoint);
    // The altitude is measured along the surface normal, not along the line from the centre, so
    // this must happen while the point is still in the ellipsoid's axes.
    raise(altitude, surfacePoint);
    toInertialPoint(toInertial, surfacePoint, origin, point);
    return true;
}

bool SurfaceDefinition::computeSurfaceSubPoint(double time, const double* observer, double* point, double* normal) const
{
    double origin[3];
    double frameAttitude[3][3];
    double toInertial[3][3];
    if (!startComputation(time, "Cannot compute surface sub-point", origin, frameAttitude, toInertial)) {
        return false;
    }
    // Only the observer's direction from the centre is used, not the distance: its two angles in
    // the ellipsoid's axes select the surface point through ellipsoidPoint.
    double relative[3];
    MathUtils::vecDiff(origin, observer, relative);
    double inEllipsoid[3];
    MathUtils::multiplyMTV(toInertial, relative, inEllipsoid);
    double longitude = 0.0;
    double latitude = 0.0;
    MathUtils::vectorToAngles(inEllipsoid, longitude, latitude);
    double surfacePoint[3];
    ellipsoidPoint(longitude, latitude, surfacePoint);
    // The normal is optional; a null pointer skips it.
    if (normal != nullptr) {
        inertialNormal(toInertial, surfacePoint, normal);
    }
    toInertialPoint(toInertial, surfacePoint, origin, point);
    return true;
}

bool SurfaceDefinition::computeTangentialPoint(double time, const double* location, const double* direction,
                                               double height, double* point) const
{
    double origin[3];
    double frameAttitude[3][3];
    double toInertial[3][3];
    if (!startComputation(time, "Cannot compute surface tangential point", origin, frameAttitude, toInertial)) {
        return false;
    }
    // Dividing by the semi-axes turns the ellipsoid into a unit sphere and keeps straight lines
    // and tangency, so the tangent can be found on the sphere and stretched back.
    double relative[3];
    MathUtils::vecDiff(origin, location, relative);
    double scaledLocation[3];
    MathUtils::multiplyMTV(toInertial, relative, scaledLocation);
    scaleToUnitSphere(scaledLocation);
    // A direction has no starting point, so it is rotated and scaled but the origin is not
    // subtracted.
    double scaledDirection[3];
    MathUtils::multiplyMTV(toInertial, direction, scaledDirection);
    scaleToUnitSphere(scaledDirection);

    double unitLocation[3];
    const double distance = MathUtils::directionVector(scaledLocation, unitLocation);
    // In scaled axes the surface lies at distance 1. Refusing smaller values also keeps the
    // argument of asin below within range; at exactly 1 the tangent point is the location itself.
    if (distance < 1.0) {
        reportError("Location position inside surface", 0.0);
        return false;
    }
    double unitDirection[3];
    MathUtils::directionVector(scaledDirection, unitDirection);
    double across[3];
    // Only the part of the direction at right angles to the location counts, and it tells on which
    // side the tangent point lies. The direction must not run along the line through the centre,
    // which would leave nothing to normalise.
    MathUtils::projVecToPlane(unitDirection, unitLocation, across);
    MathUtils::normaliseVector(across);
    // At distance 2 the angle is 30 degrees and the scaled point is 0.5 along the location plus
    // 0.866 across it. That has length 1, and the line from the location meets it at a right
    // angle.
    const double halfAngle = std::asin(1.0 / distance);
    double surfacePoint[3];
    for (int i = 0; i < 3; i++) {
        surfacePoint[i] = m_semiAxis[i] * (std::sin(halfAngle) * unitLocation[i] + std::cos(halfAngle) * across[i]);
    }
    // The semi-axes have been multiplied back in by now, so the height is added in true lengths.
    raise(height, surfacePoint);
    toInertialPoint(toInertial, surfacePoint, origin, point);
    return true;
}

bool SurfaceDefinition::computeReflectionPoint(double time, const double* location, const double* target,
                                               double* point) const
{
    double origin[3];
    double frameAttitude[3][3];
    double toInertial[3][3];
    if (!startComputation(time, "Cannot compute surface reflection point", origin, frameAttitude, toInertial)) {
        return false;
    }
    double centre[3];
    MathUtils::multiplyMTV(toInertial, origin, centre);
    double scaledLocation[3];
    MathUtils::multiplyMTV(toInertial, location, scaledLocation);
    // The result overwrites the second input, which relies on vecDiff working component by
    // component. Centre and location are both in the ellipsoid's axes at this point.
    MathUtils::vecDiff(centre, scaledLocation, scaledLocation);
    scaleToUnitSphere(scaledLocation);
    double scaledTarget[3];
    MathUtils::multiplyMTV(toInertial, target, scaledTarget);
    MathUtils::vecDiff(centre, scaledTarget, scaledTarget);
    scaleToUnitSphere(scaledTarget);

    double first[3];
    double second[3];
    const double locationDistance = MathUtils::directionVector(scaledLocation, first);
    const double targetDistance = MathUtils::directionVector(scaledTarget, second);
    if (locationDistance < 1.0) {
        reportError("Location position inside surface", 0.0);
        return false;
    }
    if (targetDistance < 1.0) {
        reportError("Target position inside surface", 0.0);
        return false;
    }
    // Seen from the location, the unit sphere has an angular radius of asin(1 / distance), and the
    // angle compared with it is the one between the target and the centre. At distance 2 the limit
    // is 30 degrees: a target 25 degrees from the centre is refused, one at 40 degrees is
    // accepted.
    double towardsLocation[3];
    MathUtils::vecDiff(scaledTarget, scaledLocation, towardsLocation);
    const double limbAngle = std::asin(1.0 / locationDistance) * MathUtils::RAD_TO_DEG;
    if (MathUtils::computeAngle(towardsLocation, scaledLocation) <= limbAngle) {
        reportError("No reflection point due to target occulted by surface", 0.0);
        return false;
    }
    // Halve the arc between the unit vectors of the location and the target until the two
    // rays make the same angle with the normal at its middle.
    double middle[3];
    for (int halvings = 0;; halvings++) {
        for (int i = 0; i < 3; i++) {
            // The normalised sum of two unit vectors points to the middle of the arc between them.
            // Opposite vectors would sum to zero, but then the target lies straight behind the
            // centre and was refused above.
            middle[i] = first[i] + second[i];
        }
        MathUtils::normaliseVector(middle);
        double locationRay[3];
        double targetRay[3];
        MathUtils::vecDiff(middle, scaledLocation, locationRay);
        MathUtils::vecDiff(middle, scaledTarget, targetRay);
        // Positive when the ray to the location is the more slanted one. The middle is then too
        // far from the location, so the target's end of the arc moves in; a negative value moves
        // the location's end.
        const double difference =
            MathUtils::computeAngle(locationRay, middle) - MathUtils::computeAngle(targetRay, middle);
        // The limit is tested after the middle has been computed, so the latest middle is what
        // gets used even if the tolerance was not reached.
        if (halvings == MAX_REFLECTION_HALVINGS) {
            break;
        }
        if (difference > REFLECTION_ANGLE_TOLERANCE) {
            MathUtils::copyVect(middle, second);
        } else if (-difference > REFLECTION_ANGLE_TOLERANCE) {
            MathUtils::copyVect(middle, first);
        } else {
            break;
        }
    }
    double surfacePoint[3];
    for (int i = 0; i < 3; i++) {
        // Stretching the unit vector by the semi-axes puts the point back on the ellipsoid.
        surfacePoint[i] = m_semiAxis[i] * middle[i];
    }
    toInertialPoint(toInertial, surfacePoint, origin, point);
    return true;
}

bool SurfaceDefinition::intersectInEllipsoidAxes(const double* origin, const double (*toInertial)[3],
                                                 const double* location, const double* direction,
                                                 double* intersection) const
{
    double relative[3];
    MathUtils::vecDiff(origin, location, relative);
    double ellipsoidLocation[3];
    MathUtils::multiplyMTV(toInertial, relative, ellipsoidLocation);
    double ellipsoidDirection[3];
    MathUtils::multiplyMTV(toInertial, direction, ellipsoidDirection);
    // The semi-axes go in as they are, so location and direction stay unscaled here, unlike in the
    // tangential and reflection points.
    return MathUtils::intersectEllipsoid(m_semiAxis, ellipsoidLocation, ellipsoidDirection, intersection);
}

bool SurfaceDefinition::computeIntersectPoint(double time, const double* location, const double* direction, bool& found,
                                              double* point, double* normal) const
{
    double origin[3];
    double frameAttitude[3][3];
    double toInertial[3][3];
    if (!startComputation(time, "Cannot compute surface intersection point", origin, frameAttitude, toInertial)) {
        return false;
    }
    double intersection[3];
    found = intersectInEllipsoidAxes(origin, toInertial, location, direction, intersection);
    // A line that misses the surface is a valid answer, not a failure: the call returns true with
    // found false and leaves point and normal unwritten. Callers must look at both.
    if (!found) {
        return true;
    }
    if (normal != nullptr) {
        inertialNormal(toInertial, intersection, normal);
    }
    toInertialPoint(toInertial, intersection, origin, point);
    return true;
}

bool SurfaceDefinition::computeSurfaceLocalTime(double time, const double* observer, double& localTime) const
{
    double origin[3];
    double frameAttitude[3][3];
    double sun[3];
    // This lists its own checks instead of using startComputation because local time depends on
    // longitude in the reference frame alone. The ellipsoid's attitude and semi-axes play no part.
    if (!checkEvaluated("Cannot compute surface local time") || !getOriginPosition(time, origin) ||
        !getSunPosition(time, sun) || !getFrameAttitude(time, frameAttitude)) {
        return false;
    }
    double relative[3];
    double inFrame[3];
    MathUtils::vecDiff(origin, observer, relative);
    MathUtils::multiplyMTV(frameAttitude, relative, inFrame);
    double sunInFrame[3];
    MathUtils::vecDiff(origin, sun, relative);
    MathUtils::multiplyMTV(frameAttitude, relative, sunInFrame);
    localTime = localSolarTime(inFrame, sunInFrame);
    return true;
}

bool SurfaceDefinition::computeIntersectLocalTime(double time, const double* location, const double* direction,
                                                  bool& found, double& localTime) const
{
    double origin[3];
    double frameAttitude[3][3];
    double toInertial[3][3];
    if (!startComputation(time, "Cannot compute surface intersection local time", origin, frameAttitude, toInertial)) {
        return false;
    }
    double intersection[3];
    found = intersectInEllipsoidAxes(origin, toInertial, location, direction, intersection);
    // The Sun is asked for after this test, so a miss succeeds without needing its position.
    if (!found) {
        return true;
    }
    double sun[3];
    if (!getSunPosition(time, sun)) {
        return false;
    }
    double inFrame[3];
    // The intersection is relative to the centre and in the ellipsoid's axes. It has to be turned
    // into the reference frame, where the Sun's longitude is measured, before the two are
    // compared.
    MathUtils::multiplyMV(m_ellipsoidAttitude, intersection, inFrame);
    double relative[3];
    double sunInFrame[3];
    MathUtils::vecDiff(origin, sun, relative);
    MathUtils::multiplyMTV(frameAttitude, relative, sunInFrame);
    localTime = localSolarTime(inFrame, sunInFrame);
    return true;
}

// ---------------------------------------------------------------------------------------
// Ellipsoid geometry
// ---------------------------------------------------------------------------------------

void SurfaceDefinition::ellipsoidPoint(double longitude, double latitude, double* point) const
{
    double unit[3];
    // The angles apply to the unit sphere before stretching. With semi-axes 2, 1, 1, a longitude
    // of 45 degrees and latitude 0, the point is (1.414, 0.707, 0), which from the centre appears
    // at about 26.6 degrees.
    MathUtils::anglesToVector(longitude, latitude, unit);
    for (int i = 0; i < 3; i++) {
        point[i] = m_semiAxis[i] * unit[i];
    }
}

// Gives the outward normal direction, not of unit length; the constant factor 2 of the true
// gradient is left out because callers normalise. With semi-axes 2, 1, 1 the point (1.414, 0.707,
// 0) gives (0.354, 0.707, 0), leaning towards the shorter axis.
void SurfaceDefinition::gradient(const double* point, double* out) const
{
    for (int i = 0; i < 3; i++) {
        out[i] = point[i] / (m_semiAxis[i] * m_semiAxis[i]);
    }
}

void SurfaceDefinition::raise(double height, double* point) const
{
    // Without a height the point stays exactly as it was, free of rounding. A negative height
    // moves it inwards.
    if (height == 0.0) {
        return;
    }
    double normal[3];
    gradient(point, normal);
    MathUtils::normaliseVector(normal);
    for (int i = 0; i < 3; i++) {
        point[i] += height * normal[i];
    }
}

// Serves positions relative to the centre as well as directions. Lengths and angles change under
// it unless the ellipsoid is a sphere, so results must be stretched back before they are used as
// true positions.
void SurfaceDefinition::scaleToUnitSphere(double* vector) const
{
    for (int i = 0; i < 3; i++) {
        vector[i] /= m_semiAxis[i];
    }
}

void SurfaceDefinition::inertialNormal(const double (*toInertial)[3], const double* point, double* normal) const
{
    double axesNormal[3];
    gradient(point, axesNormal);
    // A normal is a direction, so it is rotated but not shifted by the origin.
    MathUtils::multiplyMV(toInertial, axesNormal, normal);
    MathUtils::normaliseVector(normal);
}

void SurfaceDefinition::toInertialPoint(const double (*toInertial)[3], const double* point, const double* origin,
                                        double* out)
{
    // Undoes the way in, where the origin was subtracted before the rotation: here the rotation
    // comes first and the origin is added last.
    MathUtils::multiplyMV(toInertial, point, out);
    for (int i = 0; i < 3; i++) {
        out[i] += origin[i];
    }
}

// Both vectors are relative to the centre and in the reference frame; their third components do
// not matter.
double SurfaceDefinition::localSolarTime(const double* point, const double* sun)
{
    const double pointLongitude = std::atan2(point[1], point[0]) * MathUtils::RAD_TO_DEG;
    const double sunLongitude = std::atan2(sun[1], sun[0]) * MathUtils::RAD_TO_DEG;
    // The Sun's meridian has 12 h and 15 degrees make an hour. A point at 170 degrees with the Sun
    // at -170 gives 34.67 h, brought down to 10.67 h: it is 20 degrees west of the Sun.
    double hours = (pointLongitude - sunLongitude) / 15.0 + 12.0;
    // Two longitudes differ by at most 360 degrees, so the hours lie between -12 and 36 and one
    // turn of either loop is enough to reach the range from 0 up to, but not including, 24.
    while (hours < 0.0) {
        hours += 24.0;
    }
    while (hours >= 24.0) {
        hours -= 24.0;
    }
    return hours;
}

// ---------------------------------------------------------------------------------------
// Equality, resolution and evaluation
// ---------------------------------------------------------------------------------------

bool SurfaceDefinition::checkIfEqual(SurfaceDefinition& other, bool& equal)
{
    // Both surfaces are evaluated, which may change them, and this guarantees that both origins
    // exist for the comparison below. If it fails, equal is left as it was.
    if (!resolveAndEvaluate() || !other.resolveAndEvaluate()) {
        return false;
    }
    bool originsEqual = false;
    // Origins are compared only between surfaces that share an environment handler; otherwise the
    // surfaces count as different, which is an answer and not a failure.
    if (m_environmentHandler == other.m_environmentHandler &&
        !m_originPosition->checkIfEqual(*other.m_originPosition, originsEqual)) {
        return false;
    }
    bool contentEqual = m_environmentHandler == other.m_environmentHandler && originsEqual && m_frame == other.m_frame;
    for (int i = 0; i < 3 && contentEqual; i++) {
        // The comparison is exact, without a tolerance, so values that differ merely by rounding
        // make the surfaces unequal.
        contentEqual = m_semiAxis[i] == other.m_semiAxis[i];
        for (int j = 0; j < 3 && contentEqual; j++) {
            contentEqual = m_ellipsoidAttitude[i][j] == other.m_ellipsoidAttitude[i][j];
        }
    }
    equal = contentEqual;
    return true;
}

bool SurfaceDefinition::resolveReference()
{
    std::string name;
    if (!needsResolution(name)) {
        return true;
    }
    ResolutionScope scope(*this);
    // Without a block handler the lookup yields null, and resolveAsCopyOf receives that null
    // together with the name.
    SurfaceDefinition* found = m_blockHandler != nullptr ? m_blockHandler->getSurfaceDefinition(name) : nullptr;
    return resolveAsCopyOf(*this, found, name, "surface", *this);
}

bool SurfaceDefinition::evaluateDefinition()
{
    // Getters come through here repeatedly; once evaluated, the checks are not run again until a
    // setter drops the state.
    if (getIsEvaluated()) {
        return true;
    }
    ResolutionScope scope(*this);
    if (!checkEvaluation()) {
        return false;
    }
    if (!m_isEllipsoidAttitudeDefined) {
        setDefaultEllipsoidAttitude();
    }
    // This must stay after the default attitude, whose setter drops the evaluated state again.
    setIsEvaluated(true);
    return true;
}

bool SurfaceDefinition::checkEvaluation()
{
    if (m_originPosition == nullptr) {
        reportError("Cannot evaluate surface definition", 0.0);
        reportInfo("Surface origin position has not been defined", 0.0);
        return false;
    }
    // The null test above has to precede this call. Just an Info is added here, while the other
    // checks raise an Error of their own.
    if (!m_originPosition->resolveAndEvaluate()) {
        reportInfo("In origin position of surface definition", 0.0);
        return false;
    }
    if (!m_environmentHandler->isEnvFrameValid(m_frame)) {
        reportError("Cannot evaluate surface definition", 0.0);
        reportInfo("Surface reference frame is not valid", 0.0);
        return false;
    }
    if (!m_isSemiAxisDefined) {
        reportError("Cannot evaluate surface definition", 0.0);
        reportInfo("Semi-axis has not been defined", 0.0);
        return false;
    }
    return true;
}

} // namespace orvo
