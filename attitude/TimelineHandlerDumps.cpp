// The timeline handler's two diagnostic text dumps: the file metadata and the entries. Every
// line ends with a newline and a flush; numbers take the stream's own formatting.
#include "BlockHandler.h"
#include "DumpUtils.h"
#include "TimelineHandler.h"

namespace orvo {

namespace {

// The time's text without milliseconds, "<undefined>" for a time not given.
void writeTime(std::ostream& os, const char* caption, double time)
{
    // The value 0.0 stands for a time not given, so the comparison can be exact: the mark is a
    // stored constant, not the result of a calculation.
    if (time == 0.0) {
        DumpUtils::writeValue(os, "", caption, "<undefined>");
    } else {
        DumpUtils::writeAbsoluteTime(os, "", caption, time);
    }
}

// "<lead><count><noun>", with the plural "s" unless the count is 1.
void writeCount(std::ostream& os, const char* lead, std::size_t count, const char* noun)
{
    // The noun brings its own leading space and no plural ending. With lead "Found " and noun "
    // MTP", a count of 2 gives "Found 2 MTPs" and a count of 1 gives "Found 1 MTP".
    os << lead << count << noun << (count != 1 ? "s" : "") << '\n' << std::flush;
}

// Numbers the items from one for the reader and adds the zero-based index in brackets. Lead "MTP:
// " with index 0 gives "MTP: 1 (index = 0)".
void writeHeading(std::ostream& os, const char* lead, std::size_t index)
{
    os << lead << index + 1 << " (index = " << index << ")" << '\n' << std::flush;
}

void writeHeader(std::ostream& os, const TimelineDefinitions::TimelineHeader_s& header)
{
    // Without a header the other fields say nothing, so one line replaces them all. The return
    // ends only this part, and dumpTimelineMetadata goes on to the planning periods and offsets.
    if (!header.present) {
        DumpUtils::writeLine(os, "", "No timeline header metadata found");
        return;
    }
    // The table holds pointers, so no string is copied. They point into the caller's header and
    // are used only during this call.
    const std::pair<const char*, const std::string*> texts[] = {{"KADL filename = ", &header.kadlFileName},
                                                                {"PTSL filename = ", &header.ptslFileName},
                                                                {"FECS filename = ", &header.fecsFileName},
                                                                {"ICD version   = ", &header.icdVersion}};
    for (const auto& [caption, text] : texts) {
        if (!text->empty()) {
            DumpUtils::writeValue(os, "", caption, *text);
        }
    }
    // Comments are written even when empty, unlike the names above. The brackets make an empty
    // comment, or blanks at its ends, visible.
    for (const std::string& comment : header.comments) {
        DumpUtils::writeValue(os, "", "Comment text  = [", comment, "]");
    }
}

// Writes the body of one planning period below the heading that the caller has already written.
// Its own lines are indented by three spaces and the details of its VSTPs by six, so the nesting
// can be read from the text.
void writePlanningPeriod(std::ostream& os, const TimelineDefinitions::MTPMetadata_s& mtp)
{
    DumpUtils::writeValue(os, "", "   MTP number           = ", mtp.number);
    writeTime(os, "   MTP start time       = ", mtp.startTime);
    writeTime(os, "   MTP end time         = ", mtp.endTime);
    if (!mtp.fddfFileName.empty()) {
        DumpUtils::writeValue(os, "", "   FDDF filename        = ", mtp.fddfFileName);
    }
    if (!mtp.pdfmFileName.empty()) {
        DumpUtils::writeValue(os, "", "   PDFM filename        = ", mtp.pdfmFileName);
    }
    // An empty list gets a line of its own, so that a reader can tell it from a dump that was cut
    // short.
    if (mtp.vstps.empty()) {
        DumpUtils::writeLine(os, "", "   No VSTPs found");
        return;
    }
    writeCount(os, "   Found ", mtp.vstps.size(), " VSTP");
    for (std::size_t j = 0; j < mtp.vstps.size(); j++) {
        writeHeading(os, "   VSTP: ", j);
        DumpUtils::writeValue(os, "", "      VSTP number          = ", mtp.vstps[j].number);
        writeTime(os, "      VSTP start time      = ", mtp.vstps[j].startTime);
        writeTime(os, "      VSTP end time        = ", mtp.vstps[j].endTime);
    }
}

// An empty list writes nothing here, whereas a missing header or missing planning periods are
// reported with a line.
void writeOffsets(std::ostream& os, const std::vector<TimelineDefinitions::PositionError_s>& offsets)
{
    if (offsets.empty()) {
        return;
    }
    writeCount(os, "Found ", offsets.size(), " position error offset");
    for (std::size_t k = 0; k < offsets.size(); k++) {
        writeHeading(os, "Offset: ", k);
        writeTime(os, "   Offset epoch         = ", offsets[k].epochTime);
        DumpUtils::writeValue(os, "", "   Along-track offset   = ", offsets[k].alongTrack, " (meters)");
        DumpUtils::writeValue(os, "", "   Cross-track offset   = ", offsets[k].crossTrack, " (meters)");
        DumpUtils::writeValue(os, "", "   Radial offsets       = ", offsets[k].radial, " (meters)");
    }
}

} // namespace

// The three parts are independent: one that has no data does not keep the later ones from being
// written. The dump only reads the handler's state, so it can be taken at any stage of building
// the timeline.
void TimelineHandler::dumpTimelineMetadata(std::ostream& os) const
{
    writeHeader(os, m_header);
    if (m_mtpMetadata.empty()) {
        DumpUtils::writeLine(os, "", "No timeline MTP/VSTP metadata found");
    } else {
        writeCount(os, "Found ", m_mtpMetadata.size(), " MTP");
        for (std::size_t i = 0; i < m_mtpMetadata.size(); i++) {
            writeHeading(os, "MTP: ", i);
            writePlanningPeriod(os, m_mtpMetadata[i]);
        }
    }
    writeOffsets(os, getPositionMetadata());
}

void TimelineHandler::dumpTimelineVector(std::ostream& os) const
{
    // The two state flags come before the test for an empty list, so that they are shown for an
    // empty timeline too.
    DumpUtils::writeValue(os, "", "Timeline is checked = ", m_timelineChecked ? "TRUE" : "FALSE");
    DumpUtils::writeValue(os, "", "Timeline has errors = ", m_errorsFound ? "TRUE" : "FALSE");
    if (m_entries.empty()) {
        DumpUtils::writeLine(os, "", "No timeline blocks found");
        return;
    }
    writeCount(os, "Found ", m_entries.size(), " timeline pointing block");
    for (std::size_t i = 0; i < m_entries.size(); i++) {
        writeHeading(os, "Timeline pointing block: ", i);
        dumpEntry(os, m_entries[i]);
    }
}

// Writes how the entry refers to its block, then the block's basic data, the entry's times and
// last the details that depend on the definition. A slew has no definition to resolve, so it gets
// only its type and times.
void TimelineHandler::dumpEntry(std::ostream& os, const PointingBlock& entry) const
{
    switch (entry.getBlockReference()) {
    case BlockReference::BY_NAME:
        DumpUtils::writeLine(os, "", "   Block reference type    = NAME");
        DumpUtils::writeValue(os, "", "   Block reference name    = ", entry.getReferenceBlockName());
        break;
    case BlockReference::BY_INDEX:
        DumpUtils::writeLine(os, "", "   Block reference type    = INDEX");
        DumpUtils::writeValue(os, "", "   Block reference index   = ", entry.getReferenceBlockIndex());
        break;
    case BlockReference::BY_DEFINITION:
        DumpUtils::writeLine(os, "", "   Block reference type    = EXPLICIT");
        break;
    case BlockReference::SLEW:
        DumpUtils::writeLine(os, "", "   Block reference type    = SLEW");
        break;
    // Another kind of reference gets no type line, but is still passed on to the resolving step
    // below.
    default:
        break;
    }
    const bool isSlew = entry.getBlockReference() == BlockReference::SLEW;
    BlockDefinition* definition = nullptr;
    if (!isSlew) {
        // The handler pointer is tested first, so the call is never made through null. Either
        // failure ends the dump of this entry before its times are written, while
        // dumpTimelineVector carries on with the next entry.
        if (m_blockHandler == nullptr || !m_blockHandler->resolvePointingBlock(entry, definition)) {
            DumpUtils::writeLine(os, "", "   Error resolving pointing block");
            return;
        }
        definition->dumpBasicData(os, "      ");
    }
    double start = 0.0;
    double end = 0.0;
    BlockDefinition::ReferenceTime_s referenceTimes;
    // The reference times are fetched together with the range, but are used only by
    // dumpEntryFlags, which decides from the definition which of them apply.
    entry.getTimeRange(&start, &end, &referenceTimes);
    writeTime(os, "   Block start time        = ", start);
    writeTime(os, "   Block end time          = ", end);
    if (!isSlew) {
        dumpEntryFlags(os, entry, definition, referenceTimes);
    }
}

// Needs a resolved, non-null definition, which dumpEntry ensures by leaving out slews and
// returning when resolving fails. Each getter returns whether the value could be read and delivers
// the value through its argument. The two must not be confused: a flag read as false just leaves
// out a line, while a failed read writes an error and ends the entry.
void TimelineHandler::dumpEntryFlags(std::ostream& os, const PointingBlock& entry, BlockDefinition* definition,
                                     const BlockDefinition::ReferenceTime_s& referenceTimes)
{
    bool flag = false;
    if (!definition->getIsComposite(flag)) {
        DumpUtils::writeLine(os, "", "   Error getting composite flag");
        return;
    }
    // The same variable serves all three flags, so each must be tested before the next getter
    // overwrites it. When a flag is set but its time was not given, the line shows "<undefined>".
    if (flag) {
        writeTime(os, "   Composite reference time   = ", referenceTimes.compositeRefTime);
    }
    if (!definition->getHasPhaseAngleRef(flag)) {
        DumpUtils::writeLine(os, "", "   Error getting phase angle has reference time flag");
        return;
    }
    if (flag) {
        writeTime(os, "   Phase angle reference time = ", referenceTimes.phaseAngleRefTime);
    }
    if (!definition->getHasDerPhaAngRef(flag)) {
        DumpUtils::writeLine(os, "", "   Error getting derived phase angle has reference time flag");
        return;
    }
    if (flag) {
        writeTime(os, "   Der. phase angle ref. time = ", referenceTimes.derPhaAngRefTime);
    }
    BlockDefinition::PointingMode_e mode = BlockDefinition::UNDEFINED;
    if (!definition->getPointingMode(mode)) {
        DumpUtils::writeLine(os, "", "   Error getting pointing mode");
        return;
    }
    // Only the presence of the capture block is written, not its content, and only in this mode.
    if (mode == BlockDefinition::CAPTURE) {
        DumpUtils::writeValue(os, "", "   Capture block           = ",
                              entry.getCaptureBlock() != nullptr ? "<defined>" : "<undefined>");
    }
}

} // namespace orvo
