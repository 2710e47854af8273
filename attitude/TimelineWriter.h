#ifndef ORVO_TIMELINE_WRITER_H
#define ORVO_TIMELINE_WRITER_H

#include <ostream>
#include <string>
#include <vector>

#include "OutputDefinitions.h"
#include "PointingBlock.h"
#include "TimelineDefinitions.h"

namespace orvo {

class MessageHandlerIF;
class TimelineHandler;

// Writes the text of a pointing timeline from the entries and metadata of a timeline
// handler: in timeline mode a whole document with its header and statistics comments, its
// header element and one segment per planning period; otherwise the block elements alone, of
// the whole timeline or of its partial range. The written text stays valid until the next
// write by any writer. Messages go to the timeline handler's message interface.
class TimelineWriter {
public:
    // The handler's slice number is set by a full write outside timeline mode.
    explicit TimelineWriter(TimelineHandler& handler);
    virtual ~TimelineWriter() = default;

    void setInTimelineMode(bool value) { m_inTimelineMode = value; }
    void setWriteMtpMapping(bool value) { m_writeMtpMapping = value; }
    void setWriteRelativeTime(bool value) { m_writeRelativeTime = value; }
    void setIsTopLevel(bool value) { m_isTopLevel = value; }
    void setPtrSegments(const std::vector<TimelineDefinitions::PtrSegment_s>& segments) { m_segments = segments; }

    // True when the segment of the period gets a metadata element.
    bool isMTPMetadataAvailable(const TimelineDefinitions::MTPMetadata_s& mtp) const;
    // On failure text is left as it was and the previous output stays.
    bool writeTimeline(const TimelineDefinitions::TimelineHeader_s& header, const std::vector<PointingBlock>& entries,
                       const char*& text);

private:
    std::string level(int depth) const;
    bool writeHeaderComment(std::ostream& os) const;
    bool writeStatistics(std::ostream& os, const std::vector<PointingBlock>& entries) const;
    bool writeDocument(std::ostream& os, const TimelineDefinitions::TimelineHeader_s& header,
                       const std::vector<PointingBlock>& entries) const;
    void writeHeaderElement(std::ostream& os, const TimelineDefinitions::TimelineHeader_s& header) const;
    void writeTextElement(std::ostream& os, const char* tag, const std::string& value) const;
    bool writeSegment(std::ostream& os, std::size_t position, const std::vector<PointingBlock>& entries) const;
    void writeSegmentMetadata(std::ostream& os, const TimelineDefinitions::MTPMetadata_s& mtp) const;
    void writeInclude(std::ostream& os, int depth, const std::string& fileName) const;
    bool writeBlock(std::ostream& os, const std::vector<PointingBlock>& entries, int index, int depth) const;
    bool writeBlockList(std::ostream& os, const std::vector<PointingBlock>& entries);
    bool reportFailure(const char* error, const char* info) const;

    TimelineHandler& m_handler;
    const MessageHandlerIF* m_messages;
    bool m_inTimelineMode = false;
    bool m_writeMtpMapping = false;
    bool m_writeRelativeTime = false;
    bool m_isTopLevel = false;
    std::vector<TimelineDefinitions::PtrSegment_s> m_segments;
    OutputDefinitions::OutputDefs_s m_defs;
};

} // namespace orvo

#endif
