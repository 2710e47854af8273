/*
 * Reads the geometric elements of one event definition from XML into its configuration: field of
 * view, directions, object, area, thermal and panel data, surface. readGeometry runs the steps in
 * a fixed order on a shared EventReading_s, whose flags let an earlier step switch off a later
 * one. Problems are noted through refuse or reading.failed and the pass mostly goes on, so one run
 * can report several. Directions, positions and surfaces share readDefinition, which parses,
 * stores, resolves and evaluates, steered by text tables. The configuration holds its definitions
 * as raw pointers, which are deleted before being replaced or dropped.
 */
#include "AttitudeEventHandler.h"

#include <cmath>
#include <memory>

#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

namespace orvo {

// One row per definition element: its XML name, a message for each step that can fail, and the
// frame a direction must be in. The tables below fill the fields by position, so adding or moving
// a field means changing every row.
struct EventHandler::DefinitionTexts_s {
    const char* element;
    const char* parse;
    const char* resolve;
    const char* evaluate;
    const char* frame;
    EnvironmentIF::ReferenceFrame_e requiredFrame;
    const char* invalid;
    const char* note;
};

namespace {

using Texts = EventHandler::DefinitionTexts_s;

// Placeholder where no frame is required, and the start value before a direction's frame is
// fetched.
const auto NO_FRAME = static_cast<EnvironmentIF::ReferenceFrame_e>(0);

// Rows are found by their element name, not by index, so their order is free. The target alone
// must be inertial; the other directions are fixed to the spacecraft.
const Texts DIRECTION_TEXTS[] = {
    {"boresight", "When parsing boresight direction", "When resolving boresight direction",
     "When evaluating boresight direction", "When getting boresight direction reference frame",
     EnvironmentIF::SPACECRAFT, "Invalid boresight direction definition",
     "Boresight shall be defined in the spacecraft frame"},
    {"refAxis", "When parsing reference axis direction", "When resolving reference axis direction",
     "When evaluating reference axis direction", "When getting reference axis direction reference frame",
     EnvironmentIF::SPACECRAFT, "Invalid reference axis direction definition",
     "Axis shall be defined in the spacecraft frame"},
    {"target", "When parsing target direction", "When resolving target direction", "When evaluating target direction",
     "When getting target direction reference frame", EnvironmentIF::INERTIAL, "Invalid target direction definition",
     "Target shall be defined in the inertial frame"},
    {"planeX", "When parsing plane-X direction", "When resolving plane-X direction",
     "When evaluating plane-X direction", "When getting plane-X direction reference frame", EnvironmentIF::SPACECRAFT,
     "Invalid plane-X direction definition", "Direction shall be defined in the spacecraft frame"},
    {"planeY", "When parsing plane-Y direction", "When resolving plane-Y direction",
     "When evaluating plane-Y direction", "When getting plane-Y direction reference frame", EnvironmentIF::SPACECRAFT,
     "Invalid plane-Y direction definition", "Direction shall be defined in the spacecraft frame"},
    {"panelNormal", "When parsing panel normal direction", "When resolving panel normal direction",
     "When evaluating panel normal direction", "When getting panel normal direction reference frame",
     EnvironmentIF::SPACECRAFT, "Invalid panel normal direction definition",
     "Direction shall be defined in the spacecraft frame"},
};

// The frame fields stay null here and for surfaces, because readDirection alone reads them and it
// takes its rows from DIRECTION_TEXTS.
const Texts OBJECT_TEXTS = {"object", "When parsing object position", "When resolving object position",
                            "When evaluating object position", nullptr, NO_FRAME, nullptr, nullptr};
const Texts SURFACE_TEXTS = {"surface", "When parsing target body surface", "When resolving target body surface",
                             "When evaluating target body surface", nullptr, NO_FRAME, nullptr,
                             nullptr};

// Indexed by the fovType value itself; the empty first entry fills the slot of "no type", so
// CIRCULAR sits at 1.
const char* const FOV_NAMES[] = {"", "CIRCULAR", "RECTANGULAR", "CUSTOM"};

// Lets a rule list the event types it covers in braces at the place where it is applied.
bool isType(int type, std::initializer_list<int> types)
{
    for (int candidate : types) {
        if (candidate == type) {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns false only when readObject cannot get the environment data it needs. Other problems are
// left in the reading, so true does not mean that the geometry is valid; the caller has to look at
// the reading as well.
bool EventHandler::readGeometry(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    // Must come first: it sets the refuse flags and circularRefAxisDue that the steps below test.
    readFovType(reading);
    readDirection(reading, "boresight", config.boresight);
    if (!reading.refuseRefAxis) {
        readDirection(reading, "refAxis", config.refAxis);
    }
    // Done after the boresight has been read, because the axis is computed from it.
    if (reading.circularRefAxisDue) {
        setCircularRefAxis(reading);
    }
    // With a refused reference axis config.refAxis is null, so the check returns at once and the
    // element name passed is not used.
    checkAlignment(reading, config.boresight, config.refAxis, "boresight", reading.refuseRefAxis ? "" : "refAxis",
                   "When getting boresight static direction", "When getting reference axis static direction",
                   "Reference axis aligned with boresight");
    readFovSizes(reading);
    readFovPoints(reading);
    readFovOptions(reading);
    // Comes before the area and surface steps: it may preset areaType, which readArea can then
    // overwrite, and it may set refuseSurface.
    if (!readObject(reading)) {
        return false;
    }
    readDirection(reading, "target", config.target);
    readDirection(reading, "planeX", config.planeX);
    readDirection(reading, "planeY", config.planeY);
    checkAlignment(reading, config.planeX, config.planeY, "planeX", "planeY", "When getting plane-X static direction",
                   "When getting plane-Y static direction", "Plane-Y aligned with plane-X");
    readArea(reading);
    readThermal(reading);
    readPanel(reading);
    if (!reading.refuseSurface) {
        readSurface(reading, config.surface);
    }
    return true;
}

// Sets fovType from the element's text. Without the element nothing is checked, so a lone diameter
// or width is still read later as it stands.
void EventHandler::readFovType(EventReading_s& reading)
{
    const XmlNode* node = child(reading, "fovType");
    std::string text;
    if (node == nullptr) {
        return;
    }
    if (!parseString(node, text)) {
        reading.failed = true;
        return;
    }
    // Relies on the FOV kinds being consecutive. An unknown text matches no name and leaves
    // fovType as it was, which must be FOV_NONE for the test below to notice it.
    for (int kind = FOV_CIRCULAR; kind <= FOV_CUSTOM; kind++) {
        if (isKeyword(text, FOV_NAMES[kind], caseSensitiveElementValues)) {
            reading.config->fovType = kind;
        }
    }
    if (reading.config->fovType == FOV_NONE) {
        refuse(reading, "Invalid FOV type " + text, node);
        return;
    }
    // Reached with a valid kind only, since the checks use it to pick names and rules.
    checkFovElements(reading);
}

// Compares the elements present with those the kind needs or forbids. For RECTANGULAR, width and
// height must exist, while diameter and both point lists are refused. The values themselves are
// read later, by readFovSizes, readFovPoints and readFovOptions.
void EventHandler::checkFovElements(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    const XmlNode* fovNode = child(reading, "fovType");
    const std::string kind = FOV_NAMES[config.fovType];
    // A missing element has no line of its own, so the error is placed at fovType.
    auto mandatory = [&](const char* element, const std::string& text) {
        if (child(reading, element) == nullptr) {
            refuse(reading, text, fovNode);
        }
    };
    // Sets no refuse flag, so readFovOptions still parses the element and checks its value.
    auto incompatible = [&](const char* element, const std::string& text) {
        if (child(reading, element) != nullptr) {
            refuse(reading, text, fovNode);
        }
    };
    // An element of another kind of field of view is refused at its own line.
    auto notAllowed = [&](const char* element, const std::string& text, bool& refused) {
        if (const XmlNode* node = child(reading, element)) {
            refuse(reading, text, node);
            // Keeps the later step from parsing the element and adding a second error about its
            // value.
            refused = true;
        }
    };
    if (config.fovType == FOV_CIRCULAR) {
        if (const XmlNode* refAxis = child(reading, "refAxis")) {
            refuse(reading, "Parameter refAxis not allowed on FOV type CIRCULAR", refAxis);
            // Drops an axis the configuration may already hold; the pointer is cleared so that
            // nothing uses or deletes it again.
            delete config.refAxis;
            config.refAxis = nullptr;
            reading.refuseRefAxis = true;
        } else {
            // The axis cannot be computed yet, because the boresight is read after this check.
            reading.circularRefAxisDue = true;
        }
        mandatory("diameter", "Parameter diameter mandatory on FOV type CIRCULAR");
    } else if (config.fovType == FOV_RECTANGULAR) {
        mandatory("width", "Parameter <width> mandatory on FOV type RECTANGULAR");
        mandatory("height", "Parameter <height> mandatory on FOV type RECTANGULAR");
    } else {
        mandatory("fovXPoints", "Parameter FOV X-points mandatory on FOV type CUSTOM");
        mandatory("fovYPoints", "Parameter FOV Y-points mandatory on FOV type CUSTOM");
        incompatible("numHeightPoints", "Parameter <numHeightPoints> incompatible with FOV type CUSTOM");
        incompatible("numWidthPoints", "Parameter <numWidthPoints> points incompatible with FOV type CUSTOM");
        incompatible("includeSky", "Parameter <includeSky> incompatible with FOV type CUSTOM");
    }
    if (config.fovType != FOV_CIRCULAR) {
        notAllowed("diameter", "Parameter <diameter> not allowed on FOV type " + kind, reading.refuseDiameter);
    }
    if (config.fovType != FOV_RECTANGULAR) {
        notAllowed("width", "Parameter <width> not allowed on FOV type " + kind, reading.refuseWidth);
        notAllowed("height", "Parameter <height> not allowed on FOV type " + kind, reading.refuseHeight);
    }
    if (config.fovType != FOV_CUSTOM) {
        notAllowed("fovXPoints", "Parameter FOV X-points not allowed on FOV type different from CUSTOM",
                   reading.refuseXPoints);
        notAllowed("fovYPoints", "Parameter FOV Y-points not allowed on FOV type different from CUSTOM",
                   reading.refuseYPoints);
    }
}

// A reference axis perpendicular to the final boresight: X cross boresight, or Y cross
// boresight for a boresight along X.
void EventHandler::setCircularRefAxis(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    // +Z stands in when there is no boresight or its direction cannot be had.
    double boresight[3] = {0.0, 0.0, 1.0};
    // A failed getDirection may have touched the array, so +Z is set up again. The failure is not
    // reported here; checkAlignment asks for the same direction right afterwards and reports it.
    if (config.boresight == nullptr || !config.boresight->getDirection(boresight)) {
        MathUtils::nullVect(boresight);
        boresight[2] = 1.0;
    }
    const double xAxis[3] = {1.0, 0.0, 0.0};
    const double yAxis[3] = {0.0, 1.0, 0.0};
    double axis[3];
    // For the boresight (0, 0, 1) this gives (0, -1, 0).
    MathUtils::crossProduct(xAxis, boresight, axis);
    // The product vanishes when the boresight lies along X in either direction, and normalizing it
    // would then be meaningless. Y cross (1, 0, 0) gives (0, 0, -1) instead.
    if (MathUtils::normVector(axis) < 1e-9) {
        MathUtils::crossProduct(yAxis, boresight, axis);
    }
    MathUtils::directionVector(axis, axis);
    auto* direction = new DirectionDefinition(registry);
    if (!direction->setCoordinates(axis, "SC")) {
        // The direction has not been handed to the configuration yet, so it must be freed here.
        delete direction;
        reading.failed = true;
        return;
    }
    if (!setRefAxis(config, direction)) {
        reading.failed = true;
    }
}

// Refuses two directions that are closer together than ANGLE_MARGIN, as such a pair cannot span a
// plane. It serves both boresight with reference axis and plane-X with plane-Y, so the messages
// come in as arguments.
void EventHandler::checkAlignment(EventReading_s& reading, DirectionDefinition* first, DirectionDefinition* second,
                                  const char* firstElement, const char* secondElement, const char* firstFailure,
                                  const char* secondFailure, const char* alignedError)
{
    // Either direction may be absent; a single one has nothing to be aligned with.
    if (first == nullptr || second == nullptr) {
        return;
    }
    double firstDirection[3];
    double secondDirection[3];
    if (!first->getDirection(firstDirection)) {
        reportInfo(firstFailure, 0.0);
        reading.failed = true;
        return;
    }
    if (!second->getDirection(secondDirection)) {
        reportInfo(secondFailure, 0.0);
        reading.failed = true;
        return;
    }
    if (MathUtils::computeAngle(firstDirection, secondDirection) >= ANGLE_MARGIN) {
        return;
    }
    // The second direction may come from the configuration and not from this XML, so the error
    // falls back to the line of the first.
    const XmlNode* node = child(reading, secondElement);
    refuse(reading, alignedError, node != nullptr ? node : child(reading, firstElement));
}

// Reads the three scalar sizes with one loop; each row pairs an element with its refuse flag and
// its target field.
void EventHandler::readFovSizes(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    struct Size_s {
        const char* element;
        bool refused;
        double* value;
        const char* rest;
    };
    // The flags are copied into the rows here, so checkFovElements must have run before.
    const Size_s sizes[] = {{"diameter", reading.refuseDiameter, &config.diameter, " FOV diameter not allowed"},
                            {"width", reading.refuseWidth, &config.width, " FOV width not allowed"},
                            {"height", reading.refuseHeight, &config.height, " FOV height not allowed"}};
    for (const Size_s& size : sizes) {
        // A refused element is treated as absent; its error has already been given.
        const XmlNode* node = size.refused ? nullptr : child(reading, size.element);
        if (node == nullptr) {
            continue;
        }
        // The sign is tested only after a successful parse, as the field holds no value from the
        // XML otherwise.
        if (!parseAngle(node, *size.value)) {
            reading.failed = true;
        } else {
            checkPositive(reading, *size.value, size.rest, node);
        }
    }
}

// Appends the X and Y lists to the configuration and then compares their lengths.
void EventHandler::readFovPoints(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    // Returns true only if the element was present, allowed and parsed. The temporary array is
    // released when the lambda ends, after its values have been copied.
    auto readPoints = [&](const char* element, bool refused, std::vector<double>& points) {
        const XmlNode* node = refused ? nullptr : child(reading, element);
        int count = 0;
        std::unique_ptr<double[]> values;
        if (node == nullptr) {
            return false;
        }
        if (!parseAnglesList(node, count, values)) {
            reading.failed = true;
            return false;
        }
        points.insert(points.end(), values.get(), values.get() + count);
        return true;
    };
    const bool xRead = readPoints("fovXPoints", reading.refuseXPoints, config.fovXPoints);
    const bool yRead = readPoints("fovYPoints", reading.refuseYPoints, config.fovYPoints);
    // Lengths are compared only when both lists were read and hold points, so a missing or broken
    // list does not cause a second error. With 4 X-points and 3 Y-points the error goes to
    // fovYPoints and the note gives both counts.
    if (xRead && yRead && !config.fovXPoints.empty() && !config.fovYPoints.empty() &&
        config.fovXPoints.size() != config.fovYPoints.size()) {
        refuse(reading, "Inconsistent number of FOV X and Y points", child(reading, "fovYPoints"));
        reportInfo("Found " + std::to_string(config.fovXPoints.size()) + " X-points compared to " +
                       std::to_string(config.fovYPoints.size()) + " Y-points",
                   0.0);
    }
}

// Reads the optional settings. A value out of range is refused but stays in the configuration, so
// the reading's state must be checked before these fields are used.
void EventHandler::readFovOptions(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    auto readCount = [&](const char* element, int& value, const char* error) {
        if (const XmlNode* node = child(reading, element)) {
            if (!parseInteger(node, value)) {
                reading.failed = true;
            } else if (value < 1) {
                refuse(reading, error, node);
            }
        }
    };
    readCount("numHeightPoints", config.numHeightPoints, "Number of height points must be greater than zero");
    readCount("numWidthPoints", config.numWidthPoints, "Number of width points must be greater than zero");
    if (const XmlNode* node = child(reading, "includeSky")) {
        // The parse stands on the left of || so that it runs even after an earlier failure, and
        // that failure is kept.
        reading.failed = !parseBoolean(node, config.includeSky) || reading.failed;
    }
    if (const XmlNode* node = child(reading, "illumThreshold")) {
        if (!parseRealValue(node, UT_NONE, config.illumThreshold)) {
            // Both limits are allowed: 0 and 100 pass, 100.5 is refused.
            reading.failed = true;
        } else if (config.illumThreshold < 0.0 || config.illumThreshold > 100.0) {
            refuse(reading, "Illumination threshold should be a value between 0 and 100", node);
        }
    }
}

// Reads the object position and checks it against the target body and the spacecraft. False means
// that the environment could not supply those two and ends readGeometry early.
bool EventHandler::readObject(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    // Covers an absent object as well as a failed one. A failure is already marked in the reading,
    // so the remaining elements can still be read.
    if (!readPosition(reading, config.object)) {
        return true;
    }
    int targetId = -1;
    int spacecraftId = -1;
    std::string targetName;
    // The environment is asked only once there is an object to compare, so events without one do
    // not need an environment handler.
    if (environmentHandler == nullptr || !environmentHandler->getTargetObjectId(targetId)) {
        reportInfo("Getting target object to parse object position", 0.0);
        return false;
    }
    if (!environmentHandler->getSpacecraftObjectId(spacecraftId)) {
        reportInfo("Getting spacecraft object to parse object position", 0.0);
        return false;
    }
    if (!environmentHandler->getEnvObjectName(targetId, targetName)) {
        reportInfo("Getting target object name to parse object position", 0.0);
        return false;
    }
    checkObjectKind(reading, targetName, targetId, spacecraftId);
    return true;
}

// Applies the rules that depend on what the object is: a landmark, the target body, the spacecraft
// or another body. It needs config.object to be set, which readObject ensures by calling it only
// after readPosition has succeeded.
void EventHandler::checkObjectKind(EventReading_s& reading, const std::string& targetName, int targetId,
                                   int spacecraftId)
{
    EventConfig_s& config = *reading.config;
    const XmlNode* objectNode = child(reading, "object");
    const XmlNode* surfaceNode = child(reading, "surface");
    const bool hasArea = child(reading, "areaRadius") != nullptr || child(reading, "areaAngle") != nullptr;
    PositionDefinition::PositionType_e positionType = PositionDefinition::UNDEFINED;
    if (!config.object->getPositionType(positionType)) {
        reportInfo("When getting object position type", 0.0);
        reading.failed = true;
        return;
    }
    if (positionType == PositionDefinition::LANDMARK_XYZ || positionType == PositionDefinition::LANDMARK_SPH) {
        // Starting value for a landmark; readArea runs later and replaces it if a radius or an
        // angle is given.
        config.areaType = AREA_NONE;
        checkLandmark(reading, targetName);
        // Landmarks leave here, so the refusal of area parameters at the end applies to whole
        // bodies only.
        return;
    }
    if (positionType != PositionDefinition::OBJECT) {
        refuse(reading, "Undefined position type for target object", objectNode);
        return;
    }
    int32_t objectId = -1;
    if (!config.object->getObject(objectId)) {
        reportInfo("When getting environment object", 0.0);
        reading.failed = true;
        return;
    }
    // The spacecraft is tested first, then the target body; what remains is some other body.
    if (objectId == spacecraftId) {
        refuse(reading, "Spacecraft not allowed as object", objectNode);
    } else if (objectId == targetId) {
        reading.objectIsTargetBody = true;
        if (config.type == OBJECT_OCCULTATION) {
            refuse(reading, targetName + " not allowed as object", objectNode);
            reportInfo("Object cannot occult itself", 0.0);
        }
    } else {
        if (config.type == OBJECT_ANGULAR_SIZE) {
            // The axis has been read or computed by now, and its alignment checked, but the
            // angular size of another body is kept without one.
            delete config.refAxis;
            config.refAxis = nullptr;
        }
        // For these event types a surface can only go with the target body. The flag makes
        // readGeometry skip readSurface, so the refused element is not parsed.
        if (isType(config.type, {OBJECT_ANGULAR_SIZE, FULL_OBJ_IN_FOV, PARTIAL_OBJ_IN_FOV}) && surfaceNode != nullptr) {
            refuse(reading, "Surface parameter not allowed", surfaceNode);
            reportInfo("Object must be target body " + targetName, 0.0);
            reading.refuseSurface = true;
        }
    }
    // An area describes the surroundings of a landmark, so it is refused for a whole body, the
    // target body included.
    if (hasArea) {
        refuse(reading, "Landmark area parameters not allowed", objectNode);
        reportInfo("Object incompatible with area", 0.0);
    }
}

// Rules for a point on the surface, by event type. They are independent of each other, so one
// definition can break several; an angular-size event with a surface element gets two errors.
void EventHandler::checkLandmark(EventReading_s& reading, const std::string& targetName)
{
    const int type = reading.config->type;
    const XmlNode* objectNode = child(reading, "object");
    const XmlNode* surfaceNode = child(reading, "surface");
    const bool hasRadius = child(reading, "areaRadius") != nullptr;
    const bool hasAngle = child(reading, "areaAngle") != nullptr;
    if (type == OBJECT_ANGULAR_SIZE || type == OBJECT_OCCULTATION) {
        refuse(reading, "Landmark not allowed as target object", objectNode);
    }
    // Partial visibility needs an extent around the point. FULL_OBJ_IN_FOV may leave the area out
    // and then keeps AREA_NONE.
    if (type == PARTIAL_OBJ_IN_FOV && !hasRadius && !hasAngle) {
        refuse(reading, "Landmark area not defined", objectNode);
        reportInfo("Either radius or angle expected here", 0.0);
    }
    if (isType(type, {OBJECT_ANGULAR_SIZE, FULL_OBJ_IN_FOV, PARTIAL_OBJ_IN_FOV}) && surfaceNode != nullptr) {
        refuse(reading, "Surface parameter not allowed", surfaceNode);
        if (hasRadius || hasAngle) {
            reportInfo("Landmark must be on target body " + targetName, 0.0);
        }
        reading.refuseSurface = true;
    }
    // Both elements are still read afterwards, and readArea would let the angle decide the type.
    if (hasRadius && hasAngle) {
        refuse(reading, "Redundant landmark area parameters", objectNode);
        reportInfo("Either radius or angle allowed here", 0.0);
    }
}

// Reads the landmark area. The type is set as soon as an element is present, even if its value
// then fails to parse, and an element that is absent leaves the earlier type in place.
void EventHandler::readArea(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    if (const XmlNode* node = child(reading, "areaRadius")) {
        config.areaType = AREA_RADIUS;
        if (!parseDistance(node, config.areaRadius)) {
            reading.failed = true;
        } else {
            checkPositive(reading, config.areaRadius, " area radius not allowed", node);
        }
    }
    if (const XmlNode* node = child(reading, "areaAngle")) {
        config.areaType = AREA_ANGLE;
        if (!parseAngle(node, config.areaAngle)) {
            reading.failed = true;
        } else {
            checkPositive(reading, config.areaAngle, " area angle not allowed", node);
        }
    }
}

// Reads the thermal type, the Sun angle range and whether its ends belong to it. The elements are
// handled independently, so angles are read even without a thermal type.
void EventHandler::readThermal(EventReading_s& reading)
{
    EventConfig_s& config = *reading.config;
    if (const XmlNode* node = child(reading, "thermalType")) {
        std::string text;
        if (!parseString(node, text)) {
            reading.failed = true;
        } else if (isKeyword(text, "ZX", caseSensitiveElementValues)) {
            config.thermalType = THERMAL_ZX;
        } else {
            refuse(reading, "Invalid thermal type " + text, node);
        }
    }
    // Tells the caller whether the angle came from the XML, so that preset values are not compared
    // below.
    auto readSunAngle = [&](const char* element, double& angle) {
        const XmlNode* node = child(reading, element);
        if (node == nullptr) {
            return false;
        }
        if (!parseAngle(node, angle)) {
            reading.failed = true;
            return false;
        }
        // Folding comes before the comparison, so 370 and 10 count as the same angle. An input of
        // -30 becomes 330.
        angle = MathUtils::foldIntoCycle(angle, 0.0, 360.0);
        return true;
    };
    const bool minRead = readSunAngle("minSunAngle", config.minSunAngle);
    const bool maxRead = readSunAngle("maxSunAngle", config.maxSunAngle);
    if (const XmlNode* node = child(reading, "minInclusive")) {
        reading.failed = !parseBoolean(node, config.minInclusive) || reading.failed;
    }
    if (const XmlNode* node = child(reading, "maxInclusive")) {
        reading.failed = !parseBoolean(node, config.maxInclusive) || reading.failed;
    }
    // A minimum above the maximum, such as 350 and 10, is accepted; only equal folded values are
    // refused, because they could mean an empty range or a full circle.
    if (minRead && maxRead && config.minSunAngle == config.maxSunAngle) {
        refuse(reading, "Sun angle maximum value equal to minimum value", child(reading, "maxSunAngle"));
        reportInfo("Note: this will result in an ambiguous range", 0.0);
    }
}

// Reads the panel type and, for type "normal", the direction that goes with it. The panelNormal
// element is looked at only when panelType is present.
void EventHandler::readPanel(EventReading_s& reading)
{
    static const char* const PANEL_KEYWORDS[] = {"+x", "-x", "+y", "-y", "+z", "-z", "normal"};
    EventConfig_s& config = *reading.config;
    const XmlNode* node = child(reading, "panelType");
    if (node == nullptr) {
        return;
    }
    std::string text;
    if (!parseString(node, text)) {
        reading.failed = true;
    } else {
        // Panel kinds count from 1 while the keywords count from 0: "+y" is entry 2 and gives kind
        // 3. The table order must follow the enumeration.
        for (int kind = PANEL_PLUS_X; kind <= PANEL_NORMAL; kind++) {
            if (isKeyword(text, PANEL_KEYWORDS[kind - 1], caseSensitiveElementValues)) {
                config.panelType = kind;
            }
        }
        if (config.panelType == PANEL_NONE) {
            refuse(reading, "Invalid panel type " + text, node);
        }
    }
    const bool hasNormal = child(reading, "panelNormal") != nullptr;
    // The type and its direction must come together: "normal" without panelNormal is refused, and
    // so is panelNormal next to "+x".
    if (config.panelType == PANEL_NORMAL && !hasNormal) {
        refuse(reading, "Panel normal parameter not defined", node);
    } else if (config.panelType == PANEL_NORMAL) {
        readDirection(reading, "panelNormal", config.panelNormal);
    } else if (hasNormal) {
        refuse(reading, "Panel normal parameter not allowed", node);
    }
}

// Second half of reading a definition: references are resolved first, because the evaluation may
// depend on them. Each failure is reported with its own text and marks the reading as failed.
template <class T>
bool EventHandler::settleDefinition(EventReading_s& reading, const XmlNode* node, T& definition,
                                    const DefinitionTexts_s& texts)
{
    // The line is taken once, up front, so both messages point at the element of this definition.
    const int line = traceLine(node, false);
    if (!definition.resolveReference()) {
        reportInfo(texts.resolve, traceFile(), line);
        reading.failed = true;
        return false;
    }
    if (!definition.evaluateDefinition()) {
        reportInfo(texts.evaluate, traceFile(), line);
        reading.failed = true;
        return false;
    }
    return true;
}

// Common path for the three definition kinds; the caller supplies the texts and the parse
// function. False means absent, not parsed, or not resolved or evaluated; for an absent element
// reading.failed is left untouched, which is how the cases differ.
template <class T, class Parse>
bool EventHandler::readDefinition(EventReading_s& reading, const DefinitionTexts_s& texts, T*& member, Parse parse)
{
    const XmlNode* node = child(reading, texts.element);
    if (node == nullptr) {
        return false;
    }
    // Held by a unique_ptr until the parse succeeds, so a failed parse frees the new object and
    // leaves the old member in place.
    auto definition = std::make_unique<T>(registry);
    if (!parse(node, *definition)) {
        reportInfo(texts.parse, 0.0);
        reading.failed = true;
        return false;
    }
    // The configuration takes ownership before the definition is settled. If settling fails, the
    // member still points to the new object, so a set pointer alone does not prove that it can be
    // used.
    delete member;
    member = definition.release();
    return settleDefinition(reading, node, *member, texts);
}

// Adds the frame check to readDefinition. A direction in the wrong frame stays in the
// configuration although false is returned; the refusal is what marks it as unusable.
bool EventHandler::readDirection(EventReading_s& reading, const char* elementName, DirectionDefinition*& member)
{
    const DefinitionTexts_s* texts = DIRECTION_TEXTS;
    // The search has no end test, so elementName must be one of the names in DIRECTION_TEXTS. A
    // new direction element needs its row there first.
    while (std::string(texts->element) != elementName) {
        ++texts;
    }
    const auto parse = [this](const XmlNode* node, DirectionDefinition& direction) {
        return parseDirectionDef(node, direction);
    };
    if (!readDefinition(reading, *texts, member, parse)) {
        return false;
    }
    // The frame is asked for after readDefinition has resolved and evaluated the direction, not
    // straight after parsing.
    EnvironmentIF::ReferenceFrame_e frame = NO_FRAME;
    if (!member->getReferenceFrame(frame)) {
        reportInfo(texts->frame, 0.0);
        reading.failed = true;
        return false;
    }
    // For example, a target given in the spacecraft frame is refused at its own element, followed
    // by a note naming the inertial frame.
    if (frame != texts->requiredFrame) {
        refuse(reading, texts->invalid, child(reading, elementName));
        reportInfo(texts->note, 0.0);
        return false;
    }
    return true;
}

// Positions carry no frame rule of their own here; what kind of position is allowed is decided in
// checkObjectKind.
bool EventHandler::readPosition(EventReading_s& reading, PositionDefinition*& member)
{
    const auto parse = [this](const XmlNode* node, PositionDefinition& position) {
        return parsePositionDef(node, position);
    };
    return readDefinition(reading, OBJECT_TEXTS, member, parse);
}

// The target member is passed in by reference, so the same steps can fill any surface pointer, and
// an earlier surface is replaced only after a successful parse.
bool EventHandler::readSurface(EventReading_s& reading, SurfaceDefinition*& member)
{
    const auto parse = [this](const XmlNode* node, SurfaceDefinition& surface) {
        return parseSurfaceDef(node, surface);
    };
    return readDefinition(reading, SURFACE_TEXTS, member, parse);
}

} // namespace orvo
