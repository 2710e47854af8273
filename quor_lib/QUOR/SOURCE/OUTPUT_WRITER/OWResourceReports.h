// The power, data-flow and resources reports: a column header at initialise and a value row
// every OWReportingInterval steps. The data-rate reports are in OWDataRateReports.h.
#ifndef OW_RESOURCE_REPORTS_H
#define OW_RESOURCE_REPORTS_H

#include <cstdint>
#include <cstdio>

#include "TEStateHandler.h"

// Statistics of a power or data-rate file.
enum {
    OW_STATISTIC_AVERAGE = 0,
    OW_STATISTIC_PEAK = 1,
    OW_STATISTIC_LOW = 2
};

// The value of a statistic of a quantity within the step.
inline double OWStatisticValue(const TEValue3_t* value, int32_t statistic)
{
    return statistic == OW_STATISTIC_PEAK ? value->peak : statistic == OW_STATISTIC_LOW ? value->low : value->average;
}

// Whether the power model is installed, available and has a battery, and its depth of discharge
// (0 without the hook).
int32_t OWShowBatteryDoD(void);
double OWBatteryDoD(void);

// A time label of a column header: the text, in the fixed layout left-aligned in width; answers
// the characters written.
int32_t OWWriteHeaderLabel(FILE* stream, int32_t width, const char* label);

// width: W, the width of the time column; label1, label2: its two header labels.
void OWPrintPowerHeader(FILE* stream, int32_t width, const char* label1, const char* label2);
void OWPrintPowerData(FILE* stream, const char* timeText, int32_t statistic);
void OWPrintDataFlowsHeader(void);
void OWPrintDataFlowsData(void);
// The resources report (res_report.out); the header only when resources-report entries exist.
void OWPrintResourcesReportHeader(void);
void OWPrintResourcesReportData(void);

#endif
