#include "BlockDefinition.h"
#include "CassiniRig.h"
#include "MathUtils.h"

namespace {

// Attitudes of blocks on the Cassini set, against the toolkit's own states.
using BlockAttitudeKernelTest = CassiniRig;

TEST_F(BlockAttitudeKernelTest, ATrackBlockPointsAtPhoebeWithItsSolarArrayAcrossTheSun)
{
    auto block = kit->trackPhoebePowerOptimised();
    ASSERT_NE(block, nullptr);
    for (double offset : {0.0, 600.0, 1800.0, 3600.0}) {
        const double time = kit->startTime + offset;
        double q[4];
        ASSERT_TRUE(block->getAttitudeInert(time, q, {}, {})) << kit->services.dump();
        double attitude[3][3];
        orvo::MathUtils::qToMatrix(q, attitude);
        double phoebe[3];
        double sun[3];
        ASSERT_TRUE(CassiniKit::toolkitDirection("PHOEBE", time, phoebe));
        ASSERT_TRUE(CassiniKit::toolkitDirection("SUN", time, sun));
        // The matrix columns: spacecraft X (the solar array) and Z (the boresight).
        const double boresight[3] = {attitude[0][2], attitude[1][2], attitude[2][2]};
        const double solarArray[3] = {attitude[0][0], attitude[1][0], attitude[2][0]};
        // The angle from the sine: an arc cosine cannot resolve 1e-10 rad.
        double normal[3];
        orvo::MathUtils::crossProduct(boresight, phoebe, normal);
        EXPECT_LT(orvo::MathUtils::normVector(normal), 1e-10) << offset;
        EXPECT_GT(orvo::MathUtils::dotProduct(boresight, phoebe), 0.0) << offset;
        EXPECT_NEAR(orvo::MathUtils::dotProduct(solarArray, sun), 0.0, 1e-10) << offset;
    }
    EXPECT_EQ(kit->services.dump(), "");
}

} // namespace
