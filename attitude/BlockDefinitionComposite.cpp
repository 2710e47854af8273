// Composite blocks: the slots that evaluation builds from a RASTER, SCAN or CUSTOM offset
// pattern, the offset angles at a time, and the getters of the composite timing, of the
// phase-angle reference times and of the flip windows.
#include "BlockDefinition.h"

#include <algorithm>
#include <cmath>

#include "PolynomialUtils.h"

namespace orvo {

namespace {

// Below this a scan speed counts as zero: the scan is then timed by its duration.
constexpr double SPEED_ZERO = 1e-9;
// Up to this many slots a search scans them in order; above it bisects.
constexpr int LINEAR_SEARCH_MAX = 4;

const char* NOT_COMPOSITE = "Pointing block is not composite";

// Horner form with the lowest order first: {1, 2, 0, 1} at u = 2 gives 1 + 2 * (2 + 2 * (0 + 2 *
// 1)) = 13.
double cubic(const double coefficients[4], double u)
{
    return coefficients[0] + u * (coefficients[1] + u * (coefficients[2] + u * coefficients[3]));
}

} // namespace

// Clears the composite state before looking at the offset type, so a block whose offsets changed
// from SCAN to FIXED keeps no old slots. Each builder sets the times, and where needed the flags,
// that go with the knots it returns.
void BlockDefinition::buildCompositeSlots()
{
    m_isComposite = false;
    m_compositeRefTime = 0.0;
    m_compositeTimeBefore = 0.0;
    m_compositeTimeAfter = 0.0;
    m_subPointings.clear();
    m_clampSubPointingTime = false;
    m_compositeHasPointingSlews = false;
    m_compositeHasBorderSlews = false;
    // The remembered index points into the slot list just cleared and must not outlive it.
    m_lastSubPointingIndex = -1;
    std::vector<Knot_s> knots;
    switch (m_offsetType) {
    case RASTER:
        m_compositeRefTime = m_rasterRefTime;
        knots = buildRasterKnots();
        break;
    case SCAN:
        m_compositeRefTime = m_scanRefTime;
        knots = buildScanKnots();
        break;
    case CUSTOM:
        m_compositeRefTime = m_customRefTime;
        knots = buildCustomKnots();
        break;
    default:
        return;
    }
    // Set even when the knots yield no slot; getCompositeAngles tests for an empty slot list on
    // its own.
    m_isComposite = true;
    buildSlotsFromKnots(knots);
}

// Sorts the pair along the line axis and the pair across it into the x and y fields, so that the
// builders need one loop for both orientations.
BlockDefinition::Knot_s BlockDefinition::patternKnot(double time, bool alongX, double axisAngle, double axisRate,
                                                     double crossAngle, double crossRate)
{
    return alongX ? Knot_s{time, axisAngle, axisRate, crossAngle, crossRate}
                  : Knot_s{time, crossAngle, crossRate, axisAngle, axisRate};
}

// Gives two knots at rest per point, the start and the end of its dwell, so the slots between
// neighbouring knots alternate between dwell and slew. With 2 points, 2 lines, dwell 10, point
// slew 5 and line slew 20 the knots lie at 0, 10, 15, 25, 45, 55, 60 and 70, which makes 7 slots.
std::vector<BlockDefinition::Knot_s> BlockDefinition::buildRasterKnots()
{
    // The points of a line step along the line axis, the lines across it.
    const bool alongX = m_rasterLineAxis != Y_AXIS;
    const int nrOfPoints = alongX ? m_rasterXPoints : m_rasterYPoints;
    const int nrOfLines = alongX ? m_rasterYPoints : m_rasterXPoints;
    const double pointStart = alongX ? m_rasterXStart : m_rasterYStart;
    const double pointStep = alongX ? m_rasterXDelta : m_rasterYDelta;
    const double lineStart = alongX ? m_rasterYStart : m_rasterXStart;
    const double lineStep = alongX ? m_rasterYDelta : m_rasterXDelta;
    std::vector<Knot_s> knots;
    knots.reserve(2 * static_cast<size_t>(nrOfPoints) * static_cast<size_t>(nrOfLines));
    double time = 0.0;
    for (int line = 0; line < nrOfLines; line++) {
        const bool backwards = !m_rasterKeepLineDir && line % 2 == 1;
        const double lineAngle = lineStart + line * lineStep;
        for (int point = 0; point < nrOfPoints; point++) {
            const int index = backwards ? nrOfPoints - 1 - point : point;
            const double pointAngle = pointStart + index * pointStep;
            knots.push_back(patternKnot(time, alongX, pointAngle, 0.0, lineAngle, 0.0));
            time += m_rasterDwellTime;
            knots.push_back(patternKnot(time, alongX, pointAngle, 0.0, lineAngle, 0.0));
            const bool lastPoint = point == nrOfPoints - 1;
            const bool lastLine = line == nrOfLines - 1;
            // The last point of the last line adds no slew, so the time ends with its dwell.
            if (lastPoint && !lastLine) {
                time += m_rasterLineSlewTime;
            } else if (!lastPoint) {
                time += m_rasterPointSlewTime;
            }
        }
    }
    m_compositeTimeBefore = 0.0;
    m_compositeTimeAfter = time;
    m_compositeHasPointingSlews = true;
    m_compositeHasBorderSlews = false;
    // Outside the raster the angles hold at those of the first or the last point.
    m_clampSubPointingTime = true;
    return knots;
}

// Gives each scan a start and an end knot that both carry the scan rate, so the slews in between
// leave and arrive at that rate. A resting knot at either end adds the border slews. Time zero is
// the start of the first scan, not of its border slew.
std::vector<BlockDefinition::Knot_s> BlockDefinition::buildScanKnots()
{
    // Scans run along the line axis, lines step across it.
    const bool alongX = m_scanLineAxis != Y_AXIS;
    const double scanStart = alongX ? m_scanXStart : m_scanYStart;
    const double lineStart = alongX ? m_scanYStart : m_scanXStart;
    // The speed gives only the magnitude, the sign comes from the delta: -2 degrees at speed 0.1
    // last 20 s, and the rate below becomes -0.1.
    const double duration = m_scanSpeed >= SPEED_ZERO ? std::fabs(m_scanDelta) / m_scanSpeed : m_scanTime;
    const double rate = m_scanDelta / duration;
    std::vector<Knot_s> knots;
    knots.reserve(2 * static_cast<size_t>(m_scanNrOfLines) * static_cast<size_t>(m_scanNrOfScansPerLine) + 2);
    // The first knot, the start of the border slew, is filled in at the end.
    knots.push_back(Knot_s{});
    double time = 0.0;
    for (int line = 0; line < m_scanNrOfLines; line++) {
        const double lineAngle = line * m_scanLineDelta + lineStart;
        for (int scan = 0; scan < m_scanNrOfScansPerLine; scan++) {
            double scanRate = rate;
            if (!m_scanKeepLineDir && line % 2 == 1) {
                scanRate = -scanRate;
            }
            if (!m_scanKeepScanDir && scan % 2 == 1) {
                scanRate = -scanRate;
            }
            // A reversed scan runs back from the far end.
            const double start = m_scanDelta * scanRate >= 0.0 ? scanStart : scanStart + m_scanDelta;
            // With start 1, delta -2 and duration 20, a reversed scan has the rate 0.1: it starts
            // at -1 and ends at -1 + 0.1 * 20 = 1.
            knots.push_back(patternKnot(time, alongX, start, scanRate, lineAngle, 0.0));
            time += duration;
            knots.push_back(patternKnot(time, alongX, start + scanRate * duration, scanRate, lineAngle, 0.0));
            const bool lastScan = scan == m_scanNrOfScansPerLine - 1;
            const bool lastLine = line == m_scanNrOfLines - 1;
            if (lastScan && !lastLine) {
                time += m_scanLineSlewTime;
            } else if (!lastScan) {
                time += m_scanSlewTime;
            }
        }
    }
    const Knot_s& first = knots[1];
    // The border slew begins at rest at the angles where the first scan starts, and has the border
    // slew time to reach the scan rate. The knot added at the end mirrors this after the last
    // scan.
    knots[0] = Knot_s{-m_scanBorderSlewTime, first.xAngle, 0.0, first.yAngle, 0.0};
    const Knot_s last = knots.back();
    knots.push_back(Knot_s{time + m_scanBorderSlewTime, last.xAngle, 0.0, last.yAngle, 0.0});
    // The timing covers the scans without the border slews. With 200 s of scans and a border slew
    // time of 30 it is 0 to 200, while the slots reach from -30 to 230.
    m_compositeTimeBefore = 0.0;
    m_compositeTimeAfter = time;
    m_compositeHasPointingSlews = true;
    m_compositeHasBorderSlews = true;
    m_clampSubPointingTime = true;
    return knots;
}

// Each delta time counts from the point before, the first one from the reference time: 10, 20, 30
// put the knots at 10, 30, 60. The slew and clamp flags stay false as buildCompositeSlots left
// them, so beyond the points the cubic of the end slot is carried on.
std::vector<BlockDefinition::Knot_s> BlockDefinition::buildCustomKnots()
{
    std::vector<Knot_s> knots;
    double time = 0.0;
    for (int point = 0; point < m_customNrOfPoints; point++) {
        time += m_customDeltaTimes[point];
        knots.push_back(
            Knot_s{time, m_customXAngles[point], m_customXRates[point], m_customYAngles[point], m_customYRates[point]});
    }
    m_compositeTimeBefore = m_customNrOfPoints > 0 ? m_customDeltaTimes[0] : 0.0;
    m_compositeTimeAfter = time;
    return knots;
}

// Neighbouring slots share a knot, so they follow each other without gaps and in the order of the
// knots. Fewer than two knots give no slot.
void BlockDefinition::buildSlotsFromKnots(const std::vector<Knot_s>& knots)
{
    for (size_t knot = 1; knot < knots.size(); knot++) {
        const Knot_s& from = knots[knot - 1];
        const Knot_s& to = knots[knot];
        const double length = to.time - from.time;
        SubPointing_s slot;
        slot.startTime = from.time;
        slot.endTime = to.time;
        // The polynomial runs over u from 0 to 1 instead of seconds, so the rates are scaled by
        // the slot length: 0.1 deg/s over 20 s becomes 2 degrees per unit of u.
        PolynomialUtils::compute3rdOrderCoefficients(from.xAngle, length * from.xRate, to.xAngle, length * to.xRate,
                                                     slot.xCoeffs);
        PolynomialUtils::compute3rdOrderCoefficients(from.yAngle, length * from.yRate, to.yAngle, length * to.yRate,
                                                     slot.yCoeffs);
        m_subPointings.push_back(slot);
    }
}

// The evaluation has to come first, because m_isComposite is one of its results. The context goes
// into the refusal so that the message names the getter that was called.
bool BlockDefinition::checkComposite(const char* context)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    return m_isComposite || refuse(context, NOT_COMPOSITE);
}

bool BlockDefinition::getIsComposite(bool& isComposite) { return getBlockFlag(m_isComposite, isComposite); }

bool BlockDefinition::getCompositeRefTime(double& time)
{
    if (!checkComposite("Cannot get composite start time")) {
        return false;
    }
    time = m_compositeRefTime;
    return true;
}

// Both times are relative to the composite reference time. On failure the outputs are left as they
// were.
bool BlockDefinition::getCompositeTiming(double& timeBefore, double& timeAfter)
{
    if (!checkComposite("Cannot get composite timing")) {
        return false;
    }
    timeBefore = m_compositeTimeBefore;
    timeAfter = m_compositeTimeAfter;
    return true;
}

bool BlockDefinition::getCompositeHasPointingSlews(bool& has)
{
    if (!checkComposite("Cannot get composite has pointing slews flag")) {
        return false;
    }
    has = m_compositeHasPointingSlews;
    return true;
}

bool BlockDefinition::getCompositeHasBorderSlews(bool& has)
{
    if (!checkComposite("Cannot get composite has border slews flag")) {
        return false;
    }
    has = m_compositeHasBorderSlews;
    return true;
}

// Spans the whole slot list, from the start of the first border slew to the end of the last one.
// Of the three patterns only SCAN raises the border slew flag.
bool BlockDefinition::getCompositeSlewsTiming(double& start, double& end)
{
    static const char* CONTEXT = "Cannot get composite border slews timing";
    if (!checkComposite(CONTEXT)) {
        return false;
    }
    if (!m_compositeHasBorderSlews || m_subPointings.empty()) {
        return refuse(CONTEXT, "Pointing block has no border slews");
    }
    start = m_subPointings.front().startTime;
    end = m_subPointings.back().endTime;
    return true;
}

bool BlockDefinition::getNrOfSubPointings(int& count)
{
    if (!checkComposite("Cannot get number of sub-pointings")) {
        return false;
    }
    count = static_cast<int>(m_subPointings.size());
    return true;
}

// Slews count as sub-pointings too: in a raster the even indices are dwells and the odd ones
// slews, in a scan index 0 is the leading border slew.
bool BlockDefinition::getSubPointingTiming(int index, double& start, double& end)
{
    static const char* CONTEXT = "Cannot get sub-pointing timing";
    if (!checkComposite(CONTEXT)) {
        return false;
    }
    if (index < 0 || index >= static_cast<int>(m_subPointings.size())) {
        return refuse(CONTEXT, "Sub-pointing index out of range");
    }
    start = m_subPointings[index].startTime;
    end = m_subPointings[index].endTime;
    return true;
}

bool BlockDefinition::getHasPhaseAngleRef(bool& has) { return getBlockFlag(m_hasPhaseAngleRef, has); }

// The flag and the time come in by reference on purpose: they are members, read only after the
// evaluation, so the caller gets their state after it and not before.
bool BlockDefinition::getReferenceTime(const bool& has, const double& relative, const char* missing, double& time)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    if (!has) {
        reportError(missing, 0.0);
        return false;
    }
    time = relative;
    return true;
}

bool BlockDefinition::getPhaseAngleRefTime(double& time)
{
    return getReferenceTime(m_hasPhaseAngleRef, m_phaseAngleRefTime,
                            "Pointing block has not phase angle reference time", time);
}

bool BlockDefinition::getHasDerPhaAngRef(bool& has) { return getBlockFlag(m_hasDerPhaAngRef, has); }

bool BlockDefinition::getDerPhaAngRefTime(double& time)
{
    return getReferenceTime(m_hasDerPhaAngRef, m_derPhaAngRefTime,
                            "Pointing block has not derived phase angle reference time", time);
}

bool BlockDefinition::getHasFlipManoeuvre(bool& has) { return getBlockFlag(m_hasFlipManoeuvre, has); }

// A missing flip is reported as information, not as an error, yet the getters still return false.
bool BlockDefinition::checkFlipManoeuvre()
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    if (!m_hasFlipManoeuvre) {
        reportInfo("Pointing block has not flip manoeuvre", 0.0);
        return false;
    }
    return true;
}

bool BlockDefinition::getFlipOption(FlipOption_e& option)
{
    if (!checkFlipManoeuvre()) {
        return false;
    }
    option = m_flipOption;
    return true;
}

// The pointers lead into the block's own storage: the caller must not free them, nor use them once
// the flip lists change or the block is gone.
bool BlockDefinition::getFlipTiming(int& nrOfFlips, const double*& startTimes, const double*& endTimes)
{
    if (!checkFlipManoeuvre()) {
        return false;
    }
    nrOfFlips = m_nrOfFlips;
    startTimes = m_flipStartTimes.data();
    endTimes = m_flipEndTimes.data();
    return true;
}

// Stores the time without evaluating the block.
bool BlockDefinition::setPhaseAngleRefTime(double time)
{
    m_phaseAngleRefTime = time;
    m_hasPhaseAngleRef = true;
    return true;
}

// Both ends are inclusive, so a time on a shared knot lies in two slots. The index is not checked
// here.
bool BlockDefinition::timeInSubPointingRange(int index, double time) const
{
    const SubPointing_s& slot = m_subPointings[index];
    return slot.startTime <= time && time <= slot.endTime;
}

// Tries the slot found last, then the one after it, and searches only when both miss, which suits
// times that rise from call to call. Returns -1 outside the slots. On a shared knot the remembered
// slot wins, so the index may depend on the call before.
int BlockDefinition::findSubPointing(double dt)
{
    const int count = static_cast<int>(m_subPointings.size());
    if (m_lastSubPointingIndex >= 0 && m_lastSubPointingIndex < count &&
        timeInSubPointingRange(m_lastSubPointingIndex, dt)) {
        return m_lastSubPointingIndex;
    }
    const int next = m_lastSubPointingIndex + 1;
    if (next >= 0 && next < count && timeInSubPointingRange(next, dt)) {
        m_lastSubPointingIndex = next;
        return next;
    }
    m_lastSubPointingIndex = -1;
    int found = -1;
    if (count > LINEAR_SEARCH_MAX) {
        // Needs the slots in rising time order. For the 7 raster slots ending at 10, 15, 25, 45,
        // 55, 60 and 70, dt = 50 tries slot 3, then 5, and finds 4. For a time outside, low passes
        // high and the loop stops before middle is used again.
        int low = 0;
        int high = count - 1;
        int middle = high / 2;
        while (low <= high && found < 0) {
            if (timeInSubPointingRange(middle, dt)) {
                found = middle;
            } else if (dt >= m_subPointings[middle].endTime) {
                low = middle + 1;
                middle = (low + high + 1) / 2;
            } else {
                high = middle - 1;
                middle = (low + high) / 2;
            }
        }
    } else {
        for (int index = 0; index < count && found < 0; index++) {
            if (timeInSubPointingRange(index, dt)) {
                found = index;
            }
        }
    }
    if (found >= 0) {
        m_lastSubPointingIndex = found;
    }
    return found;
}

// Works on the slots as they stand, without evaluating. The caller passes the reference time on
// the same scale as t, and exactly 0.0 means that there is none.
bool BlockDefinition::getCompositeAngles(double t, double compositeRefTime, double& x, double& y)
{
    if (!m_isComposite) {
        reportError("Current block is not composite", 0.0);
        return false;
    }
    if (compositeRefTime == 0.0) {
        reportError("No reference time defined for composite block", 0.0);
        return false;
    }
    if (m_subPointings.empty()) {
        reportError("No sub-pointing slot available in composite block", 0.0);
        return false;
    }
    const double dt = t - compositeRefTime;
    int index = findSubPointing(dt);
    // Before the first or after the last slot the nearest end slot is used; the clamp flag then
    // decides between holding its end angle and following its cubic further.
    if (index < 0) {
        if (dt < m_subPointings.front().startTime) {
            index = 0;
        } else if (dt > m_subPointings.back().endTime) {
            index = static_cast<int>(m_subPointings.size()) - 1;
        } else {
            // Reached when dt is inside the span but in no slot, or is not a number, since then
            // every comparison fails.
            reportFatal("No sub-pointing slot found in composite block for current time", 0.0);
            return false;
        }
    }
    const SubPointing_s& slot = m_subPointings[index];
    // In a slot from 25 to 45, dt = 30 gives u = 0.25.
    double u = (dt - slot.startTime) / (slot.endTime - slot.startTime);
    if (m_clampSubPointingTime) {
        u = std::min(std::max(u, 0.0), 1.0);
    }
    x = cubic(slot.xCoeffs, u);
    y = cubic(slot.yCoeffs, u);
    return true;
}

} // namespace orvo
