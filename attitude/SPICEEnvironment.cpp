/*
 * Answers queries about the bodies and frames of an environment set-up by passing their toolkit
 * names to SPICE. setEnvironmentSetup must have accepted a set-up first: it keeps records and
 * names in parallel lists, so an object or frame id is an index into both. A query checks the
 * toolkit's status, converts its time if it has one, checks the id and then calls the toolkit,
 * testing for failure before it uses a result. States, positions and velocities are relative to
 * the reference object in the reference frame, and messages go to a reporter that may be null.
 */
#include "SPICEEnvironment.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "MathUtils.h"
#include "MessageHandlerIF.h"
#include "SPICEWrapperIF.h"
#include "StringUtils.h"
#include "TimeUtils.h"

namespace orvo {

namespace {

// Serves lengths and speeds alike, since the toolkit gives kilometres and kilometres per second.
// getObjectState does not apply it.
const double METRES_PER_KILOMETRE = 1000.0;
// The inertial frame in which the toolkit gives the body constants.
const char* const BODY_CONSTANTS_FRAME = "J2000";

// Whether the index lies inside a list of that many entries.
bool inRange(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

} // namespace

SPICEEnvironment::SPICEEnvironment(SPICEWrapperIF* spiceWrapper, MessageHandlerIF* reporter)
    : m_spiceWrapper(spiceWrapper), m_reporter(reporter)
{
    if (m_reporter != nullptr) {
        m_reporter->setMessagePrefix("SPICEEnvironment");
    }
    // Leaves the lists empty and the ids at -1, so every object and frame id is refused until a
    // set-up is accepted.
    resetEnvironmentSetup();
}

// The arguments are taken by value so that they can be moved into the members once they have
// passed. A refused set-up changes no member, and one accepted earlier stays in use.
bool SPICEEnvironment::setEnvironmentSetup(EnvironmentSetup_s setup, std::vector<std::string> objectNames,
                                           std::vector<std::string> frameNames, int referenceObjectId,
                                           int referenceFrameId)
{
    bool valid = checkNames(setup.objects.size(), objectNames, "object");
    // The check stands before "&& valid" so that it runs even after an earlier one failed, and one
    // call reports the problems of all these checks.
    valid = checkNames(setup.frames.size(), frameNames, "frame") && valid;
    valid = checkReferenceObject(setup, static_cast<int>(objectNames.size()), referenceObjectId) && valid;
    valid = checkReferenceFrame(setup, static_cast<int>(frameNames.size()), referenceFrameId) && valid;
    valid = checkSpacecraftObject(setup, static_cast<int>(objectNames.size())) && valid;

    const int spacecraftFrameId = setup.spacecraftFrameId;
    if (!inRange(spacecraftFrameId, frameNames.size())) {
        reportInfo("Invalid environment spacecraft frame in setup");
        return false;
    }
    // The frame list can be shorter than the name list when checkNames has found a mismatch, so
    // the record is read only if it exists.
    if (inRange(spacecraftFrameId, setup.frames.size())) {
        const EnvironmentFrame_s& frame = setup.frames[static_cast<std::size_t>(spacecraftFrameId)];
        if (frame.referenceFrame != SPACECRAFT) {
            reportError("Environment spacecraft frame must be relative to SPACECRAFT frame");
            valid = false;
        }
        // getFrameAttitude answers the identity matrix for this frame at any time, which holds
        // only for a frame fixed to the spacecraft.
        if (frame.isDynamic) {
            reportError("Environment spacecraft frame cannot be dynamic");
            reportInfo("Spacecraft frame must be the same as its reference frame");
            return false;
        }
    }
    if (!valid) {
        return false;
    }

    // From here on nothing can refuse the set-up. Records and names are now known to be equal in
    // number, so an id that passes isEnvObjectValid or isEnvFrameValid can index the names too.
    m_objects = std::move(setup.objects);
    m_objectNames = std::move(objectNames);
    m_referenceObjectId = referenceObjectId;
    m_spacecraftObjectId = setup.spacecraftObjectId;
    m_frames = std::move(setup.frames);
    m_frameNames = std::move(frameNames);
    m_referenceFrameId = referenceFrameId;
    m_spacecraftFrameId = spacecraftFrameId;
    return true;
}

// The names must match the records one to one, and none may be empty; kind names the records
// in messages ("object" or "frame").
bool SPICEEnvironment::checkNames(std::size_t nrOfRecords, const std::vector<std::string>& names,
                                  const std::string& kind) const
{
    bool valid = true;
    if (names.size() != nrOfRecords) {
        reportError("Invalid list of SPICE identifiers for " + kind + "s");
        reportInfo("Number of identifiers must match number of " + kind + "s");
        valid = false;
    }
    // Runs even when the numbers differ, so empty names are reported as well. The number in the
    // message counts from 0.
    for (std::size_t i = 0; i < names.size(); i++) {
        if (names[i].empty()) {
            reportError("Undefined SPICE identifier for " + kind + " number " +
                        StringUtils::intToStr(static_cast<int>(i)));
            valid = false;
        }
    }
    return valid;
}

// The ranges are those of the name lists; the records are read only inside the set-up's own
// lists, which may be shorter when the name lists do not match them.
bool SPICEEnvironment::checkReferenceObject(const EnvironmentSetup_s& setup, int nrOfNames, int referenceObjectId) const
{
    if (referenceObjectId < 0 || referenceObjectId >= nrOfNames) {
        reportError("Invalid environment reference object for data computation");
        return false;
    }
    if (inRange(referenceObjectId, setup.objects.size()) &&
        !setup.objects[static_cast<std::size_t>(referenceObjectId)].isBody) {
        reportError("Environment reference object must be a celestial body");
        return false;
    }
    return true;
}

bool SPICEEnvironment::checkReferenceFrame(const EnvironmentSetup_s& setup, int nrOfNames, int referenceFrameId) const
{
    if (referenceFrameId < 0 || referenceFrameId >= nrOfNames) {
        reportError("Invalid environment reference frame for data computation");
        return false;
    }
    // With 3 names but 2 records, id 2 passes the range test above and has no record to read.
    // Answering true accepts nothing, since checkNames has already refused the mismatch.
    if (!inRange(referenceFrameId, setup.frames.size())) {
        return true;
    }
    const EnvironmentFrame_s& frame = setup.frames[static_cast<std::size_t>(referenceFrameId)];
    bool valid = true;
    if (frame.referenceFrame != INERTIAL) {
        reportError("Environment reference frame must be relative to INERTIAL frame");
        valid = false;
    }
    if (frame.isDynamic) {
        reportError("Environment reference frame cannot be dynamic (must be inertial)");
        valid = false;
    }
    return valid;
}

bool SPICEEnvironment::checkSpacecraftObject(const EnvironmentSetup_s& setup, int nrOfNames) const
{
    const int spacecraftObjectId = setup.spacecraftObjectId;
    if (spacecraftObjectId < 0 || spacecraftObjectId >= nrOfNames) {
        reportError("Invalid environment spacecraft object in setup");
        return false;
    }
    // The reference object must be a body and this one must not, so a single object cannot serve
    // as both.
    if (inRange(spacecraftObjectId, setup.objects.size()) &&
        setup.objects[static_cast<std::size_t>(spacecraftObjectId)].isBody) {
        reportError("Environment spacecraft object cannot be a celestial body");
        return false;
    }
    return true;
}

// The time range set by initialise is kept.
void SPICEEnvironment::resetEnvironmentSetup()
{
    m_objects.clear();
    m_objectNames.clear();
    m_frames.clear();
    m_frameNames.clear();
    m_referenceObjectId = -1;
    m_spacecraftObjectId = -1;
    m_referenceFrameId = -1;
    m_spacecraftFrameId = -1;
}

bool SPICEEnvironment::isEnvObjectValid(int objectId) const { return inRange(objectId, m_objects.size()); }

bool SPICEEnvironment::isEnvFrameValid(int frameId) const { return inRange(frameId, m_frames.size()); }

// Stores the range unchecked for getTimeRange; the queries do not compare their times with it.
bool SPICEEnvironment::initialise(double startTime, double endTime)
{
    m_startTime = startTime;
    m_endTime = endTime;
    return true;
}

void SPICEEnvironment::getTimeRange(double& startTime, double& endTime) const
{
    startTime = m_startTime;
    endTime = m_endTime;
}

// Has to come first in a query, because the steps after it use the wrapper without testing for
// null. It also refuses to go on while an earlier toolkit error is pending.
bool SPICEEnvironment::checkToolkitReady() const
{
    if (m_spiceWrapper == nullptr) {
        reportError("SPICE wrapper interface implementation missing");
        return false;
    }
    if (m_spiceWrapper->spice_return()) {
        reportError("Invalid SPICE status requires to stop");
        reportSpiceMessages();
        return false;
    }
    return true;
}

// Takes UTC seconds past J2000: a time of 0 becomes about 64.184 s of ephemeris time. On failure
// the output is left as it was.
bool SPICEEnvironment::toEphemerisTime(double time, double& ephemerisTime) const
{
    double difference = 0.0;
    m_spiceWrapper->spice_deltet(time, "UTC", &difference);
    if (!toolkitCallSucceeded("Problem converting current time to SPICE ephemeris time")) {
        return false;
    }
    ephemerisTime = time + difference;
    return true;
}

bool SPICEEnvironment::checkObject(int objectId, bool requireBody) const
{
    if (!isEnvObjectValid(objectId)) {
        reportError("Invalid environment object");
        return false;
    }
    // Radius and rotation rate come from body constants and so need a celestial body; a state can
    // be asked for the spacecraft too.
    if (requireBody && !m_objects[static_cast<std::size_t>(objectId)].isBody) {
        reportError("Object is not a celestial body");
        return false;
    }
    return true;
}

// To be called directly after a toolkit call, before its outputs are used. The toolkit's error
// status is not reset here, so it stays set for later queries.
bool SPICEEnvironment::toolkitCallSucceeded(const char* failureText) const
{
    if (!m_spiceWrapper->spice_failed()) {
        return true;
    }
    reportError(failureText);
    reportSpiceMessages();
    return false;
}

bool SPICEEnvironment::readBodyValues(int objectId, const char* item, double values[3], int64_t& count,
                                      const char* failureText) const
{
    // Values the toolkit does not deliver read as 0.
    values[0] = values[1] = values[2] = 0.0;
    count = 0;
    // The id must have passed checkObject, as it indexes the names unchecked. The 3 is the room in
    // values, and count receives how many the toolkit delivered.
    m_spiceWrapper->spice_bodvrd(m_objectNames[static_cast<std::size_t>(objectId)].c_str(), item, 3, &count, values);
    return toolkitCallSucceeded(failureText);
}

bool SPICEEnvironment::getObjectAverageRadius(int objectId, double& radius)
{
    if (!checkToolkitReady()) {
        return false;
    }
    if (!checkObject(objectId, true)) {
        return false;
    }
    double radii[3];
    int64_t count = 0;
    if (!readBodyValues(objectId, "RADII", radii, count, "Problem while retrieving object radii from SPICE")) {
        return false;
    }
    // A missing axis would read as 0 and shrink the result, so exactly three radii are required.
    if (count != 3) {
        reportError("Invalid object radii values retrieved from SPICE");
        return false;
    }
    double sumOfSquares = 0.0;
    for (double value : radii) {
        sumOfSquares += (METRES_PER_KILOMETRE * value) * (METRES_PER_KILOMETRE * value);
    }
    // The root mean square of the three axes, not their plain mean: radii of 1, 1 and 2 km give
    // sqrt(6 / 3) km, about 1414 m, where the mean would be 1333 m.
    radius = std::sqrt(sumOfSquares / 3.0);
    return true;
}

bool SPICEEnvironment::getObjectRotationRate(double time, int objectId, double* rate)
{
    double ephemerisTime = 0.0;
    if (!checkToolkitReady() || !toEphemerisTime(time, ephemerisTime)) {
        return false;
    }
    if (!checkObject(objectId, true)) {
        return false;
    }
    double poleRightAscension[3];
    double poleDeclination[3];
    double primeMeridian[3];
    int64_t count = 0;
    // The constants are polynomials in time. Only the constant terms of the pole angles are used,
    // so a slow drift of the pole does not enter; of the prime meridian only the linear term, in
    // degrees per day, is used.
    if (!readBodyValues(objectId, "POLE_RA", poleRightAscension, count,
                        "Problem while retrieving rotation pole RA from SPICE") ||
        !readBodyValues(objectId, "POLE_DEC", poleDeclination, count,
                        "Problem while retrieving rotation pole REC from SPICE") ||
        !readBodyValues(objectId, "PM", primeMeridian, count, "Problem while retrieving rotation law from SPICE")) {
        return false;
    }
    double rotation[3][3];
    // The pole angles refer to J2000, so this rotation at the requested time is needed to express
    // the axis in the reference frame.
    m_spiceWrapper->spice_pxform(BODY_CONSTANTS_FRAME,
                                 m_frameNames[static_cast<std::size_t>(m_referenceFrameId)].c_str(), ephemerisTime,
                                 rotation);
    if (!toolkitCallSucceeded("Problem while retrieving J2000 in reference frame from SPICE")) {
        return false;
    }
    double pole[3];
    MathUtils::anglesToVector(poleRightAscension[0], poleDeclination[0], pole);
    double poleInReference[3];
    MathUtils::multiplyMV(rotation, pole, poleInReference);
    // Scales the pole direction by the spin rate in degrees per second. For the Earth, 360.9856
    // degrees per day divided by 86400 is about 0.004178. A negative rate turns the vector against
    // the pole, as for a body in retrograde rotation.
    MathUtils::scaleVector(poleInReference, primeMeridian[1] / TimeUtils::SECONDS_PER_DAY, rate);
    return true;
}

bool SPICEEnvironment::getObjectState(double time, int objectId, double state[6])
{
    double ephemerisTime = 0.0;
    if (!checkToolkitReady() || !toEphemerisTime(time, ephemerisTime)) {
        return false;
    }
    if (!checkObject(objectId, false)) {
        return false;
    }
    double lightTime = 0.0;
    // "NONE" asks for the geometric state without light time or aberration corrections. The light
    // time is a mandatory output of the call and is dropped. The state stays in kilometres and
    // kilometres per second.
    m_spiceWrapper->spice_spkezr(m_objectNames[static_cast<std::size_t>(objectId)].c_str(), ephemerisTime,
                                 m_frameNames[static_cast<std::size_t>(m_referenceFrameId)].c_str(), "NONE",
                                 m_objectNames[static_cast<std::size_t>(m_referenceObjectId)].c_str(), state,
                                 &lightTime);
    return toolkitCallSucceeded("Problem while retrieving state vector from SPICE");
}

bool SPICEEnvironment::getObjectPosition(double time, int objectId, double* position)
{
    // The local buffer keeps the caller's array unchanged when the query fails.
    double state[6];
    if (!getObjectState(time, objectId, state)) {
        return false;
    }
    MathUtils::scaleVector(state, METRES_PER_KILOMETRE, position);
    return true;
}

bool SPICEEnvironment::getObjectVelocity(double time, int objectId, double* velocity)
{
    double state[6];
    if (!getObjectState(time, objectId, state)) {
        return false;
    }
    // The velocity occupies the last three of the six state values.
    MathUtils::scaleVector(state + 3, METRES_PER_KILOMETRE, velocity);
    return true;
}

bool SPICEEnvironment::getFrameAttitude(double time, int frameId, double (*matrix)[3])
{
    double ephemerisTime = 0.0;
    if (!checkToolkitReady() || !toEphemerisTime(time, ephemerisTime)) {
        return false;
    }
    if (!isEnvFrameValid(frameId)) {
        reportError("Invalid environment frame");
        return false;
    }
    // Decided before the reference frame type is looked at, because the spacecraft frame is its
    // own reference and needs no toolkit rotation.
    if (frameId == m_spacecraftFrameId) {
        MathUtils::identityMatrix(matrix);
        return true;
    }
    int targetFrameId = 0;
    // The target depends on what the frame is defined against: the set-up's reference frame for
    // inertial ones, the spacecraft frame for those mounted on the spacecraft.
    switch (m_frames[static_cast<std::size_t>(frameId)].referenceFrame) {
    case INERTIAL:
        targetFrameId = m_referenceFrameId;
        break;
    case SPACECRAFT:
        targetFrameId = m_spacecraftFrameId;
        break;
    default:
        reportFatal("Unsupported reference frame type");
        return false;
    }
    // The matrix takes vectors from the requested frame into the target frame; its transpose gives
    // the opposite direction.
    m_spiceWrapper->spice_pxform(m_frameNames[static_cast<std::size_t>(frameId)].c_str(),
                                 m_frameNames[static_cast<std::size_t>(targetFrameId)].c_str(), ephemerisTime, matrix);
    return toolkitCallSucceeded("Problem while retrieving rotation matrix from SPICE");
}

// Without a reporter the text is dropped, and the caller learns of the failure only from the false
// answer. The same holds for the other report methods below.
void SPICEEnvironment::reportError(const std::string& text) const
{
    if (m_reporter != nullptr) {
        m_reporter->reportError(text, 0.0);
    }
}

void SPICEEnvironment::reportInfo(const std::string& text) const
{
    if (m_reporter != nullptr) {
        m_reporter->reportInfo(text, 0.0);
    }
}

void SPICEEnvironment::reportFatal(const std::string& text) const
{
    if (m_reporter != nullptr) {
        m_reporter->reportFatal(text, 0.0);
    }
}

void SPICEEnvironment::reportSpiceMessages() const
{
    if (m_reporter != nullptr) {
        m_reporter->reportSpiceMessages();
    }
}

} // namespace orvo
