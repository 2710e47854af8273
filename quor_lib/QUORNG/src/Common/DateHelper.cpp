/*
 * Converts between ITL date texts and seconds through the engine's time routines, keeping no state
 * of its own.
 */
#include "DateHelper.h"

#include "IRErrorHandler.h"
#include "QUORTimeUtils.h"

namespace quorng {

DateHelper::DateHelper() = default;

DateHelper::~DateHelper() = default;

double DateHelper::dateToSeconds(const std::string& date) const
{
    double seconds = 0.0;
    // A valid date at the time origin also gives 0, so only the reported message distinguishes a
    // failure.
    if (!QUORConvertDateTime(date.c_str(), QUOR_ABSOLUTE_TIME, QUOR_ITL_FORMAT, &seconds)) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid time value %s", date.c_str());
        return 0.0;
    }
    return seconds;
}

std::string DateHelper::secondsToDate(double seconds) const
{
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_ITL_FORMAT, 1, 0, text, seconds);
    return text;
}

}  // namespace quorng
