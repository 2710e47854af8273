// Lines of GSEP attitude files: the version header, block headers between META_START and
// META_STOP, and after each block header records of a TDB date-time with eight decimals and
// four quaternion components. Records keep their UTC date-time (absolute seconds); the event
// resolution makes them relative to the pointing reference date. A refused header or block line
// puts the file or the block in error, so that its later records are dropped without messages.
#include <cctype>
#include <cstring>

#include "IRErrorHandler.h"
#include "IRRecordMemory.h"
#include "PHLineItems.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

#define PH_GSEP_RECORD_ITEMS 5
#define PH_GSEP_DATE_LENGTH 28
#define PH_GSEP_SECONDS_LENGTH 19  // yyyy-mm-ddThh:mm:ss
#define PH_GSEP_FRACTION_START 20  // after one separating character
#define PH_GSEP_FRACTION_DIGITS 8

const char* const PH_GSEP_HEADER = "ZEMBLA_PELLAM_ATTITUDE_FILE_VERSION";

IRGSEPFile_t* PHCurrentGSEPFile(void)
{
    return IRNrOfGSEPFiles > 0 ? IRGSEPFile[IRNrOfGSEPFiles - 1] : nullptr;
}

// A wrong line puts the file in error before the header and outside blocks, else the block.
void PHGSEPStateError(IRFileLevel_t* level)
{
    if (!level->gsepHeaderFound || (!level->gsepInBlockHeader && !level->gsepInBlockData)) {
        level->gsepFileError = 1;
    } else {
        level->gsepBlockError = 1;
    }
}

void PHRefuseGSEPFormat(int32_t nrOfItems)
{
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid format of GSEP pointing record");
    IRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "Expected 5 items found %d", nrOfItems);
}

void PHStartGSEPBlock(const IRLineItem_t* item, IRFileLevel_t* level)
{
    if (!level->gsepHeaderFound) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Missing GSEP file header at block start %s", item->text);
        level->gsepFileError = 1;
        level->gsepHeaderFound = 1;
    } else if (level->gsepInBlockHeader) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Already inside header at block start %s", item->text);
        level->gsepBlockError = 1;
        return;
    }
    level->gsepBlockError = 0;
    level->gsepInBlockHeader = 1;
    level->gsepInBlockData = 0;
}

void PHStopGSEPBlockHeader(const IRLineItem_t* item, IRFileLevel_t* level)
{
    if (!level->gsepHeaderFound || !level->gsepInBlockHeader) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Not inside header at block end %s", item->text);
        PHGSEPStateError(level);
        return;
    }
    IRGSEPFile_t* file = PHCurrentGSEPFile();
    if (!level->gsepFileError && !level->gsepBlockError && file != nullptr) {
        IRAppendToList(&file->block, &file->nrOfBlocks, IRNewRecord<IRCustomBlock_t>());
    }
    level->gsepInBlockHeader = 0;
    level->gsepInBlockData = 1;
}

void PHRefuseGSEPHeader(const char* format, const IRLineItem_t* item, IRFileLevel_t* level)
{
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, item->text);
    if (level->gsepInBlockHeader || level->gsepInBlockData) {
        level->gsepBlockError = 1;
    }
    level->gsepFileError = 1;
}

void PHProcessGSEPHeader(const IRKeywordLine_t* line, IRFileLevel_t* level)
{
    const IRLineItem_t* item = line->item[0];
    if (line->nrOfItems == 2) {
        PHRefuseGSEPHeader("Invalid format of GSEP file header %s", item, level);
    } else if (level->gsepHeaderFound) {
        PHRefuseGSEPHeader("Already found GSEP file header %s", item, level);
    } else {
        level->gsepHeaderFound = 1;
        level->gsepInBlockHeader = 0;
        level->gsepInBlockData = 0;
    }
}

// Lines of one or two items: block markers, the version header and block header parameters.
void PHProcessGSEPShortLine(const IRKeywordLine_t* line, IRFileLevel_t* level)
{
    const IRLineItem_t* first = line->item[0];
    if (line->nrOfItems == 1 && PHIsPlainItem(first) && QUORCompareLabels(first->text, "META_START")) {
        PHStartGSEPBlock(first, level);
    } else if (line->nrOfItems == 1 && PHIsPlainItem(first) && QUORCompareLabels(first->text, "META_STOP")) {
        PHStopGSEPBlockHeader(first, level);
    } else if (!PHIsValueItem(first) || (line->nrOfItems == 2 && !PHIsPlainItem(line->item[1]))) {
        PHRefuseGSEPFormat(line->nrOfItems);
    } else if (QUORCompareLabels(first->text, PH_GSEP_HEADER)) {
        PHProcessGSEPHeader(line, level);
    } else if (!level->gsepHeaderFound || !level->gsepInBlockHeader) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "GSEP parameter %s not in block header", first->text);
        PHGSEPStateError(level);
    }
}

// yyyy-mm-ddThh:mm:ss, one separator, eight digits of the fraction of a second; TDB.
int32_t PHReadGSEPDate(const char* text, double* utc)
{
    if (strlen(text) != PH_GSEP_DATE_LENGTH) {
        return 0;
    }
    char seconds[PH_GSEP_SECONDS_LENGTH + 2];
    memcpy(seconds, text, PH_GSEP_SECONDS_LENGTH);
    seconds[PH_GSEP_SECONDS_LENGTH] = 'Z';
    seconds[PH_GSEP_SECONDS_LENGTH + 1] = '\0';
    double date = 0.0;
    if (!PHIsAbsoluteDate(seconds, &date)) {
        return 0;
    }
    double fraction = 0.0;
    double scale = 0.1;
    for (int32_t k = 0; k < PH_GSEP_FRACTION_DIGITS; k++) {
        const unsigned char digit = static_cast<unsigned char>(text[PH_GSEP_FRACTION_START + k]);
        if (!isdigit(digit)) {
            return 0;
        }
        fraction += (digit - '0') * scale;
        scale /= 10.0;
    }
    *utc = QUORDateTimeTDBToUTC(date + fraction);
    return 1;
}

// A component whose exponent may be marked with D or d.
int32_t PHReadGSEPComponent(const char* text, double* value)
{
    char copy[IR_TEXT_LENGTH];
    QUORStringCopy(copy, sizeof(copy), text);
    for (char* c = copy; *c != '\0'; c++) {
        if (*c == 'd' || *c == 'D') {
            *c = static_cast<char>(*c + ('e' - 'd'));
        }
    }
    return PHReadQuaternionComponent(copy, value);
}

int32_t PHReadGSEPRecord(IRLineItem_t** items, double* utc, double quaternion[4])
{
    for (int32_t i = 0; i < PH_GSEP_RECORD_ITEMS; i++) {
        if (!PHIsPlainItem(items[i])) {
            IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid format of GSEP pointing record");
            IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Items shall be plain label items");
            return 0;
        }
    }
    if (!PHReadGSEPDate(items[0]->text, utc)) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid GSEP pointing date and time %s", items[0]->text);
        return 0;
    }
    for (int32_t i = 0; i < 4; i++) {
        if (!PHReadGSEPComponent(items[1 + i]->text, &quaternion[i])) {
            IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid GSEP pointing quaternion %s",
                                items[1 + i]->text);
            return 0;
        }
    }
    return 1;
}

void PHAppendGSEPRecord(double utc, const double quaternion[4])
{
    IRGSEPFile_t* file = PHCurrentGSEPFile();
    if (file == nullptr || file->nrOfBlocks == 0) {
        return;
    }
    IRCustomRecord_t* record = IRNewRecord<IRCustomRecord_t>();
    record->timeType = IR_TIME_PLAIN;
    record->timeEntry = IRNewRecord<IRTimeEntry_t>();
    record->timeEntry->time = utc;
    for (int32_t i = 0; i < 4; i++) {
        record->quaternion[i] = quaternion[i];
    }
    IRCustomBlock_t* block = file->block[file->nrOfBlocks - 1];
    IRAppendToList(&block->record, &block->nrOfRecords, record);
}

// A valid record is kept only after a block header; elsewhere the first one is reported and
// puts the file (or the block) in error.
void PHPlaceGSEPRecord(IRFileLevel_t* level, double utc, const double quaternion[4])
{
    if (level->gsepHeaderFound && level->gsepInBlockHeader) {
        if (!level->gsepBlockError) {
            if (!level->gsepFileError) {
                IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "GSEP record not allowed in block header");
            }
            level->gsepBlockError = 1;
        }
    } else if (level->gsepHeaderFound && level->gsepInBlockData) {
        if (!level->gsepFileError && !level->gsepBlockError) {
            PHAppendGSEPRecord(utc, quaternion);
        }
    } else if (!level->gsepFileError) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "GSEP record not allowed outside block");
        level->gsepFileError = 1;
    }
}

}  // namespace

int32_t PHProcessGSEPFileRecord(IRKeywordLine_t* line, IRFileLevel_t* level)
{
    if (line->nrOfItems == 1 || line->nrOfItems == 2) {
        PHProcessGSEPShortLine(line, level);
        return 1;
    }
    if (line->nrOfItems != PH_GSEP_RECORD_ITEMS) {
        PHRefuseGSEPFormat(line->nrOfItems);
        return 0;
    }
    double utc = 0.0;
    double quaternion[4] = {};
    if (!PHReadGSEPRecord(line->item, &utc, quaternion)) {
        return 0;
    }
    PHPlaceGSEPRecord(level, utc, quaternion);
    return 1;
}
