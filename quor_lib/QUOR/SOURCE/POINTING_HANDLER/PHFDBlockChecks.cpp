// The parameter checks of a closed flight-dynamics block: the keywords each pointing type
// requires and allows, the INERTIAL and SLEW combinations, THERMAL_CONDITION, and derived
// pointing with the missions and types that take it.
#include <cstdint>
#include <initializer_list>

#include "IRErrorHandler.h"
#include "PHFDBlock.h"
#include "PointingHandler.h"

namespace {

// One bit for each keyword slot. The enum has 58 slots, so a set fits into 64 bits; beyond 64
// keywords this type would no longer do.
typedef uint64_t PHFDKeywordSet_t;

constexpr PHFDKeywordSet_t PHKeys(std::initializer_list<int32_t> keywords)
{
    PHFDKeywordSet_t set = 0;
    for (int32_t keyword : keywords) {
        // The 1 is widened before the shift because slots go beyond 31: PH_FD_LAT is slot 41,
        // which a 32-bit shift could not reach.
        set |= PHFDKeywordSet_t{1} << keyword;
    }
    return set;
}

// The keywords that the type table decides on.
const PHFDKeywordSet_t PH_FD_TESTED =
    PHKeys({PH_FD_NORTH, PH_FD_FLAGCOMMS, PH_FD_TARGETDIR, PH_FD_BODYDIR, PH_FD_XAXIS, PH_FD_YAXIS, PH_FD_ZAXIS,
            PH_FD_ANGLE, PH_FD_ANG_X_EAST, PH_FD_RADIUS, PH_FD_OBJECT, PH_FD_SECOND_AXIS, PH_FD_OFFSET_CA,
            PH_FD_INIT_TIME_FIXED, PH_FD_FINAL_TIME_FIXED, PH_FD_MOTION, PH_FD_HGA, PH_FD_ECLIPTIC,
            PH_FD_PARAMETER_SET, PH_FD_LOS, PH_FD_BODY, PH_FD_AXIS, PH_FD_AXIS_ALONG_NORMAL, PH_FD_SLIT_AXIS,
            PH_FD_LAT, PH_FD_LON, PH_FD_HEI, PH_FD_YDIR, PH_FD_ID, PH_FD_EAST_WEST, PH_FD_ACROSS_OFFSET,
            PH_FD_ALONG_OFFSET, PH_FD_RA, PH_FD_DEC});

// A type's required and optional keywords, with what the Skua format adds.
typedef struct PHFDTypeRow_t {
    // Keywords that must all be given; they count as allowed too and need not be repeated among
    // the optional ones.
    PHFDKeywordSet_t required;
    PHFDKeywordSet_t optional;
    // Text for the Expected parameters message. It is written by hand and not derived from the
    // sets, so both must be changed together.
    const char* expected;
    PHFDKeywordSet_t skuaOptional;
    // Null means that the Skua format changes nothing for the type, and skuaOptional is then not
    // looked at.
    const char* skuaExpected;
} PHFDTypeRow_t;

const char* const PH_NONE = "<none>";
const char* const PH_LIMB_ANGLE_TEXT = "[POINTING_AXIS] ANGLE [AXIS_ALONG_NORMAL] [HEIGHT]";
const char* const PH_SPOT_TEXT = "[POINTING_AXIS] [YDIR] LONGITUDE LATITUDE [HEIGHT]";

// Indexed by pointing type, so the rows must stand in the order of PHFDType_t; a type inserted in
// the enum needs its row at the same place. Only SPOT and SPECULAR have Skua additions.
const PHFDTypeRow_t PH_FD_TYPE_ROWS[PH_FD_NR_OF_TYPES] = {
    {0, PHKeys({PH_FD_NORTH, PH_FD_AXIS, PH_FD_YDIR, PH_FD_ACROSS_OFFSET, PH_FD_ALONG_OFFSET}),
     "[NORTH] [AXIS] [YDIR] [ACROSS_OFFSET] [ALONG_OFFSET]", 0, nullptr},
    {0, PHKeys({PH_FD_LOS}), "[LOS]", 0, nullptr},
    {0, 0, PH_NONE, 0, nullptr},
    {0, PHKeys({PH_FD_AXIS, PH_FD_YDIR}), "[AXIS] [YDIR]", 0, nullptr},
    {0, PHKeys({PH_FD_NORTH}), "[NORTH]", 0, nullptr},
    {0, PHKeys({PH_FD_NORTH, PH_FD_AXIS, PH_FD_YDIR, PH_FD_HGA, PH_FD_ECLIPTIC, PH_FD_PARAMETER_SET}),
     "[NORTH] [FLAGCOMMS] [AXIS] [YDIR] [HGA] [ECLIPTIC] [PARAMETER_SET]", 0, nullptr},
    {0,
     PHKeys({PH_FD_TARGETDIR, PH_FD_RA, PH_FD_DEC, PH_FD_BODYDIR, PH_FD_AXIS, PH_FD_XAXIS, PH_FD_YAXIS, PH_FD_ZAXIS,
             PH_FD_YDIR}),
     "[TARGETDIR] [RA DEC] [BODYDIR] [AXIS] [XAXIS YAXIS ZAXIS] [YDIR]", 0, nullptr},
    {PHKeys({PH_FD_ANGLE}), PHKeys({PH_FD_NORTH}), "[NORTH] ANGLE", 0, nullptr},
    {PHKeys({PH_FD_ANGLE}), PHKeys({PH_FD_NORTH}), "[NORTH] ANGLE", 0, nullptr},
    {PHKeys({PH_FD_LAT, PH_FD_LON}), PHKeys({PH_FD_AXIS, PH_FD_YDIR, PH_FD_HEI}), "[AXIS] [YDIR] LON LAT [HEI]", 0,
     nullptr},
    {PHKeys({PH_FD_ANG_X_EAST, PH_FD_LAT, PH_FD_LON}), PHKeys({PH_FD_HEI}), "ANG_X_EAST LONGITUDE LATITUDE [HEIGHT]",
     PHKeys({PH_FD_AXIS, PH_FD_SLIT_AXIS}), "[POINTING_AXIS] ANG_X_EAST [SLIT_AXIS] LONGITUDE LATITUDE [HEIGHT]"},
    {PHKeys({PH_FD_LAT, PH_FD_LON}), PHKeys({PH_FD_AXIS, PH_FD_YDIR, PH_FD_HEI}), PH_SPOT_TEXT, 0, nullptr},
    {0, 0, PH_NONE, PHKeys({PH_FD_AXIS, PH_FD_YDIR}), "[POINTING_AXIS] [YDIR]"},
    {PHKeys({PH_FD_LAT, PH_FD_EAST_WEST}), PHKeys({PH_FD_AXIS, PH_FD_YDIR}), "[AXIS] [YDIR] LAT EAST_WEST", 0,
     nullptr},
    {PHKeys({PH_FD_ANGLE}), PHKeys({PH_FD_AXIS, PH_FD_AXIS_ALONG_NORMAL, PH_FD_HEI}), PH_LIMB_ANGLE_TEXT, 0, nullptr},
    {PHKeys({PH_FD_ANGLE}), PHKeys({PH_FD_AXIS, PH_FD_AXIS_ALONG_NORMAL, PH_FD_HEI}), PH_LIMB_ANGLE_TEXT, 0, nullptr},
    {PHKeys({PH_FD_OBJECT}), PHKeys({PH_FD_AXIS, PH_FD_SECOND_AXIS, PH_FD_OFFSET_CA}),
     "[POINTING_AXIS] OBJECT [SECOND_AXIS] [OFFSET_CA]", 0, nullptr},
    {PHKeys({PH_FD_OBJECT}), PHKeys({PH_FD_AXIS, PH_FD_YDIR}), "[POINTING_AXIS] OBJECT [YDIR]", 0, nullptr},
    {PHKeys({PH_FD_RADIUS, PH_FD_LAT, PH_FD_LON}), PHKeys({PH_FD_NORTH, PH_FD_HEI}),
     "(NORTH) LONGITUDE LATITUDE RADIUS (...)", 0, nullptr},
    {PHKeys({PH_FD_ID}), PHKeys({PH_FD_AXIS, PH_FD_YDIR}), "[AXIS] [YDIR] ID", 0, nullptr},
    {PHKeys({PH_FD_BODY}), PHKeys({PH_FD_AXIS, PH_FD_YDIR}), "[POINTING_AXIS] [YDIR] BODY", 0, nullptr},
    {0, PHKeys({PH_FD_NORTH}), "[NORTH]", 0, nullptr},
    {0, PHKeys({PH_FD_INIT_TIME_FIXED, PH_FD_FINAL_TIME_FIXED, PH_FD_MOTION}),
     "[INIT_TIME_FIXED FINAL_TIME_FIXED] [MOTION]", 0, nullptr},
    {0, 0, PH_NONE, 0, nullptr},
    {0, 0, PH_NONE, 0, nullptr},
    {0, 0, PH_NONE, 0, nullptr},
    {0, 0, PH_NONE, 0, nullptr},
    {0, 0, PH_NONE, 0, nullptr},
    {0, 0, PH_NONE, 0, nullptr},
    {0, 0, PH_NONE, 0, nullptr},
};

int32_t PHDefined(const IRFDBlock_t* block, int32_t keyword)
{
    return block->value[keyword].defined;
}

// Collects all given keywords, including those the type table does not decide on, so callers mask
// the set with PH_FD_TESTED where that matters.
PHFDKeywordSet_t PHGivenKeywords(const IRFDBlock_t* block)
{
    PHFDKeywordSet_t given = 0;
    for (int32_t keyword = 0; keyword < PH_FD_NR_OF_KEYWORDS; keyword++) {
        if (PHDefined(block, keyword)) {
            given |= PHFDKeywordSet_t{1} << keyword;
        }
    }
    return given;
}

// Reports the Error first and then the Info that explains it, if there is one. The result is 0 so
// that a check can return it directly.
int32_t PHRefuseBlock(const char* error, const char* info)
{
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, error);
    if (info != nullptr) {
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    return 0;
}

// Checks in one test that nothing outside the allowed set was given and that nothing required is
// absent. The block's type must be a valid PHFDType_t, as it indexes the table.
int32_t PHCheckTypeRow(const IRFDBlock_t* block, const PHFDFormat_t* format)
{
    const PHFDTypeRow_t* row = &PH_FD_TYPE_ROWS[block->type];
    PHFDKeywordSet_t allowed = row->required | row->optional;
    const char* expected = row->expected;
    // For example, a SPOT block with AXIS, ANG_X_EAST, LAT and LON passes in the Skua format but
    // is refused otherwise, because AXIS is only in the Skua set.
    if (format->skua && row->skuaExpected != nullptr) {
        allowed |= row->skuaOptional;
        expected = row->skuaExpected;
    }
    // FLAGCOMMS stands in no row of the table: EARTH takes it in all formats, the other types only
    // when the mission format and its setting permit it.
    if (block->type == PH_FD_EARTH || (format->mission && format->flagComms)) {
        allowed |= PHKeys({PH_FD_FLAGCOMMS});
    }
    const PHFDKeywordSet_t given = PHGivenKeywords(block);
    // Relies on SLEW, MAINTENANCE, MAINT_WOL, MAINT_OCM and MAINT_SA being neighbours in the enum;
    // a type inserted between them would be included. RW_ZERO_CROSSING is not among the tested
    // keywords, so it needs this test of its own.
    const int32_t noZeroCrossing = block->type >= PH_FD_SLEW && block->type <= PH_FD_MAINT_SA;
    // Masking with the tested set lets keywords such as TBEG or TREF_0 pass here. A LANDER block
    // with RADIUS and LAT but no LON fails on the second condition, since not all required bits
    // are present.
    if ((given & PH_FD_TESTED & ~allowed) != 0 || (given & row->required) != row->required ||
        (noZeroCrossing && PHDefined(block, PH_FD_RW_ZERO_CROSSING))) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid parameters for pointing type %s",
                            PHFDTypeName(block->type));
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Expected parameters: %s", expected);
        return 0;
    }
    return 1;
}

// The type row lists the direction and axis keywords of INERTIAL as optional, so their
// combinations are judged here: a direction is given either by TARGETDIR or by RA with DEC.
int32_t PHCheckInertial(const IRFDBlock_t* block)
{
    const int32_t ra = PHDefined(block, PH_FD_RA);
    const int32_t dec = PHDefined(block, PH_FD_DEC);
    const char* inconsistent = "Inconsistent INERTIAL pointing parameters";
    // RA alone gets the message that both are needed, while a block with none of the three gets
    // the message that names the alternatives.
    if (!PHDefined(block, PH_FD_TARGETDIR) && !(ra && dec)) {
        return PHRefuseBlock(inconsistent, ra || dec ? "RA and DEC shall both be defined"
                                                     : "Either RA and DEC or TARGETDIR shall be given");
    }
    // Even one of RA and DEC is refused next to TARGETDIR, as the direction would then be given
    // twice.
    if (PHDefined(block, PH_FD_TARGETDIR) && (ra || dec)) {
        return PHRefuseBlock(inconsistent, "RA and DEC not allowed with TARGETDIR");
    }
    if (PHDefined(block, PH_FD_BODYDIR) && PHDefined(block, PH_FD_AXIS)) {
        return PHRefuseBlock(inconsistent, "AXIS not allowed with BODYDIR");
    }
    // The sum counts the given axes, which relies on the defined flags being 0 or 1. No axis or
    // all three pass; one or two are refused.
    const int32_t axes = PHDefined(block, PH_FD_XAXIS) + PHDefined(block, PH_FD_YAXIS) + PHDefined(block, PH_FD_ZAXIS);
    if (axes != 0 && axes != 3) {
        return PHRefuseBlock("Inconsistent INERTIAL pointing XYZ-axes", "XAXIS YAXIS ZAXIS must all be given");
    }
    return 1;
}

// Looks at count neighbouring slots from first on, so it depends on the angle keywords being
// consecutive in the enum, four for each rotation axis.
int32_t PHAnyDerivedAngle(const IRFDBlock_t* block, int32_t first, int32_t count)
{
    for (int32_t keyword = first; keyword < first + count; keyword++) {
        if (PHDefined(block, keyword)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

// One reference time, derived axis or angle keyword is enough. PHCheckFDParameters uses this to
// decide whether the derived pointing rules apply at all.
int32_t PHHasFDDerivedPointing(const IRFDBlock_t* block)
{
    return PHDefined(block, PH_FD_TREF_0) || PHDefined(block, PH_FD_TREF_1) || PHDefined(block, PH_FD_AXIS1) ||
           PHDefined(block, PH_FD_AXIS2) || PHDefined(block, PH_FD_AXIS3) ||
           PHAnyDerivedAngle(block, PH_FD_ANG1_START, 12);
}

namespace {

// SLEW and EARTH are refused in both formats, MAINTENANCE depends on ruffOnly, and the longer
// group is refused in the Skua format only. The lists in the Infos of PHCheckDerivedPointing are
// separate texts and must follow changes made here.
int32_t PHRefusesDerivedType(int32_t type, const PHFDFormat_t* format)
{
    switch (type) {
    case PH_FD_SLEW:
    case PH_FD_EARTH:
        return 1;
    case PH_FD_MAINTENANCE:
        return format->ruffOnly;
    case PH_FD_NADIR:
    case PH_FD_NADIR_POW:
    case PH_FD_ALONG_TRACK:
    case PH_FD_ACROSS_TRACK:
    case PH_FD_MAINT_WOL:
    case PH_FD_MAINT_OCM:
    case PH_FD_MAINT_SA:
    case PH_FD_CUSTOM:
    case PH_FD_MOSAIC:
        return format->skua;
    default:
        return 0;
    }
}

// Judges the keywords among themselves first, then the mission and then the type, and stops at the
// first refusal, so the order decides which message the user sees.
int32_t PHCheckDerivedPointing(const IRFDBlock_t* block, const PHFDFormat_t* format)
{
    static const char* const axisErrors[] = {"Derived AXIS1 not allowed on request",
                                             "Derived AXIS2 not allowed on request",
                                             "Derived AXIS3 not allowed on request"};
    static const char* const axisInfos[] = {"No derived ANG1 rotation parameters found",
                                            "No derived ANG2 rotation parameters found",
                                            "No derived ANG3 rotation parameters found"};
    const int32_t tref0 = PHDefined(block, PH_FD_TREF_0);
    const int32_t tref1 = PHDefined(block, PH_FD_TREF_1);
    // The times must strictly increase; equal times are refused as well. With only one of them
    // given there is nothing to compare.
    if (tref0 && tref1 && block->value[PH_FD_TREF_1].value[0] <= block->value[PH_FD_TREF_0].value[0]) {
        return PHRefuseBlock("TREF_1 less than or equal to TREF_0", nullptr);
    }
    // Reference times need at least one of the twelve angle keywords, whichever axis it belongs
    // to.
    if ((tref0 || tref1) && !PHAnyDerivedAngle(block, PH_FD_ANG1_START, 12)) {
        return PHRefuseBlock("TREF_0 and TREF_1 not allowed on request", "No derived pointing rotation parameters found");
    }
    for (int32_t axis = 0; axis < 3; axis++) {
        // A derived axis needs an angle of its own group. For AXIS2 the index is 1, so the four
        // slots from PH_FD_ANG1_START + 4 are searched, and angles given for axis 1 do not help.
        if (PHDefined(block, PH_FD_AXIS1 + axis) && !PHAnyDerivedAngle(block, PH_FD_ANG1_START + 4 * axis, 4)) {
            return PHRefuseBlock(axisErrors[axis], axisInfos[axis]);
        }
    }
    if (!format->mission) {
        return PHRefuseBlock("Invalid use of derived pointing parameters", "Only allowed on missions RUFF and SKUA");
    }
    if (PHRefusesDerivedType(block->type, format)) {
        // The result is not returned at once because the list of refused types still has to follow
        // as further Infos.
        PHRefuseBlock("Derived pointing parameters not allowed here", "Derived pointing not allowed on:");
        if (format->skua) {
            IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "SLEW EARTH MAINT_WOL MAINT_OCM MAINT_SA");
            IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "NADIR ACROSS ALONG NADIR_POW MOSAIC CUSTOM");
        } else {
            IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "SLEW EARTH MAINTENANCE");
        }
        return 0;
    }
    return 1;
}

}  // namespace

// Needs no pointing type, so it can also be asked of a block whose type is not known.
int32_t PHAnyFDTypedKeyword(const IRFDBlock_t* block)
{
    return (PHGivenKeywords(block) & PH_FD_TESTED) != 0;
}

int32_t PHCheckFDParameters(const IRFDBlock_t* block, const PHFDFormat_t* format)
{
    // MOSAIC skips the row check, so its empty table row refuses nothing here. CUSTOM and
    // RADIO_SCIENCE have empty rows too but are checked, so tested keywords on them are refused
    // unless FLAGCOMMS is permitted.
    if (block->type != PH_FD_MOSAIC && !PHCheckTypeRow(block, format)) {
        return 0;
    }
    if (block->type == PH_FD_INERTIAL && !PHCheckInertial(block)) {
        return 0;
    }
    // The row of SLEW allows both flags as optional and cannot express that they belong together,
    // so one without the other is caught here.
    if (block->type == PH_FD_SLEW &&
        PHDefined(block, PH_FD_INIT_TIME_FIXED) != PHDefined(block, PH_FD_FINAL_TIME_FIXED)) {
        return PHRefuseBlock("Inconsistent SLEW pointing time fixed flags", "INIT/FINAL_TIME_FIXED must both be given");
    }
    // THERMAL_CONDITION is not among the tested keywords, so the type row lets it through and its
    // mission and type limits are applied here.
    if (PHDefined(block, PH_FD_THERMAL_CONDITION)) {
        if (!format->skua) {
            return PHRefuseBlock("THERMAL_CONDITION only allowed for mission SKUA", nullptr);
        }
        if (block->type == PH_FD_SLEW) {
            return PHRefuseBlock("THERMAL_CONDITION not allowed on SLEW pointing", nullptr);
        }
    }
    // A block without derived pointing keywords passes without a look at the mission or type rules
    // for them.
    return !PHHasFDDerivedPointing(block) || PHCheckDerivedPointing(block, format);
}
