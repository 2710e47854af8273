/*
 * Produces the module's results: definitions, blocks and timelines as text, a timeline split over
 * several files, attitude data in a SPICE kernel, and timeline metadata. Most methods forward to
 * one handler. Split writing is the exception, since it steers the timeline handler through state:
 * a file name and, for slots, a partial time range are set before each text is generated. The
 * SPICE path needs a timeline that was initialised with full profiles.
 */
#include <fstream>
#include <string>

#include "AttitudeProfileList.h"
#include "BlockHandler.h"
#include "MessageHandlerIF.h"
#include "SPICEAttitudeData.h"
#include "TimelineHandler.h"
#include "VELD.h"

namespace orvo {

namespace {

// The part of a path after its last slash or backslash.
std::string lastPathComponent(const std::string& path)
{
    // For "out/ptr/top.xml" the last separator is at index 7, so the result starts at index 8 and
    // is "top.xml". A path ending in a slash gives an empty name.
    const std::string::size_type separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// A slot file lies in the slot's directory; without one, the file name is the path.
std::string slotPath(const TimelineDefinitions::PtrSlot_s& slot)
{
    // A slot named "SLOT_A" with file "a.xml" gives "SLOT_A/a.xml".
    return slot.slotName.empty() ? slot.fileName : slot.slotName + "/" + slot.fileName;
}

} // namespace

bool VELD::writeDefinitions(const char*& text) const
{
    resetMessages();
    return guarded("writeDefinitions", false, [&]() { return m_blockHandler->writeDefinitions(text); });
}

bool VELD::writeSingleBlock(const PointingBlock& block, const char*& text) const
{
    resetMessages();
    return guarded("writeSingleBlock", false,
                   [&]() { return m_blockHandler->writeSingleBlock(block, text, "", 0, false, {}); });
}

bool VELD::writeTimeline(bool timelineMode, const char*& text, bool relativeTime) const
{
    resetMessages();
    return guarded("writeTimeline", false, [&]() {
        return m_timelineHandler->writeTimeline(timelineMode, text, false, relativeTime, false, {});
    });
}

// Writes the top-level file first and the slot files after it. A failure ends the work at once,
// and files written before it stay on disk.
bool VELD::writeSplitTimeline(std::string path, bool includeSlots,
                              std::vector<TimelineDefinitions::PtrSegment_s> segments) const
{
    resetMessages();
    const bool written = guarded("writeSplitTimeline", false, [&]() {
        // The header names the top-level file without its directories.
        m_timelineHandler->setTimelineFileName(lastPathComponent(path));
        const char* text = nullptr;
        if (!m_timelineHandler->writeTimeline(true, text, false, true, includeSlots, segments)) {
            return false;
        }
        m_timelineHandler->resetTimelineFileName();
        if (!writeTextFile(path, text)) {
            return false;
        }
        // The slot texts should not start from whatever slice number the top-level text left
        // behind.
        m_timelineHandler->resetObsSliceNumber();
        if (!writeSlotFiles(segments)) {
            return false;
        }
        m_timelineHandler->resetObsSliceNumber();
        return true;
    });
    // Repeated outside the lambda because its early returns can leave the top-level name or a
    // slot's name set in the handler.
    m_timelineHandler->resetTimelineFileName();
    return written;
}

// Handles slots one at a time, in segment order: name, range, text, then file. An empty segment
// list writes nothing and counts as success.
bool VELD::writeSlotFiles(const std::vector<TimelineDefinitions::PtrSegment_s>& segments) const
{
    for (const TimelineDefinitions::PtrSegment_s& segment : segments) {
        for (const TimelineDefinitions::PtrSlot_s& slot : segment.slots) {
            const std::string path = slotPath(slot);
            // The header gets the bare file name, without the slot directory, as it does for the
            // top-level file.
            m_timelineHandler->setTimelineFileName(slot.fileName);
            // A refused range would leave the whole timeline to be written into the slot file.
            if (!m_timelineHandler->setPartialTimelineTimeRange(slot.startTime, slot.endTime)) {
                m_reporter->reportInfo("When selecting timeline blocks for slot file " + path, 0.0);
                return false;
            }
            const char* text = nullptr;
            if (!m_timelineHandler->writeTimeline(false, text, false, false, false, {})) {
                return false;
            }
            m_timelineHandler->resetTimelineFileName();
            if (!writeTextFile(path, text)) {
                return false;
            }
        }
    }
    return true;
}

// The text must not be null; both callers pass it on only after writeTimeline has returned true.
bool VELD::writeTextFile(const std::string& path, const char* text) const
{
    // Binary mode keeps the line ends exactly as they are in the text; text mode would alter them
    // on Windows. An existing file is replaced.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing before the test flushes the buffer, so the single check below covers failures in
    // opening, writing and flushing.
    file.close();
    if (!file) {
        m_reporter->reportError("Cannot write timeline file " + path, 0.0);
        return false;
    }
    return true;
}

bool VELD::writeAttitudeToSPICE(const AttitudeProfileList& list, int handle, int frameId, double sclkRate,
                                double samplingTime, bool withRates, double start, double end)
{
    resetMessages();
    return guarded("writeAttitudeToSPICE", false, [&]() {
        // The profiles must be set first, because writeToKernel takes no list of its own.
        if (!m_kernelWriter->setProfileList(list)) {
            return failWith("Setting attitude data to write to SPICE kernel");
        }
        return m_kernelWriter->writeToKernel(handle, frameId, sclkRate, samplingTime, withRates, start, end) ||
               failWith("Writting attitude data to SPICE kernel");
    });
}

bool VELD::writeTimelineToSPICE(int handle, int frameId, double sclkRate, double samplingTime, bool withRates)
{
    resetMessages();
    bool fullProfiles = false;
    const bool initialised = guarded("writeTimelineToSPICE", false, [&]() {
        return m_timelineHandler->getTimelineIsInitialised(fullProfiles);
    });
    // Being initialised is not enough: a timeline without full profiles is refused too. The flag
    // starts as false, so it also refuses when the query never sets it.
    if (!initialised || !fullProfiles) {
        return refuseWith("Can not write timeline to SPICE kernel",
                          "Timeline attitude profiles have not been generated yet");
    }
    return writeAttitudeToSPICE(m_timelineHandler->getAttitudeProfiles(), handle, frameId, sclkRate, samplingTime,
                                withRates, 0.0, 0.0);
}

// Reads the documents afresh, so the blocks and timeline loaded before are cleaned up. The
// returned pointer refers to the timeline handler's own list, which the caller must not delete or
// rely on after the timeline changes. Null means that a stage failed.
const std::vector<TimelineDefinitions::PositionError_s>* VELD::getTimelinePositionMetadata(
    const char* fixedDefinitions, const char* userDefinitions, const char* predefinedBlocks, const char* timeline)
{
    using Metadata = const std::vector<TimelineDefinitions::PositionError_s>*;
    resetMessages();
    // The lambda names its return type because it returns both nullptr and a real pointer, from
    // which no common type could be deduced.
    return guarded("getTimelinePositionMetadata", Metadata(nullptr), [&]() -> Metadata {
        if (!initCleanupAndChecks()) {
            return nullptr;
        }
        if (!initialiseBlockHandler(fixedDefinitions, userDefinitions, predefinedBlocks, timeline,
                                    FDXmlParser::PO_PTR_DOCUMENT)) {
            failWith("During block handler initialisation");
            return nullptr;
        }
        if (!m_timelineHandler->checkTimeline(true)) {
            failWith("During timeline checking");
            return nullptr;
        }
        return &m_timelineHandler->getPositionMetadata();
    });
}

// Returns the list by value, so it remains usable after the timeline has been cleaned up.
std::vector<TimelineDefinitions::MTPMetadata_s> VELD::getTimelinePlanningMetadata() const
{
    return guarded("getTimelinePlanningMetadata", std::vector<TimelineDefinitions::MTPMetadata_s>(),
                   [&]() { return m_timelineHandler->getPlanningMetadata(); });
}

} // namespace orvo
