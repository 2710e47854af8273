/*
 * Keeps one value per configuration parameter, together with a flag that tells whether the value
 * was accepted. A setting passes the identifier, kind and description checks first, is then copied
 * into the store, and is checked there against the limits of its kind. The checks of single values
 * return a text, empty for an accepted value, which the setter reports. Reading a value succeeds
 * only after it was accepted, so callers configure first, confirm with checkAllValuesDefined and
 * then read.
 */
#include "ConfigHandler.h"

#include <cstring>

#include "StringUtils.h"

namespace orvo {

using namespace ConfigDefinitions;

namespace {

// One of the 256 characters is kept for the terminator, which leaves 255.
const int MAX_STRING_LENGTH = PARAMETER_STRING_SIZE - 1;

// "Parameter value V [unit] <relation> L [unit]".
std::string rangeDetail(const std::string& value, const char* unit, const char* relation, const std::string& limit)
{
    return "Parameter value " + value + " [" + unit + "]" + relation + limit + " [" + unit + "]";
}

// Both phrases carry their own spaces, since rangeDetail adds none: 5 against a minimum of 10 in s
// reads "Parameter value 5 [s] below lower allowed limit 10 [s]".
const char* const BELOW_MINIMUM = " below lower allowed limit ";
const char* const ABOVE_MAXIMUM = " above upper allowed limit ";

} // namespace

// Copies the fixed table into the handler and leaves every parameter undefined, so none can be
// read before it is set.
ConfigHandler::ConfigHandler(const ModuleRegistryIF* registry) : MessageHandlerIF(registry)
{
    setMessagePrefix("ConfigHandler");
    for (int id = 0; id < NR_OF_PARAMETERS; id++) {
        m_parameterInfo[id] = ParameterInfoListData[id];
        ParameterValue_s& value = m_parameterValues[id];
        value.parameterId = static_cast<ParameterID_e>(0);
        value.parameterType = static_cast<ParameterType_e>(0);
        // Only the union is cleared bytewise. The record also holds a vector, whose bytes must not
        // be overwritten.
        std::memset(&value.value, 0, sizeof(value.value));
        m_isDefined[id] = false;
    }
}

// The enumeration is based on int, so a caller can pass any number: 81 is the last one accepted,
// while 82 and -1 are refused. The arrays are indexed by identifier, so this check must come
// before each access.
bool ConfigHandler::checkValidParameterId(ParameterID_e id) { return id >= 0 && id < NR_OF_PARAMETERS; }

bool ConfigHandler::checkValidParameterType(ParameterType_e type) { return type >= 0 && type < NR_OF_PARAMETER_TYPES; }

// An identifier outside the table gives an empty label, so messages can be built from any
// identifier.
std::string ConfigHandler::getParameterLabel(ParameterID_e id)
{
    return checkValidParameterId(id) ? ParameterIdLabel[id] : "";
}

std::string ConfigHandler::getParameterTypeLabel(ParameterType_e type)
{
    return checkValidParameterType(type) ? ParameterTypeLabel[type] : "";
}

// The pointer must not be null. The first three refusals happen before the store is touched, so an
// earlier value of the parameter stays in force after them.
bool ConfigHandler::setParameterValue(const ParameterValue_s* value)
{
    const ParameterID_e id = value->parameterId;
    if (!checkValidParameterId(id)) {
        reportError("Invalid parameter ID for configuration parameter", 0.0);
        return false;
    }
    if (!checkValidParameterType(value->parameterType)) {
        reportError("Invalid parameter type for configuration parameter", 0.0);
        return false;
    }
    if (!checkDescription(*value)) {
        return false;
    }

    // The stored copy is what gets checked, because checkMask may empty its vertex list. The flag
    // is cleared first, so a value refused at this point leaves the parameter undefined even if an
    // earlier one had been accepted.
    m_parameterValues[id] = *value;
    m_isDefined[id] = false;
    const std::string detail = checkValue(m_parameterValues[id]);
    if (!detail.empty()) {
        reportError("Invalid value for configuration parameter " + getParameterLabel(id) + " of type " +
                        getParameterTypeLabel(value->parameterType),
                    0.0);
        reportInfo(detail, 0.0);
        return false;
    }
    m_isDefined[id] = true;
    return true;
}

// The stored description must be that of the identifier, of the same kind as the value.
bool ConfigHandler::checkDescription(const ParameterValue_s& value) const
{
    // The record is found by using the identifier as index, which works only while the table is in
    // identifier order; the comparison below detects a record out of place.
    const ParameterInfo_s& info = m_parameterInfo[value.parameterId];
    if (info.parameterId != value.parameterId) {
        reportError("Inconsistent information for configuration parameter " + getParameterLabel(value.parameterId),
                    0.0);
        reportInfo("Report conflict with parameter " + getParameterLabel(info.parameterId) +
                       " to the software support team",
                   0.0);
        return false;
    }
    if (info.parameterType != value.parameterType) {
        reportError("Inconsistent parameter type for configuration parameter " + getParameterLabel(value.parameterId),
                    0.0);
        reportInfo("Expected parameter type is " + getParameterTypeLabel(info.parameterType) + " instead of " +
                       getParameterTypeLabel(value.parameterType),
                   0.0);
        return false;
    }
    return true;
}

// Returns an empty text for an accepted value and otherwise the reason for refusal. The record is
// not const because a mask may be normalised.
std::string ConfigHandler::checkValue(ParameterValue_s& value) const
{
    const ParameterInfo_s& info = m_parameterInfo[value.parameterId];
    switch (value.parameterType) {
    case PT_BOOL:
        return "";
    case PT_INT:
        return checkIntRange(value.value.intValue, info);
    case PT_DOUBLE:
        return checkDoubleRange(&value.value.doubleValue, 1, info);
    case PT_STRING:
        return checkString(value);
    // This kind and the two below share intValue with PT_INT but have fixed sets of values, so the
    // limits in the description are not consulted.
    case PT_SEVERITY:
        return (value.value.intValue >= 1 && value.value.intValue <= 5)
                   ? ""
                   : "The only valid values are MS_DEBUG, MS_INFO, MS_WARNING, MS_ERROR and MS_FATAL";
    // The values are not consecutive, hence two comparisons instead of a range: 2 is refused.
    case PT_SLEWFIT:
        return (value.value.intValue == SF_1SEGMENT || value.value.intValue == SF_3SEGMENT)
                   ? ""
                   : "The only valid values are SF_1SEGMENT and SF_3SEGMENT";
    case PT_SLEWPATH:
        return (value.value.intValue >= SP_SUN_LINE_MX && value.value.intValue <= SP_SUN_LINE_XY_MY)
                   ? ""
                   : "The only valid values are SP_SUN_LINE_MX, SP_SUN_LINE_PX, SP_EIGEN_AXIS and SP_SUN_LINE_XY_MY";
    case PT_VEC3:
        return checkDoubleRange(value.value.vec3Value, 3, info);
    case PT_MAT33:
        // The rows lie one after another in memory, so a pointer to the first element reaches all
        // 9; the 4 by 3 matrix below has 12.
        return checkDoubleRange(&value.value.mat33Value[0][0], 9, info);
    case PT_VECRW:
        return checkDoubleRange(value.value.vecRwValue, 4, info);
    case PT_MATRW:
        return checkDoubleRange(&value.value.matRwValue[0][0], 12, info);
    case PT_MASK:
        return checkMask(value);
    }
    // Reached only for a kind outside the enumeration, which setParameterValue has already
    // refused.
    return "";
}

std::string ConfigHandler::checkIntRange(int value, const ParameterInfo_s& info) const
{
    // The limits themselves are allowed: with a minimum of 1, the value 1 passes and 0 is refused.
    if (info.hasIntMin && info.intMin > value) {
        return rangeDetail(StringUtils::intToStr(value), info.unit, BELOW_MINIMUM, StringUtils::intToStr(info.intMin));
    }
    if (info.hasIntMax && value > info.intMax) {
        return rangeDetail(StringUtils::intToStr(value), info.unit, ABOVE_MAXIMUM, StringUtils::intToStr(info.intMax));
    }
    return "";
}

// Every component is compared with the minimum first, then with the maximum; the first
// offending component is named. A not-a-number passes both.
std::string ConfigHandler::checkDoubleRange(const double* values, int count, const ParameterInfo_s& info) const
{
    // Without a minimum the loop does not start. As the minimum pass covers all components first,
    // the values 20 and -5 in a range of 0 to 10 are reported for -5, although 20 comes earlier.
    for (int i = 0; info.hasDoubleMin && i < count; i++) {
        if (info.doubleMin > values[i]) {
            return rangeDetail(StringUtils::dblToStr(values[i]), info.unit, BELOW_MINIMUM,
                               StringUtils::dblToStr(info.doubleMin));
        }
    }
    for (int i = 0; info.hasDoubleMax && i < count; i++) {
        if (values[i] > info.doubleMax) {
            return rangeDetail(StringUtils::dblToStr(values[i]), info.unit, ABOVE_MAXIMUM,
                               StringUtils::dblToStr(info.doubleMax));
        }
    }
    return "";
}

// The text is measured within its buffer: one without a terminator there is too long.
std::string ConfigHandler::checkString(const ParameterValue_s& value)
{
    // The search stops at the buffer's end, so a text without terminator gives 256 and is refused.
    // The message below is built from that length and does not read further.
    const std::size_t length = strnlen(value.value.stringValue, PARAMETER_STRING_SIZE);
    if (length <= static_cast<std::size_t>(MAX_STRING_LENGTH)) {
        return "";
    }
    return "Parameter value " + std::string(value.value.stringValue, length) + " greater than maxium allowed limit " +
           StringUtils::intToStr(MAX_STRING_LENGTH);
}

// No vertex, or one vertex at (0, 0), stands for no mask and is stored as an empty list.
std::string ConfigHandler::checkMask(ParameterValue_s& value)
{
    std::vector<MaskCoord_s>& vertices = value.maskCoords;
    if (vertices.size() == 1 && vertices[0].azimuth == 0.0 && vertices[0].elevation == 0.0) {
        vertices.clear();
    }
    // Zero vertices, or three and more, are accepted. Two vertices, or a single one away from (0,
    // 0), are refused.
    if (vertices.empty() || vertices.size() >= static_cast<std::size_t>(MASK_MIN_NR_OF_VERTICES)) {
        return "";
    }
    return "Mask number of vertices " + StringUtils::intToStr(static_cast<int32_t>(vertices.size())) +
           " below minimum required " + StringUtils::intToStr(MASK_MIN_NR_OF_VERTICES);
}

// Settings are applied in order and are not rolled back: if the third of five is refused, the
// message says "nr. 3 of 5", the first two stay set and the last two are not tried. A count of
// zero succeeds.
bool ConfigHandler::setParameterValues(int count, const ParameterValue_s* values)
{
    for (int i = 0; i < count; i++) {
        if (!setParameterValue(&values[i])) {
            reportInfo("Configuration interrupted due to invalid parameter (nr. " + StringUtils::intToStr(i + 1) +
                           " of " + StringUtils::intToStr(count) + ")",
                       0.0);
            reportInfo("All previous parameters were successfully configured", 0.0);
            return false;
        }
    }
    return true;
}

// Stops at the first undefined parameter, so one call names one parameter even if several are
// undefined.
bool ConfigHandler::checkAllValuesDefined() const
{
    for (int id = 0; id < NR_OF_PARAMETERS; id++) {
        if (!m_isDefined[id]) {
            reportError("Invalid configuration due to undefined parameter " +
                            getParameterLabel(static_cast<ParameterID_e>(id)),
                        0.0);
            return false;
        }
    }
    return true;
}

// Returns null without a message for an invalid identifier or an undefined parameter. The pointer
// leads into the handler's own store, so a later setting of the same parameter changes what it
// shows.
const ParameterValue_s* ConfigHandler::getParameterValue(ParameterID_e id) const
{
    if (!checkValidParameterId(id) || !m_isDefined[id]) {
        return nullptr;
    }
    return &m_parameterValues[id];
}

// Works for undefined parameters too, since the description does not depend on a value. An invalid
// identifier is reported here, unlike in getParameterValue.
const ParameterInfo_s* ConfigHandler::getParameterInfo(ParameterID_e id) const
{
    if (!checkValidParameterId(id)) {
        reportError("Invalid parameter ID for configuration parameter", 0.0);
        return nullptr;
    }
    return &m_parameterInfo[id];
}

// Stores any value without a range check, so true does not mean that the mission is one of the
// listed ones.
bool ConfigHandler::setMissionID(Mission_e missionId)
{
    m_missionId = missionId;
    return true;
}

bool ConfigHandler::getMissionID(Mission_e& missionId) const
{
    missionId = m_missionId;
    return true;
}

void ConfigHandler::setRelTimeEventName(const std::string& name)
{
    // An empty name is ignored and the current one is kept.
    if (!name.empty()) {
        m_relTimeEventName = name;
    }
}

std::string ConfigHandler::getRelTimeEventName() const { return m_relTimeEventName; }

} // namespace orvo
