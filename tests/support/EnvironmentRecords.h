// Environment set-up records for tests and benchmarks: an object or frame with the fields
// that matter, the others at their defaults.
#ifndef ENVIRONMENT_RECORDS_H
#define ENVIRONMENT_RECORDS_H

#include <string>

#include "EnvironmentIF.h"

namespace environmenttest {

inline orvo::EnvironmentIF::EnvironmentObject_s object(const std::string& name, bool isBody)
{
    orvo::EnvironmentIF::EnvironmentObject_s record;
    record.name = name;
    record.isBody = isBody;
    return record;
}

inline orvo::EnvironmentIF::EnvironmentFrame_s frame(const std::string& name,
                                                     orvo::EnvironmentIF::ReferenceFrame_e reference, bool isDynamic)
{
    orvo::EnvironmentIF::EnvironmentFrame_s record;
    record.name = name;
    record.referenceFrame = reference;
    record.isDynamic = isDynamic;
    return record;
}

} // namespace environmenttest

#endif
