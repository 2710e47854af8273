// The Cassini set: Saturn's barycentre (the reference object), Cassini, Phoebe and the Sun
// during the Phoebe flyby of 2004-06-11, through the project's toolkit routines, the real
// SPICE bindings and the environment handler (cache and buffers off, initialised over an
// hour from 19:00), with the block handler registered after it. It needs no test framework,
// so benchmarks use it too; the toolkit's error action is set to RETURN.
#ifndef CASSINI_KIT_H
#define CASSINI_KIT_H

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AttitudeServices.h"
#include "BlockDefinition.h"
#include "BlockHandler.h"
#include "EnvironmentHandler.h"
#include "EnvironmentRecords.h"
#include "MessageHandlerIF.h"
#include "RealKernels.h"
#include "SPICEEnvironment.h"
#include "SPICEWrapper.h"
#include "SpiceUsr.h"
#include "TimeUtils.h"

class CassiniKit {
public:
    enum Object { SATURN = 0, CASSINI = 1, PHOEBE = 2, SUN = 3 };
    enum Frame { EME2000 = 0, SC_FRAME = 1 };

    static std::vector<std::string> kernels()
    {
        return realkernels::paths({"naif0012.tls", "cpck05Mar2004.tpc", "981005_PLTEPH-DE405S.bsp",
                                   "020514_SE_SAT105.bsp", "030201AP_SK_SM546_T45.bsp"});
    }

    static bool available() { return realkernels::allExist(kernels()); }

    AttitudeServices services;
    orvo::SPICEWrapper wrapper;
    std::unique_ptr<orvo::MessageHandlerIF> reporter;
    std::unique_ptr<orvo::SPICEEnvironment> spiceEnvironment;
    std::unique_ptr<orvo::EnvironmentHandler> environmentHandler;
    std::unique_ptr<orvo::BlockHandler> blockHandler;
    // 2004-06-11T19:00:00 on the generator's time scale.
    double startTime = 0.0;

    ~CassiniKit()
    {
        if (m_loaded) {
            realkernels::unload(kernels());
        }
    }

    // Loads the kernels and builds the generator's modules; false when a step fails.
    bool load()
    {
        realkernels::quietToolkit();
        realkernels::load(kernels());
        m_loaded = true;
        if (failed_c()) {
            return false;
        }
        services.registry.registerUnit(&wrapper);
        reporter = std::make_unique<orvo::MessageHandlerIF>(&services.registry);
        spiceEnvironment = std::make_unique<orvo::SPICEEnvironment>(&wrapper, reporter.get());
        using environmenttest::frame;
        using environmenttest::object;
        using orvo::EnvironmentIF;
        EnvironmentIF::EnvironmentSetup_s setup;
        setup.objects = {object("SATURN", true), object("CASSINI", false), object("PHOEBE", true),
                         object("SUN", true)};
        setup.spacecraftObjectId = CASSINI;
        setup.targetObjectId = PHOEBE;
        setup.sunObjectId = SUN;
        setup.frames = {frame("EME2000", EnvironmentIF::INERTIAL, false),
                        frame("SC", EnvironmentIF::SPACECRAFT, false)};
        setup.spacecraftFrameId = SC_FRAME;
        if (!spiceEnvironment->setEnvironmentSetup(setup, {"SATURN BARYCENTER", "CASSINI", "PHOEBE", "SUN"},
                                                   {"J2000", "CASSINI_SC_COORD"}, SATURN, EME2000)) {
            return false;
        }
        environmentHandler = std::make_unique<orvo::EnvironmentHandler>(&services.registry);
        services.registry.registerUnit(environmentHandler.get());
        for (auto id : {orvo::ConfigDefinitions::PID_ED_USECACHE, orvo::ConfigDefinitions::PID_ED_USEBUFFER}) {
            auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_BOOL);
            record.value.boolValue = false;
            services.config->setParameterValue(&record);
        }
        if (!orvo::TimeUtils::parseAbsoluteTime("2004-06-11T19:00:00", startTime, orvo::TimeUtils::NO_PARSE_MSECS,
                                                orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU) ||
            !environmentHandler->setEnvironmentSetup(setup, spiceEnvironment.get()) ||
            !environmentHandler->initialise(startTime, startTime + 3600.0)) {
            return false;
        }
        blockHandler = std::make_unique<orvo::BlockHandler>(&services.registry);
        services.registry.registerUnit(blockHandler.get());
        return true;
    }

    // A block with boresight +Z tracking Phoebe, power optimised with the solar array (+X, so
    // configured here) at 90 degrees from the Sun.
    std::unique_ptr<orvo::BlockDefinition> trackPhoebePowerOptimised()
    {
        auto solarArray = AttitudeServices::parameterValue(orvo::ConfigDefinitions::PID_AG_SOLARARRAYSDIR,
                                                           orvo::ConfigDefinitions::PT_VEC3);
        solarArray.value.vec3Value[0] = 1.0;
        services.config->setParameterValue(&solarArray);
        const orvo::ModuleRegistryIF* registry = &services.registry;
        orvo::DirectionDefinition boresight(registry);
        const double z[3] = {0.0, 0.0, 1.0};
        boresight.setCoordinates(z, SC_FRAME);
        orvo::PositionDefinition phoebe(registry);
        phoebe.setObject(PHOEBE);
        auto block = std::make_unique<orvo::BlockDefinition>(registry);
        if (!block->setBoresight(boresight, false) || !block->setTrackPointing(phoebe) ||
            !block->setPhaseAnglePowOpt(true, 90.0, orvo::BlockDefinition::YDIR_FIXED, false) ||
            !block->setHGARequest(orvo::BlockDefinition::HGA_TRACK, false)) {
            return nullptr;
        }
        return block;
    }

    // The unit direction from Cassini to the body at the time, by the toolkit itself.
    static bool toolkitDirection(const char* body, double time, double (&direction)[3])
    {
        double delta = 0.0;
        deltet_c(time, "UTC", &delta);
        double state[6];
        double lightTime = 0.0;
        spkezr_c(body, time + delta, "J2000", "NONE", "CASSINI", state, &lightTime);
        if (failed_c()) {
            return false;
        }
        const double distance = std::sqrt(state[0] * state[0] + state[1] * state[1] + state[2] * state[2]);
        for (int i = 0; i < 3; i++) {
            direction[i] = state[i] / distance;
        }
        return true;
    }

private:
    bool m_loaded = false;
};

#endif
