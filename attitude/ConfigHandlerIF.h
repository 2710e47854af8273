#ifndef ORVO_CONFIG_HANDLER_IF_H
#define ORVO_CONFIG_HANDLER_IF_H

#include <memory>
#include <string>

#include "ConfigDefinitions.h"

namespace orvo {

class ConfigHandler;
class ModuleRegistryIF;

// Read access to the generator's configuration for the modules that derive from it. The
// configuration handler is looked up in the registry at every call; without one every
// parameter counts as undefined. The typed getters read the stored value as their own kind
// and raise std::runtime_error "Cannot get configuration parameter " followed by the
// caller's context text while the parameter is undefined (or the identifier is not one).
class ConfigHandlerIF {
public:
    explicit ConfigHandlerIF(const ModuleRegistryIF* registry);

    ConfigHandler* config() const;

    // Null without a configuration handler; an identifier that is not one is reported.
    const ConfigDefinitions::ParameterInfo_s* getParameterInfo(ConfigDefinitions::ParameterID_e id) const;
    // The parameter's unit; empty for an identifier that is not one.
    const char* getParameterUnit(ConfigDefinitions::ParameterID_e id) const;
    // Null while the parameter is undefined.
    const ConfigDefinitions::ParameterValue_s* getParameterValue(ConfigDefinitions::ParameterID_e id) const;
    const ConfigDefinitions::ParameterValue_s* tryGetParameterValue(ConfigDefinitions::ParameterID_e id,
                                                                    const std::string& context) const;

    bool getParameterBoolValue(ConfigDefinitions::ParameterID_e id, const std::string& context) const;
    // Also for PT_SEVERITY, PT_SLEWFIT and PT_SLEWPATH values.
    int getParameterIntValue(ConfigDefinitions::ParameterID_e id, const std::string& context) const;
    double getParameterDoubleValue(ConfigDefinitions::ParameterID_e id, const std::string& context) const;
    std::string getParameterStringValue(ConfigDefinitions::ParameterID_e id, const std::string& context) const;
    void getParameterVec3Value(ConfigDefinitions::ParameterID_e id, const std::string& context,
                               double value[3]) const;
    void getParameterVecRwValue(ConfigDefinitions::ParameterID_e id, const std::string& context,
                                double value[4]) const;
    void getParameterMat33Value(ConfigDefinitions::ParameterID_e id, const std::string& context,
                                double value[3][3]) const;
    // One row per reaction wheel.
    void getParameterMatRwValue(ConfigDefinitions::ParameterID_e id, const std::string& context,
                                double value[4][3]) const;
    // A new array of the mask's vertices; count is set to their number.
    std::unique_ptr<ConfigDefinitions::MaskCoord_s[]> getParameterMaskValue(ConfigDefinitions::ParameterID_e id,
                                                                            const std::string& context,
                                                                            int& count) const;

    // False without a configuration handler.
    bool checkAllValuesDefined() const;

protected:
    const ModuleRegistryIF* m_registry;
};

} // namespace orvo

#endif
