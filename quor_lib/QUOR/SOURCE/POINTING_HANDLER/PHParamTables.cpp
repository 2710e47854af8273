/*
 * Holds the constant tables that describe the pointing parameters and their enumerations, with the
 * lookups over modes and labels. A mode label becomes a code from 1 to 13, the code becomes a
 * column from 0 to 9, and that column of a parameter row tells whether the mode allows the
 * parameter. Position carries meaning throughout: enumeration rows are indexed by the PH_ENUM_
 * constants and an enumeration value indexes its labels, so a row or label that is moved or
 * inserted needs the header's constants changed with it.
 */
#include "PHParamTables.h"

#include "QUORStringUtils.h"

// Mode columns: INERT, NADIR, TRACK, LIMB, SPECULAR, VELOCITY, THRUST, WARMUP, maintenance, CUSTOM.
#define PH_ALL {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}
// These masks fill the allowed member of a row. The position in a mask is the column from
// PHGetModeColumn, not the mode code: the final 0 here is column 9, which mode 13 reads.
#define PH_ALL_BUT_CUSTOM {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}
// Column 8 serves four modes, so its single 0 shuts out the codes 9 to 12 together. The two
// RW_ZERO_CRS rows use this mask.
#define PH_ALL_BUT_MAINT {1, 1, 1, 1, 1, 1, 1, 1, 0, 1}
// Column 7 is the last one allowed, which leaves out both the maintenance group and CUSTOM. The
// raster rows other than RASTER_PATH, the spiral rows and the derived pointing rows take this
// mask.
#define PH_INERT_TO_WARMUP {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}
// Differs from the mask above in column 7 alone and is used only by RASTER_PATH, so WARMUP allows
// the other raster parameters but not a path.
#define PH_INERT_TO_THRUST {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}
// Used by RA, DEC, the INERT_ components and GSEP_VERSION.
#define PH_INERT_ONLY {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}
#define PH_NADIR_ONLY {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}
// TRACK is mode 3 and therefore column 2. LONGITUDE and RADIUS belong to it alone, while LATITUDE
// and HEIGHT take the mask shared with LIMB.
#define PH_TRACK_ONLY {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}
#define PH_LIMB_ONLY {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}
// Serves the along and cross angles, the two distances and CROSS_TRACK_LM, which are rows 17 to
// 23.
#define PH_NADIR_TRACK {0, 1, 1, 0, 0, 0, 0, 0, 0, 0}
// POSITION_ANGLE is the one row with this mask; the OFFSET_ rows that follow it in the table are
// for NADIR alone.
#define PH_NADIR_LIMB {0, 1, 0, 1, 0, 0, 0, 0, 0, 0}
#define PH_TRACK_LIMB {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}
// Only OBJECT uses this mask. Column 1 is 0, so NADIR does not allow OBJECT although the modes on
// either side of it do.
#define PH_INERT_TRACK_LIMB {1, 0, 1, 1, 0, 0, 0, 0, 0, 0}

// Row, name, value type, enumeration, unit, allowing mode columns.
const PHParamDef_t PHParamDef[PH_NR_OF_PARAMS] = {
    {0, "DURATION", PH_TYPE_REAL_UNIT, 0, "seconds", PH_ALL},
    {1, "OBSERVATION", PH_TYPE_POSITIVE_INT, 0, "", PH_ALL},
    {2, "GROUP_TAG", PH_TYPE_IDENTIFIER, 0, "", PH_ALL},
    {3, "SCIENCE_CASE", PH_TYPE_INT, 0, "", PH_ALL},
    {4, "POINTING_AXIS", PH_TYPE_ENUMERATION, PH_ENUM_POINTING_AXIS, "", PH_ALL_BUT_CUSTOM},
    {5, "POINTING_AXIS_X", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {6, "POINTING_AXIS_Y", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {7, "POINTING_AXIS_Z", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {8, "POINTING_AXIS_RA", PH_TYPE_REAL_UNIT, 0, "degrees", PH_ALL_BUT_CUSTOM},
    {9, "POINTING_AXIS_DEC", PH_TYPE_REAL_UNIT, 0, "degrees", PH_ALL_BUT_CUSTOM},
    {10, "OBJECT_TO_BE_POINTED", PH_TYPE_IDENTIFIER, 0, "", PH_ALL_BUT_CUSTOM},
    {11, "UP_VECTOR_X", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {12, "UP_VECTOR_Y", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {13, "UP_VECTOR_Z", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {14, "REF_BODY", PH_TYPE_IDENTIFIER, 0, "", PH_ALL_BUT_CUSTOM},
    {15, "PITCH", PH_TYPE_REAL_UNIT, 0, "degrees", PH_ALL_BUT_CUSTOM},
    {16, "YAW", PH_TYPE_REAL_UNIT, 0, "degrees", PH_ALL_BUT_CUSTOM},
    {17, "ALONG_TRACK_ANGLE", PH_TYPE_REAL_UNIT, 0, "degrees", PH_NADIR_TRACK},
    {18, "CROSS_TRACK_ANGLE", PH_TYPE_REAL_UNIT, 0, "degrees", PH_NADIR_TRACK},
    {19, "ALONG_SC_ANGLE", PH_TYPE_REAL_UNIT, 0, "degrees", PH_NADIR_TRACK},
    {20, "CROSS_SC_ANGLE", PH_TYPE_REAL_UNIT, 0, "degrees", PH_NADIR_TRACK},
    {21, "ALONG_TRACK_DISTANCE", PH_TYPE_REAL_UNIT, 0, "meters", PH_NADIR_TRACK},
    {22, "CROSS_TRACK_DISTANCE", PH_TYPE_REAL_UNIT, 0, "meters", PH_NADIR_TRACK},
    {23, "CROSS_TRACK_LM", PH_TYPE_IDENTIFIER, 0, "", PH_NADIR_TRACK},
    {24, "ROLL_MODE", PH_TYPE_ENUMERATION, PH_ENUM_ROLL_MODE, "", PH_ALL_BUT_CUSTOM},
    {25, "REF_AXIS_X", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {26, "REF_AXIS_Y", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {27, "REF_AXIS_Z", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {28, "REF_OBJECT", PH_TYPE_IDENTIFIER, 0, "", PH_ALL_BUT_CUSTOM},
    {29, "ROLL_AXIS_RA", PH_TYPE_REAL_UNIT, 0, "degrees", PH_ALL_BUT_CUSTOM},
    {30, "ROLL_AXIS_DEC", PH_TYPE_REAL_UNIT, 0, "degrees", PH_ALL_BUT_CUSTOM},
    {31, "ROLL_AXIS_X", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {32, "ROLL_AXIS_Y", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {33, "ROLL_AXIS_Z", PH_TYPE_REAL, 0, "", PH_ALL_BUT_CUSTOM},
    {34, "ANGLE_X_EAST", PH_TYPE_REAL_UNIT, 0, "degrees", PH_TRACK_ONLY},
    {35, "GSEP_VERSION", PH_TYPE_INT_OR_DEFAULT, 0, "", PH_INERT_ONLY},
    {36, "INERTIALISE_OFFSET", PH_TYPE_REAL_UNIT, 0, "seconds", PH_INERT_TO_WARMUP},
    {37, "SLEW_POLICY", PH_TYPE_ENUMERATION, PH_ENUM_SLEW_POLICY, "", PH_ALL},
    {38, "SLEW_RATE", PH_TYPE_REAL_UNIT, 0, "degs/sec", PH_ALL},
    {39, "SLEW_ACC", PH_TYPE_REAL_UNIT, 0, "degs/sec2", PH_ALL},
    {40, "FRAME", PH_TYPE_ENUMERATION, PH_ENUM_REFERENCE_FRAME, "", PH_ALL},
    {41, "NORTH", PH_TYPE_ENUMERATION, PH_ENUM_BOOLEAN, "", PH_ALL_BUT_CUSTOM},
    {42, "FLAGCOMMS", PH_TYPE_ENUMERATION, PH_ENUM_BOOLEAN, "", PH_ALL_BUT_CUSTOM},
    {43, "HGA", PH_TYPE_ENUMERATION, PH_ENUM_HGA, "", PH_ALL_BUT_CUSTOM},
    {44, "ECLIPTIC", PH_TYPE_ENUMERATION, PH_ENUM_BOOLEAN, "", PH_ALL_BUT_CUSTOM},
    {45, "YDIR", PH_TYPE_ENUMERATION, PH_ENUM_DIRECTION, "", PH_ALL_BUT_CUSTOM},
    {46, "SLEW_PATH", PH_TYPE_ENUMERATION, PH_ENUM_SLEW_PATH, "", PH_ALL},
    {47, "PITCH_YAW_BEFORE_ROLL", PH_TYPE_ENUMERATION, PH_ENUM_BOOLEAN, "", PH_ALL_BUT_CUSTOM},
    {48, "MOSAIC_TYPE", PH_TYPE_ENUMERATION, PH_ENUM_MOSAIC_TYPE, "", PH_ALL_BUT_CUSTOM},
    {49, "NR_OF_MTL_COMMANDS", PH_TYPE_INT, 0, "", PH_ALL},
    {50, "THERMAL_CONDITION", PH_TYPE_ENUMERATION, PH_ENUM_THERMAL_CONDITION, "", PH_ALL},
    {51, "RA", PH_TYPE_REAL_UNIT, 0, "degrees", PH_INERT_ONLY},
    {52, "DEC", PH_TYPE_REAL_UNIT, 0, "degrees", PH_INERT_ONLY},
    {53, "INERT_X", PH_TYPE_REAL, 0, "", PH_INERT_ONLY},
    {54, "INERT_Y", PH_TYPE_REAL, 0, "", PH_INERT_ONLY},
    {55, "INERT_Z", PH_TYPE_REAL, 0, "", PH_INERT_ONLY},
    {56, "OBJECT", PH_TYPE_IDENTIFIER, 0, "", PH_INERT_TRACK_LIMB},
    {57, "POSITION_ANGLE", PH_TYPE_REAL_UNIT, 0, "degrees", PH_NADIR_LIMB},
    {58, "OFFSET_ANGLE", PH_TYPE_REAL_UNIT, 0, "degrees", PH_NADIR_ONLY},
    {59, "OFFSET_X", PH_TYPE_REAL_UNIT, 0, "meters", PH_NADIR_ONLY},
    {60, "OFFSET_Y", PH_TYPE_REAL_UNIT, 0, "meters", PH_NADIR_ONLY},
    {61, "OFFSET_Z", PH_TYPE_REAL_UNIT, 0, "meters", PH_NADIR_ONLY},
    {62, "LATITUDE", PH_TYPE_REAL_UNIT, 0, "degrees", PH_TRACK_LIMB},
    {63, "LONGITUDE", PH_TYPE_REAL_UNIT, 0, "degrees", PH_TRACK_ONLY},
    {64, "RADIUS", PH_TYPE_REAL_UNIT, 0, "meters", PH_TRACK_ONLY},
    {65, "HEIGHT", PH_TYPE_REAL_UNIT, 0, "meters", PH_TRACK_LIMB},
    {66, "NODE", PH_TYPE_ENUMERATION, PH_ENUM_NODE_TYPE, "", PH_LIMB_ONLY},
    {67, "LIMB_POSITION", PH_TYPE_ENUMERATION, PH_ENUM_LIMB_POSITION, "", PH_LIMB_ONLY},
    {68, "LIMB_ANGLE", PH_TYPE_REAL_UNIT, 0, "degrees", PH_LIMB_ONLY},
    {69, "ANGLE_TYPE", PH_TYPE_ENUMERATION, PH_ENUM_ANGLE_TYPE, "", PH_LIMB_ONLY},
    {70, "RASTER_WIDTH_POINTS", PH_TYPE_POSITIVE_INT, 0, "", PH_INERT_TO_WARMUP},
    {71, "RASTER_HEIGHT_POINTS", PH_TYPE_POSITIVE_INT, 0, "", PH_INERT_TO_WARMUP},
    {72, "RASTER_WIDTH_START", PH_TYPE_REAL_UNIT, 0, "", PH_INERT_TO_WARMUP},
    {73, "RASTER_HEIGHT_START", PH_TYPE_REAL_UNIT, 0, "", PH_INERT_TO_WARMUP},
    {74, "RASTER_WIDTH_DELTA", PH_TYPE_REAL_UNIT, 0, "", PH_INERT_TO_WARMUP},
    {75, "RASTER_HEIGHT_DELTA", PH_TYPE_REAL_UNIT, 0, "", PH_INERT_TO_WARMUP},
    {76, "RASTER_MODE", PH_TYPE_ENUMERATION, PH_ENUM_RASTER_MODE, "", PH_INERT_TO_WARMUP},
    {77, "RASTER_PATH", PH_TYPE_ENUMERATION, PH_ENUM_RASTER_PATH, "", PH_INERT_TO_THRUST},
    {78, "RASTER_SLEW_TIME", PH_TYPE_REAL_UNIT, 0, "seconds", PH_INERT_TO_WARMUP},
    {79, "RASTER_JUMP_TIME", PH_TYPE_REAL_UNIT, 0, "seconds", PH_INERT_TO_WARMUP},
    {80, "RASTER_OBSERVATION", PH_TYPE_STRING, 0, "", PH_INERT_TO_WARMUP},
    {81, "SPIRAL_RADIUS", PH_TYPE_REAL_UNIT, 0, "degrees", PH_INERT_TO_WARMUP},
    {82, "SPIRAL_SPACING", PH_TYPE_REAL_UNIT, 0, "degrees", PH_INERT_TO_WARMUP},
    {83, "SPIRAL_SLEW_RATE", PH_TYPE_REAL_UNIT, 0, "degs/sec", PH_INERT_TO_WARMUP},
    {84, "SPIRAL_ORIENTATION", PH_TYPE_ENUMERATION, PH_ENUM_ORIENTATION, "", PH_INERT_TO_WARMUP},
    {85, "DER_TREF_0", PH_TYPE_REAL_UNIT, 0, "seconds", PH_INERT_TO_WARMUP},
    {86, "DER_TREF_1", PH_TYPE_REAL_UNIT, 0, "seconds", PH_INERT_TO_WARMUP},
    {87, "DER_AXIS1_X", PH_TYPE_REAL, 0, "", PH_INERT_TO_WARMUP},
    {88, "DER_AXIS1_Y", PH_TYPE_REAL, 0, "", PH_INERT_TO_WARMUP},
    {89, "DER_AXIS1_Z", PH_TYPE_REAL, 0, "", PH_INERT_TO_WARMUP},
    {90, "DER_ANG1_START", PH_TYPE_REAL_UNIT, 0, "degrees", PH_INERT_TO_WARMUP},
    {91, "DER_ANG1_END", PH_TYPE_REAL_UNIT, 0, "degrees", PH_INERT_TO_WARMUP},
    {92, "DER_ANG1D_START", PH_TYPE_REAL_UNIT, 0, "degs/sec", PH_INERT_TO_WARMUP},
    {93, "DER_ANG1D_END", PH_TYPE_REAL_UNIT, 0, "degs/sec", PH_INERT_TO_WARMUP},
    {94, "DER_AXIS2_X", PH_TYPE_REAL, 0, "", PH_INERT_TO_WARMUP},
    {95, "DER_AXIS2_Y", PH_TYPE_REAL, 0, "", PH_INERT_TO_WARMUP},
    {96, "DER_AXIS2_Z", PH_TYPE_REAL, 0, "", PH_INERT_TO_WARMUP},
    {97, "DER_ANG2_START", PH_TYPE_REAL_UNIT, 0, "degrees", PH_INERT_TO_WARMUP},
    {98, "DER_ANG2_END", PH_TYPE_REAL_UNIT, 0, "degrees", PH_INERT_TO_WARMUP},
    {99, "DER_ANG2D_START", PH_TYPE_REAL_UNIT, 0, "degs/sec", PH_INERT_TO_WARMUP},
    {100, "DER_ANG2D_END", PH_TYPE_REAL_UNIT, 0, "degs/sec", PH_INERT_TO_WARMUP},
    {101, "DER_AXIS3_X", PH_TYPE_REAL, 0, "", PH_INERT_TO_WARMUP},
    {102, "DER_AXIS3_Y", PH_TYPE_REAL, 0, "", PH_INERT_TO_WARMUP},
    {103, "DER_AXIS3_Z", PH_TYPE_REAL, 0, "", PH_INERT_TO_WARMUP},
    {104, "DER_ANG3_START", PH_TYPE_REAL_UNIT, 0, "degrees", PH_INERT_TO_WARMUP},
    {105, "DER_ANG3_END", PH_TYPE_REAL_UNIT, 0, "degrees", PH_INERT_TO_WARMUP},
    {106, "DER_ANG3D_START", PH_TYPE_REAL_UNIT, 0, "degs/sec", PH_INERT_TO_WARMUP},
    {107, "DER_ANG3D_END", PH_TYPE_REAL_UNIT, 0, "degs/sec", PH_INERT_TO_WARMUP},
    {108, "RW_ZERO_CRS_ALLOWED", PH_TYPE_ENUMERATION, PH_ENUM_BOOLEAN, "", PH_ALL_BUT_MAINT},
    {109, "RW_ZERO_CRS_EXCEPTION", PH_TYPE_ENUMERATION, PH_ENUM_BOOLEAN, "", PH_ALL_BUT_MAINT},
};

// Row, name, number of labels, labels with their values.
const PHEnumDef_t PHEnumData[PH_NR_OF_ENUMS] = {
    {0, "pointing axis", 3, {{"Z", 0}, {"X", 1}, {"USER", 2}}},
    {1, "roll mode", 8,
     {{"POWER_OPTIMISED", 0}, {"ROLL_FIXED", 1}, {"ALIGN_ORBIT", 2}, {"ALIGN_CAMERA", 3}, {"ALIGN_X_EAST", 4},
      {"ALIGN_LIMB", 5}, {"PERP_OBJ_VEL", 6}, {"USER_ROLL", 7}}},
    {2, "slew policy", 4, {{"IMMEDIATE", 0}, {"SMOOTH", 1}, {"BEFORE_NEXT", 2}, {"NO_SLEW", 3}}},
    {3, "reference frame", 2, {{"EME", 0}, {"RST", 1}}},
    {4, "boolean", 3, {{"", 0}, {"FALSE", 1}, {"TRUE", 2}}},
    {5, "HGA", 3, {{"", 0}, {"HGA1", 1}, {"HGA2", 2}}},
    {6, "direction", 3, {{"", 0}, {"POSITIVE", 1}, {"NEGATIVE", 2}}},
    {7, "slew path", 4, {{"", 0}, {"MOTION1", 1}, {"MOTION2", 2}, {"COMPUTE", 3}}},
    {8, "mosaic type", 5, {{"", 0}, {"START", 1}, {"INTER", 2}, {"END", 3}, {"SINGLE", 4}}},
    {9, "node type", 2, {{"ASCENDING", 0}, {"DESCENDING", 1}}},
    {10, "limb position", 3, {{"NORTH", 0}, {"BRIGHT_LIMB", 1}, {"DARK_LIMB", 2}}},
    {11, "angle type", 2, {{"SUN", 0}, {"POLE", 1}}},
    {12, "raster mode", 4, {{"PITCH_YAW", 0}, {"OFF_TRACK_ANGLES", 1}, {"OFF_SC_ANGLES", 2}, {"OFF_TRACK_DISTANCE", 3}}},
    {13, "raster path", 4,
     {{"WIDTH_HEIGHT", 0}, {"HEIGHT_WIDTH", 1}, {"WIDTH_JUMP_HEIGHT", 2}, {"HEIGHT_JUMP_WIDTH", 3}}},
    {14, "orientation", 2, {{"CLOCKWISE", 0}, {"COUNTER_CLOCKWISE", 1}}},
    {15, "thermal condition", 4, {{"", 0}, {"HOT", 1}, {"COOL", 2}, {"PIL", 3}}},
};

namespace {

// The element at index i is the label of mode code i + 1, so the order must follow the PH_MODE_
// constants. With fewer labels than PH_NR_OF_MODES the last elements would be null pointers, which
// the search below would pass on to the comparison. Unlike the table columns, the four maintenance
// modes each have a label of their own here.
const char* const PH_MODE_LABEL[PH_NR_OF_MODES] = {
    "INERT",  "NADIR", "TRACK",   "LIMB",    "SPECULAR", "VELOCITY", "THRUST",
    "WARMUP", "MAINT", "MNT_WOL", "MNT_OCM", "MNT_SA",   "CUSTOM",
};

}  // namespace

const char* PHGetPointingModeLabel(int32_t mode)
{
    // The range is tested before the array is read: code 0 yields "INVALID" instead of reaching
    // for element -1, and code 13 reads element 12, "CUSTOM". The result points to constant text,
    // which the caller must not free or change.
    return mode >= 1 && mode <= PH_NR_OF_MODES ? PH_MODE_LABEL[mode - 1] : "INVALID";
}

// Searches the labels in code order and returns the first match, a code that
// PHGetPointingModeLabel turns back into the same mode's label.
int32_t PHFindPointingMode(const char* label)
{
    for (int32_t mode = 1; mode <= PH_NR_OF_MODES; mode++) {
        if (QUORCompareLabels(label, PH_MODE_LABEL[mode - 1])) {
            return mode;
        }
    }
    // Codes start at 1, which leaves 0 free to mean that no label matched. Callers have to test
    // for it before they ask for a column, because PHGetModeColumn would turn 0 into -1.
    return 0;
}

// Folds the 13 codes into 10 columns: 1 to 8 become 0 to 7, 9 to 12 all become 8, and 13 becomes
// 9. The code is not checked, so it must already be a valid one.
int32_t PHGetModeColumn(int32_t mode)
{
    // CUSTOM has to be tested first. Its code 13 also satisfies the maintenance comparison below
    // and would otherwise get column 8.
    if (mode == PH_MODE_CUSTOM) {
        return 9;
    }
    return mode >= PH_MODE_MAINT ? 8 : mode - 1;
}

// Only value is checked against the table; enumIndex must be one of the PH_ENUM_ constants, 0 to
// 15. For PH_ENUM_BOOLEAN the value 2 gives "TRUE", 0 gives "NONE" and 3 gives "UNKNOWN".
const char* PHGetEnumLabel(int32_t enumIndex, int32_t value)
{
    const PHEnumDef_t* enumeration = &PHEnumData[enumIndex];
    // The limit is the row's own count, not PH_MAX_ENUM_ITEMS. Unused slots of a row are filled
    // with zeros, so without this test a value past the count could come out as "NONE" instead of
    // "UNKNOWN".
    if (value < 0 || value >= enumeration->count) {
        return "UNKNOWN";
    }
    // The value serves directly as an index, without a search through the items. This works
    // because each enumeration numbers its labels from 0 without gaps, and a new label must keep
    // to that.
    const char* label = enumeration->items[value].label;
    // "NONE" is supplied here for display and is not a label of any enumeration in the table.
    return label[0] != '\0' ? label : "NONE";
}

// The enumeration is fixed, so the caller passes just the value: 1 gives "HOT", 3 gives "PIL", 0
// gives "NONE" and 4 gives "UNKNOWN".
const char* PHGetEnumLabelPriv(int32_t value)
{
    return PHGetEnumLabel(PH_ENUM_THERMAL_CONDITION, value);
}
