// The attitude generator's event definitions: the input read by the event handler as a whole
// definitions text (events, aggregates, their geometric settings, units and periodic ranges)
// against the named environment set-up. Every read starts from an empty configuration and no
// messages.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "AttitudeEventHandler.h"
#include "AttitudeReadingModules.h"

namespace {

// The event handler on the modules it relies on.
struct EventsReading : quorfuzz::AttitudeReadingModules {
    std::unique_ptr<orvo::EventHandler> events = std::make_unique<orvo::EventHandler>(&registry);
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
