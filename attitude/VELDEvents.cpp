/*
 * Forwards event and schedule requests to the event handler and the attitude schedule, adding the
 * message and error handling around them. Most methods first reset the messages and then run the
 * forwarded call as a lambda through guarded or runGuarded. Initialising events and computing them
 * also require a configuration that passes checkConfiguration. Results come back as the handler's
 * answer or through reference parameters, except for event names, which are kept in one static
 * buffer shared by all instances.
 */
#include "AttitudeEventHandler.h"
#include "AttitudeSchedule.h"
#include "ConfigHandler.h"
#include "VELD.h"

namespace orvo {

// A function-local static is built on the first call and lives until the program ends, so a
// returned name does not depend on the lifetime of the object that was asked.
std::string& VELD::eventNameBuffer()
{
    // Shared by every facade: the name answered by the last getEventName.
    static std::string buffer;
    return buffer;
}

bool VELD::initialiseEvents(const char* text)
{
    resetMessages();
    return guarded("initialiseEvents", false, [&]() {
        // The && keeps the event handler untouched when the configuration is refused. A null text
        // is passed on as an empty one.
        return checkConfiguration("Impossible to initialise the module with invalid configuration") &&
               m_eventHandler->initialiseEvents(text != nullptr ? text : "");
    });
}

bool VELD::getEventIndex(const char* name, int& index) const
{
    resetMessages();
    return guarded("getEventIndex", false,
                   [&]() { return m_eventHandler->getEventIndex(name != nullptr ? name : "", index); });
}

void VELD::registerEventIndex(int index)
{
    resetMessages();
    // There is no answer to return, so this goes through runGuarded, which takes no result value.
    runGuarded("registerEventIndex", [&]() { m_eventHandler->registerEventIndex(index); });
}

// The returned pointer refers to the shared buffer and holds only until the next successful call
// on any instance. A caller that asks for event 1 and then event 2 must copy the first name before
// the second call.
const char* VELD::getEventName(int index) const
{
    resetMessages();
    // The cast gives the argument the type const char* instead of std::nullptr_t. The lambda needs
    // its explicit return type because its two return statements have different types.
    return guarded("getEventName", static_cast<const char*>(nullptr), [&]() -> const char* {
        // The lookup writes to a local string, so a failed one leaves the previously returned name
        // intact.
        std::string name;
        if (!m_eventHandler->getEventName(index, name)) {
            return nullptr;
        }
        eventNameBuffer() = name;
        return eventNameBuffer().c_str();
    });
}

bool VELD::getEventNeedsAttitude(int index) const
{
    resetMessages();
    return guarded("getEventNeedsAttitude", false, [&]() { return m_eventHandler->getEventNeedsAttitude(index); });
}

bool VELD::getEventIsParametric(int index)
{
    resetMessages();
    return guarded("getEventIsParametric", false, [&]() { return m_eventHandler->getEventIsParametric(index); });
}

// The setters and resetters from here to resetSurfaceDefinition keep no state of their own. The
// index goes to the event handler as given, and the handler's answer is returned unchanged.
bool VELD::setParameterProfile(int index, bool flag)
{
    resetMessages();
    return guarded("setParameterProfile", false, [&]() { return m_eventHandler->setParameterProfile(index, flag); });
}

bool VELD::resetParameterProfile(int index)
{
    resetMessages();
    return guarded("resetParameterProfile", false, [&]() { return m_eventHandler->resetParameterProfile(index); });
}

bool VELD::setParameterTimeStep(int index, double step)
{
    resetMessages();
    return guarded("setParameterTimeStep", false, [&]() { return m_eventHandler->setParameterTimeStep(index, step); });
}

bool VELD::resetParameterTimeStep(int index)
{
    resetMessages();
    return guarded("resetParameterTimeStep", false, [&]() { return m_eventHandler->resetParameterTimeStep(index); });
}

bool VELD::setEventMinValue(int index, double value)
{
    resetMessages();
    return guarded("setEventMinValue", false, [&]() { return m_eventHandler->setEventMinValue(index, value); });
}

bool VELD::resetEventMinValue(int index)
{
    resetMessages();
    return guarded("resetEventMinValue", false, [&]() { return m_eventHandler->resetEventMinValue(index); });
}

bool VELD::setEventMaxValue(int index, double value)
{
    resetMessages();
    return guarded("setEventMaxValue", false, [&]() { return m_eventHandler->setEventMaxValue(index, value); });
}

bool VELD::resetEventMaxValue(int index)
{
    resetMessages();
    return guarded("resetEventMaxValue", false, [&]() { return m_eventHandler->resetEventMaxValue(index); });
}

bool VELD::setSurfaceDefinition(int index, const SurfaceDefinition& surface)
{
    resetMessages();
    return guarded("setSurfaceDefinition", false,
                   [&]() { return m_eventHandler->setSurfaceDefinition(index, surface); });
}

bool VELD::resetSurfaceDefinition(int index)
{
    resetMessages();
    return guarded("resetSurfaceDefinition", false, [&]() { return m_eventHandler->resetSurfaceDefinition(index); });
}

bool VELD::computeEvents(const std::vector<int>& events, AttitudeProfileList& profiles, double start, double end,
                         std::vector<EventDefinitions::EventData_s>& windows) const
{
    resetMessages();
    return guarded("computeEvents", false, [&]() {
        // The configuration is checked on each call, not just at initialisation. windows is not
        // cleared here before it goes to the handler.
        return checkConfiguration("Impossible to compute events with invalid configuration") &&
               m_eventHandler->computeEvents(events, profiles, start, end, windows);
    });
}

bool VELD::initEventStates()
{
    resetMessages();
    return guarded("initEventStates", false, [&]() { return m_eventHandler->initEventStates(); });
}

bool VELD::getEventStatesInitialised() const
{
    // Leaves the messages alone, so this query can be made between another call and the reading of
    // its messages. It runs outside guarded, and the null test makes a missing handler answer
    // false.
    return m_eventHandler != nullptr && m_eventHandler->getStatesInitialised();
}

bool VELD::updateEventStates(double time, const AttitudeValue& attitude)
{
    resetMessages();
    return guarded("updateEventStates", false, [&]() { return m_eventHandler->updateEventStates(time, attitude); });
}

// state and value come back through the references, while the returned bool is the handler's own
// answer. The two booleans must not be confused.
bool VELD::computeEventState(int event, double time, bool& state, double& value)
{
    resetMessages();
    return guarded("computeEventState", false,
                   [&]() { return m_eventHandler->computeEventState(event, time, state, value); });
}

bool VELD::initialiseSchedule(const char* text)
{
    resetMessages();
    return guarded("initialiseSchedule", false, [&]() { return m_attitudeSchedule->initialiseSchedule(text); });
}

bool VELD::getScheduleIsLoaded()
{
    resetMessages();
    return guarded("getScheduleIsLoaded", false, [&]() { return m_attitudeSchedule->getScheduleIsLoaded(); });
}

bool VELD::getScheduleHasErrors()
{
    resetMessages();
    return guarded("getScheduleHasErrors", false, [&]() { return m_attitudeSchedule->getScheduleHasErrors(); });
}

bool VELD::getScheduleTimeRange(double& start, double& end)
{
    resetMessages();
    // start and end are passed straight to the schedule; nothing here gives them a value if it
    // answers false.
    return guarded("getScheduleTimeRange", false,
                   [&]() { return m_attitudeSchedule->getScheduleTimeRange(start, end); });
}

// Returns a reference, with no copy made here, and keeps the messages of the previous call.
const std::vector<ScheduleDefinitions::AttitudeBlock_s>& VELD::getAttitudeBlockVector() const
{
    return m_attitudeSchedule->getAttitudeBlockVector();
}

} // namespace orvo
