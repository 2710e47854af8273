/*
 * Holds one point given in one of three ways and turns it into inertial coordinates for a
 * requested time. A setter or a name lookup fixes the kind and its fields, and the kind then
 * selects the branch in the checks, the position computation and the comparison. Queries first go
 * through resolveAndEvaluate, so the code behind them relies on what the checks have established,
 * such as valid ids or a present surface. The setters reset the evaluated state, which makes
 * changed content pass those checks again before it is used.
 */
#include "PositionDefinition.h"

#include <string>

#include "BlockHandler.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "ModuleRegistryIF.h"
#include "SurfaceDefinition.h"

namespace orvo {

// The registry is dereferenced here, so it must not be null. The environment handler is kept as a
// plain pointer that this class does not delete; it has to outlive the position.
PositionDefinition::PositionDefinition(const ModuleRegistryIF* registry)
    : NamedReference(registry), MessageHandlerIF(registry), m_environmentHandler(registry->getEnvironmentHandler())
{
    setMessagePrefix("PositionDefinition");
}

PositionDefinition::PositionDefinition(const PositionDefinition& source)
    : NamedReference(source), MessageHandlerIF(source), m_environmentHandler(source.m_environmentHandler)
{
    copyContent(source);
}

// Defined here and not in the header because the unique_ptr member needs the complete
// SurfaceDefinition to delete it, and the header only declares that type.
PositionDefinition::~PositionDefinition() = default;

PositionDefinition& PositionDefinition::operator=(const PositionDefinition& source)
{
    // Self-assignment changes nothing and avoids a needless deep copy of the surface.
    if (this == &source) {
        return *this;
    }
    NamedReference::operator=(source);
    MessageHandlerIF::operator=(source);
    copyContent(source);
    return *this;
}

// The surface is copied before the own one is released, so that a source owned by this
// position survives the copy.
void PositionDefinition::copyContent(const PositionDefinition& source)
{
    // If copying the surface throws, none of the fields assigned below has changed yet.
    std::unique_ptr<SurfaceDefinition> surface;
    if (source.m_surface != nullptr) {
        surface = std::make_unique<SurfaceDefinition>(*source.m_surface);
    }
    m_environmentHandler = source.m_environmentHandler;
    m_positionType = source.m_positionType;
    m_object = source.m_object;
    m_frame = source.m_frame;
    MathUtils::copyVect(source.m_landmark, m_landmark);
    // A source without a surface leaves this null, which drops the surface held so far.
    m_surface = std::move(surface);
    m_longitude = source.m_longitude;
    m_latitude = source.m_latitude;
    m_altitude = source.m_altitude;
}

void PositionDefinition::setObject(int32_t object)
{
    m_surface.reset();
    m_object = object;
    m_positionType = OBJECT;
    resetIsEvaluated();
}

void PositionDefinition::setLandmark(int32_t object, int32_t frame, const double* landmark)
{
    m_surface.reset();
    m_object = object;
    m_frame = frame;
    MathUtils::copyVect(landmark, m_landmark);
    m_positionType = LANDMARK_XYZ;
    resetIsEvaluated();
}

void PositionDefinition::setLandmark(const SurfaceDefinition& surface, double longitude, double latitude,
                                     double altitude)
{
    m_surface = std::make_unique<SurfaceDefinition>(surface);
    m_longitude = longitude;
    m_latitude = latitude;
    m_altitude = altitude;
    m_positionType = LANDMARK_SPH;
    resetIsEvaluated();
}

// An UNDEFINED position is refused by checkEvaluation, so the caller gets false and not that
// value.
bool PositionDefinition::getPositionType(PositionType_e& positionType)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    positionType = m_positionType;
    return true;
}

bool PositionDefinition::getObject(int32_t& object)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    if (m_positionType != OBJECT) {
        reportError("Position object has not been defined", 0.0);
        return false;
    }
    object = m_object;
    return true;
}

bool PositionDefinition::getLandmark(int32_t& object, int32_t& frame, double* landmark)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    if (m_positionType != LANDMARK_XYZ) {
        reportError("Cartesian position landmark has not been defined", 0.0);
        return false;
    }
    object = m_object;
    frame = m_frame;
    MathUtils::copyVect(m_landmark, landmark);
    return true;
}

bool PositionDefinition::getLandmark(SurfaceDefinition& surface, double& longitude, double& latitude, double& altitude)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    if (m_positionType != LANDMARK_SPH) {
        reportError("Spherical position landmark has not been defined", 0.0);
        return false;
    }
    // The caller receives its own copy through assignment, so changing it does not affect this
    // position.
    if (m_surface != nullptr) {
        surface = *m_surface;
    }
    longitude = m_longitude;
    latitude = m_latitude;
    altitude = m_altitude;
    return true;
}

bool PositionDefinition::getPosition(double time, double* position)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    switch (m_positionType) {
    case OBJECT:
        if (!m_environmentHandler->getObjectPosition(time, m_object, position)) {
            reportInfo("Getting object position in the reference inertial frame", 0.0);
            return false;
        }
        return true;
    case LANDMARK_XYZ:
        return getLandmarkXYZPosition(time, position);
    case LANDMARK_SPH:
        // The pointer is used without a test because checkLandmarkSPH refuses a missing surface
        // before the definition is marked as evaluated.
        if (!m_surface->getLandmarkPoint(time, m_longitude, m_latitude, m_altitude, position)) {
            reportInfo("Getting landmark position in the reference inertial frame", 0.0);
            return false;
        }
        return true;
    // Evaluation accepts just the three kinds above, so a new kind needs a case here as well as in
    // checkEvaluation and checkKindEqual.
    default:
        reportFatal("Unsupported position type to compute position", 0.0);
        return false;
    }
}

// Adds the landmark vector, turned by the frame's attitude at that time, to the position of the
// body's centre. With the centre at (1000, 0, 0) and a turned vector of (0, 10, 0) the result is
// (1000, 10, 0).
bool PositionDefinition::getLandmarkXYZPosition(double time, double* position)
{
    // The centre is written straight into the output, so if the attitude query below fails the
    // caller is left with the centre and not the landmark.
    if (!m_environmentHandler->getObjectPosition(time, m_object, position)) {
        reportInfo("Getting object position to compute landmark position", 0.0);
        return false;
    }
    double attitude[3][3];
    if (!m_environmentHandler->getFrameAttitude(time, m_frame, attitude)) {
        reportInfo("Getting frame attitude to compute landmark position", 0.0);
        return false;
    }
    double offset[3];
    MathUtils::multiplyMV(attitude, m_landmark, offset);
    for (int i = 0; i < 3; i++) {
        position[i] += offset[i];
    }
    return true;
}

// The other position is not const because it is resolved and evaluated too; that is skipped when
// this one already fails.
bool PositionDefinition::checkIfEqual(PositionDefinition& other, bool& equal)
{
    if (!resolveAndEvaluate() || !other.resolveAndEvaluate()) {
        return false;
    }
    // Positions of different kinds are unequal even where they coincide, for example an object and
    // a cartesian landmark with a zero vector on that same object.
    if (m_environmentHandler != other.m_environmentHandler || m_positionType != other.m_positionType) {
        equal = false;
        return true;
    }
    return checkKindEqual(other, equal);
}

// Expects both positions to be evaluated and of the same kind, as checkIfEqual ensures; it
// switches on this one's kind and dereferences both surfaces.
bool PositionDefinition::checkKindEqual(PositionDefinition& other, bool& equal)
{
    switch (m_positionType) {
    case OBJECT:
        equal = m_object == other.m_object;
        return true;
    case LANDMARK_XYZ:
        equal = m_object == other.m_object && m_frame == other.m_frame && m_landmark[0] == other.m_landmark[0] &&
                m_landmark[1] == other.m_landmark[1] && m_landmark[2] == other.m_landmark[2];
        return true;
    case LANDMARK_SPH: {
        bool surfacesEqual = false;
        if (!m_surface->checkIfEqual(*other.m_surface, surfacesEqual)) {
            return false;
        }
        // Angles are compared as plain numbers without wrapping, so longitudes of 0 and 360
        // degrees count as different.
        equal = surfacesEqual && m_longitude == other.m_longitude && m_latitude == other.m_latitude &&
                m_altitude == other.m_altitude;
        return true;
    }
    default:
        equal = false;
        return true;
    }
}

bool PositionDefinition::resolveReference()
{
    std::string name;
    if (!needsResolution(name)) {
        return true;
    }
    ResolutionScope scope(*this);
    int objectId = -1;
    // A match turns this definition into an OBJECT, whatever kind it was before, and the name is
    // then cleared since the id replaces it.
    if (m_environmentHandler->getEnvObjectId(name, objectId)) {
        setObject(objectId);
        resetReferenceName();
        setIsResolved(true);
        return true;
    }
    // Without a block handler the lookup result is null, the same value that is passed on for a
    // position that was not found.
    PositionDefinition* found = m_blockHandler != nullptr ? m_blockHandler->getPositionDefinition(name) : nullptr;
    return resolveAsCopyOf(*this, found, name, "position", *this);
}

bool PositionDefinition::evaluateDefinition()
{
    // A successful check is remembered until the state is reset, so repeated queries do not repeat
    // the environment lookups.
    if (getIsEvaluated()) {
        return true;
    }
    ResolutionScope scope(*this);
    if (!checkEvaluation()) {
        return false;
    }
    // Set only after the checks have passed, so a failed definition is checked again on the next
    // query.
    setIsEvaluated(true);
    // Every position moves with time.
    setIsDynamic(true);
    return true;
}

bool PositionDefinition::checkEvaluation()
{
    switch (m_positionType) {
    case UNDEFINED:
        reportError("Cannot evaluate position definition", 0.0);
        reportInfo("Position type is UNDEFINED", 0.0);
        return false;
    case OBJECT:
        if (!m_environmentHandler->isEnvObjectValid(m_object)) {
            reportError("Cannot evaluate position definition", 0.0);
            reportInfo("Position object is not valid", 0.0);
            return false;
        }
        return true;
    case LANDMARK_XYZ:
        return checkLandmarkXYZ();
    case LANDMARK_SPH:
        return checkLandmarkSPH();
    default:
        return false;
    }
}

bool PositionDefinition::checkLandmarkXYZ()
{
    if (!m_environmentHandler->isEnvObjectValid(m_object)) {
        reportError("Cannot evaluate landmark position definition", 0.0);
        reportInfo("Position object is not valid", 0.0);
        return false;
    }
    bool isBody = false;
    // A failed query and a negative answer are kept apart: the first returns here, the second is
    // reported below as a wrong kind of object.
    if (!m_environmentHandler->getEnvObjectIsBody(m_object, isBody)) {
        reportInfo("Checking if landmark position object is a celestial body", 0.0);
        return false;
    }
    if (!isBody) {
        reportError("Cannot evaluate landmark position definition", 0.0);
        reportInfo("Position object must be a celestial body", 0.0);
        return false;
    }
    if (!m_environmentHandler->isEnvFrameValid(m_frame)) {
        reportError("Cannot evaluate landmark position definition", 0.0);
        reportInfo("Position frame is not valid", 0.0);
        return false;
    }
    return true;
}

bool PositionDefinition::checkLandmarkSPH()
{
    if (m_surface == nullptr) {
        reportError("Cannot evaluate landmark position definition", 0.0);
        reportInfo("Position surface has not been defined", 0.0);
        return false;
    }
    // This evaluates the position's own copy of the surface; the one handed to the setter stays as
    // it was.
    if (!m_surface->resolveAndEvaluate()) {
        reportInfo("In surface of landmark position definition", 0.0);
        return false;
    }
    return true;
}

} // namespace orvo
