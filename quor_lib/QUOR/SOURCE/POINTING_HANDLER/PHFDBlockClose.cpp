// Closing a flight-dynamics pointing block at END: a block with a refused line is dropped
// quietly; otherwise its type, times, mosaic and lander keywords and parameters are checked in
// order, and the first failure drops it. A SLEW block changes the request before it, a
// RADIO_SCIENCE block gives nothing, any other block gives its requests.
#include <initializer_list>

#include "ConfigReader.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRPointingLines.h"
#include "IRRecordMemory.h"
#include "PHFDBlock.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"

namespace {

int32_t PHRefuseFDBlock(const char* error, const char* info)
{
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, error);
    if (info != nullptr) {
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    return 0;
}

int32_t PHCheckFDTimes(IRFileLevel_t* level)
{
    const IRFDBlock_t* block = &level->fdBlock;
    const IRFDTime_t* start = &block->startTime;
    const IRFDTime_t* end = &block->endTime;
    if (!block->typeDefined) {
        return PHRefuseFDBlock("Pointing TYPE not defined in PTR block", nullptr);
    }
    if (!start->defined) {
        return PHRefuseFDBlock("Start date TBEG not defined in PTR block", nullptr);
    }
    if (!end->defined) {
        return PHRefuseFDBlock("End date TEND not defined in PTR block", nullptr);
    }
    if (!start->isEvent && !end->isEvent && end->date < start->date) {
        return PHRefuseFDBlock("End date TEND before start date TBEG in PTR", nullptr);
    }
    if (start->isEvent && end->isEvent && QUORCompareLabels(start->eventLabel, end->eventLabel) &&
        start->count == end->count && end->delta < start->delta) {
        return PHRefuseFDBlock("End delta time before start delta time in PTR", nullptr);
    }
    if (CRPTRStricktZEMBLAInput) {
        for (const IRFDTime_t* time : {start, end}) {
            if (!time->isEvent) {
                IRUpdatePointingDate(time->date);
            }
        }
    }
    if ((!start->isEvent || !end->isEvent) && !level->hasRefDate) {
        return PHRefuseFDBlock("No reference date defined in current file",
                               "ZEMBLA FD PTR file also requires QUOR PTR header");
    }
    return 1;
}

int32_t PHAnyPointPending(const IRFDBlock_t* block)
{
    for (int32_t pending : block->pointPending) {
        if (pending) {
            return 1;
        }
    }
    return 0;
}

// A MOSAIC block ends with a point without slew, which becomes its last point, and takes no
// other pointing keyword; the other types take no mosaic or lander keywords.
int32_t PHCheckFDMosaicAndLander(IRFDBlock_t* block)
{
    const int32_t* pending = block->pointPending;
    if (block->type == PH_FD_MOSAIC) {
        if (!pending[PH_FD_ROT_Y] || !pending[PH_FD_ROT_X] || pending[PH_FD_SLEW_START] || pending[PH_FD_SLEW_END]) {
            return PHRefuseFDBlock("Inconsistent end of MOSAIC parameter list", nullptr);
        }
        IRFDMosaicPoint_t* last = IRNewRecord<IRFDMosaicPoint_t>();
        last->rotY = block->pointValue[PH_FD_ROT_Y];
        last->rotX = block->pointValue[PH_FD_ROT_X];
        IRAppendToList(&block->mosaicPoints, &block->nrOfMosaicPoints, last);
        if (PHAnyFDTypedKeyword(block)) {
            IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid parameters for pointing type %s", "MOSAIC");
            IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Expected parameters: %s",
                                "ROTY_1 ROTX_1 [SLEW_1_START SLEW_1_END ROTY_2 ROTX_2...]");
            return 0;
        }
    } else if (block->nrOfMosaicPoints > 0 || PHAnyPointPending(block)) {
        return PHRefuseFDBlock("Invalid use of MOSAIC parameters", "Only allowed on MOSAIC pointing type");
    }
    if (block->landerGiven && block->type != PH_FD_LANDER) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid use of LANDER parameters");
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Only allowed on LANDER pointing type %s", "D2PLND");
        return 0;
    }
    return 1;
}

}  // namespace

int32_t PHCloseFDBlock(IRFileLevel_t* level)
{
    level->fdBlockOpen = 0;
    IRFDBlock_t* block = &level->fdBlock;
    const PHFDFormat_t format = PHGetFDFormat();
    if (level->fdBlockInError || !PHCheckFDTimes(level) || !PHCheckFDMosaicAndLander(block) ||
        !PHCheckFDParameters(block, &format)) {
        IRFreeFDBlock(level);
        return 0;
    }
    if (block->type == PH_FD_SLEW && !PHHasFDDerivedPointing(block)) {
        PHApplyFDSlew(block);
        IRFreeFDBlock(level);
        return 0;
    }
    if (block->type == PH_FD_RADIO_SCIENCE || !PHBuildFDRequests(level, &format)) {
        IRFreeFDBlock(level);
        return 0;
    }
    PHFreeFDMosaicPoints(block);
    return 1;
}
