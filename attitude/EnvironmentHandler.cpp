/*
 * Answers requests for positions, velocities, rotation rates, attitudes and constants of the
 * configured objects and frames, and converts vectors between them. A set-up is checked and stored
 * first, then initialise reads the parameters, builds one element per object or frame and fills
 * the sample buffers; replacing the set-up or the implementation calls for a new initialise. The
 * timed getters meet in getElementValue, which serves an element from its cached value, its buffer
 * or the environment implementation. Position errors are interpolated from the metadata and added
 * to the copy handed out, not to the cached value. Lookups by name or index need only the set-up.
 */
#include "EnvironmentHandler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "MathUtils.h"
#include "PolynomialUtils.h"
#include "StringUtils.h"

namespace orvo {

using namespace ConfigDefinitions;
using TimelineDefinitions::PositionError_s;
using TimelineDefinitions::PositionErrorCase_s;

namespace {

using MatrixRow = double[3];

// The nine values of a matrix element, row by row, as a 3 x 3 matrix.
MatrixRow* asMatrix(double* values) { return reinterpret_cast<MatrixRow*>(values); }

// Ids are plain ints in which -1 stands for none, so the sign is tested before the unsigned cast.
// With three records, 0 to 2 pass while -1 and 3 fail; an empty list accepts no index.
template <typename Record>
bool inRange(int index, const std::vector<Record>& list)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// The index of the first record of that name under the case rule; false for an empty name.
template <typename Record>
bool findByName(const std::vector<Record>& records, const std::string& name, bool caseSensitive, int& id)
{
    if (name.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < records.size(); i++) {
        if (StringUtils::equals(name, records[i].name, caseSensitive)) {
            id = static_cast<int>(i);
            return true;
        }
    }
    // The caller's id is left as it was, so the return value has to be tested before the id is
    // used.
    return false;
}

// An object or frame named in a message: its name, or its index when it has none.
std::string recordLabel(const std::string& name, int index)
{
    return name.empty() ? "number " + StringUtils::intToStr(index) : name;
}

} // namespace

EnvironmentHandler::EnvironmentHandler(const ModuleRegistryIF* registry)
    : MessageHandlerIF(registry), ConfigHandlerIF(registry)
{
    setMessagePrefix("EnvironmentHandler");
    cleanup();
}

// The environment implementation is a borrowed pointer: nothing here deletes it, so its owner must
// keep it alive for as long as the handler may call it.
EnvironmentHandler::~EnvironmentHandler() { cleanup(); }

// ---------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------

void EnvironmentHandler::setEnvironmentImpl(EnvironmentIF* environmentImpl)
{
    m_environmentImpl = environmentImpl;
    // Elements and buffers built so far hold the previous implementation's values. Clearing the
    // flag makes the timed getters refuse until initialise has rebuilt them.
    m_initialised = false;
}

// The rule takes effect at the next lookup by name; stored names are not changed and no new
// initialise is needed.
void EnvironmentHandler::setCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }

void EnvironmentHandler::resetCaseSensitive() { m_caseSensitive = false; }

// Checks the whole new set-up before storing any of it, so a refused set-up leaves the earlier
// lists, special ids and initialised state as they were.
bool EnvironmentHandler::setEnvironmentSetup(const EnvironmentSetup_s& setup, EnvironmentIF* environmentImpl)
{
    bool valid = true;
    for (std::size_t i = 0; i < setup.objects.size(); i++) {
        // The check stands on the left of the && so that it runs even after an earlier failure.
        // One call thus reports the problems of all records, not just those of the first bad one.
        valid = checkSetupObject(setup, static_cast<int>(i)) && valid;
    }
    for (std::size_t i = 0; i < setup.frames.size(); i++) {
        valid = checkSetupFrame(setup, static_cast<int>(i)) && valid;
    }
    if (!valid) {
        return false;
    }

    // The lists must be replaced before the special ids are handled, because isEnvObjectValid and
    // isEnvFrameValid test against the stored lists.
    m_objects = setup.objects;
    m_frames = setup.frames;
    // A special id outside the list is not an error: the role is marked undefined and its id
    // becomes -1. With two objects and a Sun id of 5, the set-up is accepted and getSunObjectId
    // fails later with its own message.
    m_sunObjectDefined = isEnvObjectValid(setup.sunObjectId);
    m_sunObjectId = m_sunObjectDefined ? setup.sunObjectId : -1;
    m_earthObjectDefined = isEnvObjectValid(setup.earthObjectId);
    m_earthObjectId = m_earthObjectDefined ? setup.earthObjectId : -1;
    m_targetObjectDefined = isEnvObjectValid(setup.targetObjectId);
    m_targetObjectId = m_targetObjectDefined ? setup.targetObjectId : -1;
    m_spacecraftObjectDefined = isEnvObjectValid(setup.spacecraftObjectId);
    m_spacecraftObjectId = m_spacecraftObjectDefined ? setup.spacecraftObjectId : -1;
    m_targetFrameDefined = isEnvFrameValid(setup.targetFrameId);
    m_targetFrameId = m_targetFrameDefined ? setup.targetFrameId : -1;
    m_spacecraftFrameDefined = isEnvFrameValid(setup.spacecraftFrameId);
    m_spacecraftFrameId = m_spacecraftFrameDefined ? setup.spacecraftFrameId : -1;
    // A null argument means keep the implementation already in place, so the set-up can be changed
    // on its own.
    if (environmentImpl != nullptr) {
        setEnvironmentImpl(environmentImpl);
    }
    m_initialised = false;
    return true;
}

// Reports every problem of one object instead of stopping at the first. The role rules compare the
// index with the special ids of the set-up under test, not with the members, since nothing of it
// is stored yet. A special id outside the list matches no object and so triggers no role rule.
bool EnvironmentHandler::checkSetupObject(const EnvironmentSetup_s& setup, int index) const
{
    const EnvironmentObject_s& object = setup.objects[static_cast<std::size_t>(index)];
    const std::string label = recordLabel(object.name, index);
    bool valid = true;
    if (object.name.empty()) {
        reportError("Undefined name for object number " + int2str(index), 0.0);
        valid = false;
    }
    if (index == setup.sunObjectId && !object.isBody) {
        reportError("Sun object must be a celestial body", 0.0);
        valid = false;
    }
    if (index == setup.earthObjectId && !object.isBody) {
        reportError("Earth object must be a celestial body", 0.0);
        valid = false;
    }
    if (index == setup.targetObjectId && !object.isBody) {
        reportError("Target object must be a celestial body", 0.0);
        valid = false;
    }
    if (index == setup.spacecraftObjectId && object.isBody) {
        reportError("Spacecraft object cannot be a celestial body", 0.0);
        valid = false;
    }
    // Written as a negated comparison so that a not-a-number step is refused along with zero and
    // negative ones. The step of an object that is not buffered is not looked at.
    if (object.positionBuffered && !(object.positionTimeStep > 0.0)) {
        reportError("Invalid position buffer time step for object " + label, 0.0);
        reportInfo("Time step must be a positive non zero value", 0.0);
        valid = false;
    }
    if (object.velocityBuffered && !(object.velocityTimeStep > 0.0)) {
        reportError("Invalid velocity buffer time step for object " + label, 0.0);
        reportInfo("Time step must be a positive non zero value", 0.0);
        valid = false;
    }
    return valid;
}

// Works like checkSetupObject, for one frame. A spacecraft frame has to be relative to SPACECRAFT,
// neither dynamic nor buffered, while the target frame has to be relative to INERTIAL, which is
// also what convertVector demands of both its frames.
bool EnvironmentHandler::checkSetupFrame(const EnvironmentSetup_s& setup, int index) const
{
    const EnvironmentFrame_s& frame = setup.frames[static_cast<std::size_t>(index)];
    const std::string label = recordLabel(frame.name, index);
    const bool isSpacecraftFrame = index == setup.spacecraftFrameId;
    bool valid = true;
    if (frame.name.empty()) {
        reportError("Undefined name for frame number " + int2str(index), 0.0);
        valid = false;
    }
    if (frame.referenceFrame != INERTIAL && frame.referenceFrame != SPACECRAFT) {
        reportError("Invalid reference frame for frame " + label, 0.0);
        reportInfo("Reference frame must be INERTIAL or SPACECRAFT", 0.0);
        valid = false;
    }
    if (index == setup.targetFrameId && frame.referenceFrame != INERTIAL) {
        reportError("Target frame must be relative to INERTIAL frame", 0.0);
        valid = false;
    }
    if (isSpacecraftFrame && frame.referenceFrame != SPACECRAFT) {
        reportError("Spacecraft frame must be relative to SPACECRAFT frame", 0.0);
        valid = false;
    }
    if (isSpacecraftFrame && frame.isDynamic) {
        reportError("Spacecraft frame cannot be dynamic", 0.0);
        reportInfo("Spacecraft frame is the same as its reference frame", 0.0);
        valid = false;
    }
    if (frame.buffered && !(frame.timeStep > 0.0)) {
        reportError("Invalid attitude buffer time step for frame " + label, 0.0);
        reportInfo("Time step cannot be negative nor zero", 0.0);
        valid = false;
    }
    // The attitude of a non-dynamic frame is read a single time in buildElements, so sampling it
    // over the time range would have no meaning.
    if (frame.buffered && !frame.isDynamic) {
        reportError("Inconsistent setup for non-dynamic frame " + label, 0.0);
        reportInfo("Non-dynamic frames are never buffered", 0.0);
        valid = false;
    }
    if (isSpacecraftFrame && frame.buffered) {
        reportError("Spacecraft frame cannot be buffered", 0.0);
        reportInfo("Spacecraft frame is the same as its reference frame", 0.0);
        valid = false;
    }
    return valid;
}

// Empties the lists and all special roles together, so that no role can point at a record that is
// gone. The built elements stay until resetBuffer, but the cleared flag keeps the getters away
// from them.
void EnvironmentHandler::resetEnvironmentSetup()
{
    m_objects.clear();
    m_frames.clear();
    m_sunObjectDefined = false;
    m_sunObjectId = -1;
    m_earthObjectDefined = false;
    m_earthObjectId = -1;
    m_targetObjectDefined = false;
    m_targetObjectId = -1;
    m_spacecraftObjectDefined = false;
    m_spacecraftObjectId = -1;
    m_targetFrameDefined = false;
    m_targetFrameId = -1;
    m_spacecraftFrameDefined = false;
    m_spacecraftFrameId = -1;
    m_initialised = false;
}

// Returns set-up, buffers, held step and position error data to the empty state. The
// implementation pointer and the case rule are not touched here, so they carry over to the next
// set-up.
void EnvironmentHandler::cleanup()
{
    resetEnvironmentSetup();
    resetBuffer();
    m_holdingStep = false;
    m_positionMetadata.clear();
    resetPositionErrorCases();
    m_lastPosErrPeriod = -1;
}

// ---------------------------------------------------------------------------------------
// Special identifiers and lookups
// ---------------------------------------------------------------------------------------

bool EnvironmentHandler::getSpecialId(bool defined, int32_t id, const char* missingText, int& out) const
{
    // The defined flag decides, not the value of the id. On failure the output keeps the caller's
    // value and the text names the role that the set-up lacks.
    if (!defined) {
        reportError(missingText, 0.0);
        return false;
    }
    out = id;
    return true;
}

bool EnvironmentHandler::getSunObjectId(int& id) const
{
    return getSpecialId(m_sunObjectDefined, m_sunObjectId, "Environment setup missing Sun object ID", id);
}

bool EnvironmentHandler::getEarthObjectId(int& id) const
{
    return getSpecialId(m_earthObjectDefined, m_earthObjectId, "Environment setup missing Earth object ID", id);
}

bool EnvironmentHandler::getTargetObjectId(int& id) const
{
    return getSpecialId(m_targetObjectDefined, m_targetObjectId, "Environment setup missing target body object ID", id);
}

bool EnvironmentHandler::getSpacecraftObjectId(int& id) const
{
    return getSpecialId(m_spacecraftObjectDefined, m_spacecraftObjectId,
                        "Environment setup missing spacecraft object ID", id);
}

bool EnvironmentHandler::getTargetFrameId(int& id) const
{
    return getSpecialId(m_targetFrameDefined, m_targetFrameId, "Environment setup missing target body frame ID", id);
}

bool EnvironmentHandler::getSpacecraftFrameId(int& id) const
{
    return getSpecialId(m_spacecraftFrameDefined, m_spacecraftFrameId,
                        "Environment setup missing reference spacecraft frame ID", id);
}

bool EnvironmentHandler::isEnvObjectValid(int id) const { return inRange(id, m_objects); }

bool EnvironmentHandler::isEnvFrameValid(int id) const { return inRange(id, m_frames); }

bool EnvironmentHandler::getEnvObjectId(const std::string& name, int& id) const
{
    return findByName(m_objects, name, m_caseSensitive, id);
}

bool EnvironmentHandler::getEnvFrameId(const std::string& name, int& id) const
{
    return findByName(m_frames, name, m_caseSensitive, id);
}

// Hands out a pointer into the stored list, or null after reporting the error. The pointer holds
// only until the set-up is replaced or reset, so callers copy what they need at once. No
// initialise is needed for this.
const EnvironmentIF::EnvironmentObject_s* EnvironmentHandler::findObject(int id) const
{
    if (!isEnvObjectValid(id)) {
        reportError("Invalid environment object", 0.0);
        return nullptr;
    }
    return &m_objects[static_cast<std::size_t>(id)];
}

const EnvironmentIF::EnvironmentFrame_s* EnvironmentHandler::findFrame(int id) const
{
    if (!isEnvFrameValid(id)) {
        reportError("Invalid environment frame", 0.0);
        return nullptr;
    }
    return &m_frames[static_cast<std::size_t>(id)];
}

bool EnvironmentHandler::getEnvObjectName(int id, std::string& name) const
{
    const EnvironmentObject_s* object = findObject(id);
    if (object != nullptr) {
        name = object->name;
    }
    return object != nullptr;
}

bool EnvironmentHandler::getEnvObjectIsBody(int id, bool& isBody) const
{
    const EnvironmentObject_s* object = findObject(id);
    if (object != nullptr) {
        isBody = object->isBody;
    }
    return object != nullptr;
}

bool EnvironmentHandler::getEnvFrameName(int id, std::string& name) const
{
    const EnvironmentFrame_s* frame = findFrame(id);
    if (frame != nullptr) {
        name = frame->name;
    }
    return frame != nullptr;
}

bool EnvironmentHandler::getEnvFrameRefFrame(int id, ReferenceFrame_e& referenceFrame) const
{
    const EnvironmentFrame_s* frame = findFrame(id);
    if (frame != nullptr) {
        referenceFrame = frame->referenceFrame;
    }
    return frame != nullptr;
}

bool EnvironmentHandler::getEnvFrameIsDynamic(int id, bool& isDynamic) const
{
    const EnvironmentFrame_s* frame = findFrame(id);
    if (frame != nullptr) {
        isDynamic = frame->isDynamic;
    }
    return frame != nullptr;
}

// ---------------------------------------------------------------------------------------
// Body data, time-less frame attitudes and conversions
// ---------------------------------------------------------------------------------------

bool EnvironmentHandler::checkInitialisedObject(int id, bool requireBody) const
{
    // The order of the tests matters: the initialised flag also vouches that the element lists
    // exist, and the range test must come before the list is indexed for the body test. Gravity,
    // radius and rotation rate ask for a body; position and velocity accept a spacecraft too.
    if (!m_initialised) {
        reportError("Environment data not initialised", 0.0);
        return false;
    }
    if (!isEnvObjectValid(id)) {
        reportError("Invalid environment object", 0.0);
        return false;
    }
    if (requireBody && !m_objects[static_cast<std::size_t>(id)].isBody) {
        reportError("Invalid environment object is not celestial body", 0.0);
        return false;
    }
    return true;
}

bool EnvironmentHandler::getObjectGravity(int id, double& gravity) const
{
    if (!checkInitialisedObject(id, true)) {
        return false;
    }
    gravity = m_objects[static_cast<std::size_t>(id)].gravity;
    return true;
}

// The radius does not depend on time, so one good reading can serve for good when caching is on.
// With caching off the flag stays false and each call asks the implementation again.
bool EnvironmentHandler::getObjectAverageRadius(int id, double& radius)
{
    if (!checkInitialisedObject(id, true)) {
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(id);
    if (!m_radiusCached[index]) {
        if (m_environmentImpl == nullptr) {
            reportError("Environment interface implementation missing", 0.0);
            return false;
        }
        if (!m_environmentImpl->getObjectAverageRadius(id, m_radii[index])) {
            reportInfo("Getting environment average radius", 0.0);
            return false;
        }
        // A negative radius is refused before the cached flag is set, so it is not handed out by a
        // later call. Zero passes.
        if (m_radii[index] < 0.0) {
            reportInfo("Invalid environment object average radius is negative", 0.0);
            return false;
        }
        m_radiusCached[index] = m_useCache;
    }
    radius = m_radii[index];
    return true;
}

// Gives an attitude without a time. Before initialise this works for non-dynamic frames only, by
// asking the implementation directly; a dynamic frame is refused because its attitude would need a
// time. Once initialised, the request goes through the timed getter with 0.0 as the time.
bool EnvironmentHandler::getFrameAttitude(int frameId, double (*matrix)[3])
{
    if (m_initialised) {
        return getFrameAttitude(0.0, frameId, matrix);
    }
    if (m_environmentImpl == nullptr) {
        reportError("Environment interface implementation missing", 0.0);
        return false;
    }
    if (!isEnvFrameValid(frameId)) {
        reportError("Invalid environment frame", 0.0);
        return false;
    }
    if (m_frames[static_cast<std::size_t>(frameId)].isDynamic) {
        reportError("Invalid environment frame is dynamic", 0.0);
        return false;
    }
    return m_environmentImpl->getFrameAttitude(0.0, frameId, matrix);
}

void EnvironmentHandler::getTimeRange(double& startTime, double& endTime) const
{
    if (m_initialised && m_environmentImpl != nullptr) {
        m_environmentImpl->getTimeRange(startTime, endTime);
    } else {
        // A range of 0.0 to 0.0 tells the caller that there is none; initialise refuses that same
        // pair as undefined, so it cannot be mistaken for a usable range.
        startTime = 0.0;
        endTime = 0.0;
    }
}

bool EnvironmentHandler::convertPosition(double time, int inputObjectId, int inputFrameId, const double* input,
                                         int outputObjectId, int outputFrameId, double* output)
{
    return convertVector(time, ET_POSITION, inputObjectId, inputFrameId, input, outputObjectId, outputFrameId, output);
}

bool EnvironmentHandler::convertVelocity(double time, int inputObjectId, int inputFrameId, const double* input,
                                         int outputObjectId, int outputFrameId, double* output)
{
    return convertVector(time, ET_VELOCITY, inputObjectId, inputFrameId, input, outputObjectId, outputFrameId, output);
}

// Re-expresses a vector given relative to one object and frame as one relative to another. The
// result is the sum of two parts, both in output axes: the input vector itself, and the offset
// between the two origins. Positions and velocities share the steps and differ in which getter
// supplies the origins.
bool EnvironmentHandler::convertVector(double time, ElementType_e type, int inputObjectId, int inputFrameId,
                                       const double* input, int outputObjectId, int outputFrameId, double* output)
{
    // Only the first failure in the chain is reported. The frame indices are proven valid before
    // the last two tests use them to index the list, so those tests have to stay at the end.
    const char* failure = nullptr;
    if (!m_initialised) {
        failure = "Environment data not initialised";
    } else if (!isEnvObjectValid(inputObjectId)) {
        failure = "Invalid input environment object";
    } else if (!isEnvFrameValid(inputFrameId)) {
        failure = "Invalid input environment frame";
    } else if (!isEnvObjectValid(outputObjectId)) {
        failure = "Invalid output environment object";
    } else if (!isEnvFrameValid(outputFrameId)) {
        failure = "Invalid output environment frame";
    } else if (m_frames[static_cast<std::size_t>(inputFrameId)].referenceFrame != INERTIAL) {
        failure = "Input frame is not relative to the reference inertial frame";
    } else if (m_frames[static_cast<std::size_t>(outputFrameId)].referenceFrame != INERTIAL) {
        failure = "Output frame is not relative to the reference inertial frame";
    }
    if (failure != nullptr) {
        reportError(failure, 0.0);
        return false;
    }

    const bool isPosition = type == ET_POSITION;
    double inputOrigin[3];
    double outputOrigin[3];
    // The origins come through the handler's own getters, so caching and buffering apply to them,
    // and so does the position error when error cases are set.
    if (!(isPosition ? getObjectPosition(time, inputObjectId, inputOrigin)
                     : getObjectVelocity(time, inputObjectId, inputOrigin))) {
        reportInfo(isPosition ? "Getting input object position" : "Getting input object velocity", 0.0);
        return false;
    }
    if (!(isPosition ? getObjectPosition(time, outputObjectId, outputOrigin)
                     : getObjectVelocity(time, outputObjectId, outputOrigin))) {
        reportInfo(isPosition ? "Getting output object position" : "Getting output object velocity", 0.0);
        return false;
    }
    double outputAttitude[3][3];
    if (!getFrameAttitude(time, outputFrameId, outputAttitude)) {
        reportInfo("Getting output frame attitude in the reference inertial frame", 0.0);
        return false;
    }
    // The difference between the origins is formed in inertial axes and then turned into the
    // output axes. This is needed even when the input and output frames are the same, which is why
    // the output attitude is read in either case.
    double originDifference[3];
    MathUtils::vecDiff(outputOrigin, inputOrigin, originDifference);
    double offset[3];
    MathUtils::multiplyMTV(outputAttitude, originDifference, offset);

    double turned[3];
    // With equal frames the input is already in output axes. Turning it to inertial axes and back
    // would only cost an attitude request and rounding, so it is copied as it is.
    if (inputFrameId == outputFrameId) {
        MathUtils::copyVect(input, turned);
    } else {
        double inputAttitude[3][3];
        if (!getFrameAttitude(time, inputFrameId, inputAttitude)) {
            reportInfo("Getting input frame attitude in the reference inertial frame", 0.0);
            return false;
        }
        double inertial[3];
        MathUtils::multiplyMV(inputAttitude, input, inertial);
        MathUtils::multiplyMTV(outputAttitude, inertial, turned);
    }
    // The output is written only here, after the last step that can fail and after the input has
    // been read. A failed conversion leaves it untouched, and input and output may be the same
    // array.
    for (int i = 0; i < 3; i++) {
        output[i] = turned[i] + offset[i];
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Helpers that raise
// ---------------------------------------------------------------------------------------

int EnvironmentHandler::getTargetObjectId() const
{
    int id = -1;
    // The int argument selects the overload that reports and returns false, so the message naming
    // the missing role comes before the exception.
    if (!getTargetObjectId(id)) {
        throw std::runtime_error("Could not get target object id");
    }
    return id;
}

int EnvironmentHandler::getSpacecraftId() const
{
    int id = -1;
    if (!getSpacecraftObjectId(id)) {
        throw std::runtime_error("Could not get spacecraft id");
    }
    return id;
}

int EnvironmentHandler::getTargetObjectId(const std::string& name) const
{
    int id = -1;
    // The search by name reports nothing when it finds no match, so the exception text is the only
    // place where the failing name shows up.
    if (!getEnvObjectId(name, id)) {
        throw std::runtime_error("Could not get target object id for target object " + name);
    }
    return id;
}

std::string EnvironmentHandler::getTargetObjectName(int id) const
{
    std::string name;
    if (!getEnvObjectName(id, name)) {
        throw std::runtime_error("Could not get target object name for target id " + int2str(id));
    }
    return name;
}

double EnvironmentHandler::getTargetObjectGravity(int id) const
{
    double gravity = 0.0;
    // Needs an initialised environment and a celestial body, unlike the name helper above, which
    // needs only the set-up.
    if (!getObjectGravity(id, gravity)) {
        throw std::runtime_error("Could not get target object gravity for target object id " + int2str(id));
    }
    return gravity;
}

void EnvironmentHandler::getSpacecraftPosition(double time, int spacecraftId, double* position)
{
    if (!getObjectPosition(time, spacecraftId, position)) {
        throw std::runtime_error("Could not get spacecraft position");
    }
}

void EnvironmentHandler::getTargetObjectPosition(double time, int targetId, double* position)
{
    if (!getObjectPosition(time, targetId, position)) {
        throw std::runtime_error("Could not get target object position for target object id " + int2str(targetId));
    }
}

std::string EnvironmentHandler::int2str(int value) { return StringUtils::intToStr(value); }

// ---------------------------------------------------------------------------------------
// Initialisation and buffers
// ---------------------------------------------------------------------------------------

bool EnvironmentHandler::initialise(double startTime, double endTime)
{
    // The flag is dropped first and set again only at the very end, so any early return leaves the
    // timed getters refusing instead of working on half-built elements.
    m_initialised = false;
    resetBuffer();
    if (m_environmentImpl == nullptr) {
        reportError("Environment interface implementation missing", 0.0);
        return false;
    }
    // The implementation has to be ready before buildElements and the sampling loop, since both
    // read values from it.
    if (!m_environmentImpl->initialise(startTime, endTime)) {
        reportInfo("During environment implementation initialisation", 0.0);
        return false;
    }
    // The parameters come first because buildElements looks at the buffer flag that they set.
    if (!readBufferParameters(startTime, endTime) || !buildElements(startTime)) {
        return false;
    }
    const auto isBuffered = [](const ElementData_s& element) { return element.buffered; };
    const bool anyBuffered = std::any_of(m_positionElements.begin(), m_positionElements.end(), isBuffered) ||
                             std::any_of(m_velocityElements.begin(), m_velocityElements.end(), isBuffered) ||
                             std::any_of(m_attitudeElements.begin(), m_attitudeElements.end(), isBuffered);
    // With no buffered element the sampling loop is skipped, and values are then read from the
    // implementation on request.
    if (anyBuffered) {
        // Every buffered element is sampled on the grid start, start + step, ... up to
        // half a step before the end, and always at the end itself.
        const double half = TIME_STEP_MARGIN * m_generateTimeStep;
        // With a margin of one half, a range of 100 to 110 and a step of 4 give a limit of 108.
        // The grid is then 100, 104, 108 and finally 110, because 112 lies past the limit. A step
        // of 5 gives a limit of 107.5 and the times 100, 105 and 110. The limit keeps the last
        // grid time from falling very close to the end.
        const double endLimit = endTime - half;
        double time = startTime;
        double horizon = time + half;
        bool finalPass = false;
        while (true) {
            // The horizon reaches half a step past the current time, so an element that falls due
            // between two grid times is sampled at the nearer one.
            if (!sampleDueElements(time, horizon, startTime, endTime, endLimit, finalPass)) {
                reportInfo("While creating the environment data buffer", 0.0);
                return false;
            }
            // Tested after the sampling, so the pass at the end time is carried out in full before
            // the loop stops.
            if (finalPass) {
                break;
            }
            time += m_generateTimeStep;
            if (time > endLimit) {
                time = endTime;
                horizon = endTime + half;
                finalPass = true;
            } else {
                horizon = time + half;
            }
        }
    }
    m_initialised = true;
    return true;
}

// Copies a flag from the configuration. A missing parameter is an error and not a silent default,
// and the flag then keeps its former value.
bool EnvironmentHandler::readFlagParameter(ParameterID_e id, const char* name, bool& flag) const
{
    const ParameterValue_s* value = getParameterValue(id);
    if (value == nullptr) {
        reportError(std::string("Undefined configuration parameter ") + name, 0.0);
        return false;
    }
    flag = value->value.boolValue;
    return true;
}

bool EnvironmentHandler::readBufferParameters(double startTime, double endTime)
{
    if (!readFlagParameter(PID_ED_USECACHE, "ED_USECACHE", m_useCache) ||
        !readFlagParameter(PID_ED_USEBUFFER, "ED_USEBUFFER", m_useBuffer)) {
        return false;
    }
    // A time of exactly 0.0 counts as not set, so a real range can neither start nor end there.
    // The case of both missing is tested first to get a single message for it.
    if (startTime == 0.0 && endTime == 0.0) {
        reportError("Undefined environment time range", 0.0);
        return false;
    }
    if (startTime == 0.0) {
        reportError("Undefined environment start time", 0.0);
        return false;
    }
    if (endTime == 0.0) {
        reportError("Undefined environment end time", 0.0);
        return false;
    }
    // Not-a-number and infinite times are refused too: no sampling could cover them.
    if (!(startTime < endTime) || !std::isfinite(startTime) || !std::isfinite(endTime)) {
        reportError("Invalid environment time range", 0.0);
        // Only a wrong order or equal times get an explaining line. A not-a-number time matches
        // neither comparison and is reported by the error alone.
        if (endTime < startTime) {
            reportInfo(std::string("End time ") + "before" + " start time", 0.0);
        } else if (endTime == startTime) {
            reportInfo(std::string("End time ") + "equal to" + " start time", 0.0);
        }
        return false;
    }
    // Without buffering the two remaining parameters are not read, so they may be missing from the
    // configuration. The not-in-buffer rule is switched off too, as it has no meaning then.
    if (!m_useBuffer) {
        m_notInBufferError = false;
        m_generateTimeStep = 0.0;
        return true;
    }
    if (!readFlagParameter(PID_ED_NOTINBUFFERERROR, "ED_NOTINBUFFERERROR", m_notInBufferError)) {
        return false;
    }
    const ParameterValue_s* timeStep = getParameterValue(PID_ED_GENERATETIMESTEP);
    if (timeStep == nullptr) {
        reportError(std::string("Undefined configuration parameter ") + "ED_GENERATETIMESTEP", 0.0);
        return false;
    }
    m_generateTimeStep = timeStep->value.doubleValue;
    // A step that does not advance the time at either end of the range is refused as well,
    // since the sampling would never reach the end.
    const double step = m_generateTimeStep;
    // The sums catch a step lost to rounding: doubles near 1e17 lie 16 apart, so adding 1.0 there
    // gives back the same number. The negated comparison also refuses a not-a-number step.
    if (!(step > 0.0) || startTime + step == startTime || endTime + step == endTime) {
        reportError(std::string("Invalid configuration parameter ") + "ED_GENERATETIMESTEP", 0.0);
        reportInfo("Time step must be a positive non zero value", 0.0);
        return false;
    }
    return true;
}

// Appends one element per object to each object list and one per frame to the attitude list, in
// set-up order, so that an id indexes them all alike. The lists must be empty on entry, which
// resetBuffer sees to. On failure they stay part-filled, and the flag that initialise has cleared
// keeps them out of use.
bool EnvironmentHandler::buildElements(double startTime)
{
    for (const EnvironmentObject_s& object : m_objects) {
        m_radiusCached.push_back(false);
        m_radii.push_back(0.0);
        ElementData_s rotationRate;
        rotationRate.dataType = VECTOR_DATA;
        m_rotationRateElements.push_back(rotationRate);
        ElementData_s position;
        position.dataType = VECTOR_DATA;
        ElementData_s velocity;
        velocity.dataType = VECTOR_DATA;
        // The buffer settings of an object count only while buffering is enabled as a whole. The
        // first sample is due at the start time, so the first pass covers every buffered element.
        if (m_useBuffer) {
            position.buffered = object.positionBuffered;
            position.bufferTimeStep = object.positionTimeStep;
            position.nextBufferTime = startTime;
            velocity.buffered = object.velocityBuffered;
            velocity.bufferTimeStep = object.velocityTimeStep;
            velocity.nextBufferTime = startTime;
        }
        m_positionElements.push_back(position);
        m_velocityElements.push_back(velocity);
    }
    for (std::size_t i = 0; i < m_frames.size(); i++) {
        const EnvironmentFrame_s& frame = m_frames[i];
        ElementData_s attitude;
        attitude.dataType = MATRIX_DATA;
        if (!frame.isDynamic) {
            // Read once; served from the cache at every time, whatever the cache setting.
            if (!m_environmentImpl->getFrameAttitude(0.0, static_cast<int>(i), asMatrix(attitude.value))) {
                reportInfo("Getting environment attitude for non-dynamic frame " + frame.name, 0.0);
                return false;
            }
            attitude.cacheValid = true;
        } else if (m_useBuffer) {
            attitude.buffered = frame.buffered;
            attitude.bufferTimeStep = frame.timeStep;
            attitude.nextBufferTime = startTime;
        }
        m_attitudeElements.push_back(attitude);
    }
    return true;
}

// One pass at one grid time. Each buffered element that is due gets at most one sample, so the
// generation step is the finest spacing a buffer can have, even for an element whose own step is
// smaller.
bool EnvironmentHandler::sampleDueElements(double time, double horizon, double startTime, double endTime,
                                           double endLimit, bool finalPass)
{
    for (ElementType_e type : {ET_POSITION, ET_VELOCITY}) {
        std::vector<ElementData_s>& elements = type == ET_POSITION ? m_positionElements : m_velocityElements;
        for (std::size_t i = 0; i < elements.size(); i++) {
            ElementData_s& element = elements[i];
            // With a grid step of 4 from 100 and an element step of 5, the element is due at 105,
            // 110 and 115. At 104 the horizon is 106, so the sample for 105 is taken there; those
            // for 110 and 115 are taken at 108 and 116.
            if (!element.buffered || element.nextBufferTime > horizon) {
                continue;
            }
            if (!sampleVectorElement(element, type, static_cast<int>(i), time)) {
                return false;
            }
            advanceBufferTime(element, endTime, endLimit);
        }
    }
    for (std::size_t i = 0; i < m_attitudeElements.size(); i++) {
        ElementData_s& element = m_attitudeElements[i];
        if (!element.buffered || element.nextBufferTime > horizon) {
            continue;
        }
        // The attitude profile is built on the final pass, so each buffered frame has to be
        // reached in it. That holds because a due time is never later than the end, and the final
        // horizon is not earlier than the end.
        if (!sampleAttitudeElement(element, static_cast<int>(i), time, startTime, endTime, finalPass)) {
            return false;
        }
        advanceBufferTime(element, endTime, endLimit);
    }
    return true;
}

// Asks the implementation directly and not through getObjectPosition: the public getters still
// refuse during initialise, and the samples must be free of position errors, which are added when
// a value is handed out.
bool EnvironmentHandler::sampleVectorElement(ElementData_s& element, ElementType_e type, int index, double time)
{
    const bool isPosition = type == ET_POSITION;
    const std::string& name = m_objects[static_cast<std::size_t>(index)].name;
    double value[3];
    if (!(isPosition ? m_environmentImpl->getObjectPosition(time, index, value)
                     : m_environmentImpl->getObjectVelocity(time, index, value))) {
        reportInfo(
            (isPosition ? "Getting environment position for object " : "Getting environment velocity for object ") +
                name,
            0.0);
        return false;
    }
    // Each component has a scalar profile of its own, so one vector becomes three samples with the
    // same time. Passes run forward in time, hence samples are added in rising order.
    for (int k = 0; k < 3; k++) {
        if (!element.profiles[k].addParameterSample({time, value[k]})) {
            reportError((isPosition ? "Cannot add position sample to profile for object "
                                    : "Cannot add velocity sample to profile for object ") +
                            name,
                        0.0);
            return false;
        }
    }
    return true;
}

// Turns the attitude into a quaternion and collects it. Unlike the vector profiles, which grow
// sample by sample, the attitude profile is set once from the whole list on the final pass, and
// the list is then emptied.
bool EnvironmentHandler::sampleAttitudeElement(ElementData_s& element, int index, double time, double startTime,
                                               double endTime, bool finalPass)
{
    double matrix[3][3];
    if (!m_environmentImpl->getFrameAttitude(time, index, matrix)) {
        reportInfo("Getting environment attitude for frame " + m_frames[static_cast<std::size_t>(index)].name, 0.0);
        return false;
    }
    AttitudeProfile::AttitudeSample_s sample;
    sample.time = time;
    MathUtils::matrixToQ(matrix, sample.quaternion);
    element.attitudeSamples.push_back(sample);
    if (finalPass) {
        element.attitudeProfile.setAttitudeProfile(startTime, endTime, static_cast<int>(element.attitudeSamples.size()),
                                                   element.attitudeSamples.data());
        element.attitudeSamples.clear();
    }
    return true;
}

// The next sample is due one element step later, or at the end once that passes the last
// grid time.
void EnvironmentHandler::advanceBufferTime(ElementData_s& element, double endTime, double endLimit)
{
    // Counts from the time the sample was due, not from the time it was taken, so the shift to the
    // grid does not add up. A sample due at 105 but taken at 104 is followed by one due at 110,
    // not 109. With an end of 120 and a limit of 118, the step from 115 would pass the limit, so
    // the end itself becomes due.
    const double next = element.nextBufferTime + element.bufferTimeStep;
    element.nextBufferTime = next > endLimit ? endTime : next;
}

// Puts the buffer settings and all element lists back to empty, including the radius lists, which
// must keep the same length as the object list. The settings are read afresh by the next
// initialise.
void EnvironmentHandler::resetBuffer()
{
    m_useBuffer = false;
    m_notInBufferError = false;
    m_generateTimeStep = 0.0;
    m_radiusCached.clear();
    m_radii.clear();
    m_rotationRateElements.clear();
    m_positionElements.clear();
    m_velocityElements.clear();
    m_attitudeElements.clear();
}

// While a step is held, getElementValue keeps what it has read even with caching off, so repeated
// requests for the same time within the step cost one reading. A request for another time still
// replaces the value.
void EnvironmentHandler::beginStep() { m_holdingStep = true; }

void EnvironmentHandler::endStep()
{
    m_holdingStep = false;
    // With caching on, the values are meant to outlive the step; a request for a different time
    // renews them when needed.
    if (m_useCache) {
        return;
    }
    for (std::vector<ElementData_s>* elements :
         {&m_rotationRateElements, &m_positionElements, &m_velocityElements, &m_attitudeElements}) {
        for (ElementData_s& element : *elements) {
            element.cacheValid = false;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Element values and the time-dependent getters
// ---------------------------------------------------------------------------------------

std::vector<EnvironmentHandler::ElementData_s>* EnvironmentHandler::findElements(ElementType_e type)
{
    switch (type) {
    case ET_ROTATION_RATE:
        return &m_rotationRateElements;
    case ET_POSITION:
        return &m_positionElements;
    case ET_VELOCITY:
        return &m_velocityElements;
    case ET_ATTITUDE:
        return &m_attitudeElements;
    }
    return nullptr;
}

// Indexes the object or frame list without a test of its own, so it may only be called with an
// index that getElementValue has already checked.
std::string EnvironmentHandler::getElementLabel(ElementType_e type, int index) const
{
    switch (type) {
    case ET_ROTATION_RATE:
        return "rotation rate for object " + m_objects[static_cast<std::size_t>(index)].name;
    case ET_POSITION:
        return "position for object " + m_objects[static_cast<std::size_t>(index)].name;
    case ET_VELOCITY:
        return "velocity for object " + m_objects[static_cast<std::size_t>(index)].name;
    case ET_ATTITUDE:
        return "attitude for frame " + m_frames[static_cast<std::size_t>(index)].name;
    }
    reportFatal("Unsupported element type in environment cache/buffer", 0.0);
    return "";
}

// The single path by which timed values are served. It drops a cached value of another time,
// refills it from the buffer or the implementation, copies it out by data type and adds the
// position error at the end. An element remembers one time only, so alternating between two times
// reads again at each call.
bool EnvironmentHandler::getElementValue(double time, ElementType_e type, int index, double* out)
{
    std::vector<ElementData_s>* elements = findElements(type);
    if (elements == nullptr) {
        reportFatal("Unsupported element type in environment cache/buffer", 0.0);
        return false;
    }
    // Guards the lists against an index the caller did not check (the set-up may have
    // changed since the elements were built).
    const bool isFrame = type == ET_ATTITUDE;
    if (!inRange(index, *elements) || !(isFrame ? isEnvFrameValid(index) : isEnvObjectValid(index))) {
        reportError(isFrame ? "Invalid environment frame" : "Invalid environment object", 0.0);
        return false;
    }
    ElementData_s& element = (*elements)[static_cast<std::size_t>(index)];
    // Constant elements answer every time with their cached value.
    if (type == ET_ROTATION_RATE || (isFrame && !m_frames[static_cast<std::size_t>(index)].isDynamic)) {
        // Moving the cached time to the requested one makes the comparison below succeed, so a
        // value that does not depend on time is not dropped because the time differs.
        element.cacheTime = time;
    }
    // The comparison is exact. After a request for 10.0, another for 10.0 can use the cached
    // value, while one for 10.5 discards it.
    if (element.cacheValid && time != element.cacheTime) {
        element.cacheValid = false;
    }
    if (!element.cacheValid) {
        if (element.buffered) {
            if (!readBufferedValue(element, time, type, index)) {
                return false;
            }
        } else if (!readImplementationValue(element, type, index, time)) {
            return false;
        }
        // Reached only after a successful reading. After a failed one the value stays marked as
        // not valid, so a partly overwritten array is not served later.
        element.cacheTime = time;
        element.cacheValid = m_useCache || m_holdingStep;
    }

    switch (element.dataType) {
    case VECTOR_DATA:
        std::copy(element.value, element.value + 3, out);
        break;
    case MATRIX_DATA:
        std::copy(element.value, element.value + 9, out);
        break;
    default:
        reportFatal("Unsupported element data type in environment cache/buffer", 0.0);
        return false;
    }
    // The error goes into the caller's copy while the cached value stays without it. Repeated
    // requests therefore do not pile up errors, and a change of the current error case shows at
    // once, even for a cached position. The step runs whenever cases are set, so position requests
    // then also need a spacecraft object and its velocity.
    if (type == ET_POSITION && m_nrOfPosErrCases >= 1) {
        return addPositionError(time, element.value, out);
    }
    return true;
}

// Interpolates the element from its own profiles. A time for which a profile has no value is an
// error; the implementation is not asked instead.
bool EnvironmentHandler::readBufferedValue(ElementData_s& element, double time, ElementType_e type, int index)
{
    switch (element.dataType) {
    case VECTOR_DATA:
        for (int k = 0; k < 3; k++) {
            if (!element.profiles[k].getParameterValue(time, element.value[k])) {
                reportError("Undefined " + getElementLabel(type, index) + " in buffer", 0.0);
                return false;
            }
        }
        return true;
    case MATRIX_DATA: {
        const AttitudeValue attitude = element.attitudeProfile.getAttitudeValue(time, AttitudeProfile::ATTITUDE_ONLY);
        if (!attitude.getValueDefined()) {
            reportError("Undefined " + getElementLabel(type, index) + " in buffer", 0.0);
            return false;
        }
        // The profile works with quaternions, but the element and its callers hold nine matrix
        // values, so the attitude is turned back here.
        MathUtils::qToMatrix(attitude.getQuaternion(), asMatrix(element.value));
        return true;
    }
    default:
        reportFatal("Unsupported element data type in environment cache/buffer", 0.0);
        return false;
    }
}

bool EnvironmentHandler::readImplementationValue(ElementData_s& element, ElementType_e type, int index, double time)
{
    // Under this setting the implementation is not asked during normal use: an element that has no
    // buffer and needs a reading fails here. It exposes requests that the buffer set-up did not
    // foresee.
    if (m_useBuffer && m_notInBufferError) {
        reportError(getElementLabel(type, index) + " not in environment data buffer", 0.0);
        return false;
    }
    if (m_environmentImpl == nullptr) {
        reportError("Environment interface implementation missing", 0.0);
        return false;
    }
    bool read = false;
    switch (type) {
    case ET_ROTATION_RATE:
        read = m_environmentImpl->getObjectRotationRate(time, index, element.value);
        break;
    case ET_POSITION:
        read = m_environmentImpl->getObjectPosition(time, index, element.value);
        break;
    case ET_VELOCITY:
        read = m_environmentImpl->getObjectVelocity(time, index, element.value);
        break;
    case ET_ATTITUDE:
        read = m_environmentImpl->getFrameAttitude(time, index, asMatrix(element.value));
        break;
    }
    if (!read) {
        reportError("Getting environment " + getElementLabel(type, index), 0.0);
    }
    return read;
}

// The common gate of the three object getters: it checks state, id and body rule, then fetches.
// The context line is reported after the detailed error, so the log reads from cause to request.
bool EnvironmentHandler::getObjectElement(double time, int objectId, ElementType_e type, const char* context,
                                          double* out)
{
    if (!checkInitialisedObject(objectId, type == ET_ROTATION_RATE)) {
        return false;
    }
    if (!getElementValue(time, type, objectId, out)) {
        reportInfo(context, 0.0);
        return false;
    }
    return true;
}

bool EnvironmentHandler::getObjectRotationRate(double time, int objectId, double* rate)
{
    return getObjectElement(time, objectId, ET_ROTATION_RATE, "Getting object rotation rate value from environment",
                            rate);
}

bool EnvironmentHandler::getObjectPosition(double time, int objectId, double* position)
{
    return getObjectElement(time, objectId, ET_POSITION, "Getting object position value from environment", position);
}

bool EnvironmentHandler::getObjectVelocity(double time, int objectId, double* velocity)
{
    return getObjectElement(time, objectId, ET_VELOCITY, "Getting object velocity value from environment", velocity);
}

bool EnvironmentHandler::getFrameAttitude(double time, int frameId, double (*matrix)[3])
{
    if (!m_initialised) {
        reportError("Environment data not initialised", 0.0);
        return false;
    }
    if (!isEnvFrameValid(frameId)) {
        reportError("Invalid environment frame", 0.0);
        return false;
    }
    // The matrix is passed on as its first element because getElementValue writes nine values in a
    // row, which is how a 3 x 3 array lies in memory.
    if (!getElementValue(time, ET_ATTITUDE, frameId, &matrix[0][0])) {
        reportInfo("Getting frame attitude value from environment", 0.0);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Position errors
// ---------------------------------------------------------------------------------------

void EnvironmentHandler::setPositionMetadata(const std::vector<PositionError_s>& metadata)
{
    // The remembered period need not be cleared here, since getPositionErrorPeriod tests it
    // against the current list before trusting it. Records are expected in rising order of epoch.
    m_positionMetadata = metadata;
}

const std::vector<PositionError_s>& EnvironmentHandler::getPositionMetadata() const { return m_positionMetadata; }

void EnvironmentHandler::resetPositionMetadata() { m_positionMetadata.clear(); }

// Finds the period, the span between two neighbouring epochs, that holds the time. It gives -1 for
// an empty list or a time before the first epoch, and n - 1 from the last epoch on. With epochs 0,
// 10 and 20, the times -5, 0, 12 and 20 give -1, 0, 1 and 2.
int EnvironmentHandler::getPositionErrorPeriod(double time)
{
    const int n = static_cast<int>(m_positionMetadata.size());
    const auto epoch = [this](int i) { return m_positionMetadata[static_cast<std::size_t>(i)].epochTime; };
    if (n < 1 || time < epoch(0)) {
        m_lastPosErrPeriod = -1;
        return -1;
    }
    if (time >= epoch(n - 1)) {
        m_lastPosErrPeriod = -1;
        return n - 1;
    }
    const int cached = m_lastPosErrPeriod;
    // Requests mostly move forward in small steps, so the last period and the one after it are
    // tried before any search. The bounds on the index keep both tests inside the list, because a
    // period also reads the epoch that ends it.
    if (cached >= 0 && cached <= n - 2) {
        if (epoch(cached) <= time && time < epoch(cached + 1)) {
            return cached;
        }
        if (cached + 1 <= n - 2 && epoch(cached + 1) <= time && time < epoch(cached + 2)) {
            m_lastPosErrPeriod = cached + 1;
            return cached + 1;
        }
        m_lastPosErrPeriod = -1;
    }
    return n < SEARCH_THRESHOLD ? scanPositionErrorPeriod(time) : bisectPositionErrorPeriod(time);
}

// The first period that ends after the time; the last period when the epochs are out of
// order and none does.
int EnvironmentHandler::scanPositionErrorPeriod(double time)
{
    const int lastPeriod = static_cast<int>(m_positionMetadata.size()) - 2;
    int period = 0;
    // With epochs 0, 10, 20 and 30 and the time 12, period 0 is passed because 12 is not before
    // 10, and period 1 is kept because 12 is before 20.
    while (period < lastPeriod && !(time < m_positionMetadata[static_cast<std::size_t>(period + 1)].epochTime)) {
        period++;
    }
    m_lastPosErrPeriod = period;
    return period;
}

// Bisection over the periods 0 to n - 2 only; epochs out of order can leave it without an
// answer, and then the scan decides.
int EnvironmentHandler::bisectPositionErrorPeriod(double time)
{
    int low = 0;
    // Stopping at n - 2 keeps middle + 1 inside the list. With epochs 0, 10, 20, 30 and 40 and the
    // time 25, the search starts with 0 to 3, tries period 1, moves low to 2 and finds period 2.
    int high = static_cast<int>(m_positionMetadata.size()) - 2;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const double periodStart = m_positionMetadata[static_cast<std::size_t>(middle)].epochTime;
        const double periodEnd = m_positionMetadata[static_cast<std::size_t>(middle + 1)].epochTime;
        if (periodStart <= time && time < periodEnd) {
            m_lastPosErrPeriod = middle;
            return middle;
        }
        // Both branches leave the tried period out of the next range, so the loop ends even when
        // the epochs are out of order.
        if (time >= periodEnd) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return scanPositionErrorPeriod(time);
}

// Gives the along-track, cross-track and radial error at a time, in that order, before the factors
// of an error case. Outside the epochs the values of the nearest end record hold; without metadata
// the error is zero.
void EnvironmentHandler::getPositionError(double time, double error[3])
{
    const int n = static_cast<int>(m_positionMetadata.size());
    if (n == 0) {
        MathUtils::nullVect(error);
        return;
    }
    const int period = getPositionErrorPeriod(time);
    // Brings the -1 for a time before the first epoch to record 0, so that the first record's
    // values are used there. A period of n - 1 already points at the last record.
    const int first = std::min(std::max(period, 0), n - 1);
    const PositionError_s& start = m_positionMetadata[static_cast<std::size_t>(first)];
    const double startValues[3] = {start.alongTrack, start.crossTrack, start.radial};
    if (period < 0 || period >= n - 1) {
        MathUtils::copyVect(startValues, error);
        return;
    }
    const PositionError_s& end = m_positionMetadata[static_cast<std::size_t>(period + 1)];
    const double endValues[3] = {end.alongTrack, end.crossTrack, end.radial};
    // A period of no length (epochs out of order) keeps its start values.
    const double length = end.epochTime - start.epochTime;
    // Scales the time to run from 0 at the start epoch to 1 at the end epoch, so the curve has the
    // same shape whatever the length of the period.
    const double x = length > 0.0 ? (time - start.epochTime) / length : 0.0;
    // The cubic with zero slope at both ends.
    for (int c = 0; c < 3; c++) {
        double coefficients[4];
        PolynomialUtils::compute3rdOrderCoefficients(startValues[c], 0.0, endValues[c], 0.0, coefficients);
        // Between the values 2 and 6 the coefficients are 2, 0, 12 and -8, so a quarter of the way
        // gives 2 + 0.25 * 0.25 * (12 - 2) = 2.625 and halfway gives 4. With no slope at the
        // epochs, neighbouring periods and the constant values outside join without a kink.
        error[c] = coefficients[0] + x * (coefficients[1] + x * (coefficients[2] + x * coefficients[3]));
    }
}

bool EnvironmentHandler::setPositionErrorCases(const std::vector<PositionErrorCase_s>& cases, int defaultCase)
{
    // The list and its count are stored first because setDefaultPosErrCase checks the index
    // against the count. If the default is out of range, all cases are dropped, the former ones
    // included. An empty list ends that way too, as it has no valid index.
    m_positionErrorCases = cases;
    m_nrOfPosErrCases = static_cast<int32_t>(cases.size());
    if (!setDefaultPosErrCase(defaultCase)) {
        resetPositionErrorCases();
        return false;
    }
    resetCurrentPosErrCase();
    return true;
}

// The new default also becomes the current case. A refused index changes neither of them.
bool EnvironmentHandler::setDefaultPosErrCase(int index)
{
    if (index < 0 || index >= m_nrOfPosErrCases) {
        reportError("Default case for position error out of range", 0.0);
        return false;
    }
    m_defaultPosErrCase = index;
    m_currentPosErrCase = index;
    return true;
}

bool EnvironmentHandler::setCurrentPosErrCase(int index)
{
    if (index < 0 || index >= m_nrOfPosErrCases) {
        reportError("Current case for position error out of range", 0.0);
        return false;
    }
    m_currentPosErrCase = index;
    return true;
}

void EnvironmentHandler::resetCurrentPosErrCase() { m_currentPosErrCase = m_defaultPosErrCase; }

bool EnvironmentHandler::setCurrentPosErrCaseIfNeeded(int index)
{
    // Without cases there is nothing to select, so any index is accepted. This lets callers pass a
    // case index without first asking whether errors are in use.
    if (m_nrOfPosErrCases == 0) {
        return true;
    }
    if (!setCurrentPosErrCase(index)) {
        // A refused index brings back the default and not the case used before, so the outcome
        // does not depend on earlier calls.
        resetCurrentPosErrCase();
        return false;
    }
    return true;
}

int EnvironmentHandler::getNrOfPositionErrorCases() const { return m_nrOfPosErrCases; }

void EnvironmentHandler::resetPositionErrorCases()
{
    m_positionErrorCases.clear();
    // The count of zero is what turns position errors off, as getElementValue looks at it before
    // adding any.
    m_nrOfPosErrCases = 0;
    m_defaultPosErrCase = 0;
    m_currentPosErrCase = 0;
}

// Adds the current case's error at the time to the position handed out: along-track along
// the spacecraft's motion, cross-track normal to the position and that motion, radial along
// the position.
bool EnvironmentHandler::addPositionError(double time, const double position[3], double* out)
{
    double error[3];
    getPositionError(time, error);
    int spacecraftId = -1;
    if (!getSpacecraftObjectId(spacecraftId)) {
        reportInfo("Getting Spacecraft object for position error computation", 0.0);
        return false;
    }
    double motion[3];
    // Asking for a velocity from within a position request cannot go round in circles, because
    // velocities do not get a position error. The velocity is that of the spacecraft, whichever
    // object's position is asked for.
    if (!getObjectVelocity(time, spacecraftId, motion)) {
        return false;
    }
    MathUtils::normaliseVector(motion);
    double radial[3];
    MathUtils::directionVector(position, radial);
    double cross[3];
    // Builds three perpendicular unit axes. For a position along x and a motion of (0.6, 0.8, 0),
    // radial is (1, 0, 0), cross lies along z with length 0.8 until it is normalised, and along
    // becomes (0, 1, 0). Along is thus the part of the motion at right angles to the position; it
    // needs no normalising, since cross and radial are perpendicular unit vectors.
    MathUtils::crossProduct(radial, motion, cross);
    MathUtils::normaliseVector(cross);
    double along[3];
    MathUtils::crossProduct(cross, radial, along);
    // The index is within the list: this runs only while cases exist, and the setters refuse any
    // index out of range.
    const PositionErrorCase_s& errorCase = m_positionErrorCases[static_cast<std::size_t>(m_currentPosErrCase)];
    // The case scales the shared error profile per axis. An along-track error of 50 with a factor
    // of -1 shifts the position by 50 backwards, and a factor of 0 switches that axis off.
    const double alongOffset = error[0] * errorCase.alongTrackFactor;
    const double crossOffset = error[1] * errorCase.crossTrackFactor;
    const double radialOffset = error[2] * errorCase.radialFactor;
    for (int i = 0; i < 3; i++) {
        // The output already holds the position without error, so the offsets are added to it and
        // must be applied only once per request.
        out[i] += alongOffset * along[i] + crossOffset * cross[i] + radialOffset * radial[i];
    }
    return true;
}

} // namespace orvo
