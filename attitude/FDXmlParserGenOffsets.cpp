// The generic parser's reader of offset rotations: fixed angles, or a raster, scan or custom
// pattern that starts at a time relative to the block start.
#include "FDXmlParserGen.h"

#include <memory>
#include <vector>

#include <rapidxml.hpp>

#include "BlockDefinition.h"

namespace orvo {

namespace {

// The children of an offsetAngles element, in the order they are read.
enum OffsetChild_e {
    X_ANGLE,
    Y_ANGLE,
    START_TIME,
    X_POINTS,
    Y_POINTS,
    X_START,
    Y_START,
    X_DELTA,
    Y_DELTA,
    POINT_SLEW_TIME,
    LINE_SLEW_TIME,
    DWELL_TIME,
    LINE_AXIS,
    KEEP_LINE_DIR,
    NUMBER_OF_LINES,
    NUMBER_OF_SCANS_PER_LINE,
    SCAN_DELTA,
    LINE_DELTA,
    SCAN_TIME,
    SCAN_SPEED,
    SCAN_SLEW_TIME,
    BORDER_SLEW_TIME,
    KEEP_SCAN_DIR,
    DELTA_TIMES,
    X_ANGLES,
    X_RATES,
    Y_ANGLES,
    Y_RATES,
    NR_OF_OFFSET_CHILDREN
};

// How a child is read and checked.
enum ValueKind_e {
    ANY_REAL,
    // At least the zero margin.
    SLEW_TIME,
    NOT_NEGATIVE,
    // At least 1; the points of a raster have their own message.
    POINTS,
    LINES,
    BOOLEAN,
    AXIS,
    START,
    DELTA_TIMES_LIST,
    // As many values as delta times.
    POINT_LIST,
};

struct OffsetChildDef_s {
    const char* name;
    ValueKind_e kind;
    FDXmlHandler::UnitType_e unitType;
    // Of a real value or a count.
    double defaultValue;
};

const OffsetChildDef_s OFFSET_CHILDREN[NR_OF_OFFSET_CHILDREN] = {
    {"xAngle", ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {"yAngle", ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {"startTime", START, FDXmlHandler::UT_DELTA_TIME, 0.0},
    {"xPoints", POINTS, FDXmlHandler::UT_NONE, 1.0},
    {"yPoints", POINTS, FDXmlHandler::UT_NONE, 1.0},
    {"xStart", ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {"yStart", ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {"xDelta", ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {"yDelta", ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {"pointSlewTime", SLEW_TIME, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {"lineSlewTime", SLEW_TIME, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {"dwellTime", SLEW_TIME, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {"lineAxis", AXIS, FDXmlHandler::UT_NONE, 0.0},
    {"keepLineDir", BOOLEAN, FDXmlHandler::UT_NONE, 0.0},
    {"numberOfLines", LINES, FDXmlHandler::UT_NONE, 1.0},
    {"numberOfScansPerLine", LINES, FDXmlHandler::UT_NONE, 1.0},
    {"scanDelta", ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {"lineDelta", ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {"scanTime", NOT_NEGATIVE, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {"scanSpeed", NOT_NEGATIVE, FDXmlHandler::UT_ANGULAR_VELOCITY, 0.0},
    {"scanSlewTime", SLEW_TIME, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {"borderSlewTime", SLEW_TIME, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {"keepScanDir", BOOLEAN, FDXmlHandler::UT_NONE, 0.0},
    {"deltaTimes", DELTA_TIMES_LIST, FDXmlHandler::UT_DELTA_TIME, 0.0},
    {"xAngles", POINT_LIST, FDXmlHandler::UT_ANGLE, 0.0},
    {"xRates", POINT_LIST, FDXmlHandler::UT_ANGULAR_VELOCITY, 0.0},
    {"yAngles", POINT_LIST, FDXmlHandler::UT_ANGLE, 0.0},
    {"yRates", POINT_LIST, FDXmlHandler::UT_ANGULAR_VELOCITY, 0.0},
};

// One offset type: its ref value, the children its schema allows (the first mandatory for the
// composite types) and the contexts of a failed schema check and of a refusal by the block.
struct OffsetTypeDef_s {
    const char* ref;
    BlockDefinition::OffsetType_e type;
    std::vector<OffsetChild_e> children;
    const char* schemaContext;
    const char* setContext;
};

const OffsetTypeDef_s OFFSET_TYPES[4] = {
    {"fixed",
     BlockDefinition::FIXED,
     {X_ANGLE, Y_ANGLE},
     "When parsing fixed offset angles parameters",
     "When parsing fixed offset angles"},
    {"raster",
     BlockDefinition::RASTER,
     {START_TIME, X_POINTS, Y_POINTS, X_START, Y_START, X_DELTA, Y_DELTA, POINT_SLEW_TIME, LINE_SLEW_TIME, DWELL_TIME,
      LINE_AXIS, KEEP_LINE_DIR},
     "When parsing raster offset angles parameters",
     "When parsing raster offset angles"},
    {"scan",
     BlockDefinition::SCAN,
     {START_TIME, NUMBER_OF_LINES, NUMBER_OF_SCANS_PER_LINE, X_START, Y_START, SCAN_DELTA, LINE_DELTA, SCAN_TIME,
      SCAN_SPEED, SCAN_SLEW_TIME, LINE_SLEW_TIME, BORDER_SLEW_TIME, LINE_AXIS, KEEP_LINE_DIR, KEEP_SCAN_DIR},
     "When parsing scan offset angles parameters",
     "When parsing scan offset angles"},
    {"custom",
     BlockDefinition::CUSTOM,
     {START_TIME, DELTA_TIMES, X_ANGLES, X_RATES, Y_ANGLES, Y_RATES},
     "When parsing custom offset angles parameters",
     "When parsing custom offset angles"},
};

const char* const NEGATIVE_VALUE = "Negative value not allowed here";
const char* const START_TIME_CONTEXT = "When parsing startTime parameter value";

} // namespace

class FDXmlParserGen::OffsetAnglesReader {
public:
    OffsetAnglesReader(FDXmlParserGen& parser, const XmlNode* node, BlockDefinition& block);

    bool read();

private:
    void info(const std::string& text) const { m_parser.reportInfo(text, 0.0); }
    // An Error at the element's text; the child then counts as not given.
    bool refuse(const XmlNode* node, const std::string& text) const
    {
        m_parser.reportTraced(text, m_parser.traceLine(node, true));
        return false;
    }
    std::string name(int child) const { return OFFSET_CHILDREN[child].name; }

    // Finds the type named by ref; false after its messages when there is none.
    bool readType();
    // Reads and checks one child; false after its messages.
    bool readChild(int child, const XmlNode* node);
    bool readReal(int child, const XmlNode* node);
    bool readCount(int child, const XmlNode* node);
    bool readLineAxis(const XmlNode* node);
    bool readStartTime(const XmlNode* node);
    bool readAbsoluteStartTime(const XmlNode* node);
    bool readDeltaTimes(const XmlNode* node);
    bool readPointList(int child, const XmlNode* node);
    bool callSetter();
    void setGivenFlags();

    FDXmlParserGen& m_parser;
    const XmlNode* m_node;
    BlockDefinition& m_block;
    const XmlAttribute* m_ref = nullptr;
    const OffsetTypeDef_s* m_type = nullptr;
    // Each child's value in the slot of its kind, and whether it was given.
    double m_reals[NR_OF_OFFSET_CHILDREN];
    int m_counts[NR_OF_OFFSET_CHILDREN];
    bool m_flags[NR_OF_OFFSET_CHILDREN];
    std::vector<double> m_lists[NR_OF_OFFSET_CHILDREN];
    bool m_given[NR_OF_OFFSET_CHILDREN];
    BlockDefinition::LineAxis_e m_lineAxis = BlockDefinition::Y_AXIS;
};

FDXmlParserGen::OffsetAnglesReader::OffsetAnglesReader(FDXmlParserGen& parser, const XmlNode* node,
                                                       BlockDefinition& block)
    : m_parser(parser),
      m_node(node),
      m_block(block)
{
    for (int child = 0; child < NR_OF_OFFSET_CHILDREN; child++) {
        m_reals[child] = OFFSET_CHILDREN[child].defaultValue;
        m_counts[child] = static_cast<int>(OFFSET_CHILDREN[child].defaultValue);
        m_flags[child] = false;
        m_lists[child] = {0.0, 0.0};
        m_given[child] = false;
    }
    m_lists[DELTA_TIMES] = {0.0, 60.0};
}

bool FDXmlParserGen::OffsetAnglesReader::read()
{
    if (!readType()) {
        return false;
    }
    const SubDef_s attributeDefs[] = {{"ref", ST_MANDATORY}};
    std::vector<SubDef_s> elementDefs;
    for (OffsetChild_e child : m_type->children) {
        elementDefs.push_back({OFFSET_CHILDREN[child].name, child == START_TIME ? ST_MANDATORY : ST_OPTIONAL});
    }
    bool failed = !m_parser.checkNode(m_node, 1, attributeDefs, static_cast<int>(elementDefs.size()),
                                      elementDefs.data(), DT_NONE);
    if (failed) {
        info(m_type->schemaContext);
    }
    for (int child = 0; child < NR_OF_OFFSET_CHILDREN; child++) {
        const XmlNode* node = m_parser.findElement(m_node, OFFSET_CHILDREN[child].name);
        if (node == nullptr) {
            continue;
        }
        m_given[child] = readChild(child, node);
        failed = failed || !m_given[child];
    }
    if (failed) {
        return false;
    }
    if (!callSetter()) {
        m_parser.reportInfo(m_type->setContext, m_parser.traceFile(), m_parser.traceLine(m_ref, true));
        return false;
    }
    setGivenFlags();
    return true;
}

bool FDXmlParserGen::OffsetAnglesReader::readType()
{
    std::string value;
    if (!m_parser.readContentReference(m_node, "offset angles", m_ref, value)) {
        return false;
    }
    for (const OffsetTypeDef_s& type : OFFSET_TYPES) {
        if (isKeyword(value, type.ref, m_parser.caseSensitiveAttributeValues)) {
            m_type = &type;
            return true;
        }
    }
    m_parser.reportTraced("Invalid offset type " + value, m_parser.traceLine(m_ref, true));
    return false;
}

bool FDXmlParserGen::OffsetAnglesReader::readChild(int child, const XmlNode* node)
{
    switch (OFFSET_CHILDREN[child].kind) {
    case POINTS:
    case LINES:
        return readCount(child, node);
    case BOOLEAN:
        if (!m_parser.parseBoolean(node, m_flags[child])) {
            info("When parsing " + name(child) + " parameter value");
            return false;
        }
        return true;
    case AXIS:
        return readLineAxis(node);
    case START:
        return readStartTime(node);
    case DELTA_TIMES_LIST:
        return readDeltaTimes(node);
    case POINT_LIST:
        return readPointList(child, node);
    default:
        return readReal(child, node);
    }
}

bool FDXmlParserGen::OffsetAnglesReader::readReal(int child, const XmlNode* node)
{
    const OffsetChildDef_s& definition = OFFSET_CHILDREN[child];
    double value = 0.0;
    if (!m_parser.parseRealValue(node, definition.unitType, value)) {
        info("When parsing " + name(child) + " parameter value");
        return false;
    }
    if (definition.kind != ANY_REAL && value < 0.0) {
        refuse(node, "Invalid " + name(child) + " parameter value");
        info(NEGATIVE_VALUE);
        return false;
    }
    if (definition.kind == SLEW_TIME && value < SLEW_ZERO_MARGIN) {
        refuse(node, "Invalid " + name(child) + " parameter value");
        info("Zero value not allowed here");
        return false;
    }
    m_reals[child] = value;
    return true;
}

bool FDXmlParserGen::OffsetAnglesReader::readCount(int child, const XmlNode* node)
{
    int value = 0;
    if (!m_parser.parseInteger(node, value)) {
        info("When parsing " + name(child) + " parameter value");
        return false;
    }
    if (value < 1) {
        if (OFFSET_CHILDREN[child].kind == POINTS) {
            return refuse(node, "Invalid " + name(child) + " value, must be greater than zero");
        }
        refuse(node, "Invalid " + name(child) + " parameter value");
        info("Value must be greater than zero");
        return false;
    }
    m_counts[child] = value;
    return true;
}

bool FDXmlParserGen::OffsetAnglesReader::readLineAxis(const XmlNode* node)
{
    std::string text;
    if (!m_parser.parseString(node, text)) {
        info("When parsing lineAxis parameter value");
        return false;
    }
    if (isKeyword(text, "x", m_parser.caseSensitiveElementValues)) {
        m_lineAxis = BlockDefinition::X_AXIS;
    } else if (isKeyword(text, "y", m_parser.caseSensitiveElementValues)) {
        m_lineAxis = BlockDefinition::Y_AXIS;
    } else {
        return refuse(node, "Invalid lineAxis parameter value " + text);
    }
    return true;
}

bool FDXmlParserGen::OffsetAnglesReader::readStartTime(const XmlNode* node)
{
    if (m_parser.findAttribute(node, "units") == nullptr) {
        return readAbsoluteStartTime(node);
    }
    double start = 0.0;
    if (!m_parser.parseDeltaTime(node, start)) {
        info(START_TIME_CONTEXT);
        return false;
    }
    if (start < 0.0) {
        refuse(node, "Negative composite start time not allowed");
        info(START_TIME_CONTEXT);
        return false;
    }
    if (m_parser.blockState.parseOption == PO_PTR_DOCUMENT) {
        m_parser.reportTraced("Relative composite start time not allowed", m_parser.traceLine(node, false));
        info("When parsing startTime parameter in timeline mode");
        return false;
    }
    m_reals[START_TIME] = start;
    return true;
}

bool FDXmlParserGen::OffsetAnglesReader::readAbsoluteStartTime(const XmlNode* node)
{
    const std::string text(node->value(), node->value_size());
    double absolute = 0.0;
    if (!TimeUtils::parseAbsoluteTime(text, absolute, TimeUtils::PARSE_MSECS, TimeUtils::NO_USE_MSECS,
                                      TimeUtils::NO_USE_ZULU)) {
        refuse(node, "Invalid absolute time value " + text);
        info(START_TIME_CONTEXT);
        return false;
    }
    const double blockStart = m_parser.blockState.blockStartTime;
    if (m_parser.blockState.parseOption == PO_PTR_DOCUMENT) {
        m_parser.blockState.compositeRefGiven = true;
        m_parser.blockState.compositeRefTime = absolute;
    } else if (blockStart == 0.0) {
        refuse(node, "Absolute composite start time cannot be used");
        info("Block start time is not available here");
        info(START_TIME_CONTEXT);
        return false;
    }
    const double start = blockStart == 0.0 ? 0.0 : absolute - blockStart;
    if (start < 0.0) {
        refuse(node, "Composite start time before block start time");
        info(START_TIME_CONTEXT);
        return false;
    }
    m_reals[START_TIME] = start;
    return true;
}

bool FDXmlParserGen::OffsetAnglesReader::readDeltaTimes(const XmlNode* node)
{
    const char* const context = "When parsing deltaTimes parameter values";
    int count = 0;
    std::unique_ptr<double[]> values;
    if (!m_parser.parseDeltaTimesList(node, count, values)) {
        info(context);
        return false;
    }
    if (count < 2) {
        refuse(node, "At least two values shall be defined");
        info(context);
        return false;
    }
    bool negative = false;
    bool zero = false;
    for (int i = 0; i < count; i++) {
        negative = negative || values[i] < 0.0;
        zero = zero || (i > 0 && values[i] >= 0.0 && values[i] < TIME_ZERO_MARGIN);
    }
    if (negative || zero) {
        refuse(node, "Invalid deltaTimes parameter values found");
        if (negative) {
            info("Negative values not allowed here");
        }
        if (zero) {
            info("Zero values not allowed (except for first)");
        }
        return false;
    }
    m_lists[DELTA_TIMES].assign(values.get(), values.get() + count);
    return true;
}

bool FDXmlParserGen::OffsetAnglesReader::readPointList(int child, const XmlNode* node)
{
    int count = 0;
    std::unique_ptr<double[]> values;
    if (!m_parser.parseRealList(node, OFFSET_CHILDREN[child].unitType, count, values)) {
        info("When parsing " + name(child) + " parameter values");
        return false;
    }
    if (static_cast<std::size_t>(count) != m_lists[DELTA_TIMES].size()) {
        refuse(node, "Incompatible number of " + name(child) + " values");
        info("Must be the same number as for deltaTimes");
        return false;
    }
    m_lists[child].assign(values.get(), values.get() + count);
    return true;
}

bool FDXmlParserGen::OffsetAnglesReader::callSetter()
{
    const double* r = m_reals;
    const int* n = m_counts;
    switch (m_type->type) {
    case BlockDefinition::FIXED:
        return m_block.setFixedOffsetAngles(r[X_ANGLE], r[Y_ANGLE]);
    case BlockDefinition::RASTER:
        return m_block.setRasterOffsetAngles(r[START_TIME], n[X_POINTS], n[Y_POINTS], r[X_START], r[Y_START],
                                             r[X_DELTA], r[Y_DELTA], r[POINT_SLEW_TIME], r[LINE_SLEW_TIME],
                                             r[DWELL_TIME], m_lineAxis, m_flags[KEEP_LINE_DIR]);
    case BlockDefinition::SCAN: {
        // A scan speed alone defines the scan.
        const bool speedOnly = m_given[SCAN_SPEED] && r[SCAN_SPEED] != 0.0 && !m_given[SCAN_TIME];
        return m_block.setScanOffsetAngles(r[START_TIME], n[NUMBER_OF_LINES], n[NUMBER_OF_SCANS_PER_LINE], r[X_START],
                                           r[Y_START], r[SCAN_DELTA], r[LINE_DELTA], speedOnly ? 0.0 : r[SCAN_TIME],
                                           r[SCAN_SPEED], r[SCAN_SLEW_TIME], r[LINE_SLEW_TIME], r[BORDER_SLEW_TIME],
                                           m_lineAxis, m_flags[KEEP_LINE_DIR], m_flags[KEEP_SCAN_DIR]);
    }
    default:
        // An absent list is zero at every point, however many points the delta times give.
        for (int list = X_ANGLES; list <= Y_RATES; list++) {
            if (!m_given[list]) {
                m_lists[list].assign(m_lists[DELTA_TIMES].size(), 0.0);
            }
        }
        return m_block.setCustomOffsetAngles(
            r[START_TIME], static_cast<int>(m_lists[DELTA_TIMES].size()), m_lists[DELTA_TIMES].data(),
            m_lists[X_ANGLES].data(), m_lists[X_RATES].data(), m_lists[Y_ANGLES].data(), m_lists[Y_RATES].data());
    }
}

void FDXmlParserGen::OffsetAnglesReader::setGivenFlags()
{
    const bool* g = m_given;
    switch (m_type->type) {
    case BlockDefinition::FIXED:
        m_block.setFixedParamsDefined(g[X_ANGLE], g[Y_ANGLE]);
        break;
    case BlockDefinition::RASTER:
        m_block.setRasterParamsDefined(g[X_POINTS], g[Y_POINTS], g[X_START], g[Y_START], g[X_DELTA], g[Y_DELTA],
                                       g[POINT_SLEW_TIME], g[LINE_SLEW_TIME], g[DWELL_TIME], g[LINE_AXIS],
                                       g[KEEP_LINE_DIR]);
        break;
    case BlockDefinition::SCAN:
        m_block.setScanParamsDefined(g[NUMBER_OF_LINES], g[NUMBER_OF_SCANS_PER_LINE], g[X_START], g[Y_START],
                                     g[SCAN_DELTA], g[LINE_DELTA], g[SCAN_TIME], g[SCAN_SPEED], g[SCAN_SLEW_TIME],
                                     g[LINE_SLEW_TIME], g[BORDER_SLEW_TIME], g[LINE_AXIS], g[KEEP_LINE_DIR],
                                     g[KEEP_SCAN_DIR]);
        break;
    default:
        m_block.setCustomParamsDefined(g[DELTA_TIMES], g[X_ANGLES], g[X_RATES], g[Y_ANGLES], g[Y_RATES]);
        break;
    }
}

bool FDXmlParserGen::parseOffsetAngles(const XmlNode* offsetAngles, BlockDefinition& block)
{
    return OffsetAnglesReader(*this, offsetAngles, block).read();
}

} // namespace orvo
