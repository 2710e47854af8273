/*
 * Forwards configuration requests to the handler that the registry returns at that moment, so
 * nothing is cached here between calls. The typed getters share one path: getParameterValue looks
 * the record up, tryGetParameterValue turns a null result into an exception, and the getter then
 * picks one member of the record. No getter compares the parameter's kind with the member it
 * reads, so the caller has to choose the getter that fits the identifier.
 */
#include "ConfigHandlerIF.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ConfigHandler.h"
#include "ModuleRegistryIF.h"

namespace orvo {

using namespace ConfigDefinitions;

ConfigHandlerIF::ConfigHandlerIF(const ModuleRegistryIF* registry) : m_registry(registry) {}

// Needs a registry that is non-null and still alive; the handler it returns may be null, which the
// callers in this class test for.
ConfigHandler* ConfigHandlerIF::config() const { return m_registry->getConfigHandler(); }

const ParameterInfo_s* ConfigHandlerIF::getParameterInfo(ParameterID_e id) const
{
    const ConfigHandler* handler = config();
    return handler != nullptr ? handler->getParameterInfo(id) : nullptr;
}

const char* ConfigHandlerIF::getParameterUnit(ParameterID_e id) const
{
    // Read from the table directly, so units are available without a handler. The check must come
    // first because id then serves as the index.
    return ConfigHandler::checkValidParameterId(id) ? ParameterInfoListData[id].unit : "";
}

const ParameterValue_s* ConfigHandlerIF::getParameterValue(ParameterID_e id) const
{
    const ConfigHandler* handler = config();
    return handler != nullptr ? handler->getParameterValue(id) : nullptr;
}

const ParameterValue_s* ConfigHandlerIF::tryGetParameterValue(ParameterID_e id, const std::string& context) const
{
    const ParameterValue_s* value = getParameterValue(id);
    if (value == nullptr) {
        throw std::runtime_error("Cannot get configuration parameter " + context);
    }
    return value;
}

bool ConfigHandlerIF::getParameterBoolValue(ParameterID_e id, const std::string& context) const
{
    return tryGetParameterValue(id, context)->value.boolValue;
}

int ConfigHandlerIF::getParameterIntValue(ParameterID_e id, const std::string& context) const
{
    return tryGetParameterValue(id, context)->value.intValue;
}

double ConfigHandlerIF::getParameterDoubleValue(ParameterID_e id, const std::string& context) const
{
    return tryGetParameterValue(id, context)->value.doubleValue;
}

std::string ConfigHandlerIF::getParameterStringValue(ParameterID_e id, const std::string& context) const
{
    const char* text = tryGetParameterValue(id, context)->value.stringValue;
    // The bounded length keeps the read inside the field when the text fills it without a
    // terminating zero.
    return std::string(text, strnlen(text, PARAMETER_STRING_SIZE));
}

void ConfigHandlerIF::getParameterVec3Value(ParameterID_e id, const std::string& context, double value[3]) const
{
    const double* stored = tryGetParameterValue(id, context)->value.vec3Value;
    // The lookup throws before anything is copied, so a failed call leaves the caller's array as
    // it was.
    std::copy(stored, stored + 3, value);
}

void ConfigHandlerIF::getParameterVecRwValue(ParameterID_e id, const std::string& context, double value[4]) const
{
    const double* stored = tryGetParameterValue(id, context)->value.vecRwValue;
    std::copy(stored, stored + 4, value);
}

void ConfigHandlerIF::getParameterMat33Value(ParameterID_e id, const std::string& context,
                                             double value[3][3]) const
{
    const ParameterValue_s* stored = tryGetParameterValue(id, context);
    // The size is taken from the stored matrix because value is a pointer here, and sizeof(value)
    // would give the size of that pointer.
    std::memcpy(value, stored->value.mat33Value, sizeof(stored->value.mat33Value));
}

void ConfigHandlerIF::getParameterMatRwValue(ParameterID_e id, const std::string& context,
                                             double value[4][3]) const
{
    const ParameterValue_s* stored = tryGetParameterValue(id, context);
    std::memcpy(value, stored->value.matRwValue, sizeof(stored->value.matRwValue));
}

std::unique_ptr<MaskCoord_s[]> ConfigHandlerIF::getParameterMaskValue(ParameterID_e id, const std::string& context,
                                                                     int& count) const
{
    const std::vector<MaskCoord_s>& vertices = tryGetParameterValue(id, context)->maskCoords;
    count = static_cast<int>(vertices.size());
    // A mask without vertices gives count 0 and a non-null array of length zero, so callers must
    // go by count and not by the pointer.
    std::unique_ptr<MaskCoord_s[]> copy(new MaskCoord_s[vertices.size()]);
    std::copy(vertices.begin(), vertices.end(), copy.get());
    return copy;
}

bool ConfigHandlerIF::checkAllValuesDefined() const
{
    const ConfigHandler* handler = config();
    return handler != nullptr && handler->checkAllValuesDefined();
}

} // namespace orvo
