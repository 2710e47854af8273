/*
 * Fills, checks and initialises the generator's timeline and reads it back. Most operations follow
 * one pattern: call the generator, then printMessages, whose severity decides the answer, since
 * the generator's findings arrive as buffered messages. Loading from a file goes through reading,
 * checking and initialising in that order. Block definitions made from text stay with the wrapper,
 * because the generator's blocks and its default block refer to them.
 */
#include <algorithm>
#include <new>

#include "BlockDefinition.h"
#include "PointingBlock.h"
#include "VeldInterface.h"

namespace {

// The one planning period (number 1) of a timeline built or checked by the wrapper.
std::vector<orvo::TimelineDefinitions::MTPMetadata_s> onePlanningPeriod(double start, double end)
{
    orvo::TimelineDefinitions::MTPMetadata_s period;
    period.named = false;
    period.number = 1;
    period.startTime = start;
    period.endTime = end;
    period.defaultInclude = false;
    period.hasVstpMetadata = false;
    return {period};
}

} // namespace

int VeldInterface::initTimeline(double start, double end)
{
    m_generator.initEnvironmentHandler(start, end);
    m_generator.setCheckPtrIcdVersion(false);
    m_generator.setTimelineTimeRange(start, end);
    // The planning period covers exactly the range set just above.
    m_generator.setTimelinePlanningMetadata(onePlanningPeriod(start, end));
    return 0;
}

int VeldInterface::setDefaultBlock(std::string blockText)
{
    // The pointer is remembered so that buildTimeline can install the same definition again.
    m_defaultBlockDefinition = &newBlockDefinition(blockText);
    m_generator.setDefaultBlockDef(*m_defaultBlockDefinition);
    return 0;
}

int VeldInterface::insertTimelineBlock(std::string blockText, double start, double end)
try {
    orvo::BlockDefinition& definition = newBlockDefinition(blockText);
    // Printing at this point separates errors in the block text from those of the insertion below.
    if (printMessages() >= orvo::MessageDefinitions::MS_ERROR) {
        // The definition just made is the last one kept, and no block refers to it yet, so it can
        // be dropped.
        m_definitions.pop_back();
        return -1;
    }
    // The block takes the address of the definition, which is why the definition has to stay in
    // the wrapper once the block is inserted.
    orvo::PointingBlock block(&definition, start, end, nullptr);
    m_generator.insertPointingBlock(block);
    return printMessages() >= orvo::MessageDefinitions::MS_ERROR ? -1 : 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int VeldInterface::checkTimeline(orvo::ProgressHandlerIF* progress)
try {
    logMessage(MessageInstance::SEVERITY_INFO, "Checking Attitude Timeline");
    m_generator.checkTimeline(false);
    // Stricter than loadTimeline: a mere warning stops here, where loading stops only at an Error
    // or worse.
    if (printMessages() > 0) {
        return -2;
    }
    logMessage(MessageInstance::SEVERITY_INFO, "Initializing Attitude Timeline");
    m_generator.initTimeline(true, progress, false);
    if (printMessages() > 0) {
        return -3;
    }
    double start = 0.0;
    double end = 0.0;
    // The range is read back from the generator after the initialisation, so the planning period
    // matches the timeline as it now stands.
    m_generator.getTimelineTimeRange(start, end);
    m_generator.updateTimelinePlanningMetadata(onePlanningPeriod(start, end));
    return 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-2);
}

int VeldInterface::loadTimeline(const std::string& timelineFile, orvo::ProgressHandlerIF* progress)
try {
    m_generator.setCheckPtrIcdVersion(false);
    logMessage(MessageInstance::SEVERITY_INFO, "Loading Attitude Timeline");
    const char* timeline = nullptr;
    if (!readInputText(timelineFile, timeline)) {
        return -1;
    }
    m_generator.loadTimeline(timeline, false);
    // Each stage works on the result of the one before, so this version stops at the first that
    // fails, and the code tells which one it was.
    if (printMessages() >= orvo::MessageDefinitions::MS_ERROR) {
        return -1;
    }
    logMessage(MessageInstance::SEVERITY_INFO, "Checking Attitude Timeline");
    m_generator.checkTimeline(false);
    if (printMessages() >= orvo::MessageDefinitions::MS_ERROR) {
        return -2;
    }
    logMessage(MessageInstance::SEVERITY_INFO, "Initializing Attitude Timeline");
    m_generator.initTimeline(true, progress, false);
    return printMessages() >= orvo::MessageDefinitions::MS_ERROR ? -3 : 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int VeldInterface::loadTimeline(const std::string& timelineFile, const std::string&, const std::string&,
                                orvo::ProgressHandlerIF* progress)
try {
    m_generator.setCheckPtrIcdVersion(false);
    logMessage(MessageInstance::SEVERITY_INFO, "Loading Timeline " + timelineFile);
    const char* timeline = nullptr;
    if (!readInputText(timelineFile, timeline)) {
        return -1;
    }
    m_generator.loadTimeline(timeline, false);
    // The worst status of the three stages is carried along, so an Error in loading still gives -1
    // when checking and initialising report nothing. The later stages run regardless, and their
    // messages are printed too.
    int status = printMessages();
    logMessage(MessageInstance::SEVERITY_INFO, "Checking Timeline");
    m_generator.checkTimeline(false);
    status = std::max(status, printMessages());
    logMessage(MessageInstance::SEVERITY_INFO, "Initalizing Timeline");
    m_generator.initTimeline(true, progress, false);
    status = std::max(status, printMessages());
    return status >= orvo::MessageDefinitions::MS_ERROR ? -1 : 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

int VeldInterface::buildTimeline(std::string, const std::vector<std::string>&)
try {
    m_generator.timelinecleanup();
    // Null until setDefaultBlock has been called; the emptied timeline then gets no default block
    // from here.
    if (m_defaultBlockDefinition != nullptr) {
        m_generator.setDefaultBlockDef(*m_defaultBlockDefinition);
    }
    return 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

bool VeldInterface::compareBlocks(const orvo::BlockReference& first, const orvo::BlockReference& second) const
{
    bool equal = false;
    // Two answers are combined: whether the comparison could be made and whether it found the
    // blocks equal. A comparison that fails counts as not equal.
    return m_generator.checkIfBlocksAreEqual(first, second, equal) && equal;
}

AbsTime VeldInterface::getTimelineStartTime() const
{
    double start = 0.0;
    double end = 0.0;
    m_generator.getTimelineTimeRange(start, end);
    return AbsTime(start);
}

AbsTime VeldInterface::getTimelineEndTime() const
{
    double start = 0.0;
    double end = 0.0;
    m_generator.getTimelineTimeRange(start, end);
    return AbsTime(end);
}

// Hands out the address of the generator's own list, not a copy: the caller must not release it or
// use it after the wrapper is gone.
int VeldInterface::getTimelineAttProfileList(const orvo::AttitudeProfileList** list) const
{
    *list = &m_generator.getTimelineAttitudeProfiles();
    return 0;
}

int VeldInterface::writeTimeline(const char*& text)
try {
    const bool written = m_generator.writeTimeline(true, text, false);
    // Printed on success too, so that warnings about a written document are not held back.
    printMessages();
    return written ? 1 : 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(0);
}
