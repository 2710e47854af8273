/*
 * Checks that the manager keeps separate gravity gradient results for each registered target name.
 * A target is added, fed with timed attitudes and then read, and the torque is compared with the
 * rig's own value for the same body and time. Failures in adding or updating must come out as
 * exceptions.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "ConstraintRig.h"
#include "MomentumMgr.h"

using orvo::MomentumMgr;

namespace {

// The base class is built first, so its registry is ready when the manager is constructed from it.
struct ManagerRig : ConstraintRig {
    MomentumMgr manager{registry()};

    // Must happen before a target is added, since add needs the inertia parameter.
    ManagerRig() { setDiagonalInertia(); }
};

} // namespace

TEST(MomentumMgrTest, EachTargetGetsItsOwnTorqueFromTheFirstSample)
{
    ManagerRig rig;
    rig.manager.add("PHOBOS");
    rig.manager.add("mars");
    EXPECT_TRUE(rig.manager.isMomMgtEngineRegistered("PHOBOS"));
    // Names match by case: "mars" was added, so "MARS" is unknown.
    EXPECT_FALSE(rig.manager.isMomMgtEngineRegistered("MARS"));
    // Without a name the sample goes to both registered targets.
    rig.manager.update(100.0, IDENTITY_Q);

    double expected[3];
    double torque[3] = {0.0, 0.0, 0.0};
    rig.expectedTorque(AnalyticEnvironment::TARGET, ConstraintRig::TARGET_GRAVITY, 100.0, expected);
    // The output array starts at zero, so a zero expectation would pass even if nothing were
    // written.
    ASSERT_NE(0.0, expected[1]);
    rig.manager.getGravityGradientTorque("PHOBOS", torque);
    ConstraintRig::expectTorque(expected, torque);
    rig.expectedTorque(AnalyticEnvironment::MARS, ConstraintRig::MARS_GRAVITY, 100.0, expected);
    rig.manager.getGravityGradientTorque("mars", torque);
    ConstraintRig::expectTorque(expected, torque);

    // A name not registered leaves the output as it was; a sample for it changes nothing.
    rig.manager.update("SUN", 200.0, IDENTITY_Q);
    double untouched[3] = {0.0, 0.0, 0.0};
    rig.manager.getGravityGradientTorque("SUN", untouched);
    EXPECT_EQ(0.0, untouched[0] + untouched[1] + untouched[2]);
}

// A second engine would have no sample yet; finding the torque of 100 s shows that the first one
// stayed.
TEST(MomentumMgrTest, SecondAddKeepsTheFirstEngine)
{
    ManagerRig rig;
    rig.manager.add("PHOBOS");
    rig.manager.update("PHOBOS", 100.0, IDENTITY_Q);
    rig.manager.add("PHOBOS");
    double expected[3];
    double torque[3];
    rig.expectedTorque(AnalyticEnvironment::TARGET, ConstraintRig::TARGET_GRAVITY, 100.0, expected);
    rig.manager.getGravityGradientTorque("PHOBOS", torque);
    ConstraintRig::expectTorque(expected, torque);

    rig.manager.reset();
    EXPECT_FALSE(rig.manager.isMomMgtEngineRegistered("PHOBOS"));
}

TEST(MomentumMgrTest, FailuresReachTheCallerAndRegisterNothing)
{
    ManagerRig rig;
    EXPECT_THROW(rig.manager.add("VESTA"), std::runtime_error);
    EXPECT_FALSE(rig.manager.isMomMgtEngineRegistered("VESTA"));

    // The argument false leaves the parameters undefined, and add stops at the inertia.
    ConstraintRig unconfigured(false);
    MomentumMgr manager(unconfigured.registry());
    try {
        manager.add("PHOBOS");
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("Cannot get configuration parameter SC_INERTIA", error.what());
    }
    EXPECT_FALSE(manager.isMomMgtEngineRegistered("PHOBOS"));

    rig.manager.add("PHOBOS");
    // Makes the environment fail at this time, so the update throws although the target is
    // registered.
    rig.environment.failingTimes.insert(50.0);
    EXPECT_THROW(rig.manager.update(50.0, IDENTITY_Q), std::runtime_error);
}
