// The modules of one attitude generator that every other module relies on, registered in
// the order the generator's facade uses: the SPICE wrapper (a fake), the message handler,
// then the configuration handler. Also builds parameter value records.
#ifndef ATTITUDE_SERVICES_H
#define ATTITUDE_SERVICES_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ConfigDefinitions.h"
#include "ConfigHandler.h"
#include "FakeSPICEWrapper.h"
#include "MessageHandler.h"
#include "ModuleRegistry.h"

struct AttitudeServices {
    FakeSPICEWrapper spice;
    orvo::ModuleRegistry registry;
    std::unique_ptr<orvo::MessageHandler> messages;
    std::unique_ptr<orvo::ConfigHandler> config;

    AttitudeServices()
    {
        registry.registerUnit(&spice);
        messages = std::make_unique<orvo::MessageHandler>(&registry);
        registry.registerUnit(messages.get());
        config = std::make_unique<orvo::ConfigHandler>(&registry);
        registry.registerUnit(config.get());
    }

    // The message buffer as dumped.
    std::string dump() const
    {
        std::ostringstream text;
        messages->dumpMessageBuffer(text);
        return text.str();
    }

    // The texts of the buffered messages.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (int i = 0; i < messages->getNrOfBufferedMessages(); i++) {
            result.push_back(messages->getBufferedMessage(i)->text);
        }
        return result;
    }

    // The buffered messages, each led by the first letter of its severity and ": "
    // ("E: ", "I: ", "D: ", ...).
    std::vector<std::string> taggedTexts() const
    {
        static const char LETTERS[] = "?DIWEF";
        std::vector<std::string> result;
        for (int i = 0; i < messages->getNrOfBufferedMessages(); i++) {
            const orvo::MessageDefinitions::Message_s* message = messages->getBufferedMessage(i);
            const int severity = message->severity >= 1 && message->severity <= 5 ? message->severity : 0;
            result.push_back(std::string(1, LETTERS[severity]) + ": " + message->text);
        }
        return result;
    }

    // Defines every parameter with a value its checks accept.
    void defineAllParameters()
    {
        for (int id = 0; id < orvo::ConfigDefinitions::NR_OF_PARAMETERS; id++) {
            const auto record = acceptedValue(static_cast<orvo::ConfigDefinitions::ParameterID_e>(id));
            config->setParameterValue(&record);
        }
    }

    static orvo::ConfigDefinitions::ParameterValue_s parameterValue(orvo::ConfigDefinitions::ParameterID_e id,
                                                                    orvo::ConfigDefinitions::ParameterType_e type)
    {
        orvo::ConfigDefinitions::ParameterValue_s record;
        record.parameterId = id;
        record.parameterType = type;
        std::memset(&record.value, 0, sizeof(record.value));
        return record;
    }

    static orvo::ConfigDefinitions::ParameterValue_s intValue(orvo::ConfigDefinitions::ParameterID_e id,
                                                              orvo::ConfigDefinitions::ParameterType_e type, int value)
    {
        auto record = parameterValue(id, type);
        record.value.intValue = value;
        return record;
    }

    static orvo::ConfigDefinitions::ParameterValue_s doubleValue(orvo::ConfigDefinitions::ParameterID_e id,
                                                                 double value)
    {
        auto record = parameterValue(id, orvo::ConfigDefinitions::PT_DOUBLE);
        record.value.doubleValue = value;
        return record;
    }

    // A value of the parameter's own kind within its limits: the minimum where it has one,
    // else zero (an identity matrix for 3 x 3 matrices, severity Debug, one-segment fits).
    static orvo::ConfigDefinitions::ParameterValue_s acceptedValue(orvo::ConfigDefinitions::ParameterID_e id)
    {
        using namespace orvo::ConfigDefinitions;
        const ParameterInfo_s& info = ParameterInfoListData[id];
        auto record = parameterValue(id, info.parameterType);
        const double component = info.hasDoubleMin ? info.doubleMin : 0.0;
        switch (info.parameterType) {
        case PT_INT:
            record.value.intValue = info.hasIntMin ? info.intMin : 0;
            break;
        case PT_SEVERITY:
        case PT_SLEWFIT:
            record.value.intValue = 1;
            break;
        case PT_DOUBLE:
            record.value.doubleValue = component;
            break;
        case PT_VEC3:
        case PT_VECRW:
        case PT_MATRW:
            std::fill(&record.value.matRwValue[0][0], &record.value.matRwValue[0][0] + 12, component);
            break;
        case PT_MAT33:
            for (int i = 0; i < 3; i++) {
                record.value.mat33Value[i][i] = 1.0;
            }
            break;
        default:
            break;
        }
        return record;
    }
};

#endif
