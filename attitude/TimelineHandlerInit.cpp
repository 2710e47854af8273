/*
 * Turns a checked and resolved timeline into a list of attitude profiles without time gaps.
 * initTimeline first gives FLIP and WOL slots to the block definitions, then
 * genAttitudeProfileList walks the entries in order; outside strict mode, the metadata and block
 * checks come last. A ProfileWalk_s carries the state from entry to entry: a slew entry is only
 * noted, and its profile is made when the next block is reached, because a slew needs the blocks
 * on both sides. The index tables per entry and per profile must stay in step with
 * m_attitudeProfiles.
 */
#include <algorithm>
#include <cmath>

#include "BlockHandler.h"
#include "DirectionDefinition.h"
#include "ExtEventTimeline.h"
#include "MathUtils.h"
#include "ModuleRegistryIF.h"
#include "TimeUtils.h"
#include "TimelineHandler.h"

namespace orvo {

namespace {

// The slot kinds go into the messages and to isValidSlot; giveSlotsToDefinition branches on
// WOL_SLOT and treats any other kind as a flip.
const char* const FLIP_SLOT = "FLIP";
const char* const WOL_SLOT = "WOL";

} // namespace

// The state of the profile generation: the last block that got attitude, the slew waiting
// for the next block and the flags of a block that behaves like a slew.
struct TimelineHandler::ProfileWalk_s {
    AttitudeDefinitions::ProfileOption_e option = AttitudeDefinitions::PO_SLEW_ATTITUDE;
    ProgressHandlerIF* progress = nullptr;
    // Set together with previousIndex once a block has its profiles; null and -1 mean that a slew
    // has nothing to start from yet.
    BlockDefinition* previousDefinition = nullptr;
    int previousIndex = -1;
    // Set by the entry directly before the next block, either a slew entry or a block that behaves
    // like a slew, and cleared once a block has its profiles.
    bool slewPending = false;
    BlockReference::SlewType_e slewType = static_cast<BlockReference::SlewType_e>(0);
    // Stays set until the block after the slew-like one is done, so that later block is not asked
    // the same question.
    bool behavesLikeSlew = false;
    bool maintenance = false;
    // Holds for the current entry only: tells whether its profiles follow a slew or join the
    // previous block directly.
    bool slewMade = false;
    int lastPercent = 0;
};

// The order of steps matters: slots change the block definitions, so they must be in place before
// profiles are generated from them. The results of the two slot calls are not used, so a refused
// slot leaves its messages but does not stop the initialisation.
bool TimelineHandler::initTimeline(bool fullAttitude, ProgressHandlerIF* progress, bool insertSlots)
{
    if (!m_timelineChecked) {
        reportErrorMessages("Cannot initialise timeline", "Timeline has not been checked yet");
        return false;
    }
    if (m_needsResolving && !resolveTimelineBlocks(progress)) {
        return false;
    }
    if (insertSlots) {
        double start = 0.0;
        double end = 0.0;
        getTimelineTimeRange(start, end);
        std::vector<double> flipTimes;
        std::vector<double> wolTimes;
        // Without an event timeline both lists stay empty and the two insert calls return at once.
        ExtEventTimeline* events = m_moduleRegistry->getExtEventTimeline();
        if (events != nullptr) {
            events->getEventsTimeWindow("FLIP_MID_TIME", start, end, flipTimes, false);
            events->getEventsTimeWindow("OWOL_START", start, end, wolTimes, false);
        }
        insertFlipTimeSlots(flipTimes);
        insertWolTimeSlots(wolTimes);
    }
    if (!genAttitudeProfileList(fullAttitude, progress)) {
        return false;
    }
    // Called with false, checkMetadataConstraints builds the MTP and position error mappings but
    // cannot fail, so only checkBlockConstraints can end the initialisation here. Standing first
    // in the condition, the mappings are built before the block checks run.
    if (!m_strictMode && (!checkMetadataConstraints(false) || !checkBlockConstraints(false))) {
        m_errorsFound = true;
        return false;
    }
    MathUtils::identityQuat(m_lastAttitude);
    m_initialised = true;
    return true;
}

// The events give the middle of a flip, so each slot starts half a duration earlier: with
// flipDuration 600, an event at 10000 gives a slot from 9700 to 10300.
bool TimelineHandler::insertFlipTimeSlots(std::vector<double> times)
{
    return insertTimeSlots(std::move(times), FLIP_SLOT, m_settings.flipDuration, m_settings.flipDuration / 2.0);
}

// The event time is already the start of the slot, hence no lead.
bool TimelineHandler::insertWolTimeSlots(std::vector<double> times)
{
    return insertTimeSlots(std::move(times), WOL_SLOT, m_settings.wolDuration, 0.0);
}

// Merges the sorted slot times with the entries in one pass: next only moves forward, and a slot
// goes to the first entry that ends after the slot starts. With entries from 0 to 100 and 100 to
// 200, a slot at 100 falls to the second. A refused slot makes the result false, but the remaining
// ones are still handled.
bool TimelineHandler::insertTimeSlots(std::vector<double> times, const std::string& kind, double duration,
                                      double lead)
{
    if (m_entries.empty() || times.empty()) {
        return true;
    }
    std::sort(times.begin(), times.end());
    for (double& time : times) {
        time -= lead;
    }
    bool valid = true;
    std::size_t next = 0;
    for (const PointingBlock& entry : m_entries) {
        double start = 0.0;
        double end = 0.0;
        entry.getTimeRange(&start, &end, nullptr);
        // Only an entry that refers to its block by definition can take slots; for other kinds a
        // valid slot ends in a warning.
        BlockDefinition* own =
            entry.getBlockReference() == BlockReference::BY_DEFINITION ? entry.getReferenceBlockDefinition() : nullptr;
        std::vector<double> relativeStarts;
        for (; next < times.size() && times[next] < end; next++) {
            if (!entry.isValidSlot(kind.c_str(), times[next], duration, &m_messages)) {
                valid = false;
            } else if (own != nullptr) {
                // Kept relative to the entry start: a slot at 9700 in an entry from 9000 becomes
                // 700.
                relativeStarts.push_back(times[next] - start);
            } else {
                m_messages.reportWarning("Cannot insert " + kind + " slot at " + TimeUtils::absoluteTimeToStr(times[next]),
                                         0.0);
                m_messages.reportInfo("Pointing block holds no block definition", 0.0);
            }
        }
        if (own != nullptr && !giveSlotsToDefinition(kind, own, start, relativeStarts, duration)) {
            valid = false;
        }
        if (next >= times.size()) {
            break;
        }
    }
    return valid;
}

// A WOL list is passed on as it is, while flips also need a direction, here minus Z in the SC
// frame, and a reference time. An entry without flips leaves its definition's phase angle
// untouched.
bool TimelineHandler::giveSlotsToDefinition(const std::string& kind, BlockDefinition* definition, double entryStart,
                                            const std::vector<double>& relativeStarts, double duration)
{
    const std::vector<double> durations(relativeStarts.size(), duration);
    if (kind == WOL_SLOT) {
        // Every definition the walk reaches gets its list, also an empty one.
        definition->setWolTime(relativeStarts, durations);
        return true;
    }
    if (relativeStarts.empty()) {
        return true;
    }
    DirectionDefinition coolAxis(m_moduleRegistry);
    const double minusZ[3] = {0.0, 0.0, -1.0};
    if (!coolAxis.setCoordinates(minusZ, "SC") ||
        !definition->setPhaseAngleFlipPowOpt(coolAxis, static_cast<int>(relativeStarts.size()), relativeStarts.data(),
                                             durations.data(), false)) {
        return false;
    }
    // The flip starts count from the entry start, so the reference time has to be that same start.
    definition->setPhaseAngleRefTime(entryStart);
    return true;
}

// Slew entries make no profile by themselves: of several in a row the last one's type counts, and
// a slew after the last block gets no profile. A failure, or a stop through the progress report,
// returns before m_profilesGenerated is set.
bool TimelineHandler::genAttitudeProfileList(bool fullAttitude, ProgressHandlerIF* progress)
{
    resetAttitudeProfiles();
    if (!m_strictMode && m_needsResolving) {
        reportErrorMessages("Cannot generate timeline attitude profiles", "Timeline has not been resolved yet");
        return false;
    }
    ProfileWalk_s walk;
    walk.option = fullAttitude ? AttitudeDefinitions::PO_ALL_ATTITUDE : AttitudeDefinitions::PO_SLEW_ATTITUDE;
    walk.progress = progress;
    // First profile -1 with count 0 marks an entry without profiles; the rows must exist before
    // setEntryRow writes to them.
    m_entryFirstProfile.assign(m_entries.size(), -1);
    m_entryNrOfProfiles.assign(m_entries.size(), 0);
    const int count = getNrOfPointingBlocks();
    for (int index = 0; index < count; index++) {
        const PointingBlock& entry = m_entries[static_cast<std::size_t>(index)];
        if (entry.getBlockReference() == BlockReference::SLEW) {
            walk.slewType = entry.getSlewType();
            walk.slewPending = true;
            continue;
        }
        if (!generateEntryProfiles(walk, index)) {
            return false;
        }
    }
    if (m_attitudeProfiles.getListHasGaps()) {
        m_messages.reportFatal("Generated attitude profile list has time gaps", 0.0);
        return false;
    }
    m_profilesGenerated = true;
    m_fullProfiles = fullAttitude;
    return true;
}

// Makes the profiles of one non-slew entry, with the pending slew before them. For blocks A, B and
// C with B behaving like a slew, the call for B only marks a slew as pending, and the call for C
// makes the slew from A to C and stores it in B's row. With no block before it, B is generated
// like any other block.
bool TimelineHandler::generateEntryProfiles(ProfileWalk_s& walk, int index)
{
    PointingBlock& entry = m_entries[static_cast<std::size_t>(index)];
    BlockDefinition* definition = resolveEntry(entry);
    if (definition == nullptr) {
        m_messages.reportInfo("When resolving current pointing block", 0.0);
        return false;
    }
    if (!walk.behavesLikeSlew) {
        if (!definition->getMustBehaveLikeSlew(walk.behavesLikeSlew)) {
            m_messages.reportInfo("When retreiving if block must behave like slew.", 0.0);
            return false;
        }
        if (walk.behavesLikeSlew && walk.previousDefinition != nullptr) {
            if (!definition->getIsMaintenanceBlock(walk.maintenance)) {
                m_messages.reportInfo("When retreiving if block is a maintenance block.", 0.0);
                return false;
            }
            walk.slewPending = true;
            return true;
        }
    }
    double start = 0.0;
    double end = 0.0;
    entry.getTimeRange(&start, &end, nullptr);
    walk.slewMade = false;
    if (walk.slewPending && !appendSlewBefore(walk, index, definition)) {
        return false;
    }
    // The previous block is passed as a neighbour only when this one joins it directly; after a
    // slew or at the start of the list it is null.
    const PointingBlock* before =
        walk.slewMade || walk.previousIndex < 0 ? nullptr : &m_entries[static_cast<std::size_t>(walk.previousIndex)];
    const PointingBlock* after =
        index + 1 < getNrOfPointingBlocks() ? &m_entries[static_cast<std::size_t>(index + 1)] : nullptr;
    AttitudeProfileList list;
    if (m_attitudeHandler == nullptr || !m_attitudeHandler->generateAttitude(entry, before, after, walk.option, list)) {
        m_messages.reportInfo("During attitude generation of current block", definition, start);
        return false;
    }
    // Taken before the append, so it is the index of this block's first profile in the whole list.
    const int first = m_attitudeProfiles.getNrOfProfiles();
    if (!m_attitudeProfiles.append(list)) {
        m_messages.reportFatal("Cannot add attitude profile(s) to list for current block", definition, start);
        return false;
    }
    // One block can bring several profiles; both tables get a row for each, so that they share the
    // list's numbering.
    for (int k = 0; k < list.getNrOfProfiles(); k++) {
        m_profileEntryIndex.push_back(index);
        m_profileBlockDefs.push_back(definition);
    }
    setEntryRow(index, first, list.getNrOfProfiles());

    walk.previousDefinition = definition;
    walk.previousIndex = index;
    walk.slewPending = false;
    walk.behavesLikeSlew = false;
    walk.maintenance = false;
    // Rounded, not cut off: index 2 of 8 entries gives 37.5 and so 38. A true result of
    // reportProgress stops the generation.
    const int percent = static_cast<int>(std::lround(100.0 * (index + 1) / getNrOfPointingBlocks()));
    return !reportProgress(walk.progress, percent, walk.lastPercent);
}

// Appends the slew from the last block with profiles to the current one. A true result does not
// mean that a slew was made; slewMade tells that.
bool TimelineHandler::appendSlewBefore(ProfileWalk_s& walk, int index, BlockDefinition* definition)
{
    AttitudeProfileList::AttitudeProfileData_s record{};
    if (walk.previousIndex < 0) {
        // A slew before the first block has nothing to start from; the block starts the list.
        return true;
    }
    if (!checkSlewWithYDirections(walk, index, definition, record)) {
        return false;
    }
    const int first = m_attitudeProfiles.getNrOfProfiles();
    if (!m_attitudeProfiles.append(record)) {
        m_messages.reportFatal("Cannot add slew profile to list", 0.0);
        return false;
    }
    // The entry just before this block is the one that set slewPending, so the slew is booked
    // there; the null definition tells its profile from those of blocks.
    m_profileEntryIndex.push_back(index - 1);
    m_profileBlockDefs.push_back(nullptr);
    setEntryRow(index - 1, first, 1);
    walk.slewMade = true;
    return true;
}

// Fills record for the slew and handles a Y direction that depends on it. The definition to adjust
// is the current block's if it takes part, else the previous block's, else none, and then one
// check is enough. A slew that still breaks constraints is reported as an error but returns true
// and stays in the list; false means that a query or check itself failed.
bool TimelineHandler::checkSlewWithYDirections(ProfileWalk_s& walk, int index, BlockDefinition* definition,
                                               AttitudeProfileList::AttitudeProfileData_s& record)
{
    BlockDefinition::YDirComputationType_e previousType = BlockDefinition::YDIR_FIXED;
    BlockDefinition::YDirComputationType_e currentType = BlockDefinition::YDIR_FIXED;
    if (!walk.previousDefinition->getYDirComputationType(previousType)) {
        m_messages.reportInfo(
            "When getting YDir computation type of previous block while generating attitude profile list.", 0.0);
        return false;
    }
    if (!definition->getYDirComputationType(currentType)) {
        m_messages.reportInfo(
            "When getting YDir computation type of current block while generating attitude profile list.", 0.0);
        return false;
    }
    const bool currentTakesPart = usesSlewBefore(currentType);
    BlockDefinition* automatic =
        currentTakesPart ? definition : usesSlewAfter(previousType) ? walk.previousDefinition : nullptr;
    const bool maxPointing =
        previousType == BlockDefinition::YDIR_MAX_PTR_DURATION || currentType == BlockDefinition::YDIR_MAX_PTR_DURATION;
    // Max pointing starts from a fixed direction, so the first check's result belongs to true.
    if (maxPointing) {
        automatic->setPhaseAngleYDir(true);
    }
    PointingBlock* previous = &m_entries[static_cast<std::size_t>(walk.previousIndex)];
    PointingBlock* current = &m_entries[static_cast<std::size_t>(index)];
    if (!checkSlewProfileData(previous, current, walk.slewType, walk.behavesLikeSlew, walk.maintenance, record)) {
        return false;
    }
    const bool firstViolated = record.checkingStatus == AttitudeProfileList::VIOLATED;
    bool retry = false;
    if (firstViolated && automatic != nullptr) {
        m_messages.reportInfo(std::string("Invalid slew due to attitude constraint breaks found while finding "
                                          "YDir=Auto solution with YDir=") +
                                  (walk.previousDefinition->getPhaseAngleYDir() ? "True" : "False"),
                              0.0);
        reportInfoWithBlockData("During slew checking after pointing block", previous);
        retry = true;
    } else if (record.checkingStatus == AttitudeProfileList::CHECKED && maxPointing) {
        // A good first check does not settle max pointing. If the current block takes part, a
        // second check is always made; otherwise a second duration above 0 makes it needless.
        double a = 0.0;
        double b = 0.0;
        double c = 0.0;
        automatic->getPrevSlewDurationsYDirAuto(a, b, c);
        retry = currentTakesPart || !(b > 0.0);
    }
    // With an adjustable definition and no second check needed, the result stands; without one,
    // the code goes on to report a violation.
    if (automatic != nullptr && !retry) {
        return true;
    }
    if (retry) {
        automatic->setPhaseAngleYDir(!walk.previousDefinition->getPhaseAngleYDir());
        if (!checkSlewProfileData(previous, current, walk.slewType, walk.behavesLikeSlew, walk.maintenance, record)) {
            return false;
        }
    }
    const bool violated = record.checkingStatus == AttitudeProfileList::VIOLATED;
    if (violated) {
        m_messages.reportError("Invalid slew due to attitude constraint breaks found", 0.0);
        reportInfoWithBlockData("During slew checking after pointing block", previous);
    }
    if (maxPointing && retry) {
        if (currentTakesPart) {
            // Stores the outcome of both checks, 0 for violated and 1 otherwise: a violated first
            // check and a good second one give 0, 0, 1.
            automatic->setPrevSlewDurationsYDirAuto(0.0, firstViolated ? 0.0 : 1.0, violated ? 0.0 : 1.0);
        } else {
            double a = 0.0;
            double b = 0.0;
            double c = 0.0;
            automatic->getPrevSlewDurationsYDirAuto(a, b, c);
            if (violated || c == 0.0) {
                m_messages.reportError(
                    "Invalid slew due to attitude constraint breaks found while computing YDir=Auto(max_ptr_duration)",
                    0.0);
                reportInfoWithBlockData("During slew checking after pointing block", previous);
            }
        }
    }
    return true;
}

void TimelineHandler::setEntryRow(int index, int first, int count)
{
    m_entryFirstProfile[static_cast<std::size_t>(index)] = first;
    m_entryNrOfProfiles[static_cast<std::size_t>(index)] = count;
}

} // namespace orvo
