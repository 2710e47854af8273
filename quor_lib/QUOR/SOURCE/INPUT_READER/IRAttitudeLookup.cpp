// The attitude lookups in the custom blocks and in the GSEP files: the block that spans the
// time, the record interval around it, then a linear interpolation, or a polynomial through up
// to four records whose coefficients are kept while later lookups stay in the same interval.
#include "IRCustomAttitude.h"

// The cache starts empty, with no block, no record and no coefficients, which is the state
// IRClearBlockCache brings back.
IRAttitudeCache_t IRCustomCache = {-1, -1, 0, {}, {}, {}, {}, {}, {}};
IRAttitudeCache_t IRGSEPCache = {-1, -1, 0, {}, {}, {}, {}, {}, {}};
// The file that the last cubic GSEP lookup settled on, as an index into IRGSEPFile, with -1 when
// none was found.
int32_t IRGSEPFileIndex = -1;
// The pointing part for which IRGSEPFileIndex was found. Only its address is compared, so a part
// whose flags change in place keeps its file until the caches are reset.
const IRPointingDef_t* IRGSEPPTRRequestPtr = nullptr;

namespace {

// The blocks a lookup searches.
struct IRBlockList_t {
    IRCustomBlock_t** block;
    int32_t nrOfBlocks;
};

// Keeps a quaternion component within [-1, 1], since a polynomial can overshoot between its
// samples.
double IRLimitComponent(double value)
{
    return value > 1.0 ? 1.0 : (value < -1.0 ? -1.0 : value);
}

// Guards IRRecordTime, which follows timeEntry without a test of its own: the index must lie in
// the block and the record must hold a plain time with its entry set.
int32_t IRIsUsable(const IRCustomBlock_t* block, int32_t index)
{
    return index >= 0 && index < block->nrOfRecords && block->record[index]->timeType == IR_TIME_PLAIN &&
           block->record[index]->timeEntry != nullptr;
}

// This time counts from IRPointingRefDate, which is why the lookups subtract that date from the
// absolute time first.
double IRRecordTime(const IRCustomBlock_t* block, int32_t index)
{
    return block->record[index]->timeEntry->time;
}

// Coefficients belong to one interval, so both are dropped together while the block stays cached.
void IRClearRecordCache(IRAttitudeCache_t* cache)
{
    cache->recordIndex = -1;
    cache->hasCoefficients = 0;
}

// A record index means nothing outside its block, so the record part goes too.
void IRClearBlockCache(IRAttitudeCache_t* cache)
{
    cache->blockIndex = -1;
    IRClearRecordCache(cache);
}

// The first block that spans t; the search ends at the first block that is not valid.
int32_t IRSearchBlock(const IRBlockList_t* list, double t)
{
    // Where two blocks share a boundary the earlier one wins: with blocks 0 to 10 and 10 to 20, t
    // = 10 gives block 0.
    for (int32_t i = 0; i < list->nrOfBlocks; i++) {
        const IRCustomBlock_t* block = list->block[i];
        if (!block->isValid) {
            return -1;
        }
        if (block->startTime <= t && t <= block->endTime) {
            return i;
        }
    }
    return -1;
}

// Bisection for the interval i with time(i) <= t <= time(i + 1); 0 when a record on the way
// is not usable or the block has no interval.
int32_t IRSearchInterval(const IRCustomBlock_t* block, double t, int32_t* interval)
{
    // lo and hi are interval numbers, not record numbers, so the last is nrOfRecords - 2. The
    // times must rise through the block. With times 0, 10, 20, 30, 40 and t = 35, hi is 3 and i
    // goes 1, 2, 2, 3, where the search stops.
    int32_t lo = 0;
    int32_t hi = block->nrOfRecords - 2;
    int32_t i = hi / 2;
    while (hi >= 0) {
        if (!IRIsUsable(block, i) || !IRIsUsable(block, i + 1)) {
            return 0;
        }
        if (IRRecordTime(block, i) > t) {
            i--;
            // Interval lo needs no further test here, because an earlier step found its start
            // before t, or it is the first interval.
            if (lo >= i) {
                break;
            }
            hi = i;
            i = (lo + hi) / 2;
        } else if (t <= IRRecordTime(block, i + 1)) {
            break;
        } else {
            i++;
            if (i >= hi) {
                break;
            }
            lo = i;
            i = (i + hi) / 2;
        }
    }
    // A block with fewer than two records never enters the loop and has no interval to offer.
    if (hi < 0) {
        return 0;
    }
    // A time before the first record leaves i at -1 and one after the last can leave it at hi + 1;
    // the first or the last interval is then taken.
    i = i < 0 ? 0 : (i > hi ? hi : i);
    *interval = i;
    // The early exits can leave i on an interval the loop has not looked at, so its two records
    // are tested here.
    return IRIsUsable(block, i) && IRIsUsable(block, i + 1);
}

// Works without a cache, and leaves quaternion untouched when it answers 0.
int32_t IRLinearLookup(const IRBlockList_t* list, double* quaternion, double absoluteTime)
{
    const double t = absoluteTime - IRPointingRefDate;
    const int32_t index = IRSearchBlock(list, t);
    int32_t i = 0;
    if (index < 0 || !IRSearchInterval(list->block[index], t, &i)) {
        return 0;
    }
    const IRCustomBlock_t* block = list->block[index];
    const double span = IRRecordTime(block, i + 1) - IRRecordTime(block, i);
    // With records at 100 and 110 and t = 104, f is 0.4, so the result is 0.6 of the first plus
    // 0.4 of the second. Two records at the same time give the first one.
    const double f = span != 0.0 ? (t - IRRecordTime(block, i)) / span : 0.0;
    for (int32_t k = 0; k < 4; k++) {
        quaternion[k] =
            IRLimitComponent((1.0 - f) * block->record[i]->quaternion[k] + f * block->record[i + 1]->quaternion[k]);
    }
    return 1;
}

// The cached block when it still spans t, else the block found by the search; null when none.
const IRCustomBlock_t* IRFindCachedBlock(IRAttitudeCache_t* cache, const IRBlockList_t* list, double t)
{
    if (cache->blockIndex >= 0 && cache->blockIndex < list->nrOfBlocks) {
        const IRCustomBlock_t* block = list->block[cache->blockIndex];
        // A cached block that has become invalid fails this lookup; the search starts afresh only
        // at the next one.
        if (!block->isValid) {
            IRClearBlockCache(cache);
            return nullptr;
        }
        if (block->startTime <= t && t <= block->endTime) {
            return block;
        }
    }
    // Must come before the new block is stored, so that no interval or coefficients of the old
    // block are applied to it.
    IRClearBlockCache(cache);
    const int32_t index = IRSearchBlock(list, t);
    if (index < 0) {
        return nullptr;
    }
    cache->blockIndex = index;
    return list->block[index];
}

// The cached interval, or the next one (whose coefficients are then due), else a new search.
int32_t IRFindCachedInterval(IRAttitudeCache_t* cache, const IRCustomBlock_t* block, double t)
{
    const int32_t r = cache->recordIndex;
    if (r >= 0) {
        // An unusable record fails this lookup and empties the record cache, so the next call
        // searches again.
        if (!IRIsUsable(block, r) || !IRIsUsable(block, r + 1)) {
            IRClearRecordCache(cache);
            return 0;
        }
        if (IRRecordTime(block, r) <= t && t <= IRRecordTime(block, r + 1)) {
            return 1;
        }
        // Lookups that advance in time mostly step into the neighbouring interval, which this
        // finds without a bisection.
        if (r + 2 < block->nrOfRecords) {
            if (!IRIsUsable(block, r + 2)) {
                IRClearRecordCache(cache);
                return 0;
            }
            if (IRRecordTime(block, r + 1) <= t && t <= IRRecordTime(block, r + 2)) {
                cache->recordIndex = r + 1;
                cache->hasCoefficients = 0;
                return 1;
            }
        }
        IRClearRecordCache(cache);
    }
    int32_t interval = 0;
    if (!IRSearchInterval(block, t, &interval)) {
        return 0;
    }
    cache->recordIndex = interval;
    cache->hasCoefficients = 0;
    return 1;
}

// Fits each component through the records before, at and after the interval.
int32_t IRFitInterval(IRAttitudeCache_t* cache, const IRCustomBlock_t* block)
{
    const int32_t i = cache->recordIndex;
    // Four samples inside the block, three at either end, two when the block has just two records.
    // With 6 records, interval 2 uses records 1 to 4, interval 0 uses 0 to 2 and interval 4 uses 3
    // to 5.
    const int32_t first = i > 0 ? i - 1 : i;
    const int32_t last = i + 2 < block->nrOfRecords ? i + 2 : i + 1;
    // All samples are tested before any fit. An unusable neighbour refuses the lookup even though
    // the interval itself is usable.
    for (int32_t r = first; r <= last; r++) {
        if (!IRIsUsable(block, r)) {
            IRClearRecordCache(cache);
            return 0;
        }
    }
    const int32_t n = last - first + 1;
    for (int32_t k = 0; k < 4; k++) {
        double times[4];
        double values[4];
        for (int32_t m = 0; m < n; m++) {
            times[m] = IRRecordTime(block, first + m);
            values[m] = block->record[first + m]->quaternion[k];
        }
        // Each component gets its own value range and offset, so these are kept per component and
        // must be used with its coefficients.
        IRComputeCoefficients(n, times, values, cache->coefficients[k], &cache->referenceTime[k],
                              &cache->timeRange[k], &cache->minimumValue[k], &cache->valueRange[k]);
        cache->nrOfSamples[k] = n;
    }
    cache->hasCoefficients = 1;
    return 1;
}

// The rate is the derivative of the fitted polynomial, taken before the component is limited.
void IREvaluateFit(const IRAttitudeCache_t* cache, double t, double* quaternion, double* rate)
{
    for (int32_t k = 0; k < 4; k++) {
        const int32_t n = cache->nrOfSamples[k];
        const double* c = cache->coefficients[k];
        const double timeRange = cache->timeRange[k];
        quaternion[k] = IRLimitComponent(
            IRComputeValue(n, c, t, cache->referenceTime[k], timeRange, cache->minimumValue[k], cache->valueRange[k]));
        const double u = timeRange != 0.0 ? (t - cache->referenceTime[k]) / timeRange : 0.0;
        double sum = 0.0;
        double power = 1.0;
        // With u = (t - reference) / timeRange, the chain rule brings in valueRange / timeRange.
        // Two samples 0 and 0.5 taken 10 apart give coefficients 0 and 1, and so a rate of 0.5 /
        // 10 * 1 = 0.05.
        for (int32_t j = 1; j < n; j++) {
            sum += j * c[j] * power;
            power *= u;
        }
        rate[k] = timeRange != 0.0 ? cache->valueRange[k] / timeRange * sum : 0.0;
    }
}

// Block, interval and fit must come in this order, as each relies on the cache state left by the
// one before. On 0 neither quaternion nor rate is written.
int32_t IRCubicLookup(IRAttitudeCache_t* cache, const IRBlockList_t* list, double* quaternion, double* rate,
                      double absoluteTime)
{
    const double t = absoluteTime - IRPointingRefDate;
    const IRCustomBlock_t* block = IRFindCachedBlock(cache, list, t);
    if (block == nullptr || !IRFindCachedInterval(cache, block, t)) {
        return 0;
    }
    if (!cache->hasCoefficients && !IRFitInterval(cache, block)) {
        return 0;
    }
    IREvaluateFit(cache, t, quaternion, rate);
    return 1;
}

// Built anew for each lookup, so that a changed block array or count is seen.
IRBlockList_t IRCustomBlocks(void)
{
    return {IRCustomBlock, IRNrOfCustomBlocks};
}

// The first GSEP file of the pointing part's flags and version, -1 when it asks for none.
int32_t IRFindGSEPFile(const IRPointingDef_t* pointingPart)
{
    const IRPTRRequest_t* request = &pointingPart->body.ptrRequest;
    // A zero in any of the three flags counts as not given, and no file is looked for.
    if (!request->gsepVersionDefined || request->ecliptic == 0 || request->north == 0 || request->hga == 0) {
        return -1;
    }
    for (int32_t i = 0; i < IRNrOfGSEPFiles; i++) {
        const IRGSEPFile_t* file = IRGSEPFile[i];
        if (file->eclipticFlag == request->ecliptic && file->northFlag == request->north &&
            file->hgaFlag == request->hga && file->version == request->gsepVersion) {
            return i;
        }
    }
    return -1;
}

// The index must be valid, as IRFindGSEPFile returns it when it is not -1.
IRBlockList_t IRGSEPBlocks(int32_t fileIndex)
{
    return {IRGSEPFile[fileIndex]->block, IRGSEPFile[fileIndex]->nrOfBlocks};
}

}  // namespace

// Needed when blocks, records or files are replaced: the caches hold indices and fitted
// coefficients, and cannot tell that other data now stands at the same place.
void IRResetAttitudeCaches(void)
{
    IRClearBlockCache(&IRCustomCache);
    IRClearBlockCache(&IRGSEPCache);
    IRGSEPFileIndex = -1;
    IRGSEPPTRRequestPtr = nullptr;
}

int32_t IRGetCustomAttitude(double* quaternion, double absoluteTime)
{
    const IRBlockList_t list = IRCustomBlocks();
    return IRLinearLookup(&list, quaternion, absoluteTime);
}

// Finds the file on each call and leaves the state of the cubic lookup alone.
int32_t IRGetGSEPAttitude(const IRPointingDef_t* pointingPart, double* quaternion, double absoluteTime)
{
    const int32_t fileIndex = IRFindGSEPFile(pointingPart);
    if (fileIndex < 0) {
        return 0;
    }
    const IRBlockList_t list = IRGSEPBlocks(fileIndex);
    return IRLinearLookup(&list, quaternion, absoluteTime);
}

int32_t IRGetCustomAtt3rdOrder(double* quaternion, double* rate, double absoluteTime)
{
    const IRBlockList_t list = IRCustomBlocks();
    return IRCubicLookup(&IRCustomCache, &list, quaternion, rate, absoluteTime);
}

int32_t IRGetGSEPAtt3rdOrder(const IRPointingDef_t* pointingPart, double* quaternion, double* rate,
                             double absoluteTime)
{
    // The file is looked for again when the part differs or the index no longer fits. A part
    // without a file has index -1, so it is searched for at each call.
    if (pointingPart != IRGSEPPTRRequestPtr || IRGSEPFileIndex < 0 || IRGSEPFileIndex >= IRNrOfGSEPFiles) {
        IRGSEPFileIndex = IRFindGSEPFile(pointingPart);
        IRGSEPPTRRequestPtr = pointingPart;
        // The cached block index refers to the blocks of the previous file.
        IRClearBlockCache(&IRGSEPCache);
    }
    if (IRGSEPFileIndex < 0) {
        return 0;
    }
    const IRBlockList_t list = IRGSEPBlocks(IRGSEPFileIndex);
    return IRCubicLookup(&IRGSEPCache, &list, quaternion, rate, absoluteTime);
}
