// An environment handler over the call-counting fake environment, with the modules it finds
// in its registry, a standard set-up and the configuration of its cache and buffers.
#ifndef ENVIRONMENT_RIG_H
#define ENVIRONMENT_RIG_H

#include <string>
#include <vector>

#include "AttitudeServices.h"
#include "EnvironmentHandler.h"
#include "EnvironmentRecords.h"
#include "FakeEnvironment.h"

struct EnvironmentRig {
    using Texts = std::vector<std::string>;

    // The prefix of the environment handler's messages.
    static inline const std::string PREFIX = "EnvironmentHandler: ";

    enum Object { SUN = 0, EARTH = 1, JUPITER = 2, SC = 3 };
    enum Frame { J2000 = 0, IAU_JUPITER = 1, SC_FRAME = 2, INSTRUMENT = 3 };

    AttitudeServices services;
    FakeEnvironment fake;
    orvo::EnvironmentHandler handler{&services.registry};

    EnvironmentRig() { services.registry.registerUnit(&handler); }

    // Sun, Earth, Jupiter (the target) and the spacecraft; the inertial frame, Jupiter's
    // body-fixed frame (the target frame), the spacecraft frame and a moving instrument
    // frame on the spacecraft. Nothing is buffered.
    static orvo::EnvironmentIF::EnvironmentSetup_s standardSetup()
    {
        using environmenttest::frame;
        using environmenttest::object;
        using orvo::EnvironmentIF;
        EnvironmentIF::EnvironmentSetup_s setup;
        setup.objects = {object("SUN", true), object("EARTH", true), object("JUPITER", true), object("SC", false)};
        setup.objects[JUPITER].gravity = 1.26687e17;
        setup.sunObjectId = SUN;
        setup.earthObjectId = EARTH;
        setup.targetObjectId = JUPITER;
        setup.spacecraftObjectId = SC;
        setup.frames = {
            frame("J2000", EnvironmentIF::INERTIAL, false), frame("IAU_JUPITER", EnvironmentIF::INERTIAL, true),
            frame("SC_FRAME", EnvironmentIF::SPACECRAFT, false), frame("INSTRUMENT", EnvironmentIF::SPACECRAFT, true)};
        setup.targetFrameId = IAU_JUPITER;
        setup.spacecraftFrameId = SC_FRAME;
        return setup;
    }

    void setFlag(orvo::ConfigDefinitions::ParameterID_e id, bool flag)
    {
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_BOOL);
        record.value.boolValue = flag;
        services.config->setParameterValue(&record);
    }

    void setTimeStep(double step)
    {
        const auto record = AttitudeServices::doubleValue(orvo::ConfigDefinitions::PID_ED_GENERATETIMESTEP, step);
        services.config->setParameterValue(&record);
    }

    void configure(bool useCache, bool useBuffer, bool notInBufferError = false, double step = 60.0)
    {
        setFlag(orvo::ConfigDefinitions::PID_ED_USECACHE, useCache);
        setFlag(orvo::ConfigDefinitions::PID_ED_USEBUFFER, useBuffer);
        setFlag(orvo::ConfigDefinitions::PID_ED_NOTINBUFFERERROR, notInBufferError);
        setTimeStep(step);
    }

    // The standard set-up over the fake, the configuration given and initialise over
    // [start, end]; the messages so far emptied.
    bool start(bool useCache, bool useBuffer, double startTime = 100.0, double endTime = 350.0,
               const orvo::EnvironmentIF::EnvironmentSetup_s& setup = standardSetup())
    {
        configure(useCache, useBuffer);
        const bool started = handler.setEnvironmentSetup(setup, &fake) && handler.initialise(startTime, endTime);
        services.messages->resetMessageBuffer();
        return started;
    }

    // The tagged messages, the buffer then emptied.
    Texts takeMessages()
    {
        const Texts texts = services.taggedTexts();
        services.messages->resetMessageBuffer();
        return texts;
    }
};

#endif
