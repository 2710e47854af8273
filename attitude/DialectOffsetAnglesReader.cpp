/*
 * Reads an offsetAngles element into a block's fixed, raster, scan or custom offsets. The ref
 * attribute picks a row of the type table. Then one loop over the child table reads every child
 * that is present, whatever the type, into slots that start with defaults. The loop follows the
 * enum order, which matters because some children are checked against values read earlier.
 * Problems are reported as they are found and reading goes on, with one exception for the start
 * time. The block's setter is called only when nothing failed, and after it the flags that tell
 * given values from defaults.
 */
#include "DialectOffsetAnglesReader.h"

#include <memory>

#include <rapidxml.hpp>

namespace orvo {

namespace {

// The children of an offsetAngles element, in the order they are read.
enum OffsetChild_e {
    // The order is a contract. OFFSET_CHILDREN is indexed by these values, so its rows must stand
    // in the same order. NUMBER_OF_SCANS_PER_LINE must come before SCAN_SLEW_TIME, and DELTA_TIMES
    // before the four point lists, because the later child is checked against the earlier one.
    // X_ANGLES to Y_RATES must stay adjacent, since callSetter loops over that range.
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
    // Accepts negative values too, for instance an angle left of the origin or a negative step.
    ANY_REAL,
    // At least the zero margin.
    SLEW_TIME,
    // Zero is accepted here, unlike for SLEW_TIME.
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

// One row describes a child completely for the reader: how it is looked up and named in messages,
// which check it gets, its unit and the value it has when absent. A new child of an existing kind
// needs no new reading code, but must still be passed on in callSetter and setGivenFlags.
struct OffsetChildDef_s {
    // With the axes named x and y, resp. a and b.
    const char* names[2];
    ValueKind_e kind;
    FDXmlHandler::UnitType_e unitType;
    // Of a real value or a count.
    double defaultValue;
};

// Children whose name has no axis repeat the same name in both columns, so that name() can index
// the pair without a special case. For the axis, boolean, start and list kinds the default column
// is not what sets a list or the line axis; those defaults come from the constructor and the
// member initializer.
const OffsetChildDef_s OFFSET_CHILDREN[NR_OF_OFFSET_CHILDREN] = {
    {{"xAngle", "aAngle"}, ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {{"yAngle", "bAngle"}, ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {{"startTime", "startTime"}, START, FDXmlHandler::UT_DELTA_TIME, 0.0},
    {{"xPoints", "aPoints"}, POINTS, FDXmlHandler::UT_NONE, 1.0},
    {{"yPoints", "bPoints"}, POINTS, FDXmlHandler::UT_NONE, 1.0},
    {{"xStart", "aStart"}, ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {{"yStart", "bStart"}, ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {{"xDelta", "aDelta"}, ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {{"yDelta", "bDelta"}, ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {{"pointSlewTime", "pointSlewTime"}, SLEW_TIME, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {{"lineSlewTime", "lineSlewTime"}, SLEW_TIME, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {{"dwellTime", "dwellTime"}, SLEW_TIME, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {{"lineAxis", "lineAxis"}, AXIS, FDXmlHandler::UT_NONE, 0.0},
    {{"keepLineDir", "keepLineDir"}, BOOLEAN, FDXmlHandler::UT_NONE, 0.0},
    {{"numberOfLines", "numberOfLines"}, LINES, FDXmlHandler::UT_NONE, 1.0},
    {{"numberOfScansPerLine", "numberOfScansPerLine"}, LINES, FDXmlHandler::UT_NONE, 1.0},
    {{"scanDelta", "scanDelta"}, ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {{"lineDelta", "lineDelta"}, ANY_REAL, FDXmlHandler::UT_ANGLE, 0.0},
    {{"scanTime", "scanTime"}, NOT_NEGATIVE, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {{"scanSpeed", "scanSpeed"}, NOT_NEGATIVE, FDXmlHandler::UT_ANGULAR_VELOCITY, 0.0},
    {{"scanSlewTime", "scanSlewTime"}, SLEW_TIME, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {{"borderSlewTime", "borderSlewTime"}, SLEW_TIME, FDXmlHandler::UT_DELTA_TIME, 60.0},
    {{"keepScanDir", "keepScanDir"}, BOOLEAN, FDXmlHandler::UT_NONE, 0.0},
    {{"deltaTimes", "deltaTimes"}, DELTA_TIMES_LIST, FDXmlHandler::UT_DELTA_TIME, 0.0},
    {{"xAngles", "aAngles"}, POINT_LIST, FDXmlHandler::UT_ANGLE, 0.0},
    {{"xRates", "aRates"}, POINT_LIST, FDXmlHandler::UT_ANGULAR_VELOCITY, 0.0},
    {{"yAngles", "bAngles"}, POINT_LIST, FDXmlHandler::UT_ANGLE, 0.0},
    {{"yRates", "bRates"}, POINT_LIST, FDXmlHandler::UT_ANGULAR_VELOCITY, 0.0},
};

// One offset type: its ref value, the children its schema allows (the first mandatory for the
// composite types) and the contexts of a failed schema check and of a refusal by the block.
struct OffsetTypeDef_s {
    // Compared as a keyword, with the parser's case rule for attribute values.
    const char* ref;
    BlockDefinition::OffsetType_e type;
    // Used for the schema check only. The reading loop does not look at it, so a child of another
    // type is still read and its value checked.
    std::vector<OffsetChild_e> children;
    const char* schemaContext;
    const char* setContext;
};

// The vectors make this table dynamically initialised, so no reader may run during the static
// initialisation of another translation unit. The size 4 is repeated as the loop limit in
// readType, and a fifth type needs both changed.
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

// The reader keeps a reference to its rules, not a copy, so a rules object must outlive the
// reader; these static ones do.
const OffsetRules_s DialectOffsetAnglesReader::GENERIC_RULES = {
    /* abAxes */ false,
    /* startTime */ OffsetRules_s::ST_DURATION_OR_TIME_TEXT,
    /* scanSlewNeedsScans */ false,
};

const OffsetRules_s DialectOffsetAnglesReader::HERON_RULES = {
    /* abAxes */ false,
    /* startTime */ OffsetRules_s::ST_BLOCK_TIME,
    /* scanSlewNeedsScans */ false,
};

// The only rules with a/b names: here xAngle is looked up as aAngle, and lineAxis expects A or B.
const OffsetRules_s DialectOffsetAnglesReader::TERN_RULES = {
    /* abAxes */ true,
    /* startTime */ OffsetRules_s::ST_BLOCK_TIME_ENDS_READING,
    /* scanSlewNeedsScans */ true,
};

// The header sizes the slot arrays by its own constant because the enum is local to this file. A
// child added to the enum alone would index past those arrays.
static_assert(DialectOffsetAnglesReader::NR_OF_CHILDREN == NR_OF_OFFSET_CHILDREN, "one slot per child");

DialectOffsetAnglesReader::DialectOffsetAnglesReader(FDXmlParser& parser, DialectBlockState_s& state,
                                                     const OffsetRules_s& rules, ExtEventTimeline* events,
                                                     const FDXmlHandler::XmlNode* node, BlockDefinition& block)
    : m_parser(parser),
      m_state(state),
      m_rules(rules),
      m_events(events),
      m_node(node),
      m_block(block)
{
    // Every slot gets a value here, so an absent child needs no handling later: the setters simply
    // receive the default. The count is taken from the same column as the real value, for example
    // 1.0 becomes 1 point.
    for (int child = 0; child < NR_OF_OFFSET_CHILDREN; child++) {
        m_reals[child] = OFFSET_CHILDREN[child].defaultValue;
        m_counts[child] = static_cast<int>(OFFSET_CHILDREN[child].defaultValue);
        m_flags[child] = false;
        // Two zeros, to match the two default delta times set below.
        m_lists[child] = {0.0, 0.0};
        m_given[child] = false;
    }
    // A custom pattern without deltaTimes therefore has two points, at 0 and 60, and its point
    // lists must hold two values each.
    m_lists[DELTA_TIMES] = {0.0, 60.0};
}

// Returns false in every case, so a caller can report and fail in one statement. Callers that add
// Info lines call it first, to keep the Error ahead of its explanation.
bool DialectOffsetAnglesReader::refuse(const XmlNode* node, const std::string& text) const
{
    m_parser.reportTraced(text, m_parser.traceLine(node, true));
    return false;
}

// The same name serves for finding the child, for the schema and for the messages, so that the
// user sees the name used in the dialect.
std::string DialectOffsetAnglesReader::name(int child) const
{
    return OFFSET_CHILDREN[child].names[m_rules.abAxes ? 1 : 0];
}

bool DialectOffsetAnglesReader::read()
{
    // The type comes first because the schema, the setter and the contexts all depend on m_type.
    if (!readType()) {
        return false;
    }
    // A schema failure is only remembered; the children are read all the same, so that their value
    // problems are reported in the same run.
    bool failed = !checkSchema();
    if (failed) {
        info(OFFSET_TYPES[m_type].schemaContext);
    }
    for (int child = 0; child < NR_OF_OFFSET_CHILDREN; child++) {
        const XmlNode* node = m_parser.findElement(m_node, name(child));
        if (node == nullptr) {
            continue;
        }
        // A child that fails counts as not given and leaves its default in the slot, which later
        // children may be checked against.
        m_given[child] = readChild(child, node);
        // Set only by a start time under ST_BLOCK_TIME_ENDS_READING. The children after startTime
        // are then not read, so their problems stay unreported.
        if (m_endReading) {
            return false;
        }
        failed = failed || !m_given[child];
    }
    // Must follow the loop and the update of the failed mark: readChild returns true for a slew
    // time it drops, which would otherwise be passed to the block as given.
    if (!scanSlewApplies()) {
        m_given[SCAN_SLEW_TIME] = false;
    }
    // The size is checked only when no child failed, so both counts are then the input's own or
    // the default 1.
    if (failed || !checkPatternSize()) {
        return false;
    }
    if (!callSetter()) {
        m_parser.reportInfo(OFFSET_TYPES[m_type].setContext, m_parser.traceFile(), m_parser.traceLine(m_ref, true));
        return false;
    }
    // Told to the block only after the setter has accepted the values.
    setGivenFlags();
    return true;
}

bool DialectOffsetAnglesReader::readType()
{
    std::string value;
    if (!m_parser.readContentReference(m_node, "offset angles", m_ref, value)) {
        return false;
    }
    // Without a match m_type ends at 4, one past the table. That is harmless only because read()
    // returns at once on false; nothing may index OFFSET_TYPES after a failure here.
    for (m_type = 0; m_type < 4; m_type++) {
        if (FDXmlParser::isKeyword(value, OFFSET_TYPES[m_type].ref, m_parser.caseSensitiveAttributeValues)) {
            return true;
        }
    }
    m_parser.reportTraced("Invalid offset type " + value, m_parser.traceLine(m_ref, true));
    return false;
}

bool DialectOffsetAnglesReader::checkSchema() const
{
    const FDXmlHandler::SubDef_s attributeDefs[] = {{"ref", FDXmlHandler::ST_MANDATORY}};
    std::vector<FDXmlHandler::SubDef_s> elementDefs;
    for (OffsetChild_e child : OFFSET_TYPES[m_type].children) {
        // Fixed angles have no start time, so both of their children are optional and a missing
        // one stays 0.
        elementDefs.push_back({name(child), child == START_TIME ? FDXmlHandler::ST_MANDATORY : FDXmlHandler::ST_OPTIONAL});
    }
    return m_parser.checkNode(m_node, 1, attributeDefs, static_cast<int>(elementDefs.size()), elementDefs.data(),
                              FDXmlHandler::DT_NONE);
}

bool DialectOffsetAnglesReader::readChild(int child, const XmlNode* node)
{
    switch (OFFSET_CHILDREN[child].kind) {
    case POINTS:
    case LINES:
        return readCount(child, node);
    case BOOLEAN:
        // Written straight into the flag slot, unlike the other kinds, which go through a local
        // value first.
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
    // The real kinds ANY_REAL, SLEW_TIME and NOT_NEGATIVE; readReal tells them apart by itself.
    default:
        return readReal(child, node);
    }
}

// Depends on the count already read, or its default 1. Under Tern's rules a scan with one scan per
// line, or without numberOfScansPerLine, has no use for the slew time; with 2 or more it has. The
// other rules make this true for every count.
bool DialectOffsetAnglesReader::scanSlewApplies() const
{
    return !m_rules.scanSlewNeedsScans || m_counts[NUMBER_OF_SCANS_PER_LINE] >= 2;
}

bool DialectOffsetAnglesReader::readReal(int child, const XmlNode* node)
{
    const OffsetChildDef_s& definition = OFFSET_CHILDREN[child];
    double value = 0.0;
    if (!m_parser.parseRealValue(node, definition.unitType, value)) {
        info("When parsing " + name(child) + " parameter value");
        return false;
    }
    // Stands before the test for a dropped scan slew time, so a negative one is refused even where
    // it would not apply. With one scan per line under Tern's rules, -5 fails while 0 passes and
    // is dropped.
    if (definition.kind != ANY_REAL && value < 0.0) {
        refuse(node, "Invalid " + name(child) + " parameter value");
        info(NEGATIVE_VALUE);
        return false;
    }
    // A scan slew time that does not apply is dropped, whatever its value.
    if (child == SCAN_SLEW_TIME && !scanSlewApplies()) {
        return true;
    }
    // A value such as 0.0005 is positive but below the margin of 0.001, and is refused as zero.
    if (definition.kind == SLEW_TIME && value < SLEW_ZERO_MARGIN) {
        refuse(node, "Invalid " + name(child) + " parameter value");
        info("Zero value not allowed here");
        return false;
    }
    m_reals[child] = value;
    return true;
}

// The slot is written only after both checks, so a failed count leaves the default 1 and later
// code never sees a count below 1.
bool DialectOffsetAnglesReader::readCount(int child, const XmlNode* node)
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

// The a/b names map onto the same two enum values: A gives X_AXIS, B gives Y_AXIS. An absent
// lineAxis leaves m_lineAxis at its initial Y_AXIS.
bool DialectOffsetAnglesReader::readLineAxis(const XmlNode* node)
{
    std::string text;
    if (!m_parser.parseString(node, text)) {
        info("When parsing lineAxis parameter value");
        return false;
    }
    const bool caseSensitive = m_parser.caseSensitiveElementValues;
    if (FDXmlParser::isKeyword(text, m_rules.abAxes ? "A" : "x", caseSensitive)) {
        m_lineAxis = BlockDefinition::X_AXIS;
    } else if (FDXmlParser::isKeyword(text, m_rules.abAxes ? "B" : "y", caseSensitive)) {
        m_lineAxis = BlockDefinition::Y_AXIS;
    } else {
        return refuse(node, "Invalid lineAxis parameter value " + text);
    }
    return true;
}

bool DialectOffsetAnglesReader::readStartTime(const XmlNode* node)
{
    if (m_rules.startTime != OffsetRules_s::ST_DURATION_OR_TIME_TEXT) {
        return readBlockStartTime(node);
    }
    // The presence of the units attribute alone decides between the two forms; its value is left
    // to the duration parser.
    if (m_parser.findAttribute(node, "units") == nullptr) {
        return readAbsoluteStartTime(node);
    }
    return readDurationStartTime(node);
}

bool DialectOffsetAnglesReader::readDurationStartTime(const XmlNode* node)
{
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
    // Tested after parsing and sign, so a malformed or negative duration in a timeline gets its
    // own message instead of this one.
    if (m_state.parseOption == FDXmlParser::PO_PTR_DOCUMENT) {
        m_parser.reportTraced("Relative composite start time not allowed", m_parser.traceLine(node, false));
        info("When parsing startTime parameter in timeline mode");
        return false;
    }
    m_reals[START_TIME] = start;
    return true;
}

bool DialectOffsetAnglesReader::readAbsoluteStartTime(const XmlNode* node)
{
    // Built with the explicit size because rapidxml can leave values without a terminating zero,
    // depending on its parse flags.
    const std::string text(node->value(), node->value_size());
    double absolute = 0.0;
    if (!TimeUtils::parseAbsoluteTime(text, absolute, TimeUtils::PARSE_MSECS, TimeUtils::NO_USE_MSECS,
                                      TimeUtils::NO_USE_ZULU)) {
        refuse(node, "Invalid absolute time value " + text);
        info(START_TIME_CONTEXT);
        return false;
    }
    // In a timeline a missing block start is accepted here, and the start then becomes 0. In block
    // lists it is refused.
    return startFromAbsoluteTime(node, absolute, m_state.parseOption != FDXmlParser::PO_PTR_DOCUMENT);
}

bool DialectOffsetAnglesReader::readBlockStartTime(const XmlNode* node)
{
    double time = 0.0;
    if (!m_parser.parseTimeNode(node, m_state.parseOption, m_events, time)) {
        if (m_rules.startTime == OffsetRules_s::ST_BLOCK_TIME_ENDS_READING) {
            // No Info is added in this case; read() sees the mark and returns false right away.
            m_endReading = true;
        } else {
            info(START_TIME_CONTEXT);
        }
        return false;
    }
    // Outside timelines the parsed time is taken as the offset from the block start and stored
    // unchanged. In timelines it is absolute and has to be converted.
    if (m_state.parseOption != FDXmlParser::PO_PTR_DOCUMENT) {
        m_reals[START_TIME] = time;
        return true;
    }
    return startFromAbsoluteTime(node, time, true);
}

bool DialectOffsetAnglesReader::startFromAbsoluteTime(const XmlNode* node, double absolute,
                                                      bool refuseWithoutBlockStart)
{
    // A timeline keeps the absolute start for its entry, even when the element fails.
    if (m_state.parseOption == FDXmlParser::PO_PTR_DOCUMENT) {
        m_state.compositeRefGiven = true;
        m_state.compositeRefTime = absolute;
    }
    // A block start of exactly 0.0 stands for "not available", so it cannot be used as a real
    // start time.
    const double blockStart = m_state.blockStartTime;
    if (blockStart == 0.0 && refuseWithoutBlockStart) {
        refuse(node, "Absolute composite start time cannot be used");
        info("Block start time is not available here");
        info(START_TIME_CONTEXT);
        return false;
    }
    // With a block start of 1000, an absolute time of 1060 gives 60, and 990 gives -10, which is
    // refused below. The 0.0 branch is reached only when the caller tolerates a missing block
    // start.
    const double start = blockStart == 0.0 ? 0.0 : absolute - blockStart;
    if (start < 0.0) {
        refuse(node, "Composite start time before block start time");
        info(START_TIME_CONTEXT);
        return false;
    }
    m_reals[START_TIME] = start;
    return true;
}

bool DialectOffsetAnglesReader::readDeltaTimes(const XmlNode* node)
{
    const char* const context = "When parsing deltaTimes parameter values";
    int count = 0;
    std::unique_ptr<double[]> values;
    if (!m_parser.parseDeltaTimesList(node, count, values)) {
        info(context);
        return false;
    }
    // Applies to a list that is present; an absent one keeps its two defaults.
    if (count < 2) {
        refuse(node, "At least two values shall be defined");
        info(context);
        return false;
    }
    if (!checkSize(node, count)) {
        info(context);
        return false;
    }
    bool negative = false;
    bool zero = false;
    // The whole list is scanned before reporting, so both problems can be named at once. For 0,
    // 60, 0.0005 the first value is allowed and the last counts as zero. A negative value sets
    // only the negative mark, whatever its position.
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
    // Replaces the default pair only after all checks. The new size is what the point lists read
    // next are compared with.
    m_lists[DELTA_TIMES].assign(values.get(), values.get() + count);
    return true;
}

bool DialectOffsetAnglesReader::readPointList(int child, const XmlNode* node)
{
    int count = 0;
    std::unique_ptr<double[]> values;
    if (!m_parser.parseRealList(node, OFFSET_CHILDREN[child].unitType, count, values)) {
        info("When parsing " + name(child) + " parameter values");
        return false;
    }
    // With deltaTimes of three values each list needs three; without deltaTimes it needs two. No
    // separate size limit is needed, since the delta times were already checked against it.
    if (static_cast<std::size_t>(count) != m_lists[DELTA_TIMES].size()) {
        refuse(node, "Incompatible number of " + name(child) + " values");
        info("Must be the same number as for deltaTimes");
        return false;
    }
    m_lists[child].assign(values.get(), values.get() + count);
    return true;
}

bool DialectOffsetAnglesReader::checkSize(const XmlNode* node, long long size) const
{
    // The limit itself is allowed: a raster of 1000 by 1000 points passes, 1000 by 1001 does not.
    if (size > MAX_OFFSET_POINTS) {
        return refuse(node, "Too many offset points");
    }
    return true;
}

bool DialectOffsetAnglesReader::checkPatternSize() const
{
    const int* n = m_counts;
    switch (OFFSET_TYPES[m_type].type) {
    case BlockDefinition::RASTER:
        // Widened before multiplying, because two valid counts can exceed an int: 50000 by 50000
        // is 2500000000.
        return checkSize(m_node, static_cast<long long>(n[X_POINTS]) * n[Y_POINTS]);
    case BlockDefinition::SCAN:
        return checkSize(m_node, static_cast<long long>(n[NUMBER_OF_LINES]) * n[NUMBER_OF_SCANS_PER_LINE]);
    // Fixed angles have no points to count, and a custom pattern was measured when its delta times
    // were read.
    default:
        return true;
    }
}

// Hands over values and defaults alike and returns the block's verdict; read() adds the context on
// a refusal.
bool DialectOffsetAnglesReader::callSetter()
{
    const double* r = m_reals;
    const int* n = m_counts;
    switch (OFFSET_TYPES[m_type].type) {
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
            // The setter takes one point count for all five arrays. With five delta times, the two
            // default zeros of an absent list would be too short.
            if (!m_given[list]) {
                m_lists[list].assign(m_lists[DELTA_TIMES].size(), 0.0);
            }
        }
        return m_block.setCustomOffsetAngles(
            r[START_TIME], static_cast<int>(m_lists[DELTA_TIMES].size()), m_lists[DELTA_TIMES].data(),
            m_lists[X_ANGLES].data(), m_lists[X_RATES].data(), m_lists[Y_ANGLES].data(), m_lists[Y_RATES].data());
    }
}

// The start time has no flag in any of these calls. Each call's arguments must follow the block's
// parameter order; all are bool, so the compiler would not notice a swap.
void DialectOffsetAnglesReader::setGivenFlags()
{
    const bool* g = m_given;
    switch (OFFSET_TYPES[m_type].type) {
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

} // namespace orvo
