// The steps of reading one pointing request in the engine's own syntax, after its mode item:
// the parameters read one by one into their rows, the checks of the whole parameter set, the
// filling of the request record, and pitch and yaw or the raster expansion.
#ifndef PH_REQUEST_H
#define PH_REQUEST_H

#include <cstdint>

#include "InputReader.h"
#include "PHParamTables.h"

// One request being read.
typedef struct PHRequest_t {
    IRTimelineEntry_t* entry;
    IRPointingDef_t* pointing;
    IRPTRRequest_t* request;
    IRFileLevel_t* level;  // the file being read; its mosaic state spans requests
    int32_t mode;
    int32_t column;  // of the parameter table
    char modeLabel[IR_TEXT_LENGTH];  // the mode item's label without a _START suffix
    PHParamValue_t value[PH_NR_OF_PARAMS];
} PHRequest_t;

// Every field of the request at its value before parsing; the extra-record list stays.
void PHResetRequest(IRPTRRequest_t* request);

// Reads the parameter items in order into request->value; 1 when all were accepted, else 0
// after an Error.
int32_t PHReadParameters(PHRequest_t* request, IRLineItem_t** items, int32_t nrOfItems);
// The checks of the parameter set after the loop, in order; 1 when all pass, else 0 after an
// Error with its Infos. Normalises the vectors in place.
int32_t PHCheckParameters(PHRequest_t* request);
// Stores the read parameters in the pointing part and its request record.
void PHFillRequest(PHRequest_t* request);
// Whether pitch and yaw are folded into the pointing axis.
int32_t PHConvertsPitchYaw(const PHRequest_t* request);
// Replaces the request by one cloned request per raster point.
void PHExpandRaster(PHRequest_t* request);

// Whether a row was given, and given with one enumeration value.
static inline int32_t PHIsDefined(const PHRequest_t* request, int32_t row)
{
    return request->value[row].defined;
}

static inline int32_t PHHasEnum(const PHRequest_t* request, int32_t row, int32_t value)
{
    return request->value[row].defined && request->value[row].enumValue == value;
}

// Whether any row from first to last was given.
int32_t PHAnyDefined(const PHRequest_t* request, int32_t first, int32_t last);

// The boolean value of a configuration setting.
int32_t PHSettingOn(int32_t setting);

// The fields of one derived pointing axis of a request, in the order of its parameter rows.
typedef struct PHDerivedAxis_t {
    int32_t* angleDefined;  // any of its four angle parameters given
    double* axis;
    int32_t* angleGiven[4];  // start, end, start rate, end rate
    double* angle[4];
} PHDerivedAxis_t;

// Axis 0 to 2.
PHDerivedAxis_t PHGetDerivedAxis(IRPTRRequest_t* request, int32_t axis);

#endif
