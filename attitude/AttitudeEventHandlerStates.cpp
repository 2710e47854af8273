/*
 * Decides whether an event holds at one given time, from environment data and the event's
 * configuration. computeEventState answers for the handler's last update time, while the window
 * computation calls processEventState directly with its own run-time records. processEventState
 * takes a raw state from a region test, a direct test or the members of an aggregate, then applies
 * inversion, hysteresis and validity in that order. The run-time record carries the previous state
 * and the limit latches between calls, so times must be processed in sequence and the caller must
 * store the resulting state in currentState.
 */
#include "AttitudeEventHandler.h"

#include "MathUtils.h"

namespace orvo {

namespace {

// Inside the closed band; a wrapping band runs from its low bound through the cycle start.
bool inBand(double value, double low, double high, bool wraps)
{
    // A wrapping band from 358 to 2 takes 359 and 1 but not 180. The value must already be folded
    // into the cycle.
    return wraps ? value >= low || value <= high : value >= low && value <= high;
}

} // namespace

bool EventHandler::computeEventState(int index, double time, bool& state, double& value)
{
    if (!statesInitialised) {
        reportError("Cannot compute event state", 0.0);
        reportInfo("Event states not initialised", 0.0);
        return false;
    }
    // The comparison is exact, since the stored environment data belongs to lastUpdateTime alone;
    // a caller must pass that very time.
    if (time != lastUpdateTime) {
        reportError("Cannot compute event state", 0.0);
        reportInfo("Event states not updated at current time", 0.0);
        return false;
    }
    state = false;
    value = 0.0;
    // Events read after the states were built have no run-time record yet.
    if (!checkEventIndex(index, eventDataList.size())) {
        return false;
    }
    const EventConfig_s& config = stateConfigs[static_cast<std::size_t>(index)];
    EventData_s& data = eventDataList[static_cast<std::size_t>(index)];
    // Missing environment data is not a failure: the state is false, and dropping the old state
    // and latches lets the next usable time start afresh.
    if (!environmentDataValid) {
        data.currentState = false;
        clearLatches(config, data);
        return true;
    }
    if (!processEventState(time, environmentData, config, eventDefList[config.type], data, state, value)) {
        data.currentState = false;
        clearLatches(config, data);
        return false;
    }
    data.currentState = state;
    return true;
}

bool EventHandler::processEventState(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                                     const EventDef_s& typeRow, EventData_s& data, bool& state, double& value) const
{
    bool valid = true;
    bool nearMin = false;
    bool nearMax = false;
    // Only the parametric branch can set the near flags or clear valid; the other two leave them
    // at their initial values.
    if (config.isAggregate) {
        if (!processAggregateState(time, environment, config, data, state, value)) {
            return false;
        }
    } else if (typeRow.isParametric) {
        if (!processEventStateParametric(time, environment, config, typeRow, data, value, valid)) {
            return false;
        }
        isParamValueInRegion(config, typeRow, data, value, state, nearMin, nearMax);
    } else if (!processEventStateNonParametric(time, environment, config, typeRow, data, state)) {
        return false;
    }
    // Inversion must precede hysteresis, because currentState holds the inverted state and a
    // change is found by comparing with it.
    if (config.inverted) {
        state = !state;
    }
    if (config.hasThreshold) {
        applyHysteresis(config, data, nearMin, nearMax, state, value);
    }
    // This comes last so that an invalid value gives false for an inverted event too.
    if (!valid) {
        state = false;
        clearLatches(config, data);
    }
    return true;
}

// The members' states joined by OR; the value is the last parametric member's.
bool EventHandler::processAggregateState(double time, const EnvironmentData_s& environment,
                                         const EventConfig_s& config, EventData_s& data, bool& state,
                                         double& value) const
{
    const std::size_t aggregate = static_cast<std::size_t>(config.aggregateIndex);
    if (config.aggregateIndex < 0 || aggregate >= eventAggregates.size()) {
        reportInfo("Processing events state of an aggregated event", 0.0);
        return false;
    }
    const std::vector<EventConfig_s>& members = eventAggregates[aggregate].events;
    // Each member is evaluated even once the result is true, so that its own latches keep
    // following the value.
    for (std::size_t k = 0; k < members.size() && k < data.memberData.size(); k++) {
        bool memberState = false;
        if (!processEventState(time, environment, members[k], eventDefList[members[k].type], data.memberData[k],
                               memberState, value)) {
            reportInfo("Processing events state of an aggregated event", 0.0);
            return false;
        }
        state = state || memberState;
    }
    return true;
}

// The first change of state near a limit is taken and latches the limit; while the value
// stays in that limit's band later changes are refused; leaving the band opens the latch.
void EventHandler::applyHysteresis(const EventConfig_s& config, EventData_s& data, bool nearMin, bool nearMax,
                                   bool& state, double& value)
{
    // With a minimum of 10 and a band from 9 to 11, a rise from 9.5 to 10.2 is accepted and sets
    // minHold. A drop to 9.8 is then refused: the state stays true and the value is reported as
    // 10. At 8.5 the value has left the band, so the latch opens and the state becomes false.
    const bool change = state != data.currentState;
    auto handleBand = [&](bool defined, bool near, bool& hold, double limit) {
        if (!defined) {
            return;
        }
        if (hold) {
            if (change && near) {
                state = data.currentState;
                value = limit;
            } else if (!near) {
                hold = false;
            }
        } else if (change && near) {
            hold = true;
        }
    };
    handleBand(data.minBandDefined, nearMin, data.minHold, config.minValue);
    handleBand(data.maxBandDefined, nearMax, data.maxHold, config.maxValue);
}

void EventHandler::clearLatches(const EventConfig_s& config, EventData_s& data)
{
    if (config.hasThreshold) {
        data.minHold = false;
        data.maxHold = false;
    }
}

void EventHandler::isParamValueInRegion(const EventConfig_s& config, const EventDef_s& typeRow,
                                        const EventData_s& data, double& value, bool& inRegion, bool& nearMin,
                                        bool& nearMax)
{
    // Scaling comes first because the cycle, the limits and the bands are all compared with the
    // scaled value, which the caller also gets back.
    value *= config.outputUnitScale;
    if (typeRow.isPeriodic) {
        value = MathUtils::foldIntoCycle(value, data.periodStart, data.period);
        if (!data.rangeDefined) {
            inRegion = true;
        } else if (data.rangeWraps) {
            // With a minimum of 350 and a maximum of 10, both 355 and 5 are inside and 180 is
            // outside.
            inRegion = value >= config.minValue || value <= config.maxValue;
        } else {
            inRegion = config.minValue <= value && value <= config.maxValue;
        }
    } else {
        inRegion =
            (!config.hasMinValue || value >= config.minValue) && (!config.hasMaxValue || value <= config.maxValue);
    }
    if (config.hasThreshold) {
        nearMin = data.minBandDefined && inBand(value, data.minBandLow, data.minBandHigh, data.minBandWraps);
        nearMax = data.maxBandDefined && inBand(value, data.maxBandLow, data.maxBandHigh, data.maxBandWraps);
    }
}

} // namespace orvo
