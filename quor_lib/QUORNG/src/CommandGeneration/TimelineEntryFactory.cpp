/*
 * Turns a type with labels, or an existing timeline entry, into an instance that is ready for use.
 * Each public method passes a small builder to one shared template, which runs it, initialises the
 * result and turns a refusal into a logged error and null. The builders treat other kinds
 * differently: by labels the answer is null without a log, while an entry of another request type
 * becomes a plain instance.
 */
#include "TimelineEntryFactory.h"

#include <memory>
#include <stdexcept>

#include "ActionInstance.h"
#include "ActivityInstance.h"
#include "ObservationInstance.h"
#include "PluginLogger.h"
#include "QUORAbortedCall.h"

namespace quorng {

namespace {

// Initialises the instance that make builds; a refusal is logged and answers null (a call that
// the engine aborts is not a refusal).
template <typename Make>
TimelineEntryInstance* makeInitialised(Make make)
{
    try {
        // The smart pointer owns the instance until release(), so an exception from init()
        // destroys it before the handler runs.
        std::unique_ptr<TimelineEntryInstance> instance(make());
        if (instance != nullptr) {
            // init() is virtual and waits until construction is over: called from the base
            // constructor it would not reach a subclass's override.
            instance->init();
        }
        return instance.release();
    } catch (const std::runtime_error& error) {
        if (QUORAbortsCall(error)) {
            throw;
        }
        PluginLogger().logError(error.what());
        return nullptr;
    }
}

TimelineEntryInstance* newInstanceByLabels(TimelineInstanceType_e type, const std::string& experiment,
                                           const std::string& label)
{
    switch (type) {
    case TIMELINE_INSTANCE_OBSERVATION:
        return new ObservationInstance(experiment, label, "");
    case TIMELINE_INSTANCE_ACTIVITY:
        return new ActivityInstance(experiment, label);
    case TIMELINE_INSTANCE_ACTION:
        return new ActionInstance(experiment, label);
    default:
        return nullptr;
    }
}

TimelineEntryInstance* newInstanceOfEntry(IRTimelineEntry_t* entry)
{
    switch (entry->requestType) {
    case IR_REQUEST_OBSERVATION:
        return new ObservationInstance(entry);
    case IR_REQUEST_ACTIVITY:
        return new ActivityInstance(entry);
    case IR_REQUEST_ACTION:
        // The definition pointer is tested before it is read; an action entry without a definition
        // or without an action call gets a plain instance.
        if (entry->actionDef != nullptr && entry->actionDef->hasActionCall) {
            return new ActionInstance(entry);
        }
        return new TimelineEntryInstance(entry, TIMELINE_INSTANCE_ENTRY);
    default:
        return new TimelineEntryInstance(entry, TIMELINE_INSTANCE_ENTRY);
    }
}

}  // namespace

TimelineEntryInstance* TimelineEntryFactory::createTimelineInstance(TimelineInstanceType_e type,
                                                                    const std::string& experiment,
                                                                    const std::string& label)
{
    return makeInitialised([&]() { return newInstanceByLabels(type, experiment, label); });
}

TimelineEntryInstance* TimelineEntryFactory::createTimelineInstance(IRTimelineEntry_t* entry)
{
    return makeInitialised([entry]() { return newInstanceOfEntry(entry); });
}

}  // namespace quorng
