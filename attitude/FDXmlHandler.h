#ifndef ORVO_FD_XML_HANDLER_H
#define ORVO_FD_XML_HANDLER_H

#include <cstddef>
#include <memory>
#include <string>

#include "ConfigHandlerIF.h"
#include "MessageHandlerIF.h"
#include "PositionDefinition.h"
#include "TimeUtils.h"

namespace rapidxml {
template <class Ch> class xml_node;
template <class Ch> class xml_attribute;
} // namespace rapidxml

namespace orvo {

class DirectionDefinition;
class EnvironmentHandler;
class FDXmlDocument;
class ModuleRegistryIF;
class NamedReference;
class SurfaceDefinition;

// The common base of the attitude generator's XML readers: the kind of input being read, the
// text of the document for line numbers, the names under which each kind of input is
// reported, the schema check that every reader applies to an element before reading it, and
// the readers of typed values with units. Documents are parsed through FDXmlDocument, which
// attaches its text to the handler while it is read.
//
// Names, attribute names, keywords and unit names match without regard to ASCII letter case
// unless a case-sensitivity setting says otherwise (none is ever set). Problems are reported
// as Errors with the input's file name and the item's line, followed by Info messages that
// explain them; operations answer false and leave their outputs unchanged on failure.
class FDXmlHandler : public MessageHandlerIF, public ConfigHandlerIF {
public:
    using XmlNode = rapidxml::xml_node<char>;
    using XmlAttribute = rapidxml::xml_attribute<char>;

    // The kind of input being read.
    enum ParseType_e : int {
        FIXED_DEFINITIONS = 0,
        USER_DEFINITIONS = 1,
        PREDEFINED_BLOCKS = 2,
        TIMELINE_BLOCKS = 3,
        EVENT_DEFINITIONS = 4,
        ATTITUDE_SCHEDULE = 5,
    };
    static constexpr int NR_OF_PARSE_TYPES = 6;

    // How often an attribute or child element may occur.
    enum SubType_e : int {
        ST_OPTIONAL = 0,
        ST_MANDATORY = 1,
        ST_MULTIPLE = 2,
    };

    // The rule for the text nodes directly inside an element; any other value sets none.
    enum DataType_e : int {
        DT_SINGLE = 0,
        DT_MULTIPLE = 1,
        DT_NONE = 2,
    };

    // The physical kind of a real value, named in messages.
    enum UnitType_e : int {
        UT_NONE = 0,
        UT_ANGLE = 1,
        UT_ANGULAR_VELOCITY = 2,
        UT_DISTANCE = 3,
        UT_DELTA_TIME = 4,
        UT_TORQUE = 5,
    };

    // One entry of a schema table.
    struct SubDef_s {
        std::string name;
        SubType_e type;
    };

    class SubDefHelper {
    public:
        // Fills one process-wide entry and returns it; copy it before the next call.
        static SubDef_s& init(const std::string& name, SubType_e type);
    };

    // One unit: a value given in it times the factor is in the kind's internal unit
    // (degree, degree per second, metre, second, newton-metre).
    struct UnitDef_s {
        UnitType_e unitType;
        const char* unitName;
        double factor;
    };
    static constexpr int NR_OF_UNIT_DEFS = 24;
    static const UnitDef_s unitDefList[NR_OF_UNIT_DEFS];

    // How far, in degrees, the orientation axes of a surface may be from a right angle.
    static constexpr double ANGLE_MARGIN = 1e-6;

    explicit FDXmlHandler(const ModuleRegistryIF* registry);
    ~FDXmlHandler();

    FDXmlHandler(const FDXmlHandler&) = delete;
    FDXmlHandler& operator=(const FDXmlHandler&) = delete;

    // The name under which the current input is reported: the name set for its kind (even
    // an empty one), else the kind's bracketed default. Process-wide; valid until the next call.
    const std::string& traceFile() const;
    // The 1-based line of a position in the working copy of the document being read, counted
    // in the caller's text (CR LF, LF and a lone CR each end a line); 0 without a document or
    // for a position outside the copy.
    int getLineNumber(const char* position) const;
    // The line of the item's name, or of its value when valueFirst is set; each falls back to
    // the other when empty. The document node has line 0.
    int traceLine(const XmlAttribute* attribute, bool valueFirst) const;
    int traceLine(const XmlNode* node, bool valueFirst) const;

    // Checks an element (or the document node, for its root elements) against tables of
    // allowed attributes and child elements and a rule for its texts. Reports every
    // violation; true when none was found.
    bool checkNode(const XmlNode* node, int nrOfAttributes, const SubDef_s* attributeDefs, int nrOfElements,
                   const SubDef_s* elementDefs, DataType_e dataType) const;

    void shouldParseMsecsInAbsTimes(bool parse);
    void shouldUseMsecsInAbsTimes(bool use);
    void shouldParseMsecsInRelTimes(bool parse);
    void shouldUseMsecsInRelTimes(bool use);

    // Values. Element forms other than the dimensionless parseRealValue and parseTimeList
    // first check that the element has exactly one text, no children and no attributes but
    // an optional "units" for the values with units. Numbers are read as a stream reads them
    // (the text 12abc reads 12).
    bool getDefaultUnit(UnitType_e unitType, std::string& unit) const;
    // A negative line reports an unknown unit without file and line.
    bool convertToUnit(UnitType_e unitType, const std::string& unitName, double value, double& result,
                       int line) const;
    bool parseBoolean(const XmlAttribute* attribute, bool& value) const;
    bool parseBoolean(const XmlNode* node, bool& value) const;
    bool parseInteger(const XmlAttribute* attribute, int& value) const;
    bool parseInteger(const XmlNode* node, int& value) const;
    bool parseString(const XmlAttribute* attribute, std::string& value) const;
    bool parseString(const XmlNode* node, std::string& value) const;
    // Dimensionless, without schema check: attributes and children are not looked at.
    bool parseRealValue(const XmlNode* node, double& value) const;
    // Every kind but UT_NONE needs its "units" attribute; delta times also accept "dhms",
    // a relative time text.
    bool parseRealValue(const XmlNode* node, UnitType_e unitType, double& value) const;
    bool parseAngle(const XmlNode* node, double& value) const;
    bool parseAngleVelocity(const XmlNode* node, double& value) const;
    bool parseDistance(const XmlNode* node, double& value) const;
    bool parseDeltaTime(const XmlNode* node, double& value) const;
    // An absolute time YYYY-MM-DDThh:mm:ss, with milliseconds as the settings allow.
    bool parseTimeValue(const XmlNode* node, double& time) const;
    // Lists of items separated by single blanks, handed over with their count.
    bool parseTimeList(const XmlNode* node, int& count, std::unique_ptr<double[]>& times) const;
    bool parseRealList(const XmlNode* node, UnitType_e unitType, int& count, std::unique_ptr<double[]>& values) const;
    bool parseDeltaTimesList(const XmlNode* node, int& count, std::unique_ptr<double[]>& values) const;
    bool parseAnglesList(const XmlNode* node, int& count, std::unique_ptr<double[]>& values) const;
    bool parseAnglesVelList(const XmlNode* node, int& count, std::unique_ptr<double[]>& values) const;
    bool parseDistancesList(const XmlNode* node, int& count, std::unique_ptr<double[]>& values) const;

    // Definitions. Each reads one element, whose own name the caller chooses, into the
    // definition: its name and reference as the parse kind and nesting allow, the predefined
    // mark of fixed definitions and its content. True only when nothing failed; every problem
    // of the element is reported in one pass and the messages end with the context of the
    // parse kind ("When parsing fixed position definition" and the like). A definition that
    // fails may hold part of what was read: the caller discards it.
    //
    // A position: a reference, a cartesian landmark in the target frame relative to the
    // target object, a spherical landmark on a named surface, or nothing (an empty position).
    bool parsePositionDef(const XmlNode* node, PositionDefinition& position) const;
    // The kind of coordinates of a position element: LANDMARK_SPH with a surface (false when a
    // frame is given too), else LANDMARK_XYZ with a frame, else UNDEFINED.
    bool parseCoordSystem(const XmlNode* node, PositionDefinition::PositionType_e& positionType) const;
    // Distances in metres; the frame must be the target frame, whose id is given.
    bool parseRectangularCoord(const XmlNode* node, double& x, double& y, double& z, int& frameId) const;
    // Angles in degrees and an optional altitude in metres; the outputs not given stay as they are.
    bool parseSphericalCoord(const XmlNode* node, double& longitude, double& latitude, double& altitude,
                             std::string& surfaceName) const;
    // The origin of a cartesian landmark must be the target object, whose id is given.
    bool parseOriginNode(const XmlNode* node, int& objectId) const;
    // A direction: a reference, a rotated direction, cartesian or spherical coordinates in an
    // environment frame, from an origin to a target position, or a cross product. Directions
    // and positions nested in it are read with the nested-definition flag set in fixed and
    // user definitions.
    bool parseDirectionDef(const XmlNode* node, DirectionDefinition& direction);
    // A surface: a reference, or a full ellipsoid with its origin, frame, semi-axes in metres
    // and right-handed orthogonal orientation axes.
    bool parseSurfaceDef(const XmlNode* node, SurfaceDefinition& surface);
    // The environment frame named by the attribute.
    bool parseSurfaceDefFrame(const XmlAttribute* attribute, int& frameId) const;

    // The first attribute, resp. child element, whose name matches; null when none does.
    const XmlAttribute* findAttribute(const XmlNode* node, const std::string& name) const;
    const XmlNode* findElement(const XmlNode* node, const std::string& name) const;
    // The next sibling element after the given one whose name matches; null when none does.
    const XmlNode* findNextElement(const XmlNode* after, const std::string& name) const;

protected:
    // The name under which one kind of input is reported.
    struct FileTrace_s {
        bool set = false;
        std::string name;
    };

    const ModuleRegistryIF* registry;
    EnvironmentHandler* environmentHandler;
    ParseType_e parseType;
    // Set while a definition is read inside another one.
    bool nestedDefinition;
    bool caseSensitiveElementNames;
    bool caseSensitiveElementValues;
    bool caseSensitiveAttributeNames;
    bool caseSensitiveAttributeValues;
    bool caseSensitiveDefinitionNames;
    bool caseSensitiveUnitNames;
    // The caller's text and the copy that RapidXML parses in place, while a document is read.
    const char* xmlText;
    char* xmlWorkCopy;
    // The length of both, terminator excluded.
    std::size_t xmlTextLength;
    // The offset in the copy of the last position looked up, and its line.
    mutable bool lineCacheValid;
    mutable int lineCacheLine;
    mutable std::size_t lineCacheOffset;
    FileTrace_s fileTraceData[NR_OF_PARSE_TYPES];
    TimeUtils::parse_msecs_e parseMsecsInAbsTimes;
    TimeUtils::use_msecs_e useMsecsInAbsTimes;
    TimeUtils::parse_msecs_e parseMsecsInRelTimes;
    TimeUtils::use_msecs_e useMsecsInRelTimes;

    // An Error with the input's file name and the line.
    void reportTraced(const std::string& text, int line) const;
    // The text and "units" of a value element as parseRealValue reads them, for readers that
    // check the element by a schema of their own.
    bool readRealValue(const XmlNode* node, UnitType_e unitType, double& value) const;
    // The whole text, which may hold NUL bytes, equals the keyword.
    static bool isKeyword(const std::string& text, const char* keyword, bool caseSensitive);

private:
    friend class FDXmlDocument;
    // The working state of one direction, resp. surface, being read.
    class DirectionReader;
    class SurfaceReader;

    // Sets the nested-definition flag while a definition is read inside one of a fixed or
    // user definitions document, and restores it when it ends.
    class NestedDefinitionScope {
    public:
        explicit NestedDefinitionScope(FDXmlHandler& handler);
        ~NestedDefinitionScope();
        NestedDefinitionScope(const NestedDefinitionScope&) = delete;
        NestedDefinitionScope& operator=(const NestedDefinitionScope&) = delete;

    private:
        FDXmlHandler& m_handler;
        bool m_savedFlag;
    };

    // "When parsing fixed <kind> definition" and the like, for the current parse kind.
    std::string definitionContext(const std::string& definitionKind) const;
    // The first steps of every definition reader: the name under the rules of the parse kind
    // and nesting (a refused name marks the read failed), the text of the "ref" attribute
    // (null when absent) and the predefined mark. False, the read to end at once, when the
    // reference text cannot be read. The kind is the capitalised word of the messages.
    bool parseDefinitionStart(const XmlNode* node, const std::string& definitionKind, NamedReference& definition,
                              bool& failed, const XmlAttribute*& reference, std::string& referenceText) const;
    bool parseDefinitionName(const XmlNode* node, const std::string& definitionKind,
                             NamedReference& definition) const;

    // The node itself or its first following sibling that is an element of that name.
    const XmlNode* firstElementFrom(const XmlNode* node, const std::string& name) const;
    int lineOf(const char* name, std::size_t nameSize, const char* value, std::size_t valueSize,
               bool valueFirst) const;

    // False, after "<lead><text>" and an Info, when the text holds a blank.
    bool isSingleValue(const std::string& text, const char* lead, int line) const;
    // False, after its messages ending with the context Info, for an empty attribute value.
    bool hasAttributeValue(const XmlAttribute* attribute, const char* context) const;
    bool parseBooleanText(const std::string& text, bool caseSensitive, int line, bool& value) const;
    bool parseIntegerText(const std::string& text, int line, int& value) const;
    bool readReal(const std::string& text, int line, double& value) const;
    // The schema of a value element, with an optional "units" attribute when asked.
    bool checkValueNode(const XmlNode* node, bool withUnits) const;
    bool isDhms(const XmlAttribute* units, UnitType_e unitType) const;
    // The factor of the element's "units" to the kind's internal unit (1 for a dimensionless
    // value without units); the messages of a failure end with the context Info.
    bool unitFactor(const XmlNode* node, UnitType_e unitType, const char* dimensionlessMessage,
                    const std::string& context, double& factor) const;
    bool parseAbsoluteTimeText(const std::string& text, double& time) const;
};

} // namespace orvo

#endif
