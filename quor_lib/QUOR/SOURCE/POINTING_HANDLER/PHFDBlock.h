// The steps of reading a flight-dynamics pointing block: its keyword table and the reading of
// keyword lines into the block state, the checks of the whole block at END, and the requests
// built from it.
#ifndef PH_FD_BLOCK_H
#define PH_FD_BLOCK_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"
#include "InputReader.h"

// Keywords of a block: the slot of each in IRFDBlock_t.value.
enum PHFDKeyword_t {
    PH_FD_TYPE,
    PH_FD_SCICASE,
    PH_FD_TBEG,
    PH_FD_TEND,
    PH_FD_NORTH,
    PH_FD_FLAGCOMMS,
    PH_FD_ECLIPTIC,
    PH_FD_INIT_TIME_FIXED,
    PH_FD_FINAL_TIME_FIXED,
    PH_FD_RW_ZERO_CROSSING,
    PH_FD_HGA,
    PH_FD_MOTION,
    PH_FD_YDIR,
    PH_FD_EAST_WEST,
    PH_FD_THERMAL_CONDITION,
    PH_FD_USED_ESTIMATOR,
    PH_FD_PARAMETER_SET,
    PH_FD_OBJECT,
    PH_FD_ID,
    PH_FD_BODY,
    PH_FD_TARGETDIR,
    PH_FD_BODYDIR,
    PH_FD_XAXIS,
    PH_FD_YAXIS,
    PH_FD_ZAXIS,
    PH_FD_AXIS,
    PH_FD_SECOND_AXIS,
    PH_FD_LOS,
    PH_FD_AXIS_ALONG_NORMAL,
    PH_FD_SLIT_AXIS,
    PH_FD_AXIS1,
    PH_FD_AXIS2,
    PH_FD_AXIS3,
    PH_FD_ANGLE,
    PH_FD_ANG_X_EAST,
    PH_FD_RADIUS,
    PH_FD_OFFSET_CA,
    PH_FD_ACROSS_OFFSET,
    PH_FD_ALONG_OFFSET,
    PH_FD_RA,
    PH_FD_DEC,
    PH_FD_LAT,
    PH_FD_LON,
    PH_FD_HEI,
    PH_FD_ANG1_START,  // then ANG1_END, ANG1D_START, ANG1D_END, and the same for 2 and 3
    PH_FD_TREF_0 = PH_FD_ANG1_START + 12,
    PH_FD_TREF_1,
    PH_FD_NR_OF_KEYWORDS
};

// Pointing types of the TYPE keyword.
enum PHFDType_t {
    PH_FD_NADIR,
    PH_FD_NADIR_POW,
    PH_FD_D4PNPO,
    PH_FD_PUSH_BROOM,
    PH_FD_D1PVMC,
    PH_FD_EARTH,
    PH_FD_INERTIAL,
    PH_FD_ALONG_TRACK,
    PH_FD_ACROSS_TRACK,
    PH_FD_BODY_SPOT,
    PH_FD_SPOT,
    PH_FD_SPOT_POWER,
    PH_FD_SPECULAR,
    PH_FD_BODY_LIMB,
    PH_FD_LIMB_SUN,
    PH_FD_LIMB_BODY_POLE,
    PH_FD_OBJECT_TYPE,
    PH_FD_OBJECT_PWROPT,
    PH_FD_LANDER,
    PH_FD_STATION,
    PH_FD_PLANET,
    PH_FD_WARMUP,
    PH_FD_SLEW,
    PH_FD_MAINTENANCE,
    PH_FD_MAINT_WOL,
    PH_FD_MAINT_OCM,
    PH_FD_MAINT_SA,
    PH_FD_RADIO_SCIENCE,
    PH_FD_CUSTOM,
    PH_FD_MOSAIC,
    PH_FD_NR_OF_TYPES
};

// The pending mosaic point values.
#define PH_FD_ROT_Y 0
#define PH_FD_ROT_X 1
#define PH_FD_SLEW_START 2
#define PH_FD_SLEW_END 3

// The mission variants of the dialect, read from the settings at every call.
typedef struct PHFDFormat_t {
    int32_t mission;   // the Ruff or the Skua format
    int32_t skua;
    int32_t ruffOnly;
    int32_t flagComms;  // ALLOW_RUFF_FLAGCOMMS
} PHFDFormat_t;

PHFDFormat_t PHGetFDFormat(void);

// The name of a keyword slot and of a type in messages.
const char* PHFDKeywordName(int32_t keyword);
const char* PHFDTypeName(int32_t type);

// Reads one keyword line of the keyword table into the block; 0 when the keyword is none of
// the table's (nothing reported), else 1 (refusals reported and marked in the block).
int32_t PHReadFDKeyword(IRKeywordLine_t* line, IRFileLevel_t* level);
// The keywords that take exactly one value.
int32_t PHIsSingleFDKeyword(const char* keyword);

// Judges the closed block; 1 when it produced requests (left in the level), else 0 with
// everything of the block freed.
int32_t PHCloseFDBlock(IRFileLevel_t* level);
// The checks of the parameters by type, of THERMAL_CONDITION and of derived pointing; 1 when
// all pass, else 0 after the Error and its Infos.
int32_t PHCheckFDParameters(const IRFDBlock_t* block, const PHFDFormat_t* format);
// Whether any keyword that the pointing types decide on was given.
int32_t PHAnyFDTypedKeyword(const IRFDBlock_t* block);
// Whether any derived-pointing keyword was given.
int32_t PHHasFDDerivedPointing(const IRFDBlock_t* block);
// Fills the block's entry from the block (and its points and END request); 1 when the block
// gives requests, 0 after an Error.
int32_t PHBuildFDRequests(IRFileLevel_t* level, const PHFDFormat_t* format);
// Sets the slew of the last START request of the pointing request list from a SLEW block.
void PHApplyFDSlew(const IRFDBlock_t* block);

// Frees the mosaic point records of the block and their list.
void PHFreeFDMosaicPoints(IRFDBlock_t* block);

#endif
