// The position reader of the XML reading base, with its coordinates and origin.
#include "FDXmlHandler.h"

#include <rapidxml.hpp>

#include "EnvironmentHandler.h"
#include "SurfaceDefinition.h"

namespace orvo {

// Turns one position node into a reference to a named position or into a landmark with rectangular
// or spherical coordinates. parsePositionDef settles the reference form first, then lets
// parseCoordSystem pick the kind from the attributes of the inner position element. That kind
// leads to parseRectangularCoord and parseOriginNode, or to parseSphericalCoord, which fill local
// variables; setLandmark runs once they have all succeeded. Many problems only set a failure flag,
// so that one pass can report several of them. Callers must go by the returned bool, because
// outputs may already be written when a read fails.
bool FDXmlHandler::parsePositionDef(const XmlNode* node, PositionDefinition& position) const
{
    const std::string context = definitionContext("position");
    const auto fail = [&]() {
        reportInfo(context, 0.0);
        return false;
    };
    const SubDef_s attributeDefs[] = {{"name", ST_OPTIONAL}, {"ref", ST_OPTIONAL}};
    const SubDef_s elementDefs[] = {{"position", ST_OPTIONAL}, {"origin", ST_OPTIONAL}};
    bool failed = !checkNode(node, 2, attributeDefs, 2, elementDefs, DT_NONE);

    const XmlAttribute* reference = nullptr;
    std::string referenceText;
    if (!parseDefinitionStart(node, "Position", position, failed, reference, referenceText)) {
        return fail();
    }
    // The name is stored before the rules for the reference form are checked, so a failed read can
    // still leave it set on the position.
    if (reference != nullptr) {
        position.setReferenceName(referenceText);
    }
    const XmlNode* coordinates = findElement(node, "position");
    const XmlNode* origin = findElement(node, "origin");
    if (reference != nullptr) {
        if (coordinates != nullptr || origin != nullptr) {
            reportTraced("No elements allowed when reference given", traceLine(reference, false));
            reportInfo("Position and origin are not allowed here", 0.0);
            return fail();
        }
        // A reference is complete in itself, so the read ends here. What remains to decide the
        // result is the flag from the node check and the definition start.
        return failed ? fail() : true;
    }
    if (coordinates == nullptr) {
        reportTraced("Missing position element in position definition", traceLine(node, false));
        return fail();
    }

    PositionDefinition::PositionType_e kind = PositionDefinition::UNDEFINED;
    // A false result does not always end the read: kind is set even then. With both frame and
    // surface present, for example, kind is LANDMARK_SPH and the result is false, so the spherical
    // branch still runs but cannot succeed.
    if (!parseCoordSystem(coordinates, kind)) {
        if (kind != PositionDefinition::LANDMARK_XYZ && kind != PositionDefinition::LANDMARK_SPH) {
            return fail();
        }
        // Read the coordinates all the same, so that their problems are reported too.
        failed = true;
    }
    if (kind == PositionDefinition::LANDMARK_XYZ) {
        double landmark[3] = {0.0, 0.0, 0.0};
        int frameId = 0;
        if (!parseRectangularCoord(coordinates, landmark[0], landmark[1], landmark[2], frameId)) {
            failed = true;
        }
        // Tested after the coordinates are read, so that a bad coordinate and a missing origin are
        // both reported in one pass.
        if (origin == nullptr) {
            reportTraced("Missing origin element in position definition", traceLine(node, false));
            return fail();
        }
        int objectId = 0;
        // The origin is parsed before failed is looked at; swapping the two operands would hide
        // origin problems whenever a coordinate was already wrong.
        if (!parseOriginNode(origin, objectId) || failed) {
            return fail();
        }
        position.setLandmark(objectId, frameId, landmark);
        return true;
    }
    if (kind == PositionDefinition::LANDMARK_SPH) {
        double longitude = 0.0;
        double latitude = 0.0;
        double altitude = 0.0;
        std::string surfaceName;
        if (!parseSphericalCoord(coordinates, longitude, latitude, altitude, surfaceName)) {
            failed = true;
        }
        // The spherical form is tied to its surface by name and takes no origin of its own, unlike
        // the rectangular form, which cannot do without one.
        if (origin != nullptr) {
            reportInfo("Origin is not allowed here", 0.0);
            return fail();
        }
        if (failed) {
            return fail();
        }
        // This surface object carries nothing but the reference name. The name is not looked up
        // here, so an unknown surface is not noticed at this point.
        SurfaceDefinition surface(registry);
        surface.setReferenceName(surfaceName);
        position.setLandmark(surface, longitude, latitude, altitude);
        return true;
    }
    // An empty position element leaves the position undefined; an origin is then ignored.
    return failed ? fail() : true;
}

// Chooses the kind by attribute alone: surface gives LANDMARK_SPH even when frame is there too,
// frame alone gives LANDMARK_XYZ, neither gives UNDEFINED. The child elements of both forms are
// optional here, since the parser for the chosen kind checks the node again with its own narrower
// list.
bool FDXmlHandler::parseCoordSystem(const XmlNode* node, PositionDefinition::PositionType_e& positionType) const
{
    const SubDef_s attributeDefs[] = {{"frame", ST_OPTIONAL}, {"surface", ST_OPTIONAL}};
    const SubDef_s elementDefs[] = {{"x", ST_OPTIONAL},   {"y", ST_OPTIONAL},   {"z", ST_OPTIONAL},
                                    {"lon", ST_OPTIONAL}, {"lat", ST_OPTIONAL}, {"altitude", ST_OPTIONAL}};
    const bool valid = checkNode(node, 2, attributeDefs, 6, elementDefs, DT_NONE);
    const bool hasFrame = findAttribute(node, "frame") != nullptr;
    if (findAttribute(node, "surface") != nullptr) {
        positionType = PositionDefinition::LANDMARK_SPH;
        return valid && !hasFrame;
    }
    positionType = hasFrame ? PositionDefinition::LANDMARK_XYZ : PositionDefinition::UNDEFINED;
    return valid;
}

// Accepts just one frame, the target frame of the environment. The attribute text is compared with
// that frame's name, and the id handed back comes from the environment, not from a lookup of the
// text.
bool FDXmlHandler::parseRectangularCoord(const XmlNode* node, double& x, double& y, double& z, int& frameId) const
{
    const SubDef_s attributeDefs[] = {{"frame", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"x", ST_MANDATORY}, {"y", ST_MANDATORY}, {"z", ST_MANDATORY}};
    bool failed = !checkNode(node, 1, attributeDefs, 3, elementDefs, DT_NONE);

    const XmlAttribute* frame = findAttribute(node, "frame");
    if (frame != nullptr) {
        int targetFrameId = 0;
        // Without the target frame there is nothing to compare the attribute with, so the read
        // stops before the coordinates. A wrong frame name further down merely sets failed, and x,
        // y and z are still read.
        if (!environmentHandler->getTargetFrameId(targetFrameId)) {
            reportInfo("Getting target frame to parse position", 0.0);
            return false;
        }
        std::string targetFrameName;
        if (!environmentHandler->getEnvFrameName(targetFrameId, targetFrameName)) {
            reportInfo("Getting target frame name to parse position", 0.0);
            return false;
        }
        frameId = targetFrameId;
        std::string frameName;
        if (!parseString(frame, frameName)) {
            failed = true;
        } else if (!isKeyword(frameName, targetFrameName.c_str(), caseSensitiveAttributeValues)) {
            reportTraced("Invalid position frame " + frameName, traceLine(frame, true));
            reportInfo("Only frame " + targetFrameName + " allowed here", 0.0);
            failed = true;
        }
    }
    const XmlNode* xNode = findElement(node, "x");
    // A missing element is left to the node check above, which lists it as mandatory; the null
    // test keeps parseDistance from being handed no node.
    if (xNode != nullptr && !parseDistance(xNode, x)) {
        reportInfo("When parsing position X-coordinate", 0.0);
        failed = true;
    }
    const XmlNode* yNode = findElement(node, "y");
    if (yNode != nullptr && !parseDistance(yNode, y)) {
        reportInfo("When parsing position Y-coordinate", 0.0);
        failed = true;
    }
    const XmlNode* zNode = findElement(node, "z");
    if (zNode != nullptr && !parseDistance(zNode, z)) {
        reportInfo("When parsing position Z-coordinate", 0.0);
        return false;
    }
    return !failed;
}

// Works like the frame check for rectangular coordinates: ref must name the target object of the
// environment, and objectId is that object's id. It is written before the name is compared, so it
// means something only when the result is true.
bool FDXmlHandler::parseOriginNode(const XmlNode* node, int& objectId) const
{
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    const bool valid = checkNode(node, 1, attributeDefs, 0, nullptr, DT_NONE);
    const XmlAttribute* reference = findAttribute(node, "ref");
    if (reference == nullptr) {
        return valid;
    }
    int targetObjectId = 0;
    if (!environmentHandler->getTargetObjectId(targetObjectId)) {
        reportInfo("Getting target object to parse position origin", 0.0);
        return false;
    }
    objectId = targetObjectId;
    std::string targetObjectName;
    if (!environmentHandler->getEnvObjectName(targetObjectId, targetObjectName)) {
        reportInfo("Getting target object name to parse position origin", 0.0);
        return false;
    }
    std::string referenceText;
    if (!parseString(reference, referenceText)) {
        return false;
    }
    if (!isKeyword(referenceText, targetObjectName.c_str(), caseSensitiveAttributeValues)) {
        reportTraced("Invalid origin reference " + referenceText, traceLine(reference, true));
        reportInfo("Only origin reference " + targetObjectName + " allowed here", 0.0);
        return false;
    }
    return valid;
}

bool FDXmlHandler::parseSphericalCoord(const XmlNode* node, double& longitude, double& latitude, double& altitude,
                                       std::string& surfaceName) const
{
    const SubDef_s attributeDefs[] = {{"surface", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"lon", ST_MANDATORY}, {"lat", ST_MANDATORY}, {"altitude", ST_OPTIONAL}};
    bool failed = !checkNode(node, 1, attributeDefs, 3, elementDefs, DT_NONE);

    const XmlAttribute* surface = findAttribute(node, "surface");
    if (surface != nullptr && !parseString(surface, surfaceName)) {
        reportInfo("When parsing surface definition reference name", 0.0);
        failed = true;
    }
    const XmlNode* lonNode = findElement(node, "lon");
    const XmlNode* latNode = findElement(node, "lat");
    // Longitude and latitude are read as a pair. If one is missing the other is not parsed, and
    // both outputs keep the values the caller gave them.
    if (lonNode != nullptr && latNode != nullptr) {
        if (!parseAngle(lonNode, longitude)) {
            reportInfo("When parsing direction longitude value", 0.0);
            failed = true;
        }
        if (!parseAngle(latNode, latitude)) {
            reportInfo("When parsing direction latitude value", 0.0);
            failed = true;
        }
    }
    const XmlNode* altitudeNode = findElement(node, "altitude");
    // Altitude may be left out, in which case the caller's value stands; parsePositionDef passes
    // 0.0.
    if (altitudeNode != nullptr && !parseDistance(altitudeNode, altitude)) {
        reportInfo("When parsing altitude value", 0.0);
        return false;
    }
    return !failed;
}

} // namespace orvo
