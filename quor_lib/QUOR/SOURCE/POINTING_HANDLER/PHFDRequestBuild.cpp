// The requests of an accepted flight-dynamics pointing block: the block's entry becomes a
// pointing request at its start (a date, or an event), with a duration when its end is a fixed
// delay after its start and else with a separate END request; the type sets the pointing
// fields; a mosaic becomes one request per point; a request that follows the previous one
// without a gap takes away that one's slew. A SLEW block sets the slew of the request before it.
#include <cmath>

#include "IRErrorHandler.h"
#include "IRRecordMemory.h"
#include "PHFDBlock.h"
#include "PHParamTables.h"
#include "PHRequest.h"
#include "PointingHandler.h"
#include "QUORMathUtils.h"
#include "QUORStringUtils.h"

namespace {

// Heights and radii in the block are multiplied by this before they are stored, so a HEI of 12
// becomes 12000.0 in the request.
#define PH_KILOMETRE 1000.0
// Compared with the absolute difference of two times, so a small overlap counts as adjoining just
// as a small gap does. The comparison is strict.
#define PH_ADJOINING_GAP 0.1
#define PH_LIMB_DESCENDING 1

// The block being turned into requests.
typedef struct PHFDBuild_t {
    // Borrowed from the file level for the length of one build; the setters only read it.
    const IRFDBlock_t* block;
    const PHFDFormat_t* format;
    // Points into the entry's own pointing definition, so whatever a setter writes here is already
    // part of the entry that mosaic points and the END request are cloned from.
    IRPTRRequest_t* request;
} PHFDBuild_t;

// The address is returned whether or not the keyword was given, so a caller for which absence
// matters has to ask PHGiven first.
const IRFDValue_t* PHValue(const PHFDBuild_t* build, int32_t keyword)
{
    return &build->block->value[keyword];
}

int32_t PHGiven(const PHFDBuild_t* build, int32_t keyword)
{
    return build->block->value[keyword].defined;
}

// Reads the first component without looking at the defined flag. Setters that call it unguarded
// take over whatever value the block holds for a missing keyword.
double PHReal(const PHFDBuild_t* build, int32_t keyword)
{
    return build->block->value[keyword].value[0];
}

void PHCopyVector(double to[3], const double from[3])
{
    for (int32_t i = 0; i < 3; i++) {
        to[i] = from[i];
    }
}

// A flag given as TRUE or FALSE: 2 or 1 in the request.
void PHSetBoolean(const PHFDBuild_t* build, int32_t keyword, int32_t* field)
{
    // A missing keyword leaves the field as it was, which keeps "not given" distinct from an
    // explicit FALSE. PHSetEarth depends on this for its communications flag.
    if (PHGiven(build, keyword)) {
        *field = PHValue(build, keyword)->intValue ? PH_BOOLEAN_TRUE : 1;
    }
}

void PHSetNorth(const PHFDBuild_t* build)
{
    PHSetBoolean(build, PH_FD_NORTH, &build->request->north);
}

// AXIS replaces a pointing axis chosen earlier, so a type with its own default, such as the X axis
// in PHSetEarth, must set that default before calling this.
void PHSetAxis(const PHFDBuild_t* build)
{
    if (PHGiven(build, PH_FD_AXIS)) {
        build->request->pointingAxis = PH_AXIS_USER;
        PHCopyVector(build->request->pointingAxisVector, PHValue(build, PH_FD_AXIS)->value);
    }
}

void PHSetYDir(const PHFDBuild_t* build)
{
    if (PHGiven(build, PH_FD_YDIR)) {
        // The coding is the reverse of PHSetBoolean: here true is 1 and false is 2. The two can't
        // be exchanged.
        build->request->yDir = PHValue(build, PH_FD_YDIR)->intValue ? 1 : 2;
    }
}

void PHSetAxisAndYDir(const PHFDBuild_t* build)
{
    PHSetAxis(build);
    PHSetYDir(build);
}

// The keyword is a parameter because the block types name this axis differently: the slit axis for
// a spot, the axis along the normal for a limb angle, the second axis for an object.
void PHSetRefAxis(const PHFDBuild_t* build, int32_t keyword)
{
    if (PHGiven(build, keyword)) {
        build->request->refAxisDefined = 1;
        PHCopyVector(build->request->refAxis, PHValue(build, keyword)->value);
    }
}

void PHSetObjectToBePointed(IRPTRRequest_t* request, const char* object)
{
    request->objectToBePointedDefined = 1;
    QUORStringCopy(request->objectToBePointed, sizeof(request->objectToBePointed), object);
}

void PHSetRefBody(IRPTRRequest_t* request, const char* body)
{
    request->refBodyDefined = 1;
    QUORStringCopy(request->refBody, sizeof(request->refBody), body);
}

void PHSetTrackObject(IRPTRRequest_t* request, const char* object)
{
    request->pointingMode = PH_MODE_TRACK;
    // trackTarget tells which track fields count: 2 goes with a named object, 1 with latitude,
    // longitude and height (PHSetSpot), and 0 with latitude, longitude and radius (the lander
    // case).
    request->trackTarget = 2;
    QUORStringCopy(request->trackObject, sizeof(request->trackObject), object);
}

// Latitude, longitude and height (kilometres, 0 without HEI).
void PHSetSpot(const PHFDBuild_t* build)
{
    IRPTRRequest_t* request = build->request;
    request->pointingMode = PH_MODE_TRACK;
    request->trackTarget = 1;
    request->trackLatitude = PHReal(build, PH_FD_LAT);
    request->trackLongitude = PHReal(build, PH_FD_LON);
    request->trackHeight = PHReal(build, PH_FD_HEI) * PH_KILOMETRE;
}

void PHSetLimbAngle(const PHFDBuild_t* build, int32_t angleType)
{
    IRPTRRequest_t* request = build->request;
    request->pointingMode = PH_MODE_LIMB;
    // Target 3 goes with an angle and its type, where PH_FD_BODY_LIMB uses target 0 with a
    // latitude and node. The angle type is 0 for PH_FD_LIMB_SUN and 1 for PH_FD_LIMB_BODY_POLE.
    request->limbTarget = 3;
    request->limbAngle = PHReal(build, PH_FD_ANGLE);
    request->limbAngleType = angleType;
    request->limbHeight = PHReal(build, PH_FD_HEI) * PH_KILOMETRE;
    request->rollMode = PH_ROLL_ALIGN_LIMB;
    PHSetAxis(build);
    PHSetRefAxis(build, PH_FD_AXIS_ALONG_NORMAL);
}

// The offset angle of a NADIR pointing: about the track in the mission format, else about the
// spacecraft axes.
void PHSetNadirOffset(const PHFDBuild_t* build, int32_t keyword, double* trackAngle, double* scAngle)
{
    // Just one of the two targets is written; the other keeps the value it had after the reset.
    if (PHGiven(build, keyword)) {
        *(build->format->mission ? trackAngle : scAngle) = PHReal(build, keyword);
    }
}

// Sets the fields shared by the nadir family, then those of the single type. PH_FD_D4PNPO and
// PH_FD_MOSAIC have no case of their own and stay a plain nadir pointing; the mosaic's rotations
// are added later, on the clones made by PHBuildMosaicPoints.
void PHSetNadir(const PHFDBuild_t* build)
{
    IRPTRRequest_t* request = build->request;
    request->pointingMode = PH_MODE_NADIR;
    request->nadirOffset = 0;
    switch (build->block->type) {
    case PH_FD_NADIR:
        if (build->format->mission) {
            request->rollMode = PH_ROLL_ALIGN_CAMERA;
        }
        PHSetNorth(build);
        PHSetAxisAndYDir(build);
        PHSetNadirOffset(build, PH_FD_ACROSS_OFFSET, &request->crossTrackAngle, &request->crossSCAngle);
        PHSetNadirOffset(build, PH_FD_ALONG_OFFSET, &request->alongTrackAngle, &request->alongSCAngle);
        break;
    case PH_FD_NADIR_POW:
        // This type takes its user axis from LOS and doesn't look at AXIS.
        if (PHGiven(build, PH_FD_LOS)) {
            request->pointingAxis = PH_AXIS_USER;
            PHCopyVector(request->pointingAxisVector, PHValue(build, PH_FD_LOS)->value);
        }
        break;
    case PH_FD_PUSH_BROOM:
        request->rollMode = PH_ROLL_ALIGN_CAMERA;
        PHSetAxisAndYDir(build);
        break;
    case PH_FD_D1PVMC:
        PHSetObjectToBePointed(request, "VMC");
        PHSetNorth(build);
        break;
    case PH_FD_ALONG_TRACK:
    case PH_FD_ACROSS_TRACK: {
        // Both types carry their angle in the same ANGLE keyword, so the type decides between the
        // along and across fields, and the format between the track and spacecraft ones. An
        // along-track block in the mission format fills alongTrackAngle only.
        const int32_t along = build->block->type == PH_FD_ALONG_TRACK;
        if (build->format->mission) {
            request->rollMode = PH_ROLL_ALIGN_CAMERA;
            *(along ? &request->alongTrackAngle : &request->crossTrackAngle) = PHReal(build, PH_FD_ANGLE);
        } else {
            *(along ? &request->alongSCAngle : &request->crossSCAngle) = PHReal(build, PH_FD_ANGLE);
        }
        PHSetNorth(build);
        break;
    }
    default:
        break;
    }
}

void PHSetEarth(const PHFDBuild_t* build)
{
    IRPTRRequest_t* request = build->request;
    request->pointingMode = PH_MODE_INERT;
    // Target 2 means the inertial direction is that of the named object, where PHSetInertial uses
    // 0 for right ascension and declination. PHBuildFDRequests recognises an Earth pointing by
    // this value.
    request->inertTarget = 2;
    QUORStringCopy(request->inertObject, sizeof(request->inertObject), "EARTH");
    if (build->format->mission) {
        PHSetObjectToBePointed(request, "HGA");
    } else {
        // Only a default: PHSetAxisAndYDir further down replaces it when the block gives AXIS, so
        // the order of the two matters.
        request->pointingAxis = PH_AXIS_X;
    }
    PHSetNorth(build);
    PHSetBoolean(build, PH_FD_FLAGCOMMS, &request->flagComms);
    // In a ruffOnly format a missing flag counts as TRUE. An explicit FALSE has already been
    // stored as 1 and is left alone.
    if (!PHGiven(build, PH_FD_FLAGCOMMS) && build->format->ruffOnly) {
        request->flagComms = PH_BOOLEAN_TRUE;
    }
    PHSetAxisAndYDir(build);
    if (PHGiven(build, PH_FD_HGA)) {
        request->hga = PHValue(build, PH_FD_HGA)->intValue ? 1 : 2;
    }
    PHSetBoolean(build, PH_FD_ECLIPTIC, &request->ecliptic);
    // A parameter set of -1 is treated like a missing one, and no version is marked as defined.
    if (PHGiven(build, PH_FD_PARAMETER_SET) && PHValue(build, PH_FD_PARAMETER_SET)->intValue != -1) {
        request->gsepVersionDefined = 1;
        request->gsepVersion = PHValue(build, PH_FD_PARAMETER_SET)->intValue;
    }
}

// The boresight from BODYDIR or AXIS, and a user roll from the X, Y and Z axes.
void PHSetInertialAxes(const PHFDBuild_t* build)
{
    IRPTRRequest_t* request = build->request;
    // The Z axis stands in when the block has neither BODYDIR nor AXIS. The vector is also needed
    // after the axis is chosen, to work out the roll reference.
    double boresight[3] = {0.0, 0.0, 1.0};
    if (PHGiven(build, PH_FD_BODYDIR)) {
        QUORRADECToXYZ(boresight, PHValue(build, PH_FD_BODYDIR)->value[0], PHValue(build, PH_FD_BODYDIR)->value[1]);
        // The tests are exact, so a direction that differs from Z or X merely by rounding is
        // stored as a user axis with its components.
        if (boresight[0] == 0.0 && boresight[1] == 0.0 && boresight[2] == 1.0) {
            request->pointingAxis = PH_AXIS_Z;
        } else if (boresight[0] == 1.0 && boresight[1] == 0.0 && boresight[2] == 0.0) {
            request->pointingAxis = PH_AXIS_X;
        } else {
            request->pointingAxis = PH_AXIS_USER;
            PHCopyVector(request->pointingAxisVector, boresight);
            QUORNormaliseVector(request->pointingAxisVector);
        }
    } else if (PHGiven(build, PH_FD_AXIS)) {
        PHCopyVector(boresight, PHValue(build, PH_FD_AXIS)->value);
    }
    PHSetAxis(build);
    // XAXIS alone decides whether there is a user roll. YAXIS and ZAXIS are read below without a
    // test, so they are expected to come along with it.
    if (!PHGiven(build, PH_FD_XAXIS)) {
        return;
    }
    const double yAxis[3] = {0.0, 1.0, 0.0};
    double reference[3];
    // The reference is perpendicular to both Y and the boresight. For a boresight of (0, 0, 1) the
    // product is (1, 0, 0), the spacecraft X axis.
    QUORComputeCrossProduct(yAxis, boresight, reference);
    QUORNormaliseVector(reference);
    request->rollMode = PH_ROLL_USER_ROLL;
    request->refAxisDefined = 1;
    PHCopyVector(request->refAxis, reference);
    request->rollAxisDefined = 1;
    const double* axes[3] = {PHValue(build, PH_FD_XAXIS)->value, PHValue(build, PH_FD_YAXIS)->value,
                             PHValue(build, PH_FD_ZAXIS)->value};
    for (int32_t i = 0; i < 3; i++) {
        // Takes the reference from spacecraft components into the frame in which the three axes
        // are given, by weighting each axis with its component. With a reference of (1, 0, 0) the
        // result is simply the XAXIS vector; with (0, 0, -1) it is ZAXIS reversed.
        request->rollAxis[i] = reference[0] * axes[0][i] + reference[1] * axes[1][i] + reference[2] * axes[2][i];
    }
    QUORNormaliseVector(request->rollAxis);
}

void PHSetInertial(const PHFDBuild_t* build)
{
    IRPTRRequest_t* request = build->request;
    request->pointingMode = PH_MODE_INERT;
    request->inertTarget = 0;
    // TARGETDIR holds both angles in one value and takes precedence; RA and DEC are read only
    // without it.
    if (PHGiven(build, PH_FD_TARGETDIR)) {
        request->inertRA = PHValue(build, PH_FD_TARGETDIR)->value[0];
        request->inertDEC = PHValue(build, PH_FD_TARGETDIR)->value[1];
    } else {
        request->inertRA = PHReal(build, PH_FD_RA);
        request->inertDEC = PHReal(build, PH_FD_DEC);
    }
    PHSetInertialAxes(build);
    PHSetYDir(build);
}

void PHSetTrackOrLimb(const PHFDBuild_t* build)
{
    IRPTRRequest_t* request = build->request;
    const IRFDBlock_t* block = build->block;
    switch (block->type) {
    case PH_FD_BODY_SPOT:
        PHSetSpot(build);
        PHSetRefBody(request, block->spotBody);
        PHSetAxisAndYDir(build);
        break;
    case PH_FD_SPOT_POWER:
        PHSetSpot(build);
        PHSetAxisAndYDir(build);
        break;
    case PH_FD_SPOT:
        PHSetSpot(build);
        request->rollMode = PH_ROLL_ALIGN_X_EAST;
        request->angleXEast = PHReal(build, PH_FD_ANG_X_EAST);
        PHSetAxis(build);
        PHSetRefAxis(build, PH_FD_SLIT_AXIS);
        // A user axis without a slit axis still needs a reference for the roll, and the X axis
        // serves as one. When neither keyword is given, no reference axis is defined here.
        if (PHGiven(build, PH_FD_AXIS) && !PHGiven(build, PH_FD_SLIT_AXIS)) {
            const double xAxis[3] = {1.0, 0.0, 0.0};
            request->refAxisDefined = 1;
            PHCopyVector(request->refAxis, xAxis);
        }
        break;
    case PH_FD_BODY_LIMB:
        request->pointingMode = PH_MODE_LIMB;
        request->limbTarget = 0;
        request->limbLatitude = PHReal(build, PH_FD_LAT);
        request->limbNode = PHValue(build, PH_FD_EAST_WEST)->intValue ? PH_LIMB_DESCENDING : 0;
        request->limbHeight = 0.0;
        PHSetRefBody(request, block->limbBody);
        PHSetAxisAndYDir(build);
        break;
    case PH_FD_LIMB_SUN:
    case PH_FD_LIMB_BODY_POLE:
        // The two types differ only in what the angle is counted from, so they share one setter
        // and pass the type of angle.
        PHSetLimbAngle(build, block->type == PH_FD_LIMB_BODY_POLE ? 1 : 0);
        break;
    case PH_FD_OBJECT_TYPE:
        PHSetTrackObject(request, PHValue(build, PH_FD_OBJECT)->text);
        request->rollMode = PH_ROLL_PERP_OBJ_VEL;
        PHSetAxis(build);
        PHSetRefAxis(build, PH_FD_SECOND_AXIS);
        if (PHGiven(build, PH_FD_OFFSET_CA)) {
            request->inertialiseOffsetDefined = 1;
            request->inertialiseOffset = PHReal(build, PH_FD_OFFSET_CA);
        }
        break;
    case PH_FD_OBJECT_PWROPT:
        PHSetTrackObject(request, PHValue(build, PH_FD_OBJECT)->text);
        PHSetAxisAndYDir(build);
        break;
    case PH_FD_LANDER:
        request->pointingMode = PH_MODE_TRACK;
        // Unlike the spots, a lander is placed by its radius and not by a height, hence target 0
        // and trackRadius.
        request->trackTarget = 0;
        request->trackLatitude = PHReal(build, PH_FD_LAT);
        request->trackLongitude = PHReal(build, PH_FD_LON);
        request->trackRadius = PHReal(build, PH_FD_RADIUS) * PH_KILOMETRE;
        break;
    case PH_FD_STATION:
        PHSetTrackObject(request, PHValue(build, PH_FD_ID)->text);
        PHSetRefBody(request, "EARTH");
        PHSetAxisAndYDir(build);
        break;
    case PH_FD_PLANET:
        PHSetTrackObject(request, PHValue(build, PH_FD_BODY)->text);
        PHSetAxisAndYDir(build);
        break;
    // A type found in neither this switch nor the one in PHSetPointingByType gets no pointing mode
    // here; its request stays as PHResetRequest left it until the common fields are added.
    default:
        break;
    }
}

// Chooses the setter for the block's type. Types not listed here go on to the second switch, in
// PHSetTrackOrLimb.
void PHSetPointingByType(const PHFDBuild_t* build)
{
    IRPTRRequest_t* request = build->request;
    switch (build->block->type) {
    case PH_FD_NADIR:
    case PH_FD_NADIR_POW:
    case PH_FD_D4PNPO:
    case PH_FD_PUSH_BROOM:
    case PH_FD_D1PVMC:
    case PH_FD_ALONG_TRACK:
    case PH_FD_ACROSS_TRACK:
    case PH_FD_MOSAIC:
        PHSetNadir(build);
        break;
    case PH_FD_EARTH:
        PHSetEarth(build);
        break;
    case PH_FD_INERTIAL:
        PHSetInertial(build);
        break;
    case PH_FD_SPECULAR:
        request->pointingMode = PH_MODE_SPECULAR;
        PHSetAxis(build);
        // Without a user axis the antenna is named as the object to be pointed, except in the skua
        // format, where neither is set.
        if (!PHGiven(build, PH_FD_AXIS) && !build->format->skua) {
            PHSetObjectToBePointed(request, "HGA");
        }
        PHSetYDir(build);
        break;
    case PH_FD_WARMUP:
        request->pointingMode = PH_MODE_WARMUP;
        PHSetNorth(build);
        break;
    case PH_FD_MAINTENANCE:
    case PH_FD_MAINT_WOL:
    case PH_FD_MAINT_OCM:
    case PH_FD_MAINT_SA:
        // The mode is computed from the distance between block types: PH_FD_MAINTENANCE gives
        // PH_MODE_MAINT itself, and the next type the next mode. The maintenance types and modes
        // must therefore keep the same order and spacing.
        request->pointingMode = PH_MODE_MAINT + build->block->type - PH_FD_MAINTENANCE;
        break;
    case PH_FD_CUSTOM:
        request->pointingMode = PH_MODE_CUSTOM;
        break;
    default:
        PHSetTrackOrLimb(build);
        break;
    }
}

void PHSetRealIfGiven(const PHFDBuild_t* build, int32_t keyword, int32_t* defined, double* value)
{
    if (PHGiven(build, keyword)) {
        *defined = 1;
        *value = PHReal(build, keyword);
    }
}

void PHSetDerivedPointing(const PHFDBuild_t* build)
{
    IRPTRRequest_t* request = build->request;
    request->derivedDefined = 1;
    PHSetRealIfGiven(build, PH_FD_TREF_0, &request->derTref0Defined, &request->derTref0);
    PHSetRealIfGiven(build, PH_FD_TREF_1, &request->derTref1Defined, &request->derTref1);
    for (int32_t axis = 0; axis < 3; axis++) {
        // The angle members of this record are pointers, so one loop can fill the separately named
        // fields of the three axes.
        PHDerivedAxis_t derived = PHGetDerivedAxis(request, axis);
        // Found by adding the axis number, so the three axis keywords must stay consecutive.
        if (PHGiven(build, PH_FD_AXIS1 + axis)) {
            PHCopyVector(derived.axis, PHValue(build, PH_FD_AXIS1 + axis)->value);
        }
        for (int32_t angle = 0; angle < 4; angle++) {
            // Four angle keywords per axis, stored axis after axis: the last angle of the last
            // axis is at PH_FD_ANG1_START + 4 * 2 + 3, eleven after the first. Inserting a keyword
            // among these twelve would shift all that follow it.
            const int32_t keyword = PH_FD_ANG1_START + 4 * axis + angle;
            if (PHGiven(build, keyword)) {
                *derived.angleGiven[angle] = 1;
                *derived.angle[angle] = PHReal(build, keyword);
                *derived.angleDefined = 1;
            }
        }
    }
}

void PHSetCommonFields(const PHFDBuild_t* build)
{
    IRPTRRequest_t* request = build->request;
    if (PHGiven(build, PH_FD_SCICASE)) {
        request->scienceCaseDefined = 1;
        request->scienceCase = PHValue(build, PH_FD_SCICASE)->intValue;
    }
    if (PHGiven(build, PH_FD_USED_ESTIMATOR)) {
        request->pointingEstimator = PHValue(build, PH_FD_USED_ESTIMATOR)->intValue;
        request->auxFlag3 = 0;
    }
    if (PHGiven(build, PH_FD_THERMAL_CONDITION)) {
        request->thermalCondition = PHValue(build, PH_FD_THERMAL_CONDITION)->intValue;
    }
    // TRUE is stored even for an Earth pointing; PHBuildFDRequests turns that combination down
    // afterwards, once mode and flag are both known.
    PHSetBoolean(build, PH_FD_RW_ZERO_CROSSING, &request->rwZeroCrossingAllowed);
    if (PHHasFDDerivedPointing(build->block)) {
        PHSetDerivedPointing(build);
    }
}

// ---- Times and entries ----

// The entry's time becomes the date (relative to the file's reference date and shifted as the
// file is) or the event of a block time.
void PHSetEntryTime(IRTimelineEntry_t* entry, const IRFDTime_t* time, const IRFileLevel_t* level)
{
    // The old time goes first because the entry may be a clone that still carries the block's
    // start, as in PHBuildEndRequest. The event's own members are freed before the event record,
    // since they are reached through it.
    IRFreeBlock(&entry->timeEntry);
    if (entry->eventEntry != nullptr) {
        IRFreeBlock(&entry->eventEntry->experiment);
        IRFreeBlock(&entry->eventEntry->item);
        IRFreeBlock(&entry->eventEntry);
    }
    if (!time->isEvent) {
        entry->timeType = IR_TIME_PLAIN;
        entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
        // With a date of 1000, a reference date of 900 and a total offset of 5 the entry's time is
        // 105. The request's absStart keeps the unshifted date.
        entry->timeEntry->time = time->date - level->refDate + level->totalOffset;
        return;
    }
    entry->timeType = IR_TIME_EVENT;
    IREventEntry_t* event = IRNewRecord<IREventEntry_t>();
    QUORStringCopy(event->eventLabel, sizeof(event->eventLabel), time->eventLabel);
    event->resolveType = IR_RESOLVE_COUNTED;
    event->count = time->count;
    event->timeRef = IR_TIME_REF_UTC;
    event->resolve = IR_RESOLVE_EXTERNAL;
    // Set even for a delta of zero, so later code can add to or compare the delta directly.
    event->hasDelta = 1;
    event->delta = time->delta;
    entry->eventEntry = event;
}

int32_t PHSameEvent(const IRFDTime_t* a, const IRFDTime_t* b)
{
    // The delta is left out on purpose: two times at the same event may differ in it, and that
    // difference becomes the duration. A date on either side gives 0.
    return a->isEvent && b->isEvent && QUORCompareLabels(a->eventLabel, b->eventLabel) && a->count == b->count;
}

// The pointing part of the block's entry: a START request, with a duration when the end is a
// fixed delay after the start.
void PHSetEntryTiming(IRTimelineEntry_t* entry, IRFDBlock_t* block, const IRFileLevel_t* level)
{
    const IRFDTime_t* start = &block->startTime;
    const IRFDTime_t* end = &block->endTime;
    const int32_t bothDates = !start->isEvent && !end->isEvent;
    // Start at an event plus 10 and end at the same event plus 70 is a fixed delay of 60, and no
    // END request is needed. With different labels or counts, or with a date at one side and an
    // event at the other, the delay isn't known here and the flag is set.
    block->needEndRequest = !bothDates && !PHSameEvent(start, end);
    PHSetEntryTime(entry, start, level);
    IRPointingDef_t* pointing = entry->pointingDef;
    IRFreeBlock(&pointing->experiment);
    pointing->hasExperiment = 0;
    pointing->isEndRequest = 0;
    pointing->body.pairedPointing = nullptr;
    pointing->body.pairedEvent = nullptr;
    pointing->hasDuration = !block->needEndRequest;
    // Has a meaning only while hasDuration is set; otherwise it is the difference of two unrelated
    // deltas.
    pointing->duration = bothDates ? end->date - start->date : end->delta - start->delta;
    IRPTRRequest_t* request = &pointing->body.ptrRequest;
    // The reset has to come before the pointing setters, because many of them write a field only
    // when its keyword is given and rely on the rest being in its initial state.
    PHResetRequest(request);
    // Absolute times exist only for a start given as a date. If the end is then an event, absStart
    // is known but the request has no duration.
    if (!start->isEvent) {
        request->absStart = start->date;
        request->hasDuration = bothDates;
        if (bothDates) {
            request->absEnd = end->date;
            request->duration = pointing->duration;
        }
    }
}

// Moves a point's start by offset and gives it its duration (none when hasDuration is 0).
void PHPlacePoint(IRTimelineEntry_t* point, double offset, int32_t hasDuration, double duration)
{
    if (point->timeType == IR_TIME_EVENT) {
        // An event has no time of its own yet, so the offset is added to its delta, with a missing
        // delta counting as 0.
        point->eventEntry->delta = (point->eventEntry->hasDelta ? point->eventEntry->delta : 0.0) + offset;
        point->eventEntry->hasDelta = 1;
    } else {
        point->timeEntry->time += offset;
    }
    IRPointingDef_t* pointing = point->pointingDef;
    IRPTRRequest_t* request = &pointing->body.ptrRequest;
    pointing->hasDuration = hasDuration;
    pointing->duration = hasDuration ? duration : 0.0;
    // For an event the request holds no absolute times, so there is nothing further to move.
    if (point->timeType == IR_TIME_EVENT) {
        return;
    }
    // The entry's time and the request's absolute start shift by the same offset, which keeps them
    // in step. The end is then recomputed from the moved start.
    request->absStart += offset;
    request->hasDuration = hasDuration;
    if (hasDuration) {
        request->duration = duration;
        request->absEnd = request->absStart + duration;
    }
}

int32_t PHPointMosaicType(int32_t i, int32_t count)
{
    if (count == 1) {
        return PH_MOSAIC_SINGLE;
    }
    // Three points give START, INTER and END, and two give START and END.
    return i == 0 ? PH_MOSAIC_START : i == count - 1 ? PH_MOSAIC_END : PH_MOSAIC_INTER;
}

// One request per mosaic point, each turned by its rotations and lasting until its slew.
void PHBuildMosaicPoints(IRFileLevel_t* level)
{
    const IRFDBlock_t* block = &level->fdBlock;
    IRTimelineEntry_t* entry = level->fdBlockEntry;
    const int32_t count = block->nrOfMosaicPoints;
    for (int32_t i = 0; i < count; i++) {
        const IRFDMosaicPoint_t* point = block->mosaicPoints[i];
        IRTimelineEntry_t* copy = nullptr;
        // Cloning needs an entry whose pointing and common fields are complete, as each point
        // inherits them. The entry itself isn't changed in the loop, so every clone starts from
        // the block's own start and offsets don't add up.
        PHCloneTimelineEntry(entry, &copy, 0);
        IRAppendToList(&level->fdBlockPoint, &level->nrOfFDBlockPoints, copy);
        IRPTRRequest_t* request = &copy->pointingDef->body.ptrRequest;
        request->pitch = point->rotY;
        request->yaw = point->rotX;
        // Points without a rotation skip the conversion and keep the plain nadir pointing.
        if (request->pitch != 0.0 || request->yaw != 0.0) {
            PHConvertPitchYaw(request);
        }
        request->mosaicType = PHPointMosaicType(i, count);
        request->mosaicPointNumber = i + 1;
        // Only a point followed by another gets a smooth slew. The last or single one keeps its
        // policy, which a later SLEW block or adjoining block may set.
        if (request->mosaicType == PH_MOSAIC_START || request->mosaicType == PH_MOSAIC_INTER) {
            request->slewPolicy = PH_SLEW_SMOOTH;
        }
        // Slew times count from the start of the block. If the first point slews from 100 to 130,
        // the second from 230 to 260 and the block lasts 360, the points start at 0, 130 and 260
        // and each lasts 100.
        const double offset = i == 0 ? 0.0 : block->mosaicPoints[i - 1]->slewEnd;
        if (i < count - 1) {
            PHPlacePoint(copy, offset, 1, point->slewStart - offset);
        } else {
            // The last point has no slew after it in the block and takes what is left of the
            // block's duration. If the block is closed by an END request there is no duration to
            // share out, and the point gets none.
            PHPlacePoint(copy, offset, entry->pointingDef->hasDuration, entry->pointingDef->duration - offset);
        }
    }
}

void PHBuildEndRequest(IRFileLevel_t* level)
{
    IRTimelineEntry_t* end = nullptr;
    PHCloneTimelineEntry(level->fdBlockEntry, &end, 0);
    // PHSetEntryTime frees the clone's time records, so the clone must own them and not share them
    // with the block's entry.
    PHSetEntryTime(end, &level->fdBlock.endTime, level);
    end->pointingDef->isEndRequest = 1;
    level->fdSecondRequest = end;
}

// Searches from the highest index down, so the request added last wins. Empty slots and entries
// without a pointing definition are passed over; the result is null when nothing is accepted.
IRTimelineEntry_t* PHLatestPointingRequest(int32_t (*accepts)(const IRTimelineEntry_t*))
{
    for (int32_t k = IRNrOfPointingRequests - 1; k >= 0; k--) {
        IRTimelineEntry_t* entry = IRPointingRequest[k];
        if (entry != nullptr && entry->pointingDef != nullptr && accepts(entry)) {
            return entry;
        }
    }
    return nullptr;
}

int32_t PHAnyRequest(const IRTimelineEntry_t*)
{
    return 1;
}

// An END request only closes a pointing, so a SLEW block has to look past it to the START request
// that carries the slew.
int32_t PHStartRequest(const IRTimelineEntry_t* entry)
{
    return entry->pointingDef->isEndRequest != 1;
}

// No slew is planned between a request and a block that starts where it ends.
void PHJoinAdjoiningRequest(const IRTimelineEntry_t* entry)
{
    // END requests count here, unlike in PHApplyFDSlew, because the time of an END request is
    // where the previous pointing stops.
    IRTimelineEntry_t* latest = PHLatestPointingRequest(PHAnyRequest);
    if (latest == nullptr) {
        return;
    }
    // t1 is the start of the new block and t0 the end of the latest request, both on the same
    // scale: file times, or deltas to one event.
    double t1 = 0.0;
    double t0 = 0.0;
    if (entry->timeType == IR_TIME_PLAIN && latest->timeType == IR_TIME_PLAIN) {
        t1 = entry->timeEntry->time;
        t0 = latest->timeEntry->time;
    } else if (entry->timeType == IR_TIME_EVENT && latest->timeType == IR_TIME_EVENT &&
               entry->eventEntry->resolveType == IR_RESOLVE_COUNTED &&
               latest->eventEntry->resolveType == IR_RESOLVE_COUNTED &&
               QUORCompareLabels(entry->eventEntry->eventLabel, latest->eventEntry->eventLabel) &&
               entry->eventEntry->count == latest->eventEntry->count) {
        t1 = entry->eventEntry->hasDelta ? entry->eventEntry->delta : 0.0;
        t0 = latest->eventEntry->hasDelta ? latest->eventEntry->delta : 0.0;
    } else {
        // A date and an event, or two different events, can't be compared before the events are
        // resolved, so the slew policy is left as it is.
        return;
    }
    if (latest->pointingDef->hasDuration) {
        t0 += latest->pointingDef->duration;
    }
    // A request at 500 lasting 100 ends at 600: a block at 600.05 adjoins it and removes the slew,
    // one at 600.2 doesn't.
    if (std::fabs(t1 - t0) < PH_ADJOINING_GAP) {
        latest->pointingDef->body.ptrRequest.slewPolicy = PH_SLEW_NO_SLEW;
    }
}

}  // namespace

void PHApplyFDSlew(const IRFDBlock_t* block)
{
    IRTimelineEntry_t* latest = PHLatestPointingRequest(PHStartRequest);
    // With no START request before it, the SLEW block has nothing to act on and is dropped without
    // an error.
    if (latest == nullptr) {
        return;
    }
    IRPTRRequest_t* request = &latest->pointingDef->body.ptrRequest;
    const IRFDValue_t* value = block->value;
    if (value[PH_FD_MOTION].defined) {
        request->slewPath = value[PH_FD_MOTION].intValue ? 1 : 2;
    }
    // The two flags choose a policy only if both are given. A fixed start with a free end slews at
    // once, a free start with a fixed end slews just before the next pointing, and both fixed,
    // both free or an incomplete pair give a smooth slew.
    const int32_t fixedTimes = value[PH_FD_INIT_TIME_FIXED].defined && value[PH_FD_FINAL_TIME_FIXED].defined;
    const int32_t initFixed = value[PH_FD_INIT_TIME_FIXED].intValue;
    const int32_t finalFixed = value[PH_FD_FINAL_TIME_FIXED].intValue;
    if (fixedTimes && initFixed && !finalFixed) {
        request->slewPolicy = PH_SLEW_IMMEDIATE;
    } else if (fixedTimes && !initFixed && finalFixed) {
        request->slewPolicy = PH_SLEW_BEFORE_NEXT;
    } else {
        request->slewPolicy = PH_SLEW_SMOOTH;
    }
    if (value[PH_FD_USED_ESTIMATOR].defined) {
        // In a SLEW block the estimator applies to the slew; in a pointing block the same keyword
        // sets pointingEstimator.
        request->slewEstimator = value[PH_FD_USED_ESTIMATOR].intValue;
    }
}

// Fills the block's entry and adds its points and END request to the level. The timing step comes
// first because it resets the request, and the cloning steps come after the setters. Returns 1, or
// 0 after reporting an error; by then the entry has been overwritten, but no points or END request
// exist.
int32_t PHBuildFDRequests(IRFileLevel_t* level, const PHFDFormat_t* format)
{
    IRFDBlock_t* block = &level->fdBlock;
    IRTimelineEntry_t* entry = level->fdBlockEntry;
    PHSetEntryTiming(entry, block, level);
    PHFDBuild_t build = {block, format, &entry->pointingDef->body.ptrRequest};
    PHSetPointingByType(&build);
    PHSetCommonFields(&build);
    if (build.request->pointingMode == PH_MODE_INERT && build.request->inertTarget == 2 &&
        build.request->rwZeroCrossingAllowed == PH_BOOLEAN_TRUE) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "RW zero crossing not allowed on Earth pointing");
        return 0;
    }
    if (block->type == PH_FD_MOSAIC) {
        PHBuildMosaicPoints(level);
    }
    // Not an alternative to the mosaic: a mosaic whose end isn't a fixed delay after its start
    // gets both its points and an END request.
    if (block->needEndRequest) {
        PHBuildEndRequest(level);
    }
    // The entry's own time serves for a mosaic too, since the first point starts at offset 0.
    PHJoinAdjoiningRequest(entry);
    return 1;
}
