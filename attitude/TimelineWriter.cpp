/*
 * Builds the XML text of a timeline in memory and hands it out only when the whole of it
 * succeeded. In timeline mode it writes a full document with one segment for each MTP, holding
 * either the blocks themselves or, at top level, includes of other files. Otherwise it writes a
 * bare list of blocks, which may be a partial range. Indentation, blank lines and precision come
 * from the output definitions read from the handler at the start, so the other methods depend on
 * writeTimeline having run first. A failure is reported and passed up as false, and the unfinished
 * text is dropped.
 */
#include "TimelineWriter.h"

#include <iomanip>
#include <sstream>

#include "BlockHandler.h"
#include "MessageHandlerIF.h"
#include "TimeUtils.h"
#include "TimelineHandler.h"
#include "XmlWriterUtils.h"

namespace orvo {

namespace {

// A CDATA section cannot hold "]]>": every one closes the section and opens the next.
std::string cdataSection(const std::string& text)
{
    // The split falls between the second bracket and the angle bracket. For a]]>b the first
    // section ends with a]] and the next one begins with >b, so a parser joins them back into the
    // original text. The search goes on from the angle bracket, so nothing is copied twice.
    std::string result = "<![CDATA[";
    std::size_t from = 0;
    for (std::size_t at = text.find("]]>"); at != std::string::npos; at = text.find("]]>", from)) {
        result += text.substr(from, at + 2 - from) + "]]><![CDATA[";
        from = at + 2;
    }
    return result + text.substr(from) + "]]>";
}

} // namespace

// Keeps a reference to the handler, which must outlive the writer.
TimelineWriter::TimelineWriter(TimelineHandler& handler) : m_handler(handler), m_messages(handler.getMessageHandler())
{
}

// Tests the same names and flag as writeSegmentMetadata, so a metadata element is opened only when
// at least one include will go into it. A source added there must be added here too.
bool TimelineWriter::isMTPMetadataAvailable(const TimelineDefinitions::MTPMetadata_s& mtp) const
{
    return !mtp.fddfFileName.empty() || mtp.defaultInclude || !m_handler.getWriterDefinitionsFileName().empty() ||
           !mtp.pdfmFileName.empty();
}

std::string TimelineWriter::level(int depth) const
{
    std::string prefix;
    for (int k = 0; k < depth; k++) {
        prefix += m_defs.indentation;
    }
    return prefix;
}

// A null error leaves just the info line, which then tells what was being written when something
// failed. The result is false so that callers can return it directly.
bool TimelineWriter::reportFailure(const char* error, const char* info) const
{
    if (error != nullptr) {
        m_messages->reportError(error, 0.0);
    }
    m_messages->reportInfo(info, 0.0);
    return false;
}

bool TimelineWriter::writeTimeline(const TimelineDefinitions::TimelineHeader_s& header,
                                   const std::vector<PointingBlock>& entries, const char*& text)
{
    // The text returned points into this static string. It stays readable after the writer is
    // gone, but the next successful write replaces it, so a caller that needs it longer must copy
    // it.
    static std::string output;
    m_defs = m_handler.getWriterOutputDefs();
    // This setting is static and so shared beyond this writer. It is set before the first line is
    // written.
    OutputDefinitions::currentEOLType = m_handler.getWriterEOLType();
    std::ostringstream stream;
    // A stream that goes bad throws instead of silently giving a shortened text.
    stream.exceptions(std::ios::badbit);
    stream.precision(m_defs.precision);

    const bool partial = m_handler.isPartialWrite();
    // A partial write leaves out the XML declaration, since its text is only a piece of a
    // timeline.
    if (!partial) {
        stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << endls;
    }
    // A complete block list outside timeline mode gets no header comment, even when writeHeader is
    // set.
    const bool headerComment = m_defs.writeHeader && (partial || m_inTimelineMode);
    if (headerComment && !writeHeaderComment(stream)) {
        return false;
    }
    if (m_inTimelineMode) {
        if (m_defs.writeStatistics && !writeStatistics(stream, entries)) {
            return false;
        }
        if (!writeDocument(stream, header, entries)) {
            return false;
        }
    } else if (!writeBlockList(stream, entries)) {
        return false;
    }
    // Reached only after every part was written, so a failed write leaves both the previous text
    // and the caller's pointer as they were.
    output = stream.str();
    text = output.c_str();
    return true;
}

bool TimelineWriter::writeHeaderComment(std::ostream& os) const
{
    std::string now;
    if (!TimeUtils::formatCurrentTime(now)) {
        return reportFailure("Cannot format file generation time", "When writing timeline file header");
    }
    if (m_defs.writeBlankLines) {
        os << endls;
    }
    const std::string fileName = m_handler.getWriterTimelineFileName();
    os << "<!-- Pointing Timeline Header" << endls;
    os << "Output Filename: " << (fileName.empty() ? "<undefined>" : fileName) << endls;
    os << "Generation Time: " << now << " (UTC)" << endls;
    // The version placeholder is written as it stands.
    os << "VELD Version:     " << "VELD_LABEL" << "_" << "VELD_VERSION" << endls;
    const std::vector<std::string>& references = m_handler.getWriterReferencesList();
    if (!references.empty()) {
        os << "References: " << endls;
        for (const std::string& reference : references) {
            os << level(1) << reference << endls;
        }
    }
    const std::vector<std::string>& inputs = m_handler.getWriterInputFilesList();
    if (!inputs.empty()) {
        os << "Input Files: " << endls;
        for (const std::string& input : inputs) {
            os << level(1) << input << endls;
        }
    }
    os << "-->" << endls;
    return true;
}

// Slews are counted by their reference alone, while the other entries must be resolved to tell
// maintenance from observation. One block that cannot be resolved fails the whole write. Ten
// entries with four slews and one maintenance block give 6 pointing blocks, 5 of them observation.
bool TimelineWriter::writeStatistics(std::ostream& os, const std::vector<PointingBlock>& entries) const
{
    int slews = 0;
    int maintenance = 0;
    int observation = 0;
    for (const PointingBlock& entry : entries) {
        if (entry.getBlockReference() == BlockReference::SLEW) {
            slews++;
            continue;
        }
        BlockDefinition* definition = nullptr;
        bool isMaintenance = false;
        BlockHandler* blocks = m_handler.getBlockHandler();
        if (blocks == nullptr || !blocks->resolvePointingBlock(entry, definition) ||
            !definition->getIsMaintenanceBlock(isMaintenance)) {
            return reportFailure(nullptr, "When writing timeline statistics header");
        }
        (isMaintenance ? maintenance : observation)++;
    }
    if (m_defs.writeBlankLines) {
        os << endls;
    }
    // The units after the labels make up for the shallower indentation: none before and two after,
    // one and one, two and none. The numbers thus line up whatever the indentation string is.
    const std::string& unit = m_defs.indentation;
    os << "<!-- Pointing Timeline Statistics" << endls;
    os << "Total Blocks:       " << unit << unit << entries.size() << endls;
    os << level(1) << "Slew Blocks:        " << unit << slews << endls;
    os << level(1) << "Pointing Blocks:    " << unit << maintenance + observation << endls;
    os << level(2) << "Maintenance Blocks: " << maintenance << endls;
    os << level(2) << "Observation Blocks: " << observation << endls;
    os << "-->" << endls;
    return true;
}

bool TimelineWriter::writeDocument(std::ostream& os, const TimelineDefinitions::TimelineHeader_s& header,
                                   const std::vector<PointingBlock>& entries) const
{
    // Missing MTP mapping is an error only if the caller asked for the mapping to be written.
    if (!m_handler.isMtpMappingAvailable() && m_writeMtpMapping) {
        return reportFailure("Cannot write timeline in timeline mode",
                             "Timeline MTP/VSTP metadata is not valid/available");
    }
    if (m_defs.writeBlankLines) {
        os << endls;
    }
    os << "<prm>" << endls;
    if (header.present) {
        writeHeaderElement(os, header);
    }
    os << level(1) << "<body>" << endls;
    const std::vector<int>& mtpIndices = m_handler.getMtpIndexList();
    // At top level each MTP takes its slots from the segment at the same position, so both lists
    // must have the same length before writeSegment indexes them.
    if (m_isTopLevel && m_segments.size() != mtpIndices.size()) {
        return reportFailure("Cannot write top level timeline", "Timeline metadata is not consistent in number of MTPs");
    }
    for (std::size_t position = 0; position < mtpIndices.size(); position++) {
        if (!writeSegment(os, position, entries)) {
            return false;
        }
    }
    os << level(1) << "</body>" << endls;
    os << "</prm>" << endls;
    return true;
}

// With all fields empty the element is written self-closed; otherwise only the fields that have a
// value appear. A new field must also be added to the test for emptiness, or a header holding
// nothing else would lose it.
void TimelineWriter::writeHeaderElement(std::ostream& os, const TimelineDefinitions::TimelineHeader_s& header) const
{
    os << level(1) << "<header";
    if (header.kadlFileName.empty() && header.ptslFileName.empty() && header.fecsFileName.empty() &&
        header.icdVersion.empty() && header.planningEnvironment.empty() && header.comments.empty()) {
        os << " />" << endls;
        return;
    }
    os << ">" << endls;
    writeTextElement(os, "KADL", header.kadlFileName);
    writeTextElement(os, "PTSL", header.ptslFileName);
    writeTextElement(os, "FECS", header.fecsFileName);
    writeTextElement(os, "ICDversion", header.icdVersion);
    for (const std::string& comment : header.comments) {
        os << level(2) << "<comment>" << m_defs.valueSeparator << XmlWriterUtils::escapeText(comment)
           << m_defs.valueSeparator << "</comment>" << endls;
    }
    if (!header.planningEnvironment.empty()) {
        os << level(2) << "<planning>" << endls;
        os << level(3) << "<environment>" << endls;
        // The environment text goes in unescaped, so markup inside it is kept as it is;
        // cdataSection deals with the one sequence that would end the section early.
        os << level(4) << cdataSection(header.planningEnvironment) << endls;
        os << level(3) << "</environment>" << endls;
        os << level(2) << "</planning>" << endls;
    }
    os << level(1) << "</header>" << endls;
}

void TimelineWriter::writeTextElement(std::ostream& os, const char* tag, const std::string& value) const
{
    if (!value.empty()) {
        os << level(2) << "<" << tag << ">" << m_defs.valueSeparator << XmlWriterUtils::escapeText(value)
           << m_defs.valueSeparator << "</" << tag << ">" << endls;
    }
}

// The position selects the same MTP in the index list, in the start and end block lists and, at
// top level, in m_segments. The metadata is looked up differently, through the index stored at
// that position.
bool TimelineWriter::writeSegment(std::ostream& os, std::size_t position, const std::vector<PointingBlock>& entries) const
{
    const int mtpIndex = m_handler.getMtpIndexList()[position];
    const TimelineDefinitions::MTPMetadata_s& mtp =
        m_handler.geMTPmetadata()[static_cast<std::size_t>(mtpIndex)];
    // Equal list lengths do not prove equal order, so the MTP numbers are compared as well.
    if (m_isTopLevel && mtp.number != m_segments[position].mtpNumber) {
        return reportFailure("Cannot write top level timeline", "Timeline metadata is not consistent with MTP numbers");
    }
    os << level(2) << "<segment";
    if (mtp.named) {
        // MTP 7 is named MTP_007. The fill character is put back to a blank because it would
        // otherwise stay set on the stream.
        os << " name=\"MTP_" << std::setw(3) << std::setfill('0') << mtp.number << std::setfill(' ') << "\"";
    }
    os << ">" << endls;
    if (isMTPMetadataAvailable(mtp)) {
        writeSegmentMetadata(os, mtp);
    }
    os << level(3) << "<data>" << endls;
    os << level(4) << "<timeline frame=\"SC\">" << endls;
    if (m_isTopLevel) {
        for (const TimelineDefinitions::PtrSlot_s& slot : m_segments[position].slots) {
            writeInclude(os, 5, slot.fileName);
        }
    } else {
        const int first = m_handler.getMtpStartBlockList()[position];
        const int last = m_handler.getMtpEndBlockList()[position];
        // The end block is included. If the end lies before the start, the segment gets no blocks.
        for (int index = first; index <= last; index++) {
            if (!writeBlock(os, entries, index, 5)) {
                return false;
            }
        }
        if (m_defs.writeBlankLines) {
            os << endls;
        }
    }
    os << level(4) << "</timeline>" << endls;
    os << level(3) << "</data>" << endls;
    os << level(2) << "</segment>" << endls;
    return true;
}

void TimelineWriter::writeSegmentMetadata(std::ostream& os, const TimelineDefinitions::MTPMetadata_s& mtp) const
{
    os << level(3) << "<metadata>" << endls;
    // Each of the two includes has a fallback. The file named in the metadata goes before the
    // default one, and the definitions file set on the handler goes before the one named in the
    // metadata.
    if (!mtp.fddfFileName.empty()) {
        writeInclude(os, 4, mtp.fddfFileName);
    } else if (mtp.defaultInclude) {
        writeInclude(os, 4, "FDDF.xml");
    }
    const std::string definitions = m_handler.getWriterDefinitionsFileName();
    if (!definitions.empty()) {
        writeInclude(os, 4, definitions);
    } else if (!mtp.pdfmFileName.empty()) {
        writeInclude(os, 4, mtp.pdfmFileName);
    }
    os << level(3) << "</metadata>" << endls;
}

void TimelineWriter::writeInclude(std::ostream& os, int depth, const std::string& fileName) const
{
    os << level(depth) << "<include href=\"" << XmlWriterUtils::escapeText(fileName) << "\" />" << endls;
}

// Index counts from 0 over the whole timeline, not within a segment, and the block comment shows
// it counted from 1. The range test comes first because the index is also used for the handler
// lookups and for the entry itself.
bool TimelineWriter::writeBlock(std::ostream& os, const std::vector<PointingBlock>& entries, int index, int depth) const
{
    if (index < 0 || index >= static_cast<int>(entries.size())) {
        return reportFailure(nullptr, "When writing timeline file data");
    }
    if (m_defs.writeBlankLines) {
        os << endls;
    }
    if (m_defs.writeBlockComments) {
        os << level(depth) << "<!-- Block (" << index + 1 << ") -->" << endls;
    }
    const char* blockText = nullptr;
    BlockHandler* blocks = m_handler.getBlockHandler();
    if (blocks == nullptr ||
        !blocks->writeSingleBlock(entries[static_cast<std::size_t>(index)], blockText, level(depth),
                                  m_handler.getVstpNumber(index), m_writeRelativeTime,
                                  m_handler.getBlockPositionError(index))) {
        return reportFailure(nullptr, "When writing timeline file data");
    }
    os << blockText;
    return true;
}

bool TimelineWriter::writeBlockList(std::ostream& os, const std::vector<PointingBlock>& entries)
{
    const bool partial = m_handler.isPartialWrite();
    // Read before any block is written, so that the value from before the run can be put back.
    const int sliceNumber = m_handler.getSliceNumber();
    const int first = partial ? m_handler.getStartPartialIndex() : 0;
    // Both ends are inclusive. An empty timeline gives last = -1, so the loop does not run and the
    // call succeeds without blocks.
    const int last = partial ? m_handler.getEndPartialIndex() : static_cast<int>(entries.size()) - 1;
    for (int index = first; index <= last; index++) {
        if (!writeBlock(os, entries, index, 0)) {
            return false;
        }
    }
    // After a partial write the slice number is as it was before; after a complete one counting
    // starts again at 1.
    m_handler.setSliceNumber(partial ? sliceNumber : 1);
    return true;
}

} // namespace orvo
