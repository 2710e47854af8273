// The direction reader of the XML reading base.
#include "FDXmlHandler.h"

#include <rapidxml.hpp>

#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "StringUtils.h"

namespace orvo {

// One direction element being read. The kind is chosen by what the element holds; each
// kind checks the element and lets its own groups of children on to the build, which reads
// every complete group in a fixed order and stores it through the direction's setters (the
// last one wins).
class FDXmlHandler::DirectionReader {
public:
    // Binds the inputs and builds the context message without reading anything. The handler, node
    // and direction are held by reference or pointer and must outlive the reader. The members
    // gather the state of one element and are not reset, so each reader serves a single read().
    DirectionReader(FDXmlHandler& handler, const XmlNode* node, DirectionDefinition& direction);

    bool read();

private:
    // Exactly one kind is chosen per element. NO_KIND covers an empty element as well as rotation
    // children that come without the "rotate" reference.
    enum Kind { REFERENCE, ROTATED, CARTESIAN, SPHERICAL, ORIGIN_TARGET, CROSS_PRODUCT, NO_KIND };

    // The groups of children that a kind lets on to the build.
    enum Group : unsigned {
        // Each group is one bit, so a kind can let several through: cross product with rotation is
        // 16 + 8 = 24. ALL_GROUPS is the sum of the five bits and must grow with any new group.
        COORDINATES_GROUP = 1,
        SPHERICAL_GROUP = 2,
        ORIGIN_TARGET_GROUP = 4,
        ROTATION_GROUP = 8,
        CROSS_PRODUCT_GROUP = 16,
        ALL_GROUPS = 31,
    };

    const XmlNode* child(const char* name) const { return m_handler.findElement(m_node, name); }
    // Follows document order, which decides which "dirVector" is the first operand of the cross
    // product.
    const XmlNode* nextDirVector(const XmlNode* after) const { return m_handler.findNextElement(after, "dirVector"); }
    int elementLine() const { return m_handler.traceLine(m_node, false); }
    int attributeLine(const XmlAttribute* attribute) const { return m_handler.traceLine(attribute, false); }
    void error(const std::string& text, int line);
    // Leaves m_failed alone, so a message that stands for a failure needs error() or an explicit
    // assignment beside it.
    void info(const std::string& text) const { m_handler.reportInfo(text, 0.0); }
    bool finish() const;

    void findChildren();
    void readOperator();
    Kind chooseKind() const;
    // Checks the element for its kind; answers the groups that go on to the build.
    unsigned checkKind(Kind kind);
    unsigned checkReference();
    unsigned checkRotated();
    unsigned checkCartesian();
    unsigned checkSpherical();
    unsigned checkOriginTarget();
    unsigned checkCrossProduct();
    void readFrame();

    // The checks that several kinds share, each led by the kind's own Error.
    void refuseCoordinates(const std::string& kindError, int line);
    void refuseSpherical(const std::string& kindError, int line);
    void refuseOriginTarget(const std::string& kindError, int line);
    void refuseRotation(const std::string& kindError, int line);
    void refuseCrossProduct(const std::string& kindError, int line);
    void requireChild(const XmlNode* present, const char* missingError, const char* mandatoryInfo, int line);

    void build(unsigned groups);
    void buildCoordinates();
    void buildSpherical();
    void buildOriginTarget();
    void buildRotation();
    void buildCrossProduct();
    // Reads a nested direction; false after the context Info.
    bool readNested(const XmlNode* node, DirectionDefinition& nested, const char* context);

    FDXmlHandler& m_handler;
    const XmlNode* m_node;
    DirectionDefinition& m_direction;
    std::string m_context;
    // Once set it stays set. The build steps still read their children so that further problems
    // get reported, but they no longer store the result in the direction.
    bool m_failed = false;
    // Set for an accepted "derivative" operator; handed to setOriginTarget, and refused by the
    // kinds that call refuseOriginTarget.
    bool m_derivative = false;
    // Serves the refusals in refuseCrossProduct. The "dirVector" children, not this operator,
    // select the cross product kind.
    bool m_cross = false;
    // Meaningful only while m_frameValid is true; -1 is just the starting value.
    int m_frameId = -1;
    bool m_frameValid = false;
    const XmlAttribute* m_reference = nullptr;
    std::string m_referenceText;
    // The reference is the keyword "rotate".
    bool m_rotated = false;
    const XmlAttribute* m_frame = nullptr;
    const XmlAttribute* m_operator = nullptr;
    const XmlNode* m_x = nullptr;
    const XmlNode* m_y = nullptr;
    const XmlNode* m_z = nullptr;
    const XmlNode* m_lon = nullptr;
    const XmlNode* m_lat = nullptr;
    const XmlNode* m_origin = nullptr;
    const XmlNode* m_target = nullptr;
    const XmlNode* m_axis = nullptr;
    const XmlNode* m_rotationAxis = nullptr;
    const XmlNode* m_rotationAngle = nullptr;
    const XmlNode* m_dirVector1 = nullptr;
    const XmlNode* m_dirVector2 = nullptr;
};

FDXmlHandler::DirectionReader::DirectionReader(FDXmlHandler& handler, const XmlNode* node,
                                               DirectionDefinition& direction)
    : m_handler(handler),
      m_node(node),
      m_direction(direction),
      m_context(handler.definitionContext("direction"))
{
}

// Pairs the message with the failure flag, so a check that reports through here needs no
// bookkeeping of its own.
void FDXmlHandler::DirectionReader::error(const std::string& text, int line)
{
    m_handler.reportTraced(text, line);
    m_failed = true;
}

// Adds the context message once, after all the detailed messages, however many problems were
// found.
bool FDXmlHandler::DirectionReader::finish() const
{
    if (m_failed) {
        info(m_context);
        return false;
    }
    return true;
}

// Runs in a fixed order: schema, name and reference, children, operator, kind, checks, build. A
// failed step mostly just marks the read failed and lets the next one run, so one pass reports as
// much as possible; an unreadable reference text is the exception, because the kind cannot be
// chosen without it.
bool FDXmlHandler::DirectionReader::read()
{
    const SubDef_s attributeDefs[] = {
        {"name", ST_OPTIONAL}, {"ref", ST_OPTIONAL}, {"frame", ST_OPTIONAL}, {"operator", ST_OPTIONAL}};
    // The table lists the children of all kinds together as optional, since the schema cannot
    // express which belong together; the check methods do that later. "dirVector" may repeat here,
    // and findChildren sets the limit of two.
    const SubDef_s elementDefs[] = {{"x", ST_OPTIONAL},
                                    {"y", ST_OPTIONAL},
                                    {"z", ST_OPTIONAL},
                                    {"lon", ST_OPTIONAL},
                                    {"lat", ST_OPTIONAL},
                                    {"origin", ST_OPTIONAL},
                                    {"target", ST_OPTIONAL},
                                    {"axis", ST_OPTIONAL},
                                    {"rotationAxis", ST_OPTIONAL},
                                    {"rotationAngle", ST_OPTIONAL},
                                    {"dirVector", ST_MULTIPLE}};
    // This assignment overwrites m_failed, so it has to come before anything else that can raise
    // it. The counts 4 and 11 must match the lengths of the two tables above.
    m_failed = !m_handler.checkNode(m_node, 4, attributeDefs, 11, elementDefs, DT_NONE);
    if (!m_handler.parseDefinitionStart(m_node, "Direction", m_direction, m_failed, m_reference, m_referenceText)) {
        info(m_context);
        return false;
    }
    // "rotate" is a keyword that selects the rotated kind, so it is not stored as the name of a
    // referenced direction.
    m_rotated = m_reference != nullptr && isKeyword(m_referenceText, "rotate", m_handler.caseSensitiveAttributeValues);
    if (m_reference != nullptr && !m_rotated) {
        m_direction.setReferenceName(m_referenceText);
    }
    findChildren();
    readOperator();
    // checkKind runs to its end before build starts. It relies on the pointers from findChildren
    // and the flags from readOperator, and it looks up the frame that the coordinate builds need.
    build(checkKind(chooseKind()));
    return finish();
}

void FDXmlHandler::DirectionReader::findChildren()
{
    m_frame = m_handler.findAttribute(m_node, "frame");
    m_operator = m_handler.findAttribute(m_node, "operator");
    m_x = child("x");
    m_y = child("y");
    m_z = child("z");
    m_lon = child("lon");
    m_lat = child("lat");
    m_origin = child("origin");
    m_target = child("target");
    m_axis = child("axis");
    m_rotationAxis = child("rotationAxis");
    m_rotationAngle = child("rotationAngle");
    m_dirVector1 = child("dirVector");
    if (m_dirVector1 != nullptr) {
        m_dirVector2 = nextDirVector(m_dirVector1);
    }
    // With three vectors the second one still has a successor, which is the error. The first two
    // stay recorded, so their own content can still be read and reported.
    if (m_dirVector2 != nullptr && nextDirVector(m_dirVector2) != nullptr) {
        error("Maximum two direction vector elements allowed as parameters", elementLine());
    }
}

void FDXmlHandler::DirectionReader::readOperator()
{
    if (m_operator == nullptr) {
        return;
    }
    std::string text;
    if (!m_handler.parseString(m_operator, text)) {
        m_failed = true;
        return;
    }
    const bool userOrTimeline = m_handler.parseType == USER_DEFINITIONS || m_handler.parseType == TIMELINE_BLOCKS;
    // Points at the operator's value rather than its name, since the value is what the messages
    // below complain about.
    const int line = m_handler.traceLine(m_operator, true);
    const bool caseSensitive = m_handler.caseSensitiveAttributeValues;
    if (isKeyword(text, "derivative", caseSensitive) || isKeyword(text, "cross", caseSensitive)) {
        const bool derivative = isKeyword(text, "derivative", caseSensitive);
        // A refused operator leaves both flags false, so the kind checks do not report the same
        // operator again through them. m_operator stays set, however, and checkReference still
        // objects to it.
        if (userOrTimeline) {
            error(derivative ? "Derivative operator not allowed" : "Cross product operator not allowed", line);
            info("Not allowed in user definitions or timeline blocks");
        } else {
            (derivative ? m_derivative : m_cross) = true;
        }
        return;
    }
    error("Invalid operator " + text, line);
}

// The first match wins, and the checks then refuse what belongs to later kinds. An element with
// both "x" and "lon" becomes CARTESIAN, and refuseSpherical reports the "lon". One child of a
// group is enough to choose its kind; the missing ones are reported by requireChild.
FDXmlHandler::DirectionReader::Kind FDXmlHandler::DirectionReader::chooseKind() const
{
    if (m_reference != nullptr) {
        return m_rotated ? ROTATED : REFERENCE;
    }
    if (m_x != nullptr || m_y != nullptr || m_z != nullptr) {
        return CARTESIAN;
    }
    if (m_lon != nullptr || m_lat != nullptr) {
        return SPHERICAL;
    }
    if (m_origin != nullptr || m_target != nullptr) {
        return ORIGIN_TARGET;
    }
    // Rotation children are not tested here, because a rotated direction is recognised by its
    // reference; without one they lead to NO_KIND.
    return m_dirVector1 != nullptr ? CROSS_PRODUCT : NO_KIND;
}

unsigned FDXmlHandler::DirectionReader::checkKind(Kind kind)
{
    switch (kind) {
    case REFERENCE:
        return checkReference();
    case ROTATED:
        return checkRotated();
    case CARTESIAN:
        return checkCartesian();
    case SPHERICAL:
        return checkSpherical();
    case ORIGIN_TARGET:
        return checkOriginTarget();
    case CROSS_PRODUCT:
        return checkCrossProduct();
    default:
        // Nothing is examined; a complete rotation group is still built.
        readFrame();
        return ROTATION_GROUP;
    }
}

// A plain reference stands alone: frame and operator are refused in every parse kind, and children
// in all but timeline blocks.
unsigned FDXmlHandler::DirectionReader::checkReference()
{
    if (m_frame != nullptr) {
        error("No frame allowed when reference given", attributeLine(m_frame));
    }
    if (m_operator != nullptr) {
        m_handler.reportInfo("No operator allowed when reference given", m_handler.traceFile(),
                             attributeLine(m_operator));
        // reportInfo does not touch the failure flag, so it is raised by hand.
        m_failed = true;
    }
    // A timeline block may give a reference with children: they are read, without a frame.
    if (m_handler.parseType == TIMELINE_BLOCKS) {
        // readFrame is not called on this path, so m_frameValid stays false: coordinates are read
        // and checked but not stored, while the other complete groups can be.
        return ALL_GROUPS;
    }
    const XmlNode* const children[] = {
        m_x, m_y, m_z, m_lon, m_lat, m_origin, m_target, m_axis, m_rotationAxis, m_rotationAngle, m_dirVector1};
    // One error covers all the children, so the loop stops at the first one present.
    for (const XmlNode* present : children) {
        if (present != nullptr) {
            error("No elements allowed when reference given 1", attributeLine(m_reference));
            break;
        }
    }
    // No group goes on to the build; the reference name that read() has stored is the whole
    // content.
    return 0;
}

// Messages about the children carry the line of the "ref" attribute, since its keyword is what
// makes them required or refused.
unsigned FDXmlHandler::DirectionReader::checkRotated()
{
    const std::string kindError = "Invalid parameters for rotated direction vector";
    const int line = attributeLine(m_reference);
    if (m_frame != nullptr) {
        error("No frame allowed on rotated direction vector", attributeLine(m_frame));
    }
    refuseCoordinates(kindError, line);
    refuseOriginTarget(kindError, line);
    refuseCrossProduct(kindError, line);
    const char* const missing = "Missing parameter for rotated direction vector";
    requireChild(m_axis, missing, "Axis parameter is mandatory here", line);
    requireChild(m_rotationAxis, missing, "Rotation axis parameter is mandatory here", line);
    requireChild(m_rotationAngle, missing, "Rotation angle parameter is mandatory here", line);
    return ROTATION_GROUP;
}

// All the checks run even after a failure, so an element with just "x" and no frame gets three
// errors: the missing frame, "y" and "z".
unsigned FDXmlHandler::DirectionReader::checkCartesian()
{
    const std::string kindError = "Invalid parameters for cartesian coordinates";
    const int line = elementLine();
    if (m_frame == nullptr) {
        error("Frame mandatory on cartesian coordinates", line);
    }
    refuseSpherical(kindError, line);
    refuseOriginTarget(kindError, line);
    refuseRotation(kindError, line);
    refuseCrossProduct(kindError, line);
    const char* const missing = "Missing parameter for cartesian coordinates";
    requireChild(m_x, missing, "X-coordinate parameter is mandatory here", line);
    requireChild(m_y, missing, "Y-coordinate parameter is mandatory here", line);
    requireChild(m_z, missing, "Z-coordinate parameter is mandatory here", line);
    // Has to happen before the build, which stores the vector only with a valid frame. A missing
    // frame was reported above, and readFrame then returns silently.
    readFrame();
    return COORDINATES_GROUP;
}

// "x", "y" and "z" need no refusal here, because any of them would have made the kind CARTESIAN.
unsigned FDXmlHandler::DirectionReader::checkSpherical()
{
    const std::string kindError = "Invalid parameters for spherical coordinates";
    const int line = elementLine();
    if (m_frame == nullptr) {
        error("Frame mandatory on spherical coordinates", line);
    }
    refuseOriginTarget(kindError, line);
    refuseRotation(kindError, line);
    refuseCrossProduct(kindError, line);
    const char* const missing = "Missing parameter for spherical coordinates";
    requireChild(m_lon, missing, "Longitude parameter is mandatory here", line);
    requireChild(m_lat, missing, "Latitude parameter is mandatory here", line);
    readFrame();
    return SPHERICAL_GROUP;
}

// Coordinates are known to be absent, as they take precedence in chooseKind. The derivative
// operator is not refused, since it applies to this kind.
unsigned FDXmlHandler::DirectionReader::checkOriginTarget()
{
    const std::string kindError = "Invalid parameters for origin and target";
    const int line = elementLine();
    if (m_frame != nullptr) {
        error("No frame allowed on origin and target", attributeLine(m_frame));
    }
    refuseRotation(kindError, line);
    refuseCrossProduct(kindError, line);
    const char* const missing = "Missing parameter for origin and target";
    requireChild(m_origin, missing, "Origin parameter is mandatory here", line);
    requireChild(m_target, missing, "Target parameter is mandatory here", line);
    return ORIGIN_TARGET_GROUP;
}

unsigned FDXmlHandler::DirectionReader::checkCrossProduct()
{
    if (m_frame != nullptr) {
        error("No frame allowed on cross product direction vector", attributeLine(m_frame));
    }
    // chooseKind has already established the first vector, so just the second can be missing.
    requireChild(m_dirVector2, "Missing parameter(s) for cross product direction vector",
                 "Two direction vector parameters are mandatory here", elementLine());
    // A complete rotation group is built first, then replaced by the cross product.
    return CROSS_PRODUCT_GROUP | ROTATION_GROUP;
}

// Turns the frame name into an id for the coordinate setters. Absence is silent because whether a
// frame is mandatory depends on the kind, which the callers check.
void FDXmlHandler::DirectionReader::readFrame()
{
    if (m_frame == nullptr) {
        return;
    }
    std::string name;
    if (!m_handler.parseString(m_frame, name)) {
        m_failed = true;
        return;
    }
    // The lookup writes to a local, so m_frameId and m_frameValid change together and only on
    // success.
    int frameId = -1;
    if (!m_handler.environmentHandler->getEnvFrameId(name, frameId)) {
        error("Invalid coordinates frame " + name, m_handler.traceLine(m_frame, true));
        return;
    }
    m_frameId = frameId;
    m_frameValid = true;
}

// Covers cartesian and spherical children at once, for kinds that accept neither; refuseSpherical
// is the narrower check for the cartesian kind.
void FDXmlHandler::DirectionReader::refuseCoordinates(const std::string& kindError, int line)
{
    if (m_x != nullptr || m_y != nullptr || m_z != nullptr || m_lon != nullptr || m_lat != nullptr) {
        error(kindError, line);
        info("Coordinates parameters not allowed here");
    }
}

void FDXmlHandler::DirectionReader::refuseSpherical(const std::string& kindError, int line)
{
    if (m_lon != nullptr || m_lat != nullptr) {
        error(kindError, line);
        info("Spherical coordinates parameters not allowed here");
    }
}

// The derivative operator is treated as part of the origin and target group. A "target" child
// together with that operator gives one Error followed by two Infos, not two Errors.
void FDXmlHandler::DirectionReader::refuseOriginTarget(const std::string& kindError, int line)
{
    const bool positions = m_origin != nullptr || m_target != nullptr;
    if (!positions && !m_derivative) {
        return;
    }
    error(kindError, line);
    if (positions) {
        info("Origin and target parameters not allowed here");
    }
    if (m_derivative) {
        info("Derivative operator not allowed here");
    }
}

void FDXmlHandler::DirectionReader::refuseRotation(const std::string& kindError, int line)
{
    if (m_axis != nullptr || m_rotationAxis != nullptr || m_rotationAngle != nullptr) {
        error(kindError, line);
        info("Rotated direction vector parameters not allowed here");
    }
}

// Works like refuseOriginTarget, with the cross operator counted as part of the group. The first
// vector is enough to test, as the second is looked up only after it.
void FDXmlHandler::DirectionReader::refuseCrossProduct(const std::string& kindError, int line)
{
    if (m_dirVector1 == nullptr && !m_cross) {
        return;
    }
    error(kindError, line);
    if (m_dirVector1 != nullptr) {
        info("Cross product direction vector parameters not allowed here");
    }
    if (m_cross) {
        info("Cross product operator not allowed here");
    }
}

// Called once per mandatory child, so each missing one gets its own Error and explanation.
void FDXmlHandler::DirectionReader::requireChild(const XmlNode* present, const char* missingError,
                                                 const char* mandatoryInfo, int line)
{
    if (present == nullptr) {
        error(missingError, line);
        info(mandatoryInfo);
    }
}

// An incomplete group is skipped without a message here, because the null pointers cannot be read
// and the kind checks have already reported mandatory children. The order matters when two groups
// are complete: for a cross product with rotation children, the rotation is stored first and the
// cross product after it.
void FDXmlHandler::DirectionReader::build(unsigned groups)
{
    if ((groups & COORDINATES_GROUP) != 0 && m_x != nullptr && m_y != nullptr && m_z != nullptr) {
        buildCoordinates();
    }
    if ((groups & SPHERICAL_GROUP) != 0 && m_lon != nullptr && m_lat != nullptr) {
        buildSpherical();
    }
    if ((groups & ORIGIN_TARGET_GROUP) != 0 && m_origin != nullptr && m_target != nullptr) {
        buildOriginTarget();
    }
    if ((groups & ROTATION_GROUP) != 0 && m_axis != nullptr && m_rotationAxis != nullptr &&
        m_rotationAngle != nullptr) {
        buildRotation();
    }
    if ((groups & CROSS_PRODUCT_GROUP) != 0 && m_dirVector1 != nullptr && m_dirVector2 != nullptr) {
        buildCrossProduct();
    }
}

void FDXmlHandler::DirectionReader::buildCoordinates()
{
    const XmlNode* const nodes[3] = {m_x, m_y, m_z};
    const char* const contexts[3] = {"When parsing direction X-coordinate", "When parsing direction Y-coordinate",
                                     "When parsing direction Z-coordinate"};
    double vector[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; i++) {
        // A bad component does not end the loop, so errors in all three coordinates come out in
        // one pass. The components are dimensionless and need no units.
        if (!m_handler.parseRealValue(nodes[i], vector[i])) {
            info(contexts[i]);
            m_failed = true;
        }
    }
    // Also true for failures from earlier steps, such as a missing frame; the length test is then
    // skipped.
    if (m_failed) {
        return;
    }
    // Written as a negated comparison so that a NaN result is refused too, along with the zero
    // vector 0, 0, 0.
    if (!(MathUtils::normaliseVector(vector) > 0.0)) {
        error("Cartesian coordinates cannot be zero length vector", elementLine());
        return;
    }
    // Without a valid frame the vector is dropped silently: a failed lookup has been reported by
    // readFrame, and a timeline reference has none.
    if (m_frameValid) {
        m_direction.setCoordinates(vector, m_frameId);
    }
}

// Both angles are read before the outcome is judged, so a bad longitude does not hide a bad
// latitude. They arrive in degrees, whatever unit the element names.
void FDXmlHandler::DirectionReader::buildSpherical()
{
    double longitude = 0.0;
    double latitude = 0.0;
    if (!m_handler.parseAngle(m_lon, longitude)) {
        info("When parsing direction longitude value");
        m_failed = true;
    }
    if (!m_handler.parseAngle(m_lat, latitude)) {
        info("When parsing direction latitude value");
        m_failed = true;
    }
    if (!m_failed && m_frameValid) {
        m_direction.setCoordinates(longitude, latitude, m_frameId);
    }
}

void FDXmlHandler::DirectionReader::buildOriginTarget()
{
    PositionDefinition origin(m_handler.registry);
    PositionDefinition target(m_handler.registry);
    {
        // In fixed and user definitions the flag makes names optional to omit and forbidden to
        // give on the two positions. The inner block ends the scope as soon as both are read.
        NestedDefinitionScope nested(m_handler);
        if (!m_handler.parsePositionDef(m_origin, origin)) {
            info("When parsing direction origin element");
            m_failed = true;
        }
        if (!m_handler.parsePositionDef(m_target, target)) {
            info("When parsing direction target element");
            m_failed = true;
        }
    }
    // Both positions go in together or not at all, so a failed target never leaves a direction
    // with just its origin set.
    if (!m_failed) {
        m_direction.setOriginTarget(origin, target, m_derivative);
    }
}

// Recurses through parseDirectionDef, so a nested direction may be of any kind, itself rotated or
// a cross product. Messages run from the inside out: the nested direction's own, then this
// context, then the outer direction's. Callers may ignore the answer because m_failed records it.
bool FDXmlHandler::DirectionReader::readNested(const XmlNode* node, DirectionDefinition& nested, const char* context)
{
    if (m_handler.parseDirectionDef(node, nested)) {
        return true;
    }
    info(context);
    m_failed = true;
    return false;
}

void FDXmlHandler::DirectionReader::buildRotation()
{
    DirectionDefinition axis(m_handler.registry);
    DirectionDefinition rotationAxis(m_handler.registry);
    {
        // The scope covers the two nested directions; the angle below is a plain value without a
        // name, so it is read outside it.
        NestedDefinitionScope nested(m_handler);
        readNested(m_axis, axis, "When parsing direction axis element");
        readNested(m_rotationAxis, rotationAxis, "When parsing direction rotation axis element");
    }
    double angle = 0.0;
    if (!m_handler.parseAngle(m_rotationAngle, angle)) {
        info("When parsing direction rotation angle");
        m_failed = true;
    }
    // Tests the failure of the whole element, so a complete rotation is still withheld when, for
    // example, a frame was refused.
    if (!m_failed) {
        m_direction.setRotatedDirVec(axis, rotationAxis, angle);
    }
}

void FDXmlHandler::DirectionReader::buildCrossProduct()
{
    DirectionDefinition first(m_handler.registry);
    DirectionDefinition second(m_handler.registry);
    {
        NestedDefinitionScope nested(m_handler);
        // Document order is kept because a cross product changes sign when its operands are
        // swapped.
        readNested(m_dirVector1, first, "When parsing first direction vector element");
        readNested(m_dirVector2, second, "When parsing second direction vector element");
    }
    if (!m_failed) {
        m_direction.setCrossDirVec(first, second);
    }
}

// Each call gets a temporary reader of its own, so recursion from readNested cannot disturb the
// outer element's state. What the levels share is the handler, whose nested-definition flag
// changes during the read; that is why this method is not const.
bool FDXmlHandler::parseDirectionDef(const XmlNode* node, DirectionDefinition& direction)
{
    return DirectionReader(*this, node, direction).read();
}

} // namespace orvo
