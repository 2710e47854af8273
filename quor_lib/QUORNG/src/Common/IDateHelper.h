#ifndef QUORNG_I_DATE_HELPER_H
#define QUORNG_I_DATE_HELPER_H

#include <string>

namespace quorng {

// Conversion between the engine's date texts and absolute seconds, handed to plug-ins.
class IDateHelper {
public:
    virtual ~IDateHelper() {}
    virtual double dateToSeconds(const std::string& date) const = 0;
    virtual std::string secondsToDate(double seconds) const = 0;
};

}  // namespace quorng

#endif
