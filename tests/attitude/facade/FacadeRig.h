// A generator facade on the analytic environment, with every configuration parameter defined
// (a value its checks accept) unless asked otherwise, the definition fixtures of the readers'
// tests, and the buffered messages in a compact form.
#ifndef FACADE_RIG_H
#define FACADE_RIG_H

#include <memory>
#include <string>
#include <vector>

#include "AnalyticEnvironment.h"
#include "AttitudeServices.h"
#include "BlockDefinition.h"
#include "ExtensionFileText.h"
#include "VELD.h"

struct FacadeRig {
    using Texts = std::vector<std::string>;

    AnalyticEnvironment environment;
    std::unique_ptr<orvo::VELD> veld = std::make_unique<orvo::VELD>();
    // The documents handed to the facade, kept alive while it reads them.
    std::string definitions = fileContents(dataPath("readers/data/definitions.xml"));
    std::string predefined = fileContents(dataPath("readers/data/timeline/predefined.xml"));
    std::string timeline = fileContents(dataPath("facade/data/timeline.xml"));

    explicit FacadeRig(bool configured = true)
    {
        if (configured) {
            defineAllParameters();
        }
        veld->setEnvironmentSetup(AnalyticEnvironment::setup(), &environment);
    }

    static std::string dataPath(const std::string& path)
    {
        return std::string(QUOR_TEST_DATA_DIR) + "/attitude/" + path;
    }

    // All 82 parameters in one call; the environment's cache and buffers stay off.
    void defineAllParameters()
    {
        std::vector<orvo::ConfigDefinitions::ParameterValue_s> table;
        for (int id = 0; id < orvo::ConfigDefinitions::NR_OF_PARAMETERS; id++) {
            table.push_back(AttitudeServices::acceptedValue(static_cast<orvo::ConfigDefinitions::ParameterID_e>(id)));
        }
        veld->setParameterValues(static_cast<int>(table.size()), table.data());
    }

    // Fixed definitions and predefined blocks, without a timeline.
    bool initialiseDefinitions() { return veld->initialise(definitions.c_str(), nullptr, predefined.c_str()); }

    // The buffered messages, each led by the first letter of its severity and ": ".
    Texts messages() const
    {
        static const char LETTERS[] = "?DIWEF";
        Texts result;
        for (const orvo::MessageDefinitions::Message_s& message : veld->getMessageList()) {
            const int severity = message.severity >= 1 && message.severity <= 5 ? message.severity : 0;
            result.push_back(std::string(1, LETTERS[severity]) + ": " + message.text);
        }
        return result;
    }
};

#endif
