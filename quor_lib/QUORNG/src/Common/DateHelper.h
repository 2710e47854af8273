#ifndef QUORNG_DATE_HELPER_H
#define QUORNG_DATE_HELPER_H

#include "IDateHelper.h"

namespace quorng {

// Dates in the engine's ITL layout dd-Mon-yyyy_hh:mm:ss, seconds after the engine's time origin.
class DateHelper : public IDateHelper {
public:
    DateHelper();
    ~DateHelper() override;

    // A text that is no absolute ITL date answers 0 and leaves the input reader's Error
    // "Invalid time value %s".
    double dateToSeconds(const std::string& date) const override;
    std::string secondsToDate(double seconds) const override;
};

}  // namespace quorng

#endif
