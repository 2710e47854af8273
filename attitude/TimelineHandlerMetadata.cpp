// The timeline handler's header, planning-period and position-error metadata, and the texts
// of its messages.
#include <iostream>
#include <stdexcept>

#include "BlockHandler.h"
#include "EnvironmentHandler.h"
#include "ExtEventInstance.h"
#include "ExtEventTimeline.h"
#include "ModuleRegistryIF.h"
#include "TimeUtils.h"
#include "TimelineHandler.h"

namespace orvo {

// Takes over each argument as given, so an empty one empties its field; updateHeaderMetadata keeps
// the old value instead.
void TimelineHandler::setHeaderMetadata(bool present, const std::string& kadlFileName,
                                        const std::string& ptslFileName, const std::string& fecsFileName,
                                        const std::string& icdVersion, const std::string& planningEnvironment,
                                        const std::vector<std::string>& comments)
{
    m_header.present = present;
    m_header.kadlFileName = kadlFileName;
    m_header.ptslFileName = ptslFileName;
    m_header.fecsFileName = fecsFileName;
    m_header.icdVersion = icdVersion;
    m_header.planningEnvironment = planningEnvironment;
    m_header.comments = comments;
}

namespace {

// Empty means not given: with 1.6 stored, an empty value leaves 1.6. A field can therefore not be
// cleared this way.
void replaceWhenGiven(std::string& field, const std::string& value)
{
    if (!value.empty()) {
        field = value;
    }
}

} // namespace

// The present flag is taken over in any case. Comments are replaced as a whole list, not added to
// the old ones.
void TimelineHandler::updateHeaderMetadata(bool present, const std::string& kadlFileName,
                                           const std::string& ptslFileName, const std::string& fecsFileName,
                                           const std::string& icdVersion, const std::string& planningEnvironment,
                                           const std::vector<std::string>& comments)
{
    m_header.present = present;
    replaceWhenGiven(m_header.kadlFileName, kadlFileName);
    replaceWhenGiven(m_header.ptslFileName, ptslFileName);
    replaceWhenGiven(m_header.fecsFileName, fecsFileName);
    replaceWhenGiven(m_header.icdVersion, icdVersion);
    replaceWhenGiven(m_header.planningEnvironment, planningEnvironment);
    if (!comments.empty()) {
        m_header.comments = comments;
    }
}

void TimelineHandler::resetHeaderMetadata()
{
    m_header.present = false;
    m_header.kadlFileName.clear();
    m_header.ptslFileName.clear();
    m_header.fecsFileName.clear();
    // The version goes back to a default value, not to an empty text.
    m_header.icdVersion = "1.6";
    m_header.comments.clear();
}

// New metadata voids the earlier check, and initTimeline refuses to run until m_timelineChecked is
// set again.
void TimelineHandler::setPlanningMetadata(const std::vector<TimelineDefinitions::MTPMetadata_s>& metadata)
{
    m_mtpMetadata = metadata;
    m_timelineChecked = false;
}

void TimelineHandler::resetPlanningMetadata()
{
    m_mtpMetadata.clear();
    m_timelineChecked = false;
}

// The offsets are kept by the environment handler, not here. Without a handler they are dropped,
// yet the timeline still has to be checked again.
void TimelineHandler::setPositionMetadata(const std::vector<TimelineDefinitions::PositionError_s>& metadata)
{
    if (m_environmentHandler != nullptr) {
        m_environmentHandler->setPositionMetadata(metadata);
    }
    m_timelineChecked = false;
}

void TimelineHandler::resetPositionMetadata()
{
    if (m_environmentHandler != nullptr) {
        m_environmentHandler->resetPositionMetadata();
    }
    m_timelineChecked = false;
}

// The result is a reference, so the case without a handler needs an empty list that outlives the
// call; callers can loop over it without testing for the handler.
const std::vector<TimelineDefinitions::PositionError_s>& TimelineHandler::getPositionMetadata() const
{
    static const std::vector<TimelineDefinitions::PositionError_s> none;
    return m_environmentHandler != nullptr ? m_environmentHandler->getPositionMetadata() : none;
}

// Prefers a time relative to an event and falls back to the absolute time when that fails, so an
// unknown event state does not cost the caller its text. An empty state asks for the absolute time
// directly.
std::string TimelineHandler::formatBlockTime(double time, const std::string& eventState) const
{
    if (eventState.empty()) {
        return formatBlockInAbsTime(time);
    }
    try {
        return formatBlockInRelTime(time, eventState);
    } catch (const std::runtime_error& error) {
        std::cout << "re.whar" << error.what() << std::endl;
    }
    return formatBlockInAbsTime(time);
}

// Gives the offset from the closest event in brackets after the state: time 5000 with the event at
// 4400 formats 600. Throws std::runtime_error when there is no event timeline, no matching event
// or the offset cannot be formatted; formatBlockTime catches this.
std::string TimelineHandler::formatBlockInRelTime(double time, const std::string& eventState) const
{
    ExtEventTimeline* events = m_moduleRegistry->getExtEventTimeline();
    ExtEventInstance event;
    if (events == nullptr || !events->getClosestEventByQuorState(time, eventState, event)) {
        throw std::runtime_error("Could not find closest event " + eventState);
    }
    std::string text;
    if (!TimeUtils::formatRelativeTime(time - event.getEventTime(), text, TimeUtils::NO_USE_MSECS,
                                       TimeUtils::NO_USE_SIGN, TimeUtils::USE_DOY)) {
        throw std::runtime_error("Could not format event delta time for event " + eventState);
    }
    return eventState + "(" + text + ")";
}

std::string TimelineHandler::formatBlockInAbsTime(double time) const
{
    std::string text;
    TimeUtils::formatAbsoluteTime(time, text, TimeUtils::NO_USE_MSECS, TimeUtils::NO_USE_ZULU);
    return text;
}

std::string TimelineHandler::veldTime2Date(double time) const { return formatBlockInAbsTime(time); }

// Null stands for both a missing block handler and a failed resolution, so callers have to test
// for it.
BlockDefinition* TimelineHandler::resolveEntry(const PointingBlock& entry) const
{
    BlockDefinition* definition = nullptr;
    if (m_blockHandler == nullptr || !m_blockHandler->resolvePointingBlock(entry, definition)) {
        return nullptr;
    }
    return definition;
}

// The message carries the block's end time, the moment at which a slew after it begins. If entry
// is null or cannot be resolved, a general message takes the place of the given text.
void TimelineHandler::reportInfoWithBlockData(const std::string& text, const PointingBlock* entry) const
{
    const BlockDefinition* definition = entry != nullptr ? resolveEntry(*entry) : nullptr;
    if (definition == nullptr) {
        m_messages.reportInfo("When resolving pointing block", 0.0);
        return;
    }
    double start = 0.0;
    double end = 0.0;
    entry->getTimeRange(&start, &end, nullptr);
    m_messages.reportInfo(text, definition, end);
}

} // namespace orvo
