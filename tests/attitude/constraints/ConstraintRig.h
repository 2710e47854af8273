// The modules that the equipment constraint models find in their registry (the pointing rig
// over the analytic environment, with gravity constants for MARS and the target body
// PHOBOS), a configuration that starts with every parameter at its accepted value and can be
// set parameter by parameter, and the geometry the constraint tests compute by hand.
#ifndef CONSTRAINT_RIG_H
#define CONSTRAINT_RIG_H

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "ConstraintParameters.h"
#include "IAntennaHandler.h"
#include "PointingRig.h"

// The identity attitude and the zero rate or acceleration that the tests hand to the handlers.
const double IDENTITY_Q[4] = {0.0, 0.0, 0.0, 1.0};
const double ZERO[3] = {0.0, 0.0, 0.0};

struct ConstraintRig : PointingRig, ConstraintParameters {
    static constexpr double TARGET_GRAVITY = 7.1e5;
    static constexpr double MARS_GRAVITY = 4.28e13;

    explicit ConstraintRig(bool defineParameters = true) : ConstraintParameters(services.config.get())
    {
        auto setupRecord = AnalyticEnvironment::setup();
        setupRecord.objects[AnalyticEnvironment::TARGET].gravity = TARGET_GRAVITY;
        setupRecord.objects[AnalyticEnvironment::MARS].gravity = MARS_GRAVITY;
        ready = ready && environmentHandler.setEnvironmentSetup(setupRecord, nullptr) && reinitialise();
        if (defineParameters) {
            services.defineAllParameters();
        }
    }

    // The gravity-gradient torque of the object on the spacecraft at rest (identity attitude)
    // with the inertia diag(1, 2, 3): (3 mu / d^3) u x I u = (3 mu / d^3) (u_y u_z,
    // -2 u_x u_z, u_x u_y), with u the unit vector from the spacecraft to the object.
    void expectedTorque(int objectId, double gravity, double time, double torque[3]) const
    {
        double target[3];
        double spacecraft[3];
        environment.positionOf(time, objectId, target);
        environment.positionOf(time, AnalyticEnvironment::SC, spacecraft);
        double u[3];
        for (int i = 0; i < 3; i++) {
            u[i] = target[i] - spacecraft[i];
        }
        const double d = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        for (double& component : u) {
            component /= d;
        }
        const double scale = 3.0 * gravity / (d * d * d);
        torque[0] = scale * u[1] * u[2];
        torque[1] = -2.0 * scale * u[0] * u[2];
        torque[2] = scale * u[0] * u[1];
    }

    static void expectTorque(const double expected[3], const double actual[3])
    {
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(expected[i], actual[i], 1e-9 * std::fabs(expected[1]) + 1e-30) << "component " << i;
        }
    }

    void setDiagonalInertia()
    {
        const double inertia[3][3] = {{1.0, 0.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, 3.0}};
        setMatrix(orvo::ConfigDefinitions::PID_SC_INERTIA, inertia);
    }

    // Moves the spacecraft with the Earth so that the Earth lies along the inertial
    // direction from it, 1e9 m away.
    void placeEarthAlong(double x, double y, double z)
    {
        AnalyticEnvironment::Motion& spacecraft = environment.motions[AnalyticEnvironment::SC];
        const AnalyticEnvironment::Motion& earth = environment.motions[AnalyticEnvironment::EARTH];
        const double direction[3] = {x, y, z};
        const double norm = std::sqrt(x * x + y * y + z * z);
        for (int i = 0; i < 3; i++) {
            spacecraft.position[i] = earth.position[i] - 1.0e9 * direction[i] / norm;
            spacecraft.velocity[i] = earth.velocity[i];
        }
    }

    // A block that evaluates (boresight +Z, inertial target +X) with the HGA request.
    std::unique_ptr<orvo::BlockDefinition> blockWithRequest(orvo::BlockDefinition::HGARequest_e request) const
    {
        auto block = std::make_unique<orvo::BlockDefinition>(registry());
        EXPECT_TRUE(block->setBoresight(cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false));
        EXPECT_TRUE(block->setInertialPointing(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000)));
        EXPECT_TRUE(block->setPhaseAnglePowOpt(true, 90.0, orvo::BlockDefinition::YDIR_FIXED, true));
        EXPECT_TRUE(block->setHGARequest(request, false));
        return block;
    }

    // Configures the antenna handler, tells it of the environment and clears its violation
    // states; the messages so far emptied.
    bool configureAntenna(orvo::IAntennaHandler& handler)
    {
        const bool configured =
            handler.configureConstraintChecks() && handler.notifyEnvironmentInitialised(&environmentHandler);
        handler.resetConstraintFlags();
        takeMessages();
        return configured;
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
};

#endif
