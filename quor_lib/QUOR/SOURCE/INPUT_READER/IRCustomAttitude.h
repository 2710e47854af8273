// Attitudes given directly as timed quaternions: the blocks of the custom attitude file and of
// the GSEP attitude files (their records and the adders a host uses), and the lookups of the
// quaternion at a time, linear between two records or by a polynomial of up to third order
// through up to four records, which also gives the rate of each component. Times are seconds
// relative to IRPointingRefDate; lookups take absolute date-times. A block is used only once
// the event handler marked it valid; a record only when it is timed.
#ifndef IR_CUSTOM_ATTITUDE_H
#define IR_CUSTOM_ATTITUDE_H

#include <cstdint>

#include "InputReader.h"

// The cached position of the cubic lookups, one for the custom blocks and one for the GSEP
// files: the block and the record interval of the last lookup (-1 for none) and, while
// hasCoefficients is 1, the fit of each quaternion component over that interval.
typedef struct IRAttitudeCache_t {
    int32_t blockIndex;
    int32_t recordIndex;
    int32_t hasCoefficients;
    int32_t nrOfSamples[4];  // 2 to 4
    double coefficients[4][4];
    double referenceTime[4];
    double timeRange[4];
    double minimumValue[4];
    double valueRange[4];
} IRAttitudeCache_t;

extern IRAttitudeCache_t IRCustomCache;
extern IRAttitudeCache_t IRGSEPCache;
// The GSEP file of the last cubic GSEP lookup (-1 for none) and the pointing part it was
// asked for.
extern int32_t IRGSEPFileIndex;
extern const IRPointingDef_t* IRGSEPPTRRequestPtr;

// IRAddCustomBlock was used (cleared with the header values).
extern int32_t IRCustomBlockAdded;

// Appends a new block (not valid, no records, no span) to IRCustomBlock and answers it.
IRCustomBlock_t* IRAddCustomBlock(void);
// Appends a timed record at absoluteTime with the quaternion to the block and answers it.
IRCustomRecord_t* IRAddCustomRecord(IRCustomBlock_t* block, const double* quaternion, double absoluteTime);
// Appends a new radio-science block record to the pointing part and answers it, its content unset.
PHRadioScienceBlock_t* IRAddRadioScienceBlock(IRPointingDef_t* pointingPart);
// The event handler's validation of the custom blocks: 1 when they are usable.
int32_t IRCheckCustomData(void);
int32_t IRGetCustomFileLoaded(void);
int32_t IRGetCustomBlockFound(void);
int32_t IRGetCustomBlockAdded(void);
// Makes the time of every timed record of the GSEP files relative to IRPointingRefDate, once
// per file.
void IRConvertGSEPRecords(void);
// Forgets the cached positions (the lists they refer to changed).
void IRResetAttitudeCaches(void);

// Linear lookups: 1 with the four components (each limited to [-1, 1], not normalised), or 0.
int32_t IRGetCustomAttitude(double* quaternion, double absoluteTime);
int32_t IRGetGSEPAttitude(const IRPointingDef_t* pointingPart, double* quaternion, double absoluteTime);
// Polynomial lookups: 1 with the components and their rates (per second), or 0.
int32_t IRGetCustomAtt3rdOrder(double* quaternion, double* rate, double absoluteTime);
int32_t IRGetGSEPAtt3rdOrder(const IRPointingDef_t* pointingPart, double* quaternion, double* rate,
                             double absoluteTime);

// Fits a polynomial of degree n - 1 through n samples (2 to 4, in time order), with times and
// values normalised to [0, 1] over their ranges.
void IRComputeCoefficients(int32_t n, const double* times, const double* values, double* coefficients,
                           double* referenceTime, double* timeRange, double* minimumValue, double* valueRange);
// The fitted polynomial's value at time.
double IRComputeValue(int32_t n, const double* coefficients, double time, double referenceTime, double timeRange,
                      double minimumValue, double valueRange);

#endif
