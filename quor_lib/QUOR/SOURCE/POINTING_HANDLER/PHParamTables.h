// The two fixed tables of the pointing request syntax: the 110 pointing parameters with their
// value types, units and the pointing modes that allow them, and the 16 enumerations that their
// enumeration values come from; beside them the 13 pointing modes and the value record that
// holds one parameter while a request is read or listed.
#ifndef PH_PARAM_TABLES_H
#define PH_PARAM_TABLES_H

#include <cstdint>

struct DRParamValue_t;

#define PH_LABEL_LENGTH 40

// Pointing modes (pointingMode of IRPTRRequest_t).
#define PH_MODE_INERT 1
#define PH_MODE_NADIR 2
#define PH_MODE_TRACK 3
#define PH_MODE_LIMB 4
#define PH_MODE_SPECULAR 5
#define PH_MODE_VELOCITY 6
#define PH_MODE_THRUST 7
#define PH_MODE_WARMUP 8
#define PH_MODE_MAINT 9
#define PH_MODE_MNT_WOL 10
#define PH_MODE_MNT_OCM 11
#define PH_MODE_MNT_SA 12
#define PH_MODE_CUSTOM 13
#define PH_NR_OF_MODES 13

// Mode columns of the parameter table: one per mode up to WARMUP, one for the maintenance
// group (MAINT to MNT_SA) and one for CUSTOM.
#define PH_NR_OF_MODE_COLUMNS 10

// Value types of the parameter table.
#define PH_TYPE_IDENTIFIER 0
#define PH_TYPE_ENUMERATION 1
#define PH_TYPE_REAL 2
#define PH_TYPE_REAL_UNIT 3
#define PH_TYPE_STRING 4
#define PH_TYPE_POSITIVE_INT 5
#define PH_TYPE_INT 6
#define PH_TYPE_INT_OR_DEFAULT 7  // the label DEFAULT stands for -1

// Parameter rows.
#define PH_PAR_DURATION 0
#define PH_PAR_OBSERVATION 1
#define PH_PAR_GROUP_TAG 2
#define PH_PAR_SCIENCE_CASE 3
#define PH_PAR_POINTING_AXIS 4
#define PH_PAR_POINTING_AXIS_X 5
#define PH_PAR_POINTING_AXIS_Y 6
#define PH_PAR_POINTING_AXIS_Z 7
#define PH_PAR_POINTING_AXIS_RA 8
#define PH_PAR_POINTING_AXIS_DEC 9
#define PH_PAR_OBJECT_TO_BE_POINTED 10
#define PH_PAR_UP_VECTOR_X 11
#define PH_PAR_UP_VECTOR_Y 12
#define PH_PAR_UP_VECTOR_Z 13
#define PH_PAR_REF_BODY 14
#define PH_PAR_PITCH 15
#define PH_PAR_YAW 16
#define PH_PAR_ALONG_TRACK_ANGLE 17
#define PH_PAR_CROSS_TRACK_ANGLE 18
#define PH_PAR_ALONG_SC_ANGLE 19
#define PH_PAR_CROSS_SC_ANGLE 20
#define PH_PAR_ALONG_TRACK_DISTANCE 21
#define PH_PAR_CROSS_TRACK_DISTANCE 22
#define PH_PAR_CROSS_TRACK_LM 23
#define PH_PAR_ROLL_MODE 24
#define PH_PAR_REF_AXIS_X 25
#define PH_PAR_REF_AXIS_Y 26
#define PH_PAR_REF_AXIS_Z 27
#define PH_PAR_REF_OBJECT 28
#define PH_PAR_ROLL_AXIS_RA 29
#define PH_PAR_ROLL_AXIS_DEC 30
#define PH_PAR_ROLL_AXIS_X 31
#define PH_PAR_ROLL_AXIS_Y 32
#define PH_PAR_ROLL_AXIS_Z 33
#define PH_PAR_ANGLE_X_EAST 34
#define PH_PAR_GSEP_VERSION 35
#define PH_PAR_INERTIALISE_OFFSET 36
#define PH_PAR_SLEW_POLICY 37
#define PH_PAR_SLEW_RATE 38
#define PH_PAR_SLEW_ACC 39
#define PH_PAR_FRAME 40
#define PH_PAR_NORTH 41
#define PH_PAR_FLAGCOMMS 42
#define PH_PAR_HGA 43
#define PH_PAR_ECLIPTIC 44
#define PH_PAR_YDIR 45
#define PH_PAR_SLEW_PATH 46
#define PH_PAR_PITCH_YAW_BEFORE_ROLL 47
#define PH_PAR_MOSAIC_TYPE 48
#define PH_PAR_NR_OF_MTL_COMMANDS 49
#define PH_PAR_THERMAL_CONDITION 50
#define PH_PAR_RA 51
#define PH_PAR_DEC 52
#define PH_PAR_INERT_X 53
#define PH_PAR_INERT_Y 54
#define PH_PAR_INERT_Z 55
#define PH_PAR_OBJECT 56
#define PH_PAR_POSITION_ANGLE 57
#define PH_PAR_OFFSET_ANGLE 58
#define PH_PAR_OFFSET_X 59
#define PH_PAR_OFFSET_Y 60
#define PH_PAR_OFFSET_Z 61
#define PH_PAR_LATITUDE 62
#define PH_PAR_LONGITUDE 63
#define PH_PAR_RADIUS 64
#define PH_PAR_HEIGHT 65
#define PH_PAR_NODE 66
#define PH_PAR_LIMB_POSITION 67
#define PH_PAR_LIMB_ANGLE 68
#define PH_PAR_ANGLE_TYPE 69
#define PH_PAR_RASTER_WIDTH_POINTS 70
#define PH_PAR_RASTER_HEIGHT_POINTS 71
#define PH_PAR_RASTER_WIDTH_START 72
#define PH_PAR_RASTER_HEIGHT_START 73
#define PH_PAR_RASTER_WIDTH_DELTA 74
#define PH_PAR_RASTER_HEIGHT_DELTA 75
#define PH_PAR_RASTER_MODE 76
#define PH_PAR_RASTER_PATH 77
#define PH_PAR_RASTER_SLEW_TIME 78
#define PH_PAR_RASTER_JUMP_TIME 79
#define PH_PAR_RASTER_OBSERVATION 80
#define PH_PAR_SPIRAL_RADIUS 81
#define PH_PAR_SPIRAL_SPACING 82
#define PH_PAR_SPIRAL_SLEW_RATE 83
#define PH_PAR_SPIRAL_ORIENTATION 84
#define PH_PAR_DER_TREF_0 85
#define PH_PAR_DER_TREF_1 86
#define PH_PAR_DER_AXIS1_X 87
#define PH_PAR_DER_ANG1_START 90
#define PH_PAR_DER_ANG3D_END 107  // the last derived pointing row
#define PH_PAR_RW_ZERO_CRS_ALLOWED 108
#define PH_PAR_RW_ZERO_CRS_EXCEPTION 109
#define PH_NR_OF_PARAMS 110

// Derived pointing: axis n (0 to 2) has its three components from PH_PAR_DER_AXIS1_X + 7n on
// and its four angle parameters (start, end, start rate, end rate) right after them.
#define PH_DER_AXIS_ROWS 7

// Enumerations.
#define PH_ENUM_POINTING_AXIS 0
#define PH_ENUM_ROLL_MODE 1
#define PH_ENUM_SLEW_POLICY 2
#define PH_ENUM_REFERENCE_FRAME 3
#define PH_ENUM_BOOLEAN 4
#define PH_ENUM_HGA 5
#define PH_ENUM_DIRECTION 6
#define PH_ENUM_SLEW_PATH 7
#define PH_ENUM_MOSAIC_TYPE 8
#define PH_ENUM_NODE_TYPE 9
#define PH_ENUM_LIMB_POSITION 10
#define PH_ENUM_ANGLE_TYPE 11
#define PH_ENUM_RASTER_MODE 12
#define PH_ENUM_RASTER_PATH 13
#define PH_ENUM_ORIENTATION 14
#define PH_ENUM_THERMAL_CONDITION 15
#define PH_NR_OF_ENUMS 16
#define PH_MAX_ENUM_ITEMS 8

// Values of the enumerations that the handler tests.
#define PH_AXIS_Z 0
#define PH_AXIS_X 1
#define PH_AXIS_USER 2
#define PH_ROLL_POWER_OPTIMISED 0
#define PH_ROLL_ALIGN_CAMERA 3
#define PH_ROLL_ALIGN_X_EAST 4
#define PH_ROLL_ALIGN_LIMB 5
#define PH_ROLL_PERP_OBJ_VEL 6
#define PH_ROLL_USER_ROLL 7
#define PH_SLEW_IMMEDIATE 0
#define PH_SLEW_SMOOTH 1
#define PH_SLEW_BEFORE_NEXT 2
#define PH_SLEW_NO_SLEW 3
#define PH_BOOLEAN_TRUE 2
#define PH_MOSAIC_START 1
#define PH_MOSAIC_INTER 2
#define PH_MOSAIC_END 3
#define PH_MOSAIC_SINGLE 4
#define PH_RASTER_PITCH_YAW 0
#define PH_RASTER_OFF_TRACK_ANGLES 1
#define PH_RASTER_OFF_SC_ANGLES 2
#define PH_RASTER_OFF_TRACK_DISTANCE 3
#define PH_PATH_WIDTH_HEIGHT 0
#define PH_PATH_HEIGHT_WIDTH 1
#define PH_PATH_WIDTH_JUMP_HEIGHT 2
#define PH_PATH_HEIGHT_JUMP_WIDTH 3

typedef struct PHParamDef_t {
    int32_t id;  // the row
    char name[PH_LABEL_LENGTH];
    int32_t type;       // PH_TYPE_...
    int32_t enumIndex;  // the enumeration of an enumeration row, else 0
    char unit[PH_LABEL_LENGTH];  // the unit of a real-with-unit row; empty: the given unit is kept
    int32_t allowed[PH_NR_OF_MODE_COLUMNS];
} PHParamDef_t;

// A label and its value; an empty label is a value that cannot be written (0: not given).
typedef struct PHEnumItem_t {
    char label[PH_LABEL_LENGTH];
    int32_t value;
} PHEnumItem_t;

typedef struct PHEnumDef_t {
    int32_t id;  // the row
    char name[PH_LABEL_LENGTH];
    int32_t count;
    PHEnumItem_t items[PH_MAX_ENUM_ITEMS];
} PHEnumDef_t;

extern const PHParamDef_t PHParamDef[PH_NR_OF_PARAMS];
extern const PHEnumDef_t PHEnumData[PH_NR_OF_ENUMS];

// One parameter of a request as read or as listed: given once, its identifier or string, its
// enumeration value, its real value (in the row's unit), its integer, its FIXED qualifier and,
// for the raster start and delta rows, the unit as given.
typedef struct PHParamValue_t {
    int32_t defined;
    char text[PH_LABEL_LENGTH];
    int32_t enumValue;
    double realValue;
    int32_t intValue;
    int32_t fixed;
    char unit[PH_LABEL_LENGTH];
} PHParamValue_t;

// Copies the row's name into name and fills out as a value of a parameter list: a text for
// identifier and enumeration rows (the enumeration label), a real for real rows (with the row's
// unit when it has one), a string, or an integer; with the FIXED qualifier of value.
void PHAddParameter(int32_t row, const PHParamValue_t* value, char* name, DRParamValue_t* out);

// The label of a mode code (1 to 13); "INVALID" for any other code.
const char* PHGetPointingModeLabel(int32_t mode);
// The mode code of a mode label (letter case ignored), 0 when none.
int32_t PHFindPointingMode(const char* label);
// The column of the parameter table that a mode code (1 to 13) reads.
int32_t PHGetModeColumn(int32_t mode);
// The label of a value of an enumeration; "UNKNOWN" outside it, "NONE" for an empty label.
const char* PHGetEnumLabel(int32_t enumIndex, int32_t value);
// The label of a value of the "thermal condition" enumeration, as PHGetEnumLabel.
const char* PHGetEnumLabelPriv(int32_t value);

#endif
