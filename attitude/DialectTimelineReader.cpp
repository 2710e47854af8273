/*
 * Reads the "prm" element of a timeline document: first the header, then the body segment by
 * segment. Each segment appends a record to the parser's MTP metadata, and later steps reach it as
 * the last of the list. Name, metadata and frame are read before the blocks or include files,
 * whose span of times closeSegment finally writes to the record. A problem sets m_failed, which
 * nothing here clears; checking goes on, but header texts and file names are no longer stored. In
 * the body and segment steps a false return ends the document at once.
 */
#include "DialectTimelineReader.h"

#include <cstring>

#include "FileData.h"
#include "QUORFileAccess.h"
#include "StringUtils.h"
#include "TimelineHandler.h"

namespace orvo {

using TimelineDefinitions::MTPMetadata_s;
using TimelineDefinitions::VSTPMetadata_s;

namespace {

// Follow-up texts that tell in which part of the document a problem arose.
const char* const TOPLEVEL_CONTEXT = "When parsing toplevel timeline node";
const char* const HEADER_CONTEXT = "When parsing timeline header node";
const char* const BODY_CONTEXT = "When parsing timeline body node";
const char* const SEGMENT_CONTEXT = "When parsing timeline segment node";
const char* const METADATA_CONTEXT = "When parsing timeline metadata node";
const char* const DATA_CONTEXT = "When parsing timeline data node";
const char* const TIMELINE_CONTEXT = "When parsing segment timeline node";

} // namespace

DialectTimelineReader::DialectTimelineReader(FDXmlParser& parser, DialectReader& reader, const DialectRules_s& rules,
                                             const DialectHooks_s& hooks)
    : m_parser(parser), m_reader(reader), m_rules(rules), m_hooks(hooks)
{
}

// Needs the record that readSegment appends; on an empty list the call is undefined. Do not keep
// the reference from one segment to the next, since appending to the vector can move its records.
MTPMetadata_s& DialectTimelineReader::record() const { return m_parser.getMTPMetadataPtr()->back(); }

// For problems found here: reports the text with its line and marks the reading as failed. The
// info method only adds a message and leaves m_failed alone.
void DialectTimelineReader::error(const std::string& text, int line)
{
    m_parser.reportTraced(text, line);
    m_failed = true;
}

void DialectTimelineReader::info(const std::string& text) const { m_parser.reportInfo(text, 0.0); }

// For use after a call has returned false: adds the context and marks the failure without an error
// text of its own.
void DialectTimelineReader::fail(const char* context)
{
    info(context);
    m_failed = true;
}

// Returns nothing on purpose: a failed check only sets m_failed, and the callers go on with the
// elements they can find.
void DialectTimelineReader::check(const XmlNode* node, int nrOfAttributes, const SubDef_s* attributeDefs,
                                  int nrOfElements, const SubDef_s* elementDefs, const char* context)
{
    if (!m_parser.checkNode(node, nrOfAttributes, attributeDefs, nrOfElements, elementDefs, FDXmlHandler::DT_NONE)) {
        fail(context);
    }
}

// A missing element leaves the text as it was. After any earlier failure the element is not parsed
// at all.
void DialectTimelineReader::readText(const XmlNode* node, std::string& text)
{
    if (node != nullptr && !m_failed && !m_parser.parseString(node, text)) {
        fail(HEADER_CONTEXT);
    }
}

// A missing header or body is skipped here, because the check has judged it by the dialect's rule.
// The result is false after any recorded problem, even if reading reached the end.
bool DialectTimelineReader::read(const XmlNode* prm)
{
    const SubDef_s elementDefs[] = {
        {"header", m_rules.headerMandatory ? FDXmlHandler::ST_MANDATORY : FDXmlHandler::ST_OPTIONAL},
        {"body", FDXmlHandler::ST_MANDATORY}};
    check(prm, 0, nullptr, 2, elementDefs, TOPLEVEL_CONTEXT);
    const XmlNode* header = m_parser.findElement(prm, "header");
    if (header != nullptr && !readHeader(header)) {
        return false;
    }
    const XmlNode* body = m_parser.findElement(prm, "body");
    if (body != nullptr && !readBody(body)) {
        return false;
    }
    return !m_failed;
}

// Returns false only for an ICD version that is not supported; other problems are left in
// m_failed.
bool DialectTimelineReader::readHeader(const XmlNode* header)
{
    // The texts handed over, in order: KADL, PTSL, FECS, ICDversion.
    const char* const textNames[] = {"KADL", "PTSL", "FECS", "ICDversion"};
    std::vector<SubDef_s> elementDefs;
    // Without header file names the loop starts at index 3, so only ICDversion is allowed. The
    // list then has two entries with "comment", and six when both file names and planning are
    // allowed.
    for (int i = m_rules.headerFileNames ? 0 : 3; i < 4; i++) {
        elementDefs.push_back({textNames[i], FDXmlHandler::ST_OPTIONAL});
    }
    elementDefs.push_back({"comment", FDXmlHandler::ST_MULTIPLE});
    if (m_rules.headerPlanning) {
        elementDefs.push_back({"planning", FDXmlHandler::ST_OPTIONAL});
    }
    check(header, 0, nullptr, static_cast<int>(elementDefs.size()), elementDefs.data(), HEADER_CONTEXT);
    std::string texts[4];
    // Must start at the same index as the loop above. The texts that are skipped stay empty and
    // are handed over that way.
    for (int i = m_rules.headerFileNames ? 0 : 3; i < 4; i++) {
        readText(m_parser.findElement(header, textNames[i]), texts[i]);
    }
    // The check does not ask whether the element was there: a header without ICDversion is checked
    // with an empty text.
    if (m_rules.checksIcdVersion && m_parser.shouldCheckPtrIcdVersion() && !m_parser.isValidFDPtrVersion(texts[3])) {
        m_parser.reportError("Invalid ICD version " + texts[3], 0.0);
        info("The versions supported are " + m_parser.validFDPtrVersions());
        info(HEADER_CONTEXT);
        return false;
    }
    std::vector<std::string> comments;
    // Comments are collected in document order, and the loop ends at the first failure.
    for (const XmlNode* comment = m_parser.findElement(header, "comment"); comment != nullptr && !m_failed;
         comment = m_parser.findNextElement(comment, "comment")) {
        std::string text;
        readText(comment, text);
        if (!m_failed) {
            comments.push_back(text);
        }
    }
    // Runs even after a failure, with the texts read up to then.
    if (m_parser.timelineHandler != nullptr) {
        m_parser.timelineHandler->setHeaderMetadata(true, texts[0], texts[1], texts[2], texts[3], "", comments);
    }
    return true;
}

bool DialectTimelineReader::readBody(const XmlNode* body)
{
    const SubDef_s elementDefs[] = {{"segment", FDXmlHandler::ST_MULTIPLE}};
    check(body, 0, nullptr, 1, elementDefs, BODY_CONTEXT);
    int count = 0;
    for (const XmlNode* segment = m_parser.findElement(body, "segment"); segment != nullptr;
         segment = m_parser.findNextElement(segment, "segment")) {
        // The count is raised before the call, so the first segment has position 1.
        if (!readSegment(segment, ++count)) {
            return false;
        }
    }
    // readSegment appends its record before anything can fail, so an empty list means that the
    // body had no segment.
    if (m_parser.getMTPMetadataPtr()->empty()) {
        m_parser.reportError("No segments found in timeline", 0.0);
        info(BODY_CONTEXT);
        return false;
    }
    return true;
}

// The record must be appended first, because the name, metadata and closing steps all write to the
// last one. Returns false only when the segment's data asks to end the document.
bool DialectTimelineReader::readSegment(const XmlNode* segment, int count)
{
    m_parser.getMTPMetadataPtr()->push_back(MTPMetadata_s());
    // One rule decides on both the name attribute and the metadata element.
    const FDXmlHandler::SubType_e namedType =
        m_rules.segmentNamesMandatory ? FDXmlHandler::ST_MANDATORY : FDXmlHandler::ST_OPTIONAL;
    const SubDef_s attributeDefs[] = {{"name", namedType}};
    const SubDef_s elementDefs[] = {{"metadata", namedType}, {"data", FDXmlHandler::ST_MANDATORY}};
    check(segment, 1, attributeDefs, 2, elementDefs, SEGMENT_CONTEXT);
    readSegmentName(segment, count);
    if (m_rules.fddfFileFromInclude) {
        // Cleared before the metadata is read; storing the first include sets it again.
        record().defaultInclude = false;
    }
    const XmlNode* metadata = m_parser.findElement(segment, "metadata");
    if (metadata != nullptr) {
        readSegmentMetadata(metadata);
    }
    const XmlNode* data = m_parser.findElement(segment, "data");
    // Missing data has already been flagged by the check, so the next segment can still be read.
    return data == nullptr || readSegmentData(segment, data);
}

// Gives the record its number, from the name or from the position. A third segment without a name
// gets number 3 where names are optional; where they are mandatory, the check has already flagged
// it.
void DialectTimelineReader::readSegmentName(const XmlNode* segment, int count)
{
    const FDXmlHandler::XmlAttribute* name = m_parser.findAttribute(segment, "name");
    if (name == nullptr) {
        if (!m_rules.segmentNamesMandatory) {
            record().named = false;
            record().number = count;
        }
        return;
    }
    std::string text;
    if (!m_parser.parseString(name, text)) {
        fail(SEGMENT_CONTEXT);
        return;
    }
    const int number = FDXmlParser::mtpNumber(text, m_parser.caseSensitiveAttributeValues);
    const int line = m_parser.traceLine(name, true);
    // A negative result marks a text of the wrong form, and 0 is refused on its own. In both cases
    // the record keeps the number it had.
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

// The position of an include decides its role: the first names the FDDF file, the second the PDFM
// file if the dialect allows two.
void DialectTimelineReader::readSegmentMetadata(const XmlNode* metadata)
{
    const SubDef_s elementDefs[] = {{"include", FDXmlHandler::ST_MULTIPLE}};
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
        // Counted before the href is looked at, so an include without one still takes up its
        // place.
        count++;
        const SubDef_s attributeDefs[] = {{"href", FDXmlHandler::ST_MANDATORY}};
        check(include, 1, attributeDefs, 0, nullptr, METADATA_CONTEXT);
        const FDXmlHandler::XmlAttribute* href = m_parser.findAttribute(include, "href");
        std::string text;
        if (href == nullptr) {
            continue;
        }
        if (!m_parser.parseString(href, text)) {
            fail(METADATA_CONTEXT);
        } else if (!m_failed && count == 1) {
            record().fddfFileName = text;
            record().defaultInclude = true;
        } else if (!m_failed && count == 2 && m_rules.maxSegmentIncludes >= 2) {
            record().pdfmFileName = text;
        }
    }
    // Checked after the loop, so the error appears once however many are too many. With a limit of
    // 2 and four includes, the first two are stored and one error follows.
    if (count > m_rules.maxSegmentIncludes) {
        error("Too many include nodes found", line);
        info(METADATA_CONTEXT);
    }
}

// Returns false only if a block ends the document. Other problems return true, so that later
// segments are still read.
bool DialectTimelineReader::readSegmentData(const XmlNode* segment, const XmlNode* data)
{
    const SubDef_s elementDefs[] = {{"timeline", FDXmlHandler::ST_MANDATORY}};
    check(data, 0, nullptr, 1, elementDefs, DATA_CONTEXT);
    const XmlNode* timeline = m_parser.findElement(data, "timeline");
    if (timeline == nullptr) {
        return true;
    }
    const SubDef_s attributeDefs[] = {{"frame", FDXmlHandler::ST_MANDATORY}};
    const SubDef_s timelineDefs[] = {{"block", FDXmlHandler::ST_MULTIPLE}, {"include", FDXmlHandler::ST_MULTIPLE}};
    check(timeline, 1, attributeDefs, 2, timelineDefs, TIMELINE_CONTEXT);
    readTimelineFrame(timeline);
    const bool hasBlocks = m_parser.findElement(timeline, "block") != nullptr;
    const bool hasIncludes = m_parser.findElement(timeline, "include") != nullptr;
    // Equal flags cover both faults: blocks and includes together, or neither. The segment is then
    // left without its times.
    if (hasBlocks == hasIncludes) {
        error(hasBlocks ? "Both pointing blocks and include files found in same timeline node"
                        : "No pointing blocks found in timeline node",
              m_parser.traceLine(timeline, false));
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
    // Comes last because it needs the full span and the VSTPs that the blocks have opened.
    closeSegment(segment, span);
    return true;
}

// Accepts only the frame "SC", with case compared as the parser is set.
void DialectTimelineReader::readTimelineFrame(const XmlNode* timeline)
{
    const FDXmlHandler::XmlAttribute* frame = m_parser.findAttribute(timeline, "frame");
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

bool DialectTimelineReader::readTimelineBlocks(const XmlNode* timeline, TimeSpan_s& span)
{
    bool first = true;
    const std::string context = TIMELINE_CONTEXT;
    for (const XmlNode* block = m_parser.findElement(timeline, "block"); block != nullptr;
         block = m_parser.findNextElement(block, "block")) {
        DialectReader::Entry_s entry;
        // m_failed is passed by reference, so a failed block marks the whole reading. An earlier
        // failure in turn keeps the call from dating VSTPs.
        if (!m_reader.readTimelineEntry(block, context, m_failed, entry)) {
            return false;
        }
        if (first && entry.timed && m_rules.closesPreviousSegment) {
            closePreviousSegment(entry.start);
        }
        first = false;
        // Slews and failed blocks have no times of their own: the span runs from the first
        // timed entry to the last.
        if (entry.timed) {
            // The start is taken once and the end each time: blocks from 100 to 200 and 260 to 300
            // with a slew between them give 100 to 300.
            span.start = span.timed ? span.start : entry.start;
            span.end = entry.end;
            span.timed = true;
        }
    }
    return true;
}

// Replaces the end that closeSegment gave the segment before: if that was 300 and this segment
// starts at 350, it becomes 350, also for its last VSTP. The first segment has none before it.
void DialectTimelineReader::closePreviousSegment(double start) const
{
    std::vector<MTPMetadata_s>& periods = *m_parser.getMTPMetadataPtr();
    if (periods.size() < 2) {
        return;
    }
    MTPMetadata_s& previous = periods[periods.size() - 2];
    previous.endTime = start;
    if (!previous.vstps.empty()) {
        previous.vstps.back().endTime = start;
    }
}

void DialectTimelineReader::readTimelineIncludes(const XmlNode* timeline, TimeSpan_s& span)
{
    for (const XmlNode* include = m_parser.findElement(timeline, "include"); include != nullptr;
         include = m_parser.findNextElement(include, "include")) {
        const TimeSpan_s added = readInclude(include);
        // An include that brought no timed entry, such as one with slews only, leaves the span
        // untouched.
        if (added.timed) {
            span.start = span.timed ? span.start : added.start;
            span.end = added.end;
            span.timed = true;
        }
    }
}

// Finds the times of an included file by comparing the number of timeline entries before and after
// it is parsed. The first count must therefore be taken before parseIncludeFile.
DialectTimelineReader::TimeSpan_s DialectTimelineReader::readInclude(const XmlNode* include)
{
    TimelineHandler* timelineHandler = m_parser.timelineHandler;
    const int before = timelineHandler != nullptr ? timelineHandler->getNrOfPointingBlocks() : 0;
    const SubDef_s attributeDefs[] = {{"href", FDXmlHandler::ST_MANDATORY}};
    check(include, 1, attributeDefs, 0, nullptr, TIMELINE_CONTEXT);
    TimeSpan_s span;
    const FDXmlHandler::XmlAttribute* href = m_parser.findAttribute(include, "href");
    std::string text;
    if (href == nullptr) {
        return span;
    }
    if (!m_parser.parseString(href, text)) {
        fail(TIMELINE_CONTEXT);
        return span;
    }
    // The base directory is put in front of the href as it stands.
    const std::string path = m_parser.hasBaseDirectory ? m_parser.baseDirectory + "/" + text : text;
    if (!parseIncludeFile(path, text, m_parser.traceLine(href, true))) {
        // No return here: entries that were added before the failure still count for the span.
        fail(TIMELINE_CONTEXT);
    }
    const int after = timelineHandler != nullptr ? timelineHandler->getNrOfPointingBlocks() : 0;
    // With 5 entries before and 8 after, entries 5, 6 and 7 came from this file. Without a
    // timeline handler both counts are 0 and the span stays untimed.
    for (int i = before; i < after; i++) {
        const PointingBlock& entry = timelineHandler->getPointingBlock(i);
        if (entry.getBlockReference() == BlockReference::SLEW) {
            continue;
        }
        double start = 0.0;
        // Writes the end straight into the span, so the last timed entry decides it, while the
        // start is kept from the first.
        entry.getTimeRange(&start, &span.end, nullptr);
        span.start = span.timed ? span.start : start;
        span.timed = true;
    }
    return span;
}

// Loads the file and has a separate parser of the same dialect read it. Its false result makes
// readInclude record the failure.
bool DialectTimelineReader::parseIncludeFile(const std::string& path, const std::string& href, int line)
{
    const std::string cannotLoad = "Cannot load include file " + path;
    if (!FDXmlParser::isReadableIncludeFile(path)) {
        m_parser.reportTraced(cannotLoad, line);
        info("Include file must be a regular file");
        return false;
    }
    FileData file(path);
    if (!file.load()) {
        m_parser.reportTraced(cannotLoad, line);
        // A file that is there but cannot be read tells why; a missing one is only named.
        if (file.loadFailure() != 0 && !QUORNamesNoFile(file.loadFailure())) {
            info("Cannot read file " + path + ": " + std::strerror(file.loadFailure()));
        }
        return false;
    }
    const std::unique_ptr<FDXmlParser> includeParser = m_hooks.createIncludeParser();
    // The parser gets the href as written in the document, not the joined path.
    includeParser->setFileTraceData("", "", "", href);
    if (m_parser.hasBaseDirectory) {
        includeParser->setBaseDirectory(m_parser.baseDirectory);
    }
    // With this option a file of bare blocks gives timeline entries and not predefined blocks.
    if (!includeParser->parsePTRData(file.getData(), FDXmlHandler::TIMELINE_BLOCKS, FDXmlParser::PO_PTR_DOCUMENT)) {
        // Adds the including file and the line of the href, so that messages from the included
        // file can be traced back to it.
        m_parser.reportInfo("When parsing include file", m_parser.traceFile(), line);
        return false;
    }
    return true;
}

// After any failure the record is left without times. Otherwise it gets the span, and its last
// VSTP ends with it; earlier VSTPs got their ends when the next one opened.
void DialectTimelineReader::closeSegment(const XmlNode* segment, const TimeSpan_s& span)
{
    if (m_failed) {
        return;
    }
    MTPMetadata_s& period = record();
    period.startTime = span.start;
    period.endTime = span.end;
    if (!period.vstps.empty()) {
        period.vstps.back().endTime = span.end;
        period.hasVstpMetadata = true;
        return;
    }
    // Reached only if no block of the segment opened a VSTP.
    switch (m_rules.missingVstp) {
    case DialectRules_s::MV_NO_VSTPS:
        period.hasVstpMetadata = false;
        break;
    case DialectRules_s::MV_ERROR:
        error("No VSTP number found in current segment", m_parser.traceLine(segment, false));
        info("At least first block in segment requires a VSTP number");
        info(TIMELINE_CONTEXT);
        break;
    // One VSTP covers the whole segment and takes its number: segment 12 from 100 to 300 gets VSTP
    // 12 with the same times.
    case DialectRules_s::MV_DEFAULT_VSTP: {
        VSTPMetadata_s vstp;
        vstp.number = period.number;
        vstp.startTime = span.start;
        vstp.endTime = span.end;
        period.vstps.push_back(vstp);
        period.hasVstpMetadata = true;
        break;
    }
    }
}

} // namespace orvo
