// The surface reader of the XML reading base.
#include "FDXmlHandler.h"

#include <cmath>

#include <rapidxml.hpp>

#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

// Reads one surface element, either as a reference to a named surface or as a full ellipsoid with
// frame, origin, three semi-axes and three orientation axes. parseSurfaceDef runs a short-lived
// SurfaceReader, whose read() first finds all nodes, then parses the values, normalises the axes,
// checks that they form a right-handed orthogonal system and finally stores the result. The steps
// share the reader's members and depend on that order. Parsing goes on after a bad value so that
// more problems are reported, but m_failed keeps the geometric checks and the store from running
// on incomplete data.
const double RIGHT_ANGLE = 90.0;
const double OPPOSITE_ANGLE = 180.0;

// The angle between two vectors in degrees, resolved down to the smallest angles: the
// cosine alone cannot tell apart angles below about 1e-6 degrees, the margin of the checks.
double angleBetween(const double a[3], const double b[3])
{
    // The norm of the cross product is |a||b|sin and the dot product |a||b|cos, so the lengths
    // cancel in atan2 and the result lies between 0 and 180. For (1,0,0) and (0,2,0) they are 2
    // and 0, which gives 90. A null vector would give 0, as if the two were parallel, so null axes
    // must be rejected beforehand.
    double normal[3];
    MathUtils::crossProduct(a, b, normal);
    return std::atan2(MathUtils::normVector(normal), MathUtils::dotProduct(a, b)) * 180.0 / M_PI;
}

} // namespace

// One surface element being read: a reference, or a full ellipsoid whose seven children
// must all be there before any is read.
class FDXmlHandler::SurfaceReader {
public:
    SurfaceReader(FDXmlHandler& handler, const XmlNode* node, SurfaceDefinition& surface);

    bool read();

private:
    static constexpr int NR_OF_AXES = 3;

    // One orientation axis: its element and its vector.
    struct Axis_s {
        // Completes the element name, so "A" gives "axisA", and also labels the semi-axis with the
        // same index in messages.
        const char* letter;
        const XmlNode* node;
        double vector[3];
    };

    // Reports and sets m_failed, whereas info() only reports; code that calls info() alone for a
    // failure has to set the flag itself.
    void error(const std::string& text, int line);
    void info(const std::string& text) const { m_handler.reportInfo(text, 0.0); }
    bool fail() const;

    bool readReference();
    void reportMissingChildren();
    void readFrame();
    void readEllipsoid();
    void readAxis(Axis_s& axis);
    void normaliseAxes();
    void checkAxes();
    void store();

    // The handler and the surface are held by reference and the node by pointer, so all three must
    // outlive the reader.
    FDXmlHandler& m_handler;
    const XmlNode* m_node;
    SurfaceDefinition& m_surface;
    std::string m_context;
    bool m_failed = false;
    const XmlAttribute* m_reference = nullptr;
    const XmlAttribute* m_frame = nullptr;
    int m_frameId = -1;
    // Tells whether m_frameId came from a successful lookup; the axis frames are compared with it
    // only then.
    bool m_frameValid = false;
    const XmlNode* m_origin = nullptr;
    const XmlNode* m_semiAxisNodes[3] = {nullptr, nullptr, nullptr};
    Axis_s m_axes[NR_OF_AXES] = {
        {"A", nullptr, {0.0, 0.0, 0.0}}, {"B", nullptr, {0.0, 0.0, 0.0}}, {"C", nullptr, {0.0, 0.0, 0.0}}};
    PositionDefinition m_originPosition;
    double m_semiAxis[3] = {0.0, 0.0, 0.0};
};

FDXmlHandler::SurfaceReader::SurfaceReader(FDXmlHandler& handler, const XmlNode* node, SurfaceDefinition& surface)
    : m_handler(handler),
      m_node(node),
      m_surface(surface),
      m_context(handler.definitionContext("surface")),
      m_originPosition(handler.registry)
{
}

void FDXmlHandler::SurfaceReader::error(const std::string& text, int line)
{
    m_handler.reportTraced(text, line);
    m_failed = true;
}

// Ends a failed read with the context line, after the detailed messages. It does not touch
// m_failed; its false is meant to be returned straight on.
bool FDXmlHandler::SurfaceReader::fail() const
{
    info(m_context);
    return false;
}

bool FDXmlHandler::SurfaceReader::read()
{
    const SubDef_s attributeDefs[] = {{"name", ST_OPTIONAL}, {"ref", ST_OPTIONAL}, {"frame", ST_OPTIONAL}};
    const SubDef_s elementDefs[] = {{"origin", ST_OPTIONAL}, {"a", ST_OPTIONAL},     {"b", ST_OPTIONAL},
                                    {"c", ST_OPTIONAL},      {"axisA", ST_OPTIONAL}, {"axisB", ST_OPTIONAL},
                                    {"axisC", ST_OPTIONAL}};
    // This assigns the flag rather than adding to it, so it has to stay ahead of every step that
    // can record a failure.
    m_failed = !m_handler.checkNode(m_node, 3, attributeDefs, 7, elementDefs, DT_NONE);
    std::string referenceText;
    if (!m_handler.parseDefinitionStart(m_node, "Surface", m_surface, m_failed, m_reference, referenceText)) {
        return fail();
    }
    if (m_reference != nullptr) {
        m_surface.setReferenceName(referenceText);
    }
    m_frame = m_handler.findAttribute(m_node, "frame");
    m_origin = m_handler.findElement(m_node, "origin");
    const char* const semiAxisNames[3] = {"a", "b", "c"};
    for (int i = 0; i < 3; i++) {
        m_semiAxisNodes[i] = m_handler.findElement(m_node, semiAxisNames[i]);
    }
    for (Axis_s& axis : m_axes) {
        axis.node = m_handler.findElement(m_node, std::string("axis") + axis.letter);
    }
    if (m_reference != nullptr) {
        return readReference();
    }

    // Frame is optional in the list above because the reference form forbids it; the ellipsoid
    // form enforces it here instead.
    if (m_frame == nullptr) {
        error("Frame mandatory on surface definition", m_handler.traceLine(m_node, false));
    }
    // readEllipsoid passes these seven nodes on without testing them for null, so it may run only
    // when all are present.
    const bool complete = m_origin != nullptr && m_semiAxisNodes[0] != nullptr && m_semiAxisNodes[1] != nullptr &&
                          m_semiAxisNodes[2] != nullptr && m_axes[0].node != nullptr && m_axes[1].node != nullptr &&
                          m_axes[2].node != nullptr;
    if (!complete) {
        reportMissingChildren();
    }
    // Runs before the return for missing children, so that a bad frame is reported along with
    // them, and before readEllipsoid, because readAxis compares each axis frame with this one.
    readFrame();
    if (!complete) {
        return fail();
    }
    readEllipsoid();
    // A coordinate that could not be read may still hold its initial 0.0, so going on after a
    // failure could report a null vector that is not in the input. The angle checks in turn need
    // axes that are not null.
    if (!m_failed) {
        normaliseAxes();
    }
    if (!m_failed) {
        checkAxes();
    }
    if (m_failed) {
        return fail();
    }
    store();
    return true;
}

// Both rules are tested before returning, so a reference with a frame and with child elements gets
// both messages.
bool FDXmlHandler::SurfaceReader::readReference()
{
    if (m_frame != nullptr) {
        error("No frame allowed when reference given", m_handler.traceLine(m_frame, false));
    }
    const bool hasChild = m_origin != nullptr || m_semiAxisNodes[0] != nullptr || m_semiAxisNodes[1] != nullptr ||
                          m_semiAxisNodes[2] != nullptr || m_axes[0].node != nullptr || m_axes[1].node != nullptr ||
                          m_axes[2].node != nullptr;
    if (hasChild) {
        error("No elements allowed when reference given 2", m_handler.traceLine(m_reference, false));
        info("Origin, semi-axis and axis are not allowed here");
    }
    return m_failed ? fail() : true;
}

void FDXmlHandler::SurfaceReader::reportMissingChildren()
{
    error("Missing parameters for surface definition", m_handler.traceLine(m_node, false));
    if (m_origin == nullptr) {
        info("Origin parameter is mandatory here");
    }
    // A group that is missing as a whole gets one message, otherwise each missing member gets its
    // own. With only b absent, the message names semi-axis B, the letter being taken from the
    // orientation axis with the same index.
    if (m_semiAxisNodes[0] == nullptr && m_semiAxisNodes[1] == nullptr && m_semiAxisNodes[2] == nullptr) {
        info("Semi-axis parameters are mandatory here");
    } else {
        for (int i = 0; i < 3; i++) {
            if (m_semiAxisNodes[i] == nullptr) {
                info(std::string("Semi-axis ") + m_axes[i].letter + " parameter is mandatory here");
            }
        }
    }
    if (m_axes[0].node == nullptr && m_axes[1].node == nullptr && m_axes[2].node == nullptr) {
        info("Orientation matrix parameters are mandatory here");
    } else {
        for (const Axis_s& axis : m_axes) {
            if (axis.node == nullptr) {
                info(std::string("Orientation axis ") + axis.letter + " parameter is mandatory here");
            }
        }
    }
}

void FDXmlHandler::SurfaceReader::readFrame()
{
    // read() has already reported a missing frame. m_frameValid stays false, which also switches
    // off the comparison in readAxis.
    if (m_frame == nullptr) {
        return;
    }
    if (!m_handler.parseSurfaceDefFrame(m_frame, m_frameId)) {
        info("When parsing surface definition frame");
        m_failed = true;
        return;
    }
    m_frameValid = true;
}

void FDXmlHandler::SurfaceReader::readEllipsoid()
{
    {
        // The braces end this scope object right after the origin is read, so it does not cover
        // the semi-axes and orientation axes.
        NestedDefinitionScope nested(m_handler);
        if (!m_handler.parsePositionDef(m_origin, m_originPosition)) {
            info("When parsing surface origin element");
            m_failed = true;
        }
    }
    for (int i = 0; i < 3; i++) {
        if (!m_handler.parseDistance(m_semiAxisNodes[i], m_semiAxis[i])) {
            info(std::string("When parsing surface semi-axis ") + m_axes[i].letter);
            m_failed = true;
        }
    }
    for (Axis_s& axis : m_axes) {
        readAxis(axis);
    }
}

void FDXmlHandler::SurfaceReader::readAxis(Axis_s& axis)
{
    const SubDef_s attributeDefs[] = {{"frame", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"x", ST_MANDATORY}, {"y", ST_MANDATORY}, {"z", ST_MANDATORY}};
    if (!m_handler.checkNode(axis.node, 1, attributeDefs, 3, elementDefs, DT_NONE)) {
        m_failed = true;
    }
    const std::string name = std::string("orientation axis ") + axis.letter;
    const XmlAttribute* frame = m_handler.findAttribute(axis.node, "frame");
    if (frame != nullptr) {
        int frameId = -1;
        if (!m_handler.parseSurfaceDefFrame(frame, frameId)) {
            info("When parsing " + name + " frame");
            // Frames are compared by id rather than by the text of the attribute.
            m_failed = true;
        } else if (m_frameValid && frameId != m_frameId) {
            // Without a valid surface frame there is nothing to compare with.
            error("Invalid " + name + " frame " + std::string(frame->value(), frame->value_size()),
                  m_handler.traceLine(frame, true));
            info("Frame should be the same as surface frame");
        }
    }
    const char* const coordinates[3] = {"x", "y", "z"};
    const char* const coordinateNames[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; i++) {
        const XmlNode* node = m_handler.findElement(axis.node, coordinates[i]);
        if (node != nullptr && !m_handler.parseRealValue(node, axis.vector[i])) {
            info("When parsing " + name + " " + coordinateNames[i] + "-coordinate");
            m_failed = true;
        }
    }
}

void FDXmlHandler::SurfaceReader::normaliseAxes()
{
    for (Axis_s& axis : m_axes) {
        // The negated comparison also rejects NaN, which a test for <= 0.0 would let through. The
        // loop carries on, so each null axis is reported.
        if (!(MathUtils::normaliseVector(axis.vector) > 0.0)) {
            error(std::string("Orientation axis ") + axis.letter + " set to null vector",
                  m_handler.traceLine(axis.node, false));
        }
    }
}

void FDXmlHandler::SurfaceReader::checkAxes()
{
    const double* a = m_axes[0].vector;
    const double* b = m_axes[1].vector;
    const double* c = m_axes[2].vector;
    // Without a right angle between A and B their normal is no sound measure for C, so the check
    // stops here with one error.
    if (std::fabs(angleBetween(a, b) - RIGHT_ANGLE) > ANGLE_MARGIN) {
        error("Orientation axis A and B are not orthogonal", m_handler.traceLine(m_axes[1].node, false));
        return;
    }
    double normal[3];
    MathUtils::crossProduct(a, b, normal);
    // C should point along A x B. With A (1,0,0) and B (0,1,0) the normal is (0,0,1): C (0,0,1)
    // gives 0 and passes, (0,0,-1) gives 180 and is left-handed, and a C halfway between A and the
    // normal gives 45 and is not orthogonal.
    const double angle = angleBetween(c, normal);
    if (std::fabs(angle - OPPOSITE_ANGLE) < ANGLE_MARGIN) {
        error("Orientation axis are not a right-handed system", m_handler.traceLine(m_axes[2].node, false));
    } else if (angle > ANGLE_MARGIN) {
        error("Orientation axis C is not orthogonal with A and B", m_handler.traceLine(m_axes[2].node, false));
    }
}

void FDXmlHandler::SurfaceReader::store()
{
    double attitude[3][3];
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < NR_OF_AXES; column++) {
            // Each axis becomes a column, so the matrix times (1,0,0) yields axis A in the surface
            // frame. Filling rows instead would store the transpose, which is the inverse
            // rotation.
            attitude[row][column] = m_axes[column].vector[row];
        }
    }
    m_surface.setOrigin(m_originPosition);
    m_surface.setFrame(m_frameId);
    m_surface.setSemiAxis(m_semiAxis);
    m_surface.setEllipsoidAttitude(attitude);
}

bool FDXmlHandler::parseSurfaceDef(const XmlNode* node, SurfaceDefinition& surface)
{
    return SurfaceReader(*this, node, surface).read();
}

// Takes any frame whose name the environment can resolve, unlike the position reader, which
// insists on the target frame. The lookup goes into a local variable, so frameId keeps its old
// value on failure.
bool FDXmlHandler::parseSurfaceDefFrame(const XmlAttribute* attribute, int& frameId) const
{
    std::string name;
    if (!parseString(attribute, name)) {
        return false;
    }
    int found = -1;
    if (!environmentHandler->getEnvFrameId(name, found)) {
        reportTraced("Invalid surface frame " + name, traceLine(attribute, true));
        return false;
    }
    frameId = found;
    return true;
}

} // namespace orvo
