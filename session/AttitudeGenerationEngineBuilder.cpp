// Building the generator's pointing timeline from a JSON segment timeline: one block per
// segment, and between two segments a slew placed by the slew estimation engine at the ends
// that the segments' slew policies leave open.
#include "AttitudeGenerationEngine.h"

#include <new>

#include <fmt/format.h>

#include "SlewEstimationEngine.h"
#include "TimelineSegment.h"
#include "VeldInterface.h"

namespace {

// The shortest slew, and the length of the block that stands for an open segment while a
// slew is estimated.
const double MINIMUM_SLEW_DURATION = 60.0;

const char* const BANNER_EDGE = "************************************************************";

// Whether the policy keeps the end of the earlier segment of a pair, or the start of the
// later one, where it is; a segment without a policy is open at both ends.
bool isEndFixed(SegmentInstance::slewPolicy_e policy)
{
    return policy == SegmentInstance::KEEP_BLOCK || policy == SegmentInstance::KEEP_END;
}

bool isStartFixed(SegmentInstance::slewPolicy_e policy)
{
    return policy == SegmentInstance::KEEP_BLOCK || policy == SegmentInstance::KEEP_START;
}

} // namespace

// Where the next block starts (unset: at its own start) and whether a pair failed.
struct AttitudeGenerationEngine::SlewWalk_s {
    AbsTime nextBlockStart;
    bool blockingError = false;
};

int32_t AttitudeGenerationEngine::buildTimeline(std::string segmentFile, std::string, AbsTime filterStart,
                                                AbsTime filterEnd, bool resize, orvo::ProgressHandlerIF* progress)
try {
    if (!isInitialized()) {
        return -1;
    }
    logBanner("***                START SLEW CALCULATION                ***");
    m_timelineSegment.setTimeFilter(filterStart, filterEnd, resize);
    m_timelineSegment.loadFromJsonFile(segmentFile);
    const std::vector<SegmentInstance>& segments = m_timelineSegment.segments;
    if (segments.empty()) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Attitude Timeline is empty");
        return -1;
    }
    SlewEstimationEngine* estimator = m_veldInterface->getSlewEstimator();
    if (segments.size() > 1 && estimator == nullptr) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Slew estimation engine not available");
        return -1;
    }
    // Setting the range keeps the blocks of an earlier build inside it, so the timeline is
    // emptied first.
    m_veldInterface->buildTimeline("", {});
    m_veldInterface->initTimeline(m_timelineSegment.startTime.getSeconds(), m_timelineSegment.endTime.getSeconds());

    SlewWalk_s walk;
    for (std::size_t index = 0; index + 1 < segments.size(); index++) {
        placePair(segments[index], segments[index + 1], index + 1, *estimator, walk);
    }
    const SegmentInstance& last = segments.back();
    insertBlock(last, walk, last.endTime);
    logBanner("***                END SLEW CALCULATION                  ***");

    if (walk.blockingError) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Blocking errors found during slew calculation", last.endTime);
        logMessage(MessageInstance::SEVERITY_INFO, "Correct the timeline before simulating it", last.endTime);
        return -1;
    }
    return m_veldInterface->checkTimeline(progress) < -1 ? -1 : 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

void AttitudeGenerationEngine::placePair(const SegmentInstance& current, const SegmentInstance& next,
                                         std::size_t pairNumber, SlewEstimationEngine& estimator, SlewWalk_s& walk)
{
    const AbsTime& at = current.endTime;
    logMessage(MessageInstance::SEVERITY_INFO,
               fmt::format("[SLEW {} of {}] Calulating slew between blocks \"{}\" and \"{}\"", pairNumber,
                           m_timelineSegment.segments.size() - 1, current.segmentDefinition, next.segmentDefinition),
               at);
    const bool endFixed = isEndFixed(current.slewPolicy);
    const bool startFixed = isStartFixed(next.slewPolicy);
    AbsTime slewStart;
    AbsTime slewEnd;
    double duration = 0.0;
    if (endFixed && startFixed) {
        // Both ends stay: the slew fills the gap, which must be long enough for one.
        duration = next.startTime.getSeconds() - current.endTime.getSeconds();
        if (duration < MINIMUM_SLEW_DURATION) {
            logMessage(MessageInstance::SEVERITY_ERROR, "Fix gap below slew minimum duration", at);
            logPolicies(current, next);
            logMessage(MessageInstance::SEVERITY_INFO,
                       fmt::format("Gap duration is {} while minimum slew duration allowed is {}", duration,
                                   MINIMUM_SLEW_DURATION),
                       at);
            walk.blockingError = true;
            return;
        }
        slewStart = AbsTime(current.endTime.getSeconds());
        slewEnd = AbsTime(next.startTime.getSeconds());
    } else {
        if (!endFixed && !startFixed) {
            logMessage(MessageInstance::SEVERITY_INFO, "Incompatible open slew policies", at);
            logPolicies(current, next);
        }
        if (!estimateSlew(current, next, !startFixed, estimator, slewStart, slewEnd, duration)) {
            logMessage(MessageInstance::SEVERITY_ERROR,
                       fmt::format("Slew calculation failed between blocks \"{}\" and \"{}\"",
                                   current.segmentDefinition, next.segmentDefinition),
                       at);
            walk.blockingError = true;
            return;
        }
    }
    logMessage(MessageInstance::SEVERITY_INFO,
               fmt::format("start at {} end at {} with duration {}s", slewStart.toDisplayText(),
                           slewEnd.toDisplayText(), duration),
               at);
    insertBlock(current, walk, slewStart);
    walk.nextBlockStart = slewEnd == next.startTime ? AbsTime() : slewEnd;
}

bool AttitudeGenerationEngine::estimateSlew(const SegmentInstance& current, const SegmentInstance& next,
                                            bool afterCurrent, SlewEstimationEngine& estimator, AbsTime& slewStart,
                                            AbsTime& slewEnd, double& duration)
{
    const double currentStart = current.startTime.getSeconds();
    const double currentEnd = current.endTime.getSeconds();
    const double nextStart = next.startTime.getSeconds();
    const double nextEnd = next.endTime.getSeconds();
    bool ready = false;
    if (afterCurrent) {
        // The current segment keeps its end: the slew follows it and ends where the next
        // segment, represented by its last minute, can begin.
        ready = estimator.setBlockBefore(current.pointingRequestSnippet, currentStart, currentEnd) == 0 &&
                estimator.setCurrentBlock(next.pointingRequestSnippet, nextEnd - MINIMUM_SLEW_DURATION, nextEnd) == 0 &&
                estimator.setBlockPos(SlewEstimationEngine::RP_AFTER) == 0 &&
                estimator.setSlewType(SlewEstimationEngine::RF_ADJUST_START) == 0;
    } else {
        // The next segment keeps its start: the slew precedes it and starts where the current
        // segment, represented by its first minute, must end.
        ready = estimator.setCurrentBlock(current.pointingRequestSnippet, currentStart,
                                          currentStart + MINIMUM_SLEW_DURATION) == 0 &&
                estimator.setBlockAfter(next.pointingRequestSnippet, nextStart, nextEnd) == 0 &&
                estimator.setBlockPos(SlewEstimationEngine::RP_BEFORE) == 0 &&
                estimator.setSlewType(SlewEstimationEngine::RF_ADJUST_END) == 0;
    }
    return ready && estimator.calculateSlew(slewStart, slewEnd, duration) == 0;
}

void AttitudeGenerationEngine::insertBlock(const SegmentInstance& segment, const SlewWalk_s& walk, const AbsTime& end)
{
    const AbsTime& start = walk.nextBlockStart.isUnset() ? segment.startTime : walk.nextBlockStart;
    m_veldInterface->insertTimelineBlock(segment.pointingRequestSnippet, start.getSeconds(), end.getSeconds());
}

void AttitudeGenerationEngine::logPolicies(const SegmentInstance& current, const SegmentInstance& next)
{
    logMessage(MessageInstance::SEVERITY_INFO,
               fmt::format("Check the slew policy: current block is {} and next block is {}",
                           TimelineSegment::slewPolicyName(current.slewPolicy),
                           TimelineSegment::slewPolicyName(next.slewPolicy)),
               current.endTime);
}

void AttitudeGenerationEngine::logBanner(const char* title)
{
    logMessage(MessageInstance::SEVERITY_INFO, BANNER_EDGE);
    logMessage(MessageInstance::SEVERITY_INFO, title);
    logMessage(MessageInstance::SEVERITY_INFO, BANNER_EDGE);
}
