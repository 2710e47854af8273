// Whether two requests of one pointing mode describe the same pointing: every field that shapes
// the attitude or the slew must agree (reals exactly); the observation, the duration, the MTL
// command count, the pitch and yaw as given and the zero-crossing exception do not count.
#include <cstdint>

#include "PHParamTables.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"

namespace {

// The comparison is exact, with no tolerance, so two vectors that differ only in the last bit
// count as different. Both are taken as stored: (0, 0, 1) and (0, 0, 2) differ although they point
// the same way.
int32_t PHSameVector(const double a[3], const double b[3])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// A defined flag with its label, vector or real: the value counts only where the flag is set.
int32_t PHSameLabel(int32_t flagA, const char* a, int32_t flagB, const char* b)
{
    // Flags 0 and 0 agree whatever the texts hold, 1 and 0 differ, and only 1 and 1 go on to the
    // label comparison.
    return flagA == flagB && (!flagA || QUORCompareLabels(a, b));
}

int32_t PHSameVectorIf(int32_t flagA, const double a[3], int32_t flagB, const double b[3])
{
    return flagA == flagB && (!flagA || PHSameVector(a, b));
}

// With both flags 0 the answer is 1 even if the reals differ, so a value that was not given cannot
// separate two requests.
int32_t PHSameReal(int32_t flagA, double a, int32_t flagB, double b)
{
    return flagA == flagB && (!flagA || a == b);
}

int32_t PHSameAxes(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    // The axis code is compared before the vector, so a Z axis and a USER axis of (0, 0, 1) are
    // different here. The vector counts only for USER, because the code alone fixes the axis
    // otherwise.
    return a->pointingAxis == b->pointingAxis &&
           (a->pointingAxis != PH_AXIS_USER || PHSameVector(a->pointingAxisVector, b->pointingAxisVector)) &&
           PHSameLabel(a->objectToBePointedDefined, a->objectToBePointed, b->objectToBePointedDefined,
                       b->objectToBePointed) &&
           PHSameVectorIf(a->upVectorDefined, a->upVector, b->upVectorDefined, b->upVector) &&
           PHSameLabel(a->refBodyDefined, a->refBody, b->refBodyDefined, b->refBody);
}

int32_t PHSameInertTarget(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    // Only the inertTarget of a selects the fields, so the caller must first have found it equal
    // in b; PHSameTarget does so by testing it to the left of this call.
    switch (a->inertTarget) {
    case 0:
        return a->inertRA == b->inertRA && a->inertDEC == b->inertDEC;
    case 1:
        return PHSameVector(a->inertVector, b->inertVector);
    default:
        return QUORCompareLabels(a->inertObject, b->inertObject);
    }
}

int32_t PHSameNadirOffset(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    switch (a->nadirOffset) {
    case 1:
        return a->nadirPositionAngle == b->nadirPositionAngle && a->nadirOffsetAngle == b->nadirOffsetAngle;
    case 2:
        return PHSameVector(a->nadirOffsetVector, b->nadirOffsetVector);
    // Offset code 0 means no offset, so there are no further values to compare.
    default:
        return 1;
    }
}

int32_t PHSameTrackTarget(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    // Codes 0 and 1 share latitude and longitude and differ in the third coordinate, radius or
    // height. A radius is never compared with a height, since PHSameTarget has already refused
    // requests whose codes differ.
    switch (a->trackTarget) {
    case 0:
        return a->trackLatitude == b->trackLatitude && a->trackLongitude == b->trackLongitude &&
               a->trackRadius == b->trackRadius;
    case 1:
        return a->trackLatitude == b->trackLatitude && a->trackLongitude == b->trackLongitude &&
               a->trackHeight == b->trackHeight;
    default:
        return QUORCompareLabels(a->trackObject, b->trackObject);
    }
}

int32_t PHSameLimbTarget(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    // The node takes part for a latitude and for an object only; the position angle and the limb
    // angle are each paired with their own qualifier instead. The limb height belongs to each of
    // the four forms and is therefore compared in PHSameTarget.
    switch (a->limbTarget) {
    case 0:
        return a->limbLatitude == b->limbLatitude && a->limbNode == b->limbNode;
    case 1:
        return QUORCompareLabels(a->limbObject, b->limbObject) && a->limbNode == b->limbNode;
    case 2:
        return a->limbPositionAngle == b->limbPositionAngle && a->limbPosition == b->limbPosition;
    default:
        return a->limbAngle == b->limbAngle && a->limbAngleType == b->limbAngleType;
    }
}

// The target of the mode of a.
int32_t PHSameTarget(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    switch (a->pointingMode) {
    case PH_MODE_INERT:
        return a->inertTarget == b->inertTarget && PHSameInertTarget(a, b);
    case PH_MODE_NADIR:
        return a->nadirOffset == b->nadirOffset && PHSameNadirOffset(a, b);
    case PH_MODE_TRACK:
        return a->trackTarget == b->trackTarget && PHSameTrackTarget(a, b);
    case PH_MODE_LIMB:
        return a->limbTarget == b->limbTarget && PHSameLimbTarget(a, b) && a->limbHeight == b->limbHeight;
    // For the remaining modes no target field is compared, so such requests can differ only
    // through the other groups of PHCheckIfSameRequest.
    default:
        return 1;
    }
}

int32_t PHSameOffsets(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    // These fields have no defined flags, so an offset left out equals one given as 0: both hold
    // the reset value. The pitch and yaw compared are the current ones, not givenPitch and
    // givenYaw.
    return a->pitch == b->pitch && a->yaw == b->yaw && a->alongTrackAngle == b->alongTrackAngle &&
           a->crossTrackAngle == b->crossTrackAngle && a->alongSCAngle == b->alongSCAngle &&
           a->crossSCAngle == b->crossSCAngle && a->alongTrackDistance == b->alongTrackDistance &&
           a->crossTrackDistance == b->crossTrackDistance &&
           QUORCompareLabels(a->crossTrackLandmark, b->crossTrackLandmark);
}

int32_t PHSameRoll(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    if (a->rollMode != b->rollMode) {
        return 0;
    }
    // The east angle decides in this roll mode alone. In the modes that are neither this one nor
    // USER_ROLL the equal mode is enough, and leftover axis values are ignored.
    if (a->rollMode == PH_ROLL_ALIGN_X_EAST) {
        return a->angleXEast == b->angleXEast;
    }
    if (a->rollMode != PH_ROLL_USER_ROLL) {
        return 1;
    }
    // A user roll can be described by a reference axis, a reference object, RA and DEC, or a roll
    // axis. Each form must be defined in both requests or in neither. One flag covers RA and DEC
    // together, so it is passed for both reals.
    return PHSameVectorIf(a->refAxisDefined, a->refAxis, b->refAxisDefined, b->refAxis) &&
           PHSameLabel(a->refObjectDefined, a->refObject, b->refObjectDefined, b->refObject) &&
           PHSameReal(a->rollAxisRADECDefined, a->rollAxisRA, b->rollAxisRADECDefined, b->rollAxisRA) &&
           PHSameReal(a->rollAxisRADECDefined, a->rollAxisDEC, b->rollAxisRADECDefined, b->rollAxisDEC) &&
           PHSameVectorIf(a->rollAxisDefined, a->rollAxis, b->rollAxisDefined, b->rollAxis);
}

int32_t PHSameSpiral(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    // The four spiral values count only when both requests have a spiral; two requests without one
    // agree at once.
    return a->spiralDefined == b->spiralDefined &&
           (!a->spiralDefined || (a->spiralRadius == b->spiralRadius && a->spiralSpacing == b->spiralSpacing &&
                                  a->spiralSlewRate == b->spiralSlewRate &&
                                  a->spiralOrientation == b->spiralOrientation));
}

int32_t PHSameSlewAndFlags(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    // Rate and acceleration are compared under their flags, while the flag-like choices use 0 for
    // unset. An unset north therefore differs from an explicit FALSE, which is 1. The matching
    // Fixed fields are not compared.
    return a->slewPolicy == b->slewPolicy &&
           PHSameReal(a->slewRateDefined, a->slewRate, b->slewRateDefined, b->slewRate) &&
           PHSameReal(a->slewAccDefined, a->slewAcc, b->slewAccDefined, b->slewAcc) && a->frame == b->frame &&
           a->north == b->north && a->flagComms == b->flagComms && a->hga == b->hga && a->ecliptic == b->ecliptic &&
           a->yDir == b->yDir && a->slewPath == b->slewPath;
}

// Neither in a mosaic or derived, and the same conditions and estimators.
int32_t PHSameConditions(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    // A mosaic or derived request is never the same as another, not even as an identical copy,
    // because both sides must be 0. Zero crossing is reduced to TRUE or not TRUE: unset (0) and
    // FALSE (1) agree, while either differs from TRUE (2).
    return a->mosaicType == 0 && b->mosaicType == 0 && a->thermalCondition == b->thermalCondition &&
           a->derivedDefined == 0 && b->derivedDefined == 0 &&
           (a->rwZeroCrossingAllowed == PH_BOOLEAN_TRUE) == (b->rwZeroCrossingAllowed == PH_BOOLEAN_TRUE) &&
           a->auxFlag2 == b->auxFlag2 && a->pointingEstimator == b->pointingEstimator &&
           a->auxFlag3 == b->auxFlag3 && a->slewEstimator == b->slewEstimator;
}

}  // namespace

// The caller must have made sure that both requests have the same pointing mode: the mode itself
// is not compared, and the target is chosen by the mode of a. A field added to the request that
// shapes the attitude or the slew has to be added to one of these groups, or two different
// pointings would be taken as the same.
int32_t PHCheckIfSameRequest(const IRPTRRequest_t* a, const IRPTRRequest_t* b)
{
    return PHSameLabel(a->groupTagDefined, a->groupTag, b->groupTagDefined, b->groupTag) &&
           a->scienceCaseDefined == b->scienceCaseDefined && (!a->scienceCaseDefined || a->scienceCase == b->scienceCase) &&
           PHSameAxes(a, b) && PHSameTarget(a, b) && PHSameOffsets(a, b) && PHSameRoll(a, b) &&
           a->gsepVersionDefined == b->gsepVersionDefined && (!a->gsepVersionDefined || a->gsepVersion == b->gsepVersion) &&
           PHSameSpiral(a, b) &&
           PHSameReal(a->inertialiseOffsetDefined, a->inertialiseOffset, b->inertialiseOffsetDefined,
                      b->inertialiseOffset) &&
           a->optionalValueDefined == b->optionalValueDefined && a->optionalValue == b->optionalValue &&
           PHSameSlewAndFlags(a, b) && PHSameConditions(a, b);
}
