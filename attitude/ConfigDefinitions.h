#ifndef ORVO_CONFIG_DEFINITIONS_H
#define ORVO_CONFIG_DEFINITIONS_H

#include <cstdint>
#include <vector>

namespace orvo {

// The attitude generator's configuration parameters: their identifiers, value kinds, the
// record in which a value is passed in, and the fixed table that describes each parameter.
namespace ConfigDefinitions {

const int NR_OF_PARAMETERS = 82;
const int NR_OF_PARAMETER_TYPES = 12;
const int PARAMETER_STRING_SIZE = 256;
const int PARAMETER_DESCRIPTION_SIZE = 80;
const int PARAMETER_UNIT_SIZE = 16;
// A mask needs this many vertices unless it is empty.
const int MASK_MIN_NR_OF_VERTICES = 3;

// Identifiers and kinds are enumerations over int, so that a record's identifier or kind outside
// the tables, which the handler refuses, is a value of the type.
enum ParameterID_e : int {
    PID_ER_MAXNROFMESSAGES = 0,
    PID_ER_SEVERITYTHRESHOLD = 1,
    PID_SC_INERTIA = 2,
    PID_RW_SC2RW = 3,
    PID_RW_SCANGMOMMAX = 4,
    PID_SE_SLEWNROFSEG = 5,
    PID_SE_SLEWPATH = 6,
    PID_SE_SUNREFPERCENT = 7,
    PID_SE_DURATIONMIN = 8,
    PID_SE_DURATIONMAX = 9,
    PID_SE_ACCURACY = 10,
    PID_SE_MARGINPERCENT = 11,
    PID_SE_MARGINDELTA = 12,
    PID_AG_DURATIONMIN = 13,
    PID_AG_PROFILETIMESTEP = 14,
    PID_AG_SETTLINGTIMEBEFORE = 15,
    PID_AG_SETTLINGTIMEAFTER = 16,
    PID_AG_COMPSETTLINGTIMEBEFORE = 17,
    PID_AG_COMPSETTLINGTIMEAFTER = 18,
    PID_AG_GAPDURATIONMIN = 19,
    PID_AG_FILLGAPSSTARTANDEND = 20,
    PID_AG_MERGEBLOCKSWITHDEFAULTBLOCK = 21,
    PID_AG_SOLARARRAYSDIR = 22,
    PID_AC_POINTINGDURATIONMIN = 23,
    PID_AC_SLEWDURATIONMIN = 24,
    PID_AC_GSEPSLEWDURATIONMIN = 25,
    PID_AC_COMPOSITEDURATIONMIN = 26,
    PID_AC_FLIPDURATION = 27,
    PID_AC_FLIPMARGIN = 28,
    PID_AC_FLIPACCELERATION = 29,
    PID_AC_WOLDURATION = 30,
    PID_AC_COMPOSITETIMEBEFORE = 31,
    PID_AC_COMPOSITETIMEAFTER = 32,
    PID_AC_CHECKTIMESTEP = 33,
    PID_AC_SCANGVELMAX = 34,
    PID_AC_SCANGACCMAX = 35,
    PID_AC_RWTORQUEMIN = 36,
    PID_AC_RWTORQUEMAX = 37,
    PID_AC_RWEXCURSIONMIN = 38,
    PID_AC_RWEXCURSIONMAX = 39,
    PID_AC_RW_WMM_ENABLED = 40,
    PID_AC_RW_WMM_RESET_ON_ERROR = 41,
    PID_AC_RW_WMM_MOMENTUMMIN = 42,
    PID_AC_RW_WMM_MOMENTUMMAX = 43,
    PID_AC_RW_WMM_MAXASSMOMENTUM = 44,
    PID_AC_RW_WMM_TORQUEMIN = 45,
    PID_AC_RW_WMM_TORQUEMAX = 46,
    PID_AC_RW_WMM_GGT_TARGET_OBJ = 47,
    PID_AC_SA_ROT_ZREF = 48,
    PID_AC_SA_ROT_MAX = 49,
    PID_AC_SA_ROT_MIN = 50,
    PID_AC_HGAELANGMIN = 51,
    PID_AC_HGAELANGMAX = 52,
    PID_AC_HGAELANGVELMAX = 53,
    PID_AC_HGAELANGACCMAX = 54,
    PID_AC_HGAAZANGMIN = 55,
    PID_AC_HGAAZANGMAX = 56,
    PID_AC_HGAAZANGVELMAX = 57,
    PID_AC_HGAAZANGACCMAX = 58,
    PID_AC_HGASHADEMASK = 59,
    PID_AC_HGAPLUMEMASK = 60,
    PID_AC_HGAREPOSDURATION = 61,
    PID_AC_HGAREPOSDURATIONMIN = 62,
    PID_AC_HGA2SC = 63,
    PID_AC_MGAELANGMIN = 64,
    PID_AC_MGAELANGMAX = 65,
    PID_AC_MGAELANGVELMAX = 66,
    PID_AC_MGAELANGACCMAX = 67,
    PID_AC_MGAAZANGMIN = 68,
    PID_AC_MGAAZANGMAX = 69,
    PID_AC_MGAAZANGVELMAX = 70,
    PID_AC_MGAAZANGACCMAX = 71,
    PID_AC_MGA2SC = 72,
    PID_AC_MGAFOV = 73,
    PID_AC_SKIPSLEWBLOCKS = 74,
    PID_AC_SKIPMAINTBLOCKS = 75,
    PID_EW_COMPUTETIMESTEP = 76,
    PID_EW_PROFILETIMESTEP = 77,
    PID_ED_USECACHE = 78,
    PID_ED_USEBUFFER = 79,
    PID_ED_NOTINBUFFERERROR = 80,
    PID_ED_GENERATETIMESTEP = 81,
};

enum ParameterType_e : int {
    PT_BOOL = 0,
    PT_INT = 1,
    PT_DOUBLE = 2,
    PT_STRING = 3,
    PT_SEVERITY = 4,
    PT_SLEWFIT = 5,
    PT_SLEWPATH = 6,
    PT_VEC3 = 7,
    PT_MAT33 = 8,
    PT_VECRW = 9,
    PT_MATRW = 10,
    PT_MASK = 11,
};

// Values of a PT_SLEWFIT parameter: the number of segments of the slew polynomial fit.
enum SlewFit_e { SF_1SEGMENT = 1, SF_3SEGMENT = 3 };

// Values of a PT_SLEWPATH parameter.
enum SlewPath_e { SP_SUN_LINE_MX = 0, SP_SUN_LINE_PX = 1, SP_EIGEN_AXIS = 2, SP_SUN_LINE_XY_MY = 3 };

// The mission whose pointing-request reader and block writer dialect the generator uses. A
// 32-bit value, so that callers may pass (and the generator refuse) ids outside the list.
enum Mission_e : int32_t { MISSION_GENERIC = 0, MISSION_PLOVER = 1, MISSION_TERN = 2, MISSION_HERON = 3 };

// One vertex of an antenna azimuth and elevation envelope, in degrees.
struct MaskCoord_s {
    double azimuth;
    double elevation;
};

// One parameter setting: the value is read according to parameterType; a PT_MASK value is
// the vertex list, which stays empty for the other kinds.
struct ParameterValue_s {
    ParameterID_e parameterId;
    ParameterType_e parameterType;
    union {
        bool boolValue;
        int intValue;
        double doubleValue;
        char stringValue[PARAMETER_STRING_SIZE];
        double vec3Value[3];
        double mat33Value[3][3];
        double vecRwValue[4];
        double matRwValue[4][3];
    } value;
    std::vector<MaskCoord_s> maskCoords;
};

// The description of one parameter. The integer range applies to PT_INT values, the double
// range to every component of PT_DOUBLE, PT_VEC3, PT_MAT33, PT_VECRW and PT_MATRW values.
struct ParameterInfo_s {
    ParameterID_e parameterId;
    char description[PARAMETER_DESCRIPTION_SIZE];
    ParameterType_e parameterType;
    char unit[PARAMETER_UNIT_SIZE];
    bool hasIntMin;
    int intMin;
    bool hasIntMax;
    int intMax;
    bool hasDoubleMin;
    double doubleMin;
    bool hasDoubleMax;
    double doubleMax;
};

// Record i describes identifier i.
extern const ParameterInfo_s ParameterInfoListData[NR_OF_PARAMETERS];
// The labels of the identifiers and of the kinds: their enumerator names.
extern const char* const ParameterIdLabel[NR_OF_PARAMETERS];
extern const char* const ParameterTypeLabel[NR_OF_PARAMETER_TYPES];

} // namespace ConfigDefinitions

} // namespace orvo

#endif
