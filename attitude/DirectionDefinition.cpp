/*
 * Describes a direction as one of five kinds (coordinates in a frame, the line from an origin to a
 * target, a rotated direction, a cross product or a ground track) and delivers it as a vector. A
 * setter drops the previous description, stores its own copies of the new parts and marks the
 * direction as not evaluated. A query first resolves a named reference and then evaluates: the
 * parts are checked, the reference frame is settled and the direction is found to be static or
 * dynamic. A static result is kept in m_refFrameDirection, while a dynamic one is computed anew
 * for the time asked. Rotated and cross product directions own further directions, so copying,
 * evaluation, computation and comparison recurse through them.
 */
#include "DirectionDefinition.h"

#include <cmath>

#include "BlockHandler.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "ModuleRegistryIF.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {


const char* const CANNOT_EVALUATE = "Cannot evaluate direction definition";

// Copies the object behind the pointer, not the pointer, so that two directions do not share a
// part; a null source gives null. The copy is built as a T, so T has to be the concrete class.
// With T = DirectionDefinition this runs the copy constructor below and so duplicates the whole
// tree of nested directions.
template <class T>
std::unique_ptr<T> deepCopy(const std::unique_ptr<T>& source)
{
    return source != nullptr ? std::make_unique<T>(*source) : nullptr;
}

} // namespace

// The messages for one kind of direction pair, which let evaluateDirectionPair serve both rotated
// and cross product directions. The two tables in checkEvaluation fill the fields by position: as
// all of them are plain strings, a text put in the wrong place still compiles and only shows up as
// a misleading message.
struct DirectionDefinition::DirectionPairTexts_s {
    const char* firstMissing;
    const char* inFirst;
    const char* secondMissing;
    const char* inSecond;
    const char* gettingFirstFrame;
    const char* firstFrameUndefined;
    const char* gettingSecondFrame;
    const char* secondFrameUndefined;
    const char* incompatibleFrames;
    const char* inDefinition;
    const char* gettingFirst;
    const char* gettingSecond;
};

// The registry is dereferenced while the members are initialised, so it must not be null. It is
// also kept, because computeGroundTrack needs it to build a temporary position, and so has to
// outlive this direction.
DirectionDefinition::DirectionDefinition(const ModuleRegistryIF* registry)
    : NamedReference(registry), MessageHandlerIF(registry), m_environmentHandler(registry->getEnvironmentHandler()),
      m_moduleRegistry(registry)
{
    setMessagePrefix("DirectionDefinition");
}

// The bases and the two environment members are initialised here and the rest comes from
// copyContent, which the assignment operator uses too. A new member has to be added there, or
// copies silently lose it.
DirectionDefinition::DirectionDefinition(const DirectionDefinition& source)
    : NamedReference(source), MessageHandlerIF(source), m_environmentHandler(source.m_environmentHandler),
      m_moduleRegistry(source.m_moduleRegistry)
{
    copyContent(source);
}

// Defaulted in this source file, where SurfaceDefinition.h is included, because destroying a
// unique_ptr needs the complete type of what it owns.
DirectionDefinition::~DirectionDefinition() = default;

DirectionDefinition& DirectionDefinition::operator=(const DirectionDefinition& source)
{
    if (this == &source) {
        return *this;
    }
    // A hand-written assignment does not assign the bases by itself, and copyContent covers only
    // the members of this class, so both bases have to be assigned explicitly.
    NamedReference::operator=(source);
    MessageHandlerIF::operator=(source);
    copyContent(source);
    return *this;
}

// The owned definitions are copied before the own ones are released, so that a source owned
// by this direction survives the copy.
void DirectionDefinition::copyContent(const DirectionDefinition& source)
{
    std::unique_ptr<PositionDefinition> originPosition = deepCopy(source.m_originPosition);
    std::unique_ptr<PositionDefinition> targetPosition = deepCopy(source.m_targetPosition);
    std::unique_ptr<DirectionDefinition> directionAxis = deepCopy(source.m_directionAxis);
    std::unique_ptr<DirectionDefinition> rotationAxis = deepCopy(source.m_rotationAxis);
    std::unique_ptr<DirectionDefinition> directionVector1 = deepCopy(source.m_directionVector1);
    std::unique_ptr<DirectionDefinition> directionVector2 = deepCopy(source.m_directionVector2);
    std::unique_ptr<PositionDefinition> observerPosition = deepCopy(source.m_observerPosition);
    std::unique_ptr<SurfaceDefinition> targetSurface = deepCopy(source.m_targetSurface);
    m_environmentHandler = source.m_environmentHandler;
    m_moduleRegistry = source.m_moduleRegistry;
    m_referenceFrame = source.m_referenceFrame;
    m_directionType = source.m_directionType;
    m_inputDirectionType = source.m_inputDirectionType;
    m_coordinatesType = source.m_coordinatesType;
    m_coordinatesFrame = source.m_coordinatesFrame;
    MathUtils::copyVect(source.m_coordinates, m_coordinates);
    m_latitude = source.m_latitude;
    m_longitude = source.m_longitude;
    m_originPosition = std::move(originPosition);
    m_targetPosition = std::move(targetPosition);
    m_isDerivative = source.m_isDerivative;
    m_directionAxis = std::move(directionAxis);
    m_rotationAxis = std::move(rotationAxis);
    m_rotationAngle = source.m_rotationAngle;
    m_directionVector1 = std::move(directionVector1);
    m_directionVector2 = std::move(directionVector2);
    m_observerPosition = std::move(observerPosition);
    m_targetSurface = std::move(targetSurface);
    MathUtils::copyVect(source.m_refFrameDirection, m_refFrameDirection);
}

// ---------------------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------------------

void DirectionDefinition::releaseDefinitions()
{
    // All the owned parts go, whatever the kind was, so that afterwards only the parts of the new
    // kind exist and a missing one is recognised by its null pointer. Plain values such as
    // m_rotationAngle and m_isDerivative stay behind; apart from being copied along, they are read
    // only while their own kind is in force.
    m_originPosition.reset();
    m_targetPosition.reset();
    m_directionAxis.reset();
    m_rotationAxis.reset();
    m_directionVector1.reset();
    m_directionVector2.reset();
    m_observerPosition.reset();
    m_targetSurface.reset();
}

// Common end of the setters' preparation. Clearing the evaluated mark makes the next query check
// the new content instead of using the old result. The kind is stored twice because
// evaluateDirectionPair may later change m_directionType, while m_inputDirectionType keeps what
// was set. A reference frame of 0 stands for "not known yet" and is filled in by the evaluation;
// kinds whose evaluation does not determine a frame have to pass the real one here.
void DirectionDefinition::setKind(DirectionType_e kind, EnvironmentIF::ReferenceFrame_e referenceFrame)
{
    m_referenceFrame = referenceFrame;
    m_directionType = kind;
    m_inputDirectionType = kind;
    resetIsEvaluated();
}

// The vector is stored as given and need not have unit length, as evaluateCoordinates normalises
// it later. The frame number is not checked here either: an unknown one makes the evaluation fail,
// not this call.
void DirectionDefinition::setCoordinates(const double* coordinates, int32_t frame)
{
    releaseDefinitions();
    setKind(COORDINATES, static_cast<EnvironmentIF::ReferenceFrame_e>(0));
    m_coordinatesFrame = frame;
    m_coordinatesType = CARTESIAN;
    MathUtils::copyVect(coordinates, m_coordinates);
}

// Only the angles are stored. m_coordinates keeps its previous content until evaluateCoordinates
// derives the vector from them, so it must not be read before the evaluation. Note the order of
// the arguments: longitude comes first here, whereas getCoordinates returns latitude first.
void DirectionDefinition::setCoordinates(double longitude, double latitude, int32_t frame)
{
    releaseDefinitions();
    setKind(COORDINATES, static_cast<EnvironmentIF::ReferenceFrame_e>(0));
    m_coordinatesFrame = frame;
    m_coordinatesType = SPHERICAL;
    m_longitude = longitude;
    m_latitude = latitude;
}

// Translates a frame name into the number that the other setters take, and reports a name that the
// environment does not know. Both callers do this before they change anything, so after a failure
// the direction still has its former content.
bool DirectionDefinition::findCoordinatesFrame(const std::string& frameName, int& frame) const
{
    if (!m_environmentHandler->getEnvFrameId(frameName, frame)) {
        reportError("Missing frame " + frameName + " to set direction definition coordinates", 0.0);
        reportInfo("Frame " + frameName + " is not part of the environment setup", 0.0);
        return false;
    }
    return true;
}

bool DirectionDefinition::setCoordinates(const double* coordinates, const std::string& frameName)
{
    int frame = -1;
    if (!findCoordinatesFrame(frameName, frame)) {
        return false;
    }
    // The frame is an int by now, so this selects the overload taking a number and does not call
    // itself again.
    setCoordinates(coordinates, frame);
    return true;
}

bool DirectionDefinition::setCoordinates(double longitude, double latitude, const std::string& frameName)
{
    int frame = -1;
    if (!findCoordinatesFrame(frameName, frame)) {
        return false;
    }
    setCoordinates(longitude, latitude, frame);
    return true;
}

// With isDerivative set, the direction is formed from the velocities of the two positions instead
// of from their places, which checkOriginTargetObjects allows only when both are objects.
void DirectionDefinition::setOriginTarget(const PositionDefinition& origin, const PositionDefinition& target,
                                          bool isDerivative)
{
    // The copies are made before anything is released because an argument may be a part that this
    // direction owns; released first, it would be gone before it could be copied. It also leaves
    // the direction unchanged when a copy throws.
    auto originCopy = std::make_unique<PositionDefinition>(origin);
    auto targetCopy = std::make_unique<PositionDefinition>(target);
    releaseDefinitions();
    // The frame is given at once as INERTIAL because evaluateOriginTarget does not set one, and a
    // frame of 0 would make a rotated or cross product direction built on this one fail.
    setKind(ORIGIN_TARGET, EnvironmentIF::INERTIAL);
    m_originPosition = std::move(originCopy);
    m_targetPosition = std::move(targetCopy);
    m_isDerivative = isDerivative;
}

void DirectionDefinition::setRotatedDirVec(const DirectionDefinition& directionAxis,
                                           const DirectionDefinition& rotationAxis, double rotationAngle)
{
    // Copying first also allows this direction itself to be passed as an argument: its present
    // content becomes the axis of the new, rotated direction. After releaseDefinitions and setKind
    // there would be nothing useful left to copy.
    auto axisCopy = std::make_unique<DirectionDefinition>(directionAxis);
    auto rotationCopy = std::make_unique<DirectionDefinition>(rotationAxis);
    releaseDefinitions();
    setKind(ROTATED_DIR_VEC, static_cast<EnvironmentIF::ReferenceFrame_e>(0));
    m_directionAxis = std::move(axisCopy);
    m_rotationAxis = std::move(rotationCopy);
    m_rotationAngle = rotationAngle;
}

// The order of the two matters, since swapping the factors of a cross product reverses the result.
void DirectionDefinition::setCrossDirVec(const DirectionDefinition& first, const DirectionDefinition& second)
{
    auto firstCopy = std::make_unique<DirectionDefinition>(first);
    auto secondCopy = std::make_unique<DirectionDefinition>(second);
    releaseDefinitions();
    setKind(CROSS_DIR_VEC, static_cast<EnvironmentIF::ReferenceFrame_e>(0));
    m_directionVector1 = std::move(firstCopy);
    m_directionVector2 = std::move(secondCopy);
}

void DirectionDefinition::setGTrackDirVec(const PositionDefinition& observer, const SurfaceDefinition& surface)
{
    auto observerCopy = std::make_unique<PositionDefinition>(observer);
    auto surfaceCopy = std::make_unique<SurfaceDefinition>(surface);
    releaseDefinitions();
    // As for an origin and target direction, evaluateGroundTrack sets no frame, so INERTIAL has to
    // be stored here.
    setKind(GTRACK_DIR_VEC, EnvironmentIF::INERTIAL);
    m_observerPosition = std::move(observerCopy);
    m_targetSurface = std::move(surfaceCopy);
}

// ---------------------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------------------

bool DirectionDefinition::getReferenceFrame(EnvironmentIF::ReferenceFrame_e& referenceFrame)
{
    // For coordinates and for direction pairs the frame is known only after the evaluation, so it
    // cannot simply be handed out. On failure the caller's variable keeps its value.
    if (!resolveAndEvaluate()) {
        return false;
    }
    referenceFrame = m_referenceFrame;
    return true;
}

bool DirectionDefinition::getDirectionType(DirectionType_e& directionType)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    directionType = m_directionType;
    return true;
}

// Shared guard of the parameter getters. The sense is reversed: true means that the getter has to
// stop, either because the direction could not be evaluated or because it is of another kind. The
// comparison comes after the evaluation on purpose, as that is when the kind becomes final.
bool DirectionDefinition::refuseKind(DirectionType_e kind, const char* errorText)
{
    if (!resolveAndEvaluate()) {
        return true;
    }
    if (m_directionType != kind) {
        reportError(errorText, 0.0);
        reportInfo("Direction type incompatible with request", 0.0);
        return true;
    }
    return false;
}

bool DirectionDefinition::getCoordinates(CoordinatesType_e& coordinatesType, int32_t& frame, double* coordinates,
                                         double& latitude, double& longitude)
{
    if (refuseKind(COORDINATES, "Cannot get coordinates parameters")) {
        return false;
    }
    coordinatesType = m_coordinatesType;
    frame = m_coordinatesFrame;
    // These are the evaluated coordinates, not necessarily the ones that were set: (0, 3, 4) comes
    // back as (0, 0.6, 0.8), and for spherical input this is the vector derived from the angles.
    // Latitude and longitude describe the direction only when the type returned is SPHERICAL.
    MathUtils::copyVect(m_coordinates, coordinates);
    latitude = m_latitude;
    longitude = m_longitude;
    return true;
}

bool DirectionDefinition::getOriginTarget(PositionDefinition& origin, PositionDefinition& target, bool& isDerivative)
{
    if (refuseKind(ORIGIN_TARGET, "Cannot get origin and target parameters")) {
        return false;
    }
    if (m_originPosition != nullptr) {
        origin = *m_originPosition;
    }
    if (m_targetPosition != nullptr) {
        target = *m_targetPosition;
    }
    isDerivative = m_isDerivative;
    return true;
}

bool DirectionDefinition::getRotatedDirVec(DirectionDefinition& directionAxis, DirectionDefinition& rotationAxis,
                                           double& rotationAngle)
{
    if (refuseKind(ROTATED_DIR_VEC, "Cannot get rotated direction vector parameters")) {
        return false;
    }
    if (m_directionAxis != nullptr) {
        directionAxis = *m_directionAxis;
    }
    if (m_rotationAxis != nullptr) {
        rotationAxis = *m_rotationAxis;
    }
    rotationAngle = m_rotationAngle;
    return true;
}

bool DirectionDefinition::getCrossDirVec(DirectionDefinition& first, DirectionDefinition& second)
{
    if (refuseKind(CROSS_DIR_VEC, "Cannot get cross product direction vector parameters")) {
        return false;
    }
    if (m_directionVector1 != nullptr) {
        first = *m_directionVector1;
    }
    if (m_directionVector2 != nullptr) {
        second = *m_directionVector2;
    }
    return true;
}

bool DirectionDefinition::getDirection(double* direction)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    // A dynamic direction has no value without a time, and its m_refFrameDirection may hold the
    // result of earlier content, so it is refused here. Callers that cannot tell which case they
    // have should use the overload with a time, which serves both.
    if (getIsDynamic()) {
        reportError("Cannot compute static direction vector", 0.0);
        reportInfo("Direction definition is dynamic", 0.0);
        return false;
    }
    MathUtils::copyVect(m_refFrameDirection, direction);
    return true;
}

// ---------------------------------------------------------------------------------------
// Direction at a time
// ---------------------------------------------------------------------------------------

bool DirectionDefinition::getDirection(double time, double* direction)
{
    // Resolution and evaluation are called one by one, rather than through resolveAndEvaluate, so
    // that each failure gets its own message. The order is fixed: a reference has to receive its
    // content before that content can be evaluated.
    if (!resolveReference()) {
        reportError("DirectionDefinition::getDirection ->  Cannot resolve reference", 0.0);
        return false;
    }
    if (!evaluateDefinition()) {
        reportError("DirectionDefinition::getDirection ->  Cannot evaluate definition", 0.0);
        return false;
    }
    // The time plays no part for a static direction, whose vector was already worked out by the
    // evaluation.
    if (!getIsDynamic()) {
        return getDirection(direction);
    }
    return computeDirection(time, direction);
}

// Computes a dynamic direction and relies on a successful evaluation before the call: the owned
// parts are dereferenced without a null check, and the coordinates are taken to be normalised
// already.
bool DirectionDefinition::computeDirection(double time, double* direction)
{
    switch (m_directionType) {
    case COORDINATES: {
        double attitude[3][3];
        if (!m_environmentHandler->getFrameAttitude(time, m_coordinatesFrame, attitude)) {
            reportError("Getting coordinates frame attitude to compute direction", 0.0);
            return false;
        }
        // The attitude matrix takes the vector from its own frame into the reference frame. It has
        // to be fetched for each time, which is exactly what makes such a direction dynamic.
        MathUtils::multiplyMV(attitude, m_coordinates, direction);
        MathUtils::normaliseVector(direction);
        return true;
    }
    case ORIGIN_TARGET:
        return computeOriginTarget(time, direction);
    case ROTATED_DIR_VEC:
        return computeDirectionPair(time, m_directionAxis.get(), m_rotationAxis.get(),
                                    "In direction axis of direction definition",
                                    "In rotation axis of direction definition", direction);
    case CROSS_DIR_VEC:
        return computeDirectionPair(time, m_directionVector1.get(), m_directionVector2.get(),
                                    "In first direction vector of direction definition",
                                    "In second direction vector of direction definition", direction);
    case GTRACK_DIR_VEC:
        return computeGroundTrack(time, direction);
    default:
        reportFatal("Unsupported direction type to compute direction", 0.0);
        return false;
    }
}

// Velocities are available per object only, so the position has to yield an object number first;
// if it does not, the environment is not asked. Nothing is reported here, because the callers know
// whose velocity was wanted.
bool DirectionDefinition::getObjectVelocity(double time, PositionDefinition& position, double* velocity)
{
    int32_t object = -1;
    return position.getObject(object) && m_environmentHandler->getObjectVelocity(time, object, velocity);
}

bool DirectionDefinition::computeOriginTarget(double time, double* direction)
{
    double origin[3];
    double target[3];
    // In the derivative case the two arrays hold velocities instead of positions, and the same
    // final step then gives the direction of the relative velocity.
    if (m_isDerivative) {
        if (!getObjectVelocity(time, *m_originPosition, origin)) {
            reportError("In origin velocity of direction definition", 0.0);
            return false;
        }
        if (!getObjectVelocity(time, *m_targetPosition, target)) {
            reportError("In target velocity of direction definition", 0.0);
            return false;
        }
    } else {
        if (!m_originPosition->getPosition(time, origin)) {
            reportError("In origin position of direction definition", 0.0);
            return false;
        }
        if (!m_targetPosition->getPosition(time, target)) {
            reportError("In target position of direction definition", 0.0);
            return false;
        }
    }
    MathUtils::directionVector(origin, target, direction);
    return true;
}

// Asks both parts for their direction at the same time and combines them. One of them may well be
// static, since it then returns its fixed vector whatever the time; this is how a fixed rotation
// axis works with a moving direction axis.
bool DirectionDefinition::computeDirectionPair(double time, DirectionDefinition* first, DirectionDefinition* second,
                                               const char* firstText, const char* secondText, double* direction)
{
    double firstDirection[3];
    double secondDirection[3];
    if (!first->getDirection(time, firstDirection)) {
        reportError(firstText, 0.0);
        return false;
    }
    if (!second->getDirection(time, secondDirection)) {
        reportError(secondText, 0.0);
        return false;
    }
    combine(firstDirection, secondDirection, direction);
    return true;
}

// Chooses the operation by m_directionType, so it must be called while that still holds the pair's
// own kind; any kind other than ROTATED_DIR_VEC gives the cross product. The result is normalised
// because a product seldom has unit length: (1, 0, 0) and (0, 2, 0) give a vector of length 2,
// which is brought to length 1.
void DirectionDefinition::combine(const double* first, const double* second, double* direction) const
{
    if (m_directionType == ROTATED_DIR_VEC) {
        MathUtils::rotateVector(first, second, m_rotationAngle, direction);
    } else {
        MathUtils::crossProduct(first, second, direction);
    }
    MathUtils::normaliseVector(direction);
}

// The observer's velocity relative to the surface's centre, less the velocity that the
// surface's rotation gives the point below the observer (measured from the centre).
bool DirectionDefinition::computeGroundTrack(double time, double* direction)
{
    double observer[3];
    if (!m_observerPosition->getPosition(time, observer)) {
        reportError("In observer position of observer definition", 0.0);
        return false;
    }
    double observerVelocity[3];
    if (!getObjectVelocity(time, *m_observerPosition, observerVelocity)) {
        reportError("In observer velocity of direction definition", 0.0);
        return false;
    }
    double subPoint[3];
    if (!m_targetSurface->getSubSCPoint(time, observer, subPoint, nullptr)) {
        reportError("In sub spacecraft point calculation of direction definition", 0.0);
        return false;
    }
    PositionDefinition centre(m_moduleRegistry);
    int32_t centreObject = -1;
    double rotationRate[3];
    // The order of the conditions counts: getOrigin fills the centre, getObject takes the object
    // number from it, and only with that number can the rotation rate be asked for. The same
    // number serves for the centre's position and velocity below.
    if (!m_targetSurface->getOrigin(centre) || !centre.getObject(centreObject) ||
        !m_environmentHandler->getObjectRotationRate(time, centreObject, rotationRate)) {
        reportError("In target rotation rate of direction definition", 0.0);
        return false;
    }
    double centrePosition[3];
    double centreVelocity[3];
    if (!m_environmentHandler->getObjectPosition(time, centreObject, centrePosition) ||
        !m_environmentHandler->getObjectVelocity(time, centreObject, centreVelocity)) {
        reportError("In target centre motion of direction definition", 0.0);
        return false;
    }
    // The rate arrives in degrees, but the cross product gives a velocity only for radians. For
    // example, 0.01 about z becomes about 0.0001745, so a point 1000 from the centre along x moves
    // at about 0.1745 along y; unscaled it would be 10.
    MathUtils::scaleVector(rotationRate, MathUtils::DEG_TO_RAD, rotationRate);
    double fromCentre[3];
    MathUtils::vecDiff(centrePosition, subPoint, fromCentre);
    double surfaceVelocity[3];
    MathUtils::crossProduct(rotationRate, fromCentre, surfaceVelocity);
    for (int i = 0; i < 3; i++) {
        // With an observer velocity of (7, 0, 0), a centre velocity of (1, 0, 0) and a surface
        // velocity of (0, 0.5, 0) this gives (6, -0.5, 0), which is about (0.997, -0.083, 0) once
        // normalised.
        direction[i] = observerVelocity[i] - centreVelocity[i] - surfaceVelocity[i];
    }
    MathUtils::normaliseVector(direction);
    return true;
}

// ---------------------------------------------------------------------------------------
// Equality
// ---------------------------------------------------------------------------------------

bool DirectionDefinition::checkIfEqual(DirectionDefinition& other, bool& equal)
{
    // The return value tells only whether the two could be compared; the answer itself is in
    // equal, which is to be read only after true. Both sides are evaluated first because frame,
    // kind and coordinates are settled by the evaluation.
    if (!resolveAndEvaluate() || !other.resolveAndEvaluate()) {
        return false;
    }
    if (m_environmentHandler != other.m_environmentHandler || m_referenceFrame != other.m_referenceFrame ||
        m_directionType != other.m_directionType) {
        equal = false;
        return true;
    }
    // Static vectors are compared exactly, without a tolerance, so a difference in the last digit
    // is enough to make them unequal, and so is a NaN component. Matching vectors do not settle
    // the matter yet: the definitions behind them are still compared below.
    if (!getIsDynamic() && !other.getIsDynamic()) {
        for (int i = 0; i < 3; i++) {
            if (!(m_refFrameDirection[i] == other.m_refFrameDirection[i])) {
                equal = false;
                return true;
            }
        }
    }
    return checkKindEqual(other, equal);
}

// Compares the parameters of the kind that both sides share, which the caller has already made
// sure of. Nested definitions are compared by their own checkIfEqual, and when one of those cannot
// be carried out, this returns false and leaves equal as it was.
bool DirectionDefinition::checkKindEqual(DirectionDefinition& other, bool& equal)
{
    bool firstEqual = false;
    bool secondEqual = false;
    switch (m_directionType) {
    case COORDINATES:
        // The coordinates are normalised by now, so (2, 0, 0) and (5, 0, 0) in the same frame are
        // equal. Spherical input is compared through the vector derived from it, which is why
        // neither the angles nor the coordinates type appear here.
        equal = m_coordinatesFrame == other.m_coordinatesFrame && m_coordinates[0] == other.m_coordinates[0] &&
                m_coordinates[1] == other.m_coordinates[1] && m_coordinates[2] == other.m_coordinates[2];
        return true;
    case ORIGIN_TARGET:
        if (!m_originPosition->checkIfEqual(*other.m_originPosition, firstEqual) ||
            !m_targetPosition->checkIfEqual(*other.m_targetPosition, secondEqual)) {
            return false;
        }
        equal = firstEqual && secondEqual && m_isDerivative == other.m_isDerivative;
        return true;
    case ROTATED_DIR_VEC:
        if (!m_directionAxis->checkIfEqual(*other.m_directionAxis, firstEqual) ||
            !m_rotationAxis->checkIfEqual(*other.m_rotationAxis, secondEqual)) {
            return false;
        }
        equal = firstEqual && secondEqual && m_rotationAngle == other.m_rotationAngle;
        return true;
    case CROSS_DIR_VEC:
        // The vectors are compared place by place, so two cross products with swapped factors are
        // unequal, as their opposite results require.
        if (!m_directionVector1->checkIfEqual(*other.m_directionVector1, firstEqual) ||
            !m_directionVector2->checkIfEqual(*other.m_directionVector2, secondEqual)) {
            return false;
        }
        equal = firstEqual && secondEqual;
        return true;
    case GTRACK_DIR_VEC:
        if (!m_observerPosition->checkIfEqual(*other.m_observerPosition, firstEqual) ||
            !m_targetSurface->checkIfEqual(*other.m_targetSurface, secondEqual)) {
            return false;
        }
        equal = firstEqual && secondEqual;
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------
// Resolution and evaluation
// ---------------------------------------------------------------------------------------

bool DirectionDefinition::resolveReference()
{
    // Gives a direction that is only a name the content of the definition with that name; one that
    // needs no resolution is left alone and counts as a success. Without a block handler no lookup
    // is possible, and a null result is passed on with the name.
    std::string name;
    if (!needsResolution(name)) {
        return true;
    }
    // The scope has to be a named local variable: it then lasts until the return and covers both
    // the lookup and the copying.
    ResolutionScope scope(*this);
    DirectionDefinition* found = m_blockHandler != nullptr ? m_blockHandler->getDirectionDefinition(name) : nullptr;
    return resolveAsCopyOf(*this, found, name, "direction", *this);
}

// Evaluates once and remembers the success until a setter clears the mark through setKind. A
// failure is not remembered, so the next query tries again and reports the problem again.
bool DirectionDefinition::evaluateDefinition()
{
    if (getIsEvaluated()) {
        return true;
    }
    ResolutionScope scope(*this);
    if (!checkEvaluation()) {
        resetIsEvaluated();
        return false;
    }
    setIsEvaluated(true);
    return true;
}

bool DirectionDefinition::checkEvaluation()
{
    static const DirectionPairTexts_s ROTATED_TEXTS = {
        "Direction axis has not been defined",
        "In direction axis of direction definition",
        "Rotation axis has not been defined",
        "In rotation axis of direction definition",
        "Getting direction axis reference frame",
        "Direction axis reference frame is undefined",
        "Getting rotation axis reference frame",
        "Rotation axis reference frame is undefined",
        "Incompatible reference frames for direction axes",
        "In definition of rotated direction vector",
        "Getting direction axis",
        "Getting rotation axis",
    };
    static const DirectionPairTexts_s CROSS_TEXTS = {
        "First direction vector has not been defined",
        "In first direction vector of direction definition",
        "Second direction vector has not been defined",
        "In second direction vector of direction definition",
        "Getting first direction vector reference frame",
        "First direction vector reference frame is undefined",
        "Getting second direction vector reference frame",
        "Second direction vector reference frame is undefined",
        "Incompatible reference frames for direction vectors",
        "In definition of cross product direction vector",
        "Getting first direction vector",
        "Getting second direction vector",
    };
    switch (m_directionType) {
    case COORDINATES:
        return evaluateCoordinates();
    case ORIGIN_TARGET:
        return evaluateOriginTarget();
    case ROTATED_DIR_VEC:
        return evaluateDirectionPair(m_directionAxis.get(), m_rotationAxis.get(), ROTATED_TEXTS);
    case CROSS_DIR_VEC:
        return evaluateDirectionPair(m_directionVector1.get(), m_directionVector2.get(), CROSS_TEXTS);
    case GTRACK_DIR_VEC:
        return evaluateGroundTrack();
    default:
        reportFatal("Unsupported direction type for direction evaluation", 0.0);
        return false;
    }
}

// Settles the frame, the unit vector and the static or dynamic state of a coordinates direction.
// Everything is derived from the stored input, and normalising a vector that already has unit
// length does no harm, so it may run repeatedly.
bool DirectionDefinition::evaluateCoordinates()
{
    if (!m_environmentHandler->getEnvFrameRefFrame(m_coordinatesFrame, m_referenceFrame)) {
        reportInfo("Getting coordinates reference frame for direction evaluation", 0.0);
        return false;
    }
    if (m_coordinatesType == CARTESIAN) {
        MathUtils::normaliseVector(m_coordinates);
    } else if (m_coordinatesType == SPHERICAL) {
        MathUtils::anglesToVector(m_longitude, m_latitude, m_coordinates);
        MathUtils::normaliseVector(m_coordinates);
    } else {
        reportFatal("Unsupported coordinates type for direction evaluation", 0.0);
        return false;
    }
    bool isDynamic = false;
    if (!m_environmentHandler->getEnvFrameIsDynamic(m_coordinatesFrame, isDynamic)) {
        reportInfo("Checking if coordinates frame is dynamic", 0.0);
        return false;
    }
    setIsDynamic(isDynamic);
    // For a moving frame the work ends here, because its attitude depends on the time and is
    // applied by computeDirection. For a fixed frame the attitude is fetched without a time and
    // the result is stored once and for all.
    if (isDynamic) {
        return true;
    }
    double attitude[3][3];
    if (!m_environmentHandler->getFrameAttitude(m_coordinatesFrame, attitude)) {
        reportInfo("Getting coordinates frame attitude matrix for non-dynamic direction", 0.0);
        return false;
    }
    MathUtils::multiplyMV(attitude, m_coordinates, m_refFrameDirection);
    return true;
}

// Checks both positions before their types are asked for. There is no static result for this kind:
// once the checks pass it is always dynamic, and so can be read only through getDirection with a
// time.
bool DirectionDefinition::evaluateOriginTarget()
{
    if (m_originPosition == nullptr) {
        reportError(CANNOT_EVALUATE, 0.0);
        reportInfo("Origin position has not been defined", 0.0);
        return false;
    }
    if (!m_originPosition->resolveAndEvaluate()) {
        reportInfo("In origin position of direction definition", 0.0);
        return false;
    }
    if (m_targetPosition == nullptr) {
        reportError(CANNOT_EVALUATE, 0.0);
        return false;
    }
    if (!m_targetPosition->resolveAndEvaluate()) {
        reportInfo("In target position of direction definition", 0.0);
        return false;
    }
    PositionDefinition::PositionType_e originType = PositionDefinition::UNDEFINED;
    if (!m_originPosition->getPositionType(originType)) {
        reportInfo("Getting origin position type", 0.0);
        return false;
    }
    PositionDefinition::PositionType_e targetType = PositionDefinition::UNDEFINED;
    if (!m_targetPosition->getPositionType(targetType)) {
        reportInfo("Getting target position type", 0.0);
        return false;
    }
    if (!checkOriginTargetObjects(originType, targetType)) {
        return false;
    }
    setIsDynamic(true);
    return true;
}

bool DirectionDefinition::checkOriginTargetObjects(PositionDefinition::PositionType_e originType,
                                                   PositionDefinition::PositionType_e targetType)
{
    // Two equal objects would leave no line between them: origin 3 and target 3 are refused, while
    // 3 and 5 pass. The comparison needs two object numbers, so pairs with any other position type
    // are not tested for coinciding.
    if (originType == PositionDefinition::OBJECT && targetType == PositionDefinition::OBJECT) {
        int32_t originObject = -1;
        if (!m_originPosition->getObject(originObject)) {
            reportInfo("Getting origin object", 0.0);
            return false;
        }
        int32_t targetObject = -1;
        if (!m_targetPosition->getObject(targetObject)) {
            reportInfo("Getting target object", 0.0);
            return false;
        }
        if (originObject == targetObject) {
            reportError(CANNOT_EVALUATE, 0.0);
            reportInfo("Origin and target objects are the same", 0.0);
            return false;
        }
    }
    // A derivative direction needs velocities, and getObjectVelocity can find those only through
    // an object number. Checking it here makes a wrong definition fail at evaluation instead of at
    // the first time asked for.
    if (m_isDerivative && originType != PositionDefinition::OBJECT) {
        reportError("Cannot evaluate derivative direction definition", 0.0);
        reportInfo("Origin position is not of type OBJECT", 0.0);
        return false;
    }
    if (m_isDerivative && targetType != PositionDefinition::OBJECT) {
        reportError("Cannot evaluate derivative direction definition", 0.0);
        reportInfo("Target position is not of type OBJECT", 0.0);
        return false;
    }
    return true;
}

// Evaluates the parts of a rotated or cross product direction, makes sure that they share a
// defined reference frame and, when both are static, works out the result at once. Each part is
// tested for null before it is used, and the texts name the part that failed.
bool DirectionDefinition::evaluateDirectionPair(DirectionDefinition* first, DirectionDefinition* second,
                                                const DirectionPairTexts_s& texts)
{
    if (first == nullptr) {
        reportError(CANNOT_EVALUATE, 0.0);
        reportInfo(texts.firstMissing, 0.0);
        return false;
    }
    if (!first->resolveAndEvaluate()) {
        reportInfo(texts.inFirst, 0.0);
        return false;
    }
    if (second == nullptr) {
        reportError(CANNOT_EVALUATE, 0.0);
        reportInfo(texts.secondMissing, 0.0);
        return false;
    }
    if (!second->resolveAndEvaluate()) {
        reportInfo(texts.inSecond, 0.0);
        return false;
    }
    EnvironmentIF::ReferenceFrame_e firstFrame = static_cast<EnvironmentIF::ReferenceFrame_e>(0);
    if (!first->getReferenceFrame(firstFrame)) {
        reportInfo(texts.gettingFirstFrame, 0.0);
        return false;
    }
    // 0 is the value that setKind stores for a frame not yet known. It is tested for each part on
    // its own because two undefined frames would otherwise pass the comparison below as equal.
    if (firstFrame == 0) {
        reportError(CANNOT_EVALUATE, 0.0);
        reportInfo(texts.firstFrameUndefined, 0.0);
        return false;
    }
    EnvironmentIF::ReferenceFrame_e secondFrame = static_cast<EnvironmentIF::ReferenceFrame_e>(0);
    if (!second->getReferenceFrame(secondFrame)) {
        reportInfo(texts.gettingSecondFrame, 0.0);
        return false;
    }
    if (secondFrame == 0) {
        reportError(CANNOT_EVALUATE, 0.0);
        reportInfo(texts.secondFrameUndefined, 0.0);
        return false;
    }
    // The vectors are combined component by component, which makes sense only when both refer to
    // the same axes. No conversion is attempted.
    if (firstFrame != secondFrame) {
        reportError(CANNOT_EVALUATE, 0.0);
        reportInfo(texts.incompatibleFrames, 0.0);
        reportInfo(texts.inDefinition, 0.0);
        return false;
    }
    m_referenceFrame = firstFrame;
    // One moving part is enough to make the result move. The kind then stays as it is, so that
    // computeDirection can combine the parts for each time.
    if (first->getIsDynamic() || second->getIsDynamic()) {
        setIsDynamic(true);
        return true;
    }
    // The mark may still be set from earlier content, and then getDirection without a time would
    // refuse the fixed result.
    resetIsDynamic();
    double firstDirection[3];
    if (!first->getDirection(firstDirection)) {
        reportInfo(texts.gettingFirst, 0.0);
        return false;
    }
    double secondDirection[3];
    if (!second->getDirection(secondDirection)) {
        reportInfo(texts.gettingSecond, 0.0);
        return false;
    }
    // This has to come before the change of kind below, because combine reads m_directionType:
    // with COORDINATES already stored, a rotated direction would be computed as a cross product.
    combine(firstDirection, secondDirection, m_refFrameDirection);
    // The pair now counts as a fixed vector, so getDirectionType answers COORDINATES and the
    // getters for rotated and cross product parameters refuse it. The kind that was set remains in
    // m_inputDirectionType.
    m_directionType = COORDINATES;
    return true;
}

// Only checks that both parts exist and can be evaluated. The result depends on motion and
// rotation at a given time, so the direction is always dynamic and the vector is left to
// computeGroundTrack.
bool DirectionDefinition::evaluateGroundTrack()
{
    if (m_observerPosition == nullptr) {
        reportError("Cannot evaluate observer position", 0.0);
        reportInfo("Observer position has not been defined", 0.0);
        return false;
    }
    if (!m_observerPosition->resolveAndEvaluate()) {
        reportInfo("In observer position of observer definition", 0.0);
        return false;
    }
    if (m_targetSurface == nullptr) {
        reportError("Cannot evaluate target surface", 0.0);
        reportInfo("Target surface has not been defined", 0.0);
        return false;
    }
    if (!m_targetSurface->resolveAndEvaluate()) {
        reportInfo("In target surface of target definition", 0.0);
        return false;
    }
    setIsDynamic(true);
    return true;
}

} // namespace orvo
