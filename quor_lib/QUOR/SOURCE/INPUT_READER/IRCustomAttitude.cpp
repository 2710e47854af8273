/*
 * Lets a host build custom attitude blocks and radio-science records in memory, and answers
 * whether custom data was loaded, found or added. Blocks go on the global list IRCustomBlock and
 * records on their block, with times kept relative to IRPointingRefDate, so that date must be set
 * before records are added or the GSEP files converted. Each adder answers the very record it put
 * on the list, so the caller can go on filling it.
 */
#include "IRCustomAttitude.h"

#include "EventHandler.h"
#include "IRRecordMemory.h"

int32_t IRCustomBlockAdded = 0;

IRCustomBlock_t* IRAddCustomBlock(void)
{
    IRCustomBlock_t* block = IRNewRecord<IRCustomBlock_t>();
    IRAppendToList(&IRCustomBlock, &IRNrOfCustomBlocks, block);
    IRCustomBlockAdded = 1;
    return block;
}

IRCustomRecord_t* IRAddCustomRecord(IRCustomBlock_t* block, const double* quaternion, double absoluteTime)
{
    IRCustomRecord_t* record = IRNewRecord<IRCustomRecord_t>();
    record->timeType = IR_TIME_PLAIN;
    record->timeEntry = IRNewRecord<IRTimeEntry_t>();
    // With a reference date of 1000, a record at 1060 is kept as 60.
    record->timeEntry->time = absoluteTime - IRPointingRefDate;
    for (int32_t k = 0; k < 4; k++) {
        record->quaternion[k] = quaternion[k];
    }
    IRAppendToList(&block->record, &block->nrOfRecords, record);
    return record;
}

PHRadioScienceBlock_t* IRAddRadioScienceBlock(IRPointingDef_t* pointingPart)
{
    IRPTRRequest_t* request = &pointingPart->body.ptrRequest;
    PHRadioScienceBlock_t* block = IRNewRecord<PHRadioScienceBlock_t>();
    IRAppendToList(&request->extraRecords, &request->nrOfExtraRecords, block);
    return block;
}

int32_t IRCheckCustomData(void)
{
    return EHCheckCustomData();
}

int32_t IRGetCustomFileLoaded(void)
{
    return IRCustomFileLoaded;
}

int32_t IRGetCustomBlockFound(void)
{
    return IRCustomBlockFound;
}

int32_t IRGetCustomBlockAdded(void)
{
    return IRCustomBlockAdded;
}

void IRConvertGSEPRecords(void)
{
    for (int32_t i = 0; i < IRNrOfGSEPFiles; i++) {
        IRGSEPFile_t* file = IRGSEPFile[i];
        if (file->timesRelative) {
            // A second subtraction would move the times by the reference date again, so a
            // converted file is passed over.
            continue;
        }
        file->timesRelative = 1;
        for (int32_t j = 0; j < file->nrOfBlocks; j++) {
            const IRCustomBlock_t* block = file->block[j];
            for (int32_t r = 0; r < block->nrOfRecords; r++) {
                IRCustomRecord_t* record = block->record[r];
                // A record without a plain time has nothing to rebase and stays as it is.
                if (record->timeType == IR_TIME_PLAIN && record->timeEntry != nullptr) {
                    record->timeEntry->time -= IRPointingRefDate;
                }
            }
        }
    }
}
