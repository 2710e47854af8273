/*
 * Writes the schedule to a stream as indented text for people to read: first the load and error
 * flags and the overall times, then the attitude blocks in list order, each followed by its
 * observations. Nothing is changed or checked on the way. Optional values are left out or replaced
 * by a line saying that none were found.
 */
#include <string>

#include "AttitudeSchedule.h"
#include "DumpUtils.h"

namespace orvo {

namespace {

// "Found 2 attitude blocks", "Found 1 attitude block".
std::string countText(const std::string& lead, std::size_t count, const std::string& noun)
{
    // Only a count of one drops the plural s. The callers here handle empty lists themselves, so a
    // count of zero does not reach this text.
    return lead + "Found " + std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Looks up a label by position and takes the table size from the array type, so a longer table
// needs no change here. With the observation table, 2 gives "maintenance", while 5 or a negative
// value gives "<invalid>" instead of reading outside the array.
template <std::size_t N>
const char* labelOf(const char* const (&labels)[N], int value)
{
    return value >= 0 && static_cast<std::size_t>(value) < N ? labels[value] : "<invalid>";
}

// The position in each table is the stored value it describes, so entries must keep their order
// and new ones must match the value they name.
const char* const OBSERVATION_TYPE_LABELS[] = {"UNDEFINED", "observation", "maintenance", "downlink", "monitoring"};
const char* const ATTITUDE_REQUIREMENT_LABELS[] = {"NONE", "PRIME", "RIDER"};

} // namespace

void AttitudeSchedule::dumpAttitudeSchedule(std::ostream& out) const
{
    DumpUtils::writeFlag(out, "", "Attitude Schedule is loaded  = ", scheduleLoaded);
    DumpUtils::writeFlag(out, "", "Attitude Schedule has errors = ", scheduleHasErrors);
    if (overallStartTime != 0.0) {
        DumpUtils::writeAbsoluteTime(out, "", "Overall start time = ", overallStartTime);
    }
    if (overallEndTime != 0.0) {
        DumpUtils::writeAbsoluteTime(out, "", "Overall end time   = ", overallEndTime);
    }
    // The flags and overall times are already written at this point, so a schedule without blocks
    // still shows its state.
    if (attitudeBlocks.empty()) {
        out << "No attitude blocks found" << std::endl;
        return;
    }
    out << countText("", attitudeBlocks.size(), "attitude block") << std::endl;
    for (std::size_t i = 0; i < attitudeBlocks.size(); i++) {
        const ScheduleDefinitions::AttitudeBlock_s& block = attitudeBlocks[i];
        // Shows the position counted from one for the reader and the list index counted from zero,
        // so the first block prints as 1 (index = 0).
        out << "Attitude block: " << i + 1 << " (index = " << i << ")" << std::endl;
        DumpUtils::writeAbsoluteTime(out, "", "   Block start time = ", block.startTime);
        DumpUtils::writeAbsoluteTime(out, "", "   Block end time   = ", block.endTime);
        DumpUtils::writeFlag(out, "", "   Attitude valid   = ", block.valid);
        if (block.observationBlocks.empty()) {
            out << "   No observation blocks found" << std::endl;
            continue;
        }
        out << countText("   ", block.observationBlocks.size(), "observation block") << std::endl;
        for (std::size_t j = 0; j < block.observationBlocks.size(); j++) {
            dumpObservationBlock(out, block.observationBlocks[j], j);
        }
    }
}

void AttitudeSchedule::dumpObservationBlock(std::ostream& out, const ScheduleDefinitions::ObservationBlock_s& observation,
                                            std::size_t index) const
{
    out << "   Observation block: " << index + 1 << " (index = " << index << ")" << std::endl;
    out << "      Observation type     = " << labelOf(OBSERVATION_TYPE_LABELS, observation.observationType) << std::endl;
    out << "      Observation mnemonic = " << observation.mnemonic << std::endl;
    out << "      Attitude requirement = " << labelOf(ATTITUDE_REQUIREMENT_LABELS, observation.attitudeRequirement)
        << std::endl;
    if (observation.subsystemNames.empty()) {
        out << "      No subsystem names found" << std::endl;
    } else {
        out << countText("      ", observation.subsystemNames.size(), "subsystem name") << std::endl;
        for (const std::string& name : observation.subsystemNames) {
            out << "         Subsystem name = " << name << std::endl;
        }
    }
    out << "      Scheduling priority  = " << observation.schedulingPriority << std::endl;
    out << "      Scheduling iteration = " << observation.schedulingIteration << std::endl;
    DumpUtils::writeAbsoluteTime(out, "", "      Block start time     = ", observation.startTime);
    DumpUtils::writeAbsoluteTime(out, "", "      Block end time       = ", observation.endTime);
    // A reference time of 0.0 means none was given, so the line is dropped instead of printing a
    // misleading time.
    if (observation.referenceTime != 0.0) {
        DumpUtils::writeAbsoluteTime(out, "", "      Reference time       = ", observation.referenceTime);
    }
    DumpUtils::writeFlag(out, "", "      Observation valid    = ", observation.valid);
}

} // namespace orvo
