// The readers of typed values with units of the XML reading base.
#include "FDXmlHandler.h"

#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>
#include <vector>

#include <rapidxml.hpp>

#include "MathUtils.h"
#include "StringUtils.h"

namespace orvo {

namespace {


const char* const MULTIPLE_VALUES = "Multiple values not allowed here";
const char* const MISSING_UNITS = "Missing units, required explicitly here";
const char* const MISSING_UNITS_VALUE = "Missing units value, required explicitly here";
const char* const REAL_LIST_CONTEXT = "When parsing real value list";

// The name is used in the "Expected a unit value" messages; a type without a case, UT_NONE among
// them, gives "Unknown".
const char* unitKindName(FDXmlHandler::UnitType_e unitType)
{
    switch (unitType) {
    case FDXmlHandler::UT_ANGLE:
        return "Angle";
    case FDXmlHandler::UT_ANGULAR_VELOCITY:
        return "Angular velocity";
    case FDXmlHandler::UT_DISTANCE:
        return "Distance";
    case FDXmlHandler::UT_DELTA_TIME:
        return "Delta time";
    case FDXmlHandler::UT_TORQUE:
        return "Torque";
    default:
        return "Unknown";
    }
}

// An input stream over the text that reads numbers as the "C" locale writes them; memory that runs
// out while a number is read throws std::bad_alloc rather than make the number invalid.
std::istringstream classicInput(const std::string& text)
{
    std::istringstream stream(text);
    stream.exceptions(std::ios::badbit);
    stream.imbue(std::locale::classic());
    return stream;
}

// Looks for the space character alone, and one at either end counts too: "5 " is taken as several
// values by isSingleValue.
bool hasBlank(const std::string& text) { return text.find(' ') != std::string::npos; }

// The items between single blanks; n blanks give n + 1 items, empty ones included.
std::vector<std::string> itemsBetweenBlanks(const std::string& text)
{
    // "1 2  3" gives "1", "2", "" and "3". An empty text gives one empty item, so the result has
    // at least one element and the arrays sized from it are not empty.
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', start)) {
        items.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    // The rest after the last blank: the whole text when there is none, an empty item when the
    // text ends in a blank.
    items.push_back(text.substr(start));
    return items;
}

// RapidXML strings need not end in a zero byte, so the size is passed along with the pointer.
std::string textOf(const FDXmlHandler::XmlNode* node) { return std::string(node->value(), node->value_size()); }

std::string nameOf(const FDXmlHandler::XmlAttribute* attribute)
{
    return std::string(attribute->name(), attribute->name_size());
}

std::string valueOf(const FDXmlHandler::XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

} // namespace

// The lengths are compared first because c_str() ends at an embedded zero byte: without that test,
// "deg" followed by a zero byte and more text would match "deg".
bool FDXmlHandler::isKeyword(const std::string& text, const char* keyword, bool caseSensitive)
{
    return text.size() == std::strlen(keyword) && StringUtils::equals(text.c_str(), keyword, caseSensitive);
}

// The factor turns a value in the named unit into the base unit of its type: degrees, degrees per
// second, metres, seconds or Nm. So 30 arcSec/min is 30 / 216000, about 0.000139 deg/sec. Each
// type needs exactly one row with factor 1.0, which getDefaultUnit takes as its base unit. A row
// removed without lowering NR_OF_UNIT_DEFS would leave a zero-filled entry at the end.
const FDXmlHandler::UnitDef_s FDXmlHandler::unitDefList[NR_OF_UNIT_DEFS] = {
    {UT_ANGLE, "deg", 1.0},
    {UT_ANGLE, "rad", MathUtils::RAD_TO_DEG},
    {UT_ANGLE, "arcMin", 1.0 / 60.0},
    {UT_ANGLE, "arcSec", 1.0 / 3600.0},
    {UT_ANGULAR_VELOCITY, "deg/sec", 1.0},
    {UT_ANGULAR_VELOCITY, "rad/sec", MathUtils::RAD_TO_DEG},
    {UT_ANGULAR_VELOCITY, "arcMin/sec", 1.0 / 60.0},
    {UT_ANGULAR_VELOCITY, "arcSec/sec", 1.0 / 3600.0},
    {UT_ANGULAR_VELOCITY, "deg/min", 1.0 / 60.0},
    {UT_ANGULAR_VELOCITY, "rad/min", MathUtils::RAD_TO_DEG / 60.0},
    {UT_ANGULAR_VELOCITY, "arcMin/min", 1.0 / 3600.0},
    {UT_ANGULAR_VELOCITY, "arcSec/min", 1.0 / 216000.0},
    {UT_ANGULAR_VELOCITY, "deg/hour", 1.0 / 3600.0},
    {UT_ANGULAR_VELOCITY, "rad/hour", MathUtils::RAD_TO_DEG / 3600.0},
    {UT_ANGULAR_VELOCITY, "arcMin/hour", 1.0 / 216000.0},
    {UT_ANGULAR_VELOCITY, "arcSec/hour", 1.0 / 12960000.0},
    {UT_DISTANCE, "AU", 149597870700.0},
    {UT_DISTANCE, "km", 1000.0},
    {UT_DISTANCE, "m", 1.0},
    {UT_DELTA_TIME, "sec", 1.0},
    {UT_DELTA_TIME, "min", 60.0},
    {UT_DELTA_TIME, "hour", 3600.0},
    {UT_DELTA_TIME, "day", 86400.0},
    {UT_TORQUE, "Nm", 1.0},
};

// Finds the base unit as the row whose factor is exactly 1.0; the comparison is reliable because
// those rows hold the literal 1.0. A type without rows, such as UT_NONE, gives false and leaves
// the output as it was.
bool FDXmlHandler::getDefaultUnit(UnitType_e unitType, std::string& unit) const
{
    for (const UnitDef_s& definition : unitDefList) {
        if (definition.unitType == unitType && definition.factor == 1.0) {
            unit = definition.unitName;
            return true;
        }
    }
    return false;
}

// Converts from the named unit to the base unit of the type, not the other way: 2 with "km" gives
// 2000. A name counts only within its own type, so "deg" is invalid for a distance. The result is
// written only on a match.
bool FDXmlHandler::convertToUnit(UnitType_e unitType, const std::string& unitName, double value, double& result,
                                 int line) const
{
    for (const UnitDef_s& definition : unitDefList) {
        if (definition.unitType == unitType && isKeyword(unitName, definition.unitName, caseSensitiveUnitNames)) {
            result = value * definition.factor;
            return true;
        }
    }
    // A negative line stands for no known place in the document, so the error then goes out
    // without one.
    if (line >= 0) {
        reportTraced("Invalid unit " + unitName, line);
    } else {
        reportError("Invalid unit " + unitName, 0.0);
    }
    reportInfo(std::string("Expected a unit value of type ") + unitKindName(unitType), 0.0);
    return false;
}

// An empty text passes here; it is left to the number or keyword reader that follows to refuse it.
bool FDXmlHandler::isSingleValue(const std::string& text, const char* lead, int line) const
{
    if (!hasBlank(text)) {
        return true;
    }
    reportTraced(lead + text, line);
    reportInfo(MULTIPLE_VALUES, 0.0);
    return false;
}

// The attribute is dereferenced at once, so callers must pass one that exists, either found by a
// null test or guaranteed by a mandatory schema entry.
bool FDXmlHandler::hasAttributeValue(const XmlAttribute* attribute, const char* context) const
{
    if (attribute->value_size() > 0) {
        return true;
    }
    // In this file traceLine gets true when the message quotes the value itself, and false when it
    // concerns the element or attribute as a whole.
    reportTraced("No value defined for attribute " + nameOf(attribute), traceLine(attribute, false));
    reportInfo(context, 0.0);
    return false;
}

bool FDXmlHandler::checkValueNode(const XmlNode* node, bool withUnits) const
{
    // One definition serves as an array of length one, and the count of 0 or 1 decides whether it
    // applies. Units are optional in the schema so that unitFactor can report missing ones
    // together with the expected kind of unit.
    const SubDef_s unitsDef = {"units", ST_OPTIONAL};
    return checkNode(node, withUnits ? 1 : 0, &unitsDef, 0, nullptr, DT_SINGLE);
}

// Accepts the two words and nothing else, so "1" or "yes" is an error. The value is written only
// on success, which lets callers preset a default.
bool FDXmlHandler::parseBooleanText(const std::string& text, bool caseSensitive, int line, bool& value) const
{
    const char* const lead = "Invalid boolean value ";
    if (!isSingleValue(text, lead, line)) {
        return false;
    }
    if (isKeyword(text, "true", caseSensitive)) {
        value = true;
        return true;
    }
    if (isKeyword(text, "false", caseSensitive)) {
        value = false;
        return true;
    }
    reportTraced(lead + text, line);
    return false;
}

// The emptiness test must come first: it gives the specific message for an attribute without a
// value and stops the evaluation before the text is read. Attributes and elements follow separate
// letter-case settings.
bool FDXmlHandler::parseBoolean(const XmlAttribute* attribute, bool& value) const
{
    return hasAttributeValue(attribute, "When parsing boolean value") &&
           parseBooleanText(valueOf(attribute), caseSensitiveAttributeValues, traceLine(attribute, true), value);
}

bool FDXmlHandler::parseBoolean(const XmlNode* node, bool& value) const
{
    return checkValueNode(node, false) &&
           parseBooleanText(textOf(node), caseSensitiveElementValues, traceLine(node, true), value);
}

bool FDXmlHandler::parseIntegerText(const std::string& text, int line, int& value) const
{
    const char* const lead = "Invalid integer value ";
    if (!isSingleValue(text, lead, line)) {
        return false;
    }
    std::istringstream stream = classicInput(text);
    // A failed extraction still writes to its target, 0 for text that is no number or the nearest
    // int limit on overflow. The local keeps that away from the caller: "99999999999" is reported
    // as invalid and value stays unchanged.
    int read = 0;
    if (!(stream >> read)) {
        reportTraced(lead + text, line);
        return false;
    }
    value = read;
    return true;
}

bool FDXmlHandler::parseInteger(const XmlAttribute* attribute, int& value) const
{
    return hasAttributeValue(attribute, "When parsing integer value") &&
           parseIntegerText(valueOf(attribute), traceLine(attribute, true), value);
}

bool FDXmlHandler::parseInteger(const XmlNode* node, int& value) const
{
    return checkValueNode(node, false) && parseIntegerText(textOf(node), traceLine(node, true), value);
}

bool FDXmlHandler::parseString(const XmlAttribute* attribute, std::string& value) const
{
    if (!hasAttributeValue(attribute, "When parsing string value")) {
        return false;
    }
    value = valueOf(attribute);
    return true;
}

bool FDXmlHandler::parseString(const XmlNode* node, std::string& value) const
{
    if (!checkValueNode(node, false)) {
        return false;
    }
    value = textOf(node);
    return true;
}

bool FDXmlHandler::readReal(const std::string& text, int line, double& value) const
{
    std::istringstream stream = classicInput(text);
    // A local for the same reason as in parseIntegerText: a failed extraction overwrites its
    // target.
    double read = 0.0;
    if (!(stream >> read)) {
        reportTraced("Invalid real value " + text, line);
        return false;
    }
    value = read;
    return true;
}

// Reads a plain number without a schema check and without looking at units, so the caller has to
// check the node beforehand.
bool FDXmlHandler::parseRealValue(const XmlNode* node, double& value) const
{
    const std::string text = textOf(node);
    const int line = traceLine(node, true);
    return isSingleValue(text, "Invalid real value ", line) && readReal(text, line, value);
}

// "dhms" names a text format rather than a scale, so it has no row in unitDefList. This test
// therefore has to come before unitFactor, which would report the name as an invalid unit.
bool FDXmlHandler::isDhms(const XmlAttribute* units, UnitType_e unitType) const
{
    return units != nullptr && unitType == UT_DELTA_TIME && isKeyword(valueOf(units), "dhms", caseSensitiveUnitNames);
}

// Four cases: a dimensionless value without units gets 1.0, one with units is refused, a typed
// value without units or with empty ones is refused, and otherwise the name is looked up. Missing
// units do not fall back to the base unit. Each failure ends with the caller's context message.
bool FDXmlHandler::unitFactor(const XmlNode* node, UnitType_e unitType, const char* dimensionlessMessage,
                              const std::string& context, double& factor) const
{
    const XmlAttribute* units = findAttribute(node, "units");
    if (units == nullptr) {
        if (unitType == UT_NONE) {
            factor = 1.0;
            return true;
        }
        reportTraced(MISSING_UNITS, traceLine(node, false));
        reportInfo(std::string("Expected a unit value of type ") + unitKindName(unitType), 0.0);
        reportInfo(context, 0.0);
        return false;
    }
    if (unitType == UT_NONE || units->value_size() == 0) {
        reportTraced(unitType == UT_NONE ? dimensionlessMessage : MISSING_UNITS_VALUE, traceLine(units, false));
        reportInfo(context, 0.0);
        return false;
    }
    // Converting 1.0 yields the bare factor, for example 1000 for "km", so a list needs one lookup
    // for all its items.
    if (!convertToUnit(unitType, valueOf(units), 1.0, factor, traceLine(units, true))) {
        reportInfo(context, 0.0);
        return false;
    }
    return true;
}

bool FDXmlHandler::parseRealValue(const XmlNode* node, UnitType_e unitType, double& value) const
{
    return checkValueNode(node, true) && readRealValue(node, unitType, value);
}

// The part of parseRealValue after the schema check; whoever calls it directly must have checked
// the element already.
bool FDXmlHandler::readRealValue(const XmlNode* node, UnitType_e unitType, double& value) const
{
    const std::string text = textOf(node);
    const int line = traceLine(node, true);
    if (!isSingleValue(text, "Invalid real value ", line)) {
        return false;
    }
    // The relative time format already yields seconds, so this branch returns without applying a
    // factor.
    if (isDhms(findAttribute(node, "units"), unitType)) {
        double seconds = 0.0;
        if (!TimeUtils::parseRelativeTime(text, seconds, parseMsecsInRelTimes, useMsecsInRelTimes)) {
            reportTraced("Invalid real value " + text, line);
            reportInfo("Expected the value in relative time format", 0.0);
            return false;
        }
        value = seconds;
        return true;
    }
    double read = 0.0;
    double factor = 1.0;
    // The number is read before the units are looked at, so a bad number is reported alone. The
    // caller's value changes only when both succeed: "1.5" with units "min" gives 90.
    if (!readReal(text, line, read) ||
        !unitFactor(node, unitType, "Units not allowed on dimensionless value", "When parsing real value " + text,
                    factor)) {
        return false;
    }
    value = read * factor;
    return true;
}

// The result is in degrees, whatever unit the document uses.
bool FDXmlHandler::parseAngle(const XmlNode* node, double& value) const
{
    return parseRealValue(node, UT_ANGLE, value);
}

bool FDXmlHandler::parseAngleVelocity(const XmlNode* node, double& value) const
{
    return parseRealValue(node, UT_ANGULAR_VELOCITY, value);
}

bool FDXmlHandler::parseDistance(const XmlNode* node, double& value) const
{
    return parseRealValue(node, UT_DISTANCE, value);
}

// The result is in seconds; besides the units of the table, "dhms" is accepted here.
bool FDXmlHandler::parseDeltaTime(const XmlNode* node, double& value) const
{
    return parseRealValue(node, UT_DELTA_TIME, value);
}

// Both readers of absolute times go through here, so single times and lists follow the same
// millisecond settings.
bool FDXmlHandler::parseAbsoluteTimeText(const std::string& text, double& time) const
{
    return TimeUtils::parseAbsoluteTime(text, time, parseMsecsInAbsTimes, useMsecsInAbsTimes, TimeUtils::NO_USE_ZULU);
}

// The output is handed straight to the text parser instead of a local, so callers should not rely
// on time after a false result.
bool FDXmlHandler::parseTimeValue(const XmlNode* node, double& time) const
{
    if (!checkValueNode(node, false)) {
        return false;
    }
    const std::string text = textOf(node);
    if (!parseAbsoluteTimeText(text, time)) {
        reportTraced("Invalid absolute time value " + text, traceLine(node, true));
        return false;
    }
    return true;
}

// All or nothing: one bad item refuses the list, and the message quotes the whole text. Two blanks
// in a row produce an empty item that goes to the time parser like the others.
bool FDXmlHandler::parseTimeList(const XmlNode* node, int& count, std::unique_ptr<double[]>& times) const
{
    const std::string text = textOf(node);
    const std::vector<std::string> items = itemsBetweenBlanks(text);
    std::unique_ptr<double[]> read(new double[items.size()]);
    for (std::size_t i = 0; i < items.size(); i++) {
        if (!parseAbsoluteTimeText(items[i], read[i])) {
            reportTraced("Invalid absolute time value " + text, traceLine(node, true));
            return false;
        }
    }
    // Count and array are handed over together after the last item has been read, so a failure
    // leaves the caller's earlier list whole.
    count = static_cast<int>(items.size());
    times = std::move(read);
    return true;
}

// Splitting at blanks fixes the number of values; they are then read either item by item as
// relative times or from one stream as numbers with a common factor.
bool FDXmlHandler::parseRealList(const XmlNode* node, UnitType_e unitType, int& count,
                                 std::unique_ptr<double[]>& values) const
{
    if (!checkValueNode(node, true)) {
        return false;
    }
    const std::string text = textOf(node);
    const int line = traceLine(node, true);
    const std::vector<std::string> items = itemsBetweenBlanks(text);
    std::unique_ptr<double[]> read(new double[items.size()]);
    if (isDhms(findAttribute(node, "units"), unitType)) {
        for (std::size_t i = 0; i < items.size(); i++) {
            if (!TimeUtils::parseRelativeTime(items[i], read[i], parseMsecsInRelTimes, useMsecsInRelTimes)) {
                reportTraced("Invalid real value list " + text, line);
                reportInfo("Expected the values in relative time format", 0.0);
                return false;
            }
        }
    } else {
        // The stream skips blanks by itself, and the items supply just the expected count. With "1
        // 2" three values are expected and two found, so the third read fails and the list is
        // refused.
        std::istringstream stream = classicInput(text);
        for (std::size_t i = 0; i < items.size(); i++) {
            if (!(stream >> read[i])) {
                reportTraced("Invalid real value list " + text, line);
                return false;
            }
        }
        double factor = 1.0;
        if (!unitFactor(node, unitType, "Units not allowed on dimensionless values", REAL_LIST_CONTEXT, factor)) {
            return false;
        }
        // Scaling waits until the units are accepted: "10 20 30" with "arcMin" has the factor 1/60
        // and becomes about 0.167, 0.333 and 0.5 degrees.
        for (std::size_t i = 0; i < items.size(); i++) {
            read[i] *= factor;
        }
    }
    count = static_cast<int>(items.size());
    values = std::move(read);
    return true;
}

// The one list reader of the four that can take "dhms", since isDhms requires the delta time type.
bool FDXmlHandler::parseDeltaTimesList(const XmlNode* node, int& count, std::unique_ptr<double[]>& values) const
{
    return parseRealList(node, UT_DELTA_TIME, count, values);
}

bool FDXmlHandler::parseAnglesList(const XmlNode* node, int& count, std::unique_ptr<double[]>& values) const
{
    return parseRealList(node, UT_ANGLE, count, values);
}

bool FDXmlHandler::parseAnglesVelList(const XmlNode* node, int& count, std::unique_ptr<double[]>& values) const
{
    return parseRealList(node, UT_ANGULAR_VELOCITY, count, values);
}

bool FDXmlHandler::parseDistancesList(const XmlNode* node, int& count, std::unique_ptr<double[]>& values) const
{
    return parseRealList(node, UT_DISTANCE, count, values);
}

} // namespace orvo
