// The modules that the pointing definitions find in their registry: the attitude services,
// the real environment handler over the analytic environment (cache and buffers off,
// initialised over a day) and the block handler, registered in the generator's order.
#ifndef POINTING_RIG_H
#define POINTING_RIG_H

#include <memory>
#include <string>
#include <vector>

#include "AnalyticEnvironment.h"
#include "AttitudeServices.h"
#include "BlockDefinition.h"
#include "BlockHandler.h"
#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

struct PointingRig {
    using Texts = std::vector<std::string>;

    static constexpr double START_TIME = 1.0;
    static constexpr double END_TIME = 86400.0;
    // An instant of that day at which the tests evaluate definitions.
    static constexpr double EVALUATION_TIME = 100.0;

    AttitudeServices services;
    AnalyticEnvironment environment;
    orvo::EnvironmentHandler environmentHandler{&services.registry};
    std::unique_ptr<orvo::BlockHandler> blockHandler;
    // The set-up and the initialisation succeeded.
    bool ready = false;

    PointingRig()
    {
        services.registry.registerUnit(&environmentHandler);
        setFlag(orvo::ConfigDefinitions::PID_ED_USECACHE, false);
        setFlag(orvo::ConfigDefinitions::PID_ED_USEBUFFER, false);
        ready = environmentHandler.setEnvironmentSetup(AnalyticEnvironment::setup(), &environment) &&
                environmentHandler.initialise(START_TIME, END_TIME);
        blockHandler = std::make_unique<orvo::BlockHandler>(&services.registry);
        services.registry.registerUnit(blockHandler.get());
        services.messages->resetMessageBuffer();
    }

    // Initialises the environment again, for changes of the static frames (read once at
    // initialisation); the messages so far emptied.
    bool reinitialise()
    {
        const bool initialised = environmentHandler.initialise(START_TIME, END_TIME);
        services.messages->resetMessageBuffer();
        return initialised;
    }

    const orvo::ModuleRegistryIF* registry() const { return &services.registry; }

    void setFlag(orvo::ConfigDefinitions::ParameterID_e id, bool flag)
    {
        auto record = AttitudeServices::parameterValue(id, orvo::ConfigDefinitions::PT_BOOL);
        record.value.boolValue = flag;
        services.config->setParameterValue(&record);
    }

    orvo::PositionDefinition objectPosition(int objectId) const
    {
        orvo::PositionDefinition position(registry());
        position.setObject(objectId);
        return position;
    }

    // A sphere of the radius centred on the object, fixed in the frame.
    orvo::SurfaceDefinition sphere(int objectId, int frameId, double radius) const
    {
        orvo::SurfaceDefinition surface(registry());
        surface.setOrigin(objectPosition(objectId));
        surface.setFrame(frameId);
        const double semiAxis[3] = {radius, radius, radius};
        surface.setSemiAxis(semiAxis);
        return surface;
    }

    orvo::DirectionDefinition cartesian(double x, double y, double z, int frameId) const
    {
        orvo::DirectionDefinition direction(registry());
        const double vector[3] = {x, y, z};
        direction.setCoordinates(vector, frameId);
        return direction;
    }

    // A complete block: boresight +Z pointing inertially at +X, power optimised, HGA tracking.
    // The caller checks it with evaluateDefinition where a refused setter matters.
    std::unique_ptr<orvo::BlockDefinition> plainBlock() const
    {
        auto definition = std::make_unique<orvo::BlockDefinition>(registry());
        definition->setBoresight(cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false);
        definition->setInertialPointing(cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000));
        definition->setPhaseAnglePowOpt(true, 90.0, orvo::BlockDefinition::YDIR_FIXED, true);
        definition->setHGARequest(orvo::BlockDefinition::HGA_TRACK, false);
        return definition;
    }

    // A definition standing for another by name.
    template <class T>
    T reference(const std::string& name) const
    {
        T definition(registry());
        definition.setReferenceName(name);
        return definition;
    }

    // Hands a named copy of the unnamed definition to the block handler.
    template <class T>
    void addNamed(const std::string& name, const T& definition)
    {
        auto named = std::make_unique<T>(definition);
        named->setCurrentName(name);
        blockHandler->addItem(std::move(named));
    }

    // The tagged messages ("E: ", "I: ", ...), the buffer then emptied.
    Texts takeMessages()
    {
        const Texts texts = services.taggedTexts();
        services.messages->resetMessageBuffer();
        return texts;
    }
};

#endif
