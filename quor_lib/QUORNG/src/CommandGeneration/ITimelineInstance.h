#ifndef QUORNG_I_TIMELINE_INSTANCE_H
#define QUORNG_I_TIMELINE_INSTANCE_H

#include <map>
#include <string>

#include "QUORValue.h"

// Kinds of timeline entry instances.
enum TimelineInstanceType_e {
    TIMELINE_INSTANCE_ENTRY = 0,
    TIMELINE_INSTANCE_OBSERVATION = 1,
    TIMELINE_INSTANCE_ACTIVITY = 2,
    TIMELINE_INSTANCE_ACTION = 3
};

namespace quorng {

// One entry of the command-generation timeline as the session driver reads it. Not complete
// yet: only the operations that read an instance's time, labels and parameters are declared.
class ITimelineInstance {
public:
    virtual ~ITimelineInstance() = default;
    virtual QUORValue* getParameter(const char* name) const = 0;
    virtual std::map<std::string, QUORValue*> getParameters() const = 0;
    // Absolute seconds.
    virtual double getExecutionTime() const = 0;
    virtual double getDuration() const = 0;
    virtual const char* getExperimentLabel() const = 0;
    virtual const char* getInstanceLabel() const = 0;
};

}  // namespace quorng

#endif
