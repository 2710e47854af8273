/*
 * Finds the time windows in which events hold over a span of attitude profiles, and samples the
 * values of parametric events along the way. computeEvents validates the indices, range and steps,
 * then hands each overlapping profile to processProfile, which walks it at the compute step. At
 * each time the event state is evaluated first, then a due parameter sample is taken, and last the
 * window is opened, extended or closed. The run-time records are shared by all the profiles of one
 * call, so a window may run on from one profile into the next.
 */
#include "AttitudeEventHandler.h"

#include <algorithm>
#include <cmath>

#include "AttitudeProfileList.h"
#include "DirectionDefinition.h"
#include "DumpUtils.h"
#include "PositionDefinition.h"

namespace orvo {

namespace {

// Reported after the specific message, so that a reader of the log can tell which operation
// failed.
const char* const WINDOWS_CONTEXT = "When computing event windows";
const char* const WINDOW_PREFIX = "      ";

// "s" unless the count is one.
const char* plural(std::size_t count) { return count == 1 ? "" : "s"; }

} // namespace

bool EventHandler::computeEvents(const std::vector<int>& indices, AttitudeProfileList& profileList, double startTime,
                                 double endTime, std::vector<EventDefinitions::EventData_s>& results) const
{
    if (indices.empty()) {
        reportError("No events defined in index list", 0.0);
        reportInfo(WINDOWS_CONTEXT, 0.0);
        return false;
    }
    bool indicesValid = true;
    for (int index : indices) {
        // The check stands before the && so that it runs for each index, even after a bad one has
        // been found.
        indicesValid = checkEventIndex(index, eventConfigs.size()) && indicesValid;
    }
    if (!indicesValid) {
        reportInfo(WINDOWS_CONTEXT, 0.0);
        return false;
    }
    double computeStep = 0.0;
    double profileStep = 0.0;
    // The order matters: checkComputeRange replaces a zero start or end with the list's own time,
    // and readComputeStep then tests the step against those final times.
    if (!checkComputeRange(profileList, startTime, endTime) ||
        !readComputeStep(ConfigDefinitions::PID_EW_COMPUTETIMESTEP, "EW_COMPUTETIMESTEP", startTime, endTime,
                         computeStep) ||
        !readComputeStep(ConfigDefinitions::PID_EW_PROFILETIMESTEP, "EW_PROFILETIMESTEP", startTime, endTime,
                         profileStep)) {
        return false;
    }
    // One record per entry of the index list, so an event listed twice is tracked twice. The
    // records are local, which keeps this computation apart from the states held in eventDataList.
    std::vector<EventData_s> runtimeData(indices.size());
    for (std::size_t i = 0; i < indices.size(); i++) {
        if (!getEventRuntimeData(eventConfigs[static_cast<std::size_t>(indices[i])], runtimeData[i])) {
            return false;
        }
    }
    // Until here a failure leaves the caller's results untouched; a failure in a later profile
    // leaves what was gathered so far.
    results.assign(indices.size(), EventDefinitions::EventData_s());
    for (int k = 0; k < profileList.getNrOfProfiles(); k++) {
        const double profileStart = profileList.getProfileStartTime(k);
        const double profileEnd = profileList.getProfileEndTime(k);
        if (profileEnd <= startTime) {
            continue;
        }
        // Stopping here relies on the profiles being in time order.
        if (profileStart >= endTime) {
            break;
        }
        // The range is clipped to the profile. For profiles 0 to 100 and 100 to 200 and a range of
        // 50 to 150, the calls cover 50 to 100 and then 100 to 150, and only the second is marked
        // as last.
        if (!processProfile(indices, profileList, std::max(startTime, profileStart), std::min(profileEnd, endTime),
                            profileEnd >= endTime, computeStep, profileStep, runtimeData, results)) {
            reportInfo(WINDOWS_CONTEXT, 0.0);
            return false;
        }
    }
    return true;
}

// The range within the profile list's span; a bound of 0 takes the list's.
bool EventHandler::checkComputeRange(AttitudeProfileList& profileList, double& startTime, double& endTime) const
{
    double listStart = 0.0;
    double listEnd = 0.0;
    const char* error = nullptr;
    // The first matching condition gives the message, and the list's times are read before the
    // comparisons that need them. A start equal to the list's end passes here but is refused by
    // the order and equality tests below.
    if (profileList.getListHasGaps()) {
        error = "Attitude profile list has gaps";
    } else if (profileList.getNrOfProfiles() == 0) {
        error = "Empty attitude profile list provided";
    } else if (!profileList.getStartTime(listStart)) {
        error = "Cannot get profile list start time";
    } else if (!profileList.getEndTime(listEnd)) {
        error = "Cannot get profile list end time";
    } else if (startTime != 0.0 && listStart > startTime) {
        error = "Start time before profile time range";
    } else if (startTime != 0.0 && startTime > listEnd) {
        error = "Start time after profile time range";
    } else if (endTime != 0.0 && listStart > endTime) {
        error = "End time before profile time range";
    } else if (endTime != 0.0 && endTime > listEnd) {
        error = "End time after profile time range";
    }
    if (error != nullptr) {
        reportError(error, 0.0);
        reportInfo(WINDOWS_CONTEXT, 0.0);
        return false;
    }
    // Since 0 means "not given", a range cannot be made to start or end at time 0 by passing 0.
    startTime = startTime != 0.0 ? startTime : listStart;
    endTime = endTime != 0.0 ? endTime : listEnd;
    if (startTime > endTime) {
        reportError("Invalid computation time range found", 0.0);
        reportInfo("Range end time before start time", 0.0);
        reportInfo(WINDOWS_CONTEXT, 0.0);
        return false;
    }
    if (startTime == endTime) {
        reportError("No computation time range defined", 0.0);
        reportInfo("Start time and end time are the same", 0.0);
        reportInfo(WINDOWS_CONTEXT, 0.0);
        return false;
    }
    return true;
}

// A step that is not a finite positive number, or too small to move the time at either end
// of the range, would never reach the end and is refused.
bool EventHandler::readComputeStep(ConfigDefinitions::ParameterID_e id, const char* name, double startTime,
                                   double endTime, double& step) const
{
    const ConfigDefinitions::ParameterValue_s* parameter = getParameterValue(id);
    if (parameter == nullptr) {
        reportError(std::string("Cannot get configuration parameter ") + name, 0.0);
        reportInfo(WINDOWS_CONTEXT, 0.0);
        return false;
    }
    step = parameter->value.doubleValue;
    if (step <= 0.0) {
        reportError(std::string("Invalid configuration parameter ") + name, 0.0);
        reportInfo(std::string(step == 0.0 ? "Zero" : "Negative") + " delta time value not allowed", 0.0);
        reportInfo(WINDOWS_CONTEXT, 0.0);
        return false;
    }
    // NaN passes the test for non-positive values and is caught here. Adding the step must change
    // the time: near 8e8 neighbouring doubles lie about 1.2e-7 apart, so a step of 1e-8 would be
    // lost and the time loop would never end.
    if (!std::isfinite(step) || startTime + step == startTime || endTime + step == endTime) {
        reportError(std::string("Invalid configuration parameter ") + name, 0.0);
        reportInfo("Delta time value must be finite and advance the time", 0.0);
        reportInfo(WINDOWS_CONTEXT, 0.0);
        return false;
    }
    return true;
}

bool EventHandler::processProfile(const std::vector<int>& indices, AttitudeProfileList& profileList, double start,
                                  double end, bool isLast, double computeStep, double profileStep,
                                  std::vector<EventData_s>& runtimeData,
                                  std::vector<EventDefinitions::EventData_s>& results) const
{
    const double span = end - start;
    std::unique_ptr<PositionDefinition> spacecraft;
    std::unique_ptr<PositionDefinition> sun;
    std::unique_ptr<DirectionDefinition> spacecraftSun;
    // The definitions are built once per profile and reused for each time in it.
    if (!buildEnvironmentDefinitions(spacecraft, sun, spacecraftSun)) {
        return false;
    }
    EnvironmentData_s environment;
    bool forceSample = FORCE_FIRST_SAMPLE;
    bool finalPass = false;
    double t = start;
    while (true) {
        const AttitudeValue attitude = profileList.getAttitudeValue(t, AttitudeProfile::ATTITUDE_AND_RATE);
        if (!attitude.getValueDefined()) {
            reportError("Cannot get attitude value from profile list", 0.0);
            return false;
        }
        if (!getEnvironmentData(t, attitude, spacecraft.get(), sun.get(), spacecraftSun.get(), environment)) {
            return false;
        }
        for (std::size_t i = 0; i < indices.size(); i++) {
            const EventConfig_s& config = eventConfigs[static_cast<std::size_t>(indices[i])];
            const EventDef_s& row = eventDefList[config.type];
            EventData_s& data = runtimeData[i];
            bool state = false;
            double value = 0.0;
            // The record still holds the previous time's state here, which hysteresis needs;
            // updateWindow replaces it further down.
            if (!processEventState(t, environment, config, row, data, state, value)) {
                data.currentState = false;
                clearLatches(config, data);
                return false;
            }
            // Samples fall on compute steps only. With a compute step of 60 and a sample step of
            // 100, a sample at 0 makes the next one due at 100; it is taken at 120, and the one
            // after is due at 220.
            const bool sampleDue = forceSample || finalPass || t >= data.nextSampleTime;
            if (row.isParametric && config.getProfile && sampleDue &&
                !sampleParameter(config, row, data, t, end, span, profileStep, value, results[i])) {
                return false;
            }
            // On the final pass the state is forced to false, which closes a window still open at
            // the end of the range and keeps a new one from opening there.
            updateWindow(row, data, state && !finalPass, t, value, results[i]);
        }
        if (finalPass) {
            return true;
        }
        forceSample = false;
        t += computeStep;
        // A time closer to the end than the smaller margin counts as having arrived, which avoids
        // a sliver of a last step. Over 0 to 150 with a step of 60 and a margin of 1, the last
        // profile is evaluated at 0, 60, 120 and 150. Other profiles stop before their end,
        // because the next profile's first pass covers that time and would otherwise repeat it.
        if (t > end - std::min(PROFILE_FACTOR * span, TIME_STEP_FACTOR * computeStep)) {
            if (!isLast) {
                return true;
            }
            finalPass = true;
            t = end;
        }
    }
}

bool EventHandler::sampleParameter(const EventConfig_s& config, const EventDef_s& typeRow, EventData_s& data,
                                   double time, double end, double span, double profileStep, double value,
                                   EventDefinitions::EventData_s& result) const
{
    ParameterProfile& profile = result.parameterProfile;
    // Unit and cycle are set before the first sample goes in. The unit is the configured output
    // unit or else the event type's, and if that is empty the default for the unit type.
    if (!profile.getProfileDefined()) {
        if (typeRow.unitType != UT_NONE) {
            std::string unit = config.hasOutputUnit ? config.outputUnit : typeRow.unit;
            if (unit.empty() && !getDefaultUnit(typeRow.unitType, unit)) {
                reportFatal("Default unit not found", 0.0);
                return false;
            }
            profile.setParameterUnit(unit);
        }
        if (typeRow.isPeriodic) {
            profile.setProfilePeriodic(data.period, data.periodStart);
        }
    }
    if (!profile.addParameterSample({time, value})) {
        reportFatal("Cannot add parameter sample to profile", 0.0);
        return false;
    }
    // An event's own time step takes precedence over the common profile step.
    const double step = config.hasTimeStep ? config.timeStep : profileStep;
    data.nextSampleTime = time + step;
    // A sample due just before the end is taken at the end instead.
    if (data.nextSampleTime > end - std::min(PROFILE_FACTOR * span, PARAMETER_FACTOR * step) &&
        data.nextSampleTime < end) {
        data.nextSampleTime = end;
    }
    return true;
}

// currentState tells that a window is open.
void EventHandler::updateWindow(const EventDef_s& typeRow, EventData_s& data, bool state, double time, double value,
                                EventDefinitions::EventData_s& result)
{
    // Opening a window starts both extremes at the current value, so nothing from an earlier
    // window can leak into them.
    if (state && !data.currentState) {
        data.windowStart = time;
        if (typeRow.isParametric) {
            data.windowMinValue = value;
            data.windowMaxValue = value;
        }
        data.currentState = true;
    } else if (state) {
        if (typeRow.isParametric) {
            trackWindowValues(data, value);
        }
    } else if (data.currentState) {
        // The window ends at the first evaluated time at which the state is false, so its edges
        // are only as fine as the compute step. The value at that closing time does not enter the
        // extremes.
        result.windows.push_back(
            {data.windowStart, time, typeRow.isParametric, data.windowMinValue, data.windowMaxValue});
        data.currentState = false;
        data.windowStart = 0.0;
        if (typeRow.isParametric) {
            data.windowMinValue = 0.0;
        }
    }
}

// In a range that wraps through the cycle start the values run from the minimum up to the
// cycle end and on from the cycle start: every value above the range's middle comes before
// every value below it.
void EventHandler::trackWindowValues(EventData_s& data, double value)
{
    if (!data.rangeWraps) {
        data.windowMinValue = std::min(data.windowMinValue, value);
        data.windowMaxValue = std::max(data.windowMaxValue, value);
        return;
    }
    // Take a range from 350 to 10 with rangeMid at 180. A window that opens at 355 and then sees
    // 358 and 5 gets the minimum 355 and the maximum 5, since 5 is below the middle and so comes
    // after 358. The reported maximum can thus be the smaller number.
    const auto comesBefore = [&data](double first, double second) {
        const bool firstAbove = first > data.rangeMid;
        const bool secondAbove = second > data.rangeMid;
        return firstAbove == secondAbove ? first < second : firstAbove;
    };
    if (comesBefore(value, data.windowMinValue)) {
        data.windowMinValue = value;
    }
    if (comesBefore(data.windowMaxValue, value)) {
        data.windowMaxValue = value;
    }
}

void EventHandler::dumpEventDataList(std::ostream& out, const std::vector<int>& indices,
                                     const std::vector<EventDefinitions::EventData_s>& results) const
{
    if (results.empty()) {
        out << "No events computed" << std::endl;
        return;
    }
    out << "Computed " << results.size() << " event" << plural(results.size()) << std::endl;
    for (std::size_t i = 0; i < results.size(); i++) {
        const EventDefinitions::EventData_s& result = results[i];
        // The two lists are matched by position. A result with no valid index falls back to a
        // default-constructed configuration, so eventConfigs is not read out of range.
        const bool known = i < indices.size() && indices[i] >= 0 && indices[i] < getNrOfConfiguredEvents();
        static const EventConfig_s NO_EVENT;
        const EventConfig_s& config = known ? eventConfigs[static_cast<std::size_t>(indices[i])] : NO_EVENT;
        const EventDef_s& row = eventDefList[config.type];
        // The printed index is the position in the results, not the index of the configured event.
        out << "Event: " << i + 1 << " (index = " << i << ")" << std::endl;
        out << "   Event name = " << config.name << std::endl;
        out << "   Event type = " << row.name << std::endl;
        if (result.windows.empty()) {
            out << "   No event windows found" << std::endl;
        } else {
            out << "   Found " << result.windows.size() << " event window" << plural(result.windows.size())
                << std::endl;
        }
        for (std::size_t j = 0; j < result.windows.size(); j++) {
            const EventDefinitions::EventWindow_s& window = result.windows[j];
            out << "   Event window: " << j + 1 << " (index = " << j << ")" << std::endl;
            DumpUtils::writeAbsoluteTime(out, WINDOW_PREFIX, "Window start time = ", window.startTime);
            DumpUtils::writeAbsoluteTime(out, WINDOW_PREFIX, "Window end time   = ", window.endTime);
            if (window.hasValues) {
                out << WINDOW_PREFIX << "Minimum value     = " << window.minimumValue << std::endl;
                out << WINDOW_PREFIX << "Maximum value     = " << window.maximumValue << std::endl;
            }
        }
        // Only parametric events have a parameter profile to print.
        if (!row.isParametric) {
            continue;
        }
        if (result.parameterProfile.getProfileDefined()) {
            out << "   Parameter profile defined" << std::endl;
            result.parameterProfile.dumpData(out, WINDOW_PREFIX);
        } else {
            out << "   Parameter profile not defined" << std::endl;
        }
    }
}

} // namespace orvo
