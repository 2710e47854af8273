// The expansion of a raster scan request into one request per raster point: the points are
// visited line by line (serpentine or always in the same direction), each a copy of the request
// at its own time with its own offsets and mosaic place, each followed by copies of the entries
// of the raster's observation file.
#include <cstdint>

#include "ConfigReader.h"
#include "IREntryShift.h"
#include "IRFileLevel.h"
#include "IRFileReader.h"
#include "IRRecordMemory.h"
#include "PHEntryClone.h"
#include "PHRequest.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"

namespace {

typedef struct PHEntryList_t {
    int32_t nrOfEntries;
    IRTimelineEntry_t** entry;
} PHEntryList_t;

// The include entry that stands for the observation file when include files are kept unparsed.
IRTimelineEntry_t* PHNewObservationInclude(const PHRequest_t* request, const char* fileName)
{
    IRTimelineEntry_t* include = PHNewEntryAtTimeOf(request->entry);
    include->requestType = IR_REQUEST_INCLUDE;
    include->includeDef = IRNewRecord<IRIncludeDef_t>();
    const IRPointingDef_t* pointing = request->pointing;
    if (pointing->hasExperiment) {
        include->includeDef->hasExperiment = 1;
        include->includeDef->experiment = IRNewText(pointing->experiment, IR_LABEL_LENGTH);
    }
    QUORStringCopy(include->includeDef->fileName, sizeof(include->includeDef->fileName), fileName);
    return include;
}

// Reads the observation file as a timeline include at the request's time or event, and takes
// the entries it added out of the timeline list.
void PHReadObservationFile(const PHRequest_t* request, const char* fileName, PHEntryList_t* observation)
{
    const IRTimelineEntry_t* entry = request->entry;
    const IRPointingDef_t* pointing = request->pointing;
    const int32_t before = IRNrOfTimelineEntries;
    if (entry->timeType == IR_TIME_EVENT) {
        IRFileReaderProcessFile(fileName, IR_INCLUDE_EVENT, entry->eventEntry, pointing->hasExperiment,
                                pointing->experiment, 0, 0.0, 0, 0, nullptr, 0, 0);
    } else {
        const double offset = entry->timeEntry->time - request->level->totalOffset;
        IRFileReaderProcessFile(fileName, IR_INCLUDE_TIMED, nullptr, pointing->hasExperiment, pointing->experiment, 0,
                                offset, 0, 0, nullptr, 0, 0);
    }
    for (int32_t i = before; i < IRNrOfTimelineEntries; i++) {
        IRAppendToList(&observation->entry, &observation->nrOfEntries, IRTimelineEntry[i]);
        IRTimelineEntry[i] = nullptr;
    }
    IRNrOfTimelineEntries = before;
}

// The observation entries of the raster: none unless the request names an observation file
// and the reader reads a timeline that allows pointing requests.
void PHGetObservationEntries(const PHRequest_t* request, PHEntryList_t* observation)
{
    int32_t readTimeline = 0;
    int32_t allowPointing = 0;
    int32_t readPointing = 0;
    InputReaderGetInputType(&readTimeline, &allowPointing, &readPointing);
    if (!PHIsDefined(request, PH_PAR_RASTER_OBSERVATION) || !readTimeline || !allowPointing) {
        return;
    }
    const char* fileName = request->value[PH_PAR_RASTER_OBSERVATION].text;
    if (CRSkipIncludeFileParser) {
        IRAppendToList(&observation->entry, &observation->nrOfEntries, PHNewObservationInclude(request, fileName));
    } else {
        PHReadObservationFile(request, fileName, observation);
    }
}

// The width value goes to the cross component, the height value to the along component.
void PHSetPointOffsets(const PHRequest_t* request, IRPTRRequest_t* point, double width, double height)
{
    switch (request->value[PH_PAR_RASTER_MODE].enumValue) {
    case PH_RASTER_OFF_TRACK_ANGLES:
        point->crossTrackAngle = width;
        point->alongTrackAngle = height;
        break;
    case PH_RASTER_OFF_SC_ANGLES:
        point->crossSCAngle = width;
        point->alongSCAngle = height;
        break;
    case PH_RASTER_OFF_TRACK_DISTANCE:
        point->crossTrackDistance = width;
        point->alongTrackDistance = height;
        break;
    default:
        point->yaw = width;
        point->pitch = height;
        if (PHConvertsPitchYaw(request) && (point->pitch != 0.0 || point->yaw != 0.0)) {
            PHConvertPitchYaw(point);
        }
        break;
    }
}

// The line being visited: inner points along it, outer lines across.
typedef struct PHRasterAxes_t {
    int32_t inner;
    double innerStart;
    double innerDelta;
    int32_t outer;
    double outerStart;
    double outerDelta;
    int32_t heightInner;  // the height is the inner dimension
    int32_t serpentine;   // every other line is visited backwards
} PHRasterAxes_t;

PHRasterAxes_t PHGetRasterAxes(const PHRequest_t* request)
{
    const PHParamValue_t* v = request->value;
    const int32_t path = v[PH_PAR_RASTER_PATH].enumValue;
    PHRasterAxes_t axes = {};
    axes.heightInner = path == PH_PATH_HEIGHT_WIDTH || path == PH_PATH_HEIGHT_JUMP_WIDTH;
    axes.serpentine = path == PH_PATH_WIDTH_HEIGHT || path == PH_PATH_HEIGHT_WIDTH;
    // Each height row follows its width row: the inner rows are the width rows or the next ones.
    const int32_t swap = axes.heightInner ? 1 : 0;
    axes.inner = v[PH_PAR_RASTER_WIDTH_POINTS + swap].intValue;
    axes.innerStart = v[PH_PAR_RASTER_WIDTH_START + swap].realValue;
    axes.innerDelta = v[PH_PAR_RASTER_WIDTH_DELTA + swap].realValue;
    axes.outer = v[PH_PAR_RASTER_HEIGHT_POINTS - swap].intValue;
    axes.outerStart = v[PH_PAR_RASTER_HEIGHT_START - swap].realValue;
    axes.outerDelta = v[PH_PAR_RASTER_HEIGHT_DELTA - swap].realValue;
    return axes;
}

int32_t PHGetMosaicType(int32_t point, int32_t nrOfPoints)
{
    if (nrOfPoints == 1) {
        return PH_MOSAIC_SINGLE;
    }
    if (point == 0) {
        return PH_MOSAIC_START;
    }
    return point == nrOfPoints - 1 ? PH_MOSAIC_END : PH_MOSAIC_INTER;
}

// One raster point at offset t with its copies of the observation entries.
void PHAddRasterPoint(const PHRequest_t* request, const PHEntryList_t* observation, double t, double innerValue,
                      double outerValue, int32_t point, int32_t nrOfPoints, const PHRasterAxes_t* axes)
{
    IRTimelineEntry_t* clone = nullptr;
    PHCloneTimelineEntry(request->entry, &clone, 1);
    IRShiftEntryTime(clone, t);
    IRPTRRequest_t* pointRequest = &clone->pointingDef->body.ptrRequest;
    PHSetPointOffsets(request, pointRequest, axes->heightInner ? outerValue : innerValue,
                      axes->heightInner ? innerValue : outerValue);
    pointRequest->mosaicType = PHGetMosaicType(point, nrOfPoints);
    pointRequest->mosaicPointNumber = point + 1;
    if (point > 0) {
        pointRequest->nrOfMTLCommandsDefined = 0;
    }
    for (int32_t i = 0; i < observation->nrOfEntries; i++) {
        IRTimelineEntry_t* copy = nullptr;
        PHCloneTimelineEntry(observation->entry[i], &copy, 1);
        IRShiftEntryTime(copy, t);
    }
}

}  // namespace

void PHExpandRaster(PHRequest_t* request)
{
    PHEntryList_t observation = {};
    PHGetObservationEntries(request, &observation);
    const PHRasterAxes_t axes = PHGetRasterAxes(request);
    const double slewTime = request->value[PH_PAR_RASTER_SLEW_TIME].realValue;
    const double jumpTime = PHIsDefined(request, PH_PAR_RASTER_JUMP_TIME)
                                ? request->value[PH_PAR_RASTER_JUMP_TIME].realValue
                                : slewTime;
    const double duration = request->pointing->hasDuration ? request->pointing->duration : 0.0;
    const int32_t nrOfPoints = axes.inner * axes.outer;
    double t = 0.0;
    for (int32_t o = 0; o < axes.outer; o++) {
        const double outerValue = o * axes.outerDelta + axes.outerStart;
        for (int32_t i = 0; i < axes.inner; i++) {
            const int32_t k = axes.serpentine && o % 2 == 1 ? axes.inner - 1 - i : i;
            const double innerValue = k * axes.innerDelta + axes.innerStart;
            PHAddRasterPoint(request, &observation, t, innerValue, outerValue, o * axes.inner + i, nrOfPoints, &axes);
            t += duration;
            if (i < axes.inner - 1) {
                t += slewTime;
            } else if (o < axes.outer - 1) {
                t += jumpTime;
            }
        }
    }
    IRFreeList(&observation.entry, &observation.nrOfEntries, IRFreeTimelineEntry);
}
