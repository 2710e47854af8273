// The text dump and the XML element of a surface definition.
#include "SurfaceDefinition.h"

#include <string>

#include "DumpUtils.h"
#include "EnvironmentHandler.h"
#include "PositionDefinition.h"
#include "XmlWriterUtils.h"

namespace orvo {

// Gaps do not stop the dump: an absent origin, set of semi-axes or attitude gets its own
// <undefined> line, so a half-filled definition can still be printed.
void SurfaceDefinition::dumpData(std::ostream& out, const std::string& prefix) const
{
    DumpUtils::writeNames(out, prefix, *this, "Current name     = ", "Reference name   = ");
    DumpUtils::writeNested(out, prefix, "Origin position:", "Origin position  = <undefined>", m_originPosition.get());
    DumpUtils::writeValue(out, prefix, "Reference frame  = ",
                          DumpUtils::frameName(m_environmentHandler, m_frame, "<undefined>"));
    // One flag covers all three lengths, so they are shown together or not at all. The values are
    // the stored metres, unlike the kilometres of the XML element.
    if (m_isSemiAxisDefined) {
        DumpUtils::writeValue(out, prefix, "Semi axis [X]    = ", m_semiAxis[0], " (meters)");
        DumpUtils::writeValue(out, prefix, "Semi axis [Y]    = ", m_semiAxis[1], " (meters)");
        DumpUtils::writeValue(out, prefix, "Semi axis [Z]    = ", m_semiAxis[2], " (meters)");
    } else {
        DumpUtils::writeLine(out, prefix, "Semi axis        = <undefined>");
    }
    // The early return loses nothing because the attitude is the last field. Output added after
    // the loop would be skipped for an undefined attitude.
    if (!m_isEllipsoidAttitudeDefined) {
        DumpUtils::writeLine(out, prefix, "Attitude         = <undefined>");
        return;
    }
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            out << prefix << "Attitude [" << i << "][" << j << "]  = " << m_ellipsoidAttitude[i][j] << '\n'
                << std::flush;
        }
    }
}

// The axes of the ellipsoid are the columns of its attitude matrix, each written in the
// surface's frame.
bool SurfaceDefinition::writeDefinition(std::ostream& os, const OutputDefinitions::OutputDefs_s& defs,
                                        const std::string& elementTag, const std::string& indent) const
{
    const std::string tag = elementTag.empty() ? "surface" : elementTag;
    XmlWriterUtils::openElement(os, indent, tag, *this);
    std::string reference;
    // A definition that carries a reference name is written as that reference alone. Its own
    // frame, origin and axes are not checked, so the call succeeds even when they are undefined.
    if (getReferenceName(reference)) {
        XmlWriterUtils::closeAsReference(os, reference);
        return true;
    }
    std::string frameName;
    // The start tag is still open at this point, because the frame name goes into it as an
    // attribute.
    if (!m_environmentHandler->getEnvFrameName(m_frame, frameName)) {
        reportInfo("Getting surface frame name to write surface definition", 0.0);
        return false;
    }
    XmlWriterUtils::writeAttribute(os, "frame", frameName);
    os << '>' << endls;

    // Reports the reason first and the context second, and returns false so that a check can pass
    // the result straight on.
    const auto fail = [this](const char* error) {
        reportError(error, 0.0);
        reportInfo("When writing surface definition", 0.0);
        return false;
    };
    const std::string inner = indent + defs.indentation;
    if (m_originPosition == nullptr) {
        return fail("Undefined ellipsoid origin position");
    }
    // The nested element is written one level deeper. If it fails, just the context is added here.
    if (!m_originPosition->writeDefinition(os, defs, "origin", inner)) {
        reportInfo("When writing surface definition", 0.0);
        return false;
    }
    if (!m_isSemiAxisDefined) {
        return fail("Undefined ellipsoid semi-axis");
    }
    static const char* const SEMI_AXIS_TAGS[3] = {"a", "b", "c"};
    // Metres become kilometres here: a stored 6378137.0 is written as 6378.137.
    for (int i = 0; i < 3; i++) {
        XmlWriterUtils::writeValueElement(os, defs, inner, SEMI_AXIS_TAGS[i], "km", m_semiAxis[i] / 1000.0);
    }
    if (!m_isEllipsoidAttitudeDefined) {
        return fail("Undefined ellipsoid attitude");
    }
    static const char* const AXIS_TAGS[3] = {"axisA", "axisB", "axisC"};
    static const char* const COMPONENT_TAGS[3] = {"x", "y", "z"};
    // The outer loop runs over columns, so the indices are swapped compared with the dump: z of
    // axisB is m_ellipsoidAttitude[2][1].
    for (int column = 0; column < 3; column++) {
        os << inner << '<' << AXIS_TAGS[column];
        XmlWriterUtils::writeAttribute(os, "frame", frameName);
        os << '>' << endls;
        for (int row = 0; row < 3; row++) {
            XmlWriterUtils::writeValueElement(os, defs, inner + defs.indentation, COMPONENT_TAGS[row], nullptr,
                                              m_ellipsoidAttitude[row][column]);
        }
        os << inner << "</" << AXIS_TAGS[column] << '>' << endls;
    }
    os << indent << "</" << tag << '>' << endls;
    return true;
}

} // namespace orvo
