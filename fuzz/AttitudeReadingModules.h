// The modules the attitude targets' readers rely on, registered in the generator's order, with
// an environment set-up naming the objects and frames their documents refer to (the target body
// PHOBOS, the target frame MARS_FIXED) without an environment behind it: reading looks names up,
// it evaluates nothing.
#ifndef ATTITUDE_READING_MODULES_H
#define ATTITUDE_READING_MODULES_H

#include <cstdlib>
#include <memory>

#include "BlockHandler.h"
#include "ConfigHandler.h"
#include "EnvironmentHandler.h"
#include "EnvironmentIF.h"
#include "MessageHandler.h"
#include "ModuleRegistry.h"

namespace quorfuzz {

// Sets only the name and the body flag; the other members stay as default initialisation leaves
// them.
inline orvo::EnvironmentIF::EnvironmentObject_s namedObject(const char *name, bool isBody)
{
    orvo::EnvironmentIF::EnvironmentObject_s result;
    result.name = name;
    result.isBody = isBody;
    return result;
}

inline orvo::EnvironmentIF::EnvironmentFrame_s namedFrame(const char *name,
                                                          orvo::EnvironmentIF::ReferenceFrame_e referenceFrame)
{
    orvo::EnvironmentIF::EnvironmentFrame_s result;
    result.name = name;
    result.referenceFrame = referenceFrame;
    return result;
}

// The ids are positions in the two lists, so an entry inserted or moved means changing them too.
// PHOBOS is the fourth object and gets target id 3 (MARS, at 2, is not the target); MARS_FIXED is
// the third frame and gets id 2.
inline orvo::EnvironmentIF::EnvironmentSetup_s namedEnvironmentSetup()
{
    using orvo::EnvironmentIF;
    EnvironmentIF::EnvironmentSetup_s setup;
    setup.objects = {namedObject("SUN", true), namedObject("EARTH", true), namedObject("MARS", true),
                     namedObject("PHOBOS", true), namedObject("SC", false)};
    setup.sunObjectId = 0;
    setup.earthObjectId = 1;
    setup.targetObjectId = 3;
    setup.spacecraftObjectId = 4;
    setup.frames = {namedFrame("EME2000", EnvironmentIF::INERTIAL), namedFrame("SC", EnvironmentIF::SPACECRAFT),
                    namedFrame("MARS_FIXED", EnvironmentIF::INERTIAL)};
    setup.targetFrameId = 2;
    setup.spacecraftFrameId = 1;
    return setup;
}

// The registry is declared first, so it is built before the handlers that receive its address and
// destroyed after them. The handlers are owned here; the registry is given plain pointers.
struct AttitudeReadingModules {
    orvo::ModuleRegistry registry;
    std::unique_ptr<orvo::MessageHandler> messages;
    std::unique_ptr<orvo::ConfigHandler> config;
    std::unique_ptr<orvo::EnvironmentHandler> environment;
    std::unique_ptr<orvo::BlockHandler> blocks;

    AttitudeReadingModules()
    {
        // Each handler is registered before the next one is built, so a module looked up by a
        // later constructor is already there.
        messages = std::make_unique<orvo::MessageHandler>(&registry);
        registry.registerUnit(messages.get());
        config = std::make_unique<orvo::ConfigHandler>(&registry);
        registry.registerUnit(config.get());
        environment = std::make_unique<orvo::EnvironmentHandler>(&registry);
        registry.registerUnit(environment.get());
        // A refused set-up is a broken fixture, not a finding about an input, so the process stops
        // at once.
        if (!environment->setEnvironmentSetup(namedEnvironmentSetup(), nullptr)) {
            std::abort();
        }
        blocks = std::make_unique<orvo::BlockHandler>(&registry);
        registry.registerUnit(blocks.get());
    }
};

} // namespace quorfuzz

#endif
