// The lines of an open flight-dynamics pointing block: END closes and judges the block; every
// other line holds one keyword, tried as a mosaic point keyword (ROTY_n, ROTX_n, SLEW_n_START,
// SLEW_n_END), a lander keyword (read and dropped) and a keyword of the block's table.
#include <cstdlib>
#include <cstring>

#include "ConfigReader.h"
#include "IRErrorHandler.h"
#include "IRRecordMemory.h"
#include "PHFDBlock.h"
#include "PHLineItems.h"
#include "PHRequest.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"

namespace {

// Both limits are applied by the callers. PHMatchNumbered lets one step beyond the larger limit
// through, which still fits int32_t, and rejects the rest.
#define PH_FD_MAX_POINT_NUMBER 99999
#define PH_FD_MAX_LANDER_NUMBER 999

// Both label arrays are indexed by the row that also indexes pointPending and pointValue, so their
// order must stay ROTY, ROTX, slew start, slew end. The two SLEW_ rows differ only in their
// suffix.
const char* const PHMosaicStartLabel[] = {"ROTY_", "ROTX_", "SLEW_", "SLEW_"};
const char* const PHMosaicEndLabel[] = {"", "", "_START", "_END"};
const char* const PHLanderStartLabel[] = {"DT_SEC_", "ANGLE_", "RASTER_TIME_", "RASTER_ANG_", "RASTER_ANGD_"};

// A keyword with a value label (for EAST_WEST also a quoted string), without unit, qualifier or
// parameters.
int32_t PHIsKeywordItem(const IRLineItem_t* item)
{
    return PHIsValueItem(item) && (item->valueIsLabel || QUORCompareLabels(item->text, "EAST_WEST"));
}

int32_t PHRefuseFormat(IRFileLevel_t* level, const char* keyword)
{
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid format for parameter %s in PTR block", keyword);
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Format should be <parameter> = <value>");
    level->fdBlockInError = 1;
    return 0;
}

// Whether keyword is prefix, a decimal number (read as "%d" reads it, characters after it
// ignored) and suffix; *number receives the number.
int32_t PHMatchNumbered(const char* keyword, const char* prefix, const char* suffix, int32_t* number)
{
    const size_t length = strlen(keyword);
    const size_t prefixLength = strlen(prefix);
    const size_t suffixLength = strlen(suffix);
    // At least one character must remain between prefix and suffix. SLEW_12_START has 13
    // characters, less 5 and 6 leaves the two of "12". The length test comes first, so the suffix
    // pointer cannot fall before the keyword.
    if (length <= prefixLength + suffixLength || !QUORCompareLabels(keyword + length - suffixLength, suffix)) {
        return 0;
    }
    char start[IR_LABEL_LENGTH];
    QUORStringCopy(start, sizeof(start), keyword);
    start[prefixLength] = '\0';
    if (!QUORCompareLabels(start, prefix)) {
        return 0;
    }
    char middle[IR_TEXT_LENGTH];
    QUORStringCopy(middle, sizeof(middle), keyword + prefixLength);
    middle[length - prefixLength - suffixLength] = '\0';
    char* end = nullptr;
    const long value = strtol(middle, &end, 10);
    // A number too long for long comes back from strtol as its extreme value and fails the range
    // test, so the cast below cannot lose digits.
    if (end == middle || value < -PH_FD_MAX_POINT_NUMBER - 1 || value > PH_FD_MAX_POINT_NUMBER + 1) {
        return 0;
    }
    *number = static_cast<int32_t>(value);
    return 1;
}

void PHRefuseMosaicKeyword(IRFileLevel_t* level, const char* format, const char* text)
{
    // One message covers the block. A refused SLEW_1_START is not stored, so SLEW_1_END then fails
    // as well, and reporting that would only repeat the same mistake.
    if (!level->fdBlock.mosaicMessageGiven) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    }
    level->fdBlock.mosaicMessageGiven = 1;
    level->fdBlockInError = 1;
}

// Completes the pending point and starts the next one with its ROTY value.
void PHAppendPendingPoint(IRFDBlock_t* block)
{
    IRFDMosaicPoint_t* point = IRNewRecord<IRFDMosaicPoint_t>();
    point->rotY = block->pointValue[PH_FD_ROT_Y];
    point->rotX = block->pointValue[PH_FD_ROT_X];
    point->slewStart = block->pointValue[PH_FD_SLEW_START];
    point->slewEnd = block->pointValue[PH_FD_SLEW_END];
    IRAppendToList(&block->mosaicPoints, &block->nrOfMosaicPoints, point);
    // With the flags cleared, the old entries of pointValue no longer count, and the ROTY value
    // that triggered the append can be stored as the first of the new point.
    for (int32_t& pending : block->pointPending) {
        pending = 0;
    }
}

// The mosaic value of row for point number n; 0 when it does not fit the points read so far.
int32_t PHTakeMosaicValue(IRFileLevel_t* level, int32_t row, int32_t n, double value, const char* text)
{
    IRFDBlock_t* block = &level->fdBlock;
    const int32_t* pending = block->pointPending;
    // c counts the completed points, so the pending one has number c + 1. Its values must come as
    // ROTY, ROTX, slew start, slew end. With c = 0 and all four given, ROTY_2 equals c + 2 and
    // completes point 1; ROTX_2 then matches the new c + 1.
    const int32_t c = block->nrOfMosaicPoints;
    if (row == PH_FD_ROT_Y && n == c + 2 && pending[0] && pending[1] && pending[2] && pending[3]) {
        PHAppendPendingPoint(block);
    } else if (n != c + 1) {
        return 0;
    } else if (row == PH_FD_ROT_Y ? pending[0]
                                   : row == PH_FD_ROT_X ? !pending[0] || pending[1]
                                                        : row == PH_FD_SLEW_START ? !pending[1] || pending[2]
                                                                                  : !pending[2] || pending[3]) {
        return 0;
    } else if (row == PH_FD_SLEW_START) {
        // A slew may start exactly when the previous one ended, but not earlier; the first may not
        // start before 0. With a previous end of 300, 300 passes and 299 is refused.
        const double previousEnd = c > 0 ? block->mosaicPoints[c - 1]->slewEnd : 0.0;
        if (value < previousEnd) {
            PHRefuseMosaicKeyword(level, "Non-consecutive slew start time %s", text);
            return 1;
        }
    } else if (row == PH_FD_SLEW_END && value <= block->pointValue[PH_FD_SLEW_START]) {
        // The message is already given, so 1 is returned to keep the caller from adding the
        // inconsistency message.
        PHRefuseMosaicKeyword(level, "Non-consecutive slew end time %s", text);
        return 1;
    }
    block->pointPending[row] = 1;
    block->pointValue[row] = value;
    return 1;
}

int32_t PHReadMosaicKeyword(IRKeywordLine_t* line, IRFileLevel_t* level)
{
    const char* keyword = line->item[0]->text;
    for (int32_t row = 0; row < 4; row++) {
        int32_t n = 0;
        // A number out of range counts as no match, so ROTY_0 passes all readers and ends as an
        // unknown parameter.
        if (!PHMatchNumbered(keyword, PHMosaicStartLabel[row], PHMosaicEndLabel[row], &n) || n < 1 ||
            n > PH_FD_MAX_POINT_NUMBER) {
            continue;
        }
        double value = 0.0;
        if (!PHGetZEMBLAFDValues(line->nrOfItems, line->item, 1, &value)) {
            level->fdBlockInError = 1;
        } else if (!PHTakeMosaicValue(level, row, n, value, line->item[0]->value)) {
            PHRefuseMosaicKeyword(level, "Inconsistent MOSAIC parameter %s", keyword);
        }
        return 1;
    }
    return 0;
}

int32_t PHReadLanderKeyword(IRKeywordLine_t* line, IRFileLevel_t* level)
{
    for (const char* prefix : PHLanderStartLabel) {
        int32_t n = 0;
        if (!PHMatchNumbered(line->item[0]->text, prefix, "", &n) || n < 0 || n > PH_FD_MAX_LANDER_NUMBER) {
            continue;
        }
        double value = 0.0;
        // The value is read just to check it is one real number. The flag remains, and lets
        // PHCloseFDBlock refuse the block when its type is not PH_FD_LANDER.
        if (PHGetZEMBLAFDValues(line->nrOfItems, line->item, 1, &value)) {
            level->fdBlock.landerGiven = 1;
        } else {
            level->fdBlockInError = 1;
        }
        return 1;
    }
    return 0;
}

void PHReadKeywordLine(IRKeywordLine_t* line, IRFileLevel_t* level)
{
    const IRLineItem_t* first = line->item[0];
    // Keywords such as TBEG or XAXIS may carry several items; those marked single in the table are
    // refused here, before their value is read.
    if (line->nrOfItems >= 2 && PHIsSingleFDKeyword(first->text)) {
        PHRefuseFormat(level, first->text);
        return;
    }
    if (!PHIsKeywordItem(first)) {
        PHRefuseFormat(level, first->text);
        return;
    }
    if (PHReadMosaicKeyword(line, level) || PHReadLanderKeyword(line, level) || PHReadFDKeyword(line, level)) {
        return;
    }
    // A bare END was already taken by PHProcessZEMBLAFDRequest, so this one was given a value.
    if (QUORCompareLabels(first->text, "END")) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid format for END keyword in PTR block");
    } else {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown ZEMBLA FD PTR block parameter %s", first->text);
    }
    level->fdBlockInError = 1;
}

}  // namespace

PHFDFormat_t PHGetFDFormat(void)
{
    PHFDFormat_t format = {};
    const int32_t ruff = PHSettingOn(USE_RUFF_PTR_FORMAT);
    format.skua = PHSettingOn(USE_SKUA_PTR_FORMAT);
    format.mission = ruff || format.skua;
    // With both settings on, the SKUA format wins: mission and skua are set and ruffOnly is 0.
    format.ruffOnly = ruff && !format.skua;
    format.flagComms = PHSettingOn(ALLOW_RUFF_FLAGCOMMS);
    return format;
}

void PHFreeFDMosaicPoints(IRFDBlock_t* block)
{
    IRFreeList(&block->mosaicPoints, &block->nrOfMosaicPoints, IRFreePlainRecord<IRFDMosaicPoint_t>);
}

void PHClearFDBlock(IRFDBlock_t* block)
{
    // The list must be freed before the assignment below overwrites its pointer and count.
    PHFreeFDMosaicPoints(block);
    *block = IRFDBlock_t{};
    // The default is GYROLESS. The slot stays undefined, so a USED_ESTIMATOR line is not taken for
    // a duplicate.
    block->value[PH_FD_USED_ESTIMATOR].intValue = 1;
}

int32_t PHProcessZEMBLAFDRequest(IRKeywordLine_t* line, IRFileLevel_t* level)
{
    // END is tested before the ignore flag, so an ignored block still gets closed. The result is 1
    // only when closing produced requests.
    if (line->nrOfItems == 1 && PHIsPlainItem(line->item[0]) && QUORCompareLabels(line->item[0]->text, "END")) {
        return PHCloseFDBlock(level);
    }
    if (level->fdBlockIgnoreRest || line->nrOfItems < 1) {
        return 0;
    }
    PHReadKeywordLine(line, level);
    return 0;
}
