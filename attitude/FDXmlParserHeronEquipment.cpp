// The Heron parser's readers of the equipment requests of a block's metadata: the reaction-wheel
// momenta to reset to during the block and the fixed rotation angle of the solar arrays.
#include "FDXmlParserHeron.h"

#include <exception>
#include <new>

#include <rapidxml.hpp>

#include "AttitudeProfile.h"
#include "BlockDefinition.h"
#include "MathUtils.h"
#include "MomMgtEngine.h"
#include "StringUtils.h"

namespace orvo {

using ConfigDefinitions::PID_AC_RW_WMM_MAXASSMOMENTUM;
using ConfigDefinitions::PID_AC_RW_WMM_MOMENTUMMAX;
using ConfigDefinitions::PID_AC_RW_WMM_MOMENTUMMIN;
using ConfigDefinitions::PID_AC_SA_ROT_MAX;
using ConfigDefinitions::PID_AC_SA_ROT_MIN;

namespace {

// Sizes the limit and value arrays and bounds the "number" attribute. An assembly needs only three
// of the four slots.
const int NR_OF_WHEELS = 4;

} // namespace

// Gathers the limits, accepted values and findings of one element before the block is touched. The
// flags and values are not cleared between reads, so each element needs a reader of its own.
class FDXmlParserHeron::WheelMomentumTargetReader {
public:
    WheelMomentumTargetReader(FDXmlParserHeron& parser, const XmlNode* node) : m_parser(parser), m_node(node) {}

    bool read(BlockDefinition& definition);

private:
    void error(const std::string& text, int line)
    {
        m_parser.reportTraced(text, line);
        m_failed = true;
    }
    void info(const std::string& text) { m_parser.reportInfo(text, 0.0); }
    bool readLimits();
    void readWheel(const XmlNode* wheel);
    // The number of the wheel attribute, 1 to 4; 0 when there is none such.
    int readWheelNumber(const XmlNode* wheel);
    void readAssembly(const XmlNode* assembly);
    // False when the block cannot take the values.
    bool store(BlockDefinition& definition);

    FDXmlParserHeron& m_parser;
    const XmlNode* m_node;
    bool m_failed = false;
    double m_minimum[NR_OF_WHEELS] = {};
    double m_maximum[NR_OF_WHEELS] = {};
    double m_maxAssembly = 0.0;
    // Indexed by wheel number minus one, or by x, y, z when m_isAssembly is set; the same array
    // carries both forms to the block.
    WMMReset_s m_values[NR_OF_WHEELS] = {};
    // Set once a wheel or the assembly has passed all its checks. While it is false, store() does
    // not hand any values to the block.
    bool m_stored = false;
    bool m_isAssembly = false;
};

// Reads the limits, then either the wheels or the assembly, then stores. Findings set m_failed and
// reading goes on, so one pass can report several; only limits that cannot be read stop it early,
// because no value could be checked without them.
bool FDXmlParserHeron::WheelMomentumTargetReader::read(BlockDefinition& definition)
{
    const SubDef_s elementDefs[] = {{"wheel", ST_MULTIPLE}, {"wheelAssembly", ST_OPTIONAL}};
    m_failed = !m_parser.checkNode(m_node, 0, nullptr, 2, elementDefs, DT_NONE);
    if (!readLimits()) {
        return false;
    }
    const XmlNode* firstWheel = m_parser.findElement(m_node, "wheel");
    for (const XmlNode* wheel = firstWheel; wheel != nullptr; wheel = m_parser.findNextElement(wheel, "wheel")) {
        readWheel(wheel);
    }
    const XmlNode* assembly = m_parser.findElement(m_node, "wheelAssembly");
    // The two forms exclude each other. Wheels were read by now and the assembly is left unread,
    // so with a valid wheel 1 next to a wheelAssembly the value of wheel 1 still goes to the block
    // while the result is false.
    if (assembly != nullptr && firstWheel != nullptr) {
        error("wheelAssembly node not allowed if any wheel node has been defined", m_parser.traceLine(assembly, true));
    } else if (assembly != nullptr) {
        readAssembly(assembly);
    } else if (firstWheel == nullptr) {
        error("wheelAssembly node or wheel nodes are required inside the wheelMomentumTarget node",
              m_parser.traceLine(m_node, true));
    }
    // store() has to stand first: with the operands swapped, an earlier finding would
    // short-circuit the call and the values that passed would be lost.
    return store(definition) && !m_failed;
}

bool FDXmlParserHeron::WheelMomentumTargetReader::readLimits()
{
    // std::bad_alloc derives from std::exception, so its handler has to precede the general one,
    // which would otherwise turn it into a fatal message and a false result.
    try {
        m_parser.getParameterVecRwValue(PID_AC_RW_WMM_MOMENTUMMIN, "AC_RW_WMM_MOMENTUMMIN", m_minimum);
        m_parser.getParameterVecRwValue(PID_AC_RW_WMM_MOMENTUMMAX, "AC_RW_WMM_MOMENTUMMAX", m_maximum);
        m_maxAssembly = m_parser.getParameterDoubleValue(PID_AC_RW_WMM_MAXASSMOMENTUM, "AC_RW_WMM_MAXASSMOMENTUM");
    } catch (const std::bad_alloc&) {
        // Memory that ran out ends the operation.
        throw;
    } catch (const std::exception& failure) {
        m_parser.reportFatal(failure.what(), 0.0);
        return false;
    }
    return true;
}

// Number, unit and value are each examined even when another is wrong, so that their findings
// appear together. The value is kept only when all three are valid and the wheel has none yet.
void FDXmlParserHeron::WheelMomentumTargetReader::readWheel(const XmlNode* wheel)
{
    const SubDef_s attributeDefs[] = {{"number", ST_MANDATORY}, {"unit", ST_MANDATORY}};
    if (!m_parser.checkNode(wheel, 2, attributeDefs, 0, nullptr, DT_SINGLE)) {
        m_failed = true;
    }
    const int number = readWheelNumber(wheel);
    const bool unitValid = m_parser.validWheelMomentumUnit(wheel);
    if (!unitValid) {
        m_failed = true;
    }
    double momentum = 0.0;
    if (!m_parser.parseRealValue(wheel, momentum)) {
        info("When parsing wheel node value");
        m_failed = true;
        return;
    }
    // Without a valid number there is no limit to compare with, and index number - 1 would be -1.
    // The finding was made before, by the schema check or by readWheelNumber.
    if (number == 0) {
        return;
    }
    // Wheel numbers count from 1 and the arrays from 0: number="2" is checked against m_minimum[1]
    // and m_maximum[1]. Both limits are allowed values.
    const double minimum = m_minimum[number - 1];
    const double maximum = m_maximum[number - 1];
    if (momentum < minimum || momentum > maximum) {
        error("Invalid wheel node value: " + StringUtils::dblToStr(momentum) + ", must be in range " +
                  StringUtils::dblToStr(minimum) + " to " + StringUtils::dblToStr(maximum),
              m_parser.traceLine(wheel, true));
        return;
    }
    // Asked only after the range check, so a wrong unit does not hide a value that is out of
    // range.
    if (!unitValid) {
        return;
    }
    WMMReset_s& value = m_values[number - 1];
    // The first accepted value wins: a second wheel with number="3" is an error and leaves
    // m_values[2] as it was. A wheel refused earlier did not set the slot, so a later one with its
    // number is no duplicate.
    if (value.set) {
        const XmlAttribute* attribute = m_parser.findAttribute(wheel, "number");
        error("Wheel number already defined: " + std::string(attribute->value(), attribute->value_size()),
              m_parser.traceLine(wheel, true));
        return;
    }
    value.set = true;
    value.momentum = momentum;
    m_stored = true;
}

int FDXmlParserHeron::WheelMomentumTargetReader::readWheelNumber(const XmlNode* wheel)
{
    const XmlAttribute* attribute = m_parser.findAttribute(wheel, "number");
    // Needs no message here, since readWheel declares the attribute mandatory in its schema check.
    if (attribute == nullptr) {
        return 0;
    }
    int number = 0;
    if (!m_parser.parseInteger(attribute, number)) {
        info("When parsing wheel number attribute value");
        m_failed = true;
        return 0;
    }
    if (number < 1 || number > NR_OF_WHEELS) {
        error("Invalid wheel number attribute value, must be in range 1 to " + std::to_string(NR_OF_WHEELS),
              m_parser.traceLine(attribute, true));
        return 0;
    }
    return number;
}

// Takes the three components as one vector that is accepted or refused as a whole; no single
// component is kept. A missing one is left to the schema check, while an unreadable one is
// reported here and the others are still read.
void FDXmlParserHeron::WheelMomentumTargetReader::readAssembly(const XmlNode* assembly)
{
    const SubDef_s attributeDefs[] = {{"unit", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"x", ST_MANDATORY}, {"y", ST_MANDATORY}, {"z", ST_MANDATORY}};
    if (!m_parser.checkNode(assembly, 1, attributeDefs, 3, elementDefs, DT_NONE)) {
        m_failed = true;
    }
    const bool unitValid = m_parser.validWheelMomentumUnit(assembly);
    if (!unitValid) {
        m_failed = true;
    }
    const char* const names[3] = {"x", "y", "z"};
    double momentum[3] = {0.0, 0.0, 0.0};
    bool complete = true;
    for (int i = 0; i < 3; i++) {
        const XmlNode* component = m_parser.findElement(assembly, names[i]);
        if (component == nullptr) {
            complete = false;
        } else if (!m_parser.parseRealValue(component, momentum[i])) {
            // 'X' + i gives the letter for the message: i = 1 makes 'Y'. This relies on names
            // being in x, y, z order.
            info(std::string("When parsing wheelAssembly ") + static_cast<char>('X' + i) + " node value");
            m_failed = true;
            complete = false;
        }
    }
    if (!complete) {
        return;
    }
    // The limit applies to the computed norm of the vector, not to its components, which is why
    // all three must have been read before this point.
    const double norm = MomMgtEngine::calcWheelAssemblyMomentum(momentum);
    if (norm < 0.0 || norm > m_maxAssembly) {
        error("Invalid wheelAssembly node vector norm value: " + StringUtils::dblToStr(norm) +
                  ", must be in range 0 to " + StringUtils::dblToStr(m_maxAssembly),
              m_parser.traceLine(assembly, true));
        return;
    }
    if (!unitValid) {
        return;
    }
    for (int i = 0; i < 3; i++) {
        m_values[i].set = true;
        m_values[i].momentum = momentum[i];
    }
    m_stored = true;
    m_isAssembly = true;
}

// Asks the block for permission first, so the element is refused on a block that does not allow it
// even when no value was accepted. A failed query differs from a refusal: it is reported with the
// name of the referenced predefined block.
bool FDXmlParserHeron::WheelMomentumTargetReader::store(BlockDefinition& definition)
{
    bool allowed = false;
    if (!definition.getAllowResetWheelMomentum(allowed)) {
        std::string reference;
        definition.getReferenceName(reference);
        info("When querying reference to predefined block " + reference);
        return false;
    }
    if (!allowed) {
        error("Node wheelMomentumTarget not allowed on block", m_parser.traceLine(m_node, false));
        return false;
    }
    // Values that passed their checks are kept even when another one failed.
    return !m_stored || definition.setResetWheelMomentumValues(m_values, m_isAssembly);
}

bool FDXmlParserHeron::parseWheelMomentumTarget(const XmlNode* wheelMomentumTarget, BlockDefinition& definition)
{
    return WheelMomentumTargetReader(*this, wheelMomentumTarget).read(definition);
}

// Both callers declare "unit" mandatory in their schema check, which is why an absent attribute
// returns false silently.
bool FDXmlParserHeron::validWheelMomentumUnit(const XmlNode* node)
{
    const XmlAttribute* unit = findAttribute(node, "unit");
    if (unit == nullptr) {
        return false;
    }
    std::string text;
    if (!parseString(unit, text)) {
        reportInfo("Cannot parse wheel unit value", 0.0);
        return false;
    }
    if (isKeyword(text, "Nms", caseSensitiveAttributeValues)) {
        return true;
    }
    reportTraced("Invalid wheel unit attribute value: " + text + ", must be Nms", traceLine(unit, true));
    return false;
}

// Unlike the wheel reader, stops at the first finding, and changes the block only at the end.
bool FDXmlParserHeron::parseSolarArraysNode(const XmlNode* solarArrays, BlockDefinition& definition)
{
    const SubDef_s elementDefs[] = {{"fixedRotationAngle", ST_MANDATORY}};
    if (!checkNode(solarArrays, 0, nullptr, 1, elementDefs, DT_NONE)) {
        return false;
    }
    // Not tested for null: the mandatory schema entry above is what guarantees the child, so
    // making it optional would need a test here.
    const XmlNode* angleNode = findElement(solarArrays, "fixedRotationAngle");
    double angle = 0.0;
    if (!parseAngle(angleNode, angle)) {
        reportInfo("When parsing Solar Array fixedRotationAngle", 0.0);
        return false;
    }
    double maximum = 0.0;
    double minimum = 0.0;
    try {
        maximum = getParameterDoubleValue(PID_AC_SA_ROT_MAX, "PID_AC_SA_ROT_MAX");
        minimum = getParameterDoubleValue(PID_AC_SA_ROT_MIN, "PID_AC_SA_ROT_MIN");
    } catch (const std::bad_alloc&) {
        // Memory that ran out ends the operation.
        throw;
    } catch (const std::exception& failure) {
        reportFatal(failure.what(), 0.0);
        return false;
    }
    // The limits are compared in degrees, both ends included, so the conversion has to wait until
    // after this check. An accepted angle of 90 is stored as about 1.5708 radians.
    if (angle < minimum || angle > maximum) {
        reportTraced("Angle must be between " + StringUtils::dblToStr(minimum) + " and " +
                         StringUtils::dblToStr(maximum) + " degree",
                     traceLine(angleNode, false));
        reportInfo("When parsing Solar Array fixedRotationAngle", 0.0);
        return false;
    }
    definition.setSArotAngle(angle * MathUtils::DEG_TO_RAD);
    return true;
}

} // namespace orvo
