// Observations whose start or end is an event: the occurrences of the two events are paired
// into windows, windows that are too short or overlap other windows of the same experiment,
// module or observation are dropped, and each accepted window becomes a plain-time OBS_START /
// OBS_END pair of the engine core's timeline. Also the input events of the observations of the
// expanded timeline.
#include <algorithm>

#include "EHErrorHandler.h"
#include "EHEventLists.h"
#include "EHResolverSupport.h"
#include "ExperimentDefinition.h"
#include "IRRecordMemory.h"
#include "IRTimelineEntry.h"
#include "InputReaderExt.h"
#include "ObservationDefinition.h"
#include "QUORStringUtils.h"
#include "Utils.h"

namespace quorng {

namespace {

// Occurrences and windows are taken within this margin (seconds) of the timeline's bounds.
constexpr double kSearchMargin = 0.5;

// The shift of an event reference: its delta when given plus its TIME_REF term, the latter only
// when a propagation delay is defined.
double referenceOffset(const IREventEntry_t* event)
{
    // Used only to size the search window. Without a propagation delay a delta of 60 gives 60, and
    // no delta gives 0.
    return EHPropDelayDefined ? EHGetReferenceShift(event) : (event->hasDelta ? event->delta : 0.0);
}

// Key of the group within which windows may not overlap: the experiment alone, or experiment and
// module joined as E.M. findResolvedDefinitions() and insertWindows() split it at the first dot,
// so the experiment label must not hold one.
std::string unitKey(const IRObservationDef_t* part)
{
    std::string key = part->experiment;
    if (part->hasModule) {
        key += std::string(".") + part->module;
    }
    return key;
}

std::string observationKey(const IRObservationDef_t* part)
{
    return std::string(part->experiment) + "." + part->obsId;
}

bool differentModules(const IRObservationDef_t* first, const IRObservationDef_t* second)
{
    // An observation without a module counts as different from one with a module; two without a
    // module are the same, as the second test is then false.
    if (first->hasModule != second->hasModule) {
        return true;
    }
    return first->hasModule && !QUORCompareLabels(first->module, second->module);
}

void reportResolveError(const std::string& text)
{
    EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "%s", text.c_str());
}

std::string windowText(const InputReaderExt::ObservationWindow& window)
{
    return Utils::dateStringITL(window.first) + " to " + Utils::dateStringITL(window.second);
}

// "Experiment E observation O[ on module M] scheduled S to E"
std::string scheduledText(const std::string& experiment, const std::string& module, const char* observation,
                          const InputReaderExt::ObservationWindow& window)
{
    std::string text = "Experiment " + experiment + " observation " + observation;
    if (!module.empty()) {
        text += " on module " + module;
    }
    return text + " scheduled " + windowText(window);
}

// The occurrence lists that an event reference visits, and the count they are matched with.
struct OccurrenceVisit {
    // More than one list only for a group; otherwise the state's own occurrences or those of the
    // chosen sub-state.
    std::vector<EHOccurrenceList_t> lists;
    const EHStateItem_s* ownState = nullptr;
    bool isGroup = false;
    bool isMulti = false;
    int multiEventCount = 0;
    bool countMatched = false;
    int count = 0;
};

// Chooses the multi-event that the count selects; false after its messages.
bool selectMultiEvent(const IREventEntry_t* event, const EHStateItem_s* state, OccurrenceVisit& visit)
{
    // A count on a multi-event packs two numbers: the quotient by subEventOffset selects the
    // sub-state, counted from 1, and the remainder is the count within it. With an offset of 1000,
    // count 2003 selects sub-state 2 and count 3.
    visit.isMulti = true;
    visit.multiEventCount = state->eventDef->subEventOffset;
    if (!visit.countMatched) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "No count defined for multi-event %s",
                            event->eventLabel);
    } else {
        // An offset of 0 would divide by zero; it gives number 0 instead, which the range test
        // refuses.
        const int number = visit.multiEventCount > 0 ? visit.count / visit.multiEventCount : 0;
        if (number >= 1 && number <= state->nrOfSubStates) {
            const EHMultiState_t& subState = state->subStates[number - 1];
            visit.lists.push_back({state, subState.eventIndices, subState.nrOfEventIndices});
            visit.count %= visit.multiEventCount;
            // A remainder of 0 means that no count is asked for within the sub-state: with offset
            // 1000, count 2000 takes the occurrences of sub-state 2 whatever their count.
            visit.countMatched = visit.count != 0;
            return true;
        }
        EHReportCountMessage(QUOR_ERROR, "Invalid event count %s for multi-event %s", visit.count, event->eventLabel);
        if (number < 1) {
            EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Event ID in count number shall be at least 1");
        } else {
            EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "Event ID in count number has maximum %d",
                             state->nrOfSubStates);
        }
    }
    EHReportResolveContext(EH_CONTEXT_TIMELINE);
    return false;
}

void reportOtherSubEvent(const IREventEntry_t* event, int count, const EHStateItem_s* owner)
{
    EHReportCountMessage(QUOR_ERROR, "Invalid event count %s on sub-event %s", count, event->eventLabel);
    EHReportCountMessage(QUOR_INFO, "Event count %s is defined for sub-event %s", count, owner->eventDef->eventName);
    EHReportResolveContext(EH_CONTEXT_TIMELINE);
}

bool chooseOccurrences(const IREventEntry_t* event, const EHStateItem_s* state, OccurrenceVisit& visit)
{
    // Fills the visit for one of three kinds of event: a multi-event by its selected sub-state, a
    // member of a group by the lists of the whole group, and any other event by its own list. The
    // multi-event test comes first, so a multi-event is never treated as a group.
    visit.ownState = state;
    visit.countMatched = event->resolveType == IR_RESOLVE_COUNTED;
    visit.count = event->count;
    const EHEventDef_t* definition = state->eventDef;
    if (state->isMulti) {
        return selectMultiEvent(event, state, visit);
    }
    // The other members are visited too, so that a count belonging to another sub-event can be
    // reported by name rather than simply not found.
    if (definition->eventType != EH_EVENT_PTB && definition->subEventKey[0] != '\0') {
        visit.isGroup = true;
        visit.lists = EHGetGroupLists(state);
        return true;
    }
    visit.lists.push_back({state, state->eventIndices, state->nrOfEventIndices});
    return true;
}

}  // namespace

void InputReaderExt::computeEventSearchWindow()
{
    // The offsets start at 0, so the window covers at least the timeline itself. An occurrence
    // shifted by +600 can lie 600 s before the start, and one shifted by -300 can lie 300 s after
    // the end: with a timeline from 0 to 10000 the search runs from -600.5 to 10300.5.
    double largestOffset = 0.0;
    double smallestOffset = 0.0;
    for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
        const IRTimelineEntry_t* entry = IRTimelineEntry[i];
        if (entry == nullptr || entry->timeType != IR_TIME_EVENT || entry->eventEntry == nullptr) {
            continue;
        }
        const double offset = referenceOffset(entry->eventEntry);
        largestOffset = std::max(largestOffset, offset);
        smallestOffset = std::min(smallestOffset, offset);
    }
    timelineStart = IRTimelineRefDate + IRTimelineStartTime;
    timelineEnd = IRTimelineRefDate + IRTimelineEndTime;
    eventSearchStart = timelineStart - largestOffset - kSearchMargin;
    eventSearchEnd = timelineEnd - smallestOffset + kSearchMargin;
}

// Every experiment and observation is looked up before the first pair is inserted, so that a
// failure leaves the timeline as it was.
bool InputReaderExt::resolveEventBasedObs()
{
    computeEventSearchWindow();
    if (eventBasedObservations.empty()) {
        return true;
    }
    WindowMap units;
    WindowMap observations;
    for (const eventBasedObs_t& observation : eventBasedObservations) {
        observationWindowList windows{observation, {}};
        if (!extractEventTimes(observation, windows.windows)) {
            return false;
        }
        units[unitKey(observation.start->observationDef)].push_back(windows);
        observations[observationKey(observation.start->observationDef)].push_back(windows);
    }
    if (!findResolvedDefinitions(units)) {
        return false;
    }
    for (auto& [key, lists] : units) {
        insertWindows(key, lists, observations);
    }
    // Only after all pairs are inserted, since createObservationPair() copies from the original
    // entries that are released here.
    removeResolvedEntries();
    return true;
}

bool InputReaderExt::findResolvedDefinitions(const WindowMap& units) const
{
    for (const auto& [key, lists] : units) {
        const std::string experimentLabel = key.substr(0, key.find('.'));
        const ExperimentDefinition* experiment = getExperiment(experimentLabel.c_str());
        if (experiment == nullptr) {
            EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE,
                                "Resolving Observation Event : Could not find experiment %s",
                                experimentLabel.c_str());
            return false;
        }
        for (const observationWindowList& list : lists) {
            const char* label = list.observation.start->observationDef->obsId;
            if (experiment->getObservationDefinition(label) == nullptr) {
                EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE,
                                    "Resolving Observation Event : Could not find observation %s", label);
                return false;
            }
        }
    }
    return true;
}

// The windows of each observation of one experiment (and module), examined by position: a
// rejected window is removed and the next one takes its position.
void InputReaderExt::insertWindows(const std::string& unitKey, std::vector<observationWindowList>& lists,
                                   const WindowMap& observations)
{
    const size_t dot = unitKey.find('.');
    const windowUnit_s unit = {unitKey.substr(0, dot),
                               dot == std::string::npos ? std::string() : unitKey.substr(dot + 1)};
    // Lists before listIndex, and positions before the current one, hold accepted windows only by
    // the time they are compared with, because each rejected window is erased at once.
    for (size_t listIndex = 0; listIndex < lists.size(); listIndex++) {
        std::vector<ObservationWindow>& windows = lists[listIndex].windows;
        // The definitions were checked to exist before any window is inserted.
        const double minimumDuration =
            findObservation(unit.experiment.c_str(), lists[listIndex].observation.start->observationDef->obsId)
                ->getMinimumDuration();
        size_t position = 0;
        while (position < windows.size()) {
            if (rejectWindow(unit, minimumDuration, lists, listIndex, position, observations)) {
                windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(position));
                continue;
            }
            // The position may also become the event number of the pair, as position + 1, so these
            // numbers run without gaps over the accepted windows: of three windows with the second
            // rejected, the remaining two have 1 and 2.
            createObservationPair(lists[listIndex].observation, windows[position], position);
            position++;
        }
    }
}

bool InputReaderExt::rejectWindow(const windowUnit_s& unit, double minimum,
                                  const std::vector<observationWindowList>& lists, size_t listIndex,
                                  size_t windowIndex, const WindowMap& observations) const
{
    // Four tests in a fixed order, the first failure deciding the message: minimum duration,
    // earlier windows of the same entry pair, earlier lists of the same unit, and the same
    // observation on other modules. A short window gives a warning and an overlap an error; either
    // way only this window is lost and the resolution goes on.
    const observationWindowList& list = lists[listIndex];
    const ObservationWindow& window = list.windows[windowIndex];
    const IRObservationDef_t* start = list.observation.start->observationDef;
    const IRObservationDef_t* end = list.observation.end->observationDef;
    if (minimum > window.second - window.first) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Minimum duration %.0f violated: Exp %s Obs %s scheduled %s to %s", minimum,
                 end->experiment, end->obsId, Utils::dateStringITL(window.first).c_str(),
                 Utils::dateStringITL(window.second).c_str());
        EHReportErrorString(0, QUOR_WARNING, QUOR_TRACE_NONE, "%s", text);
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Observation not inserted into timeline");
        return true;
    }
    const std::string scheduled = scheduledText(unit.experiment, unit.module, start->obsId, window);
    for (size_t i = 0; i < windowIndex; i++) {
        if (checkOverlappingWindows(window, list.windows[i])) {
            reportResolveError(scheduled + " overlaps with internal period " + windowText(list.windows[i]));
            return true;
        }
    }
    for (size_t other = 0; other < listIndex; other++) {
        const IRObservationDef_t* otherStart = lists[other].observation.start->observationDef;
        for (const ObservationWindow& otherWindow : lists[other].windows) {
            if (checkOverlappingWindows(window, otherWindow)) {
                const std::string with = QUORCompareLabels(otherStart->obsId, start->obsId)
                                             ? std::string("itself")
                                             : std::string("observation ") + otherStart->obsId;
                reportResolveError(scheduled + " overlaps with " + with + " from " + windowText(otherWindow));
                return true;
            }
        }
    }
    // at() finds its key because resolveEventBasedObs() enters every observation in both maps. The
    // list is in stored order and the walk stops at the observation itself, so of two conflicting
    // ones the later stored is refused, whichever unit is inserted first. Windows on the same
    // module were compared in the loop above and are skipped.
    for (const observationWindowList& other : observations.at(observationKey(start))) {
        if (other.observation.start == list.observation.start) {
            break;
        }
        if (!differentModules(start, other.observation.start->observationDef)) {
            continue;
        }
        for (const ObservationWindow& otherWindow : other.windows) {
            if (checkOverlappingWindows(window, otherWindow)) {
                reportResolveError(scheduledText(unit.experiment, "", start->obsId, window) +
                                   " overlaps with itself from " + windowText(otherWindow));
                return true;
            }
        }
    }
    return false;
}

bool InputReaderExt::checkOverlappingWindows(const ObservationWindow& first, const ObservationWindow& second) const
{
    // Strict comparisons, so windows that only touch do not overlap: 100 to 200 and 200 to 300
    // pass, while 100 to 201 and 200 to 300 conflict.
    return first.second > second.first && second.second > first.first;
}

bool InputReaderExt::extractEventTimes(const eventBasedObs_t& observation, std::vector<ObservationWindow>& windows)
{
    std::vector<double> starts;
    std::vector<double> ends;
    if (observation.start->timeType != IR_TIME_EVENT) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE,
                      "Resolving Observation Event : Cannot mix absolute time observation start with event "
                      "observation end");
        return false;
    }
    if (!getEventTimes(observation.start->eventEntry, starts)) {
        return false;
    }
    if (observation.end->timeType != IR_TIME_EVENT) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_NONE,
                      "Resolving Observation Event : Cannot mix absolute time observation end with event "
                      "observation start");
        return false;
    }
    if (!getEventTimes(observation.end->eventEntry, ends)) {
        return false;
    }
    // Pairs both lists in one pass, using each end at most once, which needs them in time order.
    // Starts 10 and 50 with ends 5, 15 and 60 skip the 5 and give 10 to 15 and 50 to 60. Starts 10
    // and 20 with ends 30 and 60 give two overlapping windows, which is left to rejectWindow().
    size_t cursor = 0;
    for (double start : starts) {
        if (cursor >= ends.size()) {
            break;
        }
        // An end at the very time of the start is taken, giving a window of length 0 that the
        // minimum-duration test then judges.
        while (cursor < ends.size() && ends[cursor] < start) {
            cursor++;
        }
        // Reached when ends were left but each of them lies before this start. The windows found
        // so far are kept and the result is still true.
        if (cursor >= ends.size()) {
            char text[QUOR_MAX_LINE_LENGTH];
            snprintf(text, sizeof(text), "Could not resolve final OBS_END for Observation %s and Event %s",
                     observation.end->observationDef->obsId, observation.end->eventEntry->eventLabel);
            EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_NONE, "Resolving Observation Event : %s", text);
            break;
        }
        windows.emplace_back(start, ends[cursor]);
        cursor++;
    }
    return true;
}

// The occurrence times (absolute, shifted by the reference's TIME_REF and delta) of the event of
// one event part; initial values are no occurrences. The states of a group are visited one after
// the other, each up to the end of the search window, and their times are then put in time order.
bool InputReaderExt::getEventTimes(const IREventEntry_t* event, std::vector<double>& times)
{
    int isActive = 0;
    int stateActive = 0;
    const bool qualified = event->hasExpItem != 0;
    // isActive receives the state value that goes with the event label; occurrences with another
    // value are left out below. The value from the second lookup is not used.
    const EHEventDef_t* definition = EventHandlerGetEventDef(event->eventLabel, &isActive);
    const EHStateItem_s* state =
        EventHandlerGetEventState(event->eventLabel, qualified ? event->experiment : nullptr,
                                  qualified ? event->item : nullptr, &stateActive);
    if (definition == nullptr || state == nullptr) {
        return false;
    }
    OccurrenceVisit visit;
    if (!chooseOccurrences(event, state, visit)) {
        return false;
    }
    // The earliest and latest of a window reference are relative to the timeline's reference date
    // and are compared with the event time before the shift.
    const bool hasWindow = event->resolveType == IR_RESOLVE_WINDOW;
    const double earliest = event->earliest + IRTimelineRefDate;
    const double latest = event->latest + IRTimelineRefDate;
    const double shift = EHGetReferenceShift(event);
    for (const EHOccurrenceList_t& list : visit.lists) {
        // Each break ends this list only and relies on its occurrences being in time order. An
        // untimed occurrence is passed over first, so its time never triggers a break.
        for (int k = 0; k < list.nrOfIndices; k++) {
            const EHEventItem_t* occurrence = EHInputEventList[list.indices[k]];
            const double eventTime = occurrence->time + EHEventRefDate;
            if (!occurrence->isTimed || eventTime < eventSearchStart) {
                continue;
            }
            if (eventTime > eventSearchEnd) {
                break;
            }
            if (hasWindow && eventTime < earliest) {
                continue;
            }
            if (hasWindow && eventTime > latest) {
                break;
            }
            if (occurrence->state != isActive) {
                continue;
            }
            const bool otherMember = visit.isGroup && list.owner != visit.ownState;
            if (visit.countMatched) {
                // The occurrences of a multi-event are reduced in the same way as the reference's
                // count: with offset 1000, an occurrence count of 2003 is compared as 3.
                const int count = visit.isMulti && visit.multiEventCount > 0
                                      ? occurrence->count % visit.multiEventCount
                                      : occurrence->count;
                if (!occurrence->hasCount || count != visit.count) {
                    continue;
                }
                // A matching count on another member of the group means that the reference names
                // the wrong sub-event; this fails the whole resolution instead of just giving no
                // window.
                if (otherMember) {
                    reportOtherSubEvent(event, visit.count, list.owner);
                    return false;
                }
            } else if (otherMember) {
                continue;
            }
            double time = eventTime + shift;
            // The search window is wider than the timeline when references have offsets, so the
            // shifted time is tested again. A time within the margin is then moved onto the bound:
            // 0.3 s before the start becomes the start itself. Times of a window reference are
            // kept as they are.
            if (!hasWindow) {
                if (time < timelineStart - kSearchMargin) {
                    continue;
                }
                if (time > timelineEnd + kSearchMargin) {
                    break;
                }
                time = std::min(std::max(time, timelineStart), timelineEnd);
            }
            times.push_back(time);
        }
    }
    if (visit.isGroup) {
        std::stable_sort(times.begin(), times.end());
    }
    return true;
}

void InputReaderExt::createObservationPair(const eventBasedObs_t& observation, const ObservationWindow& window,
                                           size_t position)
{
    // Works on copies, so that one stored pair can serve all of its windows. The event reference
    // is carried over into the plain time entry, which thus still names the event it came from.
    const double duration = window.second - window.first;
    IRTimelineEntry_t* copies[2] = {nullptr, nullptr};
    const IRTimelineEntry_t* originals[2] = {observation.start, observation.end};
    const double times[2] = {window.first, window.second};
    for (int side = 0; side < 2; side++) {
        IRTimelineEntry_t* copy = Utils::copyTimelineEntry(const_cast<IRTimelineEntry_t*>(originals[side]));
        const IREventEntry_t* event = originals[side]->eventEntry;
        IRTimeEntry_t* time = IRNewRecord<IRTimeEntry_t>();
        // Windows hold absolute times, while the entries of the engine core count from the
        // reference date.
        time->time = times[side] - IRTimelineRefDate;
        time->hasWindow = event->hasWindow;
        time->earliestDelta = event->hasWindow ? event->earliestDelta : 0.0;
        time->latestDelta = event->hasWindow ? event->latestDelta : 0.0;
        time->hasEventRef = 1;
        QUORStringCopy(time->eventLabel, sizeof(time->eventLabel), event->eventLabel);
        time->eventResolveType = event->resolveType;
        // A counted reference keeps its count. Otherwise the window's position gives the number,
        // from 1, unless the reference is not plain and has maxNr 1; then neither is set here.
        if (event->resolveType == IR_RESOLVE_COUNTED) {
            time->eventCount = event->count;
        } else if (event->resolveType == IR_RESOLVE_PLAIN || event->maxNr != 1) {
            time->hasEventNumber = 1;
            time->eventNumber = static_cast<int32_t>(position + 1);
        }
        time->eventResolve = event->resolve;
        time->eventDelta = EHGetReferenceShift(event);
        time->hasEventDelta = time->eventDelta != 0.0 ? 1 : 0;
        // The copy turns into a plain-time entry, so its own event entry is released and the
        // pointer cleared. The values needed from it were read from the original, which stays
        // intact for the next window.
        IRFreeEventEntry(copy->eventEntry);
        copy->eventEntry = nullptr;
        copy->timeType = IR_TIME_PLAIN;
        copy->timeEntry = time;
        copy->observationDef->startTime = time->time;
        copy->observationDef->duration = duration;
        copies[side] = copy;
    }
    IRAddExistingTimelineEntry(copies[0]);
    // Ties the new start to the new end instead of the original end, which removeResolvedEntries()
    // releases.
    copies[0]->observationDef->endDef = copies[1]->observationDef;
    IRAddExistingTimelineEntry(copies[1]);
}

// The original entries of every resolved observation leave the engine core's timeline.
void InputReaderExt::removeResolvedEntries()
{
    for (const eventBasedObs_t& observation : eventBasedObservations) {
        for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
            // The slots are set to null before the entries are released, so the list never holds a
            // pointer to a released entry. The list keeps its length, hence the null checks in the
            // loops over IRTimelineEntry.
            if (IRTimelineEntry[i] == observation.start || IRTimelineEntry[i] == observation.end) {
                IRTimelineEntry[i] = nullptr;
            }
        }
        IRCleanupEntry(observation.start);
        IRCleanupEntry(observation.end);
    }
    eventBasedObservations.clear();
}

bool InputReaderExt::generateObsEvents()
{
    if (!allowEventGeneration) {
        return true;
    }
    // The counters may still stand where renumberObservationEntries() left them; without going
    // back to the default, the events would carry counts that the entries do not refer to.
    resetObsEventCounters();
    for (const ITimelineInstance* instance : resultTimeline.getInstances(TIMELINE_INSTANCE_OBSERVATION)) {
        ObservationDefinition* definition =
            findObservation(instance->getExperimentLabel(), instance->getInstanceLabel());
        if (definition == nullptr) {
            continue;
        }
        const double start = instance->getExecutionTime();
        // The end event is generated only after its start: without a start no new count was taken,
        // and the end would repeat that of the observation before.
        if (addObservationEvent(*definition, definition->getEventStartLabel(), start, true)) {
            addObservationEvent(*definition, definition->getEventEndLabel(), start + instance->getDuration(), false);
        }
    }
    return true;
}

// An occurrence of the observation's event state of that label (qualified by the observation's
// experiment) at the date-time, counted with the observation's event count (incremented first
// when countUp); false when the label has no event state.
bool InputReaderExt::addObservationEvent(ObservationDefinition& definition, const std::string& label, double time,
                                         bool countUp)
{
    int isActive = 0;
    EHStateItem_s* state =
        EventHandlerGetEventState(label.c_str(), definition.getExperiment().c_str(), nullptr, &isActive);
    if (state == nullptr) {
        return false;
    }
    // Raised only after the state was found, so an observation without an event state uses up no
    // count.
    if (countUp) {
        definition.incrementEventCount();
    }
    EHEventItem_t* occurrence = EHAddInputEvent(state, 0);
    occurrence->hasCount = 1;
    occurrence->count = static_cast<int>(definition.getEventCount());
    occurrence->state = isActive;
    occurrence->isTimed = 1;
    // Stored relative to the event reference date, which getEventTimes() adds back when reading.
    occurrence->time = time - EHEventRefDate;
    return true;
}

}  // namespace quorng
