// The text dump and the XML element of a direction definition.
#include "DirectionDefinition.h"

#include <string>

#include "DumpUtils.h"
#include "EnvironmentHandler.h"
#include "PositionDefinition.h"
#include "XmlWriterUtils.h"

namespace orvo {

// Works from the stored fields alone and is const, so it can be called in any state of the
// definition. The computed vector comes last, after the content it was derived from.
void DirectionDefinition::dumpData(std::ostream& out, const std::string& prefix) const
{
    DumpUtils::writeNames(out, prefix, *this, "Current name     = ", "Reference name   = ");
    switch (m_referenceFrame) {
    case EnvironmentIF::INERTIAL:
        DumpUtils::writeLine(out, prefix, "Reference frame  = INERTIAL");
        break;
    case EnvironmentIF::SPACECRAFT:
        DumpUtils::writeLine(out, prefix, "Reference frame  = SPACECRAFT");
        break;
    default:
        DumpUtils::writeLine(out, prefix, "Reference frame  = UNDEFINED");
    }
    dumpContent(out, prefix);
    // Only a direction that does not change with time has one vector to show; a dynamic one
    // depends on the time asked for. Since nothing is evaluated here, the vector can still be the
    // initial 0, 0, 0 when the definition has not been evaluated yet.
    if (!getIsDynamic()) {
        DumpUtils::writeLine(out, prefix, "Direction in reference frame:");
        const std::string nested = prefix + DumpUtils::NESTING;
        DumpUtils::writeValue(out, nested, "Direction [X]    = ", m_refFrameDirection[0]);
        DumpUtils::writeValue(out, nested, "Direction [Y]    = ", m_refFrameDirection[1]);
        DumpUtils::writeValue(out, nested, "Direction [Z]    = ", m_refFrameDirection[2]);
    }
}

// The kind given by the last setter; a ground-track direction has no lines of its own.
void DirectionDefinition::dumpContent(std::ostream& out, const std::string& prefix) const
{
    // Switches on the input kind, not on m_directionType, because evaluation turns a static
    // rotated or cross-product direction into COORDINATES. A static cross product thus still shows
    // its two vectors here, while its result appears under the reference frame lines of dumpData.
    switch (m_inputDirectionType) {
    case COORDINATES:
        DumpUtils::writeLine(out, prefix, "Direction type   = COORDINATES");
        DumpUtils::writeLine(out, prefix, "Coordinates:");
        dumpCoordinates(out, prefix + DumpUtils::NESTING);
        break;
    case ORIGIN_TARGET:
        DumpUtils::writeLine(out, prefix, "Direction type   = ORIGIN_TARGET");
        DumpUtils::writeNested(out, prefix, "Origin position:", "Origin position  = <undefined>",
                               m_originPosition.get());
        DumpUtils::writeNested(out, prefix, "Target position:", "Target position  = <undefined>",
                               m_targetPosition.get());
        DumpUtils::writeFlag(out, prefix, "Is derivative    = ", m_isDerivative);
        break;
    case ROTATED_DIR_VEC:
        DumpUtils::writeLine(out, prefix, "Direction type   = ROTATED_DIR_VEC");
        DumpUtils::writeNested(out, prefix, "Direction axis:", "Direction axis   = <undefined>", m_directionAxis.get());
        DumpUtils::writeNested(out, prefix, "Rotation axis:", "Rotation axis    = <undefined>", m_rotationAxis.get());
        DumpUtils::writeValue(out, prefix, "Rotation angle   = ", m_rotationAngle, " (degrees)");
        break;
    case CROSS_DIR_VEC:
        DumpUtils::writeLine(out, prefix, "Direction type   = CROSS_DIR_VEC");
        DumpUtils::writeNested(out, prefix, "Direction vector 1:", "Direction vector 1 = <undefined>",
                               m_directionVector1.get());
        DumpUtils::writeNested(out, prefix, "Direction vector 2:", "Direction vector 2 = <undefined>",
                               m_directionVector2.get());
        break;
    default:
        DumpUtils::writeLine(out, prefix, "Direction type   = UNDEFINED");
    }
}

void DirectionDefinition::dumpCoordinates(std::ostream& out, const std::string& prefix) const
{
    // The frame is stored as a number and looked up for its name; "UNKNOWN" stands in when there
    // is no environment handler or it has no name for the number.
    DumpUtils::writeValue(out, prefix, "Input frame      = ",
                          DumpUtils::frameName(m_environmentHandler, m_coordinatesFrame, "UNKNOWN"));
    switch (m_coordinatesType) {
    case CARTESIAN:
        DumpUtils::writeLine(out, prefix, "Input type       = CARTESIAN");
        DumpUtils::writeValue(out, prefix, "Direction [X]    = ", m_coordinates[0]);
        DumpUtils::writeValue(out, prefix, "Direction [Y]    = ", m_coordinates[1]);
        DumpUtils::writeValue(out, prefix, "Direction [Z]    = ", m_coordinates[2]);
        break;
    case SPHERICAL:
        DumpUtils::writeLine(out, prefix, "Input type       = SPHERICAL");
        // Longitude is the rotation in the XY plane and latitude the one towards Z. Longitude
        // comes first here, the reverse of the output order of getCoordinates.
        DumpUtils::writeValue(out, prefix, "Rotation [XY]    = ", m_longitude, " (degrees)");
        DumpUtils::writeValue(out, prefix, "Rotation [Z]     = ", m_latitude, " (degrees)");
        break;
    default:
        DumpUtils::writeLine(out, prefix, "Input type       = UNDEFINED");
    }
}

// A direction with a reference name is written as that reference, so that the definitions
// reader reads it back; a rotated direction without one is marked by the keyword "rotate".
// The element follows the kind given by the last setter.
bool DirectionDefinition::writeDefinition(std::ostream& os, const OutputDefinitions::OutputDefs_s& defs,
                                          const std::string& elementTag, const std::string& indent) const
{
    // Kept in a local because the closing tag must repeat the same name: an empty elementTag gives
    // "dirVector" at both ends.
    const std::string tag = elementTag.empty() ? "dirVector" : elementTag;
    // The start tag stays open after this call, so every attribute has to be written before the
    // '>' further down.
    XmlWriterUtils::openElement(os, indent, tag, *this);
    std::string reference;
    // A reference stands for the whole definition, so neither attributes nor content follow, and
    // the early return skips the '>' and the closing tag below. This test has to come first: a
    // named direction is written this way whatever its kind.
    if (getReferenceName(reference)) {
        XmlWriterUtils::closeAsReference(os, reference);
        return true;
    }
    if (m_inputDirectionType == ROTATED_DIR_VEC) {
        XmlWriterUtils::writeAttribute(os, "ref", "rotate");
    }
    if (m_inputDirectionType == COORDINATES) {
        std::string frameName;
        // The file carries the frame's name, not its number. When the lookup fails the element is
        // abandoned inside its start tag, so the caller has to discard the output.
        if (!m_environmentHandler->getEnvFrameName(m_coordinatesFrame, frameName)) {
            reportInfo("Getting coordinates frame name to write direction definition", 0.0);
            return false;
        }
        XmlWriterUtils::writeAttribute(os, "frame", frameName);
    }
    if (m_inputDirectionType == ORIGIN_TARGET && m_isDerivative) {
        XmlWriterUtils::writeAttribute(os, "operator", "derivative");
    }
    os << '>' << endls;
    // Children go one step deeper than the element itself: with an indent of two spaces and an
    // indentation of two, they start at four and the closing tag returns to two. The cause has
    // already been reported by writeContent; each enclosing direction adds its own line as the
    // failure passes up, which shows the nesting.
    if (!writeContent(os, defs, indent + defs.indentation)) {
        reportInfo("When writing direction definition", 0.0);
        return false;
    }
    os << indent << "</" << tag << '>' << endls;
    return true;
}

bool DirectionDefinition::writeContent(std::ostream& os, const OutputDefinitions::OutputDefs_s& defs,
                                       const std::string& indent) const
{
    // Reports and returns false in one expression, so a case can end with a single return.
    const auto fail = [this](const char* error) {
        reportError(error, 0.0);
        return false;
    };
    switch (m_inputDirectionType) {
    case UNDEFINED:
        return fail("Undefined direction type found");
    case COORDINATES:
        if (m_coordinatesType == CARTESIAN) {
            XmlWriterUtils::writeValueElement(os, defs, indent, "x", nullptr, m_coordinates[0]);
            XmlWriterUtils::writeValueElement(os, defs, indent, "y", nullptr, m_coordinates[1]);
            XmlWriterUtils::writeValueElement(os, defs, indent, "z", nullptr, m_coordinates[2]);
            return true;
        }
        if (m_coordinatesType == SPHERICAL) {
            XmlWriterUtils::writeValueElement(os, defs, indent, "lon", "deg", m_longitude);
            XmlWriterUtils::writeValueElement(os, defs, indent, "lat", "deg", m_latitude);
            return true;
        }
        // Tells a type that was never set from a value outside the enumeration.
        return fail(m_coordinatesType == UNDEFINED_COORDINATES ? "Undefined coordinates type found"
                                                               : "Invalid coordinates type found");
    case ORIGIN_TARGET:
        // The && stops at the first failure, so the target is not attempted after a bad origin and
        // only the first problem is reported.
        return writeNested(os, defs, indent, "origin", m_originPosition.get(), "Undefined origin position found") &&
               writeNested(os, defs, indent, "target", m_targetPosition.get(), "Undefined target position found");
    case ROTATED_DIR_VEC:
        // Both axes have to be written before the angle, which goes out in degrees just as it is
        // stored.
        if (!writeNested(os, defs, indent, "axis", m_directionAxis.get(), "Undefined direction axis found") ||
            !writeNested(os, defs, indent, "rotationAxis", m_rotationAxis.get(), "Undefined rotation axis found")) {
            return false;
        }
        XmlWriterUtils::writeValueElement(os, defs, indent, "rotationAngle", "deg", m_rotationAngle);
        return true;
    case CROSS_DIR_VEC:
        // Both children share one tag, so only their order tells them apart. It must be kept,
        // because swapping the factors reverses a cross product: X x Y gives Z, but Y x X gives
        // -Z.
        return writeNested(os, defs, indent, "dirVector", m_directionVector1.get(),
                           "Undefined direction vector 1 found") &&
               writeNested(os, defs, indent, "dirVector", m_directionVector2.get(),
                           "Undefined direction vector 2 found");
    default:
        return fail("Invalid direction type found");
    }
}

// Serves positions and directions alike, as both have a writeDefinition with the same parameters.
// For a direction this closes the recursion: writeDefinition, writeContent, writeNested and
// writeDefinition again, one level deeper.
template <class T>
bool DirectionDefinition::writeNested(std::ostream& os, const OutputDefinitions::OutputDefs_s& defs,
                                      const std::string& indent, const char* tag, const T* definition,
                                      const char* missingError) const
{
    // Tested before anything is written, so a missing part leaves no half-open child element
    // behind.
    if (definition == nullptr) {
        reportError(missingError, 0.0);
        return false;
    }
    // The tag goes before the indent here, the reverse of this method's own parameters. Both
    // convert to std::string, so a swap would still compile and put the indentation where the tag
    // belongs.
    return definition->writeDefinition(os, defs, tag, indent);
}

} // namespace orvo
