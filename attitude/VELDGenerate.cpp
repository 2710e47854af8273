/*
 * Generates attitude profiles for a pointing block, alone or fitted next to reference blocks, and
 * checks them against constraints. The overload with a position lets placeRelativeBlock validate
 * the input and settle the times in a Placement_s, then sizes the slews, generates the block's own
 * attitude and joins the pieces in time order. Its steps share that Placement_s and depend on
 * their order: neighbours are chosen before their properties are read, and slew sizing may still
 * move the block before its attitude is generated. The other overload takes the blocks as they
 * are.
 */
#include <algorithm>
#include <initializer_list>
#include <string>

#include "AttitudeHandler.h"
#include "AttitudeProfileList.h"
#include "BlockDefinition.h"
#include "BlockHandler.h"
#include "EnvironmentHandler.h"
#include "MessageHandlerIF.h"
#include "PointingBlock.h"
#include "SlewEstimator.h"
#include "TimelineHandler.h"
#include "VELD.h"

namespace orvo {

using AttitudeDefinitions::ProfileOption_e;
using AttitudeDefinitions::RelFitting_e;
using AttitudeDefinitions::RelPosition_e;

namespace {

const char* const INVALID_CONFIGURATION = "Impossible to generate attitude with invalid configuration";
const char* const CHECK_CONTEXT = "During attitude constraints checking";

// Lets each relative position spell out its permitted fittings at the place where they are
// checked.
bool fittingAllowed(RelFitting_e fitting, std::initializer_list<RelFitting_e> allowed)
{
    return std::find(allowed.begin(), allowed.end(), fitting) != allowed.end();
}

// For other options addSlew still adds the slew entry but skips the estimator, leaving the profile
// as createProfileData made it.
bool asksForProfiles(ProfileOption_e option)
{
    return option == AttitudeDefinitions::PO_SLEW_ATTITUDE || option == AttitudeDefinitions::PO_ALL_ATTITUDE;
}

// A slew between two entries, of the same kind as the timeline's plain slews.
AttitudeProfileList::AttitudeProfileData_s slewEntry(double start, double end)
{
    AttitudeProfileList::AttitudeProfileData_s entry =
        AttitudeProfileList::createProfileData(start, end, false, AttitudeProfileList::SLEW_BETWEEN_ENTRIES);
    entry.profileType = AttitudeProfileList::SLEW;
    return entry;
}

} // namespace

// The working values of one placement: the current block's times as they move, the reference
// blocks in use (null when absent or not used), their facing times and the slew decisions.
struct VELD::Placement_s {
    // Both come from the constructor. The other members keep their defaults until
    // placeRelativeBlock and its helpers fill them.
    RelPosition_e position;
    RelFitting_e fitting;
    PointingBlock* before = nullptr;
    PointingBlock* after = nullptr;
    BlockDefinition* definition = nullptr;
    BlockDefinition::ReferenceTime_s refTimes;
    double start = 0.0;
    double end = 0.0;
    // These two count only when the matching pointer above is set; otherwise they stay 0.0 and
    // must not be read as times.
    double beforeEnd = 0.0;
    double afterStart = 0.0;
    // Also true for a block that behaves like a slew, because placeRelativeBlock merges the flags.
    // behavesLikeSlew keeps the narrower fact for readReferenceBlocks.
    bool internalSlews = false;
    bool behavesLikeSlew = false;
    bool beforeInternalSlews = false;
    bool afterInternalSlews = false;
    bool slewBefore = false;
    bool slewAfter = false;
    // Records a failed step without stopping the generation, so the remaining pieces are still
    // produced while the call answers false.
    bool failed = false;

    Placement_s(RelPosition_e relPosition, RelFitting_e relFitting) : position(relPosition), fitting(relFitting) {}

    bool between() const { return position == AttitudeDefinitions::RP_BETWEEN; }
    void slideToStart(double time)
    {
        // end must be computed while start still holds its old value. Sliding 120 to 180 to a
        // start of 100 gives an end of 100 + 60 = 160; setting start first would stretch the
        // duration to 80.
        end = time + (end - start);
        start = time;
    }
    void slideToEnd(double time)
    {
        // Here start must come first, from the old end. Sliding 120 to 180 to an end of 200 gives
        // a start of 200 - 60 = 140.
        start = time - (end - start);
        end = time;
    }
    // Moves the block to the sized slew's end (slew before) or start (slew after) as the
    // fitting says: sliding keeps the duration, adjusting moves one side.
    void fitToSlew(bool isBefore, double time)
    {
        using namespace AttitudeDefinitions;
        // A fitting meant for the other side matches no branch and leaves the times alone. If the
        // slew before ends at 110, a block from 120 to 180 becomes 110 to 170 with RF_SLIDE_BEFORE
        // and 110 to 180 with RF_ADJUST_START.
        if (isBefore && fitting == RF_SLIDE_BEFORE) {
            slideToStart(time);
        } else if (isBefore && (fitting == RF_ADJUST_START || fitting == RF_ADJUST_BOTH)) {
            start = time;
        } else if (!isBefore && fitting == RF_SLIDE_AFTER) {
            slideToEnd(time);
        } else if (!isBefore && (fitting == RF_ADJUST_END || fitting == RF_ADJUST_BOTH)) {
            end = time;
        }
    }
    // A block of the current definition at the placed times.
    PointingBlock currentBlock() const
    {
        // The constructor receives the address of a local that ends with this method, so the block
        // must not hold on to that pointer.
        BlockDefinition::ReferenceTime_s times = refTimes;
        return PointingBlock(definition, start, end, &times);
    }
};

bool VELD::generateAttitude(PointingBlock& block, RelPosition_e position, RelFitting_e fitting, PointingBlock* before,
                            PointingBlock* after, bool check, ProfileOption_e option, AttitudeProfileList& list)
{
    resetMessages();
    list.clear();
    return guarded("generateAttitude", false, [&]() {
        Placement_s placement(position, fitting);
        if (!checkConfiguration(INVALID_CONFIGURATION) ||
            !placeRelativeBlock(block, before, after, placement)) {
            return false;
        }
        AttitudeProfileList slewBefore;
        AttitudeProfileList own;
        AttitudeProfileList slewAfter;
        // The slew before goes first because sizing it can move the block, and the slew after
        // takes its start from the placement's end. Both must be done before currentBlock is built
        // for the generation call. A side without a slew leaves its list empty.
        if (placement.slewBefore) {
            addSlew(block, placement, true, option, slewBefore);
        }
        if (placement.slewAfter) {
            addSlew(block, placement, false, option, slewAfter);
        }
        if (!m_attitudeHandler->generateAttitude(placement.currentBlock(), placement.before, placement.after, option,
                                                 own)) {
            placement.failed = !failWith("During attitude generation of current block");
        }
        // An entry the list refuses (one overlapping the entry before it) is lost, which
        // leaves the result as incomplete as a gap does.
        const bool beforeAppended = list.append(slewBefore);
        // Each append has its own variable so that all three are tried; a chain of && would stop
        // at the first refusal.
        const bool ownAppended = list.append(own);
        const bool afterAppended = list.append(slewAfter);
        if (!beforeAppended || !ownAppended || !afterAppended || list.getListHasGaps()) {
            return refuseWith("Incomplete profile list due to problems during attitude generation", nullptr);
        }
        // Constraints are checked only on a list without gaps whose steps all succeeded.
        return !placement.failed && (!check || checkProfileConstraints(list));
    });
}

// Uses the block and its neighbours with the times they have: nothing is placed, fitted or joined
// here, and the handler fills list directly.
bool VELD::generateAttitude(PointingBlock& block, PointingBlock* before, PointingBlock* after, bool check,
                            ProfileOption_e option, AttitudeProfileList& list)
{
    resetMessages();
    list.clear();
    return guarded("generateAttitude", false, [&]() {
        if (!checkConfiguration(INVALID_CONFIGURATION)) {
            return false;
        }
        if (!m_attitudeHandler->generateAttitude(block, before, after, option, list)) {
            return failWith("During attitude generation");
        }
        return !check || checkProfileConstraints(list);
    });
}

bool VELD::checkAttitude(AttitudeProfileList& list)
{
    resetMessages();
    return guarded("checkAttitude", false, [&]() { return checkProfileConstraints(list); });
}

// Shared by checkAttitude and both generateAttitude overloads. It does not reset the messages, so
// those reported during generation survive. False has two causes: the check itself failed, which
// adds CHECK_CONTEXT, or it ran and found an error, for which no message is added here.
bool VELD::checkProfileConstraints(AttitudeProfileList& list)
{
    bool inError = false;
    if (!m_attitudeHandler->checkAttitude(list, inError)) {
        return failWith(CHECK_CONTEXT);
    }
    return !inError;
}

// Rejects input with an error sent straight to the reporter, followed by the optional info through
// failWith. The constant false lets callers return it directly or put it after ||.
bool VELD::refuseWith(const char* error, const char* info) const
{
    m_reporter->reportError(error, 0.0);
    if (info != nullptr) {
        failWith(info);
    }
    return false;
}

bool VELD::placeRelativeBlock(PointingBlock& block, PointingBlock* before, PointingBlock* after,
                              Placement_s& placement) const
{
    // The times are read into the placement, and later sliding or adjusting changes them there,
    // not in block.
    block.getTimeRange(&placement.start, &placement.end, &placement.refTimes);
    if (placement.start >= placement.end) {
        return refuseWith("Invalid current pointing block time range",
                          "Current block end time must be after the start time");
    }
    // An alias of the placement's pointer, so resolving the block also stores the definition that
    // currentBlock needs later.
    BlockDefinition*& definition = placement.definition;
    if (!m_blockHandler->resolvePointingBlock(block, definition)) {
        return failWith("Getting block definition corresponding to current block");
    }
    if (!definition->getHasInternalSlews(placement.internalSlews)) {
        return failWith("Cannot retrieve if current block has internal slews");
    }
    if (!definition->getMustBehaveLikeSlew(placement.behavesLikeSlew)) {
        return failWith("Cannot retrieve if current block shall behave like slew");
    }
    // Behaving like a slew has the same effect on placement as internal slews: no slew is added
    // next to the block.
    placement.internalSlews = placement.internalSlews || placement.behavesLikeSlew;
    // The order matters: the first step selects the neighbours and their times, the second reads
    // their slew flags, and the third needs both. The chain stops at the first refusal.
    return checkRelativePosition(placement, before, after) && readReferenceBlocks(placement) &&
           fitBlockToNeighbours(placement) && checkEnvironmentCover(placement);
}

bool VELD::checkRelativePosition(Placement_s& placement, PointingBlock* before, PointingBlock* after) const
{
    using namespace AttitudeDefinitions;
    const RelFitting_e fitting = placement.fitting;
    switch (placement.position) {
    case RP_ALONE:
        // Returns before any neighbour is stored, so reference blocks passed with RP_ALONE are
        // ignored.
        return fitting == RF_NONE || refuseWith("Invalid fitting option for relative position case ALONE", nullptr);
    case RP_AFTER:
        if (!fittingAllowed(fitting, {RF_NONE, RF_SLIDE_BEFORE, RF_ADJUST_START})) {
            return refuseWith("Invalid fitting option for relative position case AFTER", nullptr);
        }
        if (before == nullptr) {
            return refuseWith("Missing reference block (BEFORE) for relative position case AFTER", nullptr);
        }
        // Only the side named by the position is stored. A block passed for the other side has no
        // effect, since later steps look at the placement alone.
        placement.before = before;
        break;
    case RP_BEFORE:
        if (!fittingAllowed(fitting, {RF_NONE, RF_SLIDE_AFTER, RF_ADJUST_END})) {
            return refuseWith("Invalid fitting option for relative position case BEFORE", nullptr);
        }
        if (after == nullptr) {
            return refuseWith("Missing reference block (AFTER) for relative position case BEFORE", nullptr);
        }
        placement.after = after;
        break;
    case RP_BETWEEN:
        // Every fitting outside 0 to 5 is refused, negative ones included.
        if (fitting < RF_NONE || fitting > RF_ADJUST_BOTH) {
            return refuseWith("Invalid fitting option for relative position case BETWEEN", nullptr);
        }
        if (before == nullptr) {
            return refuseWith("Missing reference block (BEFORE) for relative position case BETWEEN", nullptr);
        }
        if (after == nullptr) {
            return refuseWith("Missing reference block (AFTER) for relative position case BETWEEN", nullptr);
        }
        placement.before = before;
        placement.after = after;
        break;
    default:
        m_reporter->reportFatal("Unsupported relative position case for attitude generation", 0.0);
        return false;
    }
    // Only the neighbour's end that faces the current block matters, so the far end is discarded
    // and no reference times are requested.
    double ignored = 0.0;
    if (placement.before != nullptr) {
        placement.before->getTimeRange(&ignored, &placement.beforeEnd, nullptr);
    }
    if (placement.after != nullptr) {
        placement.after->getTimeRange(&placement.afterStart, &ignored, nullptr);
    }
    const bool between = placement.between();
    // RP_ALONE has already returned, so at least one neighbour is set, and a missing block before
    // can only mean RP_BEFORE.
    const char* const rangeError = between ? "Invalid reference pointing block time range for relative position case BETWEEN"
                                   : placement.before != nullptr
                                       ? "Invalid reference pointing block time range for relative position case AFTER"
                                       : "Invalid reference pointing block time range for relative position case BEFORE";
    // Touching blocks pass and overlapping ones do not: with a current start of 120, a reference
    // end of 120 is accepted and 121 is refused. The comparison uses the times before any fitting.
    if (placement.before != nullptr && placement.beforeEnd > placement.start) {
        return refuseWith(rangeError, between ? "End time of reference block (BEFORE) cannot be later than current block start time"
                                              : "End time of reference block cannot be later than current block start time");
    }
    if (placement.after != nullptr && placement.end > placement.afterStart) {
        return refuseWith(rangeError, between ? "Start time of reference block (AFTER) cannot be earlier than current block end time"
                                              : "Start time of reference block cannot be earlier than current block end time");
    }
    return true;
}

bool VELD::readReferenceBlocks(Placement_s& placement) const
{
    // The block before and the block after, each in turn at every stage.
    struct Side_s {
        PointingBlock* block;
        const char* name;
        bool* internalSlews;
        BlockDefinition* definition;
    };
    // internalSlews points into the placement, so the flags read in the loops are stored there for
    // fitBlockToNeighbours.
    Side_s sides[] = {{placement.before, "before", &placement.beforeInternalSlews, nullptr},
                      {placement.after, "after", &placement.afterInternalSlews, nullptr}};
    const bool between = placement.between();
    // Builds the wording for the messages. With first "R" and the side before, it gives "Reference
    // block before" for RP_BETWEEN and "Reference block" otherwise.
    auto reference = [between](const Side_s& side, const char* first) {
        return std::string(first) + "eference block" + (between ? std::string(" ") + side.name : std::string());
    };
    // Each stage handles both sides before the next begins, so every definition in use is resolved
    // before any of them is dereferenced.
    for (Side_s& side : sides) {
        if (side.block != nullptr && !m_blockHandler->resolvePointingBlock(*side.block, side.definition)) {
            // The temporary string lives until the end of the full expression, which keeps the
            // c_str pointer valid during the call.
            return failWith(("Getting block definition corresponding to reference block " + std::string(side.name)).c_str());
        }
    }
    for (Side_s& side : sides) {
        if (side.block != nullptr && !side.definition->getHasInternalSlews(*side.internalSlews)) {
            return failWith(("Cannot retrieve if " + reference(side, "r") + " has internal slews").c_str());
        }
    }
    for (const Side_s& side : sides) {
        if (side.block != nullptr && *side.internalSlews && placement.internalSlews) {
            return refuseWith("Invalid block with internal slews",
                              (reference(side, "R") + " and current block cannot have both internal slews").c_str());
        }
    }
    for (Side_s& side : sides) {
        bool behavesLikeSlew = false;
        if (side.block == nullptr) {
            continue;
        }
        if (!side.definition->getMustBehaveLikeSlew(behavesLikeSlew)) {
            return failWith("Cannot retrieve if reference block shall behave like slew");
        }
        if (behavesLikeSlew && placement.behavesLikeSlew) {
            return refuseWith("Invalid block that behaves like slew",
                              (reference(side, "R") + " and current block cannot behave both like slews").c_str());
        }
        *side.internalSlews = *side.internalSlews || behavesLikeSlew;
    }
    return true;
}

bool VELD::fitBlockToNeighbours(Placement_s& placement) const
{
    // A block with internal slews joins its neighbour directly, so without a slew the two
    // blocks must touch; the before side is settled first.
    placement.slewBefore = placement.before != nullptr && !placement.beforeInternalSlews && !placement.internalSlews;
    // Both slew decisions are made before any gap is closed, because closeGapBefore reads
    // slewAfter and closeGapAfter reads slewBefore.
    placement.slewAfter = placement.after != nullptr && !placement.afterInternalSlews && !placement.internalSlews;
    if (placement.before != nullptr && !placement.slewBefore && placement.beforeEnd < placement.start &&
        !closeGapBefore(placement)) {
        return false;
    }
    // Compares with the end as the step above left it. Nothing is left to do when there is no
    // block after, when a slew will fill the room, or when the blocks already touch.
    return placement.after == nullptr || placement.slewAfter || placement.afterStart <= placement.end ||
           closeGapAfter(placement);
}

bool VELD::closeGapBefore(Placement_s& placement) const
{
    const bool between = placement.between();
    switch (placement.fitting) {
    case AttitudeDefinitions::RF_SLIDE_BEFORE:
        // Without a slew after, the block must also touch the block after, which sliding away
        // would prevent. With a block from 120 to 180, a reference end of 100 and the next block
        // at 180, the slide gives 100 to 160 and leaves a gap of 20.
        if (between && !placement.slewAfter) {
            return refuseWith("Invalid time gap created after current block due to block with internal slews",
                              "Blocks shall be adjacent after sliding current block towards reference block before");
        }
        placement.slideToStart(placement.beforeEnd);
        return true;
    // Only the start moves, so the block grows: 120 to 180 with a reference end of 100 becomes 100
    // to 180. For RF_ADJUST_BOTH the end is handled separately, by closeGapAfter or addSlew.
    case AttitudeDefinitions::RF_ADJUST_START:
    case AttitudeDefinitions::RF_ADJUST_BOTH:
        placement.start = placement.beforeEnd;
        return true;
    // RF_NONE and the fittings that act on the other side cannot close this gap, so it is refused.
    default:
        return refuseWith("Invalid time gap before current block due to block with internal slews",
                          between ? "Reference block before and current block shall be adjacent"
                                  : "Reference and current blocks shall be adjacent");
    }
}

bool VELD::closeGapAfter(Placement_s& placement) const
{
    const bool between = placement.between();
    switch (placement.fitting) {
    case AttitudeDefinitions::RF_SLIDE_AFTER:
        // The mirror case: with no slew before, sliding towards the block after would pull the
        // current block away from the one before.
        if (between && !placement.slewBefore) {
            return refuseWith("Invalid time gap created before current block due to block with internal slews",
                              "Blocks shall be adjacent after sliding current block towards reference block after");
        }
        placement.slideToEnd(placement.afterStart);
        return true;
    // With RF_ADJUST_BOTH the start may already have moved. A block from 120 to 180 without slews,
    // between a reference end of 100 and a reference start of 200, ends up as 100 to 200.
    case AttitudeDefinitions::RF_ADJUST_END:
    case AttitudeDefinitions::RF_ADJUST_BOTH:
        placement.end = placement.afterStart;
        return true;
    default:
        return refuseWith("Invalid time gap after current block due to block with internal slews",
                          between ? "Reference block after and current block shall be adjacent"
                                  : "Reference and current blocks shall be adjacent");
    }
}

bool VELD::checkEnvironmentCover(const Placement_s& placement) const
{
    // The needed range includes the room for slews. With a reference end of 100, a block from 120
    // to 180 and a reference start of 200, the environment must cover 100 to 200; the same block
    // alone needs only 120 to 180. Equal bounds are enough.
    const double neededStart = placement.before != nullptr ? placement.beforeEnd : placement.start;
    const double neededEnd = placement.after != nullptr ? placement.afterStart : placement.end;
    double start = 0.0;
    double end = 0.0;
    m_environmentHandler->getTimeRange(start, end);
    if (start > neededStart || end < neededEnd) {
        return refuseWith("Time range required for attitude generation is not covered by the environment", nullptr);
    }
    return true;
}

void VELD::addSlew(PointingBlock& block, Placement_s& placement, bool isBefore, ProfileOption_e option,
                   AttitudeProfileList& slew)
{
    // The slew before runs from the end of the block before to the block's start; the slew
    // after from the block's end to the start of the block after.
    double slewStart = isBefore ? placement.beforeEnd : placement.end;
    double slewEnd = isBefore ? placement.start : placement.afterStart;
    // With RF_NONE the slew takes exactly the room between the two blocks, and the current block
    // stays where it is.
    if (placement.fitting != AttitudeDefinitions::RF_NONE) {
        const RelFitting_e slide = isBefore ? AttitudeDefinitions::RF_SLIDE_BEFORE : AttitudeDefinitions::RF_SLIDE_AFTER;
        if (!m_timelineHandler->getMinValidSlew(
                isBefore ? *placement.before : block, isBefore ? block : *placement.after,
                isBefore ? AttitudeHandler::SLEW_AT_PREVIOUS_END : AttitudeHandler::SLEW_AT_NEXT_START,
                placement.fitting == slide, slewStart, slewEnd)) {
            // failWith answers false, so the negation sets failed. The method carries on and still
            // adds an entry.
            placement.failed = !failWith(isBefore ? "During slew end time estimation before current block"
                                                  : "During slew start time estimation after current block");
        }
        placement.fitToSlew(isBefore, isBefore ? slewEnd : slewStart);
    }
    AttitudeProfileList::AttitudeProfileData_s entry = slewEntry(slewStart, slewEnd);
    // Must be built after fitToSlew, so that the estimator works with the moved times.
    const PointingBlock current = placement.currentBlock();
    if (asksForProfiles(option) &&
        !m_slewEstimator->estimateSlew(isBefore ? *placement.before : current, isBefore ? current : *placement.after,
                                       entry.profile, BlockReference::NORMAL_SLEW)) {
        placement.failed = !failWith(isBefore ? "During slew computation before current block"
                                              : "During slew computation after current block");
    }
    // Appended even when the estimate failed, so the slew's time range is still offered to the
    // list.
    slew.append(entry);
}

} // namespace orvo
