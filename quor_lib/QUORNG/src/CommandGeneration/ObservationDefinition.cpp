/*
 * Holds what is known of one observation and derives its minimum duration, its deltas and its
 * event labels. Setters and add methods store their input without checking it.
 * calculateMinDuration walks the timeline entries from both ends of the observation and, besides
 * the duration, may widen the stored delta start and end. finaliseObservation builds the event
 * name and labels from the affixes and then checks that computed parameters and profiles name
 * existing parameters, so affixes, parameters and profiles have to be in place before it runs.
 * What the checks find goes to the logger.
 */
#include "ObservationDefinition.h"

#include <algorithm>
#include <cmath>

#include "ActivityDefinition.h"
#include "ConfigReader.h"
#include "ExperimentDefinition.h"
#include "InputReaderExt.h"
#include "ObsValueImpl.h"

namespace quorng {

namespace {

// Event labels of the engine core hold at most this many characters.
const size_t EVENT_LABEL_MAX = 39;

// Below this a delta counts as not given by the user.
const double NO_USER_DELTA = 1e-6;

// True for entries timed from the observation start, whether untagged or tagged with the start. An
// entry without a time is on neither side, and one with some other tag adds nothing to the
// duration estimate.
bool isStartSideEntry(const IRTimelineEntry_t* entry)
{
    return entry->timeEntry != nullptr &&
           (entry->timeType == IR_TIME_PLAIN || (entry->timeType == IR_TIME_TAGGED && entry->tag == IR_TAG_START));
}

bool isEndTaggedEntry(const IRTimelineEntry_t* entry)
{
    return entry->timeEntry != nullptr && entry->timeType == IR_TIME_TAGGED && entry->tag == IR_TAG_END;
}

}  // namespace

ObservationDefinition::ObservationDefinition(const std::string& label) : TimelineEntryDefinition(label) {}

void ObservationDefinition::setObsDefFileName(const std::string& fileName)
{
    m_fileName = fileName;
}

std::string ObservationDefinition::getObsDefFileName() const
{
    return m_fileName;
}

void ObservationDefinition::setVersion(const std::string& version)
{
    m_version = version;
}

std::string ObservationDefinition::getVersion() const
{
    return m_version;
}

void ObservationDefinition::setParentSegment(const std::string& segment)
{
    m_parentSegment = segment;
}

std::string ObservationDefinition::getParentSegment() const
{
    return m_parentSegment;
}

void ObservationDefinition::setTimelinePlugin(const std::string& function)
{
    m_timelinePlugin = function;
}

std::string ObservationDefinition::getTimelinePlugin() const
{
    return m_timelinePlugin;
}

void ObservationDefinition::setPTRPlugin(const std::string& function)
{
    m_ptrPlugin = function;
}

std::string ObservationDefinition::getPTRPlugin() const
{
    return m_ptrPlugin;
}

void ObservationDefinition::setDeltaStart(double delta)
{
    m_deltaStart = delta;
}

void ObservationDefinition::setDeltaEnd(double delta)
{
    m_deltaEnd = delta;
}

// May differ from the value that was set: calculateMinDuration moves it to an earlier time when an
// entry lies before it.
double ObservationDefinition::getDeltaStart() const
{
    return m_deltaStart;
}

double ObservationDefinition::getDeltaEnd() const
{
    return m_deltaEnd;
}

void ObservationDefinition::setDefaultObsPTRSnippet(const std::string& id)
{
    m_defaultSnippetId = id;
}

// Ids are not compared here. Adding may reallocate the vector, so pointers obtained from
// getObsPTRSnippet must not be kept across this call.
void ObservationDefinition::addObsPTRSnippet(ObsPTRSnippet snippet)
{
    m_snippets.push_back(std::move(snippet));
}

bool ObservationDefinition::hasObsPTRSnippet(const std::string& id) const
{
    return getObsPTRSnippet(id) != nullptr;
}

const ObsPTRSnippet* ObservationDefinition::getObsPTRSnippet(const std::string& id) const
{
    // The first match wins, so a later snippet with the same id can be reached through
    // getObsPTRSnippets but not by its id.
    for (const ObsPTRSnippet& snippet : m_snippets) {
        if (snippet.getId() == id) {
            return &snippet;
        }
    }
    return nullptr;
}

// The snippet found by the constant lookup, which the definition holds as its own.
ObsPTRSnippet* ObservationDefinition::getObsPTRSnippet(const std::string& id)
{
    // The cast to const selects the other overload; without it this method would call itself
    // forever. Removing const from the result is allowed because the object is not const here.
    return const_cast<ObsPTRSnippet*>(static_cast<const ObservationDefinition*>(this)->getObsPTRSnippet(id));
}

std::string ObservationDefinition::getDefaultObsPTRSnippetId() const
{
    return m_defaultSnippetId;
}

int ObservationDefinition::getNrOfObsPTRSnippets() const
{
    return static_cast<int>(m_snippets.size());
}

std::vector<ObsPTRSnippet> ObservationDefinition::getObsPTRSnippets() const
{
    return m_snippets;
}

void ObservationDefinition::setWriteObsInPTRComments(bool write)
{
    m_writeObsInPTRComments = write;
}

bool ObservationDefinition::getWriteObsInPTRComments() const
{
    return m_writeObsInPTRComments;
}

void ObservationDefinition::addPowerProfileDefinition(const ProfileDefinition& profile)
{
    m_powerProfiles.push_back(profile);
}

void ObservationDefinition::addDataRateProfileDefinition(const ProfileDefinition& profile)
{
    m_dataRateProfiles.push_back(profile);
}

void ObservationDefinition::addDataVolumeProfileDefinition(const ProfileDefinition& profile)
{
    m_dataVolumeProfiles.push_back(profile);
}

// Hands out the stored list itself, so the caller's changes take effect in this definition and are
// seen by checkProfiles.
std::vector<ProfileDefinition>& ObservationDefinition::getPowerProfileDefList()
{
    return m_powerProfiles;
}

std::vector<ProfileDefinition>& ObservationDefinition::getDataRateProfileDefList()
{
    return m_dataRateProfiles;
}

std::vector<ProfileDefinition>& ObservationDefinition::getDataVolumeProfileDefList()
{
    return m_dataVolumeProfiles;
}

void ObservationDefinition::addComputedParameter(const DRComputedParam_t& step)
{
    m_computedParams.push_back(step);
}

const std::vector<DRComputedParam_t>& ObservationDefinition::getComputedParams() const
{
    return m_computedParams;
}

// Replaced by finaliseObservation when events are generated; otherwise the label set here stays.
void ObservationDefinition::setEventStartLabel(const std::string& label)
{
    m_eventStartLabel = label;
}

void ObservationDefinition::setEventEndLabel(const std::string& label)
{
    m_eventEndLabel = label;
}

std::string ObservationDefinition::getEventStartLabel() const
{
    return m_eventStartLabel;
}

std::string ObservationDefinition::getEventEndLabel() const
{
    return m_eventEndLabel;
}

std::string ObservationDefinition::getEventName() const
{
    return m_eventName;
}

// Has to be set before finaliseObservation, which joins it to the event name; a later change does
// not reach the label already built.
void ObservationDefinition::setEventStartAffix(const std::string& affix)
{
    m_eventStartAffix = affix;
}

void ObservationDefinition::setEventEndAffix(const std::string& affix)
{
    m_eventEndAffix = affix;
}

std::string ObservationDefinition::getEventStartAffix() const
{
    return m_eventStartAffix;
}

std::string ObservationDefinition::getEventEndAffix() const
{
    return m_eventEndAffix;
}

uint64_t ObservationDefinition::getEventCount() const
{
    return m_eventCount;
}

void ObservationDefinition::setEventCount(unsigned long count)
{
    m_eventCount = count;
}

void ObservationDefinition::resetEventCount(unsigned long start)
{
    m_eventCount = start;
}

void ObservationDefinition::incrementEventCount()
{
    m_eventCount++;
}

bool ObservationDefinition::shouldGenerateEvents() const
{
    return InputReaderExt::Instance()->getAllowEventDefGeneration();
}

// Builds a new map of newly allocated values at each call. This object keeps no pointer to them,
// so the caller has to delete them. Parameters without a value are left out, so a missing key does
// not mean that the parameter is undefined.
std::map<std::string, QUORValue*> ObservationDefinition::getParameters() const
{
    std::map<std::string, QUORValue*> values;
    for (int i = 0; i < getNrOfParameters(); i++) {
        DRParameterCall_t* parameter = getParameter(i);
        if (!parameter->hasValue || parameter->value == nullptr) {
            continue;
        }
        QUORValue* value = new ObsValueImpl();
        QUORValueImpl::setDataValue(value, parameter->value);
        // For a new name the slot starts as null and the delete does nothing. If a name occurs
        // twice, the earlier value is freed and the later one kept.
        QUORValue*& slot = values[parameter->name];
        delete slot;
        slot = value;
    }
    return values;
}

// Adds the latest start-side time to the distance of the earliest end-tagged time from the end.
// With entries up to 120 after the start and one at -30 from the end the estimate is 150. A
// minimum is raised but not lowered: a user minimum of 100 becomes 150 with a warning, one of 200
// stays. The activity definitions should be loaded before, as unknown ones count with duration 0.
void ObservationDefinition::calculateMinDuration()
{
    const double maxStart = startSideMinimum();
    // endSideMinimum answers 0 or a negative time, so the absolute value is the length needed
    // before the end. Both helpers also update the deltas, so they must run even where the
    // estimate is not used.
    const double estimate = std::fabs(endSideMinimum()) + maxStart;
    if (hasUserDefinedMinDuration()) {
        if (estimate > getMinimumDuration()) {
            m_logger.logWarning("Observation label " + getLabel() +
                                " has an estimated miniumum duration (calculated from content) greater than user "
                                "specified");
            setUserDefinedMinDuration(estimate);
        }
    } else if (estimate > getMinimumDuration()) {
        setMinimumDuration(estimate);
    }
}

void ObservationDefinition::checkComputedParams()
{
    // Later steps may carry an operator in the result field, but the first may not. For steps that
    // do, the loop below skips the lookup of the result, as an operator is not a parameter name.
    if (!m_computedParams.empty() && m_computedParams.front().resultIsOperator != 0) {
        m_logger.logError("Observation " + getLabel() + ": First item of the first computed parameter may not be an "
                          "operator");
    }
    // Goes on after an error, so that one run logs the problems of all steps.
    for (const DRComputedParam_t& step : m_computedParams) {
        if (step.resultIsOperator == 0 && getParameter(step.result) == nullptr) {
            m_logger.logError("Computed parameter " + std::string(step.result) + " does not exist in observation " +
                              getLabel());
        }
        checkOperand(step.operand1, step.operand1IsNumber);
        checkOperand(step.operand2, step.operand2IsNumber);
    }
}

void ObservationDefinition::checkProfiles()
{
    checkProfileList(m_powerProfiles, "Power Profile parameter ");
    checkProfileList(m_dataRateProfiles, "Data Rate Profile parameter ");
    checkProfileList(m_dataVolumeProfiles, "Data Volume Profile parameter ");
}

// Answers true whatever the checks below log, so the result does not tell whether errors were
// found.
bool ObservationDefinition::finaliseObservation()
{
    if (shouldGenerateEvents()) {
        std::string base = std::string(CRGetExperimentMnemonic(getExperiment().c_str())) + "_" + getLabel();
        // The longer affix decides, so that both labels fit while sharing one base. With affixes
        // of 6 and 4 characters and a base of 36, 42 exceeds 39: the base is cut to 33 and the
        // labels get 39 and 37 characters.
        const size_t affixLength = std::max(m_eventStartAffix.size(), m_eventEndAffix.size());
        if (base.size() + affixLength > EVENT_LABEL_MAX) {
            // The sizes are unsigned, so subtracting an affix longer than the limit would wrap to
            // a huge number; the comparison gives an empty base instead.
            base.resize(affixLength < EVENT_LABEL_MAX ? EVENT_LABEL_MAX - affixLength : 0);
            m_logger.logWarning("Observation label " + getLabel() + " exceeds event label limit, event name truncated");
        }
        // The name is the truncated base without affixes, so it stays the common beginning of both
        // labels.
        m_eventName = base;
        m_eventStartLabel = base + m_eventStartAffix;
        m_eventEndLabel = base + m_eventEndAffix;
    }
    checkComputedParams();
    checkProfiles();
    return true;
}

// Entries before the observation start extend the delta start; answers the latest start-side
// time (an activity counting with its minimum duration).
double ObservationDefinition::startSideMinimum()
{
    double maxStart = 0.0;
    double limit = m_deltaStart;
    // Starting as true mutes the warning when the user gave no delta start, since there is then
    // nothing to exceed. Otherwise the flag limits it to one warning per run, however many entries
    // lie outside.
    bool warned = std::fabs(m_deltaStart) < NO_USER_DELTA;
    for (int i = 0; i < getNrOfTimelineEntries(); i++) {
        const IRTimelineEntry_t* entry = getTimelineEntry(i);
        if (!isStartSideEntry(entry)) {
            continue;
        }
        // An entry at 100 that calls an activity of at least 60 needs the observation to last
        // until 160.
        const double time = entry->timeEntry->time + activityMinimumDuration(entry);
        maxStart = std::max(maxStart, time);
        // The test against 0 matters for a positive delta start: with a delta of 10, an entry at 5
        // leaves it unchanged. With a delta of -60, entries without an activity at -90 and -120
        // move it to -120.
        if (time < 0.0 && time < limit) {
            limit = time;
            if (!warned) {
                m_logger.logWarning("Observation " + getLabel() + " of Experiment " + getExperiment() +
                                    "  has a timeline action that exceeds the user defined delta start time");
                warned = true;
            }
        }
    }
    // Stored even without a change; a repeated run with the same entries begins at the widened
    // value and neither moves it nor warns again.
    m_deltaStart = limit;
    return maxStart;
}

// Entries tagged to the observation end beyond it extend the delta end; answers the earliest
// end-tagged time (at most 0).
double ObservationDefinition::endSideMinimum()
{
    // Starting at 0 means that no end-tagged entries, or just ones after the end, add nothing to
    // the duration.
    double minEnd = 0.0;
    double limit = m_deltaEnd;
    bool warned = std::fabs(m_deltaEnd) < NO_USER_DELTA;
    for (int i = 0; i < getNrOfTimelineEntries(); i++) {
        const IRTimelineEntry_t* entry = getTimelineEntry(i);
        if (!isEndTaggedEntry(entry)) {
            continue;
        }
        const double time = entry->timeEntry->time;
        minEnd = std::min(minEnd, time);
        // The mirror image of the start side: with a delta end of 30, an entry at 45 moves it to
        // 45, while one at 20 lies within it. A negative time does not touch the delta but counts
        // for the minimum.
        if (time > 0.0 && time > limit) {
            limit = time;
            if (!warned) {
                m_logger.logWarning("Observation " + getLabel() + " of Experiment " + getExperiment() +
                                    "  has a timeline action that exceeds the user defined delta end time");
                warned = true;
            }
        }
    }
    m_deltaEnd = limit;
    return minEnd;
}

// The minimum duration of the activity an entry calls; 0 for other entries and for activities
// without a known definition.
double ObservationDefinition::activityMinimumDuration(const IRTimelineEntry_t* entry) const
{
    if (entry->requestType != IR_REQUEST_ACTIVITY || entry->activityDef == nullptr) {
        return 0.0;
    }
    // The entry holds just names, so the definition is looked up in the shared reader at each
    // call. A missing experiment or activity gives 0 without a message, which makes the estimate
    // smaller.
    const ExperimentDefinition* experiment = InputReaderExt::Instance()->getExperiment(entry->activityDef->experiment);
    const ActivityDefinition* activity =
        experiment != nullptr ? experiment->getActivityDefinition(entry->activityDef->activity) : nullptr;
    return activity != nullptr ? activity->getMinimumDuration() : 0.0;
}

// A number operand needs no lookup; any other has to name a parameter of this observation.
void ObservationDefinition::checkOperand(const char* operand, int isNumber)
{
    if (isNumber == 0 && getParameter(operand) == nullptr) {
        m_logger.logError("Parameter " + std::string(operand) + " (used in computed parameter) does not exist in "
                          "observation " + getLabel());
    }
}

void ObservationDefinition::checkProfileList(const std::vector<ProfileDefinition>& profiles, const std::string& kind)
{
    for (const ProfileDefinition& profile : profiles) {
        for (const ProfilePair& point : profile.points) {
            // Literal points carry their value themselves; the text of the others is taken as a
            // parameter name. Each unknown name is logged, with the kind telling which of the
            // three lists it came from.
            if (!point.literal && getParameter(point.valueText.c_str()) == nullptr) {
                m_logger.logError(kind + point.valueText + " does not exist in observation " + getLabel());
            }
        }
    }
}

}  // namespace quorng
