// The view of one timeline entry instance handed to experiment plug-ins. The order of the
// virtual operations is binding for the libraries compiled against it.
#ifndef QUORNG_I_EXP_TIMELINE_ENTRY_H
#define QUORNG_I_EXP_TIMELINE_ENTRY_H

#include <string>

#include "QUORValue.h"

namespace quorng {

class IExpTimelineEntry {
public:
    virtual ~IExpTimelineEntry() = default;
    virtual QUORValue* getParameter(const std::string& name) const = 0;
    virtual std::string getInstanceLabel() const = 0;
};

}  // namespace quorng

#endif
