/*
 * Runs the wheel handler and both antenna handlers over twenty samples of a slowly turning
 * attitude and checks that, once the first three are done, the heap allocation count stays the
 * same. The handlers are configured and told of the environment before the loop, so that setup
 * work is not counted.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "ConstraintRig.h"
#include "HgaHandler.h"
#include "MathUtils.h"
#include "MgaHandler.h"
#include "PointingBlock.h"
#include "QuietAnalyticEnvironment.h"
#include "ReactionWheelsHandler.h"

using orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS;

TEST(ConstraintSampleTest, SamplesThroughEveryHandlerAllocateNothing)
{
    ConstraintRig rig;
    QuietAnalyticEnvironment environment;
    rig.environmentHandler.setEnvironmentImpl(&environment);
    ASSERT_TRUE(rig.reinitialise());
    rig.setEveryConstraint();
    orvo::ReactionWheelsHandler wheels(rig.registry());
    orvo::HgaHandler hga(rig.registry());
    orvo::MgaHandler mga(rig.registry());
    orvo::IAntennaHandler* const antennas[2] = {&hga, &mga};
    ASSERT_TRUE(wheels.configureConstraintChecks());
    ASSERT_TRUE(wheels.notifyEnvironmentInitialised(&rig.environmentHandler));
    for (orvo::IAntennaHandler* antenna : antennas) {
        ASSERT_TRUE(rig.configureAntenna(*antenna));
    }
    orvo::PointingBlock entry(0.0, 86400.0);
    orvo::TimelineDefinitions::AttitudeData_s data;
    const double rate[3] = {0.0, 0.01, 0.005};
    const double acc[3] = {0.001, 0.0, 0.0};
    long allocationsBefore = 0;
    for (int i = 0; i < 20; i++) {
        // The first samples start the wheel momentum sequence.
        if (i == 3) {
            // Taken before the fourth sample, so the 17 samples from t = 130 to t = 290 are
            // counted.
            allocationsBefore = heapAllocations();
        }
        const double t = 100.0 + 10.0 * i;
        const double angle = 1e-4 * t;
        // A turn about z with the scalar part last: 0.01 rad at t = 100, growing by 0.001 rad a
        // sample.
        const double q[4] = {0.0, 0.0, std::sin(angle / 2.0), std::cos(angle / 2.0)};
        bool inError = false;
        ASSERT_TRUE(wheels.update(t, q, rate, acc, &rig.environmentHandler, true));
        wheels.updateAttitudeData(data);
        EXPECT_FALSE(wheels.getInError(orvo::MathUtils::normVector(rate), orvo::MathUtils::normVector(acc), false,
                                       false, CT_CONTINUOUS_CHECKS, inError));
        for (orvo::IAntennaHandler* antenna : antennas) {
            ASSERT_TRUE(antenna->update(t, q, rate, acc, &rig.environmentHandler, true, &entry, nullptr));
            antenna->updateAttitudeData(data);
            EXPECT_FALSE(antenna->getInError(false, false, CT_CONTINUOUS_CHECKS, inError, true));
        }
    }
    EXPECT_EQ(0, heapAllocations() - allocationsBefore);
    // Values other than zero show that the handlers really computed their results; handlers that
    // skipped the work would also allocate nothing.
    EXPECT_NE(0.0, data.wheelAngMom[0] + data.wheelAngMom[1] + data.wheelAngMom[2]);
    EXPECT_NE(0.0, data.hgaAzimuth);
    EXPECT_NE(0.0, data.mgaCaseStatus[0].boomRotation);
}
