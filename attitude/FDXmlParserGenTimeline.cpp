// The generic parser's reader of the prm element of a timeline document: the header, and per
// segment its planning period record, its include names, and its timeline of blocks or of
// included block lists.
#include "FDXmlParserGen.h"

#include "FileData.h"
#include "PointingBlock.h"
#include "StringUtils.h"
#include "TimelineHandler.h"

namespace orvo {

using TimelineDefinitions::MTPMetadata_s;

namespace {

// Reads a timeline's prm element from the top down: header, then body, then each segment with its
// name, metadata and data. Every segment fills its own planning period record, the last one in the
// parser's list, while its blocks are read by the parser itself or by a nested parser for an
// included file. One failure flag is shared by all steps and decides the final result; once it is
// set, reading mostly goes on to report further errors, but values are no longer stored in the
// records.
const char* const TOPLEVEL_CONTEXT = "When parsing toplevel timeline node";
const char* const HEADER_CONTEXT = "When parsing timeline header node";
const char* const BODY_CONTEXT = "When parsing timeline body node";
const char* const SEGMENT_CONTEXT = "When parsing timeline segment node";
const char* const METADATA_CONTEXT = "When parsing timeline metadata node";
const char* const DATA_CONTEXT = "When parsing timeline data node";
const char* const TIMELINE_CONTEXT = "When parsing segment timeline node";

} // namespace

// Lives for one prm element and keeps just the parser and the failure flag as state. The bool
// results of readBody, readSegment, readSegmentData and readTimelineBlocks say whether to carry
// on, not whether the content was good: they can return true after an error, which is then found
// in m_failed.
class FDXmlParserGen::TimelineReader {
public:
    explicit TimelineReader(FDXmlParserGen& parser)
        : m_parser(parser)
    {
    }

    bool read(const XmlNode* prm);

private:
    // A segment's first and last times.
    struct TimeSpan_s {
        double start = 0.0;
        double end = 0.0;
    };

    // Valid only after readSegment has added the segment's record. It is looked up anew on each
    // use, so it follows the list when the next segment is added.
    MTPMetadata_s& record() const { return m_parser.getMTPMetadataPtr()->back(); }
    void error(const std::string& text, int line)
    {
        m_parser.reportTraced(text, line);
        m_failed = true;
    }
    void info(const std::string& text) const { m_parser.reportInfo(text, 0.0); }
    // The Info of the context; the error flag set.
    void fail(const char* context)
    {
        info(context);
        m_failed = true;
    }
    // The counts must match the lengths of the arrays, since the pointers carry no size. A failed
    // check sets the flag but does not stop the caller, which still looks for the elements it
    // needs.
    void check(const XmlNode* node, int nrOfAttributes, const SubDef_s* attributeDefs, int nrOfElements,
               const SubDef_s* elementDefs, const char* context)
    {
        if (!m_parser.checkNode(node, nrOfAttributes, attributeDefs, nrOfElements, elementDefs, DT_NONE)) {
            fail(context);
        }
    }
    // The element's text, when it exists and no error was found so far.
    void readText(const XmlNode* node, std::string& text);

    void readHeader(const XmlNode* header);
    // False when the read ends at once.
    bool readBody(const XmlNode* body);
    bool readSegment(const XmlNode* segment);
    void readSegmentName(const XmlNode* segment);
    void readSegmentMetadata(const XmlNode* metadata);
    bool readSegmentData(const XmlNode* segment, const XmlNode* data);
    void readTimelineFrame(const XmlNode* timeline);
    bool readTimelineBlocks(const XmlNode* timeline, TimeSpan_s& span);
    void readTimelineIncludes(const XmlNode* timeline, TimeSpan_s& span);
    // The first and last times of the entries the include adds, 0 and 0 when none.
    TimeSpan_s readInclude(const XmlNode* include);
    bool parseIncludeFile(const std::string& path, const std::string& href, int line);
    void closeSegment(const XmlNode* segment, const TimeSpan_s& span);

    FDXmlParserGen& m_parser;
    // Never reset between segments. An error in the first segment therefore also keeps the name,
    // file names and times of the later ones out of their records.
    bool m_failed = false;
};

bool FDXmlParserGen::TimelineReader::read(const XmlNode* prm)
{
    const SubDef_s elementDefs[] = {{"header", ST_MANDATORY}, {"body", ST_MANDATORY}};
    check(prm, 0, nullptr, 2, elementDefs, TOPLEVEL_CONTEXT);
    const XmlNode* header = m_parser.findElement(prm, "header");
    if (header != nullptr) {
        readHeader(header);
    }
    const XmlNode* body = m_parser.findElement(prm, "body");
    if (body != nullptr && !readBody(body)) {
        return false;
    }
    return !m_failed;
}

// Any earlier error, even one from the check of the prm element, leaves the text as it was.
// Failures are reported with the header context, so this suits header elements only.
void FDXmlParserGen::TimelineReader::readText(const XmlNode* node, std::string& text)
{
    if (node != nullptr && !m_failed && !m_parser.parseString(node, text)) {
        fail(HEADER_CONTEXT);
    }
}

void FDXmlParserGen::TimelineReader::readHeader(const XmlNode* header)
{
    // The order matters: the first four names are used as indices into texts, and those go to
    // setHeaderMetadata by position. For example, ICDversion is entry 3 and arrives as texts[3]. A
    // new entry placed among them would shift the values.
    const SubDef_s elementDefs[] = {{"KADL", ST_OPTIONAL},
                                    {"PTSL", ST_OPTIONAL},
                                    {"FECS", ST_OPTIONAL},
                                    {"ICDversion", ST_OPTIONAL},
                                    {"comment", ST_MULTIPLE}};
    check(header, 0, nullptr, 5, elementDefs, HEADER_CONTEXT);
    std::string texts[4];
    for (int i = 0; i < 4; i++) {
        readText(m_parser.findElement(header, elementDefs[i].name), texts[i]);
    }
    std::vector<std::string> comments;
    for (const XmlNode* comment = m_parser.findElement(header, "comment"); comment != nullptr && !m_failed;
         comment = m_parser.findNextElement(comment, "comment")) {
        std::string text;
        readText(comment, text);
        if (!m_failed) {
            comments.push_back(text);
        }
    }
    // The header is passed on even after an error; texts that were not read stay empty, and the
    // comments end at the first failure.
    if (m_parser.timelineHandler != nullptr) {
        m_parser.timelineHandler->setHeaderMetadata(true, texts[0], texts[1], texts[2], texts[3], "", comments);
    }
}

bool FDXmlParserGen::TimelineReader::readBody(const XmlNode* body)
{
    const SubDef_s elementDefs[] = {{"segment", ST_MULTIPLE}};
    check(body, 0, nullptr, 1, elementDefs, BODY_CONTEXT);
    const XmlNode* segment = m_parser.findElement(body, "segment");
    if (segment == nullptr) {
        m_parser.reportError("No segments found in timeline", 0.0);
        info(BODY_CONTEXT);
        m_failed = true;
        // True although this is an error: the flag already makes the whole read fail, and false is
        // kept for a read that must break off.
        return true;
    }
    for (; segment != nullptr; segment = m_parser.findNextElement(segment, "segment")) {
        if (!readSegment(segment)) {
            return false;
        }
    }
    return true;
}

bool FDXmlParserGen::TimelineReader::readSegment(const XmlNode* segment)
{
    // The record must exist before anything else is read, because the name, the file names, the
    // VSTPs and the times all go into the last record of the list. It stays in the list even if
    // the segment turns out to be faulty.
    m_parser.getMTPMetadataPtr()->push_back(MTPMetadata_s());
    const SubDef_s attributeDefs[] = {{"name", ST_MANDATORY}};
    const SubDef_s elementDefs[] = {{"metadata", ST_MANDATORY}, {"data", ST_MANDATORY}};
    check(segment, 1, attributeDefs, 2, elementDefs, SEGMENT_CONTEXT);
    readSegmentName(segment);
    const XmlNode* metadata = m_parser.findElement(segment, "metadata");
    if (metadata != nullptr) {
        readSegmentMetadata(metadata);
    }
    const XmlNode* data = m_parser.findElement(segment, "data");
    return data == nullptr || readSegmentData(segment, data);
}

void FDXmlParserGen::TimelineReader::readSegmentName(const XmlNode* segment)
{
    const XmlAttribute* name = m_parser.findAttribute(segment, "name");
    if (name == nullptr) {
        return;
    }
    std::string text;
    if (!m_parser.parseString(name, text)) {
        fail(SEGMENT_CONTEXT);
        return;
    }
    // A negative result means a malformed name and zero a number out of range, each with its own
    // message. A result of 12 is stored as the period's number, provided no error came before it.
    const int number = mtpNumber(text, m_parser.caseSensitiveAttributeValues);
    const int line = m_parser.traceLine(name, true);
    if (number < 0) {
        error("Invalid MTP number " + text, line);
        info("MTP number format shall be MTP_nnn");
        info(SEGMENT_CONTEXT);
    } else if (number == 0) {
        error("MTP number 0 out of range", line);
        info("Value shall be between 1 and 999");
    } else if (!m_failed) {
        record().number = number;
    }
}

void FDXmlParserGen::TimelineReader::readSegmentMetadata(const XmlNode* metadata)
{
    const SubDef_s elementDefs[] = {{"include", ST_MULTIPLE}};
    check(metadata, 0, nullptr, 1, elementDefs, METADATA_CONTEXT);
    const int line = m_parser.traceLine(metadata, false);
    const XmlNode* include = m_parser.findElement(metadata, "include");
    if (include == nullptr) {
        error("No include nodes found", line);
        info(METADATA_CONTEXT);
        return;
    }
    int count = 0;
    for (; include != nullptr; include = m_parser.findNextElement(include, "include")) {
        // Files are told apart by position alone: the first include names the FDDF file, the
        // second the PDFM file. Counting comes before the href is looked up, so an include without
        // one still takes its place and the next does not move up.
        count++;
        const SubDef_s attributeDefs[] = {{"href", ST_MANDATORY}};
        check(include, 1, attributeDefs, 0, nullptr, METADATA_CONTEXT);
        const XmlAttribute* href = m_parser.findAttribute(include, "href");
        std::string text;
        if (href == nullptr) {
            continue;
        }
        if (!m_parser.parseString(href, text)) {
            fail(METADATA_CONTEXT);
        } else if (!m_failed && count == 1) {
            record().fddfFileName = text;
        } else if (!m_failed && count == 2) {
            record().pdfmFileName = text;
        }
    }
    // Tested after the loop so that the error appears once, however many includes there are. A
    // third include is still checked, but its name is not stored.
    if (count > 2) {
        error("Too many include nodes found", line);
        info(METADATA_CONTEXT);
    }
}

bool FDXmlParserGen::TimelineReader::readSegmentData(const XmlNode* segment, const XmlNode* data)
{
    const SubDef_s elementDefs[] = {{"timeline", ST_MANDATORY}};
    check(data, 0, nullptr, 1, elementDefs, DATA_CONTEXT);
    const XmlNode* timeline = m_parser.findElement(data, "timeline");
    if (timeline == nullptr) {
        return true;
    }
    const SubDef_s attributeDefs[] = {{"frame", ST_MANDATORY}};
    // Both kinds are allowed by this check, as it cannot express that they exclude each other; the
    // comparison of hasBlocks and hasIncludes below does that.
    const SubDef_s timelineDefs[] = {{"block", ST_MULTIPLE}, {"include", ST_MULTIPLE}};
    check(timeline, 1, attributeDefs, 2, timelineDefs, TIMELINE_CONTEXT);
    readTimelineFrame(timeline);
    const bool hasBlocks = m_parser.findElement(timeline, "block") != nullptr;
    const bool hasIncludes = m_parser.findElement(timeline, "include") != nullptr;
    const int line = m_parser.traceLine(timeline, false);
    // Equal flags cover both faulty cases at once: both true is a mixture, both false an empty
    // timeline. The segment is then left without times, but the following segments are still read.
    if (hasBlocks == hasIncludes) {
        error(hasBlocks ? "Both pointing blocks and include files found in same timeline node"
                        : "No pointing blocks found in timeline node",
              line);
        info(TIMELINE_CONTEXT);
        return true;
    }
    TimeSpan_s span;
    if (hasBlocks) {
        if (!readTimelineBlocks(timeline, span)) {
            return false;
        }
    } else {
        readTimelineIncludes(timeline, span);
    }
    closeSegment(segment, span);
    return true;
}

// A missing frame is passed over here, as the caller's check already demands the attribute. Upper
// and lower case count only if the parser treats attribute values as case sensitive.
void FDXmlParserGen::TimelineReader::readTimelineFrame(const XmlNode* timeline)
{
    const XmlAttribute* frame = m_parser.findAttribute(timeline, "frame");
    if (frame == nullptr) {
        return;
    }
    std::string text;
    if (!m_parser.parseString(frame, text)) {
        fail(TIMELINE_CONTEXT);
    } else if (!StringUtils::equals(text, "SC", m_parser.caseSensitiveAttributeValues)) {
        error("Invalid timeline frame " + text, m_parser.traceLine(frame, true));
        info(TIMELINE_CONTEXT);
    }
}

bool FDXmlParserGen::TimelineReader::readTimelineBlocks(const XmlNode* timeline, TimeSpan_s& span)
{
    bool first = true;
    for (const XmlNode* block = m_parser.findElement(timeline, "block"); block != nullptr;
         block = m_parser.findNextElement(block, "block")) {
        double start = 0.0;
        // The end goes straight into the span, so the last block's end remains, while the start is
        // taken from the first block alone. Blocks from 0 to 10 and 10 to 25 give a span from 0 to
        // 25. The parser sets the reader's own failure flag through the reference.
        if (!m_parser.readTimelineBlock(block, TIMELINE_CONTEXT, m_failed, start, span.end)) {
            return false;
        }
        if (first) {
            span.start = start;
            first = false;
        }
    }
    return true;
}

// Builds the span in the same way as for blocks, with each include standing for all the entries it
// adds. A failing include does not end the loop, so the remaining files are still tried.
void FDXmlParserGen::TimelineReader::readTimelineIncludes(const XmlNode* timeline, TimeSpan_s& span)
{
    bool first = true;
    for (const XmlNode* include = m_parser.findElement(timeline, "include"); include != nullptr;
         include = m_parser.findNextElement(include, "include")) {
        const TimeSpan_s added = readInclude(include);
        if (first) {
            span.start = added.start;
            first = false;
        }
        span.end = added.end;
    }
}

// Finds the entries of an include by comparing the handler's count before and after parsing. This
// relies on the nested parser adding its entries at the end of the same handler's list. With 3
// entries before and 5 after, the start comes from entry 3 and the end from entry 4.
FDXmlParserGen::TimelineReader::TimeSpan_s FDXmlParserGen::TimelineReader::readInclude(const XmlNode* include)
{
    TimelineHandler* timelineHandler = m_parser.timelineHandler;
    const int before = timelineHandler != nullptr ? timelineHandler->getNrOfPointingBlocks() : 0;
    const SubDef_s attributeDefs[] = {{"href", ST_MANDATORY}};
    check(include, 1, attributeDefs, 0, nullptr, TIMELINE_CONTEXT);
    const XmlAttribute* href = m_parser.findAttribute(include, "href");
    std::string text;
    if (href != nullptr && !m_parser.parseString(href, text)) {
        fail(TIMELINE_CONTEXT);
    }
    const std::string path = m_parser.hasBaseDirectory ? m_parser.baseDirectory + "/" + text : text;
    // Without an href the message points to the line of the include element instead.
    const int line = href != nullptr ? m_parser.traceLine(href, true) : m_parser.traceLine(include, false);
    if (!parseIncludeFile(path, text, line)) {
        info(TIMELINE_CONTEXT);
        m_failed = true;
    }
    TimeSpan_s span;
    const int after = timelineHandler != nullptr ? timelineHandler->getNrOfPointingBlocks() : 0;
    // Also protects against a missing handler, since both counts are then 0.
    if (after > before) {
        double ignored = 0.0;
        timelineHandler->getPointingBlock(before).getTimeRange(&span.start, &ignored, nullptr);
        timelineHandler->getPointingBlock(after - 1).getTimeRange(&ignored, &span.end, nullptr);
    }
    return span;
}

// Reports why a file could not be used and leaves it to readInclude to set the failure flag. The
// path is used for loading and messages, while the href as written becomes the nested parser's
// trace name.
bool FDXmlParserGen::TimelineReader::parseIncludeFile(const std::string& path, const std::string& href, int line)
{
    const std::string cannotLoad = "Cannot load include file " + path;
    if (!FDXmlParser::isReadableIncludeFile(path)) {
        m_parser.reportTraced(cannotLoad, line);
        info("Include file must be a regular file");
        return false;
    }
    FileData file;
    if (!file.load(path)) {
        m_parser.reportTraced(cannotLoad, line);
        return false;
    }
    // Passing this parser as the parent is what makes the nested one accept bare blocks only and
    // leave the metadata hand-over to the top parser.
    FDXmlParserGen includeParser(m_parser.registry, &m_parser);
    includeParser.setFileTraceData("", "", "", href);
    if (m_parser.hasBaseDirectory) {
        includeParser.setBaseDirectory(m_parser.baseDirectory);
    }
    // The file object must stay alive during this call, as the parser reads from its data. Empty
    // data counts as success, so such an include adds no entries and raises no error here.
    if (!includeParser.parsePTRData(file.getData(), TIMELINE_BLOCKS, PO_PTR_DOCUMENT)) {
        m_parser.reportInfo("When parsing include file", m_parser.traceFile(), line);
        return false;
    }
    return true;
}

// Must run after the segment's blocks or includes are read, because only then are the span and the
// VSTPs known. After any error the record keeps its initial times.
void FDXmlParserGen::TimelineReader::closeSegment(const XmlNode* segment, const TimeSpan_s& span)
{
    if (m_failed) {
        return;
    }
    MTPMetadata_s& period = record();
    period.startTime = span.start;
    period.endTime = span.end;
    // This test also guards the access to the last VSTP below, which needs a list that is not
    // empty.
    if (period.vstps.empty()) {
        error("No VSTP number found in current segment", m_parser.traceLine(segment, false));
        info("At least first block in segment requires a VSTP number");
        info(TIMELINE_CONTEXT);
        return;
    }
    // The last VSTP has no successor to end it, so it ends with the segment.
    period.vstps.back().endTime = span.end;
}

// A new reader for each call starts with a clear failure flag.
bool FDXmlParserGen::parsePRMNode(const XmlNode* prm) { return TimelineReader(*this).read(prm); }

} // namespace orvo
