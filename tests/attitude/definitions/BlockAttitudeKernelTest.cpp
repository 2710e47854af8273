#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "BlockDefinition.h"
#include "CassiniKit.h"
#include "MathUtils.h"

namespace {

// Attitudes of blocks on the Cassini set, against the toolkit's own states.
class BlockAttitudeKernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CassiniKit::available()) {
            GTEST_SKIP() << "real kernels not found in " << QUOR_KERNELS_DIR;
        }
        kit = std::make_unique<CassiniKit>();
        ASSERT_TRUE(kit->load()) << kit->services.dump();
        auto record = AttitudeServices::parameterValue(orvo::ConfigDefinitions::PID_AG_SOLARARRAYSDIR,
                                                       orvo::ConfigDefinitions::PT_VEC3);
        record.value.vec3Value[0] = 1.0;
        ASSERT_TRUE(kit->services.config->setParameterValue(&record));
    }

    // Boresight +Z tracking Phoebe, the solar array (+X) at 90 degrees from the Sun.
    std::unique_ptr<orvo::BlockDefinition> trackPhoebe() const
    {
        const orvo::ModuleRegistryIF* registry = &kit->services.registry;
        auto block = std::make_unique<orvo::BlockDefinition>(registry);
        orvo::DirectionDefinition boresight(registry);
        const double z[3] = {0.0, 0.0, 1.0};
        boresight.setCoordinates(z, CassiniKit::SC_FRAME);
        orvo::PositionDefinition phoebe(registry);
        phoebe.setObject(CassiniKit::PHOEBE);
        EXPECT_TRUE(block->setBoresight(boresight, false));
        EXPECT_TRUE(block->setTrackPointing(phoebe));
        EXPECT_TRUE(block->setPhaseAnglePowOpt(true, 90.0, orvo::BlockDefinition::YDIR_FIXED, false));
        EXPECT_TRUE(block->setHGARequest(orvo::BlockDefinition::HGA_TRACK, false));
        return block;
    }

    std::unique_ptr<CassiniKit> kit;
};

TEST_F(BlockAttitudeKernelTest, ATrackBlockPointsAtPhoebeWithItsSolarArrayAcrossTheSun)
{
    auto block = trackPhoebe();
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
