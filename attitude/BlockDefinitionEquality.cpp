// Equality of two blocks and of two phase angles. Each step of a comparison answers false
// when it cannot compare (a definition missing where one is needed, or its own comparison
// failing) and otherwise gives its verdict; the first step that finds a difference ends the
// comparison. Numbers are compared exactly.
#include "BlockDefinition.h"

namespace orvo {

namespace {

// Definitions that may be absent: both absent are equal, one absent is a difference.
template <typename T> bool compareOptional(T* first, T* second, bool& equal)
{
    // A null on either side means there is nothing to call checkIfEqual on, so the pointers
    // themselves decide: null against null gives true, null against an object gives false. Both
    // outcomes are verdicts, hence the return value true.
    if (first == nullptr || second == nullptr) {
        equal = first == second;
        return true;
    }
    return first->checkIfEqual(*second, equal);
}

// Definitions that must be present on both sides.
template <typename T> bool compareRequired(T* first, T* second, bool& equal)
{
    // The null tests come first so that neither pointer is dereferenced when missing. In that case
    // equal keeps its former value, and the caller must go by the false return alone.
    return first != nullptr && second != nullptr && first->checkIfEqual(*second, equal);
}

// Compares just the first count entries; anything beyond them is ignored. With count 2, {1, 2, 3}
// and {1, 2, 9} are the same, while {1} and {1} are not, because both are too short. A count of
// zero gives true.
bool sameArrays(const std::vector<double>& first, const std::vector<double>& second, int count)
{
    // The length test protects the indexing below. A negative count becomes a huge size_t in the
    // cast, so it ends here with false as well.
    if (first.size() < static_cast<size_t>(count) || second.size() < static_cast<size_t>(count)) {
        return false;
    }
    for (int index = 0; index < count; index++) {
        // Written as a negated equality, so a NaN on either side makes the arrays differ, even
        // when both hold NaN at that index.
        if (!(first[index] == second[index])) {
            return false;
        }
    }
    return true;
}

} // namespace

// Runs the steps in order on a local verdict and copies it to isEqual at the end. The return value
// tells whether the comparison could be made, so isEqual is untouched when it is false and callers
// must test the return value first.
bool BlockDefinition::checkIfEqual(BlockDefinition& other, bool& isEqual)
{
    // The order matters: the first step establishes that pointing mode and internal slew flag
    // agree, and the later steps then choose the fields to compare from this block's values alone.
    // Moving compareBlockBasics back would compare fields of unrelated modes.
    static const EqualityStep STEPS[] = {&BlockDefinition::compareBlockBasics, &BlockDefinition::comparePointingModes,
                                         &BlockDefinition::compareOffsets, &BlockDefinition::compareRemainder};
    // Both blocks are resolved and evaluated first, so that a block given by reference is compared
    // by its content. This can change both objects, which is why other is not a const reference.
    if (!resolveAndEvaluate() || !other.resolveAndEvaluate()) {
        return false;
    }
    bool equal = true;
    for (const EqualityStep step : STEPS) {
        if (!(this->*step)(other, equal)) {
            return false;
        }
        // Stopping here also keeps a later step from turning an established difference into a
        // failure, for instance over a missing target.
        if (!equal) {
            break;
        }
    }
    isEqual = equal;
    return true;
}

// Goes from plain flags to the boresight, then the nominal phase angle, then the pointing mode and
// reference time. An absent boresight is acceptable here because capture blocks have none.
bool BlockDefinition::compareBlockBasics(BlockDefinition& other, bool& equal)
{
    equal = m_environmentHandler == other.m_environmentHandler && m_isMaintenanceBlock == other.m_isMaintenanceBlock &&
            m_hasInternalSlews == other.m_hasInternalSlews;
    if (!equal) {
        return true;
    }
    if (!compareOptional(m_boresight.get(), other.m_boresight.get(), equal)) {
        return false;
    }
    if (!equal) {
        return true;
    }
    if (!checkIfEqualPhaseAngles(&m_phaseAngle, &other.m_phaseAngle, equal)) {
        return false;
    }
    if (equal) {
        // The reference time is compared even when neither block has its flag set, so a differing
        // leftover value makes the blocks unequal.
        equal = m_pointingMode == other.m_pointingMode && m_missionPointingMode == other.m_missionPointingMode &&
                m_hasTargetRefTime == other.m_hasTargetRefTime && m_targetRefTime == other.m_targetRefTime;
    }
    return true;
}

// Looks just at the fields of the active mode; targets or surfaces set for other modes have no
// influence. It relies on compareBlockBasics having found the same mode in both blocks.
bool BlockDefinition::comparePointingModes(BlockDefinition& other, bool& equal)
{
    switch (m_pointingMode) {
    case INERTIAL:
        return compareRequired(m_inertialTarget.get(), other.m_inertialTarget.get(), equal);
    case TRACK:
        return compareRequired(m_trackTarget.get(), other.m_trackTarget.get(), equal);
    case GROUND_TRACK:
        return compareRequired(m_groundTrackTarget.get(), other.m_groundTrackTarget.get(), equal);
    case LIMB:
        if (!compareRequired(m_limbTarget.get(), other.m_limbTarget.get(), equal)) {
            return false;
        }
        // A differing target or height settles the verdict before the surfaces are looked at, so a
        // missing surface then counts as a difference found earlier and not as a failure.
        if (!equal || m_limbHeight != other.m_limbHeight) {
            equal = false;
            return true;
        }
        return compareRequired(m_limbSurface.get(), other.m_limbSurface.get(), equal);
    case VELOCITY:
        return compareRequired(m_velocityTarget.get(), other.m_velocityTarget.get(), equal);
    case SPECULAR:
        return compareRequired(m_specularSurface.get(), other.m_specularSurface.get(), equal);
    case TERMINATOR:
        return compareRequired(m_terminatorSurface.get(), other.m_terminatorSurface.get(), equal);
    case ILLUM_POINT:
        return compareRequired(m_illumPointSurface.get(), other.m_illumPointSurface.get(), equal);
    case CAPTURE:
        equal = m_captureTime == other.m_captureTime;
        return true;
    case GSEP:
        equal = m_gsepSunPointing == other.m_gsepSunPointing && m_gsepEcliptic == other.m_gsepEcliptic &&
                m_gsepNorth == other.m_gsepNorth;
        return true;
    case UNDEFINED:
        break;
    }
    // Reached for UNDEFINED and for values outside the enumeration: with no mode there is nothing
    // to compare, so the step reports failure and leaves equal as it was.
    return false;
}

// The offset reference axis may be absent on both sides, as for blocks without offsets. The
// pattern fields are looked at once axis and offset type agree.
bool BlockDefinition::compareOffsets(BlockDefinition& other, bool& equal)
{
    if (!compareOptional(m_offsetRefAxis.get(), other.m_offsetRefAxis.get(), equal)) {
        return false;
    }
    if (!equal) {
        return true;
    }
    equal = m_offsetType == other.m_offsetType;
    return !equal || compareOffsetPatterns(other, equal);
}

// Expects equal to be true on entry, since NONE returns without writing it. The type is read from
// this block, so the caller must have checked that both types match.
bool BlockDefinition::compareOffsetPatterns(const BlockDefinition& other, bool& equal) const
{
    switch (m_offsetType) {
    case NONE:
        return true;
    case FIXED:
        equal = m_fixedXAngle == other.m_fixedXAngle && m_fixedYAngle == other.m_fixedYAngle;
        return true;
    case RASTER:
        equal = m_rasterXPoints == other.m_rasterXPoints && m_rasterYPoints == other.m_rasterYPoints &&
                m_rasterXStart == other.m_rasterXStart && m_rasterYStart == other.m_rasterYStart &&
                m_rasterXDelta == other.m_rasterXDelta && m_rasterYDelta == other.m_rasterYDelta &&
                m_rasterPointSlewTime == other.m_rasterPointSlewTime &&
                m_rasterLineSlewTime == other.m_rasterLineSlewTime && m_rasterDwellTime == other.m_rasterDwellTime &&
                m_rasterLineAxis == other.m_rasterLineAxis && m_rasterKeepLineDir == other.m_rasterKeepLineDir;
        return true;
    case SCAN:
        equal = m_scanNrOfLines == other.m_scanNrOfLines && m_scanNrOfScansPerLine == other.m_scanNrOfScansPerLine &&
                m_scanXStart == other.m_scanXStart && m_scanYStart == other.m_scanYStart &&
                m_scanDelta == other.m_scanDelta && m_scanLineDelta == other.m_scanLineDelta &&
                m_scanTime == other.m_scanTime && m_scanSpeed == other.m_scanSpeed &&
                m_scanSlewTime == other.m_scanSlewTime && m_scanLineSlewTime == other.m_scanLineSlewTime &&
                m_scanBorderSlewTime == other.m_scanBorderSlewTime && m_scanLineAxis == other.m_scanLineAxis &&
                m_scanKeepLineDir == other.m_scanKeepLineDir && m_scanKeepScanDir == other.m_scanKeepScanDir;
        return true;
    case CUSTOM:
        // The point counts are compared first, so one count serves for both sides. Arrays shorter
        // than that count make the blocks unequal; they do not make the comparison fail.
        equal = m_customNrOfPoints == other.m_customNrOfPoints &&
                sameArrays(m_customDeltaTimes, other.m_customDeltaTimes, m_customNrOfPoints) &&
                sameArrays(m_customXAngles, other.m_customXAngles, m_customNrOfPoints) &&
                sameArrays(m_customXRates, other.m_customXRates, m_customNrOfPoints) &&
                sameArrays(m_customYAngles, other.m_customYAngles, m_customNrOfPoints) &&
                sameArrays(m_customYRates, other.m_customYRates, m_customNrOfPoints);
        return true;
    }
    return false;
}

// Slew times count just when the block has internal slews. Testing this block's flag is enough, as
// compareBlockBasics has already required the same flag in the other one.
bool BlockDefinition::compareRemainder(BlockDefinition& other, bool& equal)
{
    if (!checkIfEqualPhaseAngles(&m_derivedPhaseAngle, &other.m_derivedPhaseAngle, equal)) {
        return false;
    }
    if (equal && m_hasInternalSlews) {
        equal = m_borderSlewBefore == other.m_borderSlewBefore && m_internalSlewBefore == other.m_internalSlewBefore &&
                m_internalSlewAfter == other.m_internalSlewAfter && m_borderSlewAfter == other.m_borderSlewAfter;
    }
    if (equal) {
        equal = m_hgaRequest == other.m_hgaRequest;
    }
    return true;
}

// Serves both the nominal and the derived phase angle. Fields that do not belong to the common
// type are ignored: two POWER_OPTIMISED angles with different refTime values can still be equal.
// As in the block comparison, isEqual is written on success alone.
bool BlockDefinition::checkIfEqualPhaseAngles(PhaseAngle_s* a, PhaseAngle_s* b, bool& isEqual)
{
    if (a->type != b->type) {
        isEqual = false;
        return true;
    }
    bool equal = true;
    switch (a->type) {
    case UNDEFINED_ANGLE:
        break;
    case POWER_OPTIMISED:
        equal = a->yDirFlag == b->yDirFlag && a->sunAngle == b->sunAngle &&
                a->yDirComputationType == b->yDirComputationType;
        break;
    case ALIGN_SC_AXIS:
        // The inertial axes are compared only if the spacecraft axes are equal. With differing
        // spacecraft axes a missing inertial axis therefore yields a difference, not a failure.
        if (!compareRequired(a->spacecraftAxis.get(), b->spacecraftAxis.get(), equal) ||
            (equal && !compareRequired(a->inertialAxis.get(), b->inertialAxis.get(), equal))) {
            return false;
        }
        equal = equal && a->alignAngle == b->alignAngle && a->alignAxisInverted == b->alignAxisInverted;
        break;
    case FIXED_PO:
        equal = a->refTime == b->refTime && a->deltaTime == b->deltaTime;
        break;
    case FLIP:
        equal =
            a->flipType == b->flipType && a->flipStartTime == b->flipStartTime && a->flipDuration == b->flipDuration;
        break;
    case FLIP_PO:
        if (!compareRequired(a->coolAxis.get(), b->coolAxis.get(), equal)) {
            return false;
        }
        // The equal flip counts make a's count valid for both sides; sameArrays then checks that
        // the start times and durations really hold that many entries.
        equal = equal && a->nrOfFlips == b->nrOfFlips &&
                sameArrays(a->flipStartTimes, b->flipStartTimes, a->nrOfFlips) &&
                sameArrays(a->flipDurations, b->flipDurations, a->nrOfFlips);
        break;
    default:
        return false;
    }
    isEqual = equal;
    return true;
}

} // namespace orvo
