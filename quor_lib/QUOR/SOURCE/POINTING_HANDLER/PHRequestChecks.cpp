// The checks of a pointing request's parameter set once every parameter was read: the duration
// and the mosaic, the pointing axis, up vector, offsets and roll references, the parameters that
// one roll mode or pointing mode needs or refuses, spiral, slew, the parameter set of each
// mode, the raster, derived pointing and the reaction-wheel zero crossing. The first check that
// fails reports one Error with its Infos and refuses the request.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "ConfigReader.h"
#include "IRErrorHandler.h"
#include "PHRequest.h"
#include "QUORMathUtils.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"

namespace {

// The limit on width times height is inclusive: 100 by 100 points pass, while 101 by 100 give
// 10100 and are refused.
#define PH_MAX_RASTER_POINTS 10000

// Returns 0 after reporting, so a check can refuse with a single return statement. Infos go out in
// list order, which lets one explanation be split over several short lines.
int32_t PHRefuse(const char* error, std::initializer_list<const char*> infos = {})
{
    // The Error must come before its Infos, since they carry no trace of their own and only make
    // sense as its continuation.
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, error);
    for (const char* info : infos) {
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    return 0;
}

// Variant of PHRefuse for an Error with one string to insert. The format must hold exactly one %s,
// because text is the only argument passed for it; the Infos get no argument.
int32_t PHRefuseString(const char* format, const char* text, std::initializer_list<const char*> infos = {})
{
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    for (const char* info : infos) {
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    return 0;
}

// Both ends of the range are included, so callers depend on related parameters having consecutive
// row numbers. One missing row is enough for 0, and a range with last below first gives 1.
int32_t PHAllDefined(const PHRequest_t* request, int32_t first, int32_t last)
{
    for (int32_t row = first; row <= last; row++) {
        if (!request->value[row].defined) {
            return 0;
        }
    }
    return 1;
}

// Track angles, spacecraft angles, track distances, landmark.
int32_t PHHasTrackAngles(const PHRequest_t* request)
{
    // One given row is enough here; the checks that use these groups only need to know that the
    // user chose this kind of offset, not whether the set is complete.
    return PHAnyDefined(request, PH_PAR_ALONG_TRACK_ANGLE, PH_PAR_CROSS_TRACK_ANGLE);
}

int32_t PHHasSCAngles(const PHRequest_t* request)
{
    return PHAnyDefined(request, PH_PAR_ALONG_SC_ANGLE, PH_PAR_CROSS_SC_ANGLE);
}

int32_t PHHasTrackDistances(const PHRequest_t* request)
{
    return PHAnyDefined(request, PH_PAR_ALONG_TRACK_DISTANCE, PH_PAR_CROSS_TRACK_DISTANCE);
}

int32_t PHHasLandmark(const PHRequest_t* request)
{
    return PHIsDefined(request, PH_PAR_CROSS_TRACK_LM);
}

// Covers both ways of giving a NADIR offset, the angle pair and the XYZ vector that PHHasNadirSet
// tells apart. It works as one range only while the offset rows stay together in the parameter
// table.
int32_t PHHasNadirOffset(const PHRequest_t* request)
{
    return PHAnyDefined(request, PH_PAR_POSITION_ANGLE, PH_PAR_OFFSET_Z);
}

// ---- Vectors of three rows ----

struct PHVectorTexts {
    const char* partial;  // some components given, with its Info
    const char* partialInfo;
    const char* null;  // all components 0
};

// Three component rows from first on: all given, once given, are not null and are normalised in
// place.
int32_t PHNormaliseRows(PHRequest_t* request, int32_t first, const char* nullText)
{
    // An incomplete or absent vector passes untouched, so completeness has to be demanded
    // elsewhere: PHCheckVector does it before calling, and PHCheckModeSet does it for the
    // INERT_XYZ rows of an INERT request.
    if (!PHAllDefined(request, first, first + 2)) {
        return 1;
    }
    double vector[3];
    for (int32_t i = 0; i < 3; i++) {
        vector[i] = request->value[first + i].realValue;
    }
    // This test must stay ahead of the normalisation, because a vector of length 0 has no
    // direction to keep. Only exact zeros are refused; a very short vector still passes.
    if (vector[0] == 0.0 && vector[1] == 0.0 && vector[2] == 0.0) {
        return PHRefuse(nullText);
    }
    QUORNormaliseVector(vector);
    for (int32_t i = 0; i < 3; i++) {
        // The unit vector replaces the values as read, so whatever uses the rows later sees length
        // 1: (3, 0, 4) becomes (0.6, 0, 0.8).
        request->value[first + i].realValue = vector[i];
    }
    return 1;
}

// Three component rows given all or none, normalised when given.
int32_t PHCheckVector(PHRequest_t* request, int32_t first, const PHVectorTexts& texts)
{
    // Any without all means that one or two of the three components were given. When none was
    // given the code goes on to PHNormaliseRows, which accepts an absent vector.
    if (PHAnyDefined(request, first, first + 2) && !PHAllDefined(request, first, first + 2)) {
        return PHRefuse(texts.partial, {texts.partialInfo});
    }
    return PHNormaliseRows(request, first, texts.null);
}

// ---- Mosaic ----

int32_t PHRefuseMosaicEnd(IRFileLevel_t* level)
{
    // The state is cleared along with the refusal, so the broken mosaic is reported once and the
    // next request without a mosaic type is not refused for the same reason. The skip flag stays
    // set until PHCheckMosaic meets such a request and clears it.
    level->mosaicState = 0;
    level->mosaicSkip = 1;
    return PHRefuse("Unexpected end of mosaic request");
}

// The first point of a mosaic fixes the thermal condition for the whole mosaic, and later points
// may repeat it or leave it out. The condition is kept in the file level because the points arrive
// as separate requests.
int32_t PHCheckMosaicThermal(const PHRequest_t* request, IRFileLevel_t* level)
{
    const PHParamValue_t* thermal = &request->value[PH_PAR_THERMAL_CONDITION];
    // The state must already stand for the current request when this runs, as nothing in these
    // checks sets it to START or SINGLE.
    if (level->mosaicState == PH_MOSAIC_START || level->mosaicState == PH_MOSAIC_SINGLE) {
        // The value 0 records that the mosaic began without a condition. Storing it also
        // overwrites the condition left by an earlier mosaic in the same file.
        level->mosaicThermal = thermal->defined ? thermal->enumValue : 0;
        return 1;
    }
    // Leaving the condition out is accepted even when the first point had one; only a condition
    // that is given and differs is refused.
    if (!thermal->defined || thermal->enumValue == level->mosaicThermal) {
        return 1;
    }
    // The return value is dropped on purpose of the flow: the Info below still has to name the
    // found and expected conditions before 0 is returned.
    PHRefuse("Inconsistent THERMAL_CONDITION on raster point");
    const char* found = PHGetEnumLabelPriv(thermal->enumValue);
    // The stored 0 means no condition and so has no label to print, which is why this case has a
    // text of its own.
    if (level->mosaicThermal == 0) {
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Found condition %s but expected no condition", found);
    } else {
        IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Found condition %s but expected condition %s", found,
                             PHGetEnumLabelPriv(level->mosaicThermal));
    }
    return 0;
}

// Unlike most checks here, this one changes state that outlives the request, namely the mosaic
// fields of the file level. A request without a mosaic type is either the illegal break of an open
// mosaic or the point where the fields are reset.
int32_t PHCheckMosaic(const PHRequest_t* request)
{
    IRFileLevel_t* level = request->level;
    if (!PHIsDefined(request, PH_PAR_MOSAIC_TYPE)) {
        // After START or INTER a further mosaic point is due, so a request without a mosaic type
        // breaks the sequence. After END or SINGLE the mosaic is complete and such a request is
        // normal.
        if (level->mosaicState == PH_MOSAIC_START || level->mosaicState == PH_MOSAIC_INTER) {
            return PHRefuseMosaicEnd(level);
        }
        level->mosaicState = 0;
        level->mosaicSkip = 0;
        return 1;
    }
    // INTER and END points continue a mosaic whose first point may already have given the number
    // of commands, so only START and SINGLE may carry it.
    if ((level->mosaicState == PH_MOSAIC_INTER || level->mosaicState == PH_MOSAIC_END) &&
        PHIsDefined(request, PH_PAR_NR_OF_MTL_COMMANDS)) {
        return PHRefuse("Number of MTL commands not allowed in MOSAIC", {"Only allowed on START or SINGLE mosaic type"});
    }
    return PHCheckMosaicThermal(request, level);
}

// ---- Pointing axis, object and up vector ----

int32_t PHCheckUserAxis(PHRequest_t* request)
{
    // Both forms are tested for any component, not for completeness, so that even one stray RA or
    // X is noticed when it does not belong to the request.
    const int32_t hasXYZ = PHAnyDefined(request, PH_PAR_POINTING_AXIS_X, PH_PAR_POINTING_AXIS_Z);
    const int32_t hasRADEC = PHAnyDefined(request, PH_PAR_POINTING_AXIS_RA, PH_PAR_POINTING_AXIS_DEC);
    // With no pointing axis given, or one other than USER, nothing would use the components, so
    // they are refused instead of being silently ignored.
    if (!PHHasEnum(request, PH_PAR_POINTING_AXIS, PH_AXIS_USER)) {
        return hasXYZ || hasRADEC ? PHRefuse("USER pointing axis component(s) not allowed",
                                             {"USER pointing axis has not been defined"})
                                  : 1;
    }
    // A complete XYZ set is looked at first. From there RA or DEC can only be a second,
    // conflicting definition, even if just one of them is given.
    if (PHAllDefined(request, PH_PAR_POINTING_AXIS_X, PH_PAR_POINTING_AXIS_Z)) {
        if (hasRADEC) {
            return PHRefuse("USER axis RA and DEC not allowed with XYZ");
        }
        const PHParamValue_t* axis = &request->value[PH_PAR_POINTING_AXIS_X];
        // The Y component is tested apart so that each case gets its own message: (0, 2, 0) is
        // refused as aligned with the Y-axis, while (0, 0, 0) goes on to PHNormaliseRows and is
        // refused as a null vector.
        const int32_t onYAxis = axis[0].realValue == 0.0 && axis[2].realValue == 0.0;
        if (onYAxis && axis[1].realValue != 0.0) {
            return PHRefuse("USER pointing axis is aligned with Y-axis");
        }
        return PHNormaliseRows(request, PH_PAR_POINTING_AXIS_X, "USER pointing axis is a null vector");
    }
    // Reached when XYZ is absent or incomplete. X and Y alone therefore end here as missing
    // components, whereas X and Y next to a full RA and DEC pass this test and are refused below
    // as a mix of both forms.
    if (!PHAllDefined(request, PH_PAR_POINTING_AXIS_RA, PH_PAR_POINTING_AXIS_DEC)) {
        return PHRefuse("USER pointing axis component(s) not defined", {"Components mandatory for USER pointing axis"});
    }
    return hasXYZ ? PHRefuse("USER axis XYZ not allowed with RA and DEC") : 1;
}

int32_t PHCheckAxisObjectAndUpVector(PHRequest_t* request)
{
    // The object to be pointed and an explicit axis exclude each other, whichever axis was chosen,
    // because both settle the same thing.
    if (PHIsDefined(request, PH_PAR_OBJECT_TO_BE_POINTED) && PHIsDefined(request, PH_PAR_POINTING_AXIS)) {
        return PHRefuse("OBJECT_TO_BE_POINTED not allowed", {"An explicit pointing axis has been defined"});
    }
    return PHCheckVector(request, PH_PAR_UP_VECTOR_X,
                         {"UP_VECTOR component(s) not all defined", "All components mandatory for UP_VECTOR",
                          "UP_VECTOR is defined as a null vector"});
}

// ---- Offsets ----

int32_t PHCheckOffsetCombinations(const PHRequest_t* request)
{
    // The four kinds of offset exclude each other. The tests below go through all six pairs, so a
    // request that passes has at most one kind, and none at all if pitch or yaw is given.
    const int32_t trackAngles = PHHasTrackAngles(request);
    const int32_t scAngles = PHHasSCAngles(request);
    const int32_t distances = PHHasTrackDistances(request);
    const int32_t landmark = PHHasLandmark(request);
    // Pitch and yaw come first, so a request that mixes them with several offset kinds is told
    // about the clash with pitch and yaw.
    if (PHAnyDefined(request, PH_PAR_PITCH, PH_PAR_YAW)) {
        if (trackAngles) {
            return PHRefuse("OFF_TRACK_ANGLES not allowed on PITCH|YAW");
        }
        if (scAngles) {
            return PHRefuse("OFF_SC_ANGLES not allowed on PITCH|YAW");
        }
        if (distances) {
            return PHRefuse("OFF_TRACK_DISTANCES not allowed on PITCH|YAW");
        }
        if (landmark) {
            return PHRefuse("CROSS_TRACK_LM not allowed on PITCH|YAW");
        }
    }
    if (trackAngles && scAngles) {
        return PHRefuse("OFF_SC_ANGLE not allowed on OFF_TRACK_ANGLE");
    }
    if ((trackAngles || scAngles) && distances) {
        return PHRefuse("OFF_TRACK_DISTANCES not allowed on ANGLES");
    }
    if (landmark && trackAngles) {
        return PHRefuse("OFF_TRACK_ANGLE not allowed on LANDMARK");
    }
    if (landmark && scAngles) {
        return PHRefuse("OFF_SC_ANGLE not allowed on LANDMARK");
    }
    return landmark && distances ? PHRefuse("OFF_TRACK_DISTANCES not allowed on LANDMARK") : 1;
}

// On NADIR this is reached only when the request also has a NADIR offset, because
// PHCheckOffsetsOfMode lets the others through. The extra Info names that offset as the cause,
// since the Error alone would suggest that NADIR never takes such offsets.
int32_t PHRefuseOffsetOnMode(const char* format, const char* label, int32_t mode)
{
    return mode == PH_MODE_NADIR ? PHRefuseString(format, label, {"NADIR pointing has an offset defined here"})
                                 : PHRefuseString(format, label);
}

// Off-track angles, distances and the landmark are TRACK and NADIR offsets; on NADIR they
// exclude the NADIR offsets.
int32_t PHCheckOffsetsOfMode(const PHRequest_t* request)
{
    const int32_t mode = request->mode;
    // TRACK takes these offsets freely, and NADIR takes them as long as it has no offset of its
    // own. For all other modes the rest of the function refuses whatever it finds.
    if (mode == PH_MODE_TRACK || (mode == PH_MODE_NADIR && !PHHasNadirOffset(request))) {
        return 1;
    }
    // A raster mode that steps through angles counts like explicit angles, so a mode that refuses
    // the offset cannot get it by way of a raster. Distances are treated the same way below.
    const int32_t angles = PHHasTrackAngles(request) || PHHasSCAngles(request) ||
                           PHHasEnum(request, PH_PAR_RASTER_MODE, PH_RASTER_OFF_TRACK_ANGLES) ||
                           PHHasEnum(request, PH_PAR_RASTER_MODE, PH_RASTER_OFF_SC_ANGLES);
    const int32_t distances =
        PHHasTrackDistances(request) || PHHasEnum(request, PH_PAR_RASTER_MODE, PH_RASTER_OFF_TRACK_DISTANCE);
    const int32_t landmark = PHHasLandmark(request);
    const char* label = PHGetPointingModeLabel(mode);
    if (angles) {
        return PHRefuseOffsetOnMode("OFF_TRACK/SC_ANGLES not allowed on %s",
                                    mode == PH_MODE_CUSTOM ? "MNT_CUSTOM" : label, mode);
    }
    if (distances) {
        return PHRefuseOffsetOnMode("OFF_TRACK_DISTANCES not allowed on %s", label, mode);
    }
    return landmark ? PHRefuseOffsetOnMode("CROSS_TRACK_LM not allowed on %s", label, mode) : 1;
}

// ---- Roll ----

int32_t PHCheckRollModeOfMode(const PHRequest_t* request)
{
    // The label is fetched before it is known whether a roll mode was given, but it is used only
    // after PHHasEnum has confirmed the row.
    const char* label = PHGetEnumLabel(PH_ENUM_ROLL_MODE, request->value[PH_PAR_ROLL_MODE].enumValue);
    if (PHHasEnum(request, PH_PAR_ROLL_MODE, PH_ROLL_ALIGN_X_EAST) && request->mode != PH_MODE_TRACK) {
        return PHRefuseString("Roll mode %s only allowed on TRACK pointing", label);
    }
    if (PHHasEnum(request, PH_PAR_ROLL_MODE, PH_ROLL_ALIGN_LIMB) && request->mode != PH_MODE_LIMB) {
        return PHRefuseString("Roll mode %s only allowed on LIMB pointing", label);
    }
    // TRACK alone is not enough: a request that tracks a latitude and longitude has no OBJECT row
    // and is refused too.
    if (PHHasEnum(request, PH_PAR_ROLL_MODE, PH_ROLL_PERP_OBJ_VEL) &&
        (request->mode != PH_MODE_TRACK || !PHIsDefined(request, PH_PAR_OBJECT))) {
        return PHRefuseString("Roll mode %s only allowed on TRACK OBJECT", label);
    }
    return 1;
}

// Neither form is mandatory, so a request with no reference axis and no reference object passes.
// The caller supplies the null vector text because USER_ROLL and the other roll modes word it
// differently.
int32_t PHCheckReferenceAxis(PHRequest_t* request, const char* nullText)
{
    if (!PHCheckVector(request, PH_PAR_REF_AXIS_X,
                       {"Reference axis component(s) not defined", "All reference axis components must be given",
                        nullText})) {
        return 0;
    }
    // PHCheckVector has already refused a partial axis, so any component given here means a
    // complete and normalised one.
    return PHAnyDefined(request, PH_PAR_REF_AXIS_X, PH_PAR_REF_AXIS_Z) && PHIsDefined(request, PH_PAR_REF_OBJECT)
               ? PHRefuse("Both reference axis and object defined")
               : 1;
}

// Exactly one of the two forms, RA and DEC or XYZ, must be given, and it must be complete.
// Completeness is tested first, so X, Y and Z next to a lone RA are reported as a missing DEC and
// not as a double definition.
int32_t PHCheckUserRollAxis(PHRequest_t* request)
{
    const int32_t hasRADEC = PHAnyDefined(request, PH_PAR_ROLL_AXIS_RA, PH_PAR_ROLL_AXIS_DEC);
    if (hasRADEC && !PHAllDefined(request, PH_PAR_ROLL_AXIS_RA, PH_PAR_ROLL_AXIS_DEC)) {
        return PHRefuse("USER roll axis RA or DEC not defined", {"All USER roll axis components must be given"});
    }
    if (!PHCheckVector(request, PH_PAR_ROLL_AXIS_X,
                       {"USER roll axis component(s) not defined", "All USER roll axis components must be given",
                        "USER roll axis is a null vector"})) {
        return 0;
    }
    const int32_t hasXYZ = PHAnyDefined(request, PH_PAR_ROLL_AXIS_X, PH_PAR_ROLL_AXIS_Z);
    if (hasRADEC && hasXYZ) {
        return PHRefuse("Both USER roll RA/DEC and roll axis defined");
    }
    // The case of both forms has been refused above, so either flag alone means a complete axis;
    // with neither set, USER_ROLL has no axis to work with.
    return hasRADEC || hasXYZ ? 1 : PHRefuse("No USER roll RA/DEC and no roll axis defined");
}

// The counterpart of PHCheckUserRollAxis for requests without USER_ROLL: any component of either
// form is refused, complete or not.
int32_t PHRefuseUserRollAxis(const PHRequest_t* request)
{
    if (PHAnyDefined(request, PH_PAR_ROLL_AXIS_RA, PH_PAR_ROLL_AXIS_DEC)) {
        return PHRefuse("USER roll axis RA and DEC not allowed", {"USER roll mode has not been defined"});
    }
    return PHAnyDefined(request, PH_PAR_ROLL_AXIS_X, PH_PAR_ROLL_AXIS_Z)
               ? PHRefuse("USER roll axis component(s) not allowed", {"USER roll mode has not been defined"})
               : 1;
}

// The roll modes other than USER_ROLL that take a reference axis or object.
int32_t PHTakesRollReference(const PHRequest_t* request)
{
    // The last condition does not depend on the roll mode: a LIMB request with a limb angle may
    // take a reference axis or object as well.
    return PHHasEnum(request, PH_PAR_ROLL_MODE, PH_ROLL_ALIGN_X_EAST) ||
           PHHasEnum(request, PH_PAR_ROLL_MODE, PH_ROLL_ALIGN_LIMB) ||
           PHHasEnum(request, PH_PAR_ROLL_MODE, PH_ROLL_PERP_OBJ_VEL) ||
           (request->mode == PH_MODE_LIMB && PHIsDefined(request, PH_PAR_LIMB_ANGLE));
}

// Three cases: USER_ROLL needs a roll axis and may have a reference, the modes of
// PHTakesRollReference may have a reference but no roll axis, and all others may have neither.
// USER_ROLL is tested first, so it also decides for a LIMB request with a limb angle.
int32_t PHCheckRollReferences(PHRequest_t* request)
{
    if (PHHasEnum(request, PH_PAR_ROLL_MODE, PH_ROLL_USER_ROLL)) {
        return PHCheckReferenceAxis(request, "USER roll reference axis is a null vector") &&
               PHCheckUserRollAxis(request);
    }
    if (PHTakesRollReference(request)) {
        return PHCheckReferenceAxis(request, "Roll reference axis is a null vector") && PHRefuseUserRollAxis(request);
    }
    if (PHAnyDefined(request, PH_PAR_REF_AXIS_X, PH_PAR_REF_AXIS_Z)) {
        return PHRefuse("USER roll reference axis not allowed", {"USER roll mode has not been defined"});
    }
    if (PHIsDefined(request, PH_PAR_REF_OBJECT)) {
        return PHRefuse("USER roll reference object not allowed", {"USER roll mode has not been defined"});
    }
    return PHRefuseUserRollAxis(request);
}

// The roll mode and the angle are tied both ways: ALIGN_X_EAST without the angle is incomplete,
// and the angle without that mode would have no use.
int32_t PHCheckAngleXEast(const PHRequest_t* request)
{
    const int32_t alignXEast = PHHasEnum(request, PH_PAR_ROLL_MODE, PH_ROLL_ALIGN_X_EAST);
    const int32_t angle = PHIsDefined(request, PH_PAR_ANGLE_X_EAST);
    if (alignXEast && !angle) {
        return PHRefuse("ANGLE_X_EAST parameter not defined", {"Parameter required by ALIGN_X_EAST roll mode"});
    }
    return !alignXEast && angle
               ? PHRefuse("ANGLE_X_EAST parameter not allowed", {"ALIGN_X_EAST roll mode has not been defined"})
               : 1;
}

// ---- Version, spiral, inertialise, slew ----

int32_t PHIsEarthObject(const PHRequest_t* request)
{
    // The row must be tested before its text is read. Only an OBJECT counts, so a target given by
    // latitude and longitude is not an Earth object here.
    return PHIsDefined(request, PH_PAR_OBJECT) && QUORCompareLabels(request->value[PH_PAR_OBJECT].text, "EARTH");
}

int32_t PHCheckGSEPVersion(const PHRequest_t* request)
{
    return !PHIsDefined(request, PH_PAR_GSEP_VERSION) || PHIsEarthObject(request)
               ? 1
               : PHRefuse("GSEP version only allowed on Earth pointing");
}

// The radius decides whether there is a spiral at all. With it, spacing and slew rate become
// mandatory; without it, every other spiral parameter is refused.
int32_t PHCheckSpiral(const PHRequest_t* request)
{
    static const int32_t PH_NEEDED[] = {PH_PAR_SPIRAL_SPACING, PH_PAR_SPIRAL_SLEW_RATE};
    // The orientation appears only in this list, which makes it optional for a spiral but still
    // refused without a radius.
    static const int32_t PH_REFUSED[] = {PH_PAR_SPIRAL_SPACING, PH_PAR_SPIRAL_SLEW_RATE, PH_PAR_SPIRAL_ORIENTATION};
    const char* const format = "Parameter %s mandatory for spiral scan";
    if (PHIsDefined(request, PH_PAR_SPIRAL_RADIUS)) {
        for (int32_t row : PH_NEEDED) {
            if (!PHIsDefined(request, row)) {
                return PHRefuseString(format, PHParamDef[row].name);
            }
        }
        return 1;
    }
    for (int32_t row : PH_REFUSED) {
        if (PHIsDefined(request, row)) {
            // The Error names the missing radius and not the row that was found, since the radius
            // is what would make the other parameters valid.
            return PHRefuseString(format, PHParamDef[PH_PAR_SPIRAL_RADIUS].name);
        }
    }
    return 1;
}

// Searches the configured inertialise events for the object. With an empty list nothing matches,
// so every object is refused.
int32_t PHIsInertialiseObject(const char* object)
{
    for (int32_t i = 0; i < CRNrOfInertialiseEvents; i++) {
        if (QUORCompareLabels(object, CRInertialiseEventList[i]->object)) {
            return 1;
        }
    }
    return 0;
}

int32_t PHCheckInertialiseOffset(const PHRequest_t* request)
{
    if (!PHIsDefined(request, PH_PAR_INERTIALISE_OFFSET)) {
        return 1;
    }
    // This has to precede the lookup of the object's name below, which relies on the OBJECT row
    // having been given.
    if (request->mode != PH_MODE_TRACK || !PHIsDefined(request, PH_PAR_OBJECT)) {
        return PHRefuseString("Parameter %s only allowed on object tracking",
                              PHParamDef[PH_PAR_INERTIALISE_OFFSET].name);
    }
    const char* object = request->value[PH_PAR_OBJECT].text;
    return PHIsInertialiseObject(object) ? 1
                                         : PHRefuseString("Invalid inertialise offset tracking object %s", object,
                                                          {"Object event reference not configured"});
}

// Policy, rate and acceleration are judged only in combination. A policy alone passes, and so do
// rate and acceleration, together or single, when no policy is given.
int32_t PHCheckSlew(const PHRequest_t* request)
{
    const int32_t rate = PHIsDefined(request, PH_PAR_SLEW_RATE);
    const int32_t acceleration = PHIsDefined(request, PH_PAR_SLEW_ACC);
    if (!PHIsDefined(request, PH_PAR_SLEW_POLICY) || (!rate && !acceleration)) {
        return 1;
    }
    // At this point the policy and at least one of the two values are given, so the test catches
    // exactly one of them missing.
    if (!rate || !acceleration) {
        return PHRefuse("SLEW_POLICY not allowed for user slew", {"Allowed only if both RATE and ACC defined"});
    }
    return PHHasEnum(request, PH_PAR_SLEW_POLICY, PH_SLEW_SMOOTH)
               ? PHRefuse("Slew policy SMOOTH not allowed for user slew")
               : 1;
}

// ---- Parameter set of the mode ----

int32_t PHHasTrackSet(const PHRequest_t* request)
{
    // Radius and height exclude each other but are both optional for a latitude and longitude,
    // while an object takes neither.
    const int32_t radius = PHIsDefined(request, PH_PAR_RADIUS);
    const int32_t height = PHIsDefined(request, PH_PAR_HEIGHT);
    if (PHIsDefined(request, PH_PAR_OBJECT)) {
        return !PHIsDefined(request, PH_PAR_LONGITUDE) && !radius && !height;
    }
    return PHIsDefined(request, PH_PAR_LATITUDE) && PHIsDefined(request, PH_PAR_LONGITUDE) && !(radius && height);
}

// One of the forms latitude, object (each with an optional node), position angle or limb
// position, and limb angle (with an optional angle type).
int32_t PHHasLimbSet(const PHRequest_t* request)
{
    const int32_t latitude = PHIsDefined(request, PH_PAR_LATITUDE);
    const int32_t object = PHIsDefined(request, PH_PAR_OBJECT);
    const int32_t position = PHIsDefined(request, PH_PAR_POSITION_ANGLE) || PHIsDefined(request, PH_PAR_LIMB_POSITION);
    const int32_t angle = PHIsDefined(request, PH_PAR_LIMB_ANGLE) || PHIsDefined(request, PH_PAR_ANGLE_TYPE);
    // The sum counts how many forms were used and relies on each flag being 0 or 1. Latitude with
    // object gives 2 and is refused, nothing at all gives 0 and is refused, and a position angle
    // with a limb position gives 1 because both share one flag.
    if (latitude + object + position + angle != 1) {
        return 0;
    }
    // The node only adds to a latitude or an object, so it is refused with the two angle forms.
    if (PHIsDefined(request, PH_PAR_NODE) && !latitude && !object) {
        return 0;
    }
    // An angle type alone raises the angle flag and passes the count above, so the limb angle it
    // belongs to has to be demanded here.
    return !angle || PHIsDefined(request, PH_PAR_LIMB_ANGLE);
}

// An empty set is valid, since plain NADIR pointing needs no parameters. Otherwise either the
// angle pair or the XYZ vector must be complete, and a single component of one next to the other
// is refused.
int32_t PHHasNadirSet(const PHRequest_t* request)
{
    const int32_t angles = PHAnyDefined(request, PH_PAR_POSITION_ANGLE, PH_PAR_OFFSET_ANGLE);
    const int32_t vector = PHAnyDefined(request, PH_PAR_OFFSET_X, PH_PAR_OFFSET_Z);
    if (angles) {
        return !vector && PHAllDefined(request, PH_PAR_POSITION_ANGLE, PH_PAR_OFFSET_ANGLE);
    }
    return !vector || PHAllDefined(request, PH_PAR_OFFSET_X, PH_PAR_OFFSET_Z);
}

int32_t PHHasInertSet(const PHRequest_t* request)
{
    const int32_t radec = PHAnyDefined(request, PH_PAR_RA, PH_PAR_DEC);
    const int32_t vector = PHAnyDefined(request, PH_PAR_INERT_X, PH_PAR_INERT_Z);
    const int32_t object = PHIsDefined(request, PH_PAR_OBJECT);
    // Exactly one form may be used: RA with an object gives 2 and is refused, as is an empty set
    // with 0. A single component already counts as its form, so completeness is tested separately
    // below.
    if (radec + vector + object != 1) {
        return 0;
    }
    return (!radec || PHAllDefined(request, PH_PAR_RA, PH_PAR_DEC)) &&
           (!vector || PHAllDefined(request, PH_PAR_INERT_X, PH_PAR_INERT_Z));
}

// Tests the combination of parameters, not their values. The Infos spell out the allowed
// combinations for the user, so they have to be kept in step with the PHHas...Set functions.
int32_t PHCheckModeSet(const PHRequest_t* request)
{
    const char* const format = "Incorrect parameters for pointing %s";
    switch (request->mode) {
    case PH_MODE_TRACK:
        return PHHasTrackSet(request) ? 1
                                      : PHRefuseString(format, request->modeLabel,
                                                       {"Either LATITUDE and LONGITUDE or OBJECT shall",
                                                        "be defined, RADIUS or HEIGHT are optional for",
                                                        "LATITUDE and LONGITUDE and are exclusive"});
    case PH_MODE_LIMB:
        return PHHasLimbSet(request) ? 1
                                     : PHRefuseString(format, request->modeLabel,
                                                      {"Either LATITUDE, OBJECT, POSITION_ANGLE or",
                                                       "LIMB_ANGLE shall be defined, NODE is optional",
                                                       "for both the LATITUDE and OBJECT parameters,",
                                                       "LIMB_POSITION is optional for POSITION_ANGLE,",
                                                       "with a zero default value if LIMB_POSITION is",
                                                       "defined, ANGLE_TYPE is optional for LIMB_ANGLE"});
    case PH_MODE_NADIR:
        return PHHasNadirSet(request) ? 1
                                      : PHRefuseString(format, request->modeLabel,
                                                       {"Either no parameters, POSITION_ANGLE and",
                                                        "OFFSET_ANGLE or OFFSET_XYZ shall be defined"});
    case PH_MODE_INERT:
        return PHHasInertSet(request) ? 1
                                      : PHRefuseString(format, request->modeLabel,
                                                       {"Either RA and DEC, INERT_XYZ components or",
                                                        "celestial OBJECT shall be defined"});
    // The remaining modes have no rule on their parameter set here and pass.
    default:
        return 1;
    }
}

// Has no mode test of its own and passes when the rows are absent. It runs after PHCheckModeSet,
// so an INERT request with a partial vector has been refused by then.
int32_t PHCheckInertVector(PHRequest_t* request)
{
    return PHNormaliseRows(request, PH_PAR_INERT_X, "INERT_XYZ vector is a null vector");
}

// ---- Raster ----

int32_t PHRefuseRasterParameter(const char* error)
{
    return PHRefuse(error, {"Raster scan defines parameters implicitly"});
}

// Start and delta rows into meters for distance offsets, else into degrees.
int32_t PHConvertRasterOffsets(PHRequest_t* request)
{
    // One unit holds for start and delta of both width and height, and it follows from the raster
    // mode: meters for off-track distances, degrees for every other mode.
    const char* unit = PHHasEnum(request, PH_PAR_RASTER_MODE, PH_RASTER_OFF_TRACK_DISTANCE) ? "meters" : "degrees";
    for (int32_t row = PH_PAR_RASTER_WIDTH_START; row <= PH_PAR_RASTER_HEIGHT_DELTA; row++) {
        PHParamValue_t* value = &request->value[row];
        // The converted number replaces the value as read while the unit text is not updated, so
        // the conversion must run only once per request. The rows must have been given, which
        // PHCheckRasterNeeds makes sure of before calling.
        if (!QUORConvertValue(value->unit, unit, &value->realValue, value->realValue)) {
            IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Incompatible unit %s for parameter %s",
                                 value->unit, PHParamDef[row].name);
            IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "%s expected for raster START and DELTA", unit);
            return 0;
        }
    }
    return 1;
}

int32_t PHCheckRasterSize(const PHRequest_t* request)
{
    const int32_t width = request->value[PH_PAR_RASTER_WIDTH_POINTS].intValue;
    const int32_t height = request->value[PH_PAR_RASTER_HEIGHT_POINTS].intValue;
    // The product is formed in 64 bits because two 32-bit counts can overflow: 100000 by 100000
    // gives 10000000000. Only the upper limit is tested here.
    if (static_cast<int64_t>(width) * height <= PH_MAX_RASTER_POINTS) {
        return 1;
    }
    IRReportErrorInt(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Number of raster points exceeds maximum %d",
                     PH_MAX_RASTER_POINTS);
    IRReportErrorInt2(QUOR_INFO, QUOR_TRACE_NONE, "Raster width %d height %d", width, height);
    return 0;
}

// Expects that the caller has found the width points. The order matters: the size check reads both
// counts, so the height must be known to be given, and the offsets can be converted only once all
// start and delta rows are there.
int32_t PHCheckRasterNeeds(PHRequest_t* request)
{
    const char* const format = "Parameter %s mandatory for raster scan";
    if (!PHIsDefined(request, PH_PAR_RASTER_HEIGHT_POINTS)) {
        return PHRefuseString(format, PHParamDef[PH_PAR_RASTER_HEIGHT_POINTS].name);
    }
    if (!PHCheckRasterSize(request)) {
        return 0;
    }
    for (int32_t row = PH_PAR_RASTER_WIDTH_START; row <= PH_PAR_RASTER_HEIGHT_DELTA; row++) {
        if (!PHIsDefined(request, row)) {
            return PHRefuseString(format, PHParamDef[row].name);
        }
    }
    if (!PHConvertRasterOffsets(request)) {
        return 0;
    }
    if (!PHIsDefined(request, PH_PAR_RASTER_SLEW_TIME)) {
        return PHRefuseString(format, PHParamDef[PH_PAR_RASTER_SLEW_TIME].name);
    }
    // Only the two jump paths use a separate jump time, so the other paths may leave it out.
    const int32_t jumpPath = PHHasEnum(request, PH_PAR_RASTER_PATH, PH_PATH_WIDTH_JUMP_HEIGHT) ||
                             PHHasEnum(request, PH_PAR_RASTER_PATH, PH_PATH_HEIGHT_JUMP_WIDTH);
    return jumpPath && !PHIsDefined(request, PH_PAR_RASTER_JUMP_TIME)
               ? PHRefuseString("Parameter %s mandatory for JUMP raster path",
                                PHParamDef[PH_PAR_RASTER_JUMP_TIME].name)
               : 1;
}

// The number of width points decides whether there is a raster. Without it, any other raster
// parameter leads to an Error that names the width points as missing.
int32_t PHCheckRaster(PHRequest_t* request)
{
    if (!PHIsDefined(request, PH_PAR_RASTER_WIDTH_POINTS)) {
        return PHAnyDefined(request, PH_PAR_RASTER_HEIGHT_POINTS, PH_PAR_RASTER_OBSERVATION)
                   ? PHRefuseString("Parameter %s mandatory for raster scan",
                                    PHParamDef[PH_PAR_RASTER_WIDTH_POINTS].name)
                   : 1;
    }
    if (!PHCheckRasterNeeds(request)) {
        return 0;
    }
    // Pitch, yaw, track or spacecraft angles, distances and landmark are refused one after the
    // other, because the raster itself supplies the offset of each point and an explicit one would
    // compete with it.
    if (PHAnyDefined(request, PH_PAR_PITCH, PH_PAR_YAW)) {
        return PHRefuseRasterParameter("Explicit PITCH|YAW not allowed");
    }
    if (PHHasTrackAngles(request) || PHHasSCAngles(request)) {
        return PHRefuseRasterParameter("Explicit OFF_TRACK/SC_ANGLES not allowed");
    }
    if (PHHasTrackDistances(request)) {
        return PHRefuseRasterParameter("Explicit OFF_TRACK_DISTANCES not allowed");
    }
    if (PHHasLandmark(request)) {
        return PHRefuseRasterParameter("Explicit CROSS_TRACK_LM not allowed");
    }
    return PHAnyDefined(request, PH_PAR_SPIRAL_RADIUS, PH_PAR_SPIRAL_ORIENTATION)
               ? PHRefuse("Spiral scan not allowed with raster scan")
               : 1;
}

// ---- Derived pointing ----

int32_t PHHasDerivedAngles(const PHRequest_t* request, int32_t axis)
{
    // Each axis has its own block of PH_DER_AXIS_ROWS rows, so axis 2 starts two blocks after axis
    // 0. The range covers the four angle parameters: start, end, start rate and end rate.
    const int32_t first = PH_PAR_DER_ANG1_START + axis * PH_DER_AXIS_ROWS;
    return PHAnyDefined(request, first, first + 3);
}

// An axis vector is accepted only together with at least one angle of the same axis. Angles
// without a vector pass, so the vector is optional.
int32_t PHCheckDerivedAxis(PHRequest_t* request, int32_t axis)
{
    // The texts hold the axis number and are therefore built for each call. PHVectorTexts keeps
    // only pointers to these buffers, so they have to live until the check has returned.
    char partial[IR_TEXT_LENGTH];
    char partialInfo[IR_TEXT_LENGTH];
    char null[IR_TEXT_LENGTH];
    char error[IR_TEXT_LENGTH];
    char info[IR_TEXT_LENGTH];
    // The axis counts from 0 in the code but from 1 in the messages, so axis 0 is reported as
    // AXIS1.
    snprintf(partial, sizeof(partial), "Derived AXIS%d component(s) not all defined", axis + 1);
    snprintf(partialInfo, sizeof(partialInfo), "All derived AXIS%d components shall be defined", axis + 1);
    snprintf(null, sizeof(null), "Derived AXIS%d is a null vector", axis + 1);
    const int32_t first = PH_PAR_DER_AXIS1_X + axis * PH_DER_AXIS_ROWS;
    if (!PHCheckVector(request, first, {partial, partialInfo, null})) {
        return 0;
    }
    if (!PHAnyDefined(request, first, first + 2) || PHHasDerivedAngles(request, axis)) {
        return 1;
    }
    snprintf(error, sizeof(error), "Derived AXIS%d not allowed on request", axis + 1);
    snprintf(info, sizeof(info), "No derived ANG%d rotation parameters found", axis + 1);
    return PHRefuse(error, {info});
}

int32_t PHCheckDerived(PHRequest_t* request)
{
    const int32_t tref0 = PHIsDefined(request, PH_PAR_DER_TREF_0);
    const int32_t tref1 = PHIsDefined(request, PH_PAR_DER_TREF_1);
    // The two times are compared only when both are given. Equal times are refused as well,
    // because they leave no time span between them.
    if (tref0 && tref1 &&
        request->value[PH_PAR_DER_TREF_1].realValue <= request->value[PH_PAR_DER_TREF_0].realValue) {
        return PHRefuse("TREF_1 less than or equal to TREF_0");
    }
    const int32_t angles = PHHasDerivedAngles(request, 0) || PHHasDerivedAngles(request, 1) ||
                           PHHasDerivedAngles(request, 2);
    // Reference times only make sense for a rotation, so one of them without an angle on any of
    // the three axes is refused.
    if ((tref0 || tref1) && !angles) {
        return PHRefuse("TREF_0 and TREF_1 not allowed on request", {"No derived pointing rotation parameters found"});
    }
    // A request with no derived parameter at all ends here. An axis vector without angles goes on
    // to the loop, where PHCheckDerivedAxis refuses it.
    if (!PHAnyDefined(request, PH_PAR_DER_TREF_0, PH_PAR_DER_ANG3D_END)) {
        return 1;
    }
    for (int32_t axis = 0; axis < 3; axis++) {
        if (!PHCheckDerivedAxis(request, axis)) {
            return 0;
        }
    }
    // Reached only with derived pointing in use, which excludes a raster, a mosaic point and a
    // spiral. Any parameter of these is enough for the refusal.
    if (PHAnyDefined(request, PH_PAR_RASTER_WIDTH_POINTS, PH_PAR_RASTER_OBSERVATION)) {
        return PHRefuse("Raster scan not allowed with derived pointing");
    }
    if (PHIsDefined(request, PH_PAR_MOSAIC_TYPE)) {
        return PHRefuse("Raster point not allowed with derived pointing");
    }
    return PHAnyDefined(request, PH_PAR_SPIRAL_RADIUS, PH_PAR_SPIRAL_ORIENTATION)
               ? PHRefuse("Spiral scan not allowed with derived pointing")
               : 1;
}

// Refused only when the crossing is explicitly allowed on an INERT request whose object is the
// Earth; a false or absent setting passes.
int32_t PHCheckZeroCrossing(const PHRequest_t* request)
{
    return PHHasEnum(request, PH_PAR_RW_ZERO_CRS_ALLOWED, PH_BOOLEAN_TRUE) && request->mode == PH_MODE_INERT &&
                   PHIsEarthObject(request)
               ? PHRefuse("RW zero crossing not allowed on Earth pointing")
               : 1;
}

// Without a duration parameter both fields keep the values they had before.
void PHStoreDuration(const PHRequest_t* request)
{
    if (PHIsDefined(request, PH_PAR_DURATION)) {
        request->pointing->hasDuration = 1;
        request->pointing->duration = request->value[PH_PAR_DURATION].realValue;
    }
}

}  // namespace

int32_t PHCheckParameters(PHRequest_t* request)
{
    // Runs ahead of the checks and is not undone, so the pointing keeps its duration even when the
    // request is then refused.
    PHStoreDuration(request);
    // The chain stops at the first 0, so a request gets one Error, that of the earliest failing
    // check. The order carries meaning: the mosaic state is updated even if a later check fails,
    // and the INERT vector is normalised only after its set was found complete. A refused request
    // may already have some vectors normalised or raster offsets converted.
    return PHCheckMosaic(request) && PHCheckUserAxis(request) && PHCheckAxisObjectAndUpVector(request) &&
           PHCheckOffsetCombinations(request) && PHCheckOffsetsOfMode(request) && PHCheckRollModeOfMode(request) &&
           PHCheckRollReferences(request) && PHCheckAngleXEast(request) && PHCheckGSEPVersion(request) &&
           PHCheckSpiral(request) && PHCheckInertialiseOffset(request) && PHCheckSlew(request) &&
           PHCheckModeSet(request) && PHCheckInertVector(request) && PHCheckRaster(request) &&
           PHCheckDerived(request) && PHCheckZeroCrossing(request);
}
