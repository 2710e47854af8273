#ifndef ORVO_DIALECT_TIMELINE_READER_H
#define ORVO_DIALECT_TIMELINE_READER_H

#include <string>

#include "DialectReader.h"

namespace orvo {

// The "prm" element of one timeline document of a mission dialect: the header handed to the
// timeline handler, one planning record per MTP segment with its include names, the
// segment's blocks (inline, or in included files of bare blocks read by a parser of the same
// dialect) turned into timeline entries, and the record completed with the segment's span
// and VSTP periods. Every problem is reported with its context and reading goes on; once one
// was found, no further values are stored and no record is completed.
class DialectTimelineReader {
public:
    DialectTimelineReader(FDXmlParser& parser, DialectReader& reader, const DialectRules_s& rules,
                          const DialectHooks_s& hooks);

    // True when no problem was found.
    bool read(const FDXmlHandler::XmlNode* prm);

private:
    using XmlNode = FDXmlHandler::XmlNode;
    using SubDef_s = FDXmlHandler::SubDef_s;

    // The first and last times of the timed entries of a segment or an include.
    struct TimeSpan_s {
        double start = 0.0;
        double end = 0.0;
        bool timed = false;
    };

    TimelineDefinitions::MTPMetadata_s& record() const;
    void error(const std::string& text, int line);
    void info(const std::string& text) const;
    void fail(const char* context);
    void check(const XmlNode* node, int nrOfAttributes, const SubDef_s* attributeDefs, int nrOfElements,
               const SubDef_s* elementDefs, const char* context);
    void readText(const XmlNode* node, std::string& text);

    // False when the read ends at once.
    bool readHeader(const XmlNode* header);
    bool readBody(const XmlNode* body);
    bool readSegment(const XmlNode* segment, int count);
    void readSegmentName(const XmlNode* segment, int count);
    void readSegmentMetadata(const XmlNode* metadata);
    bool readSegmentData(const XmlNode* segment, const XmlNode* data);
    void readTimelineFrame(const XmlNode* timeline);
    bool readTimelineBlocks(const XmlNode* timeline, TimeSpan_s& span);
    void closePreviousSegment(double start) const;
    void readTimelineIncludes(const XmlNode* timeline, TimeSpan_s& span);
    TimeSpan_s readInclude(const XmlNode* include);
    bool parseIncludeFile(const std::string& path, const std::string& href, int line);
    void closeSegment(const XmlNode* segment, const TimeSpan_s& span);

    FDXmlParser& m_parser;
    DialectReader& m_reader;
    const DialectRules_s& m_rules;
    const DialectHooks_s& m_hooks;
    bool m_failed = false;
};

} // namespace orvo

#endif
