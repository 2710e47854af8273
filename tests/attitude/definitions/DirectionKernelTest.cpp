#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeServices.h"
#include "BlockHandler.h"
#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "EnvironmentRecords.h"
#include "MessageHandlerIF.h"
#include "PositionDefinition.h"
#include "RealKernels.h"
#include "SPICEEnvironment.h"
#include "SPICEWrapper.h"
#include "SpiceUsr.h"
#include "TimeUtils.h"

using environmenttest::frame;
using environmenttest::object;
using orvo::EnvironmentIF;

namespace {

// The Cassini set: the spacecraft and Phoebe around Saturn during the Phoebe flyby, through
// the real toolkit routines and the environment handler.
class DirectionKernelTest : public ::testing::Test {
protected:
    static std::vector<std::string> kernels()
    {
        return realkernels::paths({"naif0012.tls", "cpck05Mar2004.tpc", "981005_PLTEPH-DE405S.bsp",
                                   "020514_SE_SAT105.bsp", "030201AP_SK_SM546_T45.bsp"});
    }

    void SetUp() override
    {
        LOAD_REAL_KERNELS_OR_SKIP(kernels());

        services.registry.registerUnit(&wrapper);
        reporter = std::make_unique<orvo::MessageHandlerIF>(&services.registry);
        spiceEnvironment = std::make_unique<orvo::SPICEEnvironment>(&wrapper, reporter.get());
        EnvironmentIF::EnvironmentSetup_s setup;
        setup.objects = {object("SATURN", true), object("CASSINI", false), object("PHOEBE", true)};
        setup.spacecraftObjectId = 1;
        setup.targetObjectId = 2;
        setup.frames = {frame("EME2000", EnvironmentIF::INERTIAL, false),
                        frame("SC", EnvironmentIF::SPACECRAFT, false)};
        setup.spacecraftFrameId = 1;
        ASSERT_TRUE(spiceEnvironment->setEnvironmentSetup(setup, {"SATURN BARYCENTER", "CASSINI", "PHOEBE"},
                                                          {"J2000", "CASSINI_SC_COORD"}, 0, 0));

        environmentHandler = std::make_unique<orvo::EnvironmentHandler>(&services.registry);
        services.registry.registerUnit(environmentHandler.get());
        for (auto id : {orvo::ConfigDefinitions::PID_ED_USECACHE, orvo::ConfigDefinitions::PID_ED_USEBUFFER}) {
            auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_BOOL);
            record.value.boolValue = false;
            services.config->setParameterValue(&record);
        }
        ASSERT_TRUE(parse("2004-06-11T19:00:00", startTime));
        ASSERT_TRUE(environmentHandler->setEnvironmentSetup(setup, spiceEnvironment.get()));
        ASSERT_TRUE(environmentHandler->initialise(startTime, startTime + 3600.0));
        blockHandler = std::make_unique<orvo::BlockHandler>(&services.registry);
        services.registry.registerUnit(blockHandler.get());
    }

    void TearDown() override { realkernels::unload(kernels()); }

    static bool parse(const char* text, double& time)
    {
        return orvo::TimeUtils::parseAbsoluteTime(text, time, orvo::TimeUtils::NO_PARSE_MSECS,
                                                  orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU);
    }

    AttitudeServices services;
    orvo::SPICEWrapper wrapper;
    std::unique_ptr<orvo::MessageHandlerIF> reporter;
    std::unique_ptr<orvo::SPICEEnvironment> spiceEnvironment;
    std::unique_ptr<orvo::EnvironmentHandler> environmentHandler;
    std::unique_ptr<orvo::BlockHandler> blockHandler;
    double startTime = 0.0;
};

TEST_F(DirectionKernelTest, CassiniToPhoebeIsTheUnitVectorOfTheirToolkitState)
{
    orvo::PositionDefinition cassini(&services.registry);
    cassini.setReferenceName("cassini");
    orvo::PositionDefinition phoebe(&services.registry);
    phoebe.setReferenceName("Phoebe");
    orvo::DirectionDefinition direction(&services.registry);
    direction.setOriginTarget(cassini, phoebe, false);

    for (double offset : {0.0, 1800.0, 3600.0}) {
        const double time = startTime + offset;
        double value[3];
        ASSERT_TRUE(direction.getDirection(time, value)) << services.dump();
        double delta = 0.0;
        deltet_c(time, "UTC", &delta);
        double state[6];
        double lightTime = 0.0;
        spkezr_c("PHOEBE", time + delta, "J2000", "NONE", "CASSINI", state, &lightTime);
        ASSERT_FALSE(failed_c());
        const double distance = std::sqrt(state[0] * state[0] + state[1] * state[1] + state[2] * state[2]);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(value[i], state[i] / distance, 1e-12) << offset << " [" << i << "]";
        }
    }
    EXPECT_EQ(services.dump(), "");
}

} // namespace
