// The parameter list of a filled pointing request: the parameters that, written after the mode
// label, describe the same request, leaving out what the request syntax would give anyway.
#include <cstring>

#include "ConfigReader.h"
#include "DescriptionReader.h"
#include "InputReader.h"
#include "PHRequest.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"

namespace {

// Turns a filled pointing request into two parallel arrays, parameter names and typed values.
// PointingHandlerGetParList resets the caller's counter and runs the listing functions in a fixed
// order, which is also the order of the output. These functions decide from the request's flags
// and values what is worth writing and pass it through small typed helpers to PHList, which
// appends one element. PHAddParameter then takes the name, value type and unit from the row's
// definition in PHParamDef. The shared list holds pointers to the caller's counter and arrays and
// owns no memory.
typedef struct PHParList_t {
    int32_t* count;
    char (*names)[PH_TEXT_LENGTH];
    DRParamValue_t* values;
} PHParList_t;

// The bounds check drops parameters beyond PH_NR_OF_PARAMS without an error, so the caller's
// arrays must hold that many elements. The counter moves only after the element is filled.
void PHList(PHParList_t* list, int32_t row, const PHParamValue_t* value)
{
    if (*list->count < PH_NR_OF_PARAMS) {
        PHAddParameter(row, value, list->names[*list->count], &list->values[*list->count]);
        (*list->count)++;
    }
}

void PHListReal(PHParList_t* list, int32_t row, double real)
{
    // Zeroing leaves fixed at 0 and the other members empty. PHAddParameter reads the member that
    // the row's type selects, so the row must be a real one; on an integer row the value would
    // come out as 0.
    PHParamValue_t value = {};
    value.realValue = real;
    PHList(list, row, &value);
}

void PHListInt(PHParList_t* list, int32_t row, int32_t integer)
{
    PHParamValue_t value = {};
    value.intValue = integer;
    PHList(list, row, &value);
}

void PHListEnum(PHParList_t* list, int32_t row, int32_t enumValue, int32_t fixed)
{
    PHParamValue_t value = {};
    value.enumValue = enumValue;
    value.fixed = fixed;
    PHList(list, row, &value);
}

void PHListText(PHParList_t* list, int32_t row, const char* text)
{
    PHParamValue_t value = {};
    QUORStringCopy(value.text, sizeof(value.text), text);
    PHList(list, row, &value);
}

// The three components need consecutive rows in the parameter table: first for x, first + 1 for y
// and first + 2 for z.
void PHListVector(PHParList_t* list, int32_t first, const double vector[3])
{
    for (int32_t i = 0; i < 3; i++) {
        PHListReal(list, first + i, vector[i]);
    }
}

// Zero counts as not set here. An enumeration whose zero value must be written goes through
// PHListEnum instead, as the limb angle type does.
void PHListEnumIfSet(PHParList_t* list, int32_t row, int32_t enumValue, int32_t fixed)
{
    if (enumValue != 0) {
        PHListEnum(list, row, enumValue, fixed);
    }
}

// The comparison is exact, so a value given as 0.0 is left out just like one that was never given.
void PHListRealIfSet(PHParList_t* list, int32_t row, double real)
{
    if (real != 0.0) {
        PHListReal(list, row, real);
    }
}

void PHListTimingAndAxis(PHParList_t* list, const IRPointingDef_t* pointing)
{
    const IRPTRRequest_t* r = &pointing->body.ptrRequest;
    if (pointing->hasDuration) {
        PHListReal(list, PH_PAR_DURATION, pointing->duration);
    }
    if (r->observationDefined) {
        PHListInt(list, PH_PAR_OBSERVATION, r->observation);
    }
    if (r->groupTagDefined) {
        PHListText(list, PH_PAR_GROUP_TAG, r->groupTag);
    }
    if (r->scienceCaseDefined) {
        PHListInt(list, PH_PAR_SCIENCE_CASE, r->scienceCase);
    }
    // PHConvertPitchYaw turns a folded axis into USER but sets pitchYawConverted only if the axis
    // was Z. Such an axis is skipped here because PHListOffsets writes the pitch and yaw that
    // produce it. For Z with pitch 2, the axis is now USER and givenPitch is 2, so only the pitch
    // and yaw are listed.
    if (r->pointingAxis != PH_AXIS_Z && !r->pitchYawConverted) {
        PHListEnum(list, PH_PAR_POINTING_AXIS, r->pointingAxis, 0);
        // A USER axis is written in one form only, as two angles or as a vector.
        if (r->pointingAxis == PH_AXIS_USER && r->pointingAxisFromRADEC) {
            PHListReal(list, PH_PAR_POINTING_AXIS_RA, r->pointingAxisRA);
            PHListReal(list, PH_PAR_POINTING_AXIS_DEC, r->pointingAxisDEC);
        } else if (r->pointingAxis == PH_AXIS_USER) {
            PHListVector(list, PH_PAR_POINTING_AXIS_X, r->pointingAxisVector);
        }
    }
    if (r->objectToBePointedDefined) {
        PHListText(list, PH_PAR_OBJECT_TO_BE_POINTED, r->objectToBePointed);
    }
    if (r->upVectorDefined) {
        PHListVector(list, PH_PAR_UP_VECTOR_X, r->upVector);
    }
    if (r->refBodyDefined) {
        PHListText(list, PH_PAR_REF_BODY, r->refBody);
    }
}

void PHListInertTarget(PHParList_t* list, const IRPTRRequest_t* r)
{
    if (r->inertTarget == 0) {
        PHListReal(list, PH_PAR_RA, r->inertRA);
        PHListReal(list, PH_PAR_DEC, r->inertDEC);
    } else if (r->inertTarget == 1) {
        PHListVector(list, PH_PAR_INERT_X, r->inertVector);
    } else {
        PHListText(list, PH_PAR_OBJECT, r->inertObject);
    }
}

void PHListNadirTarget(PHParList_t* list, const IRPTRRequest_t* r)
{
    // Any other value of nadirOffset, such as 0, lists nothing.
    if (r->nadirOffset == 1) {
        PHListReal(list, PH_PAR_POSITION_ANGLE, r->nadirPositionAngle);
        PHListReal(list, PH_PAR_OFFSET_ANGLE, r->nadirOffsetAngle);
    } else if (r->nadirOffset == 2) {
        PHListVector(list, PH_PAR_OFFSET_X, r->nadirOffsetVector);
    }
}

void PHListTrackTarget(PHParList_t* list, const IRPTRRequest_t* r)
{
    // An object name replaces the coordinates altogether. Otherwise latitude and longitude are
    // written even when zero, since zero is a valid coordinate.
    if (r->trackTarget == 2) {
        PHListText(list, PH_PAR_OBJECT, r->trackObject);
        return;
    }
    PHListReal(list, PH_PAR_LATITUDE, r->trackLatitude);
    PHListReal(list, PH_PAR_LONGITUDE, r->trackLongitude);
    // The radius is written whatever its value, while a height of zero is left out.
    if (r->trackTarget == 0) {
        PHListReal(list, PH_PAR_RADIUS, r->trackRadius);
    } else {
        PHListRealIfSet(list, PH_PAR_HEIGHT, r->trackHeight);
    }
}

void PHListLimbTarget(PHParList_t* list, const IRPTRRequest_t* r)
{
    if (r->limbTarget == 0 || r->limbTarget == 1) {
        if (r->limbTarget == 0) {
            PHListReal(list, PH_PAR_LATITUDE, r->limbLatitude);
        } else {
            PHListText(list, PH_PAR_OBJECT, r->limbObject);
        }
        PHListEnumIfSet(list, PH_PAR_NODE, r->limbNode, 0);
    } else if (r->limbTarget == 2) {
        // A zero angle is written only when no limb position is set, so this kind of target never
        // ends up with neither. With angle 0 and position 0 the list gets the angle 0.0; with
        // angle 0 and position 2 it gets the position alone.
        if (r->limbPositionAngle != 0.0 || r->limbPosition == 0) {
            PHListReal(list, PH_PAR_POSITION_ANGLE, r->limbPositionAngle);
        }
        PHListEnumIfSet(list, PH_PAR_LIMB_POSITION, r->limbPosition, 0);
    } else {
        PHListReal(list, PH_PAR_LIMB_ANGLE, r->limbAngle);
        PHListEnum(list, PH_PAR_ANGLE_TYPE, r->limbAngleType, 0);
    }
    PHListRealIfSet(list, PH_PAR_HEIGHT, r->limbHeight);
}

void PHListModeTarget(PHParList_t* list, const IRPTRRequest_t* r)
{
    switch (r->pointingMode) {
    case PH_MODE_INERT:
        PHListInertTarget(list, r);
        break;
    case PH_MODE_NADIR:
        PHListNadirTarget(list, r);
        break;
    case PH_MODE_TRACK:
        PHListTrackTarget(list, r);
        break;
    case PH_MODE_LIMB:
        PHListLimbTarget(list, r);
        break;
    default:
        break;
    }
}

// A pitch and yaw folded into the axis are listed as given.
void PHListOffsets(PHParList_t* list, const IRPTRRequest_t* r)
{
    // Pitch and yaw go out as a pair even if one is zero. Folding resets both to 0.0, so a folded
    // request reaches the second branch.
    if (r->pitch != 0.0 || r->yaw != 0.0) {
        PHListReal(list, PH_PAR_PITCH, r->pitch);
        PHListReal(list, PH_PAR_YAW, r->yaw);
    } else if (r->pitchYawConverted) {
        PHListReal(list, PH_PAR_PITCH, r->givenPitch);
        PHListReal(list, PH_PAR_YAW, r->givenYaw);
        if (!PHSettingOn(PITCH_YAW_POW_OPT)) {
            PHListEnum(list, PH_PAR_PITCH_YAW_BEFORE_ROLL, PH_BOOLEAN_TRUE, 0);
        }
    }
    // Each row is that of the along value; the cross value must have the next row in the parameter
    // table, as it is written with row + 1.
    const struct {
        int32_t row;
        double along;
        double cross;
    } pairs[] = {{PH_PAR_ALONG_TRACK_ANGLE, r->alongTrackAngle, r->crossTrackAngle},
                 {PH_PAR_ALONG_SC_ANGLE, r->alongSCAngle, r->crossSCAngle},
                 {PH_PAR_ALONG_TRACK_DISTANCE, r->alongTrackDistance, r->crossTrackDistance}};
    for (const auto& pair : pairs) {
        // One nonzero component brings in both: along 0.0 with cross 0.5 lists 0.0 and 0.5.
        if (pair.along != 0.0 || pair.cross != 0.0) {
            PHListReal(list, pair.row, pair.along);
            PHListReal(list, pair.row + 1, pair.cross);
        }
    }
    if (r->crossTrackLandmark[0] != '\0') {
        PHListText(list, PH_PAR_CROSS_TRACK_LM, r->crossTrackLandmark);
    }
}

// The roll mode that the request syntax gives a request without ROLL_MODE.
int32_t PHGetDefaultRollMode(const IRPTRRequest_t* r)
{
    // The default here depends on the settings. With both off, a nadir request without offset
    // defaults to PH_ROLL_POWER_OPTIMISED, and PHListRoll then writes PH_ROLL_ALIGN_CAMERA
    // explicitly.
    if (r->pointingMode == PH_MODE_NADIR && r->nadirOffset == 0 &&
        (PHSettingOn(USE_RUFF_PTR_FORMAT) || PHSettingOn(USE_SKUA_PTR_FORMAT))) {
        return PH_ROLL_ALIGN_CAMERA;
    }
    return r->pointingMode == PH_MODE_LIMB && r->limbTarget == 3 ? PH_ROLL_ALIGN_LIMB : PH_ROLL_POWER_OPTIMISED;
}

void PHListRoll(PHParList_t* list, const IRPTRRequest_t* r)
{
    const int32_t roll = r->rollMode;
    if (roll != PHGetDefaultRollMode(r)) {
        PHListEnum(list, PH_PAR_ROLL_MODE, roll, 0);
    }
    // Only these four modes go on to the reference and roll axis parameters. For the others,
    // fields that are still defined in the request are not listed.
    if (roll != PH_ROLL_ALIGN_X_EAST && roll != PH_ROLL_ALIGN_LIMB && roll != PH_ROLL_PERP_OBJ_VEL &&
        roll != PH_ROLL_USER_ROLL) {
        return;
    }
    if (r->refAxisDefined) {
        PHListVector(list, PH_PAR_REF_AXIS_X, r->refAxis);
    }
    if (r->refObjectDefined) {
        PHListText(list, PH_PAR_REF_OBJECT, r->refObject);
    }
    if (roll == PH_ROLL_USER_ROLL && r->rollAxisRADECDefined) {
        PHListReal(list, PH_PAR_ROLL_AXIS_RA, r->rollAxisRA);
        PHListReal(list, PH_PAR_ROLL_AXIS_DEC, r->rollAxisDEC);
    }
    if (roll == PH_ROLL_USER_ROLL && r->rollAxisDefined) {
        PHListVector(list, PH_PAR_ROLL_AXIS_X, r->rollAxis);
    }
    // The angle is written even when it is zero.
    if (roll == PH_ROLL_ALIGN_X_EAST) {
        PHListReal(list, PH_PAR_ANGLE_X_EAST, r->angleXEast);
    }
}

void PHListScanAndSlew(PHParList_t* list, const IRPTRRequest_t* r)
{
    if (r->gsepVersionDefined) {
        PHListInt(list, PH_PAR_GSEP_VERSION, r->gsepVersion);
    }
    if (r->inertialiseOffsetDefined) {
        PHListReal(list, PH_PAR_INERTIALISE_OFFSET, r->inertialiseOffset);
    }
    if (r->spiralDefined) {
        PHListReal(list, PH_PAR_SPIRAL_RADIUS, r->spiralRadius);
        PHListReal(list, PH_PAR_SPIRAL_SPACING, r->spiralSpacing);
        PHListReal(list, PH_PAR_SPIRAL_SLEW_RATE, r->spiralSlewRate);
        PHListEnumIfSet(list, PH_PAR_SPIRAL_ORIENTATION, r->spiralOrientation, 0);
    }
    if (r->slewPolicy != PH_SLEW_BEFORE_NEXT) {
        PHListEnum(list, PH_PAR_SLEW_POLICY, r->slewPolicy, 0);
    }
    if (r->slewRateDefined) {
        PHListReal(list, PH_PAR_SLEW_RATE, r->slewRate);
    }
    if (r->slewAccDefined) {
        PHListReal(list, PH_PAR_SLEW_ACC, r->slewAcc);
    }
}

void PHListFlags(PHParList_t* list, const IRPTRRequest_t* r)
{
    PHListEnumIfSet(list, PH_PAR_FRAME, r->frame, 0);
    // The fixed mark travels with the value into the output; rows without such a field in the
    // request pass 0.
    PHListEnumIfSet(list, PH_PAR_NORTH, r->north, r->northFixed);
    PHListEnumIfSet(list, PH_PAR_FLAGCOMMS, r->flagComms, r->flagCommsFixed);
    PHListEnumIfSet(list, PH_PAR_HGA, r->hga, r->hgaFixed);
    PHListEnumIfSet(list, PH_PAR_ECLIPTIC, r->ecliptic, r->eclipticFixed);
    PHListEnumIfSet(list, PH_PAR_YDIR, r->yDir, r->yDirFixed);
    PHListEnumIfSet(list, PH_PAR_SLEW_PATH, r->slewPath, 0);
    PHListEnumIfSet(list, PH_PAR_MOSAIC_TYPE, r->mosaicType, 0);
    if (r->nrOfMTLCommandsDefined) {
        PHListInt(list, PH_PAR_NR_OF_MTL_COMMANDS, r->nrOfMTLCommands);
    }
    PHListEnumIfSet(list, PH_PAR_THERMAL_CONDITION, r->thermalCondition, 0);
}

// Each derived axis with an angle: its components when they differ from the axis's reset, and
// its angles that were given.
void PHListDerived(PHParList_t* list, IRPTRRequest_t* r)
{
    // This flag also governs the two reference values, which are not listed without it even if
    // their own flags are set.
    if (!r->derivedDefined) {
        return;
    }
    if (r->derTref0Defined) {
        PHListReal(list, PH_PAR_DER_TREF_0, r->derTref0);
    }
    if (r->derTref1Defined) {
        PHListReal(list, PH_PAR_DER_TREF_1, r->derTref1);
    }
    for (int32_t n = 0; n < 3; n++) {
        const PHDerivedAxis_t axis = PHGetDerivedAxis(r, n);
        if (!*axis.angleDefined) {
            continue;
        }
        // Each axis takes a block of PH_DER_AXIS_ROWS rows: three components first, then four
        // angles from first + 3 to first + 6. A change to the table's order must keep this layout.
        const int32_t first = PH_PAR_DER_AXIS1_X + n * PH_DER_AXIS_ROWS;
        for (int32_t i = 0; i < 3; i++) {
            // The reset of axis n is the unit vector along n, so for n = 1 it is (0, 1, 0). An
            // axis of (0, 1, 0.5) differs in its last component, and all three are then listed;
            // the break keeps them from being listed again.
            if (axis.axis[i] != (i == n ? 1.0 : 0.0)) {
                PHListVector(list, first, axis.axis);
                break;
            }
        }
        for (int32_t i = 0; i < 4; i++) {
            // Each angle has its own flag, so a given angle of zero is still written.
            if (*axis.angleGiven[i]) {
                PHListReal(list, first + 3 + i, *axis.angle[i]);
            }
        }
    }
}

}  // namespace

// The row's definition, not the caller, decides which member of value is read. The row is used as
// an index without a check, and name must have room for PH_TEXT_LENGTH characters.
void PHAddParameter(int32_t row, const PHParamValue_t* value, char* name, DRParamValue_t* out)
{
    const PHParamDef_t* definition = &PHParamDef[row];
    QUORStringCopy(name, PH_TEXT_LENGTH, definition->name);
    // The branches below set only the members of their own type, so clearing first keeps old
    // contents of the caller's array out of the rest.
    memset(static_cast<void*>(out), 0, sizeof(*out));
    switch (definition->type) {
    case PH_TYPE_IDENTIFIER:
        out->type = DR_VALUE_TEXT;
        QUORStringCopy(out->text, sizeof(out->text), value->text);
        break;
    case PH_TYPE_ENUMERATION:
        out->type = DR_VALUE_TEXT;
        // An enumeration goes out as its label, with the same value type as an identifier; a
        // string has a type of its own.
        QUORStringCopy(out->text, sizeof(out->text), PHGetEnumLabel(definition->enumIndex, value->enumValue));
        break;
    case PH_TYPE_REAL:
    case PH_TYPE_REAL_UNIT:
        out->type = DR_VALUE_REAL;
        out->realValue = value->realValue;
        // A row of the unit type with an empty unit text is treated as having no unit.
        out->hasUnit = definition->type == PH_TYPE_REAL_UNIT && definition->unit[0] != '\0';
        QUORStringCopy(out->unit, sizeof(out->unit), out->hasUnit ? definition->unit : "");
        break;
    case PH_TYPE_STRING:
        out->type = DR_VALUE_STRING;
        QUORStringCopy(out->text, sizeof(out->text), value->text);
        break;
    // All remaining parameter types are written as integers.
    default:
        out->type = DR_VALUE_INTEGER;
        out->intValue = value->intValue;
        break;
    }
    out->fixed = value->fixed;
}

// Gives the number of elements a caller must provide in both arrays of PointingHandlerGetParList.
int32_t PointingHandlerGetMaxNrOfPars(void)
{
    return PH_NR_OF_PARAMS;
}

void PointingHandlerGetParList(IRPointingDef_t* pointing, int32_t* count, char names[][PH_TEXT_LENGTH],
                               DRParamValue_t values[])
{
    *count = 0;
    // An end request yields an empty list: the count is already 0 and the arrays stay untouched.
    if (pointing->isEndRequest) {
        return;
    }
    PHParList_t list = {count, names, values};
    IRPTRRequest_t* r = &pointing->body.ptrRequest;
    PHListTimingAndAxis(&list, pointing);
    PHListModeTarget(&list, r);
    PHListOffsets(&list, r);
    PHListRoll(&list, r);
    PHListScanAndSlew(&list, r);
    PHListFlags(&list, r);
    PHListDerived(&list, r);
    PHListEnumIfSet(&list, PH_PAR_RW_ZERO_CRS_ALLOWED, r->rwZeroCrossingAllowed, 0);
    PHListEnumIfSet(&list, PH_PAR_RW_ZERO_CRS_EXCEPTION, r->rwZeroCrossingException, 0);
}
