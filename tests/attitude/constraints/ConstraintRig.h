// The modules that the equipment constraint models find in their registry (the pointing rig
// over the analytic environment, with gravity constants for MARS and the target body
// PHOBOS) and a configuration that starts with every parameter at its accepted value and can
// be set parameter by parameter.
#ifndef CONSTRAINT_RIG_H
#define CONSTRAINT_RIG_H

#include <cstring>
#include <string>
#include <vector>

#include "PointingRig.h"

struct ConstraintRig : PointingRig {
    static constexpr double TARGET_GRAVITY = 7.1e5;
    static constexpr double MARS_GRAVITY = 4.28e13;

    explicit ConstraintRig(bool defineParameters = true)
    {
        auto setupRecord = AnalyticEnvironment::setup();
        setupRecord.objects[AnalyticEnvironment::TARGET].gravity = TARGET_GRAVITY;
        setupRecord.objects[AnalyticEnvironment::MARS].gravity = MARS_GRAVITY;
        ready = ready && environmentHandler.setEnvironmentSetup(setupRecord, nullptr) && reinitialise();
        if (defineParameters) {
            services.defineAllParameters();
        }
    }

    // Every parameter at its accepted value but the one left undefined.
    void defineAllParametersExcept(orvo::ConfigDefinitions::ParameterID_e undefined)
    {
        for (int id = 0; id < orvo::ConfigDefinitions::NR_OF_PARAMETERS; id++) {
            if (id != undefined) {
                const auto record =
                    AttitudeServices::acceptedValue(static_cast<orvo::ConfigDefinitions::ParameterID_e>(id));
                services.config->setParameterValue(&record);
            }
        }
    }

    void setDouble(orvo::ConfigDefinitions::ParameterID_e id, double value)
    {
        const auto record = AttitudeServices::doubleValue(id, value);
        services.config->setParameterValue(&record);
    }

    // Four per-wheel values.
    void setWheels(orvo::ConfigDefinitions::ParameterID_e id, double w1, double w2, double w3, double w4)
    {
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_VECRW);
        const double values[4] = {w1, w2, w3, w4};
        std::memcpy(record.value.vecRwValue, values, sizeof values);
        services.config->setParameterValue(&record);
    }

    void setWheelRows(const double rows[4][3])
    {
        auto record = AttitudeServices::parameterValue(orvo::ConfigDefinitions::PID_RW_SC2RW,
                                                       orvo::ConfigDefinitions::PT_MATRW);
        std::memcpy(record.value.matRwValue, rows, sizeof record.value.matRwValue);
        services.config->setParameterValue(&record);
    }

    void setMatrix(orvo::ConfigDefinitions::ParameterID_e id, const double matrix[3][3])
    {
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_MAT33);
        std::memcpy(record.value.mat33Value, matrix, sizeof record.value.mat33Value);
        services.config->setParameterValue(&record);
    }

    void setString(orvo::ConfigDefinitions::ParameterID_e id, const std::string& text)
    {
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_STRING);
        std::strncpy(record.value.stringValue, text.c_str(), sizeof record.value.stringValue - 1);
        services.config->setParameterValue(&record);
    }

    void setMask(orvo::ConfigDefinitions::ParameterID_e id,
                 const std::vector<orvo::ConfigDefinitions::MaskCoord_s>& mask)
    {
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_MASK);
        record.maskCoords = mask;
        services.config->setParameterValue(&record);
    }
};

#endif
