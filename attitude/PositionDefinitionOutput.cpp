// The text dump and the XML element of a position definition.
#include "PositionDefinition.h"

#include <string>

#include "DumpUtils.h"
#include "EnvironmentHandler.h"
#include "SurfaceDefinition.h"
#include "XmlWriterUtils.h"

namespace orvo {

// Prints just the fields that the position type uses, so coordinates left over from another type
// do not show up. Lengths appear here in meters, while writeDefinition writes them in kilometers;
// compare the two outputs with that factor of 1000 in mind.
void PositionDefinition::dumpData(std::ostream& out, const std::string& prefix) const
{
    DumpUtils::writeNames(out, prefix, *this, "Current name     = ", "Reference name   = ");
    switch (m_positionType) {
    case OBJECT:
        DumpUtils::writeLine(out, prefix, "Position type    = OBJECT");
        DumpUtils::writeValue(out, prefix, "Position object  = ",
                              DumpUtils::objectName(m_environmentHandler, m_object, "UNKNOWN"));
        break;
    case LANDMARK_XYZ:
        DumpUtils::writeLine(out, prefix, "Position type    = LANDMARK_XYZ");
        DumpUtils::writeValue(out, prefix, "Position object  = ",
                              DumpUtils::objectName(m_environmentHandler, m_object, "UNKNOWN"));
        DumpUtils::writeValue(out, prefix, "Position frame   = ",
                              DumpUtils::frameName(m_environmentHandler, m_frame, "UNKNOWN"));
        DumpUtils::writeValue(out, prefix, "Position [X]     = ", m_landmark[0], " (meters)");
        DumpUtils::writeValue(out, prefix, "Position [Y]     = ", m_landmark[1], " (meters)");
        DumpUtils::writeValue(out, prefix, "Position [Z]     = ", m_landmark[2], " (meters)");
        break;
    case LANDMARK_SPH:
        DumpUtils::writeLine(out, prefix, "Position type    = LANDMARK_SPH");
        // The surface may be unset, so both a heading for the nested dump and a complete
        // replacement line are handed over. The raw pointer is only lent for the call; m_surface
        // keeps ownership.
        DumpUtils::writeNested(out, prefix, "Position surface:", "Position surface = <undefined>", m_surface.get());
        DumpUtils::writeValue(out, prefix, "Longitude        = ", m_longitude, " (degrees)");
        DumpUtils::writeValue(out, prefix, "Latitude         = ", m_latitude, " (degrees)");
        DumpUtils::writeValue(out, prefix, "Altitude         = ", m_altitude, " (meters)");
        break;
    default:
        DumpUtils::writeLine(out, prefix, "Position type    = UNDEFINED");
    }
}

// A cartesian landmark writes its origin beside its coordinates, where the definitions reader
// looks for it. A spherical landmark names its surface by reference.
bool PositionDefinition::writeDefinition(std::ostream& os, const OutputDefinitions::OutputDefs_s& defs,
                                         const std::string& elementTag, const std::string& indent) const
{
    // An empty tag falls back to "orbit". The closing tag at the end uses this same variable, so
    // the two cannot drift apart.
    const std::string tag = elementTag.empty() ? "orbit" : elementTag;
    // The start tag stays open after this call, because what follows decides how it ends: as a
    // reference, or with '>' and child elements.
    XmlWriterUtils::openElement(os, indent, tag, *this);
    std::string reference;
    // A reference takes precedence over the position's own data: once it is written, no type,
    // coordinates or surface are looked at.
    if (getReferenceName(reference)) {
        XmlWriterUtils::closeAsReference(os, reference);
        return true;
    }
    // An object position has no children; the name of the object, used as a reference, says
    // everything.
    if (m_positionType == OBJECT) {
        std::string objectName;
        if (!m_environmentHandler->getEnvObjectName(m_object, objectName)) {
            // The start tag is already in the stream at this point. A false return therefore means
            // the element is incomplete and the caller must not use the text as a finished
            // definition.
            reportInfo("Getting position object name to write position definition", 0.0);
            return false;
        }
        XmlWriterUtils::closeAsReference(os, objectName);
        return true;
    }
    os << '>' << endls;
    const std::string inner = indent + defs.indentation;
    const std::string innermost = inner + defs.indentation;
    // Both names are looked up before any child element is written, so a failed lookup cannot
    // leave a position element without its origin.
    if (m_positionType == LANDMARK_XYZ) {
        std::string frameName;
        if (!m_environmentHandler->getEnvFrameName(m_frame, frameName)) {
            reportInfo("Getting position frame name to write position definition", 0.0);
            return false;
        }
        std::string originName;
        if (!m_environmentHandler->getEnvObjectName(m_object, originName)) {
            reportInfo("Getting origin object name to write position definition", 0.0);
            return false;
        }
        os << inner << "<position";
        XmlWriterUtils::writeAttribute(os, "frame", frameName);
        os << '>' << endls;
        // Coordinates are held in meters and written in kilometers: 1500.0 becomes 1.5 with the
        // unit "km".
        XmlWriterUtils::writeValueElement(os, defs, innermost, "x", "km", m_landmark[0] / 1000.0);
        XmlWriterUtils::writeValueElement(os, defs, innermost, "y", "km", m_landmark[1] / 1000.0);
        XmlWriterUtils::writeValueElement(os, defs, innermost, "z", "km", m_landmark[2] / 1000.0);
        os << inner << "</position>" << endls;
        os << inner << "<origin";
        XmlWriterUtils::closeAsReference(os, originName);
    } else if (m_positionType == LANDMARK_SPH) {
        std::string surfaceName;
        // The null test has to stay first, since the second half of the condition calls through
        // the pointer. Both cases end here, and the message tells them apart.
        if (m_surface == nullptr || !m_surface->getReferenceName(surfaceName)) {
            reportError(m_surface == nullptr ? "Undefined surface for landmark found"
                                             : "Undefined surface reference for landmark found",
                        0.0);
            reportInfo("When writing position definition", 0.0);
            return false;
        }
        os << inner << "<position";
        XmlWriterUtils::writeAttribute(os, "surface", surfaceName);
        os << '>' << endls;
        // The angles are already in degrees and go out unchanged; only the altitude is converted,
        // from meters to kilometers.
        XmlWriterUtils::writeValueElement(os, defs, innermost, "lon", "deg", m_longitude);
        XmlWriterUtils::writeValueElement(os, defs, innermost, "lat", "deg", m_latitude);
        XmlWriterUtils::writeValueElement(os, defs, innermost, "altitude", "km", m_altitude / 1000.0);
        os << inner << "</position>" << endls;
    } else {
        // OBJECT has returned further up, so what arrives here is a type that is neither of the
        // two landmarks.
        reportError("Invalid position type, expected LANDMARK", 0.0);
        reportInfo("When writing position definition", 0.0);
        return false;
    }
    os << indent << "</" << tag << '>' << endls;
    return true;
}

} // namespace orvo
