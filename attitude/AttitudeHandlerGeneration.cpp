/*
 * Turns one timeline entry into a gapless list of attitude profiles. EntryLayout first validates
 * the entry's times and flags, then splits its span into an optional border and slew at each end
 * and a pointing phase between them, and finally fills three lists that are joined in time order.
 * The steps share their results through members, so their order in build matters: the neighbour
 * checks prepare the capture entries that the slew lists use, and the layout fixes the pointing
 * phase that all later parts rely on. A step that fails reports its reason and answers false,
 * which ends the build.
 */
#include "AttitudeHandler.h"

#include "EnvironmentHandler.h"
#include "PointingBlock.h"
#include "SlewEstimator.h"
#include "StringUtils.h"

namespace orvo {

using SubType = AttitudeProfileList::ProfileSubType_e;

// The layout of one timeline entry: its internal slews towards its neighbours (with the
// borders that hold the neighbours' boundary attitudes), and its pointing phase, plain,
// composite or with flips, built into three lists that join in time order.
class AttitudeHandler::EntryLayout {
public:
    // The entry and its neighbours are held by reference and pointer, so they must outlive the
    // layout. The lists start empty and are appended to, so one layout object serves one build.
    EntryLayout(AttitudeHandler& handler, const PointingBlock& current, const PointingBlock* before,
                const PointingBlock* after, AttitudeDefinitions::ProfileOption_e option)
        : m_handler(handler), m_current(current), m_before(before), m_after(after), m_option(option)
    {
    }

    bool build(AttitudeProfileList& list);

private:
    bool checkTimes();
    bool readFlags();
    void makeCaptureEntries();
    bool layoutInternalSlews();
    bool checkNeighbourBefore();
    bool checkNeighbourAfter();
    // The neighbour's definition must resolve and have no internal slews of its own.
    bool checkNeighbourSlews(const PointingBlock& neighbour, const char* resolveInfo, const char* flagInfo,
                             const char* bothInfo);
    void shortenInternalSlots(double requiredMinimum);
    bool checkEnvironmentCoverage() const;
    bool buildBeforeList();
    bool buildAfterList();
    bool buildPointing();
    bool buildComposite();
    bool buildCompositeSlots(int firstSlot, int lastSlot, bool hasPointingSlews, double compositeRef);
    bool buildFlips();
    bool flipReferenceTime(double& reference);
    // A part of the main list; one shorter than the minimum is refused with the Error, then
    // the short Info when there is one. A part that cannot be made gets the failure Info.
    bool insertPart(double start, double end, SubType subType, int compositeIndex, const char* shortError,
                    const char* shortInfo, const char* failureInfo);
    bool refuse(const char* error, const char* info) const;
    bool fail(const char* info) const;
    bool estimate(const PointingBlock& from, const PointingBlock& to, AttitudeProfile& profile) const;
    PointingBlock pointingEntry();

    AttitudeHandler& m_handler;
    const PointingBlock& m_current;
    const PointingBlock* m_before;
    const PointingBlock* m_after;
    AttitudeDefinitions::ProfileOption_e m_option;

    double m_start = 0.0;
    double m_end = 0.0;
    // Starts as the entry's own reference times and is passed on to the capture entries, the
    // pointing entry and the inserted parts. flipReferenceTime may change it for the parts that
    // follow.
    BlockDefinition::ReferenceTime_s m_refTimes;
    BlockDefinition* m_definition = nullptr;
    bool m_isMaintenance = false;
    bool m_hasInternalSlews = false;
    bool m_isComposite = false;
    bool m_hasFlip = false;
    // Slot lengths in seconds, in time order around the pointing phase. Zero means that the slot
    // does not exist, which is what the layout tests before it counts or builds one.
    double m_borderBefore = 0.0;
    double m_slewBefore = 0.0;
    double m_slewAfter = 0.0;
    double m_borderAfter = 0.0;
    // Set once the neighbour on that side has passed its checks and its capture entry is prepared.
    // Without it the list for that side stays empty.
    bool m_hasSlewBefore = false;
    bool m_hasSlewAfter = false;
    double m_pointingStart = 0.0;
    double m_pointingEnd = 0.0;
    // The capture entries are given raw pointers to these definitions. Members are destroyed in
    // reverse order of declaration, so declaring the definitions first keeps them alive until the
    // entries are gone.
    std::unique_ptr<BlockDefinition> m_captureBeforeDefinition;
    std::unique_ptr<BlockDefinition> m_captureAfterDefinition;
    std::unique_ptr<PointingBlock> m_captureBefore;
    std::unique_ptr<PointingBlock> m_captureAfter;
    AttitudeProfileList m_beforeList;
    AttitudeProfileList m_mainList;
    AttitudeProfileList m_afterList;
};

// Answers false so that a caller can report and leave in one return statement.
bool AttitudeHandler::EntryLayout::refuse(const char* error, const char* info) const
{
    m_handler.reportError(error, 0.0);
    m_handler.reportInfo(info, 0.0);
    return false;
}

// Adds an Info that names the step in progress, without an Error of its own. It is used where a
// called operation has answered false.
bool AttitudeHandler::EntryLayout::fail(const char* info) const
{
    m_handler.reportInfo(info, 0.0);
    return false;
}

bool AttitudeHandler::EntryLayout::checkTimes()
{
    m_current.getTimeRange(&m_start, &m_end, &m_refTimes);
    const char* error = nullptr;
    // A time of exactly 0.0 stands for undefined here, as it does for the neighbours' times and
    // the reference times further down.
    if (m_start == 0.0) {
        error = "Undefined start time for current pointing block";
    } else if (m_end == 0.0) {
        // Written as a negated comparison so that a time that is not a number is refused as well.
        // This case returns directly because it carries an Info; the others share the single
        // report below.
        error = "Undefined end time for current pointing block";
    } else if (!(m_start < m_end)) {
        return refuse("Invalid time range for current pointing block", "The end time must be after the start time");
    } else if (m_end - m_start < m_handler.m_durationMin) {
        error = "Invalid block duration shorter than minimum allowed";
    }
    if (error != nullptr) {
        m_handler.reportError(error, 0.0);
        return false;
    }
    return true;
}

bool AttitudeHandler::EntryLayout::readFlags()
{
    m_definition = m_handler.resolveEntry(m_current);
    if (m_definition == nullptr) {
        return fail("Getting block definition corresponding to current block");
    }
    if (!m_definition->getIsMaintenanceBlock(m_isMaintenance)) {
        return fail("Cannot retrieve if current block is a maintenance block");
    }
    if (!m_definition->getHasInternalSlews(m_hasInternalSlews)) {
        return fail("Cannot retrieve if current block has internal slews");
    }
    if (!m_definition->getIsComposite(m_isComposite)) {
        return fail("Cannot retrieve if current block is composite");
    }
    if (!m_definition->getHasFlipManoeuvre(m_hasFlip)) {
        return fail("Cannot retrieve if current block has flip manoeuvre");
    }
    // Needs the start time, so checkTimes must have run before. It comes ahead of
    // makeCaptureEntries, which hands m_refTimes on.
    m_definition->getRelativeRefTime(m_start, m_refTimes);
    return true;
}

// Each capture entry holds, unchanged, the attitude its neighbour has at the entry's edge.
void AttitudeHandler::EntryLayout::makeCaptureEntries()
{
    // Both entries are made whether or not there are neighbours, with an empty time range. The
    // neighbour checks later supply the captured block and the range; the capture times are fixed
    // here to the start and the end of the current entry.
    const ModuleRegistryIF* registry = m_handler.m_registry;
    m_captureBeforeDefinition = std::make_unique<BlockDefinition>(registry);
    m_captureBeforeDefinition->setCapturePointing(m_start, &m_refTimes, true);
    m_captureBefore = std::make_unique<PointingBlock>(m_captureBeforeDefinition.get(), 0.0, 0.0, &m_refTimes);
    m_captureAfterDefinition = std::make_unique<BlockDefinition>(registry);
    m_captureAfterDefinition->setCapturePointing(m_end, &m_refTimes, true);
    m_captureAfter = std::make_unique<PointingBlock>(m_captureAfterDefinition.get(), 0.0, 0.0, &m_refTimes);
}

bool AttitudeHandler::EntryLayout::checkNeighbourSlews(const PointingBlock& neighbour, const char* resolveInfo,
                                                       const char* flagInfo, const char* bothInfo)
{
    BlockDefinition* definition = m_handler.resolveEntry(neighbour);
    if (definition == nullptr) {
        return fail(resolveInfo);
    }
    bool hasInternalSlews = false;
    if (!definition->getHasInternalSlews(hasInternalSlews)) {
        return fail(flagInfo);
    }
    // If both entries had internal slews, each would take its edge attitude from the other, and
    // neither edge would be fixed.
    if (hasInternalSlews) {
        return refuse("Invalid block with internal slews", bothInfo);
    }
    return true;
}

bool AttitudeHandler::EntryLayout::checkNeighbourBefore()
{
    const double minimum = m_handler.m_durationMin;
    // A border is optional, so zero passes, but one that exists must reach the minimum. The slew
    // itself has no such exception: with a positive minimum, a zero slew length is refused when
    // there is a neighbour.
    if (m_borderBefore > 0.0 && m_borderBefore < minimum) {
        m_handler.reportError("Invalid duration for border before internal slew shorter than minimum allowed", 0.0);
        return false;
    }
    if (m_slewBefore < minimum) {
        m_handler.reportError("Invalid duration for internal slew before shorter than minimum allowed", 0.0);
        return false;
    }
    double start = 0.0;
    double end = 0.0;
    m_before->getTimeRange(&start, &end, nullptr);
    const char* contiguous = "Reference block before and current block shall be contiguous";
    if (end == 0.0) {
        m_handler.reportError("Undefined end time for reference pointing block before", 0.0);
        return false;
    }
    // The two comparisons together demand exact equality, without a tolerance. An end of 999.9 s
    // before a start at 1000 s is refused as a gap, and one of 1000.1 s as an overlap.
    if (end > m_start) {
        return refuse("Invalid end time for reference block before due to internal slews", contiguous);
    }
    if (end < m_start) {
        return refuse("Invalid time gap before current block due to internal slews", contiguous);
    }
    if (!checkNeighbourSlews(*m_before, "Getting block definition corresponding to reference block before",
                             "Cannot retrieve if reference block before has internal slews",
                             "Reference block before and current block cannot have both internal slews")) {
        return false;
    }
    // The capture entry first takes the neighbour's own range, which ends where this entry starts.
    // That suits a slew without a border; buildBeforeList replaces the range when there is one.
    m_captureBefore->setCaptureBlock(m_before);
    m_captureBefore->setTimeRange(start, end, nullptr);
    m_hasSlewBefore = true;
    return true;
}

bool AttitudeHandler::EntryLayout::checkNeighbourAfter()
{
    const double minimum = m_handler.m_durationMin;
    // The mirror image of the check before: on this side the slew comes first in time and the
    // optional border lies between it and the next entry.
    if (m_slewAfter < minimum) {
        m_handler.reportError("Invalid duration for internal slew after shorter than minimum allowed", 0.0);
        return false;
    }
    if (m_borderAfter > 0.0 && m_borderAfter < minimum) {
        m_handler.reportError("Invalid duration for border after internal slew shorter than minimum allowed", 0.0);
        return false;
    }
    double start = 0.0;
    double end = 0.0;
    m_after->getTimeRange(&start, &end, nullptr);
    const char* contiguous = "Reference block after and current block shall be contiguous";
    if (start == 0.0) {
        m_handler.reportError("Undefined start time for reference pointing block after", 0.0);
        return false;
    }
    if (start < m_end) {
        return refuse("Invalid start time for reference block after due to internal slews", contiguous);
    }
    if (start > m_end) {
        return refuse("Invalid time gap after current block due to internal slews", contiguous);
    }
    if (!checkNeighbourSlews(*m_after, "Getting block definition corresponding to reference block after",
                             "Cannot retrieve if reference block after has internal slews",
                             "Reference block after and current block cannot have both internal slews")) {
        return false;
    }
    // The range starts at the end of this entry, the point that a slew without a border has to
    // reach. buildAfterList moves it when a border exists.
    m_captureAfter->setCaptureBlock(m_after);
    m_captureAfter->setTimeRange(start, end, nullptr);
    m_hasSlewAfter = true;
    return true;
}

// Refits the slots when the entry is too short for the requested lengths but long enough for the
// minimum of each part. The caller guarantees that second condition, so the spare time is not
// negative. The sums for the messages are taken first, while the members still hold the requested
// lengths.
void AttitudeHandler::EntryLayout::shortenInternalSlots(double requiredMinimum)
{
    const double minimum = m_handler.m_durationMin;
    const double duration = m_end - m_start;
    const double total = minimum + m_borderBefore + m_slewBefore + m_slewAfter + m_borderAfter;
    m_handler.reportWarning("Invalid block duration to fit internal slew(s)", m_definition, m_start);
    m_handler.reportInfo("Minimum duration required " + StringUtils::dblToStr(total) + " [s]" +
                             " above provided duration " + StringUtils::dblToStr(duration) + " [s]",
                         0.0);
    // Existing borders are set to the bare minimum and absent ones stay absent, so the number of
    // parts behind requiredMinimum remains right.
    m_borderBefore = m_borderBefore > 0.0 ? minimum : 0.0;
    m_borderAfter = m_borderAfter > 0.0 ? minimum : 0.0;
    // The time above the required minimum is shared by the slews in proportion to their
    // requested durations.
    const double spare = duration - requiredMinimum;
    const double requested = m_slewBefore + m_slewAfter;
    // With a minimum of 10 s, slews of 60 and 120 s, no borders and an entry of 150 s, three parts
    // need 30 s and 120 s are spare. The slews get 120 * 60 / 180 + 10 = 50 s and 120 * 120 / 180
    // + 10 = 90 s, which leaves 10 s for pointing.
    m_slewBefore = m_slewBefore > 0.0 ? spare * m_slewBefore / requested + minimum : 0.0;
    m_slewAfter = m_slewAfter > 0.0 ? spare * m_slewAfter / requested + minimum : 0.0;
    // All the spare time has gone to the slews, so the pointing phase is left with one minimum
    // duration.
    const double pointing = duration - (m_borderBefore + m_slewBefore + m_slewAfter + m_borderAfter);
    m_handler.reportInfo("Internal slots will be shortened to fit block duration", 0.0);
    m_handler.reportInfo("Internal slew before: " + StringUtils::dblToStr(m_slewBefore) + " [s] - " +
                             "Pointing block: " + StringUtils::dblToStr(pointing) + " [s] - " +
                             "Internal slew after: " + StringUtils::dblToStr(m_slewAfter) + " [s]",
                         0.0);
}

bool AttitudeHandler::EntryLayout::layoutInternalSlews()
{
    if (m_hasInternalSlews) {
        if (!m_definition->getIntSlewsDuration(m_borderBefore, m_slewBefore, m_slewAfter, m_borderAfter)) {
            return fail("Cannot retrieve current block internal slews duration");
        }
        if (m_before != nullptr) {
            if (!checkNeighbourBefore()) {
                return false;
            }
        } else {
            // Without a neighbour there is no attitude to slew from, so the requested slots on
            // this side are dropped and the pointing phase begins at the entry start.
            m_borderBefore = m_slewBefore = 0.0;
        }
        if (m_after != nullptr) {
            if (!checkNeighbourAfter()) {
                return false;
            }
        } else {
            m_slewAfter = m_borderAfter = 0.0;
        }
        const double minimum = m_handler.m_durationMin;
        // Counting starts at one for the pointing phase, which exists in any layout. With both
        // borders and both slews there are five parts, so a minimum of 10 s requires 50 s.
        int parts = 1;
        for (double part : {m_borderBefore, m_slewBefore, m_slewAfter, m_borderAfter}) {
            parts += part > 0.0 ? 1 : 0;
        }
        const double requiredMinimum = minimum * parts;
        const double duration = m_end - m_start;
        if (duration < requiredMinimum) {
            m_handler.reportError("Invalid block duration shorter than minimum required to include internal slew(s)",
                                  0.0);
            return false;
        }
        // Too short for the requested lengths is a warning and a refit, while too short for the
        // minimum of each part was refused above.
        if (duration < minimum + m_borderBefore + m_slewBefore + m_slewAfter + m_borderAfter) {
            shortenInternalSlots(requiredMinimum);
        }
    }
    // Reached for entries without internal slews too, where the four lengths are zero and the
    // pointing phase is the whole entry. For an entry from 1000 to 2000 s with borders of 20 s and
    // slews of 100 s, it runs from 1120 to 1880 s.
    m_pointingStart = m_start + m_borderBefore + m_slewBefore;
    m_pointingEnd = m_end - (m_slewAfter + m_borderAfter);
    return true;
}

bool AttitudeHandler::EntryLayout::checkEnvironmentCoverage() const
{
    double start = 0.0;
    double end = 0.0;
    // Tested once for the whole entry before a part is computed. The parts all lie within these
    // limits, so they need no test of their own; the ranges of the neighbours are not considered.
    m_handler.m_environmentHandler->getTimeRange(start, end);
    if (start > m_start || end < m_end) {
        m_handler.reportError("Time range required for attitude generation is not covered by the environment", 0.0);
        return false;
    }
    return true;
}

bool AttitudeHandler::EntryLayout::estimate(const PointingBlock& from, const PointingBlock& to,
                                            AttitudeProfile& profile) const
{
    // Without attitudes the slew slot is still appended with its times and an empty profile, so
    // the list covers the entry in this mode too.
    if (m_option == AttitudeDefinitions::PO_NO_ATTITUDE) {
        return true;
    }
    return m_handler.m_slewEstimator->estimateSlew(from, to, profile, BlockReference::NORMAL_SLEW);
}

PointingBlock AttitudeHandler::EntryLayout::pointingEntry()
{
    // The slews have to meet the pointing phase, not the edges of the entry, so the entry given to
    // the estimator is cut to that phase.
    return PointingBlock(m_definition, m_pointingStart, m_pointingEnd, &m_refTimes);
}

bool AttitudeHandler::EntryLayout::buildBeforeList()
{
    if (!m_hasSlewBefore) {
        return true;
    }
    double slewStart = m_start;
    if (m_borderBefore > 0.0) {
        slewStart = m_start + m_borderBefore;
        // Narrowing the capture entry to the border does two things: its attitude is sampled over
        // the border alone, and the slew estimated below departs from the border's end.
        m_captureBefore->setTimeRange(m_start, slewStart, nullptr);
        auto border = AttitudeProfileList::createProfileData(m_start, slewStart, m_isMaintenance,
                                                             AttitudeProfileList::INTERNAL_SLEW_BORDER);
        // Border attitudes are sampled for PO_ALL_ATTITUDE, whereas the slew is skipped for
        // PO_NO_ATTITUDE alone. With a further option the border is listed with its times but
        // without samples.
        if (m_option == AttitudeDefinitions::PO_ALL_ATTITUDE &&
            !m_handler.generateAttitudeProfile(*m_captureBefore, border.profile)) {
            return fail("During computation of internal border attitude before");
        }
        m_beforeList.append(border);
    }
    auto slew = AttitudeProfileList::createProfileData(slewStart, m_pointingStart, m_isMaintenance,
                                                       AttitudeProfileList::INTERNAL_SLEW);
    if (!estimate(*m_captureBefore, pointingEntry(), slew.profile)) {
        return fail("During computation of internal slew before");
    }
    m_beforeList.append(slew);
    return true;
}

bool AttitudeHandler::EntryLayout::buildAfterList()
{
    if (!m_hasSlewAfter) {
        return true;
    }
    double borderStart = m_end;
    if (m_borderAfter > 0.0) {
        borderStart = m_end - m_borderAfter;
        // The range must be set before the estimate below, because the slew has to arrive where
        // the border starts. The border itself is appended after the slew, to keep the list in
        // time order.
        m_captureAfter->setTimeRange(borderStart, m_end, nullptr);
    }
    auto slew = AttitudeProfileList::createProfileData(m_pointingEnd, borderStart, m_isMaintenance,
                                                       AttitudeProfileList::INTERNAL_SLEW);
    if (!estimate(pointingEntry(), *m_captureAfter, slew.profile)) {
        return fail("During computation of internal slew after");
    }
    m_afterList.append(slew);
    // True exactly when a border was cut off above; otherwise the slew already reaches the end of
    // the entry.
    if (borderStart < m_end) {
        auto border = AttitudeProfileList::createProfileData(borderStart, m_end, m_isMaintenance,
                                                             AttitudeProfileList::INTERNAL_SLEW_BORDER);
        if (m_option == AttitudeDefinitions::PO_ALL_ATTITUDE &&
            !m_handler.generateAttitudeProfile(*m_captureAfter, border.profile)) {
            return fail("During computation of internal border attitude after");
        }
        m_afterList.append(border);
    }
    return true;
}

bool AttitudeHandler::EntryLayout::insertPart(double start, double end, SubType subType, int compositeIndex,
                                              const char* shortError, const char* shortInfo,
                                              const char* failureInfo)
{
    // A part exactly as long as the minimum is accepted. A negative length, from times in the
    // wrong order, is caught here as well when the minimum is positive.
    if (end - start < m_handler.m_durationMin) {
        m_handler.reportError(shortError, 0.0);
        if (shortInfo != nullptr) {
            m_handler.reportInfo(shortInfo, 0.0);
        }
        return false;
    }
    if (!m_handler.insertProfileData(m_mainList, start, end, m_isMaintenance, subType, m_definition, m_option,
                                     &m_refTimes, compositeIndex)) {
        return fail(failureInfo);
    }
    return true;
}

bool AttitudeHandler::EntryLayout::buildPointing()
{
    // Composite is tested first, so an entry that is flagged both composite and with a flip is
    // laid out as a composite and its flip timing is not read.
    if (m_isComposite) {
        return buildComposite();
    }
    if (m_hasFlip) {
        return buildFlips();
    }
    return insertPart(m_pointingStart, m_pointingEnd, AttitudeProfileList::POINTING, 0,
                      "Invalid pointing phase duration shorter than minimum allowed", nullptr,
                      "During computation of pointing attitude");
}

bool AttitudeHandler::EntryLayout::buildComposite()
{
    const double compositeRef = m_refTimes.compositeRefTime;
    if (compositeRef == 0.0) {
        m_handler.reportError("No reference time defined for composite block", 0.0);
        return false;
    }
    const char* timingInfo = "During composite pointing attitude computation";
    double first = 0.0;
    double last = 0.0;
    bool hasPointingSlews = false;
    bool hasBorderSlews = false;
    int count = 0;
    if (!m_definition->getCompositeTiming(first, last) || !m_definition->getCompositeHasPointingSlews(hasPointingSlews) ||
        !m_definition->getCompositeHasBorderSlews(hasBorderSlews) || !m_definition->getNrOfSubPointings(count)) {
        return fail(timingInfo);
    }
    // The definition's times are offsets from the composite reference time. With border slews the
    // span is read again from the slews' timing, so that it includes them.
    double spanStart = first;
    double spanEnd = last;
    if (hasBorderSlews && !m_definition->getCompositeSlewsTiming(spanStart, spanEnd)) {
        return fail(timingInfo);
    }
    spanStart += compositeRef;
    spanEnd += compositeRef;
    const char* notFit = "Composite pointing does not fit in pointing block";
    // With a reference of 5000 s, pointings from -100 to 200 s and slews reaching out to -160 and
    // 260 s, the span is 4840 to 5260 s. In a pointing phase from 4800 to 5300 s this gives border
    // pointing to 4840, a slew to 4900, the slots to 5200, a slew to 5260 and border pointing to
    // 5300 s.
    if (spanStart < m_pointingStart) {
        return refuse(notFit, "Pointing starts before the start of the block");
    }
    if (spanEnd > m_pointingEnd) {
        return refuse(notFit, "Pointing ends after the end of the block");
    }
    const char* shortPointing = "Invalid pointing duration shorter than minimum allowed";
    const char* shortSlew = "Invalid slew duration shorter than minimum allowed";
    // Border pointing fills the time between the phase start and the span. When the two coincide
    // there is nothing to fill, and the part is left out instead of being refused as too short.
    if (spanStart > m_pointingStart &&
        !insertPart(m_pointingStart, spanStart, AttitudeProfileList::COMPOSITE_BORDER_POINTING, 0, shortPointing,
                    "During computation of border attitude before", "During computation of border attitude before")) {
        return false;
    }
    if (hasBorderSlews && !insertPart(spanStart, compositeRef + first, AttitudeProfileList::COMPOSITE_BORDER_SLEW, 0,
                                      shortSlew, "During computation of border slew before",
                                      "During computation of border slew before")) {
        return false;
    }
    // With border slews the first and last sub-pointings are left to the border slew parts, so the
    // slots in between are used. A count of 7 gives slots 1 to 5; without border slews it gives 0
    // to 6.
    const int firstSlot = hasBorderSlews ? 1 : 0;
    const int lastSlot = hasBorderSlews ? count - 2 : count - 1;
    if (!buildCompositeSlots(firstSlot, lastSlot, hasPointingSlews, compositeRef)) {
        return false;
    }
    if (hasBorderSlews && !insertPart(compositeRef + last, spanEnd, AttitudeProfileList::COMPOSITE_BORDER_SLEW, 0,
                                      shortSlew, "During computation of border slew after",
                                      "During computation of border slew after")) {
        return false;
    }
    // Answers true without a further part when the span ends exactly at the end of the pointing
    // phase.
    return !(spanEnd < m_pointingEnd) ||
           insertPart(spanEnd, m_pointingEnd, AttitudeProfileList::COMPOSITE_BORDER_POINTING, 0, shortPointing,
                      "During computation of border attitude after", "During computation of border attitude after");
}

bool AttitudeHandler::EntryLayout::buildCompositeSlots(int firstSlot, int lastSlot, bool hasPointingSlews,
                                                       double compositeRef)
{
    const char* pointingInfo = "During computation of composite pointing attitude";
    const char* slewInfo = "During computation of composite pointing slew";
    int index = 1;
    // With pointing slews, pointings and slews alternate, and one pass takes a pair: slot moves on
    // twice while index moves on once. Slots 1 to 5 become pointings 1, 3 and 5 with composite
    // indices 1, 2 and 3, and manoeuvres 2 and 4 with index 0.
    for (int slot = firstSlot; slot <= lastSlot; slot++, index++) {
        double start = 0.0;
        double end = 0.0;
        if (!m_definition->getSubPointingTiming(slot, start, end)) {
            return fail("During composite pointing attitude computation");
        }
        if (!insertPart(compositeRef + start, compositeRef + end, AttitudeProfileList::POINTING, index,
                        "Invalid pointing duration shorter than minimum allowed", pointingInfo, pointingInfo)) {
            return false;
        }
        // The last slot has no slew after it, so the pass must end before slot is moved beyond the
        // range.
        if (!hasPointingSlews || slot >= lastSlot) {
            continue;
        }
        slot++;
        if (!m_definition->getSubPointingTiming(slot, start, end)) {
            return fail("During composite pointing attitude computation");
        }
        if (!insertPart(compositeRef + start, compositeRef + end, AttitudeProfileList::POINTING_MANOEUVRE, 0,
                        "Invalid slew duration shorter than minimum allowed", slewInfo, slewInfo)) {
            return false;
        }
    }
    return true;
}

bool AttitudeHandler::EntryLayout::flipReferenceTime(double& reference)
{
    BlockDefinition::FlipOption_e option = BlockDefinition::NO_FLIP;
    if (!m_definition->getFlipOption(option)) {
        return fail("During flip pointing attitude computation");
    }
    switch (option) {
    case BlockDefinition::NOMINAL_FLIP:
        reference = m_refTimes.phaseAngleRefTime;
        break;
    case BlockDefinition::DERIVED_FLIP:
        reference = m_refTimes.derPhaAngRefTime;
        break;
    case BlockDefinition::NOMINAL_FLIP_PO:
        // The flips are timed from the entry start; the definition keeps its reference times
        // relative to the start of its entry.
        reference = m_start;
        // Both assignments name the same instant, 0.0 relative to the entry and m_start in
        // absolute time. The first changes the resolved definition itself, not a copy, so it
        // outlasts this layout.
        m_definition->setPhaseAngleRefTime(0.0);
        m_refTimes.phaseAngleRefTime = m_start;
        break;
    default:
        // Zero leads into the undefined-reference check below, so an unsupported option gets that
        // Error after the Fatal and answers false.
        reference = 0.0;
        m_handler.reportFatal("Unsupported flip manoeuvre option", 0.0);
        break;
    }
    if (reference == 0.0) {
        m_handler.reportError("No reference time defined for block with flip manoeuvre", 0.0);
        return false;
    }
    return true;
}

bool AttitudeHandler::EntryLayout::buildFlips()
{
    double reference = 0.0;
    if (!flipReferenceTime(reference)) {
        return false;
    }
    int count = 0;
    const double* starts = nullptr;
    const double* ends = nullptr;
    // At least one flip is required, because the first start and the last end are read right after
    // this.
    if (!m_definition->getFlipTiming(count, starts, ends) || count < 1) {
        return fail("During flip pointing attitude computation");
    }
    const double margin = m_handler.m_flipMargin;
    const char* notFit = "Flip manoeuvre does not fit in pointing block";
    // Flip times are offsets from the reference. These two limits stand for the whole sequence,
    // which relies on the flips being listed in time order.
    const double firstStart = reference + starts[0];
    const double lastEnd = reference + ends[count - 1];
    if (firstStart < m_pointingStart + margin) {
        m_handler.reportError(notFit, 0.0);
        m_handler.reportInfo("Manoeuvre starts before the start of the block + " + StringUtils::dblToStr(margin) +
                                 " sec margin",
                             0.0);
        return false;
    }
    if (lastEnd > m_pointingEnd - margin) {
        m_handler.reportError(notFit, 0.0);
        m_handler.reportInfo("Manoeuvre ends after the end of the block - " + StringUtils::dblToStr(margin) +
                                 " sec margin",
                             0.0);
        return false;
    }
    const char* shortSlot = "Invalid slot duration shorter than minimum allowed";
    // The margin and the minimum duration are separate rules: a flip that keeps the margin can
    // still be refused here when the slot before it is shorter than the minimum.
    if (firstStart > m_pointingStart &&
        !insertPart(m_pointingStart, firstStart, AttitudeProfileList::POINTING, 0, shortSlot,
                    "During computation of attitude before first flip manoeuvre",
                    "During computation of attitude before first flip manoeuvre")) {
        return false;
    }
    const char* duringInfo = "During computation of attitude during flip manoeuvre";
    const char* betweenInfo = "During computation of attitude in between flip manoeuvres";
    // With a reference of 3000 s, starts of -500 and 400 and ends of -300 and 600, the flips cover
    // 2500 to 2700 and 3400 to 3600 s, with pointing from 2700 to 3400 s between them. Flips that
    // touch or overlap are refused through that middle part when the minimum is positive.
    for (int i = 0; i < count; i++) {
        if (!insertPart(reference + starts[i], reference + ends[i], AttitudeProfileList::POINTING_MANOEUVRE, 0,
                        "Invalid flip duration shorter than minimum allowed", duringInfo, duringInfo)) {
            return false;
        }
        if (i + 1 < count &&
            !insertPart(reference + ends[i], reference + starts[i + 1], AttitudeProfileList::POINTING, 0,
                        "Invalid profile duration shorter than minimum allowed", betweenInfo, betweenInfo)) {
            return false;
        }
    }
    return !(lastEnd < m_pointingEnd) ||
           insertPart(lastEnd, m_pointingEnd, AttitudeProfileList::POINTING, 0, shortSlot,
                      "During computation of attitude after last flip manoeuvre",
                      "During computation of attitude after last flip manoeuvre");
}

bool AttitudeHandler::EntryLayout::build(AttitudeProfileList& list)
{
    // Cleared before the first check, so a build that fails in one of the steps below leaves no
    // profiles of an earlier call in the list.
    list.clear();
    if (!checkTimes() || !readFlags()) {
        return false;
    }
    makeCaptureEntries();
    // The layout sets the slot lengths and the pointing phase that the three builders read, so it
    // has to come first. The slew lists are built ahead of the pointing parts, but each has a list
    // of its own, so this does not affect the time order.
    if (!layoutInternalSlews() || !checkEnvironmentCoverage() || !buildBeforeList() || !buildAfterList() ||
        !buildPointing()) {
        return false;
    }
    list.append(m_beforeList);
    list.append(m_mainList);
    list.append(m_afterList);
    // The joined list is tested as a whole, since the parts were made separately. The caller's
    // list is already filled at this point, so the result, not the content, tells whether it is
    // complete.
    if (list.getListHasGaps()) {
        m_handler.reportFatal("Incomplete attitude profile list due to problems during attitude generation", 0.0);
        return false;
    }
    return true;
}

bool AttitudeHandler::generateAttitude(const PointingBlock& current, const PointingBlock* before,
                                       const PointingBlock* after, AttitudeDefinitions::ProfileOption_e option,
                                       AttitudeProfileList& list)
{
    // The layout uses the environment handler and the slew estimator without testing them again,
    // so they are checked before it is created.
    if (!checkPeers()) {
        list.clear();
        return false;
    }
    EntryLayout layout(*this, current, before, after, option);
    return layout.build(list);
}

} // namespace orvo
