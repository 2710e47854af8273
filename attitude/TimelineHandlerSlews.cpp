/*
 * Finds the slew between two pointing blocks and turns it into a profile record that can be
 * checked against the constraints. When one block leaves its Y direction to be computed, both
 * directions are tried on its definition, and the choice is left there as the phase-angle flag
 * together with comment texts. A block of type YDIR_MAX_PTR_DURATION needs two passes in a fixed
 * order: the slew before it stores its two durations in the definition, and the slew after it adds
 * its own to choose the smaller sum. Observation slice comments for the written timeline are also
 * produced here, driven by state the caller keeps.
 */
#include "TimelineHandler.h"

#include <iomanip>

#include "SlewEstimator.h"
#include "StringUtils.h"
#include "TimeUtils.h"

namespace orvo {

namespace {

std::string yDirText(bool yDir) { return yDir ? "TRUE" : "FALSE"; }

// "<label>: Solution YDir=<True|False>, slew start: <time>, end: <time>, duration: <d>s".
std::string solutionComment(const std::string& label, const char* direction, double start, double end)
{
    return label + ": Solution YDir=" + direction + ", slew start: " + TimeUtils::absoluteTimeToStr(start) +
           ", end: " + TimeUtils::absoluteTimeToStr(end) + ", duration: " + StringUtils::dblToStr(end - start) + "s";
}

} // namespace

// Only one side can be automatic for a given policy: the start block under SLEW_AT_NEXT_START, the
// end block under SLEW_AT_PREVIOUS_END. The opposite block must then be YDIR_FIXED, because its
// attitude has to be settled before two directions can be compared. YDIR_MAX_PTR_DURATION is
// accepted on both sides, since such a block weighs the slew before it and the slew after it.
bool TimelineHandler::getMinValidSlew(PointingBlock& start, PointingBlock& end, AttitudeHandler::SlewPolicy_e policy,
                                      bool sliding, double& slewStart, double& slewEnd)
{
    if (m_attitudeHandler == nullptr) {
        m_messages.reportError("No attitude handler registered", 0.0);
        return false;
    }
    BlockDefinition* startDefinition = nullptr;
    BlockDefinition* endDefinition = nullptr;
    BlockDefinition::YDirComputationType_e startType = BlockDefinition::YDIR_FIXED;
    BlockDefinition::YDirComputationType_e endType = BlockDefinition::YDIR_FIXED;
    // Both blocks are resolved before the policy is looked at, so an unresolvable neighbour fails
    // the call even when neither direction is automatic.
    if (!resolveYDirType(start, "start", startDefinition, startType) ||
        !resolveYDirType(end, "end", endDefinition, endType)) {
        return false;
    }

    BlockDefinition* automatic = nullptr;
    BlockDefinition::YDirComputationType_e automaticType = BlockDefinition::YDIR_FIXED;
    std::string label;
    if (policy == AttitudeHandler::SLEW_AT_NEXT_START &&
        (startType == BlockDefinition::YDIR_MAX_PTR_DURATION || startType == BlockDefinition::YDIR_MIN_SLEW_AFTER)) {
        if (endType == BlockDefinition::YDIR_FIXED) {
            automatic = startDefinition;
            automaticType = startType;
            label = "Slew after";
        } else {
            // With both sides automatic there is no search. The pointer automatic stays null, and
            // the slew below is computed once with the direction the definition already holds.
            m_messages.reportWarning("Next block cannot have also YDir computation set to auto.", startDefinition,
                                     0.0);
            m_messages.reportInfo("Assuming YDir = " + yDirText(startDefinition->getPhaseAngleYDir()), 0.0);
        }
    } else if (policy == AttitudeHandler::SLEW_AT_PREVIOUS_END &&
               (endType == BlockDefinition::YDIR_MAX_PTR_DURATION ||
                endType == BlockDefinition::YDIR_MIN_SLEW_BEFORE)) {
        if (startType == BlockDefinition::YDIR_FIXED) {
            automatic = endDefinition;
            automaticType = endType;
            label = "Slew before";
        } else {
            m_messages.reportWarning("Previous block cannot have also YDir computation set to auto.", endDefinition,
                                     0.0);
            m_messages.reportInfo("Assuming YDir = " + yDirText(endDefinition->getPhaseAngleYDir()), 0.0);
        }
    }
    // Nothing to choose: one computation with the directions as they stand, whose result is passed
    // straight back.
    if (automatic == nullptr) {
        return m_attitudeHandler->computeSlewDuration(start, end, policy, sliding, slewStart, slewEnd);
    }
    return chooseYDirection(start, end, policy, sliding, automatic, label,
                            automaticType == BlockDefinition::YDIR_MAX_PTR_DURATION, slewStart, slewEnd);
}

// On success definition is non-null and type is set. The side text only completes the messages, so
// that a reader can tell which of the two blocks failed.
bool TimelineHandler::resolveYDirType(const PointingBlock& entry, const char* side, BlockDefinition*& definition,
                                      BlockDefinition::YDirComputationType_e& type) const
{
    definition = resolveEntry(entry);
    if (definition == nullptr) {
        m_messages.reportInfo(std::string("When resolving ") + side + " block while computing minimun valid slew.",
                              0.0);
        return false;
    }
    if (!definition->getYDirComputationType(type)) {
        m_messages.reportInfo(std::string("When getting YDir computation type of ") + side +
                                  " block while computing minimun valid slew.",
                              0.0);
        return false;
    }
    return true;
}

// Tries the slew with the flag of the automatic block set to true, then to false, and keeps the
// shorter valid one. The flag is the only input that differs between the two computeSlewDuration
// calls, so it must be set before each of them. With maxPointing the shorter slew is only
// provisional: the durations are stored for the next pass or weighed by chooseBySlewSums.
bool TimelineHandler::chooseYDirection(PointingBlock& start, PointingBlock& end, AttitudeHandler::SlewPolicy_e policy,
                                       bool sliding, BlockDefinition* automatic, const std::string& label,
                                       bool maxPointing, double& slewStart, double& slewEnd)
{
    // Read before the trials overwrite the flag. chooseBySlewSums compares it with its own choice
    // to decide whether the start of the block has to move.
    const bool remembered = automatic->getPhaseAngleYDir();
    double solutionTrue[2] = {0.0, 0.0};
    double solutionFalse[2] = {0.0, 0.0};

    automatic->setPhaseAngleYDir(true);
    // Stays 0 when the True direction has no valid slew, which the comparisons below take as no
    // solution.
    double durationTrue = 0.0;
    if (m_attitudeHandler->computeSlewDuration(start, end, policy, sliding, solutionTrue[0], solutionTrue[1])) {
        slewStart = solutionTrue[0];
        slewEnd = solutionTrue[1];
        durationTrue = slewEnd - slewStart;
        automatic->addCommentText(solutionComment(label, "True", slewStart, slewEnd));
    } else {
        automatic->addCommentText("Solution YDir=True, no valid slew");
    }

    automatic->setPhaseAngleYDir(false);
    double durationFalse = 0.0;
    double duration = 0.0;
    if (m_attitudeHandler->computeSlewDuration(start, end, policy, sliding, solutionFalse[0], solutionFalse[1])) {
        durationFalse = solutionFalse[1] - solutionFalse[0];
        automatic->addCommentText(solutionComment(label, "False", solutionFalse[0], solutionFalse[1]));
        // False wins when True gave nothing or took longer. With True at 300 and False at 240,
        // slewStart and slewEnd are replaced by the False solution and the flag, still false from
        // the second trial, is already right. With True at 240 and False at 300, the next branch
        // has to set the flag back to true, while the slew times still hold the True solution.
        if (durationTrue < TIME_EPSILON || durationTrue > durationFalse) {
            slewStart = solutionFalse[0];
            slewEnd = solutionFalse[1];
            duration = durationFalse;
            if (!maxPointing) {
                automatic->addCommentText("Solution YDir=False SELECTED");
            }
        } else if (durationFalse > durationTrue) {
            automatic->setPhaseAngleYDir(true);
            duration = durationTrue;
            if (!maxPointing) {
                automatic->addCommentText("Solution YDir=True SELECTED");
            }
        } else {
            duration = durationTrue;
        }
    } else {
        automatic->addCommentText("Solution YDir=False, no valid slew");
        // If True had no valid slew either, this is 0 and the test at the end returns false.
        duration = durationTrue;
        if (!maxPointing) {
            automatic->setPhaseAngleYDir(true);
            automatic->addCommentText("Solution YDir=True SELECTED");
        }
    }

    // First pass for a maximum-pointing block. The end of the preceding block is stored as the
    // time its slew begins, so that the second pass can work out the block's start for either
    // direction.
    if (maxPointing && policy == AttitudeHandler::SLEW_AT_PREVIOUS_END) {
        double startEntryStart = 0.0;
        double startEntryEnd = 0.0;
        start.getTimeRange(&startEntryStart, &startEntryEnd, nullptr);
        automatic->setPrevSlewDurationsYDirAuto(startEntryEnd, durationTrue, durationFalse);
    } else if (maxPointing &&
               !chooseBySlewSums(start, automatic, remembered, durationTrue, durationFalse, solutionTrue,
                                 solutionFalse, slewStart, slewEnd)) {
        return false;
    }
    // A slew no longer than TIME_EPSILON counts as no slew found.
    return duration > TIME_EPSILON;
}

// Second pass for a maximum-pointing block: picks the direction with the smaller sum of the slews
// before and after it, which leaves the most time for pointing. With 300 before and 200 after for
// True, against 240 and 320 for False, the sums are 500 and 560 and True is chosen, although False
// had the shorter slew before. It relies on the durations stored by the earlier
// SLEW_AT_PREVIOUS_END pass on the same definition.
bool TimelineHandler::chooseBySlewSums(PointingBlock& start, BlockDefinition* automatic, bool remembered,
                                       double durationTrue, double durationFalse, const double (&solutionTrue)[2],
                                       const double (&solutionFalse)[2], double& slewStart, double& slewEnd)
{
    double slewBeforeStart = 0.0;
    double slewBeforeTrue = 0.0;
    double slewBeforeFalse = 0.0;
    automatic->getPrevSlewDurationsYDirAuto(slewBeforeStart, slewBeforeTrue, slewBeforeFalse);
    // A direction needs a valid slew on both sides. If either duration is 0 the sum is forced to
    // 0, so that half a solution cannot win by being short.
    const double sumTrue = slewBeforeTrue > 0.0 && durationTrue > 0.0 ? slewBeforeTrue + durationTrue : 0.0;
    const double sumFalse = slewBeforeFalse > 0.0 && durationFalse > 0.0 ? slewBeforeFalse + durationFalse : 0.0;
    bool chosen = true;
    // Equal sums go to True.
    if (sumTrue > 0.0 && (sumFalse <= 0.0 || sumTrue <= sumFalse)) {
        automatic->setPhaseAngleYDir(true);
        automatic->addCommentText("Solution (max_ptr_duration) YDir=True SELECTED");
        slewStart = solutionTrue[0];
        slewEnd = solutionTrue[1];
    } else if (sumFalse > 0.0) {
        chosen = false;
        automatic->setPhaseAngleYDir(false);
        automatic->addCommentText("Solution (max_ptr_duration) YDir=False SELECTED");
        slewStart = solutionFalse[0];
        slewEnd = solutionFalse[1];
    } else {
        m_messages.reportWarning("Cannot compute the sum of slews for YDir = max_ptr_duration", automatic, 0.0);
        automatic->addCommentText("Solution (max_ptr_duration) ERROR");
        return false;
    }
    if (chosen != remembered) {
        // The block starts where the slew before it ends with the chosen direction.
        double oldStart = 0.0;
        double oldEnd = 0.0;
        start.getTimeRange(&oldStart, &oldEnd, nullptr);
        // If the slew before begins at 1000 and takes 240 for False but 300 for True, changing
        // from False to True moves the block start from 1240 to 1300. The block end is kept, so
        // the change is taken from the pointing time.
        const double newStart = slewBeforeStart + (chosen ? slewBeforeTrue : slewBeforeFalse);
        start.setTimeRange(newStart, oldEnd, nullptr);
        automatic->addCommentText("Start time moved from: " + TimeUtils::absoluteTimeToStr(oldStart) +
                                  " to: " + TimeUtils::absoluteTimeToStr(newStart));
    }
    return true;
}

// Both pointers must be non-null. The slew fills the gap between the blocks, from the end of
// before to the start of after, so their time ranges must be final when this is called. The record
// in data is written only when the estimate succeeds.
bool TimelineHandler::getSlewProfileData(PointingBlock* before, PointingBlock* after,
                                         BlockReference::SlewType_e slewType, bool behavesLikeSlew,
                                         bool isMaintenance, AttitudeProfileList::AttitudeProfileData_s& data)
{
    AttitudeProfile profile;
    if (m_slewEstimator == nullptr || !m_slewEstimator->estimateSlew(*before, *after, profile, slewType)) {
        reportInfoWithBlockData("During slew computation after pointing block", before);
        return false;
    }
    double beforeStart = 0.0;
    double slewStart = 0.0;
    before->getTimeRange(&beforeStart, &slewStart, nullptr);
    double slewEnd = 0.0;
    double afterEnd = 0.0;
    after->getTimeRange(&slewEnd, &afterEnd, nullptr);
    if (behavesLikeSlew) {
        data = AttitudeProfileList::createProfileData(slewStart, slewEnd, isMaintenance,
                                                      AttitudeProfileList::INTERNAL_SLEW);
    } else {
        // A slew between entries is never marked as maintenance, whatever the caller passed in
        // isMaintenance.
        data = AttitudeProfileList::createProfileData(slewStart, slewEnd, false,
                                                      AttitudeProfileList::SLEW_BETWEEN_ENTRIES);
        data.profileType = AttitudeProfileList::SLEW;
    }
    data.profile = profile;
    return true;
}

// Returns false only when the profile or its check could not be computed. A violated constraint is
// still a success and is recorded in checkingStatus, where updateTimeline reads a VIOLATED profile
// as being in error.
bool TimelineHandler::checkSlewProfileData(PointingBlock* before, PointingBlock* after,
                                           BlockReference::SlewType_e slewType, bool behavesLikeSlew,
                                           bool isMaintenance, AttitudeProfileList::AttitudeProfileData_s& data)
{
    if (!getSlewProfileData(before, after, slewType, behavesLikeSlew, isMaintenance, data)) {
        return false;
    }
    // Without loaded settings, or with slew checks switched off, the record is delivered unchecked
    // and keeps the status it was created with.
    if (!m_settingsLoaded || m_constraints.skipSlewBlocks) {
        return true;
    }
    // A block that behaves like a slew keeps its own profile type in the record, and is
    // checked as the slew it is.
    AttitudeProfileList::AttitudeProfileData_s slew = data;
    slew.profileType = AttitudeProfileList::SLEW;
    AttitudeProfileList list;
    list.append(slew);
    bool violated = false;
    if (m_attitudeHandler == nullptr || !m_attitudeHandler->checkSlew(list, violated)) {
        reportInfoWithBlockData("During attitude checking for slew after pointing block", before);
        return false;
    }
    data.checkingStatus = violated ? AttitudeProfileList::VIOLATED : AttitudeProfileList::CHECKED;
    return true;
}

// Numbers the observation slices, each opened by the first observation block after maintenance.
// For the blocks maintenance, maintenance, observation, observation, maintenance, observation, a
// comment comes before the third and the sixth. The caller must carry pending and sliceNumber from
// entry to entry. Slews and entries without their own definition leave both unchanged, so a slew
// between maintenance and observation does not lose the pending slice.
void TimelineHandler::writeObsSliceComment(std::ostream& out, const PointingBlock& entry, bool& pending,
                                           unsigned int& sliceNumber) const
{
    BlockDefinition* definition = entry.getBlockDefinition();
    bool isMaintenance = false;
    if (entry.getBlockReference() == BlockReference::SLEW || definition == nullptr ||
        !definition->getIsMaintenanceBlock(isMaintenance)) {
        return;
    }
    if (isMaintenance) {
        pending = true;
        return;
    }
    if (!pending) {
        return;
    }
    if (m_outputDefs.writeBlankLines) {
        endls(out);
    }
    // Slice 7 is written as 00007. The fill character stays set on a stream, unlike the width, so
    // it is put back to a blank for later output.
    out << "<!-- OBS SLICE #" << std::setw(5) << std::setfill('0') << sliceNumber << std::setfill(' ') << " -->";
    endls(out);
    sliceNumber++;
    pending = false;
}

} // namespace orvo
