#ifndef ORVO_CONFIG_HANDLER_H
#define ORVO_CONFIG_HANDLER_H

#include <string>

#include "ConfigDefinitions.h"
#include "MessageHandlerIF.h"

namespace orvo {

// The 82 configuration parameters of one attitude generator. Each value is checked against
// the parameter table when it is set; a value that fails its check stays stored but the
// parameter is undefined until a good value is set. Also holds the mission and the name of
// the event to which relative times are written. Messages carry the prefix "ConfigHandler".
class ConfigHandler : public MessageHandlerIF {
public:
    explicit ConfigHandler(const ModuleRegistryIF* registry);

    bool setParameterValue(const ConfigDefinitions::ParameterValue_s* value);
    // Applies the records in order and stops at the first one refused.
    bool setParameterValues(int count, const ConfigDefinitions::ParameterValue_s* values);
    // Reports the lowest undefined identifier.
    bool checkAllValuesDefined() const;

    // Null while the parameter is undefined or when the identifier is not one.
    const ConfigDefinitions::ParameterValue_s* getParameterValue(ConfigDefinitions::ParameterID_e id) const;
    // Null, with an Error, when the identifier is not one.
    const ConfigDefinitions::ParameterInfo_s* getParameterInfo(ConfigDefinitions::ParameterID_e id) const;

    static bool checkValidParameterId(ConfigDefinitions::ParameterID_e id);
    static bool checkValidParameterType(ConfigDefinitions::ParameterType_e type);
    // The enumerator name; empty for an identifier or kind that is not one.
    static std::string getParameterLabel(ConfigDefinitions::ParameterID_e id);
    static std::string getParameterTypeLabel(ConfigDefinitions::ParameterType_e type);

    bool setMissionID(ConfigDefinitions::Mission_e missionId);
    bool getMissionID(ConfigDefinitions::Mission_e& missionId) const;

    // An empty name leaves the stored one unchanged.
    void setRelTimeEventName(const std::string& name);
    std::string getRelTimeEventName() const;

private:
    // The detail of a refused value, empty when the value passes.
    std::string checkValue(ConfigDefinitions::ParameterValue_s& value) const;
    std::string checkIntRange(int value, const ConfigDefinitions::ParameterInfo_s& info) const;
    std::string checkDoubleRange(const double* values, int count, const ConfigDefinitions::ParameterInfo_s& info) const;
    static std::string checkString(const ConfigDefinitions::ParameterValue_s& value);
    static std::string checkMask(ConfigDefinitions::ParameterValue_s& value);
    bool checkDescription(const ConfigDefinitions::ParameterValue_s& value) const;

    ConfigDefinitions::ParameterInfo_s m_parameterInfo[ConfigDefinitions::NR_OF_PARAMETERS];
    ConfigDefinitions::ParameterValue_s m_parameterValues[ConfigDefinitions::NR_OF_PARAMETERS];
    bool m_isDefined[ConfigDefinitions::NR_OF_PARAMETERS];
    ConfigDefinitions::Mission_e m_missionId = ConfigDefinitions::MISSION_GENERIC;
    std::string m_relTimeEventName;
};

} // namespace orvo

#endif
