// The keyword table of flight-dynamics pointing blocks and the reading of one keyword line
// into the block state: flags and choices from their labels, integers, labels, reals, pairs of
// right ascension and declination, vectors (normalised for the axes), the start and end times
// and the derived-pointing reference times. A keyword given twice, or a value that cannot be
// read, is reported and marks the block in error; the first value stays.
#include <cstring>

#include "IRErrorHandler.h"
#include "PHFDBlock.h"
#include "PHLineItems.h"
#include "PointingHandler.h"
#include "QUORMathUtils.h"
#include "QUORStringUtils.h"

// The slot of a keyword indexes the value array of the block directly, so a keyword added on one
// side alone would shift or overrun the slots.
static_assert(PH_FD_NR_OF_KEYWORDS == IR_FD_NR_OF_KEYWORDS, "one value slot per block keyword");

namespace {

// The kind selects the reader in PHReadFDValue. REAL, RADEC, VECTOR and AXIS have no case of their
// own there and share PHReadFDReals, so a new kind without a case would be read as three reals.
enum PHFDKind_t {
    PH_FD_KIND_LABEL,
    PH_FD_KIND_SCICASE,
    PH_FD_KIND_PARAMETER_SET,
    PH_FD_KIND_BODY,
    PH_FD_KIND_TEXT,
    PH_FD_KIND_REAL,
    PH_FD_KIND_RADEC,
    PH_FD_KIND_VECTOR,
    PH_FD_KIND_AXIS,
    PH_FD_KIND_TIME,
    PH_FD_KIND_TREF,
    PH_FD_KIND_TYPE
};

typedef struct PHFDLabel_t {
    const char* label;
    int32_t value;
} PHFDLabel_t;

// YDIR needs all five entries. Shorter lists are filled up with null labels, which PHReadFDLabel
// skips; a longer list needs a larger limit here.
#define PH_FD_MAX_LABELS 5

typedef struct PHFDKeywordDef_t {
    // Index into the value array of the block. TYPE, TBEG and TEND have a slot too, but keep their
    // state in separate members.
    int32_t slot;
    // The first name is the one PHFDKeywordName gives for messages; the second is an accepted
    // alias, or null.
    const char* names[2];
    int32_t kind;
    // Nonzero makes PHReadKeywordLine refuse a line with more than one item as badly formatted.
    // Reals have 0 here although they take one value, so that PHGetZEMBLAFDValues reports the
    // wrong count itself.
    int32_t single;
    const char* duplicate;
    const char* invalid;  // the invalid-value message of a label, the null-vector message of an axis
    PHFDLabel_t labels[PH_FD_MAX_LABELS];
} PHFDKeywordDef_t;

#define PH_FD_BOOLEAN {{"TRUE", 1}, {"FALSE", 0}}
// The second choice is stored as 0, not 2: HGA = 2 gives a defined slot with intValue 0, which
// differs from a slot that was not given.
#define PH_FD_ONE_TWO {{"1", 1}, {"2", 0}}

// Names are compared whole, so the order of rows does not affect the lookup. The twelve derived
// angles use consecutive slots from PH_FD_ANG1_START, four for each axis in the order start, end,
// rate start, rate end as spelled ANGn_START, ANGn_END, ANGnD_START, ANGnD_END. ANG2D_END is thus
// slot 4 + 3 = 7 after the first.
const PHFDKeywordDef_t PH_FD_KEYWORDS[] = {
    {PH_FD_TYPE, {"TYPE"}, PH_FD_KIND_TYPE, 1, "Pointing TYPE already defined", "Invalid pointing TYPE %s", {}},
    {PH_FD_SCICASE, {"SCICASE"}, PH_FD_KIND_SCICASE, 1, "SCICASE already defined", nullptr, {}},
    {PH_FD_TBEG, {"TBEG", "TBEGIN"}, PH_FD_KIND_TIME, 0, "Start date TBEG already defined", nullptr, {}},
    {PH_FD_TEND, {"TEND"}, PH_FD_KIND_TIME, 0, "End date TEND already defined", nullptr, {}},
    {PH_FD_NORTH, {"NORTH"}, PH_FD_KIND_LABEL, 1, "NORTH flag already defined", "Invalid NORTH flag %s", PH_FD_BOOLEAN},
    {PH_FD_FLAGCOMMS, {"FLAGCOMMS"}, PH_FD_KIND_LABEL, 1, "FLAGCOMMS already defined", "Invalid FLAGCOMMS %s",
     PH_FD_BOOLEAN},
    {PH_FD_ECLIPTIC, {"ECLIPTIC"}, PH_FD_KIND_LABEL, 1, "ECLIPTIC flag already defined", "Invalid ECLIPTIC flag %s",
     PH_FD_BOOLEAN},
    {PH_FD_INIT_TIME_FIXED, {"INIT_TIME_FIXED"}, PH_FD_KIND_LABEL, 1, "INIT_TIME_FIXED flag already defined",
     "Invalid INIT_TIME_FIXED flag %s", PH_FD_BOOLEAN},
    {PH_FD_FINAL_TIME_FIXED, {"FINAL_TIME_FIXED"}, PH_FD_KIND_LABEL, 1, "FINAL_TIME_FIXED flag already defined",
     "Invalid FINAL_TIME_FIXED flag %s", PH_FD_BOOLEAN},
    {PH_FD_RW_ZERO_CROSSING, {"RW_ZERO_CROSSING_ALLOWED"}, PH_FD_KIND_LABEL, 1,
     "RW zero crossing allowed flag already defined", "Invalid RW zero crossing allowed flag %s", PH_FD_BOOLEAN},
    {PH_FD_HGA, {"HGA"}, PH_FD_KIND_LABEL, 1, "HGA already defined", "Invalid HGA selection %s", PH_FD_ONE_TWO},
    {PH_FD_MOTION, {"MOTION"}, PH_FD_KIND_LABEL, 1, "MOTION flag already defined", "Invalid MOTION flag %s",
     PH_FD_ONE_TWO},
    {PH_FD_YDIR, {"YDIR"}, PH_FD_KIND_LABEL, 1, "YDIR flag already defined", "Invalid YDIR flag %s",
     {{"+1", 1}, {"1", 1}, {"TRUE", 1}, {"-1", 0}, {"FALSE", 0}}},
    {PH_FD_EAST_WEST, {"EAST_WEST"}, PH_FD_KIND_LABEL, 1, "EAST_WEST limb point already defined",
     "Invalid EAST_WEST limb point %s", {{"E", 1}, {"W", 0}}},
    {PH_FD_THERMAL_CONDITION, {"THERMAL_CONDITION"}, PH_FD_KIND_LABEL, 1, "THERMAL_CONDITION already defined",
     "Invalid THERMAL_CONDITION %s", {{"HOT", 1}, {"COOL", 2}, {"PIL", 3}}},
    {PH_FD_USED_ESTIMATOR, {"USED_ESTIMATOR"}, PH_FD_KIND_LABEL, 0, "USED_ESTIMATOR already defined",
     "Invalid USED ESTIMATOR value %s. ALlowed values are GYROLESS or GYROSTELLAR",
     {{"GYROSTELLAR", 0}, {"GYROLESS", 1}}},
    {PH_FD_PARAMETER_SET, {"PARAMETER_SET"}, PH_FD_KIND_PARAMETER_SET, 1, "PARAMETER_SET already defined", nullptr, {}},
    {PH_FD_OBJECT, {"OBJECT"}, PH_FD_KIND_TEXT, 1, "OBJECT already defined", nullptr, {}},
    {PH_FD_ID, {"ID"}, PH_FD_KIND_TEXT, 1, "Station ID already defined", nullptr, {}},
    {PH_FD_BODY, {"BODY"}, PH_FD_KIND_BODY, 1, "Solar system BODY already defined", nullptr, {}},
    {PH_FD_TARGETDIR, {"TARGETDIR"}, PH_FD_KIND_RADEC, 0, "TARGETDIR RA and DEC already defined", nullptr, {}},
    {PH_FD_BODYDIR, {"BODYDIR"}, PH_FD_KIND_RADEC, 0, "BODYDIR RA and DEC already defined", nullptr, {}},
    {PH_FD_XAXIS, {"XAXIS"}, PH_FD_KIND_VECTOR, 0, "XAXIS vector already defined", nullptr, {}},
    {PH_FD_YAXIS, {"YAXIS"}, PH_FD_KIND_VECTOR, 0, "YAXIS vector already defined", nullptr, {}},
    {PH_FD_ZAXIS, {"ZAXIS"}, PH_FD_KIND_VECTOR, 0, "ZAXIS vector already defined", nullptr, {}},
    {PH_FD_AXIS, {"AXIS", "POINTING_AXIS"}, PH_FD_KIND_AXIS, 0, "(POINTING_)AXIS vector already defined",
     "(POINTING_)AXIS vector is a NULL vector", {}},
    {PH_FD_SECOND_AXIS, {"SECOND_AXIS"}, PH_FD_KIND_AXIS, 0, "SECOND_AXIS vector already defined",
     "SECOND_AXIS vector is a NULL vector", {}},
    {PH_FD_LOS, {"LOS"}, PH_FD_KIND_AXIS, 0, "LOS vector already defined", "LOS vector is a NULL vector", {}},
    {PH_FD_AXIS_ALONG_NORMAL, {"AXIS_ALONG_NORMAL"}, PH_FD_KIND_AXIS, 0, "AXIS_ALONG_NORMAL vector already defined",
     "AXIS_ALONG_NORMAL vector is a NULL vector", {}},
    {PH_FD_SLIT_AXIS, {"SLIT_AXIS"}, PH_FD_KIND_AXIS, 0, "SLIT_AXIS vector already defined",
     "SLIT_AXIS vector is a NULL vector", {}},
    {PH_FD_AXIS1, {"AXIS1"}, PH_FD_KIND_AXIS, 0, "Derived AXIS1 vector already defined",
     "Derived AXIS1 vector is a NULL vector", {}},
    {PH_FD_AXIS2, {"AXIS2"}, PH_FD_KIND_AXIS, 0, "Derived AXIS2 vector already defined",
     "Derived AXIS2 vector is a NULL vector", {}},
    {PH_FD_AXIS3, {"AXIS3"}, PH_FD_KIND_AXIS, 0, "Derived AXIS3 vector already defined",
     "Derived AXIS3 vector is a NULL vector", {}},
    {PH_FD_ANGLE, {"ANGLE"}, PH_FD_KIND_REAL, 0, "Off-track ANGLE already defined", nullptr, {}},
    {PH_FD_ANG_X_EAST, {"ANG_X_EAST"}, PH_FD_KIND_REAL, 0, "ANG_X_EAST already defined", nullptr, {}},
    {PH_FD_RADIUS, {"RADIUS"}, PH_FD_KIND_REAL, 0, "RADIUS already defined", nullptr, {}},
    {PH_FD_OFFSET_CA, {"OFFSET_CA"}, PH_FD_KIND_REAL, 0, "OFFSET_CA already defined", nullptr, {}},
    {PH_FD_ACROSS_OFFSET, {"ACROSS_OFFSET"}, PH_FD_KIND_REAL, 0, "Across-track angle ACROSS already defined", nullptr,
     {}},
    {PH_FD_ALONG_OFFSET, {"ALONG_OFFSET"}, PH_FD_KIND_REAL, 0, "Along-track angle ALONG already defined", nullptr, {}},
    {PH_FD_RA, {"RA"}, PH_FD_KIND_REAL, 0, "Inertial RA value already defined", nullptr, {}},
    {PH_FD_DEC, {"DEC"}, PH_FD_KIND_REAL, 0, "Inertial DEC value already defined", nullptr, {}},
    {PH_FD_LAT, {"LAT", "LATITUDE"}, PH_FD_KIND_REAL, 0, "Latitude LAT(ATITUDE) already defined", nullptr, {}},
    {PH_FD_LON, {"LON", "LONGITUDE"}, PH_FD_KIND_REAL, 0, "Longitude LON(ONGITUDE) already defined", nullptr, {}},
    {PH_FD_HEI, {"HEI", "HEIGHT"}, PH_FD_KIND_REAL, 0, "Height HEI(GHT) already defined", nullptr, {}},
    {PH_FD_ANG1_START, {"ANG1_START"}, PH_FD_KIND_REAL, 0, "Derived ANG1_START value already defined", nullptr, {}},
    {PH_FD_ANG1_START + 1, {"ANG1_END"}, PH_FD_KIND_REAL, 0, "Derived ANG1_END value already defined", nullptr, {}},
    {PH_FD_ANG1_START + 2, {"ANG1D_START"}, PH_FD_KIND_REAL, 0, "Derived ANG1D_START value already defined", nullptr,
     {}},
    {PH_FD_ANG1_START + 3, {"ANG1D_END"}, PH_FD_KIND_REAL, 0, "Derived ANG1D_END value already defined", nullptr, {}},
    {PH_FD_ANG1_START + 4, {"ANG2_START"}, PH_FD_KIND_REAL, 0, "Derived ANG2_START value already defined", nullptr, {}},
    {PH_FD_ANG1_START + 5, {"ANG2_END"}, PH_FD_KIND_REAL, 0, "Derived ANG2_END value already defined", nullptr, {}},
    {PH_FD_ANG1_START + 6, {"ANG2D_START"}, PH_FD_KIND_REAL, 0, "Derived ANG2D_START value already defined", nullptr,
     {}},
    {PH_FD_ANG1_START + 7, {"ANG2D_END"}, PH_FD_KIND_REAL, 0, "Derived ANG2D_END value already defined", nullptr, {}},
    {PH_FD_ANG1_START + 8, {"ANG3_START"}, PH_FD_KIND_REAL, 0, "Derived ANG3_START value already defined", nullptr, {}},
    {PH_FD_ANG1_START + 9, {"ANG3_END"}, PH_FD_KIND_REAL, 0, "Derived ANG3_END value already defined", nullptr, {}},
    {PH_FD_ANG1_START + 10, {"ANG3D_START"}, PH_FD_KIND_REAL, 0, "Derived ANG3D_START value already defined", nullptr,
     {}},
    {PH_FD_ANG1_START + 11, {"ANG3D_END"}, PH_FD_KIND_REAL, 0, "Derived ANG3D_END value already defined", nullptr, {}},
    {PH_FD_TREF_0, {"TREF_0"}, PH_FD_KIND_TREF, 1, "Derived TREF_0 time already defined", nullptr, {}},
    {PH_FD_TREF_1, {"TREF_1"}, PH_FD_KIND_TREF, 1, "Derived TREF_1 time already defined", nullptr, {}},
};

#define PH_FD_NR_OF_BODIES 11
// The BODY number minus one is the index, so 3 gives EARTH and 11 gives SUN. Reordering the names
// would change the meaning of the numbers in input files.
const char* const PHSSBodyLabel[PH_FD_NR_OF_BODIES] = {"MERCURY", "VENUS",   "EARTH", "MARS", "JUPITER", "SATURN",
                                                       "URANUS",  "NEPTUNE", "PLUTO", "MOON", "SUN"};

// The types in the order they are tested; the two prefixed forms come after the fixed names
// that end like them.
const struct {
    // A null label marks a prefixed form, matched by PHCheckPointingType: MARS_SPOT gives
    // PH_FD_BODY_SPOT. Several labels may share a type, as SPOT_POWER and D9PSPO do.
    const char* label;
    int32_t type;
} PH_FD_TYPE_LABELS[] = {
    {"NADIR", PH_FD_NADIR},
    {"NADIR_POW", PH_FD_NADIR_POW},
    {"D4PNPO", PH_FD_D4PNPO},
    {"PUSH_BROOM", PH_FD_PUSH_BROOM},
    {"D1PVMC", PH_FD_D1PVMC},
    {"EARTH", PH_FD_EARTH},
    {"INERTIAL", PH_FD_INERTIAL},
    {"ALONG_TRACK", PH_FD_ALONG_TRACK},
    {"ACROSS_TRACK", PH_FD_ACROSS_TRACK},
    {"SPOT", PH_FD_SPOT},
    {"SPOT_POWER", PH_FD_SPOT_POWER},
    {"D9PSPO", PH_FD_SPOT_POWER},
    {nullptr, PH_FD_BODY_SPOT},
    {"SPECULAR", PH_FD_SPECULAR},
    {"LIMB_SUN", PH_FD_LIMB_SUN},
    {"D7PLTS", PH_FD_LIMB_SUN},
    {"LIMB_BODY_POLE", PH_FD_LIMB_BODY_POLE},
    {"D8PLTP", PH_FD_LIMB_BODY_POLE},
    {nullptr, PH_FD_BODY_LIMB},
    {"OBJECT", PH_FD_OBJECT_TYPE},
    {"OBJECT_PWROPT", PH_FD_OBJECT_PWROPT},
    {"D2PLND", PH_FD_LANDER},
    {"STATION", PH_FD_STATION},
    {"PLANET", PH_FD_PLANET},
    {"WARMUP", PH_FD_WARMUP},
    {"SLEW", PH_FD_SLEW},
    {"MAINTENANCE", PH_FD_MAINTENANCE},
    {"MAINT_WOL", PH_FD_MAINT_WOL},
    {"MAINT_OCM", PH_FD_MAINT_OCM},
    {"D3POCM", PH_FD_MAINT_OCM},
    {"MAINT_SA", PH_FD_MAINT_SA},
    {"RADIO_SCIENCE", PH_FD_RADIO_SCIENCE},
    {"CUSTOM", PH_FD_CUSTOM},
    {"MOSAIC", PH_FD_MOSAIC},
};

// Indexed by the type value, so the order must follow the type constants. The two prefixed types
// appear as plain SPOT and LIMB, without their body. A type added without a name here would leave
// a null pointer at the end of the array.
const char* const PH_FD_TYPE_NAMES[PH_FD_NR_OF_TYPES] = {
    "NADIR",          "NADIR_POW", "D4PNPO",        "PUSH_BROOM", "D1PVMC",   "EARTH",    "INERTIAL",   "ALONG_TRACK",
    "ACROSS_TRACK",   "SPOT",      "SPOT",          "SPOT_POWER", "SPECULAR", "LIMB",     "LIMB_SUN",   "LIMB_BODY_POLE",
    "OBJECT",         "OBJECT_PWROPT", "D2PLND",    "STATION",    "PLANET",   "WARMUP",   "SLEW",       "MAINTENANCE",
    "MAINT_WOL",      "MAINT_OCM", "MAINT_SA",      "RADIO_SCIENCE", "CUSTOM", "MOSAIC"};

// Gives a pointer into the constant table, valid for the whole run and not to be freed, or null
// for an unknown keyword. The null test on the names is needed because most rows have no alias.
const PHFDKeywordDef_t* PHFindFDKeyword(const char* keyword)
{
    for (const PHFDKeywordDef_t& definition : PH_FD_KEYWORDS) {
        for (const char* name : definition.names) {
            if (name != nullptr && QUORCompareLabels(keyword, name)) {
                return &definition;
            }
        }
    }
    return nullptr;
}

// Reports the error and marks the block, so that PHCloseFDBlock drops it at END while the lines up
// to there are still checked. The format must hold exactly one %s; several callers pass it
// straight from the table.
void PHRefuseFD(IRFileLevel_t* level, const char* format, const char* text)
{
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    level->fdBlockInError = 1;
}

void PHRefuseFD2(IRFileLevel_t* level, const char* format, const char* text1, const char* text2)
{
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text1, text2);
    level->fdBlockInError = 1;
}

// Adds a hint to an error just reported. It does not mark the block, so it has to follow a refusal
// that does.
void PHFDInfo(const char* text)
{
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, text);
}

const char* PHFirstValue(const IRKeywordLine_t* line)
{
    // The first value is stored with the keyword in the first item; further values of the line are
    // items of their own and are read from their text.
    return line->item[0]->value;
}

int32_t PHReadFDType(const char* text, IRFDBlock_t* block)
{
    // The first match wins. For EARTH_LIMB the fixed name EARTH fails because whole labels are
    // compared, the SPOT form fails on its suffix, and the LIMB form matches and leaves EARTH in
    // limbBody. The prefix is not compared with the known bodies here.
    for (const auto& entry : PH_FD_TYPE_LABELS) {
        const int32_t found = entry.label != nullptr
                                  ? QUORCompareLabels(text, entry.label)
                                  : PHCheckPointingType(text, entry.type == PH_FD_BODY_SPOT ? "SPOT" : "LIMB",
                                                        entry.type == PH_FD_BODY_SPOT ? block->spotBody
                                                                                      : block->limbBody);
        if (found) {
            // The type is written on a match alone; the caller stores the result as typeDefined,
            // which PHCheckFDTimes tests before the type is used.
            block->type = entry.type;
            return 1;
        }
    }
    return 0;
}

void PHReadFDLabel(const PHFDKeywordDef_t* definition, const IRKeywordLine_t* line, IRFDValue_t* value,
                   IRFileLevel_t* level)
{
    // Several labels can lead to one value: for YDIR, +1, 1 and TRUE all store 1. An unknown label
    // leaves the slot undefined and drops the block.
    for (const PHFDLabel_t& label : definition->labels) {
        if (label.label != nullptr && QUORCompareLabels(PHFirstValue(line), label.label)) {
            value->defined = 1;
            value->intValue = label.value;
            return;
        }
    }
    PHRefuseFD(level, definition->invalid, PHFirstValue(line));
    if (definition->slot == PH_FD_THERMAL_CONDITION) {
        PHFDInfo("Expected condition HOT|COOL|PIL");
    }
}

void PHReadFDScienceCase(const IRKeywordLine_t* line, IRFDValue_t* value, IRFileLevel_t* level)
{
    int32_t number = 0;
    if (!QUORCheckIfInt(PHFirstValue(line), &number)) {
        PHRefuseFD(level, "Invalid SCICASE number %s", PHFirstValue(line));
    } else if (number < 0 || number > 99) {
        PHRefuseFD(level, "SCICASE number %s out of range", PHFirstValue(line));
    } else {
        value->defined = 1;
        value->intValue = number;
    }
}

// DEFAULT or an integer from -1 to 99999; a value out of range drops the block.
void PHReadFDParameterSet(const IRKeywordLine_t* line, IRFDValue_t* value, IRFileLevel_t* level)
{
    // The preset is the result for DEFAULT, because the integer check is then skipped. An explicit
    // -1 therefore means the same as DEFAULT.
    int32_t number = -1;
    if (!QUORCompareLabels(PHFirstValue(line), "DEFAULT") && !QUORCheckIfInt(PHFirstValue(line), &number)) {
        PHRefuseFD(level, "Invalid PARAMETER_SET %s", PHFirstValue(line));
        return;
    }
    // The slot is filled before the range test, so a value such as 100000 counts as given and a
    // repeated line is reported as a duplicate, although the block is already lost.
    value->defined = 1;
    value->intValue = number;
    if (number < -1 || number > 99999) {
        PHRefuseFD2(level, "Value %s of parameter %s out of range", PHFirstValue(line), "PARAMETER_SET");
    }
}

void PHReadFDBody(const IRKeywordLine_t* line, IRFDValue_t* value, IRFileLevel_t* level)
{
    int32_t number = 0;
    if (!QUORCheckIfInt(PHFirstValue(line), &number)) {
        PHRefuseFD2(level, "Invalid integer value %s for parameter %s", PHFirstValue(line), "BODY");
    } else if (number < 1 || number > PH_FD_NR_OF_BODIES) {
        IRReportErrorInt(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid solar system BODY ID %d", number);
        level->fdBlockInError = 1;
    } else {
        value->defined = 1;
        value->intValue = number;
        QUORStringCopy(value->text, sizeof(value->text), PHSSBodyLabel[number - 1]);
        // Returning here skips the hint at the end, which both failure branches share.
        return;
    }
    IRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "BODY should be an integer from 1 to %d", PH_FD_NR_OF_BODIES);
}

void PHReadFDReals(const PHFDKeywordDef_t* definition, IRKeywordLine_t* line, IRFDValue_t* value,
                   IRFileLevel_t* level)
{
    // One value for a real, two for right ascension and declination, and three for vectors and
    // axes.
    const int32_t n = definition->kind == PH_FD_KIND_REAL ? 1 : definition->kind == PH_FD_KIND_RADEC ? 2 : 3;
    // The values go into a local array first, so a line that fails at its third value leaves
    // nothing of the first two in the block.
    double values[3] = {};
    if (!PHGetZEMBLAFDValues(line->nrOfItems, line->item, n, values)) {
        level->fdBlockInError = 1;
        return;
    }
    if (definition->kind == PH_FD_KIND_AXIS) {
        // A null vector has no direction and its length of 0 cannot be divided by, so it must be
        // refused before normalising. XAXIS, YAXIS and ZAXIS are of the VECTOR kind and keep their
        // length and skip this test.
        if (values[0] == 0.0 && values[1] == 0.0 && values[2] == 0.0) {
            IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, definition->invalid);
            level->fdBlockInError = 1;
            return;
        }
        QUORNormaliseVector(values);
    }
    value->defined = 1;
    for (int32_t i = 0; i < n; i++) {
        value->value[i] = values[i];
    }
}

// A date or an event with its delta; the texts name TBEG or TEND.
void PHReadFDTime(int32_t isEnd, IRKeywordLine_t* line, IRFDTime_t* time, IRFileLevel_t* level)
{
    // The number of items decides the form: one is an absolute date, two are an event and a time
    // relative to it. TBEG and TEND are each judged alone here; PHCheckFDTimes compares them at
    // END.
    if (line->nrOfItems == 1) {
        if (!PHIsAbsoluteDate(PHFirstValue(line), &time->date)) {
            PHRefuseFD(level, isEnd ? "Invalid end date TEND %s" : "Invalid start date TBEG %s", PHFirstValue(line));
            return;
        }
        time->defined = 1;
        // This flag tells later code which members hold: the date when it is 0, the event label,
        // count and delta when it is 1.
        time->isEvent = 0;
    } else if (line->nrOfItems == 2) {
        if (!PHCheckIfEvent(line->nrOfItems, line->item, time->eventLabel, &time->count, &time->delta)) {
            PHRefuseFD2(level, isEnd ? "Invalid end event TEND %s %s" : "Invalid start event TBEG %s %s",
                        PHFirstValue(line), line->item[1]->text);
            return;
        }
        time->defined = 1;
        time->isEvent = 1;
    } else {
        // Three or more items end here; an empty line was already turned away by
        // PHProcessZEMBLAFDRequest.
        PHRefuseFD(level, isEnd ? "End date TEND %s has too many values" : "Start date TBEG %s has too many values",
                   PHFirstValue(line));
    }
}

// A relative time, or a date after the block's start date; seconds after the block start.
void PHReadFDReferenceTime(int32_t isOne, const IRKeywordLine_t* line, const IRFDBlock_t* block, IRFDValue_t* value,
                           IRFileLevel_t* level)
{
    const char* name = isOne ? "TREF_1" : "TREF_0";
    double time = 0.0;
    // The relative form is tried first and is stored as it stands. Only an absolute date needs the
    // block start to be converted.
    if (!PHIsRelativeTime(PHFirstValue(line), &time)) {
        if (!PHIsAbsoluteDate(PHFirstValue(line), &time)) {
            PHRefuseFD(level, isOne ? "Invalid TREF_1 date or time value %s" : "Invalid TREF_0 date or time value %s",
                       PHFirstValue(line));
            return;
        }
        // An absolute date can be converted only if TBEG was read earlier in the block and is
        // itself a date. The order of lines thus matters: the same TREF_1 date is refused when it
        // stands above TBEG.
        if (!block->startTime.defined || block->startTime.isEvent) {
            PHRefuseFD(level, "No absolute time value allowed for %s", name);
            PHFDInfo(block->startTime.defined ? "Request start time is based on an event"
                                              : "Request start time has not been defined yet");
            return;
        }
        // The date becomes an offset from the start: a TREF_1 date ten minutes after TBEG gives
        // 600.
        time -= block->startTime.date;
    }
    // An offset of 0 is accepted for TREF_0 and refused for TREF_1, which must lie after the
    // start. The two are not compared with each other here.
    if (isOne ? time <= 0.0 : time < 0.0) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY,
                      isOne ? "TREF_1 before or at the request start time" : "TREF_0 before the request start time");
        level->fdBlockInError = 1;
        return;
    }
    value->defined = 1;
    value->value[0] = time;
}

int32_t PHIsFDKeywordDefined(const PHFDKeywordDef_t* definition, const IRFDBlock_t* block)
{
    // These three keywords do not use the defined flag of their slot. A new keyword that keeps its
    // state outside the value array needs a case here too, or its duplicates would go unnoticed.
    switch (definition->slot) {
    case PH_FD_TYPE:
        return block->typeDefined;
    case PH_FD_TBEG:
        return block->startTime.defined;
    case PH_FD_TEND:
        return block->endTime.defined;
    default:
        return block->value[definition->slot].defined;
    }
}

void PHReadFDValue(const PHFDKeywordDef_t* definition, IRKeywordLine_t* line, IRFileLevel_t* level)
{
    IRFDBlock_t* block = &level->fdBlock;
    // For TYPE and the two times this slot stays untouched; their cases write to other members of
    // the block.
    IRFDValue_t* value = &block->value[definition->slot];
    switch (definition->kind) {
    case PH_FD_KIND_TYPE:
        // A failed read leaves typeDefined at 0, so the block is in error and a later TYPE line is
        // still examined.
        block->typeDefined = PHReadFDType(PHFirstValue(line), block);
        if (!block->typeDefined) {
            PHRefuseFD(level, definition->invalid, PHFirstValue(line));
        }
        break;
    case PH_FD_KIND_LABEL:
        PHReadFDLabel(definition, line, value, level);
        break;
    case PH_FD_KIND_SCICASE:
        PHReadFDScienceCase(line, value, level);
        break;
    case PH_FD_KIND_PARAMETER_SET:
        PHReadFDParameterSet(line, value, level);
        break;
    case PH_FD_KIND_BODY:
        PHReadFDBody(line, value, level);
        break;
    case PH_FD_KIND_TEXT:
        // Any text is accepted for OBJECT and ID at this point; it is not looked up.
        value->defined = 1;
        QUORStringCopy(value->text, sizeof(value->text), PHFirstValue(line));
        break;
    case PH_FD_KIND_TIME:
        // TBEG and TEND are the two rows of this kind, so whatever is not TEND is the start time.
        PHReadFDTime(definition->slot == PH_FD_TEND, line,
                     definition->slot == PH_FD_TEND ? &block->endTime : &block->startTime, level);
        break;
    case PH_FD_KIND_TREF:
        PHReadFDReferenceTime(definition->slot == PH_FD_TREF_1, line, block, value, level);
        break;
    default:
        PHReadFDReals(definition, line, value, level);
        break;
    }
}

}  // namespace

const char* PHFDKeywordName(int32_t keyword)
{
    for (const PHFDKeywordDef_t& definition : PH_FD_KEYWORDS) {
        if (definition.slot == keyword) {
            // For a keyword with an alias this is the main name, so POINTING_AXIS is shown as
            // AXIS. An unknown slot gives an empty string and not null.
            return definition.names[0];
        }
    }
    return "";
}

const char* PHFDTypeName(int32_t type)
{
    // The range test lets a caller pass a type that was not checked; outside the table the result
    // is an empty string.
    return type >= 0 && type < PH_FD_NR_OF_TYPES ? PH_FD_TYPE_NAMES[type] : "";
}

int32_t PHIsSingleFDKeyword(const char* keyword)
{
    const PHFDKeywordDef_t* definition = PHFindFDKeyword(keyword);
    // An unknown keyword gives 0, so mosaic and lander keywords pass this test and reach their own
    // readers.
    return definition != nullptr && definition->single;
}

int32_t PHReadFDKeyword(IRKeywordLine_t* line, IRFileLevel_t* level)
{
    const PHFDKeywordDef_t* definition = PHFindFDKeyword(line->item[0]->text);
    if (definition == nullptr) {
        return 0;
    }
    // The duplicate test must come before the reading, which would overwrite the first value.
    if (PHIsFDKeywordDefined(definition, &level->fdBlock)) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, definition->duplicate);
        level->fdBlockInError = 1;
        // The result says whether the keyword was recognised, not whether its value was good.
        // Returning 0 here would make PHReadKeywordLine report an unknown parameter as well.
        return 1;
    }
    PHReadFDValue(definition, line, level);
    return 1;
}

int32_t PHCheckPointingType(const char* text, const char* suffix, char prefix[PH_TEXT_LENGTH])
{
    const char* underscore = strchr(text, '_');
    // Exactly one underscore is allowed, and the suffix must match whole: MARS_SPOT passes for
    // SPOT, while LIMB_BODY_POLE fails on its second underscore.
    if (underscore == nullptr || strchr(underscore + 1, '_') != nullptr || !QUORCompareLabels(underscore + 1, suffix)) {
        return 0;
    }
    const size_t length = static_cast<size_t>(underscore - text);
    // One character is kept for the closing zero. The prefix is written after all tests, so a
    // failed match leaves the caller's text as it was.
    if (length >= PH_TEXT_LENGTH) {
        return 0;
    }
    memcpy(prefix, text, length);
    prefix[length] = '\0';
    return 1;
}

int32_t PHCheckIfEvent(int32_t nrOfItems, IRLineItem_t** items, char label[PH_TEXT_LENGTH], int32_t* count,
                       double* delta)
{
    // The count is tested first, so the second item is touched only when it exists. The outputs
    // are to be used only on a result of 1, since the delta is checked last, after the label and
    // count were handled.
    return nrOfItems == 2 && PHSplitEventCount(items[0]->value, label, count) &&
           PHIsRelativeTime(items[1]->text, delta);
}

int32_t PHGetZEMBLAFDValues(int32_t nrOfItems, IRLineItem_t** items, int32_t n, double values[])
{
    const char* keyword = items[0]->text;
    // The line must hold exactly n items, as the keyword and its first value share one. XAXIS = 1
    // 0 0 has three: the first 1 comes from items[0]->value, the zeros from the text of the other
    // two.
    if (nrOfItems != n) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid number of values for parameter %s", keyword);
        if (n == 1) {
            IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Expected a single parameter value");
        } else {
            IRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "Expected %d parameter values", n);
        }
        return 0;
    }
    // The hint is used for items after the first, which exist only for n of 2 or more, so a single
    // value needs no wording here.
    const char* hint = n == 2 ? "Format should be <par> = <val1> <val2>" : "Format should be <par> = <val1> <val2> <val3>";
    for (int32_t i = 0; i < n; i++) {
        const char* text = i == 0 ? items[0]->value : items[i]->text;
        if (i > 0 && !PHIsPlainItem(items[i])) {
            IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid value %s for parameter %s", text, keyword);
            IRReportError(QUOR_INFO, QUOR_TRACE_NONE, hint);
            return 0;
        }
        // Values are stored as they are read, so on a failure the earlier ones are already in the
        // array and the caller must discard them.
        if (!QUORCheckIfReal(text, &values[i])) {
            IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid real value %s for parameter %s", text,
                                 keyword);
            return 0;
        }
    }
    return 1;
}
