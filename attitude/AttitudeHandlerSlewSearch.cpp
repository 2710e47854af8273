/*
 * Finds a near-shortest slew between two pointing entries and returns its start and end times.
 * computeSlewDuration builds one SlewSearch, whose prepare turns the entries into a starting gap
 * and rejects unusable input, and whose run then shrinks that gap by bisection for each
 * position-error case. The policy picks the bound that moves: the slew end for
 * SLEW_AT_PREVIOUS_END, the slew start for SLEW_AT_NEXT_START. The longest result among the cases
 * is kept and widened by the margins. prepare must succeed before run, because run relies on the
 * ranges, durations and definitions it stores.
 */
#include "AttitudeHandler.h"

#include <algorithm>
#include <cmath>

#include "EnvironmentHandler.h"
#include "PointingBlock.h"
#include "SlewEstimator.h"
#include "StringUtils.h"

namespace orvo {

// One slew duration search between two entries: their checked times and definitions, the
// gap still available, and the bisection of each position-error case.
class AttitudeHandler::SlewSearch {
public:
    SlewSearch(AttitudeHandler& handler, const PointingBlock& before, const PointingBlock& after,
               SlewPolicy_e policy, bool sliding)
        : m_handler(handler), m_before(before), m_after(after), m_policy(policy), m_sliding(sliding)
    {
    }

    // Steps 1 to 7 of the search: times, definitions, initial guess, policy and sliding.
    bool prepare(double& slewStart, double& slewEnd);
    // The bisection of every position-error case and the margins.
    bool run(double& slewStart, double& slewEnd);

private:
    // The bound next to the slew must be given, the other may be 0 (no duration then).
    bool checkTimes(const PointingBlock& entry, bool isBefore, BlockDefinition::TimeTrange_s& range,
                    BlockDefinition::ReferenceTime_s& refTimes, double& duration);
    bool resolveDefinitions();
    void applyMaximum(double& slewStart, double& slewEnd) const;
    bool checkSliding() const;
    std::string guessText(double guess, const char* boundText, double bound,
                          ConfigDefinitions::ParameterID_e boundId) const;
    // The bisection of the current position-error case; wholeGapViolated tells that the
    // first candidate already failed the checks.
    bool searchCase(double slewStart, double slewEnd, double& best, bool& wholeGapViolated);
    // Estimates and checks the slew whose moving bound is the candidate.
    bool tryCandidate(double slewStart, double slewEnd, double candidate, bool& violated);
    void applyMargins(double& slewStart, double& slewEnd, double bestBound) const;
    bool fail();

    // The handler and both entries are held by reference, so they must outlive the search;
    // computeSlewDuration keeps to this by using the search as a local object.
    AttitudeHandler& m_handler;
    const PointingBlock& m_before;
    const PointingBlock& m_after;
    SlewPolicy_e m_policy;
    bool m_sliding;
    BlockDefinition::TimeTrange_s m_beforeRange;
    BlockDefinition::ReferenceTime_s m_beforeRefTimes;
    BlockDefinition::TimeTrange_s m_afterRange;
    BlockDefinition::ReferenceTime_s m_afterRefTimes;
    // A duration of 0 means unknown, because the entry's far time was given as 0. checkSliding
    // refuses to slide such an entry, since its moved far time could not be worked out.
    double m_beforeDuration = 0.0;
    double m_afterDuration = 0.0;
    // Null until resolveDefinitions fills them. Messages and the moved entries built in
    // tryCandidate use them, and the search does not delete them.
    BlockDefinition* m_beforeDefinition = nullptr;
    BlockDefinition* m_afterDefinition = nullptr;
};

bool AttitudeHandler::SlewSearch::checkTimes(const PointingBlock& entry, bool isBefore,
                                             BlockDefinition::TimeTrange_s& range,
                                             BlockDefinition::ReferenceTime_s& refTimes, double& duration)
{
    entry.getTimeRange(&range, &refTimes);
    // An entry borders the slew with one bound only: the earlier entry with its end, the later one
    // with its start. A time of exactly 0 counts as not given.
    const double slewSide = isBefore ? range.endTime : range.startTime;
    const double farSide = isBefore ? range.startTime : range.endTime;
    if (slewSide == 0.0) {
        m_handler.reportError(isBefore ? "Undefined end time for pointing block before"
                                       : "Undefined start time for pointing block after",
                              0.0);
        return false;
    }
    // The order can be tested only when both bounds are given. The negated comparison also rejects
    // equal times and NaN: 1000 to 1600 passes with a duration of 600, 1000 to 1000 is refused.
    if (farSide != 0.0 && !(range.startTime < range.endTime)) {
        m_handler.reportError(std::string("Invalid time range for pointing block ") + (isBefore ? "before" : "after"),
                              0.0);
        m_handler.reportInfo("The end time must be after the start time", 0.0);
        return false;
    }
    duration = farSide != 0.0 ? range.endTime - range.startTime : 0.0;
    return true;
}

// Stops at the first entry without a definition; the info line tells which of the two entries the
// failed lookup belongs to.
bool AttitudeHandler::SlewSearch::resolveDefinitions()
{
    m_beforeDefinition = m_handler.resolveEntry(m_before);
    if (m_beforeDefinition == nullptr) {
        m_handler.reportInfo("Getting block definition corresponding to start block", 0.0);
        return false;
    }
    m_afterDefinition = m_handler.resolveEntry(m_after);
    if (m_afterDefinition == nullptr) {
        m_handler.reportInfo("Getting block definition corresponding to end block", 0.0);
        return false;
    }
    return true;
}

std::string AttitudeHandler::SlewSearch::guessText(double guess, const char* boundText, double bound,
                                                   ConfigDefinitions::ParameterID_e boundId) const
{
    const std::string unit = m_handler.getParameterUnit(boundId);
    return "Invalid initial slew duration guess " + StringUtils::dblToStr(guess) + " [" + unit + "]" + boundText +
           StringUtils::dblToStr(bound) + " [" + unit + "]";
}

// A maximum of 0 or less switches the limit off. Otherwise the bound fixed by the policy stays and
// the other is pulled in: with a gap from 100 to 700 and a maximum of 400, SLEW_AT_PREVIOUS_END
// gives 100 to 500 and SLEW_AT_NEXT_START gives 300 to 700.
void AttitudeHandler::SlewSearch::applyMaximum(double& slewStart, double& slewEnd) const
{
    const double guess = slewEnd - slewStart;
    const double maximum = m_handler.m_slewDurationMax;
    if (!(maximum > 0.0 && guess > maximum)) {
        return;
    }
    m_handler.reportWarning(
        guessText(guess, " above maximum allowed ", maximum, ConfigDefinitions::PID_SE_DURATIONMAX), 0.0);
    m_handler.reportInfo("Initial slew duration will be shortened to maximum allowed", 0.0);
    if (m_policy == SLEW_AT_PREVIOUS_END) {
        // The message is given the slew end from before the shortening, so it has to come ahead of
        // the assignment.
        m_handler.reportInfo("To compute the slew end time before block", m_afterDefinition, slewEnd);
        slewEnd = slewStart + maximum;
    } else if (m_policy == SLEW_AT_NEXT_START) {
        m_handler.reportInfo("To compute the slew start time after block", m_beforeDefinition, slewStart);
        slewStart = slewEnd - maximum;
    }
}

// Only the entry on the moving side can slide, so only its duration matters. Anything but
// SLEW_AT_PREVIOUS_END is read here as the mirrored policy, which is why prepare rejects other
// policies first.
bool AttitudeHandler::SlewSearch::checkSliding() const
{
    if (!m_sliding) {
        return true;
    }
    const bool afterSlides = m_policy == SLEW_AT_PREVIOUS_END;
    if ((afterSlides ? m_afterDuration : m_beforeDuration) != 0.0) {
        return true;
    }
    m_handler.reportError("Sliding block during slew duration estimation not allowed", 0.0);
    m_handler.reportInfo(afterSlides ? "Due to undefined duration for pointing block after"
                                     : "Due to undefined duration for pointing block before",
                         0.0);
    return false;
}

// The outputs are written as soon as both entries' times pass, so a later failure returns false
// with the caller's values already replaced.
bool AttitudeHandler::SlewSearch::prepare(double& slewStart, double& slewEnd)
{
    if (!checkTimes(m_before, true, m_beforeRange, m_beforeRefTimes, m_beforeDuration) ||
        !checkTimes(m_after, false, m_afterRange, m_afterRefTimes, m_afterDuration)) {
        return false;
    }
    slewStart = m_beforeRange.endTime;
    slewEnd = m_afterRange.startTime;
    // The definitions come before the duration limits because applyMaximum hands them to its
    // messages.
    if (!resolveDefinitions()) {
        return false;
    }
    const double guess = slewEnd - slewStart;
    // The unshortened gap is what must reach the minimum. Written as a negation, the test also
    // fails a NaN guess.
    if (!(guess >= m_handler.m_slewDurationMin)) {
        m_handler.reportError(guessText(guess, " below minimum allowed ", m_handler.m_slewDurationMin,
                                        ConfigDefinitions::PID_SE_DURATIONMIN),
                              0.0);
        return false;
    }
    applyMaximum(slewStart, slewEnd);
    if (m_policy != SLEW_AT_PREVIOUS_END && m_policy != SLEW_AT_NEXT_START) {
        m_handler.reportFatal("Unsupported slew policy for slew calculation", 0.0);
        return false;
    }
    return checkSliding();
}

// Failure has two channels: a false return means the estimate or the check could not be done and
// ends the search, while violated reports on a candidate that was checked and only steers the
// bisection.
bool AttitudeHandler::SlewSearch::tryCandidate(double slewStart, double slewEnd, double candidate, bool& violated)
{
    AttitudeProfileList::AttitudeProfileData_s slew;
    bool estimated = false;
    if (m_policy == SLEW_AT_PREVIOUS_END) {
        // The moving bound is passed as 0 here and set to the candidate right after; the fixed
        // bound comes from the gap.
        slew = m_handler.getSlewProfileData(slewStart, 0.0);
        slew.endTime = candidate;
        // A sliding entry keeps its length, a fixed one keeps its far time. With an after entry
        // from 1000 to 1600 and candidate 900, sliding gives 900 to 1500 and not sliding gives 900
        // to 1600.
        const double end = m_sliding ? candidate + m_afterDuration : m_afterRange.endTime;
        const PointingBlock placed(m_afterDefinition, candidate, end, &m_afterRefTimes);
        estimated = m_handler.m_slewEstimator->estimateSlew(m_before, placed, slew.profile,
                                                            BlockReference::NORMAL_SLEW);
    } else {
        slew = m_handler.getSlewProfileData(0.0, slewEnd);
        slew.startTime = candidate;
        const double start = m_sliding ? candidate - m_beforeDuration : m_beforeRange.startTime;
        const PointingBlock placed(m_beforeDefinition, start, candidate, &m_beforeRefTimes);
        estimated = m_handler.m_slewEstimator->estimateSlew(placed, m_after, slew.profile,
                                                            BlockReference::NORMAL_SLEW);
    }
    if (!estimated) {
        return false;
    }
    AttitudeProfileList list;
    list.append(slew);
    return m_handler.checkSlew(list, violated);
}

// Example with a gap from 0 to 100, a minimum of 10, an accuracy of 25 and a moving end: 100
// passes, the midpoint 55 is violated, the next midpoint 77.5 passes, and the remaining interval
// of 22.5 ends the search with best at 77.5.
bool AttitudeHandler::SlewSearch::searchCase(double slewStart, double slewEnd, double& best, bool& wholeGapViolated)
{
    // The bound that moves is the slew end, or the slew start for the mirrored policy; the
    // whole gap is feasible when anything is, the shortest slew allowed marks the other side.
    const bool movesEnd = m_policy == SLEW_AT_PREVIOUS_END;
    double feasible = movesEnd ? slewEnd : slewStart;
    // The shortest allowed slew is taken as too short without being tried; the search only closes
    // in on it. If the gap equals the minimum, both bounds coincide and the whole gap is the
    // result.
    double infeasible = movesEnd ? slewStart + m_handler.m_slewDurationMin : slewEnd - m_handler.m_slewDurationMin;
    double candidate = feasible;
    wholeGapViolated = false;
    for (bool first = true;; first = false) {
        bool violated = false;
        if (!tryCandidate(slewStart, slewEnd, candidate, violated)) {
            return false;
        }
        // best is left unset on this path, so the caller has to look at wholeGapViolated before
        // using it.
        if (first && violated) {
            wholeGapViolated = true;
            return true;
        }
        if (violated) {
            infeasible = candidate;
        } else {
            feasible = candidate;
            // best follows feasible, so it holds a bound that has passed the checks, not the last
            // one tried.
            best = candidate;
        }
        const double interval = std::fabs(feasible - infeasible);
        const double next = feasible + (infeasible - feasible) / 2.0;
        // An accuracy of 0 would halve until the bounds meet; stop when the halfway point no
        // longer differs from them.
        if (!(interval > m_handler.m_slewAccuracy) || next == feasible || next == infeasible) {
            return true;
        }
        candidate = next;
    }
}

// Continuing a search that ended at 77.5 from a start of 0: margins of 10 percent plus 5 give
// 90.25, rounded up to 91. That fits a gap of 100, so the slew ends at 91.
void AttitudeHandler::SlewSearch::applyMargins(double& slewStart, double& slewEnd, double bestBound) const
{
    const bool movesEnd = m_policy == SLEW_AT_PREVIOUS_END;
    const double available = slewEnd - slewStart;
    const double duration =
        m_handler.getSlewDurationWithMargins(movesEnd ? bestBound - slewStart : slewEnd - bestBound);
    if (duration <= available) {
        if (movesEnd) {
            slewEnd = slewStart + duration;
        } else {
            slewStart = slewEnd - duration;
        }
        return;
    }
    // Both bounds stay as they are from here on, so the slew takes the whole available gap and has
    // less than the full margins.
    m_handler.reportWarning("Impossible to find a feasible slew with margins", 0.0);
    m_handler.reportInfo("Duration with margins " + StringUtils::dblToStr(duration) + " [s]" +
                             " above maximum duration available " + StringUtils::dblToStr(available) + " [s]",
                         0.0);
    m_handler.reportInfo("Slew duration will be shortened to maximum allowed", 0.0);
    if (movesEnd) {
        m_handler.reportInfo("To compute the slew end time before block", m_afterDefinition, slewEnd);
    } else {
        m_handler.reportInfo("To compute the slew start time after block", m_beforeDefinition, slewStart);
    }
}

// Puts the environment's position-error case back before reporting failure, so that the case
// chosen by the loop in run does not stay selected.
bool AttitudeHandler::SlewSearch::fail()
{
    m_handler.m_environmentHandler->resetCurrentPosErrCase();
    return false;
}

bool AttitudeHandler::SlewSearch::run(double& slewStart, double& slewEnd)
{
    EnvironmentHandler* environment = m_handler.m_environmentHandler;
    const bool movesEnd = m_policy == SLEW_AT_PREVIOUS_END;
    // At least one pass is made, so the search also runs when the environment counts no cases.
    const int cases = std::max(1, environment->getNrOfPositionErrorCases());
    // Starts at a slew of zero length, which any longer case result replaces.
    double bestBound = movesEnd ? slewStart : slewEnd;
    for (int c = 0; c < cases; c++) {
        if (!environment->setCurrentPosErrCaseIfNeeded(c)) {
            return false;
        }
        double best = 0.0;
        bool wholeGapViolated = false;
        if (!searchCase(slewStart, slewEnd, best, wholeGapViolated)) {
            return fail();
        }
        // One case that fails over the whole gap ends the search for all of them: the bounds stay
        // at the whole gap, no margins are added and the answer is still true.
        if (wholeGapViolated) {
            environment->resetCurrentPosErrCase();
            return true;
        }
        // The slew has to suit every case, so the longest one wins: ends of 540 and 580 give 580,
        // and for the mirrored policy starts of 420 and 380 give 380.
        bestBound = movesEnd ? std::max(bestBound, best) : std::min(bestBound, best);
    }
    environment->resetCurrentPosErrCase();
    applyMargins(slewStart, slewEnd, bestBound);
    return true;
}

bool AttitudeHandler::computeSlewDuration(const PointingBlock& before, const PointingBlock& after,
                                          SlewPolicy_e policy, bool sliding, double& slewStart, double& slewEnd)
{
    SlewSearch search(*this, before, after, policy, sliding);
    // The order matters: run uses the handler's environment and estimator pointers without testing
    // them, so checkPeers has to stay ahead of it.
    if (!search.prepare(slewStart, slewEnd) || !checkPeers()) {
        return false;
    }
    return search.run(slewStart, slewEnd);
}

// The percentage applies to the bare duration and the fixed part is added after it. Rounding up
// gives whole seconds and never cuts into the margin.
double AttitudeHandler::getSlewDurationWithMargins(double duration) const
{
    return std::ceil((m_slewMarginPercent / 100.0 + 1.0) * duration + m_slewMarginDelta);
}

} // namespace orvo
