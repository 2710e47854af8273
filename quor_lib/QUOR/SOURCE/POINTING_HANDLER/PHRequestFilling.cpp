// Storing a checked pointing request: every read parameter goes to its field of the request
// record, fields of view named as pointing object or roll reference give their vectors, and the
// target form of the pointing mode is chosen from the parameters given.
#include <cstdint>

#include "ConfigReader.h"
#include "DescriptionReader.h"
#include "PHRequest.h"
#include "PointingHandler.h"
#include "QUORMathUtils.h"
#include "QUORStringUtils.h"

namespace {

// Gives the value slot of a row without asking whether the row was given, so a caller that needs a
// given value has to test PHIsDefined first. The same row number also indexes PHParamDef.
const PHParamValue_t* PHValue(const PHRequest_t* request, int32_t row)
{
    return &request->value[row];
}

// Each store below writes the field only when the row was given, and sets the defined flag
// (when there is one).
void PHStoreInt(const PHRequest_t* request, int32_t row, int32_t* defined, int32_t* field)
{
    // A row that was not given leaves both the field and its flag as they were; the flag is never
    // cleared here. The row's type in PHParamDef decides which member of the value is read, so an
    // enumeration row must be declared as one there.
    if (PHIsDefined(request, row)) {
        *field = PHParamDef[row].type == PH_TYPE_ENUMERATION ? PHValue(request, row)->enumValue
                                                             : PHValue(request, row)->intValue;
        if (defined != nullptr) {
            *defined = 1;
        }
    }
}

void PHStoreReal(const PHRequest_t* request, int32_t row, int32_t* defined, double* field)
{
    if (PHIsDefined(request, row)) {
        *field = PHValue(request, row)->realValue;
        if (defined != nullptr) {
            *defined = 1;
        }
    }
}

void PHStoreText(const PHRequest_t* request, int32_t row, int32_t* defined, char* field)
{
    if (PHIsDefined(request, row)) {
        // PH_TEXT_LENGTH is passed as the size whatever the destination is, so a field handed to
        // this function must be at least that long.
        QUORStringCopy(field, PH_TEXT_LENGTH, PHValue(request, row)->text);
        if (defined != nullptr) {
            *defined = 1;
        }
    }
}

// Three component rows from first on.
void PHStoreVector(const PHRequest_t* request, int32_t first, int32_t* defined, double* field)
{
    // Relies on the X, Y and Z rows following each other in the parameter table.
    for (int32_t i = 0; i < 3; i++) {
        // The components are tested one by one but share one flag. If only Y is given, field[1] is
        // written and the flag is set, while field[0] and field[2] keep their earlier values.
        PHStoreReal(request, first + i, defined, &field[i]);
    }
}

// Unlike the other stores, this one also writes when the row is missing: fixed then becomes 0,
// while the flag field itself keeps its value.
void PHStoreFlag(const PHRequest_t* request, int32_t row, int32_t* field, int32_t* fixed)
{
    PHStoreInt(request, row, nullptr, field);
    *fixed = PHIsDefined(request, row) && PHValue(request, row)->fixed;
}

// The comparison is exact, without a tolerance. The callers use it to tell a field of view that
// has no direction of its own, in which case the name stays an ordinary object reference.
int32_t PHIsNullVector(const double vector[3])
{
    return vector[0] == 0.0 && vector[1] == 0.0 && vector[2] == 0.0;
}

// The axis can come from several parameters, and the later steps overwrite the earlier ones: first
// the X, Y, Z components, then right ascension and declination, and last the look direction of a
// field of view named as the object.
void PHStoreAxisAndObjects(const PHRequest_t* request)
{
    IRPTRRequest_t* r = request->request;
    PHStoreInt(request, PH_PAR_POINTING_AXIS, nullptr, &r->pointingAxis);
    PHStoreVector(request, PH_PAR_POINTING_AXIS_X, nullptr, r->pointingAxisVector);
    PHStoreReal(request, PH_PAR_POINTING_AXIS_RA, nullptr, &r->pointingAxisRA);
    PHStoreReal(request, PH_PAR_POINTING_AXIS_DEC, nullptr, &r->pointingAxisDEC);
    // Both angles are needed for a direction. With only one of them the angle is stored, but the
    // vector and pointingAxisFromRADEC are left alone.
    if (PHIsDefined(request, PH_PAR_POINTING_AXIS_RA) && PHIsDefined(request, PH_PAR_POINTING_AXIS_DEC)) {
        r->pointingAxisFromRADEC = 1;
        QUORRADECToXYZ(r->pointingAxisVector, r->pointingAxisRA, r->pointingAxisDEC);
    }
    PHStoreText(request, PH_PAR_OBJECT_TO_BE_POINTED, &r->objectToBePointedDefined, r->objectToBePointed);
    PHStoreVector(request, PH_PAR_UP_VECTOR_X, &r->upVectorDefined, r->upVector);
    PHStoreText(request, PH_PAR_REF_BODY, &r->refBodyDefined, r->refBody);
    const IRPointingDef_t* pointing = request->pointing;
    // Uses the flag set by the text store above, so the lookup has to come after it. A null result
    // means that the name is not a usable field of view and is kept as an object.
    const DRFOV_t* fov = r->objectToBePointedDefined
                             ? PHGetFOV(pointing->hasExperiment, pointing->experiment, r->objectToBePointed)
                             : nullptr;
    if (fov != nullptr && !PHIsNullVector(fov->lookAt)) {
        // The look direction becomes a user axis, so the mode has to say that the vector counts.
        r->pointingAxis = PH_AXIS_USER;
        for (int32_t i = 0; i < 3; i++) {
            r->pointingAxisVector[i] = fov->lookAt[i];
        }
        // The name has been turned into an axis. Clearing the flag keeps it from also being taken
        // as an object to point at; the text itself stays in the record.
        r->objectToBePointedDefined = 0;
    }
}

// None of these fields has a defined flag, so a value left out cannot be told from the one the
// record already held.
void PHStoreOffsets(const PHRequest_t* request)
{
    IRPTRRequest_t* r = request->request;
    PHStoreReal(request, PH_PAR_PITCH, nullptr, &r->pitch);
    PHStoreReal(request, PH_PAR_YAW, nullptr, &r->yaw);
    PHStoreReal(request, PH_PAR_ALONG_TRACK_ANGLE, nullptr, &r->alongTrackAngle);
    PHStoreReal(request, PH_PAR_CROSS_TRACK_ANGLE, nullptr, &r->crossTrackAngle);
    PHStoreReal(request, PH_PAR_ALONG_SC_ANGLE, nullptr, &r->alongSCAngle);
    PHStoreReal(request, PH_PAR_CROSS_SC_ANGLE, nullptr, &r->crossSCAngle);
    PHStoreReal(request, PH_PAR_ALONG_TRACK_DISTANCE, nullptr, &r->alongTrackDistance);
    PHStoreReal(request, PH_PAR_CROSS_TRACK_DISTANCE, nullptr, &r->crossTrackDistance);
    PHStoreText(request, PH_PAR_CROSS_TRACK_LM, nullptr, r->crossTrackLandmark);
}

// Works like the pointing axis: plain parameters first, then a reference object that names a field
// of view is replaced by that field's up vector.
void PHStoreRoll(const PHRequest_t* request)
{
    IRPTRRequest_t* r = request->request;
    PHStoreInt(request, PH_PAR_ROLL_MODE, nullptr, &r->rollMode);
    PHStoreVector(request, PH_PAR_REF_AXIS_X, &r->refAxisDefined, r->refAxis);
    PHStoreText(request, PH_PAR_REF_OBJECT, &r->refObjectDefined, r->refObject);
    // Right ascension and declination share rollAxisRADECDefined, so either one alone sets it.
    PHStoreReal(request, PH_PAR_ROLL_AXIS_RA, &r->rollAxisRADECDefined, &r->rollAxisRA);
    PHStoreReal(request, PH_PAR_ROLL_AXIS_DEC, &r->rollAxisRADECDefined, &r->rollAxisDEC);
    PHStoreVector(request, PH_PAR_ROLL_AXIS_X, &r->rollAxisDefined, r->rollAxis);
    PHStoreReal(request, PH_PAR_ANGLE_X_EAST, nullptr, &r->angleXEast);
    const IRPointingDef_t* pointing = request->pointing;
    const DRFOV_t* fov =
        r->refObjectDefined ? PHGetFOV(pointing->hasExperiment, pointing->experiment, r->refObject) : nullptr;
    if (fov != nullptr && !PHIsNullVector(fov->upVector)) {
        // The up vector replaces any reference axis given by components, and refObjectDefined is
        // cleared below so that the axis and the object are not both in force.
        r->refAxisDefined = 1;
        for (int32_t i = 0; i < 3; i++) {
            r->refAxis[i] = fov->upVector[i];
        }
        r->refObjectDefined = 0;
    }
}

// A mosaic request takes its type, point number and thermal condition from the file's mosaic.
void PHStoreSlewFlagsAndMosaic(const PHRequest_t* request)
{
    IRPTRRequest_t* r = request->request;
    // A version of -1 counts as no version: neither the number nor its flag is written, even when
    // the row was given.
    if (PHValue(request, PH_PAR_GSEP_VERSION)->intValue != -1) {
        PHStoreInt(request, PH_PAR_GSEP_VERSION, &r->gsepVersionDefined, &r->gsepVersion);
    }
    PHStoreReal(request, PH_PAR_INERTIALISE_OFFSET, &r->inertialiseOffsetDefined, &r->inertialiseOffset);
    PHStoreInt(request, PH_PAR_SLEW_POLICY, nullptr, &r->slewPolicy);
    PHStoreReal(request, PH_PAR_SLEW_RATE, &r->slewRateDefined, &r->slewRate);
    PHStoreReal(request, PH_PAR_SLEW_ACC, &r->slewAccDefined, &r->slewAcc);
    PHStoreInt(request, PH_PAR_FRAME, nullptr, &r->frame);
    PHStoreFlag(request, PH_PAR_NORTH, &r->north, &r->northFixed);
    PHStoreFlag(request, PH_PAR_FLAGCOMMS, &r->flagComms, &r->flagCommsFixed);
    PHStoreFlag(request, PH_PAR_HGA, &r->hga, &r->hgaFixed);
    PHStoreFlag(request, PH_PAR_ECLIPTIC, &r->ecliptic, &r->eclipticFixed);
    PHStoreFlag(request, PH_PAR_YDIR, &r->yDir, &r->yDirFixed);
    PHStoreInt(request, PH_PAR_SLEW_PATH, nullptr, &r->slewPath);
    PHStoreInt(request, PH_PAR_NR_OF_MTL_COMMANDS, &r->nrOfMTLCommandsDefined, &r->nrOfMTLCommands);
    const IRFileLevel_t* level = request->level;
    // The values come from the file level and not from the row, which only tells that the request
    // belongs to a mosaic.
    if (PHIsDefined(request, PH_PAR_MOSAIC_TYPE)) {
        r->mosaicType = level->mosaicState;
        r->mosaicPointNumber = level->mosaicCount;
        r->thermalCondition = level->mosaicThermal;
    }
    // Outside a mosaic the request's own thermal condition is stored. It comes after the block
    // above so that it wins over the level's value; while mosaicState is not 0, a condition given
    // in the request is ignored.
    if (level->mosaicState == 0) {
        PHStoreInt(request, PH_PAR_THERMAL_CONDITION, nullptr, &r->thermalCondition);
    }
}

// Chooses the target form in a fixed order: 0 for right ascension with declination, 1 for a
// complete vector, 2 for an object name. An incomplete form does not count, so a request with RA
// but no DEC falls through to the next test and its RA is not stored.
void PHStoreInertTarget(const PHRequest_t* request)
{
    IRPTRRequest_t* r = request->request;
    if (PHIsDefined(request, PH_PAR_RA) && PHIsDefined(request, PH_PAR_DEC)) {
        r->inertTarget = 0;
        PHStoreReal(request, PH_PAR_RA, nullptr, &r->inertRA);
        PHStoreReal(request, PH_PAR_DEC, nullptr, &r->inertDEC);
    } else if (PHIsDefined(request, PH_PAR_INERT_X) && PHIsDefined(request, PH_PAR_INERT_Y) &&
               PHIsDefined(request, PH_PAR_INERT_Z)) {
        r->inertTarget = 1;
        PHStoreVector(request, PH_PAR_INERT_X, nullptr, r->inertVector);
    } else {
        r->inertTarget = 2;
        PHStoreText(request, PH_PAR_OBJECT, nullptr, r->inertObject);
    }
}

// A bare NADIR request of the flight-dynamics formats aligns the camera.
void PHStoreNadirTarget(const PHRequest_t* request)
{
    IRPTRRequest_t* r = request->request;
    // The offset forms are 1 for position angle with offset angle, 2 for a complete vector and 0
    // for no offset. When both complete forms are given, the angles win.
    if (PHIsDefined(request, PH_PAR_POSITION_ANGLE) && PHIsDefined(request, PH_PAR_OFFSET_ANGLE)) {
        r->nadirOffset = 1;
        PHStoreReal(request, PH_PAR_POSITION_ANGLE, nullptr, &r->nadirPositionAngle);
        PHStoreReal(request, PH_PAR_OFFSET_ANGLE, nullptr, &r->nadirOffsetAngle);
    } else if (PHIsDefined(request, PH_PAR_OFFSET_X) && PHIsDefined(request, PH_PAR_OFFSET_Y) &&
               PHIsDefined(request, PH_PAR_OFFSET_Z)) {
        r->nadirOffset = 2;
        PHStoreVector(request, PH_PAR_OFFSET_X, nullptr, r->nadirOffsetVector);
    } else {
        r->nadirOffset = 0;
        // PHAnyDefined covers the rows from the position angle to offset Z, so these must stay
        // together in the table. A lone position angle, for example, gives nadirOffset 0 but still
        // blocks the camera alignment, since the request is then not bare.
        if (!PHAnyDefined(request, PH_PAR_POSITION_ANGLE, PH_PAR_OFFSET_Z) && !PHIsDefined(request, PH_PAR_ROLL_MODE) &&
            (PHSettingOn(USE_RUFF_PTR_FORMAT) || PHSettingOn(USE_SKUA_PTR_FORMAT))) {
            r->rollMode = PH_ROLL_ALIGN_CAMERA;
        }
    }
}

void PHStoreTrackTarget(const PHRequest_t* request)
{
    IRPTRRequest_t* r = request->request;
    if (PHIsDefined(request, PH_PAR_LATITUDE) && PHIsDefined(request, PH_PAR_LONGITUDE)) {
        PHStoreReal(request, PH_PAR_LATITUDE, nullptr, &r->trackLatitude);
        PHStoreReal(request, PH_PAR_LONGITUDE, nullptr, &r->trackLongitude);
        // Form 0 is a surface position with a radius, form 1 one without. Height is stored in
        // both, and form 2 takes an object name when latitude or longitude is missing.
        r->trackTarget = PHIsDefined(request, PH_PAR_RADIUS) ? 0 : 1;
        PHStoreReal(request, PH_PAR_RADIUS, nullptr, &r->trackRadius);
        PHStoreReal(request, PH_PAR_HEIGHT, nullptr, &r->trackHeight);
    } else {
        r->trackTarget = 2;
        PHStoreText(request, PH_PAR_OBJECT, nullptr, r->trackObject);
    }
}

// A LIMB request by limb angle aligns with the limb unless a roll mode is given.
void PHStoreLimbTarget(const PHRequest_t* request)
{
    IRPTRRequest_t* r = request->request;
    // The tests run in order of precedence, so a latitude hides an object name, and either hides a
    // position angle. Form 3, the limb angle, is what remains when none of them is given.
    if (PHIsDefined(request, PH_PAR_LATITUDE)) {
        r->limbTarget = 0;
        PHStoreReal(request, PH_PAR_LATITUDE, nullptr, &r->limbLatitude);
    } else if (PHIsDefined(request, PH_PAR_OBJECT)) {
        r->limbTarget = 1;
        PHStoreText(request, PH_PAR_OBJECT, nullptr, r->limbObject);
    } else if (PHIsDefined(request, PH_PAR_POSITION_ANGLE) || PHIsDefined(request, PH_PAR_LIMB_POSITION)) {
        r->limbTarget = 2;
        PHStoreReal(request, PH_PAR_POSITION_ANGLE, nullptr, &r->limbPositionAngle);
        PHStoreInt(request, PH_PAR_LIMB_POSITION, nullptr, &r->limbPosition);
    } else {
        r->limbTarget = 3;
        PHStoreReal(request, PH_PAR_LIMB_ANGLE, nullptr, &r->limbAngle);
        PHStoreInt(request, PH_PAR_ANGLE_TYPE, nullptr, &r->limbAngleType);
        // The row is tested and not rollMode, because the field holds some value even when the
        // request gave none.
        if (!PHIsDefined(request, PH_PAR_ROLL_MODE)) {
            r->rollMode = PH_ROLL_ALIGN_LIMB;
        }
    }
    // Node and height are stored for all four limb forms.
    PHStoreInt(request, PH_PAR_NODE, nullptr, &r->limbNode);
    PHStoreReal(request, PH_PAR_HEIGHT, nullptr, &r->limbHeight);
}

// Runs only the store of the request's own mode, since several rows are shared: PH_PAR_OBJECT, for
// instance, goes to a different field for INERT, TRACK and LIMB. Other modes have no target to
// store.
void PHStoreModeTarget(const PHRequest_t* request)
{
    switch (request->mode) {
    case PH_MODE_INERT:
        PHStoreInertTarget(request);
        break;
    case PH_MODE_NADIR:
        PHStoreNadirTarget(request);
        break;
    case PH_MODE_TRACK:
        PHStoreTrackTarget(request);
        break;
    case PH_MODE_LIMB:
        PHStoreLimbTarget(request);
        break;
    default:
        break;
    }
}

void PHStoreSpiralDerivedAndWheels(const PHRequest_t* request)
{
    IRPTRRequest_t* r = request->request;
    // Assigned from a range of rows, so it is also reset to 0 when no spiral row is given. The
    // range depends on the radius being the first and the orientation the last spiral row.
    r->spiralDefined = PHAnyDefined(request, PH_PAR_SPIRAL_RADIUS, PH_PAR_SPIRAL_ORIENTATION);
    PHStoreReal(request, PH_PAR_SPIRAL_RADIUS, nullptr, &r->spiralRadius);
    PHStoreReal(request, PH_PAR_SPIRAL_SPACING, nullptr, &r->spiralSpacing);
    PHStoreReal(request, PH_PAR_SPIRAL_SLEW_RATE, nullptr, &r->spiralSlewRate);
    PHStoreInt(request, PH_PAR_SPIRAL_ORIENTATION, nullptr, &r->spiralOrientation);
    r->derivedDefined = PHAnyDefined(request, PH_PAR_DER_TREF_0, PH_PAR_DER_ANG3D_END);
    PHStoreReal(request, PH_PAR_DER_TREF_0, &r->derTref0Defined, &r->derTref0);
    PHStoreReal(request, PH_PAR_DER_TREF_1, &r->derTref1Defined, &r->derTref1);
    for (int32_t n = 0; n < 3; n++) {
        // Each axis has a block of PH_DER_AXIS_ROWS rows: three components, then start angle, end
        // angle, start rate and end rate. For n = 1 the block starts PH_DER_AXIS_ROWS rows after
        // PH_PAR_DER_AXIS1_X, and its angles lie at first + 3 to first + 6.
        const int32_t first = PH_PAR_DER_AXIS1_X + n * PH_DER_AXIS_ROWS;
        const PHDerivedAxis_t fields = PHGetDerivedAxis(r, n);
        PHStoreVector(request, first, nullptr, fields.axis);
        *fields.angleDefined = PHAnyDefined(request, first + 3, first + 6);
        for (int32_t i = 0; i < 4; i++) {
            // The row order must match the order in which PHGetDerivedAxis lists its pointers; i =
            // 2, for example, is the start rate in both.
            PHStoreReal(request, first + 3 + i, fields.angleGiven[i], fields.angle[i]);
        }
    }
    PHStoreInt(request, PH_PAR_RW_ZERO_CRS_ALLOWED, nullptr, &r->rwZeroCrossingAllowed);
    PHStoreInt(request, PH_PAR_RW_ZERO_CRS_EXCEPTION, nullptr, &r->rwZeroCrossingException);
}

}  // namespace

// Reads the boolean member of the setting, so it suits on/off settings only. The setting is
// fetched anew on each call.
int32_t PHSettingOn(int32_t setting)
{
    CRSettingValue_t value = {};
    CRGetSetting(setting, &value);
    return value.boolValue;
}

// Lets the three derived axes be handled by one loop although the record names their fields
// separately. The pointers lead into r, so they may be used only as long as r exists. Any index
// other than 0 or 1 gives the third axis.
PHDerivedAxis_t PHGetDerivedAxis(IRPTRRequest_t* r, int32_t axis)
{
    switch (axis) {
    case 0:
        return {&r->derAng1Defined, r->derAxis1,
                {&r->derAng1StartDefined, &r->derAng1EndDefined, &r->derAng1RateStartDefined, &r->derAng1RateEndDefined},
                {&r->derAng1Start, &r->derAng1End, &r->derAng1RateStart, &r->derAng1RateEnd}};
    case 1:
        return {&r->derAng2Defined, r->derAxis2,
                {&r->derAng2StartDefined, &r->derAng2EndDefined, &r->derAng2RateStartDefined, &r->derAng2RateEndDefined},
                {&r->derAng2Start, &r->derAng2End, &r->derAng2RateStart, &r->derAng2RateEnd}};
    default:
        return {&r->derAng3Defined, r->derAxis3,
                {&r->derAng3StartDefined, &r->derAng3EndDefined, &r->derAng3RateStartDefined, &r->derAng3RateEndDefined},
                {&r->derAng3Start, &r->derAng3End, &r->derAng3RateStart, &r->derAng3RateEnd}};
    }
}

// With an experiment the label is looked up there alone. Without one, all experiments are searched
// and the label must be unique: found only in experiment 1 it is returned, found in experiments 0
// and 2 the answer is null, the same as for an unknown label.
DRFOV_t* PHGetFOV(int32_t experimentDefined, const char* experiment, const char* label)
{
    if (experimentDefined) {
        return DRGetFOVL(experiment, label);
    }
    DRFOV_t* found = nullptr;
    for (int32_t i = 0; i < DRGetNrOfExperiments(); i++) {
        DRFOV_t* fov = DRGetFOVL(DRGetExperiment(i)->label, label);
        if (fov != nullptr && found != nullptr) {
            return nullptr;
        }
        found = fov != nullptr ? fov : found;
    }
    return found;
}

// Fields whose rows were not given mostly keep what the record held, so the record must already
// carry its defaults when it comes in.
void PHFillRequest(PHRequest_t* request)
{
    IRPTRRequest_t* r = request->request;
    PHStoreInt(request, PH_PAR_OBSERVATION, &r->observationDefined, &r->observation);
    PHStoreText(request, PH_PAR_GROUP_TAG, &r->groupTagDefined, r->groupTag);
    PHStoreInt(request, PH_PAR_SCIENCE_CASE, &r->scienceCaseDefined, &r->scienceCase);
    PHStoreAxisAndObjects(request);
    PHStoreOffsets(request);
    PHStoreRoll(request);
    PHStoreSlewFlagsAndMosaic(request);
    PHStoreModeTarget(request);
    PHStoreSpiralDerivedAndWheels(request);
}

// The request's own parameter beats the setting in both directions: an explicit false answers 0
// even when PITCH_YAW_POW_OPT is on.
int32_t PHConvertsPitchYaw(const PHRequest_t* request)
{
    if (PHIsDefined(request, PH_PAR_PITCH_YAW_BEFORE_ROLL)) {
        return PHHasEnum(request, PH_PAR_PITCH_YAW_BEFORE_ROLL, PH_BOOLEAN_TRUE);
    }
    return PHSettingOn(PITCH_YAW_POW_OPT);
}
