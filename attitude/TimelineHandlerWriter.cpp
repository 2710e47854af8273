/*
 * Checks that the timeline is valid, then hands the header, the entries and the output options to
 * a writer made for this one call.
 */
#include <stdexcept>

#include "TimelineHandler.h"
#include "TimelineWriter.h"

namespace orvo {

bool TimelineHandler::writeTimeline(bool timelineMode, const char*& text, bool writeMtpMapping, bool writeRelativeTime,
                                    bool isTopLevel, const std::vector<TimelineDefinitions::PtrSegment_s>& segments)
{
    try {
        checkTimelineIsValid();
    } catch (const std::runtime_error& error) {
        reportErrorMessages("Cannot write timeline", error.what());
        return false;
    }
    TimelineWriter writer(*this);
    writer.setInTimelineMode(timelineMode);
    writer.setWriteMtpMapping(writeMtpMapping);
    writer.setWriteRelativeTime(writeRelativeTime);
    writer.setIsTopLevel(isTopLevel);
    writer.setPtrSegments(segments);
    if (!writer.writeTimeline(m_header, m_entries, text)) {
        return false;
    }
    // A partial range serves one successful write. After a failure it is kept, so the same range
    // can be written again.
    m_partialWrite = false;
    m_partialStartTime = 0.0;
    m_partialEndTime = 0.0;
    return true;
}

} // namespace orvo
