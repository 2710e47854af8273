// The attitude generator's event definitions: the input read by the event handler as a whole
// definitions text (events, aggregates, their geometric settings, units and periodic ranges)
// against the named environment set-up. Every read starts from an empty configuration and no
// messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "AttitudeEventHandler.h"
#include "BlockHandler.h"
#include "ConfigHandler.h"
#include "EnvironmentHandler.h"
#include "MessageHandler.h"
#include "ModuleRegistry.h"
#include "NamedEnvironmentSetup.h"

namespace {

// The modules the event handler relies on, registered in the generator's order.
struct EventsReading {
    orvo::ModuleRegistry registry;
    std::unique_ptr<orvo::MessageHandler> messages;
    std::unique_ptr<orvo::ConfigHandler> config;
    std::unique_ptr<orvo::EnvironmentHandler> environment;
    std::unique_ptr<orvo::BlockHandler> blocks;
    std::unique_ptr<orvo::EventHandler> events;

    EventsReading()
    {
        messages = std::make_unique<orvo::MessageHandler>(&registry);
        registry.registerUnit(messages.get());
        config = std::make_unique<orvo::ConfigHandler>(&registry);
        registry.registerUnit(config.get());
        environment = std::make_unique<orvo::EnvironmentHandler>(&registry);
        registry.registerUnit(environment.get());
        if (!environment->setEnvironmentSetup(quorfuzz::namedEnvironmentSetup(), nullptr)) {
            std::abort();
        }
        blocks = std::make_unique<orvo::BlockHandler>(&registry);
        registry.registerUnit(blocks.get());
        events = std::make_unique<orvo::EventHandler>(&registry);
    }
};

EventsReading &reading()
{
    static EventsReading instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EventsReading &modules = reading();
    const std::string text(reinterpret_cast<const char *>(data), size);
    modules.events->initialiseEvents(text.c_str());
    modules.events->cleanup();
    modules.messages->resetMessageBuffer();
    return 0;
}
