/*
 * Compares the direction from one named position to another with the toolkit's own direction,
 * component by component, at three times half an hour apart.
 */
#include "CassiniRig.h"
#include "DirectionDefinition.h"
#include "PositionDefinition.h"

namespace {

// The Cassini set through the real toolkit routines and the environment handler.
using DirectionKernelTest = CassiniRig;

TEST_F(DirectionKernelTest, CassiniToPhoebeIsTheUnitVectorOfTheirToolkitState)
{
    orvo::PositionDefinition cassini(&kit->services.registry);
    cassini.setReferenceName("cassini");
    orvo::PositionDefinition phoebe(&kit->services.registry);
    phoebe.setReferenceName("Phoebe");
    orvo::DirectionDefinition direction(&kit->services.registry);
    direction.setOriginTarget(cassini, phoebe, false);

    for (double offset : {0.0, 1800.0, 3600.0}) {
        const double time = kit->startTime + offset;
        double value[3];
        // The array is unset until the call fills it, so a failure has to end the test before the
        // comparison. Comparing components also catches a swapped origin and target, which would
        // negate all three.
        ASSERT_TRUE(direction.getDirection(time, value)) << kit->services.dump();
        double expected[3];
        ASSERT_TRUE(CassiniKit::toolkitDirection("PHOEBE", time, expected));
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(value[i], expected[i], 1e-12) << offset << " [" << i << "]";
        }
    }
    EXPECT_EQ(kit->services.dump(), "");
}

} // namespace
