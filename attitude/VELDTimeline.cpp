/*
 * Covers the life of a timeline: loading or building it, attaching header, planning and position
 * metadata, checking and initialising it, then stepping through and querying it. Nearly all the
 * state lives in the timeline handler, and the methods here reset the messages and forward the
 * call. Loading, checking and initialising first require a valid configuration. A block or profile
 * list handed out still belongs to the handler.
 */
#include <string>

#include "BlockHandler.h"
#include "ConfigHandler.h"
#include "MessageHandlerIF.h"
#include "TimelineHandler.h"
#include "VELD.h"

namespace orvo {

bool VELD::getTimelineTimeRange(double& start, double& end) const
{
    resetMessages();
    return guarded("getTimelineTimeRange", false, [&]() { return m_timelineHandler->getTimelineTimeRange(start, end); });
}

// Replaces the timeline without reading definitions again, so definitions and predefined blocks
// must come from an earlier initialisation. If start or end is 0.0, the range is taken from the
// timeline itself.
bool VELD::loadTimeline(double start, double end, const char* text, bool checkConstraints, bool keepDefaultBlock)
{
    resetMessages();
    return guarded("loadTimeline", false, [&]() {
        if (!checkConfiguration("Impossible to initialise the module with invalid configuration")) {
            return false;
        }
        // Cleanup follows the configuration check, so an invalid configuration leaves the current
        // timeline alone. Past this point the old timeline is not restored, even if the new text
        // fails to parse.
        m_blockHandler->cleanup(true);
        m_timelineHandler->cleanup(false, keepDefaultBlock);
        // The three nulls make readDocuments skip everything but the timeline, then validate the
        // blocks. The environment is initialised only if that succeeds.
        return readDocuments(nullptr, nullptr, nullptr, text, FDXmlParser::PO_PTR_DOCUMENT) &&
               setTimelineTimeRangeAndInitEnvironment(start, end, checkConstraints);
    });
}

// The two zeros select the range found in the timeline, and the default block is not asked to be
// kept.
bool VELD::loadTimeline(const char* text, bool checkConstraints)
{
    return loadTimeline(0.0, 0.0, text, checkConstraints, false);
}

// Starts an empty timeline over a chosen range. It neither checks the timeline nor initialises the
// environment, unlike loadTimeline.
void VELD::setTimelineTimeRange(double start, double end)
{
    resetMessages();
    runGuarded("setTimelineTimeRange", [&]() {
        // The cleanup comes first so that the new range is set on a cleaned timeline.
        m_timelineHandler->cleanup(true, false);
        m_timelineHandler->setTimelineTimeRange(start, end);
    });
}

bool VELD::insertPointingBlock(PointingBlock& entry)
{
    resetMessages();
    return guarded("insertPointingBlock", false, [&]() { return m_timelineHandler->insertPointingBlock(entry); });
}

bool VELD::deleteSlewBlocks()
{
    resetMessages();
    return guarded("deleteSlewBlocks", false, [&]() { return m_timelineHandler->deleteSlewBlocks(); });
}

bool VELD::deleteObservationBlocks()
{
    resetMessages();
    return guarded("deleteObservationBlocks", false, [&]() { return m_timelineHandler->deleteObservationBlocks(); });
}

bool VELD::isTimelineEmpty()
{
    resetMessages();
    return guarded("isTimelineEmpty", false, [&]() { return m_timelineHandler->isTimelineEmpty(); });
}

// A later loadTimeline decides through keepDefaultBlock whether this default should be kept; the
// short overload passes false.
bool VELD::setDefaultBlockDef(BlockDefinition& definition)
{
    resetMessages();
    return guarded("setDefaultBlockDef", false, [&]() { return m_timelineHandler->setDefaultBlockDef(definition); });
}

void VELD::resetDefaultBlockDef()
{
    resetMessages();
    runGuarded("resetDefaultBlockDef", [&]() { m_timelineHandler->resetDefaultBlockDef(); });
}

// The five strings have the same type, so a wrong order compiles unnoticed.
// updateTimelineHeaderMetadata takes the identical list, and the handler decides how the two calls
// differ.
void VELD::setTimelineHeaderMetadata(bool present, const std::string& kadlFileName, const std::string& ptslFileName,
                                     const std::string& fecsFileName, const std::string& icdVersion,
                                     const std::string& planningEnvironment, const std::vector<std::string>& comments)
{
    resetMessages();
    runGuarded("setTimelineHeaderMetadata", [&]() {
        m_timelineHandler->setHeaderMetadata(present, kadlFileName, ptslFileName, fecsFileName, icdVersion,
                                             planningEnvironment, comments);
    });
}

void VELD::updateTimelineHeaderMetadata(bool present, const std::string& kadlFileName,
                                        const std::string& ptslFileName, const std::string& fecsFileName,
                                        const std::string& icdVersion, const std::string& planningEnvironment,
                                        const std::vector<std::string>& comments)
{
    resetMessages();
    runGuarded("updateTimelineHeaderMetadata", [&]() {
        m_timelineHandler->updateHeaderMetadata(present, kadlFileName, ptslFileName, fecsFileName, icdVersion,
                                                planningEnvironment, comments);
    });
}

void VELD::resetTimelineHeaderMetadata()
{
    resetMessages();
    runGuarded("resetTimelineHeaderMetadata", [&]() { m_timelineHandler->resetHeaderMetadata(); });
}

void VELD::setTimelinePlanningMetadata(const std::vector<TimelineDefinitions::MTPMetadata_s>& metadata)
{
    resetMessages();
    runGuarded("setTimelinePlanningMetadata", [&]() { m_timelineHandler->setPlanningMetadata(metadata); });
}

// Unlike setTimelinePlanningMetadata, this returns a result, so callers should be ready for the
// update to be refused.
bool VELD::updateTimelinePlanningMetadata(const std::vector<TimelineDefinitions::MTPMetadata_s>& metadata)
{
    resetMessages();
    return guarded("updateTimelinePlanningMetadata", false,
                   [&]() { return m_timelineHandler->updatePlanningMetadata(metadata); });
}

void VELD::resetTimelinePlanningMetadata()
{
    resetMessages();
    runGuarded("resetTimelinePlanningMetadata", [&]() { m_timelineHandler->resetPlanningMetadata(); });
}

// Sets the list in the same handler from which getTimelinePositionMetadata returns its pointer.
void VELD::setTimelinePositionMetadata(const std::vector<TimelineDefinitions::PositionError_s>& metadata)
{
    resetMessages();
    runGuarded("setTimelinePositionMetadata", [&]() { m_timelineHandler->setPositionMetadata(metadata); });
}

void VELD::resetTimelinePositionMetadata()
{
    resetMessages();
    runGuarded("resetTimelinePositionMetadata", [&]() { m_timelineHandler->resetPositionMetadata(); });
}

bool VELD::checkTimeline(bool checkConstraints)
{
    resetMessages();
    return guarded("checkTimeline", false, [&]() {
        // With an invalid configuration the && stops here, and the timeline is not examined.
        return checkConfiguration("Impossible to initialise the module with invalid configuration") &&
               m_timelineHandler->checkTimeline(checkConstraints);
    });
}

// Pass true for fullProfiles if the timeline is to be written to a SPICE kernel, because
// writeTimelineToSPICE refuses a timeline without full profiles.
bool VELD::initTimeline(bool fullProfiles, ProgressHandlerIF* progress, bool insertSlots)
{
    resetMessages();
    return guarded("initTimeline", false, [&]() {
        return checkConfiguration("Impossible to initialise the module with invalid configuration") &&
               m_timelineHandler->initTimeline(fullProfiles, progress, insertSlots);
    });
}

// The attitude comes back through data, so use it only when the result is true. The last argument
// to the handler is fixed at true and is not the caller's choice.
bool VELD::updateTimeline(double time, TimelineDefinitions::CheckType_e checkType,
                          TimelineDefinitions::AttitudeData_s& data)
{
    resetMessages();
    return guarded("updateTimeline", false,
                   [&]() { return m_timelineHandler->updateTimeline(time, checkType, data, true); });
}

bool VELD::getTimelineNeedsResolving() const
{
    resetMessages();
    return guarded("getTimelineNeedsResolving", false, [&]() { return m_timelineHandler->getTimelineNeedsResolving(); });
}

bool VELD::getTimelineRuntimeError() const
{
    resetMessages();
    return guarded("getTimelineRuntimeError", false, [&]() { return m_timelineHandler->getTimelineRuntimeError(); });
}

// Gives two answers: the result tells whether the timeline is initialised, and fullProfiles
// whether full profiles were generated. True with fullProfiles false is therefore a valid
// combination.
bool VELD::getTimelineIsInitialised(bool& fullProfiles) const
{
    resetMessages();
    return guarded("getTimelineIsInitialised", false,
                   [&]() { return m_timelineHandler->getTimelineIsInitialised(fullProfiles); });
}

int VELD::getNrOfTimelineBlocks() const
{
    resetMessages();
    return guarded("getNrOfTimelineBlocks", 0, [&]() { return m_timelineHandler->getNrOfPointingBlocks(); });
}

PointingBlock* VELD::getTimelineBlock(int index) const
{
    resetMessages();
    // Indices start at zero: with 3 blocks, 0 to 2 are accepted while -1 and 3 are reported and
    // give null. An empty timeline refuses every index.
    if (index < 0 || index >= m_timelineHandler->getNrOfPointingBlocks()) {
        m_reporter->reportError("Timeline block index " + std::to_string(index) + " out of range", 0.0);
        return nullptr;
    }
    // The pointer leads to the handler's own block, so changes made through it affect the
    // timeline. Do not delete it, or keep it across calls that clean up or alter the timeline.
    return &m_timelineHandler->getPointingBlock(index);
}

// Returns a reference to the handler's list, not a copy, so its content follows later changes to
// the timeline.
const AttitudeProfileList& VELD::getTimelineAttitudeProfiles() const
{
    resetMessages();
    return m_timelineHandler->getAttitudeProfiles();
}

} // namespace orvo
