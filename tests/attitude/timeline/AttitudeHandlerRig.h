// The slew estimator, the attitude handler and a timeline handler, registered in the
// generator's order on the pointing rig (the analytic environment and the block handler),
// with every configuration parameter at an accepted value and the timing settings at round
// values: blocks of at least 5 s, profiles sampled every 10 s, slews of 30 s or more on the
// eigen axis, searched to 1 s, checked every 10 s, without margins and with no constraint
// in force.
#ifndef ATTITUDE_HANDLER_RIG_H
#define ATTITUDE_HANDLER_RIG_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeHandler.h"
#include "BlockDefinition.h"
#include "ConstraintParameters.h"
#include "PointingBlock.h"
#include "PointingRig.h"
#include "SlewEstimator.h"
#include "TimelineHandler.h"

// Span, type, sub-kind and composite index of one profile entry.
struct Layout {
    double start;
    double end;
    int type;
    int subType;
    int compositeIndex;
    bool operator==(const Layout& other) const
    {
        return start == other.start && end == other.end && type == other.type && subType == other.subType &&
               compositeIndex == other.compositeIndex;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Layout& entry)
{
    return out << "[" << entry.start << ", " << entry.end << "] type " << entry.type << " sub " << entry.subType
               << " index " << entry.compositeIndex;
}

class AttitudeHandlerRig : public ::testing::Test, protected PointingRig, protected ConstraintParameters {
protected:
    using Id = orvo::ConfigDefinitions::ParameterID_e;

    AttitudeHandlerRig() : ConstraintParameters(services.config.get())
    {
        services.defineAllParameters();
        setRigParameters();
        estimator = std::make_unique<orvo::SlewEstimator>(&services.registry);
        services.registry.registerUnit(estimator.get());
        handler = std::make_unique<orvo::AttitudeHandler>(&services.registry);
        services.registry.registerUnit(handler.get());
        timeline = std::make_unique<orvo::TimelineHandler>(&services.registry);
        services.registry.registerUnit(timeline.get());
        services.messages->resetMessageBuffer();
    }

    void SetUp() override
    {
        ASSERT_TRUE(ready);
        ASSERT_TRUE(handler->loadSettings());
        ASSERT_TRUE(handler->notifyEnvironmentInitialised());
        takeMessages();
    }

    void setRigParameters()
    {
        using namespace orvo::ConfigDefinitions;
        setDouble(PID_AG_DURATIONMIN, 5.0);
        setDouble(PID_AG_PROFILETIMESTEP, 10.0);
        setDouble(PID_SE_DURATIONMIN, 30.0);
        setDouble(PID_SE_ACCURACY, 1.0);
        setDouble(PID_AC_CHECKTIMESTEP, 10.0);
        setCode(PID_SE_SLEWPATH, PT_SLEWPATH, SP_EIGEN_AXIS);
    }

    // A new configuration with the values of the current one but without the parameter.
    void undefine(Id id)
    {
        auto without = std::make_unique<orvo::ConfigHandler>(&services.registry);
        for (int other = 0; other < orvo::ConfigDefinitions::NR_OF_PARAMETERS; other++) {
            const auto* value = config->getParameterValue(static_cast<Id>(other));
            if (other != id && value != nullptr) {
                without->setParameterValue(value);
            }
        }
        services.registry.registerUnit(without.get());
        services.config = std::move(without);
        config = services.config.get();
    }

    void setCode(Id id, orvo::ConfigDefinitions::ParameterType_e type, int code)
    {
        const auto record = AttitudeServices::intValue(id, type, code);
        config->setParameterValue(&record);
    }

    // Settings changed after construction take effect through a new load.
    void reload()
    {
        ASSERT_TRUE(handler->loadSettings());
        takeMessages();
    }

    // Boresight +Z at the inertial direction, the spacecraft +X axis turned towards inertial
    // +Z: blocks along +X and +Y are a 90 degree turn about the spacecraft X axis apart.
    std::unique_ptr<orvo::BlockDefinition> inertialBlock(double x, double y, double z) const
    {
        auto definition = std::make_unique<orvo::BlockDefinition>(registry());
        EXPECT_TRUE(definition->setBoresight(cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false));
        EXPECT_TRUE(definition->setInertialPointing(cartesian(x, y, z, AnalyticEnvironment::EME2000)));
        EXPECT_TRUE(definition->setPhaseAngleAlignAxis(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME),
                                                       cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::EME2000),
                                                       false));
        EXPECT_TRUE(definition->setHGARequest(orvo::BlockDefinition::HGA_TRACK, false));
        return definition;
    }

    // Only a body-rate limit in force.
    void limitBodyRate(double degreesPerSecond)
    {
        setDouble(orvo::ConfigDefinitions::PID_AC_SCANGVELMAX, degreesPerSecond);
    }

    static std::string tag(char severity, const std::string& text)
    {
        return std::string(1, severity) + ": AttitudeHandler: " + text;
    }

    // Every profile entry of the list.
    static std::vector<Layout> layout(const orvo::AttitudeProfileList& list)
    {
        std::vector<Layout> result;
        for (int i = 0; i < list.getNrOfProfiles(); i++) {
            result.push_back({list.getProfileStartTime(i), list.getProfileEndTime(i), list.getProfileType(i),
                              list.getProfileSubType(i), list.getProfileCompositeIndex(i)});
        }
        return result;
    }

    std::unique_ptr<orvo::SlewEstimator> estimator;
    std::unique_ptr<orvo::AttitudeHandler> handler;
    std::unique_ptr<orvo::TimelineHandler> timeline;
};

#endif
