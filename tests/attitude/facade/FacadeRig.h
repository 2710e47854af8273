// A generator facade on the analytic environment, with the front end's 82-parameter table
// without equipment checks unless asked otherwise, the definition fixtures of the readers'
// tests, and the buffered messages in a compact form.
#ifndef FACADE_RIG_H
#define FACADE_RIG_H

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AnalyticEnvironment.h"
#include "AttitudeServices.h"
#include "BlockDefinition.h"
#include "DirectionDefinition.h"
#include "ExtensionFileText.h"
#include "VELD.h"
#include "VeldConfig.h"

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

    // All 82 parameters in one call; then the environment's cache and buffers are switched off
    // and the wheels' gravity-gradient torque object is one of the analytic environment.
    void defineAllParameters()
    {
        VeldConfig config;
        config.initConfigParametersTableNoChecks();
        int count = 0;
        const orvo::ConfigDefinitions::ParameterValue_s* table = nullptr;
        config.getConfigParameters(count, table);
        veld->setParameterValues(count, table);
        for (orvo::ConfigDefinitions::ParameterID_e id :
             {orvo::ConfigDefinitions::PID_ED_USECACHE, orvo::ConfigDefinitions::PID_ED_USEBUFFER}) {
            auto flag = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_BOOL);
            flag.value.boolValue = false;
            veld->setParameterValue(&flag);
        }
        auto object = AttitudeServices::parameterValue(orvo::ConfigDefinitions::PID_AC_RW_WMM_GGT_TARGET_OBJ,
                                                       orvo::ConfigDefinitions::PT_STRING);
        std::strcpy(object.value.stringValue, "MARS");
        veld->setParameterValue(&object);
    }

    // Fixed definitions and predefined blocks, without a timeline.
    bool initialiseDefinitions() { return veld->initialise(definitions.c_str(), nullptr, predefined.c_str()); }

    // A complete block bound to the facade: boresight +Z held inertially along (x, y, 0).
    orvo::BlockDefinition inertialBlock(double x, double y) const
    {
        orvo::BlockDefinition block(veld->getNewBlockDefinition());
        orvo::DirectionDefinition boresight(veld->getNewDirectionDefinition());
        const double z[3] = {0.0, 0.0, 1.0};
        boresight.setCoordinates(z, AnalyticEnvironment::SC_FRAME);
        orvo::DirectionDefinition target(veld->getNewDirectionDefinition());
        const double direction[3] = {x, y, 0.0};
        target.setCoordinates(direction, AnalyticEnvironment::EME2000);
        EXPECT_TRUE(block.setBoresight(boresight, false));
        EXPECT_TRUE(block.setInertialPointing(target));
        EXPECT_TRUE(block.setPhaseAnglePowOpt(true, 90.0, orvo::BlockDefinition::YDIR_FIXED, true));
        EXPECT_TRUE(block.setHGARequest(orvo::BlockDefinition::HGA_TRACK, true));
        return block;
    }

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
