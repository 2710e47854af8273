// The attitude generator's attitude schedule: the input read by the schedule reader as a whole
// schedule document (attitude blocks, their observation blocks, times, keywords, schema
// locations), then the timing checks, the ordering by priority, the time range and the dump.
// Every read starts from an empty schedule and no messages.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "AttitudeReadingModules.h"
#include "AttitudeSchedule.h"
#include "FuzzSupport.h"

namespace {

// The schedule reader on the modules it relies on.
struct ScheduleReading : quorfuzz::AttitudeReadingModules {
    std::unique_ptr<orvo::AttitudeSchedule> schedule = std::make_unique<orvo::AttitudeSchedule>(&registry);
};

ScheduleReading &reading()
{
    static ScheduleReading instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ScheduleReading &modules = reading();
    const std::string text(reinterpret_cast<const char *>(data), size);
    quorfuzz::configureTimesFromSize(*modules.schedule, size);
    modules.schedule->initialiseSchedule(text.c_str());
    double start = 0.0;
    double end = 0.0;
    modules.schedule->getScheduleTimeRange(start, end);
    std::ostringstream dump;
    modules.schedule->dumpAttitudeSchedule(dump);
    modules.schedule->cleanup();
    modules.messages->resetMessageBuffer();
    return 0;
}
